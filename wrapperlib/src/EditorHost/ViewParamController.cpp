#include "EditorHost/ViewParamController.h"

#include "CLog.h"
#include "CSingleton.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IViewControlled.h"
#include "Midi/MidiAssignmentChangeRecord.h"
#include "Preset/IMidiLearnMark.h"
#include "Params/DiagnosticLog.h"
#include "Macros/ParamMappingMgr.h"
#include "ParamModel/ParameterModel.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamValue.h"
#include "EditorHost/EditorParamControllerGenerator.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstring>

namespace Norvane::WrapperLib {

namespace {

// Reserved internal parameters of the learn target and of the assignment records.
constexpr std::int32_t kInternalSelectedForAssignment = 3;
constexpr std::int32_t kInternalAssignmentChanged = 4;
// The record of "MacroAssignedParamIdChanged": the parameter (all of them: 0xFFFFFFFF), then
// non-zero while it is a destination of the edited macro.
constexpr std::size_t kMacroAssignedRecordSize = 8;
constexpr std::uint32_t kAllParams = 0xFFFFFFFFu;

std::uint32_t ReadWord(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    // What a short record lacks reads as zero.
    std::uint32_t word = 0;
    if (bytes.size() > offset)
        std::memcpy(&word, bytes.data() + offset, std::min<std::size_t>(4, bytes.size() - offset));
    return word;
}

std::int32_t IdOf(float value)
{
    return value == -1.0f ? -1 : static_cast<std::int32_t>(value);
}

} // namespace

ViewParamController::ViewParamController(const EditorParamServices& services, ParamId paramId, std::int32_t origin,
                                         JuceNorvaneLib::DeclarativeUI::IViewControlled* listener)
    : DozozOreParamController(services.mCore, paramId, origin),
      mParams(services.mParams),
      mMacros(services.mMacros),
      mListener(listener)
{
    if (paramId != kNoParamId && mParams.FindParamInterface(paramId) != nullptr)
        mParams.RegisterController(paramId, this);
    if (mListener != nullptr)
        RegisterMarkParams();
}

ViewParamController::~ViewParamController()
{
    *mAlive = false;
    // The registrations themselves end with the listener base.
}

void ViewParamController::RegisterMarkParams()
{
    const auto internal = [&](std::int32_t index) {
        return mParams.GetReservedInternalParamId(index, 0).value_or(kNoParamId);
    };
    const auto state = [&](std::string_view name) { return mParams.GetReservedStateParamId(0, name).value_or(kNoParamId); };
    const bool macros = IsMacroMapped() || IsMacroAssignable();
    const bool transfer = IsTransferAssignable();
    mMarks[kLearnMode] = {internal(ReservedInternal::MidiAssign), &ViewParamController::OnLearnMode, true};
    mMarks[kLearnTarget] = {internal(kInternalSelectedForAssignment), &ViewParamController::OnLearnTarget, true};
    mMarks[kMidiAssignmentChanged] = {internal(kInternalAssignmentChanged),
                                      &ViewParamController::OnMidiAssignmentChanged, true};
    mMarks[kMapAssignMode] = {state("MapAssignModeOn"), &ViewParamController::OnMapAssignMode, macros};
    mMarks[kMapAssignTarget] = {state("CurrentMapAssignTargetParamId"), &ViewParamController::OnMapAssignTarget,
                                macros};
    mMarks[kMacroAssignedChanged] = {state("MacroAssignedParamIdChanged"),
                                     &ViewParamController::OnMacroAssignedChanged, macros};
    mMarks[kTransferAssignMode] = {state("ParamTransferAssignModeOn"), &ViewParamController::OnTransferAssignMode,
                                   transfer};
    for (WatchedMark& mark : mMarks)
    {
        mark.mHeard = mark.mHeard && mark.mId != kNoParamId && mParams.FindParamInterface(mark.mId) != nullptr;
        if (mark.mHeard && GetRegistrations().count(mark.mId) == 0)
            mParams.RegisterController(mark.mId, this);
    }
}

const ViewParamController::WatchedMark* ViewParamController::FindMark(ParamId id) const
{
    if (id == kNoParamId)
        return nullptr;
    const auto found =
        std::find_if(mMarks.begin(), mMarks.end(), [id](const WatchedMark& m) { return m.mHeard && m.mId == id; });
    return found == mMarks.end() ? nullptr : &*found;
}

void ViewParamController::Retarget(ParamId paramId)
{
    const ParamId old = mParamId;
    mParamId = paramId;
    if (old == paramId)
        return;
    // A widget that was bound to a marking parameter itself still hears it for its marking.
    if (GetRegistrations().count(old) != 0 && FindMark(old) == nullptr)
        mParams.RemoveParamListenerById(old, *this);
    if (paramId != kNoParamId && GetRegistrations().count(paramId) == 0 &&
        mParams.FindParamInterface(paramId) != nullptr)
        mParams.RegisterController(paramId, this);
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
    // A ghost is shown, never stored: it changes no mark.
    if (origin != kOriginMidiTakeover && FindMark(id) != nullptr)
    {
        MarkChange change{id, number, {}};
        if (value.IsData() && value.GetLength() > 0)
        {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(value.GetData());
            change.mData.assign(bytes, bytes + value.GetLength());
        }
        Deliver([this, change = std::move(change)] { TellMarkChange(change); });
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

void ViewParamController::TellMarkChange(const MarkChange& change) noexcept
{
    using Record = JuceNorvaneLib::MidiAssignmentChangeRecord;
    // A record of another size is reported (its writer and the readers disagree on its layout); an
    // empty value (the parameter reset) is no record at all.
    const auto sizeWrong = [&](MarkIndex index, std::size_t size) {
        return change.mId == mMarks[index].mId && !change.mData.empty() && change.mData.size() != size;
    };
    JuceNorvaneLib::DeclarativeUI::GuiBorder::Run("MidiAssignable", [&] {
        if (sizeWrong(kMidiAssignmentChanged, Record::kSize))
            DiagnosticLog::LogMidiAssignmentSizeWrong(mParamId, change.mData.size(), Record::kSize);
        if (sizeWrong(kMacroAssignedChanged, kMacroAssignedRecordSize))
            DiagnosticLog::LogMacroAssignmentSizeWrong(mParamId, change.mData.size(), kMacroAssignedRecordSize);
    });
    Mark* mark = GetMidiLearnMark();
    const WatchedMark* watched = FindMark(change.mId);
    if (mark == nullptr || watched == nullptr)
        return;
    JuceNorvaneLib::DeclarativeUI::GuiBorder::Run("MidiAssignable", [&] { (this->*watched->mHandler)(*mark, change); });
}

void ViewParamController::OnLearnMode(Mark& mark, const MarkChange& change)
{
    if (change.mValue)
        mark.OnLearnModeChanged(*change.mValue);
}

void ViewParamController::OnLearnTarget(Mark& mark, const MarkChange& change)
{
    if (!change.mValue)
        return;
    const std::int32_t selected = IdOf(*change.mValue);
    if (!IsMapAssignModeOn())
    {
        mark.OnLearnTargetChanged(selected, mParamId);
        return;
    }
    // While a macro is being given destinations, a mapped control shows its source's selection,
    // and only for the edited macro when the control is free for it.
    const std::optional<ParamId> source = MappedSource();
    const bool ok = !mMacros.IsFreeForAssignment(mParamId) || mMacros.GetEditedMacroId() == mParamId;
    mark.OnSelectedChanged(source && ok && selected == static_cast<std::int32_t>(*source));
}

void ViewParamController::OnMidiAssignmentChanged(Mark& mark, const MarkChange& change)
{
    using Record = JuceNorvaneLib::MidiAssignmentChangeRecord;
    // Where a controller stood means nothing once its assignment changed or went: the ghost goes.
    // A block of another size was reported; a parameter not written yet holds nothing.
    if (const auto record = Record::FromBytes(change.mData.data(), change.mData.size()))
    {
        if (mark.OnAssignmentChanged(*record, mParamId))
            mListener->SetGhostValue(mParamId, -1.0f);
    }
}

void ViewParamController::OnMapAssignMode(Mark& mark, const MarkChange& change)
{
    if (!change.mValue)
        return;
    const bool on = *change.mValue > 0.0f;
    // A control a part's macro drives is no candidate of the main macros.
    const bool candidate = !MappedSource() || !mMacros.IsSourceOfPartMacro(mParamId);
    mark.OnMacroAssignModeChanged(on && candidate, on);
}

void ViewParamController::OnMapAssignTarget(Mark& mark, const MarkChange& change)
{
    if (change.mValue)
        mark.OnMacroTargetChanged(IdOf(*change.mValue) != -1 && IdOf(*change.mValue) == static_cast<std::int32_t>(mParamId));
}

void ViewParamController::OnMacroAssignedChanged(Mark& mark, const MarkChange& change)
{
    if (change.mData.empty())
        return;
    const std::uint32_t id = ReadWord(change.mData, 0);
    if (id == mParamId)
        mark.OnAssignedToMacroChanged(ReadWord(change.mData, 4) != 0);
    else if (id == kAllParams)
        mark.OnAssignedToMacroChanged(false);
}

void ViewParamController::OnTransferAssignMode(Mark& mark, const MarkChange& change)
{
    // The instrument keeps no transfer source, so no control is marked as one.
    if (change.mValue)
        mark.OnTransferModeChanged(*change.mValue > 0.0f, false);
}

std::optional<ParamId> ViewParamController::MappedSource() const
{
    if (!IsMacroMapped())
        return std::nullopt;
    return mMacros.GetMappedSource(mParamId);
}

bool ViewParamController::IsMapAssignModeOn() const
{
    const ParamId id = mMarks[kMapAssignMode].mId;
    const BaseParameter* mode = id == kNoParamId ? nullptr : mParams.FindParamInterface(id);
    return mode != nullptr && mode->GetValue().IsFloat() && mode->GetValue().GetFloat() > 0.0f;
}

} // namespace Norvane::WrapperLib
