/*
 * Shows which destination a mapping source drives and lets the user change it. The selector joins
 * the manager's list for its source, and the manager pushes text and state back through the label
 * methods, which forward most of them as signals. A press first deals with macros and a running
 * assign mode, then opens an asynchronous menu whose answer picks an entry, resets the slot or
 * starts assigning. Menu picks and resets go through RunEdit, which wraps them in an undo step and
 * a gesture. Menu numbers index mMenuEntries, so both must come from the same BuildMenu call.
 */
#include "MacroViews/ParamSelector.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "LookAndFeel/NColour.h"
#include "MacroViews/MacroContentPanel.h"
#include "Macros/MacroEditGesture.h"
#include "Macros/ParamMappingMgr.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIdLookup.h"
#include "Preset/IPresetManager.h"
#include "Preset/UndoTransactionScope.h"

#include "CException.h"
#include "CLog.h"
#include "XMLUtils.h"

#include <algorithm>
#include <cmath>

namespace Norvane::WrapperLib {

using JuceNorvaneLib::DeclarativeUI::GuiBorder;
using JuceNorvaneLib::DeclarativeUI::SmartComponent;

namespace {

// The fixed items use negative ids because entries count up from 1 and JUCE keeps 0 for a
// dismissed menu.
constexpr int kSelectorResetChoice = -1;
constexpr int kSelectorAssignChoice = -2;
// Indexed by the same slot number, 0 to 2, as the submenus in BuildMenu.
const char* const kSelectorPageMenuNames[] = {"Main", "Part 1", "Part 2"};

void LogParamSelector(int level, const std::string& text)
{
    CSingleton<CLog>::GetInstance().Log("gui", level, text);
}

} // namespace

// Record comes last: it looks the source up by mAttributes and makes the selector reachable for
// the manager, whose updates emit the signals created above it.
ParamSelector::ParamSelector(const std::string& name, ParamMappingMgr& manager, const SAttributes& attributes,
                             JuceNorvaneLib::IPresetManager* presets)
    : SmartComponent(name), mMappingMgr(manager), mPresets(presets), mAttributes(attributes)
{
    mSetParamDefined = CreateSignal<void(int)>("SetParamDefined");
    mSetAssociatedMacroDefined = CreateSignal<void(int)>("SetAssociatedMacroDefined");
    mSetNbDiscretizationSteps = CreateSignal<void(int)>("SetNbDiscretizationSteps");
    mSetBipolar = CreateSignal<void(int)>("SetBipolar");
    mEnableClick = CreateSignal<void(int)>("EnableClick");
    CreateSlot<void()>("Reset", [this] { Reset(); });
    Record();
}

// The manager's lists hold plain pointers, so the selector has to leave them before it is gone.
ParamSelector::~ParamSelector()
{
    Unrecord();
}

std::unique_ptr<ParamSelector> ParamSelector::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     ParamMappingMgr& manager,
                                                     JuceNorvaneLib::DeclarativeUI::SShared& shared,
                                                     JuceNorvaneLib::IPresetManager* presets)
{
    // The selector works without the editor's root view (it reaches everything through the
    // manager), so it does not insist on one: fixture descriptions and tests build it on any root.
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    SAttributes attributes;
    attributes.mParamName = XMLUtils::GetAttributeOrDefault("param", &node, style, "");
    attributes.mShowPopup = XMLUtils::GetBoolAttributeValue("show-popup", &node, style, true, shared.mVariables);
    attributes.mShowPrefix = XMLUtils::GetBoolAttributeValue("show-prefix", &node, style, false, shared.mVariables);
    attributes.mMappingIndex =
        XMLUtils::GetAttributeValue<int>("mapping-index", &node, style, shared.mVariables, -1, 1 << 20);
    attributes.mIndirection = XMLUtils::GetAttributeValue<int>("indirection", &node, style, shared.mVariables, 0, 64);
    // Without the attribute the colour keeps its default alpha of 0, which LayoutChildren and
    // PaintDebugOverlay take as "no arrow" and "no mark".
    if (const auto* colour = XMLUtils::FindAttributeOrStyle("arrow-color", &node, style))
        attributes.mArrowColour = JuceNorvaneLib::LookAndFeel::NColour::ParseColourAttribute(colour, shared);
    if (const auto* colour = XMLUtils::FindAttributeOrStyle("edited-color", &node, style))
        attributes.mEditedColour = JuceNorvaneLib::LookAndFeel::NColour::ParseColourAttribute(colour, shared);
    return std::make_unique<ParamSelector>(name, manager, attributes, presets);
}

