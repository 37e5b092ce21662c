/*
 * Drives ReservedParamCommands through OnParamChanged against a fake site that writes down each
 * command it receives as text, so a test compares whole call sequences instead of single effects.
 * The site also owns what the commands look up: the reserved id tables, slot 0's parameters, the
 * listener and the registry it is registered with. A change normally runs the reserved parameter's
 * own command, then the editor, browsing, filter and MPE handlers, one closing step, and the
 * hardware's command. The later tests leave the call sequence aside and check origin filtering,
 * item index clamping, and registering and taking back the listener.
 */
#include "Commands/ReservedParamCommands.h"

#include "ParamModel/BaseParameter.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamListener.h"
#include "Params/SItemList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {
namespace {

// These four indices are plain numbers where the other entries of the tables are reached through
// ReservedInternal and ReservedState. They must stay equal to the positions the commands look up,
// or the constructor below fills entries that nobody reads.
constexpr std::int32_t kCmdLearnTargetIndex = 3;
constexpr std::int32_t kCmdTakeOverModeIndex = 13;
constexpr std::int32_t kCmdGlobalInputIndex = 24;
constexpr std::int32_t kCmdLatencyIndex = 49;

// The ids only have to differ from each other and from the ones the listener tests use (500 to
// 503, 700, 900 and 1000 upwards).
constexpr ParamId kCmdMidiAssignId = 100;
constexpr ParamId kCmdLearnTargetId = 101;
constexpr ParamId kCmdMidiChannelId = 102;
constexpr ParamId kCmdGlobalInputChannelId = 103;
constexpr ParamId kCmdMidiControllerId = 104;
constexpr ParamId kCmdAccessibilityId = 105;
constexpr ParamId kCmdTakeOverModeId = 106;
constexpr ParamId kCmdMultiCoreId = 107;
constexpr ParamId kCmdLatencyUpdatedId = 108;
// Entered in no reserved table, so a change of this id has no command of its own and shows the
// bare chain.
constexpr ParamId kCmdPlainId = 200;

// Where the test's listener is registered and taken back, as a parameter set's listener table records it.
class RecordingListenerRegistry final : public IParamListenerRegistry
{
public:
    void RemoveListener(ParamId id, IParamListener& listener) override
    {
        // Recorded before anything else, so a registration taken back twice would show up as a
        // duplicate id.
        mRemoved.push_back(id);
        // A live listener is told to drop its own record of the id, which is what leaves
        // GetRegistrations() empty after StopListening. One that is already being destroyed is
        // left alone.
        if (!listener.IsBeingDestroyed())
            listener.ForgetRegistration(id);
    }
    bool IsSwitchedOff() const override { return false; }

    std::vector<ParamId> mRemoved;
};

// Stands in for the real listener where only its registrations matter; a change that reaches it
// does nothing.
class SilentReservedListener final : public IParamListener
{
public:
    void OnParamChanged(ParamId, const ParamValue&, std::int32_t) override {}
};

// Records every call the commands make, in order; the editor's and hardware's commands take nothing
// unless told to, and may be told to throw.
class RecordingCommandsSite final : public IReservedParamCommandsSite
{
public:
    RecordingCommandsSite()
    {
        // Declares the ids in slot 0's tables only. Declaring an id and making its parameter are
        // separate steps: the accessibility id, for one, is declared here but has no parameter
        // until a test calls AddParam.
        mTables.mInternal[ReservedInternal::MidiAssign] = kCmdMidiAssignId;
        mTables.mInternal[kCmdLearnTargetIndex] = kCmdLearnTargetId;
        mTables.mInternal[ReservedInternal::MidiChannel] = kCmdMidiChannelId;
        mTables.mInternal[kCmdGlobalInputIndex] = kCmdGlobalInputChannelId;
        mTables.mInternal[ReservedInternal::MidiController] = kCmdMidiControllerId;
        mTables.mInternal[ReservedInternal::EnableAccessibility] = kCmdAccessibilityId;
        mTables.mInternal[kCmdTakeOverModeIndex] = kCmdTakeOverModeId;
        mTables.mState[ReservedState::MultiCore] = kCmdMultiCoreId;
        mTables.mState[kCmdLatencyIndex] = kCmdLatencyUpdatedId;
        mItems.mTexts = {"a", "b", "c", "d"};
        // Four items, each at 0.6: the third.
        for (const ParamId id : {kCmdMidiChannelId, kCmdGlobalInputChannelId, kCmdTakeOverModeId, kCmdLatencyUpdatedId})
            mParams.emplace(id, std::make_unique<InternalParam>(id, "p", "", &mItems, 0.6f, nullptr));
    }

