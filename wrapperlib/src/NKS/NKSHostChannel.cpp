#include "NKS/NKSHostChannel.h"

#include "NKS/INKSHostChannelSite.h"
#include "NKS/NKSDescriptionMenu.h"
#include "NKS/NKSInterfaces.h"
#include "Messages/ControllerCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::WrapperLib {

using namespace Steinberg;

NKSHostChannel::NKSHostChannel(INKSHostChannelSite& site, const INKSParameterSource& parameters,
                               INKSKeyLightsSite& keyLights)
    : mSite(site)
    , mDescription(parameters)
    , mKeyLights(keyLights)
    , mNks1Face(site.Object(), mNotifier)
    , mMetadataFace(site.Object(), [this](IBStream* stream) { return mDescription.WriteMetadata(stream); })
{
}

// The refresh's timer ticks on the message thread: it stops before what it calls goes.
NKSHostChannel::~NKSHostChannel()
{
    StopColourRefresh();
    ReleaseHost();
}

bool NKSHostChannel::QueryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, nks::INKS1Plugin::iid))
    {
        mSite.Object().addRef();
        *obj = static_cast<nks::INKS1Plugin*>(&mNks1Face);
        return true;
    }
    if (FUnknownPrivate::iidEqual(iid, nks::INKSMetadataPlugin::iid))
    {
        mSite.Object().addRef();
        *obj = static_cast<nks::INKSMetadataPlugin*>(&mMetadataFace);
        return true;
    }
    return false;
}

void NKSHostChannel::BindHost(FUnknown* context)
{
    ReleaseHost();
    // Judged by the name this host gave now: none of the wrapper hosts offers the interface.
    if (mSite.IsWrapperHost() || context == nullptr)
        return;
    nks::INKSHost* host = nullptr;
    if (context->queryInterface(nks::INKSHost::iid, reinterpret_cast<void**>(&host)) != kResultOk || host == nullptr)
        return;
    mHost = host;
    mNotifier.SetHostInterface(host);
}

void NKSHostChannel::ReleaseHost()
{
    // The notifier lets go first: it never points at an interface already given back.
    mNotifier.SetHostInterface(nullptr);
    if (mHost != nullptr)
    {
        mHost->release();
        mHost = nullptr;
    }
}

void NKSHostChannel::ShowDescription() const
{
    // A description that could not be written is shown as an empty menu: the check found nothing.
    juce::PopupMenu menu = mDescription.WriteDescription()
                               ? nks::MakeNksDescriptionMenu(mDescription.GetPerformanceParameters(),
                                                             mDescription.GetGroups())
                               : juce::PopupMenu();
    // Shown without a nested event loop: nothing waits for the choice, which is not used.
    menu.showMenuAsync(juce::PopupMenu::Options().withMousePosition());
}

void NKSHostChannel::StartColourRefresh()
{
    // An NKS host lights its keyboard in the keys' colours: they go out again once the editor is up.
    if (!mNotifier.IsNksHost())
        return;
    mColourRefresh = std::make_unique<NKSColorUpdaterTimer>(mSite.Core());
    mColourRefresh->startTimer(NKSColorUpdaterTimer::kDelayMs);
}

void NKSHostChannel::StopColourRefresh()
{
    mColourRefresh.reset();
}

} // namespace Norvane::WrapperLib
