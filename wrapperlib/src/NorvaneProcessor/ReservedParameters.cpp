/*
 * Builds, from constant tables and loops, the descriptors for parameters that come from code
 * rather than from the description being read. Each builder fills a ParameterDescriptor and
 * returns or hands over records, while the caller inserts them, so the order of rows and loops
 * here becomes the order of the records. Item lists are created in the ParameterDescriptors owner
 * and the records point to them, so the owner has to outlive the records. Several builders reuse
 * one record for a whole run of parameters, and a field set for one row stays set for the next
 * unless it is written again. CompleteHostParameters looks parameters up by name, so it has to run
 * after insertion and its names must match those the builders form.
 */
#include "NorvaneProcessor/ReservedParameters.h"

#include "CException.h"
#include "CLog.h"
#include "NorvaneProcessor/PluginHostNames.h"
#include "math/mapping/PotardMappingUtils.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>

namespace Norvane::WrapperLib::ReservedParameters {
namespace {

// The places a value can be saved. MakeInternalRecord clears all three before adding the row's own
// choice, so a descriptor's default flags cannot leak into an internal parameter.
constexpr std::uint64_t kSavedFlags = ParamFlags::SavedInState | ParamFlags::SavedInPreset | ParamFlags::SavedInPrefFile;
// Bit of the mapping-role set that marks a mapping parameter.
constexpr std::uint64_t kMappingParamRole = 0x4;

// Host MIDI controllers a description may declare as parameters, with the controller number each
// follows; 128 and 129 stand for channel aftertouch and pitch bend.
constexpr std::array<std::pair<std::string_view, std::int32_t>, 14> kHostMidiControllers = {{
    {"VST3_PitchBend", 129},
    {"VST3_AfterTouch", 128},
    {"VST3_CtrlSustainOnOff", 64},
    {"VST3_CtrlSustenutoOnOff", 66},
    {"VST3_CtrlSoftPedalOnOff", 67},
    {"VST3_CtrlExpression", 11},
    {"VST3_CtrlModWheel", 1},
    {"VST3_CtrlBreath", 2},
    {"VST3_CtrlAllNotesOff", 123},
    {"VST3_CtrlAllSoundsOff", 120},
    {"VST3_CtrlOmniModeOff", 124},
    {"VST3_CtrlOmniModeOn", 125},
    {"VST3_CtrlPolyModeOnOff", 126},
    {"VST3_CtrlPolyModeOn", 127},
}};

// Uses the same numbering as kHostMidiControllers, where 128 and 129 extend the 0 to 127 range of
// real MIDI controllers.
constexpr std::int32_t kPitchBendController = 129;
constexpr std::int32_t kAftertouchController = 128;
constexpr std::int32_t kBrightnessController = 74;
// Takes the place of a channel number in a binding that is not tied to one channel. Real channels
// are passed as 0 to 15.
constexpr std::int32_t kAnyChannel = -1;

// One browsing or hardware control. What the rows have in common is set once in
// MakeBrowsingParameters, so a row holds just what differs.
struct BrowsingRow
{
    std::string_view mName;
    std::string_view mDisplayName; // empty: the name
    bool mMidiAssignable;
};

// From "Previous Preset" on, the controls are buttons at rest: default 0.0 instead of 0.5.
constexpr std::size_t kFirstButtonRow = 11;

// Row position matters: kFirstButtonRow and the placeholder rows refer to rows by index, so
// inserting a row before "Previous Preset" means moving kFirstButtonRow too. Too many rows fail to
// compile, but too few would silently leave rows with empty names at the end.
constexpr std::array<BrowsingRow, kBrowsingCount> kBrowsingRows = {{
    {"Select Preset Timeout", "", false},
    {"Browse Preset", "Navigate through presets", true},
    {"Validate Preset", "Select Preset", true},
    {"Browse Filter", "Navigate through filters", true},
    {"Validate Filter", "Add/Remove selected filter", true},
    {"Select Multi Filter", "", false},
    {"Clear Filters", "", false},
    {"Active Filter Preset", "", false},
    {"Active Filter Category", "", false},
    {"Browse Back", "", false},
    {"SendValuesToMIDIController", "", false},
    {"Previous Preset", "", true},
    {"Next Preset", "", true},
    {"HW Controller Shift", "", false},
    {"Select TonedeckMk2 Filter", "", false},
    {"Oct Minus", "", false},
    {"Oct Plus", "", false},
    {"HardwareSaveControl", "Saves the current preset", true},
    {"HardwareUndoControl", "Undo the last action", true},
    {"HardwareRedoControl", "Redo the last action", true},
    {"HardwareDisplayControl1", "", false},
    {"HardwareDisplayControl2", "", false},
    {"HardwareDisplayControl3", "", false},
    {"HardwareDisplayControl4", "", false},
    {"HardwareDisplayControl5", "", false},
    {"HardwareDisplayControl6", "", false},
    {"HardwareDisplayControl7", "", false},
    {"HardwareDisplayControl8", "", false},
    {"HardwareBackControl", "", false},
}};

// That product's description has no use for preset stepping: the two rows stay as placeholders so
// that the indices after them do not move.
constexpr std::string_view kUnusedPresetStepProduct = "Ostrel";
// Replace rows 11 and 12, "Previous Preset" and "Next Preset". Their names must differ from each
// other and from the other parameters, since insertion refuses duplicates.
constexpr std::array<BrowsingRow, 2> kUnusedPresetStepRows = {{
    {"Unused", "", false},
    {"Unused2", "", false},
}};

// Selects the choices that ItemTexts produces for a row. Any value but None also makes the
// parameter discrete.
enum class Items
{
    None,
    OffOn,
    MidiChannels,
    TonedeckButtons,
    CategoryPreset,
    TakeOverModes,
    HostNames,
    PolyLimit,
    PolyBudget,
    ConstructionList,
};

// How a row is tied to the audio engine; the switch in MakeInternalRecord turns it into descriptor
// fields.
enum class Engine
{
    None,
    // Not sent, but known to the engine under its own name.
    NameOnly,
    // Bound to the main processor under the row's name, with the descriptor's default target left
    // in place.
    Main,
};

// One internal parameter as plain constant data; MakeInternalRecord turns it into a descriptor.
// The fields are filled by position, so a new field has to be added to the rows of both tables in
// the same place.
struct InternalRow
{
    std::string_view mName;
    std::string_view mDisplayName; // empty: the name
    std::string_view mDescription;
    // Used only when mDataSize is 0; a data block takes the place of the float default.
    float mDefault;
    std::uint64_t mDataSize; // not 0: a zero-filled data block of that many bytes
    Items mItems;
    // Any mix of S, P and F. 0 means the value is saved nowhere.
    std::uint64_t mSaved;
    bool mNotSetModified;
    bool mIgnoreOnLoad;
    Engine mEngine;
    // Sets the host flags to ReadOnly; otherwise they keep the descriptor's default.
    bool mReadOnly;
};

// Short names that keep the table rows readable. The mapped slots in MakeInternalParameters use S
// and P as well.
constexpr std::uint64_t S = ParamFlags::SavedInState;
constexpr std::uint64_t P = ParamFlags::SavedInPreset;
constexpr std::uint64_t F = ParamFlags::SavedInPrefFile;

// A description may declare these itself; its own definition then wins.
constexpr std::array<InternalRow, 5> kOverridableInternalRows = {{
    {"CPU", "", "", 0.0f, 0, Items::None, 0, true, false, Engine::None, false},
    {"MIDI Channel", "", "Defines the instrument input MIDI channel", 0.0f, 0, Items::MidiChannels, S | F, true, false,
     Engine::None, false},
    {"MIDI Assign", "", "Enables the MIDI learn mode", 0.0f, 0, Items::OffOn, 0, true, true, Engine::None, false},
    {"ParamIdMidiAssignmentChanged", "", "", 0.0f, 24, Items::None, 0, true, true, Engine::None, false},
    {"CurrentParamIdSelectedForMidiCCAssignment", "", "", -1.0f, 0, Items::None, 0, true, true, Engine::None, false},
}};

// Slots per prefix. With the two prefixes this gives 40 records.
constexpr std::size_t kMappedSlotCount = 20;

// These rows are added without asking whether the description has the name, so a description that
// declares one runs into the duplicate-name error at insertion.
constexpr std::array<InternalRow, 18> kInternalRows = {{
    {"MIDI Controller", "", "Sets the MIDI Controller type for the MIDI mapping", 0.5f, 0, Items::ConstructionList, 0,
     false, true, Engine::None, true},
    {"MidiControllerName", "", "", 0.0f, 32, Items::None, S, true, false, Engine::None, true},
    {"Hardware Display", "", "", 0.0f, 1024, Items::None, 0, true, false, Engine::None, false},
    {"Preview Mode", "", "", 0.0f, 0, Items::None, 0, true, false, Engine::None, false},
    {"Hardware TonedeckMk2 Filter Display", "", "", 0.0f, 0, Items::TonedeckButtons, 0, true, false, Engine::None,
     false},
    {"Hardware TonedeckMk2 Filter Mode", "", "", 0.0f, 0, Items::CategoryPreset, 0, true, false, Engine::None, false},
    {"MIDITakeOverMode", "Fader Pick-Up Mode", "", 1.0f, 0, Items::TakeOverModes, F, true, false, Engine::None, false},
    {"GUI Visible", "", "", 0.0f, 0, Items::OffOn, 0, true, false, Engine::Main, false},
    {"PluginHostType", "", "", 0.0f, 0, Items::HostNames, 0, true, false, Engine::NameOnly, false},
    {"PolyLimiter", "", "", 0.0f, 0, Items::PolyLimit, 0, true, false, Engine::Main, false},
    {"PolyBudget", "", "", 0.0f, 0, Items::PolyBudget, 0, true, false, Engine::Main, false},
    {"PolyMaxAllowedCPU", "", "", 0.0f, 0, Items::None, 0, true, false, Engine::Main, false},
    {"HardwareMappingChanged", "", "", 0.0f, 0, Items::OffOn, P, false, false, Engine::None, false},
    {"EnableAccessibility", "", "", 1.0f, 0, Items::OffOn, 0, true, true, Engine::NameOnly, false},
    {"HardwareReceiveSoftConnect", "Hardware Receive Soft Connect", "", 1.0f, 0, Items::OffOn, 0, true, true,
     Engine::None, true},
    {"HardwareSendSoftConnect", "Hardware Send Soft Connect", "", 1.0f, 0, Items::OffOn, 0, true, true, Engine::None,
     true},
    {"WarnSafetyClip", "", "", 0.0f, 0, Items::None, 0, true, false, Engine::None, false},
    {"GlobalInputMidiChannel", "", "Defines the global input MIDI channel", 0.0f, 0, Items::MidiChannels, S | F, true,
     false, Engine::None, false},
}};

// 5 + 2 * 20 + 18 = 63, and 5 + 18 = 23 without the mapped slots. The checks compare declared
// array sizes, so they do not notice a row missing from an initializer.
static_assert(kOverridableInternalRows.size() + 2 * kMappedSlotCount + kInternalRows.size() == kInternalCount);
static_assert(kOverridableInternalRows.size() + kInternalRows.size() == kInternalCountWithoutTimbrehall);

// Writes the bit in both directions. Clearing matters where one record serves many rows, as a bit
// set for the previous row would otherwise remain.
void SetFlag(ParameterDescriptor& descriptor, std::uint64_t flag, bool on)
{
    if (on)
        descriptor.mFlags |= flag;
    else
        descriptor.mFlags &= ~flag;
}

// Nothing the framework keeps for itself belongs in the plug-in state or in presets, and hosts
// must never see it as MIDI-learnable.
ParameterDescriptor MakeUnsavedRecord()
{
    ParameterDescriptor descriptor;
    // Other default flags are left alone, SavedInPrefFile among them. IgnoreOnLoad is added by the
    // builders that want it.
    descriptor.mFlags &= ~(ParamFlags::SavedInState | ParamFlags::SavedInPreset | ParamFlags::MidiAssignable);
    // A starting value that several callers replace: program changes and button rows use 0, the
    // MIDI CC helpers -1. The MPE records and the first eleven browsing rows keep it.
    descriptor.mDefaultValue.SetFloat(0.5f);
    return descriptor;
}

// Writes both names on every call, so a reused record cannot keep the display name of an earlier
// row.
void SetNames(ParameterDescriptor& descriptor, std::string_view name, std::string_view displayName)
{
    descriptor.name = name;
    descriptor.display_name = displayName.empty() ? name : displayName;
}

// Each text gets its position as value, so {"Off", "On"} yields 0 and 1. Reordering texts
// therefore changes what a stored number means. The returned reference is kept as a pointer in
// descriptors.
const SItemList& NewEnumeration(ParameterDescriptors& owner, std::vector<std::string> texts)
{
    SItemList& list = owner.NewItemList();
    list.mValues.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        list.mValues.push_back(static_cast<std::int32_t>(i));
    // Has to come after the loop, which still needs the size of texts.
    list.mTexts = std::move(texts);
    return list;
}

// first, then the numbers from `from` to `to` in decimal.
std::vector<std::string> Numbered(std::string_view first, int from, int to)
{
    std::vector<std::string> texts;
    if (!first.empty())
        texts.emplace_back(first);
    // The upper bound is included. With a first text and a start of 1, position equals number:
    // Numbered("None", 1, 512) gives 513 texts, with "None" at 0 and "512" at 512. With an empty
    // first text, a range starting at 0 lines up the same way.
    for (int i = from; i <= to; ++i)
        texts.push_back(std::to_string(i));
    return texts;
}

std::vector<std::string> ItemTexts(Items items, const ReservedParameterContext& context)
{
    switch (items)
    {
    case Items::None:
        return {};
    case Items::OffOn:
        return {"Off", "On"};
    case Items::MidiChannels:
        return Numbered("All", 1, 16);
    // Ten choices: "Off" at 0, then "Btn1" to "Btn9" at 1 to 9.
    case Items::TonedeckButtons:
    {
        std::vector<std::string> texts{"Off"};
        for (int i = 1; i <= 9; ++i)
            texts.push_back("Btn" + std::to_string(i));
        return texts;
    }
    case Items::CategoryPreset:
        return {"Category", "Preset"};
    case Items::TakeOverModes:
        return {"None", "Hook", "Scale"};
    case Items::HostNames:
        // The parameter's value is an index into kPluginHostNames, so the order of that table
        // fixes the numbers.
        return {kPluginHostNames.begin(), kPluginHostNames.end()};
    case Items::PolyLimit:
        return Numbered("None", 1, 512);
    case Items::PolyBudget:
        return Numbered("None", 1, 1000);
    case Items::ConstructionList:
        // An empty construction list still gives one choice, so the discrete parameter is not left
        // with an empty item list.
        if (context.mConstructionList.empty())
            return {"None"};
        return context.mConstructionList;
    }
    // Reached only for a value outside the enumeration, since each enumerator returns above.
    return {};
}

// The single gate to the main processor index. Builders call it before they use the index, so a
// missing processor ends in an exception and not in a record bound to nothing.
std::int32_t RequireMainProcessor(const ReservedParameterContext& context)
{
    if (!context.mMainProcessorIndex)
    {
        // The exception text is fixed, so the log is where the missing instance name can be found.
        CSingleton<CLog>::GetInstance().Log("description", CLog::Error, "ProcessorDescriptors: processor not found: ",
                                            context.mMainProcessorName);
        NORVANE_THROW("No main processor !");
    }
    return *context.mMainProcessorIndex;
}

// Converts one table row into a descriptor. It may add an item list to the owner, so calling it
// twice for the same row leaves two lists there. mainProcessor matters only for Engine::Main rows.
ParameterDescriptor MakeInternalRecord(ParameterDescriptors& owner, const InternalRow& row,
                                       const ReservedParameterContext& context, std::int32_t mainProcessor)
{
    ParameterDescriptor descriptor;
    SetNames(descriptor, row.mName, row.mDisplayName);
    descriptor.text_desc = row.mDescription;
    // Clear first, then add: the row's saved set replaces the defaults instead of being merged
    // with them.
    descriptor.mFlags &= ~(kSavedFlags | ParamFlags::MidiAssignable);
    descriptor.mFlags |= row.mSaved;
    SetFlag(descriptor, ParamFlags::NotSetModified, row.mNotSetModified);
    SetFlag(descriptor, ParamFlags::IgnoreOnLoad, row.mIgnoreOnLoad);
    // A null source with a size stands for a zero-filled block, for example 32 bytes for
    // "MidiControllerName".
    if (row.mDataSize != 0)
        descriptor.mDefaultValue.SetData(nullptr, row.mDataSize);
    else
        descriptor.mDefaultValue.SetFloat(row.mDefault);
    if (row.mItems != Items::None)
    {
        descriptor.mDiscrete = true;
        descriptor.mItemList = &NewEnumeration(owner, ItemTexts(row.mItems, context));
    }
    switch (row.mEngine)
    {
    case Engine::None:
        descriptor.mProcessorTarget = ProcessorTarget::NotTransmitted;
        break;
    case Engine::NameOnly:
        descriptor.mProcessorTarget = ProcessorTarget::NotTransmitted;
        // The engine name is filled in although values are not transmitted, which is the one
        // difference from Engine::None.
        descriptor.processor_paramname = row.mName;
        break;
    case Engine::Main:
        descriptor.mProcessorIndex = mainProcessor;
        descriptor.processor_paramname = row.mName;
        break;
    }
    if (row.mReadOnly)
        descriptor.mHostFlags = HostFlags::ReadOnly;
    return descriptor;
}

// File name without folders and without its last extension: "a/b.c/Ostrel.xml" gives "Ostrel",
// while "Ostrel.v2.xml" gives "Ostrel.v2". Folders are cut first so that a dot in a folder name is
// not taken for the extension. Both slash styles count as separators.
std::string DescriptionBaseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos)
        name.erase(dot);
    return name;
}

