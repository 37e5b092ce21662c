#include "PresetBrowser/Views/PresetBrowserViewsCreators.h"

#include "DeclarativeUI/Builder/ComponentTable.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "PresetBrowser/Views/ActiveFiltersComponent.h"
#include "PresetBrowser/Views/BrowserToolbarPreset.h"
#include "PresetBrowser/Views/PresetBrowser.h"
#include "PresetBrowser/Views/PresetBrowserResultList.h"
#include "PresetBrowser/Views/PresetBrowserResultListHeader.h"
#include "PresetBrowser/Views/DropPresetComponent.h"
#include "PresetBrowser/Views/EditableSmartFilledComponent.h"
#include "PresetBrowser/Views/NewPlaylistButton.h"
#include "PresetBrowser/Views/PresetInfoViewer.h"
#include "PresetBrowser/Views/PresetSavePopup.h"
#include "PresetBrowser/Views/SmartFilledBankImage.h"
#include "PresetBrowser/Views/SmartFilledBankList.h"
#include "PresetBrowser/Views/SmartFilledComponent.h"
#include "PresetBrowser/Views/SearchResultDialog.h"
#include "PresetBrowser/Views/SimpleBrowserToolbarPreset.h"
#include "PresetBrowser/Views/SmartSearchBarPresetBrowser.h"
#include "PresetBrowser/Views/TagsListComponent.h"
#include "PresetBrowser/Views/PlaylistComponent.h"
#include "PresetBrowser/Views/PlaylistLiveComponent.h"
#include "PresetBrowser/Views/PlaylistLivePanel.h"
#include "PresetBrowser/Views/PlaylistsMenu.h"

namespace Norvane::JuceNorvaneLib::Browser::Views::Creators {

std::unique_ptr<DeclarativeUI::SmartComponent> PresetBrowser(const DeclarativeUI::ComponentRequest& request)
{
    return std::make_unique<Views::PresetBrowser>(request.name, request.builder.GetPresetManager());
}

std::unique_ptr<DeclarativeUI::SmartComponent> ResultList(const DeclarativeUI::ComponentRequest& request)
{
    return PresetBrowserResultList::Create(request.node, request.name, request.builder.GetContext(),
                                           request.builder.GetPresetManager());
}

std::unique_ptr<DeclarativeUI::SmartComponent> ResultListHeader(const DeclarativeUI::ComponentRequest& request)
{
    return PresetBrowserResultListHeader::Create(request.node, request.name, request.builder.GetContext());
}

std::unique_ptr<DeclarativeUI::SmartComponent> SearchBar(const DeclarativeUI::ComponentRequest& request)
{
    return SmartSearchBarPresetBrowser::Create(request.node, request.name, request.builder.GetContext());
}

std::unique_ptr<DeclarativeUI::SmartComponent> SearchSuggestions(const DeclarativeUI::ComponentRequest& request)
{
    return SearchResultDialog::Create(request.node, request.name, request.builder.GetContext(),
                                      request.builder.GetPresetManager());
}

std::unique_ptr<DeclarativeUI::SmartComponent> ActiveFilters(const DeclarativeUI::ComponentRequest& request)
{
    return ActiveFiltersComponent::Create(request.node, request.name, request.builder.GetContext(),
                                          request.builder.GetPresetManager());
}

std::unique_ptr<DeclarativeUI::SmartComponent> FilterPanel(const DeclarativeUI::ComponentRequest& request)
{
    return SmartFilledComponent::Create(request.node, request.name, request.builder.GetContext(),
                                        request.builder.GetPresetManager());
}

std::unique_ptr<DeclarativeUI::SmartComponent> CharacteristicsList(const DeclarativeUI::ComponentRequest& request)
{
    return EditableSmartFilledComponent::Create(request.node, request.name, request.builder.GetContext(),
                                                request.builder.GetPresetManager());
}

std::unique_ptr<DeclarativeUI::SmartComponent> PresetDropZone(const DeclarativeUI::ComponentRequest& request)
{
    return DropPresetComponent::Create(request.node, request.name, request.builder.GetContext());
}

std::unique_ptr<DeclarativeUI::SmartComponent> BankTiles(const DeclarativeUI::ComponentRequest& request)
{
    return SmartFilledBankImage::Create(request.node, request.name, request.builder.GetContext(),
                                        request.builder.GetPresetManager());
}

std::unique_ptr<DeclarativeUI::SmartComponent> BankList(const DeclarativeUI::ComponentRequest& request)
{
    return SmartFilledBankList::Create(request.node, request.name, request.builder.GetContext(),
                                       request.builder.GetPresetManager());
}

std::unique_ptr<DeclarativeUI::SmartComponent> SavePopup(const DeclarativeUI::ComponentRequest& request)
{
    return std::make_unique<PresetSavePopup>(request.name, request.builder.GetPresetManager());
}

std::unique_ptr<DeclarativeUI::SmartComponent> InfoViewer(const DeclarativeUI::ComponentRequest& request)
{
    return std::make_unique<PresetInfoViewer>(request.name, request.builder.GetPresetManager());
}

std::unique_ptr<DeclarativeUI::SmartComponent> Toolbar(const DeclarativeUI::ComponentRequest& request)
{
    return std::make_unique<BrowserToolbarPreset>(
        request.name, request.builder.GetPresetManager(),
        BrowserToolbarPreset::ReadOptions(request.node, request.builder.GetProcessorSlot()));
}

std::unique_ptr<DeclarativeUI::SmartComponent> SimpleToolbar(const DeclarativeUI::ComponentRequest& request)
{
    return std::make_unique<SimpleBrowserToolbarPreset>(
        request.name, request.builder.GetPresetManager(),
        BrowserToolbarPreset::ReadOptions(request.node, request.builder.GetProcessorSlot()));
}

std::unique_ptr<DeclarativeUI::SmartComponent> NewPlaylistButton(const DeclarativeUI::ComponentRequest& request)
{
    return Views::NewPlaylistButton::Create(request.node, request.name, request.builder.GetContext(),
                                            request.builder.GetPresetManager());
}

std::unique_ptr<DeclarativeUI::SmartComponent> TagsList(const DeclarativeUI::ComponentRequest& request)
{
    return TagsListComponent::Create(request.node, request.name, request.builder.GetContext(),
                                     request.builder.GetPresetManager());
}

std::unique_ptr<DeclarativeUI::SmartComponent> PlaylistsPanel(const DeclarativeUI::ComponentRequest& request)
{
    return PlaylistsMenu::Create(request.node, request.name, request.builder.GetContext(),
                                 request.builder.GetPresetManager());
}

std::unique_ptr<DeclarativeUI::SmartComponent> PlaylistEditor(const DeclarativeUI::ComponentRequest& request)
{
    return PlaylistComponent::Create(request.node, request.name, request.builder.GetContext(),
                                     request.builder.GetPresetManager());
}

std::unique_ptr<DeclarativeUI::SmartComponent> LiveColumn(const DeclarativeUI::ComponentRequest& request)
{
    return PlaylistLiveComponent::Create(request.node, request.name, request.builder.GetContext(),
                                         request.builder.GetPresetManager());
}

std::unique_ptr<DeclarativeUI::SmartComponent> LivePanel(const DeclarativeUI::ComponentRequest& request)
{
    return PlaylistLivePanel::Create(request.node, request.name, request.builder.GetContext(),
                                     request.builder.GetPresetManager());
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Creators
