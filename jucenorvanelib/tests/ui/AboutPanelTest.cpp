/*
 * Tests that the about panel fills in the texts its children lack and hides on a click. The
 * fixture builds the tree of named children by hand and calls UpdateAfterChildrenLoading last,
 * when they are all in place; the tests then read texts or run the click slots of single children.
 */
#include "Widgets/AboutPanel.h"

#include "SmartComponentTestSupport.h"
#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Widgets::AboutPanel;

class AboutPanelTest : public UiTest::UiFixture
{
protected:
    AboutPanelTest()
    {
        auto content = std::make_unique<SmartComponent>("AboutPanel_Content");
        auto scroll = std::make_unique<SmartComponent>("Scroller");
        auto scrollable = std::make_unique<SmartComponent>("AboutPanel_ScrollableContent");
        auto version = std::make_unique<SmartComponent>("About_Version");
        auto name = std::make_unique<SmartComponent>("About_Name");
        // The only text set beforehand, which shows that the panel keeps a text it finds.
        name->SetText("Our Synth");
        scrollable->AddChild(std::make_unique<SmartComponent>("About_BuildTime"));
        scroll->AddChild(std::move(scrollable));
        content->AddChild(std::move(version));
        content->AddChild(std::move(name));
        content->AddChild(std::make_unique<SmartComponent>("About_BuildArch"));
        mPanel.AddChild(std::move(content));
        mPanel.AddChild(std::move(scroll));
        mPanel.setVisible(true);
        mPanel.UpdateAfterChildrenLoading();
    }

    // Searches nested levels too, as About_BuildTime lies three levels down. The name must exist,
    // because the result is dereferenced unchecked.
    SmartComponent& Child(const std::string& name) { return *mPanel.FindChild(name, true); }

    AboutPanel mPanel{"About"};
};

TEST_F(AboutPanelTest, FillsTheProductTextsTheDescriptionLeftEmpty)
{
    // The version's last part, 6366, also ends the build time below, so both literals change
    // together.
    EXPECT_EQ(Child("About_Version").GetText(), "3.13.4.6366");
    EXPECT_EQ(Child("About_Name").GetText(), "Our Synth");
    EXPECT_EQ(Child("About_BuildArch").GetText(), "(x64)");
    const std::string built = Child("About_BuildTime").GetText();
    EXPECT_EQ(built, AboutPanel::TextFor("_BuildTime"));
    EXPECT_TRUE(built.ends_with("_6366")) << built;
}

TEST_F(AboutPanelTest, AClickOnTheContentOrThePanelHidesIt)
{
    for (const char* clicked : {"AboutPanel_Content", "AboutPanel_ScrollableContent", ""})
    {
        // The click of the round before hid the panel; without this, later rounds would pass even
        // if their click did nothing.
        mPanel.setVisible(true);
        SmartComponent& target = *clicked == '\0' ? static_cast<SmartComponent&>(mPanel) : Child(clicked);
        UiTest::SlotOf<void()>(target, "SimulateMouseClick")();
        EXPECT_FALSE(mPanel.isVisible()) << clicked;
    }
    // A click elsewhere in the content tree leaves it shown.
    mPanel.setVisible(true);
    UiTest::SlotOf<void()>(Child("About_Version"), "SimulateMouseClick")();
    EXPECT_TRUE(mPanel.isVisible());
}

TEST_F(AboutPanelTest, ContentDeletedBeforeThePanelIsForgotten)
{
    // The scrollable content hangs under the scroller, not under the deleted child, so it is still
    // there to be clicked.
    mPanel.DeleteChild(&Child("AboutPanel_Content"));
    UiTest::SlotOf<void()>(Child("AboutPanel_ScrollableContent"), "SimulateMouseClick")();
    EXPECT_FALSE(mPanel.isVisible());
}

} // namespace
