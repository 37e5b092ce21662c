#include "UIBuilderTestSupport.h"

#include "LookAndFeel/NLookAndFeel.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"
#include "Widgets/WindowResizerButton.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using namespace UIBuilderTest;

class UIBuilderDescriptionTest : public BuilderFixture
{
};

TEST_F(UIBuilderDescriptionTest, ConstantsLoopsStylesAndTemplatesShapeTheTree)
{
    ASSERT_TRUE(Build(Description("<for src=\"i\" from=\"1\" to=\"3\"><label title=\"L${i}\" x=\"i*10\" y=\"0\" w=\"5\" h=\"5\"/></for>"
                                  "<label title=\"styled\" predefined-style=\"cell\"/>"
                                  "<template:pair NAME=\"tp\"/>",
                                  "",
                                  "<constants><double name=\"GAP\" value=\"7\"/></constants>"
                                  "<predefined-styles><predefined-style title=\"cell\" x=\"GAP\" y=\"1\" w=\"20\" h=\"9\"/>"
                                  "</predefined-styles>"
                                  "<templates><template id=\"pair\"><attribute name=\"NAME\" type=\"string\"/><label title=\"${NAME}_a\" x=\"0\" y=\"0\""
                                  " w=\"3\" h=\"3\"/></template></templates>")))
        << mBuilder->GetLastError();
    EXPECT_EQ(Find("L3")->getX(), 30);
    EXPECT_EQ(Find("styled")->getBounds(), juce::Rectangle<int>(7, 1, 20, 9));
    EXPECT_NE(Find("tp_a"), nullptr);
    // Templates belong to the build that declared them.
    EXPECT_TRUE(mBuilder->GetContext().mComponentTemplates.empty());
}

// Descriptions that would never end: refused with an error naming what loops, never a hang or a
// stack overflow.
TEST_F(UIBuilderDescriptionTest, EndlessDescriptionsAreRefused)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {Description("<for src=\"i\" from=\"1\" to=\"4\" inc=\"0\"><label title=\"L${i}\"/></for>"), "for"},
        {Description("<template:self/>", "", "<templates><template id=\"self\"><template:self/></template></templates>"),
         "self"},
        {Description("<template:a/>", "",
                     "<templates><template id=\"a\"><template:b/></template><template id=\"b\"><template:a/></template>"
                     "</templates>"),
         "a"},
    };
    for (const auto& [description, named] : cases)
    {
        SCOPED_TRACE(description);
        EXPECT_FALSE(Build(description));
        EXPECT_NE(mBuilder->GetLastError().find(named), std::string::npos) << mBuilder->GetLastError();
    }
}

// The skin in force: a stored choice wins; a stored choice that names no skin any more falls back
// to the description's default instead of keeping the editor from opening.
TEST_F(UIBuilderDescriptionTest, StoredSkinOrTheDescriptionsDefault)
{
    mFolder.Write("gui_xml/skins/dark.xml", "<rootnode syntax_version=\"2\"><skin display-name=\"Dark\"/></rootnode>");
    mFolder.Write("gui_xml/skins/light.xml",
                  "<rootnode syntax_version=\"2\"><skin display-name=\"Light\"><subskin filename=\"light-hd\"/></skin>"
                  "</rootnode>");
    mFolder.Write("gui_xml/skins/light-hd.xml", "<rootnode syntax_version=\"2\"/>");
    mFolder.Write("gui_xml/skins/old.xml", "<rootnode syntax_version=\"1\"/>");
    const std::string description =
        Description("<label title=\"a\"/>", "", "<constants><string name=\"__SKIN__\" value=\"dark\"/></constants>");

    struct Case
    {
        std::optional<std::string> stored;
        std::string expected;
    };
    for (const auto& c : std::vector<Case>{{std::nullopt, "dark"}, {"light", "light"}, {"light-hd", "light"},
                                           {"removed-skin", "dark"}})
    {
        SCOPED_TRACE(c.stored.value_or("(none)"));
        mStoredSkin = c.stored;
        ASSERT_TRUE(Build(description)) << mBuilder->GetLastError();
        EXPECT_EQ(mBuilder->GetContext().mCurrentSkin, c.expected);
        const auto& skins = mBuilder->GetContext().mSkins;
        ASSERT_EQ(skins.size(), 2u);
        EXPECT_EQ(skins[0].mName, "dark");
        EXPECT_EQ(skins[1].mDisplayName, "Light");
        EXPECT_EQ(skins[1].mSubSkin, "light-hd");
    }
    // Choosing a skin stores it; the current or an unknown skin stores nothing.
    mBuilder->mStoredSkin.reset();
    mBuilder->SetSkin("dark", false);
    mBuilder->SetSkin("nothing", false);
    EXPECT_FALSE(mBuilder->mStoredSkin.has_value());
    mBuilder->SetSkin("light", false);
    EXPECT_EQ(mBuilder->mStoredSkin, "light");
}

