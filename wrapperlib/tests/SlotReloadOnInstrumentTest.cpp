// A part slot of the running instrument takes a second instrument whose description lies in a
// folder of its own: its parameters are read once, it keeps its settings where the user has no
// folder for it, and a broken description leaves the part empty.

#include "EngineHosting/EngineHost.h"
#include "LogTestSupport.h"
#include "Macros/MacroHosting.h"
#include "RunningInstrumentSupport.h"
#include "TempFolder.h"

#include "HostValues/IControllerCore.h"
#include "Macros/ParamMappingMgr.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "actions/SamplesManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamIdLookup.h"
#include "Slots/SlotHosting.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/ReservedIdTables.h"
#include "Preset/InstrumentTable.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using namespace RunningInstrument;

namespace {

// Instruments of the table that no bundle ships: each test takes its own, since a description is
// read once per process.
constexpr InstrumentId kTwiceInstrument = 5;
constexpr InstrumentId kEmptiedInstrument = 6;
constexpr InstrumentId kNoUserFolderInstrument = 7;
constexpr InstrumentId kUserFolderInstrument = 8;
constexpr InstrumentId kBrokenInstrument = 9;
constexpr InstrumentId kControllersInstrument = 10;
constexpr InstrumentId kLivePartInstrument = 11;
// One that plays samples, so that its actions may hold a samples manager.
constexpr InstrumentId kPreparedPartInstrument = 66;
constexpr InstrumentId kReloadedSamplesInstrument = 67;
// Instruments with macros of their own.
constexpr InstrumentId kMacroPartInstrument = 12;
constexpr InstrumentId kOtherMacroPartInstrument = 13;
constexpr InstrumentId kFirstMultiPartInstrument = 14;
constexpr InstrumentId kSecondMultiPartInstrument = 16;
// One with a setting kept in its preferences file, and another for its part.
constexpr InstrumentId kSettingPartInstrument = 17;
constexpr InstrumentId kOtherSettingPartInstrument = 18;
// One whose values the loading set takes after a load.
constexpr InstrumentId kSyncedPartInstrument = 19;

// A part's description with these host parameters and no internal ones.
std::string PartDescription(std::initializer_list<const char*> parameters)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode version=\"1.0.0\">\n  <vst>\n";
    for (const char* name : parameters)
        text += std::string("    <param name=\"") + name + "\"/>\n";
    return text + "  </vst>\n  <internal/>\n</rootnode>\n";
}

// A part's description with macros as the main instrument has them (four, here of two
// destinations each) and a parameter "Drive" for them to drive, after the leading parameters given
// (which number the macros' parameters apart from another part's).
std::string MacroPartDescription(std::initializer_list<const char*> leading)
{
    std::string vst;
    std::string internal;
    for (const char* name : leading)
        vst += std::string("    <param name=\"") + name + "\"/>\n";
    for (int m = 1; m <= 4; ++m)
    {
        const std::string macro = "Macro" + std::to_string(m);
        vst += "    <param name=\"" + macro + "\" mappable=\"1\" mapping_param=\"" + macro +
               "_Mapped1\" nb_mapping=\"2\"/>\n";
        for (int d = 1; d <= 2; ++d)
            internal += "    <param name=\"" + macro + "_Mapped" + std::to_string(d) +
                        "\" is_mapping_param=\"1\" mappable_param=\"" + macro + "\"/>\n";
    }
    vst += "    <param name=\"Drive\"/>\n";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode version=\"1.0.0\">\n  <vst>\n" + vst +
           "  </vst>\n  <internal>\n" + internal + "  </internal>\n</rootnode>\n";
}

class SlotReloadOnInstrumentTest : public RunningInstrumentTest
{
protected:
    static std::string NameOf(InstrumentId instrument)
    {
        return Norvane::JuceNorvaneLib::GetInstrumentName(instrument, true);
    }

    // The instrument's description in <temp>/<name>/resources, found through the search paths.
    std::filesystem::path AddPart(InstrumentId instrument, const std::string& text = PartDescription({"Drive"}))
    {
        const std::filesystem::path folder = mFolder.Path() / NameOf(instrument) / "resources";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (NameOf(instrument) + ".xml")) << text;
        Norvane::Resources& resources = CSingleton<Norvane::Resources>::GetInstance();
        resources.AddNewResourcesPath(folder.string());
        resources.AddNewResourcesPath(sBundle->ResourcesFolder());
        return folder;
    }

    static void SetPart(BaseController& instrument, InstrumentId part)
    {
        OnMessageThread([&] { instrument.Slots().SetSlotInstrument(1, part); });
    }

    static std::optional<ParamId> Drive(BaseController& instrument)
    {
        return OnMessageThread([&] { return instrument.Params().FindParamId(1, "Drive"); });
    }

    // What the macro of the slot drives first, as the macro manager resolves it; none when it
    // drives nothing or the slot has no such macro.
    static std::optional<ParamId> MacroDestination(BaseController& instrument, std::uint32_t slot, const char* macro)
    {
        return OnMessageThread([&]() -> std::optional<ParamId> {
            const std::optional<ParamId> source = instrument.Params().FindParamId(slot, macro);
            std::int32_t destination = -1;
            if (!source || !instrument.Macros().Manager().GetMappedDestination(*source, destination, 0))
                return std::nullopt;
            return static_cast<ParamId>(destination);
        });
    }
    // Whether the processing side moves destinations with the parameter.
    static bool DrivesOnTheAudioSide(BaseController& instrument, ParamId id)
    {
        return OnMessageThread([&] { return instrument.Macros().Manager().IsMacroSource(id); });
    }
    // The stored destination of a macro's first mapping, as the macro panel writes it.
    static void AssignMacro(BaseController& instrument, std::uint32_t slot, const char* macro, ParamId destination)
    {
        OnMessageThread([&] {
            const std::optional<ParamId> mapped = instrument.Params().FindParamId(slot, (std::string(macro) + "_Mapped1").c_str());
            ASSERT_TRUE(mapped.has_value()) << macro;
            ParamValue value;
            const auto stored = static_cast<std::int32_t>(destination);
            value.SetData(&stored, sizeof stored);
            instrument.Core().SetParamValue(static_cast<std::uint32_t>(BaseController::kOriginInternal), *mapped, value);
        });
    }

    static std::size_t CountLines(TestSupport::LogRecorder& recorder, const std::string& text)
    {
        std::lock_guard lock(recorder.mutex);
        return static_cast<std::size_t>(std::count_if(recorder.lines.begin(), recorder.lines.end(), [&](const auto& l) {
            return l.find(text) != std::string::npos;
        }));
    }

    TestSupport::TempFolder mFolder;
};

// Loading the part's instrument again keeps the parameters and the values it holds; its
// description's parameters cannot be learnt by MIDI.
TEST_F(SlotReloadOnInstrumentTest, TheSameInstrumentTwiceDoesNotReloadTheParameters)
{
    BaseController& instrument = MakeInstance();
    AddPart(kTwiceInstrument);
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"timing", CLog::Debug}}, &recorder);

    SetPart(instrument, kTwiceInstrument);
    const std::optional<ParamId> drive = Drive(instrument);
    ASSERT_TRUE(drive.has_value());
    EXPECT_EQ(OnMessageThread([&] { return instrument.Params().GetSlotInstrument(1); }), kTwiceInstrument);
    const std::optional<ParamId> index = GetParamIdFromName(kTwiceInstrument, "Drive");
    ASSERT_TRUE(index.has_value());
    EXPECT_FALSE(GetParameterDescriptors(kTwiceInstrument).GetDescriptor(*index).HasFlag(ParamFlags::MidiAssignable))
        << "a part's parameters are reached through its own controller table";
    OnMessageThread([&] { instrument.Core().SetParamValue(BaseController::kOriginHost, *drive, ParamValue(0.25f)); });

    SetPart(instrument, kTwiceInstrument);
    EXPECT_EQ(OnMessageThread([&] { return instrument.Params().GetParamFloatValue(*drive); }), 0.25f);
    EXPECT_EQ(CountLines(recorder, "Reload params " + NameOf(kTwiceInstrument)), 1u);
}

