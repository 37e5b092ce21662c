// The third-generation controller's screen messages, byte for byte: every kind the screens and
// buttons send, the colour scaling and the icon tables.

#include "RecordingMidiPort.h"

#include "MidiOut/Controllers/Tonedeck3/TD3Format.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Norvane::WrapperLib;
using TestSupport::Hex;

namespace {

// Rows are labelled Row0, Row1 and so on and have no side icon of their own. Whatever is not set
// here keeps ListState's default, so a case states just what it changes.
TD3Format::ListState List(std::size_t rows)
{
    TD3Format::ListState list;
    list.mTitle = "Types";
    for (std::size_t i = 0; i < rows; ++i)
        list.mRows.push_back({"Row" + std::to_string(i), std::nullopt});
    return list;
}

} // namespace

TEST(TD3Format, EveryMessageKindEncodesToItsGoldenBytes)
{
    const TD3Format::Line red{"Ab", 0xFFFF0000, true};
    const TD3Format::Line plain{"", 0, false};
    TD3Format::ListState iconList = List(2);
    // 0x0103 is too large for one data byte, and the title message is expected to carry 03. Row 0
    // has no icon and falls back to 59 (3B); row 1 brings its own 18 (12).
    iconList.mTitleIcon = 0x0103;
    iconList.mDefaultSideIcon = 59;
    iconList.mRows[1].mSideIcon = 18;
    iconList.mHasRowIcons = true;
    iconList.mActiveRow = 1;
    TD3Format::PopupValue popup{"Vol\nignored", "5", 7, 0xFF808080, true, TD3Format::kPopupValue};

    struct Case
    {
        const char* what;
        std::function<TD3Format::Bytes()> build;
        std::string bytes;
    };
    // The first byte is the kind; a field is its key, its data and a closing 00, so "03 00" is an
    // empty text under key 3. Wide numbers go out high seven bits first: 300 is 2 * 128 + 44,
    // hence 02 2C, and 70000 keeps 4464, which is 34 * 128 + 112, hence 22 70. The lambdas refer
    // to the locals above, so they must run within this test.
    const Case cases[] = {
        {"global colour", [] { return TD3Format::GlobalColourMsg(0xFF00BCFA); }, "00 00 01 5D 7C 00"},
        {"button reset", [] { return TD3Format::ButtonResetMsg(7); }, "08 00 00 00"},
        {"two lines", [&] { return TD3Format::TwoLinesMsg(TD3Format::kTwoLines, red, plain); },
         "0C 00 41 62 00 01 01 00 02 7F 01 01 00 03 00 04 00 00"},
        {"value layout", [&] { return TD3Format::TwoLinesMsg(TD3Format::kValueTwoLines, plain, plain); },
         "0E 00 00 01 00 00 03 00 04 00 00"},
        {"left icon", [&] { return TD3Format::TwoLinesMsg(TD3Format::kTwoLinesLeftIcon, plain, plain, {9}); },
         "10 00 00 01 00 00 03 00 04 00 00 06 09 00"},
        {"both icons, none selected",
         [&] { return TD3Format::TwoLinesMsg(TD3Format::kTwoLinesBothIcons, plain, plain, {9, 12, 0}); },
         "11 00 00 01 00 00 03 00 04 00 00 06 09 00 07 0C 00 08 00 00"},
        {"popup value, cut at the line feed", [&] { return TD3Format::PopupValueMsg(popup); },
         "1C 00 56 6F 6C 00 01 35 00 02 07 00 03 01 00 04 40 40 40 00"},
        {"title without icons", [] { return TD3Format::TitleMsg(List(0)); }, "14 00 54 79 70 65 73 00 02 00 00 00"},
        {"title of 70000 rows keeps the low 16 bits",
         [] { return TD3Format::TitleMsg(List(70000)); }, "14 00 54 79 70 65 73 00 02 22 70 00"},
        {"title with icons", [&] { return TD3Format::TitleMsg(iconList); },
         "28 00 54 79 70 65 73 00 01 03 00 02 00 02 00"},
        {"append, default side icon", [&] { return TD3Format::AppendMsg(iconList, 0, 1); },
         "15 00 52 6F 77 30 00 01 3B 00 02 00 00 03 00 01 00"},
        {"prepend, own icon, active row", [&] { return TD3Format::PrependMsg(iconList, 1, std::nullopt); },
         "16 00 52 6F 77 31 00 01 12 00 02 01 00"},
        {"scroll to 300", [] { return TD3Format::ScrollMsg(List(1), 300); }, "15 03 02 2C 00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(c.build()), c.bytes) << c.what;
}

TEST(TD3Format, FieldsAreWrittenInKeyOrderWithTheirEncodings)
{
    const std::string accented = "\xC3\xA9";
    // The second member's bytes follow the kind directly, without key or closing zero. The fields
    // are filled in the order 9, 4, 1, 2 and must come out as 1, 2, 4, 9. Sysex data bytes stay
    // below 80 hex, so C3 A9 is sent as 43 29.
    TD3Format::Message message{40, {0x55}, {}};
    message.mFields[9] = TD3Format::Field::Text(accented);
    message.mFields[4] = TD3Format::Field::Colour(0xFF000000);
    message.mFields[1] = TD3Format::Field::Text("");
    message.mFields[2] = TD3Format::Field::Int14(16383);
    EXPECT_EQ(Hex(TD3Format::Serialize(message)), "28 55 01 00 02 7F 7F 00 04 01 01 01 00 09 43 29 00");

    // The pairs fit 1 + value * 126 / 255, rounded down: 128 gives 1 + 63 = 64. Black is sent as 1
    // because a 0 would read as the end of the field.
    const std::pair<int, int> channels[] = {{0, 1}, {2, 1}, {3, 2}, {127, 63}, {128, 64}, {254, 126}, {255, 127}};
    for (const auto& [in, out] : channels)
        EXPECT_EQ(TD3Format::ScaleColourChannel(static_cast<std::uint8_t>(in)), out) << in;
}

TEST(TD3Format, IconTables)
{
    // Names are matched by case: "bass" gets the same fallback, 15, as an empty name.
    EXPECT_EQ(TD3Format::TypeIcon("Bass"), 1);
    EXPECT_EQ(TD3Format::TypeIcon("Brass & Winds"), 2);
    EXPECT_EQ(TD3Format::TypeIcon("Vocal"), 14);
    EXPECT_EQ(TD3Format::TypeIcon("bass"), 15);
    EXPECT_EQ(TD3Format::TypeIcon(""), 15);

    // Number 0 has no icon at all, while 98 and the largest 32-bit value get 59. Number 10 has 59
    // too, so that icon alone does not mark an unknown instrument.
    EXPECT_FALSE(TD3Format::InstrumentIcon(0).has_value());
    EXPECT_EQ(TD3Format::InstrumentIcon(1), 18);
    EXPECT_EQ(TD3Format::InstrumentIcon(10), 59);
    EXPECT_EQ(TD3Format::InstrumentIcon(60), 18);
    EXPECT_EQ(TD3Format::InstrumentIcon(96), 87);
    EXPECT_EQ(TD3Format::InstrumentIcon(97), 88);
    EXPECT_EQ(TD3Format::InstrumentIcon(98), 59);
    EXPECT_EQ(TD3Format::InstrumentIcon(static_cast<std::uint32_t>(-1)), 59);
}
