#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SmartComponent;
class UIBuilder;
}

namespace Norvane::WrapperLib {

class IMainEditorSite;
class JucedBaseView;
class JucedUIBuilder;
class JucedViewComp;
struct EditorGui;

// The editor's interface: built once from the GUI description (again on request), kept across
// openings and placed into each editor view the host opens, and gone with terminate; and whether
// the editor shows, which decides whether the engine sends its load.
//
// Thread: the message thread, except IsVisible and IsCpuLoadShown, which any thread may read (the
// processing's set-up reads the load flag).
class MainEditor
{
public:
    explicit MainEditor(IMainEditorSite& site);
    ~MainEditor();
    MainEditor(const MainEditor&) = delete;
    MainEditor& operator=(const MainEditor&) = delete;

    // The view the host now holds (null once it went), told by the record of the host's view.
    void UseOpenView(JucedBaseView* view) { mOpenView = view; }
    // The interface placed in the open view (built at the first opening); false when view is not
    // the open one, the plug-in is not ready or no interface could be made.
    bool ConnectView(JucedBaseView& view);
    // Builds the interface from the GUI description (again); true when the build succeeded. A view
    // that holds the old interface takes the new one.
    bool BuildInterface(bool checkCase);
    // Writes "GUI Visible" as the open editor's window shows or hides, for the instrument and for
    // the part being edited when its view is built. The load is sent while the editor shows and a
    // control of it shows the load.
    void SetVisible(bool visible);
    // The host attached the editor's view to its window, or removed it from there: the
    // instrument's "GUI Visible" tells its engine, whatever the window shows.
    void EditorAttached();
    void EditorRemoved();
    bool IsVisible() const { return mVisible.load(); }
    bool IsCpuLoadShown() const { return mCpuLoadShown.load(); }
    // Whether the engine sends its load to the controller.
    bool IsCpuLoadSent() const;
    // Whether an editor was made in this process yet (the first one's time is recorded).
    static bool IsFirstEditorDone();
    // The interface goes (terminate); a view the host still holds keeps answering without it. The
    // kept view is let go of by the caller, first, under the same hold of the message thread.
    void Destroy();

    // Null before the first opening and after terminate.
    EditorGui* GetGui() const { return mGui.get(); }
    JucedViewComp* GetRootView() const;
    JucedUIBuilder* GetBuilder() const;
    // A builder like the editor's (the slot's parameter names, this instrument's widgets) building
    // into root; null for a slot out of range or no root.
    std::shared_ptr<JuceNorvaneLib::DeclarativeUI::UIBuilder> CreateUIBuilder(
        std::uint32_t slot, JuceNorvaneLib::DeclarativeUI::SmartComponent* root);
    // The editor's builder; std::runtime_error while none is built.
    JuceNorvaneLib::DeclarativeUI::UIBuilder* GetUIBuilder() const;
    // The interface's widget of that name as built (a page still to be made is not made for it);
    // null without an interface or such a widget.
    JuceNorvaneLib::DeclarativeUI::SmartComponent* FindBuiltWidget(std::string_view name) const;
    // The same two while the host holds an editor view open, else null: a console or the
    // standalone application reaches the widgets only while the user can see them.
    JucedUIBuilder* GetOpenEditorBuilder() const;
    JuceNorvaneLib::DeclarativeUI::SmartComponent* FindOpenEditorWidget(std::string_view name) const;
    // Whether the interface's preset save dialog shows (itself, or the popup container it is in).
    bool IsPresetSaveDialogShowing() const;
    // The standalone application has audio settings of its own: the built interface's settings menu
    // offers them (nothing while none is built; a tree built anew asks the site).
    void OfferAudioSettings();
    // The welcome popup, when the open editor shows it, takes the keyboard (the standalone
    // application brought its window forward for a first start).
    void FocusFirstStartPopup();

private:
    void PlaceInterface(JucedBaseView& view, bool buildsNow, bool built);
    // After each placing: the host's keyboard lights refreshed and an unsupported rate told.
    void FinishOpening();
    // The host's code for the description, after each placing.
    void WriteHostCode();
    void RecordFirstOpening();
    // Whether a control of the interface (not the reserved commands' own listening) shows the load.
    bool IsCpuLoadShownByControls() const;
    // The instrument's, or a part slot's, "GUI Visible" written as the controller's own change, when it has one.
    void WriteGuiVisible(bool shown);
    void WriteSlotGuiVisible(std::uint32_t slot, bool shown);
    void SwapIntoOpenView();

    IMainEditorSite& mSite;
    // The host's view; null while none is out.
    JucedBaseView* mOpenView = nullptr;
    std::shared_ptr<EditorGui> mGui;
    // Set while an interface is built or bound to a view.
    bool mBuilding = false;
    std::atomic<bool> mVisible{false};
    // The editor shows and a control of it shows the load ("CPU").
    std::atomic<bool> mCpuLoadShown{false};
};

} // namespace Norvane::WrapperLib
