/*
 * Builds the preset browser's components from elements of a UI description. A creator receives a
 * request holding the element, its name and the builder, and returns a new component that the
 * caller owns. Most creators hand the element and the builder's shared context to the class's own
 * Create; the save popup, the viewer and the toolbars instead have attributes read here and passed
 * to their constructors as options. Entries() pairs hashed tag names with the creators, so a
 * creator can be reached by tag once it has a row there. No state is kept between calls.
 */
#include "PresetBrowser/Views/PresetBrowserViewsCreators.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/ComponentTable.h"
#include "DeclarativeUI/Builder/SShared.h"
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
#include "PresetBrowser/Views/SimpleFilledComponent.h"
#include "PresetBrowser/Views/SmartFilledComponent.h"
#include "PresetBrowser/Views/SmartFilledIcon.h"
#include "PresetBrowser/Views/SmartFilledTypes.h"
#include "PresetBrowser/Views/SmartFilledWithImage.h"
#include "PresetBrowser/Views/SearchResultDialog.h"
#include "PresetBrowser/Views/SmartSearchBar.h"
#include "PresetBrowser/Views/SimpleBrowserToolbarPreset.h"
#include "PresetBrowser/Views/SmartSearchBarPresetBrowser.h"
#include "PresetBrowser/Views/TagsListComponent.h"
#include "PresetBrowser/Views/PlaylistComponent.h"
#include "PresetBrowser/Views/PlaylistLiveComponent.h"
#include "PresetBrowser/Views/PlaylistLivePanel.h"
#include "PresetBrowser/Views/PlaylistsMenu.h"
#include "DeclarativeUI/TagHash.h"

#include <XMLUtils.h>
#include <stlutils/StringUtils.h>
#include <xml_tools.h>

#include <limits>
#include <array>
#include <span>

