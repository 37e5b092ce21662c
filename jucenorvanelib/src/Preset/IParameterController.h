#pragma once

#include "Preset/IMidiLearnMark.h"
#include "math/mapping/PotardMappingHolder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// Binds one widget to one parameter: the widget reads the value, its texts and its description,
// edits it and takes part in MIDI learn through this interface. The operations keep this order:
// implementations elsewhere are matched to it slot by slot.
//
// The names here are the only ones in code. Design texts of the widgets use other names for the
// same operations; read them as:
//
//   name in this interface     other names for it
//   GetValue                   GetFloatValue
//   GetDataValue               GetData
//   GetDataText                GetDataAsString
//   IsDataParameter            IsData, IsDataParam
//   IsPathParam                IsFilePath
//   GetNbDiscreteValues        GetItemCount, GetValueCount, GetNumDiscreteValues
//   GetValueNames              GetItemNames, GetTextArray
//   HasDefaultValue            IsResettable, CanBeReset
//   GetDefaultValue            GetDefaultNormalizedValue
//   GetName                    GetParamName, GetParameterName
//   GetLeadingText             GetNamePrefix
//   GetUnitText                GetUnit
//   GetValueMapping            GetMapping (precision and fine precision: the holder's integer settings)
//   SetDataValueFromGui        SetDataFromGui
//   SelectForAssignment        HandleMouseDown (its first flag: a popup-menu click, Ctrl or right button)
//   IsMacroMapped              IsFirstMappingCapable
//   IsMacroAssignable          IsFirstMappingCandidate
//   IsTransferAssignable       IsSecondMappingCapable
//
// IViewControlled, likewise: SetParamValueById = SetValueOfParam, SetParamValue, SetValueForParam;
// SetNotifiedParamsValue = SetValueOnAll, SetAllParamValues, SetValueForAllParams;
// SetParamDataById = SetParamData, SetDataForParam; OnParamValueChanged = UpdateViewFromModel,
// OnParamChanged; SetParamNotified = SetParamActive, SetParamActiveAtIndex; SwitchParam =
// SetCurrentParamIndex; CheckParamDiscreteCount = CheckDiscreteValueCount, CheckParamNbValues;
// GetParamNbDiscreteValues = GetParamNumDiscreteValues; GetParamDefaultValue =
// GetDefaultNormalizedValue; ResetAllParamsToDefault = ResetParamsToDefault; GetTooltipName =
// GetTooltipTitle; OffsetParamIds = OffsetAllParamIds.
class IParameterController
{
public:
    // A data value's bytes as the controller holds them; null with size 0 when there are none.
    struct DataView
    {
        const void* mData = nullptr;
        std::uint32_t mSize = 0;
    };

    explicit IParameterController(std::uint32_t paramId) : mParamId(paramId) {}
    virtual ~IParameterController() = default;
    IParameterController(const IParameterController&) = delete;
    IParameterController& operator=(const IParameterController&) = delete;

    virtual float GetValue() const = 0;
    virtual DataView GetDataValue() const = 0;
    // The bytes up to the first zero byte.
    virtual std::string GetDataText() const = 0;
    virtual bool HasName() const = 0;
    virtual bool IsDiscrete() const = 0;
    virtual int GetNbDiscreteValues() const = 0;
    virtual int GetDiscreteIndex() const = 0;
    virtual float GetPlainValue() const = 0;
    // The parameter has a default that a double-click may reset it to.
    virtual bool HasDefaultValue() const = 0;
    virtual float GetDefaultValue() const = 0;
    virtual std::uint32_t GetPlugInsBinding() const = 0;
    virtual const std::string& GetName() const = 0;
    virtual std::string GetParamText() const = 0;
    virtual std::string GetLeadingText() const = 0;
    virtual std::string GetValueText() const = 0;
    virtual const std::string& GetDescription() const = 0;
    virtual std::string GetUnitText() const = 0;
    virtual const std::vector<std::string>& GetValueNames() const = 0;
    virtual const MappingTools::PotardMappingHolder& GetValueMapping() const = 0;
    virtual bool IsMidiAssignable() const = 0;
    virtual bool IsMacroMapped() const = 0;
    virtual bool IsMacroAssignable() const = 0;
    virtual bool IsTransferAssignable() const = 0;
    // Presets and the plug-in state carry the parameter.
    virtual bool IsSavedParam() const = 0;
    virtual bool IsBypassParam() const = 0;
    virtual bool IsDataParameter() const = 0;
    virtual std::uint32_t GetDataSize() const = 0;
    // A data parameter holding a file path.
    virtual bool IsPathParam() const = 0;
    virtual bool HasAuxiliaryFlag() const = 0;
    virtual bool BeginEdit() = 0;
    virtual bool EndEdit() = 0;
    // (true, true) unselects, (false, true) selects; true when the click was taken.
    virtual bool SelectForAssignment(bool first, bool second) = 0;
    virtual void SetDataValueFromGui(const void* data, std::uint32_t size, bool refresh) = 0;
    virtual void SetValueFromGui(bool refresh, float value) = 0;
    virtual bool IsSelectedForMidiAssignment() const = 0;
    virtual void ClearMidiCCSelection() = 0;
    virtual bool IsControllerBusy() const = 0;
    virtual bool QueryPresetManager() = 0;
    // The name a musician reads for the parameter (its display name); its name when it has none.
    virtual std::string GetDisplayName() const { return GetName(); }
    // The number the engine knows the parameter by when it is asked for the parameter's text; -1
    // when the engine words nothing for it.
    virtual std::int32_t GetEngineTextNumber() const { return static_cast<std::int32_t>(mParamId); }

    // The MIDI-learn marking of the binding entry this controller serves, set by that marking when
    // it refreshes; the controller writes the learn state into it. Null while there is none.
    IMidiLearnMark* GetMidiLearnMark() const { return mMidiLearnMark; }
    void SetMidiLearnMark(IMidiLearnMark* mark) { mMidiLearnMark = mark; }

    // The bound parameter; rewritten when the binding is retargeted.
    std::uint32_t mParamId;

private:
    IMidiLearnMark* mMidiLearnMark = nullptr;
};

// The name index a normalised value selects among count names. NaN and negative values select the
// first name; clamping before the conversion keeps huge values from overflowing the integer.
inline int DiscreteIndexOf(float normalized, int count)
{
    if (count < 1)
        return 0;
    const float scaled = normalized * static_cast<float>(count);
    if (!(scaled > 0.0f))
        return 0;
    return static_cast<int>(std::trunc(std::min(scaled, static_cast<float>(count - 1))));
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
