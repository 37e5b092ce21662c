/*
 * Takes shadow effects from XML attributes to rendered pixels and checks them at each stage.
 * CreateFromXML builds an effect list for a widget without painting, so the parsing tests inspect
 * fields directly, while the painting tests go through InitSmartComponentFromXML, put the widget
 * on a transparent panel and read alpha from a snapshot. Most tests are tables of cases whose
 * numbers are chosen so that a probed pixel lies clearly within or beyond the reach of a shadow.
 * Effects refer to a widget, so the widget is declared before the effects or list made for it.
 */
#include "CException.h"
#include "DeclarativeUI/SmartComponent.h"
#include "DeclarativeUI/SmartComponentXmlReader.h"
#include "Graphics/ComponentDropShadow.h"
#include "Graphics/ComponentDualInnerShadow.h"
#include "Graphics/ComponentFXStack.h"
#include "Graphics/ComponentInnerShadow.h"
#include "TestSharedContext.h"
#include "UiTestHarness.h"
#include "XmlSnippet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
using namespace Norvane::JuceNorvaneLib::Graphics;
using Norvane::JuceNorvaneLib::Testing::TestSharedContext;
using Norvane::JuceNorvaneLib::Testing::XmlSnippet;

class ComponentFXStackTest : public UiTest::UiFixture
{
};

// A 40 x 40 widget at (30, 30) on a 100 x 100 panel, read from the given attributes.
struct ShadowScene
{
    // The attributes are spliced into the element as they stand, so they must be well-formed and
    // quoted. Position and size are fixed here, which lets the tests probe absolute panel pixels.
    explicit ShadowScene(const std::string& attributes)
        : xml(R"(<smartcomponent x="30" y="30" w="40" h="40" )" + attributes + "/>")
    {
        panel.setBounds(0, 0, 100, 100);
        panel.addAndMakeVisible(widget);
        WidgetReadContext context{shared, shared.numbers, true, false, {}};
        InitSmartComponentFromXML(*xml.Node(), widget, context);
    }

    // Members are destroyed in reverse order, so the widget goes first and detaches from a panel
    // that still exists.
    SmartComponent panel{"panel"};
    SmartComponent widget{"w"};
    TestSharedContext shared;
    XmlSnippet xml;
};

// Gives the parsing test one way to reach the shadow record of the three effect kinds. For the
// dual effect it returns the rim, so the core needs its own test. The pointer leads into the
// effect and is valid only as long as that effect lives; another kind of effect yields null.
const ShadowEffect* FirstShadow(const IComponentFX& fx)
{
    if (const auto* d = dynamic_cast<const ComponentDropShadow*>(&fx))
        return &d->shadow;
    if (const auto* i = dynamic_cast<const ComponentInnerShadow*>(&fx))
        return &i->shadow;
    if (const auto* r = dynamic_cast<const ComponentDualInnerShadow*>(&fx))
        return &r->rim;
    return nullptr;
}

TEST_F(ComponentFXStackTest, ReadsTheNumberedEffectsWithTheirPrefixesAndDefaults)
{
    // The three flags default to true, matching what the reader gives when the attributes are
    // absent, so a row spells them out only when it switches them off.
    struct Expected
    {
        std::string type;
        IComponentFX::Layer layer;
        juce::Colour colour;
        float radius;
        juce::Point<int> offset;
        bool on = true;
        bool useCache = true;
        bool approximation = true;
    };
    struct Case
    {
        const char* what;
        std::string attributes;
        std::vector<Expected> effects; // empty: no list
        // Empty means that reading must succeed; otherwise this is a part of the exception text,
        // not necessarily the whole message.
        std::string error = {};
    };
    const juce::Colour black(0xff000000);
    // In the row on numbered prefixes, "2*2" is evaluated, giving radius 4 and offset (4, -1). Its
    // fx1-drop-shadow-radius="9" is a decoy: fx1 is an inner shadow, so the 9 must not appear in
    // either effect. In the gap row fx2 is absent, so reading stops after one effect and fx3 is
    // never reached.
    const std::vector<Case> cases = {
        {"no fx1: no list", R"(fx2="drop-shadow")", {}},
        {"an empty fx1: no list", R"(fx1="")", {}},
        {"defaults, shadow on although it says off",
         R"(fx1="drop-shadow" fx1-drop-shadow="false")",
         {{"drop-shadow", IComponentFX::BeforeBackground, black, 0.0f, {}}}},
        {"the numbered prefix picks each effect's own values, in order",
         R"(fx1="inner-shadow" fx2="drop-shadow" fx1-inner-shadow-color="FF00FF00" fx1-inner-shadow-radius="3"
            fx2-drop-shadow-radius="2*2" fx2-drop-shadow-offset="2*2,-1" fx1-drop-shadow-radius="9")",
         {{"inner-shadow", IComponentFX::AfterBackground, juce::Colour(0xff00ff00), 3.0f, {}},
          {"drop-shadow", IComponentFX::BeforeBackground, black, 4.0f, {4, -1}}}},
        {"a gap ends the list", R"(fx1="drop-shadow" fx3="inner-shadow")",
         {{"drop-shadow", IComponentFX::BeforeBackground, black, 0.0f, {}}}},
        {"over children, switched off, no cache, no approximation",
         R"(fx1="dual-inner-shadow" fx1-dual-inner-shadow-over-children="true" fx1-on="false" fx1-use-cache="0"
            fx1-dual-inner-shadow-allow-approximation="false" fx1-dual-inner-shadow-radius="5")",
         {{"dual-inner-shadow", IComponentFX::OverChildren, black, 5.0f, {}, false, false, false}}},
        {"an inner shadow over children", R"(fx1="inner-shadow" fx1-inner-shadow-over-children="1")",
         {{"inner-shadow", IComponentFX::OverChildren, black, 0.0f, {}}}},
        {"unknown kind", R"(fx1="drop-shadow" fx2="glow")", {}, "[ComponentFXStack] Unknown fx type : glow"},
        {"an offset of one field", R"(fx1="drop-shadow" fx1-drop-shadow-offset="4")", {},
         "[ShadowEffect] wrong offset declaration, expecting \"x,y\", but using \"4\"."},
        {"an offset of three fields", R"(fx1="inner-shadow" fx1-inner-shadow-offset="1,2,3")", {},
         "but using \"1,2,3\"."},
    };
    for (const Case& c : cases)
    {
        // A fresh widget and shared context for each row keep one case from influencing the next.
        SmartComponent widget("w");
        TestSharedContext shared;
        const XmlSnippet xml("<smartcomponent " + c.attributes + "/>");
        std::unique_ptr<ComponentFXStack> stack;
        try
        {
            stack = ComponentFXStack::CreateFromXML(widget, xml.Node(), nullptr, shared);
            // Reached only when nothing was thrown, so a row that expects an error fails here
            // instead of passing unnoticed.
            EXPECT_TRUE(c.error.empty()) << c.what;
        }
        catch (const Norvane::CException& e)
        {
            // Searching for an empty string succeeds at position 0, so this check alone would
            // accept an unexpected exception in a row without an error text. The next check closes
            // that gap.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.what << ": " << e.what();
            EXPECT_FALSE(c.error.empty()) << c.what;
            continue;
        }
        if (c.effects.empty())
        {
            EXPECT_EQ(stack, nullptr) << c.what;
            continue;
        }
        // These assertions leave the whole test, not just the row, because the loop below
        // dereferences the list and indexes it by the expected count.
        ASSERT_NE(stack, nullptr) << c.what;
        ASSERT_EQ(stack->size(), c.effects.size()) << c.what;
        for (std::size_t i = 0; i < c.effects.size(); ++i)
        {
            const Expected& e = c.effects[i];
            // Casting to a reference throws std::bad_cast if the effect is not a shadow, which
            // fails the test without a separate null check.
            const auto& fx = dynamic_cast<const ComponentShadowFX&>(*(*stack)[i]);
            EXPECT_EQ(fx.GetType(), e.type) << c.what;
            EXPECT_EQ(fx.GetLayer(), e.layer) << c.what;
            // This is the switch of the effect, set by fx1-on. It is separate from the enabled
            // flag of the shadow record checked further down: the row with fx1-on="false" expects
            // false here and true there.
            EXPECT_EQ(fx.IsEnabled(), e.on) << c.what;
            EXPECT_EQ(fx.GetUseCache(), e.useCache) << c.what;
            EXPECT_EQ(fx.GetAllowApproximation(), e.approximation) << c.what;
            const ShadowEffect* shadow = FirstShadow(fx);
            ASSERT_NE(shadow, nullptr);
            EXPECT_TRUE(shadow->enabled) << c.what;
            EXPECT_EQ(shadow->colour, e.colour) << c.what;
            // Exact float comparison works because the radii are small whole numbers, which a
            // float holds without rounding.
            EXPECT_EQ(shadow->radius, e.radius) << c.what;
            EXPECT_EQ(shadow->offset, e.offset) << c.what;
        }
    }
}

