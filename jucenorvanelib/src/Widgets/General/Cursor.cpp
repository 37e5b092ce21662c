/*
 * Shows a parameter as a line that can be dragged along one axis, with an overlay on one side of
 * it and an optional selector child that follows it. A drag, on the line or on the selector, goes
 * through SetValueFromMouse and writes the parameter, not mValue; mValue changes only in
 * OnParamValueChanged, which then moves the line and repaints. UpdateSizes sets thickness and
 * cross size, and UpdateGeometry reads them to set positions, so the sizes must come first.
 */
#include "Widgets/General/Cursor.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "LookAndFeel/NColour.h"
#include "Widgets/EditGesture.h"

#include <CException.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Unlike std::clamp, this is defined when lo exceeds hi, which happens when the line or the
// selector is longer than the space between the margins. With lo 30 and hi 10, p = 20 gives 30 and
// p = 40 gives 10.
float Clamp(float p, float lo, float hi)
{
    return p < lo ? lo : std::min(hi, p);
}

} // namespace

Cursor::Cursor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               std::uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, {paramId}, this), ISmartComponentListener(name)
{
}

// A cursor destroyed in the middle of a drag gets no mouse up, so the unbounded mouse mode is
// ended here; the listener is removed so that the selector keeps no pointer to this object.
Cursor::~Cursor()
{
    ReleasePointer();
    if (mSelector != nullptr)
        mSelector->RemoveListener(this);
}

std::unique_ptr<Cursor> Cursor::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const auto& vars = shared.mVariables;
    const auto number = [&](const char* attribute, float fallback) {
        return XMLUtils::GetAttributeValue<float>(attribute, &node, style, vars, fallback, FLT_MAX);
    };
    // The fallback serves a missing attribute; one that is present is always parsed.
    const auto colour = [&](const char* attribute, juce::Colour fallback) {
        const auto* found = XMLUtils::FindAttributeOrStyle(attribute, &node, style);
        return found != nullptr ? LookAndFeel::NColour::ParseColourAttribute(found, shared) : fallback;
    };
    Options options;
    options.horizontal = XMLUtils::GetBoolAttributeValue("horizontal", &node, style, false, vars);
    options.marginTop = number("margin-top", 0.0f);
    options.marginBottom = number("margin-bottom", 0.0f);
    options.marginLeft = number("margin-left", 0.0f);
    options.marginRight = number("margin-right", 0.0f);
    options.thickness = number("cursor-thickness", 5.0f);
    options.colour = colour("cursor-color", juce::Colour(0xFF000000));
    options.cornerSize = number("cursor-corner-size", 0.0f);
    options.selectorHoverOnly = XMLUtils::GetBoolAttributeValue("selector-hover-only", &node, style, false, vars);
    options.selectorClampToEdges =
        XMLUtils::GetBoolAttributeValue("selector-clamp-to-edges", &node, style, false, vars);
    // The default has alpha 0, so the overlay is invisible unless a colour is given.
    options.overlayColour = colour("upper-overlay-color", juce::Colour(0x00FFFFFF));
    auto cursor = std::make_unique<Cursor>(name, parameters.mGenerator, parameters.mParamId);
    cursor->SetAttributes(options);
    return cursor;
}

// Only margins along the drag axis enter the geometry, so a positive margin across it is refused
// rather than silently ignored. The checks come before the assignment, so a throw leaves the
// previous options in place.
void Cursor::SetAttributes(const Options& options)
{
    const std::string name = getName().toStdString();
    if (options.horizontal && (options.marginTop > 0.0f || options.marginBottom > 0.0f))
        throw CException(name + ": you cannot use margin-top or margin-bottom attr if cursor drag direction is "
                                "horizontal",
                         "SetAttributes", __LINE__);
    if (!options.horizontal && (options.marginLeft > 0.0f || options.marginRight > 0.0f))
        throw CException(name + ": you cannot use margin-left or margin-right attr if cursor drag direction is "
                                "vertical",
                         "SetAttributes", __LINE__);
    mOptions = options;
}

juce::MouseCursor Cursor::ResizeCursor() const
{
    return mOptions.horizontal ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::UpDownResizeCursor;
}

void Cursor::mouseEnter(const juce::MouseEvent& e)
{
    SmartComponent::mouseEnter(e);
    setMouseCursor(ResizeCursor());
    if (mOptions.selectorHoverOnly && mSelector != nullptr)
        mSelector->setVisible(true);
}

void Cursor::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    setMouseCursor(juce::MouseCursor::NormalCursor);
    // Moving from the line onto the selector also counts as leaving this component, so the
    // selector is hidden only when the pointer is outside both.
    if (mSelector != nullptr && mOptions.selectorHoverOnly && !HitRegion().contains(e.position))
        mSelector->setVisible(false);
}

void Cursor::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    BeginDrag(e);
}