    const ReservedIdTables& ReservedIds() const override { return mTables; }
    void ListenToReservedParam(ParamId id) override
    {
        mListenedIds.push_back(id);
        // The listener must know its registry to be able to take the registration back later.
        // Without this line StopListening would find nothing to remove and mRemoved would stay
        // empty.
        mListener.RecordRegistration(id, &mRegistry);
    }
    IParamListener& ReservedParamListener() override { return mListener; }
    const BaseParameter* FindSlot0Param(ParamId id) const override
    {
        // Null for an id without a parameter is an ordinary answer here: ItemIndexOf then gives 0,
        // and ListenToReservedParams skips the id.
        const auto found = mParams.find(id);
        return found == mParams.end() ? nullptr : found->second.get();
    }
    bool IsPresetSaveDialogShowing() const override { return mDialogShowing; }

    void TakeLearnSwitch(const ParamValue&) override { Record("TakeLearnSwitch"); }
    void FollowLearnOnAudioThread() override { Record("FollowLearnOnAudioThread"); }
    bool IsMidiLearnActive() const override { return mLearning; }
    void TakeGlobalTakeoverMode(std::int32_t mode) override { Record("TakeGlobalTakeoverMode " + std::to_string(mode)); }

    std::int32_t GetMidiInputChannel() const override { return mChannel; }
    void SetMidiInputChannel(std::int32_t channel) override
    {
        // The channel is really stored, not just recorded, so that GetMidiInputChannel gives the
        // new one back and a repeated change can be recognised as no change.
        mChannel = channel;
        Record("SetMidiInputChannel " + std::to_string(channel));
    }
    void NotifyMidiAssignmentChanged() override { Record("NotifyMidiAssignmentChanged"); }
    void NotifyLatencyChanged() override { Record("NotifyLatencyChanged"); }

    void SendGlobalInputMidiChannel(std::uint8_t channel) override
    {
        // std::to_string promotes the std::uint8_t to int, so channel 2 is recorded as the digit
        // "2" and not as a control character.
        Record("SendGlobalInputMidiChannel " + std::to_string(channel));
    }
    void SetControllerSwitch(bool on) override { Record(std::string("SetControllerSwitch ") + (on ? "on" : "off")); }
    void OpenSelectedMidiController(ParamId, const ParamValue&, std::int32_t) override
    {
        Record("OpenSelectedMidiController");
    }
    void CopyControllerFlagsToBrowser() override { Record("CopyControllerFlagsToBrowser"); }
    void WriteAccessibilityState(bool on) override
    {
        Record(std::string("WriteAccessibilityState ") + (on ? "on" : "off"));
    }

    bool HandleEditorCommand(ParamId, const ParamValue&, std::int32_t) override
    {
        // Recorded ahead of the throws, so a failing editor command still leaves "Editor" in
        // mCalls as proof that the chain got this far.
        Record("Editor");
        if (mEditorThrows == Throw::Exception)
            throw std::runtime_error("no editor");
        if (mEditorThrows == Throw::Other)
            throw 7;
        return mEditorTakes;
    }
    bool HandleHardwareBrowsingCommand(ParamId, const ParamValue&, std::int32_t) override
    {
        Record("Browsing");
        // False means not taken, so the chain goes on to the next handler. The filter command
        // below answers in the same way.
        return false;
    }
    bool HandleFilterAndPartCommand(ParamId, const ParamValue&, std::int32_t) override
    {
        Record("FilterAndPart");
        return false;
    }
    void HandleHardwareCommand(ParamId, const ParamValue&, std::int32_t) override { Record("Hardware"); }

