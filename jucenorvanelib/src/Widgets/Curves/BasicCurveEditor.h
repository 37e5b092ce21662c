#pragma once

#include "Widgets/Curves/BreakpointCurveEditorBase.h"
#include "Widgets/DraggablePoint.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A breakpoint curve ("basiccurveeditor"): an ordered chain of draggable points joined by lines,
// drawn glowing in the foreground colour over a gradient fill. A left click on empty space adds a
// point (at most 32) and drags it at once; a right or Ctrl click removes an inner point; the
// first and last points stay. The plain editor keeps its curve on screen only; the velocity curve
// editor stores it in parameters through the virtual operations below.
//
// Points are ordered by the x of their centres and their index is their position; coordinates
// are the editor's pixels, y downwards. The points' look is the editor's "bg-image" and
// "bg-image-hover".
//
// Thread: the message thread only.
class BasicCurveEditor : public BreakpointCurveEditorBase<DraggablePoint>, public DraggablePoint::Owner
{
public:
    static constexpr int kDefaultBaseSize = 50;

    BasicCurveEditor(const std::string& name, const Options& options);
    ~BasicCurveEditor() override;

    // "firstxaxisfixed" and "lastxaxisfixed" are on only as "1"; "gap-size" a decimal integer,
    // anything else 0. Read from the element itself, never its style.
    static Options ReadOptions(const rapidxml::xml_node<>& node);
    static std::unique_ptr<BasicCurveEditor> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // ---- DraggablePoint::Owner ----
    void OnPointDragged(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointPressed(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;

    // A point centred at (x, y) pixels, inserted after every point at or left of x; its index.
    // Neither clamps nor checks the maximum.
    // The reset curve is the points at pixels (0, 1) and (1, 0), placed (pinned ends move to the edges).
    int AddPoint(float x, float y) override;
    // Inner points only.
    virtual void RemovePoint(int index);
    // Centres point index at (x, y) kept between its neighbours' centres and within the editor.
    void PlacePoint(int index, int x, int y);

    juce::Point<int> CentreOf(int index) const;
    std::vector<CurveMaths::Pixel> Centres() const override;

protected:
    void PlaceAllPoints() override;
    void DeleteAllPoints() override;
    void ScalePoint(DraggablePoint& point, int index, int size, juce::Rectangle<int> lastBounds) override;
    // Moves the point so that its centre is at (x, y), its relative position stored.
    void CentrePoint(DraggablePoint& point, int x, int y);
    // A left click on empty space added a point (the velocity editor then writes its parameters).
    bool IsAddClick(const juce::MouseEvent& e) const;

private:
    int mDragged = -1;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
