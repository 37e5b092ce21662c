#pragma once

#include <cstdint>

namespace Norvane::JuceNorvaneLib::Performance {
class PerformanceManagerImpl;
}

namespace Norvane::WrapperLib {

struct EditorBuildServices;
struct EditorGui;

// What the editor's views reach of the plug-in: the interface they live in, what their builders
// are handed, and the two writes a part's view makes when it opens or closes.
//
// Thread: the message thread only.
class IEditorViewsSite
{
public:
    // The editor's interface; null before the first opening and after terminate.
    virtual EditorGui* GetEditorGui() = 0;
    // What a part view's builder reaches: the edits, the parameters, the macros, the history, the
    // streams.
    virtual EditorBuildServices EditorBuild() = 0;
    // Where the builders record their timings; may be null.
    virtual JuceNorvaneLib::Performance::PerformanceManagerImpl* GetPerformanceRecorder() = 0;
    // The slot's values told to the widgets of its new view.
    virtual void AnnounceSlotValues(std::uint32_t slot) = 0;
    // The slot's "GUI Visible" written (as the controller's own change), when the slot has one.
    virtual void WriteSlotGuiVisible(std::uint32_t slot, bool shown) = 0;
    // Once terminate began, a closing view writes nothing.
    virtual bool IsTerminating() const = 0;

protected:
    ~IEditorViewsSite() = default;
};

} // namespace Norvane::WrapperLib
