/*
 * Shows a row of positions, each bound to a parameter whose discrete index names the module
 * standing there or the empty value. The modules are the row's own laid out children, numbered in
 * child order when loading ends, and the parameters stay the one source of truth: placement is
 * read from them each time. A choice in a slot menu or in the tray goes through ChooseModule,
 * which writes one parameter; that write and changes from elsewhere meet in UpdateViewFromModel,
 * which clears duplicates, hides what was displaced and places the rest. mPreviousIndex remembers
 * what each position last showed, so that a displaced module can be recognised. Selectors and tray
 * are optional and are rebuilt from the same settings.
 */
#include "Widgets/CablesKeyboards/ModuleManager.h"

#include "DeclarativeUI/Builder/ITooltipManagers.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/GuiBorder.h"
#include "LookAndFeel/NColour.h"
#include "Preset/IPresetManager.h"
#include "Preset/UndoTransactionScope.h"
#include "Widgets/CablesKeyboards/BoundParamIds.h"
#include "Widgets/CablesKeyboards/CableManager.h"
#include "Widgets/EditGesture.h"

#include <CException.h>
#include <CLog.h>
#include <CSingleton.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSource = "widgets/ModuleManager";

} // namespace

// mPreviousIndex starts at the empty value for every position, so the first view update finds no
// displaced module to hide.
ModuleManager::ModuleManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<std::uint32_t>& positionParamIds, int emptyIndex)
    : SmartComponent(name)
    , IViewControlled(generator, positionParamIds, this)
    , mPositionParamIds(positionParamIds)
    , mEmptyIndex(emptyIndex)
    , mPreviousIndex(positionParamIds.size(), emptyIndex)
{
    if (positionParamIds.size() < 2)
        throw CException("Module Manager - This component must contain at least two modules", kSource, __LINE__);
    mModuleChanged = CreateSignal<void(int, int)>("ModuleChanged");
}

ModuleManager::~ModuleManager() = default;

std::unique_ptr<ModuleManager> ModuleManager::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared, IPresetManager* presets)
{
    // Without this attribute the empty value is 0, not kNoEmptyIndex: a row without an empty value
    // has to say so.
    const rapidxml::xml_attribute<>* empty = node.first_attribute("empty-index");
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    auto manager = std::make_unique<ModuleManager>(name, parameters.mGenerator, BoundParamIds(parameters),
                                                   empty == nullptr ? 0 : std::atoi(empty->value()));
    manager->mPresets = presets;
    manager->mTooltips = shared.mTooltipManagers;
    // The other selector and tray attributes are read only when selector-h is present. They are
    // merely stored here, because SetSelectors checks names and order against the modules, which
    // are not known until the children are loaded.
    if (const rapidxml::xml_attribute<>* height = node.first_attribute("selector-h"))
    {
        Selectors selectors;
        selectors.mHeight = std::atoi(height->value());
        if (const rapidxml::xml_attribute<>* tray = node.first_attribute("tray-h"))
            selectors.mTrayHeight = std::atoi(tray->value());
        const auto tokens = [&](const char* attribute, const char* separator) {
            const rapidxml::xml_attribute<>* found = node.first_attribute(attribute);
            return found == nullptr ? juce::StringArray()
                                    : juce::StringArray::fromTokens(juce::String::fromUTF8(found->value()), separator, "");
        };
        for (const juce::String& text : tokens("module-names", "|"))
            selectors.mNames.push_back(text.toStdString());
        // Empty pieces are skipped, since getIntValue would turn them into module 0: "2__1" gives
        // 2 and 1. In module-names they are kept, because there a name's place in the list is its
        // module's number.
        for (const juce::String& text : tokens("menu-order", "_"))
            if (text.isNotEmpty())
                selectors.mMenuOrder.push_back(text.getIntValue());
        const auto colour = [&](const char* attribute, juce::Colour& into) {
            if (const rapidxml::xml_attribute<>* found = node.first_attribute(attribute))
                into = LookAndFeel::NColour::ParseColourAttribute(found, shared);
        };
        colour("selector-color", selectors.mLook.mBackground);
        colour("selector-hover-color", selectors.mLook.mHover);
        colour("selector-text-color", selectors.mLook.mText);
        colour("tray-chip-color", selectors.mTrayLook.mChip);
        // Has to follow the reading of selector-text-color, whose result the tray shares.
        selectors.mTrayLook.mText = selectors.mLook.mText;
        colour("tray-pointed-color", selectors.mTrayLook.mPointed);
        manager->mSelectorSettings = std::move(selectors);
    }
    return manager;
}

