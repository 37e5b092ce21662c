#pragma once

#include <rapidxml/rapidxml.hpp>

#include <cstdint>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
class SmartComponent;
class ISmartComponentListener;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib {

struct TabbedGroupEntry;
class TabbedGroup;

// What the resizable tabbed groups share: a base component fitted to the page on screen plus
// fixed margins, along the axes the flags name.
//
// Thread: the message thread only.
class ResizableTabbedGroupBase
{
public:
    static constexpr std::int32_t kFollowWidth = 1;
    static constexpr std::int32_t kFollowHeight = 2;

    // "base-component", "base-w", "base-h" and "resize-flags"; a base component that names nothing
    // leaves the group unresized. listener then listens to the base component.
    void ReadResizeAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared,
                              DeclarativeUI::ISmartComponentListener& listener);
    void SetBase(DeclarativeUI::SmartComponent* base, int width, int height, std::int32_t flags);
    DeclarativeUI::SmartComponent* GetBaseComponent() const { return mBaseComponent; }

protected:
    ResizableTabbedGroupBase() = default;
    ~ResizableTabbedGroupBase() = default;

    // Fits the base component to page (null: the margins alone).
    void ResizeFor(const DeclarativeUI::SmartComponent* page) const;
    // The page the group shows: its off component when shown, else the first shown first page.
    static const DeclarativeUI::SmartComponent* PageOnScreen(const TabbedGroup& group);
    // Shared resize and deletion rules; true when component was the base component.
    void FollowResize(const TabbedGroup& group, const DeclarativeUI::SmartComponent* component) const;
    bool ForgetBase(const DeclarativeUI::SmartComponent* component);
    static const DeclarativeUI::SmartComponent* FirstPage(const TabbedGroup& group, int index);

private:
    DeclarativeUI::SmartComponent* mBaseComponent = nullptr;
    int mBaseWidth = 0;
    int mBaseHeight = 0;
    std::int32_t mResizeFlags = kFollowHeight;
};

} // namespace Norvane::JuceNorvaneLib
