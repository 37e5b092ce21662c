/*
 * Exercises a parameter table that files descriptors under ids, sorts them into saving, listener
 * and mapping lists, groups MIDI channel variants and answers ids it does not hold, together with
 * the function that turns a normalized value into text. Table tests fill a fresh table through
 * AddDescriptor, mostly with descriptors from Named, and read the outcome back through the
 * getters. An id with kInternalParamBit set belongs to the internal list and one without it to the
 * VST list, each counted from 0. Expected log lines are caught by a recorder installed before the
 * calls, and thrown errors are compared as text through CaptureThrow.
 */
#include "Params/ParameterDescriptors.h"

#include "CException.h"
#include "LogTestSupport.h"
#include "math/mapping/PotardMappingUtils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

using namespace Norvane::WrapperLib;
using testing::HasSubstr;

namespace {

ParameterDescriptor Named(const std::string& name, std::uint64_t flags = ParamFlags::Default)
{
    ParameterDescriptor d;
    d.name = name;
    d.display_name = name;
    d.mFlags = flags;
    return d;
}

// Searches both list shapes the table returns: plain ids, and pairs of an id and a descriptor
// pointer. The id has to be given as the list stores it: the internal groups keep it without bit
// 31, while the engine listener and mapped lists keep the full id.
template <class List>
bool Holds(const List& list, ParamId id)
{
    return std::any_of(list.begin(), list.end(), [id](const auto& entry) {
        // entry is a const reference, so without the decay the type would never equal ParamId. The
        // branch must be constexpr because an id has no member called first and the other return
        // would not compile for it.
        if constexpr (std::is_same_v<std::decay_t<decltype(entry)>, ParamId>)
            return entry == id;
        else
            return entry.first == id;
    });
}

// Returns the exception's text, or an empty string when the action finishes normally, so a
// comparison with the expected text also fails if nothing was thrown. Other exception types pass
// through to the test framework.
std::string CaptureThrow(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Norvane::CException& e)
    {
        return e.what();
    }
    return "";
}

} // namespace

TEST(ParameterDescriptors, DuplicateNameAcrossBothListsIsRefusedAndNothingAdded)
{
    ParameterDescriptors descriptors;
    descriptors.AddDescriptor(Named("Cutoff"), 0);
    // Index 0 is free in the internal list, so the name alone causes the refusal: names are unique
    // across both lists together.
    const std::string error =
        CaptureThrow([&] { descriptors.AddDescriptor(Named("Cutoff"), kInternalParamBit | 0); });
    EXPECT_THAT(error, testing::StartsWith("Cutoff: duplicate parameter name.("));
    // The count is still 0, so the refused descriptor left nothing behind, and the name still
    // leads to the first holder.
    EXPECT_EQ(descriptors.GetNbInternalParams(), 0u);
    EXPECT_EQ(descriptors.FindParamId("Cutoff"), ParamId{0});

    descriptors.AddDescriptor(Named("Hidden"), kInternalParamBit | 0);
    EXPECT_EQ(descriptors.FindParamId("Hidden"), kInternalParamBit);
    EXPECT_EQ(descriptors.GetDescriptor(kInternalParamBit).name, "Hidden");
}

