#pragma once

#include "MidiOut/Controllers/Tonedeck3/TD3ListView.h"

#include <string_view>
#include <variant>

namespace Norvane::WrapperLib {

// The user's playlists by name, read once when the tree is built. Activating a row asks the
// hardware state manager to make that playlist active. Message thread only.
class TD3PlaylistView final : public TD3ListView<std::monostate>
{
public:
    // Without a preset browser yet there is no playlist to show: the list stays empty (logged),
    // so that the rest of the controller's screens are still built.
    TD3PlaylistView(std::string_view name, OutputHWManager& manager);
    ~TD3PlaylistView() override;

    bool OnItemClicked(std::size_t index) override;

private:
    OutputHWManager& mManager;
};

} // namespace Norvane::WrapperLib
