/*
 * Lets a discrete parameter be chosen in a separately described window instead of a menu: buttons
 * found by name inside that window act as the entries. Opening the window refreshes the buttons
 * from the item model, and clicks come back through the listener callbacks, which write the
 * parameter and hide the window. The callbacks rely on mItems, where position i stands for
 * parameter index i, and on mIsOpen, which is true only while this widget counts the window as its
 * own open one. The window and its buttons are borrowed, so the listeners are withdrawn on
 * destruction and the pointers dropped when a deletion is reported.
 */
#include "Widgets/ComboboxCustom.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Widgets/ButtonBase.h"

#include <CException.h>
#include <CLog.h>
#include <CSingleton.h>
#include <XMLUtils.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSite = "jucenorvanelib/src/widgets/ComboboxCustom";

// An expression attribute read as a switch: on when its value cut to an integer is above 0.
bool ReadSwitch(const char* name, const rapidxml::xml_node<>& element, const rapidxml::xml_node<>* style,
                DeclarativeUI::SShared& shared, bool defaultValue)
{
    const rapidxml::xml_attribute<>* attribute = XMLUtils::FindAttributeOrStyle(name, &element, style);
    if (attribute == nullptr)
        return defaultValue;
    // Truncation goes towards zero: 0.9 becomes 0 and reads as off, 1.2 becomes 1 and reads as on,
    // and a negative value is off.
    return static_cast<long long>(std::trunc(XMLUtils::EvaluateExpression(shared, attribute->value()))) > 0;
}

} // namespace

ComboboxCustom::ComboboxCustom(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               std::uint32_t paramId, DeclarativeUI::SmartComponent* window)
    : Combobox(name, generator, paramId), ISmartComponentListener(name + "_Listener"), mWindow(window)
{
    if (mWindow == nullptr)
        throw CException("The window associated to ComboboxCustom " + name +
                             " has not been found. It needs to be defined in the root XML",
                         kSite, 26);
    mWindow->AddListener(this);
    mWindowHandler = dynamic_cast<DeclarativeUI::ReferencePositionHandler*>(mWindow);
    if (mWindowHandler == nullptr)
        throw CException("The window associated to ComboboxCustom " + name + " needs to be a ReferencePositionHandler.",
                         kSite, 32);
    // The widget itself is the default position reference; Create replaces it when the description
    // lists containers.
    mPosition.mReferences[name] = this;
    mPosition.mReferenceName = name;
    const std::string windowName = mWindow->getName().toStdString();
    // The close button is optional. For a window named "Presets" the child looked up is
    // "Presets_Close", and a missing one, or one that is not a ButtonBase, leaves the pointer
    // null.
    mCloseButton = dynamic_cast<ButtonBase*>(mWindow->FindChild(windowName + "_Close", true));
    if (mCloseButton != nullptr)
        mCloseButton->AddListener(this);
}

ComboboxCustom::~ComboboxCustom()
{
    StopListening();
}

