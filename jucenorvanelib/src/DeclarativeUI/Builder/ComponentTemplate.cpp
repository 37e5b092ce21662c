/*
 * Reads template declarations into the context's table and, for each use of a template, turns its
 * attributes into temporary constants. A declaration stores a pointer to its element and a list of
 * typed attributes with defaults. For a use, the given values are collected first, then defined as
 * variables, texts or colours while the body is expanded, and finally undefined again. Definitions
 * they hide are saved on the way in and put back on the way out, so the define and undefine calls
 * must be paired with the same saved list and attributes.
 */
#include "DeclarativeUI/Builder/ComponentTemplate.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/XmlElements.h"
#include "LookAndFeel/NColour.h"

#include <CException.h>
#include <CLog.h>
#include <CSingleton.h>
#include <XMLUtils.h>

#include <array>
#include <cmath>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

using XmlElements::AttributeOf;
using XmlElements::FirstChild;
using XmlElements::NextSibling;
using XmlElements::TagOf;
using XmlElements::ValueOf;
using Element = rapidxml::xml_node<>;

namespace {

constexpr const char* kSource = "DeclarativeUI/ComponentTemplate";

[[noreturn]] void Fail(const std::string& message, int line)
{
    throw CException(message, kSource, line);
}

std::string_view RequiredValue(const Element& element, std::string_view name)
{
    // The attribute may be absent, so the check has to stand before the dereference in the return.
    const rapidxml::xml_attribute<>* attribute = AttributeOf(&element, name);
    XMLUtils::CheckRequiredAttribute(attribute, kSource, __LINE__, name);
    return ValueOf(*attribute);
}

// "name" and "default" (and values of uses) go through the reference substitution.
std::string Substitute(const SShared& context, std::string_view text)
{
    // The qualified call picks the base class's function, even where SShared has one of the same
    // name.
    return context.BasicShared::ResolveConstants(text);
}

// The match is exact and case-sensitive; an unlisted type throws rather than falling back to a
// default.
TemplateAttributeType TypeNamed(const std::string& type)
{
    static constexpr std::array<std::pair<std::string_view, TemplateAttributeType>, 4> kTypes = {{
        {"double", TemplateAttributeType::Double},
        {"string", TemplateAttributeType::String},
        {"color", TemplateAttributeType::Color},
        {"index", TemplateAttributeType::Index},
    }};
    for (const auto& [name, value] : kTypes)
        if (name == type)
            return value;
    Fail("<attribute>: type " + type + " is not supported. Supported types: 'double', 'string', 'color'", __LINE__);
}

void ReadNewTemplate(const Element& element, const std::string& id, SShared& context)
{
    // The entry points into the parsed document instead of copying the body, so the document must
    // live as long as the entry stays in the table.
    ComponentTemplate entry{&element, {}};
    for (const Element* child = FirstChild(&element); child; child = NextSibling(child))
    {
        if (TagOf(*child) != "attribute")
            continue;
        TemplateAttribute attribute;
        attribute.mType = TypeNamed(context.BasicShared::ResolveConstants(RequiredValue(*child, "type")));
        attribute.mName = Substitute(context, RequiredValue(*child, "name"));
        // OverrideDefaults and AddValues both skip this name, so a value given to such an
        // attribute would never reach it.
        if (attribute.mName == "predefined-style")
            Fail("Template: attribute name '" + attribute.mName + "' is not allowed.", __LINE__);
        if (const rapidxml::xml_attribute<>* defaultValue = AttributeOf(child, "default"))
            attribute.mDefault = Substitute(context, ValueOf(*defaultValue));
        entry.mAttributes.push_back(std::move(attribute));
    }
    // emplace does not overwrite: if the id is already in the table, the earlier template stays
    // and this one is dropped.
    context.mComponentTemplates.emplace(id, std::move(entry));
}

// Replaces defaults with the raw attribute texts of source; references in them are resolved only
// when the template is used. A null source changes nothing.
void OverrideDefaults(const Element* source, ComponentTemplate& entry)
{
    if (!source)
        return;
    for (const rapidxml::xml_attribute<>* attribute = source->first_attribute(); attribute;
         attribute = attribute->next_attribute())
    {
        const std::string_view name(attribute->name(), attribute->name_size());
        if (name == "id" || name == "predefined-style" || name == "title")
            continue;
        // An attribute the base does not declare only causes a warning and is ignored, while most
        // other mistakes in a template throw.
        auto declared = std::find_if(entry.mAttributes.begin(), entry.mAttributes.end(),
                                     [name](const TemplateAttribute& a) { return a.mName == name; });
        if (declared != entry.mAttributes.end())
            declared->mDefault = std::string(ValueOf(*attribute));
        else
            CSingleton<CLog>::GetInstance().Log("gui", CLog::Warning, "Inherited template defines an attribute \"",
                                                name, "\" but this attribute is not defined in the base template.",
                                                "ComponentTemplate", ":", 75, " [", "operator()", "] ");
    }
}

// Handles an id such as "big:base", which makes "big" out of "base". The first colon splits it, so
// any further colon belongs to the base name. The base must already be in the table, which means
// it has to be declared or included earlier in the document.
void ReadInheritedTemplate(const Element& element, const std::string& id, std::size_t colon, SShared& context)
{
    const std::string newId = id.substr(0, colon);
    const std::string baseId = id.substr(colon + 1);
    const auto base = context.mComponentTemplates.find(baseId);
    if (base == context.mComponentTemplates.end())
        Fail("template: trying to inherit from undefined template \"" + baseId + "\"", __LINE__);
    // Works on a copy, so the new defaults leave the base as it was. The copy still points to the
    // base's element, which is where the body comes from.
    ComponentTemplate entry = base->second;

    if (const rapidxml::xml_attribute<>* style = AttributeOf(&element, "predefined-style"))
    {
        // The style is applied before the element's own attributes, so an attribute present in
        // both ends with the element's value. An unknown style name is passed as null and changes
        // nothing.
        const auto found = context.mStyles.find(context.BasicShared::ResolveConstants(ValueOf(*style)));
        OverrideDefaults(found == context.mStyles.end() ? nullptr : found->second, entry);
    }
    OverrideDefaults(&element, entry);
    // The body is that of the base, so child nodes written here would have no place in the result;
    // they are refused instead of being lost silently.
    if (FirstChild(&element))
        Fail("Template: defining extra XML nodes is not supported when inheriting from a base template.", __LINE__);
    context.mComponentTemplates.emplace(newId, std::move(entry));
}

void CheckNotEmpty(const rapidxml::xml_attribute<>& attribute)
{
    if (attribute.value_size() == 0)
        Fail("template:: attribute has no value", __LINE__);
}

void AddValues(const Element* source, TemplateInstanceValues& values)
{
    if (!source)
        return;
    for (const rapidxml::xml_attribute<>* attribute = source->first_attribute(); attribute;
         attribute = attribute->next_attribute())
    {
        // Runs before the name filter, so an empty "id" or "predefined-style" is refused as well.
        // An empty value therefore never stands for "use the default"; the attribute has to be
        // left out for that.
        CheckNotEmpty(*attribute);
        const std::string_view name(attribute->name(), attribute->name_size());
        if (name != "id" && name != "predefined-style")
            values[name] = ValueOf(*attribute);
    }
}

// Text constants are keyed by the bare name or by the whole reference, depending on the context's
// mode: the attribute LABEL is stored as "LABEL" or as "${LABEL}". Defining and undefining must
// run in the same mode, or the erase misses the entry.
std::string StringKey(const SShared& context, const std::string& name)
{
    return context.mUseConstantReferences ? name : "${" + name + "}";
}

// Stores value under key in table; an existing key is an error outside template bodies and is
// saved for restoring inside them.
template <class Table, class Value, class Save>
void Define(Table& table, const std::string& key, Value value, const SShared& context, Save save)
{
    // The old value must be handed to save before the assignment below overwrites it. Inside a
    // template body a clash is normal, for instance when nested templates use the same attribute
    // name.
    const auto existing = table.find(key);
    if (existing != table.end())
    {
        if (!context.mExpandingTemplate)
            Fail("template:: attribute " + key +
                     " is already defined in the map, probably declared twice in the definition node",
                 __LINE__);
        save(existing->second);
    }
    table[key] = std::move(value);
}

} // namespace

