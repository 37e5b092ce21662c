#pragma once

#include "NKS/NKSHostNotifier.h"
#include "NKS/NKSKeyLights.h"
#include "NKS/NKSParameterDescription.h"
#include "NKS/NKSPluginFaces.h"

#include <pluginterfaces/base/funknown.h>

#include <cstdint>
#include <memory>

namespace Norvane::WrapperLib {

class INKSHostChannelSite;
class INKSKeyLightsSite;
class INKSParameterSource;
class NKSColorUpdaterTimer;

namespace nks {
class INKSHost;
}

// The plug-in's side of the NKS exchange with its host: the host interface bound at initialize
// (a reference held until terminate), the notifier both directions go through, the plug-in's two
// NKS interfaces answered for the object, the parameters' description behind the metadata one,
// the keys' colours and their refresh once an editor opens. It reaches the instrument only through
// the site, the parameter source and the key lights' site it is handed, which outlive it.
//
// Threads: the message thread; QueryInterface, and the faces it hands out, on whichever host
// thread asks (they read nothing the message thread writes but the notifier's own state).
class NKSHostChannel
{
public:
    NKSHostChannel(INKSHostChannelSite& site, const INKSParameterSource& parameters, INKSKeyLightsSite& keyLights);
    ~NKSHostChannel();
    NKSHostChannel(const NKSHostChannel&) = delete;
    NKSHostChannel& operator=(const NKSHostChannel&) = delete;

    // The INKS1Plugin or INKSMetadataPlugin face into obj with a reference taken on the object;
    // false (obj untouched) for any other interface.
    bool QueryInterface(const Steinberg::TUID iid, void** obj);
    // The host interface the context offers, held from now on in place of the one held before;
    // none for a wrapper host, a null context or one that does not offer it.
    void BindHost(Steinberg::FUnknown* context);
    // The held host interface given back; nothing goes out to the host any more.
    void ReleaseHost();

    NKSHostNotifier& Notifier() { return mNotifier; }
    const NKSHostNotifier& Notifier() const { return mNotifier; }

    // The performance page, the navigation groups, the metadata blob and the desktop's
    // "<instrument>_NKS2.txt" (NKS/NKSParameterDescription.h).
    const NKSParameterDescription& Description() const { return mDescription; }
    // The description in a menu at the pointer, once it is written (an empty menu when the file
    // cannot be written).
    void ShowDescription() const;

    // The key lights an NKS host shows for a keyboard parameter; -1 sends them all.
    void UpdateKeyboardLights(std::int32_t id) { mKeyLights.Update(id); }
    // An editor opened: on an NKS host the keys' colours go out once more, half a second later.
    void StartColourRefresh();
    void StopColourRefresh();
    // The refresh an editor opening on an NKS host started; null on other hosts.
    const NKSColorUpdaterTimer* ColourRefresh() const { return mColourRefresh.get(); }

private:
    INKSHostChannelSite& mSite;
    nks::INKSHost* mHost = nullptr;
    NKSHostNotifier mNotifier;
    NKSParameterDescription mDescription;
    NKSKeyLights mKeyLights;
    std::unique_ptr<NKSColorUpdaterTimer> mColourRefresh;
    NKS1PluginFace mNks1Face;
    NKSMetadataFace mMetadataFace;
};

} // namespace Norvane::WrapperLib
