/*
 * Finds an element by title in the raw text of a GUI file and later replaces exactly those bytes,
 * leaving the rest of the file as it was. The search uses a small tag scanner instead of a parser,
 * because it needs byte offsets. A GuiNode carries the offsets and the text found, and
 * ReplaceNodeInFile uses them to check that the element is still there. The new content goes to a
 * candidate file for the validator first, and the real file is written only once that passes.
 */
#include "DeclarativeUI/Builder/GuiNodeFile.h"

#include "xml/XmlDepth.h"
#include "xml_tools.h"

#include <rapidxml/rapidxml.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <unistd.h>
#include <vector>

namespace Norvane::JuceNorvaneLib::Debug {

namespace {

std::optional<std::string> ReadText(const std::string& path)
{
    // Binary mode keeps line ends untouched, so offsets in the string are offsets in the file.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The end of the tag that starts at begin ('<'), past its '>'; quotes may hold '>'.
std::size_t TagEnd(const std::string& text, std::size_t begin)
{
    // Holds the quote character currently open, or 0. In title="a>b" the inner '>' is passed over,
    // and an apostrophe inside double quotes does not close them.
    char quote = 0;
    for (std::size_t i = begin + 1; i < text.size(); ++i)
    {
        const char c = text[i];
        if (quote != 0)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            return i + 1;
    }
    return std::string::npos;
}

// Past the markup that is no element (comment, CDATA, declaration, instruction) at begin, or
// begin itself for an element's tag.
std::size_t SkipNonElement(const std::string& text, std::size_t begin)
{
    // Returns the position just past the end marker, or npos when the marker is missing; callers
    // stop on npos.
    const auto skipTo = [&](const char* end) {
        const std::size_t at = text.find(end, begin);
        return at == std::string::npos ? std::string::npos : at + std::char_traits<char>::length(end);
    };
    if (text.compare(begin, 4, "<!--") == 0)
        return skipTo("-->");
    if (text.compare(begin, 9, "<![CDATA[") == 0)
        return skipTo("]]>");
    if (text.compare(begin, 2, "<?") == 0)
        return skipTo("?>");
    // The general "<!" test has to follow the comment and CDATA tests, since those also start with
    // it but may contain '>'.
    if (text.compare(begin, 2, "<!") == 0)
        return skipTo(">");
    return begin;
}

bool SelfClosing(const std::string& text, std::size_t tagEnd)
{
    // tagEnd is one past '>', so the slash sits two back: for "<a/>" tagEnd is 4 and text[2] is
    // '/'.
    return tagEnd >= 2 && text[tagEnd - 2] == '/';
}

// The end of the element whose start tag begins at begin.
std::size_t ElementEnd(const std::string& text, std::size_t begin)
{
    std::size_t at = TagEnd(text, begin);
    if (at == std::string::npos || SelfClosing(text, at))
        return at;
    // Counts open elements without comparing names. For <a><b/><c></c></a> the depth goes 1, stays
    // 1 at <b/>, then 2, 1 and 0, which ends just past </a>.
    int depth = 1;
    while (at != std::string::npos && depth > 0)
    {
        at = text.find('<', at);
        if (at == std::string::npos)
            return at;
        if (const std::size_t skipped = SkipNonElement(text, at); skipped != at)
        {
            at = skipped;
            continue;
        }
        const bool closing = text.compare(at, 2, "</") == 0;
        at = TagEnd(text, at);
        if (at == std::string::npos)
            return at;
        if (closing)
            --depth;
        else if (!SelfClosing(text, at))
            ++depth;
    }
    return at;
}

// Exactly one element, nothing but blanks around it.
bool IsOneElement(const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    // rapidxml reads up to a terminating zero, which the vector copy lacks.
    buffer.push_back('\0');
    rapidxml::xml_document<> document;
    // Checked before parsing because rapidxml recurses per nesting level, and very deep text could
    // exhaust the stack.
    if (MeasureXmlDepth(text) > kMaxXmlDepth)
        return false;
    try
    {
        document.parse<rapidxml::parse_non_destructive>(buffer.data());
    }
    catch (const rapidxml::parse_error&)
    {
        return false;
    }
    const rapidxml::xml_node<>* first = document.first_node();
    return first != nullptr && first->type() == rapidxml::node_element && first->next_sibling() == nullptr;
}

} // namespace

std::optional<GuiNode> FindNodeInGuiFile(const std::string& file, const std::string& title)
{
    return FindNodeInGuiFileByTitle(file, [&title](const std::string& candidate) { return candidate == title; });
}

std::optional<GuiNode> FindNodeInGuiFileByTitle(const std::string& file,
                                                const std::function<bool(const std::string& title)>& accept)
{
    const std::optional<std::string> text = ReadText(file);
    if (!text)
        return std::nullopt;
    // The blank required before "title" keeps names such as "subtitle" from matching. The value
    // must be in double quotes and is captured as written, with entities not decoded.
    static const std::regex kTitle(R"re(\stitle\s*=\s*"([^"]*)")re");
    for (std::size_t at = text->find('<'); at != std::string::npos; at = text->find('<', at))
    {
        if (const std::size_t skipped = SkipNonElement(*text, at); skipped != at)
        {
            at = skipped;
            continue;
        }
        const std::size_t tagEnd = TagEnd(*text, at);
        if (tagEnd == std::string::npos)
            return std::nullopt;
        std::smatch match;
        const std::string tag = text->substr(at, tagEnd - at);
        // Closing tags are never offered to accept. Titles are offered in document order and the
        // first one accepted ends the search.
        if (tag.compare(0, 2, "</") != 0 && std::regex_search(tag, match, kTitle) && accept(match[1].str()))
        {
            const std::size_t end = ElementEnd(*text, at);
            if (end == std::string::npos)
                return std::nullopt;
            return GuiNode{file, at, end, text->substr(at, end - at)};
        }
        // Continues after the start tag, not after the element, so nested elements are searched
        // too.
        at = tagEnd;
    }
    return std::nullopt;
}

GuiNodeSaveResult ReplaceNodeInFile(const GuiNode& node, const std::string& replacement, const GuiFileValidator& validate)
{
    if (!IsOneElement(replacement))
        return {false, "The edited text is not one XML element."};
    const std::optional<std::string> text = ReadText(node.mFile);
    // The file is read anew and must hold the same bytes at the same offsets. The length test
    // comes first so that the range lies inside the text. Changes behind the element pass the
    // check and are carried into the result.
    if (!text || text->size() < node.mEnd || text->compare(node.mBegin, node.mEnd - node.mBegin, node.mText) != 0)
        return {false, "The file " + node.mFile + " changed since the element was read."};
    const std::string updated = text->substr(0, node.mBegin) + replacement + text->substr(node.mEnd);

    const std::filesystem::path target(node.mFile);
    // Lies in the same folder with the same extension: for gui.xml and process 42 the name is
    // .gui.candidate-42.xml.
    const std::filesystem::path candidate =
        target.parent_path() / ("." + target.stem().string() + ".candidate-" + std::to_string(::getpid()) + target.extension().string());
    if (!WriteFileReplacing(candidate.string(), updated))
        return {false, "Cannot write " + candidate.string()};
    std::string error;
    try
    {
        // An empty string means accepted, which is also the outcome without a validator.
        error = validate ? validate(candidate.string()) : std::string();
    }
    catch (const std::exception& e)
    {
        // An exception from the validator counts as a refusal, so the candidate is still removed
        // below.
        error = e.what();
    }
    std::error_code ignored;
    // Removed whatever the verdict; a failure to remove it does not affect the result.
    std::filesystem::remove(candidate, ignored);
    if (!error.empty())
        return {false, error};
    // After this the node's offsets and text describe the old content, so find the element again
    // before replacing it once more.
    if (!WriteFileReplacing(node.mFile, updated))
        return {false, "Cannot write " + node.mFile};
    return {true, {}};
}

} // namespace Norvane::JuceNorvaneLib::Debug