// Works strictly in document order, and an include is read in place, so its templates can serve as
// bases for the siblings that follow. Any child other than a template or an include throws.
void ParseTemplates(const Element& templates, SShared& context, IDescriptionFileLoader& loader)
{
    for (const Element* child = FirstChild(&templates); child; child = NextSibling(child))
    {
        const std::string_view tag = TagOf(*child);
        if (tag == "template-xml-file")
        {
            const std::string fileName = context.BasicShared::ResolveConstants(RequiredValue(*child, "filename"));
            // The scope lasts to the end of this branch and so covers both the load and the nested
            // parse.
            const SShared::IncludeScope scope(context, loader.CanonicalName(fileName));
            // An included file without a "templates" element adds nothing and is not an error.
            if (const Element* included = XmlElements::FirstChildTagged(loader.LoadDescriptionFile(fileName), "templates"))
                ParseTemplates(*included, context, loader);
        }
        else if (tag == "template")
        {
            const std::string id = context.BasicShared::ResolveConstants(RequiredValue(*child, "id"));
            const std::size_t colon = id.find(':');
            if (colon == std::string::npos)
                ReadNewTemplate(*child, id, context);
            else
                ReadInheritedTemplate(*child, id, colon, context);
        }
        else
            Fail("templates can only have template children", __LINE__);
    }
}