// Unbounded movement lets a drag go on past the screen edge. mDragging records that the mode is
// on, so that ReleasePointer can end it if no mouse up arrives. A press alone does not change the
// value.
void Cursor::BeginDrag(const juce::MouseEvent& e)
{
    e.source.enableUnboundedMouseMovement(true);
    mDragging = true;
}

void Cursor::ReleasePointer()
{
    if (!mDragging)
        return;
    mDragging = false;
    juce::Desktop::getInstance().getMainMouseSource().enableUnboundedMouseMovement(false);
}

void Cursor::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    // Hiding the component during a drag may mean its mouse up never comes, so the pointer is
    // released now.
    if (!isVisible())
        ReleasePointer();
}

void Cursor::mouseDrag(const juce::MouseEvent& e)
{
    SetValueFromMouse(e.position);
    SmartComponent::mouseDrag(e);
}

void Cursor::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    EndDrag(e);
}

void Cursor::EndDrag(const juce::MouseEvent& e)
{
    const juce::Point<int> centre = localPointToGlobal(mCursorBounds.getCentre()).roundToInt();
    const juce::Point<int> pointer = e.getScreenPosition();
    // The pointer is to reappear on the line along the drag axis and keep its own position across
    // it. For a horizontal cursor with the line's centre at screen x 300 and the pointer at (950,
    // 120), the target is (300, 120).
    const juce::Point<int> target =
        mOptions.horizontal ? juce::Point<int>(centre.x, pointer.y) : juce::Point<int>(pointer.x, centre.y);
    EndHiddenCursorDrag(e, target, true);
    mDragging = false;
}

// The union of the line and the selector, whether or not the selector is visible, so that hovering
// over the place of a hidden selector can bring it up. A selector without a size is left out.
juce::Rectangle<float> Cursor::HitRegion() const
{
    juce::Rectangle<float> region = mCursorBounds;
    if (mSelector != nullptr && mSelector->getWidth() > 0 && mSelector->getHeight() > 0)
    {
        const auto selector = mSelector->getBounds().toFloat();
        region = mCursorBounds.isEmpty() ? selector : mCursorBounds.getUnion(selector);
    }
    return region.isEmpty() ? mCursorBounds : region;
}

// Outside the region, clicks pass to what lies behind. JUCE searches the children only where the
// parent's hitTest succeeds, so without the selector in the region its parts beyond the line would
// get no mouse events. The right and bottom edges are exclusive.
bool Cursor::hitTest(int x, int y)
{
    const juce::Rectangle<float> r = HitRegion();
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    return r.getX() <= fx && fx < r.getRight() && r.getY() <= fy && fy < r.getBottom();
}

void Cursor::UpdateAfterChildrenLoading()
{
    // The selector is optional and found by name; it has to be known before UpdateGeometry, which
    // positions it.
    mSelector = FindChild(getName().toStdString() + "_CursorSelector", false);
    if (mSelector != nullptr)
    {
        mSelector->AddListener(this);
        if (mOptions.selectorHoverOnly)
            mSelector->setVisible(false);
    }
    UpdateSizes();
    UpdateGeometry();
    // The line shows the stored value from the start, not only after its next change.
    OnParamValueChanged(kNoParam);
}

void Cursor::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    UpdateSizes();
    UpdateGeometry();
}

// With thickness 5 and scale 2 the line is 10 pixels thick. The overlay gets just its cross size
// here; its extent along the drag axis depends on the value and is set in UpdateGeometry.
void Cursor::UpdateSizes()
{
    const float s = GetScale();
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    if (mOptions.horizontal)
    {
        mCursorBounds.setSize(s * mOptions.thickness, h);
        mOverlayBounds.setHeight(h);
    }
    else
    {
        mCursorBounds.setSize(w, s * mOptions.thickness);
        mOverlayBounds.setWidth(w);
    }
}

void Cursor::UpdateGeometry()
{
    const float s = GetScale();
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const bool clamped = mOptions.selectorClampToEdges;
    if (mOptions.horizontal)
    {
        const float left = mOptions.marginLeft * s;
        const float right = mOptions.marginRight * s;
        // With width 200, margins of 10, scale 1 and value 0.25, pos is 180 * 0.25 + 10 = 55, and
        // the overlay runs from 55 to 190.
        const float pos = (w - left - right) * mValue + left;
        // Keeps the overlay's width from going negative when the margins leave no room.
        const float overlayX = std::min(w - right, pos);
        mOverlayBounds = {overlayX, 0.0f, (w - right) - overlayX, mOverlayBounds.getHeight()};
        const float half = mCursorBounds.getWidth() / 2.0f;
        // Unclamped, the line is centred on pos and may reach half its thickness into the margin.
        // For a thickness of 10 and a left margin of 10, value 0 puts its left edge at 5; clamped,
        // the centre moves to 15 and the edge to 10.
        mCursorBounds.setPosition((clamped ? Clamp(pos, left + half, w - right - half) : pos) - half, 0.0f);
        if (mSelector != nullptr)
        {
            const float hw = static_cast<float>(mSelector->getWidth()) / 2.0f;
            const auto x = static_cast<int>(clamped ? Clamp(pos, left + hw, w - right - hw) : pos);
            // setCentrePosition subtracts the same halved height, so the selector's y stays as it
            // was, without drifting by rounding.
            mSelector->setCentrePosition(x, mSelector->getY() + mSelector->getHeight() / 2);
        }
        return;
    }
    const float top = mOptions.marginTop * s;
    const float bottom = mOptions.marginBottom * s;
    // The vertical axis is reversed so that value 1 is at the top. With height 200 and margins of
    // 10, value 0.25 gives 0.75 * 180 + 10 = 145, and the overlay covers the part below the line,
    // from 145 to 190.
    const float pos = (1.0f - mValue) * (h - top - bottom) + top;
    const float overlayY = std::min(h - bottom, pos);
    mOverlayBounds = {0.0f, overlayY, mOverlayBounds.getWidth(), (h - bottom) - overlayY};
    const float half = mCursorBounds.getHeight() / 2.0f;
    mCursorBounds.setPosition(0.0f, (clamped ? Clamp(pos, top + half, h - bottom - half) : pos) - half);
    if (mSelector != nullptr)
    {
        const float hh = static_cast<float>(mSelector->getHeight()) / 2.0f;
        const auto y = static_cast<int>(clamped ? Clamp(pos, top + hh, h - bottom - hh) : pos);
        mSelector->setCentrePosition(mSelector->getX() + mSelector->getWidth() / 2, y);
    }
}

void Cursor::PaintBackground(juce::Graphics& g)
{
    // The overlay is painted first so that the line lies on top of it.
    g.setColour(mOptions.overlayColour);
    g.fillRect(mOverlayBounds);
    g.setColour(mOptions.colour);
    if (mOptions.cornerSize > 0.0f)
        g.fillRoundedRectangle(mCursorBounds, mOptions.cornerSize * GetScale());
    else
        g.fillRect(mCursorBounds);
}

void Cursor::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    if (!HasController())
        return;
    const float value = std::clamp(GetParameterController(kCurrent)->GetValue(), 0.0f, 1.0f);
    // An unchanged value needs no repaint. Returning here relies on the geometry already matching
    // mValue, which is why UpdateAfterChildrenLoading updates it before calling this method.
    if (value == mValue)
        return;
    mValue = value;
    UpdateGeometry();
    RepaintPaintingBounds();
}

void Cursor::SetValueFromMouse(juce::Point<float> position)
{
    if (!HasController())
        return;
    DeclarativeUI::IParameterController& controller = *GetParameterController(kCurrent);
    const int n = controller.GetNbDiscreteValues();
    // Fewer than two steps would make n - 1 zero or negative in the divisions below.
    if (n < 2)
        return;
    const float s = GetScale();
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float span = mOptions.horizontal ? w - (mOptions.marginLeft + mOptions.marginRight) * s
                                           : h - (mOptions.marginTop + mOptions.marginBottom) * s;
    // The distance from the end where the value is 0: the left margin, or the bottom margin for a
    // vertical cursor, as in UpdateGeometry.
    const float p = mOptions.horizontal ? position.x - mOptions.marginLeft * s
                                        : (h - mOptions.marginBottom * s) - position.y;
    // Written as a negation so that NaN is turned away along with zero and negative spans.
    if (!(span > 0.0f))
        return;
    // Snaps to the nearest discrete step, and a pointer beyond the ends stays at the first or last
    // one. With n = 11, a span of 180 and p = 67, 67 * 10 / 180 = 3.72 rounds to step 4, giving
    // the value 0.4.
    const long step = std::clamp(std::lround(p * static_cast<float>(n - 1) / span), 0L, static_cast<long>(n - 1));
    const float value = static_cast<float>(step) / static_cast<float>(n - 1);
    // Drag events within the current step end here, so they open no gesture and write nothing.
    if (value == controller.GetValue())
        return;
    // The gesture object lives until the return, so it encloses this one write; a drag across
    // several steps creates one for each value written.
    EditGesture gesture(controller);
    SetNotifiedParamsValue(true, value);
}

void Cursor::onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (component == mSelector)
        mSelector->setMouseCursor(ResizeCursor());
}

void Cursor::onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e)
{
    if (component != mSelector)
        return;
    mSelector->setMouseCursor(juce::MouseCursor::NormalCursor);
    // The event's position is relative to the selector, while HitRegion is in this component's
    // coordinates, so it has to be converted first.
    if (mOptions.selectorHoverOnly && !HitRegion().contains(e.getEventRelativeTo(this).position))
        mSelector->setVisible(false);
}

void Cursor::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e)
{
    // Converted in the same way, a drag on the selector sets the value exactly as one on the line
    // does.
    if (component == mSelector)
        SetValueFromMouse(e.getEventRelativeTo(this).position);
}

void Cursor::onSmartComponentMouseDown(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e)
{
    if (component == mSelector)
        BeginDrag(e);
}

void Cursor::onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e)
{
    if (component == mSelector)
        EndDrag(e);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
