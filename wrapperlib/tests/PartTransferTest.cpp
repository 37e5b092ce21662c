// The part transfer and the computer keyboard on their own, over a description with transfer
// parameters and the keyboard's 128 notes, a real parameter model and a real road of changes, and a
// site of the test's own instead of the plug-in object: a toggle of a part's transfer, the switch a
// change makes while the hardware controller has a part selected (once per outer change), the
// dependent values otherwise, the screen text cut to the display's bytes, and the keyboard's notes.

#include "ChangeRoadTestSupport.h"
#include "DescriptionTestSupport.h"

#include "HostValues/ParamChangePath.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/IParamReads.h"
#include "ParamModel/ParameterModel.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIdLookup.h"
#include "Params/ParamListener.h"
#include "PartTransfer/IPartTransferSite.h"
#include "PartTransfer/PartTransfer.h"
#include "RecordedChangeRoad.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace PartTransferTesting {

using namespace Norvane::WrapperLib;
using DescriptionTestSupport::kInstrument;

// The hardware's part selection as the test sets it, and what the screen reader was told.
class RecordingSite final : public IPartTransferSite
{
public:
    // Takes both references from one wired pair, so a value written through the road is the value
    // read back from the model.
    explicit RecordingSite(ChangeRoadTestSupport::RoadOverModel& wired) : RecordingSite(wired.mModel, wired.mRoad) {}
    // Keeps references without owning them, so the parameters and the road must outlive the site.
    // Passing the two separately lets a test read one store while the changes go elsewhere.
    RecordingSite(const IParamReads& params, IChangeRoad& road) : mParams(params), mRoad(road) {}

    const IParamReads& Params() const override { return mParams; }
    IChangeRoad& Changes() override { return mRoad; }

    // The checked access throws for a slot above 2, so a question about a part that does not exist
    // fails the test instead of reading past the array.
    bool IsPartSelected(std::uint32_t slot) const override { return mSelected.at(slot); }
    void AnnounceForAccessibility(const std::string& text) const override { mSaid.push_back(text); }

    // Slot 0 and the two parts.
    std::array<bool, 3> mSelected{};
    // Mutable because the announcement is a const call of the interface.
    mutable std::vector<std::string> mSaid;

private:
    const IParamReads& mParams;
    IChangeRoad& mRoad;
};

// Each value heard, by parameter.
class Recorder final : public IParamListener
{
public:
    void OnParamChanged(ParamId id, const ParamValue& value, std::int32_t) override
    {
        // A value that is not a float is kept as -1, which no expectation here contains, so it
        // shows up as a mismatch.
        mHeard[id].push_back(value.IsFloat() ? value.GetFloat() : -1.0f);
    }
    // An entry appears with the first value heard, so an empty map means silence and the size is
    // the number of different parameters heard.
    std::map<ParamId, std::vector<float>> mHeard;
};

// Writes its parameter once more from inside the change it hears, as a macro or a linked parameter
// brings a change back to the parameter within the same outer change.
class Echo final : public IParamListener
{
public:
    explicit Echo(ParamChangePath& road) : mRoad(road) {}
    void OnParamChanged(ParamId id, const ParamValue& value, std::int32_t) override
    {
        // The write below comes back to this listener before it returns. Without the guard each
        // echo would cause another one, halving the value without end.
        if (mEchoing)
            return;
        mEchoing = true;
        // Half the value heard, so the result proves that the echo was stored: 0.8 ends as 0.4.
        ParamValue again(value.GetFloat() / 2.0f);
        mRoad.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), id, again);
        mEchoing = false;
    }

private:
    ParamChangePath& mRoad;
    bool mEchoing = false;
};

// About 0.787, the value a key's parameter is expected to hold while the key is down.
constexpr float kVelocity = 100.0f / 127.0f;
constexpr std::size_t kDisplayBytes = 1024;