    bool UpdateMpeSettings(ParamId) override
    {
        Record("Mpe");
        return false;
    }
    void TakeMultiCore(const ParamValue&) override { Record("TakeMultiCore"); }
    void UpdateKeyboardLights(std::int32_t) override { Record("KeyboardLights"); }

    void LogCommandFailure(const char* reason) override { mFailures.emplace_back(reason ? reason : "<none>"); }

    // Usable in HandleEditorCommand above although it is declared later, since member function
    // bodies are compiled as if the class were complete.
    enum class Throw
    {
        Nothing,
        Exception,
        Other,
    };

    // Tests that send several changes to one site clear this in between, so each comparison sees
    // one change only.
    std::vector<std::string> mCalls;
    std::vector<std::string> mFailures;
    bool mDialogShowing = false;
    bool mLearning = false;
    bool mEditorTakes = false;
    Throw mEditorThrows = Throw::Nothing;
    std::int32_t mChannel = 0;
    std::vector<ParamId> mListenedIds;
    RecordingListenerRegistry mRegistry;

    // Slot 0's reserved tables, to be written by a test; and parameters of the ids given.
    ReservedIdTables& Tables() { return mTables; }
    // Replaces a parameter that already has this id, so a test can give one of the constructor's
    // parameters another value.
    void AddParam(ParamId id, float value)
    {
        mParams.insert_or_assign(id, std::make_unique<InternalParam>(id, "p", "", &mItems, value, nullptr));
    }
    // Covers first up to, but not including, first + count. Unlike AddParam it leaves an existing
    // parameter of the same id untouched, because emplace does not overwrite.
    void AddParams(ParamId first, std::uint32_t count)
    {
        for (ParamId id = first; id < first + count; ++id)
            mParams.emplace(id, std::make_unique<InternalParam>(id, "p", "", &mItems, 0.0f, nullptr));
    }

private:
    void Record(std::string call) { mCalls.push_back(std::move(call)); }

