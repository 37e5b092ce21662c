// Where the routing parameters of a modulation editor are: the slot form's positions and generated
// ids, the matrix form's cells, on a fixture instrument with modulation slots and a modulation
// matrix; and the descriptions both refuse instead of editing the wrong parameters.

#include "Widgets/Modulation/ModulationMatrixParamController.h"
#include "Widgets/Modulation/ModulationSlotsParamController.h"

#include "ui/ParamBindingTestSupport.h"

#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ModulationAddressingTests {

using Norvane::JuceNorvaneLib::DeclarativeUI::SParameterAttribute;
using Norvane::JuceNorvaneLib::Widgets::ModulationMatrixParamController;
using Norvane::JuceNorvaneLib::Widgets::ModulationSlotsLayout;
using Norvane::JuceNorvaneLib::Widgets::ModulationSlotsParamController;

// Stands for "no parameter". CellId, CellOf and the matrix's AssignModulation return it instead of
// an id, and CellId also takes it as a first id, in which case the answer stays kNone whatever the
// source and destination.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// The fixture instrument: per destination d, amounts from 100 + 10 d and source selectors (none or
// one of three sources) from 200 + 10 d, slot on/offs from 300 + 10 d, one slot after another;
// source on/offs 400..402; a matrix of 8 sources by 12 destinations from 1000 and 4 by 3 from 100.
class ModulationAddressingTest : public ::testing::Test
{
protected:
    // The tests use these ids as literals, so changing the numbering changes the expected values
    // below. A step of 10 per destination leaves room for the three slots, and ten destinations
    // end at 192, 292 and 392, so no block runs into the next.
    ModulationAddressingTest()
    {
        for (std::uint32_t d = 0; d < 10; ++d)
            for (std::uint32_t h = 0; h < 3; ++h)
            {
                Add(100 + 10 * d + h, "Amount", 0.5f);
                // Four items put the selector's steps at 0, 1/3, 2/3 and 1, which is why source s
                // of three is stored as (s + 1) / 3 and 0 means no source.
                Add(200 + 10 * d + h, "Source", 0.0f, {"None", "A", "B", "C"});
                Add(300 + 10 * d + h, "Slot On", 1.0f);
            }
        for (std::uint32_t s = 0; s < 3; ++s)
            Add(400 + s, "Source On", 1.0f);
        for (std::uint32_t cell = 1000; cell < 1000 + 8 * 12; ++cell)
            Add(cell, "Cell", 0.5f);
    }
    // Adding an id that is already in the store replaces its parameter.
    void Add(std::uint32_t id, const std::string& name, float value, std::vector<std::string> items = {})
    {
        UiTest::StoredParam p = UiTest::NamedParam(name, value, value);
        p.mItems = std::move(items);
        mStore.mParams[id] = p;
    }
    static SParameterAttribute Declared(std::vector<std::uint32_t> ids, std::vector<std::string> names = {})
    {
        SParameterAttribute a;
        a.mParamIds = std::move(ids);
        a.mParamNames = std::move(names);
        return a;
    }
    // The plain form's declaration of two destinations, first slots only.
    static SParameterAttribute TwoPlain() { return Declared({100, 200, 110, 210}); }
    // The on/off form declares the three source on/offs first, then amount, source and slot on/off
    // for each destination, so two destinations take 3 + 2 * 3 = 9 ids.
    static SParameterAttribute TwoOnOff() { return Declared({400, 401, 402, 100, 200, 300, 110, 210, 310}); }

    UiTest::ParamStore mStore;
};

// The worked numbers of both forms as one table.
TEST_F(ModulationAddressingTest, SlotPositionsGeneratedIdsAndMatrixCellsAreWhereTheRoutingIs)
{
    using F = ModulationSlotsLayout::Field;
    // The counts after the declaration are destinations, sources and slots. Only first-slot ids
    // are declared; those of slots 1 and 2 are generated by adding the slot number, as 110 gives
    // 111 and 112.
    ModulationSlotsParamController plain(&mStore, nullptr, TwoPlain(), 2, 3, 3);
    ModulationSlotsParamController onOff(&mStore, nullptr, TwoOnOff(), 2, 3, 3);
    ASSERT_FALSE(plain.GetLayout().mHasOnOffParams);
    ASSERT_TRUE(onOff.GetLayout().mHasOnOffParams);
    // Each row pairs a position in the controller's list with the instrument's id at that
    // position. Both controllers are held by reference and outlive the table.
    struct Slot
    {
        const ModulationSlotsParamController& binding;
        std::uint32_t slot, dest;
        F field;
        std::uint32_t position, id;
    };
    // Positions run slot by slot, then by destination, then by field. Plain slot 2, destination 1,
    // amount is (2 * 2 + 1) * 2 + 0 = 10. With on/offs there are three fields and three leading
    // source entries, so slot 2, destination 1, on/off is 3 + (2 * 2 + 1) * 3 + 2 = 20.
    const std::vector<Slot> slots = {
        {plain, 2, 1, F::kAmount, 10, 112}, {plain, 0, 0, F::kSource, 1, 200}, {plain, 1, 0, F::kAmount, 4, 101},
        {plain, 2, 0, F::kSource, 9, 202},  {onOff, 1, 0, F::kSource, 10, 201}, {onOff, 0, 1, F::kSlotOnOff, 8, 310},
        {onOff, 2, 1, F::kSlotOnOff, 20, 312},
    };
    for (const Slot& s : slots)
    {
        SCOPED_TRACE("slot " + std::to_string(s.slot) + " dest " + std::to_string(s.dest));
        EXPECT_EQ(s.binding.GetLayout().Position(s.slot, s.dest, s.field), s.position);
        EXPECT_EQ(s.binding.IdAt(s.slot, s.dest, s.field), s.id);
        // Looking an id up by flat index must agree with looking it up by slot, destination and
        // field, or the two ways in would reach different parameters.
        EXPECT_EQ(s.binding.GetParamIdFromIdx(static_cast<int>(s.position)), s.id);
    }
    EXPECT_EQ(onOff.GetParamIdFromIdx(2), 402u) << "source on/offs come first";
    EXPECT_EQ(plain.GetNumEntries(), 2u * 2u * 3u);
    EXPECT_EQ(onOff.GetNumEntries(), 3u + 3u * 2u * 3u);
    // Names follow the same order as positions: the first slot's names end in "first", later slots
    // carry INTERNAL and the slot number.
    const std::vector<std::string> names = plain.GetLayout().ExpectedNames();
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 8),
              (std::vector<std::string>{"dest0-amount-first", "dest0-src-first", "dest1-amount-first", "dest1-src-first",
                                        "dest0-INTERNAL-amount-1", "dest0-INTERNAL-src-1", "dest1-INTERNAL-amount-1",
                                        "dest1-INTERNAL-src-1"}));
    // With 11 destinations and 4 slots the last entry is destination 10, slot 3, and its last
    // field, the slot on/off, is named "bypass".
    EXPECT_EQ(ModulationSlotsLayout({11, 3, 4, true}).ExpectedNames().back(), "dest10-INTERNAL-bypass-3");

    struct Cell
    {
        std::uint32_t first, source, dest, nbSrc, nbDest, id;
    };
    // A cell is first + source + dest * nbSrc, so source 3, destination 5 is 1000 + 3 + 5 * 8 =
    // 1043. The range checks matter because source 8, destination 0 would otherwise come out as
    // 1008, which is the cell of source 0, destination 1.
    for (const Cell& c : std::vector<Cell>{{1000, 3, 5, 8, 12, 1043}, {100, 1, 2, 4, 3, 109}, {1000, 0, 0, 8, 12, 1000},
                                           {1000, 7, 11, 8, 12, 1095}, {1000, 8, 0, 8, 12, kNone},
                                           {1000, 0, 12, 8, 12, kNone}, {kNone, 1, 1, 8, 12, kNone}})
        EXPECT_EQ(ModulationMatrixParamController::CellId(c.first, c.source, c.dest, c.nbSrc, c.nbDest), c.id)
            << c.first << " s" << c.source << " d" << c.dest;
}

TEST_F(ModulationAddressingTest, ASlotAssignmentWritesTheSourceAndTheNewAmountIntoTheFirstFreeSlot)
{
    ModulationSlotsParamController slots(&mStore, nullptr, TwoPlain(), 2, 3, 3);
    // AssignModulation takes source and destination and returns the slot it used, or -1.
    // RemoveModulation and SourceOf take the slot first, then the destination.
    EXPECT_EQ(slots.AssignModulation(2, 1), 0);
    EXPECT_FLOAT_EQ(mStore.mParams[210].mValue, 3.0f / 3.0f) << "source 2 is (2 + 1) / nb-src";
    EXPECT_FLOAT_EQ(mStore.mParams[110].mValue, 0.625f);
    EXPECT_EQ(slots.SourceOf(0, 1), 2);
    EXPECT_EQ(slots.AssignModulation(0, 1), 1) << "the next free slot";
    EXPECT_FLOAT_EQ(mStore.mParams[211].mValue, 1.0f / 3.0f);
    EXPECT_EQ(slots.AssignModulation(1, 1), 2);
    EXPECT_EQ(slots.AssignModulation(1, 1), -1) << "every slot taken";
    // Destination 0 still has all its slots free here, so the -1 comes from the source index and
    // not from a full destination.
    EXPECT_EQ(slots.AssignModulation(3, 0), -1) << "no source 3";
    // Removing puts the source back to 0 and the amount back to 0.5, the two values an unused slot
    // has in the fixture.
    slots.RemoveModulation(1, 1);
    EXPECT_EQ(mStore.mParams[211].mValue, 0.0f);
    EXPECT_EQ(mStore.mParams[111].mValue, 0.5f);
    EXPECT_EQ(slots.SourceOf(1, 1), -1);
    // An amount of exactly 0.5 leaves the slot free whatever its source says.
    mStore.mParams[212].mValue = 1.0f / 3.0f;
    // The selector now names source 0, yet SourceOf gives -1, because an amount of 0.5 modulates
    // nothing.
    mStore.mParams[112].mValue = 0.5f;
    EXPECT_EQ(slots.SourceOf(2, 1), -1);
}

TEST_F(ModulationAddressingTest, DescriptionsThatWouldBindTheWrongParametersAreRefused)
{
    // Returns the exception's text, or "built" when construction succeeds, so each check can look
    // for the reason as well as the failure. A description wrongly accepted yields "built", which
    // contains none of the expected texts.
    const auto refusal = [](auto&& build) {
        try
        {
            build();
        }
        catch (const std::exception& e)
        {
            return std::string(e.what());
        }
        return std::string("built");
    };
    // Seven ids fit neither form: two destinations need 2 * 2 = 4 without on/offs or 3 + 2 * 3 = 9
    // with them.
    EXPECT_NE(refusal([&] { ModulationSlotsParamController(&mStore, nullptr, Declared({100, 200, 110, 210, 300, 301, 302}), 2, 3, 3); })
                  .find("[ModulationSlotsParamController] Must declare 4 or  9 param ids"),
              std::string::npos);
    EXPECT_NE(refusal([&] { ModulationSlotsParamController(&mStore, nullptr, TwoPlain(), 2, 256, 3); }).find("nb-src"),
              std::string::npos);
    // Four slots: the generated fourth slot's selectors (203, 213) are not the instrument's.
    EXPECT_NE(refusal([&] { ModulationSlotsParamController(&mStore, nullptr, TwoPlain(), 2, 3, 4); }).find("discrete"),
              std::string::npos);
    // A name that is not a first-slot role.
    EXPECT_NE(refusal([&] {
                  // The number of ids is right here, so only the last name, which belongs to slot
                  // 1, can cause the refusal.
                  ModulationSlotsParamController(&mStore, nullptr,
                                                 Declared({100, 200, 110, 210}, {"dest0-amount-first", "dest0-src-first",
                                                                                 "dest1-amount-first",
                                                                                 "dest1-INTERNAL-src-1"}),
                                                 2, 3, 3);
              }).find("unsupported parameter"),
              std::string::npos);
    // A matrix declared at 1000 for 8 x 13 cells runs past the instrument's 96 cells.
    EXPECT_NE(refusal([&] { ModulationMatrixParamController(&mStore, nullptr, Declared({1000}, {"first-amount"}), 13, 8); })
                  .find("has no parameter 1103"),
              std::string::npos);
    EXPECT_NE(refusal([&] { ModulationMatrixParamController(&mStore, nullptr, Declared({1000}, {"first-amount"}), 1, 8); })
                  .find("at least two"),
              std::string::npos);
    // The accepted counterpart of the two refusals above: 12 destinations by 8 sources end at 1000
    // + 95 = 1095, the last cell the fixture has.
    EXPECT_EQ(refusal([&] { ModulationMatrixParamController(&mStore, nullptr, Declared({1000}, {"first-amount"}), 12, 8); }),
              "built");
}

TEST_F(ModulationAddressingTest, AMatrixCellIsReadAndWrittenThroughTheGetterAndPresetLoadingIsReported)
{
    struct Matrix final : ModulationMatrixParamController
    {
        using ModulationMatrixParamController::ModulationMatrixParamController;
        // Keeps every report in order, so a test can check both the values and how many times the
        // hook ran.
        void OnPresetLoadingChanged(bool loading) override { mLoading.push_back(loading); }
        std::vector<bool> mLoading;
    };
    Add(500, "Loading", 0.0f);
    Matrix matrix(&mStore, nullptr, Declared({1000, 500}, {"first-amount", "preset-loading"}), 12, 8);
    // Taken after construction, so that only getters created by the reads and writes below are
    // counted.
    const int created = mStore.mCreated;
    // The matrix form returns the id of the cell it wrote, where the slot form returns a slot
    // number.
    EXPECT_EQ(matrix.AssignModulation(3, 5), 1043u);
    EXPECT_FLOAT_EQ(mStore.mParams[1043].mValue, 0.625f);
    EXPECT_FLOAT_EQ(matrix.ReadCell(ModulationMatrixParamController::kFirstAmount, 3, 5), 0.625f);
    // Reading another cell straight after 1043 shows that the getter really moved: a stale binding
    // would still give 0.625.
    EXPECT_FLOAT_EQ(matrix.ReadCell(ModulationMatrixParamController::kFirstAmount, 0, 0), 0.5f);
    // An address outside the matrix reads as NaN, which no stored value can be mistaken for.
    EXPECT_TRUE(std::isnan(matrix.ReadCell(ModulationMatrixParamController::kFirstAmount, 8, 0)));
    EXPECT_EQ(matrix.AssignModulation(0, 12), kNone);
    EXPECT_LE(mStore.mCreated - created, 1) << "one getter, rebound, not a controller per cell";
    mStore.mParams[500].mValue = 1.0f;
    mStore.Announce(500);
    mStore.mParams[1000].mValue = 0.7f;
    // A change to a matrix cell must not reach the preset-loading hook, so the record still holds
    // the single true from parameter 500.
    mStore.Announce(1000);
    EXPECT_EQ(matrix.mLoading, std::vector<bool>{true});
}

// Each cell address outside the matrix gives no cell and says why, the source before the
// destination; the source on/off block is one parameter per source whatever the destination; an
// undeclared block gives no cell and says nothing; a matrix without "preset-loading" never reports it.
TEST_F(ModulationAddressingTest, CellsOutsideTheMatrixAreRefusedWithTheirReasonAndTheSourceIsCheckedFirst)
{
    struct Matrix final : ModulationMatrixParamController
    {
        using ModulationMatrixParamController::ModulationMatrixParamController;
        void OnPresetLoadingChanged(bool loading) override { mLoading.push_back(loading); }
        std::vector<bool> mLoading;
    };
    Add(500, "Loading", 0.0f);
    for (std::uint32_t s = 0; s < 8; ++s)
        Add(2000 + s, "Source On", 1.0f);
    // Declares the amount and source on/off blocks only. The kFirstActivated block and
    // "preset-loading" are left out on purpose, for the last case of the table and the last check
    // of the test.
    Matrix matrix(&mStore, nullptr, Declared({1000, 2000}, {"first-amount", "first-source-activated"}), 12, 8);
    constexpr const char* kSrc = "ModulationMatrixParamController: out of range src index.";
    constexpr const char* kDest = "ModulationMatrixParamController: out of range dest index.";
    struct Case
    {
        ModulationMatrixParamController::Position block;
        std::uint32_t source, dest, cell;
        const char* said;
    };
    // Source 8 with destination 12 breaks both limits and must name the source alone. In the
    // source on/off block the destination adds nothing: source 2, destination 9 is 2000 + 2.
    const Case cases[] = {
        {ModulationMatrixParamController::kFirstAmount, 7, 11, 1000 + 7 + 11 * 8, nullptr},
        {ModulationMatrixParamController::kFirstAmount, 8, 0, kNone, kSrc},
        {ModulationMatrixParamController::kFirstAmount, 0, 12, kNone, kDest},
        {ModulationMatrixParamController::kFirstAmount, 8, 12, kNone, kSrc},
        {ModulationMatrixParamController::kFirstSourceActivated, 2, 9, 2002, nullptr},
        {ModulationMatrixParamController::kFirstSourceActivated, 8, 0, kNone, kSrc},
        {ModulationMatrixParamController::kFirstActivated, 1, 1, kNone, nullptr},
    };
    for (const Case& c : cases)
    {
        TestSupport::LogRecorder recorder;
        // Starts at a value that no case expects, so a result that was never assigned cannot pass
        // as kNone.
        std::uint32_t cell = 0;
        {
            // The inner scope ends the capture before the checks run, and the recorder is new for
            // each case, so its lines come from this one CellOf call.
            TestSupport::ScopedLogCapture capture({{"param", CLog::Error}}, &recorder);
            cell = matrix.CellOf(c.block, c.source, c.dest);
        }
        EXPECT_EQ(cell, c.cell) << c.source << "," << c.dest;
        const auto says = [&](const char* text) {
            return std::any_of(recorder.lines.begin(), recorder.lines.end(),
                               [text](const std::string& line) { return line.find(text) != std::string::npos; });
        };
        if (c.said == nullptr)
            EXPECT_TRUE(recorder.lines.empty()) << c.source << "," << c.dest;
        else
        {
            EXPECT_TRUE(says(c.said)) << c.source << "," << c.dest;
            EXPECT_EQ(recorder.lines.size(), 1u) << "one reason, the source's first";
        }
    }
    // Parameter 500 exists in the store and is announced, but this matrix did not declare it, so
    // the hook must stay silent.
    mStore.mParams[500].mValue = 1.0f;
    mStore.Announce(500);
    EXPECT_TRUE(matrix.mLoading.empty());
}

} // namespace ModulationAddressingTests
