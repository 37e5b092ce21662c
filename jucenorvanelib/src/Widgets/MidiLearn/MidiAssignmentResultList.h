#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "Midi/MidiConfigManager.h"
#include "Preset/IPresetManager.h"
#include "Widgets/ISRows.h"
#include "Widgets/MidiLearn/MidiAssignmentRow.h"
#include "Widgets/ResultList.h"
#include "Widgets/ResultListHeader.h"

#include <rapidxml/rapidxml.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IMidiAssignmentManager;
}
namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class IParameterControllerGenerator;
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn {

// The look of the list's cells ("slider-*" attributes of its element, all but the mode required).
// The empty, fill and border colours, the border thickness and the transparency are kept with the
// list: the cells show their values as text only.
struct MidiAssignmentListLook
{
    int sliderMargin = 2;
    juce::Colour sliderEmptyColour = juce::Colour(0xff202428);
    juce::Colour sliderFillColour = juce::Colour(0xff4a90d9);
    juce::Colour sliderBorderColour = juce::Colour(0xff000000);
    float sliderBorderThickness = 1.0f;
    juce::Colour sliderTextColour = juce::Colours::white;
    float sliderBackgroundTransparency = 0.5f;
    bool controllerEditMode = false;
};

// What the assignment list works with besides the MIDI-learn manager; each may be missing (then
// the rows have no parameter and the parameter menu is empty).
struct MidiAssignmentListServices
{
    IPresetManager* presets = nullptr;
    DeclarativeUI::IParameterControllerGenerator* generator = nullptr;
};

// The five columns shared by the list and its header: Ch, CC, Control, Min, Max.
std::vector<SResultListColumn> MidiAssignmentColumns(bool forHeader);

// The header row of the assignment list ("midiassignmentresultlistheader").
class MidiAssignmentResultListHeader : public ResultListHeader
{
public:
    MidiAssignmentResultListHeader(const std::string& name, const SResultListInfos& infos);
    static std::unique_ptr<MidiAssignmentResultListHeader> Create(const rapidxml::xml_node<>& element,
                                                                  const std::string& name,
                                                                  DeclarativeUI::SShared& shared);
};

// The table of MIDI-learn assignments ("midiassignmentresultlist"): one row per controller
// assignment of the working configuration (or, in controller-edit mode, the editable entries of the
// fallback configuration), sorted by channel then controller, plus a row for the learn target while
// it has no assignment. The list keeps nothing of its own: every edit (channel, controller, range,
// mode, parameter, deletion, learn target) goes to the manager, and the list follows the manager's
// notifications. A row the notifications change is rebuilt at the next tick of its 50 ms timer, so
// that a cell widget whose edit caused the notification is never destroyed inside its own handler.
// The button "Midi Assign From List" picks the learn target from a menu of the assignable
// parameters.
//
// Thread: the message thread. A notification from another thread (a host that delivers controller
// values there) only marks the whole list for a rebuild at the next tick.
class MidiAssignmentResultList : public ResultList,
                                 public SRows<MidiAssignmentRow>,
                                 public DeclarativeUI::IViewControlled,
                                 public MidiConfigManager::IListener,
                                 public DeclarativeUI::ISmartComponentListener,
                                 public IPresetManager::IListener
{
public:
    static constexpr int kRefillTimer = 2;
    static constexpr int kRefillPeriodMs = 50;
    static constexpr const char* kAssignFromListButton = "Midi Assign From List";
    // Context-menu items.
    static constexpr int kMenuAbsolute = 1;
    static constexpr int kMenuRelative = 2;
    static constexpr int kMenuDelete = 3;
    static constexpr int kMenuChangeParameter = 4;

    using Services = MidiAssignmentListServices;

    MidiAssignmentResultList(const std::string& name, const SResultListInfos& infos, IMidiAssignmentManager& manager,
                             const MidiAssignmentListLook& look, Services services = {});
    ~MidiAssignmentResultList() override;

    // Throws CException without a MIDI-learn manager, for a missing required look attribute
    // ("Attribute (<name>) required not defined", the first missing in reading order), and the
    // look readers' errors.
    static std::unique_ptr<MidiAssignmentResultList> Create(const rapidxml::xml_node<>& element,
                                                            const std::string& name, DeclarativeUI::SShared& shared,
                                                            IMidiAssignmentManager* manager, IPresetManager* presets);
    static MidiAssignmentListLook ReadLook(const rapidxml::xml_node<>& element, const DeclarativeUI::SShared& shared);

    // Rebuilds every row (and its cell widgets) from the manager's configuration now.
    void RefillRows();
    // A rebuild is waiting for the timer.
    bool IsRefillPending() const { return mRefillPending.load() || mPendingRow.has_value(); }
    // Runs what the timer would (a waiting whole rebuild, or the one row waiting).
    void FlushPendingRefill();
    const std::vector<MidiAssignmentRow>& GetAssignmentRows() const { return mRows; }
    const MidiAssignmentListLook& GetLook() const { return mLook; }
    // The first row of (controller, channel), or -1.
    int FindRow(std::int32_t controller, std::int32_t channel) const;
    // The context menu's entries for a pop-up click on row (ids, texts, enabled, ticked).
    struct MenuEntry
    {
        int id = 0;
        std::string text;
        bool enabled = true;
        bool ticked = false;
    };
    std::vector<MenuEntry> ContextMenuEntries(int row) const;
    // The context menu's answer for the clicked row (the selection for modes).
    void ApplyMenuChoice(int item, int row);
    // Deletes the assignments of the selected rows, the last row first.
    void DeleteSelectedRows();
    // The assignable parameters of the instrument, in the order the menu lists them: the menu item
    // text (prefix and name) and the parameter id.
    std::vector<std::pair<std::string, std::int32_t>> AssignableParameters() const;
    // Opens the assignable-parameter menu; done gets the chosen parameter, or nothing when the
    // menu is dismissed. The menu answers later (no modal loop).
    void ShowAssignableParameterMenu(std::function<void(std::optional<std::int32_t>)> done);
    // The answer of "Change Parameter" for row: its assignment moves to parameter.
    void ChangeRowParameter(int row, std::int32_t parameter);
    // The answer of the "Midi Assign From List" button's menu.
    void AssignFromList(std::optional<std::int32_t> parameter);
    DeclarativeUI::SmartComponent* GetAssignFromListButton() const { return mAssignButton; }

    // ---- ResultList ----
    void RefreshRows() override;
    void OnRowClicked(int kind, int row, int x, const juce::ModifierKeys& mods) override;
    void NotifyDeleteRequested(const std::vector<int>& rows) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void LayoutChildren() override;
    void timerCallback(int timerId) override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void visibilityChanged() override;

    // ---- IViewControlled: the list is bound to the assignment-change parameter only.
    void OnParamValueChanged(std::uint32_t) override {}

    // ---- ISmartComponentListener (the "Midi Assign From List" button) ----
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // ---- IPresetManager::IListener ----
    void OnPresetManagerChanged() override {}
    void OnPresetLoaded() override;

    // Changes heard from other threads are applied every 50 ms while the list shows.
    void OnShowingChanged(bool showing) override;

    // ---- MidiConfigManager::IListener ----
    void OnMidiConfigChanged() override;
    void FallbackConfigLoaded() override;
    void OnLearnTargetChanged(std::int32_t paramId, bool fallback) override;
    void OnMidiAssignmentChanged(std::int32_t paramId, std::int32_t controller, std::int32_t channel, bool fallback,
                                 float min, float max) override;
    void OnMidiAssignmentRangeChanged(std::int32_t controller, std::int32_t channel, bool fallback, float min,
                                      float max) override;

private:
    // The row rebuilt at the next tick: its index, its new parameter and assignment.
    struct PendingRow
    {
        std::size_t index = 0;
        std::int32_t paramId = -1;
        std::int32_t channel = -1;
        std::int32_t controller = -1;
    };

    bool OnMessageThread();
    void ScheduleRefill();
    std::unique_ptr<DeclarativeUI::IParameterController> MakeController(std::int32_t paramId) const;
    // spare: controller cells of the rows being replaced, taken (from the back) before a new one is made.
    MidiAssignmentRow BuildRow(std::int32_t paramId, std::int32_t channel, std::int32_t controller,
                               std::vector<std::unique_ptr<MidiAssignementCC>>* spare = nullptr);
    MidiAssignmentRow PlaceholderRow(std::int32_t paramId) const;
    void PlaceRangeSlider(MidiMinMaxSlider& slider, int column, int top);
    void PlaceSelectors(MidiAssignmentRow& row, int top);
    void ShowContextMenu(int row);
    void ScrollRowIntoView(int row);
    void ClearSelectionQuietly();
    bool IsRelative(const MidiAssignmentRow& row) const;

    IMidiAssignmentManager& mManager;
    MidiAssignmentListLook mLook;
    // The rows' font, which the controller cells write their numbers in.
    std::string mFontName;
    Services mServices;
    DeclarativeUI::SmartComponent* mAssignButton = nullptr;
    bool mHandlingClick = false;
    std::optional<PendingRow> mPendingRow;
    // Set by notifications from another thread; the rebuild itself runs on the message thread.
    std::atomic<bool> mRefillPending = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn
