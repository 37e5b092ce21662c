// The VST2 adapter around the real plug-in object, made through a factory of the test's own: what
// the object learns of its VST2 host.

#include "VST2/Vst2Wrapper.h"
#include "VST3/BaseController.h"

#include "NorvaneProcessor/ProcessorDescriptors.h"
#include "Params/InstrumentParamDescArray.h"
#include "Resources.h"
#include "TempFolder.h"
#include "VST3/ProductInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

using namespace Norvane;
using namespace Norvane::WrapperLib;
using namespace Steinberg;

namespace {

class InspectableController : public BaseController
{
public:
    using BaseController::BaseController;
    using BaseController::mHostName;
};

// Makes the instrument class only, and keeps the object it made.
class OneClassFactory final : public IPluginFactory
{
public:
    explicit OneClassFactory(std::string modulePath) : mModulePath(std::move(modulePath)) {}

    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override
    {
        *info = PFactoryInfo("Norvane", "", "", PFactoryInfo::kUnicode);
        return kResultOk;
    }
    int32 PLUGIN_API countClasses() override { return 1; }
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override
    {
        if (index != 0)
            return kInvalidArgument;
        *info = PClassInfo(ProductInfo::kAudioModuleClassId.data(), PClassInfo::kManyInstances, kVstAudioEffectClass,
                           ProductInfo::kName);
        return kResultOk;
    }
    tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) override
    {
        if (std::memcmp(cid, ProductInfo::kAudioModuleClassId.data(), 16) != 0)
            return kNoInterface;
        auto* controller = new InspectableController(mModulePath);
        made = controller;
        const tresult result = controller->queryInterface(iid, obj);
        controller->release();
        return result;
    }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, FUnknown::iid, IPluginFactory)
        QUERY_INTERFACE(iid, obj, IPluginFactory::iid, IPluginFactory)
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    InspectableController* made = nullptr;

private:
    std::string mModulePath;
};

std::string gProduct;

VstIntPtr Host(AEffect*, int opcode, int, VstIntPtr, void* ptr, float)
{
    if (opcode == audioMasterVersion)
        return 2400;
    if (opcode == audioMasterGetProductString && !gProduct.empty())
    {
        std::strcpy(static_cast<char*>(ptr), gProduct.c_str());
        return 1;
    }
    return 0;
}

class Vst2Wrapped : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        CSingleton<ProcessorDescriptors>::DestroyInstance();
        CSingleton<Resources>::DestroyInstance();
        std::filesystem::create_directories(mFolder.Path() / "Resources");
        std::filesystem::copy_file(TARSEL_DESCRIPTION_FILE, mFolder.Path() / "Resources" / "Tarsel3.xml");
        std::filesystem::copy_file(std::string(TARSEL_RESOURCES_FOLDER) + "/mapping.pref.xml",
                                   mFolder.Path() / "Resources" / "mapping.pref.xml");
        std::filesystem::create_symlink(TARSEL_PROCESSOR_LIBRARY, mFolder.Path() / "libtarselProcessor.so");
        CSingleton<Resources>::GetInstance().AddNewResourcesPath(mFolder.Slash() + "Resources");
    }
    void TearDown() override
    {
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        CSingleton<ProcessorDescriptors>::DestroyInstance();
        CSingleton<Resources>::DestroyInstance();
    }

    TestSupport::TempFolder mFolder;
};

} // namespace

TEST_F(Vst2Wrapped, TheObjectKnowsItsHostAsTheVst2WrapperOnlyWhenTheHostNamesItself)
{
    struct Case
    {
        const char* product;
        const char* hostName;
    };
    for (const Case& c : {Case{"Harness Host", BaseController::kVst2WrapperName}, Case{"", ""}})
    {
        SCOPED_TRACE(c.product);
        gProduct = c.product;
        OneClassFactory factory(mFolder.Slash() + "Tarsel3.so");
        AEffect* effect = Vst2Wrapper::Create(&factory, ProductInfo::kAudioModuleClassId.data(),
                                              static_cast<std::int32_t>(ProductInfo::kVst2UniqueId), &Host);
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(factory.made, nullptr);
        // The host's own product name is not passed on; the object learns only the wrapper kind.
        EXPECT_EQ(factory.made->mHostName, c.hostName);
        // The NKS channel is bound to the effect, never to a VST3 host interface.
        EXPECT_EQ(factory.made->GetNKSHostNotifier().GetHostInterface(), nullptr);
        std::string capability = "NKSCallbacks";
        EXPECT_EQ(effect->dispatcher(effect, effCanDo, 0, 0, capability.data(), 0.0f), 1);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
}