// Empty when there is no controller or the name has no parameter. The id is looked up by name on
// each call and not cached.
std::optional<ParamId> ParamSelector::SourceId() const
{
    if (mMappingMgr.mController == nullptr)
        return std::nullopt;
    return GetParamIdFromName(mMappingMgr.mController->GetSlotInstrumentId(0), mAttributes.mParamName);
}

void ParamSelector::Record()
{
    const std::optional<ParamId> id = SourceId();
    if (!id)
    {
        CSingleton<CLog>::GetInstance().Log("parameters", CLog::Error,
                                            "ParamMappingMgr::RecordParamSelector : No ParamId found for parameter: ",
                                            mAttributes.mParamName);
        return;
    }
    // Uses find and not operator[], so no entry is created for a source the manager does not list;
    // such a selector stays unrecorded. Only page 0 is looked at here.
    const auto entry = mMappingMgr.mPages[0].mParamSelectors.find(*id);
    if (entry != mMappingMgr.mPages[0].mParamSelectors.end())
        entry->second.push_back(this);
}

// The lists store ISourceLabelView pointers, and that base need not share the selector's address,
// hence the cast before comparing. A selector that was never recorded matches nothing, which is
// harmless.
void ParamSelector::Unrecord()
{
    // Every page: a reload may have moved the entry's vector between live and staged pages.
    for (auto* pages : {&mMappingMgr.mPages, &mMappingMgr.mStagedPages})
        for (MappingPage& page : *pages)
            for (auto& [source, selectors] : page.mParamSelectors)
                std::erase(selectors, static_cast<ISourceLabelView*>(this));
}

// ---- the manager's updates

void ParamSelector::ClearLabel()
{
    SetLabel("", false);
}

void ParamSelector::SetLabel(const std::string& text, bool /*repaintDrawBoundsOnly*/)
{
    // The arrow and the text lie inside the selector: one repaint covers both requests.
    ShowText(text);
}

// Keeps the state as well as emitting it, since PaintDebugOverlay draws the arrow only for a
// defined parameter.
void ParamSelector::SetParamDefined(bool defined)
{
    mParamDefined = defined;
    Emit("ParamSelector::SetParamDefined", mSetParamDefined, defined ? 1 : 0);
    repaint();
}

// Sends a raw state over the same signal as SetParamDefined but leaves mParamDefined alone, so the
// arrow and IsParamDefined do not change.
void ParamSelector::EmitDefinedState(std::int32_t state)
{
    Emit("ParamSelector::EmitDefinedState", mSetParamDefined, int(state));
}

void ParamSelector::SetNbDiscretizationSteps(std::int32_t steps)
{
    Emit("ParamSelector::SetNbDiscretizationSteps", mSetNbDiscretizationSteps, int(steps));
}

void ParamSelector::SetBipolar(std::int32_t bipolar)
{
    Emit("ParamSelector::SetBipolar", mSetBipolar, int(bipolar));
}

// Changes the live click setting, which the arrow's painting reads. mClickable keeps the value
// noted after loading, and that is what IsClickable goes on reporting.
void ParamSelector::EnableClick()
{
    setInterceptsMouseClicks(true, true);
    Emit("ParamSelector::EnableClick", mEnableClick, 1);
}

void ParamSelector::SetAssociatedMacroDefined(bool defined)
{
    Emit("ParamSelector::SetAssociatedMacroDefined", mSetAssociatedMacroDefined, defined ? 1 : 0);
}

// ---- layout and looks

void ParamSelector::UpdateAfterChildrenLoading()
{
    bool children = false;
    bool self = false;
    getInterceptsMouseClicks(self, children);
    mClickable = self;
}