TEST_F(UIBuilderDescriptionTest, ResolutionsSizeTheRootAndChooseTheImageFolder)
{
    // The image manager is the process's: its size folder is put back for the other tests.
    auto& images = CSingleton<Norvane::JuceNorvaneLib::LookAndFeel::NorvaneImageManager>::GetInstance();
    const struct SizeFolderKept
    {
        Norvane::JuceNorvaneLib::LookAndFeel::NorvaneImageManager& images;
        std::string saved = images.SubstituteConstants("__SIZE__");
        ~SizeFolderKept() { images.SetImageSize(saved); }
    } kept{images};
    ASSERT_TRUE(Build(Description("<label title=\"a\"/>", "",
                                  "<resolutions><r name=\"50%\" w=\"400\" h=\"300\"/><r name=\"100%\" path=\"100%\""
                                  " w=\"800\" h=\"600\"/><r name=\"200%\" w=\"1600\" h=\"1200\"/></resolutions>")))
        << mBuilder->GetLastError();
    double scale = 1.0;
    mBuilder->SetDisplayQuery([&](juce::Point<int>) {
        return UIBuilder::DisplayInfo{juce::Rectangle<int>(0, 0, 5000, 5000), scale};
    });
    mBuilder->SetResolution("50%");
    EXPECT_EQ(mRoot->getWidth(), 400);
    EXPECT_FLOAT_EQ(mBuilder->GetScaleFactor(), 0.25f);
    EXPECT_TRUE(mBuilder->SelectNextResolution());
    EXPECT_EQ(mRoot->getWidth(), 800);
    EXPECT_FLOAT_EQ(mRoot->GetRenderContext().mUIScale, 0.5f);
    EXPECT_TRUE(mBuilder->SelectNextResolution());
    EXPECT_FALSE(mBuilder->SelectNextResolution());
    EXPECT_TRUE(mBuilder->SelectPreviousResolution());

    for (const auto& [displayScale, folder] : std::vector<std::pair<double, std::string>>{{1.0, "100%"}, {1.5, "200%"},
                                                                                         {2.0, "200%"}})
    {
        scale = displayScale;
        mBuilder->SelectImageResolution();
        EXPECT_EQ(mBuilder->GetImageFolder(), folder) << displayScale;
        // Picture names written with the size folder find the folder chosen.
        EXPECT_EQ(images.SubstituteConstants("pictures/__SIZE__/knob.png"), "pictures/" + folder + "/knob.png")
            << displayScale;
    }
    // An unknown name keeps the last size.
    mBuilder->SetResolution("33%");
    EXPECT_EQ(mRoot->getWidth(), 1600);
    // The largest that fits a display of 1000 x 700 at scale 1.
    mBuilder->FitResolutionToDisplay(1000, 700, 1.0);
    EXPECT_EQ(mRoot->getWidth(), 800);
}

