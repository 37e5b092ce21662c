/*
 * Writes image strips whose frames have known colours, builds sliders from XML that names them,
 * and checks the chosen frame both through the slider's own accessors and in the painted pixels. A
 * test first builds an element, then moves a parameter with mStore.SetFromHost, then reads the
 * frame, the glyph layout or a snapshot; the slider lookups need a successful build before them.
 * The digit tests derive from the image fixture to reuse its strip writer and error accessor, and
 * treat each glyph as one more frame of a strip. Refused descriptions are checked by the message
 * the builder leaves behind.
 */
#include "Widgets/Sliders/views/ImageSlider.h"
#include "Widgets/Sliders/views/ImageTextSlider.h"

#include "SlidersBuildFixture.h"
#include "ui/ImageTestSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace SlidersTest;

// Frame n of the strips below is filled with red n * 3, so a pixel tells the frame drawn.
juce::Colour FrameColour(int n)
{
    // The red channel is one byte, so frames up to 85 (85 * 3 = 255) stay distinct; 86 would wrap
    // round to red 2 and read back as frame 0.
    return juce::Colour(static_cast<juce::uint8>(n * 3), 0, 0);
}

int FrameOfPixel(juce::Colour c)
{
    // Integer division undoes the factor of 3 and absorbs a channel that is one or two too high:
    // red 99, 100 and 101 all give frame 33.
    return c.getRed() / 3;
}

// Frames are numbered from 1 here, as GetCurrentFrame numbers them. Frame 0 is therefore never
// painted by StripOf, and a black or empty pixel reads as 0 and cannot pass for a frame.
class ImageSliderTest : public BuildFixture
{
protected:
    // A strip of count frames of 10 x 20 pixels.
    std::string StripOf(const std::string& name, int count, int w = 10, int h = 20)
    {
        std::vector<std::string> frames;
        for (int n = 1; n <= count; ++n)
            frames.push_back(ImageTest::Encode(ImageTest::Solid(w, h, FrameColour(n)), juce::PNGImageFormat()));
        // The name matters as well as the content: when the element has no image-nb, the slider
        // takes its frame count from the number at the end of the name, so callers keep count and
        // name in step ("k_4.nstr" with 4).
        return mFolder.Write(name, ImageTest::Strip(frames));
    }
    bool BuildImage(const std::string& attributes, const std::string& type = "")
    {
        // The title "i" is the key Image() looks the slider up by, and it also appears in the
        // expected error messages. Without a type argument the attribute is still written, but
        // empty.
        return BuildWithStore(R"(<imageslider title="i" param="Level" x="0" y="0" type=")" + type + "\" " + attributes
                              + "/>");
    }
    // The slider is looked up at each call, so a test that builds again in a loop does not hold on
    // to one from an earlier build. The cast to a reference throws std::bad_cast if the element
    // produced another kind of slider.
    S::ImageSlider& Image() { return dynamic_cast<S::ImageSlider&>(*Slider("i")); }
    std::string Error() const { return mStoreBuilder->GetLastError(); }
    // The frames are one solid colour, so a single pixel inside the slider is enough to identify
    // the one painted.
    int ShownFrame() { return FrameOfPixel(UiTest::RenderSnapshot(Image()).getPixelAt(2, 2)); }
};

// The frame follows the value, through the table when there is one, and the painted frame is the
// selected one.
TEST_F(ImageSliderTest, TheValueSelectsTheFrame)
{
    const std::string strip = StripOf("knob_64.nstr", 64);
    struct Case
    {
        std::string attributes;
        float value;
        int frame;
    };
    // Without a table the expected frame is the whole part of value * count, plus 1, held at the
    // count: 0.5 * 64 = 32 gives 33, 0.99 * 64 = 63.36 gives 64, and 1.0 would give 65 but stops
    // at 64. The table's entries act as evenly spaced points joined by straight lines: with 0,
    // 0.25, 1 the value 0.25 becomes 0.125, and 0.125 * 10 = 1.25 gives frame 2; 0.75 becomes
    // 0.625 and gives frame 7. Here image-nb="10" takes precedence over the 64 in the strip's
    // name.
    const std::vector<Case> cases{
        {"", 0.0f, 1},
        {"", 0.5f, 33},
        {"", 0.99f, 64},
        {"", 1.0f, 64},
        {R"(reverse="1")", 0.0f, 64},
        {R"(image-nb="10" image-mapping-table="0, 0.25, 1")", 0.25f, 2},
        {R"(image-nb="10" image-mapping-table="0, 0.25, 1")", 0.75f, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes + " at " + std::to_string(c.value));
        ASSERT_TRUE(BuildImage("image=\"" + strip + "\" " + c.attributes)) << Error();
        mStore.SetFromHost(kSliderLevel, c.value);
        EXPECT_EQ(Image().GetCurrentFrame(), c.frame);
        EXPECT_EQ(ShownFrame(), c.frame);
    }
    // An open side takes one frame's, not the whole strip's.
    Image().setBounds(3, 4, 0, 0);
    Image().SetSizeFromStrip("image");
    EXPECT_EQ(Image().getBounds(), juce::Rectangle<int>(3, 4, 10, 20));
}

