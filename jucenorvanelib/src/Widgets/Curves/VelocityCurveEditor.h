#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "Widgets/Curves/BasicCurveEditor.h"
#include "Widgets/Curves/ParamListGesture.h"
#include "Widgets/Curves/VelocityCurveLayout.h"
#include "Widgets/Curves/VelocityMarkers.h"

#include <juce_events/juce_events.h>

namespace Norvane::JuceNorvaneLib::Widgets {

// The breakpoint curve of an input velocity (x) to an output value (y, upwards) kept in
// parameters ("velocitycurveeditor"): the point count and one (x, y) pair per point, written in
// steps of 1/127 after every user edit and followed when they change. 128 indicator parameters
// draw the velocities being played as fading lines under the curve.
//
// A press, its drag and its release are one undo step and one host gesture per parameter
// written; the action ends on release, when the editor is hidden and when it is destroyed. A
// count beyond the pairs is read as the most points the pairs hold.
//
// Thread: the message thread only.
class VelocityCurveEditor : public BasicCurveEditor, public DeclarativeUI::IViewControlled,
                            private IVelocityCurveFollower,
                            private juce::Timer
{
public:
    VelocityCurveEditor(const std::string& name, const Options& options,
                        DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids);
    ~VelocityCurveEditor() override;

    // Throws CException for a list without its 128 indicators, count and two or more pairs, or
    // with an odd number of pair ids.
    static std::unique_ptr<VelocityCurveEditor> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    void SetUndoSystem(ParamListGesture::UndoSystemGetter undo) { mGesture.SetUndoSystem(std::move(undo)); }

    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void OnPointDragged(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointPressed(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointReleased(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    // One fading step of the markers (a test runs it instead of waiting).
    void timerCallback() override;

    void WriteCurveToParameters();
    const VelocityCurveLayout& GetLayout() const { return mLayout; }
    const VelocityMarkers& GetMarkers() const { return mMarkers; }
    bool IsFading() const { return isTimerRunning(); }
    bool IsEditing() const { return mGesture.IsOpen(); }

private:
    float Read(std::uint32_t id);
    void FollowPoint(int point) override;
    void FollowCount() override;
    void StartFading() override;

    VelocityCurveLayout mLayout;
    VelocityMarkers mMarkers;
    ParamListGesture mGesture;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
