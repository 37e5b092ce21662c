/*
 * Turns display-order text into index lists and keeps the two lookup tables, value to position and
 * position to value, that those lists fill. Text passes through ParseIndexList, which checks its
 * form and the number of entries; SetDisplayOrder or AddSubMenu then checks the indices themselves
 * before writing. The main order has to be installed before the sub-menus, because installing it
 * drops them and restarts the position count that they continue. Disabled marks belong to
 * positions, so a new order leaves them where they are.
 */
#include "Widgets/ComboboxItemModel.h"

#include <CException.h>
#include <stlutils/StringUtils.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSetDisplayOrder = "SetDisplayOrder";
constexpr const char* kAddSubMenu = "AddSubMenu";

[[noreturn]] void NotWellFormed(std::string_view text, const std::string& widgetName, const char* site,
                                const char* suffix = "")
{
    throw CException("display-order " + std::string(text) + " attribute on component " + widgetName +
                         " not well formed" + suffix,
                     site, 0);
}

// A whole decimal number as the standard conversion reads it (leading blanks and sign accepted,
// trailing text ignored). Conversion failures become the description's own error instead of
// escaping the builder as a bare standard exception.
int ToInt(const std::string& token, std::string_view text, const std::string& widgetName, const char* site)
{
    try
    {
        return std::stoi(token);
    }
    catch (const std::logic_error&)
    {
        // Both failures of std::stoi, no digits and a value outside int, derive from
        // std::logic_error and so end here.
        NotWellFormed(text, widgetName, site);
    }
}

struct Range
{
    int first;
    int last;
};

// A token holding "-" after its first character is a range "a-b"; the rebuilt text must be the
// token itself, so "01-3" or "1-3x" are refused.
Range ReadRange(const std::string& token, std::string_view text, const std::string& widgetName, const char* site)
{
    // The split is at the first dash. "2-5" gives 2 and 5, while "-3" has an empty first half,
    // which the conversion refuses, so a lone negative number is not well formed.
    const std::size_t dash = token.find('-');
    const int a = ToInt(token.substr(0, dash), text, widgetName, site);
    const int b = ToInt(token.substr(dash + 1), text, widgetName, site);
    if (std::to_string(a) + "-" + std::to_string(b) != token)
        NotWellFormed(text, widgetName, site);
    return {a, b};
}

} // namespace

void ComboboxItemModel::Reset(int count)
{
    const auto n = static_cast<std::size_t>(std::max(count, 0));
    mDisabledItems.assign(n, false);
    mParamToDisplay.resize(n);
    mDisplayToParam.resize(n);
    mSubMenus.clear();
    ResetDisplayOrder();
}

void ComboboxItemModel::ResetDisplayOrder()
{
    std::iota(mParamToDisplay.begin(), mParamToDisplay.end(), 0);
    std::iota(mDisplayToParam.begin(), mDisplayToParam.end(), 0);
    // With the identity order all positions are taken, so adding a non-empty sub-menu throws until
    // a shorter order is installed.
    mNbDisplayed = GetCount();
    mNbMainItems = mParamToDisplay.size();
}

void ComboboxItemModel::SetDisplayOrder(const std::vector<int>& order, const std::string& widgetName)
{
    const int count = GetCount();
    // Checked whole before anything changes: a refused order leaves the previous one in place.
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        // The unsigned comparison covers both ends at once: -1 becomes a huge number and fails
        // like an index that is too large.
        if (static_cast<unsigned>(order[i]) >= static_cast<unsigned>(count))
            throw CException("display-order attribute on component " + widgetName +
                                 " out of order for indexParam " + std::to_string(order[i]),
                             kSetDisplayOrder, 0);
        if (i == static_cast<std::size_t>(count))
            throw CException("display-order attribute on component " + widgetName +
                                 " out of order for indexDisplay " + std::to_string(count),
                             kSetDisplayOrder, 0);
    }
    // -1 marks values left out and positions not in use, which is what the lookups hand back for
    // them.
    std::fill(mParamToDisplay.begin(), mParamToDisplay.end(), -1);
    std::fill(mDisplayToParam.begin(), mDisplayToParam.end(), -1);
    mSubMenus.clear();
    mNbDisplayed = 0;
    for (const int p : order)
    {
        // For three values and the order 2, 0, value 2 gets position 0 and value 0 gets position
        // 1. The tables end as {1, -1, 0} by value and {2, 0, -1} by position. A value listed
        // twice fills both positions, and its own lookup gives the later one.
        mParamToDisplay[static_cast<std::size_t>(p)] = mNbDisplayed;
        mDisplayToParam[static_cast<std::size_t>(mNbDisplayed)] = p;
        ++mNbDisplayed;
    }
    mNbMainItems = static_cast<std::size_t>(mNbDisplayed);
}

