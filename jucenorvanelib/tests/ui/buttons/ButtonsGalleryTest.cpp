/*
 * Builds one page with a button for each look in each of four states, writes it as an image and
 * then checks single pixels of it. The table of looks gives the rows and the list of states the
 * columns. A button's title is its caption and state joined by a space, and every later step finds
 * its button by that title. All buttons are built in one go, then switched, hovered, disabled or
 * put into learn mode, and only then is the page drawn.
 */
#include "DeclarativeUI/MidiAssignable.h"

#include "ButtonsTestSupport.h"
#include "MidiTestSupport.h"
#include "ui/GalleryPageSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ButtonsTest;

// One row of the page. In the attributes, {P} stands for the name of the tile's own parameter; a
// look without it stays unbound. A discrete look gets a parameter with four named values instead
// of a continuous one.
struct Look
{
    const char* caption;
    const char* attributes;
    bool on;
    bool discrete = false;
};

// Shared by the "off" and "on" rows, so they differ in state only. The pieces are joined into one
// string, and the space at the end of each piece keeps neighbouring attributes apart.
constexpr const char* kGallerySwitchLook =
    R"(type="toggle-switch" param="{P}" bg-color="#ff2a2f36" active-bg-color="#ff2b6cb0" rounded-corners="a" )"
    R"(rounded-corners-size="13" switch-w="22" switch-h="22" switch-bg-color="#ffd8dde3" )"
    R"(switch-rounded-corners="a" switch-rounded-corners-size="11" switch-hover-bg-color="#ffffffff" )"
    R"(switch-active-bg-color="#ffffffff" switch-drop-shadow="1" switch-drop-shadow-color="#a0000000" )"
    R"(switch-drop-shadow-radius="3" switch-drop-shadow-offset="0,1")";
constexpr const char* kGalleryIconLook =
    R"(type="icon" param="{P}" bg-color="#ff2a2f36" active-bg-color="#ff3a4048" text="SYNC" text-fontsize="11" )"
    R"(text-color="#ff9aa4ae" active-text-color="#ffe88723" icon-text="+" icon-text-fontsize="18" )"
    R"(icon-auto-position-padding="4")";