TemplateInstanceValues CollectInstanceValues(const Element& use, const SShared& context)
{
    TemplateInstanceValues values;
    // The style goes in first so that the values written on the element itself replace it.
    AddValues(context.GetStyleOf(&use), values);
    AddValues(&use, values);
    return values;
}

// Attributes are defined one after another, and each is stored at once, so a later one may refer
// to an earlier one. A given value takes precedence over the default.
void DefineTemplateConstants(std::vector<SavedConstant>& saved, SShared& context,
                             const std::vector<TemplateAttribute>& attributes, const TemplateInstanceValues& values)
{
    const auto saveNumber = [&](const std::string& key) {
        return [&saved, key](double old) { saved.push_back({key, SavedConstant::Kind::Number, old, {}, 0}); };
    };
    const auto saveText = [&](const std::string& key) {
        return [&saved, key](const std::string& old) { saved.push_back({key, SavedConstant::Kind::String, 0, old, 0}); };
    };
    for (const TemplateAttribute& attribute : attributes)
    {
        const auto given = values.find(std::string_view(attribute.mName));
        // Only a text attribute may lack both a value and a default; it then becomes an empty
        // text. The other types need something to evaluate or parse.
        if (given == values.end() && attribute.mType != TemplateAttributeType::String && attribute.mDefault.empty())
            Fail("template:: attribute " + attribute.mName + " must be defined or have a default value", __LINE__);
        const std::string_view value = given != values.end() ? given->second : std::string_view(attribute.mDefault);

        switch (attribute.mType)
        {
        case TemplateAttributeType::Double: {
            const std::string resolved = Substitute(context, value);
            // The expression is evaluated before the new value is stored, so it can still read the
            // variable it is about to hide. If W is 10 and a nested use gives W the value "W*2", W
            // becomes 20 and the 10 is saved.
            Define(context.mVariables, attribute.mName, ArithmeticExpression(resolved).Evaluate(context.mVariables),
                   context, saveNumber(attribute.mName));
            break;
        }
        case TemplateAttributeType::String: {
            const std::string key = StringKey(context, attribute.mName);
            Define(context.mConstants, key, Substitute(context, value), context, saveText(key));
            break;
        }
        case TemplateAttributeType::Color: {
            const juce::Colour colour = LookAndFeel::NColour::ParseColour(context, std::string(value));
            Define(context.mColourConstants, attribute.mName, colour, context, [&](juce::Colour old) {
                // The colour is saved as its ARGB number and rebuilt from it in
                // UndefineTemplateConstants.
                saved.push_back({attribute.mName, SavedConstant::Kind::Colour, 0, {}, old.getARGB()});
            });
            break;
        }
        case TemplateAttributeType::Index: {
            // An index is entered twice, as a number for expressions and as text for references. A
            // result of 2.7 is cut to 2, and -2.7 to -2. The conversion to an integer before
            // to_string gives the text "2" instead of "2.000000".
            const double number = std::trunc(ArithmeticExpression(value).Evaluate(context.mVariables));
            Define(context.mVariables, attribute.mName, number, context, saveNumber(attribute.mName));
            const std::string key = StringKey(context, attribute.mName);
            Define(context.mConstants, key, std::to_string(static_cast<long long>(number)), context, saveText(key));
            break;
        }
        }
    }
}

// First removes everything the attributes defined, then restores what they had hidden. The order
// matters because emplace does not replace an existing key: a restore before the erase would have
// no effect.
void UndefineTemplateConstants(std::vector<SavedConstant>& saved, SShared& context,
                               const std::vector<TemplateAttribute>& attributes)
{
    for (const TemplateAttribute& attribute : attributes)
    {
        const std::string key = StringKey(context, attribute.mName);
        switch (attribute.mType)
        {
        case TemplateAttributeType::Double: context.mVariables.erase(attribute.mName); break;
        case TemplateAttributeType::String: context.mConstants.erase(key); break;
        case TemplateAttributeType::Color: context.mColourConstants.erase(attribute.mName); break;
        // Mirrors the double entry made for an index, so both tables have to be cleaned.
        case TemplateAttributeType::Index:
            context.mVariables.erase(attribute.mName);
            context.mConstants.erase(key);
            break;
        }
    }
    // If one key was saved twice, the first record holds the value from outside the template.
    // Walking forward with emplace lets that one win and ignores the later record.
    for (const SavedConstant& constant : saved)
    {
        switch (constant.mKind)
        {
        case SavedConstant::Kind::Number: context.mVariables.emplace(constant.mName, constant.mNumber); break;
        case SavedConstant::Kind::String: context.mConstants.emplace(constant.mName, constant.mText); break;
        case SavedConstant::Kind::Colour:
            context.mColourConstants.emplace(constant.mName, juce::Colour(constant.mColour));
            break;
        }
    }
    // Emptied so that the same list can serve another use without restoring old values a second
    // time.
    saved.clear();
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
