// Default destinations of the configuration made concrete: conditional destinations resolved against
// the instrument's values, range and curve formulas, and the initialisation of a macro slot.
#include "Macros/ParamMappingMgr.h"

#include "CLog.h"
#include "math/ArithmeticExpression.h"

#include <cmath>
#include <map>
#include <string>

namespace Norvane::WrapperLib {

namespace {

using FormulaVariables = std::map<std::string, double, std::less<>>;

// Text formulas of the configuration become floats here. Empty text yields the caller's default,
// while text that fails to parse or evaluate is logged and yields -1 whatever the default, so no
// exception leaves this function.
float EvaluateFormula(const std::string& text, const FormulaVariables& variables, float defaultValue)
{
    if (text.empty())
        return defaultValue;
    try
    {
        // With no variables the text is read as a plain number, and std::stof takes a leading
        // number and ignores what follows it. InitializeMacroSlot passes a variable each time, so
        // its formulas go through the expression evaluator.
        if (variables.empty())
            return std::stof(text);
        return float(ArithmeticExpression(text).Evaluate(variables));
    }
    catch (const std::exception&)
    {
        CSingleton<CLog>::GetInstance().Log("parameters", CLog::Error, "Invalid formula ", text);
        return -1.0f;
    }
}

// The sentinel marks an absent field of a condition, so a condition cannot test for the sentinel
// value itself.
bool IsSet(float test)
{
    return test != kMappingNotSet;
}

} // namespace

// Walks the conditions in order and returns the destination of the first one that decides; the
// parameter's own name and shape are the fallback. The instrument is taken from what the slot
// holds now, not from the argument. Conditions read live values, so the result depends on the
// parameter values at the moment of the call.
ParamMappingMgr::ResolvedDestination ParamMappingMgr::ResolveDefaultParam(const DefaultParam& param,
                                                                          std::uint32_t /*instrument*/,
                                                                          std::uint32_t slot)
{
    ResolvedDestination result{param.mName, param.mShape};
    const InstrumentId slotInstrument = mController->GetSlotInstrumentId(slot);
    auto lookup = [&](const std::string& name) -> std::optional<ParamId> {
        // The instrument's index is moved into the slot's id block: index 5 in slot 2 becomes 2 *
        // kParamIdsPerSlot + 5, while slot 0 keeps it unchanged.
        if (const auto index = FindParamIdInInstrument(slotInstrument, name))
            return ParamId(*index) + slot * kParamIdsPerSlot;
        CSingleton<CLog>::GetInstance().Log("parameters", CLog::Error, "ParamMappingMgr: Can't find parameter '", name,
                                            "' in slot ", slot);
        return std::nullopt;
    };
    for (const DestCondition& condition : param.mConditions)
    {
        // A literal "1" is an unconditional entry: it needs no lookup, and conditions after it are
        // never reached.
        if (condition.mIf == "1")
            return {condition.mParam, condition.mShape};
        const auto first = lookup(condition.mIf);
        // An unknown first parameter ends the whole search with the fallback, not just this
        // condition.
        if (!first)
            return result;
        const float w1 = ReadParamFloat(std::int32_t(*first));
        const std::int32_t d1 = DiscreteIndexOf(*first);
        // Stays true when the condition sets no test. Otherwise only the first test set, in the
        // order below, is applied; both bounds are inclusive.
        bool holds = true;
        if (condition.mSampleActive)
        {
            // A sample parameter counts as active when it carries data whose first byte is not
            // zero.
            const ParamValue& value = mController->GetParamValue(*first);
            holds = value.IsData() && value.GetLength() > 0 && value.GetData()[0] != std::byte{0};
        }
        else if (IsSet(condition.mDiscreteValue))
            holds = float(d1) == condition.mDiscreteValue;
        else if (IsSet(condition.mNotDiscreteValue))
            holds = float(d1) != condition.mNotDiscreteValue;
        else if (IsSet(condition.mValue))
            holds = w1 == condition.mValue;
        else if (IsSet(condition.mGreaterThan))
            holds = w1 >= condition.mGreaterThan;
        else if (IsSet(condition.mLessThan))
            holds = w1 <= condition.mLessThan;
        if (!condition.mAndIf.empty())
        {
            // The second test can only narrow the first. When its parameter is not found, the
            // first result stands and the third test is skipped too.
            if (const auto second = lookup(condition.mAndIf))
            {
                const float w2 = ReadParamFloat(std::int32_t(*second));
                const float d2 = float(DiscreteIndexOf(*second));
                if (IsSet(condition.mAndGreaterThan))
                    holds = holds && w2 >= condition.mAndGreaterThan;
                else if (IsSet(condition.mAndLessThan))
                    holds = holds && w2 <= condition.mAndLessThan;
                else if (IsSet(condition.mAndDiscreteValue))
                    holds = holds && d2 == condition.mAndDiscreteValue;
                else if (IsSet(condition.mAndNotDiscreteValue))
                    holds = holds && d2 != condition.mAndNotDiscreteValue;
                else if (IsSet(condition.mAndValue))
                    holds = holds && w2 == condition.mAndValue;
                else if (IsSet(condition.mAndNotValue))
                    holds = holds && w2 != condition.mAndNotValue;
                if (!condition.mAnd2If.empty())
                {
                    if (const auto third = lookup(condition.mAnd2If))
                    {
                        const float w3 = ReadParamFloat(std::int32_t(*third));
                        const float d3 = float(DiscreteIndexOf(*third));
                        if (IsSet(condition.mAnd2DiscreteValue))
                            holds = holds && d3 == condition.mAnd2DiscreteValue;
                        else if (IsSet(condition.mAnd2NotDiscreteValue))
                            holds = holds && d3 != condition.mAnd2NotDiscreteValue;
                        else if (IsSet(condition.mAnd2Value))
                            holds = holds && w3 == condition.mAnd2Value;
                        else if (IsSet(condition.mAnd2NotValue))
                            holds = holds && w3 != condition.mAnd2NotValue;
                    }
                }
            }
        }
        if (holds)
            return {condition.mParam, condition.mShape};
        // An else destination ends the search as well, with the same shape as the main one. Later
        // conditions are tried only when this one fails and names no else.
        if (!condition.mElseParam.empty())
            return {condition.mElseParam, condition.mShape};
    }
    return result;
}

// Puts a point between the ends of a curve. False means nothing was written: the curve has fewer
// than two points, or the point already lies on it.
bool ParamMappingMgr::InsertCurveMidPoint(const MappingCurve& curve, float x, float y)
{
    const std::size_t n = curve.mXPointIds.size();
    if (n < 2 || curve.mYPointIds.size() < 2)
        return false;
    // The last active point is stored as index / n. With n = 8, a value of 0.125 gives index 1, a
    // curve of one segment; the index is then held within 0 to n - 1.
    const float scaled = std::floor(ReadParamFloat(curve.mLastActivePointId) * float(n));
    const std::int64_t a = std::min<std::int64_t>(std::int64_t(scaled), std::int64_t(n) - 1);
    const std::int64_t f = a >= 1 ? a : 0;
    for (std::int64_t i = 0; i < f && std::size_t(i + 1) < n; ++i)
    {
        const float xi = ReadParamFloat(curve.mXPointIds.at(std::size_t(i)));
        const float xn = ReadParamFloat(curve.mXPointIds.at(std::size_t(i + 1)));
        const float yi = ReadParamFloat(curve.mYPointIds.at(std::size_t(i)));
        const float yn = ReadParamFloat(curve.mYPointIds.at(std::size_t(i + 1)));
        if (xi <= x && x <= xn)
        {
            // On a flat segment equal heights suffice; otherwise the segment is solved for x at
            // height y. From (0,0) to (1,1), the point (0.5,0.5) gives x = 0.5 and is skipped,
            // while (0.5,0.8) gives 0.8 and is inserted. The flat case also avoids a division by
            // zero.
            if (yi == yn ? yi == y : x == xi + (y - yi) * (xn - xi) / (yn - yi))
                return false;
        }
    }
    const float x1 = ReadParamFloat(curve.mXPointIds[1]);
    const float y1 = ReadParamFloat(curve.mYPointIds[1]);
    // Only a two-point curve grows: its end point moves to index 2 to free index 1. In the other
    // cases point 1 is overwritten in place. The old x1 and y1 are read before that, since the
    // writes below replace them.
    if (f == 1 && x1 != x && n >= 3 && curve.mYPointIds.size() >= 3)
    {
        WriteParamFloat(8, curve.mLastActivePointId, 2.0f / float(n));
        WriteParamFloat(8, curve.mXPointIds[2], x1);
        WriteParamFloat(8, curve.mYPointIds[2], y1);
    }
    WriteParamFloat(8, curve.mXPointIds[1], x);
    WriteParamFloat(8, curve.mYPointIds[1], y);
    return true;
}

// Fills mapping slot j of the group for a new destination: its value, curve and range, then the
// macro's position. A destination of -1 leaves the slot untouched.
void ParamMappingMgr::InitializeMacroSlot(MappingGroup& group, std::size_t j, std::int32_t destination,
                                          const ResolvedDestination& spec, std::int32_t macroIndex)
{
    if (destination == -1)
        return;
    WriteParamFloat(8, MappingGroup::IdAt(group.mDestValueParamIds, j), ReadParamFloat(destination));
    const float current = ReadParamFloat(destination);
    // Formulas can refer to the destination's present value as _CUR_, for example "_CUR_ + 0.1".
    const FormulaVariables variables{{"_CUR_", double(current)}};
    if (j < group.mCurves.size())
    {
        const MappingCurve& curve = group.mCurves[j];
        const std::size_t n = curve.mXPointIds.size();
        if (n >= 2 && curve.mYPointIds.size() >= 2)
        {
            // The straight two-point curve comes first, because InsertCurveMidPoint reads these
            // points and the active index back. A midpoint formula takes precedence over steps.
            WriteParamFloatAnyThread(8, curve.mLastActivePointId, 1.0f / float(n));
            WriteParamFloatAnyThread(8, curve.mXPointIds[0], 0.0f);
            WriteParamFloatAnyThread(8, curve.mYPointIds[0], EvaluateFormula(spec.mShape.mEnvYMin, variables, 0.0f));
            WriteParamFloatAnyThread(8, curve.mXPointIds[1], 1.0f);
            WriteParamFloatAnyThread(8, curve.mYPointIds[1], EvaluateFormula(spec.mShape.mEnvYMax, variables, 1.0f));
            if (!spec.mShape.mEnvYMid.empty())
            {
                InsertCurveMidPoint(curve, EvaluateFormula(spec.mShape.mEnvXMid, variables, 0.5f),
                                    EvaluateFormula(spec.mShape.mEnvYMid, variables, 0.5f));
            }
            else if (!spec.mShape.mEnvSteps.empty())
            {
                std::vector<std::string> steps = spec.mShape.mEnvSteps;
                // The last step is repeated so that it has a width of its own. Three steps a, b, c
                // become four points at x = 0, 1/3, 2/3 and 1 with heights a, b, c, c, and s = 3
                // is the last index. Points beyond the curve's capacity are dropped.
                steps.push_back(steps.back());
                const std::size_t s = steps.size() - 1;
                for (std::size_t i = 0; i <= s && i < n && i < curve.mYPointIds.size(); ++i)
                {
                    WriteParamFloatAnyThread(8, curve.mXPointIds[i], float(i) * (1.0f / float(s)));
                    WriteParamFloatAnyThread(8, curve.mYPointIds[i],
                                             steps[i].empty() ? 0.0f : EvaluateFormula(steps[i], variables, 0.0f));
                }
                WriteParamFloatAnyThread(8, curve.mLastActivePointId, float(s) / float(n));
            }
        }
    }
    const float lo = EvaluateFormula(spec.mShape.mMin, variables, 0.0f);
    const float hi = EvaluateFormula(spec.mShape.mMax, variables, 1.0f);
    // The range is widened to contain the current value, keeping its direction. With lo 0.25, hi
    // 0.75 and current 0.9 it becomes 0.25 to 0.9; inverted, with lo 0.8, hi 0.2 and current 0.1,
    // it becomes 0.8 to 0.1. Equal bounds take the inverted branch.
    const float minimum = lo < hi ? std::min(lo, current) : std::max(lo, current);
    const float maximum = lo < hi ? std::max(hi, current) : std::min(hi, current);
    WriteParamFloatAnyThread(8, MappingGroup::IdAt(group.mMinParamIds, j), minimum);
    WriteParamFloatAnyThread(8, MappingGroup::IdAt(group.mMaxParamIds, j), maximum);
    // The macro is aligned only once the curve and both bounds have been written.
    AlignMacroWithDestination(macroIndex, std::int32_t(j));
    // The source is read after the alignment, so the mirrored preset value is the one the
    // alignment left. A group may have fewer sources than slots, hence the check.
    if (j < group.mSourceIds.size())
        mController->MirrorPresetValue(group.mSourceIds[j], ReadParamFloat(std::int32_t(group.mSourceIds[j])));
}

} // namespace Norvane::WrapperLib
