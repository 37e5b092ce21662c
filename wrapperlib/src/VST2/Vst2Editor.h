#pragma once

#include "VST2/Vst2Abi.h"

#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace Norvane::WrapperLib {

// The VST2 face of the plug-in's editor view: the host gives an X11 window to embed into, asks for
// the size, and closes it again. The view is the controller's "editor" view, made on opening and
// released on closing; its resize requests become the host's size-window call.
//
// Threads: the host's user-interface thread calls; the view is driven on the toolkit's message
// thread (the calls wait for it there when the two differ). The view asks for its size on the
// message thread; the host hears the request on its own thread, the one that opened the editor,
// from its next call there (DeliverPendingSize), since hosts resize their windows on that thread.
class Vst2Editor final : public Steinberg::IPlugFrame
{
public:
    // Asks the host to resize its window; true when it did.
    using SizeWindow = std::function<bool(int width, int height)>;

    Vst2Editor(Steinberg::Vst::IEditController& controller, SizeWindow sizeWindow);
    ~Vst2Editor();
    Vst2Editor(const Vst2Editor&) = delete;
    Vst2Editor& operator=(const Vst2Editor&) = delete;

    // The view's size, making the view when there is none yet; false when the controller has none.
    bool GetRect(ERect*& rect);
    bool Open(void* x11Window);
    void Close();
    bool IsOpen() const { return mAttached; }
    // A wheel value from the host's vendor call; the view has no wheel input of this kind on X11.
    void OnWheel(float /*distance*/) {}
    // Asks the host for the size the view asked for last, when the view has asked since and this
    // is the host's thread that opened the editor; then tells the view the size it got, which is
    // the size it had when the host refuses (logged). Any thread the host calls from.
    void DeliverPendingSize();

    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    bool EnsureView();
    bool OnHostThread() const;
    // On the host's thread: the host resizes its window, then the view follows; the view's answer,
    // none when the host refused the size.
    std::optional<Steinberg::tresult> ApplySize(Steinberg::ViewRect size);

    Steinberg::Vst::IEditController& mController;
    SizeWindow mSizeWindow;
    Steinberg::IPtr<Steinberg::IPlugView> mView;
    // Written and read on the host's thread.
    ERect mRect{};
    bool mAttached = false;
    // The thread that opened the editor.
    std::atomic<std::thread::id> mHostThread{};
    // The view's last request not yet delivered; the flag is read first, without the mutex, on the
    // host's idle and size calls.
    std::atomic<bool> mSizePending{false};
    std::mutex mPendingMutex;
    Steinberg::ViewRect mPendingSize;
};

} // namespace Norvane::WrapperLib
