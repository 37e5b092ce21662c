#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A path of five points in a diamond-shaped mixing field ("envelopemixer"): the unit square of
// each point's X and Y parameters turned by 45 degrees, so that its corners (left (0, 0), top
// (1, 0), right (1, 1), bottom (0, 1)) stand for four sources that the path blends. Dragging a
// point writes its X and Y and, with "compute-coeff", the four corner weights of the point
// (parameters 10..13: left, top, right, bottom, summing to 1). Segments are highlighted through
// the slots "segment-N-hl" / "segment-N-no-hl" (N = 1..4, segment N joins points N-1 and N).
//
// A drag is one host gesture on X and one on Y, which end at the release whatever happened
// meanwhile (the widget disabled, hidden or destroyed mid-drag).
//
// Thread: the message thread only.
class EnvelopeMixer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int kPoints = 5;
    static constexpr int kSegments = 4;
    static constexpr int kCoordinates = 2 * kPoints;
    static constexpr int kCoefficients = 4;
    static constexpr int kImages = 2 * kPoints;
    // The squared distance in value units within which a press takes the nearest point.
    static constexpr float kReach = 0.013f;

    struct Settings
    {
        // X0, Y0, ... X4, Y4, then the four coefficients with mComputeCoefficients.
        std::vector<std::uint32_t> mIds;
        // The prefix of the point images "<prefix>kOff.png" (held) and "<prefix>kOn.png"; empty: none.
        std::string mImagePrefix;
        // Divisors of a drag in value units: -1 follows the pointer, -5 a fifth as fast.
        int mPrecision = -1;
        int mFinePrecision = -5;
        bool mComputeCoefficients = false;
        std::uint32_t mLineColour = 0;
        std::uint32_t mHighlightColour = 0;
    };

    // Throws CException for an unbound coordinate, a list too short for the coefficients, a
    // precision of 0 or an image that cannot be found.
    EnvelopeMixer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const Settings& settings);
    ~EnvelopeMixer() override;

    static std::unique_ptr<EnvelopeMixer> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    // The field's transform: values (X, Y) to the unit view (x', y') and back.
    static juce::Point<float> ToField(juce::Point<float> value);
    static juce::Point<float> FromField(juce::Point<float> field);
    // Values to pixels as drawn, and the pointer's pixels to values.
    juce::Point<int> ToPixel(juce::Point<float> value) const;
    juce::Point<float> ToValue(juce::Point<float> pixel) const;

    juce::Point<float> GetPoint(int k) const { return mPoints[static_cast<std::size_t>(k)]; }
    int GetHeldPoint() const { return mHeld; }
    bool IsSegmentHighlighted(int segment) const { return mHighlighted[static_cast<std::size_t>(segment - 1)]; }
    // The first highlighted segment (1..4), 0 when none: the only one drawn highlighted.
    int GetDrawnHighlight() const;
    // The image key of point k as drawn now: "img-path" + 2k while held, + 2k + 1 otherwise.
    std::string GetPointImageKey(int k) const;
    juce::Point<float> GetHandleRatios() const { return mHandleRatios; }
    // The corner weights (left, top, right, bottom) of a point.
    static std::array<float, kCoefficients> BlendCoefficients(juce::Point<float> value);

    void OnParamValueChanged(std::uint32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    void visibilityChanged() override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    bool IsBound(std::size_t index) const
    {
        return index < mSettings.mIds.size() && mSettings.mIds[index] != kNoParam;
    }
    float Read(std::size_t index);
    void Write(std::size_t index, float value);
    void Refresh();
    void AttachImages();
    void EndGesture();
    bool Blocked() const { return IsDisabledInTree() && !GetReactToMouseWhenDisabled(); }

    Settings mSettings;
    std::array<juce::Point<float>, kPoints> mPoints{};
    std::array<bool, kSegments> mHighlighted{};
    juce::Point<float> mHandleRatios;
    int mHeld = -1;
    int mPrecisionInUse = -1;
    juce::Point<float> mPressedAt;
    juce::Point<float> mStart;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