// A smaller resolution also gives menus and combo lists a smaller font, and a drawer that is open
// stays open: the root grows again by the drawer's step at the new scale.
TEST_F(UIBuilderDescriptionTest, AResolutionChangeScalesThePopupFontAndTellsTheWindowResizers)
{
    ASSERT_TRUE(Build(Description("<windowresizerbutton title=\"Drawer\" x=\"0\" y=\"0\" w=\"20\" h=\"20\""
                                  " width-resize=\"100\"/>",
                                  "",
                                  "<resolutions><r name=\"50%\" w=\"400\" h=\"300\"/><r name=\"75%\" w=\"600\""
                                  " h=\"450\"/><r name=\"100%\" w=\"800\" h=\"600\"/></resolutions>")))
        << mBuilder->GetLastError();
    mBuilder->SetDisplayQuery([](juce::Point<int>) {
        return UIBuilder::DisplayInfo{juce::Rectangle<int>(0, 0, 5000, 5000), 1.0};
    });
    auto* drawer = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::WindowResizerButton*>(Find("Drawer"));
    ASSERT_NE(drawer, nullptr);
    auto& lookAndFeel = Norvane::JuceNorvaneLib::LookAndFeel::NLookAndFeel::GetInstance();
    const float fullHeight = lookAndFeel.GetDefaultPopupMenuFont().getHeight();

    mBuilder->SetResolution("75%");
    EXPECT_EQ(mRoot->getWidth(), 600);
    EXPECT_FLOAT_EQ(lookAndFeel.getPopupMenuFont().getHeight(), fullHeight * 0.75f);

    drawer->SetToggleState(true);
    const int step75 = mRoot->getWidth() - 600;
    EXPECT_GT(step75, 0) << "the drawer did not open";
    mBuilder->SetResolution("50%");
    const int step50 = static_cast<int>(std::floor(100.0f * drawer->GetScaleFactor()));
    EXPECT_EQ(mRoot->getWidth(), 400 + step50);
    EXPECT_FLOAT_EQ(lookAndFeel.getPopupMenuFont().getHeight(), fullHeight * 0.5f);
    mBuilder->SetResolution("100%");
    EXPECT_FLOAT_EQ(lookAndFeel.getPopupMenuFont().getHeight(), fullHeight);
    EXPECT_GT(mRoot->getWidth(), 800);
}

} // namespace

namespace {

// A description drawn at 100 % that also offers larger sizes lists its drawn size last (the
// reference): 150 % scales the root, its widgets' lengths and fonts and the menus' font by 1.5,
// and the zoom steps go by size, not by the list's order.
TEST_F(UIBuilderDescriptionTest, SizesAboveTheDrawnOneScaleWidgetsTheirTextAndTheMenusUp)
{
    ASSERT_TRUE(Build(Description("<label title=\"a\" x=\"10\" y=\"20\" w=\"100\" h=\"30\" text=\"Hi\""
                                  " text-fontsize=\"12\"/>",
                                  "",
                                  "<resolutions><r name=\"75%\" w=\"600\" h=\"450\"/><r name=\"150%\" w=\"1200\""
                                  " h=\"900\"/><r name=\"100%\" w=\"800\" h=\"600\"/></resolutions>")))
        << mBuilder->GetLastError();
    mBuilder->SetDisplayQuery([](juce::Point<int>) {
        return UIBuilder::DisplayInfo{juce::Rectangle<int>(0, 0, 5000, 5000), 1.0};
    });
    auto& lookAndFeel = Norvane::JuceNorvaneLib::LookAndFeel::NLookAndFeel::GetInstance();
    const float menuHeight = lookAndFeel.GetDefaultPopupMenuFont().getHeight();
    SmartComponent* label = Find("a");
    ASSERT_NE(label, nullptr);

    struct Case
    {
        const char* name;
        float scale;
        juce::Rectangle<int> bounds;
    };
    for (const Case& c : {Case{"100%", 1.0f, {10, 20, 100, 30}}, Case{"150%", 1.5f, {15, 30, 150, 45}},
                          Case{"75%", 0.75f, {8, 15, 75, 23}}})
    {
        SCOPED_TRACE(c.name);
        mBuilder->SetResolution(c.name);
        EXPECT_EQ(mRoot->getWidth(), static_cast<int>(800 * c.scale));
        EXPECT_FLOAT_EQ(mBuilder->GetScaleFactor(), c.scale);
        EXPECT_FLOAT_EQ(label->GetScale(), c.scale);
        EXPECT_EQ(label->getBounds(), c.bounds);
        EXPECT_FLOAT_EQ(label->GetTextPart().GetScaledFontSize(), 12.0f * c.scale);
        EXPECT_FLOAT_EQ(lookAndFeel.getPopupMenuFont().getHeight(), menuHeight * c.scale);
    }

    // From 75 %: up to 100 %, then 150 %, no further; and down again.
    const std::vector<std::pair<bool, const char*>> steps = {{true, "100%"}, {true, "150%"}, {false, "150%"}};
    for (const auto& [moved, name] : steps)
    {
        EXPECT_EQ(mBuilder->SelectNextResolution(), moved) << name;
        EXPECT_EQ(mBuilder->GetContext().mCurrentResolution, name);
    }
    EXPECT_TRUE(mBuilder->SelectPreviousResolution());
    EXPECT_EQ(mBuilder->GetContext().mCurrentResolution, "100%");
    EXPECT_TRUE(mBuilder->SelectPreviousResolution());
    EXPECT_FALSE(mBuilder->SelectPreviousResolution());
    EXPECT_EQ(mBuilder->GetContext().mCurrentResolution, "75%");
    mBuilder->SetResolution("100%");
}

} // namespace

