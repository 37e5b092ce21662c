// What a restored host state does to the real instrument besides its values: values a host or a
// hand edit damaged, states that cannot load, the edit history, the browser's playlist.

#include "MessageThreadCall.h"
#include "StateTestSupport.h"
#include "State/StateKeeper.h"
#include "HostValues/IControllerCore.h"
#include "VST3/BaseController.h"
#include "Preset/IStateBrowser.h"
#include "State/StateStream.h"
#include "Params/ParameterDescriptor.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetManager.h"

#include "InstrumentBundle.h"
#include "RealInstrumentTest.h"
#include "LogTestSupport.h"
#include "Resources.h"
#include "PresetHosting/PresetHosting.h"

#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

using namespace Norvane::WrapperLib;
using namespace StateTestSupport;
using Norvane::JuceNorvaneLib::PresetData;
using namespace std::chrono_literals;

namespace {

using TestSupport::OnMessageThread;

class ControllerStateRestoreTest : public TestSupport::RealInstrumentTest
{
protected:

    // An unknown name marks the test as failed but does not stop it, because a fatal assertion
    // cannot be used in a function that returns a value; the caller then goes on with kNoParamId.
    static ParamId IdOf(const BaseController& controller, const std::string& name)
    {
        const std::optional<ParamId> id = controller.Params().FindParamId(0, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(kNoParamId);
    }
    static float DefaultOf(BaseController& controller, ParamId id)
    {
        return controller.Params().GetParamDescriptorById(id)->mDefaultValue.GetFloat();
    }
    // The change is made with the internal origin, unlike the gesture the undo test sends. Callers
    // flush afterwards, before they save or compare.
    static void Set(BaseController& controller, const std::string& name, float value)
    {
        ParamValue v(value);
        controller.Core().SetParamValue(static_cast<std::uint32_t>(BaseController::kOriginInternal), IdOf(controller, name), v);
    }
    static std::string SavedState(BaseController& controller)
    {
        Steinberg::MemoryStream stream;
        EXPECT_EQ(controller.getState(&stream), Steinberg::kResultOk);
        // Pointer and size are both passed, so the string copies the whole archive whatever bytes
        // it holds and outlives the local stream.
        return {stream.getData(), static_cast<std::size_t>(stream.getSize())};
    }

    std::unique_ptr<TestSupport::LogRecorder> mRecorder = std::make_unique<TestSupport::LogRecorder>();
};


// The text archive holds each value as "<name length> <name> <value>": the value is replaced as
// a hand or a faulty host would edit the saved bytes.
std::string WithValue(std::string archive, const std::string& name, const std::string& value)
{
    // The blank before the length keeps it from matching the tail of a longer number. For
    // VOLUME_VCA1 the key is " 11 VOLUME_VCA1 ", and the value starts right behind it.
    const std::string key = " " + std::to_string(name.size()) + " " + name + " ";
    const std::size_t at = archive.find(key);
    EXPECT_NE(at, std::string::npos) << name;
    // The expectation above only records the failure, so the archive goes back unchanged rather
    // than being cut at an invalid position.
    if (at == std::string::npos)
        return archive;
    const std::size_t start = at + key.size();
    // The value ends at the next blank or line break. For a value at the very end of the text
    // nothing is found, and replace then limits the huge count to what is left of the string.
    const std::size_t end = archive.find_first_of(" \n", start);
    return archive.replace(start, end - start, value);
}

TEST_F(ControllerStateRestoreTest, ValuesOutsideTheHostsRangeInAStateGiveWayToTheDefaultAndTheRestLoads)
{
    BaseController& donor = MakeInstance();
    // A patch: oscillator 1 into amp 1 with the keyboard's envelope, and a few settings.
    const std::vector<std::pair<std::string, float>> patch = {
        {"INPUT_VCA1", 3.0f / 159.0f}, {"IN_TRIGG_ADSR_VCA1", 78.0f / 159.0f}, {"VOLUME_VCA1", 0.625f},
        {"RANGE_OSC1", 0.25f}, {"AMOUNT_FM1_OSC2", 0.875f}, {"TEMPS_ATTAQUE_VCA1", 0.3f}};
    for (const auto& [name, value] : patch)
        Set(donor, name, value);
    Flush();
    const std::string saved = SavedState(donor);

    struct Damage
    {
        const char* name;
        const char* value;
    };
    // The normalized range is 0 to 1. The first two values are finite but above it, and the
    // infinities lie beyond either end. The nan needs its own case: every ordered comparison with
    // it is false, so a test for "below 0 or above 1" would let it through.
    const std::vector<Damage> damages = {{"VOLUME_VCA1", "8.6"},        {"INPUT_VCA1", "5"},
                                         {"RANGE_OSC1", "nan"},         {"AMOUNT_FM1_OSC2", "inf"},
                                         {"TEMPS_ATTAQUE_VCA1", "-inf"}};
    // One target takes all the states in turn, so each load must also bring back the value that
    // the previous round had set to its default.
    BaseController& target = MakeInstance();
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(std::string(damage.name) + " = " + damage.value);
        // Each round starts from the undamaged archive, so exactly one value is wrong in it.
        HostStream stream(WithValue(saved, damage.name, damage.value));
        ASSERT_EQ(target.setState(&stream), Steinberg::kResultOk);
        Flush();
        for (const auto& [name, value] : patch)
        {
            const ParamId id = IdOf(target, name);
            // With VOLUME_VCA1 at 8.6 the expected value is the parameter's default, not 8.6
            // clamped to 1, while the other five keep the patch's values, such as 0.25 for
            // RANGE_OSC1.
            const float expected = name == damage.name ? DefaultOf(target, id) : value;
            EXPECT_FLOAT_EQ(static_cast<float>(target.getParamNormalized(id)), expected) << name;
        }
    }
    // Every damage at once: still applied, every damaged value at its default.
    std::string all = saved;
    // Here the replacements build on each other, so the final text carries all five damaged
    // values.
    for (const Damage& damage : damages)
        all = WithValue(all, damage.name, damage.value);
    HostStream stream(all);
    ASSERT_EQ(target.setState(&stream), Steinberg::kResultOk);
    Flush();
    // This is the one patch value no damage touches, so it shows that the rest of the state was
    // applied and not dropped as a whole.
    EXPECT_FLOAT_EQ(static_cast<float>(target.getParamNormalized(IdOf(target, "IN_TRIGG_ADSR_VCA1"))), 78.0f / 159.0f);
    for (const Damage& damage : damages)
    {
        const ParamId id = IdOf(target, damage.name);
        EXPECT_FLOAT_EQ(static_cast<float>(target.getParamNormalized(id)), DefaultOf(target, id)) << damage.name;
    }
}

TEST_F(ControllerStateRestoreTest, AStateThatCannotLoadIsRefusedAndTheSoundStays)
{
    BaseController& donor = MakeInstance();
    Set(donor, "VOLUME_VCA1", 0.625f);
    Flush();
    PresetData record;
    {
        HostStream saved(SavedState(donor));
        // The saved state is parsed into a record so that the cases can change single fields and
        // write it out again with ArchiveText, instead of editing text.
        ASSERT_EQ(ReadHostState(&saved, record), kStateRead);
    }
    BaseController& target = MakeInstance();
    const ParamId volume = IdOf(target, "VOLUME_VCA1");
    // The value before the first refusal is what the target must still have after each one. The
    // donor's 0.625 would show that a refused state had been applied after all.
    const double before = target.getParamNormalized(volume);

    struct Case
    {
        const char* what;
        std::function<void(PresetData&)> damage;
    };
    const Case cases[] = {
        {"an instrument that is not installed", [](PresetData& r) { r.mId.mInstrument = 9999; }},
        {"no instrument", [](PresetData& r) { r.mId.mInstrument = 0; }},
        {"a newer version of the instrument", [](PresetData& r) { r.mId.mInstrumentVersion = "999.0"; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps the damages from adding up, and leaves the record
        // intact for the load at the end.
        PresetData damaged = record;
        c.damage(damaged);
        HostStream fromHostThread(ArchiveText(damaged));
        // This call comes from the test's own thread, where the refusal has to be the return value
        // already; a failure found only in a later load could not reach the host.
        EXPECT_EQ(target.setState(&fromHostThread), Steinberg::kResultFalse);
        // On the message thread the load runs at once: its failure is the answer.
        Steinberg::tresult onMessageThread = Steinberg::kResultOk;
        OnMessageThread([&] {
            HostStream stream(ArchiveText(damaged));
            onMessageThread = target.setState(&stream);
        });
        EXPECT_EQ(onMessageThread, Steinberg::kResultFalse);
        // Work that either attempt may have left on the message queue runs first; otherwise a late
        // change of the value would go unseen.
        Flush();
        EXPECT_EQ(target.getParamNormalized(volume), before);
        // A refused state must not count as received, since an instance that has received one no
        // longer loads its default preset on a mono request.
        EXPECT_FALSE(target.State().IsStateReceived());
    }
    // The same record undamaged loads.
    HostStream good(ArchiveText(record));
    // The same target takes this state after six refusals, so none of them may leave it unable to
    // load.
    EXPECT_EQ(target.setState(&good), Steinberg::kResultOk);
    Flush();
    EXPECT_FLOAT_EQ(static_cast<float>(target.getParamNormalized(volume)), 0.625f);
}

TEST_F(ControllerStateRestoreTest, ARestoredStateOrRecordingSwitchedOffWithClearingLeavesNoEditToUndo)
{
    // The lambda returns nothing, which is what allows the fatal assertion inside. That assertion
    // leaves only the lambda, not the test, so the callers check CanUndo themselves after the
    // edit.
    const auto edit = [](BaseController& controller, float value) {
        ParamValue v(value);
        ASSERT_TRUE(controller.Changes().SetParamValue(static_cast<std::uint32_t>(BaseController::kOriginSingleGesture),
                                             IdOf(controller, "VOLUME_VCA1"), v));
        Flush();
    };
    BaseController& restored = MakeInstance();
    UndoSystem& undo = restored.History().GetUndo();
    // Recording is switched on explicitly, so the edit that follows is sure to enter the history.
    OnMessageThread([&] { undo.SetEnabled(true); });
    edit(restored, 0.8f);
    ASSERT_TRUE(undo.CanUndo());
    // Recording switched off without clearing keeps the history.
    OnMessageThread([&] { restored.History().SetRecording(false, false); });
    EXPECT_FALSE(restored.History().IsRecording());
    EXPECT_TRUE(undo.CanUndo());
    // Recording is on again, and again without clearing, so the restore below meets a live history
    // that still holds the edit.
    OnMessageThread([&] { restored.History().SetRecording(true, false); });

    // The host restores a project: the history was recorded over another sound.
    HostStream stream(SavedState(restored));
    ASSERT_EQ(restored.setState(&stream), Steinberg::kResultOk);
    Flush();
    EXPECT_FALSE(undo.CanUndo());
    // The count is checked besides CanUndo: the history has to be empty, not merely without a step
    // back.
    EXPECT_EQ(undo.GetTransactionCount(), 0u);

    BaseController& switchedOff = MakeInstance();
    OnMessageThread([&] { switchedOff.History().GetUndo().SetEnabled(true); });
    edit(switchedOff, 0.8f);
    ASSERT_TRUE(switchedOff.History().GetUndo().CanUndo());
    // Only the second argument differs from the call that kept the history above: with true the
    // recorded edit goes.
    OnMessageThread([&] { switchedOff.History().SetRecording(false, true); });
    EXPECT_EQ(switchedOff.History().GetUndo().GetTransactionCount(), 0u);
}

// The preset browser's live playlist as the state restore drives it.
class PlaylistBrowser final : public Norvane::JuceNorvaneLib::PresetBrowserController, public IStateBrowser
{
public:
    int GetBrowserMode() const override { return 0; }
    void SetBrowserMode(bool) override {}
    bool IsStageViewActive() const override { return false; }
    void SetStageView(bool) override {}
    void SetRestoredFromState(bool) override {}
    bool ToggleLikeCurrentPreset() override { return false; }
    bool IsReadyForLikeToggle() const override { return true; }
    bool HasLivePlaylistController() const override { return true; }
    // The one playlist this browser knows is the name the test's states store, so the restore
    // finds it.
    bool PlaylistExists(const std::string& name) const override { return name == "Live"; }
    void SelectPlaylist(const std::string& name) override { mCalls.push_back("playlist " + name); }
    // The answer steers the restore: false, as for "gone", makes it fall back to the first entry
    // through the overload below.
    bool SelectPlaylistEntry(const std::string& entryId) override
    {
        mCalls.push_back("entry " + entryId);
        return entryId == "known";
    }
    // The flag is written as a number, so a fallback to playlist 0, entry 0 with notification is
    // logged as "first entry 0 0 1".
    void SelectPlaylistEntry(int playlist, int entry, bool notify) override
    {
        mCalls.push_back("first entry " + std::to_string(playlist) + " " + std::to_string(entry) + " " +
                         std::to_string(notify));
    }
    std::string GetCurrentPlaylistName() const override { return "Live"; }
    std::string GetCurrentPlaylistEntryId() const override { return {}; }

    // The selecting calls in the order they came; the test compares the whole list, so an extra or
    // swapped call fails as well.
    std::vector<std::string> mCalls;
};

TEST_F(ControllerStateRestoreTest, APlaylistEntryIsSelectedOnlyWhenTheStateNamesOne)
{
    BaseController& controller = MakeInstance();
    auto owned = std::make_unique<PlaylistBrowser>();
    // The reference is taken before the pointer is moved into the manager. The move leaves the
    // object where it is, so the reference is good for as long as the manager keeps this browser.
    PlaylistBrowser& browser = *owned;
    controller.PresetHost().Manager()->mPresetBrowserController = std::move(owned);
    PresetData record;
    {
        HostStream saved(SavedState(controller));
        ASSERT_EQ(ReadHostState(&saved, record), kStateRead);
    }
    struct Case
    {
        const char* what;
        // An empty optional means that the test adds no entry to the state, which is a different
        // case from an entry that is stored but no longer exists.
        std::optional<std::string> entry;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"no entry stored: the playlist's own selection stands", std::nullopt, {"playlist Live"}},
        {"a known entry", "known", {"playlist Live", "entry known"}},
        {"an entry that is gone: the first one", "gone", {"playlist Live", "entry gone", "first entry 0 0 1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PresetData state = record;
        state.mDataParamValues[kStatePlaylist] = "Live";
        if (c.entry)
            state.mDataParamValues[kStatePlaylistEntry] = *c.entry;
        // On the message thread setState does its load before it returns, so the calls are
        // complete without a flush.
        OnMessageThread([&] {
            // The browser serves all three cases, so the calls of the previous one are dropped
            // before the next restore.
            browser.mCalls.clear();
            HostStream stream(ArchiveText(state));
            EXPECT_EQ(controller.setState(&stream), Steinberg::kResultOk);
        });
        EXPECT_EQ(browser.mCalls, c.calls);
    }
}

} // namespace