// Moves the elements, leaving the source vector with moved-from records. The callers pass
// temporaries, so nothing reads them again.
void Append(std::vector<ParameterDescriptor>& to, std::vector<ParameterDescriptor>&& from)
{
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

} // namespace

// 16 + 29 + 49 = 94 records, or 94 + 2080 = 2174 for the main instrument. The helpers are counted
// even if the caller later takes them from ForEachMidiCcHelper, so the result suits the whole
// host-visible set.
std::size_t HostParameterCount(const ReservedParameterContext& context)
{
    return context.mMainInstrument ? kMainHostCount : kHostCount;
}

void AddHostMidiChannelParams(ParameterDescriptors& owner)
{
    // Passes on all fourteen names without checking here which of them the description declared.
    for (const auto& [name, controller] : kHostMidiControllers)
        owner.AddMidiChannelParams(std::string(name), controller);
}

std::vector<ParameterDescriptor> MakeProgramChangeParameters(ParameterDescriptors& owner)
{
    // One list serves all sixteen channels: descriptors share the lists their instrument owns.
    const SItemList& programs = NewEnumeration(owner, Numbered("", 0, 127));
    std::vector<ParameterDescriptor> descriptors;
    descriptors.reserve(kProgramChangeCount);
    for (std::size_t channel = 0; channel < kProgramChangeCount; ++channel)
    {
        // A fresh record per channel, because the record is moved into the vector at the end of
        // each pass.
        ParameterDescriptor descriptor = MakeUnsavedRecord();
        descriptor.mDefaultValue.SetFloat(0.0f);
        descriptor.mHostFlags = HostFlags::ProgramChange;
        descriptor.mProcessorTarget = ProcessorTarget::NotTransmitted;
        descriptor.mFlags |= ParamFlags::IgnoreOnLoad;
        descriptor.mDiscrete = true;
        descriptor.mItemList = &programs;
        // Channels are numbered from 0 here, giving "VST_ProgramChange_0" to
        // "VST_ProgramChange_15", unlike the MIDI CC helper names, which count from 1.
        descriptor.display_name = "VST_ProgramChange_" + std::to_string(channel);
        descriptor.name = descriptor.display_name;
        descriptors.push_back(std::move(descriptor));
    }
    return descriptors;
}

