#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "Graphics/StateColour.h"
#include "Widgets/Visualizers/SampleMemory.h"

#include <boost/signals2.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// One pixel column of a sample view: the lowest and highest sample value it covers.
struct SampleColumn
{
    float x = 0.0f;
    float min = 0.0f;
    float max = 0.0f;
    bool operator==(const SampleColumn&) const = default;
};

// The base of the views of a sample memory's slot: listens to the slot, keeps a zoom window of
// normalised positions ("NewZoom"), announces the sample's length ("ZoomChanged",
// "LengthChanged", "SampleLength", "SampleLengthAndSR") and reduces the visible audio to one
// column per pixel and channel, which the subclass turns into geometry drawn in the parent's
// OpenGL pass, or painted by the toolkit where the view has no OpenGL pass.
//
// Thread: the message thread; the render thread draws, and rebuilds the columns, only while it
// holds the message manager's lock.
class ISampleViewer : public DeclarativeUI::SmartComponent, public MultiSampleMemory::Listener
{
public:
    ISampleViewer(const std::string& name, MultiSampleMemory* memory, std::uint64_t listenSlot);
    ~ISampleViewer() override;

    void OnSampleChanged(std::uint64_t slot) override;
    void OnMemoryDestroyed() override {}
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void RenderOpenGLWithinParentContext() override;
    // Without an OpenGL pass the same geometry is painted here.
    void PaintBackground(juce::Graphics& g) override;

    // What the slots do.
    void SetZoom(double length, double start);
    void SetListenSlot(int slot);
    void SetCurveColour(const std::string& hex);

    // Rebuilds the columns from the visible part of the sample (the render pass does it when
    // something changed).
    void RebuildColumns();
    const std::array<std::vector<SampleColumn>, 2>& GetColumns() const { return mColumns; }
    Graphics::StateColour& GetCurveColour() { return mCurveColour; }
    double GetZoomStart() const { return mZoomStart; }
    double GetZoomEnd() const { return mZoomEnd; }
    float GetDrawableWidth() const { return mDrawableWidth; }
    float GetDrawableHeight() const { return mDrawableHeight; }
    float GetHorizontalMargin() const { return mHorizontalMargin; }
    float GetRenderScale() const;

    // The geometry is in the view's pixels with y upwards, as the OpenGL pass draws it.
    virtual void BuildGeometry(const std::vector<SampleColumn>& first, const std::vector<SampleColumn>& second) = 0;
    virtual void DrawWaveform() = 0;
    // The toolkit's painting of the same geometry.
    virtual void PaintWaveform(juce::Graphics& g) = 0;

protected:
    virtual void GetMargins(float width, float height, float& horizontal, float& vertical) const;

private:
    const LoadedSample* Sample() const;
    // Columns and geometry made again when something changed since the last drawing.
    void PrepareGeometry();
    // A new frame of whichever pass draws the view.
    void Redraw();

    float mHorizontalMargin = 0.0f;
    float mVerticalMargin = 0.0f;
    float mDrawableHeight = 0.0f;
    float mDrawableWidth = 0.0f;
    std::array<std::vector<SampleColumn>, 2> mColumns;
    Graphics::StateColour mCurveColour{juce::Colour(0xFFFFFFFF), std::nullopt, std::nullopt, nullptr};
    bool mRecompute = false;
    double mZoomStart = 0.0;
    double mZoomEnd = 1.0;
    boost::signals2::signal<void(double, double)> mZoomChanged;
    boost::signals2::signal<void(double)> mLengthChanged;
    boost::signals2::signal<void(int)> mSampleLength;
    boost::signals2::signal<void(double, double)> mSampleLengthAndRate;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
