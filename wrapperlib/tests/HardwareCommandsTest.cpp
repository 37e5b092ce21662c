// The hardware controller's commands on their own, over a description with the parts' reserved
// settings, a real parameter model and a real road of changes, and a site of the test's own instead
// of the plug-in object: a part setting stepped within its list, the parts' transposition by the
// octave buttons, the part button's short and long press, the validate button's long press, the
// browsing commands reaching the preset browser through the site, and the save, undo and redo
// buttons lighting their LEDs through a hardware manager of the site's.

#include "ChangeRoadTestSupport.h"
#include "DescriptionTestSupport.h"
#include "LedHostSupport.h"
#include "PresetControllerSupport.h"
#include "RecordedChangeRoad.h"

#include "Hardware/HardwareCommands.h"
#include "Hardware/IHardwareSite.h"
#include "MidiOut/IHardwareSurface.h"
#include "MidiOut/OutputHWManager.h"
#include "OutputMidi/HardwareOutputs.h"
#include "HostValues/IParamChanges.h"
#include "HostValues/ParamChangePath.h"
#include "MidiMapping/EncoderDecoding.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/IParamReads.h"
#include "ParamModel/ParameterModel.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIdLookup.h"
#include "Params/ParamListener.h"
#include "Preset/PresetManager.h"
#include "Preset/StatePresetBrowserController.h"
#include "PresetBrowser/PresetBrowserController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace HardwareCommandsTesting {

using namespace Norvane::WrapperLib;
using DescriptionTestSupport::kInstrument;

// What the commands ask of their instrument beyond the parameters, each call written down.
class RecordingSite final : public IHardwareSite
{
public:
    explicit RecordingSite(ChangeRoadTestSupport::RoadOverModel& wired) : RecordingSite(wired.mModel, wired.mRoad) {}
    RecordingSite(const IParamReads& params, IParamChanges& road) : mParams(params), mRoad(road) {}

    const IParamReads& Params() const override { return mParams; }
    IParamChanges& Changes() override { return mRoad; }

    IHardwarePresets* GetHardwarePresets() const override { return mPresets.get(); }
    IHardwareFilterParams* GetHardwareFilterParams() const override { return mPresets.get(); }
    const IPresetController& GetAnnouncer() const override { return mAnnouncer; }

    bool IsCommandOriginIgnored(std::int32_t origin) const override
    {
        return origin != kOriginHost && origin != kOriginMidiController && origin != kOriginMacroRecorded;
    }
    std::int32_t ItemIndexOf(ParamId id, float value) const override
    {
        const BaseParameter* parameter = mParams.FindParamInterface(id, 0);
        const auto n = static_cast<std::int32_t>(parameter ? parameter->GetValueCount() : 0);
        return n < 1 ? 0 : std::clamp(static_cast<std::int32_t>(value * static_cast<float>(n)), 0, n - 1);
    }
    std::int32_t GetRelativeEncoderStep(ParamId, float) override { return 0; }
    void StepParamByEncoder(ParamId id, std::int32_t wholeSteps, float fraction) override
    {
        mCalls.push_back("encoder " + std::to_string(id) + " " + std::to_string(wholeSteps));
        const BaseParameter& parameter = mParams.GetParamInterface(id);
        const float delta = EncoderDecoding::EncoderDelta(wholeSteps, fraction, parameter.GetValueCount());
        ParamValue stepped(std::clamp(parameter.GetValue().GetFloat() + delta, 0.0f, 1.0f));
        mRoad.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), id, stepped);
    }

    bool ToggleLikeFromHardware() override
    {
        mCalls.push_back("like");
        return mHasPresets;
    }
    void Undo() override { mCalls.push_back("undo"); }
    void Redo() override { mCalls.push_back("redo"); }
    std::uint32_t GetMacroPage() const override { return mPage; }
    void SelectMacroPageFromHardware(std::uint32_t current, std::uint32_t next) override
    {
        mCalls.push_back("page " + std::to_string(current) + " to " + std::to_string(next));
        mPage = next;
    }
    void SendNksKeyState(std::uint8_t key, bool down) override
    {
        mCalls.push_back("key " + std::to_string(key) + (down ? " down" : " up"));
    }
    bool IsMidiLearnActive() const override { return mLearning; }
    void ShowMidiPortLockState(int state) override { mCalls.push_back("lock " + std::to_string(state)); }
    std::optional<ParamId> GetMidiControllerLockParamId() const override { return std::nullopt; }
    void ApplyInternalValue(ParamId id, ParamValue& value) override
    {
        mRoad.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), id, value);
    }
    void StartTimer(HardwareTimer timer) override { mCalls.push_back("start " + Name(timer)); }
    void StopTimer(HardwareTimer timer) override { mCalls.push_back("stop " + Name(timer)); }

    std::vector<std::string> TakeCalls() { return std::exchange(mCalls, {}); }

    std::unique_ptr<PresetManager> mPresets;
    bool mLearning = false;
    // False: no preset manager to like in.
    bool mHasPresets = true;
    std::uint32_t mPage = 0;

