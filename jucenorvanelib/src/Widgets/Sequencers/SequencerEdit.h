#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IUndoSystem;
class ScopedUndoTransaction;
namespace DeclarativeUI {
class IParameterController;
}
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Widgets {

class EditGesture;

// One edit of a widget's parameters (a drag, a key, a command): its undo step opens with the first
// parameter written, each parameter written gets one host gesture, and all of them close together
// when the edit ends, on destruction included, so that the host never waits for an end.
//
// Thread: the message thread only.
class SequencerEdit
{
public:
    using UndoSystemGetter = std::function<IUndoSystem*()>;

    SequencerEdit();
    ~SequencerEdit();
    SequencerEdit(const SequencerEdit&) = delete;
    SequencerEdit& operator=(const SequencerEdit&) = delete;

    void SetUndoSystem(UndoSystemGetter undo) { mUndo = std::move(undo); }
    // Runs write inside the edit named name (the name of the first write wins).
    void Write(DeclarativeUI::IParameterController& controller, const std::string& name, const std::function<void()>& write);
    void End();
    bool IsOpen() const { return mTransaction != nullptr; }

private:
    UndoSystemGetter mUndo;
    std::vector<std::pair<DeclarativeUI::IParameterController*, std::unique_ptr<EditGesture>>> mGestures;
    std::unique_ptr<ScopedUndoTransaction> mTransaction;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
