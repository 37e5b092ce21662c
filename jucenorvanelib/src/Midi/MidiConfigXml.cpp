/*
 * Turns configuration files and strings into XML documents, refusing oversized or too deeply
 * nested text before the parser sees it. Both entry points pass their text through CheckText and
 * only then build the document. The byte total belongs to the reader and grows with each text, so
 * texts read through one reader share one budget. Refusals throw, while absent or empty input
 * gives null.
 */
#include "Midi/MidiConfigXml.h"

#include "CException.h"
#include "xml_tools.h"

#include <filesystem>
#include <system_error>

namespace Norvane::JuceNorvaneLib {

std::unique_ptr<XmlFileDocument> MidiConfigXmlReader::ReadFile(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(file, error))
        return nullptr;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // Measured before reading, so an oversized file is not loaded into memory first. A failed
    // file_size yields the largest uintmax_t, which the error test keeps from counting as a real
    // size; CheckText still measures the text itself.
    if (!error && size > mMaxFileBytes)
        NORVANE_THROW("File too large: " + std::to_string(size) + " bytes, at most " + std::to_string(mMaxFileBytes));
    std::string text = ReadFileToString(path);
    if (text.empty())
        return nullptr;
    CheckText(text, path);
    return std::make_unique<XmlFileDocument>(std::move(text), false, path);
}

std::unique_ptr<XmlTextDocument> MidiConfigXmlReader::ReadText(std::string text, std::string_view name)
{
    if (text.empty())
        return nullptr;
    CheckText(text, name);
    return std::make_unique<XmlTextDocument>(std::move(text), false, name);
}

void MidiConfigXmlReader::CheckText(std::string_view text, std::string_view name)
{
    if (text.size() > mMaxFileBytes)
        NORVANE_THROW("Text too large: " + std::to_string(text.size()) + " bytes, at most " +
                      std::to_string(mMaxFileBytes));
    // The total is kept across calls and a refused text stays counted. With a total limit of 10,
    // texts of 6 and 4 bytes pass and one more byte throws.
    mBytesRead += text.size();
    if (mBytesRead > mMaxTotalBytes)
        NORVANE_THROW("Included files too large together: more than " + std::to_string(mMaxTotalBytes) + " bytes");
    if (ExceedsDepth(text, mMaxDepth))
        NORVANE_THROW(std::string(name) + ": elements nested deeper than " + std::to_string(mMaxDepth) + " levels");
}

bool MidiConfigXmlReader::ExceedsDepth(std::string_view text, int maxDepth)
{
    int depth = 0;
    // Gives the index of the terminator's last character, so the loop's ++i resumes just after it:
    // "-->" found at 10 gives 12. Without a terminator the result is text.size(), which ends the
    // scan.
    const auto skipTo = [&](std::size_t from, std::string_view end) {
        const std::size_t found = text.find(end, from);
        return found == std::string_view::npos ? text.size() : found + end.size() - 1;
    };
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '<')
            continue;
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("<!--"))
            i = skipTo(i + 4, "-->");
        else if (rest.starts_with("<![CDATA["))
            i = skipTo(i + 9, "]]>");
        else if (rest.starts_with("<?"))
            i = skipTo(i + 2, "?>");
        else if (rest.starts_with("<!"))
            i = skipTo(i + 2, ">");
        else if (rest.starts_with("</"))
        {
            --depth;
            i = skipTo(i + 2, ">");
        }
        else
        {
            std::size_t j = i + 1;
            // Holds the open quote character, so the '>' in <a b="x>y"> doesn't end the tag.
            char quote = 0;
            for (; j < text.size(); ++j)
            {
                const char c = text[j];
                if (quote)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
            }
            if (j >= text.size())
                return false; // unterminated tag: the parser reports it
            // A self-closing tag opens no level. With maxDepth 2, <a><b/></a> peaks at 1, while
            // <a><b><c> stops at the third tag.
            if (text[j - 1] != '/' && ++depth > maxDepth)
                return true;
            i = j;
        }
    }
    return false;
}

rapidxml::xml_node<>* FindMidiConfigRoot(rapidxml::xml_document<>& document)
{
    return FindXmlChildElement(&document, "rootnode");
}

} // namespace Norvane::JuceNorvaneLib