// With four frames 0.6 * 4 = 2.4 selects frame 3. The slider is bound to Level alone, so a notice
// carrying Cutoff's id must not make it recompute or reset the frame.
TEST_F(ImageSliderTest, AChangeOfAnotherParameterLeavesTheFrame)
{
    ASSERT_TRUE(BuildImage(R"(image=")" + StripOf("k_4.nstr", 4) + R"(")")) << Error();
    mStore.SetFromHost(kSliderLevel, 0.6f);
    ASSERT_EQ(Image().GetCurrentFrame(), 3);
    Image().OnParamValueChanged(kSliderCutoff);
    EXPECT_EQ(Image().GetCurrentFrame(), 3);
}

// Each case breaks one rule and keeps the rest valid, so that the message can only come from that
// rule. The missing files have names ending in _4, so their count is readable and the absent file
// is what fails; plain.png exists but carries no number, so the count is what fails.
TEST_F(ImageSliderTest, BadStripsAndTablesAreRefusedWithTheirMessages)
{
    const std::string strip = StripOf("k_4.nstr", 4);
    const std::string plain = mFolder.Write("plain.png", ImageTest::Png(10, 10));
    struct Case
    {
        std::string attributes;
        std::string message;
    };
    // The table cases separate two checks: "0.5, 0.2" is inside 0 to 1 but falls, while "-0.1, 1"
    // and "0, 1.5" rise but leave the range.
    const std::vector<Case> cases{
        {"", "i: Attribute (image) required not defined"},
        {R"(image=")" + plain + R"(")", "i: Attribute (image-nb) required not defined"},
        {R"(image="nowhere_4.nstr")", "Can't find image strip nowhere_4.nstr for slider i"},
        {R"(image=")" + strip + R"(" hover-image="nohover_4.nstr")",
         "Can't find (hover) image strip nohover_4.nstr for slider i"},
        {R"(image=")" + strip + R"(" marker-image="nomark_4.nstr")",
         "Can't find marker image strip nomark_4.nstr for slider i"},
        {R"(image=")" + strip + R"(" marker-image=")" + plain + R"(")",
         "i: Attribute (marker-image-nb) required not defined"},
        {R"(image=")" + strip + R"(" image-mapping-table="0.5, 0.2")", "TablePotardMapping: table is not striclty increasing."},
        {R"(image=")" + strip + R"(" image-mapping-table="-0.1, 1")",
         "Can't read attribute image-mapping-table (must be bounded between 0 and 1) for slider i"},
        {R"(image=")" + strip + R"(" image-mapping-table="0, 1.5")",
         "Can't read attribute image-mapping-table (must be bounded between 0 and 1) for slider i"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        EXPECT_FALSE(BuildImage(c.attributes));
        // The expected text may stand anywhere in the error, but it is compared letter for letter,
        // so a change of wording in the slider has to be made here too.
        EXPECT_NE(Error().find(c.message), std::string::npos) << Error();
    }
}

// The count is the number after the underscore in the file name, or the whole name without its
// extension when there is no underscore ("12.png" gives 12). Folders are ignored, so
// "dir_3/knob.png" has no count; an extension is not needed and a plus sign is accepted. Text that
// is not entirely a number, such as "x64" or nothing at all, gives -1, which stands for "no
// count".
TEST_F(ImageSliderTest, TheFrameCountComesFromTheNameWhenNotGiven)
{
    struct Case
    {
        const char* name;
        int count;
    };
    for (const Case& c : std::vector<Case>{{"knob_64.png", 64},
                                           {"dir_3/knob.png", -1},
                                           {"a/knob_+5", 5},
                                           {"knob_x64.png", -1},
                                           {"knob.png", -1},
                                           {"knob_.png", -1},
                                           {"12.png", 12}})
        EXPECT_EQ(S::ImageSlider::FrameCountFromName(c.name), c.count) << c.name;
}

// An explicit count of zero wins over the 4 in the name. At 0.7 four frames would give frame 3;
// with none the current frame rests at 1, and painting must leave the pixel fully transparent
// instead of drawing that frame. The element gives w and h itself, so there is an area to take a
// snapshot of.
TEST_F(ImageSliderTest, NoFramesDrawNothing)
{
    ASSERT_TRUE(BuildImage(R"(image=")" + StripOf("k_4.nstr", 4) + R"(" image-nb="0" w="10" h="20")")) << Error();
    mStore.SetFromHost(kSliderLevel, 0.7f);
    EXPECT_EQ(Image().GetCurrentFrame(), 1);
    EXPECT_EQ(UiTest::RenderSnapshot(Image()).getPixelAt(2, 2).getAlpha(), 0);
}

// Clicks land where the current frame is opaque enough; the hover strip is shown but never tested.
TEST_F(ImageSliderTest, HitsFollowTheNormalFramesAlphaAndHoverShowsTheHoverStrip)
{
    // The frame is two pixels wide and is stretched to 20 x 10, so x from 0 to 9 falls on the
    // pixel with alpha 63 and x from 10 to 19 on the one with alpha 64. The points at x = 5 and x
    // = 15 thus stand on either side of the threshold.
    juce::Image frame = ImageTest::Solid(2, 1, juce::Colour::fromRGBA(255, 255, 255, 63));
    frame.setPixelAt(1, 0, juce::Colour::fromRGBA(255, 255, 255, 64));
    const std::string strip =
        mFolder.Write("alpha_1.nstr", ImageTest::Strip({ImageTest::Encode(frame, juce::PNGImageFormat())}));
    const std::string hover = mFolder.Write(
        "hov_1.nstr", ImageTest::Strip({ImageTest::Encode(ImageTest::Solid(2, 1, juce::Colours::blue), juce::PNGImageFormat())}));
    ASSERT_TRUE(BuildImage(R"(image=")" + strip + R"(" hover-image=")" + hover + R"(" w="20" h="10")")) << Error();
    S::ImageSlider& i = Image();
    EXPECT_FALSE(i.hitTest(5, 5)) << "alpha 63 misses";
    EXPECT_TRUE(i.hitTest(15, 5)) << "alpha 64 hits";
    // The hover strip is opaque blue everywhere. If hits were tested against the picture on show,
    // the point at x = 5 would begin to hit once the mouse has entered.
    i.mouseEnter(SliderMouse(i, {15.0f, 5.0f}));
    EXPECT_TRUE(i.IsHoverShown());
    EXPECT_EQ(UiTest::RenderSnapshot(i).getPixelAt(5, 5), juce::Colour(0xff0000ff));
    EXPECT_FALSE(i.hitTest(5, 5)) << "the hover strip is not tested";
    i.mouseExit(SliderMouse(i, {25.0f, 5.0f}));
    EXPECT_FALSE(i.IsHoverShown());
    i.GetAttributesMap().GetAttributeAccessor("alpha-hit-test").setter(i, false);
    EXPECT_TRUE(i.hitTest(5, 5)) << "without the alpha test every point hits";
}

// A feature's second value shows as a marker frame in the marker box, which grows with the slider;
// a ghost has no picture here, though its repaint is still asked.
TEST_F(ImageSliderTest, MarkerFramesShowInTheirBoxAndGhostsAreNotDrawn)
{
    const std::string strip = StripOf("k_4.nstr", 4);
    const std::string marker = StripOf("m_5.nstr", 5, 4, 4);
    ASSERT_TRUE(BuildImage(R"(image=")" + strip + R"(" marker-image=")" + marker
                               + R"(" marker-x="2" marker-y="4" ghost-color="#ff00ff00" w="10" h="20")",
                           "ghost"))
        << Error();
    S::ImageSlider& i = Image();
    EXPECT_EQ(i.MarkerBounds(), juce::Rectangle<int>(2, 4, 4, 4)) << "sized from the marker's first frame";
    // The value shape is painted alone on a cleared image, without the slider's own frame beneath
    // it. A pixel outside the marker box therefore keeps alpha 0, and the colour found inside it
    // comes from the marker strip, not from the white passed in.
    juce::Image shot(juce::Image::ARGB, 10, 20, true);
    {
        juce::Graphics g(shot);
        i.PaintValueShape(g, juce::Colours::white, juce::Colour(), kSliderLevel, 0.5f);
    }
    EXPECT_EQ(FrameOfPixel(shot.getPixelAt(3, 5)), 3);
    EXPECT_EQ(shot.getPixelAt(8, 5).getAlpha(), 0) << "outside the box";
    const juce::Image before = UiTest::RenderSnapshot(i);
    // The ghost value is the one thing changed between the two snapshots, and the element sets a
    // ghost colour, so a ghost that was painted would show up as a differing pixel.
    i.SetGhostValue(kSliderLevel, 0.8f);
    const juce::Image after = UiTest::RenderSnapshot(i);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(before.getPixelAt(x, y), after.getPixelAt(x, y)) << x << "," << y;
    // Twice the width and height doubles the box's position as well as its size: (2, 4, 4, 4)
    // becomes (4, 8, 8, 8).
    i.setSize(20, 40);
    EXPECT_EQ(i.MarkerBounds(), juce::Rectangle<int>(4, 8, 8, 8));
}

