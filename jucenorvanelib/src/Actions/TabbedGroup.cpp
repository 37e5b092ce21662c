/*
 * Keeps one entry of a group active, an entry being an optional button with its pages, by hiding
 * the other pages or by raising the active ones. Slots ask through SetActivePage, which a derived
 * class can override, while button clicks and mouse entries go from OnButtonClicked to SwitchTo. A
 * group with a single entry works as an on/off toggle instead, through SetToggleActive.
 * ReadAttributes has to run before AddConnection, which already applies the options to the first
 * state of each entry. Signals go out after the widgets have changed.
 */
#include "Actions/TabbedGroup.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/PagesBuiltWhenShown.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/ButtonBase.h"
#include "xml_tools.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace Norvane::JuceNorvaneLib {

using DeclarativeUI::SmartComponent;
using DeclarativeUI::SignatureOf;

namespace {

// A slot or a mouse event that names an entry the group does not have is logged and changes
// nothing: the exception must not reach the toolkit.
void Guarded(const char* where, const std::function<void()>& work)
{
    DeclarativeUI::GuiBorder::Run(where, work);
}

bool Contains(const std::vector<SmartComponent*>& pages, const SmartComponent* page)
{
    return std::find(pages.begin(), pages.end(), page) != pages.end();
}

} // namespace

std::unique_ptr<TabbedGroup> TabbedGroup::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    auto group = std::make_unique<TabbedGroup>(name);
    group->ReadAttributes(node, name, shared);
    return group;
}

TabbedGroup::TabbedGroup(const std::string& name) : ISmartComponentListener(name)
{
    RegisterSignal("SwitchVisible", SignatureOf<void(int)>, &mSwitchVisible);
    RegisterSignal("SwitchVisibleByClick", SignatureOf<void(int)>, &mSwitchVisibleByClick);
    RegisterSignal("ChangeFinished", SignatureOf<void()>, &mChangeFinished);
    RegisterSignal("ChangeFinishedForComponent", SignatureOf<void(int)>, &mChangeFinishedForComponent);
    // Changes visibility alone: toggle states and mPreviousIndex stay, and no signal is sent. With
    // close-instead-of-open, Show inverts the request and everything is hidden.
    RegisterSlot("AllVisible", SignatureOf<void()>, std::function<void()>([this] {
                     for (const TabbedGroupEntry& entry : mEntries)
                     {
                         if (entry.button != nullptr)
                             Show(*entry.button, true);
                         for (SmartComponent* page : entry.pages)
                             Show(*page, true);
                     }
                 }));
    RegisterSlot("SetActive", SignatureOf<void(int)>,
                 std::function<void(int)>([this](int index) { Guarded("SetActive", [&] { SetActivePage(index, false); }); }));
    RegisterSlot("HidePage", SignatureOf<void(int)>, std::function<void(int)>([this](int index) { HidePage(index); }));
    RegisterSlot("ShowPage", SignatureOf<void(int)>, std::function<void(int)>([this](int index) { ShowPage(index); }));
    RegisterSlot("SetPrevious", SignatureOf<void()>, std::function<void()>([this] {
                     if (mPreviousIndex == -1)
                         return;
                     // SwitchTo overwrites mPreviousIndex, so the value is copied first and
                     // cleared afterwards. This makes the slot work once per switch: after going
                     // from 0 to 2 it returns to 0, and a second call does nothing until another
                     // switch records an index.
                     const int previous = mPreviousIndex;
                     Guarded("SetPrevious", [&] { SetActivePage(previous, false); });
                     mPreviousIndex = -1;
                 }));
    // In a group with a single entry, index 0 means off, so this turns the toggle off rather than
    // activating the entry.
    RegisterSlot("ResetActive", SignatureOf<void()>, std::function<void()>([this] { Guarded("ResetActive", [&] { SetActivePage(0, false); }); }));
}

