#include "xml/XmlDepth.h"

#include "CException.h"

#include <string>

namespace {

// The position just past the first occurrence of end at or after from; text's size when absent.
std::size_t SkipPast(std::string_view text, std::size_t from, std::string_view end)
{
    const std::size_t found = text.find(end, from);
    return found == std::string_view::npos ? text.size() : found + end.size();
}

// Past a tag's closing '>', ignoring '>' inside quoted attribute values; sets selfClosing when the
// tag ends with "/>".
std::size_t SkipTag(std::string_view text, std::size_t from, bool& selfClosing)
{
    char quote = 0;
    char previous = 0;
    for (std::size_t i = from; i < text.size(); ++i)
    {
        const char c = text[i];
        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
        {
            selfClosing = previous == '/';
            return i + 1;
        }
        previous = c;
    }
    selfClosing = false;
    return text.size();
}

// Past a declaration such as <!DOCTYPE ...>, whose internal subset may hold brackets and quotes.
std::size_t SkipDeclaration(std::string_view text, std::size_t from)
{
    int brackets = 0;
    char quote = 0;
    for (std::size_t i = from; i < text.size(); ++i)
    {
        const char c = text[i];
        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[')
            ++brackets;
        else if (c == ']')
            --brackets;
        else if (c == '>' && brackets <= 0)
            return i + 1;
    }
    return text.size();
}

} // namespace

std::size_t MeasureXmlDepth(std::string_view text, std::size_t limit)
{
    std::size_t depth = 0;
    std::size_t deepest = 0;
    std::size_t i = 0;
    while (i < text.size())
    {
        const std::size_t open = text.find('<', i);
        if (open == std::string_view::npos)
            break;
        const std::string_view rest = text.substr(open);
        if (rest.starts_with("<!--"))
            i = SkipPast(text, open + 4, "-->");
        else if (rest.starts_with("<![CDATA["))
            i = SkipPast(text, open + 9, "]]>");
        else if (rest.starts_with("<?"))
            i = SkipPast(text, open + 2, "?>");
        else if (rest.starts_with("<!"))
            i = SkipDeclaration(text, open + 2);
        else if (rest.starts_with("</"))
        {
            if (depth > 0)
                --depth;
            i = SkipPast(text, open + 2, ">");
        }
        else
        {
            bool selfClosing = false;
            i = SkipTag(text, open + 1, selfClosing);
            if (!selfClosing && ++depth > deepest)
            {
                deepest = depth;
                if (deepest > limit)
                    return deepest;
            }
        }
    }
    return deepest;
}

void RequireXmlDepthWithinLimit(std::string_view text, std::string_view name)
{
    if (MeasureXmlDepth(text, kMaxXmlDepth) <= kMaxXmlDepth)
        return;
    NORVANE_THROW("Failed to parse file: " + std::string(name) + "\nwith message: \"elements nested deeper than " +
                  std::to_string(kMaxXmlDepth) + " levels\"");
}
