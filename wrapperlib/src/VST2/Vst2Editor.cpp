/*
 * Embeds the controller's editor view in an X11 window of a VST2 host and carries size changes
 * between the two. GetRect or Open creates the view on demand, Open attaches it, and Close
 * detaches it but keeps it for the next Open, until the destructor releases it. Calls into the
 * view run through CallOnMessageThread, while size requests made off the opening thread wait in
 * mPendingSize until DeliverPendingSize runs on that thread.
 */
#include "VST2/Vst2Editor.h"

#include "Messages/CallOnMessageThread.h"

#include "CLog.h"

#include <algorithm>
#include <limits>

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

constexpr const char* kX11WindowType = "X11EmbedWindowID";

// ERect holds shorts, so 40000 becomes 32767 and a negative size becomes 0.
short ToShort(int32 value)
{
    return static_cast<short>(std::clamp<int32>(value, 0, std::numeric_limits<short>::max()));
}

} // namespace

Vst2Editor::Vst2Editor(Vst::IEditController& controller, SizeWindow sizeWindow)
    : mController(controller), mSizeWindow(std::move(sizeWindow))
{
}

Vst2Editor::~Vst2Editor()
{
    Close();
    if (mView)
        CallOnMessageThread([this] { mView = nullptr; });
}

bool Vst2Editor::EnsureView()
{
    if (mView)
        return true;
    CallOnMessageThread([this] {
        IPlugView* view = mController.createView(Vst::ViewType::kEditor);
        if (view == nullptr)
            return;
        mView = owned(view);
        if (mView->isPlatformTypeSupported(kX11WindowType) != kResultTrue)
            mView = nullptr;
        else
            mView->setFrame(this);
    });
    return mView != nullptr;
}

bool Vst2Editor::GetRect(ERect*& rect)
{
    if (!EnsureView())
        return false;
    ViewRect size;
    CallOnMessageThread([&] { mView->getSize(&size); });
    mRect = ERect{0, 0, ToShort(size.getHeight()), ToShort(size.getWidth())};
    rect = &mRect;
    return true;
}

bool Vst2Editor::Open(void* x11Window)
{
    if (x11Window == nullptr || !EnsureView())
        return false;
    Close();
    // Stored before attaching, because the view may ask for a size from within attached, and
    // resizeView then compares threads.
    mHostThread.store(std::this_thread::get_id());
    tresult result = kResultFalse;
    CallOnMessageThread([&] { result = mView->attached(x11Window, kX11WindowType); });
    mAttached = result == kResultOk;
    return mAttached;
}

void Vst2Editor::Close()
{
    if (!mView || !mAttached)
        return;
    CallOnMessageThread([this] { mView->removed(); });
    mAttached = false;
    mSizePending.store(false);
}

tresult PLUGIN_API Vst2Editor::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (view == nullptr || newSize == nullptr || view != mView.get())
        return kInvalidArgument;
    // Refused before anything is queued, so ApplySize never calls an empty function, which would
    // throw.
    if (!mSizeWindow)
        return kResultFalse;
    if (OnHostThread())
        return ApplySize(*newSize).value_or(kResultFalse);
    // The message thread asks: the host hears it from its own thread's next call. A later request
    // replaces one not yet delivered.
    std::lock_guard lock(mPendingMutex);
    mPendingSize = *newSize;
    mSizePending.store(true);
    return kResultOk;
}

bool Vst2Editor::OnHostThread() const
{
    return mHostThread.load() == std::this_thread::get_id();
}

void Vst2Editor::DeliverPendingSize()
{
    if (!mSizePending.load() || !OnHostThread())
        return;
    ViewRect size;
    {
        std::lock_guard lock(mPendingMutex);
        size = mPendingSize;
        // Cleared under the mutex together with the copy, so a request arriving afterwards sets
        // the flag again and is not lost.
        mSizePending.store(false);
    }
    // The optional is tested, not the result in it: a failure reported by the view still ends
    // here, and only a host refusal goes on.
    if (!mView || !mAttached || ApplySize(size))
        return;
    // The view was told its request was taken: refused now, it hears the size it keeps, or it would
    // go on drawing for a window the host never made.
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Warning, "[VST2] the host refused the editor size ",
                                        size.getWidth(), " x ", size.getHeight(), "; the editor stays at ",
                                        mRect.right - mRect.left, " x ", mRect.bottom - mRect.top);
    ViewRect kept(0, 0, mRect.right - mRect.left, mRect.bottom - mRect.top);
    CallOnMessageThread([&] { mView->onSize(&kept); });
}

std::optional<tresult> Vst2Editor::ApplySize(ViewRect size)
{
    // The host is asked first and mRect changes only after it agrees, so after a refusal mRect
    // still holds the size to restore.
    if (!mSizeWindow(size.getWidth(), size.getHeight()))
        return std::nullopt;
    mRect = ERect{0, 0, ToShort(size.getHeight()), ToShort(size.getWidth())};
    tresult result = kResultFalse;
    CallOnMessageThread([&] { result = mView->onSize(&size); });
    return result;
}

tresult PLUGIN_API Vst2Editor::queryInterface(const TUID iid, void** obj)
{
    // addRef and release do not count, so an interface handed out here does not keep the editor
    // alive.
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IPlugFrame)
    QUERY_INTERFACE(iid, obj, IPlugFrame::iid, IPlugFrame)
    *obj = nullptr;
    return kNoInterface;
}

} // namespace Norvane::WrapperLib
