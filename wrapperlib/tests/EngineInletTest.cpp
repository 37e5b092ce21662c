// The engine's input queue on its own: what a value pushed or held does while no engine's manager
// is connected, as before initialize and after terminate.

#include "DescriptionTestSupport.h"

#include "HostValues/EngineInlet.h"
#include "ParamModel/ParameterModel.h"
#include "Params/ParamValue.h"

#include <public.sdk/source/vst/vstparameters.h>

#include <gtest/gtest.h>

namespace EngineInletTesting {

using namespace Norvane::WrapperLib;
using DescriptionTestSupport::kInstrument;

TEST(EngineInletTest, WithoutAConnectedManagerEveryValueIsDroppedHarmlessly)
{
    Steinberg::Vst::ParameterContainer hostParameters;
    ParameterModel model{hostParameters, kInstrument};
    EngineInlet inlet{model};
    EXPECT_FALSE(inlet.IsConnected());

    ParamValue text;
    text.SetData("text", 4);
    // A named parameter and one the model does not know: the log names what it can.
    inlet.PushParamToProcessor(1, ParamValue(0.5f));
    inlet.PushParamToProcessor(kNoParamId, text);
    inlet.HoldWholeUnitValue(1, 2.0f);

    inlet.Connect(nullptr);
    EXPECT_FALSE(inlet.IsConnected()) << "taking back what was never connected leaves it so";
}

} // namespace EngineInletTesting
