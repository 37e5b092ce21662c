#pragma once

#include "MidiOut/IHardwareBrowser.h"

#include <functional>
#include <utility>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}
namespace Norvane::JuceNorvaneLib::Browser {
class PresetBrowserController;
}

namespace Norvane::WrapperLib {

// The preset browser as the hardware's encoder and screens use it: stepping shows a result and
// leaves it pending, the load comes later. Holds no browser: each call looks it up, so that a
// browser replaced or removed is never reached through a stale pointer. Message thread.
class HardwareBrowserAdaptor final : public IHardwareBrowser
{
public:
    // makeBrowserPage makes the editor's browser page while it waits to be first shown (the
    // liked and explore views are shown on it); empty where there is no editor to ask.
    explicit HardwareBrowserAdaptor(JuceNorvaneLib::IPresetManager& presets,
                                    std::function<void()> makeBrowserPage = {})
        : mPresets(presets), mMakeBrowserPage(std::move(makeBrowserPage))
    {
    }

    // False while the preset manager has no browser of the kind the hardware can drive.
    bool IsAvailable() const;

    std::optional<HardwarePreset> ShowPresetAtOffset(int steps) override;
    void LoadPendingPreset() override;
    void LoadFirstResult() override;
    std::optional<HardwarePreset> GetCurrentResult() const override;
    // What GetCurrentResult answers, of a browser the caller already holds.
    static std::optional<HardwarePreset> CurrentResultOf(JuceNorvaneLib::Browser::PresetBrowserController& browser);
    bool IsPlaylistMode() const override;
    PlaylistTexts GetPlaylistTexts() const override;
    int GetBrowsedPart() const override { return 0; }
    HardwareFilterInfo GetFilterEntry(int step) override;
    HardwareFilterInfo GetFilterEntryAt(int index) override;
    std::optional<std::string> GetFilterListName() const override;
    void ShowFilterLists() override;
    bool IsShiftHeld() const override;
    void ResetBrowsingSelection() override;
    std::vector<std::string> GetPlaylistNames() const override;
    bool OpenPlaylist(int index) override;
    std::vector<std::string> GetFilterNames(FilterList list) const override;
    std::vector<std::string> GetSubtypesOf(const std::string& type) const override;
    HardwareFilterInfo OpenFilterCategory(int category) override;
    HardwareFilterInfo ValidateFilter() override;
    void RefilterPresetList() override;
    bool ShowLikedPresets() override;
    bool EnterExploreFromHome() override;

private:
    JuceNorvaneLib::IPresetManager& mPresets;
    std::function<void()> mMakeBrowserPage;
};

} // namespace Norvane::WrapperLib
