/*
 * Ties the place of a child pin to an X and a Y parameter, with an optional lock parameter that
 * governs whether the pin stays visible. A press opens an undo transaction and an edit on both
 * controllers, mouse positions become values, and the pin is then placed from the values read
 * back, so the parameters alone decide where it sits. The pin is looked up once the children are
 * loaded; before that the pin methods do nothing or count its size as 0. The pin takes no mouse
 * events, so the pad does its hit tests and passes hover on to it.
 */
#include "Widgets/Curves/XYPad.h"

#include "Preset/ScopedUndoTransaction.h"
#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Widgets/Curves/DecimalAttribute.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "xml_tools.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kPadFile = "widgets/XYPad";

// The fraction of the free travel at which a centred pointer sits; 0 when there is no travel.
float Fraction(float mouse, int pad, int pin)
{
    const int travel = pad - pin;
    if (travel <= 0)
        return 0.0f;
    // Half the pin is taken off so that the pointer marks the pin's centre. With pad 220 and pin
    // 20 the travel is 200: a mouse at 110 gives 0.5, and one at 5 is clamped to 0.
    return std::clamp((mouse - static_cast<float>(pin) / 2.0f) / static_cast<float>(travel), 0.0f, 1.0f);
}

} // namespace

// The base is given the lock's id only when there is one, so kNoParam is not bound as if it were a
// parameter. X and Y are checked here as well as in Create because the pad can also be constructed
// directly.
XYPad::XYPad(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, const Settings& settings)
    : SmartComponent(name)
    , IViewControlled(generator,
                      settings.mLock == kNoParam ? std::vector<std::uint32_t>{settings.mX, settings.mY}
                                                 : std::vector<std::uint32_t>{settings.mX, settings.mY, settings.mLock},
                      this)
    , mSettings(settings)
{
    if (settings.mX == kNoParam || settings.mY == kNoParam)
        throw CException("XYPad " + name + ": needs to have at least X and Y params.", kPadFile, __LINE__);
}

XYPad::~XYPad()
{
    EndGesture();
}

std::unique_ptr<XYPad> XYPad::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                     DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    parameters.mExpectedNames = {"XYPad X", "XYPad Y", "XYPad Lock"};
    const std::vector<std::uint32_t> ids = DeclarativeUI::IViewControlledWithParamList::IdsByRole(parameters);
    // A role without a parameter shows as kNoParam, which is fatal for X and Y but allowed for the
    // lock.
    if (ids[kX] == kNoParam || ids[kY] == kNoParam)
        throw CException("XYPad " + name + ": needs to have at least X and Y params.", kPadFile, __LINE__);
    const NodeAttributes a(node, shared);
    Settings settings{ids[kX], ids[kY], ids[kLock]};
    settings.mForceLock = DecimalAttribute(a, "force-lock", 1, "XYPad " + name) != 0;
    settings.mJumpToMouse = a.Bool("jump-to-mouse", true);
    auto pad = std::make_unique<XYPad>(name, parameters.mAttributes.mGenerator, settings);
    // The value line's name and colour, and a macro parameter, as every bound control has them.
    SetParamIdsFromAttributes(&node, name, shared, parameters.mAttributes, pad.get(), false);
    return pad;
}

float XYPad::Read(std::uint32_t id)
{
    return GetParameterController(static_cast<int>(id))->GetValue();
}

// A pad without a lock parameter is not "off", so its pin stays visible after a release. With one
// bound, exactly 0 and NaN count as off.
bool XYPad::LockedOff()
{
    if (!LockBound())
        return false;
    const float lock = Read(mSettings.mLock);
    return std::isnan(lock) || lock == 0.0f;
}

void XYPad::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    // The children are found by name: a pad "Filter" needs "Filter Pin", and the optional overlay
    // inside that is "Filter Pin Hover".
    mPin = FindChild(name + " Pin", false);
    if (mPin == nullptr)
        throw CException("XYPad " + name + ": needs to have a Pin smartcomponent called \"" + name
                             + " Pin\" inside it.",
                         "UpdateAfterChildrenLoading", __LINE__);
    mHoverOverlay = mPin->FindChild(name + " Pin Hover", true);
    if (mHoverOverlay == nullptr)
    {
        std::string message = kPadFile;
        message.append(" UpdateAfterChildrenLoading: XYPad ").append(name);
        message.append(" has no hovered pin overlay, if you want to add one, put a smartcomponent called \"");
        message.append(name).append(" Pin Hover\"");
        ::LogWarning("gui", message);
    }
    else
        mHoverOverlay->setVisible(false);
    // Presses on the pin reach the pad, which decides what they do.
    mPin->setInterceptsMouseClicks(false, false);
    // The lock's value is not consulted here: without force-lock the pin starts hidden until a
    // press, a lock change or one of the slots shows it.
    if (!mSettings.mForceLock)
        mPin->setVisible(false);
    UpdatePinPosition();
}

