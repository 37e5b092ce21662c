#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "Widgets/Curves/DeprecatedBasicCurveEditor.h"
#include "Widgets/Curves/ParamListGesture.h"
#include "Widgets/Curves/VelocityCurveFiles.h"
#include "Widgets/Curves/VelocityCurveLayout.h"
#include "Widgets/Curves/VelocityMarkers.h"

#include <juce_events/juce_events.h>

#include <rapidxml/rapidxml.hpp>

namespace Norvane::JuceNorvaneLib::Widgets {

// The first-generation velocity curve editor ("velocitycurveeditor" in the parts of instruments
// made with it): the parameter list, markers and refusals of VelocityCurveEditor over the
// first-generation points, writing each point's position as the fraction of the free travel
// (left / (width - point), 1 - top / (height - point)) without steps. It also takes a curve read
// from a velocity-curve file, which reaches the parameters as one undo step.
//
// A press, its drag and its release are one undo step and one host gesture per parameter; the
// action ends on release, when the editor is hidden and when it is destroyed.
//
// Thread: the message thread only.
class DeprecatedVelocityCurveEditor : public DeprecatedBasicCurveEditor,
                                      public DeclarativeUI::IViewControlled,
                                      private IVelocityCurveFollower,
                                      private juce::Timer
{
public:
    DeprecatedVelocityCurveEditor(const std::string& name, const Options& options,
                                  DeclarativeUI::IParameterControllerGenerator* generator,
                                  const std::vector<std::uint32_t>& ids);
    ~DeprecatedVelocityCurveEditor() override;

    // Throws CException as VelocityCurveEditor::Create does.
    static std::unique_ptr<DeprecatedVelocityCurveEditor> Create(const rapidxml::xml_node<>& node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared);
    void SetUndoSystem(ParamListGesture::UndoSystemGetter undo) { mGesture.SetUndoSystem(std::move(undo)); }

    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void OnPointDragged(int index, juce::Point<int> topLeft) override;
    void OnPointPressed(int index, const juce::MouseEvent& e) override;
    void OnPointReleased(int index) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void timerCallback() override;

    void WriteCurveToParameters();
    // Replaces the points by a curve's (x to the right, y upwards, 0..1) and writes them as one
    // undo step; fewer than two points or more than the pairs hold are refused.
    bool LoadPoints(const std::vector<VelocityCurveFiles::Point>& points);
    std::vector<VelocityCurveFiles::Point> GetCurvePoints() const;
    const VelocityMarkers& GetMarkers() const { return mMarkers; }
    bool IsEditing() const { return mGesture.IsOpen(); }

private:
    float Read(std::uint32_t id);
    void FollowPoint(int point) override;
    void FollowCount() override;
    void StartFading() override;
    juce::Point<int> TopLeftOf(float x, float y) const;

    VelocityCurveLayout mLayout;
    VelocityMarkers mMarkers;
    ParamListGesture mGesture;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
