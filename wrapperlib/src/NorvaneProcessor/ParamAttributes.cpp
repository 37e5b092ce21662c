#include "NorvaneProcessor/ParamAttributes.h"

#include <string>
#include <unordered_map>

namespace Norvane::WrapperLib {

namespace {

constexpr std::array<std::string_view, kParamAttributeCount> kNames = {
#define NORVANE_PARAM_ATTRIBUTE_NAME(id, text) text,
    NORVANE_PARAM_ATTRIBUTES(NORVANE_PARAM_ATTRIBUTE_NAME)
#undef NORVANE_PARAM_ATTRIBUTE_NAME
};

const std::unordered_map<std::string_view, ParamAttribute>& NameTable()
{
    static const std::unordered_map<std::string_view, ParamAttribute> table = [] {
        std::unordered_map<std::string_view, ParamAttribute> built;
        for (std::size_t i = 0; i < kNames.size(); ++i)
            built.emplace(kNames[i], static_cast<ParamAttribute>(i));
        return built;
    }();
    return table;
}

} // namespace

ParamAttributes ParamAttributes::Collect(const rapidxml::xml_node<>* node)
{
    ParamAttributes attributes;
    const auto& table = NameTable();
    for (const rapidxml::xml_attribute<>* attribute = node->first_attribute(); attribute;
         attribute = attribute->next_attribute())
    {
        const auto found = table.find(std::string_view(attribute->name(), attribute->name_size()));
        if (found != table.end())
            attributes.mFound[static_cast<std::size_t>(found->second)] = attribute;
    }
    return attributes;
}

std::string_view ParamAttributes::Text(ParamAttribute which) const
{
    const rapidxml::xml_attribute<>* attribute = Get(which);
    return attribute ? std::string_view(attribute->value(), attribute->value_size()) : std::string_view();
}

std::string_view ParamAttributes::NameOf(ParamAttribute which)
{
    return kNames[static_cast<std::size_t>(which)];
}

} // namespace Norvane::WrapperLib
