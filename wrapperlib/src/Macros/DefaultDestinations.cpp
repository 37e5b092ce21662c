/*
 * Settles which parameter a default macro destination stands for and fills a mapping slot for it.
 * ResolveDefaultParam tests a record's conditions against current parameter values and yields a
 * name with its shape. InitializeMacroSlot takes a destination id and such a shape, then writes
 * the base value, the curve points and the range through the controller. The shape's numbers are
 * texts, which EvaluateFormula turns into floats, and InsertCurveMidPoint bends the curve by
 * reading back points already written, so the end points must come first.
 */
#include "Macros/DefaultDestinations.h"
#include "Params/ParamChangeOrigin.h"
#include "Macros/ParamMappingMgr.h"

#include "CException.h"
#include "CLog.h"
#include "Params/InstrumentParamDescArray.h"
#include "math/ArithmeticExpression.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Norvane::WrapperLib {

namespace {

// The index of the named value a normalised value selects; 0 without named values.
std::int64_t DiscreteIndex(float value, const ParameterDescriptor& descriptor)
{
    // A null item list counts as no named values.
    const std::int64_t count =
        descriptor.mItemList != nullptr ? std::int64_t(descriptor.mItemList->mTexts.size()) : 0;
    if (count == 0)
        return 0;
    // With 4 named values, 0.5 gives index 2; 1.0 gives 4, which the last line brings back to 3.
    const double scaled = std::floor(double(value) * double(count));
    // Negated so that NaN, which fails every comparison, also ends at 0.
    if (!(scaled >= 0.0))
        return 0;
    // The cap at 1e18 keeps the conversion to an integer defined for huge or infinite values.
    return std::min<std::int64_t>(std::int64_t(std::min(scaled, 1e18)), count - 1);
}

bool IsSet(float test)
{
    // A field holding this marker takes no part in the condition.
    return test != kMappingNotSet;
}

void WriteFloat(IMappingController& controller, std::int32_t id, float value)
{
    // SetParamValue takes a modifiable reference and moves from it, so it gets a local value.
    ParamValue written(value);
    controller.SetParamValue(kOriginMacroSilent, ParamId(id), written);
}

void WriteFloatFromAnyThread(IMappingController& controller, std::int32_t id, float value)
{
    // Unlike WriteFloat, this leaves a parameter alone when it already holds an equal value.
    ParamValue written(value);
    controller.SetParamValueFromAnyThread(kOriginMacroSilent, ParamId(id), written);
}

} // namespace