std::vector<ParameterDescriptor> MakeBrowsingParameters(const ReservedParameterContext& context)
{
    // The comparison is exact and case-sensitive, on the bare file name.
    const bool unusedPresetStep = DescriptionBaseName(context.mFilePath) == kUnusedPresetStepProduct;
    // One record is changed row by row and copied into the vector, so the settings below apply to
    // all rows.
    ParameterDescriptor record = MakeUnsavedRecord();
    record.mProcessorTarget = ProcessorTarget::NotTransmitted;
    record.mHostFlags = HostFlags::ReadOnly;
    record.mFlags |= ParamFlags::IgnoreOnLoad;

    std::vector<ParameterDescriptor> descriptors;
    descriptors.reserve(kBrowsingCount);
    for (std::size_t i = 0; i < kBrowsingRows.size(); ++i)
    {
        const BrowsingRow& row = unusedPresetStep && i >= kFirstButtonRow && i < kFirstButtonRow + 2
                                     ? kUnusedPresetStepRows[i - kFirstButtonRow]
                                     : kBrowsingRows[i];
        // Done once and kept by the shared record, so rows 11 to 28 get 0. The placeholder rows
        // are 11 and 12 and get it too.
        if (i == kFirstButtonRow)
            record.mDefaultValue.SetFloat(0.0f);
        SetNames(record, row.mName, row.mDisplayName);
        SetFlag(record, ParamFlags::MidiAssignable, row.mMidiAssignable);
        descriptors.push_back(record);
    }
    return descriptors;
}