// One set of attributes has to fill two records. The rim is an inner shadow and the core an outer
// one, so together they shade the band between the two outlines from both sides. Radius 6 and
// offset (1, 2) are read from the core, the record that FirstShadow does not return.
TEST_F(ComponentFXStackTest, DualInnerShadowShadesBothOutlinesWithOneRecord)
{
    SmartComponent widget("w");
    TestSharedContext shared;
    const XmlSnippet xml(R"(<smartcomponent fx1="dual-inner-shadow" fx1-dual-inner-shadow-radius="6"
                            fx1-dual-inner-shadow-offset="1,2"/>)");
    const auto stack = ComponentFXStack::CreateFromXML(widget, xml.Node(), nullptr, shared);
    ASSERT_NE(stack, nullptr);
    const auto& dual = dynamic_cast<const ComponentDualInnerShadow&>(*stack->front());
    EXPECT_TRUE(dual.rim.inner);
    EXPECT_FALSE(dual.core.inner);
    EXPECT_EQ(dual.core.radius, 6.0f);
    EXPECT_EQ(dual.core.offset, juce::Point<int>(1, 2));
}

// An element without fx1 produces no list, and the reader must then leave the widget's present
// effects alone. Reading a second description over the same widget therefore still shows two
// effects, not zero.
TEST_F(ComponentFXStackTest, ReaderReplacesTheListOnlyWhenTheWidgetDeclaresOne)
{
    SmartComponent parent("parent");
    parent.setBounds(0, 0, 100, 100);
    SmartComponent widget("w");
    parent.addAndMakeVisible(widget);
    TestSharedContext shared;
    WidgetReadContext context{shared, shared.numbers, true, false, {}};
    const XmlSnippet declared(R"(<smartcomponent x="0" y="0" w="10" h="10" fx1="inner-shadow" fx2="drop-shadow"/>)");
    InitSmartComponentFromXML(*declared.Node(), widget, context);
    ASSERT_NE(widget.GetEffects(), nullptr);
    EXPECT_EQ(widget.GetEffects()->size(), 2u);
    // Differs from the first element only in lacking the fx attributes, so the effect count
    // depends on nothing else.
    const XmlSnippet none(R"(<smartcomponent x="0" y="0" w="10" h="10"/>)");
    InitSmartComponentFromXML(*none.Node(), widget, context);
    ASSERT_NE(widget.GetEffects(), nullptr);
    EXPECT_EQ(widget.GetEffects()->size(), 2u);
}

// The target starts without a list of its own, so the first copy also has to create one.
TEST_F(ComponentFXStackTest, CopyToAppendsSwitchedCopiesOnTheTarget)
{
    SmartComponent source("s");
    SmartComponent target("t");
    TestSharedContext shared;
    const XmlSnippet xml(R"(<smartcomponent fx1="drop-shadow" fx1-drop-shadow-radius="7" fx1-on="false"
                            fx2="inner-shadow" fx2-inner-shadow-over-children="true"/>)");
    const auto stack = ComponentFXStack::CreateFromXML(source, xml.Node(), nullptr, shared);
    ASSERT_NE(stack, nullptr);
    ComponentFXStack::CopyTo(*stack, target);
    // The second call shows that copying appends and leaves the source list usable: 2 + 2 = 4
    // effects. Indices 2 and 3 checked below are thus the second copies of the drop and inner
    // shadow.
    ComponentFXStack::CopyTo(*stack, target);
    ASSERT_NE(target.GetEffects(), nullptr);
    ASSERT_EQ(target.GetEffects()->size(), 4u);
    const auto& drop = dynamic_cast<const ComponentDropShadow&>(*(*target.GetEffects())[2]);
    EXPECT_EQ(drop.shadow.radius, 7.0f);
    // The switch and the layer must travel with the copy, not just the shadow's radius.
    EXPECT_FALSE(drop.IsEnabled());
    EXPECT_EQ((*target.GetEffects())[3]->GetLayer(), IComponentFX::OverChildren);
}

// Alpha of the panel's pixel: a widget at (30, 30, 40, 40) with no background of its own.
TEST_F(ComponentFXStackTest, ShadowsPaintOnTheirSideOfTheOutline)
{
    // The widget's left edge is at x = 30. The probes lie just outside it, just inside it, and at
    // the centre, 20 pixels from the edges and so beyond a radius of 8.
    struct Case
    {
        const char* what;
        std::string fx;
        bool outside, band, centre; // (27, 50), (32, 50), (50, 50) shaded
    };
    const std::vector<Case> cases = {
        {"drop shadow: only outside", R"(fx1="drop-shadow" fx1-drop-shadow-radius="8")", true, false, false},
        {"drop shadow without approximation", R"(fx1="drop-shadow" fx1-drop-shadow-radius="8"
            fx1-drop-shadow-allow-approximation="false")", true, false, false},
        {"inner shadow: only inside, near the edge", R"(fx1="inner-shadow" fx1-inner-shadow-radius="8")", false, true,
         false},
        {"dual inner shadow: the band inside the outline", R"(fx1="dual-inner-shadow"
            fx1-dual-inner-shadow-radius="8")", false, true, false},
        {"a radius truncated to zero paints nothing", R"(fx1="drop-shadow" fx1-drop-shadow-radius="0.9")", false, false,
         false},
        {"a transparent colour paints nothing", R"(fx1="inner-shadow" fx1-inner-shadow-radius="8"
            fx1-inner-shadow-color="00000000")", false, false, false},
        {"switched off paints nothing", R"(fx1="drop-shadow" fx1-drop-shadow-radius="8" fx1-on="false")", false, false,
         false},
    };
    for (const Case& c : cases)
    {
        ShadowScene scene(c.fx);
        const auto image = UiTest::RenderSnapshot(scene.panel);
        // Neither panel nor widget paints a background, so an alpha above zero can be taken as
        // shadow, however faint.
        const auto shaded = [&image](int x, int y) { return image.getPixelAt(x, y).getAlpha() > 0; };
        EXPECT_EQ(shaded(27, 50), c.outside) << c.what;
        EXPECT_EQ(shaded(32, 50), c.band) << c.what;
        EXPECT_EQ(shaded(50, 50), c.centre) << c.what;
        // This corner is about 25 pixels from the widget in both directions, out of reach of a
        // radius of 8. It would catch a panel that paints something itself and so makes the other
        // probes meaningless.
        EXPECT_FALSE(shaded(5, 5)) << c.what;
    }
}