// The names count from 1 to 128 while notes count from 0 to 127; Key() bridges the two.
std::string KeyboardParams()
{
    std::string body;
    for (int key = 1; key <= 128; ++key)
        body += "<param name=\"KeyboardNote" + std::to_string(key) + "\" defaultvalnorm=\"0\"/>";
    return body;
}

// A transfer belongs to a parameter by its name, "SlotTransfer", the part, "_" and the parameter's
// name. Cutoff has one for both parts, Drive for part 1 alone and Reso none, which gives the tests
// their three situations. Cutoff's display name differs from its name, so the texts show which of
// the two was used.
constexpr const char* kTransferParams = R"(
<param name="Cutoff" display_name="Filter Cutoff"/>
<param name="SlotTransfer1_Cutoff" defaultvalnorm="0"/>
<param name="SlotTransfer2_Cutoff" defaultvalnorm="0"/>
<param name="Drive" display_name="Drive"/>
<param name="SlotTransfer1_Drive" defaultvalnorm="0"/>
<param name="Reso" display_name="Resonance"/>
)";

class PartTransferTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    void SetUp() override
    {
        // Comes first because the slot's parameters are created from the description read here. On
        // failure the log is printed and the test body does not run.
        ASSERT_EQ(Read(DescriptionTestSupport::Description(kTransferParams, KeyboardParams())),
                  Norvane::MultiThreadLoader::Loaded)
            << mLog.All();
        mWired.mModel.CreateSlotParameters(SlotData{0, kInstrument, false}, kInstrument);
        mWired.Connect();
        // As the plug-in object wires it: a follower of every stored change.
        mWired.mRoad.AddFollower([this](const AppliedChange& change) {
            // The transfer's own writes travel the same road, so they arrive here too, inside the
            // outer change that caused them.
            mTransfer.FollowChange(change.mId, change.mSlot, change.mParameter, change.mDescriptor);
        });
    }

    // An unknown name throws here, so a misspelt parameter ends the test instead of reading some
    // other value.
    ParamId Id(const std::string& name) const { return GetParamIdFromName(kInstrument, name).value(); }
    // Note 60 is "KeyboardNote61".
    ParamId Key(std::int32_t note) const { return Id("KeyboardNote" + std::to_string(note + 1)); }
    float Get(const std::string& name) const { return mWired.mModel.GetParamFloatValue(Id(name)); }
    // Writes through the road, not straight into the model, so that listeners and the follower
    // take part. A failed assertion leaves this helper but not the calling test.
    void Set(const std::string& name, float value, std::int32_t origin = kOriginFirstAction)
    {
        ParamValue written(value);
        ASSERT_TRUE(mWired.mRoad.SetParamValue(static_cast<std::uint32_t>(origin), Id(name), written));
    }
    ParamId Display() const
    {
        return mWired.mModel.GetReservedInternalParamId(ReservedInternal::HardwareDisplay, 0).value();
    }
    // The length comes from the stored data, not from a terminator, so a text that fills the
    // display is compared whole. A display without data reads as an empty text.
    std::string Shown() const
    {
        const auto data = mWired.mModel.GetParamRawData(Display());
        if (!data)
            return {};
        return std::string(static_cast<const char*>(data->first), data->second);
    }
    // Empties the display between cases, so a text left by the previous case cannot satisfy the
    // next one.
    void ClearShown()
    {
        ParamValue blank;
        blank.SetData(nullptr, 0);
        mWired.mRoad.SetParamValue(static_cast<std::uint32_t>(kOriginSilent), Display(), blank);
    }
    // Every key's value, note 0 first.
    std::vector<float> Keys() const
    {
        std::vector<float> values;
        for (std::int32_t note = 0; note < 128; ++note)
            values.push_back(mWired.mModel.GetParamFloatValue(Key(note)));
        return values;
    }
    // The model is given the recorder's address, so a recorder local to a test must be taken off
    // again with StopListeningToKeys before it goes out of scope.
    void ListenToKeys(Recorder& recorder)
    {
        for (std::int32_t note = 0; note < 128; ++note)
            mWired.mModel.AddParamListener(Key(note), &recorder);
    }
    void StopListeningToKeys(Recorder& recorder)
    {
        for (std::int32_t note = 0; note < 128; ++note)
            mWired.mModel.RemoveParamListenerById(Key(note), recorder);
    }

    // The order of these three members matters: the site refers to the wired model and road, and
    // the transfer to the site. They are built in this order and destroyed in reverse.
    ChangeRoadTestSupport::RoadOverModel mWired{kInstrument};
    RecordingSite mSite{mWired};
    PartTransfer mTransfer{mSite};
};