std::vector<ParameterDescriptor> MakeMpeParameters(const ReservedParameterContext& context)
{
    ParameterDescriptor record = MakeUnsavedRecord();
    // Throws before any MPE record is built.
    record.mProcessorIndex = RequireMainProcessor(context);
    record.mHostFlags = HostFlags::MidiController;
    record.mFlags |= ParamFlags::IgnoreOnLoad;

    std::vector<ParameterDescriptor> descriptors;
    descriptors.reserve(kMpeCount);
    // Copies the shared record, so processor, flags and the current mapping must be set before the
    // call. The engine knows each receiver by the same name as the host side.
    const auto add = [&](const std::string& name) {
        SetNames(record, name, "");
        record.processor_paramname = name;
        descriptors.push_back(record);
    };
    // The lower end is the one thing that varies: -1 for pitch bend, which moves both ways from
    // its centre, and 0 for aftertouch and brightness.
    const auto linear = [](float min) {
        MappingTools::PotardMappingHolder mapping;
        MappingTools::CreatePotardMapping(mapping, 1u, -1, min, 1.0f, 1.0f, 0.5f);
        return mapping;
    };

    for (std::size_t n = 0; n < kMidiChannelCount; ++n)
    {
        record.mMapping = linear(-1.0f);
        add("MPE_PitchBend_" + std::to_string(n));
    }
    // Set once for both loops below and for the global receiver, which all share the 0 to 1 range.
    record.mMapping = linear(0.0f);
    for (std::size_t n = 0; n < kMidiChannelCount; ++n)
        add("MPE_Aftertouch_" + std::to_string(n));
    for (std::size_t n = 0; n < kMidiChannelCount; ++n)
        add("MPE_Brightness_" + std::to_string(n));
    // The last record, making 3 * 16 + 1 = 49, which is kMpeCount.
    add("MPE_GlobalBrightness");
    return descriptors;
}