TabbedGroup::~TabbedGroup()
{
    // The registered slots capture this, so they must not be called once the members start to go.
    DisconnectIncoming();
}

void TabbedGroup::ReadAttributes(const rapidxml::xml_node<>& node, const std::string& /*name*/,
                                 DeclarativeUI::SShared& shared)
{
    const auto flag = [&](std::string_view attribute, bool defaultValue) {
        const auto* found = FindXmlAttribute(&node, attribute);
        return found == nullptr ? defaultValue
                                : ParseXmlBool(std::string_view(found->value(), found->value_size()), "tabbed_group",
                                               attribute);
    };
    // Unlike flag, which parses the attribute's own text, this reading is also given the builder's
    // variables.
    const auto withConstants = [&](std::string_view attribute) {
        return XMLUtils::GetBoolAttributeValue(attribute, &node, nullptr, false, shared.mVariables);
    };
    mOptions.selectOnMouseEntry = flag("select-on-mouse-entry", false);
    mOptions.setActiveOnShow = flag("set-active-on-show", true);
    // Without the attribute the option keeps its default. Text that is not a number reads as 0,
    // which names the first entry.
    if (const auto* allOff = FindXmlAttribute(&node, "all-off-idx"))
        mOptions.allOffIdx = std::atoi(allOff->value());
    mOptions.bringToFront = withConstants("bring-to-front");
    mOptions.bringControlsToFront = withConstants("bring-controls-to-front");
    mOptions.closeInsteadOfOpen = withConstants("close-instead-of-open");
    // One option raises pages and leaves their visibility alone, the other works by inverting
    // visibility. Code further down counts on the two not being set together.
    if (mOptions.bringToFront && mOptions.closeInsteadOfOpen)
        throw CException("Attributes bring-to-front and close-instead-of-open are exclusives", __FILE__, __LINE__);
}

void TabbedGroup::Show(SmartComponent& component, bool shown) const
{
    // With close-instead-of-open the meaning is reversed: a request to show hides the component
    // and a request to hide shows it. Callers pass the plain request and must not invert it
    // themselves.
    const bool visible = shown != mOptions.closeInsteadOfOpen;
    // A page first shown gets its widgets now, laid out before it shows.
    if (visible)
        DeclarativeUI::PagesBuiltWhenShown::BuildIfPending(component);
    component.setVisible(visible);
}

// A page first raised gets its widgets now, as one first shown does.
void TabbedGroup::Raise(SmartComponent& page)
{
    DeclarativeUI::PagesBuiltWhenShown::BuildIfPending(page);
    page.toFront(false);
}

void TabbedGroup::Listen(SmartComponent& component)
{
    // Listening also brings the deletion notice, on which the group forgets its entries.
    component.AddListener(this);
}

void TabbedGroup::AddConnection(Widgets::ButtonBase* button, const std::vector<SmartComponent*>& pages,
                                SmartComponent* offComponent)
{
    mEntries.push_back({button, pages});
    // The index is the order of the calls, and it names the slots: the first call makes
    // "HidePage_0" and "SetActivePage_0". The lambdas keep the index rather than a reference,
    // since mEntries can reallocate as it grows.
    const int i = static_cast<int>(mEntries.size()) - 1;
    const bool first = i == 0;
    RegisterSlot("HidePage_" + std::to_string(i), SignatureOf<void()>, std::function<void()>([this, i] { HidePage(i); }));
    const std::function<void()> activate([this, i] { Guarded("SetActivePage", [&] { SetActivePage(i, false); }); });
    RegisterSlot("SetActivePage_" + std::to_string(i), SignatureOf<void()>, activate);
    if (button != nullptr)
    {
        RegisterSlot("SetActivePage_" + button->getName().toStdString(), SignatureOf<void()>, activate);
        Listen(*button);
        button->SetToggleState(first);
    }
    for (SmartComponent* page : pages)
    {
        Listen(*page);
        // The first entry starts active and later ones start inactive. With bring-to-front no page
        // is hidden; the first one is just raised.
        if (!mOptions.bringToFront)
            Show(*page, first);
        else if (first)
            Raise(*page);
    }
    // An off component is the counterpart of a single entry, so no entry may follow it.
    if (mOffComponent != nullptr)
        throw CException("Cannot add another connection when using a tabbed group controlled by one toggle for component "
                             + GetListenerName(),
                         __FILE__, __LINE__);
    if (offComponent != nullptr)
    {
        mOffComponent = offComponent;
        Listen(*offComponent);
        RegisterSlot("HidePage_1", SignatureOf<void()>, std::function<void()>([this] { HidePage(1); }));
        // With one entry, SwitchTo takes an index above 0 as on, so "SetActivePage_1" turns the
        // toggle on and "SetActivePage_0" turns it off.
        RegisterSlot("SetActivePage_1", SignatureOf<void()>, std::function<void()>([this] { Guarded("SetActivePage", [&] { SetActivePage(1, false); }); }));
    }
}