ResolvedDestination ParamMappingMgr::ResolveDefaultParam(const DefaultParam& record, InstrumentId instrument,
                                                         std::uint32_t slot) const
{
    // The record's own name and shape are the answer when no condition decides otherwise.
    ResolvedDestination result{record.mName, record.mShape};
    const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument);
    CLog& log = CSingleton<CLog>::GetInstance();

    struct Tested
    {
        ParamId id;
        float value;
        const ParameterDescriptor* descriptor;
    };
    // The tested parameter in the slot; none (logged) when the instrument lacks it.
    const auto lookUp = [&](const std::string& name) -> std::optional<Tested> {
        // An instrument without descriptors is treated like one that lacks the name.
        const std::optional<ParamId> index = descriptors != nullptr ? descriptors->FindParamId(name) : std::nullopt;
        if (!index)
        {
            log.Log("parameters", CLog::Error, "ParamMappingMgr: Can't find parameter '", name, "' in slot ", slot);
            return std::nullopt;
        }
        const ParamId id = MakeSlotParamId(*index, slot);
        const ParameterDescriptor* descriptor = &descriptors->GetDescriptor(*index);
        // The internal bit has to be cleared first, or the division would give a far too large
        // slot.
        const std::uint32_t idSlot = (id & ~kInternalParamBit) / kParamIdsPerSlot;
        // An id beyond the controller's slots is still tested, but against the default descriptor.
        if (idSlot >= mController->GetSlotCount())
        {
            log.Log("internal", CLog::Error, "out of range param id ", id, ". Deduced slot id :", idSlot);
            descriptor = &descriptors->GetDefaultDescriptor();
        }
        return Tested{id, mController->GetParamFloatValue(id), descriptor};
    };

    // Conditions are tried in order and the first to decide ends the search. A failed condition
    // decides too when it names an else parameter; without one the next condition gets its turn.
    for (const DestCondition& condition : record.mConditions)
    {
        // The text "1" marks an entry that applies unconditionally, so no parameter is looked up
        // and later entries are never reached.
        if (condition.mIf == "1")
            return {condition.mParam, condition.mShape};
        const auto first = lookUp(condition.mIf);
        // A missing first parameter ends the whole search with the record's own destination; later
        // conditions are not tried.
        if (!first)
            return result;
        // Only the first set field of the chain below is tested, in the order written, and a
        // condition with none set holds. Both range tests include their bound: a value of 0.5
        // passes mGreaterThan 0.5 as well as mLessThan 0.5.
        bool holds = true;
        if (condition.mSampleActive)
            holds = first->descriptor->HasFlag(ParamFlags::IsAudioSampleObject) &&
                    mController->HoldsAudioSample(first->id);
        else if (IsSet(condition.mDiscreteValue))
            holds = DiscreteIndex(first->value, *first->descriptor) == std::int64_t(condition.mDiscreteValue);
        else if (IsSet(condition.mNotDiscreteValue))
            holds = DiscreteIndex(first->value, *first->descriptor) != std::int64_t(condition.mNotDiscreteValue);
        else if (IsSet(condition.mValue))
            holds = first->value == condition.mValue;
        else if (IsSet(condition.mGreaterThan))
            holds = first->value >= condition.mGreaterThan;
        else if (IsSet(condition.mLessThan))
            holds = first->value <= condition.mLessThan;

        // The second test can only narrow the first. When its parameter is missing, the result so
        // far stands and the third test is skipped with it.
        if (!condition.mAndIf.empty())
        {
            if (const auto second = lookUp(condition.mAndIf))
            {
                const std::int64_t index = DiscreteIndex(second->value, *second->descriptor);
                // Here the range fields come before the discrete ones, so a set range field hides
                // a discrete one in the same condition.
                if (IsSet(condition.mAndGreaterThan))
                    holds = holds && second->value >= condition.mAndGreaterThan;
                else if (IsSet(condition.mAndLessThan))
                    holds = holds && second->value <= condition.mAndLessThan;
                else if (IsSet(condition.mAndDiscreteValue))
                    holds = holds && index == std::int64_t(condition.mAndDiscreteValue);
                else if (IsSet(condition.mAndNotDiscreteValue))
                    holds = holds && index != std::int64_t(condition.mAndNotDiscreteValue);
                else if (IsSet(condition.mAndValue))
                    holds = holds && second->value == condition.mAndValue;
                else if (IsSet(condition.mAndNotValue))
                    holds = holds && second->value != condition.mAndNotValue;

                // The third test has no range fields, and a missing parameter again leaves the
                // result unchanged.
                if (!condition.mAnd2If.empty())
                {
                    if (const auto third = lookUp(condition.mAnd2If))
                    {
                        const std::int64_t index3 = DiscreteIndex(third->value, *third->descriptor);
                        if (IsSet(condition.mAnd2DiscreteValue))
                            holds = holds && index3 == std::int64_t(condition.mAnd2DiscreteValue);
                        else if (IsSet(condition.mAnd2NotDiscreteValue))
                            holds = holds && index3 != std::int64_t(condition.mAnd2NotDiscreteValue);
                        else if (IsSet(condition.mAnd2Value))
                            holds = holds && third->value == condition.mAnd2Value;
                        else if (IsSet(condition.mAnd2NotValue))
                            holds = holds && third->value != condition.mAnd2NotValue;
                    }
                }
            }
        }

        if (holds)
            return {condition.mParam, condition.mShape};
        // The else parameter takes the same shape as the main one.
        if (!condition.mElseParam.empty())
            return {condition.mElseParam, condition.mShape};
    }
    return result;
}