private:
    static std::string Name(HardwareTimer timer)
    {
        return timer == HardwareTimer::LikeLongPress ? "like timer" : "part timer";
    }

    const IParamReads& mParams;
    IParamChanges& mRoad;
    PresetTestSupport::ValueStoreController mAnnouncer;
    std::vector<std::string> mCalls;
};

// Each change heard, with its origin.
class Recorder final : public IParamListener
{
public:
    void OnParamChanged(ParamId id, const ParamValue& value, std::int32_t origin) override
    {
        mChanges.emplace_back(id, value.IsFloat() ? value.GetFloat() : -1.0f, origin);
    }
    std::vector<std::tuple<ParamId, float, std::int32_t>> mChanges;
};

constexpr const char* kPartParams = R"(
<param name="Slot1_MidiChannel" default_item="4"><item text="A"/><item text="B"/><item text="C"/><item text="D"/><item text="E"/></param>
<param name="Slot1_Transpose" default_item="2"><item text="-2"/><item text="-1"/><item text="0"/><item text="+1"/><item text="+2"/></param>
<param name="Slot1_TransposeOctave" default_item="1"><item text="Down"/><item text="Middle"/><item text="Up"/></param>
<param name="Slot2_Transpose" default_item="2"><item text="-2"/><item text="-1"/><item text="0"/><item text="+1"/><item text="+2"/></param>
<param name="Slot2_TransposeOctave" default_item="1"><item text="Down"/><item text="Middle"/><item text="Up"/></param>
<param name="MapControllerTab" default_item="0"><item text="Main"/><item text="Part 1"/><item text="Part 2"/></param>
)";

// Reserved state indices of part 1's edited setting, and of a part setting the description lacks.
constexpr std::int32_t kPart1EditedSetting = 31;
constexpr std::int32_t kPart2LowNote = 34;

class HardwareCommandsTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(Read(DescriptionTestSupport::Description(kPartParams)), Norvane::MultiThreadLoader::Loaded)
            << mLog.All();
        mWired.mModel.CreateSlotParameters(SlotData{0, kInstrument, false}, kInstrument);
        mWired.Connect();
        mCommands.SetAnnouncer([this](const std::string& text) { mSaid.push_back(text); });
    }

    ParamId Id(const std::string& name) const { return GetParamIdFromName(kInstrument, name).value(); }
    std::string Item(const std::string& name) const
    {
        const BaseParameter& parameter = mWired.mModel.GetParamInterface(Id(name));
        const auto index = static_cast<std::size_t>(mSite.ItemIndexOf(Id(name), parameter.GetValue().GetFloat()));
        return parameter.GetValueList().mTexts.at(index);
    }
    void Write(const std::string& name, float value, std::int32_t origin = kOriginSilent)
    {
        ParamValue written(value);
        mWired.mRoad.SetParamValue(static_cast<std::uint32_t>(origin), Id(name), written);
    }
    void SetDefaults()
    {
        Write("Slot1_MidiChannel", 1.0f);
        Write("Slot1_Transpose", 0.5f);
        Write("Slot1_TransposeOctave", 0.5f);
        Write("Slot2_Transpose", 0.5f);
        Write("Slot2_TransposeOctave", 0.5f);
    }
    // The command as the hardware's MIDI sends it; true when the change ends there.
    bool Command(const std::string& name, float value, std::int32_t origin = kOriginMidiController)
    {
        const ParamValue sent(value);
        return mCommands.HandleHardwareBrowsingCommand(Id(name), sent, origin) ||
               mCommands.HandleFilterAndPartCommand(Id(name), sent, origin);
    }
    void GiveHardware()
    {
        OutputHWManagerOptions options;
        options.mHost = &mLeds;
        options.mTimers.mUseToolkitTimer = false;
        mHardware = std::make_unique<OutputHWManager>(std::move(options));
        // As the hosting of the managers hands a new hardware manager on.
        mCommands.SetOutputs(HardwareOutputs{.mPort = nullptr, .mSurface = mHardware.get(), .mControllerName = {}});
        mLeds.TakeWrites();
    }
    void Control(const std::string& name, float value, std::int32_t origin = kOriginMidiController)
    {
        mCommands.HandleHardwareCommand(Id(name), ParamValue(value), origin);
    }
    void GiveBrowser()
    {
        mSite.mPresets = std::make_unique<PresetManager>(nullptr);
        const std::filesystem::path root = mFolder.Path() / "Browser";
        std::filesystem::create_directories(root);
        mSite.mPresets->mPresetBrowserController = StatePresetBrowserController::Create(root.string(), *mSite.mPresets);
        ASSERT_NE(mSite.mPresets->mPresetBrowserController, nullptr);
    }

    ChangeRoadTestSupport::RoadOverModel mWired{kInstrument};
    // Outlives the site's hardware manager, which calls it until it goes.
    TestSupport::LedHost mLeds;
    RecordingSite mSite{mWired};
    // Outlives the commands' hold of it.
    std::unique_ptr<OutputHWManager> mHardware;
    HardwareCommands mCommands{mSite};
    std::vector<std::string> mSaid;
};

TEST_F(HardwareCommandsTest, APartSettingStepsByWholeItemsHeldWithinItsList)
{
    struct Case
    {
        const char* what;
        std::int32_t steps;
        std::string item;
    };
    const Case cases[] = {
        {"one down", -1, "D"},
        {"past the end", 3, "E"},
        {"past the start", -10, "A"},
        {"the lowest step a controller can send", std::numeric_limits<std::int32_t>::min(), "A"},
        {"the highest step a controller can send", std::numeric_limits<std::int32_t>::max(), "E"},
        {"no step", 0, "E"},
    };
    Recorder heard;
    mWired.mModel.AddParamListener(Id("Slot1_MidiChannel"), &heard);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetDefaults();
        heard.mChanges.clear();
        EXPECT_TRUE(mCommands.StepPartSetting(kPart1EditedSetting, c.steps));
        EXPECT_EQ(Item("Slot1_MidiChannel"), c.item);
        ASSERT_FALSE(heard.mChanges.empty());
        EXPECT_EQ(std::get<2>(heard.mChanges.back()), kOriginInternal) << "written as the instrument's own change";
    }
    EXPECT_FALSE(mCommands.StepPartSetting(kPart2LowNote, 1)) << "a setting the instrument lacks";
}

// What a step of a part setting sends down the road, on a road that only records: one value, the
// object's own change of that setting, standing for the item the step reaches from the setting's
// value (its last item here); nothing for a setting the instrument lacks.
TEST_F(HardwareCommandsTest, APartSettingsStepSendsTheReachedItemAsTheObjectsOwnChange)
{
    const ParamId setting = Id("Slot1_MidiChannel");
    const struct
    {
        std::int32_t steps;
        const char* item;
    } cases[] = {{-1, "D"}, {-10, "A"}, {3, "E"}, {0, "E"}};
    ASSERT_EQ(Item("Slot1_MidiChannel"), "E");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.steps);
        ChangeRoadTestSupport::RecordedChangeRoad road;
        RecordingSite site(mWired.mModel, road);
        HardwareCommands commands(site);
        EXPECT_TRUE(commands.StepPartSetting(kPart1EditedSetting, c.steps));
        ASSERT_EQ(road.mSent.size(), 1u);
        const ChangeRoadTestSupport::SentCall& sent = road.mSent.front();
        EXPECT_EQ(sent.mKind, ChangeRoadTestSupport::SentCall::Kind::Value);
        EXPECT_EQ(sent.mOrigin, kOriginInternal);
        EXPECT_EQ(sent.mId, setting);
        const auto index = static_cast<std::size_t>(site.ItemIndexOf(setting, sent.mFloat));
        EXPECT_EQ(mWired.mModel.GetParamInterface(setting).GetValueList().mTexts.at(index), c.item);
    }
    ChangeRoadTestSupport::RecordedChangeRoad road;
    RecordingSite site(mWired.mModel, road);
    HardwareCommands commands(site);
    EXPECT_FALSE(commands.StepPartSetting(kPart2LowNote, 1));
    EXPECT_TRUE(road.mSent.empty());
}

