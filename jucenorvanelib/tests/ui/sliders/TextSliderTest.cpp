#include "DeclarativeUI/MidiAssignable.h"
#include "Widgets/Sliders/views/TextSlider.h"

#include "MidiTestSupport.h"
#include "SlidersBuildFixture.h"
#include "ui/ShippedFonts.h"
#include "ui/SmartComponentTestSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace SlidersTest;

constexpr std::uint32_t kOctaves = 30;  // value names 1 2 4 8
constexpr std::uint32_t kShuffled = 31; // value names 3 1 2
constexpr std::uint32_t kOther = 40;
constexpr std::uint32_t kHalving = 32; // value names 8 4 2 1
constexpr std::uint32_t kSingle = 33;  // one value, named 5

class TextSliderTest : public BuildFixture
{
protected:
    TextSliderTest()
    {
        mStore.mParams[kOctaves] = UiTest::NamedParam("Octaves", 0.0f, 0.0f);
        mStore.mParams[kOctaves].mItems = {"1", "2", "4", "8"};
        mStore.mParams[kShuffled] = UiTest::NamedParam("Shuffled", 0.0f, 0.0f);
        mStore.mParams[kShuffled].mItems = {"3", "1", "2"};
        mStore.mParams[kHalving] = UiTest::NamedParam("Halving", 0.0f, 0.0f);
        mStore.mParams[kHalving].mItems = {"8", "4", "2", "1"};
        mStore.mParams[kSingle] = UiTest::NamedParam("Single", 0.0f, 0.0f);
        mStore.mParams[kSingle].mItems = {"5"};
    }
    S::TextSlider& Build(const std::string& param, const std::string& attributes = "")
    {
        EXPECT_TRUE(BuildWithStore(R"(<textslider title="t" param=")" + param + R"(" x="0" y="0" w="60" h="20" )"
                                   + attributes + "/>"))
            << mStoreBuilder->GetLastError();
        return dynamic_cast<S::TextSlider&>(*Slider("t"));
    }
    // A press on the field, then the keys typed and Return; the press's own gesture is not kept.
    void Type(S::TextSlider& t, const std::string& keys)
    {
        t.mouseDown(SliderMouse(t, {30.0f, 10.0f}, kSliderLeft));
        t.mouseUp(SliderMouse(t, {30.0f, 10.0f}, {}));
        ASSERT_TRUE(t.HasTextFocus());
        mStore.mGestures.clear();
        for (const char c : keys)
            if (t.IsEditorShown())
                t.GetTextEditor().insertTextAtCaret(juce::String::charToString(c));
            else
                t.keyPressed(juce::KeyPress(c, {}, static_cast<juce::juce_wchar>(c)));
        t.textEditorReturnKeyPressed(t.GetTextEditor());
    }
};

TEST_F(TextSliderTest, TheTextShowsTheValueAsTheAttributesAsk)
{
    struct Case
    {
        std::string param;
        float value;
        std::string attributes;
        std::string text;
    };
    const std::vector<Case> cases{
        {"Cutoff", 0.5f, "", "10010.000"},
        {"Cutoff", 0.5f, R"(precision-displayed="0")", "10010"},
        {"Cutoff", 0.5f, R"(precision-displayed="0" display-unit="1" unit="Hz")", "10010 Hz"},
        {"Cutoff", 0.5f, R"(precision-displayed="1" text-prefix="f ")", "f 10010.0"},
        {"Cutoff", 0.5f, R"(display-mapping="0")", "0.500"},
        {"Cutoff", 0.5f, R"(text-for-value="0.5;Half")", "Half"},
        {"Cutoff", 0.25f, R"(text-for-value="0.5;Half")", "5015.000"},
        {"Steps", 0.5f, "", "c"},
        {"Level", 0.25f, R"(reverse="1" display-mapping="0" precision-displayed="2")", "0.75"},
    };
    for (const Case& c : cases)
    {
        for (auto& [id, p] : mStore.mParams)
            if (p.mName == c.param)
                p.mValue = c.value;
        S::TextSlider& t = Build(c.param, c.attributes);
        EXPECT_EQ(t.GetText(), c.text) << c.param << " " << c.attributes;
    }
}

TEST_F(TextSliderTest, HostChangesRewriteTheText)
{
    S::TextSlider& t = Build("Cutoff", R"(precision-displayed="0")");
    mStore.SetFromHost(kSliderCutoff, 0.0f);
    EXPECT_EQ(t.GetText(), "20");
    mStore.SetFromHost(kSliderCutoff, 1.0f);
    EXPECT_EQ(t.GetText(), "20000");
}

