#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Graphics/NDrawable.h"
#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;

class SmartComponentSchemaTest : public UiTest::UiFixture
{
};

void Write(SmartComponent& c, const char* name, const AttributeValue& value)
{
    c.GetAttributesMap().GetAttributeAccessor(name).setter(c, value);
}

TEST_F(SmartComponentSchemaTest, EveryOwnAttributeAndBothStatePrefixesExist)
{
    const AttributesMap& map = SmartComponent("w").GetAttributesMap();
    EXPECT_EQ(map.GetName(), "smartcomponent");
    const char* own[] = {"title", "x", "y", "w", "h", "bg-image", "bg-image-hover", "disable-bg-image",
                         "bg-image-margin-x", "bg-image-margin-y", "bg-image-corners", "hover-color", "disable",
                         "tooltip", "react-to-mouse-when-disabled", "bg-disable-color", "text-disable-color",
                         "border-disable-color", "url", "tooltip-delay-ms", "check-bounds", "should-save-bounds",
                         "alpha-hit-test", "alpha-hit-test-threshold", "intercept-mouse", "allow-click-on-children",
                         "hide", "is-resizing", "using-scale", "using-desktop-scale", "save-buffer-to-image",
                         "is-opaque", "fit-height-to-text", "fit-width-to-text", "padding-for-fit-to-text", "flex",
                         "flex-order", "flex-margin-left", "flex-margin-right", "flex-margin-top",
                         "flex-margin-bottom", "min-width", "max-width", "min-height", "max-height", "align-self",
                         "force-scale-resize", "bring-to-front-on-click", "juceRepaintOnMouseActivity"};
    EXPECT_EQ(std::size(own), 49u);
    for (const char* name : own)
        EXPECT_NE(map.Find(name), nullptr) << name;
    Norvane::JuceNorvaneLib::Graphics::NDrawable().GetAttributesMap().ForEach([&](std::string_view name, const auto&) {
        EXPECT_NE(map.Find("hover-" + std::string(name)), nullptr) << name;
        EXPECT_NE(map.Find("disable-" + std::string(name)), nullptr) << name;
    });
}

TEST_F(SmartComponentSchemaTest, FitFlagsExcludeEachOtherOnlyWhenSet)
{
    SmartComponent widget("w");
    const auto read = [&](const char* name) { return bool(widget.GetAttributesMap().GetAttributeAccessor(name).getter(widget)); };
    Write(widget, "fit-width-to-text", true);
    Write(widget, "fit-height-to-text", true);
    EXPECT_FALSE(read("fit-width-to-text"));
    Write(widget, "fit-width-to-text", false);
    EXPECT_TRUE(read("fit-height-to-text"));
}

TEST_F(SmartComponentSchemaTest, CopiesKeepTheirOwnTitleAndStateLooksStayApart)
{
    SmartComponent source("source"), copy("copy");
    Write(source, "hover-bg-color", juce::Colour(0xFF010203));
    Write(source, "tooltip-delay-ms", 12);
    copy.CopyAttributesFrom(source);
    EXPECT_EQ(copy.getName(), "copy");
    EXPECT_EQ(copy.GetHoverDrawable().GetBackground().GetColour(), juce::Colour(0xFF010203));
    EXPECT_EQ(int(copy.GetAttributesMap().GetAttributeAccessor("tooltip-delay-ms").getter(copy)), 12);
    EXPECT_NE(copy.GetBackground().GetColour(), juce::Colour(0xFF010203)); // the normal look is untouched
}

TEST_F(SmartComponentSchemaTest, SchemaReadsAndWritesBoundsLayoutModeAndTitle)
{
    SmartComponent widget("widget");
    widget.setBounds(1, 2, 3, 4);
    const auto read = [&](const char* name) { return widget.GetAttributesMap().GetAttributeAccessor(name).getter(widget); };
    EXPECT_EQ(int(read("x")), 1);
    EXPECT_EQ(int(read("h")), 4);
    EXPECT_EQ(int(read("tooltip-delay-ms")), 350);
    Write(widget, "using-scale", true);
    Write(widget, "using-scale", false); // false leaves the mode
    EXPECT_TRUE(bool(read("using-scale")));
    EXPECT_TRUE(bool(read("is-resizing")));
    Write(widget, "title", std::string("renamed"));
    EXPECT_EQ(widget.getName(), "renamed");
    EXPECT_THROW(Write(widget, "x", std::string("ten")), std::invalid_argument);
    EXPECT_EQ(widget.getX(), 1);
}

} // namespace
