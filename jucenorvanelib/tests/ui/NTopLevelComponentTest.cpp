#include "ui/builder/UIBuilderTestSupport.h"

#include "DeclarativeUI/SignalSignature.h"
#include "ParamBindingTestSupport.h"
#include "SmartComponentTestSupport.h"
#include "Widgets/Button.h"
#include "Widgets/ComboboxCustom.h"
#include "Widgets/NTopLevelComponent.h"
#include "Widgets/NWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace UIBuilderTest;
using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::JuceNorvaneLib::Widgets::NTopLevelComponent;
using Norvane::JuceNorvaneLib::Widgets::NWindow;

const juce::KeyPress kEscape(juce::KeyPress::escapeKey);
const juce::KeyPress kShiftEscape(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0);

// A white host of 800 x 600 holding an overlay of 200 x 100 with the given attributes.
class NTopLevelComponentTest : public BuilderFixture
{
protected:
    NTopLevelComponent& BuildOverlay(const std::string& attributes, const std::string& tag = "toplevel",
                                     const std::string& content = "")
    {
        const std::string overlay = "<" + tag + " title=\"Overlay\" x=\"10\" y=\"10\" w=\"200\" h=\"100\" "
                                    + attributes + ">" + content + "</" + tag + ">";
        EXPECT_TRUE(Build(Description("<smartcomponent title=\"Host\" x=\"0\" y=\"0\" w=\"800\" h=\"600\" "
                                      "bg-color=\"FFFFFFFF\">"
                                      + overlay + "<smartcomponent title=\"Anchor\" x=\"500\" y=\"400\" w=\"40\" "
                                                  "h=\"20\"/></smartcomponent>")))
            << mBuilder->GetLastError();
        auto* found = dynamic_cast<NTopLevelComponent*>(Find("Overlay"));
        EXPECT_NE(found, nullptr);
        return *found;
    }
    SmartComponent& Host() { return *Find("Host"); }
};

TEST_F(NTopLevelComponentTest, ABareOverlayCentresInItsHostUnderAnInvisiblePanel)
{
    NTopLevelComponent& overlay = BuildOverlay("");
    EXPECT_EQ(overlay.GetOptions(), NTopLevelComponent::kCenterOnOpening);
    EXPECT_EQ(overlay.GetHost(), &Host());
    EXPECT_EQ(overlay.GetPanel().getParentComponent(), &Host());
    EXPECT_FALSE(overlay.GetPanel().isVisible());

    overlay.Show();
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.getBounds(), juce::Rectangle<int>(300, 250, 200, 100));
    EXPECT_TRUE(overlay.GetPanel().isVisible());
    EXPECT_EQ(overlay.GetPanel().getBounds().getWidth(), 800);
    EXPECT_EQ(overlay.GetPanel().getBounds().getHeight(), 600);
    EXPECT_TRUE(overlay.isAlwaysOnTop());
    EXPECT_EQ(overlay.GetPanel().GetDarkening(), juce::Colour(0x00FFFFFF));
    // Nothing closes it but Hide: not a click outside, not Escape.
    overlay.onSmartComponentClicked(&overlay.GetPanel(), overlay.MakeSyntheticMouseEvent());
    EXPECT_FALSE(overlay.keyPressed(kEscape));
    EXPECT_TRUE(overlay.isVisible());

    // The host grows (and the overlay with it): the overlay stays centred and the panel covers it all.
    Host().setSize(1000, 800);
    EXPECT_NEAR(overlay.getBounds().getCentreX(), 500, 1);
    EXPECT_NEAR(overlay.getBounds().getCentreY(), 400, 1);
    EXPECT_EQ(overlay.GetPanel().getWidth(), 1000);
    EXPECT_EQ(overlay.GetPanel().getHeight(), 800);

    overlay.Hide();
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_FALSE(overlay.GetPanel().isVisible());
    EXPECT_FALSE(overlay.isAlwaysOnTop());
}

