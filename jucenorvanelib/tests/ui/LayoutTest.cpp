/*
 * Tests how a Layout places the children of a panel in a row or a column, and how it is read from
 * a description. The LayoutTest cases build a Panel, take a LayoutAttribute from its children and
 * construct the Layout from it; the work is then triggered by ApplyLayout, by onAllGUILoaded, by a
 * named slot or by resizing the panel. The description tests go through Layout::Create on a panel
 * that the fixture sets up. The Panel is created before the Layout and outlives it.
 */
#include "Actions/Layout.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SmartComponent.h"

#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Layout;
using Norvane::JuceNorvaneLib::LayoutItem;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;

// A panel and its children; the children are placed, sized and shown before the layout sees them.
struct Panel
{
    Panel(int width, int height) { panel.setBounds(0, 0, width, height); }

    // Ownership moves to the panel with AddChild, so the reference is taken before the move. The
    // list children keeps a plain pointer for the tests, which dangles once the panel deletes that
    // child.
    SmartComponent& Add(const std::string& name, int width, int height, bool shown = true)
    {
        auto child = std::make_unique<SmartComponent>(name);
        child->setBounds(0, 0, width, height);
        child->setVisible(shown);
        SmartComponent& added = *child;
        panel.addChildComponent(added);
        panel.AddChild(std::move(child));
        children.push_back(&added);
        return added;
    }

    // Items follow the order of the Add calls, so children must be added first. A child without a
    // given length takes its present size along the layout's direction: width in a row, height in
    // a column.
    Layout::LayoutAttribute Attribute(bool horizontal, const std::vector<float>& lengths = {})
    {
        Layout::LayoutAttribute attribute;
        attribute.component = &panel;
        attribute.horizontal = horizontal;
        for (std::size_t i = 0; i < children.size(); ++i)
        {
            LayoutItem item;
            item.component = children[i];
            item.length = i < lengths.size() ? lengths[i]
                                             : static_cast<float>(horizontal ? children[i]->getWidth()
                                                                             : children[i]->getHeight());
            attribute.items.push_back(item);
        }
        return attribute;
    }

    std::vector<juce::Rectangle<int>> Bounds() const
    {
        std::vector<juce::Rectangle<int>> bounds;
        for (const auto* child : children)
            bounds.push_back(child->getBounds());
        return bounds;
    }

    SmartComponent panel{"panel"};
    std::vector<SmartComponent*> children;
};

// F has to match the slot exactly: the cast throws boost::bad_any_cast unless the value is stored
// as std::function<F>. An unknown name fails the EXPECT, which reports it.
template <class F>
std::function<F> SlotOf(Layout& layout, const std::string& name)
{
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
    EXPECT_TRUE(layout.GetSlot(name, info)) << name;
    return boost::any_cast<std::function<F>>(info.mValue);
}

class LayoutTest : public UiTest::UiFixture
{
};

TEST_F(LayoutTest, FlexibleItemsShareTheRowAndCarryTheirFractions)
{
    struct Case
    {
        int width;
        std::vector<float> lengths;
        std::vector<int> x, sizes;
    };
    // Pixel lengths act as weights: 100 of 400 in 800 px gives 200. The fractions 0.2 and 0.3 are
    // taken as they are, 160 and 240 px, and leave the right half empty. In 301 px the inner edges
    // lie at 100.33 and 200.67, which become 100 and 201, so the sizes 100, 101 and 100 still add
    // up to 301.
    for (const Case& c : std::vector<Case>{
             {800, {100, 100, 200}, {0, 200, 400}, {200, 200, 400}},
             {800, {0.25f, 0.25f, 0.5f}, {0, 200, 400}, {200, 200, 400}},
             {800, {0.2f, 0.3f}, {0, 160}, {160, 240}},
             {301, {100, 100, 100}, {0, 100, 201}, {100, 101, 100}},
         })
    {
        Panel p(c.width, 40);
        for (std::size_t i = 0; i < c.lengths.size(); ++i)
            p.Add("c" + std::to_string(i), 10, 20);
        Layout layout("layout", p.Attribute(true, c.lengths));
        layout.ApplyLayout(true);
        for (std::size_t i = 0; i < c.lengths.size(); ++i)
            EXPECT_EQ(p.children[i]->getBounds(), juce::Rectangle<int>(c.x[i], 0, c.sizes[i], 40))
                << c.width << " px, item " << i;
    }
}