    ReservedIdTables mTables;
    // Declared before mParams and therefore destroyed after it: the parameters are constructed
    // with this list's address.
    SItemList mItems;
    std::map<ParamId, std::unique_ptr<BaseParameter>> mParams;
    // Declared last: its registrations are taken back before the registry goes.
    SilentReservedListener mListener;
};

using CommandCalls = std::vector<std::string>;

// What a change runs once the reserved parameter's own command lets it go on, up to the lights.
CommandCalls CommandChain(CommandCalls head, CommandCalls tail)
{
    // The head holds what the reserved parameter's own command records, ahead of the delegated
    // handlers. An empty head stands for an id whose work comes at the end of the chain, or which
    // has no command.
    CommandCalls calls = std::move(head);
    for (const char* delegated : {"Editor", "Browsing", "FilterAndPart", "Mpe"})
        calls.emplace_back(delegated);
    // The tail is the closing step: the keyboard lights by default, replaced by TakeMultiCore or
    // NotifyLatencyChanged for those two ids. The hardware's command comes after it in either
    // case.
    calls.insert(calls.end(), tail.begin(), tail.end());
    calls.emplace_back("Hardware");
    return calls;
}

// One change and the full list of calls expected from it, in order. A call too many fails the case
// just as a missing one does.
struct ReservedCommandCase
{
    const char* mName;
    ParamId mId;
    float mValue;
    std::int32_t mOrigin;
    CommandCalls mExpected;
};

// The input channel row sends 0.0 yet expects channel 2: the index is read from slot 0's
// parameter, which stands at 0.6, and not from the value passed in. That row also skips the
// delegated handlers and goes straight to the hardware. The accessibility row with kOriginInternal
// and the takeover ghost show that an ignored origin still reaches the hardware's command.
TEST(ReservedParamCommands, EachReservedParameterReachesItsCommand)
{
    const std::vector<ReservedCommandCase> cases = {
        {"learn switch", kCmdMidiAssignId, 1.0f, kOriginHost,
         CommandChain({"TakeLearnSwitch", "FollowLearnOnAudioThread"}, {"KeyboardLights"})},
        {"learn target", kCmdLearnTargetId, 1.0f, kOriginHost, CommandChain({"FollowLearnOnAudioThread"}, {"KeyboardLights"})},
        {"input channel: the parameter's item, then nothing else", kCmdMidiChannelId, 0.0f, kOriginHost,
         {"SetMidiInputChannel 2", "NotifyMidiAssignmentChanged", "Hardware"}},
        {"global input channel", kCmdGlobalInputChannelId, 0.6f, kOriginHost,
         CommandChain({"SendGlobalInputMidiChannel 2"}, {"KeyboardLights"})},
        {"controller", kCmdMidiControllerId, 1.0f, kOriginHost,
         CommandChain({"SetControllerSwitch on", "OpenSelectedMidiController", "CopyControllerFlagsToBrowser"},
               {"KeyboardLights"})},
        {"controller off", kCmdMidiControllerId, 0.2f, kOriginHost,
         CommandChain({"SetControllerSwitch off", "OpenSelectedMidiController", "CopyControllerFlagsToBrowser"},
               {"KeyboardLights"})},
        {"accessibility", kCmdAccessibilityId, 1.0f, kOriginHost,
         CommandChain({"WriteAccessibilityState on"}, {"KeyboardLights"})},
        {"accessibility mirrored by its own write", kCmdAccessibilityId, 1.0f, kOriginInternal, {"Hardware"}},
        {"takeover mode", kCmdTakeOverModeId, 0.6f, kOriginHost, CommandChain({"TakeGlobalTakeoverMode 2"}, {"KeyboardLights"})},
        {"multi core", kCmdMultiCoreId, 1.0f, kOriginHost, CommandChain({}, {"TakeMultiCore"})},
        {"latency updated", kCmdLatencyUpdatedId, 1.0f, kOriginHost, CommandChain({}, {"NotifyLatencyChanged"})},
        {"any other parameter lights the keys", kCmdPlainId, 1.0f, kOriginHost, CommandChain({}, {"KeyboardLights"})},
        {"a takeover ghost runs no command", kCmdMidiChannelId, 1.0f, kOriginMidiTakeover, {"Hardware"}},
    };
    for (const ReservedCommandCase& command : cases)
    {
        SCOPED_TRACE(command.mName);
        // A fresh site and commands object for each row. State kept from an earlier row, such as
        // the input channel already being 2, would suppress calls that a later row expects.
        RecordingCommandsSite site;
        ReservedParamCommands commands(site);
        commands.OnParamChanged(command.mId, ParamValue(command.mValue), command.mOrigin);
        EXPECT_EQ(site.mCalls, command.mExpected);
        EXPECT_TRUE(site.mFailures.empty());
    }
}

// The value 0.5 itself must read off and 0.51 on, so the comparison is strictly greater than the
// middle.
struct AccessibilityReading
{
    float mValue;
    bool mOn;
};

// Slot 0's accessibility switch reads on only past the middle of its range, as its command reads a change it
// writes to the switch file; a switch declared but not made reads off, one slot 0 does not declare reads none.
TEST(ReservedParamCommands, TheAccessibilitySwitchIsOnPastTheMiddleAsItsCommandReadsIt)
{
    const std::vector<AccessibilityReading> readings = {{0.0f, false}, {0.5f, false}, {0.51f, true}, {1.0f, true}};
    for (const AccessibilityReading& reading : readings)
    {
        SCOPED_TRACE(reading.mValue);
        RecordingCommandsSite site;
        site.AddParam(kCmdAccessibilityId, reading.mValue);
        ReservedParamCommands commands(site);
        // Two paths have to agree on the threshold: this one reads the parameter in slot 0, the
        // call below judges the value carried by the change. If only one of them moved, the switch
        // and the written state would differ around 0.5.
        EXPECT_EQ(commands.GetAccessibilitySwitch(), std::optional<bool>(reading.mOn));
        commands.OnParamChanged(kCmdAccessibilityId, ParamValue(reading.mValue), kOriginHost);
        // An assertion that stops the test, because front() on an empty vector is undefined.
        ASSERT_FALSE(site.mCalls.empty());
        EXPECT_EQ(site.mCalls.front(), std::string("WriteAccessibilityState ") + (reading.mOn ? "on" : "off"));
    }

    RecordingCommandsSite site;
    const ReservedParamCommands commands(site);
    EXPECT_EQ(commands.GetAccessibilitySwitch(), std::optional<bool>(false)) << "declared, not made";
    // The commands object is not rebuilt after this write, so the tables have to be read at each
    // call and not copied at construction.
    site.Tables().mInternal[ReservedInternal::EnableAccessibility] = kNoParamId;
    EXPECT_EQ(commands.GetAccessibilitySwitch(), std::nullopt) << "not declared";
}

// The first 0.6 moves the channel from 0 to 2 and notifies; the second finds 2 already set. For
// the latency the site keeps no value that could be compared, so the commands object itself has to
// remember what it last saw.
TEST(ReservedParamCommands, RepeatedValuesNotifyTheHostOnce)
{
    RecordingCommandsSite site;
    ReservedParamCommands commands(site);
    commands.OnParamChanged(kCmdMidiChannelId, ParamValue(0.6f), kOriginHost);
    commands.OnParamChanged(kCmdMidiChannelId, ParamValue(0.6f), kOriginHost);
    commands.OnParamChanged(kCmdLatencyUpdatedId, ParamValue(1.0f), kOriginHost);
    commands.OnParamChanged(kCmdLatencyUpdatedId, ParamValue(1.0f), kOriginHost);

    EXPECT_EQ(std::count(site.mCalls.begin(), site.mCalls.end(), "NotifyMidiAssignmentChanged"), 1);
    EXPECT_EQ(std::count(site.mCalls.begin(), site.mCalls.end(), "NotifyLatencyChanged"), 1);
    EXPECT_EQ(site.mChannel, 2);
}

// While learning is active a plain reserved parameter such as the takeover mode is cut down to the
// hardware's command. The learn target still runs its own command but not the delegated handlers,
// and the controller keeps the whole chain, lights included.
TEST(ReservedParamCommands, WhileLearningOnlyTheControllerAndTheLearnSwitchesAct)
{
    RecordingCommandsSite site;
    site.mLearning = true;
    ReservedParamCommands commands(site);

    commands.OnParamChanged(kCmdTakeOverModeId, ParamValue(0.6f), kOriginHost);
    EXPECT_EQ(site.mCalls, (CommandCalls{"Hardware"}));

    site.mCalls.clear();
    commands.OnParamChanged(kCmdLearnTargetId, ParamValue(1.0f), kOriginHost);
    EXPECT_EQ(site.mCalls, (CommandCalls{"FollowLearnOnAudioThread", "Hardware"}));

    site.mCalls.clear();
    commands.OnParamChanged(kCmdMidiControllerId, ParamValue(1.0f), kOriginHost);
    EXPECT_EQ(site.mCalls, CommandChain({"SetControllerSwitch on", "OpenSelectedMidiController", "CopyControllerFlagsToBrowser"},
                                 {"KeyboardLights"}));
}

// Multi core is chosen because its own step comes after the delegated handlers: with the editor
// answering true, TakeMultiCore and the handlers in between must be absent, while the hardware's
// command still runs.
TEST(ReservedParamCommands, AnEditorCommandTakenEndsTheChange)
{
    RecordingCommandsSite site;
    site.mEditorTakes = true;
    ReservedParamCommands commands(site);
    commands.OnParamChanged(kCmdMultiCoreId, ParamValue(1.0f), kOriginHost);
    EXPECT_EQ(site.mCalls, (CommandCalls{"Editor", "Hardware"}));
}

TEST(ReservedParamCommands, AFailingCommandIsLoggedAndNotPassedOn)
{
    for (const auto kind : {RecordingCommandsSite::Throw::Exception, RecordingCommandsSite::Throw::Other})
    {
        RecordingCommandsSite site;
        site.mEditorThrows = kind;
        ReservedParamCommands commands(site);
        EXPECT_NO_THROW(commands.OnParamChanged(kCmdPlainId, ParamValue(1.0f), kOriginHost));
        // The failure ends the change: neither the rest of the chain nor the hardware's command runs.
        EXPECT_EQ(site.mCalls, (CommandCalls{"Editor"}));
        const char* expected = kind == RecordingCommandsSite::Throw::Exception ? "no editor" : "<none>";
        EXPECT_EQ(site.mFailures, (std::vector<std::string>{expected}));
    }
}

// The map lists origins that may command and ones that may not. The bare 12 and -1 stand next to
// the named origins to show that a number outside the accepted three is ignored, negative ones
// included. An open save dialog then blocks even those three.
TEST(ReservedParamCommands, OnlyTheHostMidiAndRecordedMacrosCommandWhileNoSaveDialogShows)
{
    RecordingCommandsSite site;
    const ReservedParamCommands commands(site);
    const std::map<std::int32_t, bool> ignored = {
        {kOriginHost, false},          {kOriginMidiController, false}, {kOriginMacroRecorded, false},
        {kOriginInternal, true},       {kOriginMidiTakeover, true},    {12, true},
        {-1, true},
    };
    for (const auto& [origin, expected] : ignored)
        EXPECT_EQ(commands.IsCommandOriginIgnored(origin), expected) << "origin " << origin;

    site.mDialogShowing = true;
    for (const std::int32_t origin : {kOriginHost, kOriginMidiController, kOriginMacroRecorded})
        EXPECT_TRUE(commands.IsCommandOriginIgnored(origin)) << "origin " << origin;
}

// With four items the index stays within 0 to 3. Values outside 0 to 1 are clamped and not
// rejected: 7.0 gives the last item, 3, and -1.0 the first, 0.
TEST(ReservedParamCommands, ItemIndexIsClampedToTheParametersItems)
{
    RecordingCommandsSite site;
    const ReservedParamCommands commands(site);
    EXPECT_EQ(commands.ItemIndexOf(kCmdPlainId, 0.9f), 0); // no such parameter
    EXPECT_EQ(commands.ItemIndexOf(kCmdTakeOverModeId, 0.0f), 0);
    EXPECT_EQ(commands.ItemIndexOf(kCmdTakeOverModeId, 0.6f), 2);
    EXPECT_EQ(commands.ItemIndexOf(kCmdTakeOverModeId, 1.0f), 3);
    EXPECT_EQ(commands.ItemIndexOf(kCmdTakeOverModeId, 7.0f), 3);
    EXPECT_EQ(commands.ItemIndexOf(kCmdTakeOverModeId, -1.0f), 0);
}

// The ids a run of count from first names.
std::vector<ParamId> ReservedRun(ParamId first, std::uint32_t count)
{
    std::vector<ParamId> ids;
    for (ParamId id = first; id < first + count; ++id)
        ids.push_back(id);
    return ids;
}

// mEntry picks the table entry to fill. The lambdas below capture nothing, which is what allows
// them to convert to this plain function pointer.
struct ReservedRunCase
{
    const char* mName;
    ParamId* (*mEntry)(ReservedIdTables&);
    std::uint32_t mRun;
};

// Each reserved entry starts a run of ids the listener hears: the notes' and the MPE channels' runs, the single
// parameters after them, in every table.
TEST(ReservedParamCommands, TheListenerHearsTheRunOfIdsEachReservedEntryStarts)
{
    const ReservedRunCase cases[] = {
        {"first notes", [](ReservedIdTables& t) { return &t.mState[0]; }, 128},
        {"second notes", [](ReservedIdTables& t) { return &t.mState[1]; }, 128},
        {"state pair", [](ReservedIdTables& t) { return &t.mState[2]; }, 2},
        {"state triple", [](ReservedIdTables& t) { return &t.mState[3]; }, 3},
        {"state single", [](ReservedIdTables& t) { return &t.mState[4]; }, 1},
        {"last state", [](ReservedIdTables& t) { return &t.mState[ReservedIdTables::kStateCount - 1]; }, 1},
        {"host MPE channels", [](ReservedIdTables& t) { return &t.mVst[3]; }, 16},
        {"host single", [](ReservedIdTables& t) { return &t.mVst[4]; }, 1},
        {"mapped", [](ReservedIdTables& t) { return &t.mInternal[1]; }, 20},
        {"internal single", [](ReservedIdTables& t) { return &t.mInternal[2]; }, 1},
    };
    constexpr ParamId kFirst = 1000;
    for (const ReservedRunCase& run : cases)
    {
        SCOPED_TRACE(run.mName);
        RecordingCommandsSite site;
        // Takes out the ids the constructor declared, so that the one entry set next is the only
        // source of registrations.
        site.Tables().Clear();
        *run.mEntry(site.Tables()) = kFirst;
        // More parameters than the run: the listener stops at its end.
        site.AddParams(kFirst, 200);
        ReservedParamCommands commands(site);
        commands.ListenToReservedParams();
        // For a run of 3 from 1000 the listener must be on 1000, 1001 and 1002 in that order. The
        // two checks below then pin the edge: 1002 is heard, while 1003 is not although a
        // parameter of that id exists.
        EXPECT_EQ(site.mListenedIds, ReservedRun(kFirst, run.mRun));
        EXPECT_TRUE(commands.IsListenedTo(kFirst + run.mRun - 1));
        EXPECT_FALSE(commands.IsListenedTo(kFirst + run.mRun));
    }
}

// An id slot 0 has no parameter of is skipped, runs that overlap register their shared ids once, a second initialize
// registers nothing again, and the instance's end takes every registration back once.
TEST(ReservedParamCommands, TheListenerIsRegisteredOnceOnEachIdAndTakenBackAtTheEnd)
{
    RecordingCommandsSite site;
    site.Tables().Clear();
    // Entry 2 covers 500 and 501, entry 3 covers 501 to 503, so 501 is named twice and must be
    // registered once. Id 700 is declared without a parameter.
    site.Tables().mState[2] = 500;
    site.Tables().mState[3] = 501;
    site.Tables().mVst[4] = 700;
    site.Tables().mInternal[2] = 900;
    site.AddParams(500, 4);
    site.AddParams(900, 1);
    ReservedParamCommands commands(site);

    commands.ListenToReservedParams();
    const std::vector<ParamId> expected = {500, 501, 502, 503, 900};
    EXPECT_EQ(site.mListenedIds, expected);
    EXPECT_FALSE(commands.IsListenedTo(700)) << "no parameter of that id";
    commands.ListenToReservedParams();
    EXPECT_EQ(site.mListenedIds, expected);

    commands.StopListening();
    std::vector<ParamId> removed = site.mRegistry.mRemoved;
    // The order in which registrations are taken back is not part of the rule, so the ids are
    // sorted before the comparison.
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, expected);
    EXPECT_TRUE(site.ReservedParamListener().GetRegistrations().empty());
    // Stopping again must find nothing left to take back, so the count stays at five.
    commands.StopListening();
    EXPECT_EQ(site.mRegistry.mRemoved.size(), expected.size());
}

} // namespace
} // namespace Norvane::WrapperLib