float ParamMappingMgr::EvaluateFormula(const std::string& text, const FormulaVariables& variables, float defaultValue)
{
    // Only an empty text yields the caller's default; a text that fails to evaluate does not.
    if (text.empty())
        return defaultValue;
    try
    {
        // Without variables the text is read as a plain number. std::stof takes the leading number
        // and ignores what follows it, and throws when there is none or it is out of range.
        if (variables.empty())
            return std::stof(text);
        return float(ArithmeticExpression(text).Evaluate(variables));
    }
    catch (const std::exception&)
    {
        // The failure is logged and answered with -1, so nothing thrown as a std::exception
        // reaches the caller.
        CSingleton<CLog>::GetInstance().Log("parameters", CLog::Error, "Invalid formula ", text);
        return -1.0f;
    }
}

bool ParamMappingMgr::InsertCurveMidPoint(const MappingCurve& curve, float x, float y)
{
    // n is the number of points the curve has room for, not the number in use.
    const std::size_t n = curve.mXPointIds.size();
    const auto read = [this](std::int32_t id) { return mController->GetParamFloatValue(ParamId(id)); };
    const float lastActive = curve.mLastActivePointId != -1 ? read(curve.mLastActivePointId) : 0.0f;
    // The index of the last point in use is stored as a fraction of n: with 8 points, 0.25 means
    // index 2. The clamp below keeps a stored 1.0 at the last point.
    std::int64_t active = n == 0 ? 0 : std::int64_t(std::floor(double(lastActive) * double(n)));
    active = std::min<std::int64_t>(active, std::int64_t(n) - 1);
    const std::int64_t f = active >= 1 ? active : 0;

    // Looks for a segment that already passes through the point, in which case nothing is written.
    // On a line from (0, 0) to (1, 1), the point (0.5, 0.5) gives x = 0 + 0.5 * 1 / 1 = 0.5 and is
    // refused. The comparison is exact, and flat segments are handled apart to avoid dividing by
    // zero.
    for (std::int64_t i = 0; i < f; ++i)
    {
        const float x0 = read(curve.mXPointIds.at(std::size_t(i)));
        const float x1 = read(curve.mXPointIds.at(std::size_t(i + 1)));
        const float y0 = read(curve.mYPointIds.at(std::size_t(i)));
        const float y1 = read(curve.mYPointIds.at(std::size_t(i + 1)));
        if (!(x0 <= x && x <= x1))
            continue;
        if ((y0 == y1 && y1 == y) || (y1 != y0 && x == x0 + (y - y0) * (x1 - x0) / (y1 - y0)))
            return false;
    }
    // The old point 1 is read before it is overwritten below. The curve needs at least two points
    // here, as at() throws otherwise.
    const float x1 = read(curve.mXPointIds.at(1));
    const float y1 = read(curve.mYPointIds.at(1));
    // A curve of a single segment moves its end point to index 2 to make room, which takes a third
    // point. When x already equals the end point's x, only that point's height changes.
    if (f == 1 && x1 != x)
    {
        WriteFloat(*mController, curve.mLastActivePointId, 2.0f / float(n));
        WriteFloat(*mController, curve.mXPointIds.at(2), x1);
        WriteFloat(*mController, curve.mYPointIds.at(2), y1);
    }
    WriteFloat(*mController, curve.mXPointIds.at(1), x);
    WriteFloat(*mController, curve.mYPointIds.at(1), y);
    return true;
}

