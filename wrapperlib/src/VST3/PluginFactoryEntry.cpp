#include "PluginFactoryEntry.h"

#include "IPluginCompatibility.h"
#include "PluginCompatibility.h"
#include "Services/ProductInfo.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <climits>
#include <cstring>
#include <mutex>

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

std::mutex gFactoryMutex;
CPluginFactory* gFactory = nullptr;

template <std::size_t N>
void CopyText(char8 (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

PClassInfo2 MakeClassInfo(const char (&cid)[16], const char* category)
{
    PClassInfo2 info; // zero-filled by its constructor
    std::memcpy(info.cid, cid, sizeof info.cid);
    info.cardinality = PClassInfo::kManyInstances;
    CopyText(info.category, category);
    CopyText(info.name, ProductInfo::kName);
    info.classFlags = 0;
    CopyText(info.subCategories, ProductInfo::kSubCategories);
    // An empty vendor makes hosts use the factory's.
    CopyText(info.vendor, "");
    CopyText(info.version, ProductInfo::kVersion);
    CopyText(info.sdkVersion, ProductInfo::kSdkVersion);
    return info;
}

void ForgetFactory(CPluginFactory* factory)
{
    // Runs inside release(), never while this file holds the mutex on the same thread: every
    // release this file makes happens after the lock is dropped.
    std::lock_guard lock(gFactoryMutex);
    if (gFactory == factory)
        gFactory = nullptr;
}

} // namespace

const PFactoryInfo& ProductFactoryInfo()
{
    static const PFactoryInfo info = [] {
        PFactoryInfo i;
        CopyText(i.vendor, ProductInfo::kVendor);
        CopyText(i.url, ProductInfo::kUrl);
        CopyText(i.email, ProductInfo::kEmail);
        i.flags = PFactoryInfo::kUnicode;
        return i;
    }();
    return info;
}

const PClassInfo2& AudioModuleClassInfo()
{
    static const PClassInfo2 info = [] {
        char cid[16];
        std::memcpy(cid, ProductInfo::kAudioModuleClassId.data(), sizeof cid);
        return MakeClassInfo(cid, kVstAudioEffectClass);
    }();
    return info;
}

const PClassInfo2& CompatibilityClassInfo()
{
    static const PClassInfo2 info = [] {
        char cid[16];
        std::memcpy(cid, IPluginCompatibility_iid, sizeof cid);
        return MakeClassInfo(cid, kPluginCompatibilityClass);
    }();
    return info;
}

IPluginFactory* AcquirePluginFactory(CPluginFactory::CreateFunction createAudioModule)
{
    std::lock_guard lock(gFactoryMutex);
    if (gFactory != nullptr)
    {
        gFactory->addRef();
        return gFactory;
    }
    auto* factory = new CPluginFactory(ProductFactoryInfo(), &ForgetFactory);
    factory->RegisterClass(AudioModuleClassInfo(), createAudioModule);
    factory->RegisterClass(CompatibilityClassInfo(), &PluginCompatibility::Create);
    gFactory = factory;
    return factory;
}

} // namespace Norvane::WrapperLib
