#pragma once

#include "Params/ParamListener.h"
#include "VST3/DozozOreParamController.h"

#include <cstdint>
#include <memory>
#include <functional>
#include <optional>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class IViewControlled;
}

namespace Norvane::WrapperLib {

class BaseController;

// The editor's controller of one widget parameter that also hears the parameter: every change the
// plug-in announces for its id (host automation, presets, the widget's own edits, macros) reaches
// the widget's binding as OnParamValueChanged; where a MIDI controller in pick-up mode stands (the
// takeover origin, a value shown but not stored) reaches it as SetGhostValue. It is registered with
// the plug-in as long as it
// lives; retargeting moves the registration to the new id.
//
// Thread: made, retargeted and destroyed on the message thread. A change announced on another
// thread is handed to the message thread, and dropped there when the controller is gone by then.
// The controller of a widget's "macro" parameter also writes each new value of that parameter to
// the parameters the widget edits. A controller with a widget also hears the reserved MIDI-learn
// parameters of slot 0 ("MIDI Assign", "CurrentParamIdSelectedForMidiCCAssignment",
// "ParamIdMidiAssignmentChanged") and writes them into the MIDI-learn marking of its binding.
// The marks of macro and transfer assignment (their mode, target and assigned switches) are not
// heard: the instrument's description declares none of those reserved parameters, macros being
// assigned in their own panel (the destination selectors), so no widget takes part in such a mode.
class ViewParamController final : public DozozOreParamController, public IParamListener
{
public:
    ViewParamController(BaseController& controller, ParamId paramId, std::int32_t origin,
                       JuceNorvaneLib::DeclarativeUI::IViewControlled* listener);
    ~ViewParamController() override;

    void OnParamChanged(ParamId id, const ParamValue& value, std::int32_t origin) override;
    bool OnlyShowsValue() const override { return true; }
    // Moves the registration from the current id to paramId (kNoParamId: none).
    void Retarget(ParamId paramId);

private:
    // What a reserved MIDI-learn parameter said, copied off the announcing thread.
    struct LearnChange
    {
        ParamId mId = kNoParamId;
        std::optional<float> mValue;
        std::vector<std::uint8_t> mData;
    };

    void Tell(ParamId id, std::optional<float> value) noexcept;
    void TellGhost(ParamId id, float value) noexcept;
    void RegisterLearnParams();
    bool IsLearnParam(ParamId id) const;
    void TellLearnChange(const LearnChange& change) noexcept;
    void Deliver(std::function<void()> call);

    BaseController& mPlugin;
    JuceNorvaneLib::DeclarativeUI::IViewControlled* mListener;
    // The reserved ids of learn mode, learn target and assignment records (kNoParamId: absent).
    ParamId mLearnModeId = kNoParamId;
    ParamId mLearnTargetId = kNoParamId;
    ParamId mAssignmentChangedId = kNoParamId;
    // Cleared by the destructor: asynchronous deliveries check it before touching this object.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace Norvane::WrapperLib
