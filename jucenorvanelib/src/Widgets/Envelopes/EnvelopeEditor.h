#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A compact five-point envelope ("envelopeeditor") whose
// handles are dragged to edit eleven parameters by role: the levels of points 0..4 (roles 0, 2, 4,
// 6, 8), the times of stages 1..4 (1, 3, 5, 7), a time of stage 4 shown instead of role 7 while the
// mode (role 10) is not 0 (role 9). Point k sits at the sum of the stage times before it; a fixed
// plateau of 0.2 follows point 3, drawn flat at its level (the sustain held). The view spans
// -0.05 .. 4.24 in time (with "fit-times" the envelope's own length) and -0.03 .. 1.03 in level.
//
// A role may be unbound ("-1" in the list): an unbound level is a constant ("level-0", "level-2",
// "level-4", ... attributes; 0 by default, 1 for point 1) and is not dragged, an unbound time is 0,
// an unbound mode is 0. A drag writes time and level of the held point as one host gesture per
// parameter, which ends at the release whatever happened meanwhile (the widget disabled, hidden or
// destroyed mid-drag).
//
// Thread: the message thread only.
class EnvelopeEditor : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int kRoles = 11;
    static constexpr int kPoints = 5;
    static constexpr float kPlateau = 0.2f;

    struct Settings
    {
        std::array<std::uint32_t, kRoles> mIds{};
        bool mLastLevelLocked = false;
        std::uint32_t mLineColour = 0;
        // Divisors of a drag in value units: -1 follows the pointer, -5 a fifth as fast.
        int mPrecision = -1;
        int mFinePrecision = -5;
        // The levels of points 0..4 used for unbound level roles.
        std::array<float, kPoints> mConstantLevels{0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
        // "fit-times": the view spans the envelope's own length (refitted while no point is held)
        // rather than the four stages' whole range, so that short envelopes fill it.
        bool mFitTimes = false;
    };

    // Throws CException for a precision of 0 (a drag would divide by it).
    EnvelopeEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const Settings& settings);
    ~EnvelopeEditor() override;

    // Throws CException unless "param" names exactly eleven roles.
    static std::unique_ptr<EnvelopeEditor> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    void OnParamValueChanged(std::uint32_t paramId) override;
    void resized() override;
    void visibilityChanged() override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // Point k (0..4) in value units, as drawn.
    juce::Point<float> GetPoint(int k) const { return mPoints[static_cast<std::size_t>(k)]; }
    // Value units to pixels and the pointer's pixels to value units.
    juce::Point<int> ToPixel(juce::Point<float> value) const;
    juce::Point<float> ToValue(juce::Point<float> pixel) const;
    // The held point (0..4), -1 when none.
    int GetHeldPoint() const { return mHeld; }
    int GetHandleSize() const { return mHandleSize; }

private:
    bool IsBound(int role) const { return mSettings.mIds[static_cast<std::size_t>(role)] != kNoParam; }
    float Read(int role) const;
    void Write(int role, float value);
    float LevelOf(int point) const;
    void Refresh();
    void EndGesture();
    bool Blocked() const { return IsDisabledInTree() && !GetReactToMouseWhenDisabled(); }
    // From point 0 (the path's current end) through points 1..3, then the curve to point 4.
    void AppendCurve(juce::Path& path) const;

    Settings mSettings;
    std::array<juce::Point<float>, kPoints> mPoints{};
    int mHeld = -1;
    int mPrecisionInUse = -1;
    juce::Point<float> mPressedAt;
    float mStartTime = 0.0f;
    float mStartLevel = 0.0f;
    int mHandleSize = 0;
    float mTimeSpan = 4.29f;
    // The parameters whose host gestures the current drag began, in order.
    std::array<int, 2> mGestureRoles{-1, -1};
};

} // namespace Norvane::JuceNorvaneLib::Widgets