// Instrument 0 leaves the part without parameters, actions or processor.
TEST_F(SlotReloadOnInstrumentTest, InstrumentZeroEmptiesThePart)
{
    BaseController& instrument = MakeInstance();
    AddPart(kEmptiedInstrument);
    SetPart(instrument, kEmptiedInstrument);
    ASSERT_TRUE(Drive(instrument).has_value());

    SetPart(instrument, 0);
    EXPECT_EQ(OnMessageThread([&] { return instrument.Params().GetSlotInstrument(1); }), 0u);
    EXPECT_FALSE(Drive(instrument).has_value());
    OnMessageThread([&] {
        EXPECT_TRUE(instrument.Params().GetSlotState(1).mVstParams.empty());
        EXPECT_TRUE(instrument.Params().GetSlotState(1).mInternalParams.empty());
        // An engine set up for parts holds none for it either.
        const std::vector<ProcessorInstance>& engines = instrument.Engine().Manager()->GetActiveInstances();
        if (engines.size() > 1)
        {
            EXPECT_EQ(engines[1].mHandler, nullptr);
            EXPECT_EQ(engines[1].mProcessorId, -1);
        }
    });
}

// Without a user folder the part keeps its settings in a "tmp" folder beside its description's
// folder, made once and kept; with one, in the user folder's "tmp".
TEST_F(SlotReloadOnInstrumentTest, PreferencesFolderFollowsTheUserFolder)
{
    BaseController& instrument = MakeInstance();
    const std::filesystem::path folder = AddPart(kNoUserFolderInstrument);
    const std::filesystem::path tmp = folder.parent_path() / "tmp";
    const auto prefsPath = [&] { return OnMessageThread([&] { return instrument.Params().GetSlotState(1).mPreferences.GetPath(); }); };

    SetPart(instrument, kNoUserFolderInstrument);
    EXPECT_EQ(prefsPath(), (tmp / "plugin.pref.xml").string());
    ASSERT_TRUE(std::filesystem::is_directory(tmp));
    std::ofstream(tmp / "kept.txt") << "kept";
    SetPart(instrument, 0);
    SetPart(instrument, kNoUserFolderInstrument);
    EXPECT_TRUE(std::filesystem::exists(tmp / "kept.txt")) << "the folder is made once, not replaced";

    const std::string user = CSingleton<Norvane::Resources>::GetInstance().GetProgramDataFolder() + "/Norvane/" +
                             NameOf(kUserFolderInstrument);
    std::filesystem::create_directories(user);
    const std::filesystem::path userPartFolder = AddPart(kUserFolderInstrument);
    SetPart(instrument, kUserFolderInstrument);
    EXPECT_EQ(prefsPath(), user + "/tmp/plugin.pref.xml");
    EXPECT_FALSE(std::filesystem::exists(userPartFolder.parent_path() / "tmp"));
    std::filesystem::remove_all(user);
}

// A description that does not parse is reported with its path; the part stays empty.
TEST_F(SlotReloadOnInstrumentTest, ABrokenDescriptionLeavesThePartEmpty)
{
    BaseController& instrument = MakeInstance();
    const std::filesystem::path folder = AddPart(kBrokenInstrument, "<rootnode version=\"1.0.0\"><vst>");
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"param", CLog::Error}}, &recorder);

    SetPart(instrument, kBrokenInstrument);
    const std::string path = (folder / (NameOf(kBrokenInstrument) + ".xml")).string();
    EXPECT_EQ(CountLines(recorder, "The parameter file '" + path + "' has not been parsed correctly"), 1u);
    EXPECT_EQ(OnMessageThread([&] { return instrument.Params().GetSlotInstrument(1); }), 0u);
    EXPECT_FALSE(Drive(instrument).has_value());
    EXPECT_TRUE(std::filesystem::equivalent(CSingleton<Norvane::Resources>::GetInstance().GetResourcesFolder(),
                                            sBundle->ResourcesFolder()))
        << "the lookups start from the instrument's folder again";
}

