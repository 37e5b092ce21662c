#include "Assembly/WidgetLibraryServices.h"

#include "Debug/DebugWindow.h"
#include "DeclarativeUI/Builder/BuilderServices.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IViewControlled.h"
#include "Widgets/AboutPanel.h"
#include "Widgets/ColorSelector.h"
#include "Widgets/ListsMeters/Tooltip.h"
#include "Widgets/MessageManagerControlled.h"
#include "Widgets/Visualizers/SampleMemory.h"

#include <memory>

namespace Norvane::JuceNorvaneLib::Assembly {

namespace {

using DeclarativeUI::SShared;
using DeclarativeUI::SmartComponent;

// The parameter tooltips show on the message line only; the text tooltips on the line or on the
// bubble. The managers are the context's while they live.
class TooltipManagers final : public DeclarativeUI::ITooltipManagers
{
public:
    TooltipManagers(SShared& context, juce::Component* bubble)
    {
        juce::Component* display = bubble;
        if (context.mMessageManager != nullptr)
        {
            display = context.mMessageManager;
            mParamTooltips = std::make_unique<Widgets::ParamTooltipManager>(display);
        }
        mTextTooltips = std::make_unique<Widgets::TextTooltipManager>(display);
        context.mParamTooltipManager = mParamTooltips.get();
        context.mTextTooltipManager = mTextTooltips.get();
    }

    void Register(SmartComponent& widget, DeclarativeUI::IViewControlled* binding) override
    {
        if (!Widgets::TextTooltipManager::TooltipTextOf(widget).empty())
            mTextTooltips->Register(&widget);
        if (binding != nullptr && mParamTooltips != nullptr)
            mParamTooltips->Register(&widget, binding);
    }

    bool HasParamTooltips() const override { return mParamTooltips != nullptr; }

    void HideTooltips() override
    {
        if (mParamTooltips != nullptr)
            mParamTooltips->HideTooltip(0);
        mTextTooltips->HideTooltip(0);
    }

private:
    // The parameter tooltips go first.
    std::unique_ptr<Widgets::TextTooltipManager> mTextTooltips;
    std::unique_ptr<Widgets::ParamTooltipManager> mParamTooltips;
};

class Services final : public DeclarativeUI::IBuilderServices
{
public:
    std::unique_ptr<SmartComponent> MakeMessageLine(const rapidxml::xml_node<>& element, SShared& context,
                                                    bool openGLInUse) const override
    {
        auto line = Widgets::MessageManager::Create(element, Widgets::MessageManager::kDefaultName, context);
        line->SetOpenGLInUse(openGLInUse);
        context.mMessageManager = line.get();
        return line;
    }

    std::unique_ptr<juce::Component> MakeTooltipBubble() const override { return std::make_unique<Widgets::Tooltip>(); }

    std::unique_ptr<DeclarativeUI::ITooltipManagers> MakeTooltipManagers(SShared& context,
                                                                        juce::Component* bubble) const override
    {
        return std::make_unique<TooltipManagers>(context, bubble);
    }

    std::unique_ptr<juce::Component> MakeColourSelector() const override { return std::make_unique<ColorSelector>(); }

    std::unique_ptr<DeclarativeUI::SharedSampleMemory> MakeSampleMemory(std::string_view tag,
                                                                        const rapidxml::xml_node<>& element,
                                                                        SShared& context) const override
    {
        if (tag == "multi_sample_memory")
            return Widgets::MultiSampleMemory::Create(element, context);
        if (tag == "swappable_sample_memory")
            return Widgets::SwappableSampleMemory::Create(element, context);
        return nullptr;
    }

    void HideMessageLineReadOut(SShared& context) const override
    {
        Widgets::MessageManager* line = context.mMessageManager;
        if (line != nullptr && line->GetDelegate() != nullptr)
            line = line->GetDelegate();
        if (auto* controlled = dynamic_cast<Widgets::MessageManagerControlled*>(line))
            controlled->SetDisplayedParam(nullptr);
    }

    bool IsAboutPanel(const SmartComponent& component) const override
    {
        return dynamic_cast<const Widgets::AboutPanel*>(&component) != nullptr;
    }

    std::unique_ptr<DeclarativeUI::IDebugWindow> MakeDebugWindow(IPresetManager* presetManager, bool withPresetTools,
                                                                 std::function<void()> onClose) const override
    {
        auto window = std::make_unique<Debug::DebugWindow>(1, presetManager, withPresetTools);
        window->SetCloseCallback(std::move(onClose));
        return window;
    }
};

} // namespace

const DeclarativeUI::IBuilderServices& WidgetLibraryServices()
{
    static const Services services{};
    return services;
}

} // namespace Norvane::JuceNorvaneLib::Assembly