TEST_F(LayoutTest, AHiddenItemKeepsItsShareButDoesNotAdvanceThePosition)
{
    Panel p(300, 40);
    p.Add("a", 100, 40);
    p.Add("hidden", 100, 40, false);
    p.Add("b", 100, 40);
    Layout layout("layout", p.Attribute(true));
    // The hidden item's length is left out of the total, so each visible one gets 100 of 200, or
    // 150 px. The hidden one is still given 150 px at the position where b then goes too.
    layout.ApplyLayout(false);
    EXPECT_EQ(p.Bounds(), (std::vector<juce::Rectangle<int>>{{0, 0, 150, 40}, {150, 0, 150, 40}, {150, 0, 150, 40}}));
}

TEST_F(LayoutTest, FixedAndLimitedItemsKeepTheirLengthsAndTheRestIsShared)
{
    Panel p(400, 30);
    p.Add("fixed", 50, 30);
    p.Add("limited", 100, 30);
    p.Add("free", 100, 30);
    auto attribute = p.Attribute(true);
    attribute.items[0].fixed = true;
    // The minimum lies above the even share, so the missing 75 px come out of the free item, 175 -
    // 75 = 100, and the row still ends at 400.
    attribute.items[1].minLength = 250;
    Layout layout("layout", attribute);
    layout.ApplyLayout(true);
    // 350 px shared 175/175, the first raised to its minimum; the fixed item keeps its 50.
    EXPECT_EQ(p.Bounds(), (std::vector<juce::Rectangle<int>>{{0, 0, 50, 30}, {50, 0, 250, 30}, {300, 0, 100, 30}}));
}

TEST_F(LayoutTest, LoadingStacksAColumnAndFitsThePanelAroundIt)
{
    Panel p(100, 10);
    p.Add("a", 80, 30);
    p.Add("b", 60, 40);
    p.Add("c", 70, 50);
    Layout layout("layout", p.Attribute(false));
    // The panel starts 10 px high. Loading stacks 30 + 40 + 50 = 120 and makes the panel that
    // high, while the children are widened to its 100 px.
    layout.onAllGUILoaded();
    EXPECT_EQ(p.panel.getBounds(), juce::Rectangle<int>(0, 0, 100, 120));
    EXPECT_EQ(p.Bounds(), (std::vector<juce::Rectangle<int>>{{0, 0, 100, 30}, {0, 30, 100, 40}, {0, 70, 100, 50}}));
    // The panel also records where the layout put c: unscaled in pixels, and relative as a
    // fraction of the panel, 70 of 120 for its top.
    const auto record = p.panel.GetChildLayout(*p.children[2]);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->unscaled, juce::Rectangle<double>(0, 70, 100, 50));
    EXPECT_NEAR(record->relative.getY(), 70.0 / 120.0, 1e-6);
}

TEST_F(LayoutTest, ResizingThePanelWithAFixedWidthKeepsTheNewWidthAsFixed)
{
    Panel p(300, 20);
    p.Add("a", 100, 20);
    p.Add("b", 200, 20);
    auto attribute = p.Attribute(true);
    attribute.fixedWidth = 300;
    Layout layout("layout", attribute);
    // No layout call follows, so the layout has to react to the new size by itself. The lengths
    // 100 and 200 share 600 px as 200 and 400.
    p.panel.setSize(600, 20);
    EXPECT_EQ(layout.GetFixedWidth(), 600);
    EXPECT_EQ(p.Bounds(), (std::vector<juce::Rectangle<int>>{{0, 0, 200, 20}, {200, 0, 400, 20}}));
}

TEST_F(LayoutTest, ResizeEndFollowsTheItemItNamesAndIgnoresOthers)
{
    Panel p(100, 10);
    p.Add("a", 100, 30);
    p.Add("b", 100, 40);
    Layout layout("layout", p.Attribute(false));
    const auto resizeEnd = SlotOf<void(int)>(layout, "resize-end");
    // Neither 7 nor -1 is the index of one of the two items, so the panel keeps its 10 px. Index 1
    // lays out the whole column: 30 + 40 = 70.
    resizeEnd(7);
    resizeEnd(-1);
    EXPECT_EQ(p.panel.getBounds(), juce::Rectangle<int>(0, 0, 100, 10));
    resizeEnd(1);
    EXPECT_EQ(p.panel.getBounds(), juce::Rectangle<int>(0, 0, 100, 70));
    EXPECT_EQ(p.children[1]->getY(), 30);
}

TEST_F(LayoutTest, ALayoutWhoseItemWasDestroyedDoesNothingMore)
{
    Panel p(100, 10);
    p.Add("a", 100, 30);
    p.Add("b", 100, 40);
    Layout layout("layout", p.Attribute(false));
    // From here on children[0] dangles and only children[1] may be used. Losing one item makes the
    // layout let go of its component and of the remaining item as well.
    p.panel.DeleteChild(p.children[0]);
    EXPECT_EQ(layout.GetLayoutComponent(), nullptr);
    EXPECT_TRUE(layout.GetItems().empty());
    // The slots can still be fetched and called but must not move anything: b keeps its bounds
    // even after the panel is resized.
    SlotOf<void()>(layout, "resizelayout")();
    SlotOf<void(int)>(layout, "resize-end")(0);
    layout.onAllGUILoaded();
    p.panel.setSize(500, 500);
    EXPECT_EQ(p.children[1]->getBounds(), juce::Rectangle<int>(0, 0, 100, 40));
}

