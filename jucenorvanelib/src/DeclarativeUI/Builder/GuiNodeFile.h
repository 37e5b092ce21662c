#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace Norvane::JuceNorvaneLib::Debug {

// One element of a GUI description file as the file holds it: where it starts and ends in the
// file's text, and that text.
struct GuiNode
{
    std::string mFile;
    std::size_t mBegin = 0;
    std::size_t mEnd = 0;
    std::string mText;
};

// The first element of file whose "title" attribute is title; none when the file cannot be read or
// holds no such element. Comments, CDATA and processing instructions are skipped.
std::optional<GuiNode> FindNodeInGuiFile(const std::string& file, const std::string& title);
// The same search for the first element whose title the predicate accepts.
std::optional<GuiNode> FindNodeInGuiFileByTitle(const std::string& file,
                                                const std::function<bool(const std::string& title)>& accept);

struct GuiNodeSaveResult
{
    bool mSaved = false;
    // Why nothing was written: the edit is no single element, the file changed since the node was
    // read, the description no longer builds (the builder's error), or the write failed.
    std::string mError;
};

// Builds the description at the given path (a sibling of the edited file, so that its relative
// references resolve) and answers the builder's error, empty when it built.
using GuiFileValidator = std::function<std::string(const std::string& candidatePath)>;

// Puts replacement where node stands in its file. The new description is built first: a failing
// build leaves the file byte for byte as it was; a passing one replaces the file through a
// temporary file and a rename, so that a failed write loses nothing either.
GuiNodeSaveResult ReplaceNodeInFile(const GuiNode& node, const std::string& replacement,
                                    const GuiFileValidator& validate);

} // namespace Norvane::JuceNorvaneLib::Debug
