#pragma once

// The compatibility interface of the plug-in format. The SDK copy we build against predates it,
// so it is declared here with the id the format publishes; hosts only look at the id and the
// one operation.

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ibstream.h>

namespace Steinberg {

// Category of a factory class that answers IPluginCompatibility.
inline constexpr const char* kPluginCompatibilityClass = "Plugin Compatibility Class";

class IPluginCompatibility : public FUnknown
{
public:
    // Writes a UTF-8 JSON5 text that names the older class ids the factory's classes replace.
    virtual tresult PLUGIN_API getCompatibilityJSON(IBStream* stream) = 0;

    static const FUID iid;
};

DECLARE_CLASS_IID(IPluginCompatibility, 0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6)

} // namespace Steinberg