// ---------------------------------------------------------------- digits

class ImageTextSliderTest : public ImageSliderTest
{
protected:
    static std::vector<int> Frames(const S::DigitLayout& layout) { return layout.mFrames; }
    static S::DigitLayoutOptions Options(int digits, bool isSigned, bool zeroMinus = true, int precision = 0)
    {
        // The options are filled by position, so this order has to match the order of the fields
        // in DigitLayoutOptions.
        return {digits, isSigned, zeroMinus, precision};
    }
};

constexpr int B = S::ImageTextSlider::kBlankGlyph;
constexpr int M = S::ImageTextSlider::kMinusGlyph;
// The strip starts with the digits: 0 is frame 1 and 9 is frame 10.
int Digit(int d)
{
    return d + 1;
}

// A signed layout keeps its first position for the sign, blank or minus, which leaves two of three
// positions for digits. The point is given as the number of positions before it, blank ones
// included, and -1 means that no point is drawn.
TEST_F(ImageTextSliderTest, NumbersBecomeGlyphsAndAPoint)
{
    struct Case
    {
        double value;
        S::DigitLayoutOptions options;
        std::vector<int> frames;
        int point;
    };
    // With precision 0 the decimals fill the positions left: 5.25 has room for one and rounds away
    // from zero to 5.3. 123 has no room for its last digit and keeps the leading 1 and 2. With
    // precision 2, 1.5 becomes 1.50, three glyphs set to the right of a blank. An unsigned layout
    // drops the minus, so -7 shows as 7.0.
    const std::vector<Case> cases{
        {5.25, Options(3, true), {B, Digit(5), Digit(3)}, 2},
        {-5.25, Options(3, true), {M, Digit(5), Digit(3)}, 2},
        {0.0, Options(3, true), {B, M, B}, -1},
        {0.0, Options(3, true, false), {B, Digit(0), Digit(0)}, 2},
        {123.0, Options(3, true), {B, Digit(1), Digit(2)}, -1},
        {1.5, Options(4, false, true, 2), {B, Digit(1), Digit(5), Digit(0)}, 2},
        {-7.0, Options(2, false), {Digit(7), Digit(0)}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        const S::DigitLayout layout = S::ImageTextSlider::LayoutOfNumber(c.value, c.options);
        EXPECT_EQ(layout.mFrames, c.frames);
        EXPECT_EQ(layout.mPointPosition, c.point);
    }
    // A label is also set to the right, with blanks in front, and no positions at all give an
    // empty layout instead of an error.
    EXPECT_EQ(S::ImageTextSlider::LayoutOfLabel("12", Options(3, true)).mFrames, (std::vector<int>{B, Digit(1), Digit(2)}));
    EXPECT_TRUE(S::ImageTextSlider::LayoutOfNumber(5.0, Options(0, true)).mFrames.empty());
}

// Through the builder: the painted parameter's plain value in glyphs laid across the slider, a
// discrete parameter's label, and the cursor that says "drag vertically".
TEST_F(ImageTextSliderTest, TheSliderDrawsItsParametersValueInGlyphs)
{
    const std::string digits = StripOf("digits_13.nstr", 13, 10, 20);
    // One build makes both sliders: "t" has four unsigned positions spread over the full width,
    // while "s" keeps the default three positions.
    ASSERT_TRUE(BuildWithStore(R"(<imagetextslider title="t" param="Cutoff" x="0" y="0" w="100" h="20" image=")" + digits
                               + R"(" nb-digits="4" signed-digits="0" image-horizontal-spacing="1"/>)"
                                 R"(<imagetextslider title="s" param="Steps" x="0" y="0" w="60" h="20" image=")"
                               + digits + R"("/>)"))
        << Error();
    auto& t = dynamic_cast<S::ImageTextSlider&>(*Slider("t"));
    EXPECT_EQ(t.GetViewTypeName(), "imagetextslider");
    // The strip view's schema, renamed after the digit view.
    EXPECT_EQ(t.GetAttributesMap().GetName(), "imagetextslider");
    EXPECT_NE(t.GetAttributesMap().Find("marker-image-nb"), nullptr);
    mStore.SetFromHost(kSliderCutoff, 0.0f); // 20 Hz
    const S::DigitLayout layout = t.CurrentLayout();
    ASSERT_EQ(layout.mFrames, (std::vector<int>{Digit(2), Digit(0), Digit(0), Digit(0)}));
    const juce::Image shot = UiTest::RenderSnapshot(t);
    for (int i = 0; i < 4; ++i)
    {
        // The size passed is that of one glyph in the strip. The pixel is taken one column inside
        // the box at half its height, so each position is checked for its own frame.
        const juce::Rectangle<int> box = t.GlyphBounds(layout, i, {10, 20});
        EXPECT_EQ(FrameOfPixel(shot.getPixelAt(box.getX() + 1, 10)), layout.mFrames[static_cast<std::size_t>(i)]) << i;
    }
    mStore.SetFromHost(kSliderSteps, 0.5f); // "c"
    auto& s = dynamic_cast<S::ImageTextSlider&>(*Slider("s"));
    // Label characters follow the same numbering as digits: '0' has code 48 and is frame 1, so a
    // character's frame is its code minus 47. The label "c" takes the last of three positions.
    EXPECT_EQ(s.CurrentLayout().mFrames, (std::vector<int>{B, B, 'c' - 47}));
    EXPECT_EQ(s.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
    s.setEnabled(false);
    EXPECT_EQ(s.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

// The layout is made again at every paint, so the description's counts are bounded when it is
// read: positions 1 to 32 (others are refused), decimals at most 15. A single position stands at the
// left margin.
TEST_F(ImageTextSliderTest, TheCountsOfPositionsAndDecimalsAreBounded)
{
    const std::string digits = StripOf("digits_13.nstr", 13, 10, 20);
    const auto element = [&](const std::string& attributes) {
        return R"(<imagetextslider title="t" param="Level" x="0" y="0" w="100" h="20" image=")" + digits + R"(" )"
               + attributes + "/>";
    };
    // 2000000000 still fits in a 32-bit int, so it reaches the range check as a large number. The
    // message is matched only as far as "not", so one expectation serves all four counts.
    for (const char* count : {"0", "33", "2000000000", "-4"})
    {
        SCOPED_TRACE(count);
        EXPECT_FALSE(BuildWithStore(element(std::string("nb-digits=\"") + count + "\"")));
        EXPECT_NE(Error().find("t: nb-digits must be between 1 and 32, not"), std::string::npos) << Error();
    }
    // Zero shown with zeros and a huge precision: fifteen decimals at most, in the positions there are.
    ASSERT_TRUE(BuildWithStore(element(R"(nb-digits="32" float-precision="2000000000" display-zero-with-minus-sign="0")")))
        << Error();
    auto& wide = dynamic_cast<S::ImageTextSlider&>(*Slider("t"));
    EXPECT_EQ(wide.GetDigitOptions().mFloatPrecision, 15);
    mStore.SetFromHost(kSliderLevel, 0.0f);
    EXPECT_EQ(wide.CurrentLayout().mFrames.size(), 32u);
    EXPECT_TRUE(UiTest::RenderSnapshot(wide).isValid());
    ASSERT_TRUE(BuildWithStore(element(R"(nb-digits="1" signed-digits="0" display-zero-with-minus-sign="0")")))
        << Error();
    auto& one = dynamic_cast<S::ImageTextSlider&>(*Slider("t"));
    mStore.SetFromHost(kSliderLevel, 0.2f);
    const S::DigitLayout layout = one.CurrentLayout();
    // A single unsigned position has room for the whole part alone, so 0.2 shows as 0.
    ASSERT_EQ(layout.mFrames, (std::vector<int>{Digit(0)}));
    const juce::Rectangle<int> box = one.GlyphBounds(layout, 0, {10, 20});
    // The spread takes 85 of the 100 pixels and the other 15 are shared by both sides: 7.5, cut to
    // 7.
    EXPECT_EQ(box.getX(), 7) << "the left margin of a 0.85 spread over 100 px";
    EXPECT_EQ(FrameOfPixel(UiTest::RenderSnapshot(one).getPixelAt(box.getX() + 1, 10)), Digit(0));
}

// A typed digit slider whose element gives only its type, its parameter and its strip takes the
// slider's and the digit view's defaults: the drag and wheel options of every slider, three signed
// positions that show zero as a minus sign, as many decimals as fit, spread over 0.85 of the width.
TEST_F(ImageTextSliderTest, ATypedDigitSliderGivenOnlyItsStripTakesTheDefaults)
{
    const std::string digits = StripOf("digits_13.nstr", 13, 10, 20);
    ASSERT_TRUE(BuildWithStore(R"(<imagetextslider title="t" type="ghost" param="Level" x="0" y="0" w="100" h="20" image=")"
                               + digits + R"("/>)"))
        << Error();
    auto& t = dynamic_cast<S::ImageTextSlider&>(*Slider("t"));
    EXPECT_EQ(t.GetFeatureTypeName(), "ghost");
    // A pixel of drag moves the value by 0.004, so 250 pixels cross the whole range; the fine
    // setting is a sixteenth of that. These are compared exactly, so a default has to be the same
    // float and not merely a close one.
    EXPECT_EQ(t.mSensitivity, 0.004f);
    EXPECT_EQ(t.mFineSensitivity, 0.00025f);
    EXPECT_EQ(t.mDiscreteWheelStepMapped, 0.1f);
    EXPECT_TRUE(t.mFineTune);
    EXPECT_TRUE(t.mUnboundedDrag);
    EXPECT_TRUE(t.mSliderTooltip);
    EXPECT_FALSE(t.mReverse);
    EXPECT_FALSE(t.mFollowMouse);
    EXPECT_FALSE(t.mUseWheel);
    const S::DigitLayoutOptions& options = t.GetDigitOptions();
    EXPECT_EQ(options.mDigits, 3);
    EXPECT_TRUE(options.mSigned);
    EXPECT_TRUE(options.mZeroWithMinusSign);
    EXPECT_EQ(options.mFloatPrecision, 0);
    mStore.SetFromHost(kSliderLevel, 0.0f);
    const S::DigitLayout zero = t.CurrentLayout();
    EXPECT_EQ(zero.mFrames, (std::vector<int>{B, M, B}));
    EXPECT_EQ(t.GlyphBounds(zero, 0, {10, 20}).getX(), 7) << "the left margin of a 0.85 spread over 100 px";
}

// The two refusals are distinct: a strip that is named but cannot be found, and an element that
// names no strip. The digit view reports both in the same words as the image slider, with its own
// title.
TEST_F(ImageTextSliderTest, AMissingStripIsRefused)
{
    EXPECT_FALSE(BuildWithStore(R"(<imagetextslider title="t" param="Level" image="none_13.nstr"/>)"));
    EXPECT_NE(Error().find("Can't find image strip none_13.nstr for slider t"), std::string::npos) << Error();
    EXPECT_FALSE(BuildWithStore(R"(<imagetextslider title="t" param="Level"/>)"));
    EXPECT_NE(Error().find("t: Attribute (image) required not defined"), std::string::npos) << Error();
}

} // namespace
