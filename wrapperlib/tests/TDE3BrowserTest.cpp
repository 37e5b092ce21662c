// The third-generation controller's screen states: where each button leads and what it asks for.
// The host records the requests; leaving the filters goes back the way the hardware state manager
// takes it.

#include "MidiOut/TDE3Browser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Norvane::WrapperLib;

namespace {

// Drives a TDE3Browser against a host that turns its requests into short texts, then compares
// those texts and the state ids with expected ones. The fixture ties the two together in both
// directions: the browser holds the host by reference, and the host points back to the browser
// because leaving the filters calls into it again. Taking a log also empties it, so tests drain
// what a setup transition recorded before the step they check. The range field, its edit flag and
// the liked flag live in the host, where tests read or set them directly.
class RecordingHost final : public ITDE3BrowserHost
{
public:
    void ShowBrowsedPreset() override { Add("ShowBrowsedPreset"); }
    // The deferred flag becomes a suffix: step -1 with deferred set reads "Step -1 later".
    void StepPreset(int step, bool deferred) override { Add("Step " + std::to_string(step) + (deferred ? " later" : "")); }
    void ShowFilterAt(int step) override { Add("FilterAt " + std::to_string(step)); }
    void SetFilterBrowsing(bool enter) override { Add(enter ? "FilterBrowsing on" : "FilterBrowsing off"); }
    void LeaveFilterBrowsing() override
    {
        // Recorded before the call back into the browser, so the requests of the transition follow
        // it in the log.
        Add("LeaveFilters");
        mBrowser->EnterBrowsingForCurrentTarget();
    }
    // Records the field and edit flag as they stand at the moment of the request, so the text also
    // shows whether the browser updated them before asking for the redraw.
    void ShowPartRanges() override { Add("PartRanges " + std::to_string(mField) + (mEditing ? " editing" : "")); }
    void ShowPartOctave(int part) override { Add("PartOctave " + std::to_string(part)); }
    void ShowPartMidiChannel(int part) override { Add("PartChannel " + std::to_string(part)); }
    void ShowRemovePartConfirmation() override { Add("RemoveConfirm"); }
    void ResetMacroPageAndPartLED() override { Add("ResetMacroPage"); }
    void RedrawShownPreset() override { Add("RedrawShownPreset"); }
    // LED writes go to their own log, which keeps them out of the expected call lists. Index 1 set
    // to state 2 reads "1=2".
    void SetHardwareScreenButtonLEDState(int index, int state) override
    {
        mLeds.push_back(std::to_string(index) + "=" + std::to_string(state));
    }
    void ToggleCurrentPresetLiked() override { Add("ToggleLike"); }
    void ValidateFilterDefault(bool pressed) override { Add(pressed ? "ValidateFilter 1" : "ValidateFilter 0"); }
    void BrowseFilterDefault(int step, float) override { Add("BrowseFilter " + std::to_string(step)); }
    // The queries with constant answers put each test in the same situation: part 0, no playlist
    // mode, not both parts present. The expected calls in the tables hold under these answers.
    int GetBrowsedPart() const override { return 0; }
    bool IsPlaylistMode() const override { return false; }
    bool IsCurrentResultLiked() const override { return mLiked; }
    bool HasBothParts() const override { return false; }
    int GetPartSelector() const override { return 0; }
    void SelectSlotForPartEdit(int slot) override { Add("SelectSlot " + std::to_string(slot)); }
    void NotifyPartEditDone() override { Add("PartEditDone"); }
    void ChangePartRangeField(int field, int step) override
    {
        Add("ChangeRange " + std::to_string(field) + " by " + std::to_string(step));
    }
    void ChangePartOctave(int part, int step) override
    {
        Add("ChangeOctave " + std::to_string(part) + " by " + std::to_string(step));
    }
    void ChangePartMidiChannel(int part, int step) override
    {
        Add("ChangeChannel " + std::to_string(part) + " by " + std::to_string(step));
    }
    void RemovePart(int part) override { Add("RemovePart " + std::to_string(part)); }
    int GetRangeField() const override { return mField; }
    // The two range setters record nothing. A change shows only in the members and in the next
    // "PartRanges" text.
    void SetRangeField(int field) override { mField = field; }
    bool IsRangeEditing() const override { return mEditing; }
    void SetRangeEditing(bool editing) override { mEditing = editing; }

