#pragma once

#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// A widget that walks its own items with the keyboard (the browser's filter lists): what the
// widget's entry in a keyboard layer may set on it.
//
// Thread: the message thread only.
class IKeyboardItemList
{
public:
    // On: the arrows, Home and End move over the items; off: Tab walks them.
    virtual void SetArrowNavigation(bool on) = 0;
    // What a screen reader hears after each item's name.
    virtual void SetItemTitleEnding(const std::string& ending) = 0;

protected:
    ~IKeyboardItemList() = default;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
