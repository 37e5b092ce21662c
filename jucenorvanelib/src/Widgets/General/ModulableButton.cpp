/*
 * Runs a button whose clicks go either to its on/off parameter or to its modulation amount,
 * depending on whether a modulation is assigned. Create binds the parameters, checks their number
 * and kind, and reads the starting feedback, and the other methods rely on those checks. The
 * assignment and the last feedback index are the shared state: together they decide enablement,
 * and they steer clicks, painting and tooltips. Parameter changes come back through
 * OnParamValueChanged, which updates that state or hands the change to the base button.
 */
#include "Widgets/General/ModulableButton.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "LookAndFeel/NColour.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "Widgets/ButtonAttributes.h"
#include "Widgets/EditGesture.h"

#include <CException.h>
#include <CSingleton.h>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kAssignedOn = "img-assigned-on";
constexpr const char* kAssignedOff = "img-assigned-off";

} // namespace

ModulableButton::ModulableButton(const std::string& name, bool toggleable,
                                 DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId)
    : ButtonControlled(name, toggleable, generator, paramId)
{
    // Created here so that the pointer is set before an assignment or a parameter change emits
    // through it.
    mHasModulation = CreateSignal<void(int)>("HasModulation");
}

ModulableButton::~ModulableButton() = default;

// Relies on the order of the entries: 0 is on/off, 1 the amount, 2 the feedback. It also sets
// mHasFeedback, so it must run before the feedback is read.
void ModulableButton::CheckParameters()
{
    if (GetNumEntries() < 2)
        NORVANE_THROW("ModulableButton need a param for the on/off value and a param for the modulation.");
    DeclarativeUI::IParameterController* amount = GetParameterControllerAt(1);
    if (amount == nullptr || !amount->IsDiscrete() || amount->GetNbDiscreteValues() != 2)
        NORVANE_THROW("ModulableButton: Mod Amount must be a On/Off parameter.");
    mHasFeedback = GetNumEntries() > 2;
    // Without a feedback entry mFeedback keeps its 0, which counts as not driven from outside and
    // leaves the button enabled.
    if (!mHasFeedback)
        return;
    DeclarativeUI::IParameterController* feedback = GetParameterControllerAt(2);
    if (feedback == nullptr || !feedback->IsDiscrete() || feedback->GetNbDiscreteValues() != 4)
        NORVANE_THROW("ModulableButton: Feedback param must have 4 discrete values: Off, Not Assigned Off, Note "
                      "Assigned On, and On.");
}

std::unique_ptr<ModulableButton> ModulableButton::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    const ToggleAttributes toggle = GetToggleAttribute(node, shared);
    auto button = std::make_unique<ModulableButton>(name, toggle.mToggleable, parameters.mGenerator,
                                                    parameters.mParamId);
    // The constructor was given a single id, while this call gets the whole parameter set. The
    // check on the number of entries therefore follows it.
    InitButtonControlledFromXML(*button, node, name, shared, toggle, parameters, true);
    button->CheckParameters();
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    if (const auto* colour = XMLUtils::FindAttributeOrStyle("mod-color", &node, style))
        button->mModColour = LookAndFeel::NColour::ParseColourAttribute(colour, shared);
    auto& images = CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance();
    // Both images are optional. If one is absent, PaintBackground falls back to the button's
    // ordinary picture.
    for (const char* key : {kAssignedOn, kAssignedOff})
        if (const std::string path = XMLUtils::GetStringAttribute(shared, key, &node, style, ""); !path.empty())
            button->SetImagePath(key, images.ResolveImagePath(path));
    // OnParamValueChanged handles later changes only, so the stored feedback is read once here,
    // before the enablement that depends on it.
    if (button->mHasFeedback)
        button->mFeedback = button->GetParameterControllerAt(2)->GetDiscreteIndex();
    button->UpdateEnablement();
    return button;
}

float ModulableButton::Amount()
{
    DeclarativeUI::IParameterController* amount = GetParameterControllerAt(1);
    return amount != nullptr ? amount->GetValue() : 0.0f;
}

void ModulableButton::UpdateEnablement()
{
    // Feedback 1 or 2 disables the button until a modulation is assigned. With feedback 2,
    // assigning enables it and unassigning disables it again.
    setEnabled(mAssigned || mFeedback == 0 || mFeedback == 3);
}

void ModulableButton::SetModulationAssigned(bool assigned)
{
    // Setting the same state again must not send another 0 to the signal's listeners.
    if (assigned == mAssigned)
        return;
    mAssigned = assigned;
    UpdateEnablement();
    repaint();
    // Losing the assignment reports 0 whatever the amount parameter still holds. Gaining one sends
    // nothing here; the next change of the amount does.
    if (!assigned)
        Emit("ModulableButton::SetModulationAssigned", mHasModulation, 0);
}

void ModulableButton::ToggleAmount()
{
    DeclarativeUI::IParameterController* amount = GetParameterControllerAt(1);
    if (amount == nullptr)
        return;
    // Written through its own controller: by id the binding would reach its current (on/off) entry.
    const EditGesture gesture(*amount);
    amount->SetValueFromGui(true, amount->GetValue() > 0.0f ? 0.0f : 1.0f);
}

