#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"

#include <math/Easing.h>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class SShared;
class ViewComp;

// Writes length (a height when vertical, else a width) into component's entry in its nearest
// widget ancestor, before the component takes it, so that the ancestor's next layout keeps it:
// what a container that sizes itself to its content does (this box, a zoomable area). Without a
// reference size there the fraction stays as it was.
void UpdateChildRelativeLength(SmartComponent& component, bool vertical, int length);

// The flexbox container of the declarative interface ("flex-horizontal", "flex-vertical"): a
// toolkit flexbox positions and sizes the children, in a row or a column, from each child's flex
// item settings (read by the widget reader when the parent is a Flex). Optionally the container
// takes the length of its content along its growth axis, at once or through an eased resize
// animation on its timer, and writes that length into its parent's layout entry so the parent's
// own layout keeps it.
//
// Subclasses (lists, slot containers) call UpdateLayout after they change children or settings;
// every virtual below may be replaced without calling this one.
//
// Thread: the message thread only (layout, listener calls and the timer alike).
class Flex : public SmartComponent, public ISmartComponentListener, public juce::Timer
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Which axis the content length is measured along, and which item ends the content.
    struct FlexOrientation
    {
        int direction = 0;
        int wrap = 0;
        bool lastItemIsFarthest = true;
        bool growsVertically = false;
    };
    // The row of the orientation table; values outside it give a plain row.
    static FlexOrientation GetOrientation(int direction, int wrap);

    explicit Flex(const std::string& name, Clock clock = &std::chrono::steady_clock::now);
    ~Flex() override;

    // Throws CException on an alignment or wrap name outside its table.
    static std::unique_ptr<Flex> Create(const rapidxml::xml_node<>& node, const std::string& name, SShared& shared,
                                        bool horizontal);
    // The drawable's own reader stays callable beside the container's.
    using Graphics::NDrawable::InitFromXML;
    void InitFromXML(const rapidxml::xml_node<>& node, SShared& shared, const rapidxml::xml_node<>* style,
                     bool horizontal);

    void setVisible(bool shouldBeVisible) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const ISharedContext& context) override;
    void InitAsynchronouslyAtTheEnd() override;
    void LayoutChildren() override;
    // One layout pass, then every child in child order.
    void UpdateDisplayScale() override;
    void OnShowingChanged(bool showing) override;
    void AddChild(std::unique_ptr<SmartComponent> child) override;
    SmartComponent* ReleaseChild(const std::string& name) override;
    void RemoveChild(SmartComponent* child) override;
    void DeleteChild(SmartComponent* child) override;
    void DeleteAllChildren() override;
    const AttributesMap& GetAttributesMap() const override;

    virtual void OnChildResized(SmartComponent* child);
    virtual void OnChildDeleted(SmartComponent* child);
    virtual void OnChildShowingChanged(SmartComponent* child, bool showing);
    void onSmartComponentResized(SmartComponent* child) override { OnChildResized(child); }
    void onSmartComponentDeleted(SmartComponent* child) override { OnChildDeleted(child); }
    void onSmartComponentShowingChanged(SmartComponent* child, bool showing) override
    {
        OnChildShowingChanged(child, showing);
    }
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}
    void timerCallback() override;

    // One layout pass; nothing before the interface is complete, while hidden (unless told
    // otherwise), inside a pass or while the resize animation runs.
    void UpdateLayout();
    void StopResizeAnimation();
    void ResizeAnimationStep();

    int GetDirection() const { return static_cast<int>(mFlexBox.flexDirection); }
    void SetDirection(int direction);
    int GetWrap() const { return static_cast<int>(mFlexBox.flexWrap); }
    void SetWrap(int wrap);
    int GetAlignContent() const { return static_cast<int>(mFlexBox.alignContent); }
    void SetAlignContent(int value) { mFlexBox.alignContent = static_cast<juce::FlexBox::AlignContent>(value); }
    int GetAlignItems() const { return static_cast<int>(mFlexBox.alignItems); }
    void SetAlignItems(int value) { mFlexBox.alignItems = static_cast<juce::FlexBox::AlignItems>(value); }
    // 0 flex-start to 5 space-evenly; this toolkit has no space-evenly and lays it out as
    // space-around.
    int GetJustifyContent() const { return mJustifyContent; }
    void SetJustifyContent(int value) { mJustifyContent = value; }
    bool GetIgnoreVisibleState() const { return mIgnoreVisibleState; }
    void SetIgnoreVisibleState(bool on) { mIgnoreVisibleState = on; }
    bool GetIgnoreOwnVisibleState() const { return mIgnoreOwnVisibleState; }
    void SetIgnoreOwnVisibleState(bool on) { mIgnoreOwnVisibleState = on; }
    bool GetForceScaleResize() const { return mForceScaleResize; }
    void SetForceScaleResize(bool on) { mForceScaleResize = on; }
    bool GetAdaptToChildrenLength() const { return mAdaptToChildrenLength; }
    void SetAdaptToChildrenLength(bool on) { mAdaptToChildrenLength = on; }
    bool GetAnimateResize() const { return mAnimateResize; }
    void SetAnimateResize(bool on) { mAnimateResize = on; }
    int GetAnimationDuration() const { return mAnimationDurationMs; }
    void SetAnimationDuration(int ms) { mAnimationDurationMs = ms; }
    Easing::EasingType GetEasing() const { return mEasing; }
    void SetEasing(Easing::EasingType easing) { mEasing = easing; }
    int GetAnimationFramesPerSecond() const { return mFramesPerSecond; }
    void SetAnimationFramesPerSecond(int rate) { mFramesPerSecond = rate; }
    const FlexOrientation& GetOrientation() const { return mOrientation; }
    bool IsReady() const { return mReady; }
    bool IsAnimating() const { return mAnimating; }

protected:
    juce::FlexItem MakeItem(SmartComponent& child) const;
    int ContentLength() const;
    void ResizeTo(int length);
    std::int64_t NowMs() const;
    bool IsLaidOut(const SmartComponent& child) const { return mIgnoreVisibleState || child.isVisible(); }

    bool mIgnoreVisibleState = false;
    bool mIgnoreOwnVisibleState = false;
    bool mForceScaleResize = true;
    bool mReady = false;
    bool mAdaptToChildrenLength = false;
    int mUnconstrainedLength = 100000;
    bool mAnimateResize = false;
    FlexOrientation mOrientation;
    std::unordered_map<SmartComponent*, bool> mChildShowing;
    juce::FlexBox mFlexBox;
    int mJustifyContent = 0;
    bool mAnimating = false;
    double mProgress = 0.0;
    double mProgressPerMs = 0.0;
    int mTargetLength = 0;
    int mStartLength = 0;
    int mLengthDelta = 0;
    int mAnimationDurationMs = 500;
    std::int64_t mLastTickMs = 0;
    bool mGrowing = false;
    int mFramesPerSecond = 1000;
    Easing::EasingType mEasing = Easing::OutQuad;
    bool mFillWidth = false;
    bool mFillHeight = false;
    bool mInLayout = false;
    ViewComp* mRootView = nullptr;
    Clock mClock;

private:
    // Places the children once; true when one of them took another size than it was given.
    bool LayoutPass();

    // A child in the middle of its destruction, left out of the pass it asks for.
    SmartComponent* mGoing = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
