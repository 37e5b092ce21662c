/*
 * Declares factory functions that share one signature: each takes a component request by const
 * reference and hands back a newly owned component through the base type. Callers therefore depend
 * on neither the concrete view classes nor their headers. Entries() exposes the family as a
 * read-only span, so a table can be assembled from it without naming the functions one by one. The
 * span does not own its elements, so the storage behind it must outlive every use of the span.
 */
#pragma once

#include <memory>
#include <span>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
// Declaring a function that returns a unique_ptr to this type needs no definition. Code that calls
// a creator does need the full class, because the default deleter does not compile on an
// incomplete type.
class SmartComponent;
// The incomplete type is enough to name the span in a declaration; looping over or indexing the
// entries needs the full definition, since the element size must be known.
struct ComponentEntry;
struct ComponentRequest;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

// The builder's creators of the preset browser's views, each bound to the builder's preset manager.
namespace Norvane::JuceNorvaneLib::Browser::Views::Creators {

// Ownership passes to the caller through the unique_ptr: dropping the result destroys the
// component. The request stays the caller's and is read-only here. Keep the signature the same
// across the family, since differing function types could not share one plain function pointer
// type.
std::unique_ptr<DeclarativeUI::SmartComponent> PresetBrowser(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> ResultList(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> ResultListHeader(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> PlainSearchBar(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> SearchBar(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> SearchSuggestions(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> ActiveFilters(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> FilterPanel(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> SimpleList(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> IconList(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> PictureList(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> TypesList(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> CharacteristicsList(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> PresetDropZone(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> BankTiles(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> BankList(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> SavePopup(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> InfoViewer(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> Toolbar(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> SimpleToolbar(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> NewPlaylistButton(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> TagsList(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> PlaylistsPanel(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> PlaylistEditor(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> LiveColumn(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> LivePanel(const DeclarativeUI::ComponentRequest& request);

// The tags of this family with their creators, for the library's assembly of the builder's tables.
std::span<const DeclarativeUI::ComponentEntry> Entries();

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Creators