TEST(ParameterDescriptors, FlagsAndTargetChooseTheSavingLists)
{
    using namespace ParamFlags;
    struct Case
    {
        const char* name;
        std::uint64_t flags;
        ProcessorTarget target;
        bool inState, inPreset, stateOnly, unsaved;
    };
    // A saving flag puts a parameter in the matching list unless IgnoreOnLoad is set or the target
    // is NotTransmitted. IsAudioSamplePath overrides IgnoreOnLoad and enters both lists even with
    // no saving flag, where it also counts as unsaved. State-only means saved in the state but not
    // in the preset. ResetOnLoad alone lands in none of the four lists, not even the unsaved one.
    const Case cases[] = {
        {"plain", Default, ProcessorTarget::Processor, true, true, false, false},
        {"ignored", Default | IgnoreOnLoad, ProcessorTarget::Processor, false, false, false, false},
        {"samplePath", Default | IgnoreOnLoad | IsAudioSamplePath, ProcessorTarget::Processor, true, true, false,
         false},
        {"samplePathUnsaved", IsAudioSamplePath, ProcessorTarget::Processor, true, true, false, true},
        {"stateOnly", SavedInState, ProcessorTarget::Processor, true, false, true, false},
        {"unsaved", MidiAssignable, ProcessorTarget::Processor, false, false, false, true},
        {"resetOnLoad", ResetOnLoad, ProcessorTarget::Processor, false, false, false, false},
        {"notSent", Default, ProcessorTarget::NotTransmitted, false, false, false, false},
        {"preProcessor", SavedInPreset, ProcessorTarget::PreProcessor, false, true, false, false},
    };
    ParameterDescriptors descriptors;
    ParamId id = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParameterDescriptor d = Named(c.name, c.flags);
        d.mProcessorTarget = c.target;
        // The target has to be set before this call, since the lists are filled while the
        // descriptor is added. All cases share one table, so each takes the next id.
        descriptors.AddDescriptor(std::move(d), id);
        EXPECT_EQ(Holds(descriptors.GetVstGroup().mStateList, id), c.inState);
        EXPECT_EQ(Holds(descriptors.GetVstGroup().mPresetList, id), c.inPreset);
        EXPECT_EQ(Holds(descriptors.GetStateOnlyParams(), id), c.stateOnly);
        EXPECT_EQ(Holds(descriptors.GetUnsavedParams(), id), c.unsaved);
        ++id;
    }
    // None of the ids above carries the internal bit, so the internal group must have stayed
    // empty.
    EXPECT_TRUE(descriptors.GetInternalFloatGroup().mStateList.empty());
}

TEST(ParameterDescriptors, InternalGroupFollowsDefaultValueKindAndOtherListsFollowTheirFlags)
{
    ParameterDescriptors descriptors;
    ParameterDescriptor floatParam = Named("F");
    floatParam.enginelistener = true;
    ParameterDescriptor dataParam = Named("D", ParamFlags::Default | ParamFlags::OptimizeLoad |
                                                   ParamFlags::SavedInPrefFile);
    // Holding data instead of a float as its default is what sends D to the data group; F keeps a
    // float default and goes to the float group.
    dataParam.mDefaultValue.SetData("abc", 3);
    // 0x200 still counts as a mapping role and makes D a mapped parameter, whereas 0x400 on R does
    // not.
    dataParam.mMappingRoles = 0x200;
    dataParam.mStream = true;
    ParameterDescriptor roleOutside = Named("R");
    roleOutside.mMappingRoles = 0x400; // above the mapping-role bits that count
    roleOutside.mVersionedList.emplace_back();

    descriptors.AddDescriptor(floatParam, kInternalParamBit | 0);
    descriptors.AddDescriptor(dataParam, kInternalParamBit | 1);
    descriptors.AddDescriptor(roleOutside, 0);

    const auto& floatGroup = descriptors.GetInternalFloatGroup();
    const auto& dataGroup = descriptors.GetInternalDataGroup();
    ASSERT_EQ(floatGroup.mStateList.size(), 1u);
    EXPECT_EQ(floatGroup.mStateList[0].first, 0u); // without bit 31
    ASSERT_EQ(dataGroup.mPresetList.size(), 1u);
    EXPECT_EQ(dataGroup.mPresetList[0].first, 1u);
    // The group points at the stored descriptor itself, not at a copy, so later changes to the
    // descriptor are seen through the group too.
    EXPECT_EQ(dataGroup.mPresetList[0].second, &descriptors.GetDescriptor(kInternalParamBit | 1));

    // Unlike the groups, these lists keep bit 31, so an internal id can be passed straight back to
    // GetDescriptor.
    EXPECT_TRUE(Holds(descriptors.GetEngineListeners(), kInternalParamBit | 0));
    EXPECT_TRUE(Holds(descriptors.GetMappedParams(), kInternalParamBit | 1));
    EXPECT_FALSE(Holds(descriptors.GetMappedParams(), 0));
    EXPECT_TRUE(Holds(descriptors.GetPrefFileParams(), kInternalParamBit | 1));
    EXPECT_TRUE(Holds(descriptors.GetOptimizedLoadParams(), kInternalParamBit | 1));
    EXPECT_TRUE(descriptors.GetStreamIds().contains(kInternalParamBit | 1));
    ASSERT_EQ(descriptors.GetVersionedParams().size(), 1u);
    EXPECT_EQ(descriptors.GetVersionedParams()[0]->name, "R");
}

// The groups hold raw pointers to descriptors, so storage that moved its elements while growing
// would leave them dangling. Reserving 2 places and adding 2000 descriptors forces growth far past
// the reservation.
TEST(ParameterDescriptors, StoredDescriptorsStayInPlaceBeyondTheReservedCount)
{
    ParameterDescriptors descriptors;
    descriptors.Reserve(2, 0);
    descriptors.AddDescriptor(Named("P0"), 0);
    const ParameterDescriptor* first = &descriptors.GetDescriptor(0);
    for (ParamId id = 1; id < 2000; ++id)
        descriptors.AddDescriptor(Named("P" + std::to_string(id)), id);
    EXPECT_EQ(&descriptors.GetDescriptor(0), first);
    EXPECT_EQ(descriptors.GetVstGroup().mStateList[0].second, first);
}

// Sets up a base parameter X at id 0 and its variants Channel1_X, Channel2_X and so on at the id
// equal to their channel number, with logging recorded.
class MidiChannelParams : public testing::Test
{
protected:
    void AddWithChannels(int channels)
    {
        descriptors.AddDescriptor(Named("X"), 0);
        for (int c = 1; c <= channels; ++c)
            descriptors.AddDescriptor(Named("Channel" + std::to_string(c) + "_X"), static_cast<ParamId>(c));
    }
    // Declared before logging, which is given its address: members are destroyed in reverse order,
    // so the recorder outlives the logging that points to it.
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogging logging{{{"parameters", CLog::Debug}}, &recorder};
    ParameterDescriptors descriptors;
};

TEST_F(MidiChannelParams, AllSixteenChannelsFormAGroupOfSeventeen)
{
    AddWithChannels(16);
    // 7 is just the key the group is stored under. The group starts with the base and then takes
    // channels 1 to 16, which gives 17 ids.
    descriptors.AddMidiChannelParams("X", 7);
    const auto& group = descriptors.GetMidiChannelGroups().at(7);
    ASSERT_EQ(group.size(), 17u);
    for (ParamId id = 0; id < 17; ++id)
    {
        EXPECT_EQ(group[id], id);
        const ParameterDescriptor& d = descriptors.GetDescriptor(id);
        // Each member of the group, the base included, ends with no host flags, not MIDI
        // assignable and marked as a channel controller.
        EXPECT_EQ(d.mHostFlags, 0u);
        EXPECT_FALSE(d.HasFlag(ParamFlags::MidiAssignable));
        EXPECT_TRUE(d.mChannelController);
    }
    EXPECT_TRUE(recorder.lines.empty());
}

TEST_F(MidiChannelParams, AGapStopsTheGroupAndNamesTheMissingParameter)
{
    AddWithChannels(5);
    descriptors.AddMidiChannelParams("X", 7);
    // The base and channels 1 to 5 are kept, making 6 entries. The search ends at the first gap,
    // so Channel6_X is logged once and channels 7 to 16 are not reported.
    EXPECT_EQ(descriptors.GetMidiChannelGroups().at(7).size(), 6u);
    ASSERT_EQ(recorder.lines.size(), 1u);
    EXPECT_THAT(recorder.lines[0], HasSubstr("A MIDI channel VST3 param is missing: Channel6_X"));
}

