#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

struct AEffect;

namespace Norvane::WrapperLib {

class INKSVst2Effect;

namespace nks {
class INKSHost;
}

// The NKS channel between the plug-in and an NKS host, in both directions: it answers the host's
// vendor-specific get, describe and set calls, and sends the plug-in's host messages (held keys,
// key colours) over the VST3 host interface or the VST2 host callback, whichever is bound.
//
// Threads: no lock. The bindings are written by initialize, terminate and the VST2 entry only;
// the view-mode flag by the host's set call on its thread, read and cleared by the editor on the
// message thread (hence atomic).
class NKSHostNotifier
{
public:
    NKSHostNotifier() = default;
    NKSHostNotifier(const NKSHostNotifier&) = delete;
    NKSHostNotifier& operator=(const NKSHostNotifier&) = delete;

    using Vst2HostCallback = std::intptr_t (*)(AEffect*, int, int, std::intptr_t, void*, float);

    static constexpr const char* kVendorCallbacksCapability = "NIMKPIVendorSpecificCallbacks";
    static constexpr std::uint16_t kKeyStateCode = 19;
    static constexpr std::uint16_t kKeyColourCode = 20;
    static constexpr std::uint16_t kByteMessageCode = 22;

    // The host's get ("NI"), describe ("Ni") and set ("ni") calls: true when handled.
    bool HandleVendorSpecific(std::int32_t index, std::intptr_t value, void* data);

    virtual bool SendKeyColour(std::uint8_t key, std::uint8_t colour);
    virtual bool SendKeyState(std::uint8_t key, std::uint8_t state);
    virtual bool SendByteMessage(std::uint8_t byte);
    // A "KI" host message; false when no NKS host is bound or the host refused it.
    virtual bool SendHostMessage(std::uint16_t code, const void* data, std::size_t size);

    // The NKS host rule: a host interface is held, or a VST2 effect with an editor whose host
    // reports the vendor callbacks.
    bool IsNksHost() const;

    void SetHostInterface(nks::INKSHost* host) { mHostInterface = host; }
    nks::INKSHost* GetHostInterface() const { return mHostInterface; }
    void BindVst2(INKSVst2Effect* effect, Vst2HostCallback callback)
    {
        mVst2Effect = effect;
        mVst2Callback = callback;
    }

    bool IsViewModeChanged() const { return mViewModeChanged.load(); }
    // Whether the host set the view mode since the last call (the editor then paints itself anew).
    bool TakeViewModeChanged() { return mViewModeChanged.exchange(false); }

private:
    bool Vst2HostTakesMessages() const;

    INKSVst2Effect* mVst2Effect = nullptr;
    Vst2HostCallback mVst2Callback = nullptr;
    std::atomic<bool> mViewModeChanged{false};
    nks::INKSHost* mHostInterface = nullptr;
};

} // namespace Norvane::WrapperLib
