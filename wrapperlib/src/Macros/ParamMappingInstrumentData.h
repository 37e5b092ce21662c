#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {

// Instrument ids 0 to 104 index the shared instrument table and the manager's per-instrument data.
inline constexpr std::size_t kMappingInstrumentCount = 105;

// An optional number of the mapping configuration that was not given.
inline constexpr float kMappingNotSet = -1.0f;

// Range and curve of a destination, kept as written: the texts are formulas evaluated when a macro
// slot is mapped.
struct MacroEnvelopeSpec
{
    std::string mMin;
    std::string mMax;
    std::string mEnvYMin;
    std::string mEnvXMid;
    std::string mEnvYMid;
    std::string mEnvYMax;
    std::vector<std::string> mEnvSteps;

    static constexpr std::size_t kMaxSteps = 31;
};

// One conditional alternative of a destination: taken when the tests on up to three parameters hold.
struct DestCondition
{
    std::string mIf;
    float mValue = kMappingNotSet;
    float mGreaterThan = kMappingNotSet;
    float mLessThan = kMappingNotSet;
    float mDiscreteValue = kMappingNotSet;
    float mNotDiscreteValue = kMappingNotSet;
    bool mSampleActive = false;
    std::string mParam;
    std::string mDisplayName;
    std::string mAndIf;
    float mAndDiscreteValue = kMappingNotSet;
    float mAndNotDiscreteValue = kMappingNotSet;
    float mAndValue = kMappingNotSet;
    float mAndNotValue = kMappingNotSet;
    float mAndGreaterThan = kMappingNotSet;
    float mAndLessThan = kMappingNotSet;
    std::string mAnd2If;
    float mAnd2Value = kMappingNotSet;
    float mAnd2NotValue = kMappingNotSet;
    float mAnd2DiscreteValue = kMappingNotSet;
    float mAnd2NotDiscreteValue = kMappingNotSet;
    std::string mElseParam;
    std::string mElseDisplayName;
    MacroEnvelopeSpec mShape;
};

// A hardware controller's own parameter for a destination.
struct LayoutBinding
{
    std::string mControllerName;
    std::string mParam;
};

// One default destination of a mapping family or of a default macro.
struct DefaultParam
{
    std::string mName;
    std::string mDisplayName;
    std::string mDisplayParamName;
    bool mSelectable = true;
    MacroEnvelopeSpec mShape;
    std::vector<DestCondition> mConditions;
    std::vector<LayoutBinding> mLayouts;

    bool IsDiscrete() const { return !mShape.mEnvSteps.empty(); }
};

struct DefaultMappingMacro
{
    std::vector<DefaultParam> mDests;
    std::string mName;
    std::string mDisplayParamName;
};

enum class MappedParamKind : std::int32_t
{
    Direct = 0,
    PerInstrument = 1,
    PerSlot = 2,
};

// Destination slot values of a family besides a slot number.
inline constexpr std::int32_t kDestSlotCurrent = -1;
inline constexpr std::int32_t kDestSlotAny = -2;

// One mapping family: a mapped parameter or a macro of the configuration, with its destination
// lists (one, one per instrument, or one per slot id).
struct MappedParam
{
    MappedParam() = default;
    MappedParam(std::string name, MappedParamKind kind, std::int32_t destSlot, bool defaultMapping,
                std::vector<std::string> slotPrefixes)
        : mName(std::move(name)), mKind(kind), mDefaultMapping(defaultMapping), mSlotPrefixes(std::move(slotPrefixes)),
          mDestSlot(destSlot)
    {
    }

    std::string mName;
    MappedParamKind mKind = MappedParamKind::Direct;
    std::vector<std::vector<DefaultParam>> mDefaultParams;
    bool mDefaultMapping = true;
    std::vector<std::string> mSlotPrefixes = std::vector<std::string>(3);
    std::int32_t mIndex = -1;
    std::int32_t mDestSlot = kDestSlotCurrent;
};

struct ParamLink
{
    std::string mName;
    std::string mLinkedParam;
    float mLinkedValue = 1.0f;
    float mLinkedIfValue = kMappingNotSet;
    std::string mLinkedParam2;
    float mLinkedValue2 = 1.0f;
    float mLinkedIfValue2 = kMappingNotSet;
};

struct NameAlias
{
    std::string mName;
    std::string mDisplayParamName;
};

struct DisplayNameRule
{
    std::string mParam;
    std::string mDisplayName;
    std::string mCondParam;
    // 0 for a declared rule without a condition value, -1 for a rule derived from a destination.
    std::int32_t mCondDiscreteValue = 0;
};

struct ParamMappingInstrumentData
{
    std::vector<ParamLink> mLinks;
    std::vector<NameAlias> mNameAliases;
    std::vector<DisplayNameRule> mDisplayNameRules;
    std::vector<std::string> mBipolarParams;
};

using DefaultMacroGroups = std::array<std::vector<DefaultMappingMacro>, kMappingInstrumentCount>;
using InstrumentDataArray = std::array<ParamMappingInstrumentData, kMappingInstrumentCount>;

} // namespace Norvane::WrapperLib
