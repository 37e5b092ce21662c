/*
 * Checks the tables of parameters that are added to an instrument's declared ones: a host-visible
 * list and an internal list, each in a fixed order. The Make functions return descriptors, and the
 * InsertHost and InsertInternal helpers give them the next free ids. CompleteHostParameters runs
 * after the insertion, because it records ids such as the first helper and the controller
 * bindings. Positions matter as much as names, so the tests pin counts, indices and single
 * columns. The context passed in decides on variants such as the MIDI CC helpers, the mapping
 * slots and the controller's items.
 */
#include "NorvaneProcessor/ReservedParameters.h"

#include "NorvaneProcessor/PluginHostNames.h"
#include "XmlTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace Norvane::WrapperLib;
using namespace Norvane::WrapperLib::ReservedParameters;
using XmlTestSupport::LogCapture;
using XmlTestSupport::ThrownMessage;

namespace {

constexpr std::int32_t kMainProcessor = 3;

// A complete context for the main instrument, on which every Make call here succeeds. Tests copy
// it and change one aspect, such as clearing mMainProcessorIndex, so a different result can be
// traced to that change.
ReservedParameterContext MainContext()
{
    ReservedParameterContext context;
    context.mInstrumentId = 2;
    context.mMainInstrument = true;
    context.mMainProcessorName = "Tarsel3";
    context.mMainProcessorIndex = kMainProcessor;
    context.mFilePath = "/resources/Tarsel3.xml";
    return context;
}

// A bare declaration as a description could contain it: only the two names are set and the rest
// stays as a fresh descriptor has it.
ParameterDescriptor Declared(const std::string& name)
{
    ParameterDescriptor descriptor;
    descriptor.name = name;
    descriptor.display_name = name;
    return descriptor;
}

// What the description reader does with each record: the next index of the chosen list.
void InsertHost(ParameterDescriptors& owner, std::vector<ParameterDescriptor> descriptors)
{
    for (auto& descriptor : descriptors)
        owner.AddDescriptor(std::move(descriptor), static_cast<ParamId>(owner.GetNbVstParams()));
}

void InsertInternal(ParameterDescriptors& owner, std::vector<ParameterDescriptor> descriptors)
{
    for (auto& descriptor : descriptors)
        owner.AddDescriptor(std::move(descriptor), kInternalParamBit | static_cast<ParamId>(owner.GetNbInternalParams()));
}

std::vector<std::string> Names(const std::vector<ParameterDescriptor>& descriptors)
{
    std::vector<std::string> names;
    for (const auto& descriptor : descriptors)
        names.push_back(descriptor.name);
    return names;
}

// A line matches only if category, level and the complete last field agree. Because the tail
// begins with the separator, looking for "[XML] Init Vst Reserved parameters." does not match the
// line that ends in "parameters done.".
bool HasLine(const LogCapture& log, const std::string& category, int level, const std::string& message)
{
    for (const auto& line : log.Lines())
    {
        const std::string tail = " | " + message + "\n";
        // The size test has to come before compare: for a line shorter than the tail the unsigned
        // subtraction would wrap round and compare would throw std::out_of_range.
        if (line.find("| " + category + " ") != std::string::npos &&
            line.find(std::string("| ") + CLog::LevelName(level)) != std::string::npos && line.size() >= tail.size() &&
            line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    }
    return false;
}

// The columns every reserved parameter sets; the remaining ones keep the fresh record's values.
void ExpectSavedFlags(const ParameterDescriptor& d, std::uint64_t saved, bool notSetModified, bool ignoreOnLoad)
{
    SCOPED_TRACE(d.name);
    // Masking with all three bits and comparing for equality also catches a saved bit that is set
    // but not expected.
    constexpr std::uint64_t kSaved = ParamFlags::SavedInState | ParamFlags::SavedInPreset | ParamFlags::SavedInPrefFile;
    EXPECT_EQ(d.mFlags & kSaved, saved);
    EXPECT_EQ(d.HasFlag(ParamFlags::NotSetModified), notSetModified);
    EXPECT_EQ(d.HasFlag(ParamFlags::IgnoreOnLoad), ignoreOnLoad);
}

void ExpectFloatDefault(const ParameterDescriptor& d, float value)
{
    SCOPED_TRACE(d.name);
    // An assertion in a helper leaves only the helper, so the calling test goes on with its next
    // check or row.
    ASSERT_TRUE(d.mDefaultValue.IsFloat());
    EXPECT_EQ(d.mDefaultValue.GetLength(), 4u);
    // Compared exactly: the defaults are plain literals that are handed through, not results of a
    // calculation.
    EXPECT_EQ(d.mDefaultValue.GetFloat(), value);
}

// Each item's value has to equal its position, so an item inserted in the middle would shift the
// values of all later ones.
void ExpectItems(const ParameterDescriptor& d, const std::vector<std::string>& texts)
{
    SCOPED_TRACE(d.name);
    EXPECT_TRUE(d.mDiscrete);
    ASSERT_NE(d.mItemList, nullptr);
    EXPECT_EQ(d.mItemList->mTexts, texts);
    ASSERT_EQ(d.mItemList->mValues.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(d.mItemList->mValues[i], static_cast<std::int32_t>(i));
    EXPECT_TRUE(d.mItemList->mAutomaticValues);
}

// Both ends are included and an empty first is left out. Numbered("All", 1, 16) gives 17 texts,
// and Numbered("", 0, 127) gives 128.
std::vector<std::string> Numbered(const std::string& first, int from, int to)
{
    std::vector<std::string> texts;
    if (!first.empty())
        texts.push_back(first);
    for (int i = from; i <= to; ++i)
        texts.push_back(std::to_string(i));
    return texts;
}

} // namespace

// The 2174 reserved parameters are 16 program changes, 29 browsing and hardware rows, 49 MPE
// receivers and 16 * 130 = 2080 helpers. All of them follow the three declared ones, so each index
// is written as k plus an offset.
TEST(ReservedHostParameters, MainInstrumentFollowsTheDeclaredOnesInFixedOrder)
{
    ParameterDescriptors owner;
    const std::size_t k = 3;
    // A host MIDI controller sits between two ordinary parameters, so the fixed order is checked
    // behind a mixed list.
    InsertHost(owner, {Declared("Cutoff"), Declared("VST3_PitchBend"), Declared("Volume")});
    const ReservedParameterContext context = MainContext();

    AddHostMidiChannelParams(owner);
    auto reserved = MakeHostParameters(owner, context);
    // Compared against both the constant and HostParameterCount, which has to predict the size
    // from the context alone. The test stops here if they differ, since every index below depends
    // on it.
    ASSERT_EQ(reserved.size(), kMainHostCount);
    ASSERT_EQ(HostParameterCount(context), kMainHostCount);
    InsertHost(owner, std::move(reserved));
    CompleteHostParameters(owner, context);

    ASSERT_EQ(owner.GetNbVstParams(), k + 2174);
    const struct
    {
        std::size_t index;
        const char* name;
    } landmarks[] = {
        {k, "VST_ProgramChange_0"},
        {k + 15, "VST_ProgramChange_15"},
        {k + 16, "Select Preset Timeout"},
        {k + 27, "Previous Preset"},
        {k + 28, "Next Preset"},
        {k + 44, "HardwareBackControl"},
        {k + 45, "MPE_PitchBend_0"},
        {k + 61, "MPE_Aftertouch_0"},
        {k + 77, "MPE_Brightness_0"},
        {k + 93, "MPE_GlobalBrightness"},
        {k + 94, "MIDI CC helper 0 [1]"},
        {k + 94 + 130, "MIDI CC helper 0 [2]"},
        {k + 2173, "MIDI CC helper 129 [16]"},
    };
    for (const auto& [index, name] : landmarks)
        EXPECT_EQ(owner.GetDescriptor(static_cast<ParamId>(index)).name, name) << index;

    // For channel 7 and controller 64 the sum is 97 + 6 * 130 + 64 = 941, which must be named
    // "MIDI CC helper 64 [7]". The pairs include both ends of the first and the last channel,
    // where an error of one would show.
    EXPECT_EQ(owner.mFirstMIDIHelper, k + 94);
    // The helper of (channel c, controller n) sits at first + (c - 1) * 130 + n.
    for (const auto& [channel, controller] : {std::pair{1, 0}, {1, 129}, {7, 64}, {16, 0}, {16, 129}})
        EXPECT_EQ(owner.GetDescriptor(owner.mFirstMIDIHelper + (channel - 1) * 130 + controller).name,
                  "MIDI CC helper " + std::to_string(controller) + " [" + std::to_string(channel) + "]");
    // Reserved-index check of the registry: the 94 before the helpers, and the helpers.
    EXPECT_FALSE(owner.IsReservedParameter(k - 1));
    EXPECT_TRUE(owner.IsReservedParameter(k));
    EXPECT_TRUE(owner.IsReservedParameter(k + 2173));
}

// Without the helpers the list ends at the global brightness receiver, 16 + 29 + 49 = 94 entries.
// mFirstMIDIHelper then has to keep its all-ones value even after CompleteHostParameters, so that
// no real id is taken for a helper.
TEST(ReservedHostParameters, OtherInstrumentsHaveNoMidiCcHelpers)
{
    ParameterDescriptors owner;
    ReservedParameterContext context = MainContext();
    context.mMainInstrument = false;
    auto reserved = MakeHostParameters(owner, context);
    EXPECT_EQ(reserved.size(), kHostCount);
    EXPECT_EQ(HostParameterCount(context), 94u);
    EXPECT_EQ(reserved.back().name, "MPE_GlobalBrightness");
    InsertHost(owner, std::move(reserved));
    CompleteHostParameters(owner, context);
    EXPECT_EQ(owner.mFirstMIDIHelper, 0xFFFFFFFFu);
}

// The first message comes from making the descriptors and the second from completing them. The
// middle check shows that inserting alone does not report the work as done.
TEST(ReservedHostParameters, InitAndDoneAreLoggedAroundTheInsertion)
{
    LogCapture log({"description"});
    ParameterDescriptors owner;
    InsertHost(owner, MakeHostParameters(owner, MainContext()));
    EXPECT_TRUE(HasLine(log, "description", CLog::Info, "[XML] Init Vst Reserved parameters."));
    EXPECT_FALSE(HasLine(log, "description", CLog::Info, "[XML] Init Vst Reserved parameters done."));
    CompleteHostParameters(owner, MainContext());
    EXPECT_TRUE(HasLine(log, "description", CLog::Info, "[XML] Init Vst Reserved parameters done."));
}

// The channel in these names counts from 0, up to VST_ProgramChange_15, whereas the MIDI CC
// helpers count theirs from 1. The value 1.0 must format as "127", the last of the 128 programs.
TEST(ReservedHostParameters, ProgramChangeParametersShareOneListOf128Programs)
{
    ParameterDescriptors owner;
    const auto descriptors = MakeProgramChangeParameters(owner);
    ASSERT_EQ(descriptors.size(), 16u);
    for (std::size_t channel = 0; channel < descriptors.size(); ++channel)
    {
        const ParameterDescriptor& d = descriptors[channel];
        EXPECT_EQ(d.name, "VST_ProgramChange_" + std::to_string(channel));
        EXPECT_EQ(d.display_name, d.name);
        EXPECT_EQ(d.mHostFlags, HostFlags::ProgramChange);
        EXPECT_EQ(d.mProcessorTarget, ProcessorTarget::NotTransmitted);
        EXPECT_FALSE(d.HasFlag(ParamFlags::MidiAssignable));
        ExpectSavedFlags(d, 0, false, true);
        ExpectFloatDefault(d, 0.0f);
        ExpectItems(d, Numbered("", 0, 127));
    }
    EXPECT_EQ(FormatParamValue(descriptors[0], ParamValue(1.0f), false), "127");
}

// The rows are addressed by position elsewhere, so the order is part of what is checked. The first
// 11 rows, up to SendValuesToMIDIController, rest at 0.5 and the other 18 at 0.
TEST(ReservedHostParameters, BrowsingAndHardwareControlsRowByRow)
{
    const struct
    {
        const char* name;
        const char* displayName;
        bool assignable;
        float defaultValue;
    } expected[] = {
        {"Select Preset Timeout", "Select Preset Timeout", false, 0.5f},
        {"Browse Preset", "Navigate through presets", true, 0.5f},
        {"Validate Preset", "Select Preset", true, 0.5f},
        {"Browse Filter", "Navigate through filters", true, 0.5f},
        {"Validate Filter", "Add/Remove selected filter", true, 0.5f},
        {"Select Multi Filter", "Select Multi Filter", false, 0.5f},
        {"Clear Filters", "Clear Filters", false, 0.5f},
        {"Active Filter Preset", "Active Filter Preset", false, 0.5f},
        {"Active Filter Category", "Active Filter Category", false, 0.5f},
        {"Browse Back", "Browse Back", false, 0.5f},
        {"SendValuesToMIDIController", "SendValuesToMIDIController", false, 0.5f},
        {"Previous Preset", "Previous Preset", true, 0.0f},
        {"Next Preset", "Next Preset", true, 0.0f},
        {"HW Controller Shift", "HW Controller Shift", false, 0.0f},
        {"Select TonedeckMk2 Filter", "Select TonedeckMk2 Filter", false, 0.0f},
        {"Oct Minus", "Oct Minus", false, 0.0f},
        {"Oct Plus", "Oct Plus", false, 0.0f},
        {"HardwareSaveControl", "Saves the current preset", true, 0.0f},
        {"HardwareUndoControl", "Undo the last action", true, 0.0f},
        {"HardwareRedoControl", "Redo the last action", true, 0.0f},
        {"HardwareDisplayControl1", "HardwareDisplayControl1", false, 0.0f},
        {"HardwareDisplayControl2", "HardwareDisplayControl2", false, 0.0f},
        {"HardwareDisplayControl3", "HardwareDisplayControl3", false, 0.0f},
        {"HardwareDisplayControl4", "HardwareDisplayControl4", false, 0.0f},
        {"HardwareDisplayControl5", "HardwareDisplayControl5", false, 0.0f},
        {"HardwareDisplayControl6", "HardwareDisplayControl6", false, 0.0f},
        {"HardwareDisplayControl7", "HardwareDisplayControl7", false, 0.0f},
        {"HardwareDisplayControl8", "HardwareDisplayControl8", false, 0.0f},
        {"HardwareBackControl", "HardwareBackControl", false, 0.0f},
    };
    const auto descriptors = MakeBrowsingParameters(MainContext());
    // Stops the test on a different count, because the loop indexes the expected array by the
    // descriptor's position.
    ASSERT_EQ(descriptors.size(), std::size(expected));
    for (std::size_t i = 0; i < descriptors.size(); ++i)
    {
        const ParameterDescriptor& d = descriptors[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(d.name, expected[i].name);
        EXPECT_EQ(d.display_name, expected[i].displayName);
        EXPECT_EQ(d.HasFlag(ParamFlags::MidiAssignable), expected[i].assignable);
        ExpectFloatDefault(d, expected[i].defaultValue);
        EXPECT_EQ(d.mHostFlags, HostFlags::ReadOnly);
        EXPECT_EQ(d.mProcessorTarget, ProcessorTarget::NotTransmitted);
        EXPECT_FALSE(d.mDiscrete);
        EXPECT_EQ(d.mFlags & (ParamFlags::SavedInState | ParamFlags::SavedInPreset), 0u);
        EXPECT_TRUE(d.HasFlag(ParamFlags::IgnoreOnLoad));
    }
}

// The choice depends on the file name without folder and extension: both slash styles count as
// separators, a bare name works too, and a folder of that name does not count. The name must match
// as a whole and in its case. The two rows are renamed and not removed, so the list keeps 29
// entries and row 13 stays where it is.
TEST(ReservedHostParameters, OneProductDescriptionGetsUnusedPresetSteppingRows)
{
    const struct
    {
        const char* path;
        bool unused;
    } cases[] = {
        {"/resources/Ostrel.xml", true},
        {"Ostrel", true},
        {"C:\\resources\\Ostrel.xml", true},
        {"/resources/Ostrel.v2/Tarsel3.xml", false},
        {"/resources/Ostrel2.xml", false},
        {"/resources/ostrel.xml", false},
        {"", false},
    };
    for (const auto& [path, unused] : cases)
    {
        SCOPED_TRACE(path);
        ReservedParameterContext context = MainContext();
        context.mFilePath = path;
        const auto descriptors = MakeBrowsingParameters(context);
        ASSERT_EQ(descriptors.size(), 29u);
        EXPECT_EQ(descriptors[11].name, unused ? "Unused" : "Previous Preset");
        EXPECT_EQ(descriptors[12].name, unused ? "Unused2" : "Next Preset");
        EXPECT_EQ(descriptors[11].display_name, descriptors[11].name);
        EXPECT_EQ(descriptors[12].HasFlag(ParamFlags::MidiAssignable), !unused);
        ExpectFloatDefault(descriptors[12], 0.0f);
        EXPECT_EQ(descriptors[13].name, "HW Controller Shift");
    }
}

// Three groups of 16 channels and one global receiver make 49. Each one targets the main
// processor's parameter of its own name, and the bindings that lead a channel and controller to
// these ids exist only after insertion and completion.
TEST(ReservedHostParameters, MpeReceiversAreBoundToTheMainProcessorAndTheirControllers)
{
    ParameterDescriptors owner;
    const auto descriptors = MakeMpeParameters(MainContext());
    ASSERT_EQ(descriptors.size(), 49u);

    std::vector<std::string> names;
    for (const char* group : {"MPE_PitchBend_", "MPE_Aftertouch_", "MPE_Brightness_"})
        for (int n = 0; n < 16; ++n)
            names.push_back(group + std::to_string(n));
    names.push_back("MPE_GlobalBrightness");
    EXPECT_EQ(Names(descriptors), names);

    for (std::size_t i = 0; i < descriptors.size(); ++i)
    {
        const ParameterDescriptor& d = descriptors[i];
        SCOPED_TRACE(d.name);
        EXPECT_EQ(d.display_name, d.name);
        EXPECT_EQ(d.processor_paramname, d.name);
        EXPECT_EQ(d.mProcessorIndex, kMainProcessor);
        EXPECT_EQ(d.mProcessorTarget, ProcessorTarget::Processor);
        EXPECT_EQ(d.mHostFlags, HostFlags::MidiController);
        EXPECT_FALSE(d.HasFlag(ParamFlags::MidiAssignable));
        EXPECT_EQ(d.mFlags & (ParamFlags::SavedInState | ParamFlags::SavedInPreset), 0u);
        EXPECT_TRUE(d.HasFlag(ParamFlags::IgnoreOnLoad));
        ExpectFloatDefault(d, 0.5f);
        EXPECT_EQ(d.mMapping.GetTypeIndex(), 1u);
        // Only the first 16, the pitch bends, are bipolar. Their default of 0.5 maps to -1 + 0.5 *
        // 2 = 0, while for the aftertouch and brightness receivers it maps to 0.5.
        EXPECT_EQ(d.mMapping.GetMin(), i < 16 ? -1.0f : 0.0f);
        EXPECT_EQ(d.mMapping.GetMax(), 1.0f);
    }
    // A centred pitch bend reads 0; the bipolar range shows in the value text.
    EXPECT_EQ(descriptors[0].mMapping.NormalizedToPlain(0.5f), 0.0f);

    InsertHost(owner, {Declared("VST3_AfterTouch")});
    // Has to be read before the receivers go in. The declared aftertouch parameter has taken id 0,
    // so the receivers start at 1.
    const ParamId firstMpe = static_cast<ParamId>(owner.GetNbVstParams());
    InsertHost(owner, descriptors);
    CompleteHostParameters(owner, MainContext());
    const auto& bindings = owner.GetMidiControllerBindings();
    for (std::int32_t n = 0; n < 16; ++n)
    {
        // The key is a pair of channel and controller: 129 is pitch bend and 128 aftertouch, as in
        // the host controller table further down, and 74 leads to brightness. For channel 2 the
        // three ids are 1 + 2 = 3, 1 + 16 + 2 = 19 and 1 + 32 + 2 = 35.
        EXPECT_EQ(bindings.at({n, 129}), firstMpe + n);
        EXPECT_EQ(bindings.at({n, 128}), firstMpe + 16 + n);
        EXPECT_EQ(bindings.at({n, 74}), firstMpe + 32 + n);
    }
    // Channel -1 holds the bindings that belong to no single channel.
    EXPECT_EQ(bindings.at({-1, 74}), firstMpe + 48);
    // The host aftertouch parameter is declared, the host pitch bend one is not.
    EXPECT_EQ(bindings.at({-1, 128}), 0u);
    EXPECT_FALSE(bindings.contains({-1, 129}));
    EXPECT_EQ(bindings.size(), 16u * 3 + 2);
}

// An empty processor index has to stop the work with an exception, and MakeHostParameters must let
// it through instead of returning a shorter list. The log names the processor that was looked for,
// which the exception's text does not.
TEST(ReservedHostParameters, MissingMainProcessorStopsBeforeAnyMpeReceiver)
{
    LogCapture log({"description"});
    ParameterDescriptors owner;
    ReservedParameterContext context = MainContext();
    context.mMainProcessorName = "Ghost";
    context.mMainProcessorIndex.reset();

    EXPECT_EQ(ThrownMessage([&] { MakeMpeParameters(context); }), "No main processor !");
    EXPECT_EQ(ThrownMessage([&] { MakeHostParameters(owner, context); }), "No main processor !");
    EXPECT_TRUE(HasLine(log, "description", CLog::Error, "ProcessorDescriptors: processor not found: Ghost"));
    // The groups before the receivers do not depend on the engine.
    EXPECT_EQ(MakeBrowsingParameters(context).size(), 29u);
}

// The helpers run controller by controller within a channel, so entry 130 + 128 = 258 is
// controller 128 of channel 2. Their default and reset value of -1 lies outside the normalized
// range of 0 to 1, and unlike the other host rows checked here they are not ignored on load.
TEST(ReservedHostParameters, MidiCcHelpersColumns)
{
    const auto helpers = MakeMidiCcHelpers();
    ASSERT_EQ(helpers.size(), 2080u);
    EXPECT_EQ(helpers[7].name, "MIDI CC helper 7 [1]");
    EXPECT_EQ(helpers[7].display_name, "MIDI CC helper 7 [1]");
    EXPECT_EQ(helpers[130 + 128].name, "MIDI CC helper 128 [2]");
    for (const ParameterDescriptor& d : helpers)
    {
        ExpectFloatDefault(d, -1.0f);
        EXPECT_EQ(d.resetvalnorm, -1.0f);
        EXPECT_EQ(d.mHostFlags, HostFlags::MidiController);
        EXPECT_EQ(d.mProcessorTarget, ProcessorTarget::NotTransmitted);
        EXPECT_FALSE(d.HasFlag(ParamFlags::MidiAssignable));
        ExpectSavedFlags(d, 0, false, false);
    }
}

// A group is keyed by controller number and starts with the channel-independent parameter. The
// channel variants join the existing group and open none of their own, which is why the number of
// groups stays equal to the table's.
TEST(ReservedHostParameters, HostMidiControllersAreGroupedWithTheirChannelVariants)
{
    const struct
    {
        const char* name;
        std::int32_t controller;
    } controllers[] = {
        {"VST3_PitchBend", 129},        {"VST3_AfterTouch", 128},        {"VST3_CtrlSustainOnOff", 64},
        {"VST3_CtrlSustenutoOnOff", 66}, {"VST3_CtrlSoftPedalOnOff", 67}, {"VST3_CtrlExpression", 11},
        {"VST3_CtrlModWheel", 1},       {"VST3_CtrlBreath", 2},          {"VST3_CtrlAllNotesOff", 123},
        {"VST3_CtrlAllSoundsOff", 120}, {"VST3_CtrlOmniModeOff", 124},   {"VST3_CtrlOmniModeOn", 125},
        {"VST3_CtrlPolyModeOnOff", 126}, {"VST3_CtrlPolyModeOn", 127},
    };
    ParameterDescriptors owner;
    for (const auto& [name, controller] : controllers)
        InsertHost(owner, {Declared(name)});
    for (int channel = 1; channel <= 16; ++channel)
        InsertHost(owner, {Declared("Channel" + std::to_string(channel) + "_VST3_CtrlModWheel")});

    AddHostMidiChannelParams(owner);
    const auto& groups = owner.GetMidiChannelGroups();
    ASSERT_EQ(groups.size(), std::size(controllers));
    for (std::size_t i = 0; i < std::size(controllers); ++i)
    {
        SCOPED_TRACE(controllers[i].name);
        ASSERT_TRUE(groups.contains(controllers[i].controller));
        EXPECT_EQ(groups.at(controllers[i].controller).front(), static_cast<ParamId>(i));
    }
    // The general modulation wheel plus 16 channel variants make 17 entries. Index n of the group
    // is therefore channel n: the 14 table entries take ids 0 to 13, the variants start at 14, and
    // channel 4 is 14 + 3 = 17.
    EXPECT_EQ(groups.at(1).size(), 17u);
    EXPECT_EQ(groups.at(1)[4], static_cast<ParamId>(std::size(controllers) + 3)); // Channel4_VST3_CtrlModWheel
}

// Compares the full internal list with a hand-written table: 5 leading rows, 2 * 20 mapping slots
// and 18 trailing rows make 63. A new internal parameter needs its row here at the same position,
// because ids follow from the order.
TEST(ReservedInternalParameters, EveryRowInOrderWithItsColumns)
{
    // How a row is tied to the engine. None leaves the processor's parameter name empty, NameOnly
    // sets the name but transmits nothing and keeps the index at -1, and Main sets the name, the
    // target and the main processor's index.
    enum Engine
    {
        None,
        NameOnly,
        Main
    };
    constexpr std::uint64_t S = ParamFlags::SavedInState, P = ParamFlags::SavedInPreset,
                            F = ParamFlags::SavedInPrefFile;
    struct Row
    {
        std::string name;
        std::string displayName;
        std::string description;
        // An empty optional selects the data branch of the checks below, so a row with a float
        // default leaves dataSize at 0 unused.
        std::optional<float> floatDefault; // empty: zero data block of dataSize bytes
        std::uint64_t dataSize;
        std::vector<std::string> items;
        std::uint64_t saved;
        bool nsm;
        bool iol;
        Engine engine;
        std::uint32_t hostFlags;
    };
    const std::vector<std::string> offOn{"Off", "On"};
    const std::vector<std::string> channels = Numbered("All", 1, 16);
    const std::vector<std::string> hosts(kPluginHostNames.begin(), kPluginHostNames.end());
    std::vector<Row> rows = {
        {"CPU", "CPU", "", 0.0f, 0, {}, 0, true, false, None, 1},
        {"MIDI Channel", "MIDI Channel", "Defines the instrument input MIDI channel", 0.0f, 0, channels, S | F, true,
         false, None, 1},
        {"MIDI Assign", "MIDI Assign", "Enables the MIDI learn mode", 0.0f, 0, offOn, 0, true, true, None, 1},
        {"ParamIdMidiAssignmentChanged", "ParamIdMidiAssignmentChanged", "", std::nullopt, 24, {}, 0, true, true,
         None, 1},
        {"CurrentParamIdSelectedForMidiCCAssignment", "CurrentParamIdSelectedForMidiCCAssignment", "", -1.0f, 0, {},
         0, true, true, None, 1},
    };
    // Taken before the slots are added, so it is 5 and the slots cover rows 5 to 44. The checks on
    // the default bytes and on mMappingRoles use this range.
    const std::size_t firstMapped = rows.size();
    // All 20 slots of the first prefix come before those of the second, so __HW_Mapped__0 is at
    // row 5 + 20 = 25.
    for (const char* prefix : {"__Mapped__", "__HW_Mapped__"})
        for (int i = 0; i < 20; ++i)
            rows.push_back({prefix + std::to_string(i), prefix + std::to_string(i), "", std::nullopt, 4, {}, S | P,
                            false, false, None, 1});
    const std::vector<Row> tail = {
        {"MIDI Controller", "MIDI Controller", "Sets the MIDI Controller type for the MIDI mapping", 0.5f, 0,
         {"Tonedeck", "Generic"}, 0, false, true, None, 2},
        {"MidiControllerName", "MidiControllerName", "", std::nullopt, 32, {}, S, true, false, None, 2},
        {"Hardware Display", "Hardware Display", "", std::nullopt, 1024, {}, 0, true, false, None, 1},
        {"Preview Mode", "Preview Mode", "", 0.0f, 0, {}, 0, true, false, None, 1},
        {"Hardware TonedeckMk2 Filter Display", "Hardware TonedeckMk2 Filter Display", "", 0.0f, 0,
         {"Off", "Btn1", "Btn2", "Btn3", "Btn4", "Btn5", "Btn6", "Btn7", "Btn8", "Btn9"}, 0, true, false, None, 1},
        {"Hardware TonedeckMk2 Filter Mode", "Hardware TonedeckMk2 Filter Mode", "", 0.0f, 0, {"Category", "Preset"},
         0, true, false, None, 1},
        {"MIDITakeOverMode", "Fader Pick-Up Mode", "", 1.0f, 0, {"None", "Hook", "Scale"}, F, true, false, None, 1},
        {"GUI Visible", "GUI Visible", "", 0.0f, 0, offOn, 0, true, false, Main, 1},
        {"PluginHostType", "PluginHostType", "", 0.0f, 0, hosts, 0, true, false, NameOnly, 1},
        {"PolyLimiter", "PolyLimiter", "", 0.0f, 0, Numbered("None", 1, 512), 0, true, false, Main, 1},
        {"PolyBudget", "PolyBudget", "", 0.0f, 0, Numbered("None", 1, 1000), 0, true, false, Main, 1},
        {"PolyMaxAllowedCPU", "PolyMaxAllowedCPU", "", 0.0f, 0, {}, 0, true, false, Main, 1},
        {"HardwareMappingChanged", "HardwareMappingChanged", "", 0.0f, 0, offOn, P, false, false, None, 1},
        {"EnableAccessibility", "EnableAccessibility", "", 1.0f, 0, offOn, 0, true, true, NameOnly, 1},
        {"HardwareReceiveSoftConnect", "Hardware Receive Soft Connect", "", 1.0f, 0, offOn, 0, true, true, None, 2},
        {"HardwareSendSoftConnect", "Hardware Send Soft Connect", "", 1.0f, 0, offOn, 0, true, true, None, 2},
        {"WarnSafetyClip", "WarnSafetyClip", "", 0.0f, 0, {}, 0, true, false, None, 1},
        {"GlobalInputMidiChannel", "GlobalInputMidiChannel", "Defines the global input MIDI channel", 0.0f, 0,
         channels, S | F, true, false, None, 1},
    };
    rows.insert(rows.end(), tail.begin(), tail.end());
    ASSERT_EQ(rows.size(), 63u);

    ParameterDescriptors owner;
    ReservedParameterContext context = MainContext();
    // Supplies the items of the "MIDI Controller" row. The list in the context is empty by
    // default, and the next test shows the single item that results from that.
    context.mConstructionList = {"Tonedeck", "Generic"};
    const auto descriptors = MakeInternalParameters(owner, context);
    ASSERT_EQ(descriptors.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const Row& row = rows[i];
        const ParameterDescriptor& d = descriptors[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(d.name, row.name);
        EXPECT_EQ(d.display_name, row.displayName);
        EXPECT_EQ(d.text_desc, row.description);
        if (row.floatDefault)
        {
            ExpectFloatDefault(d, *row.floatDefault);
        }
        else
        {
            ASSERT_TRUE(d.mDefaultValue.IsData());
            EXPECT_EQ(d.mDefaultValue.GetLength(), row.dataSize);
            // The mapping slots start with every byte at 0xFF, while the other data defaults start
            // zeroed.
            const std::vector<std::byte> expected(row.dataSize, i >= firstMapped && i < firstMapped + 40
                                                                    ? std::byte{0xFF}
                                                                    : std::byte{0});
            EXPECT_EQ(std::memcmp(d.mDefaultValue.GetData(), expected.data(), row.dataSize), 0);
            // Blocks of more than 16 bytes are kept on the heap: 24, 32 and 1024 bytes are heap
            // data, while the 4 bytes of a mapping slot stay inline.
            EXPECT_EQ(d.mDefaultValue.GetKind(), row.dataSize > 16 ? ParamValue::HeapData : ParamValue::InlineData);
        }
        if (row.items.empty())
        {
            EXPECT_FALSE(d.mDiscrete);
            // A row without items must have no list at all, not an empty one, and must not be
            // discrete.
            EXPECT_EQ(d.mItemList, nullptr);
        }
        else
        {
            ExpectItems(d, row.items);
        }
        ExpectSavedFlags(d, row.saved, row.nsm, row.iol);
        EXPECT_FALSE(d.HasFlag(ParamFlags::MidiAssignable));
        EXPECT_EQ(d.mHostFlags, row.hostFlags);
        EXPECT_EQ(d.mProcessorTarget, row.engine == Main ? ProcessorTarget::Processor : ProcessorTarget::NotTransmitted);
        EXPECT_EQ(d.processor_paramname, row.engine == None ? "" : row.name);
        EXPECT_EQ(d.mProcessorIndex, row.engine == Main ? kMainProcessor : -1);
        EXPECT_EQ(d.mMappingRoles, (i >= firstMapped && i < firstMapped + 40) ? 0x4u : 0u);
    }
}

// The host names double as the items of "PluginHostType", where an item's value is its position.
// Pinning one name in the middle and the last one shows when an insertion has shifted the numbers
// behind it.
TEST(ReservedInternalParameters, HostKindsAndDefaultItems)
{
    EXPECT_EQ(kPluginHostNames[38], "Studio One");
    EXPECT_EQ(kPluginHostNames.back(), "Waveform");

    ParameterDescriptors owner;
    const auto descriptors = MakeInternalParameters(owner, MainContext());
    // The explicit return type keeps this a reference; plain deduction would copy the descriptor
    // at each call. A missing name throws, so it fails the test with that name in the message.
    const auto find = [&](const std::string& name) -> const ParameterDescriptor& {
        for (const auto& d : descriptors)
            if (d.name == name)
                return d;
        throw std::runtime_error("missing " + name);
    };
    const struct
    {
        const char* name;
        const char* text;
    } defaults[] = {
        {"MIDI Channel", "All"},
        {"GlobalInputMidiChannel", "All"},
        {"MIDITakeOverMode", "Scale"},
        {"MIDI Controller", "None"}, // empty construction list: a single item
        {"PolyLimiter", "None"},
        {"EnableAccessibility", "On"},
    };
    // Ties the normalized default to the text a user sees: the takeover mode's 1.0 has to select
    // the last of its three items, "Scale".
    for (const auto& [name, text] : defaults)
    {
        const ParameterDescriptor& d = find(name);
        EXPECT_EQ(FormatParamValue(d, d.mDefaultValue, false), text) << name;
    }
    EXPECT_EQ(find("MIDI Controller").mItemList->mTexts.size(), 1u);
    // "None" takes position 0, so the number n sits at position n and the last value of the 513
    // items is 512.
    EXPECT_EQ(find("PolyLimiter").mItemList->mValues.back(), 512);
    EXPECT_EQ(find("PolyBudget").mItemList->mTexts.back(), "1000");
}

// Switching the setting off drops the 40 slots in one piece and nothing else: the five rows before
// them keep their indices, and "MIDI Controller" moves up from row 45 to row 5.
TEST(ReservedInternalParameters, TimbrehallSettingDecidesOnTheMappingSlots)
{
    ParameterDescriptors owner;
    ReservedParameterContext context = MainContext();
    EXPECT_EQ(MakeInternalParameters(owner, context)[5].name, "__Mapped__0");
    context.mTimbrehallParams = false;
    const auto descriptors = MakeInternalParameters(owner, context);
    ASSERT_EQ(descriptors.size(), kInternalCountWithoutTimbrehall);
    EXPECT_EQ(descriptors[4].name, "CurrentParamIdSelectedForMidiCCAssignment");
    EXPECT_EQ(descriptors[5].name, "MIDI Controller");
    EXPECT_EQ(descriptors.back().name, "GlobalInputMidiChannel");
}

// Two of the leading rows, when already declared, are left out of the made list with a warning, so
// inserting the other 61 completes the 63. The declared ones keep their own ids: "MIDI Channel"
// stays at 0, although the fixed order puts "CPU" first.
TEST(ReservedInternalParameters, DeclaredFirstRowsAreKeptLaterOnesCollide)
{
    LogCapture log({"description"});
    ParameterDescriptors owner;
    InsertInternal(owner, {Declared("MIDI Channel"), Declared("CPU")});
    const auto descriptors = MakeInternalParameters(owner, MainContext());
    EXPECT_EQ(descriptors.size(), 61u);
    EXPECT_EQ(descriptors.front().name, "MIDI Assign");
    EXPECT_TRUE(HasLine(log, "description", CLog::Warning,
                        "Internal parameter MIDI Channel is automatically added on the ContentLoader - please remove "
                        "it from the param xml file"));
    EXPECT_TRUE(HasLine(log, "description", CLog::Warning,
                        "Internal parameter CPU is automatically added on the ContentLoader - please remove it from "
                        "the param xml file"));
    InsertInternal(owner, descriptors);
    EXPECT_EQ(owner.GetNbInternalParams(), 63u);
    EXPECT_EQ(owner.GetDescriptor(kInternalParamBit | 0).name, "MIDI Channel");
    // A host-visible declaration counts as well: the name table covers both lists.
    ParameterDescriptors hostOwner;
    InsertHost(hostOwner, {Declared("MIDI Assign")});
    EXPECT_EQ(MakeInternalParameters(hostOwner, MainContext()).size(), 62u);

    // "PolyBudget" belongs to the later rows, which are not matched against the declared names
    // beforehand. It is made a second time, and the run ends with the duplicate name error instead
    // of a warning.
    ParameterDescriptors collide;
    InsertInternal(collide, {Declared("PolyBudget")});
    EXPECT_EQ(ThrownMessage([&] { InsertInternal(collide, MakeInternalParameters(collide, MainContext())); }),
              "PolyBudget: duplicate parameter name.");
}

// Most rows, such as "CPU", need no processor, yet none are returned: the exception ends the whole
// call, so a caller never gets a partial list with shifted positions.
TEST(ReservedInternalParameters, MissingMainProcessorBuildsNothing)
{
    LogCapture log({"description"});
    ParameterDescriptors owner;
    ReservedParameterContext context = MainContext();
    context.mMainProcessorName.clear();
    context.mMainProcessorIndex.reset();
    EXPECT_EQ(ThrownMessage([&] { MakeInternalParameters(owner, context); }), "No main processor !");
    EXPECT_TRUE(HasLine(log, "description", CLog::Error, "ProcessorDescriptors: processor not found: "));
}