TEST_F(TextSliderTest, ATypedNumberReachesTheParameterThroughItsMappingAsOneGesture)
{
    S::TextSlider& t = Build("Cutoff", R"(precision-displayed="0")");
    Type(t, "440");
    EXPECT_FALSE(t.IsEditorShown());
    EXPECT_NEAR(mStore.mParams[kSliderCutoff].mValue, (440.0f - 20.0f) / 19980.0f, 1e-5f);
    EXPECT_EQ(mStore.mGestures, (std::vector<std::pair<std::uint32_t, bool>>{{kSliderCutoff, true}, {kSliderCutoff, false}}));
    // Beyond the range: the range's end.
    Type(t, "99999");
    EXPECT_FLOAT_EQ(mStore.mParams[kSliderCutoff].mValue, 1.0f);
    Type(t, "-5");
    EXPECT_FLOAT_EQ(mStore.mParams[kSliderCutoff].mValue, 0.0f);
}

TEST_F(TextSliderTest, AReversedSliderWritesTheTypedNumberUnreversed)
{
    S::TextSlider& t = Build("Cutoff", R"(reverse="1")");
    Type(t, "20000");
    EXPECT_FLOAT_EQ(mStore.mParams[kSliderCutoff].mValue, 1.0f);
}

TEST_F(TextSliderTest, DiscreteParametersTakeAnIndexOrTheNameOfTheNumber)
{
    struct Case
    {
        std::string param;
        std::uint32_t id;
        std::string typed;
        float expected;
    };
    const std::vector<Case> cases{
        {"Steps", kSliderSteps, "2", 0.5f},       // names a..e: an index
        {"Steps", kSliderSteps, "9", 1.0f},       // past the last index
        {"Octaves", kOctaves, "3", 2.0f / 3.0f},  // increasing names: the first at or above 3 is 4
        {"Octaves", kOctaves, "100", 1.0f},       // none: the last name
        {"Shuffled", kShuffled, "2", 1.0f},       // unordered: the name equal to the number
        {"Halving", kHalving, "3", 2.0f / 3.0f},  // decreasing names: the first at or below 3 is 2
    };
    for (const Case& c : cases)
    {
        S::TextSlider& t = Build(c.param);
        Type(t, c.typed);
        EXPECT_NEAR(mStore.mParams[c.id].mValue, c.expected, 1e-5f) << c.param << " typed " << c.typed;
    }
    S::TextSlider& t = Build("Octaves");
    EXPECT_TRUE(t.AreValueNamesNumeric());
    EXPECT_EQ(t.GetValueNamesOrder(), 1);
    EXPECT_EQ(Build("Halving").GetValueNamesOrder(), 2);
    // One value: any number chooses it, the entry closes on it.
    S::TextSlider& single = Build("Single");
    EXPECT_EQ(single.GetValueNamesOrder(), 1);
    Type(single, "9");
    EXPECT_FALSE(single.IsEditorShown()) << "committed, not left open as for a number no name has";
}

TEST_F(TextSliderTest, ANumberNoUnorderedNameHasLeavesTheEntryOpen)
{
    S::TextSlider& t = Build("Shuffled");
    EXPECT_EQ(t.GetValueNamesOrder(), 0);
    mStore.mParams[kShuffled].mValue = 0.5f;
    Type(t, "5");
    EXPECT_TRUE(t.IsEditorShown());
    EXPECT_FLOAT_EQ(mStore.mParams[kShuffled].mValue, 0.5f);
    t.textEditorEscapeKeyPressed(t.GetTextEditor());
    EXPECT_FALSE(t.IsEditorShown());
}

TEST_F(TextSliderTest, OnlyTypedNumberKeysOpenTheEntryAndNothingOpensWithoutFocus)
{
    S::TextSlider& t = Build("Cutoff");
    t.keyPressed(juce::KeyPress('4', {}, '4'));
    EXPECT_FALSE(t.IsEditorShown()) << "no press gave the field the focus";
    t.mouseDown(SliderMouse(t, {30.0f, 10.0f}, kSliderLeft));
    t.mouseUp(SliderMouse(t, {30.0f, 10.0f}, {}));
    t.keyPressed(juce::KeyPress('x', {}, 'x'));
    EXPECT_FALSE(t.IsEditorShown());
    EXPECT_FALSE(t.HasTextFocus()) << "another key ends the entry";
    Build("Cutoff", R"(kbd-editable="0")");
    S::TextSlider& locked = dynamic_cast<S::TextSlider&>(*Slider("t"));
    locked.mouseDown(SliderMouse(locked, {30.0f, 10.0f}, kSliderLeft));
    EXPECT_FALSE(locked.HasTextFocus());
}

// "-" or "." alone would read as 0 and drop the parameter to its bottom: nothing is written and
// the field stays open for a number.
TEST_F(TextSliderTest, ATextWithoutADigitWritesNothing)
{
    for (const char* typed : {"-", ".", "-."})
    {
        SCOPED_TRACE(typed);
        S::TextSlider& t = Build("Cutoff");
        mStore.mParams[kSliderCutoff].mValue = 0.5f;
        Type(t, typed);
        EXPECT_TRUE(t.IsEditorShown());
        EXPECT_FLOAT_EQ(mStore.mParams[kSliderCutoff].mValue, 0.5f);
        EXPECT_TRUE(mStore.mGestures.empty());
    }
}

