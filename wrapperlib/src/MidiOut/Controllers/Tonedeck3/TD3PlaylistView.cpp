/*
 * Fills a list with the playlist names once, in the constructor, and turns a click on a row into a
 * request to the manager. The rows must keep the order in which the manager gave the names,
 * because the row index goes back to it as the playlist number.
 */
#include "MidiOut/Controllers/Tonedeck3/TD3PlaylistView.h"

#include "MidiOut/OutputHWManager.h"

#include "CLog.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {

namespace {

std::vector<std::string> PlaylistNames(const OutputHWManager& manager, std::string_view screen)
{
    try
    {
        return manager.GetPlaylistNames();
    }
    catch (const std::runtime_error& e)
    {
        // Only a std::runtime_error ends in an empty list; an exception of another type leaves the
        // constructor.
        NORVANE_LOG("controllers", CLog::Warning, "[TD3PlaylistView] ", screen, " shows no playlist: ", e.what());
    }
    return {};
}

} // namespace

TD3PlaylistView::TD3PlaylistView(std::string_view name, OutputHWManager& manager)
    : TD3ListView<std::monostate>(name, "Playlists", manager), mManager(manager)
{
    SetRefreshEnabled(false);
    for (std::string& playlist : PlaylistNames(manager, name))
        AddItem({std::move(playlist), {}, std::nullopt});
    SetRefreshEnabled(true);
}

TD3PlaylistView::~TD3PlaylistView()
{
    DisconnectIncoming();
}

bool TD3PlaylistView::OnItemClicked(std::size_t index)
{
    mManager.SetActivePlaylist(static_cast<int>(index));
    return true;
}

} // namespace Norvane::WrapperLib
