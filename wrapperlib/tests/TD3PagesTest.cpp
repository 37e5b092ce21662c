// The controller's parameter pages, popups, menu and playlist list built from descriptions: the
// bytes each sends for what it is told, and what it does with the hardware's events.

#include "LogTestSupport.h"
#include "SysexTreeTestSupport.h"

#include "MidiOut/Controllers/SysexButton.h"
#include "MidiOut/Controllers/SysexScreen.h"
#include "MidiOut/Controllers/Tonedeck3/TD3Browser.h"
#include "MidiOut/Controllers/Tonedeck3/TD3EditPresetScreen.h"
#include "MidiOut/Controllers/Tonedeck3/TD3KeyboardSettingsScreen.h"
#include "MidiOut/Controllers/Tonedeck3/TD3MoreMenu.h"
#include "MidiOut/Controllers/Tonedeck3/TD3PlaylistView.h"
#include "MidiOut/Controllers/Tonedeck3/TD3Popup.h"
#include "MidiOut/Controllers/Tonedeck3/TD3SysexButtonControlled.h"

#include "DeclarativeUI/SignalInfo.h"

#include "CException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace SysexTreeTest;
using TestSupport::LogRecorder;
using TestSupport::ScopedLogCapture;
using Sent = std::vector<std::string>;