TEST_F(PartTransferTest, AToggleFlipsTheNamedTransferAndAnswersItsNewValueAndNoneWithoutOne)
{
    struct Case
    {
        const char* what;
        std::uint32_t part;
        const char* parameter;
        float before;
        std::optional<float> answered;
    };
    // The value between shows that a toggle mirrors the value instead of snapping it to on or off:
    // 0.25 becomes 1 - 0.25 = 0.75. The last three cases name a transfer that the description
    // lacks, so they expect no answer.
    const std::vector<Case> cases = {
        {"part 1 from off", 1, "Cutoff", 0.0f, 1.0f},
        {"part 2 from on", 2, "Cutoff", 1.0f, 0.0f},
        {"part 1 of a value between", 1, "Drive", 0.25f, 0.75f},
        {"part 2 of a parameter only part 1 transfers", 2, "Drive", 0.25f, std::nullopt},
        {"a parameter without any transfer", 1, "Reso", 0.0f, std::nullopt},
        {"a part that does not exist", 3, "Cutoff", 0.0f, std::nullopt},
    };
    const std::vector<std::string> transfers = {"SlotTransfer1_Cutoff", "SlotTransfer2_Cutoff",
                                                "SlotTransfer1_Drive"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All three transfers start from the same value, so a toggle that reached the wrong one
        // would be noticed below.
        for (const std::string& transfer : transfers)
            Set(transfer, c.before, kOriginSilent);
        const std::string named = "SlotTransfer" + std::to_string(c.part) + "_" + c.parameter;

        EXPECT_EQ(mTransfer.ToggleSlotTransfer(c.part, c.parameter), c.answered);

        // Just the named transfer may differ from its start value, and then by exactly the value
        // answered. Without an answer all three must stand as before.
        for (const std::string& transfer : transfers)
            EXPECT_FLOAT_EQ(Get(transfer), transfer == named && c.answered ? *c.answered : c.before) << transfer;
    }
    // A direct toggle announces nothing; the list was never cleared, so this covers all the cases.
    EXPECT_TRUE(mSite.mSaid.empty());
}