void ComboboxItemModel::AddSubMenu(const std::string& title, const std::vector<int>& params,
                                   const std::string& attributeValue, const std::string& widgetName)
{
    const int count = GetCount();
    for (std::size_t i = 0; i < params.size(); ++i)
    {
        // Computed in 64 bits so that the sum cannot overflow before it is compared with the
        // count.
        const long long position = static_cast<long long>(mNbDisplayed) + static_cast<long long>(i);
        if (position >= count)
            throw CException("display-order " + attributeValue + " attribute on component " + widgetName +
                                 " out of order for indexParam " + std::to_string(position),
                             kAddSubMenu, 0);
        if (static_cast<unsigned>(params[i]) >= static_cast<unsigned>(count))
            throw CException("display-order attribute on component " + widgetName +
                                 " out of order for indexParam " + std::to_string(params[i]),
                             kAddSubMenu, 0);
    }
    ComboboxSubMenu menu{title, {}, true};
    for (const int p : params)
    {
        // Positions continue after those in use: with three of five values shown, a group of
        // values 4 and 3 takes positions 3 and 4. The main item count stays as it was, which is
        // how the menu's main part remains distinguishable from the groups.
        menu.mPositions.push_back(mNbDisplayed);
        mParamToDisplay[static_cast<std::size_t>(p)] = mNbDisplayed;
        mDisplayToParam[static_cast<std::size_t>(mNbDisplayed)] = p;
        ++mNbDisplayed;
    }
    mSubMenus.push_back(std::move(menu));
}

std::vector<int> ComboboxItemModel::ParseIndexList(std::string_view text, int count, const std::string& widgetName,
                                                   bool forSubMenu)
{
    const char* site = forSubMenu ? kAddSubMenu : kSetDisplayOrder;
    std::vector<std::string> tokens;
    stlutils::SplitString(text, tokens, "_");

    // Measure first: a range such as 0-2000000000 must be refused, not expanded.
    std::vector<Range> ranges(tokens.size(), Range{0, -1});
    std::vector<bool> isRange(tokens.size(), false);
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i)
    {
        if (tokens[i].find('-') == std::string::npos)
        {
            ++total;
            continue;
        }
        isRange[i] = true;
        ranges[i] = ReadRange(tokens[i], text, widgetName, site);
        // The second half may carry a sign: "2--1" reads as 2 to -1. In a main list that is an
        // empty range, in a sub-menu it is refused.
        if (forSubMenu && (ranges[i].first < 0 || ranges[i].last < 0))
            NotWellFormed(text, widgetName, site);
        // Widened before subtracting, because 0-2147483647 holds one entry more than an int can
        // count.
        if (ranges[i].last >= ranges[i].first)
            total += static_cast<std::uint64_t>(static_cast<std::int64_t>(ranges[i].last) - ranges[i].first + 1);
    }
    if (total > static_cast<std::uint64_t>(std::max(count, 0)))
        NotWellFormed(text, widgetName, site, " (idxVstX_idxVstY_...)");

    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(total));
    for (std::size_t i = 0; i < tokens.size(); ++i)
    {
        if (!isRange[i])
        {
            order.push_back(ToInt(tokens[i], text, widgetName, site));
            continue;
        }
        // The counter is wider than int so that a range ending at the largest int still
        // terminates. As an example, "0-2_5" with six values measures four entries and expands to
        // 0, 1, 2, 5.
        for (long long p = ranges[i].first; p <= ranges[i].last; ++p)
            order.push_back(static_cast<int>(p));
    }
    return order;
}

int ComboboxItemModel::ParamToDisplay(int param) const
{
    if (static_cast<unsigned>(param) >= mParamToDisplay.size())
        return -1;
    return mParamToDisplay[static_cast<std::size_t>(param)];
}

int ComboboxItemModel::DisplayToParam(int position) const
{
    if (static_cast<unsigned>(position) >= mDisplayToParam.size())
        return -1;
    return mDisplayToParam[static_cast<std::size_t>(position)];
}

void ComboboxItemModel::SetDisabled(int position, bool disabled)
{
    if (static_cast<unsigned>(position) < mDisabledItems.size())
        mDisabledItems[static_cast<std::size_t>(position)] = disabled;
}

void ComboboxItemModel::SetAllDisabled(bool disabled)
{
    std::fill(mDisabledItems.begin(), mDisabledItems.end(), disabled);
}

bool ComboboxItemModel::IsDisabled(int position) const
{
    return static_cast<unsigned>(position) < mDisabledItems.size() && mDisabledItems[static_cast<std::size_t>(position)];
}

int ComboboxItemModel::NextPosition(int current) const
{
    // Guards the modulo below against a zero divisor.
    if (mNbDisplayed <= 0)
        return current;
    // On unsigned values, as the slot always did: -1 steps to 0.
    return static_cast<int>((static_cast<unsigned>(current) + 1u) % static_cast<unsigned>(mNbDisplayed));
}

int ComboboxItemModel::PreviousPosition(int current) const
{
    if (mNbDisplayed <= 0)
        return current;
    // The remainder keeps the sign of the dividend, so a negative one is lifted by the count. With
    // four entries, 0 gives -1 and then 3, and -1 gives -2 and then 2.
    const int e = (current - 1) % mNbDisplayed;
    return e < 0 ? e + mNbDisplayed : e;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
