/*
 * Checks a wrapper that draws a glow around its single child: the rendered pixels, the outline it
 * follows, the thickness and the errors for bad content. Wrap assembles a wrapper and its children
 * by hand but leaves out the last loading step, so each test calls UpdateAfterChildrenLoading
 * itself and can expect it to fail. After that the tests either render a snapshot and look at
 * pixels outside the child, or ask the wrapper for its outline and thickness. The element tests go
 * through Glower::Create instead, with parsed XML.
 */
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SmartComponent.h"
#include "LookAndFeel/NLookAndFeel.h"
#include "Widgets/Glower.h"

#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::DeclarativeUI::SShared;
using Norvane::JuceNorvaneLib::Graphics::IScaleProvider;
using Norvane::JuceNorvaneLib::LookAndFeel::NLookAndFeel;
using Norvane::JuceNorvaneLib::Widgets::Glower;
namespace Testing = Norvane::JuceNorvaneLib::Testing;

namespace {

// Covers columns 40 to 139 and rows 30 to 89. In a 200 x 140 wrapper this leaves at least 30
// pixels free on every side, more than the glow of thickness 8 needs.
const juce::Rectangle<int> kChildBounds(40, 30, 100, 60);
const juce::Colour kGlowColour(0xFF00FF00);

// A scale that stays the same. Components get it by pointer, so it has to live as long as it is
// set on one.
struct FixedScale : IScaleProvider
{
    explicit FixedScale(float value) : scale(value) {}
    float GetHorizontalScale() const override { return scale; }
    float scale;
};

class GlowerTest : public UiTest::UiFixture
{
protected:
    // The glow is drawn by the process-wide look and feel: released while the toolkit is still up.
    ~GlowerTest() override { NLookAndFeel::DestroyInstance(); }

    // A 200 x 140 wrapper around children of kChildBounds, as the builder leaves it.
    std::unique_ptr<Glower> Wrap(float thickness = 8.0f, int children = 1, int height = 140)
    {
        // The child count is not checked here, which lets a test ask for zero or two children.
        // They are named child0, child1 and so on, and share the same bounds.
        auto wrapper = std::make_unique<Glower>("glow", thickness, kGlowColour);
        wrapper->setBounds(0, 0, 200, height);
        for (int i = 0; i < children; ++i)
        {
            auto child = std::make_unique<SmartComponent>("child" + std::to_string(i));
            // The reference is taken before the move, because the unique_ptr is empty once
            // AddChild has it and the component is still needed for the JUCE hierarchy.
            SmartComponent& added = *child;
            added.setBounds(kChildBounds);
            wrapper->AddChild(std::move(child));
            wrapper->addAndMakeVisible(added);
        }
        return wrapper;
    }

    // Needs a wrapper made with at least one child, since the result of the search is
    // dereferenced.
    SmartComponent& Child(Glower& wrapper) { return *wrapper.FindChild("child0", false); }