DeclarativeUI::SmartComponent* ModuleManager::GetModule(int m) const
{
    return m >= 0 && m < GetModuleCount() ? mModules[static_cast<std::size_t>(m)] : nullptr;
}

// Reads the controller afresh on each call, so callers see a write at once; code that needs the
// earlier state must copy it first, as ChooseModule does. A position out of range throws from
// at().
int ModuleManager::IndexAt(int position)
{
    const std::uint32_t id = mPositionParamIds.at(static_cast<std::size_t>(position));
    return GetParameterController(static_cast<int>(id))->GetDiscreteIndex();
}

bool ModuleManager::IsPlaced(int module)
{
    for (std::size_t p = 0; p < mPositionParamIds.size(); ++p)
        if (IndexAt(static_cast<int>(p)) == module)
            return true;
    return false;
}

// Listeners get the module's number with 1 for shown and 0 for hidden.
void ModuleManager::EmitModuleChanged(int module, bool shown)
{
    (*mModuleChanged)(module, shown ? 1 : 0);
}

void ModuleManager::UpdateAfterChildrenLoading()
{
    mModules.clear();
    // A module's number is its place among these children, and the position parameters,
    // module-names and menu-order all refer to it. Reordering the children in the description
    // therefore changes what stored values mean.
    for (juce::Component* component : getChildren())
        if (auto* child = dynamic_cast<SmartComponent*>(component); child != nullptr && GetChildLayout(*child))
            mModules.push_back(child);
    // Only once the order is taken: bringing a child on top reorders the children.
    for (SmartComponent* module : mModules)
        module->setAlwaysOnTop(true);
    // Known before the first pass, so that the modules stand in their positions from the start.
    mPositionWidth = 1.0f / static_cast<float>(mPositionParamIds.size());
    for (const std::uint32_t id : mPositionParamIds)
        UpdateViewFromModel(id);
    // UpdateViewFromModel hides just the module that a position showed before, so modules that
    // never stood in one must be hidden here.
    for (int m = 0; m < GetModuleCount(); ++m)
        if (!IsPlaced(m))
        {
            mModules[static_cast<std::size_t>(m)]->setVisible(false);
            EmitModuleChanged(m, false);
        }
    // Passed by value, so SetSelectors works on a copy and can move it back into the same member.
    if (mSelectorSettings.mHeight > 0)
        SetSelectors(mSelectorSettings);
}

void ModuleManager::SetSelectors(Selectors selectors)
{
    // Both checks come before any member changes, so a refused description leaves the present
    // selectors and tray as they were. An empty list of names is accepted, and ModuleName then
    // falls back on the panels' titles.
    if (!selectors.mNames.empty() && static_cast<int>(selectors.mNames.size()) != GetModuleCount())
        throw CException("Module Manager - module-names must name each of the " + std::to_string(GetModuleCount())
                             + " modules",
                         kSource, __LINE__);
    for (const int m : selectors.mMenuOrder)
        if (!Names(m))
            throw CException("Module Manager - menu-order names no module: " + std::to_string(m), kSource, __LINE__);
    mSelectorSettings = std::move(selectors);
    mSelectors.clear();
    mTray.reset();
    if (mSelectorSettings.mTrayHeight > 0)
    {
        // Owned by the row through mTray, as the selectors are through mSelectors;
        // addAndMakeVisible only makes them children. That is why their callbacks can hold a plain
        // this, unlike the menu callbacks below.
        mTray = std::make_unique<ModuleTray>(GetTitle() + " Tray", mSelectorSettings.mTrayLook,
                                             [this](int module) { ShowTrayMenu(module); });
        mTray->setAlwaysOnTop(true);
        addAndMakeVisible(*mTray);
        // Its tooltip, which names what is under the pointer, shows in the value line.
        if (mTooltips != nullptr)
            mTooltips->RegisterTextTooltip(*mTray);
    }
    if (mSelectorSettings.mHeight <= 0)
    {
        LayoutChildren();
        RefreshTray();
        return;
    }
    for (int p = 0; p < static_cast<int>(mPositionParamIds.size()); ++p)
    {
        auto selector = std::make_unique<ModuleSlotSelector>(mSelectorSettings.mLook, [this, p] { ShowSlotMenu(p); });
        // Above the modules, which stay on top of everything else in the row.
        selector->setAlwaysOnTop(true);
        addAndMakeVisible(*selector);
        mSelectors.push_back(std::move(selector));
    }
    LayoutChildren();
    RefreshSelectors();
    RefreshTray();
}

void ModuleManager::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const float scale = GetScale();
    // The tray takes the top strip and the selectors start right under it; without a tray height
    // they start at 0.
    const int top = static_cast<int>(std::lround(static_cast<float>(mSelectorSettings.mTrayHeight) * scale));
    if (mTray != nullptr)
    {
        mTray->setBounds(0, 0, getWidth(), top);
        mTray->SetFontScale(scale);
    }
    const int count = static_cast<int>(mSelectors.size());
    if (count == 0)
        return;
    const int height = static_cast<int>(std::lround(static_cast<float>(mSelectorSettings.mHeight) * scale));
    const int gap = std::max(1, static_cast<int>(std::lround(6.0f * scale)));
    for (int p = 0; p < count; ++p)
    {
        // Each right edge is computed as the next slot's left edge, so rounding leaves no drift.
        // For 1000 pixels, 3 slots and scale 1 the edges are 0, 333, 666 and 1000, and the gap of
        // 6 gives widths of 327, 327 and 328.
        const int left = static_cast<int>(static_cast<float>(p) * static_cast<float>(getWidth()) / static_cast<float>(count));
        const int right = static_cast<int>(static_cast<float>(p + 1) * static_cast<float>(getWidth()) / static_cast<float>(count));
        mSelectors[static_cast<std::size_t>(p)]->setBounds(left, top, right - left - gap, height);
        mSelectors[static_cast<std::size_t>(p)]->SetFontScale(scale);
    }
}

ModuleSlotSelector* ModuleManager::GetSelector(int position) const
{
    return position >= 0 && position < static_cast<int>(mSelectors.size()) ? mSelectors[static_cast<std::size_t>(position)].get()
                                                                           : nullptr;
}

// The name from the description comes first, then the panel's title, then an empty string for a
// number without a module.
std::string ModuleManager::ModuleName(int module) const
{
    if (module >= 0 && module < static_cast<int>(mSelectorSettings.mNames.size()))
        return mSelectorSettings.mNames[static_cast<std::size_t>(module)];
    const SmartComponent* panel = GetModule(module);
    return panel != nullptr ? panel->GetTitle() : "";
}

void ModuleManager::RefreshSelectors()
{
    for (int p = 0; p < static_cast<int>(mSelectors.size()); ++p)
    {
        const int m = IndexAt(p);
        mSelectors[static_cast<std::size_t>(p)]->SetText(Names(m) ? ModuleName(m) : "Empty");
    }
}

// A given menu-order is used as it stands. A module it leaves out is missing from the slot menus
// and also gets no chip in the tray, since RefreshTray walks the same list.
std::vector<int> ModuleManager::MenuOrder() const
{
    std::vector<int> order = mSelectorSettings.mMenuOrder;
    if (order.empty())
        for (int m = 0; m < GetModuleCount(); ++m)
            if (Names(m))
                order.push_back(m);
    return order;
}

juce::PopupMenu ModuleManager::BuildSlotMenu(int position)
{
    juce::PopupMenu menu;
    if (position < 0 || position >= static_cast<int>(mPositionParamIds.size()))
        return menu;
    menu.addSectionHeader("Slot " + juce::String(position + 1));
    const int current = IndexAt(position);
    for (const int m : MenuOrder())
    {
        // A module in another slot is named with it: choosing it there swaps the two.
        std::string text = ModuleName(m);
        for (int q = 0; q < static_cast<int>(mPositionParamIds.size()); ++q)
            if (q != position && IndexAt(q) == m)
                text += " (slot " + std::to_string(q + 1) + ")";
        // Item ids are the module number plus 1, because a popup menu reports 0 when it is closed
        // without a choice. Module 0 thus has id 1, and ApplySlotChoice subtracts the 1 again.
        menu.addItem(m + 1, juce::String::fromUTF8(text.c_str()), true, m == current);
    }
    return menu;
}

void ModuleManager::ApplySlotChoice(int position, int id)
{
    if (id > 0)
        ChooseModule(position, id - 1);
}

void ModuleManager::ShowSlotMenu(int position)
{
    ModuleSlotSelector* selector = GetSelector(position);
    if (selector == nullptr)
        return;
    // The choice comes back later: the row may be gone by then.
    juce::Component::SafePointer<ModuleManager> self(this);
    BuildSlotMenu(position).showMenuAsync(juce::PopupMenu::Options().withTargetComponent(selector),
                                          [self, position](int id) {
                                              DeclarativeUI::GuiBorder::Run("ModuleManager menu", [&] {
                                                  if (self != nullptr)
                                                      self->ApplySlotChoice(position, id);
                                              });
                                          });
}

void ModuleManager::RefreshTray()
{
    // A refresh made directly also answers any refresh still waiting, so the same chips are not
    // built twice.
    cancelPendingUpdate();
    if (mTray == nullptr)
        return;
    auto* cables = findParentComponentOfClass<CableManager>();
    std::vector<ModuleTray::Chip> chips;
    for (const int m : MenuOrder())
    {
        if (IsPlaced(m))
            continue;
        ModuleTray::Chip chip{m, ModuleName(m), {}, {}};
        std::string connections;
        // The row may stand outside a cable manager; the chips then carry no plugs and their note
        // says "no connection".
        if (cables != nullptr)
            for (const CableManager::ConnectionEnd& end : cables->ConnectionEndsBelow(*mModules[static_cast<std::size_t>(m)]))
            {
                chip.mPlugs.push_back(end.mColour);
                connections += (connections.empty() ? "" : "; ") + end.mText;
            }
        chip.mNote = chip.mName + " (out of the rack): " + (connections.empty() ? "no connection" : connections);
        chips.push_back(std::move(chip));
    }
    mTray->SetChips(std::move(chips));
}

// Several triggerAsyncUpdate calls before the message loop gets here end in one rebuild, which
// matters because one choice can change several positions and cables.
void ModuleManager::handleAsyncUpdate()
{
    DeclarativeUI::GuiBorder::Run("ModuleManager::RefreshTray", [this] { RefreshTray(); });
}

juce::PopupMenu ModuleManager::BuildTrayMenu(int module)
{
    juce::PopupMenu menu;
    // A module placed already, or a number that names none, gives an empty menu.
    if (!Names(module) || IsPlaced(module))
        return menu;
    menu.addSectionHeader(juce::String::fromUTF8(("Place " + ModuleName(module)).c_str()));
    auto* cables = findParentComponentOfClass<CableManager>();
    for (int p = 0; p < static_cast<int>(mPositionParamIds.size()); ++p)
    {
        const int there = IndexAt(p);
        std::string text = "Slot " + std::to_string(p + 1);
        if (Names(there))
        {
            // The module it takes the place of leaves the rack, and its connections with it.
            text += ", in place of " + ModuleName(there);
            // A set, because two ends can share one connection's position: ends at 4, 4 and 7 read
            // as "unplugs 2 connections".
            std::set<int> unplugged;
            if (cables != nullptr)
                for (const CableManager::ConnectionEnd& end : cables->ConnectionEndsBelow(*mModules[static_cast<std::size_t>(there)]))
                    unplugged.insert(end.mPosition);
            if (!unplugged.empty())
                text += " (unplugs " + std::to_string(unplugged.size())
                        + (unplugged.size() == 1 ? " connection)" : " connections)");
        }
        menu.addItem(p + 1, juce::String::fromUTF8(text.c_str()));
    }
    return menu;
}

// The mirror of ApplySlotChoice: here the module is fixed and the id is the position plus 1, so id
// 2 puts the module into position 1.
void ModuleManager::ApplyTrayChoice(int module, int id)
{
    if (id > 0)
        ChooseModule(id - 1, module);
}

void ModuleManager::ShowTrayMenu(int module)
{
    if (mTray == nullptr)
        return;
    juce::Component::SafePointer<ModuleManager> self(this);
    BuildTrayMenu(module).showMenuAsync(juce::PopupMenu::Options().withTargetComponent(mTray.get()),
                                        [self, module](int id) {
                                            DeclarativeUI::GuiBorder::Run("ModuleManager tray menu", [&] {
                                                if (self != nullptr)
                                                    self->ApplyTrayChoice(module, id);
                                            });
                                        });
}

// The component may be a module or anything inside one. A module standing in the rack is passed
// over, as it has no chip to point at.
void ModuleManager::PointOut(const juce::Component& component)
{
    if (mTray == nullptr)
        return;
    for (int m = 0; m < GetModuleCount(); ++m)
    {
        const SmartComponent* module = mModules[static_cast<std::size_t>(m)];
        if ((module == &component || module->isParentOf(&component)) && !IsPlaced(m))
            mTray->PointOut(m);
    }
}

void ModuleManager::ChooseModule(int position, int module)
{
    // Choosing the module that already stands there stops here, so it opens no undo step.
    if (position < 0 || position >= static_cast<int>(mPositionParamIds.size()) || !Names(module)
        || IndexAt(position) == module)
        return;
    // Taken before the write, since IsPlaced reads the live parameters. The loop at the end
    // compares against it to find the modules that left the rack.
    std::vector<bool> placedBefore;
    for (int m = 0; m < GetModuleCount(); ++m)
        placedBefore.push_back(IsPlaced(m));
    IUndoSystem* undo = mPresets != nullptr ? mPresets->GetUndoSystem() : nullptr;
    // Lives until the method returns, so the parameter writes and the unplugging at the end fall
    // into one undo step. The gestures end earlier, with their block.
    const UndoTransactionScope step(undo, {"Choose Module"});
    {
        // The chosen position and the one the module leaves (emptied or swapped) move as one gesture each.
        std::vector<std::unique_ptr<EditGesture>> gestures;
        // The positions are collected before the write, while IndexAt still tells where the module
        // stands now. UpdateViewFromModel may write that second position, and its gesture has to
        // be open by then.
        for (int q = 0; q < static_cast<int>(mPositionParamIds.size()); ++q)
            if (q == position || IndexAt(q) == module)
                gestures.push_back(std::make_unique<EditGesture>(
                    *GetParameterController(static_cast<int>(mPositionParamIds[static_cast<std::size_t>(q)]))));
        const auto id = mPositionParamIds[static_cast<std::size_t>(position)];
        SetParamDiscreteIndex(static_cast<int>(id), module, true);
        // The controller may tell the row of its own write later, or not at all.
        if (mPreviousIndex[static_cast<std::size_t>(position)] != module)
            UpdateViewFromModel(id);
    }
    // What the choice took out of the rack loses its connections, in the same step.
    auto* cables = findParentComponentOfClass<CableManager>();
    // Where the row has no empty value, a swap leaves both modules placed and nothing is
    // unplugged. With one, a displaced module that stands nowhere else loses its cables.
    for (int m = 0; m < GetModuleCount() && cables != nullptr; ++m)
        if (placedBefore[static_cast<std::size_t>(m)] && !IsPlaced(m))
            cables->UnplugBelow(*mModules[static_cast<std::size_t>(m)]);
}

void ModuleManager::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext&)
{
    // Tells the state of every module again, for listeners that connected after the children were
    // loaded. The module whose number is the empty value is reported as hidden even when a
    // position holds that value.
    for (int m = 0; m < GetModuleCount(); ++m)
        EmitModuleChanged(m, IsPlaced(m) && m != mEmptyIndex);
    // The tray shows the connections the cable manager above the row draws: it follows each change.
    if (auto* cables = findParentComponentOfClass<CableManager>(); cables != nullptr && mTray != nullptr)
        mCablesWatch = cables->ConnectionsChanged().connect([this] { triggerAsyncUpdate(); });
    RefreshTray();
}

void ModuleManager::OnParamValueChanged(std::uint32_t paramId)
{
    UpdateViewFromModel(paramId);
}

// Example with empty value 0 and positions holding 1 and 2: when the first becomes 2, prev is 1,
// the second position is set to 0, and module 1 stands nowhere and is hidden. With kNoEmptyIndex
// the second takes prev instead, the row reads 2, 1 and both stay visible.
void ModuleManager::UpdateViewFromModel(std::uint32_t paramId)
{
    const auto found = std::find(mPositionParamIds.begin(), mPositionParamIds.end(), paramId);
    const int p = found == mPositionParamIds.end() ? -1 : static_cast<int>(found - mPositionParamIds.begin());
    const int a = p < 0 ? -1 : IndexAt(p);
    // An unknown parameter or an index that is neither a module nor the empty value is logged and
    // ignored. mPreviousIndex keeps the last good value, and the modules stay where they are.
    if (p < 0 || !(Names(a) || a == mEmptyIndex))
    {
        CSingleton<CLog>::GetInstance().Log("parameters", CLog::Error, "ModuleManager:", __LINE__,
                                            " [UpdateViewFromModel] Module Manager - Incorrect index value");
        return;
    }
    const int prev = mPreviousIndex[static_cast<std::size_t>(p)];
    // Recorded before other positions are written, so a notification that comes back into this
    // method during those writes finds this position up to date.
    mPreviousIndex[static_cast<std::size_t>(p)] = a;
    if (a != mEmptyIndex && a != prev)
        for (int q = 0; q < static_cast<int>(mPositionParamIds.size()); ++q)
        {
            if (q == p || IndexAt(q) != a)
                continue;
            // The module leaves the position it stood in: that one becomes empty, or takes the
            // module displaced here when the row has no empty value.
            const int into = mEmptyIndex == kNoEmptyIndex ? prev : mEmptyIndex;
            // In a row without an empty value prev can still be the starting value from the
            // constructor, which names no module. There is then nothing to hand over, and the
            // other position keeps its index.
            if (into < 0)
                continue;
            SetParamDiscreteIndex(static_cast<int>(mPositionParamIds[static_cast<std::size_t>(q)]), into, false);
            mPreviousIndex[static_cast<std::size_t>(q)] = into;
        }
    // Tested after the loop above, because a swap may just have given prev a new position, and it
    // must then stay visible.
    if (a != prev && Names(prev) && !IsPlaced(prev))
    {
        mModules[static_cast<std::size_t>(prev)]->setVisible(false);
        EmitModuleChanged(prev, false);
    }
    // All positions are gone through, not just the changed one, since the loop above may have
    // moved a module elsewhere. Listeners therefore hear of placed modules again even when those
    // did not move. In a row 900 wide with two positions, the second module goes to x = 450.
    for (int i = 0; i < static_cast<int>(mPositionParamIds.size()); ++i)
    {
        const int m = IndexAt(i);
        if (!Names(m))
            continue;
        SmartComponent& module = *mModules[static_cast<std::size_t>(m)];
        module.setTopLeftPosition(static_cast<int>(static_cast<float>(i) * mPositionWidth * static_cast<float>(getWidth())),
                                  module.getY());
        module.UpdateChildRelativeBounds();
        module.setVisible(true);
        EmitModuleChanged(m, true);
    }
    RefreshSelectors();
    // Deferred, unlike the selectors' texts: ChooseModule unplugs cables after this returns, and
    // the tray should show the connections left at the end.
    if (mTray != nullptr)
        triggerAsyncUpdate();
    repaint();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
