#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Macros/IMappingController.h"
#include "Params/ParamIds.h"

#include <boost/signals2/signal.hpp>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}
namespace Norvane::JuceNorvaneLib::Widgets {
class Button;
class ISlider;
class TextBoxControlled;
} // namespace Norvane::JuceNorvaneLib::Widgets
namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class IViewControlled;
class SShared;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::WrapperLib {

class ParamMappingMgr;
class ParamSelector;
struct MappingGroup;

// The editor's view of the macro being edited ("macro-content-panel"): one row per mapping slot
// of that macro (a button with the destination's name, the range's minimum and maximum knobs,
// a view of the macro's value and, when the description gives one, the slot's curve editor), the
// macro knobs and name boxes of the macro toolbar bound to the macros of the shown page, and the
// add-destination button that switches map-assign mode (the next control touched becomes a
// destination). Rows are selected with clicks (Shift extends, Ctrl adds, Ctrl+A toggles all);
// Delete and a row's context menu remove mappings. Each removal is one undo step and one host
// gesture on the macro. A press on a row's curve editor (on its points and handles, not its bare
// background) is one host gesture of the row's range minimum, ended at the release, or when the
// panel hides or is unlinked before the release comes.
//
// The panel registers itself as the manager's macro panel and unregisters in its destructor; it
// links its children once the whole interface is built (InitAfterAllGUILoaded), and does nothing
// before. Children the description must give, n counting rows and i macros from 1: "Macro
// Container n" (a button, direct child), "Macro Min n Knob" and "Macro Max n Knob" (knobs,
// direct children of the row's button), "Macro Envelope n Macro View" (a knob, anywhere below the
// panel), the component "macroPanel" holding "Panel Macro Add Destination" (a button). Optional:
// "Macro Envelope n Editor" (a curve editor), "Macro i Knob", "Macro i Name", "Macro Select i"
// (the macro's tab, a selector; below "macroPanel"), "Toolbar_Macros i Slider" and "Info Macro i Knob" (anywhere).
//
// Thread: the message thread only.
class MacroContentPanel final : public JuceNorvaneLib::DeclarativeUI::SmartComponent,
                                public JuceNorvaneLib::DeclarativeUI::ISmartComponentListener,
                                public IMacroPanelView
{
public:
    struct DestinationRow
    {
        JuceNorvaneLib::Widgets::Button* mButton = nullptr;
        JuceNorvaneLib::Widgets::ISlider* mMinSlider = nullptr;
        JuceNorvaneLib::Widgets::ISlider* mMaxSlider = nullptr;
        JuceNorvaneLib::Widgets::ISlider* mMacroViewSlider = nullptr;
        // Null when the description gives the row no curve editor.
        JuceNorvaneLib::DeclarativeUI::IViewControlled* mMacroEnv = nullptr;
        // The same editor as a component: presses on it are watched.
        juce::Component::SafePointer<juce::Component> mMacroEnvView;
    };
    struct MacroToolbarEntry
    {
        JuceNorvaneLib::Widgets::ISlider* mMacroKnob = nullptr;
        JuceNorvaneLib::Widgets::TextBoxControlled* mNameBox = nullptr;
        JuceNorvaneLib::Widgets::ISlider* mToolbarSlider = nullptr;
        JuceNorvaneLib::Widgets::ISlider* mInfoKnob = nullptr;
        // The macro's tab, marked while the panel shows that macro.
        ParamSelector* mTab = nullptr;
    };

    // The preset manager may be null (no undo steps, no preset marked modified).
    MacroContentPanel(const std::string& name, ParamMappingMgr& manager, JuceNorvaneLib::IPresetManager* presets);
    ~MacroContentPanel() override;

    // Throws CException for a required child the description lacks.
    void InitAfterAllGUILoaded(const JuceNorvaneLib::DeclarativeUI::ISharedContext& context) override;

    // ---- IMacroPanelView: the manager's calls
    void Refresh() override;
    void UpdateToolbarEnablement() override;
    void LeaveAssignMode() override;
    void RebindSlotControls(std::uint32_t slot) override;
    void RepaintAddDestination() override;

    bool IsLinked() const { return mChildrenLinked; }
    const std::vector<DestinationRow>& GetRows() const { return mDestinationRows; }
    const std::vector<MacroToolbarEntry>& GetToolbarEntries() const { return mToolbarMacros; }
    JuceNorvaneLib::Widgets::Button* GetAddDestination() const { return mAddDestination; }
    std::int32_t GetSelectedRow() const { return mSelectedRow; }
    // Removes the mappings of the rows whose buttons are on (Delete), one undo step.
    void DeleteSelectedRows();
    // What a row's context menu answers: 1 "Delete"; tests call it directly.
    void HandleRowMenuChoice(std::size_t row, int choice);

    void EmitOpenMacroPanel();
    void EmitCloseMacroPanel();
    void EmitOpenEditViewPanel(std::int32_t page);
    // Writes "no destination changed" into the reserved "MacroAssignedParamIdChanged" of slot 0.
    static void ClearAssignedParamChange(IMappingController& controller);

    bool keyPressed(const juce::KeyPress& key) override;
    void OnShowingChanged(bool showing) override;
    void onSmartComponentClicked(JuceNorvaneLib::DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(JuceNorvaneLib::DeclarativeUI::SmartComponent* component) override;

private:
    class CurvePressListener;

    // ---- linking and showing (MacroContentPanel.cpp)
    void LinkRows(const JuceNorvaneLib::DeclarativeUI::SShared& shared, std::size_t count);
    void LinkToolbar(const JuceNorvaneLib::DeclarativeUI::SShared& shared,
                     const JuceNorvaneLib::DeclarativeUI::SmartComponent& macroPanel);
    bool UsesPartPrefix() const;
    void BindRow(const DestinationRow& row, const MappingGroup& group, std::size_t r);
    // Shows row r; true when it names a destination.
    bool ShowRow(const DestinationRow& row, const MappingGroup& group, std::size_t r, std::int32_t target,
                 bool partPrefix);
    void BindToolbar(bool anyDestination);
    std::int32_t EditedToolbarEntry() const;
    std::int32_t ReadAssignTarget() const;
    void WriteAssignTarget(float target);
    void WriteAssignedParamChange(std::int32_t destination, std::int32_t changed);

    // ---- input (MacroContentPanelInput.cpp)
    void ToggleAssignMode();
    void OpenRowMenu(std::size_t row);
    void SelectRows(std::size_t clicked, const juce::ModifierKeys& mods);
    // One undo step and one host gesture on the edited macro around removals.
    void RunRemoval(const std::string& name, const std::function<void()>& removal);
    void ClearRow(const MappingGroup& group, std::size_t j);
    std::size_t RowCount(const MappingGroup& group) const;
    // A press (down) or release on a row's curve editor, seen by the curve listener.
    void OnCurvePress(const juce::MouseEvent& e, bool down);
    const DestinationRow* RowOfCurvePress(const juce::MouseEvent& e) const;
    void EndCurveGesture();
    void UnwatchCurves();

    ParamMappingMgr& mMappingMgr;
    JuceNorvaneLib::IPresetManager* mPresets;
    bool mChildrenLinked = false;
    bool mEditingMappings = false;
    JuceNorvaneLib::Widgets::Button* mAddDestination = nullptr;
    std::int32_t mSelectedRow = -1;
    std::vector<DestinationRow> mDestinationRows;
    std::vector<MacroToolbarEntry> mToolbarMacros;
    boost::signals2::signal<void()>* mOpenMacroPanel = nullptr;
    boost::signals2::signal<void()>* mCloseMacroPanel = nullptr;
    boost::signals2::signal<void(int)>* mOpenEditViewPanel = nullptr;
    std::unique_ptr<CurvePressListener> mCurvePresses;
    // The range minimum whose gesture a curve press opened; kNoParamId when none is open.
    ParamId mCurveGesture = kNoParamId;
};

} // namespace Norvane::WrapperLib
