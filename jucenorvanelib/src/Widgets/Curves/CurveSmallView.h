#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A read-only view ("curve-small-view") of a curve data parameter: N 32-bit floats in -1..+1 (+1 at
// the top), drawn as a polyline, optionally quantized to steps ("Quantization"), with a fading trail
// behind a moving position ("Tracking", hidden while "Active" is not above 0) and the remanence
// traces of up to 32 moving positions ("Remanence": 32 traces of M floats, M = bytes / 128, each a
// current position then earlier ones, newest first; 0 or -1 is an inactive trace).
//
// The engine's feedback is not trusted: positions outside the curve are clamped (tracking) or
// skipped (remanence traces), non-finite values read as 0, and a curve of fewer than two points is
// refused when the children are loaded.
//
// Thread: the message thread only.
class CurveSmallView : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    struct Roles
    {
        std::uint32_t mCurve = kNoParam;
        std::uint32_t mTracking = kNoParam;
        std::uint32_t mRemanence = kNoParam;
        std::uint32_t mQuantization = kNoParam;
        std::uint32_t mActive = kNoParam;
    };
    static constexpr int kTraces = 32;

    CurveSmallView(const std::string& name, const std::vector<std::uint32_t>& ids,
                   const std::vector<std::string>& titles, std::uint32_t colour,
                   DeclarativeUI::IParameterControllerGenerator* generator);
    ~CurveSmallView() override;

    static std::unique_ptr<CurveSmallView> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    // Throws CException without a curve parameter or with fewer than two points.
    void UpdateAfterChildrenLoading() override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;

    bool IsCurveParamDataValid();
    void UpdateRemanence();
    // The curve's values (empty while the data is invalid) and the value shown at point i.
    std::vector<float> ReadCurve();
    float ShownValue(const std::vector<float>& curve, int i) const;
    // The pixel height of a value.
    float YOf(float value) const;

    const Roles& GetRoles() const { return mRoles; }
    int GetNbPoints() const { return mNbPoints; }
    int GetTraceLength() const { return mTraceLength; }
    int GetQuantizationSteps() const { return mQuantizationSteps; }
    const std::vector<int>& GetAges() const { return mAges; }
    int GetDirection() const { return mDirection; }
    bool IsCurveVisible() const { return mCurveVisible; }
    const juce::Path& GetCurvePath() const { return mCurvePath; }
    const std::vector<juce::Path>& GetRemanenceTrails() const { return mRemanenceTrails; }
    const juce::Path& GetRemanenceDots() const { return mRemanenceDots; }
    const juce::ColourGradient& GetTrailGradient() const { return mTrailGradient; }

protected:
    float Value(std::uint32_t id) { return GetParameterController(static_cast<int>(id))->GetValue(); }
    void ReadQuantization();
    void UpdateTracking();
    void StrokeRemanence(juce::Graphics& g, float width) const;

    Roles mRoles;
    juce::Path mCurvePath;
    std::vector<juce::Path> mRemanenceTrails;
    juce::Path mRemanenceDots;
    int mNbPoints = 0;
    float mHalfSpan = 0.0f;
    int mTraceLength = 0;
    int mQuantizationSteps = 0;
    std::vector<int> mAges;
    int mDirection = 0;
    int mLastTrackIndex = 0;
    int mLoadHeight = 0;
    juce::Colour mColour;
    juce::Colour mBrightColour;
    juce::ColourGradient mTrailGradient;
    bool mCurveVisible = true;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