TEST_F(NTopLevelComponentTest, TheOptionsDecideWhatClosesTheOverlayAndWhichKeysItKeeps)
{
    struct Case
    {
        const char* attributes;
        bool panelClickCloses;
        bool escapeCloses;
        bool otherKeyHandled;
    };
    const Case cases[] = {
        {"close-on-click=\"1\"", true, false, false},
        {"close-on-escape=\"true\"", false, true, false},
        {"capture-all-keys=\"1\"", false, false, true},
        {"close-on-click=\"0\" close-on-escape=\"0\"", false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        NTopLevelComponent& overlay = BuildOverlay(c.attributes);
        overlay.Show();
        overlay.onSmartComponentClicked(&overlay.GetPanel(), overlay.MakeSyntheticMouseEvent());
        EXPECT_EQ(overlay.isVisible(), !c.panelClickCloses);
        overlay.Show();
        EXPECT_FALSE(overlay.keyPressed(kShiftEscape) && !c.otherKeyHandled);
        EXPECT_TRUE(overlay.isVisible());
        EXPECT_EQ(overlay.keyPressed(kEscape), c.escapeCloses || c.otherKeyHandled);
        EXPECT_EQ(overlay.isVisible(), !c.escapeCloses);
        overlay.Show();
        EXPECT_EQ(overlay.keyPressed(juce::KeyPress('q')), c.otherKeyHandled);
    }
}

TEST_F(NTopLevelComponentTest, TheDarkenedHostIsCoveredInTheDarkeningColourWhileShown)
{
    const juce::Colour white(0xFFFFFFFF);
    for (const auto& [attributes, expected] :
         std::vector<std::pair<std::string, juce::Colour>>{
             {"", white},
             {"darkening-parent=\"1\"", juce::Colour(0xFF7F7F7F)},
             {"darkening-parent=\"1\" darkening-color=\"40FF0000\"", juce::Colour(0xFFFFBFBF)},
             {"darkening-parent=\"1\" disable-transparent-overlay=\"1\"", white}})
    {
        SCOPED_TRACE(attributes);
        NTopLevelComponent& overlay = BuildOverlay(attributes);
        overlay.Show();
        const juce::Image shown = UiTest::RenderSnapshot(Host());
        EXPECT_TRUE(UiTest::PixelIs(shown, 50, 50, expected, 2));
        overlay.Hide();
        EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(Host()), 50, 50, white, 0));
    }
}

TEST_F(NTopLevelComponentTest, OpenFinishedFollowsEveryShowAndThePlacementSlotMovesUntilHide)
{
    NTopLevelComponent& overlay =
        BuildOverlay("rf-container-ref=\"Anchor;Host\" rf-alignment=\"C\" center-on-opening=\"0\"");
    EXPECT_EQ(overlay.GetSignalSignature("OpenFinished"), e_void_void);
    EXPECT_EQ(overlay.GetSlotSignature("SetReferencePosition"), e_void_string);
    int opened = 0;
    UiTest::SignalOf<void()>(overlay, "OpenFinished").connect([&] { ++opened; });
    overlay.Show();
    overlay.Show();
    EXPECT_EQ(opened, 2);

    // Centred on the last container of the list, then on the other one until the next Hide.
    EXPECT_EQ(overlay.getBounds().getCentre(), Host().getLocalBounds().getCentre());
    overlay.SetReferencePosition("Anchor");
    const auto nearAnchor = [&] {
        return overlay.getBounds().getCentre().getDistanceFrom(Find("Anchor")->getBounds().getCentre()) <= 1;
    };
    EXPECT_TRUE(nearAnchor());
    overlay.SetReferencePosition("Nowhere");
    EXPECT_TRUE(nearAnchor());
    overlay.Hide();
    overlay.Show();
    EXPECT_EQ(overlay.getBounds().getCentre(), Host().getLocalBounds().getCentre());
}

TEST_F(NTopLevelComponentTest, AnOverlayOutsideASmartComponentIsRefused)
{
    juce::Component plain;
    NTopLevelComponent overlay("Lost", NTopLevelComponent::kCenterOnOpening);
    plain.addChildComponent(overlay);
    try
    {
        overlay.UpdateAfterChildrenLoading();
        FAIL() << "accepted";
    }
    catch (const std::exception& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("The parent component of toplevel Lost should be a smartcomponent", 0), 0u);
    }
    overlay.Show();
    EXPECT_FALSE(overlay.isVisible());
}

TEST_F(NTopLevelComponentTest, HidingGivesTheFocusBackToWhoHadItUnlessItWasDestroyed)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "keyboard focus needs a display";
    NTopLevelComponent& overlay = BuildOverlay("");
    auto field = std::make_unique<SmartComponent>("Field");
    field->setWantsKeyboardFocus(true);
    field->setBounds(0, 0, 20, 20);
    Host().addAndMakeVisible(*field);
    mRoot->addToDesktop(0);
    mRoot->setVisible(true);
    field->grabKeyboardFocus();
    ASSERT_TRUE(field->hasKeyboardFocus(false));

    overlay.Show();
    EXPECT_TRUE(overlay.hasKeyboardFocus(true));
    EXPECT_EQ(overlay.GetFocusReturnComponent(), field.get());
    overlay.Hide();
    EXPECT_TRUE(field->hasKeyboardFocus(false));

    overlay.Show();
    field.reset();
    EXPECT_EQ(overlay.GetFocusReturnComponent(), nullptr);
    overlay.Hide();
    mRoot->removeFromDesktop();
}

TEST_F(NTopLevelComponentTest, ShowingAgainWhileOpenStillGivesTheFocusBackToWhoHadItBefore)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "keyboard focus needs a display";
    NTopLevelComponent& overlay = BuildOverlay("", "toplevel", R"(<smartcomponent title="Inner" w="20" h="20"/>)");
    SmartComponent& inner = *Find("Inner");
    inner.setWantsKeyboardFocus(true);
    auto field = std::make_unique<SmartComponent>("Field");
    field->setWantsKeyboardFocus(true);
    field->setBounds(0, 0, 20, 20);
    Host().addAndMakeVisible(*field);
    mRoot->addToDesktop(0);
    mRoot->setVisible(true);
    field->grabKeyboardFocus();
    ASSERT_TRUE(field->hasKeyboardFocus(false));

    overlay.Show();
    ASSERT_TRUE(overlay.hasKeyboardFocus(false));
    // Open again with the focus on the overlay (a layout re-runs Show), then on a child of it.
    overlay.LayoutChildren();
    EXPECT_EQ(overlay.GetFocusReturnComponent(), field.get());
    inner.grabKeyboardFocus();
    ASSERT_TRUE(inner.hasKeyboardFocus(false));
    overlay.Show();
    EXPECT_EQ(overlay.GetFocusReturnComponent(), field.get());
    overlay.Hide();
    EXPECT_TRUE(field->hasKeyboardFocus(false));
    mRoot->removeFromDesktop();
}

