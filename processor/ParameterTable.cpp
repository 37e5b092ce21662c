#include "ParameterTable.h"

#include "ParameterIds.h"

namespace Norvane::Processor {

namespace {

constexpr std::size_t kPatchParameterCount = kLastPatchParameter - kFirstPatchParameter + 1;

// The patch numbering groups inputs by module, which does not always follow the parameter order:
// each row maps `count` parameters, `parameterStep` apart, to consecutive inputs.
struct PatchRow
{
    std::int32_t firstParameter;
    std::int32_t count;
    std::int32_t firstInput;
    std::int32_t parameterStep = 1;
};

constexpr PatchRow kPatchRows[] = {
    {Param::IN_FM1_OSC1, 72, 0},
    // Filters 1-3: FM1, FM2, FM3, resonance modulation, audio.
    {Param::IN_FM1_FILTRE1, 3, 80}, {Param::IN_RM1_FILTRE1, 1, 83}, {Param::INPUT_FILTRE1, 1, 84},
    {Param::IN_FM1_FILTRE2, 3, 85}, {Param::IN_RM1_FILTRE2, 1, 88}, {Param::INPUT_FILTRE2, 1, 89},
    {Param::IN_FM1_FILTRE3, 3, 90}, {Param::IN_RM1_FILTRE3, 1, 93}, {Param::INPUT_FILTRE3, 1, 94},
    {Param::INPUT1_SUPERMIXE, 16, 100},
    {Param::IN_AM1_SUPERMIXE, 16, 116},
    {Param::INPUT_VCA1, 2, 132},
    {Param::INPUT_AM_VCA1, 2, 134},
    {Param::IN_TRIGG_ADSR_VCA1, 8, 136},
    {Param::INPUT1_TRIGG_DELAI1, 2, 144},
    {Param::INPUT_NOISE_PASSE_BAS, 1, 148}, {Param::INPUT_NOISE_PASSE_HAUT, 1, 149},
    {Param::INPUT_FM_LFO1, 2, 150}, {Param::IN_TRIGG_LFO1, 1, 152},
    {Param::INPUT_FM_LFO2, 2, 153}, {Param::IN_TRIGG_LFO2, 1, 155},
    {Param::INPUT_FM_LFO_SEQUENCEUR, 4, 156},
    {Param::IN_TRIG_LIGNE1_SEQUENCEUR, 3, 160},
    {Param::INPUT_TRIG_SET1_SEQUENCEUR, 8, 163, 4},
    {Param::INPUT_SUIVEUR1, 8, 171},
    {Param::INPUT_SAMPLE1, 1, 179}, {Param::INPUT_TRIGG_SAMPLE1, 1, 180}, {Param::INPUT_FM_SAMPLE1, 1, 181},
    {Param::INPUT_SAMPLE2, 1, 182}, {Param::INPUT_TRIGG_SAMPLE2, 1, 183}, {Param::INPUT_FM_SAMPLE2, 1, 184},
    {Param::INPUT_AUDIO_RINGMOD, 4, 185},
    {Param::INPUT_AUDIO_FORMANT, 14, 189},
    {Param::INPUT_BOD_SHIFT, 4, 203},
};

constexpr std::array<std::int16_t, kPatchParameterCount> BuildPatchInputs()
{
    std::array<std::int16_t, kPatchParameterCount> inputs{};
    inputs.fill(-1);
    for (const PatchRow& row : kPatchRows)
        for (std::int32_t k = 0; k < row.count; ++k)
            inputs[static_cast<std::size_t>(row.firstParameter + k * row.parameterStep - kFirstPatchParameter)] =
                static_cast<std::int16_t>(row.firstInput + k);
    return inputs;
}

constexpr auto kPatchInputTable = BuildPatchInputs();

bool IsParameterIndex(std::int32_t index)
{
    return static_cast<std::uint32_t>(index) < static_cast<std::uint32_t>(kParameterCount);
}

} // namespace

const char* ParameterName(std::int32_t index)
{
    return IsParameterIndex(index) ? Generated::kParameterNames[static_cast<std::size_t>(index)] : nullptr;
}

std::int64_t PatchInputOfParameter(std::int32_t index)
{
    const auto offset = static_cast<std::uint32_t>(index) - static_cast<std::uint32_t>(kFirstPatchParameter);
    if (offset >= kPatchParameterCount)
        return -1;
    return kPatchInputTable[offset];
}

std::int32_t StateFieldOfParameter(std::int32_t index)
{
    return IsParameterIndex(index) ? Generated::kStateFieldOfParameter[static_cast<std::size_t>(index)] : -1;
}

std::int32_t ParameterOfStateField(std::int32_t field)
{
    if (static_cast<std::uint32_t>(field) >= static_cast<std::uint32_t>(kStateFieldCount))
        return -1;
    return Generated::kParameterOfStateField[static_cast<std::size_t>(field)];
}

std::int32_t DriverTargetOfParameter(std::int32_t index)
{
    return IsParameterIndex(index) ? Generated::kDriverTargetOfParameter[static_cast<std::size_t>(index)] : -1;
}

DisplayRule DisplayRuleOfParameter(std::int32_t index)
{
    return IsParameterIndex(index) ? Generated::kDisplayRuleOfParameter[static_cast<std::size_t>(index)]
                                   : DisplayRule::None;
}

float StoredValue(const float* stateBlock, std::int32_t index)
{
    const std::int32_t field = StateFieldOfParameter(index);
    return field >= 0 ? stateBlock[field] : 0.0f;
}

} // namespace Norvane::Processor
