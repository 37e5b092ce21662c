#pragma once

// A host's application that gives the name it is made with and nothing else: who the host is, as
// the plug-in reads it from the context it is initialised with. Held by the test, never counted.

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/vst/ivsthostapplication.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace TestSupport {

class NamedHostApplication final : public Steinberg::Vst::IHostApplication
{
public:
    explicit NamedHostApplication(std::u16string name) : mName(std::move(name)) {}
    // A plain ASCII name ("Live", kVst2WrapperName), widened as a host writes it.
    explicit NamedHostApplication(std::string_view asciiName) : mName(asciiName.begin(), asciiName.end()) {}

    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override
    {
        std::fill(name, name + 128, 0);
        std::copy_n(mName.begin(), std::min<std::size_t>(mName.size(), 127), name);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID, Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNotImplemented;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, Steinberg::FUnknown::iid, Steinberg::Vst::IHostApplication)
        QUERY_INTERFACE(iid, obj, Steinberg::Vst::IHostApplication::iid, Steinberg::Vst::IHostApplication)
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::u16string mName;
};

} // namespace TestSupport
