#include "VST3/ViewParamController.h"

#include "CLog.h"
#include "CSingleton.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IViewControlled.h"
#include "Midi/MidiAssignmentChangeRecord.h"
#include "Preset/IMidiLearnMark.h"
#include "VST3/BaseController.h"
#include "Params/DiagnosticLog.h"
#include "ParamModel/ReservedIdTables.h"

#include <juce_events/juce_events.h>

namespace Norvane::WrapperLib {

namespace {

// Reserved internal parameters of the learn target and of the assignment records.
constexpr std::int32_t kInternalSelectedForAssignment = 3;
constexpr std::int32_t kInternalAssignmentChanged = 4;

} // namespace

ViewParamController::ViewParamController(BaseController& controller, ParamId paramId, std::int32_t origin,
                                       JuceNorvaneLib::DeclarativeUI::IViewControlled* listener)
    : DozozOreParamController(controller, paramId, origin), mPlugin(controller), mListener(listener)
{
    if (paramId != kNoParamId && controller.Params().FindParamInterface(paramId) != nullptr)
        mPlugin.Params().RegisterController(paramId, this);
    if (mListener != nullptr)
        RegisterLearnParams();
}

ViewParamController::~ViewParamController()
{
    *mAlive = false;
    // The registrations themselves end with the listener base.
}

void ViewParamController::RegisterLearnParams()
{
    const auto idOf = [this](std::int32_t index) {
        return mPlugin.Params().GetReservedInternalParamId(index, 0).value_or(kNoParamId);
    };
    mLearnModeId = idOf(ReservedInternal::MidiAssign);
    mLearnTargetId = idOf(kInternalSelectedForAssignment);
    mAssignmentChangedId = idOf(kInternalAssignmentChanged);
    for (const ParamId id : {mLearnModeId, mLearnTargetId, mAssignmentChangedId})
        if (id != kNoParamId && GetRegistrations().count(id) == 0 && mPlugin.Params().FindParamInterface(id) != nullptr)
            mPlugin.Params().RegisterController(id, this);
}

bool ViewParamController::IsLearnParam(ParamId id) const
{
    return id != kNoParamId && (id == mLearnModeId || id == mLearnTargetId || id == mAssignmentChangedId);
}

void ViewParamController::Retarget(ParamId paramId)
{
    const ParamId old = mParamId;
    mParamId = paramId;
    if (old == paramId)
        return;
    // A widget that was bound to a learn parameter itself still hears it for its marking.
    if (GetRegistrations().count(old) != 0 && !IsLearnParam(old))
        mPlugin.Params().RemoveParamListenerById(old, *this);
    if (paramId != kNoParamId && GetRegistrations().count(paramId) == 0 &&
        mPlugin.Params().FindParamInterface(paramId) != nullptr)
        mPlugin.Params().RegisterController(paramId, this);
}

void ViewParamController::Deliver(std::function<void()> call)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        call();
        return;
    }
    std::weak_ptr<bool> alive = mAlive;
    juce::MessageManager::callAsync([alive, call = std::move(call)] {
        if (const auto token = alive.lock(); token && *token)
            call();
    });
}

void ViewParamController::OnParamChanged(ParamId id, const ParamValue& value, std::int32_t origin)
{
    if (mListener == nullptr)
        return;
    const std::optional<float> number = value.IsFloat() ? std::optional<float>(value.GetFloat()) : std::nullopt;
    if (IsLearnParam(id))
    {
        LearnChange change{id, number, {}};
        if (value.IsData() && value.GetLength() > 0)
        {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(value.GetData());
            change.mData.assign(bytes, bytes + value.GetLength());
        }
        Deliver([this, change = std::move(change)] { TellLearnChange(change); });
    }
    if (id != mParamId)
        return;
    // Where a MIDI controller in pick-up mode stands until it catches the parameter: shown as the
    // widget's ghost, never stored, so the parameter's own value has not changed.
    if (origin == kOriginMidiTakeover)
    {
        if (number)
            Deliver([this, id, ghost = *number] { TellGhost(id, ghost); });
        return;
    }
    Deliver([this, id, number] { Tell(id, number); });
}

void ViewParamController::TellGhost(ParamId id, float value) noexcept
{
    JuceNorvaneLib::DeclarativeUI::GuiBorder::Run("SetGhostValue", [&] { mListener->SetGhostValue(id, value); });
}

void ViewParamController::Tell(ParamId id, std::optional<float> value) noexcept
{
    // The widget's reaction must not reach the plug-in code that announced the change.
    JuceNorvaneLib::DeclarativeUI::GuiBorder::Run("OnParamValueChanged", [&] {
        // A widget's macro parameter drives the parameters the widget edits.
        if (value && mListener->GetMacroController() == this)
            mListener->SetNotifiedParamsValue(true, *value);
        mListener->OnParamValueChanged(id);
    });
}

void ViewParamController::TellLearnChange(const LearnChange& change) noexcept
{
    using Record = JuceNorvaneLib::MidiAssignmentChangeRecord;
    // A record of another size is not read: its writer and the readers disagree on its layout. An
    // empty value (the parameter reset) is no record at all.
    if (change.mId == mAssignmentChangedId && !change.mData.empty() && change.mData.size() != Record::kSize)
        JuceNorvaneLib::DeclarativeUI::GuiBorder::Run("MidiAssignable", [&] {
            DiagnosticLog::LogMidiAssignmentSizeWrong(mParamId, change.mData.size(), Record::kSize);
        });
    JuceNorvaneLib::DeclarativeUI::IMidiLearnMark* mark = GetMidiLearnMark();
    if (mark == nullptr)
        return;
    JuceNorvaneLib::DeclarativeUI::GuiBorder::Run("MidiAssignable", [&] {
        if (change.mId == mLearnModeId && change.mValue)
            mark->OnLearnModeChanged(*change.mValue);
        if (change.mId == mLearnTargetId && change.mValue)
            mark->OnLearnTargetChanged(*change.mValue == -1.0f ? -1 : static_cast<std::int32_t>(*change.mValue),
                                       mParamId);
        // Where a controller stood means nothing once its assignment changed or went: the ghost goes.
        if (change.mId == mAssignmentChangedId)
        {
            // A block of another size was reported above; a parameter not written yet holds nothing.
            if (const auto record = Record::FromBytes(change.mData.data(), change.mData.size()))
            {
                if (mark->OnAssignmentChanged(*record, mParamId))
                    mListener->SetGhostValue(mParamId, -1.0f);
            }
        }
    });
}

} // namespace Norvane::WrapperLib
