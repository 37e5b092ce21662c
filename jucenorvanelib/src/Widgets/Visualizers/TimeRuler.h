#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Visualizers/RulerGraduation.h"

#include <rapidxml/rapidxml.hpp>

#include <boost/signals2.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

class NodeAttributes;

// A time ruler wider than the window that shows it ("timeruler"): its parent gives it the visible
// width, and it makes itself zoom times wider at a non-positive x, so the parent clips it. A drag
// in its graduated top band scrolls (horizontally) or zooms about the press point (vertically,
// down zooms in). It announces its window on "ZoomChanged" (length, start) as fractions of its
// whole width and follows "NewZoom" without announcing, so rulers wired both ways never echo.
// What other code may move directly: the x, the width and the anchor position (see ScrollBy).
//
// Thread: the message thread.
class TimeRuler : public DeclarativeUI::SmartComponent
{
public:
    // The largest zoom any attribute may ask for: the ruler's width is the visible width times
    // the zoom, and must stay a sane component width.
    static constexpr int kZoomLimit = 4096;

    TimeRuler(const std::string& name, float maxTime, int rulerHeight, float defaultZoom);
    // A ruler over no time yet, for code that places it itself.
    explicit TimeRuler(const std::string& name) : TimeRuler(name, 0.0f, 0, 1.0f) {}

    // Throws CException for a missing "max_time" or "ruler_height", for both "max-zoom-factor" and
    // "min-time-interval", for a max time that is not a finite non-negative number or a zoom
    // factor outside 1..kZoomLimit (and the readers' errors).
    static std::unique_ptr<TimeRuler> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                             DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseMagnify(const juce::MouseEvent& e, float scale) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void LayoutChildren() override;
    void PaintBackground(juce::Graphics& g) override;

    // z <= 0 means the default zoom; shows the start and announces.
    void ResetZoomTo(float z);
    // The window of a "ZoomChanged" pair, without announcing it.
    void SetZoomWindow(double length, double start);
    // Fills the window with the fraction d of the whole time plus five per cent (0: the default).
    void AutoZoom(double d);
    void SetMaxTime(float t);
    // Scrolls by shift pixels, bounded, without announcing (what a drag past the edges does).
    void ScrollBy(int shift);
    void EmitZoomChanged();

    // The ticks a paint over the ruler columns [clipX, clipX + clipWidth) draws for a label width;
    // never more than one a pixel.
    std::vector<RulerTick> Ticks(int labelWidth, int clipX, int clipWidth) const;
    int BandHeight() const;

    float GetZoom() const { return mZoom; }
    int GetMaxZoom() const { return mMaxZoom; }
    float GetMaxTime() const { return mMaxTime; }
    int GetVisibleWidth() const { return mVisibleWidth; }
    // For a ruler its parent does not lay out (the build takes the width the parent gives).
    void SetVisibleWidth(int width) { mVisibleWidth = width; }
    int GetAnchorPosition() const { return mAnchorPosition; }
    const std::vector<float>& GetGraduationSteps() const { return mSteps; }

protected:
    // The attributes every time ruler reads the same way: resets, trackpad and colours.
    void ReadCommonAttributes(const NodeAttributes& a);
    void SetMaxZoom(int zoom) { mMaxZoom = std::clamp(zoom, 1, kZoomLimit); }
    juce::Colour TextColour();
    juce::Colour LineColour();
    // Fills the band with the background and returns its height.
    int PaintBand(juce::Graphics& g);

private:
    void ApplyZoom();
    void SetMinimumTimeInterval(float interval);
    void Press(const juce::MouseEvent& e);
    void Drag(const juce::MouseEvent& e);
    void Release(const juce::MouseEvent& e);
    void DoubleClick();
    void Wheel(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);
    void Magnify(const juce::MouseEvent& e, float scale);

    boost::signals2::signal<void(double, double)> mZoomChanged;
    boost::signals2::signal<void()> mAutoZoomReset;
    float mMaxTime;
    float mBandRatio = 1.0f;
    int mRulerHeight;
    int mVisibleWidth = 0;
    float mZoom = 1.0f;
    float mAnchorRatio = 0.0f;
    int mAnchorPosition = 0;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    bool mDragLatched = false;
    int mLastHeight = 0;
    int mLastWidth = 0;
    bool mPressInBand = false;
    bool mZoomReset = false;
    bool mAutoZoomResetOn = false;
    float mDefaultZoom;
    int mMaxZoom = 256;
    float mMinimumTimeInterval = -1.0f;
    bool mDisplayMouse = true;
    bool mTrackpadScroll = false;
    bool mTrackpadZoom = false;
    // Absent, they follow the foreground fill the drawables give.
    std::optional<juce::Colour> mTextColour;
    std::optional<juce::Colour> mLineColour;
    std::vector<float> mSteps = DefaultGraduationSteps();
    bool mInLayout = false;
    bool mLoaded = false;
    bool mEmitting = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
