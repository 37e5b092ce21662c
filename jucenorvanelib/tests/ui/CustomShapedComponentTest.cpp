/*
 * Builds shapes from small descriptions and checks their outlines and painted pixels. Creation
 * reads the points and refuses unusable ones; the drawable attributes, such as border and text,
 * are applied separately through Look. The shape's outline is then asked for directly, or the
 * widget is rendered and its pixels are counted. The points define a design size that is stretched
 * to the widget's bounds, so several tests change the bounds and compare again.
 */
#include "DeclarativeUI/Builder/SShared.h"
#include "Widgets/CustomShapedComponent.h"

#include "TestSharedContext.h"
#include "UiTestHarness.h"
#include "XmlSnippet.h"
#include "ui/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Norvane::JuceNorvaneLib::DeclarativeUI::SShared;
using Norvane::JuceNorvaneLib::Widgets::CustomShapedComponent;
using Norvane::JuceNorvaneLib::Widgets::CustomShapeOptions;
namespace Testing = Norvane::JuceNorvaneLib::Testing;

class CustomShapedComponentTest : public UiTest::UiFixture
{
protected:
    // A description that is refused throws out of this call, so a test that expects an error wraps
    // the call itself.
    std::unique_ptr<CustomShapedComponent> Create(const std::string& xml)
    {
        return CustomShapedComponent::Create(*mFiles.Parse(xml), "shape", mShared);
    }

    // The widget's drawable, read as the builder reads it.
    void Look(CustomShapedComponent& shape, const std::string& attributes)
    {
        Testing::XmlSnippet xml("<look " + attributes + "/>");
        shape.Norvane::JuceNorvaneLib::Graphics::NDrawable::InitFromXML(xml.Node(), nullptr, mContext, "", false);
    }

    Testing::TestSharedContext mContext;
    // The shared context is built from the setup, so the setup has to be declared first.
    SShared::Setup mSetup = Testing::TestSetup();
    SShared mShared{mSetup};
    Testing::DescriptionFiles mFiles;
};

