/*
 * Serves both kinds of request, opening and saving, with one kind of JUCE dialog that answers
 * through a callback. The two differ just in their flags and in the shape of the answer, so both
 * end in Launch, which starts the dialog, turns its results into plain path strings and hands them
 * on.
 */
#include "Dialogs/FileChooser.h"

#include "DeclarativeUI/GuiBorder.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::JuceNorvaneLib::Dialogs {

namespace {

class EditorFileChooser final : public IFileChooser
{
public:
    void ChooseFilesToOpen(const OpenRequest& request, AnswerMany answer) override
    {
        int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
        if (request.mMultiple)
            flags |= juce::FileBrowserComponent::canSelectMultipleItems;
        // The last argument, false, asks for JUCE's own browser window instead of the operating
        // system's dialog.
        Launch(std::make_unique<juce::FileChooser>(request.mTitle, juce::File(request.mFolder), request.mPattern, false),
               flags, std::move(answer));
    }
    void ChooseFileToSave(const std::string& title, const std::string& proposedPath, const std::string& pattern,
                          Answer answer) override
    {
        Launch(std::make_unique<juce::FileChooser>(title, juce::File(proposedPath), pattern, false),
               juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                   | juce::FileBrowserComponent::warnAboutOverwriting,
               [answer = std::move(answer)](const std::vector<std::string>& paths) {
                   // A save yields at most one path, so the list shrinks to its first entry; a
                   // cancelled dialog gives an empty list and thus an empty string.
                   answer(paths.empty() ? std::string() : paths.front());
               });
    }

private:
    void Launch(std::unique_ptr<juce::FileChooser> chooser, int flags, AnswerMany answer)
    {
        // One dialog at a time; the chooser lives until its answer.
        mChooser = std::move(chooser);
        mChooser->launchAsync(flags, [answer = std::move(answer)](const juce::FileChooser& done) {
            DeclarativeUI::GuiBorder::Run("FileChooser", [&] {
                std::vector<std::string> paths;
                // An empty juce::File names no path and is dropped, so the caller can take an
                // empty list as "nothing chosen".
                for (const juce::File& file : done.getResults())
                    if (file != juce::File())
                        paths.push_back(file.getFullPathName().toStdString());
                answer(paths);
            });
        });
    }
    std::unique_ptr<juce::FileChooser> mChooser;
};

} // namespace

std::unique_ptr<IFileChooser> MakeToolkitFileChooser()
{
    return std::make_unique<EditorFileChooser>();
}

} // namespace Norvane::JuceNorvaneLib::Dialogs
