/*
 * Builds an editor with an overlay, two highlight containers, a menu and a popup, and checks how
 * the switches for showing, editing and previewing tips combine with each container's region.
 * State comes in through the store: Set and SetRegion change a parameter, the widgets react, and
 * the tests read colours, visibility and bounds. Edits go the other way, from a click or a menu
 * choice to the store's recorded writes and its counts of begun and ended gestures. The last test
 * feeds in descriptions that must be refused.
 */
#include "ListsMetersTestSupport.h"
#include "ui/MessagePopupSnippet.h"
#include "Dialogs/MessagePopup.h"
#include "Widgets/Button.h"
#include "Widgets/ListsMeters/HighlightContainer.h"
#include "Widgets/ListsMeters/HighlightMenu.h"
#include "Widgets/ListsMeters/HighlightOverlay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using namespace Norvane::JuceNorvaneLib::Widgets;

constexpr std::uint32_t kOn = 1;
constexpr std::uint32_t kEdit = 2;
constexpr std::uint32_t kHover = 3;
// A region is a pair of floats, start and end, stored as bytes. -1 for both means that there is no
// tip.
constexpr std::uint32_t kRegion = 4;
constexpr std::uint32_t kRegion2 = 5;

// Containers and menu are given the same three parameters, so a choice in the menu reaches the
// containers through the store.
const std::string kTipParams = R"(<multiple_params title="highlight-on" param="On"/>)"
                               R"(<multiple_params title="highlight-edit" param="Edit"/>)"
                               R"(<multiple_params title="highlight-hover" param="Hover"/>)";

// The target sits at (30, 10) inside its container. For Cutoff at x = 10 that is x 40 to 79 and y
// 20 to 59 of the editor, for Reso at x = 150 it is x 180 to 219. The snapshot checks pick their
// points from these areas.
std::string Container(const std::string& name, const std::string& attributes, const std::string& region = "Region",
                      const std::string& target = "Cutoff", int x = 10)
{
    return R"(<highlightcontainer title=")" + name + R"(" x=")" + std::to_string(x)
           + R"(" y="10" w="100" h="60" )" + attributes + ">" + kTipParams
           + R"(<multiple_params title="highlighted-region" param=")" + region + R"("/>)"
           + R"(<smartcomponent title=")" + target + R"(" x="30" y="10" w="40" h="40" bg-color="ff3060c0"/>)"
           + "</highlightcontainer>";
}

// The overlay first (containers register with it while they are built), two containers, a label,
// an LED, the tips menu with its preview button and the shared popup.
std::string Editor(const std::string& containerAttributes = R"(highlight-method="border")")
{
    // The attributes go to the Cutoff container alone. Reso keeps the method "none", so a refusal
    // provoked through them always concerns Cutoff.
    return R"(<highlight_overlay title="Highlight Overlay" leds="Led" x="0" y="0" w="400" h="200" bg-color="c0000000"/>)"
           + Container("Cutoff bg", containerAttributes)
           + Container("Reso bg", R"(highlight-method="none")", "Region2", "Reso", 150)
           + R"(<smartcomponent title="Cutoff Text" text="Cutoff" x="10" y="80" w="100" h="20" text-color="ff808080"/>)"
             R"(<smartcomponent title="Led" x="300" y="10" w="20" h="20" bg-color="ff00ff00"/>)"
             R"(<highlightmenu title="Tips" button="Tips Preview" x="300" y="100" w="40" h="20">)"
           + kTipParams + R"(</highlightmenu><button title="Tips Preview" x="350" y="100" w="40" h="20"/>)"
           + UiTest::kMessagePopupDescription;
}

class HighlightTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    // Created before any build, because the descriptions refer to the parameters by name.
    HighlightTest()
    {
        AddParam(kOn, "On", 0.0f);
        AddParam(kEdit, "Edit", 0.0f);
        AddParam(kHover, "Hover", 0.0f);
        AddRegionParam(kRegion, "Region");
        AddRegionParam(kRegion2, "Region2");
    }
    HighlightContainer& Cutoff() const { return *Find<HighlightContainer>("Cutoff bg"); }
    void SetRegion(std::uint32_t id, float start, float end)
    {
        // The bytes go in first: listeners read the region when it is announced.
        mStore.mParams[id].mData = RegionBytes(start, end);
        mStore.Announce(id);
    }
    void Set(std::uint32_t id, float value) { mStore.SetFromHost(id, value); }
};

