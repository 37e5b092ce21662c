#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "PresetBrowser/SearchFilters.h"

#include <string>

namespace Norvane::JuceNorvaneLib::Browser::Views {

class SearchResultDialog;

// One suggestion of the search result dialog: a clickable tag showing a database name of its
// category. A click, or Return while it has the keyboard focus, applies it through the dialog's
// owner; its other keys go to the dialog.
//
// Thread: the message thread only.
class SearchResultComponent : public DeclarativeUI::SmartComponent
{
public:
    SearchResultComponent(const std::string& name, SearchFilters::ActiveFilter filter, int index,
                          SearchResultDialog& dialog);

    const SearchFilters::ActiveFilter& GetFilter() const { return mFilter; }
    int GetIndex() const { return mIndex; }
    void SetIndex(int index) { mIndex = index; }

    void mouseDown(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    SearchFilters::ActiveFilter mFilter;
    int mIndex;
    SearchResultDialog& mDialog;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
