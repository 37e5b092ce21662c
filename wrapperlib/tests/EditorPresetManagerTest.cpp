// The preset manager the plug-in makes, on the builder calls it is handed, without the plug-in
// object: the widget editor's previews get a slot's builder, and nothing (never an escaping
// exception) where the plug-in has none to give.

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/IParameterController.h"
#include "VST3/EditorPresetManager.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace EditorPresetManagerTesting {

using namespace Norvane::WrapperLib;
using Norvane::JuceNorvaneLib::DeclarativeUI::SShared;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::DeclarativeUI::UIBuilder;

// A builder of no parameters: the previews only hand it on.
class PlainBuilder final : public UIBuilder
{
public:
    PlainBuilder() : UIBuilder(nullptr, nullptr, nullptr, SShared::Host::Editor) {}
    std::unique_ptr<Norvane::JuceNorvaneLib::DeclarativeUI::IParameterController> CreateParameterController(
        std::uint32_t, SmartComponent*, Norvane::JuceNorvaneLib::DeclarativeUI::IViewControlled*) override
    {
        return nullptr;
    }
    void RetargetParameterController(Norvane::JuceNorvaneLib::DeclarativeUI::IParameterController*,
                                     std::uint32_t) override
    {
    }
};

TEST(EditorPresetManager, ASlotsBuilderIsThePluginsAndAMissingOneIsNoneWithoutAnEscapingError)
{
    const juce::ScopedJuceInitialiser_GUI toolkit;
    struct Case
    {
        const char* what;
        int slot;
        bool withCalls;
        bool currentThrows;
        // The slot the plug-in is asked for; none when it is not asked.
        std::optional<std::uint32_t> asked;
        bool current;
    };
    const Case cases[] = {
        {"a slot", 2, true, false, 2u, true},
        {"a negative slot, no editor built", -1, true, true, std::nullopt, false},
        {"no calls handed", 0, false, false, std::nullopt, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::uint32_t> asked;
        const std::shared_ptr<UIBuilder> made = std::make_shared<PlainBuilder>();
        PlainBuilder open;
        EditorBuilderCalls calls;
        if (c.withCalls)
        {
            calls.mCreate = [&](std::uint32_t slot, SmartComponent*) {
                asked.push_back(slot);
                return made;
            };
            calls.mCurrent = [&, c]() -> UIBuilder* {
                if (c.currentThrows)
                    throw std::runtime_error("no editor built");
                return &open;
            };
        }
        EditorPresetManager manager(nullptr, std::move(calls));

        const std::shared_ptr<UIBuilder> builder = manager.CreateUIBuilder(c.slot, nullptr);
        EXPECT_EQ(builder, c.asked ? made : nullptr);
        EXPECT_EQ(asked, c.asked ? std::vector<std::uint32_t>{*c.asked} : std::vector<std::uint32_t>{});
        EXPECT_EQ(manager.GetUIBuilder(), c.current ? &open : nullptr);
    }
}

} // namespace EditorPresetManagerTesting
