#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Curves/BreakpointCurveEditorBase.h"

#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

class DeprecatedBasicCurveEditorPoint;

// The first generation of the breakpoint curve editor, kept for the instruments whose interfaces
// were made with it: the same curve, attributes and drawing as BasicCurveEditor (what both share
// is BreakpointCurveEditorBase), but its points are placed by their top-left corners within the
// editor, a click adds a point centred on the pointer without dragging it, and its points are
// DeprecatedBasicPoints of its own. It deletes only the points it made.
//
// Thread: the message thread only.
class DeprecatedBasicCurveEditor : public BreakpointCurveEditorBase<DeprecatedBasicCurveEditorPoint>
{
public:
    using DeprecatedBasicPoint = DeprecatedBasicCurveEditorPoint;
    static constexpr int kDefaultBaseSize = 40;

    DeprecatedBasicCurveEditor(const std::string& name, const Options& options);
    ~DeprecatedBasicCurveEditor() override;

    void mouseDown(const juce::MouseEvent& e) override;

    virtual void OnPointDragged(int index, juce::Point<int> topLeft);
    virtual void OnPointPressed(int index, const juce::MouseEvent& e);
    virtual void OnPointReleased(int /*index*/) {}
    // A point whose top-left is (fx, fy) of the free travel (width and height less a point); its
    // index. The reset curve is the bottom-left and the top-right corners.
    int AddPoint(float fx, float fy) override;
    virtual void RemovePoint(int index);
    // Puts point index's top-left at (left, top), kept between its neighbours and within the editor.
    void PlacePoint(int index, int left, int top);

    std::vector<CurveMaths::Pixel> Centres() const override;

protected:
    void PlaceAllPoints() override;
    void ScalePoint(DeprecatedBasicPoint& point, int index, int size, juce::Rectangle<int> lastBounds) override;
    bool IsAddClick(const juce::MouseEvent& e) const;
};

// A point of the first-generation editor: a press tells the editor (which may remove it), a drag
// moves its top-left by the pointer's movement (whole pixels, within the editor) through the
// editor, and while pressed it shows the editor's "bg-image-hover".
class DeprecatedBasicCurveEditorPoint : public DeclarativeUI::SmartComponent
{
public:
    DeprecatedBasicCurveEditorPoint(const std::string& name, DeprecatedBasicCurveEditor& owner, int index);

    int GetIndex() const { return mIndex; }
    void SetIndex(int index) { mIndex = index; }
    bool IsPressed() const { return mPressed; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void PaintBackground(juce::Graphics& g) override;

private:
    DeprecatedBasicCurveEditor& mOwner;
    int mIndex;
    juce::Point<int> mPressTopLeft;
    bool mPressed = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
