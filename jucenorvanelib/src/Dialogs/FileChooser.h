#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Dialogs {

// The editor's file dialogs. They answer later through the callback (no path, or an empty one,
// when cancelled): nothing here runs a modal loop. Tests put their own chooser in place.
// Thread: the message thread.
class IFileChooser
{
public:
    using Answer = std::function<void(const std::string& path)>;
    using AnswerMany = std::function<void(const std::vector<std::string>& paths)>;
    virtual ~IFileChooser() = default;

    struct OpenRequest
    {
        std::string mTitle;
        std::string mFolder; // where the dialog starts (empty: the toolkit's choice)
        std::string mPattern;
        bool mMultiple = false;
    };
    virtual void ChooseFilesToOpen(const OpenRequest& request, AnswerMany answer) = 0;
    // Asks before replacing an existing file.
    virtual void ChooseFileToSave(const std::string& title, const std::string& proposedPath,
                                  const std::string& pattern, Answer answer) = 0;
};

// The toolkit's own file dialogs, launched asynchronously, one at a time per chooser.
std::unique_ptr<IFileChooser> MakeToolkitFileChooser();

} // namespace Norvane::JuceNorvaneLib::Dialogs
