/*
 * Forwards what the user does on one tag to the dialog that holds it: a click or Return goes to
 * ApplyItem, any other key to the dialog's own keyPressed.
 */
#include "PresetBrowser/Views/SearchResultComponent.h"

#include "DeclarativeUI/SmartComponentAH.h"
#include "PresetBrowser/Views/SearchResultDialog.h"
#include "PresetBrowser/Views/ViewGuard.h"

namespace Norvane::JuceNorvaneLib::Browser::Views {

SearchResultComponent::SearchResultComponent(const std::string& name, SearchFilters::ActiveFilter filter, int index,
                                             SearchResultDialog& dialog)
    : SmartComponent(name), mFilter(std::move(filter)), mIndex(index), mDialog(dialog)
{
    // Lets the dialog's Select hand the keyboard focus to this tag.
    setWantsKeyboardFocus(true);
}

void SearchResultComponent::mouseDown(const juce::MouseEvent&)
{
    // The dialog is rebuilt on every refresh: it checks that this tag is still one of its own.
    RunUserAction("SearchResultComponent click", nullptr, [&] { mDialog.ApplyItem(*this); });
}

bool SearchResultComponent::keyPressed(const juce::KeyPress& key)
{
    bool used = false;
    RunUserAction("SearchResultComponent key", nullptr, [&] {
        // Matches Return without modifiers only; Shift+Return goes on to the dialog.
        if (key == juce::KeyPress::returnKey)
        {
            // Applying can delete this tag, so no member is touched afterwards; used is a local of
            // keyPressed.
            mDialog.ApplyItem(*this);
            used = true;
            return;
        }
        used = mDialog.keyPressed(key);
    });
    return used;
}

std::unique_ptr<juce::AccessibilityHandler> SearchResultComponent::createAccessibilityHandler()
{
    return std::make_unique<DeclarativeUI::SmartComponentAH>(*this, juce::AccessibilityRole::button);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
