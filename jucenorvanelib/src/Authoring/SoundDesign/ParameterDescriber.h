#pragma once

#include "stlutils/Version.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

// How the dump names and shows a stored parameter. Called from the thread of the operation that
// uses it: an implementation reads only what does not change while the operation runs.
class IParameterDescriber
{
public:
    virtual ~IParameterDescriber() = default;
    // Makes the descriptions of another instrument than the plug-in's own available; false when
    // they cannot be.
    virtual bool LoadInstrumentDescription(std::int32_t instrument) = 0;
    // The parameter's display label and the value as the user sees it.
    virtual std::pair<std::string, std::string> GetParameterDisplay(std::int32_t instrument, const std::string& name,
                                                                    float value, const stlutils::Version& version) = 0;
    virtual std::string GetParameterLabel(std::int32_t instrument, const std::string& name) = 0;
    // The name of a mapped control (macro or hardware control); empty when unknown.
    virtual std::string GetMappedControlName(std::int32_t controlIndex) = 0;
};

// Knows no descriptions: the stored name as the label, the value with six decimals.
class PlainParameterDescriber : public IParameterDescriber
{
public:
    bool LoadInstrumentDescription(std::int32_t instrument) override;
    std::pair<std::string, std::string> GetParameterDisplay(std::int32_t instrument, const std::string& name,
                                                            float value, const stlutils::Version& version) override;
    std::string GetParameterLabel(std::int32_t instrument, const std::string& name) override;
    std::string GetMappedControlName(std::int32_t controlIndex) override;
};

// The plug-in's own instrument through its preset manager's display texts; other instruments as
// the plain describer shows them.
class PresetManagerParameterDescriber : public PlainParameterDescriber
{
public:
    PresetManagerParameterDescriber(IPresetManager& manager, std::int32_t ownInstrument);
    std::pair<std::string, std::string> GetParameterDisplay(std::int32_t instrument, const std::string& name,
                                                            float value, const stlutils::Version& version) override;
    std::string GetParameterLabel(std::int32_t instrument, const std::string& name) override;

private:
    IPresetManager& mManager;
    std::int32_t mOwnInstrument;
};

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
