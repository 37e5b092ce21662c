#pragma once

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ibstream.h>

// The three interfaces of the NKS exchange with a VST3 host. Each has one operation, in the first
// slot after FUnknown's.
namespace Norvane::WrapperLib::nks {

// Implemented by the plug-in: the host's vendor-specific queries. Answers 1 when handled.
class INKS1Plugin : public Steinberg::FUnknown
{
public:
    virtual Steinberg::TPtrInt PLUGIN_API vendorSpecific(Steinberg::int32 index, Steinberg::TPtrInt value, void* data,
                                                         float opt) = 0;
    static const Steinberg::FUID iid;
};
DECLARE_CLASS_IID(INKS1Plugin, 0x4E93AF45, 0xA4904C68, 0xBF41B535, 0x443028AE)

// Implemented by the plug-in: writes the parameter metadata blob into the stream.
class INKSMetadataPlugin : public Steinberg::FUnknown
{
public:
    virtual Steinberg::tresult PLUGIN_API getMetadata(Steinberg::IBStream* stream) = 0;
    static const Steinberg::FUID iid;
};
DECLARE_CLASS_IID(INKSMetadataPlugin, 0x5F2E1675, 0x46C24B61, 0x87684487, 0x53E4FD07)

// Offered by the host's context: the plug-in's messages to the host.
class INKSHost : public Steinberg::FUnknown
{
public:
    virtual Steinberg::TPtrInt PLUGIN_API vendorSpecific(Steinberg::int32 index, Steinberg::TPtrInt value, void* data,
                                                         float opt) = 0;
    static const Steinberg::FUID iid;
};
DECLARE_CLASS_IID(INKSHost, 0x66CE0222, 0xEF124867, 0xA29B88E1, 0xF6565E61)

} // namespace Norvane::WrapperLib::nks
