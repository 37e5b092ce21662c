#include "ExceptionText.h"
#include "Graphics/JustificationNotation.h"
#include "Graphics/NDrawable.h"
#include "Graphics/SidesNotation.h"

#include "AllocationCounter.h"
#include "TestSharedContext.h"
#include "XmlSnippet.h"

#include <CException.h>

#include <gtest/gtest.h>

#include <new>
#include <string>

using Norvane::CException;
using Norvane::JuceNorvaneLib::Testing::MessageOf;
using Norvane::JuceNorvaneLib::DeclarativeUI::AttributeValue;
using Norvane::JuceNorvaneLib::Graphics::GetJustificationFromAttribute;
using Norvane::JuceNorvaneLib::Graphics::GetSidesFromAttribute;
using Norvane::JuceNorvaneLib::Graphics::IDrawable;
using Norvane::JuceNorvaneLib::Graphics::IScaleProvider;
using Norvane::JuceNorvaneLib::Graphics::NDrawable;
using Norvane::JuceNorvaneLib::Graphics::TextDrawable;
using Norvane::JuceNorvaneLib::Testing::TestSharedContext;
using Norvane::JuceNorvaneLib::Testing::XmlSnippet;

namespace {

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

// A component's three looks, linked as a component links them.
class NDrawableTest : public ::testing::Test
{
protected:
    NDrawableTest()
    {
        mHover.SetParent(&mNormal);
        mDisabled.SetParent(&mNormal);
        for (NDrawable* d : {&mNormal, &mHover, &mDisabled})
            d->SetRepaintHandler(&mHandler);
        mNormal.SetBounds({0, 0, 100, 40});
    }

    void Read(NDrawable& drawable, const std::string& attributes, const std::string& prefix = "",
              bool readSubBounds = false)
    {
        XmlSnippet xml("<w " + attributes + "/>");
        drawable.InitFromXML(xml.Node(), nullptr, mContext, prefix, readSubBounds);
    }

    AttributeValue Get(NDrawable& d, const char* name) { return d.GetAttributesMap().GetAttributeAccessor(name).getter(d); }
    void Set(NDrawable& d, const char* name, const AttributeValue& v)
    {
        d.GetAttributesMap().GetAttributeAccessor(name).setter(d, v);
    }