TEST_F(MidiChannelParams, NoVariantsOrUnknownBase)
{
    AddWithChannels(0);
    descriptors.AddMidiChannelParams("X", 1);
    descriptors.AddMidiChannelParams("Y", 2);
    // A base without any variant still gets a group holding only itself, and the absent Channel1_X
    // is not logged. An unknown base gets no group at all.
    EXPECT_EQ(descriptors.GetMidiChannelGroups().at(1).size(), 1u);
    EXPECT_FALSE(descriptors.GetMidiChannelGroups().contains(2));
    EXPECT_TRUE(recorder.lines.empty());

    descriptors.AddMidiControllerBinding("X", -1, 74);
    descriptors.AddMidiControllerBinding("Y", -1, 75);
    EXPECT_EQ(descriptors.GetMidiControllerBindings().size(), 1u);
    // The binding is keyed by the two numbers passed and yields the parameter's id; the binding
    // for the unknown name Y was dropped.
    EXPECT_EQ(descriptors.GetMidiControllerBindings().at({-1, 74}), 0u);
}

TEST(ParameterDescriptors, ReservedRangesAtTheEndOfEachList)
{
    struct Case
    {
        std::uint32_t vstCount, internalCount, firstHelper;
        ParamId id;
        bool reserved;
    };
    const std::uint32_t unset = 0xFFFFFFFFu;
    // Internal ids: the last 63 are reserved, so with 100 the range starts at 100 - 63 = 37, and
    // with 50 there is none. VST ids: the range starts 94 before the first helper, 500 - 94 = 406,
    // and runs on past it; with the helper unset it starts 94 before the end, 100 - 94 = 6. A list
    // of 50 is too short to have one.
    const Case cases[] = {
        {0, 100, unset, kInternalParamBit | 36, false}, {0, 100, unset, kInternalParamBit | 37, true},
        {0, 100, unset, kInternalParamBit | 99, true},  {0, 50, unset, kInternalParamBit | 49, false},
        {0, 63, unset, kInternalParamBit | 0, true},    {600, 0, 500, 405, false},
        {600, 0, 500, 406, true},                       {600, 0, 500, 499, true},
        {600, 0, 500, 550, true},                       {100, 0, unset, 5, false},
        {100, 0, unset, 6, true},                       {50, 0, unset, 49, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.vstCount << "/" << c.internalCount << " id " << c.id);
        ParameterDescriptors descriptors;
        for (std::uint32_t i = 0; i < c.vstCount; ++i)
            descriptors.AddDescriptor(Named("V" + std::to_string(i)), i);
        for (std::uint32_t i = 0; i < c.internalCount; ++i)
            descriptors.AddDescriptor(Named("I" + std::to_string(i)), kInternalParamBit | i);
        descriptors.mFirstMIDIHelper = c.firstHelper;
        EXPECT_EQ(descriptors.IsReservedParameter(c.id), c.reserved);
    }
}

TEST(ParameterDescriptors, OutOfRangeLookupsLogAndFallBack)
{
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogging logging({{"internal", CLog::Debug}, {"parameters", CLog::Debug}}, &recorder);
    ParameterDescriptors descriptors;
    for (ParamId id = 0; id < 5; ++id)
        descriptors.AddDescriptor(Named("P" + std::to_string(id)), id);

    // Ids 0 to 4 exist, so 5 is the first one out of range. The lookup logs and returns the shared
    // default descriptor, recognised here by its address.
    const ParameterDescriptor& fallback = descriptors.GetDescriptor(5);
    EXPECT_EQ(&fallback, &descriptors.GetDefaultDescriptor());
    EXPECT_EQ(fallback.name, "");
    EXPECT_EQ(fallback.mDefaultValue, 0.5f);
    descriptors.GetDescriptor(kInternalParamBit | 2);
    ASSERT_EQ(recorder.lines.size(), 2u);
    EXPECT_THAT(recorder.lines[0], HasSubstr("[GetDescriptor] out of range vst param id \n[LOG] ## inId = 5\n"
                                             "[LOG] ## mVstParamDescriptors.size() = 5"));
    // The logged index has the internal bit removed: 2, not the full id.
    EXPECT_THAT(recorder.lines[1], HasSubstr("out of range internal param idx \n[LOG] ## param_idx = 2\n"
                                             "[LOG] ## mInternalParamDescriptors.size() = 0"));

    // The setters report an unknown id by returning false and logging one entry each, which brings
    // the recorded total from 2 to 4.
    EXPECT_FALSE(descriptors.SetShouldBeSentToEngine(9, false));
    EXPECT_FALSE(descriptors.SetDescriptorPlugInsBinding(kInternalParamBit | 3, std::nullopt, 1));
    ASSERT_EQ(recorder.lines.size(), 4u);
    EXPECT_THAT(recorder.lines[2],
                HasSubstr("[SetShouldBeSentToEngine] out of range vst param index \n[LOG] ## inParamId = 9"));
    EXPECT_THAT(recorder.lines[3], HasSubstr("[SetDescriptorPlugInsBinding] out of range internal param index "
                                             "\n[LOG] ## param_index = 3"));

    // A mandatory parameter has no fallback: an unknown id throws here, where GetDescriptor would
    // return the default descriptor.
    EXPECT_THAT(CaptureThrow([&] { descriptors.GetDescriptorForNorvaneMandatoryParameter(5); }),
                testing::StartsWith("GetDescriptorForNorvaneMandatoryParameter("));
    EXPECT_EQ(descriptors.GetDescriptorForNorvaneMandatoryParameter(4).name, "P4");
}

