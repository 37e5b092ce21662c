#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Visualizers/TracerGeometry.h"
#include "Widgets/Visualizers/TracerHistory.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class FeedbackStream;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The scrolling stream tracer ("streamfeedbacktracer"): the last seconds of one or more streams
// the instrument sends back, oldest at the left edge. Audio streams (bound to parameters titled
// AudioStream0, AudioStream1, ...) are drawn as bands between the extremes of each pixel column,
// value streams (ValStream0, ...) as lines. A timer moves values from the streams into the
// histories in whole columns, so every stream scrolls by the same amount and only the new columns
// at the right edge are computed again. Where the view draws with OpenGL the traces are drawn in
// its OpenGL pass (the grid is still painted by the toolkit); elsewhere the toolkit paints them.
//
// Thread: the message thread; the audio thread only writes the streams. The OpenGL pass runs on
// the view's render thread while the message manager is locked, so it never overlaps the pulls,
// the layout or the painting.
class StreamFeedbackTracer : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::IViewControlled,
                             protected juce::Timer
{
public:
    // Longest history: beyond it a description would ask for gigabytes at the first sample rate.
    static constexpr float kMaxSeconds = 60.0f;
    static constexpr int kWaitMs = 100;
    static constexpr int kPullMs = 20;

    struct Options
    {
        float mSeconds = 3.0f;
        bool mBipolar = false;
        float mYRelativePadding = 0.05f;
        juce::Colour mGridColour{0xFFFFE4C4};
        float mGridThickness = 1.0f;
        std::vector<float> mXGridLines;
        std::vector<float> mYGridLines;
        // Drawn in the view's OpenGL pass where the view has one.
        bool mOpenGL = true;
    };

    // streams: the audio streams first, one per id of streamIds; throws CException for a stream
    // parameter without data. otherIds are bound after the streams (a subclass's own parameters).
    StreamFeedbackTracer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         std::vector<std::uint32_t> streamIds, std::vector<TracerStreamLook> streams,
                         const Options& options, const std::vector<std::uint32_t>& otherIds = {});
    ~StreamFeedbackTracer() override;

    static std::unique_ptr<StreamFeedbackTracer> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                        DeclarativeUI::SShared& shared);
    // The display attributes of an element (padding, bipolar, grid) into options, and the looks of
    // its audio and value streams; throws CException for malformed ones.
    static void ReadDisplay(const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared, Options& options);
    static std::vector<TracerStreamLook> ReadLooks(const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared,
                                                   std::size_t audio, std::size_t values);

    void OnParamValueChanged(std::uint32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void OnShowingChanged(bool showing) override;
    void PaintBackground(juce::Graphics& g) override;
    void RenderOpenGLWithinParentContext() override;
    bool RegisterSlotImpl(const std::string& name) override;

    // One pull of whole columns from every stream; the columns moved.
    std::size_t Pull();
    void ClearDisplayBuffers();
    void ShowStream(int index, int visible);

    std::size_t GetStreamCount() const { return mLooks.size(); }
    const TracerHistory& GetHistory(std::size_t stream) const { return mHistories[stream]; }
    const TracerStreamLook& GetLook(std::size_t stream) const { return mLooks[stream]; }
    const Options& GetOptions() const { return mOptions; }
    float GetSampleRate() const { return mSampleRate; }
    bool IsVisible(std::size_t stream) const { return mVisible[stream]; }
    std::size_t GetDirtyColumns() const { return mDirty; }
    // The drawing's points of a stream, computed for the dirty columns (y up from the bottom).
    const std::vector<juce::Point<float>>& UpdatePoints(std::size_t stream);
    // A frame's geometry for the OpenGL pass: the new columns of every stream, then its vertex
    // lists; no dirty column is left. Allocates nothing once laid out.
    void UpdateGeometry();
    // What the OpenGL pass drew of a stream in its last frame.
    const TracerVertices& GetVertices(std::size_t stream) const { return mVertices[stream]; }
    void FinishFrame() { mDirty = 0; }
    TracerLayout GetLayout() const;

private:
    void timerCallback() override;
    void ResizeHistories(float rate);
    void PaintStream(juce::Graphics& g, std::size_t stream, bool mirrored) const;
    void DrawStream(std::size_t stream) const;
    // The traces are drawn by the view's OpenGL pass now, not by the toolkit.
    bool DrawsWithOpenGL() const;
    // The picture again: through the OpenGL pass where there is one.
    void Redraw();

    Options mOptions;
    std::vector<std::uint32_t> mParamIds;
    std::vector<TracerStreamLook> mLooks;
    std::vector<FeedbackStream*> mStreams;
    std::vector<TracerHistory> mHistories;
    std::vector<std::vector<juce::Point<float>>> mPoints;
    std::vector<TracerVertices> mVertices;
    std::vector<bool> mVisible;
    std::vector<float> mTaken;
    float mSampleRate = 0.0f;
    std::size_t mDirty = 0;
    bool mDiscard = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