void XYPad::LayoutChildren()
{
    // The base lays out first because the pin's pixel position depends on the sizes of both pad
    // and pin.
    SmartComponent::LayoutChildren();
    UpdatePinPosition();
}

juce::Point<int> XYPad::GetPopupPosition() const
{
    if (mPin == nullptr)
        return SmartComponent::GetPopupPosition();
    // The popup is anchored at the middle of the pin's right edge: a 20 x 20 pin at (40, 60) gives
    // (60, 70).
    return {mPin->getX() + mPin->getWidth(), mPin->getY() + mPin->getHeight() / 2};
}

// Values grow upwards and pixels downwards, hence the subtraction from the height. With height 220
// and pin 20, y 0 gives 200 (the bottom), 0.25 gives 150 and 1 gives 0. A pin larger than the pad
// has a travel of 0 instead of a negative one.
juce::Point<int> XYPad::PinOrigin(float x, float y) const
{
    const int w = mPin != nullptr ? mPin->getWidth() : 0, h = mPin != nullptr ? mPin->getHeight() : 0;
    const auto travel = [](int size, int pin) { return static_cast<float>(std::max(0, size - pin)); };
    return {static_cast<int>(travel(getWidth(), w) * x),
            getHeight() - (h + static_cast<int>(travel(getHeight(), h) * y))};
}

void XYPad::UpdatePinPosition()
{
    if (mPin == nullptr)
        return;
    mX = Read(mSettings.mX);
    mY = Read(mSettings.mY);
    mPin->setTopLeftPosition(PinOrigin(mX, mY));
}

// The inverse of PinOrigin for a pointer on the pin's centre: with height 220 and pin 20, mouse y
// 160 is fraction 0.75 from the top and so value 0.25, which puts the pin at 150 with its centre
// back at 160.
juce::Point<float> XYPad::PositionToValues(juce::Point<float> mouse) const
{
    const int w = mPin != nullptr ? mPin->getWidth() : 0, h = mPin != nullptr ? mPin->getHeight() : 0;
    return {Fraction(mouse.x, getWidth(), w), 1.0f - Fraction(mouse.y, getHeight(), h)};
}

bool XYPad::HitsPin(juce::Point<int> at) const
{
    // Visibility plays no part, so the place of a hidden pin can be hit too.
    return mPin != nullptr && mPin->getBoundsInParent().contains(at);
}

void XYPad::SetPinHovered(bool hovered)
{
    mPinHovered = hovered;
    if (mHoverOverlay != nullptr)
        mHoverOverlay->setVisible(hovered);
    if (mPin != nullptr)
    {
        // The pin does not intercept the mouse and gets no enter or exit from the toolkit, so its
        // handlers are called with a made-up event.
        const juce::MouseEvent synthetic = mPin->MakeSyntheticMouseEvent();
        if (hovered)
            mPin->mouseEnter(synthetic);
        else
            mPin->mouseExit(synthetic);
    }
    repaint();
}

void XYPad::UpdateHover(juce::Point<int> at)
{
    const bool hits = HitsPin(at);
    // Acting only on a change keeps the pin from receiving repeated enters or exits.
    if (hits != mPinHovered)
        SetPinHovered(hits);
}

void XYPad::MoveTo(juce::Point<float> mouse)
{
    const juce::Point<float> values = PositionToValues(mouse);
    SetParamValueById(static_cast<int>(mSettings.mX), false, values.x);
    SetParamValueById(static_cast<int>(mSettings.mY), false, values.y);
    UpdatePinPosition();
}

void XYPad::BeginGesture()
{
    // A gesture still open is closed first, so that each BeginEdit keeps its EndEdit. The
    // transaction opens before the edits and closes after them, which keeps both parameters'
    // changes in one undo step.
    EndGesture();
    mTransaction = std::make_unique<ScopedUndoTransaction>(mUndo ? mUndo() : nullptr, "Move " + getName().toStdString());
    GetParameterController(static_cast<int>(mSettings.mX))->BeginEdit();
    GetParameterController(static_cast<int>(mSettings.mY))->BeginEdit();
    mGesture = true;
}

void XYPad::EndGesture()
{
    if (mGesture)
    {
        // The flag is cleared before the controllers are told, so a call that came back here from
        // EndEdit would not end the edits twice.
        mGesture = false;
        GetParameterController(static_cast<int>(mSettings.mY))->EndEdit();
        GetParameterController(static_cast<int>(mSettings.mX))->EndEdit();
    }
    mTransaction.reset();
}