class LayoutDescriptionTest : public UiTest::UiFixture
{
protected:
    LayoutDescriptionTest()
    {
        p.Add("a", 40, 20);
        p.Add("b", 60, 20);
        // A grandchild of the panel, there to be refused as an item because it is not a direct
        // child.
        p.children[0]->AddChild(std::make_unique<SmartComponent>("inner"));
        auto setup = Norvane::JuceNorvaneLib::Testing::TestSetup();
        // The setup points at the panel; p is declared before shared and so is destroyed after it.
        setup.mRootComponent = &p.panel;
        shared = std::make_unique<Norvane::JuceNorvaneLib::DeclarativeUI::SShared>(setup);
        // Lets the descriptions compute lengths: TEN*2 is 20 and TEN+5 is 15.
        shared->mVariables.emplace("TEN", 10.0);
    }

    std::unique_ptr<Layout> Create(const std::string& xml)
    {
        return Layout::Create(*files.Parse(xml), "layout", *shared);
    }

    Panel p{200, 20};
    std::unique_ptr<Norvane::JuceNorvaneLib::DeclarativeUI::SShared> shared;
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles files;
};

TEST_F(LayoutDescriptionTest, ItemsAreReadWithTheirSettings)
{
    const auto layout = Create(R"(<layout horizontal="1" listen-comps="0">
        <smartcomponent title="a" fixed-length="true" never-resize="1" min-length="TEN*2"/>
        <smartcomponent title="b" max-length="TEN+5" keep-ratio="1"/>
    </layout>)");
    ASSERT_EQ(layout->GetItems().size(), 2u);
    const LayoutItem& a = layout->GetItems()[0];
    const LayoutItem& b = layout->GetItems()[1];
    EXPECT_EQ(a.component, p.children[0]);
    EXPECT_TRUE(a.fixed && a.neverResize && !a.keepRatio);
    EXPECT_EQ(a.minLength, 20);
    // The description gives no length, so the child's width of 40 is taken, as the layout is
    // horizontal.
    EXPECT_EQ(a.length, 40.0f);
    EXPECT_TRUE(b.keepRatio && !b.fixed);
    EXPECT_EQ(b.maxLength, 15);
    // No component is named either, and the layout ends up on the root component of the setup.
    EXPECT_EQ(layout->GetLayoutComponent(), &p.panel);
    EXPECT_EQ(p.children[0]->GetLayoutMode(), SmartComponent::Fixed);
}

TEST_F(LayoutDescriptionTest, ContradictingOrUnknownSettingsAreRefused)
{
    struct Case
    {
        const char* xml;
        std::string error;
    };
    // A layout without the horizontal attribute is vertical, so fixed-width clashes with it, as
    // min-height does with a row. The value of tabbed-group is looked up as a component name too.
    // The whole text is compared, including the two spaces after "item".
    for (const Case& c : std::vector<Case>{
             {R"(<layout horizontal="1"><smartcomponent title="a" keep-ratio="1" fixed-length="1"/></layout>)",
              R"(Layout item  a: can't have both "keep-ratio" and ("fixed-length" or "min-length"))"},
             {R"(<layout><smartcomponent title="a" keep-ratio="1" min-length="1"/></layout>)",
              R"(Layout item  a: can't have both "keep-ratio" and ("fixed-length" or "min-length"))"},
             {R"(<layout><smartcomponent title="a" fixed-width="1"/></layout>)",
              "Can't have items with fixed-width in a vertical layout. Prefer to use fixed-length instead of "
              "fixed-width or fixed-height."},
             {R"(<layout horizontal="1"><smartcomponent title="a" min-height="3"/></layout>)",
              "Can't have items with min-height in an horizontal layout. Prefer to use min-length instead of "
              "min-width or min-height."},
             {R"(<layout><smartcomponent title="inner"/></layout>)",
              "The layout child component inner has not been found. Must be a DIRECT child of layout component panel"},
             {R"(<layout component="nowhere"/>)", "The layout component nowhere has not been found."},
             {R"(<layout tabbed-group="tabs"/>)", "The layout component tabs has not been found."},
             {R"(<layout><spacer/></layout>)", "[LAYOUT] Unknown node spacer"},
         })
        EXPECT_EQ(ErrorOf([&] { Create(c.xml); }), c.error) << c.xml;
}

} // namespace
