#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/Slots.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
class Signals;
class SmartComponent;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib {

// One arranged child of a layout. Lengths run along the layout's main axis (the width of a row,
// the height of a column); lengths below 1 of flexible items act as proportions of the free space.
struct LayoutItem
{
    DeclarativeUI::SmartComponent* component = nullptr;
    bool fixed = false;
    bool keepRatio = false;
    bool forceUpdate = false;
    bool neverResize = false;
    std::int32_t minLength = 0;
    std::int32_t maxLength = std::numeric_limits<std::int32_t>::max();
    float length = 0.0f;
};

// Arranges the direct children of one component in a single row or column: flexible items share
// the space that remains after fixed and ratio-keeping ones, within their length limits, and the
// fractions left by rounding are carried to the next item so that the placed sizes add up to the
// lengths. Follows resizes and visibility changes of the container and the items.
//
// Thread: the message thread only.
class Layout : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    struct LayoutAttribute
    {
        // Null: the layout is inactive (every operation does nothing).
        DeclarativeUI::SmartComponent* component = nullptr;
        std::vector<LayoutItem> items;
        // The tabbed group whose "ChangeFinishedForComponent" re-lays out the entry it shows.
        DeclarativeUI::Signals* tabbedGroup = nullptr;
        bool horizontal = false;
        bool listenComps = true;
        std::int32_t fixedHeight = -1;
        std::int32_t fixedWidth = -1;
    };

    // The "layout" element read into its record; throws CException on an unknown component or
    // child, and on contradicting item settings.
    static LayoutAttribute GetLayoutAttribute(const rapidxml::xml_node<>& node, const std::string& name,
                                              DeclarativeUI::SShared& shared);
    static std::unique_ptr<Layout> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    Layout(const std::string& name, LayoutAttribute attribute);
    ~Layout() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    bool onSmartComponentVisibilityChanging(DeclarativeUI::SmartComponent* component, bool visible) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void onAllGUILoaded() override;

    // Shares the main axis out among the items; crossFromLayout gives them the container's cross size.
    virtual void ApplyLayout(bool crossFromLayout);
    // Stacks the items at their own sizes and fits the container around them.
    virtual void UpdateLayoutSize(DeclarativeUI::SmartComponent* trigger);
    virtual void SetChildBounds(DeclarativeUI::SmartComponent& component, int x, int y, int width, int height);
    virtual void SetLayoutComponentSize(int width, int height);
    virtual int GetContentHeight() const;
    virtual int GetContentWidth() const;

    const std::vector<LayoutItem>& GetItems() const { return mItems; }
    DeclarativeUI::SmartComponent* GetLayoutComponent() const { return mLayoutComponent; }
    std::int32_t GetFixedWidth() const { return mFixedWidth; }
    std::int32_t GetFixedHeight() const { return mFixedHeight; }

protected:
    bool IsLoading() const { return mLoading; }
    bool IsHorizontal() const { return mHorizontal; }
    int MainSize(const DeclarativeUI::SmartComponent& component) const;
    int CrossSize(const DeclarativeUI::SmartComponent& component) const;
    bool IsListeningToComponents() const { return mListenComps; }
    DeclarativeUI::Signals* GetTabbedGroup() const { return mTabbedGroup; }
    // The container's entry for a placed item follows its new bounds, so that a re-layout of the
    // container by its own rules keeps the item where this layout put it.
    static void UpdatePlacementRecord(DeclarativeUI::SmartComponent& component);

private:
    std::int32_t MainFixedSize() const { return mHorizontal ? mFixedWidth : mFixedHeight; }
    float ShownLengthSum() const;
    float FixedLength(const LayoutItem& item, bool current) const;
    void SetMainAndCrossSize(int main, int cross);
    void ShareFlexibleSpace(float flexTotal, float excess);
    void PlaceItems(bool crossFromLayout);

    bool mLoading = false;
    bool mHorizontal;
    std::int32_t mFixedHeight;
    std::int32_t mFixedWidth;
    bool mListenComps;
    bool mApplying = false;
    bool mUpdating = false;
    DeclarativeUI::SmartComponent* mLayoutComponent;
    std::vector<LayoutItem> mItems;
    DeclarativeUI::Signals* mTabbedGroup;
};

} // namespace Norvane::JuceNorvaneLib
