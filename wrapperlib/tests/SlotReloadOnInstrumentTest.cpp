// A part slot of the running instrument takes a second instrument whose description lies in a
// folder of its own: its parameters are read once, it keeps its settings where the user has no
// folder for it, and a broken description leaves the part empty.

#include "LogTestSupport.h"
#include "RunningInstrumentSupport.h"
#include "TempFolder.h"

#include "NorvaneProcessor/PlugInsManager.h"
#include "actions/SamplesManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamIdLookup.h"
#include "VST3/BaseParameter.h"
#include "VST3/ReservedIdTables.h"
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
constexpr InstrumentId kSyncedPartInstrument = 12;

// A part's description with these host parameters and no internal ones.
std::string PartDescription(std::initializer_list<const char*> parameters)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode version=\"1.0.0\">\n  <vst>\n";
    for (const char* name : parameters)
        text += std::string("    <param name=\"") + name + "\"/>\n";
    return text + "  </vst>\n  <internal/>\n</rootnode>\n";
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
        OnMessageThread([&] { instrument.SetSlotInstrument(1, part); });
    }

    static std::optional<ParamId> Drive(BaseController& instrument)
    {
        return OnMessageThread([&] { return instrument.FindParamId(1, "Drive"); });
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
    EXPECT_EQ(OnMessageThread([&] { return instrument.GetSlotInstrument(1); }), kTwiceInstrument);
    const std::optional<ParamId> index = GetParamIdFromName(kTwiceInstrument, "Drive");
    ASSERT_TRUE(index.has_value());
    EXPECT_FALSE(GetParameterDescriptors(kTwiceInstrument).GetDescriptor(*index).HasFlag(ParamFlags::MidiAssignable))
        << "a part's parameters are reached through its own controller table";
    OnMessageThread([&] { instrument.SetParamValue(BaseController::kOriginHost, *drive, ParamValue(0.25f)); });

    SetPart(instrument, kTwiceInstrument);
    EXPECT_EQ(OnMessageThread([&] { return instrument.GetParamFloatValue(*drive); }), 0.25f);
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
    EXPECT_EQ(OnMessageThread([&] { return instrument.GetSlotInstrument(1); }), 0u);
    EXPECT_FALSE(Drive(instrument).has_value());
    OnMessageThread([&] {
        EXPECT_TRUE(instrument.GetSlotState(1).mVstParams.empty());
        EXPECT_TRUE(instrument.GetSlotState(1).mInternalParams.empty());
        // An engine set up for parts holds none for it either.
        const std::vector<ProcessorInstance>& engines = instrument.GetPlugInsManager()->GetActiveInstances();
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
    const auto prefsPath = [&] { return OnMessageThread([&] { return instrument.GetSlotState(1).mPreferences.GetPath(); }); };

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
    EXPECT_EQ(OnMessageThread([&] { return instrument.GetSlotInstrument(1); }), 0u);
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
                instrument.GetReservedTables(1).mMidiControllers[row][column];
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
        EXPECT_TRUE(instrument.LoadInstrumentParamFile(kPreparedPartInstrument).mLoaded);
        instrument.CreateSlotParameters(prepared, kPreparedPartInstrument);
        instrument.CreateAndAddAllParamActions(prepared, NameOf(kPreparedPartInstrument));
        const SamplesManager* samples = instrument.GetSlotState(1, true).mActions.mSamplesManager.get();
        return samples != nullptr ? samples->GetWatchedParamIds() : std::vector<ParamId>{};
    });
    EXPECT_EQ(watched, (std::vector<ParamId>{index("Wave"), index("WavePath")}));
    EXPECT_EQ(OnMessageThread([&] { return instrument.GetSlotState(1).mActions.mSamplesManager.get(); }), nullptr)
        << "the playing part keeps its own actions";
    OnMessageThread([&] { instrument.CreateSlotParameters(SlotData{1, 0, true}, 0); });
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
            return instrument.GetSlotState(1).mActions.mSamplesManager.get();
        });
    };
    Follower follower;
    follower.followed = liveSamples();
    ASSERT_NE(follower.followed, nullptr);
    OnMessageThread([&] { follower.followed->AddListener(&follower); });

    ISamplesManager* const prepared = OnMessageThread([&]() -> ISamplesManager* {
        const SlotData loading{1, kReloadedSamplesInstrument, true};
        instrument.CreateSlotParameters(loading, kReloadedSamplesInstrument);
        instrument.CreateAndAddAllParamActions(loading, NameOf(kReloadedSamplesInstrument));
        return instrument.GetSlotState(1, true).mActions.mSamplesManager.get();
    });
    ASSERT_NE(prepared, nullptr);
    OnMessageThread([&] { instrument.SwapSlotSets(1, true); });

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
        instrument.CreateSlotParameters(SlotData{1, kSyncedPartInstrument, true}, kSyncedPartInstrument);
        const auto params = [&](const Case& c) -> std::pair<BaseParameter*, BaseParameter*> {
            const std::optional<ParamId> id = instrument.FindParamId(1, c.name);
            if (!id)
                return {nullptr, nullptr};
            return {instrument.FindParamInterface(*id, 0), instrument.FindParamInterface(*id, 1)};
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
        instrument.SyncLoadingSetAfterLoad(1);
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

} // namespace
