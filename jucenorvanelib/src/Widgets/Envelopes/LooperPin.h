#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// How a loop region and its two pins look and which loops are allowed ("pin-size" as a fraction
// of the editor height, "pin-color", "loop-color", "support-empty-loop", "loop-on-last-point",
// "pin-line-size").
struct LooperPinAttributes
{
    float mPinSize = 0.07f;
    juce::Colour mPinColour{0xFFFFFFFF};
    juce::Colour mLoopColour{0xFFFF0000};
    // The loop start and the sustain point may be the same point.
    bool mSupportEmptyLoop = false;
    // The sustain point may be the last point.
    bool mLoopOnLastPoint = false;
    float mPinLineSize = 1.77f;

    // Absent attributes keep their values. Throws what the colour and boolean readers throw.
    void ReadAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);
};

// A transparent square handle that the user drags sideways to move a loop boundary; its owner
// places it and draws it (DrawLoop).
//
// Thread: the message thread only.
class LooperPin : public DeclarativeUI::SmartComponent
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void PinDragStarted(int pinId) = 0;
        virtual void PinDragEnded(int pinId) = 0;
        // The pin's proposed position: its place at the press plus the mouse movement.
        virtual void PinDragged(int pinId, juce::Point<int> position) = 0;
    };

    static constexpr int kStart = 0;
    static constexpr int kEnd = 1;

    LooperPin(const std::string& name, int pinId, Owner& owner);

    int GetPinId() const { return mPinId; }
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    int mPinId;
    Owner& mOwner;
    juce::Point<int> mDragOrigin;
};

struct LooperPins
{
    std::unique_ptr<LooperPin> mStart;
    std::unique_ptr<LooperPin> mEnd;
};

// The loop band between the start pin's left edge and the end pin's right edge, its two lines and
// the two pin triangles.
void DrawLoop(const LooperPinAttributes& attributes, const LooperPin& start, const LooperPin& end, juce::Graphics& g,
              float height, float yOffset);

} // namespace Norvane::JuceNorvaneLib::Widgets