namespace Norvane::JuceNorvaneLib::Browser::Views::Creators {

// Builds the component from its name and the preset manager alone; the element itself is not
// passed on, so attributes read by other creators have no effect through this call.
std::unique_ptr<DeclarativeUI::SmartComponent> PresetBrowser(const DeclarativeUI::ComponentRequest& request)
{
    // The Views:: prefix is needed: inside this namespace the plain name PresetBrowser finds this
    // function, which hides the class of the same name.
    return std::make_unique<Views::PresetBrowser>(request.name, request.builder.GetPresetManager());
}

// Typical of the creators that delegate: Create gets the element, the name, the shared context and
// the preset manager, and its result goes back unchecked, so an empty pointer from it would reach
// the caller as it is.
std::unique_ptr<DeclarativeUI::SmartComponent> ResultList(const DeclarativeUI::ComponentRequest& request)
{
    return PresetBrowserResultList::Create(request.node, request.name, request.builder.GetContext(),
                                           request.builder.GetPresetManager());
}

// Unlike the result list, the header is made without the preset manager; code in it that needs
// presets would have to get them by another route or through a wider Create.
std::unique_ptr<DeclarativeUI::SmartComponent> ResultListHeader(const DeclarativeUI::ComponentRequest& request)
{
    return PresetBrowserResultListHeader::Create(request.node, request.name, request.builder.GetContext());
}

// Makes the base form of search field; the preset browser's own variant has a separate tag and
// creator. Neither is given the preset manager.
std::unique_ptr<DeclarativeUI::SmartComponent> PlainSearchBar(const DeclarativeUI::ComponentRequest& request)
{
    return SmartSearchBar::Create(request.node, request.name, request.builder.GetContext());
}

std::unique_ptr<DeclarativeUI::SmartComponent> SearchBar(const DeclarativeUI::ComponentRequest& request)
{
    return SmartSearchBarPresetBrowser::Create(request.node, request.name, request.builder.GetContext());
}

// Takes the preset manager, which the two search bar creators do not pass on.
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

// Passes no preset manager, in contrast to the icon, picture and type lists that follow, so this
// list has to be filled from the element and the shared context or by later calls.
std::unique_ptr<DeclarativeUI::SmartComponent> SimpleList(const DeclarativeUI::ComponentRequest& request)
{
    return SimpleFilledComponent::Create(request.node, request.name, request.builder.GetContext());
}

std::unique_ptr<DeclarativeUI::SmartComponent> IconList(const DeclarativeUI::ComponentRequest& request)
{
    return SmartFilledIcon::Create(request.node, request.name, request.builder.GetContext(),
                                   request.builder.GetPresetManager());
}

std::unique_ptr<DeclarativeUI::SmartComponent> PictureList(const DeclarativeUI::ComponentRequest& request)
{
    return SmartFilledWithImage::Create(request.node, request.name, request.builder.GetContext(),
                                        request.builder.GetPresetManager());
}

std::unique_ptr<DeclarativeUI::SmartComponent> TypesList(const DeclarativeUI::ComponentRequest& request)
{
    return SmartFilledTypes::Create(request.node, request.name, request.builder.GetContext(),
                                    request.builder.GetPresetManager());
}

// Does not consult EditableCharacteristicsOf: that flag is read for the save popup and the viewer
// alone, so setting it on this element has no effect through this function.
std::unique_ptr<DeclarativeUI::SmartComponent> CharacteristicsList(const DeclarativeUI::ComponentRequest& request)
{
    return EditableSmartFilledComponent::Create(request.node, request.name, request.builder.GetContext(),
                                                request.builder.GetPresetManager());
}

// The drop target is created without the preset manager, from the element, the name and the shared
// context.
std::unique_ptr<DeclarativeUI::SmartComponent> PresetDropZone(const DeclarativeUI::ComponentRequest& request)
{
    return DropPresetComponent::Create(request.node, request.name, request.builder.GetContext());
}

std::unique_ptr<DeclarativeUI::SmartComponent> BankTiles(const DeclarativeUI::ComponentRequest& request)
{
    return SmartFilledBankImage::Create(request.node, request.name, request.builder.GetContext(),
                                        request.builder.GetPresetManager());
}

// Takes the same inputs as BankTiles but makes another class; which of the two appears is settled
// by the element's tag, not by an attribute read here.
std::unique_ptr<DeclarativeUI::SmartComponent> BankList(const DeclarativeUI::ComponentRequest& request)
{
    return SmartFilledBankList::Create(request.node, request.name, request.builder.GetContext(),
                                       request.builder.GetPresetManager());
}

// "editable-characteristics" of the element or its style: whether its characteristic lists take new names.
bool EditableCharacteristicsOf(const DeclarativeUI::ComponentRequest& request)
{
    DeclarativeUI::SShared& shared = request.builder.GetContext();
    // The literal true is the value for when neither place sets the attribute, so lists are
    // editable unless a description turns that off. SavePopup and InfoViewer both call this, which
    // keeps their default the same.
    return XMLUtils::GetBoolAttributeValue("editable-characteristics", &request.node, shared.GetStyleOf(&request.node),
                                           true, shared.GetNumericConstants());
}

std::unique_ptr<DeclarativeUI::SmartComponent> SavePopup(const DeclarativeUI::ComponentRequest& request)
{
    // The flag is given by position as the first initializer of Options. Putting another field
    // ahead of it in that type would send the value to the wrong place, and the viewer's creator
    // has the same dependency.
    return std::make_unique<PresetSavePopup>(request.name, request.builder.GetPresetManager(),
                                             PresetSavePopup::Options{EditableCharacteristicsOf(request)});
}

std::unique_ptr<DeclarativeUI::SmartComponent> InfoViewer(const DeclarativeUI::ComponentRequest& request)
{
    // The viewer has an Options type of its own, separate from the popup's, so an option added to
    // one does not appear in the other.
    return std::make_unique<PresetInfoViewer>(request.name, request.builder.GetPresetManager(),
                                              PresetInfoViewer::Options{EditableCharacteristicsOf(request)});
}

namespace {

// The attributes of "browser_toolbar_preset". The extensions and the strict "inline-delete" are
// read from the element alone; the rest also from its style, the booleans also as numeric constants.
BrowserToolbarPreset::Options ReadToolbarOptions(const DeclarativeUI::ComponentRequest& request)
{
    DeclarativeUI::SShared& shared = request.builder.GetContext();
    // Looked up once and shared by the reads below that may fall back to the style; the reads that
    // must ignore it pass nullptr in its place.
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&request.node);
    const ConstantsHashMap& numbers = shared.GetNumericConstants();
    BrowserToolbarPreset::Options options;
    options.mExtension = XMLUtils::GetStringAttribute(shared, "extension", &request.node, nullptr, "");
    options.mBackupExtension = XMLUtils::GetStringAttribute(shared, "backup-extension", &request.node, style, "");
    // With no style passed, only the element can supply this value. When the attribute is missing
    // the parser is not called and the member keeps the default from Options. The element's name
    // and the attribute's name go along with the text to the parser.
    if (const auto* inlineDelete = XMLUtils::FindAttributeOrStyle("inline-delete", &request.node, nullptr))
        options.mInlineDelete = ParseXmlBool(inlineDelete->value(), request.name, "inline-delete");
    // Comes from the builder rather than the description, so toolbars made while the builder
    // reports the same slot share it.
    options.mPartSlot = request.builder.GetProcessorSlot();
    // Each call passes the member's current value as the result for a missing attribute. The
    // defaults therefore live in Options alone, and changing one there changes it here too. The
    // captures are references to locals, so the lambda must not outlive this function.
    const auto flag = [&](const char* name, bool absent) {
        return XMLUtils::GetBoolAttributeValue(name, &request.node, style, absent, numbers);
    };
    options.mEnableSave = flag("enable-save", options.mEnableSave);
    options.mUpdateFiltersAfterImport = flag("update-filters-after-import", options.mUpdateFiltersAfterImport);
    options.mPopupShowSubtype = flag("popup-show-subtype", options.mPopupShowSubtype);
    options.mPopupPreserveTypeOrder = flag("popup-preserve-type-order", options.mPopupPreserveTypeOrder);
    // A missing attribute gives an empty string here, replacing whatever default the member had,
    // unlike the flags above.
    options.mPopupShownCharacteristics =
        XMLUtils::GetStringAttribute(shared, "popup-shown-characs", &request.node, style, "");
    const std::string subtypeTypes =
        XMLUtils::GetStringAttribute(shared, "popup-show-subtype-for-types", &request.node, style, "");
    // One attribute carries the whole list, cut at commas: "A,B" names two types. A type name
    // containing a comma cannot be written this way.
    stlutils::SplitString(subtypeTypes, options.mPopupSubtypeTypes, ",");
    // As with the flags, the member's own default stands in when the delay is not given.
    options.mPresetLoadDelayMs =
        XMLUtils::GetAttributeValue<int>("preset-load-delay", &request.node, style, numbers, options.mPresetLoadDelayMs,
                                         std::numeric_limits<int>::max());
    // Playlists are on unless the description's constant says otherwise (only 1 keeps them).
    const auto playlists = numbers.find("IS_USING_PLAYLISTS");
    // The end test must come first, since the iterator may not be read when the constant is
    // missing. No constant gives true and 1 gives true, while 0, 2 or 0.5 give false, because the
    // comparison is exact.
    options.mUsePlaylists = playlists == numbers.end() || playlists->second == 1.0;
    // The presence test keeps "not given" apart from "given but empty": without the attribute the
    // optional stays unset, while an empty one still sets it. ToolbarOfRequest relies on this to
    // decide whether to pass a path on. The style is not consulted.
    if (XMLUtils::FindAttributeOrStyle("instruments-img-path", &request.node, nullptr) != nullptr)
        options.mInstrumentsImagePath =
            XMLUtils::GetStringAttribute(shared, "instruments-img-path", &request.node, nullptr, "");
    return options;
}

// What every toolbar takes from its element once made: the builder, and the instruments' picture
// folder for its hook.
std::unique_ptr<DeclarativeUI::SmartComponent> ToolbarOfRequest(std::unique_ptr<BrowserToolbarPreset> toolbar,
                                                                const DeclarativeUI::ComponentRequest& request)
{
    // The builder is handed over only after construction, so the toolbar's constructor cannot use
    // it. It goes as a pointer, not a copy, so a toolbar that keeps it needs the builder to live
    // as long as it does.
    toolbar->SetUIBuilder(&request.builder);
    // Tests whether the optional is set, not whether the text is empty, so an empty path is still
    // passed on. When it is unset the setter is not called and the toolbar keeps its own state.
    if (const std::optional<std::string>& path = toolbar->GetOptions().mInstrumentsImagePath)
        toolbar->SetInstrumentsImagePath(*path);
    // Returning the parameter moves it into a pointer to the base type, so ownership passes to the
    // caller without a copy.
    return toolbar;
}

} // namespace

