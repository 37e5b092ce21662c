/*
 * Tests the harness's own helpers: snapshots, pixel checks, the tree dump and the XML entry point.
 * The components are small and filled with flat colours, so the expected result at each sampled
 * pixel follows from the bounds alone. The root components are never made visible, which does not
 * stop a snapshot but does show up as "(hidden)" in the dumps.
 */
#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Fills its whole area with one colour, so a pixel tells which panel painted there last.
class Panel : public juce::Component
{
public:
    explicit Panel(juce::Colour colour) : mColour(colour) {}
    void paint(juce::Graphics& g) override { g.fillAll(mColour); }

private:
    juce::Colour mColour;
};

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class UiTestHarnessTest : public UiTest::UiFixture
{
};

TEST_F(UiTestHarnessTest, SnapshotPaintsChildrenOverTheirParentWithoutADisplay)
{
    Panel root(juce::Colours::red);
    root.setName("root");
    root.setBounds(0, 0, 20, 10);
    Panel child(juce::Colours::blue);
    child.setName("child");
    // The child covers x 10 to 19 and y 0 to 4, so (15, 2) is blue while (15, 7), just below it,
    // still shows the red parent.
    child.setBounds(10, 0, 10, 5);
    root.addAndMakeVisible(child);

    const juce::Image snapshot = UiTest::RenderSnapshot(root);

    EXPECT_EQ(snapshot.getWidth(), 20);
    EXPECT_TRUE(UiTest::PixelIs(snapshot, 2, 2, juce::Colours::red));
    EXPECT_TRUE(UiTest::PixelIs(snapshot, 15, 2, juce::Colours::blue));
    EXPECT_TRUE(UiTest::PixelIs(snapshot, 15, 7, juce::Colours::red));
    EXPECT_FALSE(UiTest::PixelIs(snapshot, 15, 2, juce::Colours::red));
    // x = 25 lies outside the 20 pixel wide image, which PixelIs reports as a failure before it
    // reads any pixel.
    EXPECT_FALSE(UiTest::PixelIs(snapshot, 25, 2, juce::Colours::red));

    // An empty area stands for the whole component. At scale 2 the pixel (35, 5) falls at about
    // (17, 2) in component coordinates, inside the child.
    const juce::Image scaled = UiTest::RenderSnapshot(root, {}, 2.0f);
    EXPECT_EQ(scaled.getWidth(), 40);
    EXPECT_TRUE(UiTest::PixelIs(scaled, 35, 5, juce::Colours::blue));
}

TEST_F(UiTestHarnessTest, RenderWithAndTreeDump)
{
    const juce::Image image = UiTest::RenderWith(8, 8, [](juce::Graphics& g) {
        g.setColour(juce::Colours::green);
        g.fillRect(0, 0, 4, 8);
    });
    EXPECT_TRUE(UiTest::PixelIs(image, 1, 1, juce::Colours::green));
    EXPECT_TRUE(UiTest::PixelIs(image, 6, 1, juce::Colours::transparentBlack));

    Panel root(juce::Colours::red);
    root.setName("root");
    root.setBounds(0, 0, 20, 10);
    Panel shown(juce::Colours::blue);
    shown.setName("shown");
    shown.setBounds(1, 2, 3, 4);
    root.addAndMakeVisible(shown);
    juce::Component hidden("hidden");
    shown.addChildComponent(hidden);

    // Positions are relative to the parent. The root and the innermost component are marked hidden
    // because a JUCE component starts invisible and addChildComponent, unlike addAndMakeVisible,
    // leaves it so.
    EXPECT_EQ(UiTest::DumpTree(root), "root [(anonymous namespace)::Panel] 0,0 20x10 (hidden)\n"
                                      "  shown [(anonymous namespace)::Panel] 1,2 3x4\n"
                                      "    hidden [juce::Component] 0,0 0x0 (hidden)\n");
}

TEST_F(UiTestHarnessTest, TreeFromXmlGoesThroughTheGivenBuilder)
{
    // Reads only the attributes, so the element's tag name plays no part in this test.
    const UiTest::TreeBuilder builder = [](const juce::XmlElement& element) {
        auto component = std::make_unique<juce::Component>(element.getStringAttribute("name"));
        component->setSize(element.getIntAttribute("w"), element.getIntAttribute("h"));
        return component;
    };
    const auto tree = UiTest::BuildFromXml(R"(<smartcomponent name="panel" w="30" h="20"/>)", builder);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(UiTest::DumpTree(*tree), "panel [juce::Component] 0,0 30x20 (hidden)\n");
}

} // namespace