// A part answers the host's controller messages with its own parameters of the controller names;
// for the others, with what its MIDI configuration gives the controller that the main instrument's
// parameter of that name stands for. The user's copy of the configuration comes first.
TEST_F(SlotReloadOnInstrumentTest, APartsControllerParametersComeFromItsNamesThenItsMidiConfiguration)
{
    BaseController& instrument = MakeInstance();
    AddPart(kControllersInstrument, PartDescription({"Drive", "Tone", "VST3_PitchBend"}));
    const std::string name = NameOf(kControllersInstrument);
    const std::filesystem::path user =
        std::filesystem::path(CSingleton<Norvane::Resources>::GetInstance().GetProgramDataFolder()) / "Norvane" / name;
    const auto writeConfig = [&](const std::filesystem::path& file, int modWheelTarget) {
        std::filesystem::create_directories(file.parent_path());
        // Mod wheel (1) to a part parameter; sustain (64) to nothing; all sounds off (120) beyond the
        // part's parameters.
        std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode version=\"2\">\n"
                               "<midiconfig name=\"Generic\" factory=\"1\" readonly=\"1\">\n"
                               "<assignment controller=\"1\" paramid=\"" << modWheelTarget << "\" channel=\"0\"/>\n"
                               "<assignment controller=\"64\" paramid=\"-1\" channel=\"0\"/>\n"
                               "<assignment controller=\"120\" paramid=\"5000\" channel=\"0\"/>\n"
                               "</midiconfig>\n</rootnode>\n";
    };
    SetPart(instrument, kControllersInstrument);
    const auto index = [&](const char* parameter) {
        const std::optional<ParamId> id = GetParamIdFromName(kControllersInstrument, parameter);
        EXPECT_TRUE(id.has_value()) << parameter;
        return id.value_or(kNoParamId);
    };
    const ParamId drive = index("Drive");
    const ParamId tone = index("Tone");
    const ParamId pitchBend = index("VST3_PitchBend");
    SetPart(instrument, 0);

    const auto entry = [&](std::size_t row, std::size_t column) {
        return OnMessageThread([&] {
            const ReservedIdTables::MidiControllerId found =
                instrument.Params().GetReservedTables(1).mMidiControllers[row][column];
            return found.mFound ? std::optional<ParamId>(found.mId) : std::nullopt;
        });
    };
    struct Case
    {
        const char* what;
        std::size_t row;
        std::size_t column;
        std::optional<ParamId> expected;
    };
    const auto check = [&](const std::vector<Case>& cases) {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(entry(c.row, c.column), c.expected);
        }
    };

    writeConfig(user / "resources" / "plugin.prefmidi.xml", static_cast<int>(drive));
    SetPart(instrument, kControllersInstrument);
    check({
        {"its own pitch bend", MidiControllerRow::PitchBend, 0, MakeSlotParamId(pitchBend, 1)},
        {"mod wheel through the configuration", MidiControllerRow::ModWheel, 0, MakeSlotParamId(drive, 1)},
        {"sustain assigned to nothing", 2, 0, std::nullopt},
        {"all sounds off beyond the part", MidiControllerRow::AllSoundsOff, 0, std::nullopt},
        {"a channel the main instrument has no parameter for", MidiControllerRow::ModWheel, 1, std::nullopt},
    });

    writeConfig(user / "tmp" / "plugin.prefmidi.xml", static_cast<int>(tone));
    SetPart(instrument, 0);
    check({{"an empty part", MidiControllerRow::PitchBend, 0, std::nullopt}});
    SetPart(instrument, kControllersInstrument);
    check({{"the user's copy", MidiControllerRow::ModWheel, 0, MakeSlotParamId(tone, 1)}});
    std::filesystem::remove_all(user);
}

