#pragma once

#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {

// What a filter controller needs of a widget that shows its items: the list widgets of the
// browser, its home page lists and the per-group lists attach through this. The widget reads the
// selection and the matching names from its controller while it draws.
//
// Threads: message thread only, like the controllers.
class IFilterView
{
public:
    virtual ~IFilterView() = default;

    // The widget's component name (a group widget bound twice under one name replaces the first).
    virtual std::string GetViewName() const = 0;
    virtual void FillItems(const std::vector<std::string>& items) = 0;
    // Highlights the item at index (-1 none), offset by a fraction of an item while turning.
    virtual void HighlightItem(int index, float offset) = 0;
    virtual void ShowItemInView(int /*index*/) {}
    // Brings the one item at index (the filter's item index) in line with the filter's selection
    // and matching names; an item the widget does not show changes nothing. An index past the
    // items the widget was filled with throws std::out_of_range.
    virtual void UpdateItem(int /*index*/) {}

    // Relayout: a widget inside a disabled parent is left alone unless it keeps working there.
    virtual bool IsLayoutEnabled() const { return true; }
    virtual void SetShown(bool /*shown*/) {}
    virtual void SetShowOnlySelected(bool /*onlySelected*/) {}
    // Refreshes every item row, lays the rows out and applies the widget's bounds again.
    virtual void RefreshLayout() {}
    // Takes the widget out of its parent component.
    virtual void DetachFromParent() {}
    // The item of that name cannot be used: the widget, or a parent of it, is disabled.
    virtual bool IsItemDisabled(const std::string& /*name*/) const { return false; }
    // The picture the widget shows for the item; empty when it shows none.
    virtual std::string GetItemImagePath(const std::string& /*name*/) const { return {}; }
};

} // namespace Norvane::JuceNorvaneLib
