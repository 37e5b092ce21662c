// The host's editor view and the one kept across its views.

#include "EditorViews/HostEditorView.h"

#include "EditorHost/IEditorViewHost.h"
#include "EditorHost/JucedBaseView.h"

#include <utility>

namespace Norvane::WrapperLib {

HostEditorView::HostEditorView(IEditorViewHost& host) : mHost(host) {}

Steinberg::IPlugView* HostEditorView::Create()
{
    // One editor at a time: the interface has one place to be in.
    if (mOpen != nullptr)
        return nullptr;
    if (mKept != nullptr && mKept->IsParked())
    {
        mKept->ReturnToHost();
        mKept->addRef();
        mOpen = mKept;
        return mKept;
    }
    // An empty view: a host that only asks whether there is an editor makes one and lets go of it.
    // The first is kept (with the window of its first attach) for the openings to come.
    auto* view = new JucedBaseView(mHost, nullptr, nullptr, false);
    mOpen = view;
    if (mKept == nullptr)
    {
        view->KeepForController();
        mKept = view;
    }
    return view;
}

JucedBaseView* HostEditorView::GetOpenView() const
{
    return dynamic_cast<JucedBaseView*>(mOpen);
}

bool HostEditorView::Forget()
{
    return std::exchange(mOpen, nullptr) != nullptr;
}

void HostEditorView::LetGoOfKept()
{
    if (JucedBaseView* kept = std::exchange(mKept, nullptr))
        kept->LetGo();
}

} // namespace Norvane::WrapperLib