void ModulableButton::mouseDown(const juce::MouseEvent& e)
{
    if (IsInputIgnored())
        return;
    // Without an assignment the button acts as an ordinary bound one, and the base class handles
    // the whole click.
    if (!mAssigned)
    {
        ButtonControlled::mouseDown(e);
        return;
    }
    DeclarativeUI::IParameterController* main = GetParameterControllerAt(0);
    // The on/off controller is offered the click first, for assignment. If it takes the click, the
    // amount must not toggle, and the flag tells mouseUp to skip the release as well.
    mMouseDownConsumed = main != nullptr && main->SelectForAssignment(IsPopupMenuClick(e), false);
    if (mMouseDownConsumed)
        return;
    if (TriggersOnMouseDown())
        ToggleAmount();
    SmartComponent::mouseDown(e);
}

void ModulableButton::mouseUp(const juce::MouseEvent& e)
{
    if (IsInputIgnored())
        return;
    if (!mAssigned)
    {
        ButtonControlled::mouseUp(e);
        return;
    }
    // Reads and clears the flag in one step, so a single release is swallowed and the next click
    // works as usual.
    if (std::exchange(mMouseDownConsumed, false))
        return;
    // The opposite test to the one in mouseDown, so a full click toggles the amount once, on the
    // press or on the release.
    if (!TriggersOnMouseDown())
        ToggleAmount();
    SmartComponent::mouseUp(e);
}

void ModulableButton::OnParamValueChanged(std::uint32_t paramId)
{
    const std::uint32_t amountId = GetParamIdFromIdx(1);
    // The amount and the feedback are told apart by id, looked up by position.
    const std::uint32_t feedbackId = mHasFeedback ? GetParamIdFromIdx(2) : kNoParam;
    if (mAssigned && paramId == amountId)
    {
        Emit("ModulableButton::OnParamValueChanged", mHasModulation, Amount() > 0.0f ? 1 : 0);
        repaint();
        return;
    }
    if (mHasFeedback && paramId == feedbackId)
    {
        const int index = GetParameterControllerAt(2)->GetDiscreteIndex();
        // An unchanged index needs neither a new enablement nor a repaint.
        if (index != mFeedback)
        {
            mFeedback = index;
            UpdateEnablement();
            repaint();
        }
        return;
    }
    // The amount is kept from the base button, whose value is the on/off entry. An amount change
    // that arrives without an assignment is therefore dropped.
    if (paramId != amountId)
        ButtonControlled::OnParamValueChanged(paramId);
}

void ModulableButton::PaintBackground(juce::Graphics& g)
{
    // The feedback alone picks this picture: 1 the off image, 2 the on image. For 0 and 3 it stays
    // invalid and the base button paints itself.
    const juce::Image driven = mFeedback == 1 ? GetImage(kAssignedOff) : mFeedback == 2 ? GetImage(kAssignedOn)
                                                                                       : juce::Image();
    if (driven.isValid())
        g.drawImage(driven, getLocalBounds().toFloat());
    else
        Button::PaintBackground(g);
    if (mAssigned && Amount() > 0.0f)
    {
        FillShape(g, mModColour);
        // The border is painted again because the colour fill has just been laid over the picture.
        PaintBorderLayer(g);
    }
    if (IsInputIgnored())
        return;
    // The learn tint goes last, over the modulation colour, and takes the shape of the image shown.
    const juce::Image shown = driven.isValid() ? driven : GetImageForState(GetToggleState());
    PaintMidiAssignOverlay(g, [this, &shown](juce::Graphics& overlay) { FillImageShape(overlay, shown); });
}

// Builds the list from nothing, with the on/off state first and the amount after it if a
// modulation is assigned. With feedback 2, an assignment and an amount of 0, the two entries read
// "On" and "Off".
void ModulableButton::AddTooltipEntries(std::vector<DeclarativeUI::TooltipEntry>& entries)
{
    entries.clear();
    const int onOff = static_cast<int>(GetParamIdFromIdx(0));
    if (mFeedback == 1 || mFeedback == 2)
    {
        DeclarativeUI::TooltipEntry entry;
        entry.mParamId = onOff;
        entry.mName = GetTooltipName(onOff);
        // For a driven button the text comes from the feedback, not from the on/off parameter. The
        // note about the source is added only while no modulation is assigned here.
        entry.mText = std::string(mFeedback == 1 ? "Off" : "On") + (mAssigned ? "" : " (Controlled by an ASSIGN source)");
        entries.push_back(entry);
    }
    else
        ButtonControlled::AddTooltipEntries(entries);
    if (mAssigned)
    {
        const int amount = static_cast<int>(GetParamIdFromIdx(1));
        DeclarativeUI::TooltipEntry entry;
        entry.mParamId = amount;
        entry.mName = GetTooltipName(amount);
        entry.mText = Amount() > 0.0f ? "On" : "Off";
        entries.push_back(entry);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