void TabbedGroup::SetActivePage(int index, bool byClick)
{
    SwitchTo(index, byClick);
}

void TabbedGroup::SwitchTo(int index, bool byClick)
{
    if (mEntries.size() == 1)
    {
        SetToggleActive(index > 0);
        return;
    }
    // Tested before anything is changed, so a bad index leaves buttons and pages as they were.
    if (!IsValid(index))
        throw CException("Idx " + std::to_string(index) + " not valid for tabbed button group " + GetListenerName(),
                         __FILE__, __LINE__);
    const TabbedGroupEntry& active = mEntries[static_cast<std::size_t>(index)];
    bool found = false;
    for (std::size_t j = 0; j < mEntries.size(); ++j)
    {
        if (static_cast<int>(j) == index)
            continue;
        const TabbedGroupEntry& entry = mEntries[j];
        if (entry.button != nullptr)
        {
            // Remembers which other button was on, for "SetPrevious". If several were on, the one
            // with the highest index wins.
            if (entry.button->GetToggleState())
            {
                mPreviousIndex = static_cast<int>(j);
                found = true;
            }
            entry.button->SetToggleState(false);
        }
        if (!mOptions.bringToFront)
            for (SmartComponent* page : entry.pages)
                if (!Contains(active.pages, page))
                    Show(*page, false);
    }
    // No other button was on, as when the active entry is chosen again: the all-off entry then
    // becomes the previous one. Without that option the index recorded earlier stays.
    if (!found && mOptions.allOffIdx != -1)
        mPreviousIndex = mOptions.allOffIdx;
    if (active.button != nullptr)
    {
        active.button->SetToggleState(true);
        if (mOptions.bringControlsToFront)
            active.button->toFront(false);
    }
    for (SmartComponent* page : active.pages)
        if (mOptions.bringToFront)
            Raise(*page);
        else
            Show(*page, true);
    // From here on just the index is used and no entry, because a handler may delete a component
    // and so empty mEntries. A click sends its own signal in addition to the general one.
    if (byClick)
        mSwitchVisibleByClick(index);
    mSwitchVisible(index);
    mChangeFinishedForComponent(index);
    mChangeFinished();
}

void TabbedGroup::OnButtonClicked(SmartComponent* component)
{
    // Mouse entries arrive here for pages too; the cast drops whatever is not a button.
    auto* button = dynamic_cast<Widgets::ButtonBase*>(component);
    if (button == nullptr)
        return;
    if (mEntries.size() == 1)
    {
        // The button's present toggle state is taken as the wanted state, and the page follows it.
        SetToggleActive(button->GetToggleState());
        return;
    }
    for (std::size_t j = 0; j < mEntries.size(); ++j)
    {
        if (mEntries[j].button != button)
            continue;
        int index = static_cast<int>(j);
        // A button that now reads off asks for the all-off entry: with all-off-idx 0, switching
        // button 2 off activates entry 0. Without the option the index stays 2 and SwitchTo turns
        // the button on again, so the group is not left without an active entry.
        if (mOptions.allOffIdx != -1 && !button->GetToggleState())
            index = mOptions.allOffIdx;
        SwitchTo(index, true);
    }
}