    // The exchange hands over the recorded calls and leaves an empty list, so a second take right
    // after returns nothing.
    std::vector<std::string> TakeCalls() { return std::exchange(mCalls, {}); }
    std::vector<std::string> TakeLeds() { return std::exchange(mLeds, {}); }

    // Not owned. It is used unchecked when the filters are left, so it must be set before any
    // button is sent.
    TDE3Browser* mBrowser = nullptr;
    bool mLiked = false;
    int mField = 0;
    bool mEditing = false;

private:
    void Add(std::string call) { mCalls.push_back(std::move(call)); }
    std::vector<std::string> mCalls;
    std::vector<std::string> mLeds;
};

class TDE3BrowserTest : public ::testing::Test
{
protected:
    TDE3BrowserTest() { mHost.mBrowser = &mBrowser; }
    // Declared before the browser, which takes a reference to it: the host is constructed first
    // and destroyed last.
    RecordingHost mHost;
    TDE3Browser mBrowser{mHost};
};

using Calls = std::vector<std::string>;
using Id = TDE3Browser::StateId;

TEST_F(TDE3BrowserTest, EveryButtonOfEveryStateLeadsWhereItShould)
{
    // The table rows refer to these functions by reference, so they are named locals that outlive
    // it.
    const std::function<void(TDE3Browser&)> presets = [](TDE3Browser& b) { b.EnterBrowsingPresets(); };
    const std::function<void(TDE3Browser&)> filters = [](TDE3Browser& b) { b.EnterBrowsingFilters(); };
    const std::function<void(TDE3Browser&)> controlling = [](TDE3Browser& b) { b.EnterControllingPart(); };
    const std::function<void(TDE3Browser&)> adding = [](TDE3Browser& b) { b.EnterAddingOrReplacingPart(); };
    const std::function<void(TDE3Browser&)> parts = [](TDE3Browser& b) { b.EnterEditingParts(); };
    // Enters on the octave setting, which is why button 2 of this state is expected to request
    // nothing.
    const std::function<void(TDE3Browser&)> part1 = [](TDE3Browser& b) {
        b.EnterEditingPart(1, TDE3Browser::PartSetting::Octave);
    };
    const std::function<void(TDE3Browser&)> remove = [](TDE3Browser& b) { b.EnterRemovePart2(); };
    // One row: reach a state, press one button, and expect the resulting state and exactly these
    // calls in this order.
    struct Case
    {
        const char* from;
        const std::function<void(TDE3Browser&)>& reach;
        int button;
        int to;
        Calls calls;
    };
    // Seven starting states with four buttons each, 28 rows. In the filters, button 0 makes the
    // host log "LeaveFilters" and re-enter the browser, which then adds "FilterBrowsing off" and
    // "ShowBrowsedPreset"; button 1 logs "ValidateFilter 0" in place of the first.
    const Case cases[] = {
        {"presets", presets, 0, Id::kBrowsingFilters, {"FilterBrowsing on"}},
        {"presets", presets, 1, Id::kBrowsingPresets, {"ToggleLike"}},
        {"presets", presets, 2, Id::kBrowsingPresets, {"Step -1 later"}},
        {"presets", presets, 3, Id::kBrowsingPresets, {"Step 1 later"}},
        // Leaving with the validate button keeps the choice; leaving with the back button undoes it.
        {"filters", filters, 0, Id::kBrowsingPresets, {"LeaveFilters", "FilterBrowsing off", "ShowBrowsedPreset"}},
        {"filters", filters, 1, Id::kBrowsingPresets, {"ValidateFilter 0", "FilterBrowsing off", "ShowBrowsedPreset"}},
        {"filters", filters, 2, Id::kBrowsingFilters, {"FilterAt -1"}},
        {"filters", filters, 3, Id::kBrowsingFilters, {"FilterAt 1"}},
        {"controlling", controlling, 0, Id::kBrowsingFilters, {"FilterBrowsing on"}},
        {"controlling", controlling, 1, Id::kAddingOrReplacingPart, {"SelectSlot 0", "RedrawShownPreset"}},
        {"controlling", controlling, 2, Id::kControllingPart, {"Step -1 later"}},
        {"controlling", controlling, 3, Id::kControllingPart, {"Step 1 later"}},
        {"adding", adding, 0, Id::kBrowsingFilters, {"FilterBrowsing on"}},
        // Back to the presets without showing the browsed one again.
        {"adding", adding, 1, Id::kBrowsingPresets, {"ResetMacroPage"}},
        {"adding", adding, 2, Id::kAddingOrReplacingPart, {"Step -1 later"}},
        {"adding", adding, 3, Id::kAddingOrReplacingPart, {"Step 1 later"}},
        {"parts", parts, 0, Id::kBrowsingPresets, {"ShowBrowsedPreset"}},
        {"parts", parts, 1, Id::kEditingPart1, {"PartOctave 1"}},
        {"parts", parts, 2, Id::kEditingPart2, {"PartOctave 2"}},
        {"parts", parts, 3, Id::kRemovePart2, {"RemoveConfirm"}},
        {"part 1", part1, 0, Id::kEditingParts, {"PartEditDone", "PartRanges 0"}},
        {"part 1", part1, 1, Id::kAddingOrReplacingPart, {"SelectSlot 1", "PartEditDone", "SelectSlot 0", "RedrawShownPreset"}},
        {"part 1", part1, 2, Id::kEditingPart1, {}}, // already on the octave
        {"part 1", part1, 3, Id::kEditingPart1, {"PartChannel 1"}},
        {"remove", remove, 0, Id::kEditingParts, {"PartRanges 0"}},
        {"remove", remove, 1, Id::kBrowsingPresets, {"RemovePart 2", "ShowBrowsedPreset"}},
        {"remove", remove, 2, Id::kRemovePart2, {}},
        {"remove", remove, 3, Id::kRemovePart2, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.from) + " button " + std::to_string(c.button));
        // The previous row may have ended in another state; starting again from the presets makes
        // the rows independent of their order.
        mBrowser.EnterBrowsingPresets();
        c.reach(mBrowser);
        const int from = mBrowser.GetCurrentId();
        // Drops the requests made while reaching the state, so that only those of the button are
        // compared.
        mHost.TakeCalls();
        // The second argument tells a press from a release. The release goes first, so the press
        // that follows still starts from the state under test.
        mBrowser.GetCurrent().OnButton(c.button, false);
        EXPECT_EQ(mBrowser.GetCurrentId(), from) << "a release does nothing";
        EXPECT_TRUE(mHost.TakeCalls().empty());
        mBrowser.GetCurrent().OnButton(c.button, true);
        EXPECT_EQ(mBrowser.GetCurrentId(), c.to);
        EXPECT_EQ(mHost.TakeCalls(), c.calls);
    }
}

