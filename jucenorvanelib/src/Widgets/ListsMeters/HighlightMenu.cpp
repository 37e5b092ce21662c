/*
 * Ties a tips button, its popup menu and a second, listened-to button to three parameters
 * addressed by role. Create builds the object from its XML node; InitAfterAllGUILoaded has to run
 * afterwards, because it looks up the other button and the message popup among the finished
 * components. A press runs from mouseDown through ShowMenu and FillMenu to HandleChoice, which
 * writes parameters or raises the confirmation popup. Mouse events of the listened button arrive
 * in the listener callbacks and write just the hover role. Parameter access goes through ValueOf
 * and Write, which both tolerate a missing controller.
 */
#include "Widgets/ListsMeters/HighlightMenu.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Dialogs/MessagePopup.h"
#include "Widgets/ButtonAttributes.h"
#include "Widgets/EditGesture.h"
#include "Widgets/ListsMeters/TipParameters.h"

#include <CException.h>
#include <XMLUtils.h>

namespace Norvane::JuceNorvaneLib::Widgets {

using DeclarativeUI::IParameterController;
using DeclarativeUI::SmartComponent;

namespace {

constexpr const char* kRemoveAllQuestion = "Are you sure you want to remove all Sound Design Tips from this preset?";

} // namespace

HighlightMenu::HighlightMenu(const std::string& name, bool toggleable,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<std::uint32_t>& idsByRole, std::string buttonName)
    : Button(name, toggleable), IViewControlled(generator, idsByRole, this), ISmartComponentListener(name),
      mButtonName(std::move(buttonName))
{
    mRemoveAllSignal = CreateSignal<void()>("RemoveAll");
}

HighlightMenu::~HighlightMenu()
{
    // The pointer is null when no button was found or when onSmartComponentDeleted has cleared it,
    // so a button that died first is not touched here.
    if (mListenedButton != nullptr)
        mListenedButton->RemoveListener(this);
}

std::unique_ptr<HighlightMenu> HighlightMenu::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    const ToggleAttributes toggle = GetToggleAttribute(node, shared);
    const auto* button = node.first_attribute("button");
    // Has to precede the construction below, which reads button->value().
    XMLUtils::CheckRequiredAttribute(button, "Utils/XMLUtils", __LINE__, "button", name);
    // The 3 covers the roles used in this class: kTipOn, kTipEdit and kTipHover.
    const TipParameters tips = ReadTipParameters(node, name, shared, 3);
    auto menu = std::make_unique<HighlightMenu>(name, toggle.mToggleable, tips.mGenerator, tips.mIds,
                                                shared.ResolveConstants(button->value()));
    menu->SetToggleAttributes(toggle);
    return menu;
}

void HighlightMenu::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    Button::InitAfterAllGUILoaded(context);
    const auto& shared = dynamic_cast<const DeclarativeUI::SShared&>(context);
    // An unknown button name is tolerated: the menu still works, only the hover preview is lost.
    // The popup below is mandatory.
    if (const auto found = shared.mComponents.find(mButtonName); found != shared.mComponents.end())
    {
        mListenedButton = found->second;
        mListenedButton->AddListener(this);
    }
    mPopup = &DeclarativeUI::GetRequiredComponentAs<Dialogs::MessagePopup>(shared, "MessagePopup");
}

float HighlightMenu::ValueOf(std::size_t role)
{
    IParameterController* controller = GetParameterControllerAt(role);
    // Without a controller the value reads as 0, which FillMenu shows as unticked.
    return controller == nullptr ? 0.0f : controller->GetValue();
}

void HighlightMenu::Write(std::size_t role, float value)
{
    IParameterController* controller = GetParameterControllerAt(role);
    if (controller == nullptr)
        return;
    // The preview follows the pointer: it is no edit of the sound, so it opens no gesture.
    if (role == kTipHover)
    {
        controller->SetValueFromGui(false, value);
        return;
    }
    // The gesture object lives to the end of the function, so the write below falls inside it.
    const EditGesture gesture(*controller);
    controller->SetValueFromGui(false, value);
}

