/*
 * Tests a knob that edits two parameters and a knob that changes its picture under the mouse. For
 * the first, presses, drags and releases with modifier keys go to the slider, and the values are
 * read back from the parameter store. For the second, image strips are written to a temporary
 * folder, then pixels and hit tests are checked. Both share one fixture, whose setup connects the
 * store and resolves the two parameter names to ids.
 */
#include "Widgets/DoubleSlider.h"
#include "Widgets/HoverableSlider.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "Images/ImageStripFile.h"

#include "ParamBindingTestSupport.h"
#include "TempFolder.h"
#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Widgets::DoubleSlider;
using Norvane::JuceNorvaneLib::Widgets::HoverableSlider;
using Norvane::JuceNorvaneLib::Widgets::Slider;
using UiTest::ParamStore;

// The ids tie the store's entries to the resolver's answers; both use these constants, so they
// cannot drift apart.
constexpr std::uint32_t kMain = 3;
constexpr std::uint32_t kSecond = 4;
constexpr const char* kBoth =
    R"(<double_knob param="Main"><multiple_params param="Main"/><multiple_params param="Second"/></double_knob>)";

const juce::ModifierKeys kLeft(juce::ModifierKeys::leftButtonModifier);

// The press position is set to the event's own position, so the event itself reports no drag
// distance. The slider has to work out the movement from the positions of successive events.
juce::MouseEvent Mouse(Slider& slider, juce::Point<float> at, juce::ModifierKeys mods, int clicks = 1)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &slider, &slider, juce::Time(), at,
                            juce::Time(), clicks, false);
}

class DoubleSliderTest : public UiTest::UiFixture
{
protected:
    DoubleSliderTest()
    {
        // The first number is the starting value and the second the default, which a double click
        // restores.
        mStore.mParams[kMain] = UiTest::NamedParam("Main", 0.5f, 0.1f);
        mStore.mParams[kSecond] = UiTest::NamedParam("Second", 0.5f, 0.9f);
        mStore.mTakePresses = false;
        mSetup.mControllerGenerator = &mStore;
        mSetup.mParamIdResolver = [](std::string_view, std::string_view name, bool&) {
            return name == "Main" ? kMain : name == "Second" ? kSecond : 0xFFFFFFFFu;
        };
    }

    // The shared context lives only as long as this call, while the store and the setup belong to
    // the fixture and outlast the slider. The bounds put the events at (20, 50) in the middle of
    // the knob.
    std::unique_ptr<DoubleSlider> Make(const std::string& element)
    {
        Norvane::JuceNorvaneLib::DeclarativeUI::SShared shared(mSetup);
        auto slider = DoubleSlider::Create(*mFiles.Parse(element), "Double", nullptr, shared);
        slider->setBounds(0, 0, 40, 100);
        return slider;
    }

    // A press, one drag upwards by offset pixels and the release, all with mods.
    static void Drag(Slider& slider, float offset, juce::ModifierKeys mods)
    {
        // Upwards means a smaller y, so the offset is subtracted; 400 pixels end at -350, far
        // outside the knob, and still count. The release drops the mouse buttons but keeps Shift
        // or Ctrl, as a real one would.
        slider.mouseDown(Mouse(slider, {20.0f, 50.0f}, mods));
        slider.mouseDrag(Mouse(slider, {20.0f, 50.0f - offset}, mods));
        slider.mouseUp(Mouse(slider, {20.0f, 50.0f - offset}, mods.withoutMouseButtons()));
    }

    float Value(std::uint32_t id) { return mStore.mParams[id].mValue; }

    ParamStore mStore;
    Norvane::JuceNorvaneLib::DeclarativeUI::SShared::Setup mSetup = Norvane::JuceNorvaneLib::Testing::TestSetup();
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles mFiles;
};

// Which parameter a drag moves, and how far: the modifiers pick the second one; without Ctrl the
// range is 250 pixels even with the right button; Ctrl with "fine-tune" is the fine drag.
TEST_F(DoubleSliderTest, ModifiersPickTheSecondParameter)
{
    struct Case
    {
        const char* what;
        juce::ModifierKeys mods;
        float offset;
        float main;
        float second;
    };
    // With a range of 250 pixels, 25 move a value by 0.1, from 0.5 to 0.6. The fine drag needs 400
    // pixels for the same 0.1, so it is 16 times slower.
    const std::vector<Case> cases = {
        {"plain drag: the main one", kLeft, 25.0f, 0.6f, 0.5f},
        {"Shift: the second one", kLeft.withFlags(juce::ModifierKeys::shiftModifier), 25.0f, 0.5f, 0.6f},
        {"right button without Ctrl: 250 px", juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier), 25.0f,
         0.5f, 0.6f},
        {"Ctrl: the fine drag", kLeft.withFlags(juce::ModifierKeys::ctrlModifier), 400.0f, 0.5f, 0.6f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All cases share the store, so the values go back to 0.5 before the next slider is made.
        mStore.mParams[kMain].mValue = 0.5f;
        mStore.mParams[kSecond].mValue = 0.5f;
        auto slider = Make(kBoth);
        Drag(*slider, c.offset, c.mods);
        EXPECT_NEAR(Value(kMain), c.main, 1e-5f);
        EXPECT_NEAR(Value(kSecond), c.second, 1e-5f);
        // This holds even in the cases where only the second parameter moved.
        EXPECT_NEAR(slider->GetDisplayedPosition(), c.main, 1e-5f) << "the main parameter shows after the release";
        EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    }
}

