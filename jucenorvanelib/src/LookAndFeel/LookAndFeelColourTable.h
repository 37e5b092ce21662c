#pragma once

#include <array>
#include <span>
#include <string_view>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

// The program's own colour id for the separator lines of popup menus (not a toolkit id).
inline constexpr int PopupMenuSeparatorColourId = 0x2000500;

// The colours a look-and-feel description may set, each with the toolkit colour ids it stands for.
// The ids of different entries are disjoint, so the visiting order has no effect. Constant; any
// thread may read it.
class LookAndFeelColourTable
{
public:
    struct Entry
    {
        std::string_view name;
        std::span<const int> colourIds;
    };

    // The ids of the name (exact, case-sensitive); empty when the name is not in the table.
    static std::span<const int> Find(std::string_view name);
    static std::span<const Entry> Entries();
};

// The colour ids a look and feel built as a copy of another takes over from it, in order. The
// separator id is not among them.
inline constexpr std::array<int, 28> LookAndFeelColourIdList = {
    0x1000700, 0x1000601, 0x1000600, 0x1000900, 0x1000800,                                  // popup menu
    0x1000300, 0x1000400,                                                                   // scroll bar
    0x1000100, 0x1000102, 0x1000103,                                                        // text button
    0x1000C00, 0x1000B00, 0x1000A00, 0x1000D00, 0x1000E00,                                  // combo box
    0x1000281,                                                                              // label text
    0x1000200, 0x1000205, 0x1000206, 0x1000207, 0x1000202, 0x1000203, 0x1000201, 0x1000204, // text editor
    0x1001B00, 0x1001C00, 0x1001C10,                                                        // tooltip
    0x1001700,                                                                              // slider text box
};

// Names of the look-and-feel description.
namespace LookAndFeelNames {
inline constexpr std::string_view UserToggleButton = "user_togglebutton";
inline constexpr std::string_view Constants = "constants";
inline constexpr std::string_view ComboRoundedCorner = "combo-roundedcorner";
inline constexpr std::string_view ComboTwoTriangles = "combo-two-triangles";
inline constexpr std::string_view ComboTextPadding = "combo-txt-padding";
inline constexpr std::string_view ScrollbarRoundedCorner = "scrollbar-roundedcorner";
inline constexpr std::string_view ScrollbarThumbIndent = "scrollbar-thumbindent";
inline constexpr std::string_view PopupMenuItemHeight = "popupmenu-item-height";
inline constexpr std::string_view PopupMenuRoundedCornerSize = "popupmenu-rounded-corner-size";
inline constexpr std::string_view PopupMenuSubmenuIcon = "popupmenu-submenu-icon";
inline constexpr std::string_view PopupMenuTickIcon = "popupmenu-tick-icon";
} // namespace LookAndFeelNames

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
