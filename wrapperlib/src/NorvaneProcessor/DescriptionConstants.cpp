/*
 * Reads the constants block of an XML description into the arithmetic and string tables of an
 * SPredefinedInfo. Entries are taken in document order, and the value of each is worked out from
 * the constants already in those tables, so a constant must stand after the ones it uses. An
 * xmlfile entry is read by a recursive call on the included document with the same info, which
 * puts its constants in place before the entries that follow. Bad names and clashes throw, while
 * an unsupported kind of entry is logged and ends the reading.
 */
#include "CException.h"
#include "CLog.h"
#include "NorvaneProcessor/ContentLoader.h"
#include "NorvaneProcessor/DescriptionXml.h"
#include "NorvaneProcessor/IncludeScope.h"
#include "XMLUtils.h"
#include "xml/XmlTextDocument.h"
#include "xml_tools.h"

namespace Norvane::WrapperLib {

using namespace DescriptionXml;

namespace {

bool IsNameDelimiter(char c)
{
    switch (c)
    {
    case ' ': case '!': case '$': case '%': case '&': case '(': case ')': case '*': case '+':
    case '-': case '/': case '<': case '=': case '>': case '\\': case '{': case '|':
        return true;
    default:
        return false;
    }
}

// How many characters of text the expression language reads as one constant name: up to the
// first delimiter, with "${...}" groups taken whole.
std::size_t NameTokenLength(std::string_view text)
{
    // For "gain-db" the result is 4, as '-' ends the name. For "x${a b}y" it is 8: the group is
    // jumped over whole, so the space inside it does not count.
    std::size_t i = 0;
    while (i < text.size())
    {
        if (text.substr(i, 2) == "${")
        {
            const std::size_t close = text.find('}', i + 2);
            // An unclosed group ends the name at its '$', so the result is shorter than the text.
            if (close == std::string_view::npos)
                break;
            i = close + 1;
            continue;
        }
        if (IsNameDelimiter(text[i]))
            break;
        ++i;
    }
    return i;
}

bool SkipsWhenDefined(const rapidxml::xml_node<>* element)
{
    return ValueOf(FindXmlAttribute(element, "ignore-if-exists")) == "1";
}

std::string RequiredValue(const rapidxml::xml_node<>* element)
{
    const rapidxml::xml_attribute<>* value = FindXmlAttribute(element, "value");
    XMLUtils::CheckRequiredAttribute(value, __FILE__, __LINE__, "value");
    return std::string(ValueOf(value));
}

} // namespace

// False comes back at the first unsupported entry; constants stored before that, or before a
// throw, stay in info.
bool ContentLoader::ParseConstants(const rapidxml::xml_node<>* root, SPredefinedInfo& info)
{
    const rapidxml::xml_node<>* constants = FindXmlChildElement(root, "constants");
    if (!constants)
        return true;

    for (const rapidxml::xml_node<>* element = constants->first_node(); element; element = element->next_sibling())
    {
        if (!IsElement(element))
            continue;
        const std::string_view kind = NameOf(element);
        if (kind == "xmlfile")
        {
            std::string canonicalPath;
            XmlFileDocument& included = LoadIncludedXmlFile(element, info, canonicalPath);
            // Built after the load, which fills in canonicalPath, and kept alive until the
            // recursive call returns.
            IncludeScope scope(info, canonicalPath);
            ParseConstants(included.GetRoot(), info);
            continue;
        }

        const rapidxml::xml_attribute<>* nameAttribute = FindXmlAttribute(element, "name");
        XMLUtils::CheckRequiredAttribute(nameAttribute, __FILE__, __LINE__, "name");
        const std::string name(ValueOf(nameAttribute));
        // The empty test comes first because front() needs at least one character.
        if (name.empty() || name.front() == '-' || (name.front() >= '0' && name.front() <= '9'))
            NORVANE_THROW("Constants can't begin with a '-' or a number: " + name);

        if (kind == "double")
        {
            // Tested before the value is read, so a skipped duplicate is not evaluated and the
            // first definition stands.
            if (info.mArithmeticConstants.contains(name) && SkipsWhenDefined(element))
                continue;
            const std::string valueText = RequiredValue(element);
            const double value = Evaluate(valueText, info.mArithmeticConstants);
            // The name must be one whole token: "a-b" stops after 1 of its 3 characters and is
            // refused.
            if (NameTokenLength(name) != name.size())
                NORVANE_THROW("Invalid arithmetic constant name \"" + name +
                              "\": contains reserved characters ( ()*/\\%+-<>=!&|)");
            // emplace does not overwrite, so a second definition without ignore-if-exists ends
            // here.
            if (!info.mArithmeticConstants.emplace(name, value).second)
                NORVANE_THROW("Arithmetic constant \"" + name + "\" already exists !");
        }
        else if (kind == "string")
        {
            if (info.mStringConstants.contains(name) && SkipsWhenDefined(element))
                continue;
            std::string value = XMLUtils::ResolveStringConstants(RequiredValue(element), info.mStringConstants);
            // Equal names contain each other, so this loop refuses duplicates too. With "GAIN"
            // stored, both "GAIN2" and "AI" are refused, whichever of the pair came first.
            for (const auto& entry : info.mStringConstants)
                if (const std::string& existing = entry.first;
                    name.find(existing) != std::string::npos || existing.find(name) != std::string::npos)
                    NORVANE_THROW("Conflict in constant names (one is a substring of the other): " + name + " vs " +
                                  existing + " ");
            info.mStringConstants.emplace(name, std::move(value));
        }
        else
        {
            CSingleton<CLog>::GetInstance().Log(
                "gui", CLog::Error, Norvane::Detail::SourceFileName(__FILE__), ':', __LINE__,
                " [ContentLoader::ParseConstants] ", "[XML] Constants Node not supported in param xml: ", kind,
                " title = ", name);
            return false;
        }
    }
    return true;
}

} // namespace Norvane::WrapperLib
