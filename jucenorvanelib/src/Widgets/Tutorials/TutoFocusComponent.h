#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Tutorials/TutorialModel.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}
namespace Norvane::JuceNorvaneLib::Widgets {
class ZoomableComponent;
}

namespace Norvane::JuceNorvaneLib::Widgets::Tutorials {

// The overlay a running tour lays over the whole editor ("tuto_focus_component"): everything is
// dimmed except the step's zones, the components the step names, shown popups and the side panel;
// each group of open zones gets a rounded outline, each named zone a numbered badge, and the
// hovered zone its tooltips. Clicks inside open areas pass through to the editor below.
//
// The focus area is computed on the message thread whenever zones, components, scroll or scale
// change, and painted by the toolkit (no other thread ever reads it).
//
// Thread: the message thread only.
class TutoFocusComponent : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr juce::uint32 kDimColour = 0x64000000;
    static constexpr float kOutlineWidth = 3.0f;
    static constexpr float kCornerRadius = 5.0f;

    TutoFocusComponent(const std::string& name, DeclarativeUI::SShared* shared);
    ~TutoFocusComponent() override;

    // "focus-color" (default opaque yellow) and "viewport" (a shared zoomable area whose scrolling
    // the zones follow). Throws CException for a viewport name that names nothing.
    static std::unique_ptr<TutoFocusComponent> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);

    // ---- what the running tour sets
    void SetZones(std::vector<Zone> zones);
    void SetTooltips(TooltipMap tooltips);
    // The components the step names; top-level ones are left to the popup rule.
    void SetHighlightedComponents(const std::set<DeclarativeUI::SmartComponent*>& components);
    void AddTopLevelComponent(DeclarativeUI::SmartComponent* component);
    const std::set<DeclarativeUI::SmartComponent*>& GetTopLevelComponents() const { return mTopLevelComponents; }
    void ResetScrollOffset() { mLastScrollOffset = 0; }
    void UpdateFocusArea();

    // ---- what it shows (tests and the benchmark read them)
    const juce::RectangleList<int>& GetOpenArea() const { return mOpenArea; }
    const juce::RectangleList<int>& GetDarkArea() const { return mDarkArea; }
    const juce::Path& GetOutline() const { return mOutline; }
    const std::vector<Zone>& GetZones() const { return mZones; }
    juce::Colour GetFocusColour() const { return mFocusColour; }
    juce::Colour GetLabelColour() const { return mLabelColour; }
    bool IsShowingTooltips() const { return mShowTooltips; }
    const std::string& GetHoveredZoneId() const { return mHoveredZoneId; }
    ZoomableComponent* GetViewport() const { return mViewport; }

    // ---- toolkit and widget overrides
    bool hitTest(int x, int y) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void visibilityChanged() override;
    void paint(juce::Graphics& g) override;
    void LayoutChildren() override;
    void UpdateAfterChildrenLoading() override;

    bool onSmartComponentVisibilityChanging(DeclarativeUI::SmartComponent* c, bool visible) override;
    void onSmartComponentMoved(DeclarativeUI::SmartComponent* c) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* c) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* c) override;

    // Every NTopLevelComponent below root, depth first through the named children.
    static void CollectTopLevelComponents(const DeclarativeUI::SmartComponent& root,
                                          std::vector<DeclarativeUI::SmartComponent*>& out);

private:
    void RescaleZones();
    void MarkDirty();
    void AddOpen(const juce::Rectangle<int>& r);
    void PlaceZone(Zone& zone, bool applyScroll);
    void PlaceTooltips(const Zone& zone);
    int TooltipTop(const Tooltip& tooltip, const Zone& zone) const;
    int ViewportScroll() const;
    void TrackTooltips(int x, int y);
    // The on-screen keyboard takes the dim colour while the overlay shows, its own look after.
    void DimKeyboard(bool dim);

    DeclarativeUI::SShared* mShared;
    juce::Colour mDimColour{kDimColour};
    juce::Colour mFocusColour{0xFFFFFF00};
    juce::Colour mLabelColour{0xFF000000};
    juce::Font mFont;
    std::vector<Zone> mZones;
    TooltipMap mZoneTooltips;
    std::set<DeclarativeUI::SmartComponent*> mHighlightedComponents;
    std::set<DeclarativeUI::SmartComponent*> mTopLevelComponents;
    juce::RectangleList<int> mOpenArea;
    juce::RectangleList<int> mDarkArea;
    juce::Path mOutline;
    float mLastScale = 1.0f;
    float mBadgeSize = 40.0f;
    float mTooltipFontHeight = 34.0f;
    bool mShowTooltips = false;
    bool mPopupMode = false;
    std::string mHoveredZoneId;
    int mLastScrollOffset = 0;
    DeclarativeUI::SmartComponent* mSidePanel = nullptr;
    // The shared "Keyboard" and the background colour it sets itself (none: it takes its parent's).
    DeclarativeUI::SmartComponent* mKeyboard = nullptr;
    std::optional<juce::Colour> mKeyboardColour;
    ZoomableComponent* mViewport = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Tutorials
