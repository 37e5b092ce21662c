/*
 * Turns parsed UI tags into the sample browser's widgets. Entries() offers a table of hashed tags
 * with their creators, and a creator receives one request carrying the node, the name and the
 * builder. Each creator passes these to the widget's own Create and sets the sound-design mode
 * before handing the widget over. The two browsers share one template, which also connects them to
 * the samples manager and to the undo history.
 */
#include "SampleBrowser/Views/SampleBrowserCreators.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Preset/PresetContent.h"
#include "Preset/IPresetManager.h"
#include "SampleBrowser/Views/NewSampleBankList.h"
#include "SampleBrowser/Views/NewSampleBrowser.h"
#include "SampleBrowser/Views/SampleBankList.h"
#include "SampleBrowser/Views/SampleBrowser.h"
#include "SampleBrowser/Views/SampleList.h"
#include "SampleBrowser/Views/NewSampleList.h"
#include "SampleBrowser/Views/SampleFolderExplorer.h"
#include "DeclarativeUI/TagHash.h"

#include <array>
#include <span>

namespace Norvane::JuceNorvaneLib::SampleBrowser::Creators {

std::unique_ptr<DeclarativeUI::SmartComponent> BankList(const DeclarativeUI::ComponentRequest& request)
{
    auto list = NewSampleBankList::Create(request.node, request.name, request.builder.GetContext());
    list->SetSoundDesignMode(DetectSoundDesignModes().mEnabled);
    return list;
}

std::unique_ptr<DeclarativeUI::SmartComponent> SampleList(const DeclarativeUI::ComponentRequest& request)
{
    auto list = NewSampleList::Create(request.node, request.name, request.builder.GetContext());
    list->SetSoundDesignMode(DetectSoundDesignModes().mEnabled);
    return list;
}

std::unique_ptr<DeclarativeUI::SmartComponent> FolderExplorer(const DeclarativeUI::ComponentRequest& request)
{
    auto explorer = SampleFolderExplorer::Create(request.node, request.name, request.builder.GetContext());
    explorer->SetSoundDesignMode(DetectSoundDesignModes().mEnabled);
    return explorer;
}

namespace {

// The browsers of both generations: the instrument's samples root, the undo history of its
// presets, the sound-design mode.
template <class Panel>
std::unique_ptr<DeclarativeUI::SmartComponent> SamplePanel(const DeclarativeUI::ComponentRequest& request)
{
    // Panel needs a Create that takes the samples manager as its fourth argument, plus
    // SetSoundDesignMode and SetUndoSystem.
    auto browser = Panel::Create(request.node, request.name, request.builder.GetContext(),
                                 request.builder.GetSamplesManager());
    browser->SetSoundDesignMode(DetectSoundDesignModes().mEnabled);
    IPresetManager* presets = request.builder.GetPresetManager();
    // The undo system is looked up at each call instead of being stored, and null means there is
    // no undo history. The lambda keeps the plain manager pointer, so the manager must stay valid
    // for as long as the browser may ask.
    browser->SetUndoSystem(
        [presets]() -> IUndoSystem* { return presets != nullptr ? presets->GetUndoSystem() : nullptr; });
    return browser;
}

} // namespace

std::unique_ptr<DeclarativeUI::SmartComponent> Browser(const DeclarativeUI::ComponentRequest& request)
{
    return SamplePanel<NewSampleBrowser>(request);
}

std::unique_ptr<DeclarativeUI::SmartComponent> FirstBrowser(const DeclarativeUI::ComponentRequest& request)
{
    // Inside this namespace the plain name finds the class SampleBrowser before the enclosing
    // namespace of the same name.
    return SamplePanel<SampleBrowser>(request);
}

std::unique_ptr<DeclarativeUI::SmartComponent> FirstBankList(const DeclarativeUI::ComponentRequest& request)
{
    auto list = SampleBankList::Create(request.node, request.name, request.builder.GetContext());
    list->SetSoundDesignMode(DetectSoundDesignModes().mEnabled);
    return list;
}

std::unique_ptr<DeclarativeUI::SmartComponent> FirstSampleList(const DeclarativeUI::ComponentRequest& request)
{
    // A name before :: is looked up among types and namespaces only, so this is the list class and
    // not the creator function SampleList above.
    auto list = SampleList::Create(request.node, request.name, request.builder.GetContext());
    list->SetSoundDesignMode(DetectSoundDesignModes().mEnabled);
    return list;
}

std::span<const DeclarativeUI::ComponentEntry> Entries()
{
    using DeclarativeUI::TagHash;
    // Static storage keeps the returned span valid after the call. In this table BankList and
    // SampleList are the creator functions, which hide the class of the same name.
    static constexpr auto kEntries = std::to_array<DeclarativeUI::ComponentEntry>({
        {TagHash("newsamplebanklist"), BankList}, // NewSampleBankList
        {TagHash("newsamplebrowser"), Browser}, // NewSampleBrowser
        {TagHash("newsamplelist"), SampleList}, // NewSampleList
        {TagHash("samplebanklist"), FirstBankList}, // SampleBankList
        {TagHash("samplebrowser"), FirstBrowser}, // SampleBrowser
        {TagHash("samplefolderexplorer"), FolderExplorer}, // SampleFolderExplorer
        {TagHash("samplelist"), FirstSampleList}, // SampleList
    });
    return kEntries;
}

} // namespace Norvane::JuceNorvaneLib::SampleBrowser::Creators
