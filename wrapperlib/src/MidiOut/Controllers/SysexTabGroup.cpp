/*
 * Switches between tabs by keeping one button on and showing the components listed for its state.
 * SetAttributes reads the tabs from the description and hooks into their buttons, OnTreeBuilt
 * enters the default state, and from then on button presses and the named slots all end in
 * SetState. That method changes mCurrent before it touches a button, because the toggle handlers
 * compare against mCurrent to tell a user's press from the group's own switching.
 */
#include "MidiOut/Controllers/SysexTabGroup.h"

#include "MidiOut/Controllers/SysexButton.h"
#include "MidiOut/Controllers/SysexShared.h"

#include "Description/XmlElements.h"
#include "Signals/SignatureTraits.h"

#include "CException.h"
#include "CLog.h"
#include "XMLIndexReaders.h"
#include "XMLUtils.h"

#include <algorithm>
#include <functional>
#include <string>

namespace Norvane::WrapperLib {

namespace {

namespace UI = JuceNorvaneLib::DeclarativeUI;
using UI::SignatureOf;
using UI::XmlElements::AttributeOf;
using UI::XmlElements::FirstChild;
using UI::XmlElements::NextSibling;
using UI::XmlElements::TagOf;
using UI::XmlElements::ValueOf;
using Element = rapidxml::xml_node<>;

// The line is the caller's, so that the error for a missing attribute points at the place that
// needed it.
std::string RequiredResolved(const Element& element, const char* name, SysexShared& shared, int line)
{
    const rapidxml::xml_attribute<>* attribute = AttributeOf(&element, name);
    XMLUtils::CheckRequiredAttribute(attribute, __FILE__, line, name, {});
    return shared.ResolveConstants(ValueOf(*attribute));
}

} // namespace

SysexTabGroup::SysexTabGroup(std::string_view name) : ISysexAction(name)
{
    RegisterSignal("StateChanged", SignatureOf<void(int)>, &mStateChanged);
    using VoidSlot = std::function<void()>;
    RegisterSlot("Prev", SignatureOf<void()>, VoidSlot([this] {
                     if (mCurrent != 0)
                         SetState(mCurrent - 1, false, true);
                 }));
    RegisterSlot("Next", SignatureOf<void()>, VoidSlot([this] {
                     // Stops at the last tab: with three buttons and state 2, next is 3 and
                     // nothing happens. From kNone the unsigned addition wraps to 0, so the first
                     // tab is chosen.
                     const std::uint64_t next = mCurrent + 1;
                     if (next < mButtons.size())
                         SetState(next, false, true);
                 }));
    RegisterSlot("SetActive", SignatureOf<void(int)>, std::function<void(int)>([this](int index) {
                     // The cast sends a negative index to the top of the unsigned range (-1
                     // becomes kNone), so the range check in SetState refuses it instead of it
                     // being taken for a tab.
                     SetState(static_cast<std::uint64_t>(static_cast<std::int64_t>(index)), false, true);
                 }));
    RegisterSlot("Reset", SignatureOf<void()>, VoidSlot([this] { SetState(mDefaultIndex, false, true); }));
}

SysexTabGroup::~SysexTabGroup()
{
    // Connections exist in both directions, and both lead to lambdas that capture this: other
    // signals into the slots, and the buttons' toggle signals into OnButtonOn and OnButtonOff.
    DisconnectIncoming();
    mButtonConnections.clear();
}

void SysexTabGroup::SetAttributes(const Element& element, SysexShared& shared)
{
    mAllOffIndex = XMLUtils::GetAttributeValue<std::size_t>("all-off-idx", &element, nullptr, shared.mVariables,
                                                            mAllOffIndex, kNone);
    for (const Element* child = FirstChild(&element); child; child = NextSibling(child))
    {
        const std::string_view tag = TagOf(*child);
        if (tag == "default")
            mDefaultIndex = static_cast<std::uint64_t>(static_cast<std::int64_t>(
                XMLUtils::GetRequiredAttributeValue<int>("index", child, nullptr, shared.mVariables, 2147483647, {})));
        else if (tag == "controller")
            ParseControllerChild(*child, shared);
        else
            NORVANE_LOG("controllers", CLog::Error, ": Unknown tag ", tag, " in tab_group ", GetName());
    }
}

void SysexTabGroup::ParseControllerChild(const Element& element, SysexShared& shared)
{
    const std::string control = RequiredResolved(element, "control", shared, __LINE__);
    // Tabs are numbered in document order. The index is taken before the button is added, so the
    // first controller gets 0.
    const std::uint64_t index = mButtons.size();
    std::string slotName = "SetActive_" + control;
    // A control named "Bank A" gets the slot "SetActive_Bank_A"; the optional slot made from the
    // title below keeps its spaces.
    std::replace(slotName.begin(), slotName.end(), ' ', '_');
    const std::function<void()> select = [this, index] { SetState(index, false, true); };
    RegisterSlot(slotName, SignatureOf<void()>, select);
    if (const rapidxml::xml_attribute<>* title = AttributeOf(&element, "title"))
        RegisterSlot("SetActive_" + shared.ResolveConstants(ValueOf(*title)), SignatureOf<void()>, select);

    // Only components registered so far are found, which is why the builder reads the actions
    // after the whole component tree.
    SysexComponent* component = shared.FindComponent(control);
    if (component == nullptr)
        NORVANE_THROW("[SYXML] Cannot find reference to component named " + control + " in XML");
    auto* button = dynamic_cast<SysexButton*>(component);
    if (button == nullptr)
        NORVANE_THROW("[SYXML] Cannot point non-button component '" + control + "' to tab group '" + GetName() + "'");
    // Done before the handlers are connected, so that switching the button off here cannot reach
    // OnButtonOff.
    button->SetToggleState(false, true);
    mButtonConnections.emplace_back(
        button->ToggleOnSignal().connect([this, index] { OnButtonOn(index); }));
    mButtonConnections.emplace_back(
        button->ToggleOffSignal().connect([this, button, index] { OnButtonOff(*button, index); }));
    mButtons.push_back(button);

    auto state = std::make_unique<TabState>();
    for (const Element* child = FirstChild(&element); child; child = NextSibling(child))
    {
        if (TagOf(*child) != "component")
            continue;
        const std::string name = RequiredResolved(*child, "name", shared, __LINE__);
        SysexComponent* shown = shared.FindComponent(name);
        if (shown == nullptr)
            NORVANE_THROW("[SYXML] Cannot find component named " + name + " in tab_group " + GetName());
        state->mComponents.insert(shown);
    }
    // A button named twice keeps its first record; both indices then share its signal.
    const auto [entry, inserted] = mStates.try_emplace(button, std::move(state));
    // The signal carries 1 when the tab is entered and 0 when it is left. Its address stays valid
    // because the state lives on the heap and mStates drops no entry before the group goes.
    RegisterSignal("Activated_" + std::to_string(index), SignatureOf<void(int)>, &entry->second->mActivated);
}

void SysexTabGroup::OnTreeBuilt(SysexShared&)
{
    // Runs after the connections of the description are made, so listeners receive this first
    // state as well. Only the button's own toggle goes without notification; mActivated and
    // mStateChanged are still emitted.
    SetState(mDefaultIndex, true, false);
}

void SysexTabGroup::OnButtonOn(std::uint64_t index)
{
    NORVANE_LOG("controllers", CLog::Notice, ": controller button pressed => index=", index);
    SetState(index, false, true);
}

void SysexTabGroup::OnButtonOff(SysexButton& button, std::uint64_t index)
{
    // A button that the group itself switches off is no longer the current one and is ignored
    // here. What remains is the current button being switched off: with all-off index 0 and tab 2
    // current, the group goes to tab 0; without such an index the button is put back on.
    if (index != mCurrent)
        return;
    if (mAllOffIndex != kNone)
        SetState(mAllOffIndex, false, true);
    else
        button.SetToggleState(true, false);
}

// A switch from state to state touches only the differences: from {A, B} to {B, C}, A is hidden, C
// is shown and B stays as it is. The exclusive form instead walks the other tabs, switching off
// and hiding, and shows nothing itself. Repeating the current index does nothing and emits
// nothing.
void SysexTabGroup::SetState(std::uint64_t index, bool exclusive, bool notify)
{
    if (index == mCurrent)
        return;
    if (index >= mButtons.size())
    {
        NORVANE_LOG("controllers", CLog::Error, GetName(), " - Trying to set a state that doesn't exists : ", index);
        return;
    }
    const std::uint64_t old = mCurrent;
    // Set before any button changes: a toggle signal raised below comes back through OnButtonOn or
    // OnButtonOff, which must already see the new state in order to stop there.
    mCurrent = index;
    NORVANE_LOG("controllers", CLog::Debug, ": Set state [", old, " => ", index, "]");
    TabState& next = StateOf(index);
    std::vector<SysexComponent*> toShow;
    if (exclusive)
    {
        for (std::uint64_t i = 0; i < mButtons.size(); ++i)
        {
            if (i == index)
                continue;
            mButtons[i]->SetToggleState(false, true);
            TabState& other = StateOf(i);
            for (SysexComponent* component : other.mComponents)
                Hide(*component);
            other.mActivated(0);
        }
    }
    else if (old != kNone)
    {
        TabState& previous = StateOf(old);
        for (SysexComponent* component : next.mComponents)
            if (!previous.mComponents.contains(component))
                toShow.push_back(component);
        mButtons[old]->SetToggleState(false, true);
        // Leaving components are hidden before the new ones are shown, so the two tabs' own
        // components are not flagged visible together.
        for (SysexComponent* component : previous.mComponents)
            if (!next.mComponents.contains(component))
            {
                NORVANE_LOG("controllers", CLog::Notice, ": Deactivating ", component->GetName());
                Hide(*component);
            }
        previous.mActivated(0);
    }
    mButtons[index]->SetToggleState(true, notify);
    for (SysexComponent* component : toShow)
    {
        NORVANE_LOG("controllers", CLog::Notice, ": Activating ", component->GetName());
        Show(*component);
    }
    next.mActivated(1);
    mStateChanged(static_cast<int>(mCurrent));
}

void SysexTabGroup::Hide(SysexComponent& component)
{
    if (component.SetVisibleFlag(false))
        component.UpdateVisibility();
}

void SysexTabGroup::Show(SysexComponent& component)
{
    if (component.SetVisibleFlag(true))
        component.UpdateVisibility();
}

} // namespace Norvane::WrapperLib
