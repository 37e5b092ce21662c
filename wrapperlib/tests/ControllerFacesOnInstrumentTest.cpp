// The faces the plug-in object hands its parts: each answers from the same object the host
// drives, so what a part writes through its face the host and the other faces read, and what the
// object holds the face reports.

#include "RunningInstrumentSupport.h"

#include "HostValues/IControllerCore.h"
#include "MidiMapping/MidiMapping.h"
#include "ParamModel/BaseParameter.h"
#include "Preset/IPresetController.h"
#include "PresetHosting/PresetHosting.h"
#include "EditorHost/EditorParamControllerGenerator.h"
#include "actions/IActionsController.h"
#include "HostLink/HostLink.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

using namespace RunningInstrument;

namespace {

class ControllerFacesOnInstrumentTest : public RunningInstrumentTest
{
};

TEST_F(ControllerFacesOnInstrumentTest, TheActionsFaceNumbersNewActionsInTurnAndReachTheInstrumentsValues)
{
    BaseController& instrument = MakeInstance();
    IActionsController& actions = instrument.Actions();
    // The name must exist in slot 0, since the optional is dereferenced unchecked. The id is then
    // the common key for comparing the face with the instrument.
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    OnMessageThread([&] {
        const std::int32_t first = actions.TakeNextActionId();
        // Only a lower bound is asked for, so the test does not depend on how many numbers were
        // taken before. The next call must then give exactly one more.
        EXPECT_GE(first, BaseController::kOriginFirstAction);
        EXPECT_EQ(actions.TakeNextActionId(), first + 1);

        EXPECT_EQ(actions.GetFunParamNameToId(0)("VOLUME_VCA1"), volume);
        // This lookup reports an unknown name as kNoParamId, while FindParamId on the preset face
        // answers the same question with an empty optional.
        EXPECT_EQ(actions.GetFunParamNameToId(0)("NoSuchParameter"), kNoParamId);

        // Written through the face and read through Params, so a face that kept a copy of its own
        // would fail here.
        actions.SetParamValue(BaseController::kOriginInternal, volume, ParamValue(0.25f));
        const std::optional<ParamValue> written = instrument.Params().GetParamValue(volume);
        ASSERT_TRUE(written.has_value());
        EXPECT_FLOAT_EQ(written->GetFloat(), 0.25f);
        EXPECT_EQ(actions.GetParamValue(volume), written);
        EXPECT_EQ(actions.GetParamValue(kNoParamId), std::nullopt);

        EXPECT_TRUE(actions.HasPresets());
        EXPECT_EQ(actions.GetUserSamplesFolder(), "");
    });
}

TEST_F(ControllerFacesOnInstrumentTest, ThePresetFaceIsWhatThePresetManagerHoldsAndAnswersFromTheInstrument)
{
    BaseController& instrument = MakeInstance();
    IPresetController& presets = instrument.Presets();
    // Compares addresses: the manager must hold this very object, not another one that gives equal
    // answers.
    EXPECT_EQ(ManagerOf(instrument).GetController(), &presets);
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    OnMessageThread([&] {
        EXPECT_EQ(presets.FindParamId(0, "VOLUME_VCA1"), volume);
        EXPECT_EQ(presets.FindParamId(0, "NoSuchParameter"), std::nullopt);
        EXPECT_EQ(presets.GetSlotInstrument(0), instrument.Params().GetSlotInstrument(0));

        EXPECT_TRUE(presets.TryApplyValueToParam(BaseController::kOriginInternal, volume, ParamValue(0.5f)));
        ASSERT_TRUE(instrument.Params().GetParamValue(volume).has_value());
        EXPECT_FLOAT_EQ(instrument.Params().GetParamValue(volume)->GetFloat(), 0.5f);
        EXPECT_EQ(presets.GetParamValue(volume), instrument.Params().GetParamValue(volume));
        // A different value from the 0.5 applied above, so the check cannot pass on what the
        // earlier write left behind.
        presets.SetParamValue(BaseController::kOriginInternal, volume, ParamValue(0.75f));
        EXPECT_FLOAT_EQ(instrument.Params().GetParamValue(volume)->GetFloat(), 0.75f);

        // The flag is set through the face and read on both sides, then cleared again so that the
        // checks further down do not run with a preset marked as loading.
        presets.SetPresetLoadingFlag(true);
        EXPECT_TRUE(instrument.PresetHost().GetPresetLoadingFlag());
        EXPECT_TRUE(presets.GetPresetLoadingFlag());
        presets.SetPresetLoadingFlag(false);
        EXPECT_FALSE(instrument.PresetHost().GetPresetLoadingFlag());

        // Written through the face, then read from the instrument and from the face, so that both
        // are shown to use one store.
        presets.SetSlotSetting(0, "FaceCheck", "kept", false);
        EXPECT_EQ(instrument.Params().GetSlotSetting(0, "FaceCheck"), std::optional<std::string>("kept"));
        EXPECT_EQ(presets.GetSlotSetting(0, "FaceCheck"), std::optional<std::string>("kept"));

        EXPECT_EQ(presets.GetUndoSystem(), &instrument.History().GetUndo());
        EXPECT_EQ(presets.IsStandalone(), instrument.Host().IsStandalone());
        EXPECT_FALSE(presets.IsRestoringState());
        EXPECT_FALSE(presets.IsSlotLoading());
    });
}

TEST_F(ControllerFacesOnInstrumentTest, TheCoreFaceIsWhatTheHistoryAndTheBindingsHoldAndAnswersFromTheInstrument)
{
    BaseController& instrument = MakeInstance();
    IControllerCore& core = instrument.Core();
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    OnMessageThread([&] {
        EXPECT_EQ(&instrument.EditorParams().mCore, &core);
        // GetParamInterface returns a reference, so comparing addresses shows that both hand out
        // the same parameter object. For the id of no parameter it has no null to return and
        // throws instead.
        EXPECT_EQ(&core.GetParamInterface(volume), &instrument.Params().GetParamInterface(volume));
        EXPECT_THROW(core.GetParamInterface(kNoParamId), std::out_of_range);
        // Checked first, because the comparison below would also hold if both sides returned null.
        EXPECT_NE(core.GetParamDescriptorById(volume), nullptr);
        EXPECT_EQ(core.GetParamDescriptorById(volume), instrument.Params().GetParamDescriptorById(volume));
        EXPECT_EQ(core.GetPresetManager(), instrument.PresetHost().Manager());
        EXPECT_EQ(core.GetSlotInstrument(0, false), instrument.Params().GetSlotInstrument(0, false));
        EXPECT_FALSE(core.IsAsyncLoadOnCallingThread());
        EXPECT_EQ(core.MIDICCAssignmentParamChanged(), instrument.Midi().GetLearnTarget());
        EXPECT_EQ(core.IsMidiLearnActive(), instrument.Midi().IsMidiLearnActive());

        // The flag is raised through the preset face and seen through the core face. Checking for
        // false before and after shows that this flag alone makes the instrument busy here.
        EXPECT_FALSE(core.IsBusy());
        instrument.Presets().SetPresetLoadingFlag(true);
        EXPECT_TRUE(core.IsBusy());
        instrument.Presets().SetPresetLoadingFlag(false);
        EXPECT_FALSE(core.IsBusy());

        // A gesture through the face is one step of the history, and its undo, which the history
        // makes through the face as well, brings the value back.
        auto& undo = instrument.History().GetUndo();
        undo.SetEnabled(true);
        // Sets a known starting value outside any gesture. The undo has to return to this 0.2, so
        // it must be in place before BeginEdit.
        instrument.Core().SetParamValue(BaseController::kOriginInternal, volume, ParamValue(0.2f));
        // BeginEdit, the write and EndEdit use the same origin and parameter, and together form
        // the one step that is undone below.
        core.BeginEdit(BaseController::kOriginSingleGesture, volume);
        core.SetParamValue(BaseController::kOriginSingleGesture, volume, ParamValue(0.6f));
        core.EndEdit(BaseController::kOriginSingleGesture, volume);
        EXPECT_FLOAT_EQ(instrument.Params().GetParamValue(volume)->GetFloat(), 0.6f);
        // A failed ASSERT leaves only this lambda, not the test body; that is enough here, as Undo
        // and the last check are inside it.
        ASSERT_TRUE(undo.CanUndo());
        undo.Undo();
        // One Undo takes the value from 0.6 back to 0.2, what it was before the gesture began.
        EXPECT_FLOAT_EQ(instrument.Params().GetParamValue(volume)->GetFloat(), 0.2f);
    });
}

} // namespace
