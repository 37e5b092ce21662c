/*
 * Holds back a button press until the user confirms it in a popup. mouseDown stores a copy of the
 * event and opens the popup instead of calling the base class; the "Ok" callback runs Replay,
 * which feeds the copy to the base class as a press and a release. The popup is looked up in
 * InitAfterAllGUILoaded, so that must run before a press has any effect.
 */
#include "Widgets/General/ConfirmationButton.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Dialogs/MessagePopup.h"
#include "Widgets/ButtonAttributes.h"

#include <CException.h>

namespace Norvane::JuceNorvaneLib::Widgets {

ConfirmationButton::ConfirmationButton(const std::string& name, bool toggleable,
                                       DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId)
    : ButtonControlled(name, toggleable, generator, paramId)
{
}

ConfirmationButton::~ConfirmationButton() = default;

std::unique_ptr<ConfirmationButton> ConfirmationButton::Create(const rapidxml::xml_node<>& node,
                                                               const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    ToggleAttributes toggle = GetToggleAttribute(node, shared);
    // The confirmed press is replayed, and the press is what changes the state.
    toggle.mTriggerOnMouseDown = true;
    auto button = std::make_unique<ConfirmationButton>(name, toggle.mToggleable, parameters.mGenerator,
                                                       parameters.mParamId);
    InitButtonControlledFromXML(*button, node, name, shared, toggle, parameters, true);
    // Without the attribute mMessage stays empty, and the popup is still shown.
    if (const auto* text = XMLUtils::FindAttributeOrStyle("info-text", &node, shared.GetStyleOf(&node)))
        button->mMessage = text->value();
    return button;
}

void ConfirmationButton::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    ButtonControlled::InitAfterAllGUILoaded(context);
    // A cast to a reference throws std::bad_cast if the context is of another type, so no null
    // check follows.
    const auto& shared = dynamic_cast<const DeclarativeUI::SShared&>(context);
    mPopup = &DeclarativeUI::GetRequiredComponentAs<Dialogs::MessagePopup>(shared, "MessagePopup");
}

void ConfirmationButton::mouseDown(const juce::MouseEvent& e)
{
    if (IsInputIgnored() || mPopup == nullptr)
        return;
    // The event passed in is gone by the time the popup is answered, so a full copy is kept. Its
    // position is rounded to whole pixels, and this button is set as both the event component and
    // the originator.
    mPendingEvent = std::make_unique<juce::MouseEvent>(
        juce::Desktop::getInstance().getMainMouseSource(), e.position.roundToInt().toFloat(), e.mods, e.pressure,
        e.orientation, e.rotation, e.tiltX, e.tiltY, this, this, e.eventTime, e.mouseDownPosition, e.mouseDownTime,
        e.getNumberOfClicks(), false);
    mPopup->Reset(Dialogs::MessageKind::Warning);
    if (mPopup->GetMessageComponent() != nullptr)
        mPopup->SetMessage(mMessage);
    mPopup->SetButton(0, "Ok", [this] { Replay(); return true; }, true, true);
    mPopup->SetButton(1, "Cancel", [] { return true; }, true, true);
    mPopup->setVisible(true);
}

void ConfirmationButton::Replay()
{
    if (mPendingEvent == nullptr)
        return;
    // Moving the event to a local empties mPendingEvent before the base handlers run, so IsWaiting
    // is already false for them and a second Replay does nothing.
    const std::unique_ptr<juce::MouseEvent> event = std::move(mPendingEvent);
    ButtonControlled::mouseDown(*event);
    ButtonControlled::mouseUp(*event);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