// Effects follow the widget's own outline: a round widget's drop shadow leaves the corners of its
// box bare, whether the ellipse renderer (approximation) or the blur draws it; a square's does not.
TEST_F(ComponentFXStackTest, ShadowsFollowTheWidgetsOwnOutline)
{
    // Reports an ellipse filling its box as its outline. The area is taken from the local bounds
    // on each call, so it follows a resize.
    class RoundWidget : public SmartComponent
    {
    public:
        RoundWidget() : SmartComponent("round") {}
        ShapeRecord GetShapeRecord() const override
        {
            ShapeRecord shape;
            shape.kind = ShapeRecord::Ellipse;
            shape.area = getLocalBounds().toFloat();
            return shape;
        }
    };
    struct Case
    {
        const char* what;
        bool round;
        const char* approximation;
        bool cornerShaded;
    };
    for (const Case c : {Case{"ellipse, approximated", true, "true", false}, Case{"ellipse, blurred", true, "false", false},
                         Case{"square", false, "true", true}})
    {
        SCOPED_TRACE(c.what);
        SmartComponent panel("panel");
        panel.setBounds(0, 0, 100, 100);
        // The two branches have different pointer types; the one to RoundWidget converts to the
        // base type. Declared after the panel, the widget is destroyed before it.
        std::unique_ptr<SmartComponent> widget =
            c.round ? std::make_unique<RoundWidget>() : std::make_unique<SmartComponent>("square");
        panel.addAndMakeVisible(*widget);
        TestSharedContext shared;
        WidgetReadContext context{shared, shared.numbers, true, false, {}};
        const XmlSnippet xml(std::string(R"(<smartcomponent x="30" y="30" w="40" h="40" fx1="drop-shadow" )"
                                         R"(fx1-drop-shadow-radius="4" fx1-drop-shadow-allow-approximation=")")
                             + c.approximation + "\"/>");
        InitSmartComponentFromXML(*xml.Node(), *widget, context);
        // The circle has its centre at (50, 50) and radius 20. The middle of pixel (29, 29) is
        // about 29 from that centre, so 9 outside the circle and beyond a shadow radius of 4, yet
        // it touches the square's corner. Pixel (28, 50) is about 1.5 outside both outlines. The
        // threshold of 8 out of 255 ignores faint traces.
        const auto image = UiTest::RenderSnapshot(panel);
        // Just outside the box's corner, far from any point of the circle.
        EXPECT_EQ(image.getPixelAt(29, 29).getAlpha() > 8, c.cornerShaded);
        // Just outside the middle of the left side, where both outlines run.
        EXPECT_GT(image.getPixelAt(28, 50).getAlpha(), 8);
    }
}

// A 10-pixel invisible border: the inner outline runs at x = 40 on the scanned row.
TEST_F(ComponentFXStackTest, DualInnerShadowStaysInTheBorderBand)
{
    // Points 32 and 38 lie 2 pixels from the outer outline at 30 and the inner one at 40, so a
    // radius of 4 reaches them from either side. Point 45 is 5 past the inner outline: too far for
    // radius 4, within reach for radius 8.
    struct Case
    {
        const char* what;
        std::string fx;
        bool band, insideBorder; // (32, 50) and (38, 50), (45, 50) shaded
    };
    const std::vector<Case> cases = {
        {"dual: both sides of the band, nothing within", R"(fx1="dual-inner-shadow" fx1-dual-inner-shadow-radius="4")",
         true, false},
        {"inner: within the inner outline only", R"(fx1="inner-shadow" fx1-inner-shadow-radius="8")", false, true},
    };
    for (const Case& c : cases)
    {
        // The border colour has zero alpha, so the border shifts the inner outline without adding
        // alpha to the probes. The trailing space separates its attributes from those of the case.
        ShadowScene scene(R"(border="true" border-thickness="10" border-color="00000000" )" + c.fx);
        const auto image = UiTest::RenderSnapshot(scene.panel);
        const auto shaded = [&image](int x, int y) { return image.getPixelAt(x, y).getAlpha() > 0; };
        EXPECT_EQ(shaded(32, 50), c.band) << c.what;
        EXPECT_EQ(shaded(38, 50), c.band) << c.what;
        EXPECT_EQ(shaded(45, 50), c.insideBorder) << c.what;
        // The centre is 10 pixels past the inner outline, beyond both radii used here.
        EXPECT_FALSE(shaded(50, 50)) << c.what;
    }
}