// Shows either the page or the off component, according to on and the inversion of
// close-instead-of-open. Only ChangeFinished is sent; the signals that carry an index belong to
// groups with several entries.
void TabbedGroup::SetToggleActive(bool on)
{
    const bool visible = on != mOptions.closeInsteadOfOpen;
    if (mOffComponent != nullptr)
        mOffComponent->setVisible(!visible);
    if (!mEntries.empty())
    {
        const TabbedGroupEntry& entry = mEntries.front();
        if (entry.button != nullptr)
        {
            entry.button->SetToggleState(on);
            if (mOptions.bringControlsToFront && on)
                entry.button->toFront(false);
        }
        for (SmartComponent* page : entry.pages)
        {
            // The inversion is already in visible, so the page is set directly; going through Show
            // would invert it twice.
            if (!mOptions.bringToFront)
            {
                if (visible)
                    DeclarativeUI::PagesBuiltWhenShown::BuildIfPending(*page);
                page->setVisible(visible);
            }
            else if (visible)
                Raise(*page);
        }
    }
    mChangeFinished();
}

// Hides the entry's button along with its pages, without touching toggle states or sending
// signals. With bring-to-front just the button is hidden.
void TabbedGroup::HidePage(int index)
{
    if (!IsValid(index))
        return LogInvalid("HidePage", index);
    const TabbedGroupEntry& entry = mEntries[static_cast<std::size_t>(index)];
    if (entry.button != nullptr)
        Show(*entry.button, false);
    if (!mOptions.bringToFront)
        for (SmartComponent* page : entry.pages)
            Show(*page, false);
}

// Does not deactivate the other entries, so the pages of several can be visible together.
void TabbedGroup::ShowPage(int index)
{
    if (!IsValid(index))
        return LogInvalid("ShowPage", index);
    const TabbedGroupEntry& entry = mEntries[static_cast<std::size_t>(index)];
    if (entry.button != nullptr)
        Show(*entry.button, true);
    for (SmartComponent* page : entry.pages)
        if (mOptions.bringToFront)
            Raise(*page);
        else
            Show(*page, true);
}

// HidePage and ShowPage report a bad index here instead of throwing, which is why their slots run
// without Guarded.
void TabbedGroup::LogInvalid(const char* operation, int index) const
{
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "TabbedGroup::", operation, ": Inavlid index for TabbedGroup::",
                                        operation, " ", std::to_string(index), "\n[LOG] ## inIdx = ",
                                        std::to_string(index), "\n[LOG] ## mName = ", GetListenerName());
}

void TabbedGroup::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // Selection follows either clicks or mouse entry, not both. Otherwise a click would select a
    // second time what entering had already selected.
    if (mOptions.selectOnMouseEntry)
        return;
    if (std::any_of(mEntries.begin(), mEntries.end(),
                    [component](const TabbedGroupEntry& e) { return e.button != nullptr && e.button == component; }))
        Guarded("tabbed group click", [&] { OnButtonClicked(component); });
}

void TabbedGroup::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    if (mOptions.selectOnMouseEntry)
        Guarded("tabbed group mouse entry", [&] { OnButtonClicked(component); });
}

// One deletion ends the whole group: with no entries left, later clicks match no button, and
// SetToggleActive has no entry to reach.
void TabbedGroup::onSmartComponentDeleted(SmartComponent* /*component*/)
{
    // Every listened component is a button, a page or the off component: nothing destroyed may be
    // touched again.
    mEntries.clear();
    mOffComponent = nullptr;
}

} // namespace Norvane::JuceNorvaneLib