void XYPad::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    // Hiding in mid-press would otherwise leave the edits and the transaction open until a
    // release.
    if (!isVisible())
    {
        EndGesture();
        mPressedOnPin = false;
    }
}

void XYPad::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("XYPad::mouseDown", [&] {
        if (Blocked())
            return;
        if (mPin != nullptr)
            mPin->setVisible(true);
        // Without jump-to-mouse only a press on the pin edits; the pin has not moved yet.
        if (mSettings.mJumpToMouse || HitsPin(e.getPosition()))
        {
            // The gesture must be open before the first write, or the jump would fall outside the
            // undo step.
            BeginGesture();
            if (mSettings.mJumpToMouse)
                MoveTo(e.position);
        }
        SmartComponent::mouseDown(e);
        // Tested after the move because a jump brings the pin under the pointer: in a pad 220
        // wide, a press at x 110 puts a 20 wide pin at 100.
        const bool hits = HitsPin(e.getPosition());
        if (hits != mPinHovered)
            SetPinHovered(hits);
        mPressedOnPin = hits;
    });
}

void XYPad::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("XYPad::mouseDrag", [&] {
        if (Blocked())
            return;
        // A press beside the pin without jump-to-mouse opened no gesture, so its drag changes no
        // value.
        if (mGesture)
            MoveTo(e.position);
        SmartComponent::mouseDrag(e);
    });
}

void XYPad::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("XYPad::mouseUp", [&] {
        // The gestures end even when the pad became disabled meanwhile.
        EndGesture();
        if (Blocked())
            return;
        // The press made the pin visible; it goes again only when nothing holds it, neither
        // force-lock nor a lock that is on or unbound.
        if (!mSettings.mForceLock && LockedOff() && mPin != nullptr)
            mPin->setVisible(false);
        SmartComponent::mouseUp(e);
        UpdateHover(e.getPosition());
        mPressedOnPin = false;
    });
}

void XYPad::mouseEnter(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("XYPad::mouseEnter", [&] {
        UpdateHover(e.getPosition());
        SmartComponent::mouseEnter(e);
    });
}

void XYPad::mouseExit(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("XYPad::mouseExit", [&] {
        // A drag that started on the pin keeps the highlight when it leaves the pad; mouseUp then
        // tests the position afresh.
        if (mPinHovered && !mPressedOnPin)
            SetPinHovered(false);
        SmartComponent::mouseExit(e);
    });
}

void XYPad::mouseMove(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("XYPad::mouseMove", [&] {
        const bool hits = HitsPin(e.getPosition());
        if (hits == mPinHovered)
            return;
        SetPinHovered(hits);
        if (mPin == nullptr)
            return;
        // The pin's handlers work in its own coordinates, not the pad's.
        const juce::MouseEvent onPin = e.getEventRelativeTo(mPin);
        if (hits)
            mPin->mouseEnter(onPin);
        else
            mPin->mouseExit(onPin);
    });
}

void XYPad::OnParamValueChanged(std::uint32_t paramId)
{
    if (paramId == mSettings.mX || paramId == mSettings.mY)
        return UpdatePinPosition();
    // LockBound comes first because an unbound lock holds kNoParam, which a call with kNoParam
    // would match. Under force-lock the lock's changes leave the pin alone.
    if (LockBound() && paramId == mSettings.mLock && mPin != nullptr && !mSettings.mForceLock)
        mPin->setVisible(!LockedOff());
}

void XYPad::ApplyForceLock(int on)
{
    mSettings.mForceLock = on != 0;
    // Turning force-lock off hides the pin only when a lock is bound and reads off.
    if (mPin != nullptr)
        mPin->setVisible(mSettings.mForceLock || !LockBound() || !LockedOff());
}

void XYPad::OpenOrClosePin(int open)
{
    if (mPin == nullptr)
        return;
    // Opening is unconditional, while closing is refused under force-lock, with the lock on or
    // with no lock bound.
    if (open != 0)
        mPin->setVisible(true);
    else if (!mSettings.mForceLock && LockedOff())
        mPin->setVisible(false);
}

bool XYPad::RegisterSlotImpl(const std::string& name)
{
    // Slots are made when asked for by name; names not known here go to the base class.
    if (name == "ForceLock")
    {
        CreateSlot<void(int)>(name, [this](int on) { ApplyForceLock(on); });
        return true;
    }
    if (name == "OpenOrClosePin")
    {
        CreateSlot<void(int)>(name, [this](int open) { OpenOrClosePin(open); });
        return true;
    }
    return SmartComponent::RegisterSlotImpl(name);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
