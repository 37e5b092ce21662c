#include "Authoring/WidgetEditor/WidgetPreview.h"

#include "SharedConstants.h"

#include "Authoring/WidgetEditor/BasicUIBuilder.h"
#include "Authoring/WidgetEditor/WidgetPreviewText.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/IEditorBuilders.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Preset/IPresetManager.h"
#include "XMLUtils.h"
#include "xml/XmlTextDocument.h"

#include <array>
#include <tuple>

namespace Norvane::JuceNorvaneLib::Debug {

namespace {

// The layout names the builder evaluates itself: a constant of the same name must not replace them.
constexpr std::array<std::string_view, 5> kPreviewLayoutNames = {"PW", "PH", "PXE", "PYE", "FILL"};

} // namespace

WidgetPreview::WidgetPreview(IPresetManager* presetManager, DeclarativeUI::SmartComponent& target,
                             WidgetEditorSettings settings)
    : mBuilders(dynamic_cast<DeclarativeUI::IEditorBuilders*>(presetManager)), mTarget(target),
      mSettings(std::move(settings)),
      mStage(std::make_unique<DeclarativeUI::SmartComponent>("Widget Preview Stage"))
{
    mTarget.addAndMakeVisible(*mStage);
}

// The builder's actions point into the components it built: they go first.
WidgetPreview::~WidgetPreview()
{
    mBuilder.reset();
    mStage.reset();
}

void WidgetPreview::ShowMessage(const std::string& message)
{
    mBuilder.reset();
    mStage->DeleteAllChildren();
    mStage->setBounds(mTarget.getLocalBounds());
    mTarget.SetText(message);
    mTarget.repaint();
}

std::string WidgetPreview::ResolvePreviewConstants(const std::string& text,
                                                   const stlutils::StringConstants& constants) const
{
    stlutils::StringConstants merged;
    bool references = text.find("${") != std::string::npos;
    if (DeclarativeUI::UIBuilder* main = mBuilders != nullptr ? mBuilders->GetUIBuilder() : nullptr)
    {
        merged = main->GetContext().GetStringConstants();
        references = main->GetContext().UsesConstantReferences();
        for (std::string_view name : kPreviewLayoutNames)
            if (const auto found = merged.find(name); found != merged.end())
                merged.erase(found);
    }
    for (const auto& [name, value] : constants)
        merged.insert_or_assign(name, value);
    if (merged.empty())
        return text;
    return references ? stlutils::ExpandConstants(text, merged) : XMLUtils::ResolveStringConstants(text, merged);
}

std::pair<std::shared_ptr<DeclarativeUI::UIBuilder>, std::string> WidgetPreview::MakeBuilder()
{
    if (mBuilders != nullptr)
        if (auto builder = mBuilders->CreateUIBuilder(0, mStage.get()))
            return {std::move(builder), mSettings.RootGuiFile()};
    return {std::make_shared<BasicUIBuilder>(mStage.get(), 0), mSettings.EditorGuiFile()};
}

bool WidgetPreview::Build(const std::string& widgetText, const std::vector<std::string>& styleTexts,
                          const stlutils::StringConstants& constants)
{
    if (widgetText.empty())
        return false;
    ShowMessage("");
    std::unique_ptr<XmlTextDocument> document;
    try
    {
        const std::string text =
            ResolvePreviewConstants(InlinePreviewStyles(InsertPreviewCheckBounds(widgetText), styleTexts), constants);
        document = ParseXmlText(WrapPreviewComponents(text), false);
    }
    catch (const std::exception& e)
    {
        const std::string message = e.what();
        ShowMessage(message.empty() ? std::string(PreviewNoWidgetText) : message);
        return false;
    }
    rapidxml::xml_node<>* components = document->GetRoot();
    CentrePreviewWidget(*components);
    std::string guiFile;
    std::tie(mBuilder, guiFile) = MakeBuilder();
    if (!mBuilder->BuildUI(guiFile, "", "", false, components))
    {
        NORVANE_LOG("gui", CLog::Warning, "Widget preview not built: " + mBuilder->GetLastError());
        ShowMessage("Preview not available");
        return false;
    }
    mTarget.repaint();
    return true;
}

} // namespace Norvane::JuceNorvaneLib::Debug