// The actions of a part prepared in the loading set name the parameters of the instrument coming
// in, not of the one still playing, even when they are built from the message thread.
TEST_F(SlotReloadOnInstrumentTest, APreparedPartsActionsNameTheIncomingInstrumentsParameters)
{
    BaseController& instrument = MakeInstance();
    AddPart(kLivePartInstrument);
    const std::filesystem::path folder = AddPart(kPreparedPartInstrument, PartDescription({"Drive", "Wave", "WavePath"}));
    std::ofstream(folder / (NameOf(kPreparedPartInstrument) + "_actions.xml"))
        << R"(<rootnode><samplesmanager><sample param="Wave" path_param="WavePath"/></samplesmanager></rootnode>)";
    SetPart(instrument, kLivePartInstrument);
    const auto index = [](const char* parameter) {
        const std::optional<ParamId> id = GetParamIdFromName(kPreparedPartInstrument, parameter);
        EXPECT_TRUE(id.has_value()) << parameter;
        return MakeSlotParamId(id.value_or(kNoParamId), 1);
    };

    const std::vector<ParamId> watched = OnMessageThread([&] {
        const SlotData prepared{1, kPreparedPartInstrument, true};
        EXPECT_TRUE(instrument.Slots().LoadInstrumentParamFile(kPreparedPartInstrument).mLoaded);
        instrument.Params().CreateSlotParameters(prepared, kPreparedPartInstrument);
        instrument.Slots().CreateParamActions(prepared, NameOf(kPreparedPartInstrument));
        const SamplesManager* samples = instrument.Params().GetSlotState(1, true).mActions.mSamplesManager.get();
        return samples != nullptr ? samples->GetWatchedParamIds() : std::vector<ParamId>{};
    });
    EXPECT_EQ(watched, (std::vector<ParamId>{index("Wave"), index("WavePath")}));
    EXPECT_EQ(OnMessageThread([&] { return instrument.Params().GetSlotState(1).mActions.mSamplesManager.get(); }), nullptr)
        << "the playing part keeps its own actions";
    OnMessageThread([&] { instrument.Params().CreateSlotParameters(SlotData{1, 0, true}, 0); });
}

// What follows a part's samples (a sample view, the missing-sample popup) hears that a reload of
// the same instrument replaced its samples manager, and follows the new one; it is not told that
// the samples are gone.
TEST_F(SlotReloadOnInstrumentTest, AReloadedPartsSampleListenersFollowItsNewSamplesManager)
{
    using Norvane::JuceNorvaneLib::ISamplesManager;
    struct Follower : ISamplesManager::IListener
    {
        ISamplesManager* followed = nullptr;
        int deleted = 0;
        int replaced = 0;
        void OnSampleLoaded(std::uint32_t, Norvane::JuceNorvaneLib::SampleError, const std::string&) override {}
        void OnSamplesManagerDeleted(ISamplesManager*) override { ++deleted; }
        void OnSamplesManagerReplaced(ISamplesManager* oldManager, ISamplesManager* newManager) override
        {
            ++replaced;
            EXPECT_EQ(oldManager, followed);
            followed = newManager;
            if (newManager != nullptr)
                newManager->AddListener(this);
        }
    };

    BaseController& instrument = MakeInstance();
    const std::filesystem::path folder =
        AddPart(kReloadedSamplesInstrument, PartDescription({"Drive", "Wave", "WavePath"}));
    std::ofstream(folder / (NameOf(kReloadedSamplesInstrument) + "_actions.xml"))
        << R"(<rootnode><samplesmanager><sample param="Wave" path_param="WavePath"/></samplesmanager></rootnode>)";
    SetPart(instrument, kReloadedSamplesInstrument);
    const auto liveSamples = [&] {
        return OnMessageThread([&]() -> ISamplesManager* {
            return instrument.Params().GetSlotState(1).mActions.mSamplesManager.get();
        });
    };
    Follower follower;
    follower.followed = liveSamples();
    ASSERT_NE(follower.followed, nullptr);
    OnMessageThread([&] { follower.followed->AddListener(&follower); });

    ISamplesManager* const prepared = OnMessageThread([&]() -> ISamplesManager* {
        const SlotData loading{1, kReloadedSamplesInstrument, true};
        instrument.Params().CreateSlotParameters(loading, kReloadedSamplesInstrument);
        instrument.Slots().CreateParamActions(loading, NameOf(kReloadedSamplesInstrument));
        return instrument.Params().GetSlotState(1, true).mActions.mSamplesManager.get();
    });
    ASSERT_NE(prepared, nullptr);
    OnMessageThread([&] { instrument.Slots().SwapSlotSets(1, true); });

    EXPECT_EQ(liveSamples(), prepared);
    EXPECT_EQ(follower.replaced, 1);
    EXPECT_EQ(follower.deleted, 0) << "told that the part's samples went, though the part plays them still";
    EXPECT_EQ(follower.followed, prepared);
    if (follower.followed != nullptr)
        OnMessageThread([&] { follower.followed->RemoveListener(&follower); });
}