void ParamSelector::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Without an arrow the text keeps the bounds the base layout gave it, and the path stays
    // empty.
    if (mAttributes.mArrowColour.getAlpha() == 0)
        return;
    const int w = getWidth();
    const int h = getHeight();
    // The text keeps out of the arrow.
    GetTextPart().SetSubBounds({0.0f, 0.0f, std::max(0.0f, 0.9f * float(w)), float(h)});
    // Integer steps keep the corners on whole pixels. For 100 by 24, a is 4, b is 1, top is 12 - 2
    // = 10 and depth is 4: the upper edge runs from x 91 to 99 and the tip is at (95, 14), clear
    // of the text, which ends at 90.
    const int a = int(double(w) * 0.08) / 2;
    const int b = int(double(w) * 0.02) / 2;
    const int top = h / 2 + h / -12;
    const int depth = h / 6;
    mArrowPath.clear();
    mArrowPath.startNewSubPath(float(w - 2 * a - b), float(top));
    mArrowPath.lineTo(float(w - b), float(top));
    mArrowPath.lineTo(float(w - a - b), float(top + depth));
    mArrowPath.closeSubPath();
}

void ParamSelector::SetEditedMark(bool edited)
{
    if (edited == mEditedMark)
        return;
    // The mark is stored even when its colour is transparent; only the repaint is skipped then, as
    // nothing visible would change.
    mEditedMark = edited;
    if (mAttributes.mEditedColour.getAlpha() != 0)
        repaint();
}

void ParamSelector::PaintDebugOverlay(juce::Graphics& g)
{
    SmartComponent::PaintDebugOverlay(g);
    if (mEditedMark && mAttributes.mEditedColour.getAlpha() != 0)
    {
        // A bar along the bottom, a sixth of the height: the tab's text stays readable.
        const int bar = std::max(2, getHeight() / 6);
        // The minimum of 2 keeps the bar visible on low selectors: a height of 30 gives 5, a
        // height of 10 would give 1 and is raised to 2.
        g.setColour(mAttributes.mEditedColour);
        g.fillRect(0, getHeight() - bar, getWidth(), bar);
    }
    bool self = false;
    bool children = false;
    // Asked on every paint, because EnableClick can change it later. The bar above does not depend
    // on it.
    getInterceptsMouseClicks(self, children);
    if (!self || !mParamDefined)
        return;
    g.setColour(mAttributes.mArrowColour);
    g.fillPath(mArrowPath);
}

// ---- a press

void ParamSelector::mouseDown(const juce::MouseEvent& e)
{
    GuiBorder::Run("ParamSelector::mouseDown", [&] {
        if (IsDisabledInTree())
            return;
        // Must be taken before the menu is built, since BuildMenu ticks the entry whose display
        // name equals this text.
        mTextAtPress = GetText();
        if (OpenMacroPanelForMacro())
        {
            SmartComponent::mouseDown(e);
            return;
        }
        if (!LeaveAssignModeOnPress())
            return;
        if (!mAttributes.mShowPopup)
        {
            LogParamSelector(CLog::Notice, "[param selector] do not show popup");
            return;
        }
        ShowMenu();
    });
}

// Returns true when the press was for a macro and has been dealt with; mouseDown then opens no
// menu. A selector with a mapping index of 0 or more shows a slot, so it never takes this path.
bool ParamSelector::OpenMacroPanelForMacro()
{
    if (mAttributes.mMappingIndex >= 0)
        return false;
    const std::optional<ParamId> id = SourceId();
    std::uint32_t number = 0;
    if (!id || !mMappingMgr.GetMacroNumber(*id, number) || number == 0)
        return false;
    mMappingMgr.SetAssignMode(false);
    // The cast also gives null when no panel is set. The macro is then still selected, only no
    // view is opened.
    if (auto* panel = dynamic_cast<MacroContentPanel*>(mMappingMgr.mMacroPanel))
    {
        panel->EmitOpenEditViewPanel(std::int32_t(mMappingMgr.mCurrentPage));
        panel->EmitOpenMacroPanel();
    }
    // Macro numbers count from 1, with 0 meaning none, while the selection counts from 0: macro 3
    // is selected as 2.
    mMappingMgr.SelectEditedMacro(std::int32_t(number) - 1);
    return true;
}

// Returns true when the press should go on to the menu, which is also the case when assign mode is
// off or its parameter is unavailable.
bool ParamSelector::LeaveAssignModeOnPress()
{
    IMappingController& controller = *mMappingMgr.mController;
    const auto assignMode = controller.GetReservedInternalParamId(ParamMappingMgr::kMapAssignModeOn, 0);
    if (!assignMode || !(controller.GetParamFloatValue(*assignMode) > 0.0f))
        return true;
    const std::int32_t last = mMappingMgr.mLastAssignedSource;
    // If the source last assigned has fewer than two mappings and mirrors no macro, the press is
    // used up by leaving the mode. Otherwise the macro panel is closed too and the menu may
    // follow.
    if (last != -1 && controller.GetParamDescriptor(ParamId(last)).nb_mapping < 2 &&
        !mMappingMgr.IsMirrorOfMacro(std::uint32_t(last)))
    {
        mMappingMgr.SetAssignMode(false);
        return false;
    }
    if (auto* panel = dynamic_cast<MacroContentPanel*>(mMappingMgr.mMacroPanel))
        panel->EmitCloseMacroPanel();
    mMappingMgr.SetAssignMode(false);
    return true;
}

juce::PopupMenu ParamSelector::BuildMenu()
{
    mMenuEntries.clear();
    const auto destinations = mMappingMgr.GetSelectableDestinations(mAttributes.mParamName, mAttributes.mShowPrefix);
    juce::PopupMenu menu;
    if (destinations.empty())
        return menu;
    juce::PopupMenu pages[3];
    for (std::size_t k = 0; k < destinations.size(); ++k)
    {
        const auto& entry = destinations[k];
        // Added before the slot check, so that a skipped destination still takes its place and
        // entry number n stays at index n - 1.
        mMenuEntries.emplace_back(entry.mDisplayName, entry.mName);
        // The conversion to unsigned turns a negative slot into a large number, so the one test
        // below catches both ends of the range.
        const auto slot = std::uint32_t(entry.mMappedSlot);
        if (slot > 2)
        {
            LogParamSelector(CLog::Error, "Slot id = " + std::to_string(slot) + ", should never happened");
            continue;
        }
        pages[slot].addItem(int(k) + 1, entry.mDisplayName, true, entry.mDisplayName == mTextAtPress);
    }
    // The main page (0) offers all three submenus, a part page only "Main" and its own: page 1
    // shows "Main" and "Part 1".
    const std::uint32_t page = mMappingMgr.mCurrentPage;
    menu.addSubMenu(kSelectorPageMenuNames[0], pages[0], true);
    if (page == 0 || page == 1)
        menu.addSubMenu(kSelectorPageMenuNames[1], pages[1], true);
    if (page == 0 || page == 2)
        menu.addSubMenu(kSelectorPageMenuNames[2], pages[2], true);
    menu.addItem(kSelectorResetChoice, "-", true, mTextAtPress == "-");
    // On a part page whose own submenu is empty, "Assign" is left out, while "-" stays available
    // to clear the slot.
    const bool partWithoutEntries = (page == 1 || page == 2) && pages[page].getNumItems() == 0;
    if (!partWithoutEntries)
        menu.addItem(kSelectorAssignChoice, "Assign", true, false);
    return menu;
}

void ParamSelector::ShowMenu()
{
    juce::PopupMenu menu = BuildMenu();
    // BuildMenu returns no items at all when there are no destinations, and then nothing pops up.
    if (menu.getNumItems() == 0)
        return;
    menu.setLookAndFeel(&getLookAndFeel());
    juce::Component::SafePointer<ParamSelector> self(this);
    // Modal loops are not built here: the answer arrives later, when the selector may be gone.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this), [self](int choice) {
        if (self != nullptr)
            GuiBorder::Run("ParamSelector::menu", [&] { self->HandleMenuChoice(choice); });
    });
}

void ParamSelector::HandleMenuChoice(int choice)
{
    if (choice == kSelectorResetChoice)
        Reset();
    else if (choice == kSelectorAssignChoice)
        StartAssign();
    else if (choice >= 1 && std::size_t(choice) <= mMenuEntries.size())
        ChooseEntry(choice);
}

