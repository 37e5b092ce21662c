#pragma once

#include "DeclarativeUI/SmartComponent.h"

namespace Norvane::JuceNorvaneLib::Widgets {

// A bend handle's colour moved toward white by two sevenths of the distance, alpha kept.
juce::Colour LightenedHandleColour(juce::Colour colour);

// A handle between two points of an editor's curve that the user drags up or down to bend the
// segment (the press hides the cursor and frees the drag from the screen edges; the release puts
// the cursor back on the handle); a double-click straightens it. The owner holds the bend
// parameter: the handle only computes the new bend and reports it.
//
// Thread: the message thread only.
class BendableSegment : public DeclarativeUI::SmartComponent
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;

        // The y (owner pixels) of the curve's level at the start of segment index; index + 1 gives
        // its end.
        virtual int GetSegmentLevelY(int index) = 0;
        // Writes the segment's bend into its curve parameter.
        virtual void SetSegmentBend(int index, float bend) = 0;
        // Places the handle on the bent curve again and repaints.
        virtual void UpdateSegmentPosition(int index) = 0;
        virtual void OnSegmentBendReset(int /*index*/, bool /*reset*/) {}
        // The largest bend magnitude allowed.
        virtual float GetMaxTension() = 0;
        // Owners compute the bend with ComputeDraggedBend and apply it.
        virtual void OnSegmentDragged(BendableSegment& segment, int index, juce::Point<int> position,
                                      const juce::MouseEvent& e) = 0;
        virtual void OnSegmentReleased(BendableSegment&, int /*index*/, juce::Point<int> /*position*/,
                                       const juce::MouseEvent&)
        {
        }
        virtual void OnSegmentPressed(BendableSegment&, int /*index*/, juce::Point<int> /*position*/,
                                      const juce::MouseEvent&)
        {
        }
    };

    static constexpr int kWidth = 26;
    static constexpr int kHeight = 38;

    BendableSegment(const std::string& name, Owner& owner, int index);
    ~BendableSegment() override;

    // The bend after a drag that has moved offset px (mouse y minus press y, rounded) since the
    // press: each pixel since the last call moves log(1 + |bend|) by 1/50 (1/500 when fine, with
    // Ctrl or the right button), upward lifting the segment's middle whichever way it runs;
    // limited to +-GetMaxTension. Stores and returns it.
    float ComputeDraggedBend(bool fine, int offset);
    // The offset of a drag event as ComputeDraggedBend takes it.
    static int DragOffset(const juce::MouseEvent& e);

    float GetBend() const { return mBend; }
    void SetBend(float bend) { mBend = bend; }
    int GetIndex() const { return mIndex; }
    void SetIndex(int index) { mIndex = index; }
    void SetColour(juce::Colour colour) { mColour = colour; }
    juce::Colour GetColour() const { return mColour; }
    void SetArrowsOnlyOnHover(bool on) { mArrowsOnlyOnHover = on; }
    // Whether the press freed the pointer and the release has not put it back yet.
    bool IsPointerFreed() const { return mPointerFreed; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void PaintBackground(juce::Graphics& g) override;

private:
    void ReleasePointer();

    juce::Colour mColour{0x00000000};
    Owner& mOwner;
    int mIndex;
    float mBend = 0.0f;
    int mDragAnchor = 0;
    bool mArrowsOnlyOnHover = false;
    bool mPointerFreed = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
