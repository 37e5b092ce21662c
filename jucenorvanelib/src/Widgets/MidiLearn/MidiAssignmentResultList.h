#pragma once

#include "Midi/MidiConfigManager.h"
#include "Widgets/ISRows.h"
#include "Widgets/MidiLearn/MidiAssignmentRow.h"
#include "Widgets/ResultList.h"
#include "Widgets/ResultListHeader.h"

#include <rapidxml/rapidxml.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IMidiAssignmentManager;
}
namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn {

// The look of the list's cells ("slider-*" attributes of its element).
struct MidiAssignmentListLook
{
    int sliderMargin = 2;
    juce::Colour sliderFillColour = juce::Colour(0xff4a90d9);
    juce::Colour sliderTextColour = juce::Colours::white;
    bool controllerEditMode = false;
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
// assignment of the working configuration, sorted by channel then controller, plus a row for the
// learn target while it has no assignment. The list keeps nothing of its own: every edit (channel,
// controller, range, mode, deletion, learn target) goes to the manager, and the list follows the
// manager's notifications. Rebuilds are coalesced on a 50 ms timer, so that a cell widget whose
// edit caused the notification is never destroyed inside its own handler.
//
// Thread: the message thread, but for the manager's notifications, which may come from any thread
// and only mark the rows for the next rebuild.
class MidiAssignmentResultList : public ResultList,
                                 public SRows<MidiAssignmentRow>,
                                 public MidiConfigManager::IListener
{
public:
    static constexpr int kRefillTimer = 2;
    static constexpr int kRefillPeriodMs = 50;
    // Context-menu items.
    static constexpr int kMenuAbsolute = 1;
    static constexpr int kMenuRelative = 2;
    static constexpr int kMenuDelete = 3;

    MidiAssignmentResultList(const std::string& name, const SResultListInfos& infos, IMidiAssignmentManager& manager,
                             const MidiAssignmentListLook& look);
    ~MidiAssignmentResultList() override;

    // Throws CException without a MIDI-learn manager, and the look readers' errors.
    static std::unique_ptr<MidiAssignmentResultList> Create(const rapidxml::xml_node<>& element,
                                                            const std::string& name, DeclarativeUI::SShared& shared,
                                                            IMidiAssignmentManager* manager);

    // Rebuilds every row (and its cell widgets) from the manager's configuration now.
    void RefillRows();
    // A rebuild is waiting for the timer.
    bool IsRefillPending() const { return mRefillPending.load(); }
    // Runs a waiting rebuild at once (the timer's work).
    void FlushPendingRefill();
    const std::vector<MidiAssignmentRow>& GetAssignmentRows() const { return mRows; }
    // The row of (controller, channel), or -1.
    int FindRow(std::int32_t controller, std::int32_t channel) const;
    // The context menu's answer for the rows in `rows`.
    void ApplyMenuChoice(int item, const std::vector<int>& rows);
    // Deletes the assignments of the given rows.
    void DeleteRows(const std::vector<int>& rows);

    // ---- ResultList ----
    void RefreshRows() override;
    void OnRowClicked(int kind, int row, int x, const juce::ModifierKeys& mods) override;
    void NotifyDeleteRequested(const std::vector<int>& rows) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void LayoutChildren() override;
    void timerCallback(int timerId) override;
    // Changes heard from other threads are applied every 50 ms while the list shows.
    void OnShowingChanged(bool showing) override;

    // ---- MidiConfigManager::IListener ----
    void OnMidiConfigChanged() override { ScheduleRefill(); }
    void FallbackConfigLoaded() override;
    void OnLearnTargetChanged(std::int32_t paramId, bool flag) override;
    void OnMidiAssignmentChanged(std::int32_t paramId, std::int32_t controller, std::int32_t channel, bool fallback,
                                 float min, float max) override;
    void OnMidiAssignmentRangeChanged(std::int32_t controller, std::int32_t channel, bool fallback, float min,
                                      float max) override;
    void OnMidiAssignmentRelativeChanged(std::int32_t controller, bool fallback) override;

private:
    void ScheduleRefill();
    MidiAssignmentRow BuildRow(std::int32_t paramId, std::int32_t channel, std::int32_t controller,
                               const MidiCCAssignment* entry);
    void AddCells(MidiAssignmentRow& row);
    void ShowContextMenu(int row);
    void SelectLearnTargetRow();

    IMidiAssignmentManager& mManager;
    MidiAssignmentListLook mLook;
    // Set by notifications from any thread (the controller learns on the thread that delivers the
    // controller value); the rebuild itself runs on the message thread.
    std::atomic<bool> mRefillPending = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn
