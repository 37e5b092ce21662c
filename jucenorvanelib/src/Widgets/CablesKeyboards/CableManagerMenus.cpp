// The jacks' popup menus, their sub-menu lists and enable slots, and the unplugging of jacks that
// stop showing.

#include "Widgets/CablesKeyboards/CableManager.h"

#include "CException.h"
#include "Preset/IPresetManager.h"
#include "Preset/UndoTransactionScope.h"
#include "Widgets/CablesKeyboards/CableInput.h"
#include "Widgets/CablesKeyboards/CableOutput.h"

#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// "1__3_" reads 1 and 3; a piece that is no number is refused.
std::vector<int> ReadOrder(const std::string& order, const std::string& error)
{
    // Splitting on the underscore keeps the empty pieces between and after separators, so they
    // have to be skipped here: "1__3_" splits into "1", "", "3" and "", and yields 1 and 3.
    std::vector<int> pieces;
    const juce::StringArray tokens = juce::StringArray::fromTokens(juce::String(order), "_", "");
    for (const juce::String& token : tokens)
    {
        if (token.isEmpty())
            continue;
        const std::string text = token.toStdString();
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        // The range test comes before the cast below, so narrowing the long to an int can't change
        // its value. The error text of the caller is prefixed, so the message names the attribute
        // and the component at fault.
        if (end == text.c_str() || value < INT32_MIN || value > INT32_MAX)
            throw CException(error + " holds " + text + ", which is no index", "AddSubMenu", __LINE__);
        pieces.push_back(static_cast<int>(value));
    }
    return pieces;
}

} // namespace

// Gathers what both kinds of sub-menu need to check their order: the parsed pieces, the number of
// values and the number of inputs. The value count is taken from the first input's parameter, so
// at least one input parameter must be there before a sub-menu is added.
CableManager::SubMenuList CableManager::ReadSubMenuList(const std::string& order)
{
    SubMenuList list;
    list.mError = "display-order " + order + " attribute on component " + GetTitle();
    list.mPieces = ReadOrder(order, list.mError);
    list.mValues = GetParamNbDiscreteValues(static_cast<int>(mInputParamIds[0]));
    list.mInputs = static_cast<int>(mInputParamIds.size());
    return list;
}

// Its items are input positions, and they are shown in the menu of an output: BuildOutputMenu
// lists them as the destinations the source can be sent to.
void CableManager::AddInputSubMenu(const std::string& title, const std::string& order)
{
    const auto [error, pieces, values, inputs] = ReadSubMenuList(order);
    if (static_cast<int>(pieces.size()) > values)
        throw CException(error + " not well formed (idxVstX_idxVstY_...)", "AddInputSubMenu", __LINE__);
    // The sub-menu is filled as a local and stored only at the end, so an order refused halfway
    // leaves the list as it was. It starts enabled, and so does each item.
    SubMenu menu{title, {}, true};
    for (const int piece : pieces)
    {
        // BuildOutputMenu uses this position to index the parameter ids without a test of its own,
        // so a piece outside the inputs must be refused here.
        if (piece < 0 || piece >= inputs)
            throw CException(error + " out of order for indexParam " + std::to_string(piece), "AddInputSubMenu", __LINE__);
        menu.mItems.push_back({piece, true});
    }
    mInputSubMenus.push_back(std::move(menu));
}

// The counterpart of AddInputSubMenu: its items are value indices, each standing for a source, and
// BuildInputMenu offers them in the menu of an input.
void CableManager::AddOutputSubMenu(const std::string& title, const std::string& order)
{
    const auto [error, pieces, values, inputs] = ReadSubMenuList(order);
    if (static_cast<int>(pieces.size()) > inputs)
        throw CException(error + " not well formed (idxVstX_idxVstY_...)", "AddOutputSubMenu", __LINE__);
    SubMenu menu{title, {}, true};
    for (std::size_t q = 0; q < pieces.size(); ++q)
    {
        if (pieces[q] < 0 || pieces[q] >= values)
            throw CException(error + " out of order for indexParam " + std::to_string(pieces[q]), "AddOutputSubMenu",
                             __LINE__);
        if (static_cast<int>(q) >= values)
            throw CException(error + " out of order for indexDisplay " + std::to_string(q), "AddOutputSubMenu",
                             __LINE__);
        menu.mItems.push_back({pieces[q], true});
    }
    mOutputSubMenus.push_back(std::move(menu));
}

// The item number runs on through the sub-menus in the order they were added. With sub-menus of 3
// and 2 items, item 4 is past the first, becomes 4 - 3 = 1 and lands on the second item of the
// second. A number beyond the last item changes nothing.
void CableManager::SetMenuItemEnabled(bool inputMenus, int item, bool enabled)
{
    if (item < 0)
        return;
    for (SubMenu& menu : inputMenus ? mInputSubMenus : mOutputSubMenus)
    {
        if (item < static_cast<int>(menu.mItems.size()))
        {
            menu.mItems[static_cast<std::size_t>(item)].mEnabled = enabled;
            return;
        }
        item -= static_cast<int>(menu.mItems.size());
    }
}

// This flag is separate from those of the items: a sub-menu disabled and enabled again finds its
// items with the states they had. A number out of range is ignored.
void CableManager::SetSubMenuEnabled(bool inputMenus, int subMenu, bool enabled)
{
    std::vector<SubMenu>& menus = inputMenus ? mInputSubMenus : mOutputSubMenus;
    if (subMenu >= 0 && subMenu < static_cast<int>(menus.size()))
        menus[static_cast<std::size_t>(subMenu)].mEnabled = enabled;
}

// The ids given to the items are the contract with ApplyInputMenuChoice: fixed ids for the
// commands, and kFirstIndexItem plus the value index for a source, which that method subtracts
// again.
juce::PopupMenu CableManager::BuildInputMenu(const CableInput& jack)
{
    const int paramId = static_cast<int>(jack.GetParamId());
    DeclarativeUI::IParameterController* controller = GetParameterController(paramId);
    const std::vector<std::string>& names = controller->GetValueNames();
    const int current = DeclarativeUI::DiscreteIndexOf(controller->GetValue(), controller->GetNbDiscreteValues());
    juce::PopupMenu menu;
    menu.addSectionHeader(juce::String::fromUTF8(controller->GetDisplayName().c_str()));
    // A source out of sight: the menu names it and goes to its page.
    if (const CableOutput* source = GetBoundOutput(current); current > mSettings.mNoneIndex && source != nullptr && !IsShownHere(*source))
        menu.addItem(kGoToSourceItem, juce::String::fromUTF8(("Go to " + SourceName(current) + " (" + PlaceOf(*source) + ")").c_str()));
    else if (const WaitingJack* waiting = WaitingOutput(current))
        menu.addItem(kGoToSourceItem,
                     juce::String::fromUTF8(("Go to " + SourceName(current) + " (" + PageName(*waiting->mPage) + ")").c_str()));
    for (const SubMenu& sub : mOutputSubMenus)
    {
        juce::PopupMenu items;
        bool ticked = false;
        for (const MenuItem& item : sub.mItems)
        {
            // An order was checked against the number of values, not against the list of names, so
            // an index with no name is left out instead of being read past the end.
            if (item.mIndex >= static_cast<int>(names.size()))
                continue;
            // The tick is put on the current source and also carried up to its sub-menu's entry,
            // so the branch holding the connection shows before it is opened.
            const bool isCurrent = item.mIndex == current;
            ticked = ticked || isCurrent;
            items.addItem(kFirstIndexItem + item.mIndex, juce::String::fromUTF8(names[static_cast<std::size_t>(item.mIndex)].c_str()),
                          item.mEnabled, isCurrent);
        }
        menu.addSubMenu(juce::String::fromUTF8(sub.mTitle.c_str()), items, sub.mEnabled, nullptr, ticked);
    }
    menu.addSeparator();
    // The none index is asked of the jack here, while the bypass test below compares with the
    // manager's own. A jack at its own none index has nothing to remove, so the entry is left out.
    if (current != InputNoneIndex(jack))
        menu.addItem(kRemoveItem, "Remove Connection");
    if (jack.GetBypassIndex() != -1 && current == mSettings.mNoneIndex)
        menu.addItem(kBypassItem, "Bypass Default Connection");
    return menu;
}

void CableManager::ApplyInputMenuChoice(const CableInput& jack, int id)
{
    const std::uint32_t paramId = jack.GetParamId();
    if (id == kGoToSourceItem)
    {
        // The source is looked up from the parameter's value at the time of the choice, not
        // remembered from when the menu was built. A source with a jack is preferred, and one
        // still waiting on its page is reached through that page.
        const int current = GetValueIndex(FindInput(&jack));
        if (const CableOutput* source = GetBoundOutput(current); source != nullptr)
            GoToPageOf(*source);
        else if (const WaitingJack* waiting = WaitingOutput(current))
            GoToPageOf(*waiting->mPage);
    }
    else if (id == kBypassItem && jack.GetBypassIndex() != -1)
        WriteIndex(paramId, jack.GetBypassIndex());
    else if (id == kRemoveItem)
        WriteIndex(paramId, InputNoneIndex(jack));
    else if (id >= kFirstIndexItem)
        WriteIndex(paramId, id - kFirstIndexItem);
}

// The menu of one source, given by its value index. Since several inputs can hold the same value,
// it may list several destinations to go to, and it ticks none of the inputs it offers.
juce::PopupMenu CableManager::BuildOutputMenu(int valueIndex)
{
    // The first input's parameter supplies the value names for the whole manager. An index outside
    // them only costs the menu its header.
    const std::vector<std::string>& names = GetParamItemList(static_cast<int>(mInputParamIds[0]));
    juce::PopupMenu menu;
    if (valueIndex >= 0 && valueIndex < static_cast<int>(names.size()))
        menu.addSectionHeader(juce::String::fromUTF8(names[static_cast<std::size_t>(valueIndex)].c_str()));
    // The destinations out of sight: each named, each going to its page.
    for (int i = 0; i < static_cast<int>(mInputParamIds.size()); ++i)
        if (const CableInput* input = mInputs[static_cast<std::size_t>(i)];
            input != nullptr && valueIndex > mSettings.mNoneIndex && GetValueIndex(i) == valueIndex && !IsShownHere(*input))
            menu.addItem(kFirstGoToItem + i,
                         juce::String::fromUTF8(("Go to " + JackName(*input) + " (" + PlaceOf(*input) + ")").c_str()));
        else if (const WaitingJack* waiting = WaitingInput(i);
                 waiting != nullptr && valueIndex > mSettings.mNoneIndex && GetValueIndex(i) == valueIndex)
            menu.addItem(kFirstGoToItem + i, juce::String::fromUTF8(
                                                 ("Go to " + waiting->mName + " (" + PageName(*waiting->mPage) + ")").c_str()));
    // Each entry carries the input's position in its id and shows that input's parameter name;
    // choosing it writes this source's value index into that parameter.
    for (const SubMenu& sub : mInputSubMenus)
    {
        juce::PopupMenu items;
        for (const MenuItem& item : sub.mItems)
            items.addItem(kFirstIndexItem + item.mIndex,
                          juce::String::fromUTF8(
                              GetParameterController(static_cast<int>(mInputParamIds[static_cast<std::size_t>(item.mIndex)]))
                                  ->GetDisplayName()
                                  .c_str()),
                          item.mEnabled, false);
        menu.addSubMenu(juce::String::fromUTF8(sub.mTitle.c_str()), items, sub.mEnabled);
    }
    // The search ends at the first input holding this value, so the separator and the entry appear
    // once however many inputs would be freed.
    for (int i = 0; i < static_cast<int>(mInputParamIds.size()); ++i)
        if (GetValueIndex(i) == valueIndex)
        {
            menu.addSeparator();
            menu.addItem(kRemoveItem, "Remove Connections");
            break;
        }
    return menu;
}

// Go-to ids are tested first and have no upper bound, so the remove id and the ids of the input
// positions must stay below kFirstGoToItem to reach their own branches.
void CableManager::ApplyOutputMenuChoice(int valueIndex, int id)
{
    if (id >= kFirstGoToItem)
    {
        if (const CableInput* input = GetBoundInput(id - kFirstGoToItem); input != nullptr)
            GoToPageOf(*input);
        else if (const WaitingJack* waiting = WaitingInput(id - kFirstGoToItem))
            GoToPageOf(*waiting->mPage);
    }
    else if (id == kRemoveItem)
    {
        // One scope spans all the writes, so the removal counts as a single undo step. If inputs 2
        // and 5 both hold value 3, removing from source 3 sets both to the none index.
        const UndoTransactionScope group(UndoSystem(), {});
        for (int i = 0; i < static_cast<int>(mInputParamIds.size()); ++i)
            if (GetValueIndex(i) == valueIndex)
                WriteIndex(mInputParamIds[static_cast<std::size_t>(i)], mSettings.mNoneIndex);
    }
    else if (const int position = id - kFirstIndexItem; position >= 0 && position < static_cast<int>(mInputParamIds.size()))
        WriteIndex(mInputParamIds[static_cast<std::size_t>(position)], valueIndex);
}

void CableManager::UnplugHidden(DeclarativeUI::SmartComponent& jack)
{
    // The hidden component may be a whole module: every jack below it goes in the same step, so the
    // first of its jacks to report unplugs them all and the others find nothing left to do.
    juce::Component* hidden = &jack;
    // The walk goes on past the first hidden ancestor, so the outermost one wins: for a jack in a
    // hidden panel of a hidden module, the module is taken. The manager itself is left out, and
    // with no hidden ancestor the jack alone is used.
    for (juce::Component* c = jack.getParentComponent(); c != nullptr && c != this; c = c->getParentComponent())
        if (!c->isVisible())
            hidden = c;
    UnplugBelow(*hidden);
}

// Frees each input whose connection has either end at or under the component, so taking out a
// module drops the cables going into it as well as those leaving it.
void CableManager::UnplugBelow(const juce::Component& component)
{
    // While a preset, a state or the interface itself is being applied, a hidden panel is the
    // layout of what is being loaded, not the user taking a module out.
    if (GetParameterController(static_cast<int>(mInputParamIds[0]))->IsControllerBusy())
        return;
    // Null is tested first, as an input place or a bound output may hold no jack. The component
    // itself is compared too, because isParentOf doesn't count a component as its own parent.
    const auto below = [&component](const juce::Component* j) {
        return j != nullptr && (j == &component || component.isParentOf(j));
    };
    // The positions are collected before anything is written, so the choice rests on the
    // connections as they stood and an undo step is opened only when there is something to put in
    // it.
    std::vector<int> plugged;
    for (int i = 0; i < static_cast<int>(mInputParamIds.size()); ++i)
    {
        const int k = GetValueIndex(i);
        if (k > mSettings.mNoneIndex && (below(mInputs[static_cast<std::size_t>(i)]) || below(GetBoundOutput(k))))
            plugged.push_back(i);
    }
    // The other jacks of a hidden module arrive here once the first has unplugged them all, and
    // they leave without opening an empty undo step.
    if (plugged.empty())
        return;
    const UndoTransactionScope group(UndoSystem(), {});
    for (const int position : plugged)
        WriteIndex(mInputParamIds[static_cast<std::size_t>(position)], mSettings.mNoneIndex);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