// The window is looked up among the components already built, so its description must come before
// this element. An empty root gets its own message, which tells a wrong order apart from a
// misspelt window name.
std::unique_ptr<ComboboxCustom> ComboboxCustom::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&element);
    const DeclarativeUI::SParameterAttribute params =
        DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
    const rapidxml::xml_attribute<>* windowAttribute = XMLUtils::FindAttributeOrStyle("custom-comp", &element, style);
    XMLUtils::CheckRequiredAttribute(windowAttribute, kSite, 297, "custom-comp");
    const std::string windowName = shared.ResolveConstants(windowAttribute->value());
    if (shared.mRootComponent == nullptr || shared.mRootComponent->getNumChildComponents() == 0)
        throw CException("The RootComponent has not yet loaded its children so the custom component " + windowName +
                             " cannot be found. \nPlease move the custom component definition outside of this component",
                         kSite, 301);
    const auto found = shared.mComponents.find(windowName);
    if (found == shared.mComponents.end())
        throw CException("The custom component " + windowName + " has not been found.", kSite, 306);

    auto combobox = std::make_unique<ComboboxCustom>(name, params.mGenerator, params.mParamId, found->second);
    SetComboboxAttributes(*combobox, element, shared, params, true);

    const std::vector<std::string> containers =
        DeclarativeUI::ReadStringListAttribute(shared, "rf-container-ref", &element, style, ";");
    DeclarativeUI::ReferencePosition& position = combobox->mPosition;
    // A container list discards the reference to the widget made by the constructor. Names without
    // a matching component stay in mReferenceNames but add nothing to mReferences.
    if (!containers.empty())
    {
        position.mReferences.clear();
        position.mReferenceNames = containers;
        for (const std::string& container : containers)
            if (const auto it = shared.mComponents.find(container); it != shared.mComponents.end())
            {
                position.mReferences[name] = it->second;
                position.mReferenceName = name;
            }
    }
    position.ParseFromXML(&element, style, name, shared, shared.mVariables);

    combobox->mCloseOnClick = ReadSwitch("close-on-click", element, style, shared, true);
    combobox->mSetItemText = XMLUtils::GetBoolAttributeValue("set-item-text", &element, style, false, shared.mVariables);
    combobox->mWindowText = XMLUtils::GetStringAttribute(shared, "custom-comp-text", &element, style, "");
    combobox->mCloseOnDoubleClick = ReadSwitch("close-on-double-click", element, style, shared, false);
    combobox->mItemUseTextArray =
        XMLUtils::GetBoolAttributeValue("item-use-text-array", &element, style, false, shared.mVariables);
    return combobox;
}

// ---------------------------------------------------------------- items

std::string ComboboxCustom::ItemName(int index)
{
    const std::string windowName = mWindow != nullptr ? mWindow->getName().toStdString() : std::string();
    const std::vector<std::string>& texts = GetTexts();
    // The unsigned comparison also rejects a negative index. With a window "Win", index 0 gives
    // "Win_Sine" when the text array is used and its first text is "Sine", otherwise "Win_Item1":
    // the numbered names count from 1.
    if (mItemUseTextArray && static_cast<unsigned>(index) < texts.size())
        return windowName + "_" + texts[static_cast<std::size_t>(index)];
    return windowName + "_Item" + std::to_string(index + 1);
}

// Links the window's buttons to the parameter's values. The old buttons are unregistered first, so
// collecting again does not leave this widget listening to entries it no longer tracks.
void ComboboxCustom::CollectItems()
{
    for (ButtonBase* item : mItems)
        if (item != nullptr)
            item->RemoveListener(this);
    mItems.clear();
    if (mWindow == nullptr)
        return;
    const int count = GetNbValues();
    mItems.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        auto* item = dynamic_cast<ButtonBase*>(mWindow->FindChild(ItemName(i), true));
        if (item != nullptr)
            item->AddListener(this);
        // A missing button is stored as null rather than skipped. Dropping it would shift the
        // later entries, and a click would then choose the wrong value.
        mItems.push_back(item);
    }
}

void ComboboxCustom::RefreshItems()
{
    if (mWindow != nullptr && !mWindowText.empty())
        mWindow->SetText(mWindowText);
    const std::vector<std::string>& texts = GetTexts();
    // This is a parameter index, not a display position, so it compares directly with positions in
    // mItems; -1 leaves the entries untoggled.
    const int displayed = GetParamIdxDisplayed();
    const ComboboxItemModel& model = GetModel();
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        ButtonBase* item = mItems[i];
        if (item == nullptr)
            continue;
        const int index = static_cast<int>(i);
        item->SetToggleState(index == displayed);
        // The model keeps disabled marks by display position.
        item->setEnabled(!model.IsDisabled(model.ParamToDisplay(index)));
        // An entry is hidden only when the map covers its index and holds -1, meaning the model
        // leaves that value out. With a map of {0, -1, 1}, button 1 is hidden while 0 and 2 show;
        // a button 3, beyond the map, also shows.
        item->setVisible(!(i < model.GetParamToDisplay().size() && model.ParamToDisplay(index) == -1));
        if (mSetItemText && i < texts.size())
            item->SetText(texts[i]);
    }
    // The displayed entry is switched on once more after the loop, so its state is the last one
    // written.
    if (displayed != -1 && static_cast<unsigned>(displayed) < mItems.size() &&
        mItems[static_cast<std::size_t>(displayed)] != nullptr)
        mItems[static_cast<std::size_t>(displayed)]->SetToggleState(true);
}

