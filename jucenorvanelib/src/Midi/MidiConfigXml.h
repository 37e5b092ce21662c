#pragma once

#include "xml/XmlTextDocument.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace Norvane::JuceNorvaneLib {

// Guards the MIDI configuration reader against files it must not hand to the recursive parser:
// oversized texts and element nesting deeper than any configuration needs.
class MidiConfigXmlReader
{
public:
    MidiConfigXmlReader(std::size_t maxFileBytes, std::size_t maxTotalBytes, int maxDepth)
        : mMaxFileBytes(maxFileBytes), mMaxTotalBytes(maxTotalBytes), mMaxDepth(maxDepth)
    {
    }

    // Null for a missing or empty file. An oversized or too deeply nested file, or one that
    // would take the reads of this reader past its total, throws CException; so does malformed XML.
    std::unique_ptr<XmlFileDocument> ReadFile(const std::string& path);

    // The same checks for a text; null for an empty one.
    std::unique_ptr<XmlTextDocument> ReadText(std::string text, std::string_view name);

    // Whether element nesting in text goes beyond maxDepth (comments, CDATA, processing
    // instructions and quoted attribute values are skipped).
    static bool ExceedsDepth(std::string_view text, int maxDepth);

private:
    void CheckText(std::string_view text, std::string_view name);

    std::size_t mMaxFileBytes;
    std::size_t mMaxTotalBytes;
    int mMaxDepth;
    std::size_t mBytesRead = 0;
};

// The first top-level element named "rootnode", or null.
rapidxml::xml_node<>* FindMidiConfigRoot(rapidxml::xml_document<>& document);

} // namespace Norvane::JuceNorvaneLib