namespace {

// "MIDI CC helper <controller> [<channel>]", written without the temporaries of a concatenation.
void SetMidiCcHelperName(ParameterDescriptor& descriptor, std::size_t controller, std::size_t channel)
{
    // The longest name, "MIDI CC helper 129 [16]", has 23 characters, so 40 leaves room and the
    // results of to_chars need no error check. Larger counts or a longer prefix have to be checked
    // against this size.
    std::array<char, 40> text{};
    constexpr std::string_view kPrefix = "MIDI CC helper ";
    char* end = std::copy(kPrefix.begin(), kPrefix.end(), text.data());
    end = std::to_chars(end, text.data() + text.size(), controller).ptr;
    *end++ = ' ';
    *end++ = '[';
    end = std::to_chars(end, text.data() + text.size(), channel).ptr;
    *end++ = ']';
    // The length comes from the end pointer, so no terminating zero is needed.
    descriptor.name.assign(text.data(), end);
    descriptor.display_name = descriptor.name;
}

} // namespace

void ForEachMidiCcHelper(const std::function<void(ParameterDescriptor&&)>& take)
{
    ParameterDescriptor record = MakeUnsavedRecord();
    // Both the default and the reset value are -1, below the 0 to 1 range of a normalized value.
    record.mDefaultValue.SetFloat(-1.0f);
    record.resetvalnorm = -1.0f;
    record.mHostFlags = HostFlags::MidiController;
    record.mProcessorTarget = ProcessorTarget::NotTransmitted;
    // The channel loop is the outer one, so a helper's place in the sequence is (channel - 1) *
    // 130 + controller: controller 7 on channel 2 comes at 137. Swapping the loops would change
    // the order the header promises.
    for (std::size_t channel = 1; channel <= kMidiChannelCount; ++channel)
    {
        for (std::size_t controller = 0; controller < kMidiCcControllerCount; ++controller)
        {
            // The receiver may move from what it gets, so it is handed a copy and the template
            // record stays whole for the next pass.
            ParameterDescriptor helper = record;
            SetMidiCcHelperName(helper, controller, channel);
            take(std::move(helper));
        }
    }
}