TEST_F(HighlightTest, TheTagsBuildTheirClassesAndNameTheirTargetsAfterTheContainer)
{
    ASSERT_TRUE(Build(Editor())) << LastError();
    EXPECT_NE(Find<HighlightOverlay>("Highlight Overlay"), nullptr);
    EXPECT_NE(Find<HighlightMenu>("Tips"), nullptr);
    HighlightContainer& c = Cutoff();
    // The container's title without its " bg" ending. The target and the label, "Cutoff Text", are
    // found through this name.
    EXPECT_EQ(c.GetCompName(), "Cutoff");
    EXPECT_EQ(c.GetTarget(), c.FindChild("Cutoff", true, 1));
    EXPECT_EQ(c.GetLabel(), Find("Cutoff Text"));
    EXPECT_EQ(Find<HighlightContainer>("Reso bg")->GetLabel(), nullptr); // no "Reso Text": no label
    EXPECT_EQ(Find<HighlightOverlay>("Highlight Overlay")->GetContainers().size(), 2u);
    // The Edit button: 24 x 34 at (6, 6), hidden until editing; its text half as opaque as the colour.
    ASSERT_NE(c.GetEditButton(), nullptr);
    EXPECT_EQ(c.GetEditButton()->getBounds(), juce::Rectangle<int>(6, 6, 24, 34));
    EXPECT_FALSE(c.GetEditButton()->isVisible());
    EXPECT_EQ(c.GetEditButton()->GetTextPart().GetColour(), juce::Colour(0x80FFFF00u));
    // Half of an odd alpha goes to the even neighbour: 255 gives 127.5 and so 128, the 0x80 above;
    // 1 gives 0.5 and so 0; 3 gives 1.5 and so 2. Cutting off the fraction would give 127, 0 and
    // 1.
    EXPECT_EQ(HighlightContainer::HalfAlpha(juce::Colour(0x01FFFF00u)).getAlpha(), 0);
    EXPECT_EQ(HighlightContainer::HalfAlpha(juce::Colour(0x03FFFF00u)).getAlpha(), 2);
}

TEST_F(HighlightTest, TheTipShowsAsTheSwitchesAndTheRegionSay)
{
    struct Case
    {
        // Values of the three switches. The next two fields are whether a tip is set and the
        // container's hover-only attribute; the last three are the expected results.
        float on, edit, hover;
        bool region, hoverOnly;
        // In these cases visible goes with the marked target and label, shown with editing or a
        // preview, and lit with the preview alone. The last case has 0.3 for the preview: a value
        // below one half already counts, and it darkens the frame with the tips off while target
        // and label stay unmarked.
        bool visible, shown, lit;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, true, false, false, false, false},
        {1.0f, 0.0f, 0.0f, true, false, true, false, false},
        {1.0f, 0.0f, 0.0f, false, false, false, false, false},
        {1.0f, 0.0f, 0.0f, true, true, false, false, false}, // hover-only waits for the preview
        {1.0f, 0.0f, 0.7f, true, true, true, true, true},
        {1.0f, 1.0f, 0.0f, true, true, true, true, false}, // editing shows it
        {0.0f, 0.0f, 0.3f, true, false, false, true, true}, // any preview darkens the frame
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.on << " " << c.edit << " " << c.hover << " " << c.region << " "
                                        << c.hoverOnly);
        // Built anew for each case, since hover-only comes from the description.
        ASSERT_TRUE(Build(Editor(std::string(R"(highlight-method="border" hover-only=")") + (c.hoverOnly ? "1" : "0")
                                 + "\"")))
            << LastError();
        // All four inputs are set each time, so no case depends on what the one before left in the
        // store.
        SetRegion(kRegion, c.region ? 0.2f : -1.0f, c.region ? 0.6f : -1.0f);
        Set(kOn, c.on);
        Set(kEdit, c.edit);
        Set(kHover, c.hover);
        HighlightContainer& container = Cutoff();
        EXPECT_EQ(container.IsTipVisible(), c.visible);
        EXPECT_EQ(container.IsTipShown(), c.shown);
        EXPECT_EQ(container.IsLit(), c.lit);
        // The border and the label show the tip in the highlight colour.
        EXPECT_EQ(container.GetTarget()->GetBorder().GetColour() == juce::Colour(0xFFFFFF00u), c.visible);
        // Without a visible tip the label must have the text colour of its description again,
        // ff808080.
        EXPECT_EQ(Find("Cutoff Text")->GetTextPart().GetColour(),
                  c.visible ? juce::Colour(0xFFFFFF00u) : juce::Colour(0xff808080));
        // The description gives the container no background, so unlit means the default, fully
        // transparent colour.
        EXPECT_EQ(container.GetBackground().GetColour(), c.lit ? juce::Colour(0x90000000u) : juce::Colour());
    }
}