// After a load the loading set catches up with the live one, values and changed marks: a value
// the live set holds unchanged no longer counts as changed there, so that the next load of a
// preset that leaves the parameter alone does not take it live as an edit.
TEST_F(SlotReloadOnInstrumentTest, AfterALoadTheLoadingSetTakesTheLiveValuesAndTheirChangedMarks)
{
    BaseController& instrument = MakeInstance();
    AddPart(kSyncedPartInstrument, PartDescription({"Drive", "Tone", "Wave"}));
    SetPart(instrument, kSyncedPartInstrument);
    struct Case
    {
        const char* name;
        float live;
        bool liveChanged;
        float loading;
        bool loadingChanged;
        bool changedAfter;
    };
    const std::vector<Case> cases = {
        {"Drive", 0.25f, false, 0.25f, true, false}, // the same value, unchanged live: the old mark goes
        {"Tone", 0.5f, true, 0.5f, true, true},      // the same value, changed live: it stays changed
        {"Wave", 0.75f, true, 0.125f, false, true},  // another value: the live one with its mark
    };
    OnMessageThread([&] {
        instrument.Params().CreateSlotParameters(SlotData{1, kSyncedPartInstrument, true}, kSyncedPartInstrument);
        const auto params = [&](const Case& c) -> std::pair<BaseParameter*, BaseParameter*> {
            const std::optional<ParamId> id = instrument.Params().FindParamId(1, c.name);
            if (!id)
                return {nullptr, nullptr};
            return {instrument.Params().FindParamInterface(*id, 0), instrument.Params().FindParamInterface(*id, 1)};
        };
        for (const Case& c : cases)
        {
            const auto [live, loading] = params(c);
            ASSERT_TRUE(live != nullptr && loading != nullptr) << c.name;
            live->StoreValue(ParamValue(c.live), kOriginSilent);
            live->SetChanged(c.liveChanged);
            loading->StoreValue(ParamValue(c.loading), kOriginSilent);
            loading->SetChanged(c.loadingChanged);
        }
        instrument.Slots().SyncLoadingSetAfterLoad(1);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            const auto [live, loading] = params(c);
            ASSERT_TRUE(live != nullptr && loading != nullptr);
            EXPECT_EQ(loading->GetValue().GetFloat(), c.live);
            EXPECT_EQ(loading->IsChanged(), c.changedAfter);
            EXPECT_EQ(live->IsChanged(), c.liveChanged) << "the live set is not the one that catches up";
        }
    });
}

// A part's macros drive its own parameters, set up for the instrument it holds: another
// instrument starts its macros afresh, and an emptied part has none. The main instrument's macros
// keep driving its own page meanwhile.
TEST_F(SlotReloadOnInstrumentTest, APartsMacrosAreSetUpForEachInstrumentItTakes)
{
    BaseController& instrument = MakeInstance();
    AddPart(kMacroPartInstrument, MacroPartDescription({}));
    AddPart(kOtherMacroPartInstrument, MacroPartDescription({"Tone", "Cutoff"}));
    const std::optional<ParamId> mainDestination = MacroDestination(instrument, 0, "Macro1");
    ASSERT_TRUE(mainDestination.has_value()) << "the configuration gives the main macros destinations";

    SetPart(instrument, kMacroPartInstrument);
    const std::optional<ParamId> drive = Drive(instrument);
    const std::optional<ParamId> macro = OnMessageThread([&] { return instrument.Params().FindParamId(1, "Macro1"); });
    ASSERT_TRUE(drive && macro);
    EXPECT_EQ(MacroDestination(instrument, 1, "Macro1"), std::nullopt) << "a new part's macros drive nothing";
    AssignMacro(instrument, 1, "Macro1", *drive);
    EXPECT_EQ(MacroDestination(instrument, 1, "Macro1"), drive);
    EXPECT_TRUE(DrivesOnTheAudioSide(instrument, *macro));
    EXPECT_EQ(MacroDestination(instrument, 0, "Macro1"), mainDestination);

    SetPart(instrument, kOtherMacroPartInstrument);
    const std::optional<ParamId> otherDrive = Drive(instrument);
    const std::optional<ParamId> otherMacro = OnMessageThread([&] { return instrument.Params().FindParamId(1, "Macro1"); });
    ASSERT_TRUE(otherDrive && otherMacro);
    ASSERT_NE(otherMacro, macro);
    EXPECT_FALSE(DrivesOnTheAudioSide(instrument, *macro)) << "the previous instrument's macro is forgotten";
    EXPECT_EQ(MacroDestination(instrument, 1, "Macro1"), std::nullopt);
    AssignMacro(instrument, 1, "Macro1", *otherDrive);
    EXPECT_EQ(MacroDestination(instrument, 1, "Macro1"), otherDrive);
    EXPECT_TRUE(DrivesOnTheAudioSide(instrument, *otherMacro));
    EXPECT_EQ(MacroDestination(instrument, 0, "Macro1"), mainDestination);

    SetPart(instrument, 0);
    EXPECT_FALSE(DrivesOnTheAudioSide(instrument, *otherMacro));
    EXPECT_EQ(OnMessageThread([&] { return instrument.Macros().Manager().mPages[1].mGroups.size(); }), 0u);
    EXPECT_EQ(MacroDestination(instrument, 0, "Macro1"), mainDestination);
}

