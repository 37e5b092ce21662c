/*
 * Adapts the application's general file dialogs to the interface that MIDI import and export use,
 * which deals in a single path per answer. Opening unwraps the dialog's list of paths, while
 * saving passes straight through.
 */
#include "Widgets/MidiLearn/MidiConfigFileChooser.h"

#include "Dialogs/FileChooser.h"

namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn {

namespace {

// The editor's own file dialogs, asked for one file at a time.
class MidiToolkitFileChooser final : public IMidiConfigFileChooser
{
public:
    void ChooseFileToOpen(const std::string& title, const std::string& pattern, Answer answer) override
    {
        // The answer is moved into the callback because the dialog replies later. An empty list,
        // as after a cancel, becomes an empty path; otherwise the first path is taken.
        mChooser->ChooseFilesToOpen({title, {}, pattern, false}, [answer = std::move(answer)](const auto& paths) {
            answer(paths.empty() ? std::string() : paths.front());
        });
    }
    void ChooseFileToSave(const std::string& title, const std::string& proposedPath, const std::string& pattern,
                          Answer answer) override
    {
        mChooser->ChooseFileToSave(title, proposedPath, pattern, std::move(answer));
    }

private:
    std::unique_ptr<Dialogs::IFileChooser> mChooser = Dialogs::MakeToolkitFileChooser();
};

} // namespace

std::unique_ptr<IMidiConfigFileChooser> MakeToolkitFileChooser()
{
    return std::make_unique<MidiToolkitFileChooser>();
}

} // namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn
