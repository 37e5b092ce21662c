/*
 * Checks the holder that joins a mapping between normalized and plain values with a range, two
 * integer settings and a reversed flag. Make builds a holder by kind number through
 * CreatePotardMapping. A mapping made this way lives inside its holder, so GetMapping must lead
 * into the holder at hand even after a copy or a move. A table mapping stays outside and is shared
 * by address, so the table has to outlive its holders. The remaining tests cover failed creation,
 * conversion in both directions and values that a float rounds short.
 */
#include "math/mapping/PotardMappingUtils.h"
#include "math/mapping/TablePotardMapping.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace Norvane::MappingTools;

namespace {

// The -1 is the integer setting, which the holder stores in both of its places. A kind that does
// not exist throws from here.
PotardMappingHolder Make(std::uint32_t kind, float min, float max, float order = 1.0f, float centre = 0.5f)
{
    PotardMappingHolder holder;
    CreatePotardMapping(holder, kind, -1, min, max, order, centre);
    return holder;
}

// The mapping must live inside the holder it is reached through, never in another holder.
bool PointsIntoItself(const PotardMappingHolder& holder)
{
    // Compares byte addresses with the bounds of the holder, the end excluded. A table mapping
    // would fail this, as it lies outside by design.
    const auto* mapping = reinterpret_cast<const char*>(holder.GetMapping());
    const auto* self = reinterpret_cast<const char*>(&holder);
    return mapping >= self && mapping < self + sizeof(holder);
}

} // namespace

TEST(PotardMappingHolder, EveryKindGivesItsClassAndTypeIndex)
{
    // The kinds and the type indexes number the same classes differently.
    const std::array<std::uint32_t, 17> typeIndexOfKind = {1, 1, 3, 4, 5, 6, 7, 8, 5, 9, 10, 11, 12, 2, 13, 14, 15};
    // The position in the array is the kind, the entry its type index. Kinds 0 and 1 share index
    // 1, kinds 4 and 8 share index 5, and kind 13 has index 2, so neither number can stand in for
    // the other.
    for (std::uint32_t kind = 0; kind <= 16; ++kind)
    {
        const float order = kind == 15 ? 20.0f : 2.0f;
        const float centre = kind == 15 ? 20000.0f : 0.3f;
        const auto holder = Make(kind, -5.0f, 5.0f, order, centre);
        EXPECT_EQ(holder.GetTypeIndex(), typeIndexOfKind[kind]) << "kind " << kind;
        EXPECT_TRUE(PointsIntoItself(holder)) << "kind " << kind;
        EXPECT_EQ(holder.GetIntegerSettings(), (std::array<std::int32_t, 2>{-1, -1}));
        EXPECT_FALSE(holder.IsReversed());
    }
    // Asks for the class itself and not its number. The temporary holder lives until the end of
    // the full expression, so the pointer into it is still valid when compared.
    EXPECT_NE(std::get_if<BipolarExpPotardMapping>(&Make(5, 0, 1, 2.0f).GetStorage()), nullptr);
    EXPECT_NE(std::get_if<ReversePotardMapping>(&Make(13, 0, 1).GetStorage()), nullptr);
    EXPECT_NE(std::get_if<SemiToneToFreqMapping>(&Make(16, 0, 1, 440.0f, 13.0f).GetStorage()), nullptr);
}

TEST(PotardMappingHolder, KindZeroForcesTheUnitRange)
{
    // The range passed in is dropped for kind 0 and kept for kind 1. Both have the same type
    // index, so the range is what tells them apart.
    const auto unit = Make(0, 20.0f, 200.0f);
    EXPECT_EQ(unit.GetMin(), 0.0f);
    EXPECT_EQ(unit.GetMax(), 1.0f);
    const auto linear = Make(1, 20.0f, 200.0f);
    EXPECT_EQ(linear.GetMin(), 20.0f);
    EXPECT_EQ(linear.GetMax(), 200.0f);
    EXPECT_EQ(unit.GetTypeIndex(), linear.GetTypeIndex());
}

TEST(PotardMappingHolder, UnknownKindThrowsAndLeavesTheHolderUsable)
{
    auto holder = Make(4, 10.0f, 20.0f, 3.0f);
    PotardMappingHolder::Storage storage;
    // 17 is the first number past the last kind, and the largest 32-bit value guards against a
    // check that takes the number as signed.
    for (const std::uint32_t kind : {17u, 1000u, 0xffffffffu})
    {
        try
        {
            CreatePotardMapping(holder, kind, 7, 0.0f, 1.0f, 1.0f, 0.5f);
            ADD_FAILURE() << "kind " << kind << " accepted";
        }
        catch (const std::exception& e)
        {
            // The whole text is compared, place of origin included, so a change to that part of
            // the message fails here.
            EXPECT_STREQ(e.what(), "Potard Mapping not found.(basictools/math/mapping/PotardMappingUtils:231)");
        }
        EXPECT_THROW(storage = MakePotardMappingOfKind(kind, 1.0f, 0.5f), std::exception);
    }
    // The failed calls asked for the range 0 to 1, yet the minimum is still 10: the kind has to be
    // checked before anything in the holder is changed.
    EXPECT_EQ(holder.GetTypeIndex(), 5u);
    EXPECT_EQ(holder.GetMin(), 10.0f);
    EXPECT_NEAR(holder.GetMapping()->Map(1.0f), 1.0f, 1e-6f);

    // A known kind can be refused for its parameters too, and the holder must then stay as it was
    // in the same way.
    EXPECT_THROW(CreatePotardMapping(holder, PotardMappingKind::Inverse, -1, 0, 1, -1.0f, 1.0f), std::exception);
    EXPECT_EQ(holder.GetTypeIndex(), 5u);
}

TEST(PotardMappingHolder, CopiesCarryMappingRangeSettingsAndFlag)
{
    auto original = Make(7, -3.0f, 9.0f, 2.0f, 0.3f);
    // Make passes -1 as the integer setting, so the mapping is created again with 42, a value the
    // copies can be recognised by.
    CreatePotardMapping(original, 7, 42, -3.0f, 9.0f, 2.0f, 0.3f);
    original.SetReversed(true);

    const PotardMappingHolder copy(original);
    PotardMappingHolder assigned;
    assigned = original;
    for (const PotardMappingHolder* h : {&copy, static_cast<const PotardMappingHolder*>(&assigned)})
    {
        EXPECT_EQ(h->GetTypeIndex(), 8u);
        EXPECT_TRUE(PointsIntoItself(*h));
        EXPECT_EQ(h->GetMapping()->GetOrder(), 2.0f);
        EXPECT_EQ(h->GetMapping()->GetCenter(), 0.3f);
        EXPECT_EQ(h->GetMin(), -3.0f);
        EXPECT_EQ(h->GetMax(), 9.0f);
        EXPECT_EQ(h->GetIntegerSettings(), (std::array<std::int32_t, 2>{42, 42}));
        EXPECT_TRUE(h->IsReversed());
        // Both sides run the same calculation on the same parameters, so the results must be equal
        // to the last bit.
        EXPECT_EQ(h->GetMapping()->Map(0.2f), original.GetMapping()->Map(0.2f));
    }

    // The plain-value flag follows the mapping, whatever the holder it lands in had.
    auto target = Make(12, 0, 1, 4.0f);
    ASSERT_TRUE(target.ProducesPlainValue());
    target = original;
    EXPECT_FALSE(target.ProducesPlainValue());

    // Assigning a holder to itself must not destroy the mapping before it is copied.
    auto& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.GetTypeIndex(), 8u);
    EXPECT_TRUE(PointsIntoItself(assigned));
}

TEST(PotardMappingHolder, MovingLeavesTheSourceLinearWithItsRange)
{
    auto source = Make(16, 1.0f, 2.0f, 440.0f, 13.0f);
    source.SetReversed(true);
    const PotardMappingHolder moved(std::move(source));
    EXPECT_EQ(moved.GetTypeIndex(), 15u);
    EXPECT_TRUE(moved.ProducesPlainValue());
    EXPECT_TRUE(PointsIntoItself(moved));
    EXPECT_TRUE(moved.IsReversed());

    // A moved-from holder stays usable: it falls back to a linear mapping of its own and keeps its
    // range and reversed flag. The plain-value flag belongs to the mapping and goes with it.
    EXPECT_EQ(source.GetTypeIndex(), 1u);
    EXPECT_TRUE(PointsIntoItself(source));
    EXPECT_FALSE(source.ProducesPlainValue());
    EXPECT_EQ(source.GetMin(), 1.0f);
    EXPECT_EQ(source.GetMax(), 2.0f);
    EXPECT_TRUE(source.IsReversed());

    // Move assignment has to leave its source in the same state as move construction does.
    auto other = Make(3, 5.0f, 6.0f, 2.0f);
    PotardMappingHolder target;
    target = std::move(other);
    EXPECT_EQ(target.GetTypeIndex(), 4u);
    EXPECT_EQ(target.GetMin(), 5.0f);
    EXPECT_EQ(other.GetTypeIndex(), 1u);
    EXPECT_EQ(other.GetMin(), 5.0f);
}

TEST(PotardMappingHolder, TableMappingsAreSharedByPointer)
{
    // Declared before the holders, so it is destroyed after them; they keep just its address.
    const TablePotardMapping table(std::vector<float>{10.0f, 20.0f, 40.0f});
    PotardMappingHolder holder;
    holder.SetCustomMapping(table);
    EXPECT_EQ(holder.GetTypeIndex(), 16u);
    EXPECT_EQ(holder.GetMapping(), &table);
    EXPECT_TRUE(holder.ProducesPlainValue());

    const PotardMappingHolder copy(holder);
    EXPECT_EQ(copy.GetMapping(), &table);
    PotardMappingHolder moved(std::move(holder));
    EXPECT_EQ(moved.GetMapping(), &table);
    // The source of the move lets go of the table and returns to its own linear mapping, while the
    // earlier copy still points to the table.
    EXPECT_EQ(holder.GetTypeIndex(), 1u);
    EXPECT_NE(holder.GetMapping(), &table);

    PotardMappingHolder replaced = copy;
    // Giving one holder a new mapping must touch neither the table nor the other holders that
    // share it.
    CreatePotardMapping(replaced, 2, -1, 0.0f, 1.0f, 2.0f, 0.5f);
    EXPECT_EQ(replaced.GetTypeIndex(), 3u);
    EXPECT_EQ(copy.GetMapping(), &table);
    EXPECT_EQ(table.Map(0.5f), 20.0f);
}

TEST(PotardMappingHolder, ConvertsBetweenNormalizedAndPlainValues)
{
    struct Case
    {
        const char* name;
        PotardMappingHolder holder;
        bool reversed;
        float normalized;
        float plain;
    };
    const TablePotardMapping table(std::vector<float>{100.0f, 200.0f, 400.0f});
    PotardMappingHolder tableHolder;
    tableHolder.SetCustomMapping(table);
    tableHolder.SetRange(-1000.0f, 1000.0f); // ignored: the table yields plain values
    // Linear: 20 + 0.25 * 200 = 70; reversed, 0.25 is read as 0.75 and gives 170. Square: 0.5 *
    // 0.5 * 100 = 25. The plain kinds skip the range, so semitones give 880 although it ends at 1.
    // In the table, 0.75 lies halfway between 200 and 400.
    const Case cases[] = {
        {"linear", Make(1, 20.0f, 220.0f), false, 0.25f, 70.0f},
        {"linear reversed", Make(1, 20.0f, 220.0f), true, 0.25f, 170.0f},
        {"linear descending range", Make(1, 10.0f, -10.0f), false, 0.25f, 5.0f},
        {"square", Make(2, 0.0f, 100.0f, 2.0f), false, 0.5f, 25.0f},
        {"harmonic is plain", Make(12, 0.0f, 100.0f, 4.0f), false, 0.75f, 2.5f},
        {"semitones are plain", Make(16, 0.0f, 1.0f, 440.0f, 13.0f), false, 1.0f, 880.0f},
        {"table is plain", tableHolder, false, 0.75f, 300.0f},
        {"table reversed", tableHolder, true, 0.25f, 300.0f},
    };
    for (const auto& c : cases)
    {
        // A copy, because the cases are const and the flag has to be set. Each case is then
        // checked both ways, which also shows that reversal is undone on the way back.
        auto holder = c.holder;
        holder.SetReversed(c.reversed);
        EXPECT_NEAR(holder.NormalizedToPlain(c.normalized), c.plain, 1e-3f) << c.name;
        EXPECT_NEAR(holder.PlainToNormalized(c.plain), c.normalized, 1e-6f) << c.name;
    }

    const auto linear = Make(1, 20.0f, 220.0f);
    EXPECT_EQ(linear.NormalizedToPlain(-0.5f), 20.0f);
    EXPECT_EQ(linear.NormalizedToPlain(1.5f), 220.0f);
    EXPECT_EQ(linear.PlainToNormalized(1000.0f), 1.0f);
    EXPECT_EQ(linear.PlainToNormalized(-1000.0f), 0.0f);
    // With a falling range, 50 lies before the start at 10 and gives 0, while -50 lies past the
    // end and gives 1. Limiting by plain minimum and maximum would mix these up.
    const auto descending = Make(1, 10.0f, -10.0f);
    EXPECT_EQ(descending.PlainToNormalized(50.0f), 0.0f);
    EXPECT_EQ(descending.PlainToNormalized(-50.0f), 1.0f);
    // A range of no width would mean a division by zero on the way back; the result is set to 0
    // instead.
    const auto empty = Make(1, 3.0f, 3.0f);
    EXPECT_EQ(empty.PlainToNormalized(3.0f), 0.0f);
    EXPECT_EQ(empty.NormalizedToPlain(0.7f), 3.0f);
    // Out-of-table plain values land on the ends of the travel.
    EXPECT_EQ(tableHolder.PlainToNormalized(5000.0f), 1.0f);
    EXPECT_EQ(tableHolder.PlainToNormalized(-5.0f), 0.0f);
}

