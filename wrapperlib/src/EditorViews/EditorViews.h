#pragma once

#include "EditorViews/EditorCommandFlow.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SmartComponent;
}

namespace Norvane::WrapperLib {

struct EditorGui;
class IEditorViewsSite;
class JucedUIBuilder;
class JucedViewComp;

// The editor's views of the part slots, the calls that wait for an editor to exist, and the
// editor's own commands (its size, its renderer's anti-aliasing and frame limit).
//
// A part slot's view is the part's own interface built from "<instrumentName>_gui.xml" into the
// main interface's "Slot <n> View", with the part's toolbars and settings panel docked into the
// places the main interface keeps for them; closing gives them back and deletes the view.
//
// Thread: the message thread only (the view-open flags it reads are also read elsewhere).
class EditorViews
{
public:
    using DeferredAction = std::function<void()>;

    explicit EditorViews(IEditorViewsSite& site);
    EditorViews(const EditorViews&) = delete;
    EditorViews& operator=(const EditorViews&) = delete;

    // The main editor's interface the part views are built into, handed on by the main editor as
    // it makes it and as it lets it go (null: before the first opening and after terminate). The
    // main editor owns it; the views never reach up for it.
    void UseGui(EditorGui* gui) { mGui = gui; }

    // Queued until an editor is created; an empty action is not queued.
    void PostDeferredAction(DeferredAction action);
    // Runs the queued calls in order, each once. What a call throws stops the run and reaches the
    // caller; the calls after it stay queued.
    void RunDeferredActions();
    std::size_t GetDeferredActionCount() const { return mDeferredActions.size(); }

    // Builds part slot 1 or 2's view; true when the view was built and every docked panel fitted.
    // False without an interface, its root or its builder, or for slot 0 or a slot out of range.
    bool BuildSlotView(std::uint32_t slot, const std::string& instrumentName, bool checkCase);
    // Gives the docked toolbars and panel back and deletes the slot's view; notify also writes the
    // slot's "GUI Visible" to 0 (not after terminate).
    void CloseSlotView(std::uint32_t slot, bool notify);
    bool IsSlotViewOpen(std::uint32_t slot) const;
    // The slot's view built again for the instrument its part now holds, recorded as the one shown
    // when a view is open after it, so that showing the part again keeps it.
    void RebuildSlotView(std::uint32_t slot, const std::string& instrumentName);
    // The views of parts 1 and 2 that are open or built, closed with their "GUI Visible" cleared.
    void ClosePartViews();
    // The tooltips and the value line's read-out give way, in the main interface and the parts' views.
    void HideTransientDisplays();
    // Null for a slot without a view: every caller takes it for a part not shown.
    JucedUIBuilder* GetSlotGuiBuilder(std::uint32_t slot) const;
    // Part 1 or 2 of the current preset becomes the edited one: its view is built into its slot
    // when the part's instrument differs from the one shown there, with the instrument's splash
    // image painted meanwhile; the root view's signals tell the description each step. Nothing for
    // another part, an empty part or before the interface is built. Throws std::runtime_error
    // without a preset browser controller.
    void ShowPartView(std::uint32_t part);

    // A change of "GUI Size", "Anti-aliasing" or "FrameLimiter" acts on the editor when it is the
    // controller's own write (origin 2); any other change of them goes no further.
    EditorCommandFlow HandleCommand(ParamId id, const ParamValue& value, std::int32_t origin);
    // The built interface takes the resolution of a "GUI Size" value and the open editor asks the
    // host for it; before the first opening the value waits in its parameter.
    void ApplyGuiSize(float value);
    // At each opening: the size saved with the editor's settings, else the one "GUI Size" holds.
    void RestoreGuiSize();
    // At each opening: the renderer takes the anti-aliasing and frame limit the parameters hold
    // (set while no editor was open, or restored with a saved state).
    void RestoreRendererSettings();

private:
    bool BuildSlotViewInto(std::uint32_t slot, JuceNorvaneLib::DeclarativeUI::SmartComponent& view,
                           const std::string& instrumentName, const std::string& path, bool checkCase);
    bool DockSlotPanels(std::uint32_t slot, JucedUIBuilder& builder, JucedUIBuilder& mainBuilder);
    void ColourDockedToolbar(std::uint32_t slot, JuceNorvaneLib::DeclarativeUI::SmartComponent& toolbar,
                             JucedUIBuilder& builder, JucedUIBuilder& mainBuilder);
    JucedViewComp* RootView() const;
    // The slot's "GUI Visible" written as the controller's own change, where the live set holds it.
    void WriteSlotGuiVisible(std::uint32_t slot, bool shown);
    // The instrument of the current preset's part 1 or 2, 0 when the preset has no such part or it
    // is empty; none without a preset manager.
    std::optional<std::int32_t> GetPartInstrument(std::uint32_t part) const;

    IEditorViewsSite& mSite;
    EditorGui* mGui = nullptr;
    std::deque<DeferredAction> mDeferredActions;
};

} // namespace Norvane::WrapperLib
