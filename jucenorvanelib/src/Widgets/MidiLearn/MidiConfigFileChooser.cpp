#include "Widgets/MidiLearn/MidiConfigFileChooser.h"

#include "DeclarativeUI/GuiBorder.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn {

namespace {

class ToolkitFileChooser final : public IMidiConfigFileChooser
{
public:
    void ChooseFileToOpen(const std::string& title, const std::string& pattern, Answer answer) override
    {
        Launch(std::make_unique<juce::FileChooser>(title, juce::File(), pattern, false),
               juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, std::move(answer));
    }
    void ChooseFileToSave(const std::string& title, const std::string& proposedPath, const std::string& pattern,
                          Answer answer) override
    {
        Launch(std::make_unique<juce::FileChooser>(title, juce::File(proposedPath), pattern, false),
               juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                   | juce::FileBrowserComponent::warnAboutOverwriting,
               std::move(answer));
    }

private:
    void Launch(std::unique_ptr<juce::FileChooser> chooser, int flags, Answer answer)
    {
        // One dialog at a time; the chooser lives until its answer.
        mChooser = std::move(chooser);
        mChooser->launchAsync(flags, [answer = std::move(answer)](const juce::FileChooser& done) {
            DeclarativeUI::GuiBorder::Run("MidiConfigFileChooser", [&] {
                const juce::File file = done.getResult();
                answer(file == juce::File() ? std::string() : file.getFullPathName().toStdString());
            });
        });
    }
    std::unique_ptr<juce::FileChooser> mChooser;
};

} // namespace

std::unique_ptr<IMidiConfigFileChooser> MakeToolkitFileChooser()
{
    return std::make_unique<ToolkitFileChooser>();
}

} // namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn
