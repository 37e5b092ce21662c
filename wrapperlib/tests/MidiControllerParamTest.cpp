// Which host parameters stand for MIDI controllers, and which slots play an instrument: the tables
// alone, then the real plug-in object with the instrument's own parameters.

#include "RealInstrumentTest.h"

#include "Params/ParamIdLookup.h"
#include "ParamModel/ReservedIdTables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Norvane::WrapperLib::BaseController;
using Norvane::WrapperLib::kNoParamId;
using Norvane::WrapperLib::ParamId;
using Norvane::WrapperLib::ReservedIdTables;

TEST(ReservedIdTablesTest, OnlyFoundEntriesCountAsMidiControllerParameters)
{
    ReservedIdTables tables;
    // A fresh table holds no ids: not even the "none" id or 0 may match.
    for (const ParamId id : {ParamId(0), kNoParamId, ParamId(17)})
        EXPECT_FALSE(tables.IsMidiControllerParam(id)) << id;
    for (const auto& ids : {tables.mState.data(), tables.mVst.data(), tables.mInternal.data()})
        EXPECT_EQ(ids[0], kNoParamId);

    tables.mMidiControllers[3][0] = {40, true};
    tables.mMidiControllers[13][16] = {41, true};
    // An entry that was not found keeps an id from an earlier fill: it must not match.
    tables.mMidiControllers[5][7] = {42, false};

    struct Case
    {
        ParamId mId;
        bool mExpected;
    };
    for (const Case& c : {Case{40, true}, Case{41, true}, Case{42, false}, Case{43, false}})
        EXPECT_EQ(tables.IsMidiControllerParam(c.mId), c.mExpected) << c.mId;

    EXPECT_TRUE(ReservedIdTables::FindInList(tables.mMidiControllers[3], 40, true));
    EXPECT_TRUE(ReservedIdTables::FindInList(tables.mMidiControllers[3], 0, false)) << "an entry not found";
    ReservedIdTables::MidiControllerRow full;
    full.fill({7, true});
    EXPECT_FALSE(ReservedIdTables::FindInList(full, 0, false));
}

TEST(ReservedIdTablesTest, SwapExchangesTheMidiControllerRows)
{
    ReservedIdTables live;
    ReservedIdTables prepared;
    prepared.mMidiControllers[0][1] = {9, true};
    live.Swap(prepared);
    EXPECT_TRUE(live.IsMidiControllerParam(9));
    EXPECT_FALSE(prepared.IsMidiControllerParam(9));
}

class ControllerSlotQueriesTest : public TestSupport::RealInstrumentTest
{
};

TEST_F(ControllerSlotQueriesTest, MidiControllerParametersOfTheInstrument)
{
    BaseController& controller = MakeInstance();
    const auto idOf = [](const std::string& name) {
        const std::optional<ParamId> id =
            Norvane::WrapperLib::GetParamIdFromName(BaseController::kMainInstrument, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(kNoParamId);
    };
    struct Case
    {
        const char* mName;
        bool mExpected;
    };
    for (const Case& c : {Case{"VST3_PitchBend", true}, Case{"VST3_CtrlModWheel", true}, Case{"VOLUME_VCA1", false}})
        EXPECT_EQ(controller.Params().IsMidiControllerParam(idOf(c.mName)), c.mExpected) << c.mName;

    // The same index in a slot that plays nothing, and ids past the last slot.
    const ParamId pitchBend = idOf("VST3_PitchBend");
    EXPECT_FALSE(controller.Params().IsMidiControllerParam(pitchBend + Norvane::WrapperLib::kParamIdsPerSlot));
    EXPECT_FALSE(controller.Params().IsMidiControllerParam(pitchBend + 5 * Norvane::WrapperLib::kParamIdsPerSlot));
}

TEST_F(ControllerSlotQueriesTest, OnlySlotZeroPlaysWithoutAMultiPreset)
{
    BaseController& controller = MakeInstance();
    EXPECT_TRUE(controller.Params().IsSlotUsed(0));
    EXPECT_FALSE(controller.Params().IsSlotUsed(1));
    EXPECT_FALSE(controller.Params().IsSlotUsed(2));
    EXPECT_FALSE(controller.Params().IsSlotUsed(3));
}

} // namespace
