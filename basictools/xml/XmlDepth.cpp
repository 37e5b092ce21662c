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

constexpr std::size_t kUnmeasurable = std::string_view::npos;

// Where a document type declaration that starts at from (just past "<!DOCTYPE") ends for each of the
// two parsers: one passes over a bracketed internal subset and stops at the first '>' outside it,
// quotes or not; the other counts '<' against '>'. kUnmeasurable where they disagree: what one parser
// reads as markup the other would descend into, so no count could speak for both.
std::size_t SkipDocumentType(std::string_view text, std::size_t from)
{
    std::size_t bracketsEnd = kUnmeasurable;
    int brackets = 0;
    for (std::size_t i = from; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '[')
            ++brackets;
        else if (c == ']' && brackets > 0)
            --brackets;
        else if (c == '>' && brackets == 0)
        {
            bracketsEnd = i + 1;
            break;
        }
    }
    std::size_t anglesEnd = kUnmeasurable;
    int angles = 1;
    for (std::size_t i = from; i < text.size(); ++i)
    {
        if (text[i] == '<')
            ++angles;
        else if (text[i] == '>' && --angles == 0)
        {
            anglesEnd = i + 1;
            break;
        }
    }
    return bracketsEnd == anglesEnd ? bracketsEnd : kUnmeasurable;
}

// Past any other declaration ("<!ELEMENT", "<!x"): every parser that accepts one stops at its first
// '>', quotes and brackets notwithstanding.
std::size_t SkipDeclaration(std::string_view text, std::size_t from)
{
    return SkipPast(text, from, ">");
}

} // namespace

std::size_t MeasureXmlDepth(std::string_view text, std::size_t limit)
{
    const std::size_t unmeasurable = limit + 1;
    // One of the parsers looks for the first "<?xml" and the first "<!DOCTYPE" anywhere in the text
    // and starts reading after them: found inside a comment or an attribute value, they would make it
    // read as elements what this count passes over. They count only where they open the markup they
    // name.
    const std::size_t firstDeclaration = text.find("<?xml");
    const std::size_t firstDocumentType = text.find("<!DOCTYPE");
    bool declarationSeen = firstDeclaration == std::string_view::npos;
    bool documentTypeSeen = firstDocumentType == std::string_view::npos;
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
        {
            declarationSeen = declarationSeen || open == firstDeclaration;
            i = SkipPast(text, open + 2, "?>");
        }
        else if (rest.starts_with("<!DOCTYPE"))
        {
            documentTypeSeen = documentTypeSeen || open == firstDocumentType;
            i = SkipDocumentType(text, open + 9);
            if (i == kUnmeasurable)
                return unmeasurable;
        }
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
    return declarationSeen && documentTypeSeen ? deepest : unmeasurable;
}

bool HoldsDocumentTypeOrInstructionInElements(std::string_view text)
{
    if (text.find("<!DOCTYPE") != std::string_view::npos)
        return true;
    // The prolog: white space, instructions and comments before the first element. Past it the
    // text is searched as it is, comments and values included: where a parser ends a damaged tag
    // is its own affair, so no reading of the markup here could speak for it.
    std::size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (;;)
    {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
            ++i;
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("<?"))
            i = SkipPast(text, i + 2, "?>");
        else if (rest.starts_with("<!--"))
        {
            // The parser takes the first "<?xml" anywhere for the declaration and starts after
            // it, so one inside a comment of the prolog would start it inside the comment.
            const std::size_t end = SkipPast(text, i + 4, "-->");
            if (text.substr(i, end - i).find("<?") != std::string_view::npos)
                return true;
            i = end;
        }
        else
            break;
    }
    return text.find("<?", i) != std::string_view::npos;
}

void RequireXmlDepthWithinLimit(std::string_view text, std::string_view name)
{
    if (MeasureXmlDepth(text, kMaxXmlDepth) <= kMaxXmlDepth)
        return;
    NORVANE_THROW("Failed to parse file: " + std::string(name) + "\nwith message: \"elements nested deeper than " +
                  std::to_string(kMaxXmlDepth) + " levels\"");
}
