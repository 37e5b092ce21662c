// The byte layouts of the hardware screens: what the controller's firmware parses.

#include "MidiOut/ScreenMessage.h"

#include <gtest/gtest.h>

#include <string>

using namespace Norvane::WrapperLib;
namespace SM = Norvane::WrapperLib::ScreenMessage;

namespace {

// Returning a std::string keeps the zeros inside a layout as characters; a plain literal turned
// into a string would end at its first zero.
std::string Bytes(std::initializer_list<int> bytes)
{
    std::string out;
    for (const int b : bytes)
        out.push_back(static_cast<char>(b));
    return out;
}

TEST(ScreenMessage, LayoutsOfEveryForm)
{
    struct Case
    {
        const char* what;
        std::string built;
        std::string expected;
    };
    std::array<ScreenButton, 4> buttons{};
    // Button i takes the ids 16 * (i + 1) plus 0, 1 and 2. The last one gives 64 with its third
    // member 1, 65 with the text P2 and 66 with its second member 57, each closed by a zero. An
    // empty text still sends its id and the zero.
    buttons[0] = {"Types", 0, 0, 1};
    buttons[1] = {"", 29, 0, 1};
    buttons[2] = {"", 58, 2, 1};
    buttons[3] = {"P2", 57, 1, 1};
    // Centring halves the free places, rounding down: abc leaves 13 of 16, so six spaces go before
    // it and, the room being odd, one after. The untyped lines are cut at 16 characters, the
    // leading star included.
    const Case cases[] = {
        {"typed, fields in id order whatever the insertion",
         SM::Typed(21, {{3, SM::CodeField(0)}, {1, "Cutoff"}, {2, "40 %"}}, true),
         Bytes({21, 1}) + "Cutoff" + Bytes({0, 2}) + "40 %" + Bytes({0, 3, 0, 0, 1})},
        {"typed without the final byte", SM::Typed(27, {{1, "Bass"}}), Bytes({27, 1}) + "Bass" + Bytes({0})},
        {"untyped cuts the two lines, not the others",
         SM::Untyped({{1, "A very long first line"}, {2, "*Another long second"}, {3, "Subtype that stays whole"}}),
         Bytes({1}) + "A very long firs" + Bytes({0, 2}) + "*Another long se" + Bytes({0, 3}) +
             "Subtype that stays whole" + Bytes({0})},
        {"header", SM::Header(42, "Adding Part 1"), Bytes({1, 1, 42, 0, 2}) + "Adding Part 1" + Bytes({0})},
        {"header with code 0 and no text", SM::Header(0, ""), Bytes({1, 1, 0, 0, 2, 0})},
        {"button bar",
         SM::ButtonBar(buttons),
         Bytes({3, 16, 0, 0, 17}) + "Types" + Bytes({0, 18, 0, 0}) + Bytes({32, 0, 0, 33, 0, 34, 29, 0}) +
             Bytes({48, 2, 0, 49, 0, 50, 58, 0}) + Bytes({64, 1, 0, 65}) + "P2" + Bytes({0, 66, 57, 0})},
        {"centred in 16", SM::CentreText("abc", 16), "      abc "},
        {"centred, even room: nothing after", SM::CentreText("abcd", 16), "      abcd"},
        {"one free place is not centred", SM::CentreText("abcdefghijklmno", 16), "abcdefghijklmno"},
        {"longer than the width is cut", SM::CentreText("abcdefghijklmnopqrs", 16), "abcdefghijklmnop"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.built, c.expected) << c.what;
}

TEST(ScreenMessage, NoteNamesAndCategoryCodes)
{
    // Octaves start at -2: 127 / 12 is 10 with 7 over, which is G in octave 8. Numbers outside 0
    // to 127 give an empty name.
    const std::pair<int, const char*> notes[] = {{0, "C-2"}, {1, "C#-2"}, {59, "B2"}, {60, "C3"},
                                                 {127, "G8"}, {128, ""},    {-1, ""}};
    for (const auto& [note, name] : notes)
        EXPECT_EQ(SM::NoteName(note), name) << note;

    // The match is exact, case included, and an unknown type gives two zeros; a known one can
    // still have 0 as its header code.
    const std::tuple<const char*, int, int> codes[] = {
        {"Bass", 3, 4}, {"Brass & Winds", 5, 6}, {"Template", 51, 0}, {"Vocal", 55, 56}, {"Nope", 0, 0}, {"", 0, 0},
        {"bass", 0, 0}};
    for (const auto& [type, main, header] : codes)
        EXPECT_EQ(SM::FilterCategoryCodes(type), (std::pair<std::uint8_t, std::uint8_t>(main, header))) << type;
}

} // namespace
