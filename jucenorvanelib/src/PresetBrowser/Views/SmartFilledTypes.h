#pragma once

#include "PresetBrowser/Views/SmartFilledComponent.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {
class ZoomableComponent;
}

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The types filter with each type's subtypes ("smartfilledtypes"): the types of the browser's
// types filter as items, and under them the subtypes of the open type, a list of its own (bound to
// the subtypes filter, restricted to that type) in a scroll area of the list's width. A type opens
// when a click chooses it or the keyboard goes down into it; its subtype list is built then, the
// first time, and kept for the next opening. Choosing a subtype sets the subtypes filter (Ctrl
// adds), so the result list narrows to that subtype. A type that leaves the filter's items takes
// its subtype list with it.
//
// Keys: Tab and Shift+Tab move between the types (staying at either end), Down or Right go into
// the current type's subtypes (its first), Up or Left its last; Return or Space choose the focused
// type or subtype; in the subtypes, Tab moves on to the next type and Escape goes back to the type.
// Home and End are not the list's; to a screen reader the types are elements of their own.
//
// Thread: the message thread only.
class SmartFilledTypes : public SmartFilledComponent
{
public:
    static constexpr const char* kTypeHint = ": type. Use Tab to navigate through types, arrow keys to navigate "
                                             "through subtypes, Enter to select a filter or Escape to end filter "
                                             "browsing.";
    static constexpr const char* kSubtypeHint = ": subtype. Use Tab to navigate through types, arrow keys to "
                                                "navigate through subtypes, Enter to select a filter or Escape to "
                                                "end filter browsing.";

    SmartFilledTypes(const std::string& name, IPresetManager* presetManager, const Look& look);
    ~SmartFilledTypes() override;
    static std::unique_ptr<SmartFilledTypes> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                    DeclarativeUI::SShared& shared, IPresetManager* presetManager);

    // The type whose subtypes show; none while every type is closed.
    const std::optional<std::string>& GetOpenType() const { return mOpenType; }
    // Opens the type (building its subtype list the first time); none closes every type.
    void OpenType(const std::optional<std::string>& type);
    // The subtype list of a type; null until the type was first opened.
    SmartFilledComponent* FindSubtypeList(const std::string& type) const;
    Widgets::ZoomableComponent* FindSubtypeArea(const std::string& type) const;
    // The names the type's list and its scroll area are registered under.
    std::string SubtypeListName(const std::string& type) const;
    std::string SubtypeAreaName(const std::string& type) const;
    // How many subtype lists exist (built and not yet removed).
    std::size_t GetSubtypeListCount() const { return mBuiltTypes.size(); }

    bool keyPressed(const juce::KeyPress& key) override;
    void LayoutChildren() override;
    // From the open type's subtype list: Tab, Shift+Tab and Escape bring the keyboard back here.
    bool HandleSubtypeKey(const juce::KeyPress& key);

protected:
    void ToggleChip(const Chip& chip, bool addToSelection) override;
    void OnLaidOut() override;
    // The open type's subtypes fill the list under the types.
    bool KeepsOwnHeight() const override { return true; }
    void PaintChip(juce::Graphics& g, const Chip& chip) override;

private:
    SmartFilledComponent& BuildSubtypeList(const std::string& type);
    void RemoveSubtypeList(const std::string& type);
    void RemoveListsOfGoneTypes();
    void LayoutOpenType();
    void MoveBetweenTypes(bool next);
    void EnterSubtypes(bool first);
    std::optional<std::string> CurrentType() const;
    // The subtype lists' changes reach the page as this list's.
    void ForwardSubtypeChange();

    std::optional<std::string> mOpenType;
    std::vector<std::string> mBuiltTypes;
    // Set while a subtype list tells of its change: that list is still running its click.
    bool mForwarding = false;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