// The order here is the order of the rows. The bordered looks are discrete because they name a
// discrete active value, and the step look because an increment button refuses a continuous
// parameter.
const std::vector<Look> kLooks{
    {"plain off", R"(param="{P}" bg-color="#ff2a2f36" hover-bg-color="#ff3a4048" active-bg-color="#ff40a0ff" hover-active-bg-color="#ff80c0ff" rounded-corners-size="4" text="SYNC" text-color="#ffe6e6e6" active-text-color="#ff101418")", false},
    {"plain on", R"(param="{P}" bg-color="#ff2a2f36" hover-bg-color="#ff3a4048" active-bg-color="#ff40a0ff" hover-active-bg-color="#ff80c0ff" rounded-corners-size="4" text="SYNC" text-color="#ffe6e6e6" active-text-color="#ff101418")", true},
    {"bordered off", R"(param="{P}" active-discrete-value="2" bg-color="#ff202428" border="1" border-thickness="2" border-color="#ff808890" active-border-color="#ffe88723" active-bg-color="#ff4a3020")", false, true},
    {"bordered on", R"(param="{P}" active-discrete-value="2" bg-color="#ff202428" border="1" border-thickness="2" border-color="#ff808890" active-border-color="#ffe88723" active-bg-color="#ff4a3020")", true, true},
    {"unbound on", R"(bg-color="#ff2a2f36" active-bg-color="#ff6fe3a0" disable-active-bg-color="#ff3a5a48")", true},
    {"switch off", kGallerySwitchLook, false},
    {"switch on", kGallerySwitchLook, true},
    {"icon off", kGalleryIconLook, false},
    {"icon on", kGalleryIconLook, true},
    {"step", R"(type="increment" param="{P}" bg-color="#ff2a2f36" hover-bg-color="#ff3a4048" text="+" text-fontsize="16" text-color="#ffe6e6e6")", false, true},
    {"group", R"(type="mousegroup" param="{P}" bg-color="#ff2a2f36" hover-bg-color="#ff4a5058" active-bg-color="#ff40a0ff" text="GROUP" text-fontsize="11" text-color="#ffe6e6e6")", true},
};

// The column order. The loop that places the tiles counts to four, and the state names are
// repeated as literals in the lookups below, so a change here has to be made there too.
const char* const kStates[] = {"plain", "hover", "disabled", "MIDI learn"};

class ButtonsGalleryTest : public IButtonFixture
{
};

// Every look, off and on, plain, hovered, disabled and in MIDI learn, into gallery-buttons.png
// beside the test program.
TEST_F(ButtonsGalleryTest, TheButtonsGalleryShowsEveryLookInEveryState)
{
    MidiTestSupport::TestMidiManager manager;
    mStore.mMidiManager = &manager;
    // A button of 60 x 26 sits in a tile of 90 x 34: the offset of 15 centres it across, and 8
    // pixels remain between rows.
    const int tileW = 90;
    const int tileH = 34;
    std::string description;
    // Each tile its own parameter, so that one tile's state leaves the others as they are.
    std::uint32_t id = 40;
    // The id advances for the unbound look as well, so the first row has 40 to 43 and the eleventh
    // and last 80 to 83.
    for (std::size_t row = 0; row < kLooks.size(); ++row)
        for (int column = 0; column < 4; ++column, ++id)
        {
            const std::string param = "G" + std::to_string(id);
            mStore.mParams[id] = UiTest::NamedParam(param, 0.0f, 0.0f);
            if (kLooks[row].discrete)
                mStore.mParams[id].mItems = {"off", "low", "mid", "high"};
            std::string attributes = kLooks[row].attributes;
            // Replaces the first placeholder only, so a look may name its parameter once. The
            // unbound look has none and is left as it is.
            if (const auto at = attributes.find("{P}"); at != std::string::npos)
                attributes.replace(at, 3, param);
            // For example, row 3 and column 2 give x = 110 + 180 + 15 = 305 and y = 12 + 102 =
            // 114.
            description += "<ibutton " + attributes + " title=\"" + kLooks[row].caption + " "
                           + kStates[column] + "\" x=\"" + std::to_string(110 + column * tileW + 15) + "\" y=\""
                           + std::to_string(12 + static_cast<int>(row) * tileH) + "\" w=\"60\" h=\"26\"/>";
        }
    ASSERT_TRUE(BuildWithStore(description)) << mStoreBuilder->GetLastError();
    for (const Look& look : kLooks)
    {
        const std::string name = look.caption;
        for (const char* state : kStates)
        {
            Button(name + " " + state)->SetToggleState(look.on);
            Button(name + " " + state)->SetToggleState(look.on);
        }
        // Forced, because no real pointer is over the button when the page is drawn.
        Button(name + " hover")->SetForcedHover(true);
        Button(name + " disabled")->setEnabled(false);
        // The learn manager an editor's builder hands its widgets.
        B::IButton& learning = *Button(name + " MIDI learn");
        // The unbound look has no parameter to learn, so its last tile shows the plain state. The
        // skip stands after the hover and disabled steps, which apply to every look.
        if (!learning.HasController())
            continue;
        learning.GetMidiAssignable(0)->Init(&manager, &learning, learning.GetParameterControllerAt(0));
        learning.GetMidiAssignable(0)->OnLearnModeChanged(1.0f);
    }
    std::vector<std::string> captions;
    for (const Look& look : kLooks)
        captions.push_back(look.caption);
    // The origin and tile size must equal those used for placing the buttons, or the headings
    // would not line up with them. The captions are in row order for the same reason.
    const juce::Image page = UiTest::GalleryPage(*mRoot, {110, 12, tileW, tileH},
                                                 std::vector<std::string>(std::begin(kStates), std::end(kStates)), captions);
    UiTest::WriteGalleryPage(page, "gallery-buttons.png");
    // The states differ where they should: on shows the active fill, hovered on the hover-active
    // one, the learning button is tinted.
    const auto at = [&](const std::string& name) {
        // Takes the button's position as a position on the page. The point is 4 pixels in from the
        // left edge at half height, where the rounded corners do not reach.
        const auto& b = *Button(name);
        return page.getPixelAt(b.getX() + 4, b.getY() + b.getHeight() / 2);
    };
    EXPECT_EQ(at("plain off plain"), juce::Colour(0xff2a2f36));
    EXPECT_EQ(at("plain off hover"), juce::Colour(0xff3a4048));
    EXPECT_EQ(at("plain on plain"), juce::Colour(0xff40a0ff));
    EXPECT_EQ(at("plain on hover"), juce::Colour(0xff80c0ff));
    // Only a difference is asked for, since the exact tint is not fixed here.
    EXPECT_NE(at("plain on MIDI learn"), juce::Colour(0xff40a0ff));
    EXPECT_NE(at("unbound on disabled"), at("unbound on plain")) << "the disable-active look, veiled";
    // The switch's thumb sits left while off, right while on.
    const auto thumbAt = [&](const std::string& name, int x) {
        const auto& b = *Button(name);
        return page.getPixelAt(b.getX() + x, b.getY() + b.getHeight() / 2);
    };
    // The thumb is 22 wide in a button of 60 x 26, inset by half the spare height, (26 - 22) / 2 =
    // 2. Off, it covers 2 to 24, which holds 14; on, it covers 36 to 58, which holds 46. The other
    // point of each pair shows the track.
    EXPECT_EQ(thumbAt("switch off plain", 14), juce::Colour(0xffd8dde3));
    EXPECT_EQ(thumbAt("switch off plain", 46), juce::Colour(0xff2a2f36));
    EXPECT_EQ(thumbAt("switch on plain", 46), juce::Colour(0xffffffff));
    EXPECT_EQ(thumbAt("switch on plain", 14), juce::Colour(0xff2b6cb0));
}

} // namespace