// A press anywhere outside the slider ends the entry without writing; a press on the field
// itself does not. Once closed, the slider stops listening to the desktop's presses.
TEST_F(TextSliderTest, APressElsewhereClosesTheEntryWithoutWriting)
{
    S::TextSlider& t = Build("Cutoff");
    juce::Component elsewhere;
    elsewhere.setBounds(0, 0, 10, 10);
    struct Case
    {
        const char* what;
        juce::Component* target;
        bool closes;
    };
    const std::vector<Case> cases{{"on the entry field", &t.GetTextEditor(), false},
                                  {"on the slider", &t, false},
                                  {"on another component", &elsewhere, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mStore.mParams[kSliderCutoff].mValue = 0.5f;
        t.mouseDown(SliderMouse(t, {30.0f, 10.0f}, kSliderLeft));
        t.mouseUp(SliderMouse(t, {30.0f, 10.0f}, {}));
        EXPECT_TRUE(t.IsWatchingClicksElsewhere());
        t.keyPressed(juce::KeyPress('4', {}, '4'));
        ASSERT_TRUE(t.IsEditorShown());
        mStore.mGestures.clear();
        t.PressedElsewhere(SliderMouse(*c.target, {1.0f, 1.0f}, kSliderLeft));
        EXPECT_EQ(t.IsEditorShown(), !c.closes);
        EXPECT_EQ(t.IsWatchingClicksElsewhere(), !c.closes);
        EXPECT_FLOAT_EQ(mStore.mParams[kSliderCutoff].mValue, 0.5f);
        EXPECT_TRUE(mStore.mGestures.empty());
        t.textEditorEscapeKeyPressed(t.GetTextEditor());
        EXPECT_FALSE(t.IsWatchingClicksElsewhere());
    }
}

// The slider hears a press on another window through the desktop, as a user's click elsewhere
// reaches it.
TEST_F(TextSliderTest, APressOnAnotherWindowReachesTheSliderThroughTheDesktop)
{
    S::TextSlider& t = Build("Cutoff");
    t.mouseDown(SliderMouse(t, {30.0f, 10.0f}, kSliderLeft));
    t.mouseUp(SliderMouse(t, {30.0f, 10.0f}, {}));
    t.keyPressed(juce::KeyPress('4', {}, '4'));
    ASSERT_TRUE(t.IsEditorShown());
    juce::Component window;
    window.setBounds(0, 0, 60, 60);
    window.addToDesktop(0);
    window.setVisible(true);
    juce::ComponentPeer* peer = window.getPeer();
    ASSERT_NE(peer, nullptr);
    const auto now = juce::Time::currentTimeMillis();
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {20.0f, 20.0f},
                           juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, now);
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {20.0f, 20.0f}, juce::ModifierKeys(), 0.0f,
                           0.0f, now + 10);
    EXPECT_FALSE(t.IsEditorShown());
    EXPECT_FALSE(t.IsWatchingClicksElsewhere());
}

// With show-text-editor-on-click a held click opens the field; a quick one (133 ms) does not.
TEST_F(TextSliderTest, AHeldClickOpensTheFieldWhenAsked)
{
    const auto click = [&](S::TextSlider& t, int ms) {
        const juce::Time pressed(1000000);
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> at(30.0f, 10.0f);
        t.mouseDown(juce::MouseEvent(source, at, kSliderLeft, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &t, &t, pressed, at,
                                     pressed, 1, false));
        t.mouseUp(juce::MouseEvent(source, at, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &t, &t, pressed + juce::RelativeTime::milliseconds(ms),
                                   at, pressed, 1, false));
        return t.IsEditorShown();
    };
    EXPECT_FALSE(click(Build("Cutoff", R"(show-text-editor-on-click="1")"), 133));
    EXPECT_TRUE(click(Build("Cutoff", R"(show-text-editor-on-click="1")"), 134));
    EXPECT_FALSE(click(Build("Cutoff"), 500)) << "not asked";
}