// Reads the options first, constructs the toolbar with them, then lets ToolbarOfRequest finish it.
// A toolbar returned straight from make_unique would lack its builder and picture path.
std::unique_ptr<DeclarativeUI::SmartComponent> Toolbar(const DeclarativeUI::ComponentRequest& request)
{
    return ToolbarOfRequest(std::make_unique<BrowserToolbarPreset>(request.name, request.builder.GetPresetManager(),
                                                                   ReadToolbarOptions(request)),
                            request);
}

// Reads the same attributes with the same defaults as Toolbar and differs only in the class made.
// The new pointer converts to one for BrowserToolbarPreset on the way into ToolbarOfRequest, so
// both kinds are finished by the same code.
std::unique_ptr<DeclarativeUI::SmartComponent> SimpleToolbar(const DeclarativeUI::ComponentRequest& request)
{
    return ToolbarOfRequest(std::make_unique<SimpleBrowserToolbarPreset>(
                                request.name, request.builder.GetPresetManager(), ReadToolbarOptions(request)),
                            request);
}

std::unique_ptr<DeclarativeUI::SmartComponent> NewPlaylistButton(const DeclarativeUI::ComponentRequest& request)
{
    // Qualified for the same reason as in PresetBrowser: the function hides the class that shares
    // its name.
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

// The column and the panel of the live view are separate classes with separate tags; this creator
// makes just the column and does not create a panel around it.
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

// Returns a view of the table, not a copy. The array has static storage, so the span stays valid
// after the call and repeated calls give the same rows.
std::span<const DeclarativeUI::ComponentEntry> Entries()
{
    using DeclarativeUI::TagHash;
    // Built at compile time, so TagHash must be usable in constant expressions; to_array deduces
    // the length, so a new row needs no count to be updated. Rows follow the tag's text, not its
    // hash, so a search that needs sorted hashes cannot rely on this order. A row is given the
    // hash and not the text, so two tags with equal hashes could not be told apart. Unqualified
    // names such as PresetBrowser mean the functions above, not the classes.
    static constexpr auto kEntries = std::to_array<DeclarativeUI::ComponentEntry>({
        {TagHash("activefilterscomponent"), ActiveFilters}, // ActiveFiltersComponent
        {TagHash("browser_toolbar_preset"), Toolbar}, // BrowserToolbarPreset
        {TagHash("droppresetcomponent"), PresetDropZone}, // DropPresetComponent
        {TagHash("editablesmartfilledcomponent"), CharacteristicsList}, // EditableSmartFilledComponent
        {TagHash("liveplaylistcomponent"), LiveColumn}, // PlaylistLiveComponent
        {TagHash("liveplaylistpanel"), LivePanel}, // PlaylistLivePanel
        {TagHash("newplaylistbutton"), NewPlaylistButton}, // NewPlaylistButton
        {TagHash("playlistcomponent"), PlaylistEditor}, // PlaylistComponent
        {TagHash("playlistsmenu"), PlaylistsPanel}, // PlaylistsMenu
        {TagHash("preset-save-popup"), SavePopup}, // PresetSavePopup
        {TagHash("preset-viewer"), InfoViewer}, // PresetInfoViewer
        {TagHash("presetbrowser"), PresetBrowser}, // PresetBrowser
        {TagHash("presetbrowserresultlist"), ResultList}, // PresetBrowserResultList
        {TagHash("presetbrowserresultlistheader"), ResultListHeader}, // PresetBrowserResultListHeader
        {TagHash("search-result-dialog"), SearchSuggestions}, // SearchResultDialog
        {TagHash("simple_browser_toolbar_preset"), SimpleToolbar}, // SimpleBrowserToolbarPreset
        {TagHash("simplefilledcomponent"), SimpleList}, // SimpleFilledComponent
        {TagHash("smartfilledbankimage"), BankTiles}, // SmartFilledBankImage
        {TagHash("smartfilledbanklist"), BankList}, // SmartFilledBankList
        {TagHash("smartfilledcomponent"), FilterPanel}, // SmartFilledComponent
        {TagHash("smartfilledicon"), IconList}, // SmartFilledIcon
        {TagHash("smartfilledtypes"), TypesList}, // SmartFilledTypes
        {TagHash("smartfilledwithimage"), PictureList}, // SmartFilledWithImage
        {TagHash("smartsearchbar"), PlainSearchBar}, // SmartSearchBar
        {TagHash("smartsearchbarpresetbrowser"), SearchBar}, // SmartSearchBarPresetBrowser
        {TagHash("tagslistcomponent"), TagsList}, // TagsListComponent
    });
    return kEntries;
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Creators