    TestSharedContext mContext;
    CountingHandler mHandler;
    NDrawable mNormal{"Knob"};
    NDrawable mHover;
    NDrawable mDisabled;
};

#ifndef TARSEL_WITHOUT_ALLOCATION_COUNTER
TEST(NDrawableConstructionTest, StartsUnsetAndAllocatesNothing)
{
    alignas(NDrawable) unsigned char storage[sizeof(NDrawable)];
    TestSupport::AllocationCounter counter;
    auto* built = new (storage) NDrawable();
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(built->GetParent(), nullptr);
    EXPECT_EQ(built->GetBackground().GetParent(), nullptr);
    EXPECT_EQ(built->GetTitle(), "");
    EXPECT_EQ(built->GetDrawingRectangle(), juce::Rectangle<float>());
    EXPECT_EQ(built->GetBorderSides(), 15u);
    EXPECT_TRUE(built->GetTextDisplay());
    EXPECT_FALSE(built->GetBorderOn());
    EXPECT_EQ(built->GetBackground().GetColour().getARGB(), 0u);
    built->~NDrawable();
}
#endif

TEST_F(NDrawableTest, LooksInheritWhatTheyLeaveUnset)
{
    Read(mNormal, R"(bg-color="#102030" border-thickness="2" text="Cutoff" text-color="#ffffff" fontsize="18")");
    Read(mHover, R"(hover-bg-color="#ff0000")", "hover-");
    EXPECT_EQ(mHover.GetBackground().GetColour(), juce::Colour(0xFFFF0000));
    EXPECT_EQ(mHover.GetBorder().GetScaledThickness(), 2.0f);
    EXPECT_EQ(mHover.GetText(), "Cutoff");
    EXPECT_EQ(mHover.GetTextPart().GetScaledFontSize(), 18.0f);
    EXPECT_EQ(mDisabled.GetBackground().GetColour(), juce::Colour(0xFF102030));

    // A later change to the normal look shows in the looks that leave it unset.
    Set(mNormal, "bg-color", juce::Colour(0xFF445566));
    EXPECT_EQ(mDisabled.GetBackground().GetColour(), juce::Colour(0xFF445566));
    EXPECT_EQ(mHover.GetBackground().GetColour(), juce::Colour(0xFFFF0000));
    EXPECT_EQ(static_cast<juce::Colour>(Get(mHover, "bg-color")), juce::Colour(0xFFFF0000));
    EXPECT_EQ(static_cast<juce::Colour>(Get(mDisabled, "bg-color")), juce::Colour(0xFF445566));
}

TEST_F(NDrawableTest, PartsFollowTheDrawingRectangle)
{
    NDrawable free;
    free.SetBounds({0, 0, 200, 100});
    Read(free, R"(x="20" y="10" w="100" h="50")", "", true);
    EXPECT_EQ(free.GetDrawingRectangle(), juce::Rectangle<float>(20, 10, 100, 50));
    free.SetBounds({0, 0, 400, 200});
    EXPECT_EQ(free.GetDrawingRectangle(), juce::Rectangle<float>(40, 20, 200, 100));
    EXPECT_EQ(free.GetBackground().GetDrawingRectangle(), juce::Rectangle<float>(0, 0, 200, 100));

    Read(mNormal, R"(text-x="10" text-w="40")");
    EXPECT_EQ(static_cast<float>(Get(mNormal, "text-x")), 10.0f);
    EXPECT_EQ(static_cast<float>(Get(mNormal, "text-w")), 40.0f);
    mNormal.SetBounds({0, 0, 200, 80});
    EXPECT_EQ(static_cast<float>(Get(mNormal, "text-w")), 80.0f);
    // The hover text takes the normal text's rectangle.
    EXPECT_EQ(static_cast<float>(Get(mHover, "text-w")), 80.0f);

    // Written before any bounds: kept as given.
    NDrawable unplaced;
    Set(unplaced, "text-w", 30.0f);
    EXPECT_EQ(static_cast<float>(Get(unplaced, "text-w")), 30.0f);
}

TEST_F(NDrawableTest, CornersAndBorders)
{
    const struct
    {
        const char* attributes;
        unsigned corners;
        bool border;
    } cases[] = {
        {R"(rounded-corners-size="6")", 15, false},
        {R"(rounded-corners-size="6" rounded-corners="b")", 2, false},
        {R"(rounded-corners-size="6" rounded-corners="0")", 15, false},
        {R"(rounded-corners="tl")", 5, false},
        {R"(border-thickness="2")", 0, true},
        {R"(border-thickness="2" border="false")", 0, false},
        {R"(border-thickness="0")", 0, false},
    };
    for (const auto& c : cases)
    {
        NDrawable drawable;
        Read(drawable, c.attributes);
        EXPECT_EQ(drawable.GetRoundedCorners(), c.corners) << c.attributes;
        EXPECT_EQ(drawable.GetBorderOn(), c.border) << c.attributes;
    }
    // An ancestor's "no border" does not stop a hover thickness from switching it on.
    Read(mNormal, R"(border="false")");
    Read(mHover, R"(hover-border-thickness="2")", "hover-");
    EXPECT_TRUE(mHover.GetBorderOn());
    EXPECT_FALSE(mNormal.GetBorderOn());
}

TEST_F(NDrawableTest, UnprefixedTextAndGradientAttributesAreReadByTheNormalLookOnly)
{
    Read(mNormal, R"(gradient-color="0,red;1,blue" uppercase="1" text-spacing="0.5" text-fitted="1" )"
                  R"(fitted-max-lines="3")");
    EXPECT_EQ(mNormal.GetBackground().GetGradient().stops.size(), 2u);
    EXPECT_EQ(mNormal.GetTextPart().GetLetterCase(), TextDrawable::UpperCase);
    EXPECT_EQ(mNormal.GetTextPart().GetCharacterSpacing(), 0.5f);
    EXPECT_EQ(mNormal.GetTextPart().GetFittedMaxLines(), 3);

    Read(mHover, R"(hover-fontsize="30" hover-text-fontsize="20")", "hover-");
    EXPECT_EQ(mHover.GetTextPart().GetScaledFontSize(), 20.0f);
}

TEST_F(NDrawableTest, TextAttributes)
{
    Read(mNormal, R"(text="hello  wORLD" text-titlecase="1" text-rotate="90" text-justify="tl" )"
                  R"(text-multiline="true" text-underline="1")");
    TextDrawable& text = mNormal.GetTextPart();
    EXPECT_EQ(text.GetDisplayText(), "Hello  World");
    EXPECT_EQ(text.GetRotation(), 1.5707965f);
    EXPECT_EQ(text.GetJustification(), 9);
    EXPECT_EQ(text.GetLayoutMode(), TextDrawable::MultiLine);
    EXPECT_TRUE(text.GetFont().isUnderlined());

    // Modes and justification are kept when a later element leaves them out.
    Read(mNormal, R"(text="x")");
    EXPECT_EQ(text.GetLayoutMode(), TextDrawable::MultiLine);
    EXPECT_EQ(text.GetJustification(), 9);
    EXPECT_FALSE(text.GetFont().isUnderlined());

    // A false underline below a true one shows none.
    Read(mNormal, R"(text-underline="1")");
    Read(mHover, R"(hover-text-underline="0")", "hover-");
    EXPECT_FALSE(mHover.GetTextPart().GetFont().isUnderlined());

    const FixedScale scale(1.5f);
    NDrawable scaled;
    scaled.SetScaleProvider(&scale);
    EXPECT_EQ(scaled.GetTextPart().GetFont().getHeight(), 21.0f);

    const struct
    {
        const char* attributes;
        const char* message;
    } errors[] = {
        {R"(text-multiline="1" text-fitted="1")", "[TextDrawable] Attributes text-multiline and text-fitted are exclusive."},
        {R"(text-uppercase="1" text-lowercase="0" text-titlecase="1")",
         "[TextDrawable] Attributes text-uppercase and text-lowercase and text-titlecase are exclusive."},
        {R"(text-rotate-style="middle")", "[TextDrawable] Invalid rotation type attribute: middle"},
        {R"(rounded-corners="tlb")", "Bad corner flag for drawable : \"tlb\"."},
    };
    for (const auto& e : errors)
    {
        NDrawable drawable;
        try
        {
            Read(drawable, e.attributes);
            ADD_FAILURE() << e.attributes;
        }
        catch (const CException& error)
        {
            EXPECT_EQ(MessageOf(error), e.message);
        }
    }
}

TEST(NotationTest, SidesAndJustification)
{
    const struct
    {
        const char* text;
        std::size_t letters;
        int sides;
    } sides[] = {{"t", 2, 1},  {"tl", 2, 5},  {"TB", 2, 3}, {"a", 2, 15},  {"1", 2, 15},
                 {"2", 2, 0},  {"0t", 2, 0},  {"tlr", 3, 13}, {"0x1", 2, 15}};
    for (const auto& s : sides)
        EXPECT_EQ(GetSidesFromAttribute(s.text, "Knob", s.letters), static_cast<unsigned>(s.sides)) << s.text;

    const struct
    {
        const char* text;
        int flags;
    } justifications[] = {{"tl", 9}, {"TL", 9}, {"36", 36}, {"0x24", 36}, {"0", 0},  {"c", 36},
                          {"cc", 36}, {"t", 12}, {"bl", 17}, {"rt", 10},   {"j", 96}, {"cl", 33}};
    for (const auto& j : justifications)
        EXPECT_EQ(GetJustificationFromAttribute(j.text, "Knob"), j.flags) << j.text;

    const struct
    {
        std::string text;
        std::string message;
    } errors[] = {
        {"x", "Unknown justification flag 'x' for drawable Knob: \"x\"."},
        {"left", "Bad justification type for drawable Knob: \"left\"."},
        {"lr", "2 horizontal flags in justification type for drawable Knob: \"lr\"."},
        {"tb", "2 vertical flags in justification type for drawable Knob: \"tb\"."},
    };
    for (const auto& e : errors)
    {
        try
        {
            GetJustificationFromAttribute(e.text, "Knob");
            ADD_FAILURE() << e.text;
        }
        catch (const CException& error)
        {
            EXPECT_EQ(MessageOf(error), e.message);
        }
    }
    try
    {
        GetSidesFromAttribute("x", "Knob", 2);
        FAIL();
    }
    catch (const CException& error)
    {
        EXPECT_EQ(MessageOf(error), "Unknown Corner flag 'x' for drawable Knob: \"x\".");
    }
    try
    {
        GetSidesFromAttribute("tlbr", "Knob", 3);
        FAIL();
    }
    catch (const CException& error)
    {
        EXPECT_EQ(MessageOf(error), "Bad corner flag for drawable Knob: \"tlbr\".");
    }
}

TEST_F(NDrawableTest, FontsGoToTheTextPart)
{
    juce::ScopedJuceInitialiser_GUI toolkit; // typefaces
    const FixedScale scale(2.0f);
    mNormal.SetScaleProvider(&scale);
    const juce::Font font = juce::Font(juce::Font::getDefaultMonospacedFontName(), 30.0f, juce::Font::bold);
    const int before = mHandler.changes;
    mNormal.SetFont(font, false);
    EXPECT_EQ(mHandler.changes, before + 1);
    EXPECT_EQ(mNormal.GetTextPart().GetFont().getTypefaceName(), font.getTypefaceName());
    EXPECT_EQ(mNormal.GetTextPart().GetScaledFontSize(), 28.0f); // the default 14, scaled
    EXPECT_TRUE(mHover.GetTextPart().GetFont().isBold());

    mNormal.SetFont(font, true);
    EXPECT_NEAR(mNormal.GetTextPart().GetScaledFontSize(), font.getHeightInPoints(), 1e-4);
}

TEST_F(NDrawableTest, TheFontAttributeNamesTheTextPartsFontAndKeepsItsSize)
{
    juce::ScopedJuceInitialiser_GUI toolkit; // typefaces
    const juce::String monospaced = juce::Font::getDefaultMonospacedFontName();
    Read(mNormal, "font=\"" + monospaced.toStdString() + "\" fontsize=\"20\"");
    EXPECT_EQ(mNormal.GetTextPart().GetFont().getTypefaceName(), monospaced);
    EXPECT_EQ(mNormal.GetTextPart().GetScaledFontSize(), 20.0f);
    // A later element without a font keeps it; the same font again does not notify.
    Read(mNormal, R"(text="x")");
    EXPECT_EQ(mNormal.GetTextPart().GetFont().getTypefaceName(), monospaced);
    const int before = mHandler.changes;
    Read(mNormal, "font=\"" + monospaced.toStdString() + "\"");
    EXPECT_EQ(mHandler.changes, before);
    // A prefixed look does not read the plain attribute.
    Read(mHover, "font=\"" + juce::Font::getDefaultSerifFontName().toStdString() + "\"", "hover-");
    EXPECT_EQ(mHover.GetTextPart().GetFont().getTypefaceName(), monospaced);
}

TEST_F(NDrawableTest, MapEntriesScaleAndNotify)
{
    const FixedScale scale(2.0f);
    mNormal.SetScaleProvider(&scale);
    Set(mNormal, "rounded-corners-size", 8.0f);
    EXPECT_EQ(static_cast<float>(Get(mNormal, "rounded-corners-size")), 8.0f);
    EXPECT_EQ(mHover.GetScaledCornerSize(), 8.0f);

    const int before = mHandler.changes;
    Set(mNormal, "text", std::string("a"));
    Set(mNormal, "text", std::string("a"));
    EXPECT_EQ(mHandler.changes, before + 1);

    EXPECT_EQ(static_cast<juce::Colour>(Get(mNormal, "text-color")).getARGB(), 0u);
    EXPECT_EQ(static_cast<juce::Colour>(mNormal.GetAttributesMap().GetAttributeAccessor("text-color").defaultValue)
                  .getARGB(),
              0xFF000000u);
}

TEST_F(NDrawableTest, PaintsBackgroundBorderAndForeground)
{
    Read(mNormal, R"(bg-color="#0000ff" border-thickness="2" border-color="#ff0000" fg-color="#8000ff00")");
    juce::Image image(juce::Image::ARGB, 100, 40, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        mNormal.Draw(g);
    }
    // Inside: blue under half-transparent green; on the edge: the red border under the green.
    const juce::Colour inside = image.getPixelAt(50, 20);
    EXPECT_EQ(inside.getAlpha(), 0xFF);
    EXPECT_NEAR(inside.getGreen(), 0x80, 2);
    EXPECT_NEAR(inside.getBlue(), 0x7F, 2);
    EXPECT_NEAR(image.getPixelAt(50, 0).getRed(), 0x7F, 2);
}

} // namespace
