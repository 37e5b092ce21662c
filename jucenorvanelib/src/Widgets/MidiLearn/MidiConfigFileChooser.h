#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn {

// The file choosers of MIDI configuration import and export. They answer later through the
// callback (an empty path when cancelled): nothing here runs a modal loop. Tests put their own
// chooser in place. Thread: the message thread.
class IMidiConfigFileChooser
{
public:
    using Answer = std::function<void(const std::string& path)>;
    virtual ~IMidiConfigFileChooser() = default;
    virtual void ChooseFileToOpen(const std::string& title, const std::string& pattern, Answer answer) = 0;
    virtual void ChooseFileToSave(const std::string& title, const std::string& proposedPath,
                                  const std::string& pattern, Answer answer) = 0;
};

// The toolkit's own file dialogs, launched asynchronously.
std::unique_ptr<IMidiConfigFileChooser> MakeToolkitFileChooser();

} // namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn
