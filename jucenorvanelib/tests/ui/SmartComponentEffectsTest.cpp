/*
 * Tests how effects attached to a widget are layered, how far they extend its painting area and
 * how numbered slots switch them. A fake effect floods its area in red and counts its renderings,
 * and a small scene of panel, widget and child gives each depth its own colour. Effects are handed
 * to the widget as a stack, the panel is rendered, and the pixels tell what was painted over what.
 */
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Graphics/ComponentFXStack.h"
#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::JuceNorvaneLib::Graphics::ComponentFXStack;
using Norvane::JuceNorvaneLib::Graphics::IComponentFX;

const juce::Colour kRed(0xFFFF0000);
const juce::Colour kGreen(0xFF00FF00);
const juce::Colour kBlue(0xFF0000FF);
const juce::Colour kNothing(0x00000000);

// Fills the whole painting area in one colour, as a glow would, and counts its fresh renderings.
class FillEffect : public IComponentFX
{
public:
    FillEffect(Layer layer, int grow) : mLayer(layer), mGrow(grow) {}
    Layer GetLayer() const override { return mLayer; }
    std::string_view GetType() const override { return "fill"; }
    juce::Rectangle<int> GetPaintingBounds(juce::Rectangle<int> bounds) const override
    {
        // A negative grow stands for an effect with no area of its own; the empty rectangle must
        // not affect the united bounds.
        return mGrow < 0 ? juce::Rectangle<int>() : bounds.expanded(mGrow);
    }
    void Draw(juce::Graphics& g, juce::Rectangle<int> area) override
    {
        // The cached image serves as a marker and is not drawn: while it is valid the rendering
        // counts as kept, and once it has been dropped the next draw counts a new one.
        if (!mCachedImage.isValid())
        {
            ++renders;
            mCachedImage = juce::Image(juce::Image::ARGB, 1, 1, true);
        }
        g.setColour(kRed);
        g.fillRect(area);
    }
    int renders = 0;

private:
    Layer mLayer;
    int mGrow;
};

void Write(SmartComponent& c, const char* name, const AttributeValue& value)
{
    c.GetAttributesMap().GetAttributeAccessor(name).setter(c, value);
}

// A green widget at (30, 30, 40, 40) holding a blue child at (40, 40, 20, 20) of the panel.
struct Scene
{
    Scene()
    {
        panel.setBounds(0, 0, 100, 100);
        widget.setBounds(30, 30, 40, 40);
        child.setBounds(10, 10, 20, 20);
        Write(widget, "bg-color", kGreen);
        Write(child, "bg-color", kBlue);
        panel.addAndMakeVisible(widget);
        widget.addAndMakeVisible(child);
        widget.LayoutChildren();
        child.LayoutChildren();
    }
    // Hands the effects over to the widget and returns the first one for later checks. The list
    // must not be empty, and the reference is good only while the widget keeps this stack.
    FillEffect& Add(std::vector<std::unique_ptr<FillEffect>> effects)
    {
        auto stack = std::make_unique<ComponentFXStack>();
        // The address is taken before the loop, because moving the pointers into the stack leaves
        // the ones in the list null.
        FillEffect* first = effects.front().get();
        for (auto& e : effects)
            stack->push_back(std::move(e));
        widget.SetEffects(std::move(stack));
        return *first;
    }
    // Members are destroyed in reverse order, so the child goes before the widget and the widget
    // before the panel that holds them.
    SmartComponent panel{"panel"};
    SmartComponent widget{"widget"};
    SmartComponent child{"child"};
};

class SmartComponentEffectsTest : public UiTest::UiFixture
{
};

TEST_F(SmartComponentEffectsTest, EachLayerPaintsAtItsPlace)
{
    struct Case
    {
        const char* what;
        IComponentFX::Layer layer;
        bool enabled;
        juce::Colour outside, onWidget, onChild;
    };
    // With a grow of 5 the effect starts at x = 25. The point (27, 50) is inside it but left of
    // the widget, (65, 65) is on the widget beside the child, (50, 50) is on the child, and (20,
    // 50) is beyond the effect.
    const std::vector<Case> cases = {
        {"before the background: only outside shows", IComponentFX::BeforeBackground, true, kRed, kGreen, kBlue},
        {"after the background: under the children", IComponentFX::AfterBackground, true, kRed, kRed, kBlue},
        {"over the children", IComponentFX::OverChildren, true, kRed, kRed, kRed},
        {"switched off: nothing", IComponentFX::OverChildren, false, kNothing, kGreen, kBlue},
    };
    for (const Case& c : cases)
    {
        Scene scene;
        std::vector<std::unique_ptr<FillEffect>> effects;
        effects.push_back(std::make_unique<FillEffect>(c.layer, 5));
        scene.Add(std::move(effects)).SetEnabled(c.enabled);
        const auto image = UiTest::RenderSnapshot(scene.panel);
        EXPECT_TRUE(UiTest::PixelIs(image, 27, 50, c.outside)) << c.what;
        EXPECT_TRUE(UiTest::PixelIs(image, 65, 65, c.onWidget)) << c.what;
        EXPECT_TRUE(UiTest::PixelIs(image, 50, 50, c.onChild)) << c.what;
        EXPECT_TRUE(UiTest::PixelIs(image, 20, 50, kNothing)) << c.what; // beyond the effect
    }
}

