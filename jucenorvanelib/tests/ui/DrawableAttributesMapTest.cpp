#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Graphics/DrawableImage.h"
#include "Graphics/DrawableLine.h"
#include "Graphics/NDrawable.h"

#include "ExceptionText.h"
#include "ShippedFonts.h"
#include "UiTestHarness.h"

#include <CException.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using Norvane::CException;
using Norvane::JuceNorvaneLib::DeclarativeUI::AttributesMap;
using Norvane::JuceNorvaneLib::DeclarativeUI::AttributeValue;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Graphics::DrawableImage;
using Norvane::JuceNorvaneLib::Graphics::DrawableLine;
using Norvane::JuceNorvaneLib::Graphics::FilledDrawable;
using Norvane::JuceNorvaneLib::Graphics::IDrawable;
using Norvane::JuceNorvaneLib::Graphics::IScaleProvider;
using Norvane::JuceNorvaneLib::Graphics::NDrawable;
using Norvane::JuceNorvaneLib::Graphics::StrokeDrawable;
using Norvane::JuceNorvaneLib::Graphics::TextDrawable;
using Norvane::JuceNorvaneLib::Testing::MessageOf;
using Norvane::JuceNorvaneLib::Testing::ShippedFonts;

namespace {

using Names = std::set<std::string>;

const Names kFillNames{"color",           "gradient",       "gradient-size",     "gradient-type",
                       "mirror-gradient", "gradient-color", "gradient-direction"};
const Names kStrokeNames{"thickness",     "color",         "gradient",        "dash-length",       "gradient-size",
                         "gradient-type", "mirror-gradient", "gradient-color", "gradient-direction"};
const Names kTextNames{"text",
                       "text-ellipsize",
                       "text-font",
                       "text-fontsize",
                       "text-color",
                       "text-justify",
                       "text-rotate",
                       "text-rotate-style",
                       "text-multiline",
                       "text-fitted",
                       "text-fitted-max-lines",
                       "text-fitted-max-amount",
                       "text-auto-reduce-fontsize",
                       "text-uppercase",
                       "text-lowercase",
                       "text-titlecase",
                       "text-char-spacing",
                       "text-glow",
                       "text-underline",
                       "text-flip-horizontally"};
const Names kCompositeOwnNames{"title",          "border",           "border-style",
                               "rounded-corners", "rounded-corners-size", "border-offset",
                               "text",           "ellipsize",        "text-x",
                               "text-y",         "text-w",           "text-h",
                               "text-color",     "text-justify",     "text-display",
                               "fitted-max-lines", "fitted-horizontal-squeeze", "fontsize",
                               "font",           "underline",        "uppercase"};

Names NamesOf(const AttributesMap& map)
{
    Names names;
    map.ForEach([&](std::string_view name, const AttributesMap::Attribute&) { names.emplace(name); });
    return names;
}

Names Prefixed(const std::string& prefix, const Names& names)
{
    Names result;
    for (const std::string& name : names)
        result.insert(prefix + name);
    return result;
}

struct FixedScale : IScaleProvider
{
    explicit FixedScale(float value) : scale(value) {}
    float GetHorizontalScale() const override { return scale; }
    float scale;
};

struct CountingHandler : IDrawable::RepaintHandler
{
    void DrawableChanged(IDrawable&) override { ++changes; }
    int changes = 0;
};

AttributeValue Read(const IDrawable& d, const std::string& name)
{
    return d.GetAttributesMap().GetAttributeAccessor(name).getter(d);
}

void Write(IDrawable& d, const std::string& name, const AttributeValue& value)
{
    d.GetAttributesMap().GetAttributeAccessor(name).setter(d, value);
}

// What a value looks like in a failure message.
std::string Show(const AttributeValue& value)
{
    switch (value.GetKind())
    {
    case AttributeValue::Kind::Bool: return bool(value) ? "true" : "false";
    case AttributeValue::Kind::Int64: return std::to_string(std::int64_t(value));
    case AttributeValue::Kind::UInt64: return std::to_string(std::uint64_t(value)) + "u";
    case AttributeValue::Kind::Double: return std::to_string(double(value));
    case AttributeValue::Kind::Colour: return "#" + juce::Colour(value).toDisplayString(true).toStdString();
    default: return "'" + std::string(std::string_view(value)) + "'";
    }
}

TEST(DrawableAttributesMapTest, EachClassAnswersWithItsOwnNames)
{
    const Names composite = [] {
        Names all = Prefixed("bg-", kFillNames);
        all.merge(Prefixed("fg-", kFillNames));
        all.merge(Names(kTextNames));
        all.merge(Prefixed("border-", kStrokeNames));
        all.merge(Names(kCompositeOwnNames));
        return all;
    }();
    EXPECT_EQ(composite.size(), 61u);

    const FilledDrawable fill;
    const StrokeDrawable stroke;
    const DrawableLine line;
    const TextDrawable text;
    const NDrawable drawable;
    const DrawableImage image;
    const struct
    {
        const IDrawable* drawable;
        const char* mapName;
        const Names& names;
    } cases[] = {
        {&fill, "filled-drawable", kFillNames}, {&stroke, "stroke-drawable", kStrokeNames},
        {&line, "stroke-drawable", kStrokeNames}, {&text, "text-drawable", kTextNames},
        {&drawable, "drawable", composite},      {&image, "drawable", composite},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mapName);
        const AttributesMap& map = c.drawable->GetAttributesMap();
        EXPECT_EQ(map.GetName(), c.mapName);
        EXPECT_EQ(NamesOf(map), c.names);
    }
    // One map per class, shared by every drawable of it.
    EXPECT_EQ(&line.GetAttributesMap(), &stroke.GetAttributesMap());
    EXPECT_EQ(&image.GetAttributesMap(), &drawable.GetAttributesMap());
    EXPECT_EQ(&NDrawable().GetAttributesMap(), &drawable.GetAttributesMap());

