/*
 * Reads the "mapping-table" elements under a root and registers each as a custom mapping with the
 * descriptors. ReadTableValues turns the text of the "values" attribute into floats, and
 * ReadMappingTables wraps them in a table mapping that the descriptors receive under the element's
 * name.
 */
#include "CException.h"
#include "NorvaneProcessor/ContentLoader.h"
#include "NorvaneProcessor/DescriptionXml.h"
#include "XMLUtils.h"
#include "math/mapping/TablePotardMapping.h"
#include "xml_tools.h"

#include <cstdlib>

namespace Norvane::WrapperLib {

using namespace DescriptionXml;

namespace {

// The breakpoints of a table: numbers separated by commas, blanks, tabs and the "f" of C literals.
std::vector<float> ReadTableValues(const std::string& name, const std::string& values)
{
    std::vector<float> numbers;
    const char* const begin = values.c_str();
    const char* const end = begin + values.size();
    const char* cursor = begin;
    while (cursor < end)
    {
        const char c = *cursor;
        // Separators are skipped one by one, so runs of them add no values: "0f, 0.5f 1" gives 0,
        // 0.5 and 1.
        if (c == 'f' || c == ',' || c == ' ' || c == '\t')
        {
            ++cursor;
            continue;
        }
        char* after = nullptr;
        const float number = std::strtof(cursor, &after);
        // Nothing was consumed, so going on would loop forever on the same character. The message
        // quotes the text from that point.
        if (after == cursor)
            NORVANE_THROW("mapping-table '" + name + "': Can't convert value to float: " + std::string(cursor, end));
        numbers.push_back(number);
        cursor = after;
    }
    return numbers;
}

} // namespace

void ContentLoader::ReadMappingTables(const rapidxml::xml_node<>* root, SPredefinedInfo& info)
{
    ForEachChildElement(root, [&info](const rapidxml::xml_node<>* element) {
        if (NameOf(element) != "mapping-table")
            return;
        const rapidxml::xml_attribute<>* name = FindXmlAttribute(element, "name");
        XMLUtils::CheckRequiredAttribute(name, __FILE__, __LINE__, "name");
        const rapidxml::xml_attribute<>* values = FindXmlAttribute(element, "values");
        XMLUtils::CheckRequiredAttribute(values, __FILE__, __LINE__, "values");

        const std::string tableName(ValueOf(name));
        std::vector<float> numbers = ReadTableValues(tableName, std::string(ValueOf(values)));
        // Comes after the parsing on purpose of order: a malformed table throws even when there
        // are no descriptors to receive it.
        if (!info.mDescriptors)
            return;
        auto table = std::make_unique<MappingTools::TablePotardMapping>(std::move(numbers));
        info.mDescriptors->AddCustomMapping(tableName, std::move(table));
    });
}

} // namespace Norvane::WrapperLib
