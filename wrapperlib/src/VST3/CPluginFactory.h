#pragma once

#include <pluginterfaces/base/ipluginbase.h>

#include <atomic>
#include <vector>

namespace Norvane::WrapperLib {

// The module's class factory: fixed factory information and a list of classes, each with the
// function that creates its objects. Hosts read the class information in 8-bit and UTF-16 form
// and create objects by class id. Reference counted; destroyed with its last reference.
class CPluginFactory : public Steinberg::IPluginFactory3
{
public:
    using CreateFunction = Steinberg::FUnknown* (*)(void* context);
    using DestroyedCallback = void (*)(CPluginFactory* factory);

    // Starts with one reference, owned by the caller. onDestroyed runs from the destructor.
    explicit CPluginFactory(const Steinberg::PFactoryInfo& info, DestroyedCallback onDestroyed = nullptr);
    CPluginFactory(const CPluginFactory&) = delete;
    CPluginFactory& operator=(const CPluginFactory&) = delete;

    // Adds a class; its UTF-16 twin is derived from it. False for a null create function.
    bool RegisterClass(const Steinberg::PClassInfo2& info, CreateFunction create, void* context = nullptr);

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API getFactoryInfo(Steinberg::PFactoryInfo* info) override;
    Steinberg::int32 PLUGIN_API countClasses() override;
    Steinberg::tresult PLUGIN_API getClassInfo(Steinberg::int32 index, Steinberg::PClassInfo* info) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::FIDString cid, Steinberg::FIDString iid,
                                                 void** obj) override;
    Steinberg::tresult PLUGIN_API getClassInfo2(Steinberg::int32 index, Steinberg::PClassInfo2* info) override;
    Steinberg::tresult PLUGIN_API getClassInfoUnicode(Steinberg::int32 index, Steinberg::PClassInfoW* info) override;
    Steinberg::tresult PLUGIN_API setHostContext(Steinberg::FUnknown* context) override;

    // The PClassInfoW twin of a class record: texts converted from UTF-8 to UTF-16.
    static Steinberg::PClassInfoW ToUnicode(const Steinberg::PClassInfo2& info);

protected:
    virtual ~CPluginFactory();

private:
    struct ClassEntry
    {
        Steinberg::PClassInfo2 mInfo;
        Steinberg::PClassInfoW mInfoW;
        CreateFunction mCreate;
        void* mContext;
    };

    const ClassEntry* FindEntry(Steinberg::int32 index) const;

    Steinberg::PFactoryInfo mFactoryInfo;
    std::vector<ClassEntry> mClasses;
    DestroyedCallback mOnDestroyed;
    std::atomic<Steinberg::uint32> mRefCount{1};
};

} // namespace Norvane::WrapperLib
