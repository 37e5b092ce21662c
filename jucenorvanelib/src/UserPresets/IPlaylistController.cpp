#include "UserPresets/IPlaylistController.h"

#include <algorithm>
#include <utility>

namespace Norvane::JuceNorvaneLib {

IPlaylistController::~IPlaylistController()
{
    const std::vector<IView*> views = std::exchange(mViews, {});
    for (IView* view : views)
        view->OnControllerGone();
}

void IPlaylistController::AddView(IView& view)
{
    if (std::find(mViews.begin(), mViews.end(), &view) == mViews.end())
        mViews.push_back(&view);
}

void IPlaylistController::RemoveView(IView& view)
{
    std::erase(mViews, &view);
}

template <class Call>
void IPlaylistController::ForEachView(const Call& call) const
{
    // A copy: a view may add or remove views while it is told; one removed meanwhile is skipped.
    const std::vector<IView*> views = mViews;
    for (IView* view : views)
        if (std::find(mViews.begin(), mViews.end(), view) != mViews.end())
            call(*view);
}

void IPlaylistController::FollowDelete(const std::string& name)
{
    if (!name.empty() && GetCurrentPlaylistName() == name)
        SetPlaylist({});
}

void IPlaylistController::NotifyPlaylistUpdated() const
{
    ForEachView([](IView& view) { view.OnPlaylistUpdated(); });
}

void IPlaylistController::NotifyCurrentEntryChanged(int entry) const
{
    ForEachView([entry](IView& view) { view.OnCurrentEntryChanged(entry); });
}

void IPlaylistController::NotifyScrollToEntry(int entry) const
{
    ForEachView([entry](IView& view) { view.ScrollToEntry(entry); });
}

void IPlaylistController::NotifySelectEntry(int entry) const
{
    ForEachView([entry](IView& view) { view.SelectEntry(entry); });
}

} // namespace Norvane::JuceNorvaneLib