TEST_F(NTopLevelComponentTest, AWindowPlacesItsCloseButtonByItsTitleHeight)
{
    struct Case
    {
        const char* attributes;
        int size;
        int y;
    };
    for (const Case& c : {Case{"title-height=\"30\"", 40, -5}, Case{"title-height=\"60\"", 50, 5},
                          Case{"title-height=\"30\" close-button-size=\"20\"", 20, 5}})
    {
        SCOPED_TRACE(c.attributes);
        auto& window = dynamic_cast<NWindow&>(BuildOverlay("window-title=\"Settings\" " + std::string(c.attributes),
                                                           "window"));
        ASSERT_NE(window.GetCloseButton(), nullptr);
        EXPECT_EQ(window.GetCloseButton()->getBounds(), juce::Rectangle<int>(200 - c.size - c.y, c.y, c.size, c.size));
        EXPECT_EQ(window.GetTitleText(), "Settings");
        EXPECT_TRUE(window.GetCloseButton()->isVisible());
    }
    auto& window = dynamic_cast<NWindow&>(BuildOverlay("window-title=\"Settings\"", "window"));
    window.Show();
    EXPECT_EQ(window.GetSlotSignature("CloseOrOpenCloseButton"), e_void_int);
    UiTest::SlotOf<void(int)>(window, "CloseOrOpenCloseButton")(1);
    EXPECT_FALSE(window.GetCloseButton()->isVisible());
    UiTest::SlotOf<void(int)>(window, "CloseOrOpenCloseButton")(0);
    EXPECT_TRUE(window.GetCloseButton()->isVisible());
    window.onSmartComponentClicked(window.GetCloseButton(), window.MakeSyntheticMouseEvent());
    EXPECT_FALSE(window.isVisible());

    // The title band over the window's own background.
    auto& painted = dynamic_cast<NWindow&>(
        BuildOverlay("window-title=\"Settings\" title-height=\"30\" title-bg-color=\"FFFF0000\" "
                     "title-separator-color=\"00000000\" bg-color=\"FF0000FF\"",
                     "window"));
    const juce::Image image = UiTest::RenderSnapshot(painted);
    EXPECT_TRUE(UiTest::PixelIs(image, 5, 5, juce::Colour(0xFFFF0000)));
    EXPECT_TRUE(UiTest::PixelIs(image, 5, 60, juce::Colour(0xFF0000FF)));

    EXPECT_FALSE(Build(Description("<window title=\"W\" w=\"200\" h=\"100\"/>")));
    EXPECT_NE(mBuilder->GetLastError().find("W: Attribute (window-title) required not defined"), std::string::npos)
        << mBuilder->GetLastError();
}

// The close square is clickable all over, also where its colours leave it transparent: a title
// band without a colour of its own gives the button nothing opaque to hit.
TEST_F(NTopLevelComponentTest, TheCloseButtonTakesClicksOverItsWholeSquare)
{
    auto& window = dynamic_cast<NWindow&>(
        BuildOverlay("window-title=\"Settings\" title-height=\"60\" title-bg-color=\"00000000\"", "window"));
    window.Show();
    Norvane::JuceNorvaneLib::Widgets::Button* close = window.GetCloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getParentComponent(), &window);
    EXPECT_TRUE(close->isVisible());
    for (const juce::Point<int> at : {close->getBounds().getCentre(), close->getBounds().getTopLeft().translated(1, 1),
                                      close->getBounds().getBottomRight().translated(-1, -1)})
    {
        SCOPED_TRACE(at.toString());
        EXPECT_EQ(window.getComponentAt(at), close);
    }
}

TEST_F(NTopLevelComponentTest, ACustomComboboxOpensItsOverlayWindow)
{
    NTopLevelComponent& overlay = BuildOverlay("");
    UiTest::ParamStore store;
    store.mParams[3] = UiTest::NamedParam("Mode", 0.0f, 0.0f);
    store.mParams[3].mItems = {"A", "B"};
    Norvane::JuceNorvaneLib::Widgets::ComboboxCustom combobox("Picker", &store, 3, &overlay);
    Host().addAndMakeVisible(combobox);
    combobox.setBounds(100, 100, 50, 20);
    combobox.OpenCustomComp();
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_TRUE(overlay.GetPanel().isVisible());
    combobox.CloseCustomComp();
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_FALSE(combobox.IsOpen());
}

} // namespace