namespace {

// A zoomable area that follows its content's height up to a cap of max-height times the scale sits
// in a box that keeps its size whatever the resolution: no layout pass reaches it, the new scale
// must. Each resolution change refits it at once, and its scroll bars take the scaled width.
TEST_F(UIBuilderDescriptionTest, AResolutionChangeRefitsAZoomableAreaCappedByTheScale)
{
    ASSERT_TRUE(Build(Description("<smartcomponent title=\"Box\" w=\"300\" h=\"300\" is-resizing=\"0\">"
                                  "<zoomablecomponent title=\"Zoom\" attached_comp=\"Content\" w=\"200\" h=\"100\""
                                  " is-resizing=\"0\" adapt-to-children-height=\"1\" max-height=\"100\""
                                  " scrollbar-width=\"10\">"
                                  "<smartcomponent title=\"Content\" w=\"200\" h=\"300\" check-bounds=\"0\"/>"
                                  "</zoomablecomponent></smartcomponent>",
                                  "",
                                  "<resolutions><r name=\"50%\" w=\"400\" h=\"300\"/><r name=\"75%\" w=\"600\""
                                  " h=\"450\"/><r name=\"100%\" w=\"800\" h=\"600\"/></resolutions>")))
        << mBuilder->GetLastError();
    mBuilder->SetDisplayQuery([](juce::Point<int>) {
        return UIBuilder::DisplayInfo{juce::Rectangle<int>(0, 0, 5000, 5000), 1.0};
    });
    using Norvane::JuceNorvaneLib::Widgets::ZoomableComponent;
    auto* zoomable = dynamic_cast<ZoomableComponent*>(Find("Zoom"));
    ASSERT_NE(zoomable, nullptr);
    ASSERT_NE(zoomable->GetAttached(), nullptr);
    struct Case
    {
        const char* name;
        int height;
        int thickness;
    };
    for (const Case& c : {Case{"100%", 100, 10}, Case{"50%", 50, 5}, Case{"75%", 75, 7}, Case{"100%", 100, 10}})
    {
        SCOPED_TRACE(c.name);
        mBuilder->SetResolution(c.name);
        EXPECT_EQ(zoomable->getHeight(), c.height) << "the cap follows the scale";
        EXPECT_EQ(zoomable->GetAttached()->getHeight(), 300) << "the content keeps its own height";
        EXPECT_EQ(zoomable->GetViewport().getScrollBarThickness(), c.thickness);
    }
}

} // namespace
