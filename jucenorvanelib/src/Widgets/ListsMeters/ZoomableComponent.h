#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/IScrollingContainer.h"
#include "Widgets/NorvaneViewport.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

class Button;
class NodeAttributes;
class ZoomableHeader;

// A scroll area whose content can be zoomed ("zoomablecomponent"): one of its children, the attached
// component, is shown through a viewport that fills the area. Zooming (a Command-drag, or the
// "h_zoom_in" / "h_zoom_out" children) changes the attached component's width or height in place,
// never below the area's own size and never above kMaxZoom times it; it can also stretch the content
// to its width, follow the content's height or width, auto-scroll while a child is dragged near its
// edges and report scrolling through "IsScrolling" (1 when the view starts to move, 0 after
// kScrollRestMs of rest). The result lists follow it as their scrolling container.
//
// Timers: kRestTimer (end of scrolling) and kAutoScrollTimer; tests call timerCallback directly.
// Thread: the message thread only.
class ZoomableComponent : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public juce::MultiTimer,
                          public NorvaneViewport::IListener,
                          public IScrollingContainer
{
public:
    static constexpr int kRestTimer = 0;
    static constexpr int kAutoScrollTimer = 1;
    static constexpr int kScrollRestMs = 500;
    static constexpr int kEdgeDelayMs = 500;
    static constexpr int kAutoScrollMs = 20;
    // The most the content may grow to, in multiples of the area's own size: repeated zooming in
    // would otherwise overflow the content's int size.
    static constexpr int kMaxZoom = 64;

    struct Options
    {
        bool mZooming = true;
        bool mStretchWidth = false;
        bool mButtonCombos = true;
        bool mUseKeyboard = true;
    };

    ZoomableComponent(const std::string& name, const std::string& attachedName, const Options& options);
    ~ZoomableComponent() override;

    static std::unique_ptr<ZoomableComponent> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                     DeclarativeUI::SShared& shared);
    // The settings read after construction (scroll bars, adapting, default scroll), in the order the
    // creator reads them; a component deriving from this one reads its own node through it.
    void ReadSettings(const NodeAttributes& attributes);

    // ---- IScrollingContainer ----
    std::string GetAttachedComponentName() const override { return mAttachedName; }
    juce::Rectangle<int> GetViewArea() const override;
    void AutoScroll(int x, int y, int margin, int maxSpeed) override;
    void SetViewY(int y) override;

    // ---- own operations ----
    void VisibleAreaChanged(const juce::Rectangle<int>& newVisibleArea) override;
    virtual void ScrollBy(int axis, int delta);
    virtual void FitToReferenceChild();
    void OnChildDraggedY(int y);
    // Zooms along x (factor > 1 widens) around anchorX, a point of the area.
    void ZoomHorizontally(float factor, int anchorX);
    void timerCallback(int timerId) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    // Hidden in the middle of a zoom drag, the area gives the pointer back: the release that would
    // end the drag may never reach it.
    void visibilityChanged() override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void LayoutChildren() override;
    // Only the attached component hears of the new scale (the viewport is no SmartComponent), then
    // an area that follows its content refits to the scaled cap.
    void UpdateDisplayScale() override;
    bool RegisterSlotImpl(const std::string& name) override;
    // Shown, the area fits itself to its content again; the content hears it as a child does.
    // Hidden, a scroll in progress ends (its rest and auto-scroll timers stop).
    void OnShowingChanged(bool showing) override;
    // The schema "zoomablecomponent": the scroll bars' width and colours and the zoom options.
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;

    // ---- the OpenGL pass: the content sits in the viewport, a plain toolkit component the pass
    // would not walk, so the area reaches it itself (then its own SmartComponent children).
    void RenderOpenGL(juce::Point<int> offset) override;
    bool NeedsOpenGLRendering() const override;
    void NewOpenGLContextCreated() override;
    void OpenGLContextClosing() override;
    void RefreshCachedImages() override;

    // The header is placed on its edge at once and the bar crossing that edge shortened to clear it.
    void AddHeader(ZoomableHeader* header);
    // Each scroll bar that crosses a header's edge is shortened at that end by the header's
    // thickness (a top header shortens the vertical bar from the top, a left one the horizontal bar
    // from the left), so that its thumb never runs under the header.
    void KeepScrollBarsClearOfHeaders();
    NorvaneViewport& GetViewport() { return mViewport; }
    DeclarativeUI::SmartComponent* GetAttached() const;
    bool IsScrolling() const { return mIsScrolling; }
    bool IsZoomDragging() const { return mZoomDragInProgress; }
    int GetAutoScrollStep() const { return mAutoScrollStep; }
    void SetAutoScrollMode(int mode) { mAutoScrollMode = mode; }
    void SetDefaultScroll(juce::Point<int> scroll) { mDefaultScroll = scroll; }
    void SetAdaptToChildren(bool height, bool width, int maxHeight, int maxWidth);
    void SetForceScrollToEnd(bool on) { mForceScrollToEnd = on; }
    void SetScrollXOnDrag(bool on) { mScrollXOnDrag = on; }
    void SetScrollBarThickness(double thickness) { mScrollBarThickness = thickness; }
    juce::Point<float> GetScrollProportion() const { return mScrollProportion; }

private:
    void ReleasePointer();
    void StoreScrollProportion();
    void ApplyZoomedBounds(juce::Rectangle<int> bounds);
    int ZoomCap(bool vertical) const;

    NorvaneViewport mViewport;
    std::string mAttachedName;
    Options mOptions;
    bool mZoomDragInProgress = false;
    juce::Point<float> mMouseDownScreen;
    juce::Point<int> mLastMouseScreen{-1, -1};
    juce::Point<int> mDefaultScroll;
    juce::Point<float> mScrollProportion;
    bool mResizeOnlyOnScaleChange = false;
    float mLastScale = 0.0f;
    int mAutoScrollStep = 0;
    int mAutoScrollMode = 1;
    Button* mZoomIn = nullptr;
    Button* mZoomOut = nullptr;
    bool mScrollXOnDrag = true;
    bool mForceScrollToEnd = false;
    double mReferenceAspect = -1.0;
    double mLastAspect = -1.0;
    double mScrollBarThickness = 5.0;
    bool mIsScrolling = false;
    bool mAdaptHeight = false;
    int mMaxHeight = 0;
    bool mAdaptWidth = false;
    int mMaxWidth = 0;
    boost::signals2::signal<void(int)>* mIsScrollingSignal = nullptr;
    // Children of this component shown in the viewport; a header deleted first reads null.
    std::vector<juce::Component::SafePointer<ZoomableHeader>> mHeaders;
};

// A child of a zoomable component pinned to one edge of its visible area ("zoomableheader"), like the
// fixed row or column of a table: it follows the scroll along the other axis.
class ZoomableHeader : public DeclarativeUI::SmartComponent, public NorvaneViewport::IListener
{
public:
    enum Edge : int
    {
        None = 0,
        Top = 1,
        Bottom = 2,
        Left = 4,
        Right = 8,
    };

    ZoomableHeader(const std::string& name, int edge);
    ~ZoomableHeader() override;

    static std::unique_ptr<ZoomableHeader> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void VisibleAreaChanged(const juce::Rectangle<int>& newVisibleArea) override;
    // The owner's viewport goes before the header: the header stops listening to it.
    void DetachFromOwner();
    int GetEdge() const { return mEdge; }
    bool IsAttached() const { return mOwner != nullptr; }

private:
    juce::Point<int> mDesignPosition;
    int mEdge;
    ZoomableComponent* mOwner = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
