// The macro hosting on a site of its own: a real macro manager over the small macro instrument and
// its mapping file, initialised, given part pages and handed parameter changes as the plug-in
// object does, without the object.

#include "MacroSlotTestSupport.h"

#include "Macros/IMacroSite.h"
#include "Macros/MacroHosting.h"
#include "Macros/ParamMappingMgr.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamChangeOrigin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Norvane::WrapperLib;
using namespace MacroSlotTestSupport;
using DescriptionTestSupport::kInstrument;

// The instrument as the hosting reaches it: the test controller and preset manager for the macro
// manager, the live instruments of the slots, the host's open gestures, and the message thread run
// at once.
class TestMacroSite final : public IMacroSite
{
public:
    // Keeps references only, so the controller and the preset manager have to outlive the site.
    TestMacroSite(MacroTestController& controller, IMappingPresetManager& presets)
        : mController(controller), mPresets(presets)
    {
    }

    IMappingController& MappingController() override { return mController; }
    IMappingPresetManager& MappingPresets() override { return mPresets; }
    // A slot beyond the three throws through at(), so an unguarded request for a fourth slot would
    // surface as an exception.
    InstrumentId GetLiveSlotInstrument(std::uint32_t slot) const override { return mLiveInstruments.at(slot); }
    // The name is looked up in the test instrument's descriptors whatever instrument the slot
    // holds; the slot is then worked into the id. An unknown name gives null.
    const ParameterDescriptor* FindParamDescriptor(std::uint32_t slot, const std::string& name) const override
    {
        const std::optional<ParamId> id = GetParameterDescriptors(kInstrument).FindParamId(name);
        return id ? &mController.GetParamDescriptor(MakeSlotParamId(*id, slot)) : nullptr;
    }
    // Knows the descriptors a test has put into mDescriptors and nothing else, so an id left out
    // plays the unknown parameter.
    const ParameterDescriptor* GetParamDescriptorById(ParamId id) const override
    {
        const auto it = mDescriptors.find(id);
        return it == mDescriptors.end() ? nullptr : &it->second;
    }
    // Index and slot together form the key, so the same switch in another slot is a different
    // entry.
    const ParamValue* GetReservedStateValue(std::int32_t index, std::uint32_t slot) const override
    {
        const auto it = mReservedStates.find({index, slot});
        return it == mReservedStates.end() ? nullptr : &it->second;
    }
    bool IsUnderHostEdit(ParamId id) const override { return mOpenGestures.contains(id); }
    void CloseHostGesture(ParamId id) override { mOpenGestures.erase(id); }
    Norvane::JuceNorvaneLib::IUndoSystem* GetUndoSystem() override { return nullptr; }
    // The work runs on the calling thread and is finished on return, as callers of a waiting call
    // expect. The counter lets a test see that this route was taken.
    void RunOnMessageThreadAndWait(const std::function<void()>& work) override
    {
        ++mMessageThreadRuns;
        work();
    }

    // Slot 0 starts with the test instrument and the others with 0; tests overwrite the array to
    // change what a slot holds.
    std::array<InstrumentId, 3> mLiveInstruments{kInstrument, 0, 0};
    std::set<ParamId> mOpenGestures;
    std::map<ParamId, ParameterDescriptor> mDescriptors;
    std::map<std::pair<std::int32_t, std::uint32_t>, ParamValue> mReservedStates;
    int mMessageThreadRuns = 0;

private:
    MacroTestController& mController;
    IMappingPresetManager& mPresets;
};

// The preset manager, telling when the current preset is read.
class WatchedPresetManager final : public TestPresetManager
{
public:
    const MappingPresetView* GetCurrentPreset() const override
    {
        // The hook runs before the preset is handed out, so it sees the caller's state at the
        // moment of the read. Calling an empty function object would throw, hence the check.
        if (mOnRead)
            mOnRead();
        return TestPresetManager::GetCurrentPreset();
    }
    std::function<void()> mOnRead;
};

class MacroHostingTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    static constexpr std::uint32_t kSlots = 3;

    void SetUp() override
    {
        // The description has to be read first: the controller and the descriptor lookups below
        // work on its parameters. A failed read ends the test here and prints the captured log.
        ASSERT_EQ(Read(SlotDescription()), Norvane::MultiThreadLoader::Loaded) << mMacroLog.All();
        mController = std::make_unique<MacroTestController>(kInstrument, kSlots);
        const ParameterDescriptors& descriptors = GetParameterDescriptors(kInstrument);
        // Ties the manager's reserved indexes to the ids of the parameters with these names. A
        // name missing from the description throws at value() instead of leaving an index unset.
        for (const auto& [index, name] : {std::pair{ParamMappingMgr::kMapAssignModeOn, "MapAssignModeOn"},
                                          std::pair{ParamMappingMgr::kMapControllerTab, "MapControllerTab"},
                                          std::pair{ParamMappingMgr::kCurrentMapAssignTarget,
                                                    "CurrentMapAssignTargetParamId"},
                                          std::pair{ParamMappingMgr::kControllerTabSelect1, "ControllerTabSelect1"}})
            mController->mReservedInternal[index] = descriptors.FindParamId(name).value();
        mPresetManager.mPreset.mMainInstrument = std::int32_t(kInstrument);
        mSite = std::make_unique<TestMacroSite>(*mController, mPresetManager);
        // Built but not initialised, since some tests look at the state before initialisation or
        // between its steps.
        mHosting = std::make_unique<MacroHosting>(*mSite, nullptr);
    }

    // Initialised on the slot configuration, the mappings enabled, as the object's initialize does.
    void Initialize()
    {
        // The file has to be in the resources folder before the next line, because initialisation
        // reads it.
        mResourcesFolder.Write("mapping.pref.xml", kSlotConfig);
        // A failed assertion leaves this helper alone, not the calling test, and the mappings then
        // stay disabled.
        ASSERT_TRUE(mHosting->Initialize(kInstrument));
        mHosting->EnableMappings();
    }

    ParamMappingMgr& Manager() { return mHosting->Manager(); }
    ParamId Id(const std::string& name, std::uint32_t slot = 0) const { return mController->Id(name, slot); }
    const ParameterDescriptor& Descriptor(const std::string& name) const
    {
        return mController->GetParamDescriptor(Id(name));
    }
    void MapMacro1ToCutoff()
    {
        mController->Set("Macro Edited", 0.0f);
        // The last argument is the macro's mapping slot. For a mirrored control, which has no
        // slots, the tests pass -1.
        Manager().SetMappedParameterModel(Id("Macro1"), Id("Cutoff"), 0);
    }
    // The change as the road of changes hands it over: the value is in the parameter already.
    void Hand(std::int32_t origin, const std::string& name, float value)
    {
        mController->Set(name, value);
        mHosting->HandParamChange(std::uint32_t(origin), Id(name), ParamValue(value), Descriptor(name));
    }
    float Base(const std::string& name)
    {
        // The lookup works on a copy so that it cannot alter the manager's list. The fallback of
        // -100 is far outside the unit range, so a missing base cannot pass for a real one.
        BaseValueList copy = Manager().mBaseValues;
        return GetBaseValue(std::int32_t(Id(name)), copy, -100.0f);
    }

    XmlTestSupport::LogCapture mMacroLog{{"description", "parameters", "common", "macro", "preset", "internal"}};
    XmlTestSupport::ScratchFolder mResourcesFolder;
    // Initialised from the scratch folder's path, so it has to be declared after that folder.
    MacroTestSupport::ScopedResources mResources{mResourcesFolder.Path().string()};
    WatchedPresetManager mPresetManager;
    // Declared before its users: members are destroyed in reverse order, so the hosting goes
    // first, then the site it calls, then the controller and the preset manager the site refers
    // to.
    std::unique_ptr<MacroTestController> mController;
    std::unique_ptr<TestMacroSite> mSite;
    std::unique_ptr<MacroHosting> mHosting;
};