TEST_F(TDE3BrowserTest, EnteringTheCurrentStateKeepsItAndOnePreviousStateIsKept)
{
    EXPECT_EQ(mBrowser.GetCurrentId(), Id::kBrowsingPresets);
    // No transition has happened yet, and -1 stands for the missing previous state.
    EXPECT_EQ(mBrowser.GetPreviousId(), -1);
    EXPECT_TRUE(mHost.TakeLeds().empty()) << "no LED before the first transition";

    mBrowser.EnterBrowsingFilters();
    TDE3Browser::State* filters = &mBrowser.GetCurrent();
    mHost.TakeCalls();
    mBrowser.EnterBrowsingFilters();
    EXPECT_EQ(&mBrowser.GetCurrent(), filters);
    EXPECT_TRUE(mHost.TakeCalls().empty()) << "neither exit nor enter ran again";
    // Had the repeated entry counted as a transition, the previous state would now be the filters
    // themselves.
    EXPECT_EQ(mBrowser.GetPreviousId(), Id::kBrowsingPresets);

    mBrowser.EnterEditingParts();
    EXPECT_EQ(mBrowser.GetPreviousId(), Id::kBrowsingFilters);
    mBrowser.EnterRemovePart2();
    EXPECT_EQ(mBrowser.GetPreviousId(), Id::kEditingParts);
}