    try
    {
        drawable.GetAttributesMap().GetAttributeAccessor("bg-colour");
        FAIL() << "an unknown name was found";
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "attribute bg-colour not found.");
    }
}

// What a drawable that sets nothing reads is the property's fallback, not always the declared default.
TEST(DrawableAttributesMapTest, UnsetPropertiesReadTheirFallbacks)
{
    const juce::ScopedJuceInitialiser_GUI toolkit;
    const juce::Colour none(0x00000000);
    const struct
    {
        const char* name;
        AttributeValue declared;
        AttributeValue read;
    } cases[] = {
        {"bg-color", juce::Colour(0x00FFFFFF), none},
        {"border-color", juce::Colour(0x00FFFFFF), none},
        {"text-color", juce::Colour(0xFF000000), none},
        {"bg-gradient", false, false},
        {"bg-gradient-size", 1.0f, 1.0f},
        {"bg-gradient-type", 0u, 0u},
        {"bg-gradient-color", std::string(), std::string()},
        {"fg-gradient-direction", std::string("down"), std::string("0.000000,0.000000,0.000000,1.000000")},
        {"border-thickness", 0.0f, 0.0f},
        {"border-style", 15u, 15u},
        {"rounded-corners", 0u, 0u},
        {"text-display", true, true},
        {"text-justify", 36, 36},
        {"text-fitted-max-lines", 1000, 1000},
        {"fitted-max-lines", 1000, 1000},
        {"text-fontsize", 14.0f, 14.0f},
        {"fontsize", 14.0f, 14.0f},
        {"text-font", std::string("<Sans-Serif>"), std::string("<Sans-Serif>")},
        {"font", std::string("<Sans-Serif>"), std::string("<Sans-Serif>")},
        {"text-rotate-style", 0u, 0u},
        {"title", std::string(), std::string()},
    };
    const NDrawable drawable;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto& entry = drawable.GetAttributesMap().GetAttributeAccessor(c.name);
        EXPECT_TRUE(entry.defaultValue == c.declared) << Show(entry.defaultValue);
        EXPECT_TRUE(Read(drawable, c.name) == c.read) << Show(Read(drawable, c.name));
    }
    const TextDrawable text;
    EXPECT_EQ(juce::Colour(text.GetAttributesMap().GetAttributeAccessor("text-color").defaultValue).getARGB(),
              0x00FFFFFFu);
    EXPECT_EQ(juce::Colour(Read(text, "text-color")).getARGB(), 0u);
}

