#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Visualizers/FeedbackTracerHistory.h"

#include <rapidxml/rapidxml.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The feedback tracer ("feedbacktracer"): the recent history of a value the engine sends back as
// blocks of a data parameter (floats or bytes), scrolling from right to left. The grid, borders,
// graduation marks and centre line are painted with JUCE; the trace is drawn in the parent's
// OpenGL pass with the "common/FeedbackTracer" program.
//
// Thread: the message thread; the trace is drawn on the render thread, which reads the history
// only while it holds the message manager's lock.
class FeedbackTracer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    enum class DataType
    {
        Float,
        Byte,
    };
    struct Look
    {
        juce::Colour mFeedback{0xFFFF0000};
        // 0x00FFFFFF means "not set": the centre line takes the graduation colour.
        juce::Colour mCentre{0x00FFFFFF};
        juce::Colour mGrid{0x00FFFFFF};
        juce::Colour mGraduation{0x00FFFFFF};
        float mLineThickness = 1.0f;
        bool mThicknessRelativeToWidth = true;
        bool mPretty = true;
        bool mPrettyDoubleGradient = false;
        bool mBipolar = false;
        bool mWithAlpha = false;
        bool mWithAlphaDoubleGradient = false;
        bool mGraduationGradient = false;
        bool mPulse = false;
        float mGlowSize = 0.0f;
        int mHorizontalGrid = 1;
        int mVerticalGrid = 1;
    };
    // Grid divisions above this are refused: each is a painted line.
    static constexpr int kMaxGrid = 1024;
    // The trace draws at most this many of the oldest vertices.
    static constexpr std::size_t kMaxVertices = 1024;

    FeedbackTracer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<std::uint32_t>& paramIds, const Look& look, DataType type,
                   std::uint64_t historySize);

    // Throws CException for an unknown data type, grid divisions outside 1..1024 and a history of
    // 0 samples (no size given and no data parameter to take it from).
    static std::unique_ptr<FeedbackTracer> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    bool RegisterSlotImpl(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void RenderOpenGLWithinParentContext() override;
    void OnParamMappingChanged(std::size_t index, std::uint32_t paramId) override;
    void OnParamValueChanged(std::uint32_t paramId) override;

    // What the slots do.
    void SetFeedbackColour(const std::string& hex);
    void SetBipolar(bool bipolar);
    void ShowFeedback(bool shown);

    // The trace thickness in pixels for the current width.
    float GetTraceThickness() const;
    // The trace's vertex list for the current size, as the OpenGL pass uploads it (x, y pairs).
    const std::vector<float>& BuildVertices();

    const Look& GetLook() const { return mLook; }
    DataType GetDataType() const { return mType; }
    bool IsFeedbackShown() const { return mFeedbackShown; }
    const FeedbackTracerHistory& GetHistory() const { return mHistory; }
    // The number of trace redraws asked for since construction (tests count them).
    int GetRedrawRequests() const { return mRedrawRequests; }

private:
    void RequestTraceRedraw();
    void PaintGrid(juce::Graphics& g, float w, float h) const;
    void PaintMarks(juce::Graphics& g, float w, float h, float t) const;
    // The trace's points in the area's pixels, y upwards, as the OpenGL pass draws them.
    std::vector<juce::Point<float>> TracePoints(float h);
    void PaintTrace(juce::Graphics& g, float w, float h);
    // A new frame of whichever pass draws the trace.
    void Redraw();

    Look mLook;
    DataType mType;
    FeedbackTracerHistory mHistory;
    bool mFeedbackShown = true;
    std::chrono::steady_clock::time_point mLastFrame;
    float mElapsed = 0.0f;
    float mTimePhase = 0.0f;
    std::vector<float> mSamples;
    std::vector<float> mVertices;
    int mRedrawRequests = 0;
};

// The alpha byte times k (rounded to the nearest, ties to even, at most 255); red, green and blue
// unchanged.
juce::Colour DimmedColour(juce::Colour colour, float k);

} // namespace Norvane::JuceNorvaneLib::Widgets