// Returns the parameter index behind a clicked component, or -1. The null test matters because
// mItems holds nulls for missing buttons, and a null component would otherwise match the first of
// them.
int ComboboxCustom::IndexOfItem(const DeclarativeUI::SmartComponent* component) const
{
    const auto it = std::find(mItems.begin(), mItems.end(), component);
    return component == nullptr || it == mItems.end() ? -1 : static_cast<int>(it - mItems.begin());
}

void ComboboxCustom::ChooseItem(int index)
{
    const int count = GetNbValues();
    // Maps the index onto 0 to 1: with 5 values, index 2 gives 2 / 4 = 0.5 and index 4 gives 1.0.
    // A single value gives 0 and avoids dividing by zero.
    const float value = count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f;
    SetNotifiedParamsValue(true, value);
    EmitParamValueChangedWithId(value);
}

// ---------------------------------------------------------------- window

void ComboboxCustom::OpenCustomComp()
{
    if (mWindow == nullptr || mWindowHandler == nullptr)
        return;
    // Set before the window is shown, so a layout or listener call arriving during the opening
    // already finds it true.
    mIsOpen = true;
    // The buttons are looked up again when the number of values has changed, for example from 4 to
    // 6, because mItems must have one place for each value.
    if (static_cast<std::size_t>(GetNbValues()) != mItems.size())
        CollectItems();
    RefreshItems();
    // Several widgets may name the same window, each with its own placement, so the position is
    // handed over at every opening.
    mWindowHandler->mPosition = mPosition;
    mWindow->OpenComponent();
}

// Clears mIsOpen itself, so the widget counts as closed whether or not a visibility notice
// arrives.
void ComboboxCustom::HideWindow()
{
    if (mWindow != nullptr)
        mWindow->CloseComponent();
    mIsOpen = false;
}

void ComboboxCustom::CloseCustomComp()
{
    // mIsOpen follows from the visibility notice the hiding sends.
    if (mWindow != nullptr)
        mWindow->CloseComponent();
}

// The pointers are cleared after unregistering, so a second call does nothing. The window and
// buttons must still exist here; when they go first, onSmartComponentDeleted has already emptied
// the pointers.
void ComboboxCustom::StopListening()
{
    for (ButtonBase* item : mItems)
        if (item != nullptr)
            item->RemoveListener(this);
    if (mWindow != nullptr)
        mWindow->RemoveListener(this);
    if (mCloseButton != nullptr)
        mCloseButton->RemoveListener(this);
    mItems.clear();
    mWindow = nullptr;
    mWindowHandler = nullptr;
    mCloseButton = nullptr;
}

// ---------------------------------------------------------------- toolkit and widget hooks

void ComboboxCustom::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("ComboboxCustom::mouseDown", [&] {
        DeclarativeUI::IParameterController* controller = CurrentController();
        const bool popupClick = e.mods.isCtrlDown() || e.mods.isRightButtonDown();
        // The controller sees the press first and may take it for an assignment, in which case the
        // window stays closed.
        if (controller != nullptr && controller->SelectForAssignment(popupClick, false))
            return;
        const bool mouseEnabled = !IsDisabledInTree() || GetReactToMouseWhenDisabled();
        const bool valid = controller != nullptr;
        if (mouseEnabled && valid && !controller->GetValueNames().empty())
        {
            // Calls the SmartComponent handler directly, passing over Combobox::mouseDown, which
            // would open the ordinary menu.
            DeclarativeUI::SmartComponent::mouseDown(e);
            OpenCustomComp();
            return;
        }
        // Also reached when the parameter has no value names: both figures then read 1.
        NORVANE_LOG("parameters", CLog::Error, "\n[LOG] ## isMouseEnabled() = ", mouseEnabled ? 1 : 0,
                    "\n[LOG] ## GetParameterController().IsValid() = ", valid ? 1 : 0);
    });
}

