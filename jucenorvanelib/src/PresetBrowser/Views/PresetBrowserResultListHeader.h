#pragma once

#include "Widgets/ResultListHeader.h"

#include <boost/signals2/signal.hpp>
#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <set>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {
class Button;
}

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The header over the preset result list ("presetbrowserresultlistheader"): the NAME, TYPE and
// DESIGNER/BANK columns (NAME and TYPE in its two-column layout) with their sort buttons and key
// menus, and the Favorites and Featured toggles, children "<name> Favorites Button" and
// "<name> Featured Button" (both required), placed over the name column. The preset browser page
// listens: it sorts, shows liked presets alone or the featured order. Signals
// "NumSelectedText" ("120 presets ( 3 selected )") and "NumSelectedShowResultsText"
// ("Show results (120)").
//
// Thread: the message thread only.
class PresetBrowserResultListHeader : public Widgets::ResultListHeader
{
public:
    class IToggleListener
    {
    public:
        virtual ~IToggleListener() = default;
        virtual void OnFavoritesToggled(bool on) = 0;
        virtual void OnFeaturedToggled(bool on) = 0;
    };

    PresetBrowserResultListHeader(const std::string& name, const Widgets::SResultListInfos& infos, bool twoColumns);
    ~PresetBrowserResultListHeader() override;
    static std::unique_ptr<PresetBrowserResultListHeader> Create(const rapidxml::xml_node<>& node,
                                                                 const std::string& name, DeclarativeUI::SShared& shared);

    void AddToggleListener(IToggleListener* listener) { mToggleListeners.insert(listener); }
    void RemoveToggleListener(IToggleListener* listener) { mToggleListeners.erase(listener); }

    // Throws CException "PRL component is missing : PRL Header Favorites Button" (or Featured).
    void UpdateAfterChildrenLoading() override;
    void resized() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;

    // Every column back to its first key and unsorted look, the name column active; with a third
    // key other than -1 the third column takes it (in the three-column layout) and the listeners
    // hear of it, not as the user's choice.
    void ResetSortColumns(int thirdKey);
    // The look of a sort by names: the columns reset, the name column active and ascending. Tells
    // no listener.
    void ShowNameSort();
    // The featured order runs under a sort by names, and looks so.
    void ShowFeaturedSort() { ShowNameSort(); }
    void SetTwoColumnsMode(bool twoColumns);
    bool IsTwoColumnsMode() const { return mTwoColumns; }
    void SetFeaturedOffset(int offset) { mFeaturedOffset = offset; }
    // "N preset(s)", with " ( k selected )" from two selected rows; emitted with the button text.
    void SetResultCount(int selected, int total);
    const std::string& GetCountText() const { return mCountText; }
    Widgets::Button* GetFavoritesButton() const { return mFavorites; }
    Widgets::Button* GetFeaturedButton() const { return mFeatured; }
    Widgets::Button* GetRandomButton() const { return mRandom; }

private:
    void PlaceToggles();

    bool mTwoColumns = false;
    int mFeaturedOffset = 40;
    Widgets::Button* mFavorites = nullptr;
    Widgets::Button* mFeatured = nullptr;
    Widgets::Button* mRandom = nullptr;
    std::string mCountText;
    std::set<IToggleListener*> mToggleListeners;
    boost::signals2::signal<void(const std::string&)>* mCountSignal = nullptr;
    boost::signals2::signal<void(const std::string&)>* mShowResultsSignal = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