TEST_F(DoubleSliderTest, ADoubleClickResetsBothAndOneParameterIsEditedWithModifiersToo)
{
    auto slider = Make(kBoth);
    slider->mouseDoubleClick(Mouse(*slider, {20.0f, 50.0f}, kLeft, 2));
    EXPECT_FLOAT_EQ(Value(kMain), 0.1f);
    EXPECT_FLOAT_EQ(Value(kSecond), 0.9f);

    // The double click left Main at 0.1, so 25 pixels take it to 0.2. With no second parameter to
    // pick, Shift does not divert the drag.
    auto single = Make("<double_knob param=\"Main\"/>");
    Drag(*single, 25.0f, kLeft.withFlags(juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR(Value(kMain), 0.2f, 1e-5f);
}

class HoverableSliderTest : public DoubleSliderTest
{
protected:
    // A strip of frames filled with colours, one per frame, of size x size.
    std::string Strip(const std::string& name, int size, const std::vector<juce::Colour>& colours)
    {
        // Each frame is encoded as a PNG of its own before the strip is written. An empty result
        // from the writer means success.
        std::vector<juce::MemoryBlock> frames;
        for (const juce::Colour colour : colours)
        {
            juce::Image frame(juce::Image::ARGB, size, size, true);
            frame.clear(frame.getBounds(), colour);
            juce::MemoryOutputStream png;
            juce::PNGImageFormat().writeImageToStream(frame, png);
            frames.push_back(png.getMemoryBlock());
        }
        const std::string path = (mFolder.Path() / name).string();
        // A juce::FileOutputStream appends to a file that exists, so each strip in a test needs
        // its own name. The stream closes on return, before a caller loads the path.
        juce::FileOutputStream out{juce::File(path)};
        EXPECT_TRUE(Norvane::JuceNorvaneLib::Images::WriteImageStrip(frames, out).empty());
        return path;
    }

    TestSupport::TempFolder mFolder;
};

// The hovered strip fills the knob; the normal one is drawn at its size relative to the hover
// strip, centred; only the circle of half the width takes clicks.
TEST_F(HoverableSliderTest, HoverSwitchesTheStripAndOnlyTheCircleIsHit)
{
    const juce::Colour red(0xFFFF0000);
    const juce::Colour blue(0xFF0000FF);
    const std::string normal = Strip("n_2.nstr", 20, {red, red});
    const std::string hover = Strip("h_2.nstr", 40, {blue, blue});
    Norvane::JuceNorvaneLib::DeclarativeUI::SShared shared(mSetup);
    auto knob = HoverableSlider::Create(
        *mFiles.Parse("<hoverable_knob param=\"Main\" image=\"" + normal + "\" hover-image=\"" + hover +
                      "\" alpha-hit-test=\"0\"/>"),
        "Hover", nullptr, shared);
    // The hover strip is 40 wide and the normal one 20, so the normal picture is drawn at half
    // size and covers 10 to 29 in each direction. That leaves (5, 5) transparent until the mouse
    // enters and the hover strip paints it blue.
    EXPECT_EQ(knob->getWidth(), 40) << "sized by the wider hover strip";
    knob->GetAttributesMap().GetAttributeAccessor("alpha-hit-test").setter(*knob, false);

    juce::Image shot = UiTest::RenderSnapshot(*knob);
    EXPECT_TRUE(UiTest::PixelIs(shot, 20, 20, red));
    EXPECT_TRUE(UiTest::PixelIs(shot, 5, 5, juce::Colours::transparentBlack)) << "the normal strip at half size";
    knob->mouseEnter(Mouse(*knob, {20.0f, 20.0f}, {}));
    shot = UiTest::RenderSnapshot(*knob);
    EXPECT_TRUE(UiTest::PixelIs(shot, 5, 5, blue));
    knob->mouseExit(Mouse(*knob, {50.0f, 20.0f}, {}));
    EXPECT_FALSE(knob->IsShowingHoverImage());

    // The circle has its centre at (20, 20) and a radius of 20. The point (20, 1) is 19 away and
    // is hit; (2, 2) is about 25.5 away and is not. The hit radius of 1.0 is a share of half the
    // width, not a pixel count.
    EXPECT_TRUE(knob->hitTest(20, 20));
    EXPECT_TRUE(knob->hitTest(20, 1));
    EXPECT_FALSE(knob->hitTest(2, 2)) << "a corner is outside the circle";
    EXPECT_FLOAT_EQ(knob->GetHitRadius(), 1.0f);
}

// A missing hover image is an error at creation; the knob does not fall back to its normal strip.
TEST_F(HoverableSliderTest, AHoverImageIsRequired)
{
    const std::string normal = Strip("n_2.nstr", 20, {juce::Colours::red, juce::Colours::red});
    Norvane::JuceNorvaneLib::DeclarativeUI::SShared shared(mSetup);
    EXPECT_THROW(HoverableSlider::Create(*mFiles.Parse("<hoverable_knob param=\"Main\" image=\"" + normal + "\"/>"),
                                         "Hover", nullptr, shared),
                 Norvane::CException);
}

} // namespace
