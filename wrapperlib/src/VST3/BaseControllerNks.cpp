// The controller's NKS side: the host channel's binding to a VST3 host, the two NKS interfaces
// (the parameters' description behind the metadata one is NKS/NKSParameterDescription) and the
// key lights (NKS/NKSKeyLights).

#include "VST3/BaseController.h"

#include "NKS/NKSInterfaces.h"
#include "NKS/NKSKeyLights.h"
#include "NKS/NKSParameterDescription.h"

#include <cstdint>

namespace Norvane::WrapperLib {

using namespace Steinberg;

bool BaseController::QueryNksInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, nks::INKS1Plugin::iid))
    {
        addRef();
        *obj = static_cast<nks::INKS1Plugin*>(&mNks1Face);
        return true;
    }
    if (FUnknownPrivate::iidEqual(iid, nks::INKSMetadataPlugin::iid))
    {
        addRef();
        *obj = static_cast<nks::INKSMetadataPlugin*>(&mNksMetadataFace);
        return true;
    }
    return false;
}

void BaseController::BindHostNks(FUnknown* context)
{
    if (mHostNksInterface != nullptr)
    {
        mHostNksInterface->release();
        mHostNksInterface = nullptr;
    }
    mNKSHostNotifier.SetHostInterface(nullptr);
    // Judged by the name this host gave now: none of the wrapper hosts offers the interface.
    if (mHostLink->IsWrapperHost() || context == nullptr)
        return;
    nks::INKSHost* host = nullptr;
    if (context->queryInterface(nks::INKSHost::iid, reinterpret_cast<void**>(&host)) != kResultOk || host == nullptr)
        return;
    mHostNksInterface = host;
    mNKSHostNotifier.SetHostInterface(host);
}

void BaseController::UpdateKeyboardLights(std::int32_t id)
{
    mNksKeyLights->Update(id);
}

tresult BaseController::WriteNksMetadata(IBStream* stream) const
{
    return mNksDescription->WriteMetadata(stream);
}

} // namespace Norvane::WrapperLib
