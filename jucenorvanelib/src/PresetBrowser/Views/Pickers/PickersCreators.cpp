/*
 * Adapts the pickers' differing Create functions to the one signature that the builder's table
 * holds, and pairs each adapter with the hash of its tag. An adapter passes on only what its
 * component takes from the request: the preset manager, the shared context or the whole builder.
 * Entries hands the finished table out as a view, so the caller owns nothing and copies nothing.
 */
#include "PresetBrowser/Views/Pickers/PickersCreators.h"

#include "DeclarativeUI/Builder/ComponentTable.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "PresetBrowser/Views/Pickers/LocalPresetComboboxBrowser.h"
#include "PresetBrowser/Views/Pickers/MsegPresetBrowser.h"
#include "PresetBrowser/Views/Pickers/PresetLoaderComponent.h"
#include "PresetBrowser/Views/Pickers/PresetMultiLoaderComponent.h"
#include "PresetBrowser/Views/Pickers/RidoFileBrowser.h"
#include "DeclarativeUI/TagHash.h"

#include <array>
#include <span>

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers::Creators {

std::unique_ptr<DeclarativeUI::SmartComponent> PresetLoader(const DeclarativeUI::ComponentRequest& request)
{
    return PresetLoaderComponent::Create(request.node, request.name, request.builder.GetPresetManager());
}

std::unique_ptr<DeclarativeUI::SmartComponent> PresetMultiLoader(const DeclarativeUI::ComponentRequest& request)
{
    return PresetMultiLoaderComponent::Create(request.node, request.name, request.builder);
}

// This function bears the name of the class it creates, so the class has to be written as
// Pickers::MsegPresetBrowser; the bare name would find the function here.
std::unique_ptr<DeclarativeUI::SmartComponent> MsegPresetBrowser(const DeclarativeUI::ComponentRequest& request)
{
    return Pickers::MsegPresetBrowser::Create(request.node, request.name, request.builder);
}

std::unique_ptr<DeclarativeUI::SmartComponent> LocalPresetCombo(const DeclarativeUI::ComponentRequest& request)
{
    return LocalPresetComboboxBrowser::Create(request.node, request.name, request.builder.GetContext());
}

std::unique_ptr<DeclarativeUI::SmartComponent> LocalPresetComboControlled(const DeclarativeUI::ComponentRequest& request)
{
    return LocalPresetComboboxBrowserControlled::Create(request.node, request.name, request.builder);
}

// The request is const, yet buildChildren is written through it: the flag is an answer to the
// caller and not an input.
std::unique_ptr<DeclarativeUI::SmartComponent> RidoFileBrowser(const DeclarativeUI::ComponentRequest& request)
{
    // Its sub-nodes configure it; none is a component.
    request.buildChildren = false;
    // The builder's samples folder is its samples manager's, empty where it has none.
    return Pickers::RidoFileBrowser::Create(request.node, request.name, request.builder.GetContext(),
                                            request.builder.GetSamplesFolderPath());
}

std::span<const DeclarativeUI::ComponentEntry> Entries()
{
    using DeclarativeUI::TagHash;
    // Static storage keeps the returned span valid after the call; with an ordinary local array it
    // would point at dead memory.
    static constexpr auto kEntries = std::to_array<DeclarativeUI::ComponentEntry>({
        {TagHash("localpresetcombobrowser"), LocalPresetCombo}, // LocalPresetComboboxBrowser
        {TagHash("localpresetcombobrowser_controlled"), LocalPresetComboControlled}, // LocalPresetComboboxBrowserControlled
        {TagHash("rido_file_browser"), RidoFileBrowser}, // RidoFileBrowser
        {TagHash("msegpresetbrowser"), MsegPresetBrowser}, // MsegPresetBrowser
        {TagHash("presetloader"), PresetLoader}, // PresetLoaderComponent
        {TagHash("presetmultiloader"), PresetMultiLoader}, // PresetMultiLoaderComponent
    });
    return kEntries;
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers::Creators
