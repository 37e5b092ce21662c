/*
 * Supplies the labels and value texts for stored parameters. The plain describer answers from its
 * arguments alone; the one backed by a preset manager asks that manager about its own instrument
 * and falls back to the plain answers for others.
 */
#include "Authoring/SoundDesign/ParameterDescriber.h"

#include "Preset/IPresetManager.h"

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

bool PlainParameterDescriber::LoadInstrumentDescription(std::int32_t instrument)
{
    // Only instrument 0 is refused; nothing is loaded.
    return instrument != 0;
}

std::pair<std::string, std::string> PlainParameterDescriber::GetParameterDisplay(std::int32_t /*instrument*/,
                                                                                 const std::string& name, float value,
                                                                                 const stlutils::Version& /*version*/)
{
    // A value of 0.5 is shown as "0.500000".
    return {name, std::to_string(value)};
}

std::string PlainParameterDescriber::GetParameterLabel(std::int32_t /*instrument*/, const std::string& name)
{
    return name;
}

std::string PlainParameterDescriber::GetMappedControlName(std::int32_t /*controlIndex*/)
{
    return {};
}

// The manager is kept by reference and must outlive this object.
PresetManagerParameterDescriber::PresetManagerParameterDescriber(IPresetManager& manager, std::int32_t ownInstrument)
    : mManager(manager), mOwnInstrument(ownInstrument)
{
}

std::pair<std::string, std::string> PresetManagerParameterDescriber::GetParameterDisplay(
    std::int32_t instrument, const std::string& name, float value, const stlutils::Version& version)
{
    // The qualified call bypasses virtual dispatch; an unqualified one would call this override
    // again without end.
    if (instrument != mOwnInstrument)
        return PlainParameterDescriber::GetParameterDisplay(instrument, name, value, version);
    return mManager.GetParamDisplayValue(name, value);
}

std::string PresetManagerParameterDescriber::GetParameterLabel(std::int32_t instrument, const std::string& name)
{
    if (instrument != mOwnInstrument)
        return name;
    return mManager.GetParamDisplayName(name);
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