TEST(ParameterDescriptors, EngineBindingAndSending)
{
    ParameterDescriptors descriptors;
    descriptors.AddDescriptor(Named("A"), 0);
    descriptors.AddDescriptor(Named("B"), kInternalParamBit | 0);
    // Mind the argument order: the second engine index comes first and the main one last, so 12
    // becomes mSecondEngineIndex and 11 mEngineIndex. Either number then finds the parameter.
    EXPECT_TRUE(descriptors.SetDescriptorPlugInsBinding(kInternalParamBit, 12, 11));
    EXPECT_TRUE(descriptors.SetShouldBeSentToEngine(0, false));
    const ParameterDescriptor& b = descriptors.GetDescriptor(kInternalParamBit);
    EXPECT_EQ(b.mEngineIndex, 11);
    EXPECT_EQ(b.mSecondEngineIndex, 12);
    EXPECT_EQ(descriptors.FindParamIdOfEngineIndex(11), kInternalParamBit);
    EXPECT_EQ(descriptors.FindParamIdOfEngineIndex(12), kInternalParamBit);
    EXPECT_FALSE(descriptors.FindParamIdOfEngineIndex(13));
    // Switching sending off is stored as the NotTransmitted target, and switching it on again
    // gives Processor.
    EXPECT_EQ(descriptors.GetDescriptor(0).mProcessorTarget, ProcessorTarget::NotTransmitted);
    EXPECT_TRUE(descriptors.SetShouldBeSentToEngine(0, true));
    EXPECT_EQ(descriptors.GetDescriptor(0).mProcessorTarget, ProcessorTarget::Processor);
}

TEST(ParameterDescriptors, ItemListsAndCustomMappingsAreOwnedHere)
{
    ParameterDescriptors descriptors;
    SItemList& list = descriptors.NewItemList();
    EXPECT_TRUE(list.mAutomaticValues);
    EXPECT_NE(&descriptors.NewItemList(), &list);
    // Adding the first mapping must succeed even with a null pointer; the second throws because
    // the name is taken. Only the first 30 characters are compared, leaving the rest of the
    // message open.
    EXPECT_EQ(CaptureThrow([&] {
                  descriptors.AddCustomMapping("T", nullptr);
                  descriptors.AddCustomMapping("T", nullptr);
              }).substr(0, 30),
              "Custom mapping 'T' already def");
}