namespace {

void AppendMidiCcHelpers(std::vector<ParameterDescriptor>& descriptors)
{
    // Has no effect when MakeHostParameters has already reserved the full count; it serves
    // MakeMidiCcHelpers, which starts from an empty vector.
    descriptors.reserve(descriptors.size() + kMidiCcHelperCount);
    ForEachMidiCcHelper([&descriptors](ParameterDescriptor&& helper) { descriptors.push_back(std::move(helper)); });
}

} // namespace

std::vector<ParameterDescriptor> MakeMidiCcHelpers()
{
    std::vector<ParameterDescriptor> descriptors;
    AppendMidiCcHelpers(descriptors);
    return descriptors;
}

std::vector<ParameterDescriptor> MakeHostParameters(ParameterDescriptors& owner, const ReservedParameterContext& context,
                                                    const HostParameterOptions& options)
{
    CSingleton<CLog>::GetInstance().Log("description", CLog::Info, "[XML] Init Vst Reserved parameters.");
    // Both conditions are needed: the option alone does not give helpers to an instrument that is
    // not the main one.
    const bool helpers = context.mMainInstrument && options.mWithMidiCcHelpers;
    std::vector<ParameterDescriptor> descriptors;
    descriptors.reserve(helpers ? kMainHostCount : kHostCount);
    // Creates the program list in the owner before the MPE step can throw, so after an exception
    // the owner already holds that list.
    Append(descriptors, MakeProgramChangeParameters(owner));
    Append(descriptors, MakeBrowsingParameters(context));
    Append(descriptors, MakeMpeParameters(context));
    if (helpers)
        AppendMidiCcHelpers(descriptors);
    return descriptors;
}

