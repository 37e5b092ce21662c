// The message thread's work on a site of its own: a site that records what each posted request and
// each timer asks of the instrument, so that every kind shows the handler it reaches, a failure the
// request must not throw shows in the log, and each timer stops only once nothing is left to do.

#include "Messages/IMessageSite.h"
#include "Messages/MessageHandling.h"
#include "Messages/MessageRequestKind.h"
#include "Preset/PresetManager.h"
#include "VST3/BaseControllerMessageListener.h"
#include "Messages/ControllerCallbacks.h"
#include "Instruments/InstrumentTable.h"

#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Norvane::WrapperLib;
using Norvane::JuceNorvaneLib::PresetData;
using HandledCalls = std::vector<std::string>;
using TimerListener = BaseControllerMessageListener;

// A stream writes the shortest usual form, 0.25 as "0.25" and 1 as "1", where std::to_string would
// give "1.000000". The expected call texts below rely on that.
std::string MessageValueText(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// An instrument reduced to what the message thread's work asks: its answers are set by each test,
// its calls recorded.
class RecordingMessageSite final : public IMessageSite
{
public:
    void SetParamValue(std::uint32_t origin, ParamId id, ParamValue& value) override
    {
        Note("set " + std::to_string(origin) + " " + std::to_string(id) + " " + MessageValueText(value.GetFloat()));
    }
    void SetParamValueFromAnyThread(std::uint32_t origin, ParamId id, ParamValue& value) override
    {
        Note("set from any thread " + std::to_string(origin) + " " + std::to_string(id) + " " +
             MessageValueText(value.GetFloat()));
    }
    void ApplyReceivedState() override
    {
        // The call is noted before the throw, here and in the two other throwing handlers, so a
        // failing request still leaves its trace in mCalls.
        Note("apply received state");
        if (mThrowOnApplyState)
            throw std::runtime_error("no state");
    }
    void UpdateSlots(std::uint32_t slot, std::int32_t mode) override
    {
        Note("update slots " + std::to_string(slot) + " " + std::to_string(mode));
        if (mThrowOnUpdateSlots)
            throw std::runtime_error("no browser");
    }
    void NotifySampleRateUnsupported() override
    {
        Note("sample rate notice");
        if (mThrowOnNotice)
            throw std::runtime_error("no popup");
    }
    void ChooseHardwareController() override { Note("choose hardware controller"); }
    void ShowHardwareReadOut(ParamId id, std::int32_t controller, bool applied, float value) override
    {
        // The text gives the parameter id first and the controller second, then whether the value
        // was applied or only shown.
        Note("read-out " + std::to_string(id) + " " + std::to_string(controller) + (applied ? " applied " : " shown ") +
             MessageValueText(value));
    }
    void ShowHardwarePresetState() override { Note("hardware preset state"); }

    std::int32_t GetHostKind() const override { return mHostKind; }
    bool IsStateReceived() const override { return mStateReceived; }
    bool LoadDefaultPreset(const char* bankName) override
    {
        Note(std::string("load ") + bankName);
        // Only a bank listed in mBanks loads. A refused one leaves mDefault as it was, so after a
        // row of refusals the bank name is still the one held before the first attempt.
        if (!mBanks.contains(bankName))
            return false;
        mDefault.mId.mBank = bankName;
        return true;
    }
    const PresetData& GetDefaultPreset() const override { return mDefault; }
    std::vector<ParamId> FindSlotInternalParamIds(const std::string& name) const override
    {
        // Any other name finds no parameter, so a request that asks for the wrong name shows up as
        // a missing "set" call.
        return name == "Variations" ? mVariationIds : std::vector<ParamId>{};
    }
    const Norvane::JuceNorvaneLib::VariationSet* FindInstrumentVariations(std::int64_t instrument) const override
    {
        // Kept in a list of its own, not in mCalls, so that the expected call sequences need not
        // mention this query. The method is const, hence the mutable member.
        mVariationsAsked.push_back(instrument);
        return mVariations ? &*mVariations : nullptr;
    }
    void ApplyDefaultPreset() override { Note("apply default " + mDefault.mId.mBank); }

    bool ReleaseRetiredProcessors() override
    {
        Note("release retired");
        // The answer tells whether nothing is left to release: true is what lets the retired
        // engines' timer stop.
        return mNoneRetired;
    }
    void OnHardwareLongPress() override { Note("hardware long press"); }
    void OnPartButtonLongPress() override { Note("part button long press"); }
    juce::Component* GetRootView() const override { return mRoot; }
    void StopTimer(int timerId) override { Note("stop " + std::to_string(timerId)); }
    IMessagePresets* GetMessagePresets() const override { return mPresets.get(); }

    std::optional<ParamId> GetMidiControllerParamId() const override { return mControllerId; }
    std::vector<std::string> GetParamItems(ParamId /*id*/) const override { return mControllerItems; }
    ParamValue GetParamValue(ParamId /*id*/) const override { return mControllerValue; }

    bool IsMessageThread() const override { return mOnMessageThread; }
    bool HasMessageQueue() const override { return mHasQueue; }
    void PostWork(std::function<void()> work) override
    {
        // The work is only stored, not run. A test calls it by hand and so decides when the
        // message thread gets to it.
        Note("posted");
        mPosted.push_back(std::move(work));
    }

    void Note(std::string call) { mCalls.push_back(std::move(call)); }

    bool mThrowOnApplyState = false;
    bool mThrowOnUpdateSlots = false;
    bool mThrowOnNotice = false;
    std::int32_t mHostKind = 0;
    bool mStateReceived = false;
    std::set<std::string> mBanks;
    PresetData mDefault;
    bool mNoneRetired = false;
    // Not owned: the component belongs to the test that sets it and must outlive its use here.
    juce::Component* mRoot = nullptr;
    std::unique_ptr<PresetManager> mPresets;
    // Slot 0's "Variations" parameters, and the variations of the instrument asked for.
    std::vector<ParamId> mVariationIds{41};
    std::optional<Norvane::JuceNorvaneLib::VariationSet> mVariations;
    mutable std::vector<std::int64_t> mVariationsAsked;
    std::optional<ParamId> mControllerId;
    std::vector<std::string> mControllerItems;
    ParamValue mControllerValue;
    bool mOnMessageThread = true;
    bool mHasQueue = true;
    std::vector<std::function<void()>> mPosted;
    HandledCalls mCalls;
};

// Drives MessageHandling directly, without a real queue or timer. The order of the members
// matters: the logging is given the address of mRecorder and the handling a reference to mSite, so
// each of those is built before its user and destroyed after it.
class MessageHandlingTest : public ::testing::Test
{
protected:
    void Post(std::int32_t kind, std::int32_t first, std::int32_t second, float value)
    {
        // The request is built as it would be for the queue but handed over at once, so its
        // effects are in mCalls, or its exception is thrown, by the time Post returns.
        mHandling.HandleMessage(PostMessageToMessageQueue(kind, first, second, ParamValue(value)));
    }
    bool Logged(const std::string& text)
    {
        // A part of a line is enough for a match, so the tests need not know what the log puts
        // around a message.
        return std::any_of(mRecorder.lines.begin(), mRecorder.lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    TestSupport::LogRecorder mRecorder;
    TestSupport::ScopedLogging mLogging{
        {{"message", CLog::Debug}, {"preset", CLog::Debug}, {"gui", CLog::Debug}, {"internal", CLog::Debug}, {"state", CLog::Debug}},
        &mRecorder};
    RecordingMessageSite mSite;
    MessageHandling mHandling{mSite};
};

// Compares the whole call list of each request, so an additional call fails the test just as a
// missing or misordered one does.
TEST_F(MessageHandlingTest, EachPostedRequestReachesItsHandlerWithItsArguments)
{
    // With this bank present the mono request succeeds at its first attempt; the fallbacks have a
    // test of their own.
    mSite.mBanks = {"Mono"};
    struct Case
    {
        const char* what;
        std::int32_t kind;
        std::int32_t first;
        std::int32_t second;
        float value;
        HandledCalls calls;
    };
    // The arguments differ within a case where a swap could go unnoticed. The slots' update 4, 1
    // must arrive as slot 1, mode 4. A read-out packs two things into its first number: 0x105 is
    // controller 5 with the 0x100 bit for applied, 0x07 is controller 7 without it, and the second
    // number, 9, is the parameter id.
    const std::vector<Case> cases{
        {"a value", eSetParamValue, 2, 77, 0.25f, {"set 2 77 0.25"}},
        {"a value from any thread", eSetParamValueFromAnyThread, 3, 78, 0.5f, {"set from any thread 3 78 0.5"}},
        {"the host's state", eApplyState, 0, 0, 0.0f, {"apply received state"}},
        {"the slots' update: the mode first, the slot second", eUpdateSlots, 4, 1, 0.0f, {"update slots 1 4"}},
        {"the sample rate notice", eNotifySamplerateUnsupported, 0, 0, 0.0f, {"sample rate notice"}},
        {"the mono default preset",
         eLoadMonoStereoDefaultPreset,
         0,
         0,
         1.0f,
         {"load Mono", "set 2 41 1", "apply default Mono"}},
        {"the hardware controller's choice", eChooseHardwareController, 0, 0, 0.0f, {"choose hardware controller"}},
        {"a read-out applied", eShowHardwareReadOut, 0x105, 9, 0.75f, {"read-out 9 5 applied 0.75"}},
        {"a read-out shown only", eShowHardwareReadOut, 0x07, 9, 0.5f, {"read-out 9 7 shown 0.5"}},
        {"the hardware's preset state", eShowHardwarePresetState, 0, 0, 0.0f, {"hardware preset state"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mSite.mCalls.clear();
        Post(c.kind, c.first, c.second, c.value);
        EXPECT_EQ(mSite.mCalls, c.calls);
    }
}

// An unknown kind must neither throw nor reach the site. The log is compared as a whole, so even a
// debug line in one of the recorded categories would fail the test.
TEST_F(MessageHandlingTest, ARequestOfAnUnknownKindIsDroppedAndNothingIsLogged)
{
    for (const std::int32_t kind : {-1, 9, 1000})
    {
        SCOPED_TRACE(kind);
        Post(kind, 1, 2, 0.5f);
    }
    EXPECT_EQ(mSite.mCalls, HandledCalls{});
    EXPECT_EQ(mRecorder.lines, std::vector<std::string>{});
}

// The slots' update and the sample rate notice tell their failure in the log; any other request's
// failure reaches the caller (the listener's border logs it).
TEST_F(MessageHandlingTest, OnlyTheSlotsUpdateAndTheNoticeTellTheirFailureInsteadOfThrowing)
{
    // All three failures are armed together, since each request reaches just its own handler. The
    // text after the colon in the log is the message of the exception that was caught.
    mSite.mThrowOnUpdateSlots = true;
    mSite.mThrowOnNotice = true;
    mSite.mThrowOnApplyState = true;
    EXPECT_NO_THROW(Post(eUpdateSlots, 0, 0, 0.0f));
    EXPECT_TRUE(Logged("The slots could not be updated: no browser"));
    EXPECT_NO_THROW(Post(eNotifySamplerateUnsupported, 0, 0, 0.0f));
    EXPECT_TRUE(Logged("The unsupported sample rate notice could not be shown: no popup"));
    EXPECT_THROW(Post(eApplyState, 0, 0, 0.0f), std::runtime_error);
}

// The value names the layout: 1 is mono, 0.5 mono to stereo, 0 stereo. Banks are tried from the
// layout's own towards "Factory", and the first that loads ends the search. If none loads, the
// parameter is still set and the default preset applied as it stands.
TEST_F(MessageHandlingTest, AMonoOrStereoInsertTakesTheFirstDefaultPresetOfItsLayout)
{
    const std::string refused = "Unknown value sent to message eLoadMonoStereoDefaultPreset";
    struct Case
    {
        const char* what;
        float value;
        std::int32_t hostKind;
        bool stateReceived;
        std::set<std::string> banks;
        HandledCalls calls;
        bool warned;
    };
    // Stereo is accepted here from host kind 10 and refused from kind 3. The value 0.7 comes with
    // kind 10, so its refusal is due to the value alone. A received state makes a valid request do
    // nothing, and without a warning.
    const std::vector<Case> cases{
        {"mono, its own bank missing", 1.0f, 0, false, {"Factory"},
         {"load Mono", "load Factory", "set 2 41 1", "apply default Factory"}, false},
        {"mono to stereo, no bank at all", 0.5f, 0, false, {},
         {"load MonoToStereo", "load Stereo", "load Factory", "set 2 41 0.5", "apply default "}, false},
        {"stereo from the one host kind that sends it", 0.0f, 10, false, {"Stereo", "Factory"},
         {"load Stereo", "set 2 41 0", "apply default Stereo"}, false},
        {"stereo from another host", 0.0f, 3, false, {"Stereo"}, {}, true},
        {"a value of no layout", 0.7f, 10, false, {"Mono"}, {}, true},
        {"mono after the host gave a state", 1.0f, 0, true, {"Mono"}, {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mSite.mCalls.clear();
        mRecorder.lines.clear();
        // Without a fresh preset the bank loaded by the case before would still be named, and the
        // case with no bank at all expects an empty name after "apply default".
        mSite.mDefault = PresetData();
        mSite.mHostKind = c.hostKind;
        mSite.mStateReceived = c.stateReceived;
        mSite.mBanks = c.banks;
        mHandling.LoadMonoStereoDefaultPreset(ParamValue(c.value));
        EXPECT_EQ(mSite.mCalls, c.calls);
        EXPECT_EQ(Logged(refused), c.warned);
    }

    SCOPED_TRACE("a value holding data");
    // The site keeps the answers of the last case, among them a received state. The refusal is
    // logged all the same, so a value that cannot be read is reported even where a valid one would
    // be passed over in silence.
    mSite.mCalls.clear();
    mRecorder.lines.clear();
    ParamValue data;
    data.SetData("1", 1);
    mHandling.LoadMonoStereoDefaultPreset(data);
    EXPECT_EQ(mSite.mCalls, HandledCalls{});
    EXPECT_TRUE(Logged("GetFloat called on a ParamValue containing data."));
    EXPECT_TRUE(Logged(refused));
}

// The layout's default preset sets every "Variations" parameter of slot 0 to the layout's value,
// and the current preset the variation the value stands for among the layouts' instrument's: 0 the
// first, 1 the last. Without variations or without a preset manager the current preset is left.
TEST_F(MessageHandlingTest, ALayoutsDefaultPresetSelectsTheVariationItStandsFor)
{
    struct Case
    {
        const char* what;
        float value;
        std::vector<ParamId> ids;
        std::size_t variationCount; // 0: the instrument has none
        bool withManager;
        HandledCalls calls;
        std::int32_t variationIndex;
    };
    // An index that no case can produce, so a preset left alone differs from one set to the first
    // variation, 0.
    constexpr std::int32_t kUntouched = -7;
    // The index is the value times the last index, cut down: 1 of three variations gives 2, 0.5 of
    // three gives 1, and 0.5 of four gives 1.5, hence 1. It does not depend on the parameters:
    // with no id to set, the variation is still selected.
    const std::vector<Case> cases{
        {"mono, three variations", 1.0f, {41, 42}, 3, true, {"set 2 41 1", "set 2 42 1"}, 2},
        {"mono to stereo, three variations", 0.5f, {41}, 3, true, {"set 2 41 0.5"}, 1},
        {"stereo, five variations", 0.0f, {41}, 5, true, {"set 2 41 0"}, 0},
        {"mono to stereo, four variations: cut down", 0.5f, {41}, 4, true, {"set 2 41 0.5"}, 1},
        {"no variations parameter", 1.0f, {}, 3, true, {}, 2},
        {"an instrument without variations", 1.0f, {41}, 0, true, {"set 2 41 1"}, kUntouched},
        {"no preset manager", 1.0f, {41}, 3, false, {"set 2 41 1"}, kUntouched},
    };
    // Stereo is accepted from this host kind, and with all three banks present each layout loads
    // its own at once.
    mSite.mHostKind = 10;
    mSite.mBanks = {"Mono", "MonoToStereo", "Stereo"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mSite.mCalls.clear();
        mSite.mVariationsAsked.clear();
        mSite.mVariationIds = c.ids;
        mSite.mVariations.reset();
        if (c.variationCount > 0)
        {
            mSite.mVariations.emplace();
            mSite.mVariations->variationNames.assign(c.variationCount, "variation");
        }
        auto manager = std::make_unique<PresetManager>(nullptr);
        manager->mCurrentPreset.mId.mVariationIdx = kUntouched;
        // The reference stays valid in both branches below: the manager moves into the site, or,
        // when the case withholds it, stays owned by the local pointer until the end of the pass.
        // The index can thus be read even where the handling had no manager.
        PresetManager& kept = *manager;
        mSite.mPresets = c.withManager ? std::move(manager) : nullptr;

        mHandling.LoadMonoStereoDefaultPreset(ParamValue(c.value));
        HandledCalls sets;
        // Loading and applying are covered by the test before, so only the parameter writes are
        // compared here.
        std::copy_if(mSite.mCalls.begin(), mSite.mCalls.end(), std::back_inserter(sets),
                     [](const std::string& call) { return call.starts_with("set "); });
        EXPECT_EQ(sets, c.calls);
        // The variations are asked for once per case and for instrument 2, also where there are
        // none or no manager could take the result.
        EXPECT_EQ(mSite.mVariationsAsked, std::vector<std::int64_t>{2});
        EXPECT_EQ(kept.mCurrentPreset.mId.mVariationIdx, c.variationIndex);
    }
    mSite.mPresets.reset();
}

// A timer is stopped by its id, which shows in the call text: 0 for the retired engines, 2 for the
// editor focus. The two long presses only reach their handlers; no stop is expected from the
// handling itself.
TEST_F(MessageHandlingTest, EachTimerRunsItsWorkAndStopsOnceNothingIsLeft)
{
    juce::Component hidden; // on no desktop: not showing
    struct Case
    {
        const char* what;
        int timer;
        bool noneRetired;
        juce::Component* root;
        HandledCalls calls;
    };
    // The timer of no work runs with noneRetired set, so it would show a "stop" if an unknown id
    // fell through to the retired engines' branch.
    const std::vector<Case> cases{
        {"retired engines left", TimerListener::kRetiredEnginesTimer, false, nullptr, {"release retired"}},
        {"the last retired engines freed", TimerListener::kRetiredEnginesTimer, true, nullptr, {"release retired", "stop 0"}},
        {"the hardware's long press", TimerListener::kLikeFromHardwareTimer, false, nullptr, {"hardware long press"}},
        {"the part button's long press", TimerListener::kPartButtonLongPressTimer, false, nullptr,
         {"part button long press"}},
        // A closed editor asks again when it opens.
        {"the focus without an editor", TimerListener::kEditorFocusTimer, false, nullptr, {"stop 2"}},
        {"the focus for an editor not showing", TimerListener::kEditorFocusTimer, false, &hidden, {"stop 2"}},
        {"a timer of no work", 7, true, nullptr, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mSite.mCalls.clear();
        mSite.mNoneRetired = c.noneRetired;
        // The component is local to this test while the site outlives it; the last case sets the
        // pointer back to null, so none is left dangling.
        mSite.mRoot = c.root;
        mHandling.OnListenerTimer(c.timer);
        EXPECT_EQ(mSite.mCalls, c.calls);
    }
}

// A state or a preset names the controller it was made with: slot 0's "MIDI Controller" takes the
// item of that model, and is written only when that changes its choice (a write reopens the port).
TEST_F(MessageHandlingTest, ANamedMidiControllerIsChosenByItsModelAndWrittenOnlyOnAChange)
{
    constexpr ParamId kController = 41;
    const std::vector<std::string> models{"Generic", "Tonedeck mk3", "Keystage"};
    // Longer than a name may be to take part in the matching. The item carries the very same text,
    // so falling back to the first item can only come from the length.
    const std::string longName(300, 'x');
    ParamValue data;
    data.SetData("1", 1);
    struct Case
    {
        const char* what;
        std::optional<ParamId> id;
        std::vector<std::string> items;
        ParamValue current;
        std::string name;
        HandledCalls calls;
    };
    // An item's value is its index divided by the last index: of three models the second is 0.5
    // and the third 1. A single item has no such quotient and takes 0, as does an empty list. The
    // current values are chosen to differ from the result where a write is expected; one that
    // holds data matches no choice, so it is written too.
    const std::vector<Case> cases{
        {"its model, case and key count ignored", kController, models, ParamValue(0.0f), "tonedeck 49 MK3",
         {"set 2 41 0.5"}},
        {"its model already chosen", kController, models, ParamValue(0.5f), "Tonedeck mk3", {}},
        {"a model of no item: the first", kController, models, ParamValue(1.0f), "Pianola", {"set 2 41 0"}},
        {"the first already chosen", kController, models, ParamValue(0.0f), "Pianola", {}},
        {"a name too long to be matched", kController, {"Generic", longName}, ParamValue(1.0f), longName,
         {"set 2 41 0"}},
        {"a value holding data", kController, models, data, "Keystage", {"set 2 41 1"}},
        {"a single item", kController, {"Keystage"}, ParamValue(1.0f), "Keystage", {"set 2 41 0"}},
        {"no parameter under the id", kController, {}, ParamValue(-1.0f), "Keystage", {"set 2 41 0"}},
        {"no MIDI Controller parameter", std::nullopt, models, ParamValue(1.0f), "Keystage", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mSite.mCalls.clear();
        mSite.mControllerId = c.id;
        mSite.mControllerItems = c.items;
        mSite.mControllerValue = c.current;
        // No preset manager is set during the loop, and the recorder is not cleared between cases,
        // so the message about the missing browser is still there to be checked afterwards.
        mHandling.SelectMidiControllerByName(c.name);
        EXPECT_EQ(mSite.mCalls, c.calls);
    }
    // A browser may start later: its absence is told, not thrown.
    EXPECT_TRUE(Logged("No preset browser to tell the connected controller Keystage"));
    // The site still has no controller parameter from the last case, so this call is only about
    // telling the manager: one built on a null pointer must not make it throw.
    mSite.mPresets = std::make_unique<PresetManager>(nullptr);
    EXPECT_NO_THROW(mHandling.SelectMidiControllerByName("Keystage"));
}

// Work from another thread waits its turn behind the requests posted before it; on the message
// thread, or once no queue is left to post to, it runs at once.
TEST_F(MessageHandlingTest, WorkRunsAtOnceOnTheMessageThreadOrWithoutAQueueAndIsPostedOtherwise)
{
    struct Case
    {
        const char* what;
        bool onMessageThread;
        bool hasQueue;
        HandledCalls calls;
    };
    // Only the last case may post. It has to stay last, because the work it leaves in mPosted and
    // the calls it noted are examined after the loop.
    const std::vector<Case> cases{
        {"on the message thread", true, true, {"work"}},
        {"on the message thread, no queue", true, false, {"work"}},
        {"another thread, no queue", false, false, {"work"}},
        {"another thread", false, true, {"posted"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mSite.mCalls.clear();
        // Work stored by an earlier case must not count towards the single entry expected at the
        // end.
        mSite.mPosted.clear();
        mSite.mOnMessageThread = c.onMessageThread;
        mSite.mHasQueue = c.hasQueue;
        mHandling.RunOnMessageThreadLater([this] { mSite.Note("work"); });
        EXPECT_EQ(mSite.mCalls, c.calls);
    }
    // An assertion that ends the test, since front() on an empty vector is undefined.
    ASSERT_EQ(mSite.mPosted.size(), 1u);
    // Plays the message thread's turn. The work is noted only now, behind "posted", which shows
    // that posting had not already run it.
    mSite.mPosted.front()();
    EXPECT_EQ(mSite.mCalls, (HandledCalls{"posted", "work"}));
}

} // namespace