// A multi preset prepared on the preset loader's thread: each of its parts goes live with its
// macros driving what the preset assigned them; the next multi preset, with the parts the other
// way round, sets the macros up afresh for the instruments the slots then hold.
TEST_F(SlotReloadOnInstrumentTest, AMultiPresetsPartsGoLiveWithTheMacrosThePresetAssigned)
{
    namespace JNL = Norvane::JuceNorvaneLib;
    BaseController& instrument = MakeInstance();
    AddPart(kFirstMultiPartInstrument, MacroPartDescription({}));
    AddPart(kSecondMultiPartInstrument, MacroPartDescription({"Tone"}));
    // The ids a part's parameter has in a slot, from its description.
    const auto idIn = [&](InstrumentId part, const char* name, std::uint32_t slot) {
        OnMessageThread([&] { EXPECT_TRUE(instrument.Slots().LoadInstrumentParamFile(part).mLoaded); });
        const std::optional<ParamId> index = GetParamIdFromName(part, name);
        EXPECT_TRUE(index.has_value()) << name;
        return MakeSlotParamId(index.value_or(kNoParamId), slot);
    };
    const auto stored = [](ParamId id) {
        const auto value = static_cast<std::int32_t>(id);
        return std::string(reinterpret_cast<const char*>(&value), sizeof value);
    };
    // The parts in order, with their second macro driving "Drive" in part 1 and the third in part 2.
    const auto load = [&](const std::string& name, InstrumentId first, InstrumentId second) {
        JNL::PresetData preset = Held(instrument);
        preset.mId.mName = name;
        preset.mId.mBank = "User";
        preset.mId.mInstrument = 2;
        preset.mChildren.assign(2, {});
        preset.mChildren[0].mInstrument = static_cast<std::int32_t>(first);
        preset.mChildren[1].mInstrument = static_cast<std::int32_t>(second);
        preset.mDataParamValues["_Slot1_Macro2_Mapped1"] = stored(idIn(first, "Drive", 1));
        preset.mDataParamValues["_Slot2_Macro3_Mapped1"] = stored(idIn(second, "Drive", 2));
        const std::string path = (std::filesystem::path(sBundle->Path()) / name).string();
        ASSERT_TRUE(JNL::PresetData::WritePresetFile(path, preset));
        PresetManager& manager = ManagerOf(instrument);
        PresetLoadRequest request;
        request.mPath = path;
        request.mInstrumentId = 2;
        request.mAsync = 1;
        LoadedPresets announced(manager);
        OnMessageThread([&] { manager.mListeners.insert(&announced); });
        ASSERT_TRUE(OnMessageThread([&] { return manager.RequestLoad(request); }));
        EXPECT_TRUE(announced.WaitFor(name));
        OnMessageThread([&] { manager.mListeners.erase(&announced); });
        Flush();
        EXPECT_EQ(OnMessageThread([&] { return instrument.Params().GetSlotInstrument(1); }), first);
        EXPECT_EQ(OnMessageThread([&] { return instrument.Params().GetSlotInstrument(2); }), second);
    };
    const auto driven = [&](std::uint32_t slot, const char* macro) {
        const std::optional<ParamId> source = OnMessageThread([&] { return instrument.Params().FindParamId(slot, macro); });
        EXPECT_TRUE(source.has_value()) << macro;
        return source && DrivesOnTheAudioSide(instrument, *source);
    };

    load("Two Parts", kFirstMultiPartInstrument, kSecondMultiPartInstrument);
    EXPECT_EQ(MacroDestination(instrument, 1, "Macro2"), idIn(kFirstMultiPartInstrument, "Drive", 1));
    EXPECT_EQ(MacroDestination(instrument, 2, "Macro3"), idIn(kSecondMultiPartInstrument, "Drive", 2));
    EXPECT_TRUE(driven(1, "Macro2"));
    EXPECT_TRUE(driven(2, "Macro3"));
    EXPECT_FALSE(driven(1, "Macro3"));

    load("Two Parts Swapped", kSecondMultiPartInstrument, kFirstMultiPartInstrument);
    EXPECT_EQ(MacroDestination(instrument, 1, "Macro2"), idIn(kSecondMultiPartInstrument, "Drive", 1));
    EXPECT_EQ(MacroDestination(instrument, 2, "Macro3"), idIn(kFirstMultiPartInstrument, "Drive", 2));
    EXPECT_TRUE(driven(1, "Macro2"));
    EXPECT_TRUE(driven(2, "Macro3"));
    EXPECT_FALSE(driven(2, "Macro2"));
}

