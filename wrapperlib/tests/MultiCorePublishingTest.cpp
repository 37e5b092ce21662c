// The multi-core request published from a real parameter model of one instrument, without the
// slots' hosting or the engine exchange that publish it: the processing hears only slot 0's live
// "MultiCore" parameter, whichever set the publishing thread uses and whatever a part or a load
// being prepared holds, and hears "off" wherever that parameter is missing.

#include "DescriptionTestSupport.h"

#include "NorvaneProcessor/MultiCoreRequest.h"
#include "NorvaneProcessor/SlotData.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/ParameterModel.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Slots/MultiCorePublishing.h"

#include <public.sdk/source/vst/vstparameters.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace MultiCorePublishingTesting {

using namespace Norvane::WrapperLib;
using DescriptionTestSupport::kInstrument;

// The parameter as the instrument declares it: an internal switch of two items, off by default.
constexpr const char* kMultiCoreParam = R"(
<param name="MultiCore" default_item="0" transmittedtoprocessor="0"><item text="Off"/><item text="On"/></param>
)";

class MultiCorePublishingTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    // The instrument read from a description with the given internal parameters; slot 0 made in
    // both sets and slot 1 in the live set, as a running instrument with one part holds them.
    void MakeInstrument(const std::string& internalParams)
    {
        ASSERT_EQ(Read(DescriptionTestSupport::Description("", internalParams)), Norvane::MultiThreadLoader::Loaded)
            << mLog.All();
        mModel.CreateSlotParameters(SlotData{0, kInstrument, false}, kInstrument);
        mModel.CreateSlotParameters(SlotData{0, kInstrument, true}, kInstrument);
        mModel.CreateSlotParameters(SlotData{1, kInstrument, false}, kInstrument);
    }

    // The slot's own "MultiCore" in the set, as its reserved table names it; fails when missing.
    void Store(std::uint32_t slot, bool loading, float value)
    {
        const ParamId id = mModel.SetOf(loading).mReserved[slot].mState[ReservedState::MultiCore];
        BaseParameter* parameter = mModel.FindParamInterface(id, loading ? 1 : 0);
        ASSERT_NE(parameter, nullptr) << "slot " << slot << (loading ? " loading" : " live");
        parameter->StoreValue(ParamValue(value), kOriginSilent);
    }

    // Published over a request that said the opposite before, so that each publishing is seen to
    // replace what the processing heard last.
    bool PublishedOver(bool before)
    {
        const ParamValue previous(before ? 1.0f : 0.0f);
        mRequest.Take(&previous);
        PublishMultiCoreRequest(mModel, mRequest);
        return mRequest.IsRequested();
    }

    Steinberg::Vst::ParameterContainer mHostParameters;
    ParameterModel mModel{mHostParameters, kInstrument};
    MultiCoreRequest mRequest;
};

// Slot 0's live value alone decides: the loading set a preset is prepared in and a part's own
// switch never reach the processing, also when the preset loader's thread publishes (its lookups
// use the loading set, this one must not).
TEST_F(MultiCorePublishingTest, OnlySlot0sLiveParameterAsksForThePartsThread)
{
    MakeInstrument(kMultiCoreParam);
    struct Case
    {
        const char* what;
        float live;
        float loading;
        float part;
        bool onLoaderThread;
        bool requested;
    };
    const Case cases[] = {
        {"live on", 1.0f, 0.0f, 0.0f, false, true},
        {"live off", 0.0f, 1.0f, 1.0f, false, false},
        {"live on, published by the loader's thread", 1.0f, 0.0f, 0.0f, true, true},
        {"live off, published by the loader's thread", 0.0f, 1.0f, 0.0f, true, false},
        {"only the part on", 0.0f, 0.0f, 1.0f, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Store(0, false, c.live);
        Store(0, true, c.loading);
        Store(1, false, c.part);
        const bool onLoaderThread = c.onLoaderThread;
        mModel.SetLoadingSetQuery([onLoaderThread] { return onLoaderThread; });
        EXPECT_EQ(PublishedOver(!c.requested), c.requested);
    }
}

// An instrument without the parameter leaves the processing on its one thread instead of a
// request it heard earlier.
TEST_F(MultiCorePublishingTest, AnInstrumentWithoutTheParameterTakesBackAnEarlierRequest)
{
    MakeInstrument("");
    ASSERT_EQ(mModel.Live().mReserved[0].mState[ReservedState::MultiCore], kNoParamId);
    EXPECT_FALSE(PublishedOver(true));
}

// Slot 0 emptied at terminate keeps its reserved table, which still names the parameter the slot
// no longer has: the request goes off instead of reading a parameter that is gone.
TEST_F(MultiCorePublishingTest, Slot0EmptiedAtTerminateTakesBackAnEarlierRequest)
{
    MakeInstrument(kMultiCoreParam);
    Store(0, false, 1.0f);
    ASSERT_TRUE(PublishedOver(false)) << "slot 0 on before it is emptied";
    const ParamId id = mModel.Live().mReserved[0].mState[ReservedState::MultiCore];

    mModel.EmptySlot(0);

    ASSERT_EQ(mModel.Live().mReserved[0].mState[ReservedState::MultiCore], id);
    EXPECT_FALSE(PublishedOver(true));
}

} // namespace MultiCorePublishingTesting
