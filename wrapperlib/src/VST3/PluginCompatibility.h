#pragma once

#include "IPluginCompatibility.h"

#include <base/source/fobject.h>

#include <atomic>
#include <string>

namespace Norvane::WrapperLib {

// The object behind the factory's compatibility class: tells hosts that the instrument's class
// replaces the product's VST2 plug-in, so that older projects open with it. It keeps no state
// besides its reference count; the record is built anew for every request.
class PluginCompatibility : public Steinberg::FObject, public Steinberg::IPluginCompatibility
{
public:
    // The factory's create function: a new object whose one reference the caller owns.
    static Steinberg::FUnknown* Create(void* context);

    // The record: one JSON5 array (trailing commas) mapping the new class id to the old one.
    static std::string BuildRecord();
    // The old VST2 plug-in as hosts know it in class-id form: 32 upper-case hexadecimal digits.
    static std::string LegacyClassIdText();
    // 16 bytes as 32 upper-case hexadecimal digits.
    static std::string ClassIdText(const char (&id)[16]);

    OBJ_METHODS(PluginCompatibility, Steinberg::FObject)
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API getCompatibilityJSON(Steinberg::IBStream* stream) override;

protected:
    PluginCompatibility() = default;
    ~PluginCompatibility() override = default;

private:
    // The FObject counter stays unused: both faces of the object share this one.
    std::atomic<Steinberg::uint32> mRefCount{1};
};

} // namespace Norvane::WrapperLib
