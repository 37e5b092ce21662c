#pragma once

#include "Params/ParamListener.h"
#include "Preset/IMidiLearnMark.h"
#include "EditorHost/DozozOreParamController.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <functional>
#include <optional>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class IViewControlled;
}

namespace Norvane::WrapperLib {

class ParamMappingMgr;
class ParameterModel;
struct EditorParamServices;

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
// the parameters the widget edits. A controller with a widget also hears the reserved assignment
// parameters of slot 0 and writes them into the assignment marking of its binding: the MIDI-learn
// ones ("MIDI Assign", "CurrentParamIdSelectedForMidiCCAssignment", "ParamIdMidiAssignmentChanged")
// always; those of macro assignment ("MapAssignModeOn", "CurrentMapAssignTargetParamId",
// "MacroAssignedParamIdChanged") when its parameter is macro-mapped or a macro may take it; the
// transfer's ("ParamTransferAssignModeOn") when a transfer may take it. A reserved parameter the
// instrument lacks is not heard.
class ViewParamController final : public DozozOreParamController, public IParamListener
{
public:
    ViewParamController(const EditorParamServices& services, ParamId paramId, std::int32_t origin,
                       JuceNorvaneLib::DeclarativeUI::IViewControlled* listener);
    ~ViewParamController() override;

    void OnParamChanged(ParamId id, const ParamValue& value, std::int32_t origin) override;
    bool OnlyShowsValue() const override { return true; }
    // Moves the registration from the current id to paramId (kNoParamId: none).
    void Retarget(ParamId paramId);

private:
    // What a reserved assignment parameter said, copied off the announcing thread.
    struct MarkChange
    {
        ParamId mId = kNoParamId;
        std::optional<float> mValue;
        std::vector<std::uint8_t> mData;
    };
    using Mark = JuceNorvaneLib::DeclarativeUI::IMidiLearnMark;
    using MarkHandler = void (ViewParamController::*)(Mark&, const MarkChange&);
    // One reserved parameter heard for the marking, and what its change does to it.
    struct WatchedMark
    {
        ParamId mId = kNoParamId;
        MarkHandler mHandler = nullptr;
        bool mHeard = false;
    };

    void Tell(ParamId id, std::optional<float> value) noexcept;
    void TellGhost(ParamId id, float value) noexcept;
    void RegisterMarkParams();
    const WatchedMark* FindMark(ParamId id) const;
    void TellMarkChange(const MarkChange& change) noexcept;
    void Deliver(std::function<void()> call);

    void OnLearnMode(Mark& mark, const MarkChange& change);
    void OnLearnTarget(Mark& mark, const MarkChange& change);
    void OnMidiAssignmentChanged(Mark& mark, const MarkChange& change);
    void OnMapAssignMode(Mark& mark, const MarkChange& change);
    void OnMapAssignTarget(Mark& mark, const MarkChange& change);
    void OnMacroAssignedChanged(Mark& mark, const MarkChange& change);
    void OnTransferAssignMode(Mark& mark, const MarkChange& change);
    // The parameter driving the bound one when it is macro-mapped; none otherwise.
    std::optional<ParamId> MappedSource() const;
    bool IsMapAssignModeOn() const;

    ParameterModel& mParams;
    const ParamMappingMgr& mMacros;
    JuceNorvaneLib::DeclarativeUI::IViewControlled* mListener;
    // The reserved parameters of the marking, in the order their rules apply; an id the
    // instrument lacks is kNoParamId.
    enum MarkIndex : std::size_t
    {
        kLearnMode,
        kLearnTarget,
        kMidiAssignmentChanged,
        kMapAssignMode,
        kMapAssignTarget,
        kMacroAssignedChanged,
        kTransferAssignMode,
        kMarkCount
    };
    std::array<WatchedMark, kMarkCount> mMarks{};
    // Cleared by the destructor: asynchronous deliveries check it before touching this object.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace Norvane::WrapperLib
