#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// A titled group of display positions shown as a sub-menu of the combobox menu.
struct ComboboxSubMenu
{
    std::string mTitle;
    std::vector<int> mPositions;
    bool mEnabled = true;
};

// What sits between a discrete parameter's values and what a combobox shows: the display order,
// the values left out, the sub-menu groups and the entries that cannot be chosen.
//
// A parameter index p (0 <= p < count) is a value's place in the parameter's own list; a display
// position d is an entry's place in what the combobox presents: the main list first (positions
// 0 .. GetNbMainItems() - 1), then the sub-menu entries up to GetNbDisplayed() - 1. Both tables
// always hold exactly count entries, and every write is checked against them: a description that
// asks for more entries than values, or for a value the parameter does not have, is refused with
// a CException before anything is written.
//
// Thread: the message thread (the owning widget's).
class ComboboxItemModel
{
public:
    // Identity order over count values, nothing disabled, no sub-menus.
    explicit ComboboxItemModel(int count = 0) { Reset(count); }

    void Reset(int count);
    // Identity order over the current count; disabled marks and sub-menus stay.
    void ResetDisplayOrder();

    // Installs order (parameter indices) as the main list; the sub-menus are dropped. Throws
    // CException "display-order attribute on component <name> out of order for indexParam <p>"
    // for an index outside the values, "... for indexDisplay <count>" for more entries than values.
    void SetDisplayOrder(const std::vector<int>& order, const std::string& widgetName);

    // Appends a sub-menu of the parameter indices params, on the positions after those in use.
    // attributeValue is the description's text, for the messages. Throws CException when a
    // position or a parameter index would fall outside the tables; nothing is kept then.
    void AddSubMenu(const std::string& title, const std::vector<int>& params, const std::string& attributeValue,
                    const std::string& widgetName);

    // The index list of a "display-order" attribute: tokens separated by "_", each a number or an
    // inclusive range "a-b" (empty when b < a). Throws CException "display-order <text> attribute
    // on component <name> not well formed" for a malformed range or number, and "... not well
    // formed (idxVstX_idxVstY_...)" for more tokens than count; ranges are measured before they
    // are expanded. forSubMenu refuses negative range bounds as well.
    static std::vector<int> ParseIndexList(std::string_view text, int count, const std::string& widgetName,
                                           bool forSubMenu);

    int GetCount() const { return static_cast<int>(mParamToDisplay.size()); }
    int GetNbDisplayed() const { return mNbDisplayed; }
    std::size_t GetNbMainItems() const { return mNbMainItems; }
    // -1 for a value that is not displayed or an index outside the values.
    int ParamToDisplay(int param) const;
    // -1 for a free position or a position outside the table.
    int DisplayToParam(int position) const;
    const std::vector<int>& GetParamToDisplay() const { return mParamToDisplay; }
    const std::vector<int>& GetDisplayToParam() const { return mDisplayToParam; }
    const std::vector<ComboboxSubMenu>& GetSubMenus() const { return mSubMenus; }

    // Disabled marks by display position; positions outside the table are ignored (set) or read as
    // enabled (get).
    void SetDisabled(int position, bool disabled);
    void SetAllDisabled(bool disabled);
    bool IsDisabled(int position) const;
    const std::vector<bool>& GetDisabledItems() const { return mDisabledItems; }

    // The position after / before current among the displayed ones, wrapping; -1 counts as the
    // position before 0. With nothing displayed there is no next entry: current comes back.
    int NextPosition(int current) const;
    int PreviousPosition(int current) const;

private:
    std::vector<int> mParamToDisplay;
    std::vector<int> mDisplayToParam;
    std::vector<bool> mDisabledItems;
    std::vector<ComboboxSubMenu> mSubMenus;
    int mNbDisplayed = 0;
    std::size_t mNbMainItems = 0;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
