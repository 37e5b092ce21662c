/*
 * Checks the process-wide registry of parameter descriptions and the lookups built on it: by
 * slot-prefixed name, by engine index, by MIDI channel and by instrument. An id packs three
 * things: the position within a slot, the slot times 1,000,000, and a top bit for internal
 * parameters. The fixture empties the registry, sends the log to a recorder and then builds a
 * proxy, whose construction registers the instrument. Tests then add descriptors, through Fill or
 * by hand, and compare both results and recorded log lines.
 */
#include "Params/InstrumentParamDescArray.h"
#include "Params/InstrumentParamDescProxy.h"
#include "Params/ParamIdLookup.h"

#include "LogTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

using namespace Norvane::WrapperLib;
using testing::HasSubstr;

namespace {

// Instruments 5 and 77 are used below as ids that are not registered, so this one must stay
// different from them and from 0.
constexpr InstrumentId kInstrument = 2;

// The display name differs from the name, so that the dump test can tell which of the two was
// written.
ParameterDescriptor Named(const std::string& name, std::uint32_t hostFlags = HostFlags::CanAutomate)
{
    ParameterDescriptor d;
    d.name = name;
    d.display_name = name + " shown";
    d.mHostFlags = hostFlags;
    return d;
}

// A fresh registry and logger per test: both are process-wide.
struct FreshRegistry
{
    // Destroying at both ends drops what an earlier test left behind and keeps this test's
    // descriptors from the next one.
    FreshRegistry() { CSingleton<InstrumentParamDescArray>::DestroyInstance(); }
    ~FreshRegistry() { CSingleton<InstrumentParamDescArray>::DestroyInstance(); }
};

class Registry : public testing::Test
{
protected:

    // Host parameters take ids 0 to 10 and internal ones 0 to 4 plus the internal bit. The last of
    // each has a name of its own, so "X" is 10 and "Hidden" is 4 with the bit. The reference is to
    // the registry's own entry, whose address LookupsByInstrument compares.
    ParameterDescriptors& Fill()
    {
        ParameterDescriptors& d = GetParameterDescriptors(kInstrument);
        for (ParamId i = 0; i < 11; ++i)
            d.AddDescriptor(Named(i == 10 ? "X" : "V" + std::to_string(i)), i);
        for (ParamId i = 0; i < 5; ++i)
            d.AddDescriptor(Named(i == 4 ? "Hidden" : "I" + std::to_string(i)), kInternalParamBit | i);
        return d;
    }

    // The order of these members matters: the old registry must be gone before the proxy registers
    // its instrument, and the logger is given the recorder's address, so the recorder must exist
    // first and go later. Destruction runs in reverse, which removes the proxy before the
    // registry.
    FreshRegistry fresh;
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogging logging{{{"internal", CLog::Debug}, {"parameters", CLog::Debug}}, &recorder};
    // Three slots make 0, 1 and 2 the valid ones.
    InstrumentParamDescProxy proxy{3, kInstrument};
};

} // namespace

TEST(ParamIds, MakeSlotParamName)
{
    // Slot 0 keeps the plain name; a prefix appears from slot 1 on.
    EXPECT_EQ(MakeSlotParamName(0, "X"), "X");
    EXPECT_EQ(MakeSlotParamName(1, "X"), "_Slot1_X");
    EXPECT_EQ(MakeSlotParamName(12, "Cut"), "_Slot12_Cut");
}