void HighlightMenu::mouseDown(const juce::MouseEvent& e)
{
    Button::mouseDown(e);
    // A disabled menu still opens: the tips are switched from here whatever the button shows.
    ShowMenu();
}

void HighlightMenu::FillMenu(juce::PopupMenu& menu)
{
    // Kept for HandleChoice, which toggles what the user saw ticked. If the parameter changes
    // while the menu is open, the choice still inverts the displayed state.
    mShownOn = ValueOf(kTipOn);
    mShownEdit = ValueOf(kTipEdit);
    menu.addSectionHeader("Sound Design Tips");
    menu.addItem(ShowTips, "Show Tips", true, mShownOn > 0.5f);
    menu.addItem(EditTips, "(Advanced) Edit Tips", true, mShownEdit > 0.5f);
    menu.addSeparator();
    menu.addItem(RemoveAll, "Remove All", true, false);
}

void HighlightMenu::ShowMenu()
{
    juce::PopupMenu menu;
    FillMenu(menu);
    // The menu answers later, when this component may already be destroyed; the safe pointer then
    // reads null and the choice is dropped.
    juce::Component::SafePointer<HighlightMenu> self(this);
    // No modal loop here: the choice is applied when the menu answers.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this), [self](int id) {
        if (self != nullptr)
            DeclarativeUI::GuiBorder::Run("HighlightMenu::menu", [&] { self->HandleChoice(id); });
    });
}

// Maps an item id to parameter writes. An id of 0, from a dismissed menu, matches no branch and
// changes nothing. Example: with mShownOn at 1, ShowTips writes 0.
void HighlightMenu::HandleChoice(int id)
{
    if (id == ShowTips)
        Write(kTipOn, mShownOn > 0.5f ? 0.0f : 1.0f);
    else if (id == EditTips)
    {
        // Leaving edit mode touches kTipEdit alone, so the tips stay shown or hidden as they were.
        if (mShownEdit > 0.5f)
            Write(kTipEdit, 0.0f);
        else
        {
            // Entering edit mode also shows the tips.
            Write(kTipEdit, 1.0f);
            Write(kTipOn, 1.0f);
        }
    }
    else if (id == RemoveAll && mPopup != nullptr)
    {
        mPopup->Reset(Dialogs::MessageKind::Delete);
        if (mPopup->GetMessageComponent() != nullptr)
            mPopup->SetMessage(kRemoveAllQuestion);
        // Nothing is removed here: the signal is emitted from the Ok callback only, and its
        // receivers do the work.
        mPopup->SetButton(0, "Ok", [this] { Emit("HighlightMenu::RemoveAll", mRemoveAllSignal); return true; }, true,
                          true);
        mPopup->SetButton(1, "Cancel", [] { return true; }, true, true);
        mPopup->setVisible(true);
    }
}

void HighlightMenu::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The null test matters because mListenedButton can be null too, and two nulls would compare
    // equal. With the tips off, a click writes 0 to the hover role and so ends the preview while
    // the pointer is still over the button.
    if (component != nullptr && component == mListenedButton)
        Write(kTipHover, ValueOf(kTipOn));
}

void HighlightMenu::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    if (component == nullptr || component != mListenedButton)
        return;
    Write(kTipHover, 1.0f);
    // Reports the hover state, 1 here and 0 on exit, after the parameter has been written.
    if (auto* signal = GetDiscreteParamValueChangedSignal())
        (*signal)(1);
}

void HighlightMenu::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent&)
{
    if (component == nullptr || component != mListenedButton)
        return;
    Write(kTipHover, 0.0f);
    if (auto* signal = GetDiscreteParamValueChangedSignal())
        (*signal)(0);
}

void HighlightMenu::onSmartComponentDeleted(SmartComponent* component)
{
    // Forgets the dying button, so that the destructor does not call into it.
    if (component == mListenedButton)
        mListenedButton = nullptr;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
