// The faces the plug-in object hands its parts: each answers from the same object the host
// drives, so what a part writes through its face the host and the other faces read, and what the
// object holds the face reports.

#include "RunningInstrumentSupport.h"

#include "actions/IActionsController.h"

#include <cstdint>
#include <optional>

using namespace RunningInstrument;

namespace {

class ControllerFacesOnInstrumentTest : public RunningInstrumentTest
{
};

TEST_F(ControllerFacesOnInstrumentTest, TheActionsFaceNumbersNewActionsInTurnAndReachTheInstrumentsValues)
{
    BaseController& instrument = MakeInstance();
    IActionsController& actions = instrument.Actions();
    const ParamId volume = *instrument.FindParamId(0, "VOLUME_VCA1");
    OnMessageThread([&] {
        const std::int32_t first = actions.TakeNextActionId();
        EXPECT_GE(first, BaseController::kOriginFirstAction);
        EXPECT_EQ(actions.TakeNextActionId(), first + 1);

        EXPECT_EQ(actions.GetFunParamNameToId(0)("VOLUME_VCA1"), volume);
        EXPECT_EQ(actions.GetFunParamNameToId(0)("NoSuchParameter"), kNoParamId);

        actions.SetParamValue(BaseController::kOriginInternal, volume, ParamValue(0.25f));
        const std::optional<ParamValue> written = instrument.GetParamValue(volume);
        ASSERT_TRUE(written.has_value());
        EXPECT_FLOAT_EQ(written->GetFloat(), 0.25f);
        EXPECT_EQ(actions.GetParamValue(volume), written);
        EXPECT_EQ(actions.GetParamValue(kNoParamId), std::nullopt);

        EXPECT_NE(actions.GetPresetManager(), nullptr);
        EXPECT_EQ(actions.GetPresetManager(), instrument.GetPresetManager());
        EXPECT_EQ(actions.GetUserSamplesFolder(), "");
    });
}

} // namespace
