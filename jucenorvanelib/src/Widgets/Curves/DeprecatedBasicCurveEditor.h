#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Curves/BasicCurveEditor.h"
#include "Widgets/Curves/BreakpointCurve.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// The first generation of the breakpoint curve editor, kept for the instruments whose interfaces
// were made with it: the same curve, attributes and drawing as BasicCurveEditor, but its points
// are placed by their top-left corners within the editor, a click adds a point centred on the
// pointer without dragging it, and its points are DeprecatedBasicPoints of its own. It deletes
// only the points it made.
//
// Thread: the message thread only.
class DeprecatedBasicCurveEditor : public DeclarativeUI::SmartComponent
{
public:
    class DeprecatedBasicPoint;
    using Options = BasicCurveEditor::Options;
    static constexpr int kMaxPoints = 32;
    static constexpr int kDefaultBaseSize = 40;

    DeprecatedBasicCurveEditor(const std::string& name, const Options& options);
    ~DeprecatedBasicCurveEditor() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;

    virtual void OnPointDragged(int index, juce::Point<int> topLeft);
    virtual void OnPointPressed(int index, const juce::MouseEvent& e);
    virtual void OnPointReleased(int /*index*/) {}
    // A point whose top-left is (fx, fy) of the free travel (width and height less a point).
    virtual void AddPoint(float fx, float fy);
    virtual void RemovePoint(int index);
    virtual void UpdatePaths();
    // Two points, at the bottom-left and the top-right corners.
    virtual void ResetPoints();
    // Puts point index's top-left at (left, top), kept between its neighbours and within the editor.
    void PlacePoint(int index, int left, int top);

    int GetPointCount() const { return static_cast<int>(mPoints.size()); }
    int GetMaxPoints() const { return mMaxPoints; }
    DeprecatedBasicPoint* GetPointAt(int index) const;
    std::vector<CurveMaths::Pixel> Centres() const;
    const BreakpointCurve::Paths& GetPaths() const { return mPaths; }
    // The side of a point at the current height.
    int PointSize() const;
    bool HasChangedSinceLoad() const { return mChangedSinceLoad; }
    void SetChangedSinceLoad(bool changed) { mChangedSinceLoad = changed; }

protected:
    void SetMaxPoints(int maxPoints) { mMaxPoints = maxPoints; }
    void PlaceAllPoints();
    void DeleteAllPoints();
    bool IsRemoveClick(const juce::MouseEvent& e) const;
    bool IsAddClick(const juce::MouseEvent& e) const;

private:
    void Renumber();

    Options mOptions;
    int mMaxPoints = kMaxPoints;
    int mReferenceHeight = 0;
    int mBaseSize = kDefaultBaseSize;
    juce::Rectangle<int> mLastBounds;
    bool mChangedSinceLoad = true;
    BreakpointCurve::Paths mPaths;
    std::deque<std::unique_ptr<DeprecatedBasicPoint>> mPoints;
};

// A point of the first-generation editor: a press tells the editor (which may remove it), a drag
// moves its top-left by the pointer's movement (whole pixels, within the editor) through the
// editor, and while pressed it shows the editor's "bg-image-hover".
class DeprecatedBasicCurveEditor::DeprecatedBasicPoint : public DeclarativeUI::SmartComponent
{
public:
    DeprecatedBasicPoint(const std::string& name, DeprecatedBasicCurveEditor& owner, int index);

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