// A shape is closed unless the description says otherwise, so two points are too few in the first
// case but enough for the open line in the last refused one, which fails only on its cap name.
TEST_F(CustomShapedComponentTest, DescriptionsWithTooFewPointsOrAnUnknownCapAreRefused)
{
    struct Case
    {
        const char* xml;
        const char* error;
    };
    // The cases hold bare pointers into this string, so it must be a named object that outlives
    // them.
    const std::string tooFew = "CustomShapedComponent shape needs at least 2 points to be drawn, 3 points if closed";
    const std::vector<Case> cases{
        {R"(<c><point x="0" y="0"/><point x="10" y="0"/></c>)", tooFew.c_str()},
        {R"(<c closed-shape="false"><point x="0" y="0"/></c>)", tooFew.c_str()},
        {R"(<c closed-shape="false" end-cap-style="round"><point x="0" y="0"/><point x="9" y="0"/></c>)",
         "CustomShapedComponent shape has invalid end-cap-style : round"},
        {R"(<c closed-shape="false" end-cap-style="rounded"><point x="0" y="0"/><point x="9" y="0"/></c>)", "(no error)"},
        // A closed shape never reads its end cap.
        {R"(<c end-cap-style="round"><point x="0" y="0"/><point x="9" y="0"/><point x="9" y="9"/></c>)", "(no error)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Testing::ErrorOf([&] { Create(c.xml); }), c.error) << c.xml;
}

// The diagonal runs where x / 100 + y / 60 is 1. The point (10, 10) gives about 0.27 and is
// painted; (90, 50) gives about 1.73 and stays transparent although it is inside the widget's
// bounds.
TEST_F(CustomShapedComponentTest, TheOutlineKeepsItsProportionsAndPaintsInsideOnly)
{
    auto shape = Create(R"(<c><point x="0" y="0"/><point x="100" y="0"/><point x="0" y="60"/></c>)");
    shape->setBounds(0, 0, 100, 60);
    shape->GetBackground().WriteColour(juce::Colours::green);
    shape->UpdateAfterChildrenLoading();
    EXPECT_EQ(shape->GetShapeRecord().area, juce::Rectangle<float>(0, 0, 100, 60));
    const juce::Image small = UiTest::RenderSnapshot(*shape);
    EXPECT_EQ(small.getPixelAt(10, 10), juce::Colours::green);
    EXPECT_EQ(small.getPixelAt(90, 50).getAlpha(), 0); // beyond the diagonal
    // No second UpdateAfterChildrenLoading is needed: the outline follows the new bounds by
    // itself.
    shape->setBounds(0, 0, 200, 120);
    EXPECT_EQ(shape->GetShapeRecord().area, juce::Rectangle<float>(0, 0, 200, 120));
}

TEST_F(CustomShapedComponentTest, CubicCornersScaleWithTheWidget)
{
    auto shape = Create(R"(<c cubic-rounded-corners="true">
        <point x="0" y="0"/><point x="100" y="0"/><point x="100" y="50"/><point x="0" y="50"/></c>)");
    shape->setBounds(0, 0, 100, 50);
    Look(*shape, R"(bg-color="#ff008000" rounded-corners-size="10")");
    shape->UpdateAfterChildrenLoading();
    // Counts the transparent pixels that the top-left corner leaves in the top row. Only the first
    // quarter of the row is scanned, so the right corner is not counted.
    const auto cornerCut = [&] {
        const juce::Image image = UiTest::RenderSnapshot(*shape);
        int transparent = 0;
        for (int x = 0; x < image.getWidth() / 4; ++x)
            transparent += image.getPixelAt(x, 0).getAlpha() == 0 ? 1 : 0;
        return transparent;
    };
    const int atDesignSize = cornerCut();
    // The lower bound gives the next check its force. A count of 5 demands at least 8 at double
    // size, so corners that kept their old size would fail; the 2 allows for edge pixels.
    EXPECT_GE(atDesignSize, 5);
    shape->setBounds(0, 0, 200, 100);
    EXPECT_GE(cornerCut(), 2 * atDesignSize - 2);
}

// An open line encloses nothing, so its outline is empty until a border gives it a thickness. With
// 4 pixels, the line from 10 to 90 gains 2 at each end through the square caps, which gives 8 to
// 92.
TEST_F(CustomShapedComponentTest, AnOpenPolylineHasAnOutlineOnlyWithItsBorder)
{
    auto shape = Create(R"(<c closed-shape="false" end-cap-style="square"><point x="10" y="20"/><point x="90" y="20"/></c>)");
    shape->setBounds(0, 0, 100, 40);
    shape->UpdateAfterChildrenLoading();
    EXPECT_EQ(shape->GetShapeRecord().area, juce::Rectangle<float>());
    Look(*shape, R"(border="true" border-thickness="4")");
    const juce::Rectangle<float> outline = shape->GetShapeRecord().area;
    EXPECT_FLOAT_EQ(outline.getX(), 8.0f); // the square cap reaches half the thickness past the end
    EXPECT_FLOAT_EQ(outline.getRight(), 92.0f);
    EXPECT_FLOAT_EQ(outline.getHeight(), 4.0f);
    // A stroked line has no inside: inner shadows have nothing to shade.
    const auto inner = shape->GetInnerShapeRecord();
    EXPECT_EQ(inner.kind, Norvane::JuceNorvaneLib::Graphics::ShapeRecord::Rectangle);
    EXPECT_EQ(inner.area, juce::Rectangle<float>());
    EXPECT_TRUE(inner.path.isEmpty());
}

// The points may come from the description's control nodes: a loop's values reach the
// coordinates' expressions.
TEST_F(CustomShapedComponentTest, ALoopOfTheDescriptionMakesThePoints)
{
    std::unique_ptr<CustomShapedComponent> shape;
    ASSERT_NO_THROW(shape = Create(R"(<c><for src="I" from="0" to="2"><point x="I*50" y="I*I*30"/></for></c>)"));
    shape->setBounds(0, 0, 100, 120);
    shape->UpdateAfterChildrenLoading();
    EXPECT_EQ(shape->GetShapeRecord().area, juce::Rectangle<float>(0, 0, 100, 120));
}

// Its text is painted as every drawable's: not while "text-display" is off.
TEST_F(CustomShapedComponentTest, TheTextFollowsTheTextDisplaySwitch)
{
    auto shape = Create(R"(<c><point x="0" y="0"/><point x="100" y="0"/><point x="100" y="40"/><point x="0" y="40"/></c>)");
    shape->setBounds(0, 0, 100, 40);
    shape->UpdateAfterChildrenLoading();
    Look(*shape, R"(text="WWWW" text-color="#ffffffff" fontsize="30")");
    // No background is set, so the text is the only thing that can leave a pixel that is not
    // transparent.
    const auto inked = [&] {
        const juce::Image shot = UiTest::RenderSnapshot(*shape);
        int count = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
                count += shot.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        return count;
    };
    EXPECT_GT(inked(), 0);
    // All other attributes are repeated, so the switch alone accounts for the missing text.
    Look(*shape, R"(text="WWWW" text-color="#ffffffff" fontsize="30" text-display="false")");
    EXPECT_EQ(inked(), 0);
}

} // namespace