// A part's setting kept in its preferences file, moved by the host (which saves nothing as it
// changes), is saved when another instrument takes the part: the part has it again on its return,
// whether the part is set live or goes live after a load prepared it.
TEST_F(SlotReloadOnInstrumentTest, APartsPreferenceSettingOutlivesAnotherInstrumentTakingThePart)
{
    BaseController& instrument = MakeInstance();
    AddPart(kSettingPartInstrument,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode version=\"1.0.0\">\n  <vst>\n"
            "    <param name=\"Drive\"/>\n    <param name=\"Brightness\" savedinpreffile=\"1\"/>\n"
            "  </vst>\n  <internal/>\n</rootnode>\n");
    AddPart(kOtherSettingPartInstrument);
    const auto brightness = [&] {
        return OnMessageThread([&] {
            const std::optional<ParamId> id = instrument.Params().FindParamId(1, "Brightness");
            EXPECT_TRUE(id.has_value());
            return id ? instrument.Params().GetParamFloatValue(*id) : -1.0f;
        });
    };
    const auto moveByHost = [&](float value) {
        OnMessageThread([&] {
            const std::optional<ParamId> id = instrument.Params().FindParamId(1, "Brightness");
            ASSERT_TRUE(id.has_value());
            instrument.Core().SetParamValue(BaseController::kOriginHost, *id, ParamValue(value));
        });
    };

    SetPart(instrument, kSettingPartInstrument);
    moveByHost(0.75f);
    SetPart(instrument, kOtherSettingPartInstrument);
    SetPart(instrument, kSettingPartInstrument);
    EXPECT_EQ(brightness(), 0.75f) << "set live";

    moveByHost(0.25f);
    OnMessageThread([&] {
        EXPECT_TRUE(instrument.Slots().LoadInstrumentParamFile(kOtherSettingPartInstrument).mLoaded);
        instrument.Params().CreateSlotParameters(SlotData{1, kOtherSettingPartInstrument, true}, kOtherSettingPartInstrument);
        instrument.Slots().SwapSlotSets(1, true);
    });
    SetPart(instrument, kSettingPartInstrument);
    EXPECT_EQ(brightness(), 0.25f) << "gone live after a load";
    OnMessageThread([&] { instrument.Params().CreateSlotParameters(SlotData{1, 0, true}, 0); });
}

} // namespace