TEST_F(HardwareCommandsTest, APartsTranspositionStepsItsSettingAndIsAnnounced)
{
    struct Case
    {
        const char* what;
        std::int32_t part;
        std::int32_t steps;
        bool transposition;
        const char* setting;
        std::string item;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"part 1 up", 1, 1, true, "Slot1_Transpose", "+1", {"Transpose Part 1 +1"}},
        {"part 1 an octave down", 1, -1, false, "Slot1_TransposeOctave", "Down", {"Octave Part 1 Down"}},
        {"part 2 down", 2, -1, true, "Slot2_Transpose", "-1", {"Transpose Part 2 -1"}},
        {"part 2 past the top octave", 2, 5, false, "Slot2_TransposeOctave", "Up", {"Octave Part 2 Up"}},
        {"no part 3", 3, 1, true, "Slot2_Transpose", "0", {}},
        {"no part 0", 0, 1, true, "Slot1_Transpose", "0", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetDefaults();
        mSaid.clear();
        mCommands.StepPartTransposition(c.part, c.steps, c.transposition);
        EXPECT_EQ(Item(c.setting), c.item);
        EXPECT_EQ(mSaid, c.said);
    }

    // With the screen reader switched off nothing is said; the step is made all the same.
    SetDefaults();
    mSaid.clear();
    const ParamId accessibility = *mWired.mModel.GetReservedInternalParamId(ReservedInternal::EnableAccessibility, 0);
    ParamValue off(0.0f);
    mWired.mRoad.SetParamValue(static_cast<std::uint32_t>(kOriginSilent), accessibility, off);
    mCommands.StepPartTransposition(1, 1, true);
    EXPECT_EQ(Item("Slot1_Transpose"), "+1");
    EXPECT_TRUE(mSaid.empty());
}

