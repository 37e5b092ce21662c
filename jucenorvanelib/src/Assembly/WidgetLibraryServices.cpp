/*
 * Makes the widget library's concrete objects behind the builder's abstract services, so that the
 * builder handles a message line, tooltips, sample memories and a debug window through interfaces.
 * A build's SShared context ties the calls together: making the message line records it there, and
 * tooltip managers made afterwards look it up to choose where they display. The three lookups at
 * the end go the other way, casting the context's interface pointers back to widget classes. The
 * services object itself holds no state and is shared.
 */
#include "Assembly/WidgetLibraryServices.h"

#include "Debug/DebugWindow.h"
#include "DeclarativeUI/Builder/BuilderServices.h"
#include "DeclarativeUI/Builder/IMessageLine.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IViewControlled.h"
#include "Widgets/AboutPanel.h"
#include "Widgets/ColorSelector.h"
#include "Widgets/ListsMeters/Tooltip.h"
#include "Widgets/MessageManager.h"
#include "Widgets/Visualizers/SampleMemory.h"

#include <memory>

namespace Norvane::JuceNorvaneLib::Assembly {

namespace {

using DeclarativeUI::SShared;
using DeclarativeUI::SmartComponent;

// The parameter tooltips show on the message line only; the text tooltips on the line or on the
// bubble.
class TooltipManagers final : public DeclarativeUI::ITooltipManagers
{
public:
    // The message line wins over the bubble. It is read from the context once, here, so a line
    // added later is not picked up, and without a line no parameter manager is made.
    TooltipManagers(const SShared& context, juce::Component* bubble)
    {
        juce::Component* display = bubble;
        if (context.mMessageLine != nullptr)
        {
            display = &context.mMessageLine->GetLineComponent();
            mParamTooltips = std::make_unique<Widgets::ParamTooltipManager>(display);
        }
        mTextTooltips = std::make_unique<Widgets::TextTooltipManager>(display);
    }

    void Register(SmartComponent& widget, DeclarativeUI::IViewControlled* binding) override
    {
        // Widgets without tooltip text stay out of the text manager; RegisterTextTooltip skips
        // this test and registers the widget regardless.
        if (!Widgets::TextTooltipManager::TooltipTextOf(widget).empty())
            mTextTooltips->Register(&widget);
        // Both tests are needed: a widget may come without a binding, and the manager exists only
        // with a message line.
        if (binding != nullptr && mParamTooltips != nullptr)
            mParamTooltips->Register(&widget, binding);
    }

    void RegisterTextTooltip(SmartComponent& widget) override { mTextTooltips->Register(&widget); }

    bool HasParamTooltips() const override { return mParamTooltips != nullptr; }

    void HideTooltips(int delayMs) override
    {
        if (mParamTooltips != nullptr)
            mParamTooltips->HideTooltip(delayMs);
        mTextTooltips->HideTooltip(delayMs);
    }

    Widgets::ParamTooltipManager* GetParamTooltips() const { return mParamTooltips.get(); }
    Widgets::TextTooltipManager* GetTextTooltips() const { return mTextTooltips.get(); }

private:
    // The parameter tooltips go first.
    std::unique_ptr<Widgets::TextTooltipManager> mTextTooltips;
    // Declared last and so destroyed first, since members go in reverse order of declaration;
    // swapping the two fields would swap that order.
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
        // The context gets a plain pointer while the caller gets the ownership, so the returned
        // widget must outlive every use of mMessageLine.
        context.mMessageLine = line.get();
        return line;
    }

    std::unique_ptr<juce::Component> MakeTooltipBubble() const override { return std::make_unique<Widgets::Tooltip>(); }

    std::unique_ptr<DeclarativeUI::ITooltipManagers> MakeTooltipManagers(SShared& context,
                                                                        juce::Component* bubble) const override
    {
        // To be called after MakeMessageLine when the build has a line, since the constructor
        // looks for it in the context. Nothing here writes context.mTooltipManagers, which
        // ParamTooltipsOf and TextTooltipsOf read.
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
        // Null tells the caller that the tag names neither kind of sample memory.
        return nullptr;
    }

    bool IsAboutPanel(const SmartComponent& component) const override
    {
        // The pointer form of dynamic_cast gives null for another type instead of throwing;
        // classes derived from AboutPanel would count too.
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
    // Made once, at the first call, which the language keeps thread-safe; the returned reference
    // stays valid until the program exits.
    static const Services services{};
    return services;
}

Widgets::MessageManager* MessageLineOf(const SShared& context)
{
    // A null line stays null through the cast, and a line of another class becomes null.
    return dynamic_cast<Widgets::MessageManager*>(context.mMessageLine);
}

Widgets::ParamTooltipManager* ParamTooltipsOf(const SShared& context)
{
    // The cast succeeds only for managers made by MakeTooltipManagers; the result can still be
    // null when those were made without a message line.
    const auto* managers = dynamic_cast<const TooltipManagers*>(context.mTooltipManagers);
    return managers != nullptr ? managers->GetParamTooltips() : nullptr;
}

Widgets::TextTooltipManager* TextTooltipsOf(const SShared& context)
{
    const auto* managers = dynamic_cast<const TooltipManagers*>(context.mTooltipManagers);
    return managers != nullptr ? managers->GetTextTooltips() : nullptr;
}

} // namespace Norvane::JuceNorvaneLib::Assembly