TEST_F(HighlightTest, TheEditButtonCreatesAndRemovesTheWholeRangeAsTheTip)
{
    ASSERT_TRUE(Build(Editor())) << LastError();
    Set(kOn, 1.0f);
    Set(kEdit, 1.0f);
    HighlightContainer& c = Cutoff();
    // Has to follow the two switches: a parameter change clears the hover state.
    c.SetHovered(true);
    Button& edit = *c.GetEditButton();
    EXPECT_TRUE(edit.isVisible());
    std::vector<int> reported;
    UiTest::SignalOf<void(int)>(c, "HasHighlight").connect([&](int v) { reported.push_back(v); });
    const auto click = [&] {
        edit.mouseDown(ListsMetersTest::MouseOn(edit));
        edit.mouseUp(ListsMetersTest::MouseOn(edit));
    };
    click();
    // Fatal on failure, because back() on an empty vector is undefined.
    ASSERT_FALSE(mStore.mDataWrites.empty());
    // A new tip starts as the whole range, 0 to 1.
    EXPECT_EQ(mStore.mDataWrites.back(), std::make_pair(kRegion, RegionBytes(0.0f, 1.0f)));
    EXPECT_TRUE(edit.GetToggleState());
    click();
    // The second click writes the mark for no tip, since a region can't be removed from the store,
    // just overwritten.
    EXPECT_EQ(mStore.mDataWrites.back(), std::make_pair(kRegion, RegionBytes(-1.0f, -1.0f)));
    // Shown, then not: each change reported once.
    EXPECT_EQ(reported, (std::vector<int>{1, 0}));
    // Ends the global listening that hovering started.
    c.SetHovered(false);
}

TEST_F(HighlightTest, AParameterChangeEndsTheGlobalHoverListeningAsWellAsTheHoverState)
{
    ASSERT_TRUE(Build(Editor())) << LastError();
    HighlightContainer& c = Cutoff();
    c.SetHovered(true);
    EXPECT_TRUE(c.IsListeningGlobally());
    // The switches' change clears the hover state: the desktop must not keep the container.
    Set(kOn, 1.0f);
    EXPECT_FALSE(c.IsHovered());
    EXPECT_FALSE(c.IsListeningGlobally());
    // Hovered when destroyed: the desktop's listener and the overlay's list both let it go.
    c.SetHovered(true);
    auto* overlay = Find<HighlightOverlay>("Highlight Overlay");
    // The reference c is dangling from here on, so the rest asks the overlay.
    mRoot->DeleteChild(&c);
    EXPECT_EQ(overlay->GetContainers().size(), 1u);
    juce::Image image(juce::Image::ARGB, 400, 200, true);
    juce::Graphics g(image);
    // Painting goes on without the deleted container; a pointer left behind in the overlay would
    // be followed here. The image itself is not examined.
    overlay->PaintBackground(g);
}