// Tooltip mode shows the parameter's tooltip line instead of the value text; the arrow icon sits
// at the right edge in its colour (the hover colour while hovered) and a slot recolours it.
TEST_F(TextSliderTest, TooltipModeAndTheArrowIcon)
{
    mStore.mParams[kSliderCutoff].mValue = 0.5f;
    S::TextSlider& plain = Build("Cutoff", R"(precision-displayed="0")");
    const std::string valueText = plain.GetText();
    std::vector<DUI::TooltipEntry> entries;
    plain.AddTooltipEntries(entries);
    ASSERT_FALSE(entries.empty());
    S::TextSlider& tip = Build("Cutoff", R"(precision-displayed="0" display-tooltip="1")");
    EXPECT_EQ(tip.GetText(), entries.front().mText);
    EXPECT_NE(tip.GetText(), valueText) << "the tooltip's line, not the bare value";
    // A host change rewrites the line with the new value.
    const std::string before = tip.GetText();
    mStore.SetFromHost(kSliderCutoff, 0.25f);
    entries.clear();
    tip.AddTooltipEntries(entries);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(tip.GetText(), entries.front().mText);
    EXPECT_NE(tip.GetText(), before);

    // The shipped icon font's arrow (a letter the font lacks would draw only while the font is not found).
    const Norvane::JuceNorvaneLib::Testing::ShippedFonts fonts;
    S::TextSlider& t =
        Build("Level", "display-arrows=\"1\" arrows-color=\"#ffff0000\" arrow-icon=\"\xEE\xA9\x8A\" arrows-size=\"16\"");
    const juce::Image shot = UiTest::RenderSnapshot(t);
    const auto redIn = [](const juce::Image& image, int x0, int x1) {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = x0; x < x1; ++x)
                n += image.getPixelAt(x, y).getRed() > 200 && image.getPixelAt(x, y).getGreen() < 80 ? 1 : 0;
        return n;
    };
    EXPECT_GT(redIn(shot, 40, 60), 5) << "the icon at the right edge";
    EXPECT_FLOAT_EQ(t.GetTextPart().GetDrawingRectangle().getRight(), 52.0f) << "the text stops short of the arrow";
    EXPECT_EQ(redIn(shot, 0, 30), 0);
    UiTest::SlotOf<void(const std::string&)>(t, "SetArrowsColor")("#12345678");
    EXPECT_EQ(t.GetArrowsColour(), juce::Colour(0x00FFFFFF)) << "text that is no hexadecimal number hides the arrow";
    EXPECT_EQ(redIn(UiTest::RenderSnapshot(t), 40, 60), 0);
    EXPECT_FALSE(BuildWithStore(R"(<textslider title="t" param="Level" w="60" h="20" display-arrows="1"/>)"));
    EXPECT_NE(mStoreBuilder->GetLastError().find("Attribute (arrows-color) required not defined"), std::string::npos)
        << mStoreBuilder->GetLastError();
}

