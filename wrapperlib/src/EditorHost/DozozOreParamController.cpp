#include "EditorHost/DozozOreParamController.h"

#include "Params/ParameterDescriptor.h"
#include "ParamModel/BaseParameter.h"
#include "HostValues/IControllerCore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Norvane::WrapperLib {

namespace {

const std::vector<std::string>& NoValueNames()
{
    static const std::vector<std::string> none;
    return none;
}

// The mapping-role bits the macro questions read.
constexpr std::uint64_t kMappableRole = 0x1;
constexpr std::uint64_t kMapAssignableRole = 0x2;

} // namespace

DozozOreParamController::DozozOreParamController(IControllerCore& controller, ParamId paramId, std::int32_t origin)
    : IParameterController(paramId), mController(controller), mOrigin(origin)
{
}

const ParameterDescriptor& DozozOreParamController::Descriptor() const
{
    static const ParameterDescriptor fallback;
    const ParameterDescriptor* descriptor = mController.GetParamDescriptorById(mParamId);
    return descriptor != nullptr ? *descriptor : fallback;
}

const BaseParameter* DozozOreParamController::Parameter() const
{
    try
    {
        return &mController.GetParamInterface(mParamId);
    }
    catch (const std::out_of_range&)
    {
        return nullptr;
    }
}

float DozozOreParamController::GetValue() const
{
    const BaseParameter* parameter = Parameter();
    if (parameter == nullptr || !parameter->GetValue().IsFloat())
        return 0.0f;
    return parameter->GetValue().GetFloat();
}

DozozOreParamController::DataView DozozOreParamController::GetDataValue() const
{
    const BaseParameter* parameter = Parameter();
    if (parameter == nullptr || !parameter->GetValue().IsData() || parameter->GetValue().GetLength() == 0)
        return {};
    const ParamValue& value = parameter->GetValue();
    return {value.GetData(), static_cast<std::uint32_t>(value.GetLength())};
}

std::string DozozOreParamController::GetDataText() const
{
    const DataView data = GetDataValue();
    if (data.mData == nullptr)
        return {};
    // Bounded by the value's own length: a block without a zero byte is read to its end.
    const char* text = static_cast<const char*>(data.mData);
    return {text, static_cast<std::size_t>(std::find(text, text + data.mSize, '\0') - text)};
}

bool DozozOreParamController::HasName() const
{
    return !Descriptor().name.empty();
}

bool DozozOreParamController::IsDiscrete() const
{
    return Descriptor().mDiscrete;
}

int DozozOreParamController::GetNbDiscreteValues() const
{
    return static_cast<int>(GetValueNames().size());
}

int DozozOreParamController::GetDiscreteIndex() const
{
    return JuceNorvaneLib::DeclarativeUI::DiscreteIndexOf(GetValue(), GetNbDiscreteValues());
}

float DozozOreParamController::GetPlainValue() const
{
    if (IsDiscrete())
        return static_cast<float>(GetDiscreteIndex());
    return Descriptor().mMapping.NormalizedToPlain(GetValue());
}

bool DozozOreParamController::HasDefaultValue() const
{
    return Descriptor().resetable;
}

float DozozOreParamController::GetDefaultValue() const
{
    return Descriptor().resetvalnorm;
}

std::uint32_t DozozOreParamController::GetPlugInsBinding() const
{
    return static_cast<std::uint32_t>(Descriptor().mProcessorIndex);
}

const std::string& DozozOreParamController::GetName() const
{
    return Descriptor().name;
}

std::string DozozOreParamController::GetDisplayName() const
{
    const ParameterDescriptor& descriptor = Descriptor();
    return descriptor.display_name.empty() ? descriptor.name : descriptor.display_name;
}

std::string DozozOreParamController::GetParamText() const
{
    return Descriptor().short_display_name;
}

std::string DozozOreParamController::GetLeadingText() const
{
    return Descriptor().midiprefixname;
}

std::string DozozOreParamController::GetValueText() const
{
    const BaseParameter* parameter = Parameter();
    return parameter != nullptr ? FormatParamValue(Descriptor(), parameter->GetValue(), true) : std::string();
}

const std::string& DozozOreParamController::GetDescription() const
{
    return Descriptor().text_desc;
}

std::string DozozOreParamController::GetUnitText() const
{
    return Descriptor().unit;
}

const std::vector<std::string>& DozozOreParamController::GetValueNames() const
{
    const SItemList* list = Descriptor().mItemList;
    return list != nullptr ? list->mTexts : NoValueNames();
}