void ComboboxCustom::UpdateAfterChildrenLoading()
{
    // Done before the base hook, so a view update made there would find the buttons in place.
    CollectItems();
    Combobox::UpdateAfterChildrenLoading();
    if (mWindow != nullptr)
        mPosition.InitRefPosition(*mWindow);
}

void ComboboxCustom::LayoutChildren()
{
    DeclarativeUI::SmartComponent::LayoutChildren();
    juce::Component* parent = mWindow != nullptr ? mWindow->getParentComponent() : nullptr;
    if (!mIsOpen || parent == nullptr || !mPosition.mChangeComponentPosition)
        return;
    // mX and mY are fractions of the parent's size: in an 800 by 600 parent, 0.25 and 0.5 place
    // the corner at (200, 300).
    mWindow->setTopLeftPosition(static_cast<int>(static_cast<float>(parent->getWidth()) * mPosition.mX),
                                static_cast<int>(static_cast<float>(parent->getHeight()) * mPosition.mY));
}

void ComboboxCustom::UpdateViewFromModel(std::uint32_t paramId)
{
    Combobox::UpdateViewFromModel(paramId);
    // A hidden window is left stale on purpose, since OpenCustomComp refreshes the entries before
    // showing it.
    if (!mItems.empty() && mWindow != nullptr && mWindow->isVisible())
        RefreshItems();
}

bool ComboboxCustom::RegisterSlotImpl(const std::string& name)
{
    ComboboxCustom* self = this;
    if (name == "OpenCustomComp")
        CreateSlot<void(const std::string&)>(
            name, std::function<void(const std::string&)>([self](const std::string&) { self->OpenCustomComp(); }));
    else if (name == "OpenCustomCompVoid")
        CreateSlot<void()>(name, std::function<void()>([self] { self->OpenCustomComp(); }));
    else if (name == "CloseCustomComp")
        CreateSlot<void()>(name, std::function<void()>([self] { self->CloseCustomComp(); }));
    else
        return Combobox::RegisterSlotImpl(name);
    return true;
}

void ComboboxCustom::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    // A window shared with another widget also reports its clicks here; those made while this
    // widget is not open must not change its parameter.
    if (!mIsOpen)
        return;
    // The close tests come before the entry lookup. Without the null test, a null component would
    // match an absent close button.
    if ((mCloseOnClick && component == mWindow) || (component != nullptr && component == mCloseButton))
    {
        HideWindow();
        return;
    }
    const int index = IndexOfItem(component);
    if (index < 0)
        return;
    ChooseItem(index);
    // When a double click is what closes the window, a single click still writes the value, and
    // the refresh moves the toggle to the new entry.
    if (mCloseOnDoubleClick)
        RefreshItems();
    else
        HideWindow();
    // Emitted last, after the value has been written and the window refreshed or hidden; it
    // carries the parameter index, not the display position.
    EmitClickOnItem(index);
}

void ComboboxCustom::onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    // Without the option, a single click has already chosen the entry and closed the window.
    if (!mIsOpen || !mCloseOnDoubleClick)
        return;
    const int index = IndexOfItem(component);
    if (index < 0)
        return;
    ChooseItem(index);
    HideWindow();
    EmitClickOnItem(index);
}

bool ComboboxCustom::onSmartComponentVisibilityChanging(DeclarativeUI::SmartComponent* component, bool visible)
{
    // Covers a hiding from whatever source, including CloseCustomComp. The component is compared
    // because this listener is also attached to the entries, and RefreshItems may hide one of them
    // while the window stays open.
    if (mIsOpen && component == mWindow && !visible)
        mIsOpen = false;
    return true;
}

// The argument is ignored: a report from an entry or the close button drops everything too.
// Afterwards the null window turns opening, closing and layout of the window into no-ops, and the
// destructor finds nothing to unregister from.
void ComboboxCustom::onSmartComponentDeleted(DeclarativeUI::SmartComponent*)
{
    // The window's components go together: none of them is touched again.
    mWindow = nullptr;
    mWindowHandler = nullptr;
    mCloseButton = nullptr;
    mItems.clear();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