TEST_F(TextSliderTest, AGhostShowsAsASpanBarFromTheMiddleOfTheBottomEdge)
{
    ASSERT_TRUE(BuildWithStore(R"(<textslider title="t" type="ghost" param="Level" x="0" y="0" w="100" h="20" )"
                               R"(bg-color="#ff202020" ghost-color="#ffff0000" span-height="0.2"/>)"))
        << mStoreBuilder->GetLastError();
    auto& t = dynamic_cast<S::TextSlider&>(*Slider("t"));
    mStore.SetFromHost(kSliderLevel, 0.25f);
    t.SetGhostValue(kSliderLevel, 0.75f); // +0.5: a quarter of the width right of the middle
    const juce::Image shot = UiTest::RenderSnapshot(t);
    const juce::Colour red(0xffff0000);
    EXPECT_EQ(shot.getPixelAt(60, 16), red);
    EXPECT_NE(shot.getPixelAt(85, 16), red);
    EXPECT_NE(shot.getPixelAt(40, 16), red);
    EXPECT_NE(shot.getPixelAt(60, 8), red);
}

// The text takes its hover colour while hovered.
TEST_F(TextSliderTest, TheTextTakesItsHoverColourWhileHovered)
{
    S::TextSlider& t = Build("Cutoff", R"(text-color="#ffffffff" text-color-hover="#ffff0000" text-size="14")");
    const auto reds = [](const juce::Image& image) {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt(x, y).getRed() > 200 && image.getPixelAt(x, y).getGreen() < 80 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(reds(UiTest::RenderSnapshot(t)), 0);
    t.SetForcedHover(true);
    EXPECT_GT(reds(UiTest::RenderSnapshot(t)), 5);
}

// A value box drags up and down, and says so with its cursor while it takes the mouse; in MIDI
// learn it takes the tint, and the box picked for learning the black outline along its edge.
TEST_F(TextSliderTest, TheBoxShowsItDragsAndMarksItselfForMidiLearn)
{
    MidiTestSupport::TestMidiManager manager;
    mMidiManager = &manager;
    S::TextSlider& t = Build("Level", R"(bg-color="#ff404040" text-color="#ff404040")");
    const juce::MouseCursor drags(juce::MouseCursor::UpDownResizeCursor);
    EXPECT_EQ(t.getMouseCursor(), drags);
    t.setEnabled(false);
    EXPECT_EQ(t.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
    t.setEnabled(true);
    EXPECT_EQ(t.getMouseCursor(), drags);

    DUI::MidiAssignable* learn = t.GetMidiAssignable(0);
    ASSERT_NE(learn, nullptr);
    learn->OnLearnModeChanged(1.0f);
    const juce::Colour tinted = juce::Colour(0xff404040).overlaidWith(DUI::MidiAssignable::UnassignedColour());
    EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(t), 1, 10, tinted, 2)) << "tinted, not picked";
    learn->OnLearnTargetChanged(static_cast<std::int32_t>(kSliderLevel), kSliderLevel);
    const juce::Image picked = UiTest::RenderSnapshot(t);
    EXPECT_TRUE(UiTest::PixelIs(picked, 1, 10, juce::Colours::black.overlaidWith(DUI::MidiAssignable::UnassignedColour()), 2));
    EXPECT_TRUE(UiTest::PixelIs(picked, 30, 10, tinted, 2)) << "inside, the tint alone";
}

// The mirrored span bar is half as thick unless asked otherwise; a recent range fades along the
// bottom edge by the age of its ends.
TEST_F(TextSliderTest, SpanBarsMirrorAndRangesFadeAsAsked)
{
    const auto paint = [](S::TextSlider& t, const std::function<void(juce::Graphics&)>& draw) {
        juce::Image image(juce::Image::ARGB, t.getWidth(), t.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g(image);
        draw(g);
        return image;
    };
    const juce::Colour red(0xffff0000);
    // Red at (nearly) full cover: the renderer's edges leave a step off.
    const auto isRed = [](juce::Colour c) { return c.getRed() >= 0xF8 && c.getAlpha() >= 0xF8 && c.getGreen() == 0; };
    struct Case
    {
        const char* attributes;
        bool mirrorFull; // the mirror reaches the span's full height (8 px of 40)
    };
    for (const Case& c : std::vector<Case>{{R"(span-height="0.2")", false},
                                          {R"(span-height="0.2" bipolar-span-equal-thickness="1")", true}})
    {
        SCOPED_TRACE(c.attributes);
        ASSERT_TRUE(BuildWithStore(R"(<textslider title="t" param="Level" x="0" y="0" w="100" h="40" )"
                                   + std::string(c.attributes) + "/>"));
        auto& t = dynamic_cast<S::TextSlider&>(*Slider("t"));
        const juce::Image shot =
            paint(t, [&](juce::Graphics& g) { t.PaintValueMarker(g, red, juce::Colour(0x00000000), true, 0.5f, 0.5f); });
        EXPECT_TRUE(isRed(shot.getPixelAt(70, 33))) << "the span, right of the middle";
        EXPECT_TRUE(isRed(shot.getPixelAt(30, 36))) << "its mirror";
        EXPECT_EQ(isRed(shot.getPixelAt(30, 32)), c.mirrorFull);
    }
    ASSERT_TRUE(BuildWithStore(R"(<textslider title="t" param="Level" x="0" y="0" w="100" h="40" fuzzy-marker-span="1"/>)"));
    auto& fuzzy = dynamic_cast<S::TextSlider&>(*Slider("t"));
    const juce::Image range = paint(fuzzy, [&](juce::Graphics& g) {
        fuzzy.PaintValueShapeInRect(g, {0.2f, 0.8f, 0.5f, 0.0f, 1.0f}, red, juce::Colour(0x00000000), kSliderLevel);
    });
    EXPECT_LT(range.getPixelAt(22, 35).getAlpha(), 30) << "the older end fades out";
    EXPECT_GT(range.getPixelAt(77, 35).getAlpha(), 220);
    EXPECT_EQ(range.getPixelAt(90, 35).getAlpha(), 0) << "nothing past the range";
}

// "DisplayMapping" switches between the mapped value and the plain position at once, the value
// unchanged; the schema names the view's own entries.
TEST_F(TextSliderTest, TheDisplayMappingSlotRewritesTheTextAtOnce)
{
    mStore.mParams[kSliderCutoff].mValue = 0.5f;
    S::TextSlider& t = Build("Cutoff");
    EXPECT_EQ(t.GetText(), "10010.000");
    UiTest::SlotOf<void(int)>(t, "DisplayMapping")(0);
    EXPECT_FALSE(t.IsDisplayingMapping());
    EXPECT_EQ(t.GetText(), "0.500");
    UiTest::SlotOf<void(int)>(t, "DisplayMapping")(1);
    EXPECT_EQ(t.GetText(), "10010.000");
    const DUI::AttributesMap& schema = t.GetAttributesMap();
    EXPECT_EQ(schema.GetName(), "textslider");
    for (const char* entry : {"display-mapping", "display-unit", "unit", "precision-displayed", "adapt-precision",
                              "span-height", "rounded-span", "value-marker"})
        EXPECT_NE(schema.Find(entry), nullptr) << entry;
    EXPECT_EQ(static_cast<int>(schema.GetAttributeAccessor("precision-displayed").getter(t)), 3);
}

// In value-marker mode the value text keeps the upper half (the learn tint too) and a feature's
// value is written in the lower half; without it the lower half stays the look's.
TEST_F(TextSliderTest, ValueMarkerModeWritesAFeaturesValueInTheLowerHalf)
{
    const auto whiteIn = [](const juce::Image& image, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt(x, y).getBrightness() > 0.8f ? 1 : 0;
        return n;
    };
    mStore.mParams[kSliderCutoff].mValue = 0.5f;
    MidiTestSupport::TestMidiManager manager;
    mMidiManager = &manager;
    for (const bool marker : {true, false})
    {
        SCOPED_TRACE(marker);
        ASSERT_TRUE(BuildWithStore(std::string(R"(<textslider title="t" param="Level" x="0" y="0" w="100" h="40" )")
                                   + R"(bg-color="#ff000000" text-color="#ff000000" value-marker=")" + (marker ? "1" : "0")
                                   + R"("/>)"))
            << mStoreBuilder->GetLastError();
        auto& t = dynamic_cast<S::TextSlider&>(*Slider("t"));
        EXPECT_EQ(t.IsValueMarkerMode(), marker);
        if (marker)
        {
            EXPECT_FLOAT_EQ(t.GetTextPart().GetDrawingRectangle().getHeight(), 20.5f);
        }
        juce::Image shot(juce::Image::ARGB, 100, 40, true);
        {
            juce::Graphics g(shot);
            t.PaintValueShape(g, juce::Colours::white, juce::Colour(), kSliderCutoff, 0.5f);
        }
        EXPECT_EQ(whiteIn(shot, 0, 20), 0);
        if (marker)
        {
            EXPECT_GT(whiteIn(shot, 20, 40), 10) << "the marker text";
        }
        else
        {
            EXPECT_EQ(whiteIn(shot, 20, 40), 0);
        }
        t.GetMidiAssignable(0)->OnLearnModeChanged(1.0f);
        const juce::Image tinted = UiTest::RenderSnapshot(t);
        EXPECT_NE(tinted.getPixelAt(50, 5), juce::Colour(0xff000000)) << "the learn tint covers the value text";
        EXPECT_EQ(tinted.getPixelAt(50, 35) == juce::Colour(0xff000000), marker)
            << "in value-marker mode the tint leaves the lower half";
    }
}

// A press on the value text is the text's: the features are not asked about it nor about what
// follows until the next press (a fader's jump to the pointer, a value told at the release); off
// the text they are.
TEST_F(TextSliderTest, APressOnTheValueTextKeepsTheFeaturesOutUntilTheNextPress)
{
    mStore.mParams[kOther] = UiTest::NamedParam("Other", 0.0f, 0.0f);
    ASSERT_TRUE(BuildWithStore(R"(<textslider title="f" type="fader" fader-size="8" fader-color="#ffff0000" )"
                               R"(horizontal="1" param="Level" x="0" y="0" w="100" h="20"/>)"
                               R"(<textslider title="n" type="mouseupnotifier" param="Level" x="0" y="30" w="100" h="20">)"
                               R"(<multiple_params param="Other" title="secondary"/></textslider>)"))
        << mStoreBuilder->GetLastError();
    auto& fader = dynamic_cast<S::TextSlider&>(*Slider("f"));
    auto& notifier = dynamic_cast<S::TextSlider&>(*Slider("n"));
    const juce::Rectangle<float> text = fader.GetValueTextBounds();
    ASSERT_FALSE(text.isEmpty());
    const juce::Point<float> offText(3.0f, 10.0f);
    ASSERT_FALSE(text.contains(offText));
    const auto press = [&](juce::Point<float> at) {
        mStore.mParams[kSliderLevel].mValue = 0.9f;
        fader.mouseDown(SliderMouse(fader, at, kSliderLeft));
        fader.mouseUp(SliderMouse(fader, at, {}));
        return mStore.mParams[kSliderLevel].mValue;
    };
    EXPECT_FLOAT_EQ(press(text.getCentre()), 0.9f) << "the fader jumped to a press on the text";
    EXPECT_TRUE(fader.WasPressOnText());
    EXPECT_TRUE(fader.HasTextFocus()) << "a press on the text starts keyboard editing";
    EXPECT_LT(press(offText), 0.2f) << "off the text the fader jumps to the pointer";
    EXPECT_FALSE(fader.WasPressOnText());

    const auto drag = [&](juce::Point<float> at) {
        mStore.mWrites.clear();
        notifier.mouseDown(SliderMouse(notifier, at, kSliderLeft));
        notifier.mouseDrag(SliderMouse(notifier, at - juce::Point<float>(0.0f, 20.0f), kSliderLeft, 1, {}, at));
        notifier.mouseUp(SliderMouse(notifier, at - juce::Point<float>(0.0f, 20.0f), {}, 1, {}, at));
        return std::count_if(mStore.mWrites.begin(), mStore.mWrites.end(),
                             [](const auto& w) { return w.mParamId == kOther; });
    };
    EXPECT_EQ(drag(notifier.GetValueTextBounds().getCentre()), 0) << "the release after a press on the text told it";
    EXPECT_EQ(drag(offText), 1);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

// The double-click of a custom reset belongs to the feature only off the value text: on the text
// the press that opens the double-click keeps the features out, and the slider's own reset (the
// parameter's default, 0.25) applies instead of the feature's value (0.5 when none is given).
TEST_F(TextSliderTest, ADoubleClickOnTheValueTextResetsToTheDefaultAndOffItToTheCustomValue)
{
    ASSERT_TRUE(BuildWithStore(R"(<textslider title="r" type="customreset" param="Level" x="0" y="0" w="100" h="20"/>)"))
        << mStoreBuilder->GetLastError();
    auto& slider = dynamic_cast<S::TextSlider&>(*Slider("r"));
    const juce::Rectangle<float> text = slider.GetValueTextBounds();
    ASSERT_FALSE(text.isEmpty());
    const juce::Point<float> offText(3.0f, 10.0f);
    ASSERT_FALSE(text.contains(offText));
    struct Case
    {
        const char* where;
        juce::Point<float> at;
        float expected;
    };
    for (const Case& c : {Case{"on the text", text.getCentre(), 0.25f}, Case{"off the text", offText, 0.5f},
                          Case{"on the text again", text.getCentre(), 0.25f}})
    {
        SCOPED_TRACE(c.where);
        mStore.mParams[kSliderLevel].mValue = 0.9f;
        slider.mouseDown(SliderMouse(slider, c.at, kSliderLeft));
        slider.mouseDoubleClick(SliderMouse(slider, c.at, kSliderLeft, 2));
        slider.mouseUp(SliderMouse(slider, c.at, {}, 2));
        EXPECT_FLOAT_EQ(mStore.mParams[kSliderLevel].mValue, c.expected);
    }
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

// A pinch on the field or its open entry zooms the area around it, at the point under the fingers;
// a pinch on a component the slider listens to is not passed on as the field's.
TEST_F(TextSliderTest, APinchOnTheFieldGoesToTheAreaAroundItAndOnlyItsOwn)
{
    struct Area : juce::Component
    {
        void mouseMagnify(const juce::MouseEvent& e, float scale) override
        {
            mPinches.push_back({e.position, scale});
        }
        std::vector<std::pair<juce::Point<float>, float>> mPinches;
    };
    S::TextSlider& t = Build("Cutoff");
    Area area;
    area.setBounds(0, 0, 200, 100);
    area.addAndMakeVisible(t);
    t.setTopLeftPosition(40, 30);
    t.mouseDown(SliderMouse(t, {30.0f, 10.0f}, kSliderLeft));
    t.mouseUp(SliderMouse(t, {30.0f, 10.0f}, {}));
    ASSERT_TRUE(t.IsWatchingClicksElsewhere());
    juce::Component elsewhere;
    elsewhere.setBounds(0, 0, 10, 10);
    t.mouseMagnify(SliderMouse(elsewhere, {5.0f, 5.0f}), 2.0f);
    EXPECT_TRUE(area.mPinches.empty()) << "a pinch on another component";
    t.mouseMagnify(SliderMouse(t, {10.0f, 5.0f}), 1.5f);
    ASSERT_EQ(area.mPinches.size(), 1u);
    EXPECT_EQ(area.mPinches[0].first, juce::Point<float>(50.0f, 35.0f)) << "the point in the area's own terms";
    EXPECT_FLOAT_EQ(area.mPinches[0].second, 1.5f);
    t.keyPressed(juce::KeyPress('4', {}, '4'));
    ASSERT_TRUE(t.IsEditorShown());
    juce::TextEditor& entry = t.GetTextEditor();
    entry.mouseMagnify(SliderMouse(entry, {1.0f, 1.0f}), 0.5f);
    ASSERT_EQ(area.mPinches.size(), 2u) << "a pinch on the open entry";
    EXPECT_EQ(area.mPinches[1].first, t.getPosition().toFloat() + entry.getPosition().toFloat() + juce::Point<float>(1.0f, 1.0f));
    t.textEditorEscapeKeyPressed(t.GetTextEditor());
    mRoot->addAndMakeVisible(t);
}

// The view's schema holds its eight entries; a changed entry repaints at once (an unchanged one
// does not), and the precision stays within what a float can show.
TEST_F(TextSliderTest, TheSchemasEntriesRepaintWhenTheyChange)
{
    ASSERT_TRUE(BuildWithStore(R"(<textslider title="t" type="ghost" param="Level" x="0" y="0" w="100" h="20" )"
                               R"(bg-color="#ff202020" ghost-color="#ffff0000" span-height="0.2"/>)"))
        << mStoreBuilder->GetLastError();
    auto& t = dynamic_cast<S::TextSlider&>(*Slider("t"));
    const DUI::AttributesMap& schema = t.GetAttributesMap();
    std::size_t count = 0;
    std::size_t base = 0;
    schema.ForEach([&](std::string_view, const auto&) { ++count; });
    t.ISlider::GetAttributesMap().ForEach([&](std::string_view, const auto&) { ++base; });
    // The composition adds its "type" and the ghost's own entries to the view's.
    std::size_t view = 0;
    t.TextSlider::GetAttributesMap().ForEach([&](std::string_view, const auto&) { ++view; });
    EXPECT_EQ(view, base + 8);
    EXPECT_GT(count, view);
    for (const char* absent : {"text-prefix", "kbd-editable", "display-tooltip", "show-text-editor-on-click"})
        EXPECT_EQ(t.TextSlider::GetAttributesMap().Find(absent), nullptr) << absent;

    mStore.SetFromHost(kSliderLevel, 0.25f);
    t.SetGhostValue(kSliderLevel, 0.75f);
    const juce::Colour red(0xffff0000);
    EXPECT_NE(UiTest::RenderSnapshot(t).getPixelAt(60, 10), red) << "a bar of 4 pixels at the bottom";

    auto* counter = new RepaintCounter;
    t.setCachedComponentImage(counter); // the component owns it
    struct Case
    {
        const char* entry;
        DUI::AttributeValue value;
    };
    const std::vector<Case> cases{
        {"display-mapping", false},          {"display-unit", true},
        {"unit", std::string("Hz")},         {"precision-displayed", 5u},
        {"adapt-precision", true},           {"span-height", 0.5f},
        {"rounded-span", true},              {"value-marker", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        const auto& accessor = schema.GetAttributeAccessor(c.entry);
        const int before = counter->mRepaints;
        accessor.setter(t, c.value);
        EXPECT_EQ(counter->mRepaints, before + 1);
        accessor.setter(t, c.value);
        EXPECT_EQ(counter->mRepaints, before + 1) << "the same value again changes nothing";
    }
    const auto& precision = schema.GetAttributeAccessor("precision-displayed");
    precision.setter(t, 40u);
    EXPECT_EQ(static_cast<unsigned>(precision.getter(t)), 15u);
    mStore.SetFromHost(kSliderLevel, 0.5f);
    EXPECT_EQ(t.GetText(), "0.500000000000000") << "the next change writes fifteen decimals";
    // The counter would stand in for the view's painting.
    t.setCachedComponentImage(nullptr);
    EXPECT_EQ(UiTest::RenderSnapshot(t).getPixelAt(60, 10), red) << "the bar now takes half the height";

    // The description's attribute is bounded the same way.
    S::TextSlider& wide = Build("Level", R"(precision-displayed="40")");
    EXPECT_EQ(wide.GetPrecision(), 15u);
    EXPECT_EQ(Build("Level", R"(precision-displayed="-2")").GetPrecision(), 0u);
}

// The text is the shown parameter's: without a parameter at the paint index (the id shown is -1)
// only a notification of -1 writes it, from the current parameter; with one, a notification of
// -1 leaves it.
TEST_F(TextSliderTest, ANotificationOfMinusOneWritesTheTextOnlyWithoutAShownParameter)
{
    mStore.mParams[kSliderCutoff].mValue = 0.5f;
    S::TextSlider& t = Build("Cutoff");
    EXPECT_EQ(t.GetText(), "10010.000");
    const auto noParam = DUI::IViewControlled::kNoParam;
    t.SetParamIdxToPaint(3);
    UiTest::SlotOf<void(int)>(t, "DisplayMapping")(0);
    EXPECT_EQ(t.GetText(), "0.500") << "the slot's -1 writes the current parameter's text";
    mStore.SetFromHost(kSliderCutoff, 0.25f);
    EXPECT_EQ(t.GetText(), "0.500") << "a parameter's own id is not the one shown";
    t.OnParamValueChanged(noParam);
    EXPECT_EQ(t.GetText(), "0.250");

    t.SetParamIdxToPaint(0);
    EXPECT_EQ(t.GetText(), "0.250");
    mStore.mParams[kSliderCutoff].mValue = 0.75f;
    t.OnParamValueChanged(noParam);
    EXPECT_EQ(t.GetText(), "0.250") << "-1 is not the shown parameter";
    t.OnParamValueChanged(kSliderCutoff);
    EXPECT_EQ(t.GetText(), "0.750");
}

TEST_F(TextSliderTest, AMalformedTextForAValueIsRefused)
{
    EXPECT_FALSE(BuildWithStore(R"(<textslider title="t" param="Level" w="60" h="20" text-for-value="0.5"/>)"));
    EXPECT_NE(mStoreBuilder->GetLastError().find("text-for-value attribute malformed in t. Should be 'value_in_float;text'."),
              std::string::npos)
        << mStoreBuilder->GetLastError();
}

} // namespace
