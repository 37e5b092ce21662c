#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// How the points of one editor look, read once from the editor's element and copied into each
// point. An unset fill or ring colour (transparent white) means: the point colour.
struct DraggablePointStyle
{
    static constexpr juce::uint32 kUnset = 0x00FFFFFF;
    enum class Shape
    {
        Circle,
        Square
    };

    Shape mShape = Shape::Circle;
    bool mFilled = false;
    juce::Colour mColour{0xFFFFFFFF};
    juce::Colour mFillColour{kUnset};
    juce::Colour mRingColour{kUnset};
    bool mCircled = false;
    std::string mImagePath;
    bool mShowImage = false;
    bool mOnlyOnHover = false;
    bool mShadow = false;
    juce::Colour mShadowColour{0xFF000000};
    // Multiples of the point's diameter.
    float mShadowSize = 0.0f;
    float mShadowX = 0.0f;
    float mShadowY = 0.0f;
    // Pixels at the nominal box size.
    float mBorderThickness = 2.0f;
    juce::Colour mDotColour{0x00000000};
    // A fraction of the point's diameter.
    float mDotSize = 0.0f;
    bool mFlatDesign = false;
};

// A handle that the user drags over a point editor, one per breakpoint. It holds no value: its
// owner (the editor) places it, turns the positions it reports into values and moves it back.
// Hovering grows it and leaving shrinks it again, 1 px every 20 ms.
//
// Thread: the message thread only.
class DraggablePoint : public DeclarativeUI::SmartComponent, private juce::Timer
{
public:
    // The editor that owns the points; it must also be a component, whose size limits every
    // position a point reports.
    class Owner
    {
    public:
        virtual ~Owner() = default;

        // The point's proposed centre (owner coordinates, within the owner) during a drag.
        virtual void OnPointDragged(DraggablePoint& point, int index, juce::Point<int> centre,
                                    const juce::MouseEvent& e) = 0;
        virtual void OnPointReleased(DraggablePoint&, int /*index*/, juce::Point<int> /*centre*/,
                                     const juce::MouseEvent&)
        {
        }
        virtual void OnPointPressed(DraggablePoint&, int /*index*/, juce::Point<int> /*centre*/,
                                    const juce::MouseEvent&)
        {
        }
        virtual void OnPointDoubleClicked(DraggablePoint&, int /*index*/, const juce::MouseEvent&) {}
        virtual void OnPointEntered(DraggablePoint&, int /*index*/, const juce::MouseEvent&) {}
        virtual void OnPointExited(DraggablePoint&, int /*index*/, const juce::MouseEvent&) {}
        virtual void OnPointWheelMoved(DraggablePoint&, int /*index*/, const juce::MouseEvent&,
                                       const juce::MouseWheelDetails&)
        {
        }
        // The horizontal position of the editor's last point relative to the editor's width; 0 for
        // editors that have no such point.
        virtual float GetLastPointPosition() const { return 0.0f; }

        // The point style from the editor's element, or its "predefined-style": "pt-shape",
        // "pt-color", "pt-fill", "pt-img", ... Throws what the style and colour readers throw.
        void ReadPointAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);

        DraggablePointStyle mPointStyle;
    };

    static constexpr int kDefaultBoxSize = 26;
    static constexpr float kIdleDiameter = 10.4f;
    static constexpr float kHoverDiameter = 15.6f;
    static constexpr float kRingDiameter = 23.4f;

    // A box of boxSize centred on position (owner coordinates); a null owner reports nowhere.
    explicit DraggablePoint(const std::string& name, Owner* owner = nullptr, int index = 0,
                            juce::Point<int> position = {}, int boxSize = kDefaultBoxSize);
    ~DraggablePoint() override;

    void ApplyOwnerStyle(const DraggablePointStyle& style);
    const DraggablePointStyle& GetStyle() const { return mStyle; }

    // Each repaints only when the value changes.
    void SetFilled(bool filled);
    void SetFillColour(juce::Colour colour);
    void SetCircled(bool circled);
    void SetColour(juce::Colour colour);
    void SetShowImage(bool show);
    void SetBorderThickness(float thickness) { mStyle.mBorderThickness = thickness; }
    // A highlighted point (its editor's selection) is drawn as if under the mouse.
    void SetHighlighted(bool highlighted);
    bool IsHighlighted() const { return mHighlighted; }

    int GetIndex() const { return mIndex; }
    // A label drawn over the point in its colour (a step number, a marker name); off until an
    // owner shows one.
    void SetLabel(const std::string& text, bool shown);
    bool IsLabelShown() const { return mLabelShown; }
    // Editors that keep their points sorted renumber them after an insertion or removal.
    void SetIndex(int index) { mIndex = index; }
    // The position as fractions of the owner's size; owners keep it up to date.
    juce::Point<float> GetRelativePosition() const { return mRelativePosition; }
    void SetRelativePosition(juce::Point<float> position) { mRelativePosition = position; }

    // The drawn diameter in pixels.
    float GetPointSize() const { return mDiameter; }
    void SetPointSize(float size) { mDiameter = size; }
    bool IsAnimating() const { return isTimerRunning(); }

    // The point's centre when the mouse went down; a drag moves the point to this origin plus the
    // mouse movement.
    juce::Point<int> GetDragOrigin() const { return mDragOrigin; }
    void SetDragOrigin(juce::Point<int> origin) { mDragOrigin = origin; }

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool hitTest(int x, int y) override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    // One step of the hover animation (the 20 ms timer).
    void timerCallback() override;

private:
    float Scale() const;
    juce::Point<int> BoxCentre() const;
    juce::Point<int> LimitToOwner(juce::Point<int> p) const;
    void PaintShadow(juce::Graphics& g, float d) const;
    void PaintCircle(juce::Graphics& g, juce::Colour outline, juce::Colour fill, float d, float t) const;
    void PaintLabel(juce::Graphics& g, juce::Colour colour, float d);

    Owner* mOwner;
    int mIndex;
    juce::Point<int> mDragOrigin;
    juce::Point<float> mRelativePosition{1.0f, 1.0f};
    int mBoxSize;
    float mDiameter = 0.0f;
    DraggablePointStyle mStyle;
    bool mGrowing = false;
    bool mShrinking = false;
    bool mHighlighted = false;
    bool mLabelShown = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
