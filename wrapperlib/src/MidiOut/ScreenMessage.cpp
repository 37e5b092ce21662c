/*
 * Builds the byte strings for a controller's screen, keeping no state between calls. Typed and
 * Untyped write their fields through AppendField, Header goes through Typed, and ButtonBar lays
 * out its own ids. Numbers travel as one-byte fields made by CodeField. Such a byte may be 0, so a
 * finished message must be handled by its size, not as a C string.
 */
#include "MidiOut/ScreenMessage.h"

#include "SharedConstants.h"

#include <algorithm>

namespace Norvane::WrapperLib::ScreenMessage {

namespace {

constexpr std::size_t kSmallScreenLine = 16;

void AppendField(std::string& out, std::uint8_t id, std::string_view text)
{
    out.push_back(static_cast<char>(id));
    out.append(text);
    out.push_back('\0');
}

struct CategoryCodes
{
    std::string_view mName;
    std::uint8_t mMain;
    std::uint8_t mHeader;
};

constexpr std::array<CategoryCodes, 15> kCategoryCodes = {{
    {"Bass", 3, 4},
    {"Brass & Winds", 5, 6},
    {"Drums", 11, 12},
    {"Electric Piano", 13, 14},
    {"Keys", 24, 25},
    {"Lead", 26, 27},
    {"Organ", 31, 32},
    {"Pad", 33, 34},
    {"Piano", 40, 41},
    {"Sequence", 45, 46},
    {"Sound Effects", 47, 48},
    {"Strings", 49, 50},
    {"Template", 51, 0},
    {"Custom", 53, 54},
    {"Vocal", 55, 56},
}};

} // namespace

std::string Typed(std::uint8_t type, const Fields& fields, bool withFinalOne)
{
    std::string out(1, static_cast<char>(type));
    for (const auto& [id, text] : fields)
        AppendField(out, id, text);
    if (withFinalOne)
        out.push_back('\x01');
    return out;
}

std::string Untyped(const Fields& fields)
{
    std::string out;
    // The cut counts bytes: a 20-byte text in field 1 loses its last four, while field 3 would
    // pass whole.
    for (const auto& [id, text] : fields)
        AppendField(out, id, id == 1 || id == 2 ? std::string_view(text).substr(0, kSmallScreenLine) : text);
    return out;
}

std::string Header(std::uint8_t code, std::string_view text)
{
    return Typed(1, Fields{{1, CodeField(code)}, {2, std::string(text)}});
}

std::string ButtonBar(const std::array<ScreenButton, 4>& buttons)
{
    std::string out(1, '\x03');
    for (std::size_t i = 0; i < buttons.size(); ++i)
    {
        // The first button gets ids 16 to 18 and the fourth 64 to 66, so ids ascend along the bar.
        const auto base = static_cast<std::uint8_t>(16 * (i + 1));
        AppendField(out, base, CodeField(static_cast<std::uint8_t>(buttons[i].mStyle)));
        AppendField(out, static_cast<std::uint8_t>(base + 1), buttons[i].mLabel);
        AppendField(out, static_cast<std::uint8_t>(base + 2), CodeField(static_cast<std::uint8_t>(buttons[i].mIcon)));
    }
    return out;
}

std::string CodeField(std::uint8_t code)
{
    return std::string(1, static_cast<char>(code));
}

std::string CentreText(std::string_view text, std::size_t width)
{
    const std::string_view shown = text.substr(0, width);
    // "Pad" in a width of 16 leaves room 13: six blanks go before it and one after, 10 bytes in
    // all.
    const std::size_t room = width - shown.size();
    if (room < 2)
        return std::string(shown);
    std::string out(room / 2, ' ');
    out.append(shown);
    if (room % 2 != 0)
        out.push_back(' ');
    return out;
}

std::string NoteName(int note)
{
    // Checked before the cast below, which would turn a negative note into a huge index.
    if (note < 0 || note >= static_cast<int>(MidiNoteNames.size()))
        return {};
    return std::string(MidiNoteNames[static_cast<std::size_t>(note)]);
}

std::pair<std::uint8_t, std::uint8_t> FilterCategoryCodes(std::string_view typeName)
{
    const auto found = std::find_if(kCategoryCodes.begin(), kCategoryCodes.end(),
                                    [&](const CategoryCodes& row) { return row.mName == typeName; });
    // The name must match exactly, case included. "Template" also has header code 0, so only a
    // main code of 0 means unknown.
    if (found == kCategoryCodes.end())
        return {0, 0};
    return {found->mMain, found->mHeader};
}

} // namespace Norvane::WrapperLib::ScreenMessage
