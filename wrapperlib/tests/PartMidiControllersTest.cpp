// A part slot's table of MIDI controller parameters, made on its own from the part's description:
// the part's own parameters of the controllers' names, per channel too, in the part's slot; nothing
// for slot 0 or an empty part, and nothing left of a table made before.

#include "DescriptionTestSupport.h"

#include "MidiMapping/PartMidiControllers.h"
#include "NorvaneProcessor/ContentLoader.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamIdLookup.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace PartMidiControllersTesting {

using namespace Norvane::WrapperLib;
using DescriptionTestSupport::kInstrument;

// The part's description is loaded under this id, and both the name lookups and the source use it,
// so they have to agree.
constexpr InstrumentId kPart = 10;

class PartMidiControllersTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    // Reads an empty description for the instrument first, then the part under its own id. A
    // failed assertion here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_EQ(Read(DescriptionTestSupport::Description("")), Norvane::MultiThreadLoader::Loaded) << mLog.All();
        // Drive has no controller's name and must not reach the table. Pitch bend is declared for
        // all channels and the modulation wheel for channel 3 alone, so each kind has one entry
        // present and one absent.
        const std::string part = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode version=\"1.0.0\">\n"
                                 "  <vst>\n"
                                 "    <param name=\"Drive\"/>\n"
                                 "    <param name=\"VST3_PitchBend\"/>\n"
                                 "    <param name=\"Channel3_VST3_CtrlModWheel\"/>\n"
                                 "  </vst>\n  <internal/>\n</rootnode>\n";
        ContentLoader loader(kPart, false, {});
        loader.SetFilePath(mFolder.Write("part.xml", part));
        ASSERT_EQ(loader.ReadContent({}), Norvane::MultiThreadLoader::Loaded) << mLog.All();
        // The ids can be looked up only once the part is read; value() throws if a name is
        // unknown. They carry no slot yet, which the tests add with MakeSlotParamId.
        mPitchBend = GetParamIdFromName(kPart, "VST3_PitchBend").value();
        mModWheel3 = GetParamIdFromName(kPart, "Channel3_VST3_CtrlModWheel").value();
    }

    // The source of a part with the test's instrument in the slot.
    static PartMidiControllerSource Part(std::uint32_t slot)
    {
        return {slot, kPart, "PartForControllers", kInstrument};
    }
    // Column 0 stands for all channels and column 3 for channel 3. An entry whose mFound is false
    // gives nullopt whatever its id holds.
    static std::optional<ParamId> Entry(const ReservedIdTables& table, std::size_t row, std::size_t column)
    {
        const ReservedIdTables::MidiControllerId& entry = table.mMidiControllers[row][column];
        return entry.mFound ? std::optional<ParamId>(entry.mId) : std::nullopt;
    }
    // Counts over the whole table, so a stray entry in a cell that no test names is still noticed.
    static std::size_t FoundCount(const ReservedIdTables& table)
    {
        std::size_t found = 0;
        for (const ReservedIdTables::MidiControllerRow& row : table.mMidiControllers)
            for (const ReservedIdTables::MidiControllerId& entry : row)
                found += entry.mFound ? 1 : 0;
        return found;
    }

    ParamId mPitchBend = kNoParamId;
    ParamId mModWheel3 = kNoParamId;
};

TEST_F(PartMidiControllersTest, APartAnswersTheControllersWithItsOwnParametersOfTheirNamesInItsSlot)
{
    // Two slots are tried so that an id built for a fixed slot would fail in one of them.
    for (const std::uint32_t slot : {1u, 2u})
    {
        SCOPED_TRACE(slot);
        ReservedIdTables table;
        // What a part before this one left.
        table.mMidiControllers[2][5] = {MakeSlotParamId(7, slot), true};

        FillPartMidiControllers(table, Part(slot));

        EXPECT_EQ(Entry(table, MidiControllerRow::PitchBend, 0), MakeSlotParamId(mPitchBend, slot));
        EXPECT_EQ(Entry(table, MidiControllerRow::ModWheel, 3), MakeSlotParamId(mModWheel3, slot))
            << "a channel's own parameter";
        // A channel's own parameter does not stand in for all channels, and the next check shows
        // that the one for all channels is not copied into a channel's column.
        EXPECT_EQ(Entry(table, MidiControllerRow::ModWheel, 0), std::nullopt) << "the part has none for all channels";
        EXPECT_EQ(Entry(table, MidiControllerRow::PitchBend, 3), std::nullopt);
        EXPECT_EQ(Entry(table, 2, 5), std::nullopt) << "nothing is left of the earlier part";
        EXPECT_EQ(FoundCount(table), 2u);
    }
}

TEST_F(PartMidiControllersTest, SlotZeroAndAnEmptyPartKeepAClearedTable)
{
    struct Case
    {
        const char* what;
        PartMidiControllerSource source;
    };
    // Each source differs from a usable one in a single field, so that field alone decides the
    // outcome: slot 0, instrument id 0 or an empty name.
    const Case cases[] = {
        {"slot 0", Part(0)},
        {"no instrument", {1, 0, "PartForControllers", kInstrument}},
        {"no name", {1, kPart, "", kInstrument}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ReservedIdTables table;
        // The table starts with a found entry, so returning early without clearing it would leave
        // a count of 1.
        table.mMidiControllers[MidiControllerRow::PitchBend][0] = {MakeSlotParamId(mPitchBend, 1), true};
        FillPartMidiControllers(table, c.source);
        EXPECT_EQ(FoundCount(table), 0u);
        // FoundCount looks at the flags alone; this checks that the id is reset as well.
        EXPECT_EQ(table.mMidiControllers[MidiControllerRow::PitchBend][0].mId, kNoParamId);
    }
}

} // namespace PartMidiControllersTesting
