/*
 * Opens a ColorSelector window against a temporary home folder and checks what a colour change
 * leaves behind: a line in Desktop/color.txt and one emission of ColorChanged. The picker
 * announces changes asynchronously, so the tests call dispatchPendingMessages() before they look
 * at the file or the counter. The fixture swaps HOME before the window is built and puts it back
 * afterwards.
 */
#include "Widgets/ColorSelector.h"

#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using Norvane::JuceNorvaneLib::ColorSelector;
namespace fs = std::filesystem;

// A window needs a display (the test program runs under a virtual one); the colour file goes to
// the desktop folder of a home of the test's own.
class ColorSelectorTest : public UiTest::UiFixture
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display";
        const char* home = std::getenv("HOME");
        mSavedHome = home != nullptr ? home : "";
        // The process id keeps test programs running at the same time out of each other's folder.
        mHome = fs::temp_directory_path() / ("colorselector-" + std::to_string(::getpid()));
        fs::create_directories(mHome / "Desktop");
        ::setenv("HOME", mHome.c_str(), 1);
    }
    void TearDown() override
    {
        // Google Test runs TearDown() after a skipped SetUp() too; mHome is then still empty and
        // HOME was not changed.
        if (mHome.empty())
            return;
        ::setenv("HOME", mSavedHome.c_str(), 1);
        fs::remove_all(mHome);
    }

    std::string ColourFile() const
    {
        std::ifstream in(mHome / "Desktop" / "color.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Counts the window's emissions in mChanges.
    void Listen(ColorSelector& window)
    {
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
        EXPECT_TRUE(window.GetSignal("ColorChanged", info));
        boost::any_cast<boost::signals2::signal<void()>*>(info.mValue)->connect([this] { ++mChanges; });
    }

    fs::path mHome;
    std::string mSavedHome;
    int mChanges = 0;
};

TEST_F(ColorSelectorTest, OpensOnItsFirstColourAndWritesEachPickedColour)
{
    ColorSelector window;
    Listen(window);
    EXPECT_TRUE(window.isOnDesktop());
    EXPECT_EQ(window.getWidth(), 400);
    EXPECT_EQ(window.getHeight(), 200);
    EXPECT_EQ(window.getName(), "Color Selector : MyColor");
    window.GetPicker().dispatchPendingMessages();
    EXPECT_EQ(ColourFile(), "MyColor : ffff0000\n");
    EXPECT_EQ(mChanges, 1);

    // The file holds the latest colour alone, as eight hex digits with alpha first: 800a0b0c
    // replaces the ffff0000 line.
    window.GetPicker().setCurrentColour(juce::Colour(0x800a0b0cu), juce::sendNotification);
    window.GetPicker().dispatchPendingMessages();
    EXPECT_EQ(ColourFile(), "MyColor : 800a0b0c\n");
    EXPECT_EQ(mChanges, 2);
    EXPECT_EQ(window.GetColours().at(0).mColour, 0x800a0b0cu);
}

TEST_F(ColorSelectorTest, SteppingThroughASingleColourChangesNothingAndClosingOnlyHides)
{
    ColorSelector window;
    // Delivers the opening change before Listen() is called; with the file it wrote removed as
    // well, any later emission or write would show.
    window.GetPicker().dispatchPendingMessages();
    Listen(window);
    fs::remove(mHome / "Desktop" / "color.txt");
    window.StepCurrentColour(1);
    window.StepCurrentColour(-1);
    window.GetPicker().dispatchPendingMessages();
    EXPECT_EQ(window.GetCurrentIndex(), 0);
    EXPECT_EQ(window.getName(), "Color Selector : MyColor");
    EXPECT_EQ(mChanges, 0);
    EXPECT_FALSE(fs::exists(mHome / "Desktop" / "color.txt"));

    window.closeButtonPressed();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ColorSelectorTest, AHomeWithoutDesktopFolderIsNoFailure)
{
    // Opening must still emit once, and must not create the folder.
    fs::remove_all(mHome / "Desktop");
    ColorSelector window;
    Listen(window);
    window.GetPicker().dispatchPendingMessages();
    EXPECT_EQ(mChanges, 1);
    EXPECT_FALSE(fs::exists(mHome / "Desktop"));
}

} // namespace