const MappingTools::PotardMappingHolder& DozozOreParamController::GetValueMapping() const
{
    return Descriptor().mMapping;
}

bool DozozOreParamController::IsMidiAssignable() const
{
    return Descriptor().HasFlag(ParamFlags::MidiAssignable);
}

bool DozozOreParamController::IsMacroMapped() const
{
    return (Descriptor().mMappingRoles & kMappableRole) != 0;
}

bool DozozOreParamController::IsMacroAssignable() const
{
    // A macro itself (two mappings or more) is no destination of another one.
    const ParameterDescriptor& descriptor = Descriptor();
    if ((descriptor.mMappingRoles & kMapAssignableRole) != 0)
        return descriptor.nb_mapping < 2;
    // A control its description gives no mapping role is still a destination when the macros take
    // it so: this instrument's controls are declared without one, and "Add Destination" then takes
    // any of them.
    return mController.TakesAsMacroDestination(mParamId);
}

bool DozozOreParamController::IsTransferAssignable() const
{
    return Descriptor().HasFlag(ParamFlags::ParamTransferTarget);
}

bool DozozOreParamController::IsSavedParam() const
{
    // Only "not set modified" on, saved in neither state nor preset: a value nobody keeps.
    constexpr std::uint64_t kMask = ParamFlags::SavedInState | ParamFlags::SavedInPreset | ParamFlags::NotSetModified;
    return (Descriptor().mFlags & kMask) != ParamFlags::NotSetModified;
}

bool DozozOreParamController::IsBypassParam() const
{
    return (Descriptor().mHostFlags & HostFlags::Bypass) != 0;
}

bool DozozOreParamController::IsDataParameter() const
{
    return Descriptor().mDefaultValue.GetKind() != ParamValue::Float;
}

std::uint32_t DozozOreParamController::GetDataSize() const
{
    const ParamValue& value = Descriptor().mDefaultValue;
    return value.IsData() ? static_cast<std::uint32_t>(value.GetLength()) : 0u;
}

bool DozozOreParamController::IsPathParam() const
{
    return Descriptor().HasFlag(ParamFlags::IsAudioSamplePath);
}

bool DozozOreParamController::HasAuxiliaryFlag() const
{
    return Descriptor().HasFlag(ParamFlags::IsAudioSampleObject);
}

bool DozozOreParamController::BeginEdit()
{
    mController.BeginEdit(mOrigin, mParamId);
    return true;
}

bool DozozOreParamController::EndEdit()
{
    mController.EndEdit(mOrigin, mParamId);
    return true;
}

void DozozOreParamController::SetDataValueFromGui(const void* data, std::uint32_t size, bool /*refresh*/)
{
    ParamValue value;
    value.SetData(data, data != nullptr ? size : 0);
    mController.SetParamValue(mOrigin, mParamId, value);
}

// The refresh a widget asks for comes with every write: the controller tells each registered
// binding of every change of its parameter, its own writes included (the binding hears them as the
// widget's value changing), so the widget shows the value stored, as snapped or limited there.
void DozozOreParamController::SetValueFromGui(bool /*refresh*/, float value)
{
    mController.SetParamValue(mOrigin, mParamId, ParamValue(value));
}

// A click that picks the parameter for MIDI learn or as a macro destination: taken in MIDI learn
// (unless the widget is the learn switch itself) and, in macro assignment, by macro destinations.
bool DozozOreParamController::SelectForAssignment(bool remove, bool synchronise)
{
    const bool macroMode = mController.IsMacroAssignModeOn();
    mController.SetLastSelectedParameterId(mParamId, remove, synchronise);
    if (mController.IsMidiLearnActive())
        return !mController.IsMidiAssignParam(mParamId);
    return macroMode && IsMacroAssignable();
}

bool DozozOreParamController::IsSelectedForMidiAssignment() const
{
    return mController.IsMidiLearnActive() &&
           mController.MIDICCAssignmentParamChanged() == static_cast<std::int32_t>(mParamId);
}

void DozozOreParamController::ClearMidiCCSelection()
{
    mController.DeselectParameterForAssignment();
}

bool DozozOreParamController::IsControllerBusy() const
{
    return mController.IsBusy();
}

bool DozozOreParamController::QueryPresetManager()
{
    return mController.GetPresetManager() != nullptr;
}

} // namespace Norvane::WrapperLib