TEST_F(HighlightTest, TheOverlayLeavesTheShowingTipsAndTheLedsUncovered)
{
    ASSERT_TRUE(Build(Editor())) << LastError();
    auto* overlay = Find<HighlightOverlay>("Highlight Overlay");
    // The On switch is still 0. For the overlay a set region on a visible container is enough to
    // leave it uncovered.
    SetRegion(kRegion, 0.1f, 0.4f);
    Find<HighlightContainer>("Reso bg")->setVisible(false); // its tip is set but on a hidden page
    SetRegion(kRegion2, 0.0f, 1.0f);
    const juce::RectangleList<int> veiled = overlay->VeiledArea();
    // The whole container is left out of the veil, not just its target. Below, the LED's bounds
    // are left out too, while Reso must be covered completely, which is why containsRectangle is
    // used there.
    EXPECT_FALSE(veiled.intersects(juce::Rectangle<int>(10, 10, 100, 60)));
    EXPECT_FALSE(veiled.intersects(juce::Rectangle<int>(300, 10, 20, 20)));
    EXPECT_TRUE(veiled.containsRectangle(juce::Rectangle<int>(150, 10, 100, 60)));
    // Hidden so that the overlay is what lies over the controls in the snapshot.
    Find("MessagePopup")->setVisible(false);
    overlay->OpenComponent();
    EXPECT_TRUE(overlay->isAlwaysOnTop());
    const juce::Image shot = UiTest::RenderSnapshot(*mRoot, {0, 0, 400, 200});
    EXPECT_TRUE(UiTest::PixelIs(shot, 55, 35, juce::Colour(0xff3060c0), 2)) << "the tip's control stays clear";
    EXPECT_FALSE(UiTest::PixelIs(shot, 200, 35, juce::Colour(0xff3060c0), 8)) << "the hidden page stays covered";
    overlay->CloseComponent();
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(HighlightTest, TheMenuSwitchesTheTipsAndAsksBeforeRemovingThemAll)
{
    ASSERT_TRUE(Build(Editor())) << LastError();
    HighlightMenu& menu = *Find<HighlightMenu>("Tips");
    int removals = 0;
    UiTest::SignalOf<void()>(menu, "RemoveAll").connect([&] { ++removals; });
    // Fills a fresh menu as opening it would, and returns the id and tick of each entry that can
    // be chosen. Entries such as separators have the id 0 and are left out.
    const auto ticks = [&] {
        juce::PopupMenu popup;
        menu.FillMenu(popup);
        std::vector<std::pair<int, bool>> items;
        for (juce::PopupMenu::MenuItemIterator it(popup); it.next();)
            if (it.getItem().itemID != 0)
                items.emplace_back(it.getItem().itemID, it.getItem().isTicked);
        return items;
    };
    Set(kOn, 0.3f);
    // 0.3 still counts as off here, unlike for the preview switch. Choosing Show Tips therefore
    // writes 1 and not 0.
    EXPECT_EQ(ticks(), (std::vector<std::pair<int, bool>>{{1, false}, {2, false}, {3, false}}));
    menu.HandleChoice(HighlightMenu::ShowTips);
    EXPECT_FLOAT_EQ(mStore.mParams[kOn].mValue, 1.0f);
    // Entering edit mode also shows the tips; leaving it keeps them.
    Set(kOn, 0.0f);
    // Called for the filling, not for the result: the switch has changed since the menu was last
    // filled, and a real choice follows an opening.
    ticks();
    menu.HandleChoice(HighlightMenu::EditTips);
    EXPECT_FLOAT_EQ(mStore.mParams[kEdit].mValue, 1.0f);
    EXPECT_FLOAT_EQ(mStore.mParams[kOn].mValue, 1.0f);
    EXPECT_EQ(ticks(), (std::vector<std::pair<int, bool>>{{1, true}, {2, true}, {3, false}}));
    menu.HandleChoice(HighlightMenu::EditTips);
    EXPECT_FLOAT_EQ(mStore.mParams[kEdit].mValue, 0.0f);
    EXPECT_FLOAT_EQ(mStore.mParams[kOn].mValue, 1.0f);
    // Each choice is one gesture of the host.
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    // Dismissed: nothing written.
    const std::size_t writes = mStore.mWrites.size();
    // A popup menu returns 0 when it is closed without a choice.
    menu.HandleChoice(0);
    EXPECT_EQ(mStore.mWrites.size(), writes);
    // Remove All asks first: Cancel sends nothing, Ok sends the request once.
    auto* popup = Find<Norvane::JuceNorvaneLib::Dialogs::MessagePopup>("MessagePopup");
    menu.HandleChoice(HighlightMenu::RemoveAll);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetMessageComponent()->GetText(),
              "Are you sure you want to remove all Sound Design Tips from this preset?");
    // Button 1 is Cancel and button 0 is Ok.
    popup->OnButtonClicked(popup->GetButton(1));
    EXPECT_EQ(removals, 0);
    menu.HandleChoice(HighlightMenu::RemoveAll);
    popup->OnButtonClicked(popup->GetButton(0));
    // Exactly one: the request cancelled before must not fire along with the confirmed one.
    EXPECT_EQ(removals, 1);
}