TEST_F(HardwareCommandsTest, TheOctaveButtonsStepOnlyThePartsTheHardwareHasInHand)
{
    struct Case
    {
        const char* what;
        std::array<bool, 3> inHand;
        const char* button;
        float value;
        std::int32_t origin;
        bool endsThere;
        std::string part1;
        std::string part2;
    };
    const Case cases[] = {
        {"part 1 in hand", {false, true, false}, "Oct Plus", 1.0f, kOriginMidiController, false, "Up", "Middle"},
        {"both parts", {false, true, true}, "Oct Minus", 1.0f, kOriginMidiController, false, "Down", "Down"},
        {"no part in hand", {false, false, false}, "Oct Plus", 1.0f, kOriginMidiController, false, "Middle", "Middle"},
        {"the release", {false, true, true}, "Oct Plus", 0.0f, kOriginMidiController, false, "Middle", "Middle"},
        {"not from the hardware", {false, true, true}, "Oct Plus", 1.0f, kOriginHost, true, "Middle", "Middle"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetDefaults();
        for (std::uint32_t slot = 0; slot < c.inHand.size(); ++slot)
            mCommands.SetSlotHardwareFocus(slot, c.inHand[slot]);
        EXPECT_EQ(Command(c.button, c.value, c.origin), c.endsThere);
        EXPECT_EQ(Item("Slot1_TransposeOctave"), c.part1);
        EXPECT_EQ(Item("Slot2_TransposeOctave"), c.part2);
        EXPECT_EQ(mCommands.IsPartSelected(1), c.inHand[1]);
    }
    EXPECT_FALSE(mCommands.IsPartSelected(3)) << "no slot 3 to hold";
}

TEST_F(HardwareCommandsTest, ThePartButtonsShortPressTurnsThePageAndItsLongPressTakesTheRelease)
{
    mSite.mPresets = std::make_unique<PresetManager>(nullptr);
    mSite.TakeCalls();

    // A short press: the timer runs while it is held, the release turns the page.
    EXPECT_FALSE(Command("MapControllerTab", 1.0f));
    EXPECT_FALSE(Command("MapControllerTab", 0.0f));
    EXPECT_EQ(mSite.TakeCalls(), (std::vector<std::string>{"start part timer", "page 0 to 1", "stop part timer"}));

    // A long press turns the page once, when the timer fires; its release turns nothing.
    EXPECT_FALSE(Command("MapControllerTab", 1.0f));
    mCommands.OnPartButtonLongPress();
    EXPECT_TRUE(mCommands.IsPartButtonLongPressed());
    mCommands.OnPartButtonLongPress();
    EXPECT_FALSE(Command("MapControllerTab", 0.0f));
    EXPECT_FALSE(mCommands.IsPartButtonLongPressed());
    EXPECT_EQ(mSite.TakeCalls(), (std::vector<std::string>{"start part timer", "page 1 to 2", "stop part timer"}));

    // A multi preset whose first part is empty goes to that part only.
    mSite.mPresets->mCurrentPreset.mId.mMode = 1;
    mSite.mPresets->mCurrentPreset.mId.mInstrumentPart1 = 0;
    EXPECT_FALSE(Command("MapControllerTab", 1.0f));
    EXPECT_FALSE(Command("MapControllerTab", 0.0f));
    EXPECT_EQ(mSite.TakeCalls(), (std::vector<std::string>{"start part timer", "page 2 to 1", "stop part timer"}));

    // Only the hardware's own MIDI presses the button.
    EXPECT_TRUE(Command("MapControllerTab", 1.0f, kOriginHost));
    EXPECT_TRUE(mSite.TakeCalls().empty());
}

TEST_F(HardwareCommandsTest, BrowsingReachesThePresetBrowserThroughTheSite)
{
    // Without a preset manager the browsing does nothing.
    EXPECT_NO_THROW(mCommands.BrowseFiltersFromHardware(1, 0.0f, true));
    EXPECT_NO_THROW(mCommands.ValidatePresetFromHardware(true));
    EXPECT_FALSE(mCommands.IsHardwareShiftHeld());
    EXPECT_EQ(mCommands.BindBrowseHardware(), nullptr);

    // A preset manager without its browser yet: the commands that need it say so.
    mSite.mPresets = std::make_unique<PresetManager>(nullptr);
    EXPECT_THROW(mCommands.BrowseFiltersFromHardware(1, 0.0f, true), std::runtime_error);
    EXPECT_THROW(mCommands.ValidateFilterFromHardware(true), std::runtime_error);
    EXPECT_THROW(Command("HW Controller Shift", 1.0f, kOriginHost), std::runtime_error);
    EXPECT_FALSE(mCommands.IsHardwareShiftHeld());

    // With the browser: the shift button is held in it, and its release lets it go.
    GiveBrowser();
    EXPECT_EQ(mCommands.BindBrowseHardware(), mSite.mPresets->mPresetBrowserController.get());
    EXPECT_FALSE(Command("HW Controller Shift", 1.0f, kOriginHost));
    EXPECT_TRUE(mCommands.IsHardwareShiftHeld());
    EXPECT_FALSE(Command("HW Controller Shift", 0.0f, kOriginHost));
    EXPECT_FALSE(mCommands.IsHardwareShiftHeld());
    // An origin the browsing ignores ends there, the browser untouched.
    EXPECT_TRUE(Command("HW Controller Shift", 1.0f, kOriginInternal));
    EXPECT_FALSE(mCommands.IsHardwareShiftHeld());
}

TEST_F(HardwareCommandsTest, TheValidateButtonsLongPressLikesAndItsReleaseLoadsNothing)
{
    GiveBrowser();
    mSite.TakeCalls();

    mCommands.ValidatePresetFromHardware(true);
    mCommands.OnHardwareLongPress();
    EXPECT_TRUE(mCommands.IsHardwareLongPressed());
    mCommands.ValidatePresetFromHardware(false);
    EXPECT_FALSE(mCommands.IsHardwareLongPressed());
    // The like stops its timer; the release stops it again, harmlessly.
    EXPECT_EQ(mSite.TakeCalls(),
              (std::vector<std::string>{"start like timer", "like", "stop like timer", "stop like timer"}));

    // A port closing in the middle of a long press: the next release is a release of its own.
    mCommands.ValidateFilterFromHardware(true);
    mCommands.OnHardwareLongPress();
    mCommands.OnControllerClosing();
    EXPECT_FALSE(mCommands.IsHardwareLongPressed());
    EXPECT_EQ(mSite.TakeCalls(),
              (std::vector<std::string>{"start like timer", "like", "stop like timer", "stop like timer"}));

    // With no preset manager to like in, the timer runs on until the release stops it.
    mSite.mHasPresets = false;
    mCommands.ValidatePresetFromHardware(true);
    mCommands.OnHardwareLongPress();
    EXPECT_EQ(mSite.TakeCalls(), (std::vector<std::string>{"start like timer", "like"}));
    mCommands.ValidatePresetFromHardware(false);
    EXPECT_EQ(mSite.TakeCalls(), std::vector<std::string>{"stop like timer"});
    mSite.mHasPresets = true;

    // The hardware's undo button acts on its release, from the hardware only.
    EXPECT_FALSE(Command("HardwareUndoControl", 0.0f));
    EXPECT_TRUE(Command("HardwareUndoControl", 1.0f));
    EXPECT_TRUE(Command("HardwareUndoControl", 0.0f, kOriginHost));
    EXPECT_EQ(mSite.TakeCalls(), (std::vector<std::string>{"undo"}));
}

TEST_F(HardwareCommandsTest, TheControllersSaveUndoAndRedoButtonsLightTheirLedsAsTheyArePressed)
{
    // Without a hardware manager the controls do nothing.
    EXPECT_NO_THROW(Control("HardwareUndoControl", 1.0f));
    EXPECT_NO_THROW(mCommands.HandleHardwareCommand(kNoParamId, ParamValue(1.0f), kOriginMidiController));

    GiveHardware();
    mHardware->SetModifiedSnapshot(true);
    struct Case
    {
        const char* what;
        const char* control;
        float value;
        std::int32_t origin;
        std::vector<std::string> writes;
    };
    const std::vector<Case> cases = {
        {"undo pressed", "HardwareUndoControl", 1.0f, kOriginMidiController, {"58=1.00"}},
        {"undo released", "HardwareUndoControl", 0.0f, kOriginMidiController, {"58=0.50"}},
        {"redo pressed by the host's automation", "HardwareRedoControl", 1.0f, kOriginHost, {"59=1.00"}},
        {"a ghost value is shown, never acted on", "HardwareRedoControl", 0.0f, kOriginMidiTakeover, {}},
        {"redo released", "HardwareRedoControl", 0.0f, kOriginMidiController, {"59=0.50"}},
        {"save pressed on an edited preset", "HardwareSaveControl", 1.0f, kOriginMidiController, {"57=1.00"}},
        {"save released", "HardwareSaveControl", 0.0f, kOriginMidiController, {"57=0.50"}},
    };
    for (const Case& c : cases)
    {
        Control(c.control, c.value, c.origin);
        EXPECT_EQ(mLeds.TakeWrites(), c.writes) << c.what;
    }

    // A preset the manager no longer holds as edited: the LED goes dark, pressed or not.
    mHardware->SetModifiedSnapshot(false);
    Control("HardwareSaveControl", 1.0f);
    EXPECT_EQ(mLeds.TakeWrites(), std::vector<std::string>{"57=0.00"});
    EXPECT_EQ(mSite.TakeCalls(), std::vector<std::string>{}) << "no port lock is reported for a button";
}

} // namespace HardwareCommandsTesting
