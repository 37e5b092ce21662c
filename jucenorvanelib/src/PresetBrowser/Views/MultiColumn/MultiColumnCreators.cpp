/*
 * Builds the multi-column browser's elements from component requests and lists which tag leads to
 * which function. Each creator passes the request's node, name and shared context to the Create of
 * its class; the two browsers also get a manager and a function that finds the undo system. The
 * table at the end is what ties a tag to its creator, so a new element needs both a function and a
 * row there.
 */
#include "PresetBrowser/Views/MultiColumn/MultiColumnCreators.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/Views/MultiColumn/MCBBrowserItem.h"
#include "PresetBrowser/Views/MultiColumn/MCBBrowserListContainer.h"
#include "PresetBrowser/Views/MultiColumn/MCBDispatcher.h"
#include "PresetBrowser/Views/MultiColumn/MCBFileBrowser.h"
#include "PresetBrowser/Views/MultiColumn/MCBSeparator.h"
#include "PresetBrowser/Views/MultiColumn/MCBToolbarBrowser.h"
#include "DeclarativeUI/TagHash.h"

#include <array>
#include <span>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn::Creators {

namespace {

// The returned function keeps the manager pointer and not the request, which is a reference that
// may be gone by the time of the call. The undo system is looked up at each call, and without a
// preset manager the answer is null.
std::function<IUndoSystem*()> UndoOf(const DeclarativeUI::ComponentRequest& request)
{
    IPresetManager* presets = request.builder.GetPresetManager();
    return [presets]() -> IUndoSystem* { return presets != nullptr ? presets->GetUndoSystem() : nullptr; };
}

} // namespace

std::unique_ptr<DeclarativeUI::SmartComponent> FileBrowser(const DeclarativeUI::ComponentRequest& request)
{
    auto browser = MCBFileBrowser::Create(request.node, request.name, request.builder.GetContext(),
                                          request.builder.GetSamplesManager());
    // Undo comes from the preset manager here too, although this browser is created with the
    // samples manager.
    browser->SetUndoSystem(UndoOf(request));
    return browser;
}

std::unique_ptr<DeclarativeUI::SmartComponent> ToolbarBrowser(const DeclarativeUI::ComponentRequest& request)
{
    auto browser = MCBToolbarBrowser::Create(request.node, request.name, request.builder.GetContext(),
                                             request.builder.GetPresetManager());
    browser->SetUndoSystem(UndoOf(request));
    return browser;
}

std::unique_ptr<DeclarativeUI::SmartComponent> Dispatcher(const DeclarativeUI::ComponentRequest& request)
{
    return MCBDispatcher::Create(request.node, request.name, request.builder.GetContext());
}

std::unique_ptr<DeclarativeUI::SmartComponent> TextItem(const DeclarativeUI::ComponentRequest& request)
{
    return MCBBrowserItem::Create(request.node, request.name, request.builder.GetContext());
}

std::unique_ptr<DeclarativeUI::SmartComponent> ListContainer(const DeclarativeUI::ComponentRequest& request)
{
    return MCBBrowserListContainer::Create(request.node, request.name, request.builder.GetContext());
}

std::unique_ptr<DeclarativeUI::SmartComponent> Separator(const DeclarativeUI::ComponentRequest& request)
{
    return MCBSeparator::Create(request.node, request.name, request.builder.GetContext());
}

std::span<const DeclarativeUI::ComponentEntry> Entries()
{
    using DeclarativeUI::TagHash;
    // Static storage keeps the returned span valid after the call, where a plain local array would
    // leave it dangling. Being constexpr, the table has its hashes computed at compile time.
    static constexpr auto kEntries = std::to_array<DeclarativeUI::ComponentEntry>({
        {TagHash("MCBBrowserlistcontainer"), ListContainer}, // MCBBrowserListContainer
        {TagHash("MCBBrowsertextitem"), TextItem}, // MCBBrowserItem
        {TagHash("MCBDispatcher"), Dispatcher}, // MCBDispatcher
        {TagHash("MCBFileBrowser"), FileBrowser}, // MCBFileBrowser
        {TagHash("MCBItemseparator"), Separator}, // MCBSeparator
        {TagHash("MCBToolbarPresetBrowser"), ToolbarBrowser}, // MCBToolbarBrowser
    });
    return kEntries;
}

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn::Creators