// A transposition the engine counts down from the value (the truncation of 24 times it): every
// semitone's value as a float holds it, k / 24, reaches semitone k once raised, by the least that
// does; values between the semitones, a value written as text with six digits and the values of
// a mapping that rounds are left as they are.
TEST(PotardMappingHolder, AValueAFloatsRoundingShortOfAWholeUnitReachesIt)
{
    auto coarse = Make(1, -12.0f, 12.0f);
    coarse.SetShowsWholeUnitsDown(true);
    // The product is formed in double, where it is exact, so a value that is short by one float
    // step is not rounded up to the whole unit.
    const auto played = [](float v) { return static_cast<int>(std::floor(24.0 * static_cast<double>(v))); };
    int raised = 0;
    for (int k = 0; k <= 24; ++k)
    {
        SCOPED_TRACE(k);
        // For k = 14 the nearest float lies just below 14 / 24, so 24 times it is a little under
        // 14 and the floor gives 13. ReachingWholeUnit has to raise it to a float that gives 14.
        const auto stored = static_cast<float>(k / 24.0);
        const float reaching = coarse.ReachingWholeUnit(stored);
        EXPECT_EQ(played(reaching), k);
        EXPECT_EQ(coarse.ShownPlain(reaching), static_cast<float>(k - 12));
        if (reaching != stored)
        {
            ++raised;
            EXPECT_GT(reaching, stored);
            // One float step lower must still play the semitone below, which proves that the raise
            // is the smallest possible.
            EXPECT_EQ(played(std::nextafter(reaching, 0.0f)), k - 1);
        }
        else
            EXPECT_EQ(played(stored), k);
        // Applying it twice changes nothing more, so a value already raised can pass through
        // again.
        EXPECT_EQ(coarse.ReachingWholeUnit(reaching), reaching);
    }
    // The steps 5, 7, 10, 14, 17, 20 and 23 are rounded down by the float; the others are exact or
    // rounded up. The total also shows that the branch for raised values was taken.
    EXPECT_EQ(raised, 7);
    for (const float between : {0.51f, 0.53f, 0.26f, 0.583333f, 0.999f, 0.0001f})
        EXPECT_EQ(coarse.ReachingWholeUnit(between), between) << between;

    // This mapping did not get SetShowsWholeUnitsDown, so even 14 / 24, which is raised in the
    // loop above, comes back unchanged.
    auto rounding = Make(1, -12.0f, 12.0f);
    EXPECT_EQ(rounding.ReachingWholeUnit(14.0f / 24.0f), 14.0f / 24.0f);
}