void ParamMappingMgr::InitializeMacroSlot(MappingGroup& group, std::size_t j, std::int32_t destination,
                                          const MacroEnvelopeSpec& shape)
{
    // -1 stands for no destination, and the slot's parameters then stay as they are.
    if (destination == -1)
        return;
    // The destination's present value becomes the base value of the slot, if the slot has a
    // parameter for it.
    const std::int32_t destValueId = MappingGroup::IdAt(group.mDestValueParamIds, j);
    if (destValueId != -1)
        WriteFloat(*mController, destValueId, mController->GetParamFloatValue(ParamId(destination)));
    const float current = mController->GetParamFloatValue(ParamId(destination));
    // Formulas can refer to the value the destination has now, so a range or curve can start from
    // it.
    const FormulaVariables variables{{"_CUR_", double(current)}};

    if (j < group.mCurves.size() && !group.mCurves[j].mXPointIds.empty())
    {
        const MappingCurve& curve = group.mCurves[j];
        const float n = float(curve.mXPointIds.size());
        // Starts with a straight curve of two points, last index 1, stored as 1 / n. Any mid point
        // or steps are laid over it.
        WriteFloatFromAnyThread(*mController, curve.mLastActivePointId, 1.0f / n);
        WriteFloatFromAnyThread(*mController, curve.mXPointIds.at(0), 0.0f);
        WriteFloatFromAnyThread(*mController, curve.mYPointIds.at(0), EvaluateFormula(shape.mEnvYMin, variables, 0.0f));
        WriteFloatFromAnyThread(*mController, curve.mXPointIds.at(1), 1.0f);
        WriteFloatFromAnyThread(*mController, curve.mYPointIds.at(1), EvaluateFormula(shape.mEnvYMax, variables, 1.0f));
        // A mid point takes precedence over steps. With 8 points and a line from (0, 0) to (1, 1),
        // a mid point (0.5, 0.8) moves the end to index 2 and stores 2 / 8 as the last index.
        if (!shape.mEnvYMid.empty())
        {
            InsertCurveMidPoint(curve, EvaluateFormula(shape.mEnvXMid, variables, 0.5f),
                                EvaluateFormula(shape.mEnvYMid, variables, 0.5f));
        }
        else if (!shape.mEnvSteps.empty())
        {
            // The last step is held to the end of the curve.
            std::vector<std::string> steps = shape.mEnvSteps;
            // Three steps thus become four points at x = 0, 1/3, 2/3 and 1, the last two of equal
            // height. The curve must have room for one point more than there are steps, or at()
            // throws.
            steps.push_back(steps.back());
            const std::size_t s = steps.size() - 1;
            for (std::size_t i = 0; i <= s; ++i)
            {
                WriteFloatFromAnyThread(*mController, curve.mXPointIds.at(i), float(i) * (1.0f / float(s)));
                WriteFloatFromAnyThread(*mController, curve.mYPointIds.at(i),
                                        steps[i].empty() ? 0.0f : EvaluateFormula(steps[i], variables, 0.0f));
            }
            // Replaces the index written for the straight curve; with s = 3 and 8 points it stores
            // 0.375.
            WriteFloatFromAnyThread(*mController, curve.mLastActivePointId, float(s) / n);
        }
    }

    const float low = EvaluateFormula(shape.mMin, variables, 0.0f);
    const float high = EvaluateFormula(shape.mMax, variables, 1.0f);
    // A range may run downwards, and is then widened the other way round so that it keeps its
    // direction. Rising 0.2 to 0.6 with a current value of 0.7 becomes 0.2 to 0.7; falling 0.8 to
    // 0.3 with 0.9 becomes 0.9 to 0.3. Either way the current value lies inside the range.
    const bool rising = low < high;
    const float minimum = rising ? std::min(low, current) : std::max(low, current);
    const float maximum = rising ? std::max(high, current) : std::min(high, current);
    if (const std::int32_t id = MappingGroup::IdAt(group.mMinParamIds, j); id != -1)
        WriteFloatFromAnyThread(*mController, id, minimum);
    if (const std::int32_t id = MappingGroup::IdAt(group.mMaxParamIds, j); id != -1)
        WriteFloatFromAnyThread(*mController, id, maximum);

    // The source keeps its value; only the host-state mirror is brought up to date with it.
    if (j < group.mSourceIds.size())
        mController->MirrorPresetValue(group.mSourceIds[j],
                                       mController->GetParamFloatValue(ParamId(group.mSourceIds[j])));
}

} // namespace Norvane::WrapperLib