TEST_F(MacroHostingTest, InitializeBringsSlotZerosPageInForceOnlyFromAReadableMappingFile)
{
    struct Case
    {
        const char* what;
        // No value leaves the folder without a mapping file, which is a different case from a file
        // that cannot be parsed.
        std::optional<std::string> file;
        bool refused;
    };
    const Case cases[] = {
        {"the mapping file", kSlotConfig, false},
        {"no mapping file: the slot's mapping families are unknown", std::nullopt, true},
        {"a mapping file that is no document", "<rootnode><param", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The folder is shared by the cases, so the previous file is removed first; removing a
        // file that is not there is no error.
        std::filesystem::remove(mResourcesFolder.Path() / "mapping.pref.xml");
        if (c.file)
            mResourcesFolder.Write("mapping.pref.xml", *c.file);
        // A fresh hosting for each case: pages left by an earlier success would hide a failure
        // that puts something live.
        MacroHosting hosting(*mSite, nullptr);
        ASSERT_TRUE(hosting.Manager().mPages[0].mGroups.empty());

        if (c.refused)
        {
            // Both bad inputs come out as an exception, not as a false return, and the page of
            // slot 0 stays as empty as it was.
            EXPECT_ANY_THROW(hosting.Initialize(kInstrument));
            EXPECT_TRUE(hosting.Manager().mPages[0].mGroups.empty()) << "no page went live";
            continue;
        }
        ASSERT_TRUE(hosting.Initialize(kInstrument));
        const MappingPage& page = hosting.Manager().mPages[0];
        EXPECT_EQ(page.mInstrumentIndex, std::int32_t(kInstrument));
        EXPECT_EQ(page.mMacroParamIds, (std::vector<std::int32_t>{std::int32_t(Id("Macro1")), std::int32_t(Id("Macro2"))}));
        ASSERT_TRUE(page.mGroups.contains("Macro1_Mapped"));
        // The macro's id appears twice because the list has one source entry for each of its two
        // mapping slots.
        EXPECT_EQ(page.mGroups.at("Macro1_Mapped").mSourceIds, (std::vector<std::uint32_t>{Id("Macro1"), Id("Macro1")}));
        EXPECT_EQ(hosting.Manager().mPresetManager, &mPresetManager) << "the site's preset manager";
        EXPECT_TRUE(hosting.Initialize(kInstrument)) << "once initialised, again is accepted";
        // This hosting ends with the loop pass, so it is detached before it goes.
        hosting.Detach();
    }
}

TEST_F(MacroHostingTest, APartsPagesAreBuiltForTheInstrumentItsLiveSetHolds)
{
    mHosting->BuildPartPages(1);
    EXPECT_TRUE(Manager().mPages[1].mGroups.empty()) << "before initialize nothing is built";

    Initialize();
    // All slots hold the instrument, so the argument alone decides which page is built.
    mSite->mLiveInstruments = {kInstrument, kInstrument, kInstrument};
    // The page being edited stays the one it was.
    Manager().mCurrentSlot = 2;
    mHosting->BuildPartPages(1);
    const MappingPage& part = Manager().mPages[1];
    EXPECT_EQ(part.mInstrumentIndex, std::int32_t(kInstrument));
    // The part's page must carry ids of slot 1; ids of slot 0 would make the part's macros move
    // the main instrument.
    EXPECT_EQ(part.mMacroParamIds,
              (std::vector<std::int32_t>{std::int32_t(Id("Macro1", 1)), std::int32_t(Id("Macro2", 1))}));
    ASSERT_TRUE(part.mGroups.contains("Macro1_Mapped"));
    EXPECT_EQ(part.mGroups.at("Macro1_Mapped").mMappedParamIds,
              (std::vector<std::int32_t>{std::int32_t(Id("Macro1_Mapped1", 1)), std::int32_t(Id("Macro1_Mapped2", 1))}));
    EXPECT_EQ(Manager().mCurrentSlot, 2u);
    EXPECT_TRUE(Manager().mPages[2].mGroups.empty()) << "only the part asked for";

    // Slot 0 is initialize's, and there is no slot past the last: neither is rebuilt or reached.
    const std::size_t mainGroups = Manager().mPages[0].mGroups.size();
    // With slot 0 now reporting 0, a rebuild of its page would change the stored instrument or the
    // groups, so an untouched page proves the call was turned down.
    mSite->mLiveInstruments = {0, kInstrument, kInstrument};
    mHosting->BuildPartPages(0);
    mHosting->BuildPartPages(3);
    EXPECT_EQ(Manager().mPages[0].mGroups.size(), mainGroups);
    EXPECT_EQ(Manager().mPages[0].mInstrumentIndex, std::int32_t(kInstrument));

    // An instrument without a description cannot be set up: the failure is logged, and the page
    // (left empty) goes live all the same, the edited page kept.
    constexpr InstrumentId kUndescribed = 77;
    mSite->mLiveInstruments = {kInstrument, kInstrument, kUndescribed};
    // The failure does not reach the caller as an exception: it ends up in the log, which is
    // searched for the message because it can hold other lines too.
    mHosting->BuildPartPages(2);
    EXPECT_NE(mMacroLog.All().find("The macros of part 2 could not be set up"), std::string::npos) << mMacroLog.All();
    EXPECT_TRUE(Manager().mPages[2].mGroups.empty());
    EXPECT_EQ(Manager().mCurrentSlot, 2u);
    mHosting->Detach();
}

TEST_F(MacroHostingTest, AChangeIsHandedToTheManagerByItsMappingRole)
{
    Initialize();
    mController->Set("Cutoff", 0.3f);
    MapMacro1ToCutoff();
    Manager().SetMappedParameterModel(Id("Knob"), Id("Reso"), -1);
    // Mapping left the base at 0 although Cutoff held 0.3, so the bases checked below come from
    // the changes handed over.
    ASSERT_FLOAT_EQ(Base("Cutoff"), 0.0f);

    // A mirrored control moves its target.
    Hand(kOriginFirstAction, "Knob", 0.6f);
    // No base or slot is involved for a mirrored control: the target takes the very value of the
    // knob.
    EXPECT_FLOAT_EQ(mController->Get("Reso"), 0.6f);
    // A range bound moves the slot's offset and the destination's base with it.
    Hand(kOriginFirstAction, "Macro1_0_Min", 0.2f);
    EXPECT_FLOAT_EQ(mController->Get("Macro1_0_Offset"), 0.2f);
    EXPECT_FLOAT_EQ(Base("Cutoff"), 0.2f);
    // A slot's offset is its destination's base.
    Hand(kOriginFirstAction, "Macro1_0_Offset", 0.25f);
    EXPECT_FLOAT_EQ(Base("Cutoff"), 0.25f);
    // A slot's value is written to its destination, with the change's origin.
    Hand(kOriginFirstAction, "Macro1_0_Value", 0.45f);
    // Looks for the write by its origin, so a write to Cutoff under another origin would not
    // satisfy the check.
    EXPECT_EQ(mController->LastWrite(Id("Cutoff"), kOriginFirstAction), 0.45f);
    // A macro's name becomes the name its page shows.
    const std::string name = "Brightness";
    ParamValue text;
    text.SetData(name.data(), name.size());
    // The name is text, which Hand cannot carry since it takes a float. The parameter is therefore
    // set silently first and the stored value handed over.
    mController->SetParamValue(kOriginSilent, Id("Macro1Name"), text);
    mHosting->HandParamChange(kOriginFirstAction, Id("Macro1Name"), mController->GetParamValue(Id("Macro1Name")),
                              Descriptor("Macro1Name"));
    EXPECT_EQ(Manager().mPages[0].mMacroNames[0], name);

    // The manager's own and the silent writes come back as no edits: nothing is written on.
    for (const std::int32_t origin :
         {kOriginSilent, kOriginSilentAction, kOriginMidiTakeover, kOriginMacroSilent, kOriginMacro})
    {
        SCOPED_TRACE(origin);
        // Taken anew for each origin, so a write that slips through is blamed on the right one.
        const std::size_t writes = mController->mWrites.size();
        const float base = Base("Cutoff");
        // Calls the hosting directly, because Hand would also set the parameter. The value 0.9
        // differs from those set above, so a reaction would show as a write or a moved base.
        mHosting->HandParamChange(std::uint32_t(origin), Id("Macro1_0_Value"), ParamValue(0.9f),
                                  Descriptor("Macro1_0_Value"));
        mHosting->HandParamChange(std::uint32_t(origin), Id("Macro1_0_Offset"), ParamValue(0.9f),
                                  Descriptor("Macro1_0_Offset"));
        mHosting->HandParamChange(std::uint32_t(origin), Id("Knob"), ParamValue(0.9f), Descriptor("Knob"));
        EXPECT_EQ(mController->mWrites.size(), writes);
        EXPECT_FLOAT_EQ(Base("Cutoff"), base);
    }
    // A parameter without a mapping role is none of the manager's business.
    const std::size_t writes = mController->mWrites.size();
    // Drive is neither source, destination nor slot part here, so even an origin that counts as an
    // edit causes no write.
    mHosting->HandParamChange(kOriginFirstAction, Id("Drive"), ParamValue(0.9f), Descriptor("Drive"));
    EXPECT_EQ(mController->mWrites.size(), writes);
    mHosting->Detach();
}

TEST_F(MacroHostingTest, TheHostEditsAMappedControlAsWhatItStandsFor)
{
    Initialize();
    mController->Set("Cutoff", 0.3f);
    // Fills Macro1's slot 0 and leaves its slot 1 empty; the table needs one of each.
    MapMacro1ToCutoff();
    Manager().SetMappedParameterModel(Id("Knob"), Id("Reso"), -1);
    struct Case
    {
        const char* what;
        const char* parameter;
        ParamId expected;
    };
    // The point and bound parameters of slot 0 resolve through the slot to Cutoff. The same kind
    // of parameter in the empty slot 1 has no destination to stand for and gives kNoParamId, not
    // its own id.
    const Case cases[] = {
        {"a mirrored control: its target", "Knob", Id("Reso")},
        {"a curve point of a mapping slot: the slot's destination", "Macro1_0_X1", Id("Cutoff")},
        {"a bound of a mapping slot: the slot's destination", "Macro1_0_Max", Id("Cutoff")},
        {"a bound of an empty mapping slot: no parameter", "Macro1_1_Min", kNoParamId},
        {"a macro: itself", "Macro1", Id("Macro1")},
        {"a parameter without mapping role: itself", "Drive", Id("Drive")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mHosting->GetHostEditParamId(Descriptor(c.parameter), Id(c.parameter)), c.expected);
    }
    mHosting->Detach();
}

TEST_F(MacroHostingTest, AClickedParameterIsAssignedInOneGestureOfTheMacroOrTheMirroredControl)
{
    Initialize();
    // The value 0 makes Macro1 the edited macro, so the clicks below land in its slots.
    mController->Set("Macro Edited", 0.0f);
    // Spells the expected entries the way the controller logs them: begin or end, the origin, then
    // the parameter id.
    const auto gestureOf = [&](const std::string& name) {
        const std::string id = std::to_string(Id(name));
        return std::vector<std::string>{"begin " + std::to_string(kOriginMacroRecorded) + " " + id,
                                        "end " + std::to_string(kOriginMacroRecorded) + " " + id};
    };
    // The assignment may log other edits in between, so the first and last entries are compared.
    // The empty check matters because front() and back() need at least one entry; a lone entry
    // would appear twice and fail the comparison.
    const auto edgesOfEdits = [&] {
        return mController->mEdits.empty()
                   ? std::vector<std::string>{}
                   : std::vector<std::string>{mController->mEdits.front(), mController->mEdits.back()};
    };

    // The knob's press opened the host's gesture of the clicked parameter: it is closed, and the
    // assignment is a gesture of the edited macro.
    mSite->mOpenGestures = {Id("Cutoff")};
    // Cleared before each click, so that the first and last entries belong to that assignment
    // alone.
    mController->mEdits.clear();
    mHosting->AssignClickedToMacros(Id("Cutoff"), Descriptor("Cutoff"));
    std::int32_t destination = -1;
    ASSERT_TRUE(Manager().GetMappedDestination(Id("Macro1"), destination, 0));
    EXPECT_EQ(destination, std::int32_t(Id("Cutoff")));
    // The clicked parameter's gesture is gone, so it does not stay open beside the macro's own.
    EXPECT_TRUE(mSite->mOpenGestures.empty());
    EXPECT_EQ(edgesOfEdits(), gestureOf("Macro1"));

    // Inside another widget's gesture still open, the assignment opens none of its own.
    mController->mEditedId = std::int32_t(Id("Drive"));
    mController->mEdits.clear();
    mHosting->AssignClickedToMacros(Id("Reso"), Descriptor("Reso"));
    // Slot 0 is taken by Cutoff, so the second click fills slot 1 of the same macro.
    ASSERT_TRUE(Manager().GetMappedDestination(Id("Macro1"), destination, 1));
    EXPECT_EQ(destination, std::int32_t(Id("Reso")));
    // Checks for the missing begin entry alone; other edits may still be logged.
    EXPECT_TRUE(std::find(mController->mEdits.begin(), mController->mEdits.end(), gestureOf("Macro1").front()) ==
                mController->mEdits.end());
    // Back to no open edit, otherwise the next assignment would again open no gesture.
    mController->mEditedId = -1;

    // The mirrored control last chosen takes the clicked parameter as its target, in its gesture.
    Manager().mLastAssignedSource = std::int32_t(Id("Knob"));
    mController->mEdits.clear();
    mHosting->AssignClickedToMacros(Id("Drive"), Descriptor("Drive"));
    std::int32_t target = -1;
    ASSERT_TRUE(Manager().GetMirrorTarget(Id("Knob"), target));
    EXPECT_EQ(target, std::int32_t(Id("Drive")));
    EXPECT_EQ(edgesOfEdits(), gestureOf("Knob"));

    // Neither a macro nor an internal parameter is taken.
    const std::size_t writes = mController->mWrites.size();
    mController->mEdits.clear();
    mHosting->AssignClickedToMacros(Id("Macro2"), Descriptor("Macro2"));
    // Allowing a slot's own bound as a destination would let a macro move the range of a mapping,
    // so the click is ignored without even an empty gesture.
    mHosting->AssignClickedToMacros(Id("Macro1_0_Min"), Descriptor("Macro1_0_Min"));
    EXPECT_EQ(mController->mWrites.size(), writes);
    EXPECT_TRUE(mController->mEdits.empty());
    mHosting->Detach();
}

TEST_F(MacroHostingTest, AssignModeIsOnlySlotZerosSwitchHoldingAPositiveFloat)
{
    constexpr std::int32_t kAssignModeState = 12;
    ParamValue data;
    // Four bytes, as many as a float takes: the switch has to be refused for holding data, not for
    // its size.
    data.SetData("\x01\x02\x03\x04", 4);
    struct Case
    {
        const char* what;
        // The slot the switch is stored in; no value means that no switch exists at all.
        std::optional<std::uint32_t> slot;
        ParamValue value;
        bool on;
    };
    const std::vector<Case> cases = {
        {"no switch", std::nullopt, ParamValue(1.0f), false},
        {"off", 0u, ParamValue(0.0f), false},
        {"on", 0u, ParamValue(1.0f), true},
        {"a data value", 0u, data, false},
        {"a part's switch only", 1u, ParamValue(1.0f), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A switch left from the previous case would otherwise still be found, for example by the
        // case that looks at a part's switch only.
        mSite->mReservedStates.clear();
        if (c.slot)
            mSite->mReservedStates.emplace(std::pair{kAssignModeState, *c.slot}, c.value);
        EXPECT_EQ(mHosting->IsAssignModeOn(), c.on);
    }
}

TEST_F(MacroHostingTest, AClickGivesTheMacroOnlyALearnableHostParameterOutsideTheMappings)
{
    constexpr ParamId kClicked = 42;
    struct Case
    {
        const char* what;
        ParamId id;
        // When false no descriptor is stored, so the lookup by id gives null and the parameter has
        // to be refused.
        bool known;
        std::uint64_t flags;
        std::uint64_t mappings;
        // Bit pattern of mapping roles. A bit inside the tested mask marks a mapping slot's part;
        // one beyond it does not count.
        std::uint64_t roles;
        bool taken;
    };
    // The first row is the accepted pattern and most others change one thing in it, so a wrong
    // answer points at one rule. Mapping values 0 and 1 are accepted while 2, a macro, is refused.
    // Role 0x20 lies inside the mask and refuses the click; 0x400 lies past it and lets it
    // through. The internal mark is part of the id, not of the flags.
    const std::vector<Case> cases = {
        {"a learnable host parameter", kClicked, true, ParamFlags::Default, 1, 0, true},
        {"unmapped", kClicked, true, ParamFlags::Default, 0, 0, true},
        {"an unknown parameter", kClicked, false, ParamFlags::Default, 1, 0, false},
        {"an internal parameter", kClicked | kInternalParamBit, true, ParamFlags::Default, 1, 0, false},
        {"not learnable", kClicked, true, ParamFlags::SavedInState, 1, 0, false},
        {"a macro", kClicked, true, ParamFlags::Default, 2, 0, false},
        {"a mapping slot's part", kClicked, true, ParamFlags::Default, 1, 0x20, false},
        {"a mapping role past the mask only", kClicked, true, ParamFlags::Default, 1, 0x400, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The ids repeat and emplace does not overwrite an existing entry, so without this the
        // first descriptor would serve the later cases.
        mSite->mDescriptors.clear();
        if (c.known)
        {
            ParameterDescriptor descriptor;
            descriptor.mFlags = c.flags;
            descriptor.nb_mapping = c.mappings;
            descriptor.mMappingRoles = c.roles;
            mSite->mDescriptors.emplace(c.id, descriptor);
        }
        EXPECT_EQ(mHosting->TakesAsDestination(c.id), c.taken);
    }
}

TEST_F(MacroHostingTest, TheMappingsAreRebuiltOnTheMessageThreadAndDetachStopsTheAudioSide)
{
    mResourcesFolder.Write("mapping.pref.xml", kSlotConfig);
    // The fixture's own helper would enable the mappings at once; here the state between the two
    // steps is checked, with the page built and the mappings still off.
    ASSERT_TRUE(mHosting->Initialize(kInstrument));
    EXPECT_FALSE(Manager().mMappingsEnabled);
    EXPECT_EQ(mHosting->AudioMappings(), &Manager());

    // The reload reads the current preset: the hosting says meanwhile that it is reloading.
    std::vector<bool> reloading;
    // Records the reloading state at each read of the preset, the one moment the test can look
    // inside the load.
    mPresetManager.mOnRead = [&] { reloading.push_back(mHosting->IsReloadingMappings()); };
    mHosting->EnableMappings();
    // The whole reload is a single trip to the message thread.
    EXPECT_EQ(mSite->mMessageThreadRuns, 1);
    EXPECT_TRUE(Manager().mMappingsEnabled);
    // Without a read during the load the next line would take the front of an empty list.
    ASSERT_FALSE(reloading.empty());
    EXPECT_TRUE(reloading.front());
    EXPECT_FALSE(mHosting->IsReloadingMappings()) << "only while the load runs";

    mHosting->Detach();
    // After detaching, the audio side gets null in place of the manager, so code that asks for the
    // mappings has to check for it.
    EXPECT_EQ(mHosting->AudioMappings(), nullptr);
}

// The page in force follows its parameter as the manager hears it; a refresh of the labels that
// ignores page changes leaves it where it is until the changes are heard again, which a refresh that
// failed midway cannot do itself.
TEST_F(MacroHostingTest, ThePageInForceFollowsItsParameterOnceIgnoredPageChangesAreHeardAgain)
{
    Initialize();
    // The page in force is 0 before its parameter has been heard at all.
    EXPECT_EQ(mHosting->GetCurrentPage(), 0u);
    // Sets the parameter and then reports it, since the manager learns of the page through the
    // notification. Over the three pages 0, 0.5 and 1 select 0, 1 and 2.
    const auto selectPage = [&](float value) {
        mController->Set("MapControllerTab", value);
        Manager().OnParamChanged(Id("MapControllerTab"), ParamValue(value), kOriginInternal);
    };
    selectPage(0.5f);
    EXPECT_EQ(mHosting->GetCurrentPage(), 1u);

    // Passing true makes the manager ignore page changes, and that stays in force after the call
    // returns.
    Manager().RefreshAllSourceLabels(true);
    selectPage(1.0f);
    EXPECT_EQ(mHosting->GetCurrentPage(), 1u) << "ignored while the labels refresh";
    mHosting->StopIgnoringPageChanges();
    // The same 1.0 is handed over a second time and now moves the page from 1 to 2, so a repeated
    // value is acted on even though the parameter already holds it.
    selectPage(1.0f);
    EXPECT_EQ(mHosting->GetCurrentPage(), 2u);
    selectPage(0.0f);
    EXPECT_EQ(mHosting->GetCurrentPage(), 0u);
    mHosting->Detach();
}

} // namespace
