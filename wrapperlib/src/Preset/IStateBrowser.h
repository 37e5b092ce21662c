#pragma once

#include <string>

namespace Norvane::WrapperLib {

// What the plug-in state and the hardware like button ask of the preset browser controller and of
// its live-playlist controller. The browser controller implements it beside its own base; while
// the preset manager's browser does not, the state carries no browser entries.
class IStateBrowser
{
public:
    // ---- browser
    virtual int GetBrowserMode() const = 0;
    // flag: the liked presets are shown; false leaves the liked view (any other view stays).
    virtual void SetBrowserMode(bool flag) = 0;
    virtual bool IsStageViewActive() const = 0;
    virtual void SetStageView(bool on) = 0;
    virtual void SetRestoredFromState(bool restored) = 0;
    // Toggles the liked mark of the current preset; the new state.
    virtual bool ToggleLikeCurrentPreset() = 0;
    // Not ready while a guard is up and the result view is not in its idle state.
    virtual bool IsReadyForLikeToggle() const = 0;

    // ---- live playlist (false or empty when the browser has no live-playlist controller)
    virtual bool HasLivePlaylistController() const = 0;
    virtual bool PlaylistExists(const std::string& name) const = 0;
    virtual void SelectPlaylist(const std::string& name) = 0;
    virtual bool SelectPlaylistEntry(const std::string& entryId) = 0;
    virtual void SelectPlaylistEntry(int playlist, int entry, bool notify) = 0;
    virtual std::string GetCurrentPlaylistName() const = 0;
    virtual std::string GetCurrentPlaylistEntryId() const = 0;

protected:
    ~IStateBrowser() = default;
};

} // namespace Norvane::WrapperLib
