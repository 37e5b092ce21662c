/*
 * Draws the slider family as gallery pages, one row per look and one column per state, writes each
 * page as a PNG and then checks chosen pixels of it. A look is an XML fragment; BuildPage adds a
 * title made of caption and state, builds the whole page in one go and finds the widgets again by
 * that title to set their states. Values and the MIDI manager are set before BuildPage, while
 * ghost values need existing widgets and are therefore set in its dress callback. The pixel checks
 * read the finished page, so they add the widget's position to its own coordinates.
 */
#include "DeclarativeUI/MidiAssignable.h"
#include "Widgets/Sliders/views/SoftKnob.h"

#include "MidiTestSupport.h"
#include "SlidersBuildFixture.h"
#include "ui/ImageTestSupport.h"
#include "ui/GalleryPageSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace SlidersTest;

// One row of a gallery page. It holds bare pointers, so text that is not a literal must be owned
// elsewhere until BuildPage has returned.
struct Look
{
    // Forms the title together with the state name, so it must be unique on its page; it also goes
    // into an XML attribute as it stands, without escaping.
    const char* caption;
    // Starts with the tag name followed by a space and the attributes. BuildPage reads the text up
    // to the first space again to write the closing tag.
    const char* element; // without title and position
    // Equal width and height mark a look that stays square when its row is too low for it;
    // otherwise the width is kept and the height alone is cut.
    int w;
    int h;
    // Goes between the opening and closing tags, where looks with a second parameter name it and
    // its role.
    const char* children = ""; // the element's parameter list, when it has one
};

// Each look of the family, shown plain, hovered, disabled and in MIDI learn.
const std::vector<Look> kLooks{
    {"softknob 0.25", R"(softknob param="Level" bg-color="#ff2a2f36" fg-color="#ff40a0ff")", 60, 60},
    {"bipolar 0.3", R"(softknob param="Amount" bipolar="1" bg-color="#ff2a2f36" fg-color="#ffffa040" ring-hover-color="#ffffd080")", 60, 60},
    {"stepped, 5 dots", R"(softknob param="Steps" ring-discrete="1" radius="0.85" ring-discrete-values-radius="8" bg-color="#ff3a4048" fg-color="#ff6fe3a0")", 60, 60},
    {"centre and pointer", R"(softknob param="Level" center-color="#ff505860" center-hover-color="#ff687480" center-value-color="#ffffffff" ring-thickness="0.25" bg-color="#ff2a2f36" fg-color="#ff40a0ff")", 60, 60},
    {"value text, end marks", R"(softknob param="Cutoff" mapping-precision="0" center-text-display="1" center-text-display-value="1" center-text-size="11" max-angle-color="#ffe6e6e6" radius="0.75" ring-thickness="0.12" center-size="0.6" bg-color="#ff2a2f36" fg-color="#ffe88723")", 60, 60},
    {"rounded, outlined", R"(softknob param="Level" ring-rounded-corners="1" ring-thickness="0.25" radius="0.9" ring-outline-thickness="0.08" ring-outline-color="#ff000000" hover-bg-color="#30ffffff" bg-color="#ff2a2f36" fg-color="#ffc080ff")", 60, 60},
    {"softbar", R"(softbar param="Level" bg-color="#ff2a2f36" fg-color="#ff40a0ff" rounded-corners-size="3" bar-hover-color="#ff80c0ff" hover-behavior="2")", 20, 50},
    {"bar bipolar", R"(softbar param="Amount" horizontal="1" bipolar="1" center-color="#ffe6e6e6" bg-color="#ff2a2f36" fg-color="#ffffa040")", 80, 16},
    {"bar fade, margin", R"(softbar param="Level" margin-width="4" fg-gradient="1" bg-gradient-size="0.5" bg-color="#ff2a2f36" fg-color="#ff6fe3a0" border="1" border-color="#ff808890")", 24, 50},
};

// The dressed looks, on a page of their own at a size that shows them: gradients, glows, shadows,
// outlines, the value icon and the value box's arrow.
const std::vector<Look> kDressedLooks{
    {"gradient, glow", R"(softknob param="Level" fg-gradient="1" ring-gradient-type="angular" ring-gradient-color="0,#ff2060ff;1,#ffff60c0" span-glow="5" radius="0.85" bg-color="#ff2a2f36" fg-color="#ff40a0ff")", 60, 60},
    {"shadows, 3D outline", R"(softknob param="Level" radius="0.8" ring-outline-thickness="0.12" ring-outline-3D="1" ring-outline-color="#ffc0c8d0" ring-drop-shadow="1" ring-drop-shadow-radius="4" ring-drop-shadow-offset="1,2" ring-drop-shadow-color="#e0000000" ring-inner-shadow="1" ring-inner-shadow-radius="3" ring-inner-shadow-color="#c0000000" ring-inner-shadow-position="foreground" bg-color="#ff2a2f36" fg-color="#ff6fe3a0")", 60, 60},
    {"dressed centre", R"(softknob param="Level" ring-thickness="0.18" radius="0.9" center-color="#ff505860" center-hover-color="#ff606a74" center-gradient="1" center-gradient-color="0,#ff8a96a4;1,#ff2c3238" center-outline="0.08" center-outer-outline="0.08" center-outer-outline-color="#ff101418" center-shadow="1" shadow-offset-x-factor="2" shadow-offset-y-factor="3" center-value-color="#ffffffff" rounded-center-value="1" bg-color="#ff2a2f36" fg-color="#ffe88723")", 60, 60},
    {"icon pointer", R"(softknob param="Level" ring-thickness="0.2" center-color="#ff3a4048" center-value-color="#ffffffff" center-value-display-as-icon="1" center-value-icon-text="^" center-value-icon-color="#ffffd080" center-value-icon-size="14" center-value-icon-position="0.7" bg-color="#ff2a2f36" fg-color="#ff40a0ff")", 60, 60},
    {"bar shadows", R"(softbar param="Level" inner-width="0.5" rounded-corners-size="3" bar-drop-shadow="1" bar-drop-shadow-radius="4" bar-drop-shadow-offset="1,2" bar-drop-shadow-color="#ff000000" bar-inner-shadow="1" bar-inner-shadow-radius="3" bar-inner-shadow-color="#a0000000" bar-inner-shadow-position="background" bg-color="#ff2a2f36" fg-color="#ff40a0ff")", 24, 50},
    {"text arrow", R"(textslider param="Cutoff" precision-displayed="0" display-arrows="1" arrows-color="#ffa0a8b0" arrows-hover-color="#ffffffff" arrow-icon=">" arrows-size="12" bg-color="#ff2a2f36" text-color="#ffe6e6e6" text-size="12")", 80, 20},
    {"text, value marker", R"(textslider type="double" show-both-params="1" secondary-color="#ff6fe3a0" value-marker="1" param="Cutoff" precision-displayed="0" bg-color="#ff2a2f36" text-color="#ffe6e6e6" text-size="11")", 80, 32,
     R"(<multiple_params param="Amount" title="secondary"/>)"},
    {"level fader", R"(softbar type="fader" param="Level" inner-width="4" rounded-corners="a" rounded-corners-size="2" fader-size="8" fader-color="#ffe6e6e6" fader-hover-color="#ff8ad8fa" fader-corners-size="2" bg-color="#ff1e2227" fg-color="#ff4fc3f7")", 14, 36},
    {"ghost, amber", R"(softknob type="ghost" ghost-color="#a0ffb74d" param="Level" radius="0.9" ring-thickness="0.22" bg-color="#ff3a4048" fg-color="#ff4fc3f7")", 60, 60},
};

// The order gives the columns and the words become part of the titles. BuildPage looks up "
// hover", " disabled" and " MIDI learn" literally and loops over four columns, so a change here
// has to be made there as well.
const char* const kStates[] = {"plain", "hover", "disabled", "MIDI learn"};

// Adds to the build fixture the pictures that the image widgets need and the page builder that
// both tests share.
class SlidersGalleryTest : public BuildFixture
{
protected:
    // A round picture for the image knob's centre: a lit disc on a transparent square.
    std::string WriteCentrePicture() const
    {
        juce::Image disc(juce::Image::ARGB, 32, 32, true, juce::SoftwareImageType());
        {
            // The inner block ends the Graphics before the image is encoded.
            juce::Graphics g(disc);
            // A radial gradient: its centre is the light colour at (10, 8) and it reaches the dark
            // one at the distance of (24, 28), about 24 pixels away, which makes the disc look lit
            // from the upper left.
            g.setGradientFill(juce::ColourGradient(juce::Colour(0xffd0d8e0), 10.0f, 8.0f, juce::Colour(0xff505860),
                                                   24.0f, 28.0f, true));
            g.fillEllipse(1.0f, 1.0f, 30.0f, 30.0f);
        }
        return mFolder.Write("gallery-centre.png", ImageTest::Encode(disc, juce::PNGImageFormat()));
    }
    // The strip views: a knob strip of 32 frames (a lit arc growing with the frame) and a digit
    // strip (0-9, minus, blank, point), each frame its own picture.
    void AddImageLooks(std::vector<Look>& looks)
    {
        // Each frame is encoded as a PNG of its own and the strip is put together from the encoded
        // frames, not from one tall image.
        std::vector<std::string> knob;
        for (int n = 0; n < 32; ++n)
        {
            juce::Image frame(juce::Image::ARGB, 36, 36, true, juce::SoftwareImageType());
            juce::Graphics g(frame);
            g.setColour(juce::Colour(0xff3a4048));
            g.fillEllipse(2.0f, 2.0f, 32.0f, 32.0f);
            juce::Path arc;
            // 1.25 pi is 225 degrees, measured from twelve o'clock, so the arc starts at the lower
            // left.
            const float from = juce::MathConstants<float>::pi * 1.25f;
            // The sweep is n / 31 of 2.5 pi * 0.8, which is 2 pi: frame 0 has an arc of zero
            // length and frame 31 goes right round. Dividing by 31 and not 32 lets the last frame
            // reach the end.
            arc.addCentredArc(18.0f, 18.0f, 13.0f, 13.0f, 0.0f, -from, -from + n / 31.0f * from * 2.0f * 0.8f, true);
            g.setColour(juce::Colour(0xff40a0ff));
            g.strokePath(arc, juce::PathStrokeType(4.0f));
            knob.push_back(ImageTest::Encode(frame, juce::PNGImageFormat()));
        }
        std::vector<std::string> digits;
        // The position in this list is the frame number: the digits stand at their own value, then
        // 10 is the minus, 11 the blank and 12 the point.
        for (const char* glyph : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "-", "", "."})
        {
            juce::Image frame(juce::Image::ARGB, 10, 16, true, juce::SoftwareImageType());
            juce::Graphics g(frame);
            g.setColour(juce::Colour(0xff6fe3a0));
            g.setFont(15.0f);
            g.drawText(glyph, 0, 0, 10, 16, juce::Justification::centred);
            digits.push_back(ImageTest::Encode(frame, juce::PNGImageFormat()));
        }
        // The number in each strip's file name equals its count of frames, 32 here and 13 for the
        // digits; keep the two in step.
        mStrips.push_back(R"(imageslider param="Level" image=")" + mFolder.Write("gallery-knob_32.nstr", ImageTest::Strip(knob))
                          + R"(")");
        mStrips.push_back(R"(imagetextslider param="Cutoff" nb-digits="5" signed-digits="0" image=")"
                          + mFolder.Write("gallery-digits_13.nstr", ImageTest::Strip(digits)) + R"(")");
        mStrips.push_back(R"(softbar type="ghost" param="Level" ghost-color="#c0ffe040" span-thickness="0.4" )"
                          R"(bg-color="#ff2a2f36" fg-color="#ff40a0ff")");
        // The looks take pointers into mStrips, so the three strings are pushed first: a later
        // push_back could move the strings and leave the pointers dangling. The fixed indices also
        // rely on mStrips being empty at the start, which allows one call per test.
        looks.push_back({"image strip", mStrips[0].c_str(), 36, 36});
        looks.push_back({"digit glyphs", mStrips[1].c_str(), 70, 20});
        looks.push_back({"bar ghost span", mStrips[2].c_str(), 20, 50});
    }

    // One row per look, one column per state, each state set on its widget; a look taller than
    // its tile is drawn at the tile's size, so every row fits the root's height.
    juce::Image BuildPage(const std::vector<Look>& looks, int maxTileH, int height,
                          const std::function<void(const std::string&)>& dress)
    {
        // The whole page becomes one description, because BuildWithStore deletes the previous
        // widgets on each call and row-by-row builds would leave just the last row.
        std::string description;
        const int tileW = 100;
        // Rows share the height, up to maxTileH. With 23 looks, 590 / 23 gives 25, below the limit
        // of 41; with 9 looks, 590 / 9 gives 65 and the limit of 64 applies. The list must not be
        // empty, as its size is the divisor.
        const int tileH = std::min(maxTileH, height / static_cast<int>(looks.size()));
        for (std::size_t row = 0; row < looks.size(); ++row)
            for (int column = 0; column < 4; ++column)
            {
                const Look& look = looks[row];
                // Two pixels are kept free between rows. In a row of 25 a 60 by 60 knob becomes 23
                // by 23, a 20 by 50 bar becomes 20 by 23 and a 70 by 20 look stays as it is.
                const int h = std::min(look.h, tileH - 2);
                const int w = look.w == look.h ? h : look.w;
                // 110 pixels on the left are kept for the captions and 10 at the top; the widget
                // is centred in its column. These numbers must match the ones given to GalleryPage
                // below. A knob 23 wide in the first column starts at 110 + 77 / 2 = 148.
                const int x = 110 + column * tileW + (tileW - w) / 2;
                const int y = 10 + static_cast<int>(row) * tileH;
                // The title is caption, space, state, for example "softbar hover", and the closing
                // tag is cut from the element: "softknob param=..." ends with "</softknob>".
                description += "<" + std::string(look.element) + " title=\"" + look.caption + " " + kStates[column]
                               + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" w=\""
                               + std::to_string(w) + "\" h=\"" + std::to_string(h) + "\">" + look.children
                               + "</" + std::string(look.element).substr(0, std::string(look.element).find(' ')) + ">";
            }
        EXPECT_TRUE(BuildWithStore(description)) << mStoreBuilder->GetLastError();
        std::vector<std::string> captions;
        for (const Look& look : looks)
        {
            const std::string name = look.caption;
            captions.push_back(name);
            // The plain column is left untouched. The other three are changed on the built widget,
            // as these states are not part of the description.
            Slider(name + " hover")->SetForcedHover(true);
            Slider(name + " disabled")->setEnabled(false);
            Slider(name + " MIDI learn")->GetMidiAssignable(0)->OnLearnModeChanged(1.0f);
            // Runs once per look, after its states are set and before the page is drawn, so the
            // caller can still reach widgets by title and have the change appear.
            dress(name);
        }
        return UiTest::GalleryPage(*mRoot, {110, 10, tileW, tileH},
                                   std::vector<std::string>(std::begin(kStates), std::end(kStates)), captions);
    }

    // Owns the element texts to which the looks from AddImageLooks point. As a member it outlives
    // the list of looks inside the test.
    std::vector<std::string> mStrips;
};

TEST_F(SlidersGalleryTest, TheGalleryShowsEveryLookInEveryState)
{
    MidiTestSupport::TestMidiManager manager;
    // The store and the fixture each keep their own pointer to the manager; the fixture's one is
    // passed to the builder, so both are set ahead of BuildPage.
    mStore.mMidiManager = &manager;
    mMidiManager = &manager;
    // Written straight into the store, which is enough because no widget exists yet. 0.3 puts the
    // bipolar arc between 0.3 and 0.5, where the checks below sample it.
    mStore.mParams[kSliderAmount].mValue = 0.3f;
    mStore.mParams[kSliderSteps].mValue = 0.5f;
    // The tip region the highlight look shows, in its own data parameter.
    mStore.mParams[20] = UiTest::NamedParam("Region", 0.0f, 0.0f);
    // Two floats of four bytes each; the size has to agree with the bytes copied from region
    // below.
    mStore.mParams[20].mDataSize = 8;
    const float region[2] = {0.55f, 0.8f};
    mStore.mParams[20].mData.assign(reinterpret_cast<const std::uint8_t*>(region),
                                    reinterpret_cast<const std::uint8_t*>(region) + 8);
    // A named string and not a temporary, because the look keeps its c_str() until the page is
    // built. The same holds for switchKnob further down.
    const std::string imageKnob = R"(softimageknob param="Level" center-image=")" + WriteCentrePicture()
                                  + R"(" center-image-relative-x="0.25" center-image-relative-y="0.25" )"
                                    R"(center-image-relative-w="0.5" center-image-relative-h="0.5" center-value-color="#ff202020" )"
                                    R"(center-size="0.5" ring-thickness="0.3" bg-color="#ff2a2f36" fg-color="#ff40a0ff")";
    // A copy, since the shared list is const and the looks added here depend on parameters and
    // files of this test.
    std::vector<Look> looks = kLooks;
    looks.push_back({"image knob", imageKnob.c_str(), 60, 60});
    looks.push_back({"sliding knob", R"(slidingknob param="Level" thumb-angle="0.4" bg-color="#ff2a2f36" fg-color="#ff6fe3a0")", 60, 60});
    looks.push_back({"text slider", R"(textslider param="Cutoff" precision-displayed="0" display-unit="1" unit="Hz" bg-color="#ff2a2f36" hover-bg-color="#ff3a4048" text-color="#ffe6e6e6" text-size="12")", 80, 20});
    looks.push_back({"curve slope", R"(curveslopeslider param="Level" text-color="#ffe6e6e6" curve-size="3" margin="4" bg-color="#ff2a2f36")", 40, 40});
    looks.push_back({"tip region", R"(softknob type="highlight" param="Level" bg-color="#ff2a2f36" fg-color="#ff40a0ff" highlight-color="#ffffe040")",
                     60, 60, R"(<multiple_params param="Region" title="highlighted-region"/>)"});
    // The fader handles and an engaged switch (its picture while on).
    looks.push_back({"fader handle", R"(softbar type="fader" param="Level" fader-size="8" fader-color="#ffd0d8e0" fader-hover-color="#ffffffff" )"
                                     R"(fader-border-thickness="1" fader-border-color="#ff000000" fader-hover-size-ratio="1.4" bg-color="#ff2a2f36" fg-color="#ff40a0ff")",
                     20, 50});
    looks.push_back({"fader with text", R"(softbar type="fader" horizontal="1" param="Cutoff" mapping-precision="0" fader-size="46" fader-color="#ff3a4048" text-fontsize="10" )"
                                        R"(fader-hover-color="#ff4a5360" fader-with-text="1" fader-corners-size="3" text-color="#ffe6e6e6" bg-color="#ff2a2f36" fg-color="#ffe88723")",
                     80, 18});
    // The switch look names this parameter in its child list; the value 1 shows it engaged.
    mStore.mParams[21] = UiTest::NamedParam("Flag", 1.0f, 0.0f);
    // The picture has the look's nominal size of 20 by 50, although the row height reduces the
    // widget itself to 20 by 23.
    const std::string switchKnob = R"(softbar type="switch" param="Level" switch-img=")"
                                   + mFolder.Write("gallery-switch.png", ImageTest::Png(20, 50, juce::Colour(0xff8a3030)))
                                   + R"(" bg-color="#ff2a2f36" fg-color="#ff40a0ff")";
    looks.push_back({"switch engaged", switchKnob.c_str(), 20, 50, R"(<multiple_params param="Flag" title="Switch"/>)"});
    mStore.mParams[22] = UiTest::NamedParam("Engine", 0.6f, 0.0f);
    looks.push_back({"engine feedback", R"(softbar type="feedback" param="Level" feedback-display-span="1" feedback-color="#c0ffe040" bg-color="#ff2a2f36" fg-color="#ff40a0ff")",
                     20, 50, R"(<multiple_params param="Engine" title="feedback"/>)"});
    // Modulation destinations while a source is being assigned: the amount as a span from the value.
    mStore.mParams[23] = UiTest::NamedParam("ModAmount", 0.8f, 0.5f);
    looks.push_back({"mod amount", R"(softknob type="modulation" mod-assign-always-on="1" param="Level" bg-color="#ff2a2f36" fg-color="#ff40a0ff")",
                     60, 60, R"(<multiple_params param="ModAmount" title="mod-amount"/>)"});
    looks.push_back({"mod fader", R"(softbar type="modfader" mod-assign-always-on="1" horizontal="1" param="Amount" fader-size="6" fader-color="#ffd0d8e0" )"
                                  R"(mod-color="#ff6fe3a0" bg-color="#ff2a2f36" fg-color="#ff40a0ff")",
                     80, 16, R"(<multiple_params param="ModAmount" title="mod-amount"/>)"});
    // Added last, so the strip views take the bottom three rows, and called just once because of
    // the indices it uses.
    AddImageLooks(looks);
    // The callback gives a ghost value to the one look that needs it, in each of its four states.
    // 0.8 is well away from Level's 0.25, so the two can be told apart.
    const juce::Image page = BuildPage(looks, 41, 590, [this](const std::string& name) {
        if (name == "bar ghost span")
            for (const char* state : kStates)
                Slider(name + " " + state)->SetGhostValue(kSliderLevel, 0.8f);
    });
    // Written before the checks, so the picture is there to look at when one of them fails.
    UiTest::WriteGalleryPage(page, "gallery-sliders.png");
    // The states differ where they should: the hovered bipolar arc takes its hover colour, the
    // disabled and learning knobs are tinted.
    auto& plain = dynamic_cast<S::SoftKnob&>(*Slider("bipolar 0.3 plain"));
    // Samples the middle of the ring band as KnobRingPixel does, but on the finished page, where
    // the knob's position in the root has to be added.
    const auto ringAt = [&](const std::string& name, float v) {
        auto& k = dynamic_cast<S::SoftKnob&>(*Slider(name));
        const juce::Point<int> p =
            k.PointAt(k.AngleOf(v), k.RingRadius() * (1.0f - 0.5f * k.GetRingThickness())).roundToInt() + k.getPosition();
        return page.getPixelAt(p.x, p.y);
    };
    // 0.4 lies inside the arc from 0.3 to 0.5, so the colours expected here are the look's
    // fg-color and, when hovered, its ring-hover-color.
    EXPECT_EQ(ringAt("bipolar 0.3 plain", 0.4f), juce::Colour(0xffffa040));
    EXPECT_EQ(ringAt("bipolar 0.3 hover", 0.4f), juce::Colour(0xffffd080));
    // The overlays' exact colours are left open; what counts is that the arc no longer has its
    // plain colour.
    EXPECT_NE(ringAt("bipolar 0.3 disabled", 0.4f), juce::Colour(0xffffa040));
    EXPECT_NE(ringAt("bipolar 0.3 MIDI learn", 0.4f), juce::Colour(0xffffa040));
    EXPECT_EQ(plain.GetViewMode(), 1);
    // The assigning knob shows its amount (0.8: +0.6) from its value 0.25 in the modulation colour,
    // on the thin inner ring (its edges a step off the colour at this size).
    const juce::Colour amount = ringAt("mod amount plain", 0.6f);
    // The amount 0.8 stands for (0.8 - 0.5) * 2 = +0.6, so the span runs from 0.25 to 0.85 and the
    // sample at 0.6 is inside it. The look names no modulation colour, so this is the widget's
    // default.
    EXPECT_NEAR(amount.getRed(), 0xe8, 8);
    EXPECT_NEAR(amount.getGreen(), 0x87, 8);
    EXPECT_NEAR(amount.getBlue(), 0x23, 8);
    // 0.95 is past the span's end at 0.85, where the track's bg-color shows again.
    EXPECT_EQ(ringAt("mod amount plain", 0.95f), juce::Colour(0xff2a2f36));
}

// The dressed knobs, bar and value box at full size: each look's element reaches the pixels.
TEST_F(SlidersGalleryTest, TheDressedLooksPageShowsEveryLookInEveryState)
{
    MidiTestSupport::TestMidiManager manager;
    mStore.mMidiManager = &manager;
    mMidiManager = &manager;
    // The checks below depend on this 0.6: samples at 0.3 and 0.35 are under the arc, those at 0.8
    // and beyond are past it.
    mStore.mParams[kSliderLevel].mValue = 0.6f;
    mStore.mParams[kSliderAmount].mValue = 0.8f;
    // The ghost: where a MIDI controller in pick-up mode stands, below the value.
    const juce::Image page = BuildPage(kDressedLooks, 64, 590, [&](const std::string& name) {
        // Must equal the caption in kDressedLooks letter for letter, otherwise the look is drawn
        // without its ghost and no error is raised here.
        if (name == "ghost, amber")
            for (const char* state : kStates)
                Slider(name + " " + state)->SetGhostValue(kSliderLevel, 0.15f);
    });
    UiTest::WriteGalleryPage(page, "gallery-sliders-looks.png");
    // The return type is spelled out because a lambda with a deduced type would try to return the
    // knob by value.
    const auto knob = [&](const std::string& name) -> S::SoftKnob& { return dynamic_cast<S::SoftKnob&>(*Slider(name)); };
    // Takes the radius in pixels and not as a share of the ring, so that the checks can also
    // sample outside the ring, where glow and shadow fall.
    const auto pixel = [&](const std::string& name, float value, float r) {
        S::SoftKnob& k = knob(name);
        return page.getPixelAt(k.getX() + k.PointAt(k.AngleOf(value), r).roundToInt().x,
                               k.getY() + k.PointAt(k.AngleOf(value), r).roundToInt().y);
    };
    // The page's own brightness beside a knob, read one pixel in from the corner of its bounds,
    // which the round ring does not reach. Comparing with it keeps the checks independent of the
    // page colour.
    const auto ground = [&](const std::string& name) {
        const S::SoftKnob& k = knob(name);
        return page.getPixelAt(k.getX() + 1, k.getY() + 1).getBrightness();
    };
    // The glowing arc lights the page beyond the ring where the arc runs, not past the value.
    S::SoftKnob& glow = knob("gradient, glow plain");
    // Two pixels beyond the ring at 0.3, under the arc that ends at 0.6.
    EXPECT_GT(pixel("gradient, glow plain", 0.3f, glow.RingRadius() + 2.0f).getBrightness(),
              ground("gradient, glow plain") + 0.05f);
    // The same distance out at 0.85, past the arc's end, where the brightness has to stay within
    // 0.01 of the page.
    EXPECT_NEAR(pixel("gradient, glow plain", 0.85f, glow.RingRadius() + 2.0f).getBrightness(),
                ground("gradient, glow plain"), 0.01f);
    // The shadowed knob darkens the page just outside its outline, below and right of it.
    S::SoftKnob& shaded = knob("shadows, 3D outline plain");
    // The outline adds 0.12 of the ring's radius, so 1.12 times the radius plus two pixels is just
    // outside it. The shadow is shifted by 1 to the right and 2 down, and 0.9 lies on that side of
    // the knob.
    EXPECT_LT(pixel("shadows, 3D outline plain", 0.9f, shaded.RingRadius() * 1.12f + 2.0f).getBrightness(),
              ground("shadows, 3D outline plain") - 0.03f);
    // The ghost's amber span runs from the value (0.6) down to the controller (0.15).
    S::SoftKnob& ghost = knob("ghost, amber plain");
    // The middle of the ring band, so that neither edge blends into the sample.
    const float mid = ghost.RingRadius() * (1.0f - 0.5f * ghost.GetRingThickness());
    // Red tells the ghost from the rest: the arc has 0x4f and the track 0x3a. Amber at alpha 0xa0
    // blended over them gives about 189 and 182, both above 0xA0, which is 160.
    EXPECT_GT(pixel("ghost, amber plain", 0.35f, mid).getRed(), 0xA0);
    // 0.8 is outside the span from 0.15 to 0.6, so the red must stay low there.
    EXPECT_LT(pixel("ghost, amber plain", 0.8f, mid).getRed(), 0x80);
}

} // namespace