// A cached shadow is drawn once and shown again until the widget moves or is resized: a change of
// what the shadow would look like does not show before then. Without the cache it shows at once.
TEST_F(ComponentFXStackTest, ACachedShadowIsRedrawnOnlyAfterAMoveOrResize)
{
    for (const bool useCache : {true, false})
    {
        SCOPED_TRACE(useCache ? "cached" : "not cached");
        ShadowScene scene(std::string(R"(fx1="drop-shadow" fx1-drop-shadow-radius="8" fx1-use-cache=")")
                    + (useCache ? "1" : "0") + "\"");
        SmartComponent& widget = scene.widget;
        ASSERT_NE(widget.GetEffects(), nullptr);
        // A mutable reference, so the test can change the colour directly in the record, without a
        // move or resize.
        auto& drop = dynamic_cast<ComponentDropShadow&>(*widget.GetEffects()->front());
        // Each call renders a new snapshot and so counts as a repaint. Red is also 0 in a
        // transparent pixel, so the alpha check keeps a missing shadow from passing as a black
        // one.
        const auto redAt = [&scene](int x, int y) {
            const juce::Colour pixel = UiTest::RenderSnapshot(scene.panel).getPixelAt(x, y);
            EXPECT_GT(pixel.getAlpha(), 0) << "no shadow at " << x << "," << y;
            return pixel.getRed() > 0;
        };
        // Besides checking the default black, this first rendering fills the cache that the next
        // step relies on.
        EXPECT_FALSE(redAt(27, 50));

        drop.shadow.colour = juce::Colours::red;
        EXPECT_EQ(redAt(27, 50), !useCache) << "a repaint alone redraws the shadow only without the cache";

        // The size stays the same, so this is a move alone. The left edge goes from 30 to 31 and
        // the probe from 27 to 28, keeping the same distance.
        widget.setBounds(31, 30, 40, 40);
        EXPECT_TRUE(redAt(28, 50)) << "a move redraws the shadow";
        drop.shadow.colour = juce::Colours::black;
        // Only the width changes, from 40 to 41. The left edge stays put, so the probe does too,
        // and a stale red shadow would still show there.
        widget.setBounds(31, 30, 41, 40);
        EXPECT_FALSE(redAt(28, 50)) << "a resize redraws the shadow";
    }
}

TEST_F(ComponentFXStackTest, DropShadowWidensThePaintingArea)
{
    SmartComponent widget("w");
    widget.setBounds(30, 30, 40, 40);
    ComponentDropShadow drop(widget);
    drop.shadow.radius = 0.9f;
    drop.shadow.offset = {2, -3};
    // The radius of 0.9 is rounded up to 1 here, although painting truncates it to 0. The box (30,
    // 30, 40, 40) grows to (29, 29, 42, 42), and the offset (2, -3) moves it to (31, 26, 42, 42).
    // The widget's own box is not merged in.
    EXPECT_EQ(drop.GetPaintingBounds(widget.getBounds()), juce::Rectangle<int>(31, 26, 42, 42));
    ComponentInnerShadow inner(widget);
    // An inner shadow stays within the outline, so it asks for no extra painting area.
    EXPECT_TRUE(inner.GetPaintingBounds(widget.getBounds()).isEmpty());
}

} // namespace
