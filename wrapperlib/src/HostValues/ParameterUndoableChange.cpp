/*
 * Keeps the old and the new value of one parameter and plays either back through the controller as
 * a complete edit. The display name is built from both values at construction and again after a
 * merge, so it covers the whole span. Values become list entries, plain decimals or the host's
 * text with its unit, depending on the parameter.
 */
#include "HostValues/ParameterUndoableChange.h"
#include "Params/ParamChangeOrigin.h"

#include "Params/ParameterDescriptor.h"
#include "Preset/IPresetManager.h"
#include "ParamModel/BaseParameter.h"
#include "HostValues/IControllerCore.h"
#include "ParamModel/VstParam.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Norvane::WrapperLib {

namespace {
constexpr std::int32_t kUndoOrigin = kOriginInternal;
}

ParameterUndoableChange::ParameterUndoableChange(ParamId id, const ParamValue& oldValue, const ParamValue& newValue,
                                                 IControllerCore& controller)
    : mParamId(id)
    , mOldValue(oldValue)
    , mNewValue(newValue)
    , mController(controller)
{
    BuildName();
}

// The old value stays and only the new one moves on: 0.2 > 0.5 merged with 0.5 > 0.7 becomes 0.2 >
// 0.7. A change of another kind or parameter is refused and leaves this one untouched.
bool ParameterUndoableChange::MergeWith(const UndoableChange& later)
{
    const auto* change = dynamic_cast<const ParameterUndoableChange*>(&later);
    if (!change || change->mParamId != mParamId)
        return false;
    mNewValue = change->mNewValue;
    BuildName();
    return true;
}

bool ParameterUndoableChange::Apply(const ParamValue& value)
{
    mController.BeginEdit(kUndoOrigin, mParamId);
    // A copy is handed over, so the stored value stays as it was for the next undo or redo.
    mController.SetParamValue(kUndoOrigin, mParamId, ParamValue(value));
    mController.EndEdit(kUndoOrigin, mParamId);
    if (JuceNorvaneLib::IPresetManager* presetManager = mController.GetPresetManager())
        presetManager->FocusCurrentPreset(0);
    // True means done: the undo system does not post a retry for this change.
    return true;
}

void ParameterUndoableChange::BuildName()
{
    const std::string& paramName = mController.GetParamInterface(mParamId).GetName();
    if (mOldValue.IsData())
    {
        mName = paramName + " modified";
        return;
    }
    mName = paramName + " : " + ValueText(mOldValue.GetFloat()) + " > " + ValueText(mNewValue.GetFloat());
}

std::string ParameterUndoableChange::ValueText(float value) const
{
    const ParameterDescriptor* descriptor = mController.GetParamDescriptorById(mParamId);
    if (descriptor && descriptor->mItemList && !descriptor->mItemList->mTexts.empty())
    {
        const std::vector<std::string>& names = descriptor->mItemList->mTexts;
        const auto n = static_cast<std::int64_t>(names.size());
        // The normalized value picks one of n equal steps. With 4 texts, 0.5 gives index 2, while
        // 1.0 gives 4 and is clamped to 3.
        const auto index = std::min(std::max(static_cast<std::int64_t>(std::trunc(value * static_cast<float>(n))),
                                             std::int64_t{0}),
                                    n - 1);
        return names[static_cast<std::size_t>(index)];
    }
    if (IsInternalParamId(mParamId))
    {
        char text[64];
        // Six decimals are printed and the last three cut off, not rounded: 0.9996 reads 0.999.
        std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
        std::string decimals(text);
        decimals.resize(decimals.size() - 3);
        return decimals;
    }
    BaseParameter& parameter = mController.GetParamInterface(mParamId);
    std::string text;
    if (const auto* host = dynamic_cast<const VstParam*>(&parameter))
        text = GetHostDisplayText(*host, value);
    // The host's text of the instrument's own parameters carries the unit already.
    const std::string unit = parameter.GetUnits().empty() ? std::string() : " " + parameter.GetUnits();
    if (!unit.empty() && !text.ends_with(unit))
        text += unit;
    return text;
}

} // namespace Norvane::WrapperLib
