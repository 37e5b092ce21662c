#include "SampleBrowser/Views/SampleBrowserCreators.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Preset/PresetContent.h"
#include "SampleBrowser/Views/NewSampleBankList.h"
#include "SampleBrowser/Views/NewSampleList.h"
#include "SampleBrowser/Views/SampleFolderExplorer.h"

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

} // namespace Norvane::JuceNorvaneLib::SampleBrowser::Creators