TEST_F(HighlightTest, HoveringThePreviewButtonPreviewsTheTips)
{
    ASSERT_TRUE(Build(Editor())) << LastError();
    HighlightMenu& menu = *Find<HighlightMenu>("Tips");
    SmartComponent* preview = Find("Tips Preview");
    ASSERT_EQ(menu.GetListenedButton(), preview);
    // Noted before the hovering, so that the check at the end counts just the gestures of the
    // preview.
    const int gestures = mStore.mBeginEdits;
    // The listener methods are called directly, so the test does not depend on where the real
    // pointer is.
    menu.onSmartComponentMouseEnter(preview, ListsMetersTest::MouseOn(*preview));
    EXPECT_FLOAT_EQ(mStore.mParams[kHover].mValue, 1.0f);
    // A click with the tips off ends the preview although the pointer is still there.
    menu.onSmartComponentClicked(preview, ListsMetersTest::MouseOn(*preview));
    EXPECT_FLOAT_EQ(mStore.mParams[kHover].mValue, 0.0f);
    // Entering again starts a new preview after the click ended the last one, so the exit has
    // something to end.
    menu.onSmartComponentMouseEnter(preview, ListsMetersTest::MouseOn(*preview));
    menu.onSmartComponentMouseExit(preview, ListsMetersTest::MouseOn(*preview));
    EXPECT_FLOAT_EQ(mStore.mParams[kHover].mValue, 0.0f);
    // The preview is no edit of the sound: no gesture reaches the host.
    EXPECT_EQ(mStore.mBeginEdits, gestures);
    // A listened button that goes is forgotten.
    mRoot->DeleteChild(preview);
    EXPECT_EQ(menu.GetListenedButton(), nullptr);
}

TEST_F(HighlightTest, MisspelledMethodsMissingPartsAndMisnamedOverlaysAreRefused)
{
    const struct
    {
        std::string description;
        // Needs to be just a part of the reported message, so the text around it may change.
        std::string error;
    } cases[] = {
        {Editor(R"(highlight-method="Knob")"), "Cutoff bg: highlight-method unknown: Knob"},
        {Editor(R"(highlight-method="border" label-highlight-method="text-color")"),
         "Cutoff bg: highlight-method unknown: text-color"},
        {Editor(""), "HighlightContainer: comp 'Cutoff' is not highlightable."},
        {Editor(R"(highlight-method="border" comp="Nothing")"), "HighlightContainer: can't find component 'Nothing'"},
        {Container("Cutoff bg", R"(highlight-method="border")"),
         "highlightcontainer: can't find component \"Highlight Overlay\""},
        {R"(<smartcomponent title="Highlight Overlay"/>)" + Container("Cutoff bg", R"(highlight-method="none")"),
         "highlightcontainer: component \"Highlight Overlay\" doesn't have the right type."},
        {R"(<highlight_overlay title="Overlay"/>)", "highlight_overlay: must be named Highlight Overlay"},
        {R"(<highlight_overlay title="Highlight Overlay" leds="a, b"/><smartcomponent title="a"/>)",
         "[highlight_overlay] Mandatory component  b not found."},
        {R"(<highlightmenu title="Tips">)" + kTipParams + "</highlightmenu>", "Tips: Attribute (button) required not defined"},
    };
    // In the case with leds="a, b" the blank stays part of the second name, hence the two blanks
    // in front of b in the expected message. Names in the LED list must therefore be separated by
    // commas alone.
    for (const auto& c : cases)
    {
        EXPECT_FALSE(Build(c.description)) << c.error;
        EXPECT_NE(LastError().find(c.error), std::string::npos) << LastError();
    }
    // Empty pieces of the LED list are skipped.
    ASSERT_TRUE(Build(R"(<highlight_overlay title="Highlight Overlay" leds="a,,b"/>)"
                      R"(<smartcomponent title="a"/><smartcomponent title="b"/>)"))
        << LastError();
    EXPECT_EQ(Find<HighlightOverlay>("Highlight Overlay")->GetLedNames(), (std::vector<std::string>{"a", "b"}));
}

} // namespace