    // Declared before mShared, which is built from it: members are initialised in the order of
    // their declaration.
    SShared::Setup mSetup = Testing::TestSetup();
    SShared mShared{mSetup};
    Testing::DescriptionFiles mFiles;
};

int GlowPixelsOutsideChild(const juce::Image& snapshot)
{
    // A pixel counts with any alpha above 0, however faint. The child's own area is left out, so
    // what it paints does not matter.
    int count = 0;
    for (int y = 0; y < snapshot.getHeight(); ++y)
        for (int x = 0; x < snapshot.getWidth(); ++x)
            if (!kChildBounds.contains(x, y) && snapshot.getPixelAt(x, y).getAlpha() > 0)
                ++count;
    return count;
}

TEST_F(GlowerTest, SnapshotsShowTheGlowAroundTheChild)
{
    auto wrapper = Wrap();
    wrapper->UpdateAfterChildrenLoading();
    const juce::Image snapshot = UiTest::RenderSnapshot(*wrapper);
    // A band around the whole outline, a few pixels wide on every side.
    EXPECT_GT(GlowPixelsOutsideChild(snapshot), 3 * 2 * (100 + 60));
    // The centre is (90, 60). getBottom and getRight lie one past the last pixel, so the offsets
    // -2 and +1 below both pick the second pixel outside: rows 28 and 91, columns 38 and 141.
    const int midX = kChildBounds.getCentreX();
    const int midY = kChildBounds.getCentreY();
    for (const juce::Point<int> near : {juce::Point<int>(midX, kChildBounds.getY() - 2),
                                        juce::Point<int>(midX, kChildBounds.getBottom() + 1),
                                        juce::Point<int>(kChildBounds.getX() - 2, midY),
                                        juce::Point<int>(kChildBounds.getRight() + 1, midY)})
    {
        SCOPED_TRACE(near.toString());
        const juce::Colour pixel = snapshot.getPixelAt(near.x, near.y);
        // The glow colour is pure green, so a lit pixel has alpha but neither red nor blue.
        EXPECT_GT(pixel.getAlpha(), 0);
        EXPECT_EQ(pixel.getRed(), 0);
        EXPECT_EQ(pixel.getBlue(), 0);
    }
    // Fading with the distance from the outline, nothing far away.
    EXPECT_GT(snapshot.getPixelAt(midX, kChildBounds.getY() - 1).getAlpha(),
              snapshot.getPixelAt(midX, kChildBounds.getY() - 3).getAlpha());
    // Both points are far outside the thickness of 8: one near the wrapper's corner, the other 20
    // pixels above the child.
    EXPECT_EQ(snapshot.getPixelAt(5, 5).getAlpha(), 0);
    EXPECT_EQ(snapshot.getPixelAt(midX, kChildBounds.getY() - 20).getAlpha(), 0);

    // The thickness follows the wrapper's height.
    EXPECT_FLOAT_EQ(wrapper->GetGlowThickness(), 8.0f);
    // Twice the design height of 140 doubles the thickness, 8 * 280 / 140 = 16, while the width
    // stays as it was.
    wrapper->setSize(200, 280);
    EXPECT_FLOAT_EQ(wrapper->GetGlowThickness(), 16.0f);
}

TEST_F(GlowerTest, TheOutlineFollowsTheChildsCorners)
{
    // One pixel inside the child's corner at (40, 30). A corner of radius 10 has its centre at
    // (50, 40), about 12.7 away, so rounding cuts this point off. nearTopLeft is only about 7.1
    // from that centre and stays inside.
    const juce::Point<float> topLeft(41.0f, 31.0f);
    const juce::Point<float> bottomLeft(41.0f, 89.0f);
    const juce::Point<float> nearTopLeft(45.0f, 35.0f);
    // An empty optional leaves that attribute of the child unset, which differs from setting it to
    // 0. Each entry of inside pairs a point with whether the outline must contain it.
    struct Case
    {
        const char* what;
        std::optional<unsigned> corners;
        std::optional<float> size;
        float scale;
        std::vector<std::pair<juce::Point<float>, bool>> inside;
    };
    const std::vector<Case> cases{
        {"no corners", std::nullopt, 10.0f, 1.0f, {{topLeft, true}, {bottomLeft, true}}},
        {"all corners", 15u, 10.0f, 1.0f, {{topLeft, false}, {bottomLeft, false}, {nearTopLeft, true}}},
        {"corners without size", 15u, std::nullopt, 1.0f, {{topLeft, true}, {bottomLeft, true}}},
        // Either side of a corner rounds it: the top side rounds both top corners.
        {"top side", 1u, 10.0f, 1.0f, {{topLeft, false}, {bottomLeft, true}, {{139.0f, 31.0f}, false}}},
        {"left side", 4u, 10.0f, 1.0f, {{topLeft, false}, {bottomLeft, false}, {{139.0f, 31.0f}, true}}},
        // The corner size is scaled like every drawable length.
        {"scaled size", 15u, 10.0f, 2.0f, {{nearTopLeft, false}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto wrapper = Wrap();
        wrapper->UpdateAfterChildrenLoading();
        SmartComponent& child = Child(*wrapper);
        const FixedScale scale(c.scale);
        child.SetScaleProvider(&scale);
        if (c.corners)
            child.GetAttributesMap().GetAttributeAccessor("rounded-corners").setter(child, *c.corners);
        // The setter gets the scaled length, 10 * 2 = 20 in the last case. A corner of radius 20
        // has its centre at (60, 50), about 21.2 from nearTopLeft, so the point that was inside at
        // scale 1 is now cut off.
        if (c.size)
            child.GetAttributesMap().GetAttributeAccessor("rounded-corners-size").setter(child, *c.size * c.scale);
        const juce::Path outline = wrapper->GetGlowOutline();
        // Rounding takes away corners but never moves the sides, so the bounds match the child in
        // every case. They are in the wrapper's coordinates.
        EXPECT_EQ(outline.getBounds(), kChildBounds.toFloat());
        for (const auto& [point, inside] : c.inside)
            EXPECT_EQ(outline.contains(point), inside) << point.toString();
        // The scale is a local declared after the wrapper and is destroyed first, so the child
        // must let go of the pointer before the end of the loop body.
        child.SetScaleProvider(nullptr);
    }
}

TEST_F(GlowerTest, ExactlyOneChildIsWrapped)
{
    // One case on each side of the only accepted count.
    for (int children : {0, 2})
    {
        auto wrapper = Wrap(8.0f, children);
        EXPECT_EQ(Testing::ErrorOf([&] { wrapper->UpdateAfterChildrenLoading(); }),
                  "Glower component glow must have only one child.")
            << children;
        // Painting a wrapper that could not be loaded draws no glow and throws nothing.
        EXPECT_EQ(GlowPixelsOutsideChild(UiTest::RenderSnapshot(*wrapper)), 0) << children;
    }
}

TEST_F(GlowerTest, AWrapperWithoutHeightKeepsItsDesignThickness)
{
    // Height 0 offers nothing to relate the thickness to. The first real height then leaves it at
    // 8 instead of scaling it.
    auto wrapper = Wrap(8.0f, 1, 0);
    wrapper->UpdateAfterChildrenLoading();
    EXPECT_FLOAT_EQ(wrapper->GetGlowThickness(), 8.0f);
    wrapper->setSize(200, 140);
    EXPECT_FLOAT_EQ(wrapper->GetGlowThickness(), 8.0f);
    EXPECT_GT(GlowPixelsOutsideChild(UiTest::RenderSnapshot(*wrapper)), 0);
}

TEST_F(GlowerTest, TheElementNeedsThicknessAndColour)
{
    struct Case
    {
        const char* xml;
        const char* error;
    };
    // Each of the first two rows lacks one attribute and names it in the error. The last has both,
    // and "(no error)" is the text for a call that threw nothing.
    const std::vector<Case> cases{
        {R"(<glower glow-color="#ff0000"/>)", "glow: Attribute (glow-thickness) required not defined"},
        {R"(<glower glow-thickness="3"/>)", "glow: Attribute (glow-color) required not defined"},
        {R"(<glower glow-thickness="3" glow-color="#ff0000"/>)", "(no error)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Testing::ErrorOf([&] { Glower::Create(*mFiles.Parse(c.xml), "glow", mShared); }), c.error) << c.xml;

    // The thickness may be an expression, here 2*3 = 6. Eight colour digits are read with alpha
    // first, so 80 is the alpha and FF the red.
    auto glower = Glower::Create(*mFiles.Parse(R"(<glower glow-thickness="2*3" glow-color="#80FF0000"/>)"), "glow", mShared);
    EXPECT_EQ(glower->GetGlowColour(), juce::Colour(0x80FF0000));
    EXPECT_FLOAT_EQ(glower->GetGlowThickness(), 6.0f);
}

} // namespace