TEST_F(PartTransferTest, AChangeWhileAPartIsSelectedSwitchesItsTransferAndShowsAndSpeaksIt)
{
    struct Case
    {
        const char* what;
        std::array<bool, 3> selected;
        const char* changed;
        float transfer1;
        float transfer2;
        std::string shown;
        std::vector<std::string> said;
    };
    // The screen gets a colon and a line break between name and state, the spoken text neither.
    // Two selected parts share one text and one announcement instead of two. A selected slot 0
    // suppresses the switch even with both parts selected.
    const std::vector<Case> cases = {
        {"part 1", {false, true, false}, "Cutoff", 1.0f, 0.0f, "Filter Cutoff:\nPart 1 On", {"Filter CutoffPart 1 On"}},
        {"part 2", {false, false, true}, "Cutoff", 0.0f, 1.0f, "Filter Cutoff:\nPart 2 On", {"Filter CutoffPart 2 On"}},
        {"both parts", {false, true, true}, "Cutoff", 1.0f, 1.0f, "Filter Cutoff:\nPart 1 & 2 : On",
         {"Filter CutoffPart 1 & 2 : On"}},
        {"the main part as well", {true, true, true}, "Cutoff", 0.0f, 0.0f, "", {}},
        {"no part", {false, false, false}, "Cutoff", 0.0f, 0.0f, "", {}},
        {"a parameter without a transfer", {false, true, true}, "Reso", 0.0f, 0.0f, "", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Deselects before the resets, so that these writes run as changes without a selected
        // part. The selection of the case is set last, just before the change under test.
        mSite.mSelected = {};
        Set("SlotTransfer1_Cutoff", 0.0f, kOriginSilent);
        Set("SlotTransfer2_Cutoff", 0.0f, kOriginSilent);
        ClearShown();
        mSite.mSaid.clear();
        mSite.mSelected = c.selected;

        Set(c.changed, 0.7f);

        // The change itself keeps its value; the transfer is switched in addition to it, not in
        // its place.
        EXPECT_FLOAT_EQ(Get(c.changed), 0.7f);
        EXPECT_FLOAT_EQ(Get("SlotTransfer1_Cutoff"), c.transfer1);
        EXPECT_FLOAT_EQ(Get("SlotTransfer2_Cutoff"), c.transfer2);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(mSite.mSaid, c.said);
    }
}

TEST_F(PartTransferTest, AChangeComingBackWithinTheSameOuterChangeSwitchesTheTransferOnce)
{
    // Part 1 alone is selected, so a second switch within one change would bring its transfer back
    // to 0 and add a second announcement.
    mSite.mSelected = {false, true, false};
    Echo echo(mWired.mRoad);
    mWired.mModel.AddParamListener(Id("Cutoff"), &echo);

    // Cutoff is stored twice here, as 0.8 and then as the echo's 0.4, yet the transfer goes from 0
    // to 1 and stays there.
    Set("Cutoff", 0.8f);
    EXPECT_FLOAT_EQ(Get("Cutoff"), 0.4f);
    EXPECT_FLOAT_EQ(Get("SlotTransfer1_Cutoff"), 1.0f);
    EXPECT_EQ(mSite.mSaid, std::vector<std::string>{"Filter CutoffPart 1 On"});

    // The next change is another outer change: it switches the transfer back.
    Set("Cutoff", 0.6f);
    EXPECT_FLOAT_EQ(Get("SlotTransfer1_Cutoff"), 0.0f);
    EXPECT_EQ(Shown(), "Filter Cutoff:\nPart 1 Off");
    // The echo is local to this test, so the model must let go of it before it is destroyed.
    mWired.mModel.RemoveParamListenerById(Id("Cutoff"), echo);
}

TEST_F(PartTransferTest, OnlyAChangeWhileAPartIsSelectedSwitchesItsTransferAndTouchesNothingElse)
{
    // A bystander: its 0.8 must survive the three changes of Cutoff below.
    Set("Reso", 0.8f, kOriginSilent);

    Set("Cutoff", 0.2f);
    EXPECT_FLOAT_EQ(Get("Reso"), 0.8f);
    EXPECT_FLOAT_EQ(Get("SlotTransfer1_Cutoff"), 0.0f);
    EXPECT_TRUE(mSite.mSaid.empty()) << "nothing to tell without a selected part";

    mSite.mSelected = {false, true, false};
    Set("Cutoff", 0.9f);
    EXPECT_FLOAT_EQ(Get("Reso"), 0.8f);
    EXPECT_FLOAT_EQ(Get("SlotTransfer1_Cutoff"), 1.0f);

    // The transfer is still 1 from the step before, so both a switch and a reset to 0 would show
    // here.
    mSite.mSelected = {true, true, false};
    Set("Cutoff", 0.3f);
    EXPECT_FLOAT_EQ(Get("Reso"), 0.8f);
    EXPECT_FLOAT_EQ(Get("SlotTransfer1_Cutoff"), 1.0f);
}

TEST_F(PartTransferTest, TheHardwareTextIsCutToTheDisplaysBytes)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::string shown;
    };
    // 1500 bytes, of which the first 1024 must remain. The case that fills the display exactly
    // shows that no byte is held back for a terminator.
    const std::string longText(kDisplayBytes + 476, 'x');
    const std::vector<Case> cases = {
        {"a short text whole", "Drive:\nPart 2 Off", "Drive:\nPart 2 Off"},
        {"a text that fills the display", std::string(kDisplayBytes, 'y'), std::string(kDisplayBytes, 'y')},
        {"a longer text cut", longText, longText.substr(0, kDisplayBytes)},
        {"no text", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ClearShown();
        mTransfer.ShowHardwareText(c.text);
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(PartTransferTest, AKeyPlaysAtItsVelocityAndAReleaseOfAKeyUpIsSkippedUnlessForced)
{
    struct Send
    {
        std::int32_t note;
        bool on;
        bool force;
    };
    struct Case
    {
        const char* what;
        std::vector<Send> sent;
        float value;
        // The values note 60 heard, in order.
        std::vector<float> heard;
    };
    // The values heard tell a skipped release from a repeated one, which the final value cannot:
    // both end at 0. A forced release is heard even when the key already stands at 0, so two of
    // them give two zeros.
    const std::vector<Case> cases = {
        {"a key played", {{60, true, false}}, kVelocity, {kVelocity}},
        {"a key played and released", {{60, true, false}, {60, false, false}}, 0.0f, {kVelocity, 0.0f}},
        {"a key released twice", {{60, true, false}, {60, false, false}, {60, false, false}}, 0.0f,
         {kVelocity, 0.0f}},
        {"a key up released by force", {{60, false, true}}, 0.0f, {0.0f}},
        {"a key up released twice by force", {{60, false, true}, {60, false, true}}, 0.0f, {0.0f, 0.0f}},
        {"a key never played released", {{60, false, false}}, 0.0f, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Recorder recorder;
        ListenToKeys(recorder);
        for (const Send& send : c.sent)
            mTransfer.SendComputerKeyboardNote(send.note, send.on, send.force);
        StopListeningToKeys(recorder);

        EXPECT_FLOAT_EQ(mWired.mModel.GetParamFloatValue(Key(60)), c.value);
        // The whole map is compared, so the other 127 keys must have stayed silent. With nothing
        // heard the map itself must be empty, not hold note 60 with an empty list.
        const std::map<ParamId, std::vector<float>> expected =
            c.heard.empty() ? std::map<ParamId, std::vector<float>>{}
                            : std::map<ParamId, std::vector<float>>{{Key(60), c.heard}};
        EXPECT_EQ(recorder.mHeard, expected);
        // Leaves note 60 up for the next case, even after the case that ends with the key held.
        mTransfer.SendComputerKeyboardNote(60, false, true);
    }
}

TEST_F(PartTransferTest, NotesOutsideTheKeyboardPlayNothing)
{
    Recorder recorder;
    ListenToKeys(recorder);
    // The values -1 and 128 are the nearest neighbours of the valid range 0 to 127.
    for (const std::int32_t note : {-1, 128, 1000})
        mTransfer.SendComputerKeyboardNote(note, true, false);
    StopListeningToKeys(recorder);
    EXPECT_TRUE(recorder.mHeard.empty());
    EXPECT_EQ(Keys(), std::vector<float>(128, 0.0f));
}

TEST_F(PartTransferTest, ReleasingTheKeyboardReleasesEveryHeldKeyByForce)
{
    // Both ends of the keyboard and a note between them, so a release loop that misses the first
    // or last note would fail.
    const std::vector<std::int32_t> held = {0, 64, 127};
    for (const std::int32_t note : held)
        mTransfer.SendComputerKeyboardNote(note, true, false);
    // Makes sure the keys are really down; otherwise the zeros checked afterwards would prove
    // nothing.
    ASSERT_FLOAT_EQ(mWired.mModel.GetParamFloatValue(Key(64)), kVelocity);

    // Starts listening after the keys were played, so what it hears comes from the release alone.
    Recorder recorder;
    ListenToKeys(recorder);
    mTransfer.ReleaseComputerKeyboardNotes();
    StopListeningToKeys(recorder);

    EXPECT_EQ(Keys(), std::vector<float>(128, 0.0f));
    // Forced: every note is sent its release, the keys that were up as well.
    ASSERT_EQ(recorder.mHeard.size(), 128u);
    // One zero exactly: a held key gets a single release, not an ordinary one followed by a forced
    // one.
    for (const std::int32_t note : held)
        EXPECT_EQ(recorder.mHeard[Key(note)], std::vector<float>{0.0f}) << note;
}

// What the part transfer and the keyboard send down the road, on a road that only records and
// stores nothing: a key's value inside a gesture of its own, as the object's own change; a switch of
// the selected part's transfer and the screen's text once per outer change, whatever the road
// counts; nothing for a change while no part is selected.
TEST_F(PartTransferTest, WhatItSendsDownTheRoadIsEachValueWithItsOriginInsideItsGestures)
{
    using ChangeRoadTestSupport::SentCall;
    ChangeRoadTestSupport::RecordedChangeRoad road;
    // Reads come from the real model while writes go to the recording road, so nothing sent here
    // ever changes a value that the transfer reads.
    RecordingSite site(mWired.mModel, road);
    PartTransfer transfer(site);
    const auto internal = static_cast<std::int64_t>(kOriginInternal);
    const ParamId cutoff = Id("Cutoff");
    const ParamId key = Key(60);
    // Calls the follower directly, since the recording road stores no change that could lead to
    // it.
    const auto follow = [&] {
        transfer.FollowChange(cutoff, 0, mWired.mModel.GetParamInterface(cutoff),
                              mWired.mModel.DescriptorOf(cutoff));
    };
    const std::string switchedOn = "Filter Cutoff:\nPart 1 On";

    // The steps run in order and build on each other: the selection, the outer change number and
    // what the transfer remembers carry over. The unforced release is skipped although a key was
    // just played, because that value never reached the model, where the key still reads 0. For
    // the same reason the next outer change sends 1 again instead of switching back to 0.
    const struct
    {
        const char* name;
        std::function<void()> act;
        std::vector<SentCall> sent;
    } steps[] = {
        {"a key played", [&] { transfer.SendComputerKeyboardNote(60, true, false); },
         {SentCall::Begin(internal, key), SentCall::Value(internal, key, kVelocity), SentCall::End(internal, key)}},
        {"a key up released", [&] { transfer.SendComputerKeyboardNote(60, false, false); }, {}},
        {"a key up released by force", [&] { transfer.SendComputerKeyboardNote(60, false, true); },
         {SentCall::Begin(internal, key), SentCall::Value(internal, key, 0.0f), SentCall::End(internal, key)}},
        {"a change without a selected part", [&] { follow(); }, {}},
        {"a change while part 1 is selected",
         [&] {
             site.mSelected = {false, true, false};
             road.mOuterChangeNumber = 5;
             follow();
         },
         {SentCall::Value(internal, Id("SlotTransfer1_Cutoff"), 1.0f),
          SentCall::Data(internal, Display(), switchedOn)}},
        {"the change coming back within the same outer change", [&] { follow(); }, {}},
        {"the next outer change",
         [&] {
             road.mOuterChangeNumber = 6;
             follow();
         },
         {SentCall::Value(internal, Id("SlotTransfer1_Cutoff"), 1.0f),
          SentCall::Data(internal, Display(), switchedOn)}},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        // Cleared before the step acts, so the comparison covers the calls of this step alone,
        // their order included.
        road.mSent.clear();
        step.act();
        EXPECT_EQ(road.mSent, step.sent);
    }
}

} // namespace PartTransferTesting