// Works on names, not on returned records. When the caller inserts the MIDI CC helpers itself, it
// must do so before this call, or the lookup of the first helper finds nothing.
void CompleteHostParameters(ParameterDescriptors& owner, const ReservedParameterContext& context)
{
    for (std::int32_t channel = 0; channel < static_cast<std::int32_t>(kMidiChannelCount); ++channel)
    {
        // The same 0-based number is used for the name and the channel, so "MPE_PitchBend_3"
        // follows channel 3 of 0 to 15.
        const std::string n = std::to_string(channel);
        owner.AddMidiControllerBinding("MPE_PitchBend_" + n, channel, kPitchBendController);
        owner.AddMidiControllerBinding("MPE_Aftertouch_" + n, channel, kAftertouchController);
        owner.AddMidiControllerBinding("MPE_Brightness_" + n, channel, kBrightnessController);
    }
    owner.AddMidiControllerBinding("MPE_GlobalBrightness", kAnyChannel, kBrightnessController);
    // Only takes effect when the description declares parameters of these names.
    owner.AddMidiControllerBinding("VST3_PitchBend", kAnyChannel, kPitchBendController);
    owner.AddMidiControllerBinding("VST3_AfterTouch", kAnyChannel, kAftertouchController);

    if (context.mMainInstrument)
    {
        // This is the name SetMidiCcHelperName writes for controller 0 on channel 1, the first
        // helper produced. A change to the name format has to be made here as well. If the name is
        // not found, mFirstMIDIHelper keeps its value.
        if (const std::optional<ParamId> first = owner.FindParamId("MIDI CC helper 0 [1]"))
            owner.mFirstMIDIHelper = *first;
    }
    CSingleton<CLog>::GetInstance().Log("description", CLog::Info, "[XML] Init Vst Reserved parameters done.");
}