// The step is declared before the gesture, so the gesture ends first and lies inside the step. A
// source without an id is passed as kNoParamId and the edit still runs.
void ParamSelector::RunEdit(const std::string& name, const std::function<void()>& edit)
{
    const std::optional<ParamId> source = SourceId();
    const JuceNorvaneLib::UndoTransactionScope step(mPresets != nullptr ? mPresets->GetUndoSystem() : nullptr,
                                                    {name, false});
    const MacroEditGesture gesture(*mMappingMgr.mController, source.value_or(kNoParamId));
    edit();
}

void ParamSelector::ShowText(const std::string& text)
{
    SetText(text);
    repaint();
}

void ParamSelector::ChooseEntry(int entry)
{
    // Named copies, not a structured binding: the edit's lambda captures them.
    const std::string display = mMenuEntries[std::size_t(entry) - 1].first;
    const std::string name = mMenuEntries[std::size_t(entry) - 1].second;
    // The choice is shown before the mapping is tried. If the mapping fails, Reset puts "-" in its
    // place and clears the slot, in a second RunEdit after the first has closed.
    ShowText(display);
    bool mapped = false;
    RunEdit(mAttributes.mParamName + " : " + display, [&] {
        mapped = mMappingMgr.MapByNames(mAttributes.mParamName, name, mAttributes.mMappingIndex, mAttributes.mIndirection);
    });
    if (!mapped)
        Reset();
    LogParamSelector(CLog::Notice, "[param selector] update text to  " + GetText());
}

void ParamSelector::Reset()
{
    LogParamSelector(CLog::Notice, "[param selector] reset");
    ShowText("-");
    RunEdit(mAttributes.mParamName + " : -", [&] {
        mMappingMgr.MapByNames(mAttributes.mParamName, "-", mAttributes.mMappingIndex, mAttributes.mIndirection);
    });
}

void ParamSelector::StartAssign()
{
    ParamMappingMgr& m = mMappingMgr;
    IMappingController& controller = *m.mController;
    // On the main page, a selector with empty text is first mapped to "Empty". The text is then
    // set back to empty, whatever that mapping may have shown.
    if (GetText().empty() && m.mCurrentPage == 0)
    {
        m.MapByNames(mAttributes.mParamName, "Empty", mAttributes.mMappingIndex, mAttributes.mIndirection);
        ShowText("");
    }
    const std::uint32_t page = m.mCurrentPage;
    m.mEditedPart = page;
    if (auto* panel = dynamic_cast<MacroContentPanel*>(m.mMacroPanel))
        panel->EmitOpenEditViewPanel(std::int32_t(page));
    MacroContentPanel::ClearAssignedParamChange(controller);
    const std::optional<ParamId> id = SourceId();
    // Checked before the mode is switched on, so assign mode never starts from here without a
    // source.
    if (!id)
        return;
    m.SetAssignMode(true);
    std::int32_t selected = m.SelectSource(*id, true);
    // A mirror of a macro leaves no last source, and selected becomes -1, so the MIDI selection
    // below is not written.
    if (m.IsMirrorOfMacro(*id))
    {
        m.mLastAssignedSource = -1;
        selected = -1;
    }
    else if (std::int32_t target = -1; m.TargetsPlainParam(*id) && m.GetMappedDestination(*id, target, 0))
    {
        // LeaveAssignModeOnPress reads this at the next press to decide whether that press only
        // ends the mode. The target published next is the destination that the source already has
        // at index 0.
        m.mLastAssignedSource = std::int32_t(*id);
        selected = target;
        m.PublishAssignTarget(target);
    }
    constexpr std::int32_t kSelectedForMidiAssignment = 3;
    const auto midiSelected = controller.GetReservedVstParamId(kSelectedForMidiAssignment, 0);
    // When neither branch above applied, selected is still what SelectSource returned. A value of
    // -1 means there is nothing to select, and the parameter keeps its value.
    if (selected != -1 && midiSelected)
    {
        ParamValue value{float(selected)};
        controller.SetParamValue(kOriginInternal, *midiSelected, value);
    }
}

} // namespace Norvane::WrapperLib
