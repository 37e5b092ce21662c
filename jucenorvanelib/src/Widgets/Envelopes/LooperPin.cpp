/*
 * Turns mouse drags on a loop handle into position proposals for its owner, reads the loop's look
 * and limits from XML, and draws the finished loop. A pin never moves itself: it remembers where
 * it was at the press, reports start, movement and end to its Owner, and the owner decides where
 * it goes. DrawLoop then takes the loop's edges from wherever the two pins stand.
 */
#include "Widgets/Envelopes/LooperPin.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "LookAndFeel/NColour.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

void LooperPinAttributes::ReadAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const auto number = [&](const char* name, float current) {
        return XMLUtils::GetAttributeValue<float>(name, &node, style, shared.mVariables, current,
                                                  std::numeric_limits<float>::max());
    };
    const auto colour = [&](const char* name, juce::Colour current) {
        // The parser runs only on an attribute that was found, so it is never handed a null
        // pointer.
        const auto* found = XMLUtils::FindAttributeOrStyle(name, &node, style);
        return found != nullptr ? LookAndFeel::NColour::ParseColourAttribute(found, shared) : current;
    };
    mPinSize = number("pin-size", mPinSize);
    mPinColour = colour("pin-color", mPinColour);
    mLoopColour = colour("loop-color", mLoopColour);
    mSupportEmptyLoop =
        XMLUtils::GetBoolAttributeValue("support-empty-loop", &node, style, mSupportEmptyLoop, shared.mVariables);
    mLoopOnLastPoint =
        XMLUtils::GetBoolAttributeValue("loop-on-last-point", &node, style, mLoopOnLastPoint, shared.mVariables);
    mPinLineSize = number("pin-line-size", mPinLineSize);
}

// Stores a reference to the owner, which has to stay alive as long as the pin does.
LooperPin::LooperPin(const std::string& name, int pinId, Owner& owner)
    : SmartComponent(name)
    , mPinId(pinId)
    , mOwner(owner)
{
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
}

void LooperPin::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("LooperPin::mouseDown", [&] {
        SmartComponent::mouseDown(e);
        mDragOrigin = getPosition();
        mOwner.PinDragStarted(mPinId);
    });
}

void LooperPin::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("LooperPin::mouseDrag", [&] {
        SmartComponent::mouseDrag(e);
        // Both positions are relative to the pin, so their difference is the whole movement since
        // the press, even if the owner has moved the pin meanwhile. It is therefore added to the
        // origin saved at the press: 100 plus 12.6 gives 113. Adding it to the current position
        // would count earlier steps twice.
        const juce::Point<float> moved = e.position - e.mouseDownPosition;
        mOwner.PinDragged(mPinId, mDragOrigin + juce::Point<int>(static_cast<int>(std::lround(moved.x)),
                                                                  static_cast<int>(std::lround(moved.y))));
    });
}

void LooperPin::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("LooperPin::mouseUp", [&] {
        SmartComponent::mouseUp(e);
        mOwner.PinDragEnded(mPinId);
    });
}

void DrawLoop(const LooperPinAttributes& a, const LooperPin& start, const LooperPin& end, juce::Graphics& g,
              float height, float yOffset)
{
    const float sx = static_cast<float>(start.getX()), w = static_cast<float>(start.getWidth()),
                h = static_cast<float>(start.getHeight());
    // Both pins are taken to be equally wide. A start at 40 and an end pin at 86, 14 wide, give a
    // loop from 40 to 100. The maximum keeps the width from going negative when the end pin lies
    // left of the start.
    const float ex = std::max(sx, static_cast<float>(end.getX()) + w);
    g.setColour(a.mLoopColour);
    g.fillRect(sx, yOffset + h / 2.0f, ex - sx, height);
    g.setColour(a.mPinColour);
    for (const float x : {sx, ex})
        g.drawLine(x, yOffset, x, 2.0f * yOffset + height, a.mPinLineSize);
    juce::Path triangles;
    // Each triangle stands on its boundary line and points into the loop.
    triangles.addTriangle(sx, yOffset, sx + w, yOffset + h / 2.0f, sx, yOffset + h);
    triangles.addTriangle(ex, yOffset, ex, yOffset + h, ex - w, yOffset + h / 2.0f);
    g.fillPath(triangles);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
