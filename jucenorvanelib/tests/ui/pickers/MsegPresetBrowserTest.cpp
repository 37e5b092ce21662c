// The function-shape preset strip over a real panel-preset manager: the scrolled window of buttons,
// the load into the chosen target as one undo step, and the description errors.
#include "PanelPresetPickersTestSupport.h"

#include "PresetBrowser/Views/Pickers/MsegPresetBrowser.h"

#include <gtest/gtest.h>

namespace {

using namespace PickersTest;
using Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Browser::Views::Pickers::MsegPresetBrowser;

// The slots share the 360 pixels between the two 20-pixel scroll buttons by integer division: four
// slots are 90 wide and start at 20, 110, 200 and 290, while seven are 51 wide and leave 3 pixels
// unused. The preset buttons get a dummy 10 by 10 box because the strip moves the ones in view
// onto its slots.
std::string Strip(int presets, int slots, const std::string& attributes = "")
{
    std::string text = "<msegpresetbrowser title=\"Strip\" x=\"0\" y=\"100\" w=\"400\" h=\"40\" param=\"11\" " +
                       attributes + "><button title=\"Strip_ScrollLeft\" x=\"0\" y=\"0\" w=\"20\" h=\"40\"/>"
                                    "<button title=\"Strip_ScrollRight\" x=\"380\" y=\"0\" w=\"20\" h=\"40\"/>";
    const int slotW = 360 / slots;
    for (int n = 1; n <= slots; ++n)
        text += "<label title=\"Strip_Slot" + std::to_string(n) + "\" x=\"" + std::to_string(20 + slotW * (n - 1)) +
                "\" y=\"0\" w=\"" + std::to_string(slotW) + "\" h=\"40\"/>";
    for (int n = 1; n <= presets; ++n)
        text += "<button title=\"Strip_Preset" + std::to_string(n) + "\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" text=\"P" +
                std::to_string(n) + "\"/>";
    return text + "</msegpresetbrowser>";
}

class MsegPresetBrowserTest : public PanelPresetFixture
{
protected:
    MsegPresetBrowserTest()
    {
        // The value identifies the shape: a level near 0.3 after a load means Shape 3. There must
        // be as many files as preset buttons, so these six go with BuildStrip's default of six.
        for (int n = 1; n <= 6; ++n)
            WriteFactory("Shape " + std::to_string(n), 0.1f * static_cast<float>(n));
    }
    // Rebuilds the whole panel, so a reference from an earlier call is dead afterwards and
    // components have to be looked up again by name.
    MsegPresetBrowser& BuildStrip(int presets = 6, int slots = 4, const std::string& attributes = "")
    {
        EXPECT_TRUE(BuildPanel(Strip(presets, slots, attributes), "Strip")) << mPresetBuilder->GetLastError();
        auto* strip = dynamic_cast<MsegPresetBrowser*>(mPresetBuilder->FindComponent("Strip"));
        EXPECT_NE(strip, nullptr);
        return *strip;
    }
    SmartComponent& Child(const std::string& name) { return *mPresetBuilder->FindComponent(name); }
    // Returns the one-based numbers used in the button titles. The loop looks up six buttons
    // whatever the strip was built with, so the description must define all six.
    std::vector<int> Shown()
    {
        std::vector<int> shown;
        for (int n = 1; n <= 6; ++n)
            if (Child("Strip_Preset" + std::to_string(n)).isVisible())
                shown.push_back(n);
        return shown;
    }
    // Calls the strip's handler directly instead of going through mouse dispatch, so a click on a
    // disabled scroll button still reaches the strip and tests its own limits.
    void Click(const std::string& name)
    {
        auto& strip = dynamic_cast<MsegPresetBrowser&>(Child("Strip"));
        strip.onSmartComponentClicked(&Child(name), Child(name).MakeSyntheticMouseEvent());
    }
};

TEST_F(MsegPresetBrowserTest, TheWindowScrollsBetweenItsEndsAndTheScrollButtonsFollow)
{
    MsegPresetBrowser& strip = BuildStrip();
    EXPECT_EQ(strip.GetSlotCount(), 4u);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Child("Strip_Preset2").getBounds(), Child("Strip_Slot2").getBounds());
    EXPECT_FALSE(Child("Strip_ScrollLeft").isEnabled());
    EXPECT_TRUE(Child("Strip_ScrollRight").isEnabled());
    Click("Strip_ScrollRight");
    // Six buttons in four slots allow a first visible index of 0 to 2. This second click reaches
    // 2, which puts buttons 3 to 6 in view.
    Click("Strip_ScrollRight");
    EXPECT_EQ(Shown(), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(Child("Strip_Preset3").getBounds(), Child("Strip_Slot1").getBounds());
    EXPECT_FALSE(Child("Strip_ScrollRight").isEnabled());
    // The button is disabled by now, but the direct call still arrives; the index must stay at 2.
    Click("Strip_ScrollRight");
    EXPECT_EQ(strip.GetFirstVisible(), 2u);
    Click("Strip_ScrollLeft");
    EXPECT_EQ(strip.GetFirstVisible(), 1u);
}

TEST_F(MsegPresetBrowserTest, ALargeStepStopsAtTheEndsAndAllButtonsInViewDisableBothScrolls)
{
    MsegPresetBrowser& strip = BuildStrip(6, 4, "scroll-step=\"3\"");
    // A step of 3 from 0 would pass the last start, 6 - 4 = 2, so it is cut to 2; the way back is
    // cut to 0 in the same manner.
    Click("Strip_ScrollRight");
    EXPECT_EQ(strip.GetFirstVisible(), 2u);
    Click("Strip_ScrollLeft");
    EXPECT_EQ(strip.GetFirstVisible(), 0u);
    BuildStrip(6, 6);
    EXPECT_EQ(Shown().size(), 6u);
    EXPECT_FALSE(Child("Strip_ScrollLeft").isEnabled());
    EXPECT_FALSE(Child("Strip_ScrollRight").isEnabled());
    // More slots than buttons: nothing to scroll, and no slot beyond the buttons is used.
    BuildStrip(6, 7);
    Click("Strip_ScrollRight");
    EXPECT_EQ(dynamic_cast<MsegPresetBrowser&>(Child("Strip")).GetFirstVisible(), 0u);
}

TEST_F(MsegPresetBrowserTest, APresetButtonLoadsIntoTheChosenTargetAsOneNamedUndoStep)
{
    BuildStrip();
    int announced = 0;
    SignalInfo loaded;
    // Asserted because the cast below needs a value of exactly this signal pointer type.
    ASSERT_TRUE(Child("Strip").GetSignal("PresetLoaded", loaded));
    boost::any_cast<boost::signals2::signal<void()>*>(loaded.mValue)->connect([&] { ++announced; });
    // Index 2 without "index-at-zero" is target 1.
    mStore.SetFromHost(kChooser, 2.0f / 3.0f);
    // The chooser has four items, so 2/3 is index 2 and the load goes to target 1. Level B takes
    // 0.3 from Shape 3 while Level A keeps its starting 0.5.
    Click("Strip_Preset3");
    EXPECT_NEAR(Value(kLevel1), 0.3f, 1e-5);
    EXPECT_NEAR(Value(kLevel0), 0.5f, 1e-5);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(mPresets.mUndo.mNames, (std::vector<std::string>{"MSEG Envelope : Preset Load"}));
    EXPECT_EQ(mPresets.mUndo.mClosed, 1);

    // Inside a transaction that is already open the click adds no step of its own.
    mPresets.mUndo.mOpen = true;
    Click("Strip_Preset1");
    EXPECT_NEAR(Value(kLevel1), 0.1f, 1e-5);
    // Still one name and one close: the strip neither opens a nested step nor closes a transaction
    // that someone else began.
    EXPECT_EQ(mPresets.mUndo.mNames.size(), 1u);
    EXPECT_EQ(mPresets.mUndo.mClosed, 1);
}

TEST_F(MsegPresetBrowserTest, ATargetTheManagerDoesNotHaveLoadsNothing)
{
    BuildStrip();
    mStore.SetFromHost(kChooser, 0.0f); // index 0, no "index-at-zero": target -1
    Click("Strip_Preset4");
    mStore.SetFromHost(kChooser, 1.0f); // index 3: target 2 of two
    Click("Strip_Preset4");
    EXPECT_NEAR(Value(kLevel0), 0.5f, 1e-5);
    EXPECT_NEAR(Value(kLevel1), 0.5f, 1e-5);
    // The parameter store survives the rebuild, so both levels are still 0.5 here. With the
    // attribute set, index 0 means target 0 and the same click now loads.
    BuildStrip(6, 4, "index-at-zero=\"1\"");
    mStore.SetFromHost(kChooser, 0.0f);
    Click("Strip_Preset4");
    EXPECT_NEAR(Value(kLevel0), 0.4f, 1e-5);
}

TEST_F(MsegPresetBrowserTest, DescriptionErrorsAreRefusedWithTheirReason)
{
    struct Case
    {
        std::string components;
        std::string expected;
    };
    // The first case has five buttons for six files. The two with a missing scroll button have no
    // preset buttons either, yet the scroll button is the error they must report.
    const Case cases[] = {
        {Strip(5, 4), "Mseg Preset Browser : Number of buttons and presets don't match."},
        {"<msegpresetbrowser title=\"Strip\" param=\"11\"><button title=\"Strip_ScrollRight\"/></msegpresetbrowser>",
         "Mseg Preset Browser : No left scroll button defined"},
        {"<msegpresetbrowser title=\"Strip\" param=\"11\"><button title=\"Strip_ScrollLeft\"/></msegpresetbrowser>",
         "Mseg Preset Browser : No right scroll button defined"},
        {Strip(6, 4, "index-at-zero=\"yes\""), "index-at-zero"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(BuildPanel(c.components, "Strip")) << c.expected;
        EXPECT_NE(mPresetBuilder->GetLastError().find(c.expected), std::string::npos) << mPresetBuilder->GetLastError();
    }
    // Has its parameter and both scroll buttons, so the link is what it lacks: the handler list
    // passed below names only "Strip".
    const std::string unlinked = "<msegpresetbrowser title=\"Other\" param=\"11\"><button title=\"Other_ScrollLeft\"/>"
                                 "<button title=\"Other_ScrollRight\"/></msegpresetbrowser>";
    EXPECT_FALSE(BuildPanel(Strip(6, 4) + unlinked, "Strip"));
    EXPECT_NE(mPresetBuilder->GetLastError().find("no manager linked"), std::string::npos);
}

} // namespace