TEST_F(Registry, SlotOfParamId)
{
    struct Case
    {
        ParamId id;
        std::uint32_t slot;
        bool valid;
    };
    // The slot is what remains after clearing the internal bit and dividing by 1,000,000:
    // 2,000,003 gives 2. It is written even when it is out of range, so the refused rows expect a
    // value too, not the initial 99.
    const Case cases[] = {
        {0, 0, true},
        {999'999, 0, true},
        {1'000'000, 1, true},
        {kInternalParamBit | 2'000'003, 2, true},
        {3'000'000, 3, false},
        {kNoParamId, (kNoParamId & ~kInternalParamBit) / 1'000'000, false},
    };
    for (const Case& c : cases)
    {
        std::uint32_t slot = 99;
        EXPECT_EQ(proxy.GetSlotIdFromParamId(c.id, slot), c.valid) << c.id;
        EXPECT_EQ(slot, c.slot) << c.id;
    }
    // The id accepted above with three slots is refused with two, which shows that the limit
    // belongs to the proxy and not to the registered instrument.
    InstrumentParamDescProxy twoSlots(2, kInstrument);
    std::uint32_t slot = 0;
    recorder.lines.clear();
    EXPECT_FALSE(twoSlots.GetSlotIdFromParamId(kInternalParamBit | 2'000'003, slot));
    EXPECT_EQ(slot, 2u);
    ASSERT_EQ(recorder.lines.size(), 1u);
    EXPECT_THAT(recorder.lines[0],
                HasSubstr("[GetSlotIdFromParamId] out of range slot id \n[LOG] ## outSlotId = 2\n[LOG] ## mSlotNb = 2"));
}

TEST_F(Registry, ParamIdsFromSlotPrefixedNames)
{
    Fill();
    struct Case
    {
        const char* name;
        std::optional<ParamId> id;
    };
    // "_Slot2_X" gives 2 * 1,000,000 + 10. The upper limit comes from bit 31, which is
    // 2,147,483,648: slot 2147 stays below it and slot 2148 does not. Slot 4295 would wrap in 32
    // bits to 32,704 + 10, which looks like a slot 0 id.
    const Case cases[] = {
        {"X", 10},
        {"_Slot2_X", 2'000'010},
        {"_Slot0_X", 10},
        {"_Slot1_Hidden", kInternalParamBit + 1'000'004},
        {"_Slot7_X", 7'000'010}, // the slot count is not checked here
        {"_Slot2X", std::nullopt},
        {"_SlotY_X", std::nullopt},
        {"_Slot2", std::nullopt},
        {"_Slot99999999999_X", std::nullopt},
        // Ids must keep bit 31 free: the last slot that fits, the first that would set it, one
        // that would wrap to a slot-0 id, and an internal id that would become "no parameter".
        {"_Slot2147_X", 2'147'000'010},
        {"_Slot2148_X", std::nullopt},
        {"_Slot4295_X", std::nullopt},
        {"_Slot5000_X", std::nullopt},
        {"_Slot2147_Hidden", kInternalParamBit + 2'147'000'004},
        {"Y", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetParamIdFromSlotParamName(kInstrument, c.name), c.id) << c.name;
    EXPECT_EQ(GetParamIdFromName(kInstrument, "Hidden"), kInternalParamBit | 4);
    EXPECT_EQ(GetParamIdFromName(77, "X"), std::nullopt);
}

TEST_F(Registry, ParamIdFromEngineIndex)
{
    ParameterDescriptors& d = Fill();
    // Engine indexes 40 and 41 are bound to slot 0 ids; the lookup adds the slot afterwards and
    // keeps the internal bit, so index 40 in slot 1 gives 1,000,004 with the bit set.
    d.SetDescriptorPlugInsBinding(kInternalParamBit | 4, std::nullopt, 40);
    d.SetDescriptorPlugInsBinding(10, std::nullopt, 41);
    ParamId id = 123;
    EXPECT_TRUE(GetParamIdFromEngineIndex(kInstrument, 1, 40, id));
    EXPECT_EQ(id, kInternalParamBit + 1'000'004);
    EXPECT_TRUE(GetParamIdFromEngineIndex(kInstrument, 2, 41, id));
    EXPECT_EQ(id, 2'000'010u);
    // A failed lookup must leave the caller's id as it was, whether the index or the instrument is
    // unknown.
    id = 123;
    EXPECT_FALSE(GetParamIdFromEngineIndex(kInstrument, 0, 42, id));
    EXPECT_FALSE(GetParamIdFromEngineIndex(77, 0, 40, id));
    EXPECT_EQ(id, 123u);
}

TEST_F(Registry, LookupsByInstrument)
{
    ParameterDescriptors& d = Fill();
    // Instrument 0 is not entered in the registry even when registration is asked for.
    RegisterInstrument(0);
    EXPECT_EQ(FindParameterDescriptors(0), nullptr);
    EXPECT_EQ(FindParameterDescriptors(kInstrument), &d);
    EXPECT_EQ(FindParameterDescriptors(5), nullptr);
    EXPECT_EQ(GetNbVstParams(kInstrument), 11u);
    EXPECT_EQ(GetNbInternalParams(kInstrument), 5u);
    EXPECT_EQ(GetNbVstParams(5), 0u);
    // Get throws for an unknown instrument where Find returns null. The try block is there to
    // compare the message, and ADD_FAILURE catches the case where nothing is thrown.
    try
    {
        GetParameterDescriptors(5);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "unordered_map::at: key not found");
    }

    // A second controller registers nothing new and leaves the filled descriptors alone.
    InstrumentParamDescProxy second(3, kInstrument);
    EXPECT_EQ(&GetParameterDescriptors(kInstrument), &d);
    EXPECT_EQ(GetNbVstParams(kInstrument), 11u);

    EXPECT_EQ(proxy.GetParamDescriptor(kInstrument, 10).name, "X");
    EXPECT_EQ(proxy.GetParamDescriptor(kInstrument, kInternalParamBit | 4).name, "Hidden");
    // For an unknown instrument the proxy hands back a descriptor with an empty name and a default
    // value of 0.5 instead of throwing.
    EXPECT_EQ(proxy.GetParamDescriptor(5, 0).name, "");
    EXPECT_EQ(proxy.GetParamDescriptor(5, 0).mDefaultValue, 0.5f);
}

TEST_F(Registry, FirstMidiHelperIndex)
{
    ParameterDescriptors& d = Fill();
    // Both calls return the same "none" value, but only the registered instrument without a helper
    // index logs a failed condition; an unknown instrument stays silent.
    EXPECT_EQ(GetFirstMIDICCHelperVstIndex(5), 0xFFFFFFFFu);
    EXPECT_TRUE(recorder.lines.empty());
    EXPECT_EQ(GetFirstMIDICCHelperVstIndex(kInstrument), 0xFFFFFFFFu);
    ASSERT_EQ(recorder.lines.size(), 1u);
    EXPECT_THAT(recorder.lines[0],
                HasSubstr("Condition failed  => mFirstMIDIHelper != static_cast<uint32_t>(~0)\nin file : "));
    EXPECT_THAT(recorder.lines[0], HasSubstr("] First midi helper index is not initialized "));
    d.mFirstMIDIHelper = 500;
    EXPECT_EQ(GetFirstMIDICCHelperVstIndex(kInstrument), 500u);
}

TEST_F(Registry, MidiChannelParamIds)
{
    // Fill is not used because the ids from 0 are needed here: "X" is 0 and its channel variants
    // are 1 to 16, so the variant's id equals the number in its name.
    ParameterDescriptors& d = GetParameterDescriptors(kInstrument);
    d.AddDescriptor(Named("X"), 0);
    for (ParamId c = 1; c <= 16; ++c)
        d.AddDescriptor(Named("Channel" + std::to_string(c) + "_X"), c);
    d.AddDescriptor(Named("Solo"), 17);
    d.AddMidiChannelParams("X", 1);
    d.AddMidiChannelParams("Solo", 2);

    struct Case
    {
        std::int32_t controller, channel;
        std::optional<ParamId> id;
    };
    // Channels count from 0, so channel 3 finds "Channel4_X", id 4. A channel outside 0 to 15
    // falls back to the plain parameter, id 0. "Solo" has no variants and gives 17 for both
    // channels tried; controller 3 is bound to nothing.
    const Case cases[] = {
        {1, 3, 4}, {1, 0, 1}, {1, 15, 16}, {1, 16, 0}, {1, 17, 0}, {1, -1, 0},
        {2, 3, 17}, {2, 17, 17}, {3, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetMidiChannelParamId(kInstrument, c.controller, c.channel), c.id)
            << c.controller << "/" << c.channel;
    EXPECT_EQ(GetMidiChannelParamId(5, 1, 3), std::nullopt);
}

TEST_F(Registry, IndexRangeCheckLogsOnce)
{
    Fill();
    // The last argument picks host (true) or internal (false) parameters. With 11 and 5 of them,
    // index 10 passes without a log line, while 11 and 5 are the first ones out of range and log
    // one line each.
    EXPECT_FALSE(InstrumentParamDescProxy::IsParamIndexOutOfRange(kInstrument, 10, true));
    EXPECT_TRUE(InstrumentParamDescProxy::IsParamIndexOutOfRange(kInstrument, 11, true));
    EXPECT_TRUE(InstrumentParamDescProxy::IsParamIndexOutOfRange(kInstrument, 5, false));
    ASSERT_EQ(recorder.lines.size(), 2u);
    EXPECT_THAT(recorder.lines[0], HasSubstr("InstrumentParamDescProxy: out of range vst param index \n"
                                             "[LOG] ## inSlotParamIdx = 11\n[LOG] ## inInstrumentId = "));
    EXPECT_THAT(recorder.lines[1], HasSubstr("InstrumentParamDescProxy: out of range internal param index \n"
                                             "[LOG] ## inSlotParamIdx = 5\n"));
    EXPECT_THROW(InstrumentParamDescProxy::IsParamIndexOutOfRange(5, 0, true), std::out_of_range);
}

TEST_F(Registry, DumpSkipsMidiHelpersOnly)
{
    ParameterDescriptors& d = GetParameterDescriptors(kInstrument);
    d.AddDescriptor(Named("Cut"), 0);
    // This flag replaces the default CanAutomate that the other two descriptors carry, and the
    // entry must not appear in the dump.
    d.AddDescriptor(Named("MIDI CC helper 7 [1]", HostFlags::MidiController), 1);
    d.AddDescriptor(Named("State"), kInternalParamBit | 0);
    TestSupport::TempFolder folder;
    const std::string path = (folder.Path() / "params.xml").string();
    ASSERT_TRUE(DumpParameterDescriptors(path, kInstrument));
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    // The whole text is compared, so the order of the sections and the closing blank line count as
    // well.
    EXPECT_EQ(text.str(), "<rootnode>\n<vst>\n<param name=\"Cut\" display_name=\"Cut shown\"/>\n</vst>\n"
                          "<internal>\n<param name=\"State\" display_name=\"State shown\"/>\n</internal>\n"
                          "</rootnode>\n\n");
    // The folder "missing" is never made, so the file can't be opened and the result is false; an
    // unknown instrument throws instead.
    EXPECT_FALSE(DumpParameterDescriptors((folder.Path() / "missing" / "params.xml").string(), kInstrument));
    EXPECT_THROW(DumpParameterDescriptors(path, 5), std::out_of_range);
}
