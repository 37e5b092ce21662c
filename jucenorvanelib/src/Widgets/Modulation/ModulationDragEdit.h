#pragma once

#include "DeclarativeUI/IViewControlled.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <utility>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IUndoSystem;
class ScopedUndoTransaction;
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Widgets {

// The routing writes of one modulation drag. Trying a source on destination after destination
// writes and takes back trial modulations; the host must see one gesture per touched parameter and
// the history one step for the whole drag, not one per crossed control. The first write opens the
// undo step and each parameter's gesture; End (the drag is over) closes them all. Writes outside a
// drag (a drop zone's or a menu's) are each their own gesture through Write with no edit open.
//
// Thread: the message thread only.
class ModulationDragEdit
{
public:
    using UndoGetter = std::function<IUndoSystem*()>;

    ModulationDragEdit();
    ~ModulationDragEdit();
    ModulationDragEdit(const ModulationDragEdit&) = delete;
    ModulationDragEdit& operator=(const ModulationDragEdit&) = delete;

    // Opens the edit (the undo step opens with the first write).
    void Begin(UndoGetter undo);
    // Closes the gestures, then the undo step; nothing when none is open.
    void End();
    bool IsOpen() const { return mOpen; }

    // Writes value to the parameter id of binding: inside the open edit, or as a gesture of its own.
    void Write(DeclarativeUI::IViewControlled& binding, std::uint32_t id, float value, bool notify);
    // The parameters the open edit has touched so far.
    std::size_t GetTouchedCount() const { return mTouched.size(); }

private:
    using Key = std::pair<DeclarativeUI::IViewControlled*, std::uint32_t>;

    void EndGesture(const Key& key, DeclarativeUI::IParameterController* own);

    bool mOpen = false;
    UndoGetter mUndo;
    std::unique_ptr<ScopedUndoTransaction> mTransaction;
    // Each touched parameter's gesture runs on a controller of its own: a form that reads its cells
    // through one repointed entry has no controller left for a cell it wrote earlier in the drag.
    std::map<Key, std::unique_ptr<DeclarativeUI::IParameterController>> mTouched;
};

// A write of an editor form's routing: into the drag's edit while a drag runs, else as a gesture of
// its own.
void WriteModulationParam(DeclarativeUI::IViewControlled& binding, int id, float value, bool notify);

// The edit of the drag in progress, when one is: set by the drag source while it drags. The
// editors' forms write through it so that one drag is one undo step wherever the write starts.
ModulationDragEdit* CurrentModulationDragEdit();
void SetCurrentModulationDragEdit(ModulationDragEdit* edit);

} // namespace Norvane::JuceNorvaneLib::Widgets