TEST_F(TDE3BrowserTest, ThePartRangeEditorWalksFourFieldsInARingOrEditsTheSelectedOne)
{
    mBrowser.EnterEditingParts();
    mHost.TakeCalls();
    TDE3Browser::State& state = mBrowser.GetCurrent();
    // Pairs of encoder step and the field expected after it. From field 0, -1 wraps to 3 and 1
    // wraps back to 0; four more steps go through 1, 2 and 3 to 0 again.
    const std::pair<int, int> steps[] = {{-1, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 0}};
    for (const auto& [step, field] : steps)
    {
        EXPECT_TRUE(state.OnEncoder(step, 0.0f));
        EXPECT_EQ(mHost.mField, field) << "step " << step;
    }
    mHost.TakeCalls();
    EXPECT_TRUE(state.OnValidate(false)) << "a release is taken, and changes nothing";
    EXPECT_FALSE(mHost.mEditing);
    EXPECT_TRUE(state.OnValidate(true));
    EXPECT_TRUE(mHost.mEditing);
    EXPECT_TRUE(state.OnEncoder(-1, 0.0f));
    EXPECT_EQ(mHost.mField, 0);
    // The push sets the edit flag before it redraws, hence the first "editing". The encoder then
    // changes field 0 by -1 instead of moving the selection to field 3, and redraws once more.
    EXPECT_EQ(mHost.TakeCalls(), (Calls{"PartRanges 0 editing", "ChangeRange 0 by -1", "PartRanges 0 editing"}));
}

TEST_F(TDE3BrowserTest, WhichStatesTakeTheEncoderAndThePush)
{
    struct Case
    {
        // Held by value here, unlike in the button table, because the lambdas are written straight
        // into the rows.
        std::function<void()> reach;
        bool takesEncoder;
        bool takesPush;
        Calls calls;
    };
    const Case cases[] = {
        {[&] { mBrowser.EnterBrowsingPresets(); }, false, false, {}},
        {[&] { mBrowser.EnterControllingPart(); }, false, false, {}},
        {[&] { mBrowser.EnterAddingOrReplacingPart(); }, false, false, {}},
        {[&] { mBrowser.EnterBrowsingFilters(); }, true, true, {"BrowseFilter 1", "ValidateFilter 1"}},
        {[&] { mBrowser.EnterEditingPart(2, TDE3Browser::PartSetting::MidiChannel); }, true, false,
         {"ChangeChannel 2 by 1"}},
        // The confirmation swallows both: neither reaches the controller's defaults.
        {[&] { mBrowser.EnterRemovePart2(); }, true, true, {}},
    };
    for (const Case& c : cases)
    {
        c.reach();
        SCOPED_TRACE(mBrowser.GetCurrentId());
        mHost.TakeCalls();
        EXPECT_EQ(mBrowser.GetCurrent().OnEncoder(1, 0.0f), c.takesEncoder);
        // In the filters the push validates with "ValidateFilter 1" and stays there: no
        // "FilterBrowsing off" follows, unlike the button that validates and leaves.
        EXPECT_EQ(mBrowser.GetCurrent().OnValidate(true), c.takesPush);
        EXPECT_EQ(mHost.TakeCalls(), c.calls);
        mBrowser.EnterBrowsingPresets();
    }
}

TEST_F(TDE3BrowserTest, TheBrowseButtonsFollowTheLikedStateAndWriteOnlyChangedLeds)
{
    // The browser starts in the presets, and entering the current state does nothing. The detour
    // through the filters makes the second call a real entry.
    mBrowser.EnterBrowsingFilters();
    mBrowser.EnterBrowsingPresets();
    mHost.TakeLeds();
    EXPECT_EQ(mBrowser.GetButtons()[0].mLabel, "Types");
    EXPECT_EQ(mBrowser.GetButtons()[1].mIcon, 29);

    mHost.mLiked = true;
    mBrowser.GetCurrent().RefreshChanged();
    EXPECT_EQ(mBrowser.GetButtons()[1].mIcon, 28);
    // Only LED 1 depends on the liked flag, so it is written and LED 0 is skipped, while 2 and 3
    // are written on each refresh.
    EXPECT_EQ(mHost.TakeLeds(), (Calls{"1=2", "2=1", "3=1"})) << "button 1 unchanged, arrows always";
    mBrowser.GetCurrent().RefreshChanged();
    EXPECT_EQ(mHost.TakeLeds(), (Calls{"2=1", "3=1"}));
    mBrowser.GetCurrent().Refresh();
    // The full refresh writes all four LEDs though nothing changed. The lists are compared in
    // order, so LED 1 is expected before LED 0.
    EXPECT_EQ(mHost.TakeLeds(), (Calls{"1=2", "0=1", "2=1", "3=1"}));
}

} // namespace
