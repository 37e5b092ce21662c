#pragma once

#include <memory>
#include <string>

namespace juce {
class XmlElement;
}

namespace Norvane {
struct FileText;
}

namespace Norvane::JuceNorvaneLib::Browser {

// The toolkit's parser over a list the fill read through the file layer (the featured presets,
// the descriptions): null, logged, for a file the layer refused or one nested deeper than the
// parser may descend (it recurses, so a planted file of some tens of thousands of levels would
// overflow the fill thread's stack), or one holding markup the parser would never get past (see
// HoldsDocumentTypeOrInstructionInElements). oversized tells a file refused for its size, depth or
// markup, which no start should meet again.
std::unique_ptr<juce::XmlElement> ParseListFile(const FileText& file, const std::string& path, bool& oversized);

} // namespace Norvane::JuceNorvaneLib::Browser