namespace {

// The text's bytes as the screen messages carry them, in hex.
std::string Ascii(const std::string& text)
{
    // The closing zero is left to the caller, and the top bit is not cleared here as it is in the
    // messages, so this suits plain ASCII text; accented letters have to be spelled out as bytes.
    return TestSupport::Hex(std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Orange (FFFF792F) as the controller's three colour bytes.
const std::string kOrange = "7F 3C 18";

// Looks for the text anywhere within a line, so the tests need not know what the log puts before
// or after it.
bool Logged(const LogRecorder& recorder, const std::string& text)
{
    return std::any_of(recorder.lines.begin(), recorder.lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Calls a slot by name, the way a description reaches it. F must be the exact signature the slot
// was registered with: any_cast throws on any other, even one whose arguments would convert.
template <class F, class... Args>
void Call(SysexComponent& component, const std::string& slot, Args&&... args)
{
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
    // A failed ASSERT returns from this helper alone; the calling test carries on with the failure
    // recorded.
    ASSERT_TRUE(component.GetSlot(slot, info)) << slot;
    boost::any_cast<std::function<F>>(info.mValue)(std::forward<Args>(args)...);
}

class TD3PagesTest : public ::testing::Test
{
protected:
    // What the component sent, the display held back for the refresh period included.
    Sent Flush(SysexComponent& component)
    {
        // The refresh timer's callback is run by hand, so a held-back display goes out without
        // waiting. TakeSent also empties the host's record, which is why each check sees just the
        // messages since the last one.
        component.timerCallback(SysexComponent::kRefresh);
        return f.mHost.TakeSent();
    }

    TreeFixture f;
};

} // namespace

TEST_F(TD3PagesTest, KeyboardSettingsShowTheOverviewOrTheParameterOfTheActiveControl)
{
    ASSERT_TRUE(f.Build(Description(R"(<td3_keyboard_settings title="Keys" color-l1="FFFF792F" color-l2="FFFF792F"/>)")));
    auto& keys = f.As<TD3KeyboardSettingsScreen>("Keys");
    f.mHost.TakeSent();
    // The overview is kind 10, two lines with a left icon, and a parameter page is kind 0E, the
    // value layout. Orange follows from the channel scaling: FF gives 7F, 79 (121) gives 1 + 59 =
    // 60, or 3C, and 2F (47) gives 1 + 23 = 24, or 18.
    const std::string overview = "10 00 " + Ascii("KEYBOARD SETTINGS") + " 00 01 01 00 02 " + kOrange + " 00 03 ";
    // An empty value must add no blank of its own, or the expected hex would hold two blanks in a
    // row.
    const auto parameter = [](const std::string& value, const std::string& name) {
        return "0E 00 " + (value.empty() ? "" : Ascii(value) + " ") + "00 01 00 00 03 " + Ascii(name) +
               " 00 04 01 00 05 " + kOrange + " 00";
    };

    Call<void(int)>(keys, "SetActiveControl", 1);
    EXPECT_EQ(Flush(keys), Sent{overview + Ascii("EDITING PRESET") + " 00 04 00 00 06 42 00"});
    Call<void(int)>(keys, "DisplaySplitShortcut", 1);
    EXPECT_EQ(Flush(keys), Sent{overview + Ascii("PRESS A KEY TO SET SPLIT POINT") + " 00 04 00 00 06 42 00"});
    // Switching the shortcut off is followed by its hide timer, run by hand here; after that the
    // second line must be back to the overview's own text.
    Call<void(int)>(keys, "DisplaySplitShortcut", 0);
    keys.timerCallback(TD3Screen2L::kHideSplitShortcut);
    EXPECT_EQ(Flush(keys), Sent{overview + Ascii("EDITING PRESET") + " 00 04 00 00 06 42 00"});

    // A parameter page: the value text without colour, the name in the description's colour.
    Call<void(int, int)>(keys, "SetControlActiveParam", 1, 3);
    // Control 1 now has active parameter 3, so the page replaces the overview. No value has been
    // given yet, which leaves the first field empty.
    EXPECT_EQ(Flush(keys), Sent{parameter("", "TRANSPOSE")});
    // The two slots count differently: the active parameter starts at 1, with 0 meaning the
    // overview, while values are numbered from 0. Value index 2 therefore belongs to active
    // parameter 3. The message stops at the line feed.
    Call<void(const std::string&, int, int)>(keys, "SetParamValue", std::string("+2 st\nsecond line"), 1, 2);
    EXPECT_EQ(Flush(keys), Sent{parameter("+2 st", "TRANSPOSE")});
    // Index 1 is not the parameter control 1 shows, and control 0 shows none, so both values are
    // dropped: nothing is sent and neither stored text changes.
    Call<void(const std::string&, int, int)>(keys, "SetParamValue", std::string("other"), 1, 1);
    Call<void(const std::string&, int, int)>(keys, "SetParamValue", std::string("other"), 0, 2);
    EXPECT_TRUE(Flush(keys).empty()) << "values of parameters the controls do not show";
    // The stored text keeps its second line; the cut at the line feed applies to the message
    // alone.
    EXPECT_EQ(keys.GetControlValueText(1), "+2 st\nsecond line");
    EXPECT_EQ(keys.GetControlValueText(0), "");

    // Indices out of range are logged and change nothing.
    LogRecorder recorder;
    {
        ScopedLogCapture logging({{"controllers", CLog::Error}}, &recorder);
        Call<void(int)>(keys, "SetActiveControl", -1);
        Call<void(int, int)>(keys, "SetControlActiveParam", 0, 5);
    }
    EXPECT_TRUE(Logged(recorder, "[SYXML] TD3 Param Control Screen Keys - Trying to update the active control with a "
                                 "non existing value -1"));
    EXPECT_TRUE(Logged(recorder, "Trying to set an active parameter that does not exists 5 for control 0"));
    // Control 1 and its parameter were chosen before the two bad calls, so these reads prove that
    // the old state survived. Control 2 was given no parameter in this test: 5 is what it starts
    // with.
    EXPECT_EQ(keys.GetActiveControl(), 1u);
    EXPECT_EQ(keys.GetControlActiveParam(0), 0u);
    EXPECT_EQ(keys.GetControlActiveParam(2), 5u);

    // With a parameter shown the encoder goes on to the hardware state manager; on the overview
    // it is swallowed. The back button is the browser's on this page.
    EXPECT_FALSE(keys.HandleControllerEvent({ControllerEvent::kEncoder, 1, false, 0.0f}));
    // Parameter 0 brings the overview back. The result of HandleControllerEvent tells whether the
    // event was consumed: true stops it here, false leaves it to others.
    Call<void(int, int)>(keys, "SetControlActiveParam", 1, 0);
    EXPECT_TRUE(keys.HandleControllerEvent({ControllerEvent::kEncoder, 1, false, 0.0f}));
    EXPECT_TRUE(keys.HandleControllerEvent({ControllerEvent::kEncoderClick, 0, true, 0.0f}));
    EXPECT_FALSE(keys.HandleControllerEvent({ControllerEvent::kBackButton, 0, true, 0.0f}));
    EXPECT_FALSE(keys.GetBackReturnsToBrowser());
}

// The end of a read-out gives the controller its screens back: the tree shows again what it held.
TEST_F(TD3PagesTest, TheEndOfAReadOutShowsTheScreensAgain)
{
    ASSERT_TRUE(f.Build(Description(R"(<td3_keyboard_settings title="Keys" color-l1="FFFF792F" color-l2="FFFF792F"/>)")));
    auto& keys = f.As<TD3KeyboardSettingsScreen>("Keys");
    Call<void(int)>(keys, "SetActiveControl", 1);
    const Sent shown = Flush(keys);
    // Without this check two empty lists would compare equal below and the test would pass with
    // nothing shown.
    ASSERT_FALSE(shown.empty());
    // A delay of 0 makes the timer due at once, so FireDue runs the end of the read-out inside the
    // test.
    f.mManager->GetTimers().Start(OutputHWManager::kReadOutOver, 0);
    f.mManager->GetTimers().FireDue();
    EXPECT_EQ(Flush(keys), shown);
}

// A read-out names the parameters of the two parts and those of the main slot that its state
// keeps; nothing else.
TEST(HardwareReadOut, NamesThePartsParametersAndTheMainSlotsKeptOnes)
{
    TreeFixture f;
    struct Case
    {
        std::uint32_t slot;
        bool kept;
        bool shown;
    };
    // Slot 0 is the main slot, 1 and 2 are the parts. Slot 0 needs the kept flag, the parts do
    // without it, and slot 3 stays unnamed even with it.
    const Case cases[] = {{0, false, false}, {0, true, true}, {1, false, true}, {2, false, true}, {3, true, false}};
    ParamId id = 20;
    for (const Case& c : cases)
    {
        ParameterDescriptor descriptor;
        // Each case has its own id and display name, from "Shown 20" to "Shown 24". Text left over
        // from an earlier case can then not be mistaken for the name of the present one.
        descriptor.name = "P" + std::to_string(id);
        descriptor.display_name = "Shown " + std::to_string(id);
        descriptor.mFlags = c.kept ? ParamFlags::SavedInState : 0;
        f.mHost.mDescriptors[id] = descriptor;
        f.mHost.mSlots[id] = c.slot;
        // The lock-out is stopped before each read-out, so that one started by the previous case
        // cannot influence this one.
        f.mManager->GetTimers().Stop(OutputHWManager::kLockOut);
        f.mManager->ShowParameterValue(id, 1, false, true, 0.5f);
        const bool named = f.mManager->GetParameterScreenText().find(descriptor.display_name) != std::string::npos;
        EXPECT_EQ(named, c.shown) << "slot " << c.slot << (c.kept ? ", kept in the state" : "");
        ++id;
    }
}

// A unit that picks its scale by the value is named by the unit the value is given in; a plain
// unit is shown as written, and no unit leaves no blank after the number.
TEST(HardwareReadOut, AScaleChoosingUnitIsNamedByTheUnitOfTheValue)
{
    TreeFixture f;
    struct Case
    {
        const char* unit;
        const char* shown;
    };
    // The expected suffix includes its leading blank, so the empty unit can demand that nothing at
    // all follows the number. With the value 0.5 the scale-choosing units are named by their first
    // part: "s-ms" gives " s" and "ms-s" gives " ms".
    const Case cases[] = {{"s-ms", " s"},           {"ms-s", " ms"}, {"s-ms-prec-1-2", " s"},
                          {"ms-s-prec-0-1", " ms"}, {"Hz", " Hz"},   {"", ""}};
    ParamId id = 40;
    for (const Case& c : cases)
    {
        ParameterDescriptor descriptor;
        descriptor.name = "Decay";
        descriptor.unit = c.unit;
        f.mHost.mDescriptors[id] = descriptor;
        f.mHost.mSlots[id] = 1;
        // The number is formatted by the same function with the unit removed. The test thus pins
        // the suffix and leaves the number's own format open.
        ParameterDescriptor plain = descriptor;
        plain.unit.clear();
        const std::string expected = FormatParamValue(plain, ParamValue(0.5f), false) + c.shown;
        f.mManager->GetTimers().Stop(OutputHWManager::kLockOut);
        f.mManager->ShowParameterValue(id, 1, false, true, 0.5f);
        // Field 2 of the read-out: the value text, ended by a zero byte.
        const std::string field = '\x02' + expected + '\0';
        // The key before the text and the zero after it make the match exact: a read-out ending in
        // " s-ms" would contain " s" but not " s" followed by a zero.
        EXPECT_NE(f.mManager->GetParameterScreenText().find(field), std::string::npos)
            << "unit \"" << c.unit << "\": " << f.mManager->GetParameterScreenText();
        ++id;
    }
}

TEST_F(TD3PagesTest, EditPresetNamesTheMasterAndPartParametersAndItsBackReturnsToBrowsing)
{
    ASSERT_TRUE(f.Build(Description(R"(<td3_edit_preset title="Edit" color-l2="FFFF792F"/>)")));
    auto& edit = f.As<TD3EditPresetScreen>("Edit");
    f.mHost.TakeSent();
    // The description sets no colour for the first line, so field 1 is 0 and field 2 is missing.
    // Control 2 is the master; 0 and 1 are the two parts.
    Call<void(int)>(edit, "SetActiveControl", 2);
    EXPECT_EQ(Flush(edit), Sent{"10 00 " + Ascii("EDIT PRESET") + " 00 01 00 00 03 " + Ascii("EDITING MASTER") +
                                " 00 04 00 00 06 4D 00"});
    Call<void(int)>(edit, "SetActiveControl", 0);
    EXPECT_EQ(Flush(edit), Sent{"10 00 " + Ascii("EDIT PRESET") + " 00 01 00 00 03 " + Ascii("EDITING PART 1") +
                                " 00 04 00 00 06 4D 00"});
    Call<void(int, int)>(edit, "SetControlActiveParam", 0, 3);
    EXPECT_EQ(Flush(edit), Sent{"0E 00 00 01 00 00 03 00 04 01 00 05 " + kOrange + " 00"})
        << "a part has no third parameter: its name is empty";

    struct Name
    {
        unsigned control;
        unsigned param;
        const char* name;
    };
    // Parameters count from 1, so 0 has no name. A part stops at VOLUME (2) and the master at
    // VOLUME (4); numbers beyond that, and control 3, give an empty name rather than an error.
    for (const Name& n : {Name{0, 1, "PAN"}, Name{1, 2, "VOLUME"}, Name{1, 4, ""}, Name{2, 1, "BASS"},
                          Name{2, 2, "MID"}, Name{2, 3, "TREBLE"}, Name{2, 4, "VOLUME"}, Name{2, 0, ""},
                          Name{3, 1, ""}})
        EXPECT_EQ(edit.GetParamName(n.control, n.param), n.name) << n.control << "/" << n.param;

    auto& browser = dynamic_cast<TD3Browser&>(f.Browser());
    // The browser is first put into another state, since otherwise the final check could pass
    // without the back button having done anything.
    browser.SetState(TD3Browser::RemovingPart2, false);
    EXPECT_FALSE(edit.HandleControllerEvent({ControllerEvent::kBackButton, 0, false, 0.0f})) << "a release";
    EXPECT_TRUE(edit.HandleControllerEvent({ControllerEvent::kBackButton, 0, true, 0.0f}));
    EXPECT_EQ(browser.GetState(), TD3Browser::BrowsingPresets);
}

TEST_F(TD3PagesTest, PopupsShowOnlyTheEventsOfTheirKind)
{
    // "param_value" with an underscore is not a known event type. That popup gets the type None,
    // so no event opens it, yet it is still built.
    const std::string popups = R"(<td3_popup title="Value" event-type="param-value"/>
        <td3_popup title="Split" event-type="split-point" text-l1="SPLIT"/>
        <td3_popup title="Transpose" event-type="transpose-event"/>
        <td3_popup title="Misspelt" event-type="param_value" text-l1="A" text-l2="B"/>)";
    ASSERT_TRUE(f.Build(Description(popups)));
    f.mHost.TakeSent();
    auto& value = f.As<TD3Popup>("Value");
    EXPECT_EQ(f.As<TD3Popup>("Misspelt").GetEventType(), TD3Popup::EventType::None);

    // Events go in through the manager, as the hardware's do, so every popup has the chance to
    // answer. Comparing the whole list of sent messages shows that the popups of other kinds
    // stayed silent.
    const auto dispatch = [&](const ControllerEvent& event) {
        EXPECT_TRUE(f.mManager->DispatchControllerEvent(event)) << event.mKind;
        return f.mHost.TakeSent();
    };
    // The event's number 64 becomes field 2 (40), and its pressed flag picks the kind: 1D when
    // set, 1C when not.
    ControllerEvent readOut(ControllerEvent::kParamValue, 64, true);
    readOut.mText = "Cutoff";
    readOut.mSecondText = "1.2 kHz";
    const std::string readOutFields = Ascii("Cutoff") + " 00 01 " + Ascii("1.2 kHz") + " 00 02 40 00 03 01 00 04 ";
    EXPECT_EQ(dispatch(readOut), Sent{"1D 00 " + readOutFields + "01 5D 7C 00"}) << "part 0's blue";
    readOut.mPressed = false;
    Call<void(const std::string&)>(value, "SetParamValueColor", std::string("FF2AFF86"));
    // The slot's colour replaces the blue and the alpha is dropped: 2A (42) gives 1 + 20 = 21, or
    // 15, FF gives 7F and 86 (134) gives 1 + 66 = 67, or 43.
    EXPECT_EQ(dispatch(readOut), Sent{"1C 00 " + readOutFields + "15 7F 43 00"});
    // "green" is no hexadecimal number, so the fallback colour applies; its three channels are
    // full and go out as 7F 7F 7F.
    Call<void(const std::string&)>(value, "SetParamValueColor", std::string("green"));
    Call<void()>(value, "DisplayPopup");
    EXPECT_EQ(f.mHost.TakeSent(), Sent{"1C 00 " + readOutFields + "7F 7F 7F 00"}) << "the last payload again";

    // Note 0 is written as C-2. Note 130 lies above MIDI's highest note, 127, and gets no name,
    // but the blank after SPLIT stays. The pressed flag decides between ON and OFF.
    EXPECT_EQ(dispatch(ControllerEvent(ControllerEvent::kSplitPoint, 0, true)),
              Sent{"18 00 " + Ascii("SPLIT C-2") + " 00 01 00 00 03 " + Ascii("ON") + " 00 04 00 00"});
    EXPECT_EQ(dispatch(ControllerEvent(ControllerEvent::kSplitPoint, 130, false)),
              Sent{"18 00 " + Ascii("SPLIT ") + " 00 01 00 00 03 " + Ascii("OFF") + " 00 04 00 00"});

    ControllerEvent octave(ControllerEvent::kTranspose, 2, false);
    // The sign of the amount picks the icon in field 6: 51 below zero, 52 at zero, 53 above. The
    // text "3\nst" is cut to "3" at its line feed.
    for (const auto& [amount, sign] : {std::pair{-1, "51"}, std::pair{0, "52"}, std::pair{3, "53"}})
    {
        octave.mAmount = amount;
        octave.mText = std::to_string(amount) + "\nst";
        EXPECT_EQ(dispatch(octave), Sent{"1B 00 " + Ascii("Part 2 - Oct") + " 00 01 00 00 03 " +
                                         Ascii(std::to_string(amount)) + " 00 04 01 00 05 15 7F 43 00 06 " + sign +
                                         " 00"})
            << amount;
    }

    // A popup without an event type can still be shown through its slot, with the two texts from
    // its description.
    Call<void()>(f.Component("Misspelt"), "DisplayPopup");
    EXPECT_EQ(f.mHost.TakeSent(), Sent{"18 00 41 00 01 00 00 03 42 00 04 00 00"});
    // A button event belongs to none of these popups, so the dispatch reports it as not handled.
    EXPECT_FALSE(f.mManager->DispatchControllerEvent({ControllerEvent::kButton, 3, true, 0.0f}));
}

TEST_F(TD3PagesTest, ColourTextsAreReadAsHexadecimalOrGiveTransparentWhite)
{
    struct Case
    {
        const char* text;
        std::uint32_t colour;
    };
    // Leading blanks and 0x are skipped, and reading stops at the first character that is no hex
    // digit, so "ffz" is FF. Nine digits keep their low 32 bits: 1FF2AFF86 becomes FF2AFF86. A one
    // with sixteen zeros is 2 to the power 64, too large for 64 bits, and gives the fallback. A
    // bare "0x" counts as 0, not as an error.
    for (const Case& c : {Case{"FF2AFF86", 0xFF2AFF86u}, Case{"  0x12ab", 0x12ABu}, Case{"1FF2AFF86", 0xFF2AFF86u},
                          Case{"ffz", 0xFFu}, Case{"red", TD3Popup::kFallbackColour},
                          Case{"", TD3Popup::kFallbackColour}, Case{"0x", 0u},
                          Case{"10000000000000000", TD3Popup::kFallbackColour}})
        EXPECT_EQ(TD3Popup::ParseHexColour(c.text), c.colour) << c.text;
}

TEST_F(TD3PagesTest, TheMoreMenuFollowsThePartsOfThePresetAndIsTitledWithItsName)
{
    // The preset is set before the tree is built, because the menu takes its title and rows from
    // it right away.
    f.mHost.mCurrentPreset = HardwarePreset{};
    f.mHost.mCurrentPreset->mName = "\xC3\x89t\xC3\xA9 mix 2";
    LogRecorder recorder;
    {
        ScopedLogCapture logging({{"controllers", CLog::Warning}}, &recorder);
        ASSERT_TRUE(f.Build(Description(R"(<td3_more_menu title="Menu"/><td3_playlist_view title="Lists"/>)")));
    }
    EXPECT_TRUE(Logged(recorder, "[TD3PlaylistView] Lists shows no playlist: The preset Browser Controller hasn't "
                                 "been created yet"))
        << "the tree is built without the preset browser";
    // The missing preset browser costs the page its rows, not its existence: the build succeeds
    // and the list is empty.
    EXPECT_TRUE(f.As<TD3PlaylistView>("Lists").GetModel().mRows.empty());

    auto& menu = f.As<TD3MoreMenu>("Menu");
    const auto rows = [&] {
        std::vector<std::string> labels;
        for (const auto& row : menu.GetModel().mRows)
            labels.push_back(row.mLabel);
        return labels;
    };
    using Rows = std::vector<std::string>;
    EXPECT_EQ(menu.GetModel().mTitle, "\xC3\x89T\xC3\xA9 MIX 2") << "only a-z are raised";
    EXPECT_EQ(rows(), (Rows{"EDIT PRESET", "ADD PART 2", "KEYBOARD SETTINGS"}));

    f.mHost.TakeSent();
    Call<void(int)>(menu, "SetIsMulti", 1);
    // With two parts the add row gives way to a replace and a remove row, so there are four rows
    // instead of three.
    EXPECT_EQ(rows(), (Rows{"EDIT PRESET", "REPLACE PARTS", "REMOVE PART 2", "KEYBOARD SETTINGS"}));
    EXPECT_EQ(menu.GetSelected(), 0u);
    const Sent sent = Flush(menu);
    // Both front() and back() are read below, which an empty vector does not allow; the ASSERT
    // ends the test first.
    ASSERT_FALSE(sent.empty());
    // Text bytes go out with their top bit cleared.
    const std::string title = "14 00 43 09 54 43 29 " + Ascii(" MIX 2") + " 00 02 00 04 00";
    // Field 2 of the title carries the row count, 00 04. The accented letters C3 89 and C3 A9
    // appear as 43 09 and 43 29.
    EXPECT_NE(std::find(sent.begin(), sent.end(), title), sent.end()) << sent.front();
    // The rows follow the title, so the last message is the append of the last row. It is not the
    // active one (field 2 is 0), and field 3 holds the selected position, 0.
    EXPECT_EQ(sent.back(), "15 00 " + Ascii("KEYBOARD SETTINGS") + " 00 02 00 00 03 00 00 00");

    // Hidden, the menu keeps its rows; a new preset retitles it only while it is shown.
    f.mHost.mCurrentPreset->mName = "dune";
    // Setting the flag alone does not apply it; UpdateVisibility must follow, here and when the
    // menu is shown again.
    menu.SetVisibleFlag(false);
    menu.UpdateVisibility();
    Call<void(int)>(menu, "SetIsMulti", 0);
    f.Browser().mPresetShowing();
    // The menu was told of a single part while hidden, yet it still has the four rows of two
    // parts. The change is taken up once it is shown.
    EXPECT_EQ(rows().size(), 4u);
    EXPECT_EQ(menu.GetModel().mTitle, "\xC3\x89T\xC3\xA9 MIX 2");
    menu.SetVisibleFlag(true);
    menu.UpdateVisibility();
    EXPECT_EQ(menu.GetModel().mTitle, "DUNE");
    EXPECT_EQ(rows(), (Rows{"EDIT PRESET", "ADD PART 2", "KEYBOARD SETTINGS"})) << "shown again: this preset's rows";

    // A row's action that needs the preset browser fails inside the dispatch, which logs it.
    LogRecorder failures;
    {
        ScopedLogCapture logging({{"controllers", CLog::Error}}, &failures);
        EXPECT_TRUE(f.mManager->DispatchControllerEvent({ControllerEvent::kEncoder, 2, false, 0.0f}));
        // The click is sent as a release, its third value being false. Dispatch still returns true
        // although the action fails, so the exception does not reach the caller.
        EXPECT_TRUE(f.mManager->DispatchControllerEvent({ControllerEvent::kEncoderClick, 0, false, 0.0f}));
    }
    EXPECT_TRUE(Logged(failures, "The preset Browser Controller hasn't been created yet"));
    EXPECT_EQ(f.Browser().GetState(), TD3Browser::BrowsingPresets);
}

namespace {

// A page that records what its slots ask of it.
class RecordingScreen final : public SysexScreen
{
public:
    // The journal is held by reference and must outlive the page; the test declares it first for
    // that reason.
    RecordingScreen(const OutputHWManager& manager, std::vector<std::string>& journal)
        : SysexScreen("Page", manager), mJournal(journal)
    {
    }
    void UpdateScreenContent(bool display) override
    {
        // Notes what was asked for and does not display anything itself, so "update and display"
        // is not followed by a separate "display" entry.
        mJournal.push_back(display ? "update and display" : "update");
    }
    void DisplayImpl() override { mJournal.push_back("display"); }

private:
    std::vector<std::string>& mJournal;
};

} // namespace

TEST_F(TD3PagesTest, APageNeedsTheBrowserAndItsThreeSlotsUpdateOrShowIt)
{
    std::vector<std::string> journal;
    try
    {
        // No tree has been built at this point, so there is no browser and the constructor must
        // throw. If it does not, FAIL ends the test.
        RecordingScreen outside(*f.mManager, journal);
        FAIL() << "a page was built with no browser";
    }
    catch (const Norvane::CException& error)
    {
        EXPECT_EQ(error.Message(), "[SYXML] Controller browser not initialized ");
        EXPECT_NE(std::string(error.what()).find("SysexScreen"), std::string::npos);
    }

    // An empty description is enough to create the browser that a page needs.
    ASSERT_TRUE(f.Build(Description("")));
    RecordingScreen page(*f.mManager, journal);
    // The page is made by hand and not by the tree builder, so the test has to mark it as built
    // itself.
    page.SetBuilt();
    Call<void()>(page, "UpdateScreenContent");
    Call<void()>(page, "UpdateScreenContentAndDisplay");
    EXPECT_EQ(journal, (std::vector<std::string>{"update", "update and display"}));

    journal.clear();
    Call<void()>(page, "DisplayScreen");
    Call<void()>(page, "DisplayScreen");
    EXPECT_EQ(journal, std::vector<std::string>{"display"}) << "a second display within the period waits";
    // Running the refresh timer releases the second display that was held back, and the journal
    // gains exactly one entry.
    page.timerCallback(SysexComponent::kRefresh);
    EXPECT_EQ(journal, (std::vector<std::string>{"display", "display"}));
}

// The two-line screen: its kind follows its icons, its lines take the slot's text up to the first
// line feed, and the back button answers only the back button.
TEST_F(TD3PagesTest, TwoLineScreensChooseTheirKindByTheirIconsAndTakeTheirLinesFromTheSlot)
{
    ASSERT_TRUE(f.Build(Description(R"(<td3_screen2l title="Plain"/>
        <td3_screen2l title="Right" icon-right="edit"/>
        <td3_screen2l title="Left" icon-left="settings" icon-right="bogus"/>
        <td3_screen2l title="Both" icon-left="settings" icon-right="edit"/>
        <td3_back_button title="Back"/>)")));
    f.mHost.TakeSent();
    // The second line stays empty and uncoloured in all cases, so its fields are fixed here; just
    // the kind, the first line and the icon fields vary.
    const auto lines = [](const std::string& kind, const std::string& first, const std::string& icons) {
        return kind + " 00 " + (first.empty() ? "" : Ascii(first) + " ") + "00 01 00 00 03 00 04 00 00" + icons;
    };
    struct Case
    {
        const char* screen;
        std::string text;
        int index;
        std::string sent;
    };
    // The left icon decides: a right icon alone leaves the plain kind 0C without icon fields, and
    // an unknown right icon counts as none, giving 10. With both it is 11, and field 8 is 0 as
    // neither is selected. Index 256 writes the first line just as 0 does.
    const Case cases[] = {
        {"Plain", "Ab", 0, lines("0C", "Ab", "")},
        {"Plain", "Cd\nhidden", 256, lines("0C", "Cd", "")},
        {"Plain", "\nhidden", 0, lines("0C", "", "")},
        {"Right", "Ab", 0, lines("0C", "Ab", "")},
        {"Left", "Ab", 0, lines("10", "Ab", " 06 42 00")},
        {"Both", "Ab", 0, lines("11", "Ab", " 06 42 00 07 4D 00 08 00 00")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.screen) + " " + std::to_string(c.index));
        SysexComponent& screen = f.Component(c.screen);
        Call<void(const std::string&, int)>(screen, "SetLineText", c.text, c.index);
        EXPECT_EQ(Flush(screen), Sent{c.sent});
    }

    LogRecorder recorder;
    SysexComponent& plain = f.Component("Plain");
    {
        ScopedLogCapture logging({{"controllers", CLog::Error}}, &recorder);
        Call<void(const std::string&, int)>(plain, "SetLineText", std::string("Zz"), 2);
    }
    EXPECT_TRUE(Logged(recorder, "Cannot change line text at index=2 on TD3Screen2L Plain"));
    // The first line is empty because the last text given to this screen was "\nhidden"; the
    // rejected "Zz" must not appear.
    EXPECT_EQ(Flush(plain), Sent{lines("0C", "", "")}) << "no line changes, the screen is sent again";

    auto& back = f.As<SysexButton>("Back");
    EXPECT_FALSE(back.HandleControllerEvent({ControllerEvent::kButton, 0, true, 0.0f}));
    // The toggle state follows the button itself: on while pressed, off again on release.
    EXPECT_TRUE(back.HandleControllerEvent({ControllerEvent::kBackButton, 0, true, 0.0f}));
    EXPECT_TRUE(back.GetToggleState());
    EXPECT_TRUE(back.HandleControllerEvent({ControllerEvent::kBackButton, 0, false, 0.0f}));
    EXPECT_FALSE(back.GetToggleState());
}

// A button bound to a parameter: in parameter-state mode it and the parameter follow each other;
// otherwise, while on and shown, the encoder edits the parameter and its click asks for a reset.
TEST_F(TD3PagesTest, AButtonBoundToAParameterFollowsItOrEditsItWithTheEncoder)
{
    ASSERT_TRUE(f.Build(Description(
        R"(<td3_buttoncontrolled title="Sync" index="1" param="VOLUME_VCA1" param-control-state="1" text="SYNC"/>
           <td3_buttoncontrolled title="Level" index="2" param="VOLUME_VCA1" text="LEVEL"/>)")));
    // The id under which the host knows VOLUME_VCA1. Both buttons are bound to it, so the writes
    // and steps below carry the same id.
    constexpr ParamId volume = 10;
    auto& sync = f.As<TD3SysexButtonControlled>("Sync");
    auto& level = f.As<TD3SysexButtonControlled>("Level");
    std::vector<std::string> signals;
    sync.ToggleOnSignal().connect([&] { signals.push_back("on"); });
    sync.ToggleOffSignal().connect([&] { signals.push_back("off"); });

    // Switched on, the button sets its parameter; the parameter's own changes switch the button
    // without being written again.
    Call<void(int, int)>(sync, "Press", 1, 1);
    EXPECT_EQ(f.mHost.mWrites, (std::vector<std::pair<ParamId, float>>{{volume, 1.0f}}));
    // The write made by the press is removed, so that the later check for no writes covers the
    // parameter's own changes alone.
    f.mHost.mWrites.clear();
    struct Change
    {
        float value;
        bool on;
    };
    // A value of 0.5 still counts as off; the button switches on above it.
    const Change changes[] = {{0.2f, false}, {0.5f, false}, {0.7f, true}};
    signals.clear();
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.value);
        // The host's value is changed before the button is told, as in a real change. The button
        // then finds the parameter already in agreement and has nothing to write.
        f.mHost.mValues[volume] = change.value;
        sync.OnParamChanged(volume, ParamValue(change.value), 0);
        EXPECT_EQ(sync.GetToggleState(), change.on);
    }
    // Three changes give two signals: 0.2 switches the button off, 0.5 leaves it off, 0.7 switches
    // it on.
    EXPECT_EQ(signals, (std::vector<std::string>{"off", "on"}));
    EXPECT_TRUE(f.mHost.mWrites.empty()) << "the parameter already holds the state";
    EXPECT_FALSE(sync.HandleControllerEvent({ControllerEvent::kEncoder, 1, false, 0.0f}))
        << "a state button leaves the encoder alone";

    // A value button: off, the encoder is not its; on and shown, a turn steps the parameter and
    // each push and release asks for a reset.
    int resets = 0;
    {
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
        ASSERT_TRUE(level.GetSignal("ResetControl", info));
        // The signal comes as a pointer inside the any, so the listener is connected to the
        // button's own signal and not to a copy.
        boost::any_cast<boost::signals2::signal<void()>*>(info.mValue)->connect([&] { ++resets; });
    }
    // The button is still off, so this click is neither consumed nor counted; the two resets
    // expected below come from the later push and release.
    EXPECT_FALSE(level.HandleControllerEvent({ControllerEvent::kEncoderClick, 0, true, 0.0f}));
    level.SetToggleState(true, true);
    EXPECT_TRUE(level.HandleControllerEvent({ControllerEvent::kEncoder, -2, false, 0.0f}));
    EXPECT_TRUE(level.HandleControllerEvent({ControllerEvent::kEncoderClick, 0, true, 0.0f}));
    EXPECT_TRUE(level.HandleControllerEvent({ControllerEvent::kEncoderClick, 0, false, 0.0f}));
    // The turn is passed on as a signed number of steps, so -2 arrives as one entry and not as two
    // single steps.
    EXPECT_EQ(f.mHost.mSteps, (std::vector<std::pair<ParamId, std::int32_t>>{{volume, -2}}));
    EXPECT_EQ(resets, 2);
    SysexComponent& browser = f.Browser();
    // The browser is hidden, not the button. The button is still on, but it no longer counts as
    // shown and lets the encoder go.
    browser.SetVisibleFlag(false);
    browser.UpdateVisibility();
    EXPECT_FALSE(level.HandleControllerEvent({ControllerEvent::kEncoder, 1, false, 0.0f})) << "hidden";
}
