/*
 * Maps the colour names of a description to the colour ids they set. Each entry views one of the
 * constant arrays above the table, so the spans handed out stay valid for the program's life and
 * callers need not copy them.
 */
#include "LookAndFeel/LookAndFeelColourTable.h"

namespace Norvane::JuceNorvaneLib::LookAndFeel {

namespace {

constexpr int kPopupBackground[] = {0x1000700};
constexpr int kPopupText[] = {0x1000600};
constexpr int kPopupHighlightedBackground[] = {0x1000900};
constexpr int kPopupHighlightedText[] = {0x1000800};
constexpr int kPopupHeaderText[] = {0x1000601};
constexpr int kPopupSeparator[] = {PopupMenuSeparatorColourId};
constexpr int kScrollBarBackground[] = {0x1000300};
constexpr int kScrollBarThumb[] = {0x1000400};
constexpr int kComboBackground[] = {0x1000B00};
// The combo box draws its text, its button and its arrow in the one colour.
constexpr int kComboText[] = {0x1000A00, 0x1000D00, 0x1000E00};

// A new name needs its own id array, even for a single id, because an entry only views its ids and
// does not hold them.
constexpr LookAndFeelColourTable::Entry kEntries[] = {
    {"popupmenu-bg", kPopupBackground},
    {"popupmenu-text", kPopupText},
    {"popupmenu-active-bg", kPopupHighlightedBackground},
    {"popupmenu-active-text", kPopupHighlightedText},
    {"popupmenu-header-color", kPopupHeaderText},
    {"popupmenu-separator-color", kPopupSeparator},
    {"scrollbar-bg", kScrollBarBackground},
    {"scrollbar-thumb", kScrollBarThumb},
    {"combobox-bg", kComboBackground},
    {"combobox-text", kComboText},
};

} // namespace

std::span<const int> LookAndFeelColourTable::Find(std::string_view name)
{
    // A linear search over the few entries: "combobox-text" gives three ids, "ComboBox-Text" none.
    for (const Entry& entry : kEntries)
        if (entry.name == name)
            return entry.colourIds;
    return {};
}

std::span<const LookAndFeelColourTable::Entry> LookAndFeelColourTable::Entries()
{
    return kEntries;
}

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