TEST(FormatParamValue, MappedNumbersAndItemTexts)
{
    ParameterDescriptor linear;
    Norvane::MappingTools::CreatePotardMapping(linear.mMapping, 1, -1, 0.0f, 100.0f, 1.0f, 0.5f);
    linear.unit = "Hz";
    ParameterDescriptor flipped = linear;
    flipped.mMapping.SetReversed(true);

    ParameterDescriptors owner;
    // The list belongs to owner and the descriptor only points to it, so owner must live as long
    // as discrete is formatted.
    SItemList& items = owner.NewItemList();
    items.mTexts = {"Off", "Low", "Mid", "High"};
    ParameterDescriptor discrete;
    discrete.mItemList = &items;

    struct Case
    {
        const ParameterDescriptor* d;
        float value;
        bool withUnit;
        const char* text;
    };
    // Numbers show three significant digits, and 2.0 is held to the top of the range, giving 100.
    // With four items the index is the value times 4, cut down and kept within 0 to 3: 0.5 gives
    // 2, Mid; 0.2499 gives 0.9996 and so 0, Off, where rounding over three steps would have given
    // Low.
    const Case cases[] = {
        {&linear, 0.5f, true, "50.0 Hz"}, {&linear, 0.5f, false, "50.0"}, {&linear, 0.05f, false, "5.00"},
        {&linear, 2.0f, false, "100"},    {&linear, 0.0f, false, "0.00"},  {&flipped, 0.25f, false, "75.0"},
        {&discrete, 0.5f, true, "Mid"},   {&discrete, 1.0f, false, "High"}, {&discrete, -0.5f, false, "Off"},
        {&discrete, 0.2499f, false, "Off"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatParamValue(*c.d, ParamValue(c.value), c.withUnit), c.text) << c.value;
}

TEST(FormatParamValue, UnitsOfTwoScalesShowTheScaleThatFitsWithTheirDecimals)
{
    struct Case
    {
        const char* unit;
        float maximum;
        float plain;
        bool withUnit;
        const char* text;
    };
    // From 1000 of the small unit upwards the large one is shown: 1500 ms becomes 1.50 s. One
    // number after prec serves both scales. With two, the second applies to ms in ms-s as well as
    // in s-ms, but to kHz in Hz-kHz. Without the unit the value is not rescaled, so 1500 stays
    // 1500.
    const Case cases[] = {
        {"ms-s", 2000.0f, 1500.0f, true, "1.50 s"},
        {"ms-s", 2000.0f, 250.0f, true, "250 ms"},
        {"ms-s-prec-1", 4000.0f, 2500.0f, true, "2.5 s"},
        {"ms-s-prec-3-1", 4000.0f, 250.0f, true, "250.0 ms"},
        {"s-ms", 4.0f, 2.0f, true, "2.00 s"},
        {"s-ms-prec-1-2", 1.0f, 0.25f, true, "250.00 ms"},
        {"Hz-kHz", 20000.0f, 440.0f, true, "440.0 Hz"},
        {"Hz-kHz", 20000.0f, 12500.0f, true, "12.50 kHz"},
        {"Hz-kHz-prec-0-1", 20000.0f, 12500.0f, true, "12.5 kHz"},
        {"Hz-kHz-prec-2", 20000.0f, 12500.0f, true, "12.50 kHz"},
        {"Hz-kHz-prec-2", 20000.0f, 440.0f, true, "440.00 Hz"},
        {"ms-s", 2000.0f, 1500.0f, false, "1500"},
    };
    for (const Case& c : cases)
    {
        ParameterDescriptor descriptor;
        Norvane::MappingTools::CreatePotardMapping(descriptor.mMapping, 1, -1, 0.0f, c.maximum, 1.0f, 0.5f);
        descriptor.unit = c.unit;
        // The mapping is linear from 0, so dividing by the maximum gives the normalized value that
        // maps back to plain: 1500 / 2000 = 0.75.
        EXPECT_EQ(FormatParamValue(descriptor, ParamValue(c.plain / c.maximum), c.withUnit), c.text)
            << c.unit << " " << c.plain;
    }
}

TEST(FormatParamValue, DataValueLogsAndFormatsAsZero)
{
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogging logging({{"internal", CLog::Debug}}, &recorder);
    ParameterDescriptor linear;
    Norvane::MappingTools::CreatePotardMapping(linear.mMapping, 1, 1, 10.0f, 20.0f, 1.0f, 0.5f);
    ParamValue data;
    data.SetData("\x01\x02\x03\x04", 4);
    // Data is not read as a number: it counts as normalized 0, which this mapping turns into the
    // range's lower end, 10.
    EXPECT_EQ(FormatParamValue(linear, data, false), "10.0");
    ASSERT_EQ(recorder.lines.size(), 1u);
    EXPECT_THAT(recorder.lines[0], HasSubstr("GetFloat called on a ParamValue containing data."));
}