TEST_F(SmartComponentEffectsTest, PaintingBoundsUniteWhatTheEffectsPaint)
{
    using Rect = juce::Rectangle<int>;
    struct Case
    {
        const char* what;
        std::vector<int> grows; // -1: an effect painting nothing outside
        Rect bounds;
        Rect expected;
    };
    // Growing (30, 30, 40, 40) by 2 gives (28, 28, 44, 44), which lies inside the (25, 25, 50, 50)
    // of the larger effect, so the union is the latter. Without any effect area the widget's own
    // bounds remain.
    const std::vector<Case> cases = {
        {"no effect", {}, {30, 30, 40, 40}, {30, 30, 40, 40}},
        {"one glow", {5}, {30, 30, 40, 40}, {25, 25, 50, 50}},
        {"an empty one is passed over", {-1, 2, 5}, {30, 30, 40, 40}, {25, 25, 50, 50}},
        {"only empty ones", {-1, -1}, {30, 30, 40, 40}, {30, 30, 40, 40}},
        {"a component without area takes the effects' area", {3}, {30, 30, 0, 0}, {27, 27, 6, 6}},
    };
    for (const Case& c : cases)
    {
        Scene scene;
        scene.widget.setBounds(c.bounds);
        // With no grows the widget is given no stack at all, which is a different state from a
        // stack of empty effects.
        if (!c.grows.empty())
        {
            std::vector<std::unique_ptr<FillEffect>> effects;
            for (int grow : c.grows)
                effects.push_back(std::make_unique<FillEffect>(IComponentFX::OverChildren, grow));
            scene.Add(std::move(effects));
        }
        EXPECT_EQ(scene.widget.GetPaintingBounds(), c.expected) << c.what;
    }
}

TEST_F(SmartComponentEffectsTest, EffectSlotsSwitchEffectsByNumber)
{
    Scene scene;
    std::vector<std::unique_ptr<FillEffect>> effects;
    effects.push_back(std::make_unique<FillEffect>(IComponentFX::OverChildren, 5));
    effects.push_back(std::make_unique<FillEffect>(IComponentFX::BeforeBackground, 2));
    FillEffect& first = scene.Add(std::move(effects));
    SignalInfo info;
    // Numbers run from 1 to the count of effects, here 2, and have to be written plainly: 0, 3 and
    // the zero-padded 01 name no slot.
    for (const char* missing : {"ActivateComponentFX_0", "ActivateComponentFX_3", "ActivateComponentFX_01"})
        EXPECT_FALSE(scene.widget.GetSlot(missing, info)) << missing;
    ASSERT_TRUE(scene.widget.GetSlot("ActivateComponentFX_2", info));
    // This lookup comes second because it overwrites info, and the function taken from it below
    // must be the one for the first effect.
    ASSERT_TRUE(scene.widget.GetSlot("ActivateComponentFX_1", info));
    const auto activate = boost::any_cast<std::function<void(int)>>(info.mValue);

    UiTest::RenderSnapshot(scene.panel);
    EXPECT_EQ(first.renders, 1);
    // With the top effect off, the blue child shows again; the other effect lies behind the
    // background and cannot cover it.
    activate(0);
    EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(scene.panel), 50, 50, kBlue));
    activate(1); // back on: rendered afresh
    EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(scene.panel), 50, 50, kRed));
    EXPECT_EQ(first.renders, 2);
    activate(1); // already on: the rendering is kept
    UiTest::RenderSnapshot(scene.panel);
    EXPECT_EQ(first.renders, 2);

    // A slot made for a larger stack only repaints once the stack shrank.
    std::vector<std::unique_ptr<FillEffect>> none;
    // The new stack has a single effect, and the earlier reference to the first effect is not used
    // from here on.
    none.push_back(std::make_unique<FillEffect>(IComponentFX::OverChildren, -1));
    scene.Add(std::move(none));
    ASSERT_TRUE(scene.widget.GetSlot("ActivateComponentFX_2", info));
    // Slot 2 was registered while there were two effects and is still found. Calling it must cope
    // with a number beyond the stack; getting through the call is the whole check.
    boost::any_cast<std::function<void(int)>>(info.mValue)(0);
}

} // namespace
