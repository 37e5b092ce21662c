#pragma once

#include "DeclarativeUI/IViewControlled.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IUndoSystem;
class ScopedUndoTransaction;
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Widgets {

class EditGesture;

// One user action over several parameters of a widget (a press, its drag and its release): one
// undo step, and one host gesture per parameter, begun the first time the action writes it and
// ended when the action ends (release, hiding, destruction).
//
// Thread: the message thread only.
class ParamListGesture
{
public:
    using UndoSystemGetter = std::function<IUndoSystem*()>;
    struct WriteOptions
    {
        // Widgets driven entirely by their parameters redraw from the value coming back.
        bool mNotifyWidget = false;
    };

    explicit ParamListGesture(DeclarativeUI::IViewControlled& view);
    ~ParamListGesture();
    ParamListGesture(const ParamListGesture&) = delete;
    ParamListGesture& operator=(const ParamListGesture&) = delete;

    void SetUndoSystem(UndoSystemGetter undo) { mUndo = std::move(undo); }
    // Ends any action still open, then opens one named name.
    void Begin(const std::string& name);
    // Writes value to paramId (the widget not notified unless asked) inside the open action; a
    // write outside an action is an action of its own.
    void Write(std::uint32_t paramId, float value, WriteOptions options);
    void Write(std::uint32_t paramId, float value) { Write(paramId, value, WriteOptions{}); }
    // The same for a data parameter's block.
    void WriteData(std::uint32_t paramId, const void* data, std::uint32_t size);
    void End();
    bool IsOpen() const { return mTransaction != nullptr; }

private:
    // Runs write inside the open action, or inside one of its own; paramId's gesture begun once.
    template <class F>
    void InAction(std::uint32_t paramId, F&& write);

    DeclarativeUI::IViewControlled& mView;
    UndoSystemGetter mUndo;
    std::unique_ptr<ScopedUndoTransaction> mTransaction;
    std::map<std::uint32_t, std::unique_ptr<EditGesture>> mEdits;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
