/*
 * Feeds key presses to a ComputerKeyboard and compares the notes it sends with lists of short
 * texts. Played supplies the callback that writes each note down, and KeyPressed's result tells
 * whether the keyboard used the key or left it to the host. The first test runs a table of cases,
 * each on a new keyboard; the second follows one keyboard through releases, where the order of the
 * calls matters.
 */
#include "VST3/ComputerKeyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Norvane::WrapperLib::ComputerKeyboard;

namespace {

// The notes the keyboard sends, as "+n" (on) and "-n" (forced off).
struct Played
{
    std::vector<std::string> mNotes;
    // The callback captures this, so the Played object must stay where it is and outlive the
    // keyboard; the tests declare it first.
    ComputerKeyboard::NoteSender Sender()
    {
        return [this](std::int32_t note, bool on, bool force) {
            // A note off that is not forced becomes "?", which no expected list contains, so it
            // fails the comparison.
            mNotes.push_back((on ? "+" : (force ? "-" : "?")) + std::to_string(note));
        };
    }
};

// Physical key codes, the first argument of KeyPressed. At octave 0 the first three play 48, 49
// and 62; an octave adds 12, so kL at +2 gives 62 + 24 = 86 and kA at -3 gives 48 - 36 = 12.
constexpr std::int32_t kA = 38;
constexpr std::int32_t kW = 25;
constexpr std::int32_t kL = 46;
constexpr std::int32_t kZ = ComputerKeyboard::kOctaveDownKey;
constexpr std::int32_t kX = ComputerKeyboard::kOctaveUpKey;

TEST(ComputerKeyboardTest, PhysicalKeysPlayNotesAcrossTheOctavesOnlyInTheStandaloneInstrument)
{
    struct Press
    {
        std::int32_t platform;
        bool modifiers;
        bool consumed;
    };
    struct Case
    {
        const char* name;
        ComputerKeyboard::Options options;
        std::vector<Press> presses;
        std::vector<std::string> notes;
        std::int32_t octave;
    };
    const ComputerKeyboard::Options standalone{true, true};
    const std::vector<Case> cases = {
        {"A W and L play their notes", standalone, {{kA, false, true}, {kW, false, true}, {kL, false, true}},
         {"+48", "+49", "+62"}, 0},
        {"a held key repeats without a second note", standalone, {{kA, false, true}, {kA, false, true}}, {"+48"}, 0},
        {"an octave change releases the held notes first", standalone,
         {{kA, false, true}, {kX, false, true}, {kA, false, true}}, {"+48", "-48", "+60"}, 1},
        {"the octave stops at +2 and the key goes on to the host", standalone,
         {{kX, false, true}, {kX, false, true}, {kX, false, false}, {kL, false, true}}, {"+86"}, 2},
        {"the octave stops at -3", standalone,
         {{kZ, false, true}, {kZ, false, true}, {kZ, false, true}, {kZ, false, false}, {kA, false, true}},
         {"+12"}, -3},
        {"a key without its physical code plays nothing", standalone, {{-1, false, false}}, {}, 0},
        {"a modifier held lets the key through", standalone, {{kA, true, false}}, {}, 0},
        {"a key of no note is not used", standalone, {{65, false, false}}, {}, 0},
        {"in a host the keys are the host's", {false, true}, {{kA, false, false}}, {}, 0},
        {"an effect plays no notes", {true, false}, {{kA, false, false}}, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Played played;
        // Every press below passes the same character 'k', so the differing notes can come only
        // from the physical code.
        ComputerKeyboard keyboard(played.Sender(), c.options);
        for (const Press& press : c.presses)
            EXPECT_EQ(keyboard.KeyPressed(press.platform, 'k', press.modifiers), press.consumed);
        EXPECT_EQ(played.mNotes, c.notes);
        EXPECT_EQ(keyboard.GetOctave(), c.octave);
    }
}

TEST(ComputerKeyboardTest, NotesWhoseKeyWentUpUnseenAreReleasedAndOthersKeepSounding)
{
    Played played;
    ComputerKeyboard keyboard(played.Sender(), {true, true});
    keyboard.KeyPressed(kA, 'a', false);
    keyboard.KeyPressed(kW, 'w', false);
    // The callback answers whether a key is still down, asked by the character given at the press.
    // Only 'w' is, so 48 ends and 49 sounds on.
    keyboard.ReleaseKeysUp([](std::int32_t keyCode) { return keyCode == 'w'; });
    EXPECT_EQ(played.mNotes, (std::vector<std::string>{"+48", "+49", "-48"}));
    // Pressed again after its release: a new note.
    keyboard.KeyPressed(kA, 'a', false);
    // Both held notes end, 48 before 49 although kA was pressed last.
    keyboard.ReleaseAll();
    EXPECT_EQ(played.mNotes, (std::vector<std::string>{"+48", "+49", "-48", "+48", "-48", "-49"}));
    // Nothing is held any more, so a second call sends nothing and the count stays at 6.
    keyboard.ReleaseAll();
    EXPECT_EQ(played.mNotes.size(), 6u);
}

} // namespace
