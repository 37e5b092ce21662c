/*
 * Checks the plain button in two settings: created directly from an element string, for its mouse,
 * signal, slot and image rules, and built from a full description, for its colours and icon
 * layout. Mouse events go straight to the component's handlers, and results are read from the
 * toggle state, a counting listener, emitted signals or the pixels of a rendered snapshot. Clicks
 * and state changes are counted apart because several rules allow one without the other. Tests
 * that use the builder assert that the build succeeded before they look components up by title.
 */
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "Widgets/Button.h"
#include "Widgets/EditableButton.h"

#include "ButtonTestSupport.h"
#include "ExceptionText.h"
#include "TempFolder.h"
#include "SmartComponentTestSupport.h"
#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include <CException.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace {

namespace Testing = Norvane::JuceNorvaneLib::Testing;
using ButtonTest::MouseAt;
using Norvane::JuceNorvaneLib::DeclarativeUI::ISmartComponentListener;
using Norvane::JuceNorvaneLib::DeclarativeUI::SShared;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Widgets::Button;

// Keeps clicks and changes in separate counts: a left click on a right-click-only button is a
// click without a change, and SetToggleState makes a change without a click.
class ClickCounter : public ISmartComponentListener
{
public:
    ClickCounter() : ISmartComponentListener("counter") {}
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override { ++clicks; }
    void onSmartComponentToggleStateChanged(SmartComponent*) override { ++changes; }
    int clicks = 0;
    int changes = 0;
};

// Makes buttons without a builder, all from one SShared. Nothing here signals the end of loading,
// so a test that depends on it calls InitAfterAllGUILoaded itself.
class ButtonFixture : public UiTest::UiFixture
{
protected:
    std::unique_ptr<Button> Make(const std::string& element)
    {
        auto button = Button::Create(*mFiles.Parse(element), "Btn", mShared);
        // The points and knob positions in the tests are worked out for this 40 x 20 size.
        button->setBounds(0, 0, 40, 20);
        return button;
    }

    Testing::DescriptionFiles mFiles;
    SShared mShared{Testing::TestSetup()};
};

// Press and release at a point with buttons: the state after each and whether a click was sent.
TEST_F(ButtonFixture, PressAndReleaseFollowTheToggleAndMomentaryRules)
{
    const auto left = juce::ModifierKeys::leftButtonModifier;
    const auto right = juce::ModifierKeys::rightButtonModifier;
    const auto ctrlLeft = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    const juce::Point<float> inside{5.0f, 5.0f};
    // Beyond the button's width of 40, so a release here counts as outside.
    const juce::Point<float> outside{60.0f, 5.0f};
    struct Case
    {
        const char* element;
        juce::ModifierKeys mods;
        juce::Point<float> releaseAt;
        // Checked between press and release, which tells a button that switches at the press from
        // one that waits for the release.
        bool afterPress;
        bool afterRelease;
        int clicks;
    };
    // A momentary button switches at the press unless istrigonmousedown is 0; then it shows no
    // change at either check, yet the click is sent. A click with the wrong mouse button is
    // likewise sent without switching. Ctrl with the left button is treated as a right click by
    // both filters, so it switches the right-click-only button and not the left-click-only one.
    const std::vector<Case> cases{
        {"<button/>", left, inside, false, true, 1},
        {"<button/>", left, outside, false, false, 0}, // released elsewhere: nothing
        // Switched at the press, which is also the click.
        {R"(<button istrigonmousedown="1"/>)", left, outside, true, true, 1},
        {R"(<button monostable="1"/>)", left, inside, true, false, 1},
        {R"(<button monostable="1"/>)", left, outside, true, false, 1}, // off wherever it is released
        {R"(<button monostable="1" istrigonmousedown="0"/>)", left, inside, false, false, 1},
        {R"(<button right-click-only="1"/>)", left, inside, false, false, 1},
        {R"(<button right-click-only="1"/>)", right, inside, false, true, 1},
        {R"(<button right-click-only="1"/>)", ctrlLeft, inside, false, true, 1},
        {R"(<button left-click-only="1"/>)", right, inside, false, false, 1},
        {R"(<button left-click-only="1"/>)", ctrlLeft, inside, false, false, 1},
    };
    for (const Case& c : cases)
    {
        auto button = Make(c.element);
        ClickCounter counter;
        button->AddListener(&counter);
        // The press lies inside in every row; just the release point varies.
        button->mouseDown(MouseAt(*button, inside, c.mods));
        EXPECT_EQ(button->GetToggleState(), c.afterPress) << c.element << " " << c.mods.getRawFlags();
        button->mouseUp(MouseAt(*button, c.releaseAt, c.mods));
        EXPECT_EQ(button->GetToggleState(), c.afterRelease) << c.element << " " << c.mods.getRawFlags();
        EXPECT_EQ(counter.clicks, c.clicks) << c.element << " " << c.mods.getRawFlags();
    }
}

// A release that serves the debug tools (an Alt-click where the debug window listens, a Shift-click
// on the component the debug controller has picked, which its mover takes) switches nothing; the
// click still reaches the listeners.
TEST_F(ButtonFixture, ReleasesThatServeTheDebugToolsSwitchNothing)
{
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys alt(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    const juce::ModifierKeys shift(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    struct Case
    {
        bool listened;
        bool selected;
        juce::ModifierKeys mods;
        bool switched;
    };
    // Each flag reacts to its own modifier: Alt where listened, Shift where selected. The crossed
    // rows (Alt on a selected button, Shift on a listened one) still switch, as does a plain click
    // on a selected button, so neither flag blocks more than its own gesture.
    for (const Case& c : {Case{true, false, alt, false}, Case{true, false, shift, true}, Case{false, true, shift, false},
                          Case{false, true, alt, true}, Case{false, true, left, true}, Case{false, false, shift, true}})
    {
        auto button = Make("<button/>");
        button->SetDebugListened(c.listened);
        button->SetDebugSelected(c.selected);
        ClickCounter counter;
        button->AddListener(&counter);
        ButtonTest::Click(*button, {5.0f, 5.0f}, c.mods);
        EXPECT_EQ(button->GetToggleState(), c.switched) << c.listened << c.selected << " " << c.mods.getRawFlags();
        // One click is expected in every row, also where the state stays as it was.
        EXPECT_EQ(counter.clicks, 1) << c.listened << c.selected << " " << c.mods.getRawFlags();
    }
}

// The local subclass calls the handler factory directly, because JUCE's getAccessibilityHandler
// returns null for a component that is in no window.
TEST_F(ButtonFixture, ItsAccessibilityRoleIsButton)
{
    struct Probe : Button
    {
        Probe() : Button("probe", true) {}
        std::unique_ptr<juce::AccessibilityHandler> Handler() { return createAccessibilityHandler(); }
    } probe;
    EXPECT_EQ(probe.Handler()->getRole(), juce::AccessibilityRole::button);
}

TEST_F(ButtonFixture, ADisabledButtonIgnoresTheMouseUnlessToldToReact)
{
    SmartComponent parent("parent");
    auto button = Make("<button/>");
    parent.addAndMakeVisible(*button);
    // Disabling the parent is enough: JUCE reports a component as disabled when a parent is,
    // though the button's own flag is still set.
    parent.setEnabled(false);
    ButtonTest::Click(*button);
    EXPECT_FALSE(button->GetToggleState());
    button->SetReactToMouseWhenDisabled(true);
    ButtonTest::Click(*button);
    EXPECT_TRUE(button->GetToggleState());
    // The unique_ptr owns the button, so it is taken out of the parent before either is destroyed.
    parent.removeChildComponent(button.get());
}

// Each change emits the change signals and tells the listeners; every call, changed or not, ends
// with the status pair, and so does the end of loading.
TEST_F(ButtonFixture, SignalsFollowChangesAndTheStatusFollowsEveryCall)
{
    auto button = Make("<button/>");
    std::vector<std::string> heard;
    // The inner lambda copies the name, since the parameter may refer to a temporary string that
    // is gone once this call returns; the list is captured by reference and lives to the end of
    // the test.
    const auto record = [&](const std::string& name) {
        UiTest::SignalOf<void(int)>(*button, name).connect(
            [&heard, name](int v) { heard.push_back(name + ":" + std::to_string(v)); });
    };
    for (const char* name : {"ToggleStateChanged", "ToggleStateChangedInverted", "ToggleStatus", "ToggleStatusInverted"})
        record(name);
    UiTest::SignalOf<void()>(*button, "ToggleOn").connect([&] { heard.push_back("ToggleOn"); });
    UiTest::SignalOf<void()>(*button, "ToggleOff").connect([&] { heard.push_back("ToggleOff"); });
    ClickCounter counter;
    button->AddListener(&counter);

    // Called after the signals are connected, so that the status pair sent at the end of loading
    // is recorded too.
    button->InitAfterAllGUILoaded(mShared);
    button->SetToggleState(true);
    button->SetToggleState(true);
    button->SetToggleState(false);
    // The comparison fixes the order as well as the content: the changed pair, then ToggleOn or
    // ToggleOff, then the status pair. The second call with true adds the status pair alone.
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "ToggleStatus:0", "ToggleStatusInverted:1",                                     // loaded
                         "ToggleStateChanged:1", "ToggleStateChangedInverted:0", "ToggleOn", "ToggleStatus:1",
                         "ToggleStatusInverted:0",                                                        // on
                         "ToggleStatus:1", "ToggleStatusInverted:0",                                      // on again
                         "ToggleStateChanged:0", "ToggleStateChangedInverted:1", "ToggleOff", "ToggleStatus:0",
                         "ToggleStatusInverted:1", // off
                     }));
    // Two real changes, on and off. The repeated call and the end of loading do not reach the
    // listeners as changes.
    EXPECT_EQ(counter.changes, 2);
}

TEST_F(ButtonFixture, TheStateSlotsSwitchAsTheirArgumentsSay)
{
    auto button = Make("<button/>");
    struct Step
    {
        std::function<void()> call;
        bool expected;
    };
    const auto intSlot = [&](const char* name) { return UiTest::SlotOf<void(int)>(*button, name); };
    const auto doubleSlot = UiTest::SlotOf<void(double)>(*button, "ChangeToggleStateBasedOnMiddle");
    // The steps run on one button, and each is chosen to reverse the state left by the one before,
    // so a slot that did nothing would fail its step. A value of 3 counts as on, the reversed slot
    // turns 1 into off and 0 into on, and the middle itself is off: 0.5 gives off, 0.51 on.
    const std::vector<Step> steps{
        {[&] { UiTest::SlotOf<void()>(*button, "SwitchOn")(); }, true},
        {[&] { UiTest::SlotOf<void()>(*button, "InverseToggleState")(); }, false},
        {[&] { intSlot("ChangeToggleState")(3); }, true},
        {[&] { intSlot("ChangeToggleStateReversed")(1); }, false},
        {[&] { intSlot("ChangeToggleStateReversed")(0); }, true},
        {[&] { doubleSlot(0.5); }, false},
        {[&] { doubleSlot(0.51); }, true},
        {[&] { UiTest::SlotOf<void()>(*button, "SwitchOff")(); }, false},
    };
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        steps[i].call();
        EXPECT_EQ(button->GetToggleState(), steps[i].expected) << "step " << i;
    }
}

TEST_F(ButtonFixture, TheActiveTextSwapsTheLabelOrTheGlyphAndComesBack)
{
    auto label = Make(R"(<button text-active="On"/>)");
    // This is the text that has to come back, so the button must keep it while the active text is
    // shown.
    label->SetText("Off");
    label->SetToggleState(true);
    EXPECT_EQ(label->GetText(), "On");
    label->SetToggleState(false);
    EXPECT_EQ(label->GetText(), "Off");
}

// The knob slides from the left to the right side inside a 40 x 20 button and takes the colour of
// the state.
TEST_F(ButtonFixture, TheSwitchKnobSitsOnTheSideOfItsState)
{
    auto button = Make(R"(<button switch="1" switch-w="10" switch-h="10" switch-color="FFFF0000"
                                  switch-inactive-color="FF0000FF"/>)");
    // The knob is centred in its half of the button: the left half is 20 wide, so x is (20 - 10) /
    // 2 = 5, and y is (20 - 10) / 2 = 5. When on, it moves by one half, to x = 25.
    EXPECT_EQ(button->GetSwitchKnobBounds(), juce::Rectangle<float>(5.0f, 5.0f, 10.0f, 10.0f));
    juce::Image shot = UiTest::RenderSnapshot(*button);
    EXPECT_TRUE(UiTest::PixelIs(shot, 10, 10, juce::Colour(0xFF0000FFu)));
    // The far side is fully transparent, so the knob is the sole thing painted and is not drawn on
    // both sides.
    EXPECT_EQ(shot.getPixelAt(30, 10).getAlpha(), 0);
    button->SetToggleState(true);
    EXPECT_EQ(button->GetSwitchKnobBounds(), juce::Rectangle<float>(25.0f, 5.0f, 10.0f, 10.0f));
    shot = UiTest::RenderSnapshot(*button);
    EXPECT_TRUE(UiTest::PixelIs(shot, 30, 10, juce::Colour(0xFFFF0000u)));
    EXPECT_EQ(shot.getPixelAt(10, 10).getAlpha(), 0);
}

// State images: the off image's left half is opaque blue, its right half transparent; the on image
// is opaque red. The image of the state is drawn over the whole button, and with the alpha hit
// test a point over a transparent pixel misses the button.
TEST_F(ButtonFixture, StateImagesPaintAndShapeTheHitArea)
{
    TestSupport::TempFolder folder;
    // Writes a 20 x 20 PNG with a colour for each half and returns its full path. The stream is
    // closed when the lambda returns, so the file is complete before a button loads it.
    const auto write = [&](const char* file, juce::Colour left, juce::Colour right) {
        juce::Image image(juce::Image::ARGB, 20, 20, true);
        image.clear({0, 0, 10, 20}, left);
        image.clear({10, 0, 10, 20}, right);
        const juce::File target((folder.Path() / file).string());
        juce::FileOutputStream out(target);
        juce::PNGImageFormat().writeImageToStream(image, out);
        return target.getFullPathName().toStdString();
    };
    const std::string off = write("off.png", juce::Colours::blue, juce::Colours::transparentBlack);
    const std::string on = write("on.png", juce::Colours::red, juce::Colours::red);
    auto button = Make("<button img-off=\"" + off + "\" img-on=\"" + on + "\"/>");
    // Set through the attribute accessor on the finished button, the way an attribute is changed
    // at run time.
    button->GetAttributesMap().GetAttributeAccessor("alpha-hit-test").setter(*button, true);
    EXPECT_TRUE(button->hitTest(5, 10));
    // The 20-pixel image is stretched over 40, so x = 30 falls on image column 15, in the
    // transparent half, while x = 5 falls on column 2, in the blue one.
    EXPECT_FALSE(button->hitTest(30, 10));
    EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(*button), 5, 10, juce::Colours::blue));
    button->SetToggleState(true);
    // The same point now hits, because the test follows the image of the current state and the on
    // image is opaque throughout.
    EXPECT_TRUE(button->hitTest(30, 10));
    EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(*button), 30, 10, juce::Colours::red));
}

TEST_F(ButtonFixture, AnImagePrefixNamesTheFourStateImages)
{
    TestSupport::TempFolder folder;
    // The pictures are blank, as just their names matter, but the files must exist: a missing
    // image makes the creation throw. The fifth belongs to no state and is reached by its explicit
    // path alone.
    for (const char* file : {"kOn.png", "kOff.png", "kHoverOn.png", "kHoverOff.png", "kSpecial.png"})
    {
        juce::Image image(juce::Image::ARGB, 4, 4, true);
        juce::FileOutputStream out(juce::File((folder.Path() / file).string()));
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    // A path with the start of a file name, not a folder: the button appends On.png, Off.png and
    // the two hover names to it.
    const std::string prefix = (folder.Path() / "k").string();
    struct Case
    {
        std::string attributes;
        std::vector<std::string> files; // on, off, hover on, hover off
    };
    // Without hover images, the hover entries fall back to the normal image of the same state. In
    // the last row img-on replaces both on images, while the two off images still come from the
    // prefix.
    const std::vector<Case> cases{
        {"img-path=\"" + prefix + "\"", {"kOn.png", "kOff.png", "kHoverOn.png", "kHoverOff.png"}},
        {"img-path=\"" + prefix + "\" no-hover-img=\"1\"", {"kOn.png", "kOff.png", "kOn.png", "kOff.png"}},
        // An image attribute overrides the prefix; img-on also becomes the hover image.
        {"img-path=\"" + prefix + "\" img-on=\"" + prefix + "Special.png\"",
         {"kSpecial.png", "kOff.png", "kSpecial.png", "kHoverOff.png"}},
    };
    for (const Case& c : cases)
    {
        auto button = Make("<button " + c.attributes + "/>");
        std::vector<std::string> files;
        // The keys are read in the order in which each row lists its files.
        for (const char* key : {"img-on", "img-off", "img-hover-on", "img-hover-off"})
            files.push_back(std::filesystem::path(button->GetImagePath(key)).filename().string());
        EXPECT_EQ(files, c.files) << c.attributes;
    }
}

TEST_F(ButtonFixture, DescriptionErrorsNameTheProblem)
{
    struct Case
    {
        const char* element;
        const char* message;
    };
    // Transparent white stands for a colour that was not given, so an explicit one could not be
    // told from a missing attribute and is refused. Btn in the last message is the name that Make
    // gives.
    const std::vector<Case> cases{
        {R"(<button left-click-only="1" right-click-only="1"/>)",
         "Does not support both left-click-only and right-click-only used together."},
        {R"(<button bg-active-color="00FFFFFF"/>)",
         "Cannot use transparentwhite colour for attribute bg-active-color on component button as it is the default "
         "value"},
        {R"(<button img-on="/nowhere/at/all.png"/>)", "Can't find image for button Btn"},
    };
    for (const Case& c : cases)
    {
        try
        {
            Make(c.element);
            // Reached just when nothing was thrown; the loop then goes on with the next row.
            ADD_FAILURE() << c.element << " was accepted";
        }
        catch (const Norvane::CException& e)
        {
            EXPECT_EQ(Testing::MessageOf(e), c.message) << c.element;
        }
    }
}

// The look of each state, read at the centre of buttons the builder made from a description.
class ButtonLooksTest : public UIBuilderTest::BuilderFixture
{
protected:
    // The icon buttons' default font is one the bundle ships.
    ButtonLooksTest() { Norvane::Resources::GetInstance().AddNewResourcesPath(TARSEL_SHIPPED_FONTS_FOLDER); }

    // Renders the component with this title and returns the pixel at its middle, (20, 10) for a 40
    // x 20 button. The title has to exist in the built description, as the result of Find is used
    // without a check.
    juce::Colour CentreOf(const std::string& name)
    {
        SmartComponent* c = Find(name);
        const juce::Image image = UiTest::RenderSnapshot(*c);
        return image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2);
    }
};

TEST_F(ButtonLooksTest, EachStateAndHoverShowsItsColour)
{
    // Four different colours, so that a wrong pixel also tells which state was drawn in its place.
    const juce::Colour inactive(0xFF102030), active(0xFF405060), hover(0xFF708090), hoverActive(0xFFA0B0C0);
    ASSERT_TRUE(Build(Description(R"(
        <button title="Plain" w="40" h="20" bg-color="FF102030" bg-active-color="FF405060" hover-color="FF708090"/>
        <button title="HoverOn" w="40" h="20" bg-color="FF102030" bg-active-color="FF405060" hover-color="FF708090"
                hover-active-color="FFA0B0C0"/>
        <button title="Momentary" monostable="1" w="40" h="20" bg-color="FF102030" bg-active-color="FF405060"
                hover-color="FF708090" hover-active-color="FFA0B0C0"/>)")))
        << mBuilder->GetLastError();
    struct Case
    {
        const char* button;
        bool on;
        bool hovered;
        juce::Colour expected;
    };
    // The hover colour belongs to the off state. When on, a button keeps its active colour unless
    // it has a hover-active colour, and the momentary one keeps it even then.
    const std::vector<Case> cases{
        {"Plain", false, false, inactive},  {"Plain", true, false, active},     {"Plain", false, true, hover},
        {"Plain", true, true, active}, // on and hovered without a hover colour of its own
        {"HoverOn", true, true, hoverActive}, {"HoverOn", false, true, hover},  {"HoverOn", true, false, active},
        {"Momentary", false, true, hover},
        {"Momentary", true, true, active}, // held down: the normal look in the on colour, not the hover look
    };
    for (const Case& c : cases)
    {
        auto* button = dynamic_cast<Button*>(Find(c.button));
        ASSERT_NE(button, nullptr) << c.button;
        // The rows reuse the built buttons, so both the state and the hover are set for each row
        // and nothing carries over from the one before.
        button->SetToggleState(c.on);
        // Hover is switched through the slot, so no mouse has to be placed over the button.
        UiTest::SlotOf<void(int)>(*button, "DisplayHoverImage")(c.hovered ? 1 : 0);
        EXPECT_EQ(CentreOf(c.button), c.expected) << c.button << " on " << c.on << " hovered " << c.hovered;
    }
}

TEST_F(ButtonLooksTest, ColourSlotsChangeTheStateTheyNameAndOnlyThen)
{
    ASSERT_TRUE(Build(Description(R"(<button title="B" w="40" h="20" bg-color="FF102030"/>)")))
        << mBuilder->GetLastError();
    auto* button = dynamic_cast<Button*>(Find("B"));
    ASSERT_NE(button, nullptr);
    const auto set = [&](const char* slot, const char* text) { UiTest::SlotOf<void(const std::string&)>(*button, slot)(text); };
    struct Step
    {
        std::function<void()> act;
        juce::Colour expected;
    };
    // The steps build on each other: a colour set for the other state must not show until the
    // button is switched to that state. The fifth step shows how text is read: leading blanks are
    // skipped, lower case is accepted, and reading stops at the first character that is no
    // hexadecimal digit, which leaves ff112233.
    const std::vector<Step> steps{
        {[&] { set("SetBackgroundColorActive", "FF00FF00"); }, juce::Colour(0xFF102030)}, // off: not yet
        {[&] { button->SetToggleState(true); }, juce::Colour(0xFF00FF00)},
        {[&] { set("SetBackgroundColorInactive", "0xFF0000FF"); }, juce::Colour(0xFF00FF00)}, // on: not yet
        {[&] { button->SetToggleState(false); }, juce::Colour(0xFF0000FF)},
        {[&] { set("SetBackgroundColorInactive", "  ff112233zz"); }, juce::Colour(0xFF112233)},
        // A number sign is no hexadecimal digit: the unset marker, painted as transparent white.
        {[&] { set("SetBackgroundColorInactive", "#FF445566"); }, juce::Colour(0x00000000)},
    };
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        steps[i].act();
        const juce::Colour centre = CentreOf("B");
        // A fully transparent pixel may carry different colour channels, so each one is reduced to
        // plain zero before the comparison.
        EXPECT_EQ(centre.getAlpha() == 0 ? juce::Colour(0x00000000) : centre, steps[i].expected) << "step " << i;
    }
}

// The glyph and the label share the button: beside each other with the margins between (the glyph
// first, or the label first), one above the other, or the glyph alone where its margin puts it.
TEST_F(ButtonLooksTest, TheIconLayoutPlacesTheGlyphAndTheLabelAsTheFlagsSay)
{
    // Shared by all six buttons, so the shares below are fractions of 200 across and 40 down, and
    // the glyph has the same width g in each.
    const std::string at = R"( w="200" h="40" icon-fontsize="20" icon-text="X")";
    ASSERT_TRUE(Build(Description(
        R"(<icon-button title="Glyph")" + at + "/>"
        + R"(<icon-button title="Beside" text="Label" icon-margin-before="10" icon-margin-after="6")" + at + "/>"
        + R"(<icon-button title="After" text="Label" text-before-icon="1" icon-margin-before="10")"
          R"( icon-margin-after="6")" + at + "/>"
        + R"(<icon-button title="Above" text="Label" vertical-icon="1")" + at + "/>"
        + R"(<icon-button title="Below" text="Label" vertical-icon="1" text-before-icon="1")" + at + "/>"
        + R"(<icon-button title="Margin" icon-margin-before="20")" + at + "/>")))
        << mBuilder->GetLastError();
    // The icon box is given in shares of the button: left, top, width, height. A height of 0.5 is
    // thus the 20-pixel font in a button 40 high.
    const auto box = [&](const char* name) { return dynamic_cast<Button&>(*Find(name)).GetIconBox(); };
    // The label's rectangle is in pixels, unlike the icon box, which is why the checks below
    // multiply by 200 or 40.
    const auto label = [&](const char* name) {
        return dynamic_cast<Button&>(*Find(name)).GetTextPart().GetDrawingRectangle();
    };
    // The glyph's share of the width, as a glyph without a label is as wide as it.
    const float g = box("Glyph")[2];
    // With a glyph of no width, many of the checks below could pass without showing anything.
    ASSERT_GT(g, 0.0f);
    EXPECT_NEAR(box("Glyph")[0], 0.5f - g / 2.0f, 1e-5f) << "alone, the glyph is centred";

    // The margins are turned into shares: 10 / 200 = 0.05 before and 6 / 200 = 0.03 after.
    const float before = 10.0f / 200.0f;
    const float after = 6.0f / 200.0f;
    // With the glyph first, the box starts at the left edge and contains the margin before it, so
    // its width is 0.05 + g. The label takes the rest, from 16 + 200 g pixels to the right edge.
    EXPECT_NEAR(box("Beside")[0], 0.0f, 1e-5f);
    EXPECT_NEAR(box("Beside")[2], before + g, 1e-5f) << "the box ends where the glyph does";
    EXPECT_NEAR(label("Beside").getX(), (before + g + after) * 200.0f, 1e-3f);
    EXPECT_NEAR(label("Beside").getRight(), 200.0f, 1e-3f);

    // With the label first, the glyph is pushed to the right edge less the margin after it, and
    // its box is the bare g. The label starts at 0 and stops 10 pixels short of the glyph, which
    // leaves 184 - 200 g pixels.
    EXPECT_NEAR(box("After")[0], 1.0f - (after + g), 1e-5f);
    EXPECT_NEAR(box("After")[2], g, 1e-5f);
    EXPECT_NEAR(label("After").getX(), 0.0f, 1e-3f);
    EXPECT_NEAR(label("After").getWidth(), (1.0f - (after + g) - before) * 200.0f, 1e-3f);

    // Stacked, the glyph is centred across and the label spans the full width. The upper one
    // starts at 0.1 of the height and the lower one at 0.45, so the label is at 40 * 0.45 = 18
    // pixels here.
    EXPECT_NEAR(box("Above")[0], 0.5f - g / 2.0f, 1e-5f);
    EXPECT_NEAR(box("Above")[1], 0.1f, 1e-5f);
    EXPECT_NEAR(box("Above")[3], 0.5f, 1e-5f);
    EXPECT_EQ(label("Above"), juce::Rectangle<float>(0.0f, 40.0f * 0.45f, 200.0f, 20.0f));
    // The two starts change places: the glyph goes to 0.45 and the label to 40 * 0.1 = 4 pixels.
    EXPECT_NEAR(box("Below")[1], 0.45f, 1e-5f);
    EXPECT_EQ(label("Below"), juce::Rectangle<float>(0.0f, 40.0f * 0.1f, 200.0f, 20.0f));

    EXPECT_NEAR(box("Margin")[0], 20.0f / 200.0f, 1e-5f) << "a margin before places a lone glyph";
    // Without a label the margin moves the box instead of widening it, unlike in the side-by-side
    // layout.
    EXPECT_NEAR(box("Margin")[2], g, 1e-5f);
}

// Edited at run time (the widget editor, attribute slots), the icon settings read and take pixels
// and the layout follows each change.
TEST_F(ButtonLooksTest, EditingTheIconSettingsInPixelsLaysTheGlyphOutAgain)
{
    const std::string at = R"( w="200" h="40" icon-fontsize="20" icon-text="X")";
    ASSERT_TRUE(Build(Description(R"(<icon-button title="Glyph")" + at + "/>"
                                  + R"(<icon-button title="Edited" text="Label" icon-margin-before="10")" + at + "/>")))
        << mBuilder->GetLastError();
    // The width of the same glyph at the same font size, taken from an unedited button as the
    // yardstick for the edits.
    const float g = dynamic_cast<Button&>(*Find("Glyph")).GetIconBox()[2];
    auto& button = dynamic_cast<Button&>(*Find("Edited"));
    const auto& map = button.GetAttributesMap();
    // The accessors come from the attribute map and take the button as an argument, so reading and
    // writing go through the same path that attribute edits use.
    const auto get = [&](const char* name) { return map.GetAttributeAccessor(name).getter(button); };
    const auto set = [&](const char* name, Norvane::JuceNorvaneLib::DeclarativeUI::AttributeValue value) {
        map.GetAttributeAccessor(name).setter(button, value);
    };
    // The value comes back as the 20 pixels of the description, although the layout itself works
    // in shares of the button.
    EXPECT_FLOAT_EQ(static_cast<float>(get("icon-fontsize")), 20.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(get("icon-margin-before")), 10.0f);

    set("icon-margin-before", 30.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(get("icon-margin-before")), 30.0f);
    // The edits add up on one button. Here the box is 30 / 200 = 0.15 for the margin plus g.
    EXPECT_NEAR(button.GetIconBox()[2], 30.0f / 200.0f + g, 1e-5f) << "the box grows with the margin";

    set("vertical-icon", true);
    // Once stacked, the glyph is centred across and the margin of 30 no longer shifts it.
    EXPECT_NEAR(button.GetIconBox()[0], 0.5f - g / 2.0f, 1e-5f);
    EXPECT_EQ(button.GetTextPart().GetDrawingRectangle(), juce::Rectangle<float>(0.0f, 18.0f, 200.0f, 20.0f));
    set("text-before-icon", true);
    // With the label on top, the glyph takes the lower start, as in the Below button of the
    // previous test.
    EXPECT_NEAR(button.GetIconBox()[1], 0.45f, 1e-5f);

    set("icon-fontsize", 40.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(get("icon-fontsize")), 40.0f);
    // The box of a stacked glyph holds no margin, so a width above g can come just from the
    // doubled font size.
    EXPECT_GT(button.GetIconBox()[2], g) << "a larger glyph takes more of the width";

    set("icon-text", std::string());
    // Emptying the text removes the icon itself, not merely its drawing.
    EXPECT_FALSE(button.HasIcon()) << "no glyph text, no icon";
}

TEST_F(ButtonLooksTest, EveryButtonTagBuildsAButton)
{
    ASSERT_TRUE(Build(Description(R"(
        <button title="A"/>
        <icon-button title="B" icon-text="X"/>
        <button title="C" is-icon="1" text-active="Y" icon-text="X"/>
        <editablebutton title="D" editable="1"/>)")))
        << mBuilder->GetLastError();
    // Compares the exact dynamic type. A dynamic_cast to Button would also accept a class derived
    // from it, and so could not show that the plain tag makes a plain Button.
    EXPECT_EQ(std::type_index(typeid(*Find("A"))), std::type_index(typeid(Button)));
    EXPECT_EQ(std::type_index(typeid(*Find("D"))), std::type_index(typeid(Norvane::JuceNorvaneLib::Widgets::EditableButton)));
    auto* icon = dynamic_cast<Button*>(Find("B"));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->HasIcon());
    // A glyph without a label sits in the middle.
    EXPECT_GT(icon->GetIconBox()[2], 0.0f);
    // Left edge plus half the width is the middle of the glyph, which has to lie at half the
    // button.
    EXPECT_NEAR(icon->GetIconBox()[0] + icon->GetIconBox()[2] / 2.0f, 0.5f, 1e-5f);
    // With an icon, the active text stands for the glyph, not the label.
    auto* flagged = dynamic_cast<Button*>(Find("C"));
    // This one is a plain button tag turned into an icon button by is-icon, so it has to follow
    // the same glyph rules.
    ASSERT_NE(flagged, nullptr);
    flagged->SetToggleState(true);
    EXPECT_EQ(flagged->GetIconText(), "Y");
    flagged->SetToggleState(false);
    // Switching off brings back the glyph from icon-text, so the active text replaced it for the
    // on state alone.
    EXPECT_EQ(flagged->GetIconText(), "X");
}

} // namespace