TEST(DrawableAttributesMapTest, LengthsAreStoredUnscaled)
{
    const struct
    {
        const char* name;
        float unsetAtScale; // read with nothing set, scale 1.5
        bool scaled;
    } cases[] = {
        {"border-thickness", 0.0f, true},   {"border-dash-length", 0.0f, true},
        {"rounded-corners-size", 0.0f, true}, {"border-offset", 0.0f, true},
        {"text-fontsize", 21.0f, true},     {"fontsize", 21.0f, true},
        {"text-rotate", 0.0f, false},       {"text-char-spacing", 0.0f, false},
        {"text-fitted-max-amount", 0.0f, false}, {"fitted-horizontal-squeeze", 0.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FixedScale scale(1.5f);
        NDrawable normal;
        NDrawable hover;
        hover.SetParent(&normal);
        normal.SetScaleProvider(&scale);
        EXPECT_EQ(float(Read(hover, c.name)), c.unsetAtScale);

        Write(hover, c.name, 3.0f);
        EXPECT_FLOAT_EQ(float(Read(hover, c.name)), 3.0f);
        // The stored length shows once the scale is gone.
        normal.SetScaleProvider(nullptr);
        EXPECT_FLOAT_EQ(float(Read(hover, c.name)), c.scaled ? 2.0f : 3.0f);
        EXPECT_EQ(float(Read(normal, c.name)), c.name == std::string("text-fontsize") || c.name == std::string("fontsize") ? 14.0f : 0.0f);
    }
    // Without any scale provider a length is stored as given.
    StrokeDrawable stroke;
    Write(stroke, "thickness", 3.0f);
    EXPECT_EQ(stroke.GetScaledThickness(), 3.0f);
}

// Each mode is one value: its boolean entries read true for their number only, and writing false
// to any of them clears the mode.
TEST(DrawableAttributesMapTest, ModeEntriesShareOneMode)
{
    const char* const modeNames[] = {"text-multiline", "text-fitted",    "text-uppercase",
                                     "text-lowercase", "text-titlecase", "uppercase"};
    const struct
    {
        std::vector<std::pair<const char*, bool>> writes;
        Names trueAfter;
    } cases[] = {
        {{{"text-uppercase", true}}, {"text-uppercase", "uppercase"}},
        {{{"text-uppercase", true}, {"text-lowercase", false}}, {}},
        {{{"text-uppercase", true}, {"text-titlecase", true}}, {"text-titlecase"}},
        {{{"text-fitted", true}, {"text-multiline", true}}, {"text-multiline"}},
        {{{"text-multiline", true}, {"text-fitted", false}}, {}},
        {{{"text-multiline", true}, {"text-lowercase", true}}, {"text-multiline", "text-lowercase"}},
        {{{"text-titlecase", true}, {"uppercase", false}}, {}},
        {{{"text-lowercase", true}, {"uppercase", true}}, {"text-uppercase", "uppercase"}},
    };
    for (const auto& c : cases)
    {
        NDrawable normal;
        NDrawable hover;
        hover.SetParent(&normal);
        for (const auto& [name, on] : c.writes)
            Write(normal, name, on);
        for (const char* name : modeNames)
        {
            SCOPED_TRACE(std::string(name) + " after " + c.writes.front().first);
            const bool expected = c.trueAfter.contains(name);
            EXPECT_EQ(bool(Read(normal, name)), expected);
            EXPECT_EQ(bool(Read(hover, name)), expected); // inherited
        }
    }
}

TEST(DrawableAttributesMapTest, GradientWritesCopyTheInheritedGradientWithoutRepainting)
{
    CountingHandler handler;
    NDrawable normal;
    NDrawable hover;
    hover.SetParent(&normal);
    normal.SetRepaintHandler(&handler);

    Write(normal, "bg-gradient-color", std::string("0,#FF0000;1,#FFFFFF"));
    EXPECT_EQ(std::string(std::string_view(Read(hover, "bg-gradient-color"))), "0.000000,FFFF0000;1.000000,FFFFFFFF");
    Write(hover, "bg-gradient-size", 2.0f);
    EXPECT_EQ(handler.changes, 0);
    EXPECT_EQ(float(Read(hover, "bg-gradient-size")), 2.0f);
    EXPECT_EQ(float(Read(normal, "bg-gradient-size")), 1.0f);
    EXPECT_EQ(std::string(std::string_view(Read(hover, "bg-gradient-color"))), "0.000000,FFFF0000;1.000000,FFFFFFFF");
    // The hover look owns its copy now.
    Write(normal, "bg-gradient-color", std::string("#FF00FF00"));
    EXPECT_EQ(std::string(std::string_view(Read(normal, "bg-gradient-color"))), "FF00FF00");
    EXPECT_EQ(std::string(std::string_view(Read(hover, "bg-gradient-color"))), "0.000000,FFFF0000;1.000000,FFFFFFFF");
    // Painting the gradient is a separate switch.
    EXPECT_FALSE(bool(Read(hover, "bg-gradient")));

    // Any int is kept, and read back as unsigned.
    Write(hover, "fg-gradient-type", -1);
    EXPECT_EQ(std::uint64_t(Read(hover, "fg-gradient-type")), 4294967295u);
    Write(hover, "border-gradient-type", 2);
    EXPECT_EQ(hover.GetBorder().GetGradient().kind, 2);

    // A text that breaks the notation changes nothing, and the gradient stays inherited.
    NDrawable disabled;
    disabled.SetParent(&normal);
    const struct
    {
        const char* name;
        const char* text;
    } bad[] = {{"bg-gradient-color", "0,red"}, {"bg-gradient-direction", "sideways"}};
    for (const auto& b : bad)
    {
        SCOPED_TRACE(b.name);
        EXPECT_THROW(Write(disabled, b.name, std::string(b.text)), CException);
    }
    Write(normal, "bg-gradient-direction", std::string("right"));
    EXPECT_EQ(std::string(std::string_view(Read(disabled, "bg-gradient-direction"))),
              "0.000000,0.000000,1.000000,0.000000");
    EXPECT_EQ(std::string(std::string_view(Read(disabled, "bg-gradient-color"))), "FF00FF00");
}

TEST(DrawableAttributesMapTest, FontEntriesGoThroughTheFontRegistry)
{
    const juce::ScopedJuceInitialiser_GUI toolkit;
    const ShippedFonts fonts;
    CountingHandler handler;
    NDrawable normal;
    NDrawable hover;
    hover.SetParent(&normal);
    normal.SetRepaintHandler(&handler);
    Write(normal, "fontsize", 20.0f);
    const int before = handler.changes;

    Write(normal, "font", std::string("Inter-SemiBold.ttf"));
    EXPECT_EQ(handler.changes, before + 1);
    EXPECT_EQ(normal.GetTextPart().GetFont().getTypefaceName(), "Inter");
    EXPECT_EQ(float(Read(normal, "fontsize")), 20.0f); // the font's own height is not applied
    for (const char* name : {"font", "text-font"})
    {
        SCOPED_TRACE(name);
        // Read back under the name it was asked for, not the family's.
        EXPECT_EQ(std::string(std::string_view(Read(normal, name))), "Inter-SemiBold.ttf");
        EXPECT_EQ(std::string(std::string_view(Read(hover, name))), "Inter-SemiBold.ttf");
    }
    Write(normal, "text-font", std::string("Inter-SemiBold.ttf"));
    EXPECT_EQ(handler.changes, before + 1);

    Write(hover, "text-font", std::string("fontawesome-webfont.ttf"));
    EXPECT_EQ(hover.GetTextPart().GetFont().getTypefaceName(), "FontAwesome");
    EXPECT_EQ(std::string(std::string_view(Read(hover, "font"))), "fontawesome-webfont.ttf");
    EXPECT_EQ(std::string(std::string_view(Read(normal, "font"))), "Inter-SemiBold.ttf");

    try
    {
        Write(normal, "font", std::string("Missing.ttf"));
        FAIL() << "an unknown font was accepted";
    }
    catch (const CException& error)
    {
        EXPECT_EQ(MessageOf(error), "Font Missing.ttf not existing on folder fonts/");
    }
    EXPECT_EQ(std::string(std::string_view(Read(normal, "font"))), "Inter-SemiBold.ttf");
}

TEST(DrawableAttributesMapTest, ParsersAndRefusedValues)
{
    const NDrawable drawable;
    const AttributesMap& map = drawable.GetAttributesMap();
    const struct
    {
        const char* name;
        const char* text;
        AttributeValue parsed;
    } parsed[] = {
        {"rounded-corners", "tl", 5u},
        {"rounded-corners", "br", 10u},
        {"text-justify", "tl", 9},
        {"text-justify", "36", 36},
    };
    for (const auto& p : parsed)
    {
        SCOPED_TRACE(std::string(p.name) + " " + p.text);
        const auto& entry = map.GetAttributeAccessor(p.name);
        ASSERT_TRUE(entry.parser);
        const AttributeValue value = entry.parser(p.text, "knob");
        EXPECT_TRUE(value == p.parsed) << Show(value);
    }
    EXPECT_THROW(map.GetAttributeAccessor("rounded-corners").parser("tlb", "knob"), CException);
    for (const char* name : {"border-style", "bg-color", "text-rotate", "title"})
        EXPECT_FALSE(map.GetAttributeAccessor(name).parser) << name;

    const struct
    {
        const char* name;
        AttributeValue value;
    } refused[] = {
        {"bg-color", std::string("red")},
        {"text", 3},
        {"border", std::string("yes")},
        {"fitted-max-lines", std::int64_t(1) << 40},
        {"border-style", -1},
        {"rounded-corners-size", 1e300},
    };
    for (const auto& r : refused)
    {
        SCOPED_TRACE(r.name);
        NDrawable target;
        const AttributeValue before = Read(target, r.name);
        EXPECT_ANY_THROW(Write(target, r.name, r.value));
        EXPECT_TRUE(Read(target, r.name) == before);
    }
}

class DrawableStateAttributesTest : public UiTest::UiFixture
{
};

TEST_F(DrawableStateAttributesTest, HoverAndDisabledEntriesInheritUntilWritten)
{
    SmartComponent widget("knob");
    const struct
    {
        const char* name;
        AttributeValue normal;
        AttributeValue later;
        AttributeValue own;
    } cases[] = {
        {"bg-color", juce::Colour(0xFF102030), juce::Colour(0xFF405060), juce::Colour(0xFFAABBCC)},
        {"text-color", juce::Colour(0xFF000001), juce::Colour(0xFF000002), juce::Colour(0xFF000003)},
        {"border-gradient-direction", std::string("right"), std::string("up"), std::string("left")},
        {"text", std::string("a"), std::string("b"), std::string("c")},
        {"rounded-corners", 5u, 10u, 15u},
    };
    for (const char* prefix : {"hover-", "disable-"})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(prefix + std::string(c.name));
            const std::string state = prefix + std::string(c.name);
            Write(widget, c.name, c.normal);
            const AttributeValue inherited = Read(widget, state);
            EXPECT_TRUE(inherited == Read(widget, c.name)) << Show(inherited);
            Write(widget, state, c.own);
            Write(widget, c.name, c.later);
            EXPECT_FALSE(Read(widget, state) == Read(widget, c.name)) << Show(Read(widget, state));
        }
}

TEST_F(DrawableStateAttributesTest, CopiesLeaveTheTitlesOfEveryLookAlone)
{
    SmartComponent source("source");
    SmartComponent copy("copy");
    for (const char* name : {"hover-title", "disable-title"})
        Write(source, name, std::string("from source"));
    Write(source, "hover-bg-color", juce::Colour(0xFF010203));
    Write(source, "disable-font", std::string("<Monospaced>"));
    copy.CopyAttributesFrom(source);
    EXPECT_EQ(copy.GetHoverDrawable().GetTitle(), "");
    EXPECT_EQ(copy.GetDisableDrawable().GetTitle(), "");
    EXPECT_EQ(copy.GetHoverDrawable().GetBackground().GetColour(), juce::Colour(0xFF010203));
    EXPECT_EQ(std::string(std::string_view(Read(copy, "disable-font"))), "<Monospaced>");
}

} // namespace
