/*
 * Finds and changes attributes and elements by searching the raw text, without parsing it. The
 * attribute functions find the assignment first and then the quotes around its value.
 * ReplaceXmlNodeInFile reads the file, has FindXmlNodeSpan locate the element, and puts a fresh
 * print of it in that span before the file is replaced.
 */
#include "XmlTextEdit.h"

#include "xml_tools.h"

namespace {

constexpr std::size_t NotFound = std::string_view::npos;

// The value of an assignment found at position: from behind its opening quote to its closing
// quote (valueEnd is npos without one).
void LocateValue(std::string_view text, std::size_t position, std::string_view name, std::size_t& valueBegin,
                 std::size_t& valueEnd)
{
    // For id="ab" at position 0 the opening quote is at 3, so valueBegin is 4 and valueEnd 6.
    valueBegin = text.find('"', position + name.size()) + 1;
    valueEnd = text.find('"', valueBegin);
}

} // namespace

void SplitAtColon(std::string_view text, std::string& first, std::string& second)
{
    first.clear();
    second.clear();
    const std::size_t colon = text.find(':');
    if (colon == NotFound)
        return;
    first = text.substr(0, colon);
    second = text.substr(colon + 1);
}

std::size_t FindRawXmlAttribute(std::string_view text, std::string_view attributeName)
{
    std::string pattern;
    for (const std::string_view assignment : XmlAttributeAssignments)
    {
        pattern.assign(attributeName).append(assignment);
        if (const std::size_t position = text.find(pattern); position != NotFound)
            return position;
    }
    return NotFound;
}

std::string GetRawXmlAttribute(std::string_view text, std::string_view attributeName, bool stopAtColon)
{
    if (text.empty() || attributeName.empty())
        return {};
    const std::size_t position = FindRawXmlAttribute(text, attributeName);
    if (position == NotFound)
        return {};
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;
    LocateValue(text, position, attributeName, valueBegin, valueEnd);
    // npos is the largest value, so the minimum picks whichever end exists, and a colon behind the
    // closing quote changes nothing: "12:34" gives 12.
    if (stopAtColon)
        valueEnd = std::min(valueEnd, text.find(':', valueBegin));
    return std::string(text.substr(valueBegin, valueEnd == NotFound ? NotFound : valueEnd - valueBegin));
}

void RemoveRawXmlAttribute(std::string& text, std::string_view attributeName)
{
    if (text.empty())
        return;
    const std::size_t position = FindRawXmlAttribute(text, attributeName);
    if (position == NotFound)
        return;
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;
    LocateValue(text, position, attributeName, valueBegin, valueEnd);
    // The count includes the closing quote: in a id="x" b the name starts at 2 and the quote is at
    // 7, so 6 characters go and both blanks stay.
    text.erase(position, valueEnd == NotFound ? NotFound : valueEnd + 1 - position);
}

// Finds the end by descending through last children, so each element on that chain needs a title
// found in text. In <a title="1"><b title="2"/></a> the child ends at 27, the next '>' is at 30,
// and the outer span is 0 to 31.
bool FindXmlNodeSpan(std::string_view text, const rapidxml::xml_node<>* element, std::size_t searchStart,
                     std::size_t& begin, std::size_t& end)
{
    begin = NotFound;
    end = NotFound;
    const rapidxml::xml_attribute<>* title = element ? FindXmlAttribute(element, "title") : nullptr;
    if (!title)
        return false;

    std::string pattern = "title=\"";
    pattern.append(title->value(), title->value_size()).append(XmlDoubleQuote);
    const std::size_t titleAt = text.find(pattern, searchStart);
    if (titleAt == NotFound)
        return false;
    // Other attributes may stand before the title, so the tag's start is searched backwards.
    const std::size_t open = text.rfind('<', titleAt);
    if (open == NotFound)
        return false;

    std::size_t close = NotFound;
    // rapidxml's last child is only meaningful when there is a first one.
    if (element->first_node())
    {
        const rapidxml::xml_node<>* lastChild = element->last_node();
        std::size_t childBegin = 0;
        std::size_t childEnd = 0;
        if (!FindXmlNodeSpan(text, lastChild, open + 1, childBegin, childEnd))
            return false;
        close = text.find('>', childEnd);
        if (close == NotFound)
            return false;
        close += 1;
    }
    else
    {
        // An element without children is expected to be written self-closed; its end is the first
        // "/>" from its start.
        close = text.find("/>", open);
        if (close == NotFound)
            return false;
        close += 2;
    }
    begin = open;
    end = close;
    return true;
}

// The element may differ from the file in its other attributes, but its title and the titles down
// its chain of last children must still be those in the file, since they locate the span.
bool ReplaceXmlNodeInFile(const std::string& path, const rapidxml::xml_node<>* element)
{
    if (!element)
        return false;
    std::string text = ReadFileToString(path);
    if (text.empty())
        return false;
    std::size_t begin = 0;
    std::size_t end = 0;
    if (!FindXmlNodeSpan(text, element, 0, begin, end))
        return false;

    std::string print;
    // The print starts at depth 0 and replaces from the '<' on: blanks before the element stay,
    // while its inner lines are indented from the left margin.
    PrintXmlNode(print, element, 0, 0);
    // The character right after the last '>' (normally the line break ending its line) goes too:
    // the print brings its own line feed.
    text.replace(begin, end - begin + 1, print);
    return WriteFileReplacing(path, text);
}