std::vector<ParameterDescriptor> MakeInternalParameters(ParameterDescriptors& owner,
                                                        const ReservedParameterContext& context)
{
    // Comes first so that a missing processor throws before any item list is added to the owner.
    const std::int32_t mainProcessor = RequireMainProcessor(context);
    std::vector<ParameterDescriptor> descriptors;
    // An upper bound: skipped rows and a context without mapped slots give fewer records.
    descriptors.reserve(kInternalCount);

    for (const InternalRow& row : kOverridableInternalRows)
    {
        // Relies on the description's own parameters being in the owner already; called earlier,
        // the lookup would miss them and the row would be built a second time.
        if (owner.FindParamId(row.mName))
        {
            CSingleton<CLog>::GetInstance().Log(
                "description", CLog::Warning, "Internal parameter ", row.mName,
                " is automatically added on the ContentLoader - please remove it from the param xml file");
            continue;
        }
        descriptors.push_back(MakeInternalRecord(owner, row, context, mainProcessor));
    }

    if (context.mTimbrehallParams)
    {
        // Slots of the macro and hardware mappings: the 32-bit integer -1 marks an empty slot.
        ParameterDescriptor record;
        // This record starts from the plain defaults and not from MakeUnsavedRecord, as the slots
        // are saved in both state and presets.
        record.mFlags &= ~(kSavedFlags | ParamFlags::MidiAssignable);
        record.mFlags |= S | P;
        record.mProcessorTarget = ProcessorTarget::NotTransmitted;
        record.mMappingRoles |= kMappingParamRole;
        const std::int32_t emptySlot = -1;
        record.mDefaultValue.SetData(&emptySlot, sizeof(emptySlot));
        // Gives "__Mapped__0" to "__Mapped__19", then "__HW_Mapped__0" to "__HW_Mapped__19". The
        // slots differ in name alone.
        for (const std::string_view prefix : {"__Mapped__", "__HW_Mapped__"})
        {
            for (std::size_t i = 0; i < kMappedSlotCount; ++i)
            {
                // The joined text is a temporary that lives until the end of this statement, long
                // enough for SetNames to copy it into the record.
                SetNames(record, std::string(prefix) + std::to_string(i), "");
                descriptors.push_back(record);
            }
        }
    }

    for (const InternalRow& row : kInternalRows)
        descriptors.push_back(MakeInternalRecord(owner, row, context, mainProcessor));
    return descriptors;
}

} // namespace Norvane::WrapperLib::ReservedParameters
