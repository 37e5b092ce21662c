/*
 * Keeps a table of MIDI assignments in step with the manager and turns clicks, keys and menu
 * choices into calls to it. RefillRows rebuilds the table from the configuration, while the
 * notification handlers change single rows. Work that must not happen inside a notification or off
 * the message thread is noted in mPendingRow or mRefillPending, and FlushPendingRefill does it on
 * a timer tick or when the list is shown. Cells are placed by row index, so LayoutChildren follows
 * a change of mRows. Menus answer later, so their callbacks check a SafePointer and look the row
 * up again.
 */
#include "Widgets/MidiLearn/MidiAssignmentResultList.h"

#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/IParameterControllerGenerator.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/GuiBorder.h"
#include "LookAndFeel/NColour.h"
#include "LookAndFeel/NFont.h"
#include "Midi/IMidiAssignmentManager.h"
#include "Widgets/Button.h"
#include "Widgets/MidiLearn/MidiAssignmentCells.h"

#include <CException.h>
#include <CLog.h>
#include <XMLUtils.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn {

namespace {

// JUCE justification flags added up: 32 centres vertically, plus 4 to centre horizontally or 1 to
// keep left.
constexpr int kJustifyCentred = 36;
constexpr int kJustifyCentredLeft = 33;
constexpr float kStepsPerRange = 127.0f;
// JUCE reads the value as ARGB; the leading 00 is the alpha, so the white never shows.
constexpr juce::uint32 kInvisibleBar = 0x00FFFFFF;

struct ColumnEntry
{
    const char* title;
    float width;
    int headerJustification;
    int listJustification;
};
// The order is fixed by the code below: PlaceSelectors uses columns 0 and 1, LayoutChildren puts
// the sliders in 3 and 4. The widths are shares of the list and add up to 1.
constexpr ColumnEntry kColumns[] = {
    {"Ch", 0.10f, kJustifyCentred, kJustifyCentred},
    {"CC", 0.15f, kJustifyCentred, kJustifyCentred},
    {"Control", 0.35f, kJustifyCentredLeft, kJustifyCentredLeft},
    {"Min", 0.20f, kJustifyCentredLeft, kJustifyCentred},
    {"Max", 0.20f, kJustifyCentredLeft, kJustifyCentred},
};

std::string Decimal(std::int32_t paramId)
{
    // Goes through unsigned so that a component name carries no minus sign: -2 becomes 4294967294.
    return std::to_string(static_cast<std::uint32_t>(paramId));
}

// An attribute of the widget's own map; nothing when it has none of that name.
void SetWidgetAttribute(DeclarativeUI::SmartComponent& widget, std::string_view name,
                        const DeclarativeUI::AttributeValue& value)
{
    if (const DeclarativeUI::AttributesMap::Attribute* entry = widget.GetAttributesMap().Find(name))
        if (entry->setter)
            entry->setter(widget, value);
}

} // namespace

std::vector<SResultListColumn> MidiAssignmentColumns(bool forHeader)
{
    std::vector<SResultListColumn> columns;
    for (const ColumnEntry& entry : kColumns)
    {
        SResultListColumn column;
        column.title = entry.title;
        column.widthRatio = entry.width;
        column.marginRatio = 0.0f;
        // Only Min and Max differ between the two: their titles keep left while the list centres
        // them.
        column.justification = forHeader ? entry.headerJustification : entry.listJustification;
        columns.push_back(column);
    }
    return columns;
}

MidiAssignmentResultListHeader::MidiAssignmentResultListHeader(const std::string& name, const SResultListInfos& infos)
    : ResultListHeader(name, infos)
{
    GetColumns() = MidiAssignmentColumns(true);
}

std::unique_ptr<MidiAssignmentResultListHeader> MidiAssignmentResultListHeader::Create(
    const rapidxml::xml_node<>& element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const SResultListInfos infos = ReadResultListInfos(element, "[MidiAssignmentResultListHeader] " + name, shared);
    return std::make_unique<MidiAssignmentResultListHeader>(name, infos);
}

MidiAssignmentResultList::MidiAssignmentResultList(const std::string& name, const SResultListInfos& infos,
                                                   IMidiAssignmentManager& manager, const MidiAssignmentListLook& look,
                                                   Services services)
    : ResultList(name, infos, *this),
      IViewControlled(services.generator,
                      // -1 is "none": the instrument's internal ids set the high bit and read negative.
                      services.generator != nullptr && manager.GetMidiAssignmentChangedParamId() != -1
                          ? std::vector<std::uint32_t>{static_cast<std::uint32_t>(manager.GetMidiAssignmentChangedParamId())}
                          : std::vector<std::uint32_t>{},
                      this),
      ISmartComponentListener(name + "_Listener"), mManager(manager), mLook(look), mFontName(infos.font),
      mServices(services)
{
    mRows.emplace_back();
    // The manager and the preset service keep a plain pointer to this list, so the destructor has
    // to undo both registrations.
    mManager.AddListener(this);
    if (mServices.presets != nullptr)
        mServices.presets->mListeners.insert(this);
    // Set before RefillRows, which ends in a layout that skips cells whose column does not exist.
    GetColumns() = MidiAssignmentColumns(false);
    mDeleteKeyEnabled = !look.controllerEditMode;
    mExtraRows = 0;
    mScrollOverflowingText = true;
    // Filled at once: a list that meets no configuration change shows what the manager holds.
    RefillRows();
}

void MidiAssignmentResultList::OnShowingChanged(bool showing)
{
    // The refills wait while the list is not seen: what changed meanwhile shows when it is.
    if (showing)
    {
        // Done before the timer starts, so the list is current when it appears and not one period
        // later.
        FlushPendingRefill();
        startTimer(kRefillTimer, kRefillPeriodMs);
    }
    else
        stopTimer(kRefillTimer);
    ResultList::OnShowingChanged(showing);
}

MidiAssignmentResultList::~MidiAssignmentResultList()
{
    stopTimer(kRefillTimer);
    // The pointer is null when the button was deleted before the list: onSmartComponentDeleted
    // clears it, so no dead button is called here.
    if (mAssignButton != nullptr)
        mAssignButton->RemoveListener(static_cast<ISmartComponentListener*>(this));
    if (mServices.presets != nullptr)
        mServices.presets->mListeners.erase(this);
    mManager.RemoveListener(this);
}

MidiAssignmentListLook MidiAssignmentResultList::ReadLook(const rapidxml::xml_node<>& element,
                                                          const DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&element);
    const auto& constants = shared.GetNumericConstants();
    const auto colour = [&](std::string_view name) {
        return LookAndFeel::NColour::GetColourFromAttribute(name, &element, style, shared, "");
    };
    const auto number = [&](std::string_view name) {
        return XMLUtils::GetRequiredAttributeValue<float>(name, &element, style, constants, FLT_MAX, "");
    };
    MidiAssignmentListLook look;
    look.sliderMargin = XMLUtils::GetRequiredAttributeValue<int>("slider-margin", &element, style, constants, INT_MAX, "");
    look.sliderEmptyColour = colour("slider-empty-color");
    look.sliderFillColour = colour("slider-fill-color");
    look.sliderBorderColour = colour("slider-border-color");
    look.sliderTextColour = colour("slider-text-color");
    look.sliderBackgroundTransparency = number("slider-background-transparency");
    look.sliderBorderThickness = number("slider-border-thickness");
    look.controllerEditMode = XMLUtils::GetBoolAttributeValue("controller-edit-mode", &element, style, false, constants);
    return look;
}

std::unique_ptr<MidiAssignmentResultList> MidiAssignmentResultList::Create(const rapidxml::xml_node<>& element,
                                                                           const std::string& name,
                                                                           DeclarativeUI::SShared& shared,
                                                                           IMidiAssignmentManager* manager,
                                                                           IPresetManager* presets)
{
    // The constructor takes the manager by reference, so a null pointer has to be refused before
    // it is dereferenced.
    if (manager == nullptr)
        throw CException("[MidiAssignmentResultList] " + name + ": this interface has no MIDI learn",
                         "MidiAssignmentResultList", __LINE__);
    const SResultListInfos infos = ReadResultListInfos(element, "[MidiAssignmentResultList] " + name, shared);
    const MidiAssignmentListLook look = ReadLook(element, shared);
    return std::make_unique<MidiAssignmentResultList>(name, infos, *manager, look,
                                                      Services{presets, shared.mControllerGenerator});
}

bool MidiAssignmentResultList::OnMessageThread()
{
    // More than a test: on another thread it also leaves a refill to be done later, so a handler
    // that gets false can simply return. Handlers for one configuration compare the mode first, or
    // a change to the other configuration would cause a refill for nothing.
    if (juce::MessageManager::existsAndIsCurrentThread())
        return true;
    ScheduleRefill();
    return false;
}

void MidiAssignmentResultList::ScheduleRefill()
{
    // Nothing but a flag is set, so no row, component or timer is touched from the calling thread.
    // FlushPendingRefill reads it on the message thread.
    mRefillPending = true;
}

std::unique_ptr<DeclarativeUI::IParameterController> MidiAssignmentResultList::MakeController(std::int32_t paramId) const
{
    // Callers have to expect null: without a generator, and for negative ids, which include
    // internal ids with the high bit set.
    if (mServices.generator == nullptr || paramId < 0)
        return nullptr;
    return mServices.generator->CreateParameterController(static_cast<std::uint32_t>(paramId), nullptr, nullptr);
}

MidiAssignmentRow MidiAssignmentResultList::PlaceholderRow(std::int32_t paramId) const
{
    MidiAssignmentRow row;
    // No cells are made for this row, as there is no controller or channel to edit yet.
    // LayoutChildren therefore tests each cell pointer before using it.
    row.parameterController = MakeController(paramId);
    row.paramId = paramId;
    row.min = row.max = -1.0f;
    row.name = mManager.GetParamDisplayName(paramId);
    return row;
}

MidiAssignmentRow MidiAssignmentResultList::BuildRow(std::int32_t paramId, std::int32_t channel,
                                                     std::int32_t controller,
                                                     std::vector<std::unique_ptr<MidiAssignementCC>>* spare)
{
    MidiAssignmentRow row;
    row.parameterController = MakeController(paramId);
    row.paramId = paramId;
    row.channel = channel;
    row.controller = controller;
    row.name = paramId >= 0 ? mManager.GetParamDisplayName(paramId) : std::string();
    const bool fallback = mLook.controllerEditMode;
    const std::string id = Decimal(paramId);
    // The sliders keep this plain pointer, so the controller has to live as long as they do. The
    // row owns both, and moving the row does not change the controller's address.
    const DeclarativeUI::IParameterController* parameter = row.parameterController.get();
    row.minSlider = std::make_unique<MidiMinMaxSlider>("Param_" + id + "_Min_Slider", &mManager, parameter, controller,
                                                       channel, false, fallback);
    row.maxSlider = std::make_unique<MidiMinMaxSlider>("Param_" + id + "_Max_Slider", &mManager, parameter, controller,
                                                       channel, true, fallback);
    row.channelSelector =
        std::make_unique<MidiAssignementChannel>("Channel_Selector_" + id, &mManager, controller, channel, fallback);
    // Spare cells are taken from the back until none is left, then new ones are made. Callers that
    // rebuild a single row pass no spares and get a new cell.
    if (spare != nullptr && !spare->empty())
    {
        row.controllerSelector = std::move(spare->back());
        spare->pop_back();
        row.controllerSelector->ShowAssignment("CC_Selector_" + id, controller, channel);
    }
    else
        row.controllerSelector =
            std::make_unique<MidiAssignementCC>("CC_Selector_" + id, &mManager, controller, channel, fallback);
    // The entry holds steps: 32 gives about 0.252 and 127 gives 1. A place without an entry gets
    // the full range.
    if (const MidiCCAssignment* entry = mManager.GetCurrentMidiConfig(fallback).FindCC(controller, channel))
    {
        row.min = static_cast<float>(entry->min) / kStepsPerRange;
        row.max = static_cast<float>(entry->max) / kStepsPerRange;
    }
    else
    {
        row.min = 0.0f;
        row.max = 1.0f;
    }
    for (MidiMinMaxSlider* slider : {row.minSlider.get(), row.maxSlider.get()})
    {
        SetWidgetAttribute(*slider, "text-justify", DeclarativeUI::AttributeValue(kJustifyCentredLeft));
        // The slider's constructor reads nothing from the manager; this call gives it its first
        // value and text.
        slider->RefreshFromConfig();
    }
    return row;
}

void MidiAssignmentResultList::PlaceRangeSlider(MidiMinMaxSlider& slider, int column, int top)
{
    const auto& columns = GetColumns();
    if (static_cast<std::size_t>(column) >= columns.size())
        return;
    const SResultListColumn& c = columns[static_cast<std::size_t>(column)];
    const int height = GetRowHeight();
    slider.SetBackgroundColour(juce::Colour(0x00000000));
    slider.setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    slider.SetBarColour(juce::Colour(kInvisibleBar));
    slider.SetTextColour(mLook.sliderTextColour);
    slider.GetTextPart().WriteFontSize(static_cast<float>(height / 2));
    // The margin is taken off both sides: a column 100 wide with margin 4 gives a slider 92 wide.
    // max keeps a column narrower than its margins from producing a negative width, and the last
    // pixel line of the row stays uncovered.
    slider.setBounds(c.x + mLook.sliderMargin, top, std::max(0, c.width - 2 * mLook.sliderMargin),
                     std::max(0, height - 1));
    // addChildComponent adds without showing, so the slider has its bounds before setVisible
    // below. One already in the list is not added again, since a layout runs many times over the
    // same cells.
    if (slider.getParentComponent() != this)
        addChildComponent(slider);
    slider.setVisible(true);
}

void MidiAssignmentResultList::PlaceSelectors(MidiAssignmentRow& row, int top)
{
    const auto& columns = GetColumns();
    if (columns.size() < 2 || !row.channelSelector || !row.controllerSelector)
        return;
    const int height = GetRowHeight();
    MidiAssignementChannel& channel = *row.channelSelector;
    channel.setBounds(columns[0].x, top, columns[0].width, std::max(0, height - 1));
    // A disabled channel cell ignores clicks: its mouseUp stops before opening the menu, unless
    // the cell is set to react to the mouse when disabled.
    channel.setEnabled(!mLook.controllerEditMode);

    MidiAssignementCC& box = *row.controllerSelector;
    box.setBounds(columns[1].x, top, columns[1].width, height);
    // The number reads as the rest of its row: the rows' font at their height. Written only when it
    // differs, as a new font rewrites the box's text; and only once the list is initialised, since
    // before that its text height is a size in layout pixels times the width.
    const juce::Font font = LookAndFeel::NFont::GetInstance().GetFont(mFontName).withHeight(GetTextFontHeight());
    if (IsInitialised() && box.GetTextPart().GetFont() != font)
    {
        box.GetTextPart().WriteFont(font);
        box.GetTextPart().WriteFontSize(font.getHeight() / box.GetTextPart().GetScaleFactor());
        // The box's editor takes the font too.
        box.SetFont(box.GetTextPart().GetFont(), false);
    }
    // A new colour rewrites the box's text: only when it changes (reused cells keep theirs).
    if (box.GetTextPart().GetColour() != GetTextPart().GetColour())
        box.SetTextColour(GetTextPart().GetColour());
    // Three digits are enough for 127. Larger entries such as 200 can still be typed and are
    // clamped when the cell commits.
    box.SetAllowedCharacters(3, "0123456789");
    if (!mLook.controllerEditMode)
    {
        box.setMouseCursor(juce::MouseCursor::IBeamCursor);
        box.setEnabled(true);
        box.SetEditable(true);
    }
    else
    {
        box.setEnabled(false);
        // An edit in progress is ended before the editor is switched off, so the box does not stay
        // in its editing state with an editor that takes no keys.
        if (box.IsEditing())
        {
            box.CommitEditorText();
            box.SetEditing(false);
        }
        box.GetEditor().setEnabled(false);
        box.SetEditable(false);
    }
    for (juce::Component* cell : std::initializer_list<juce::Component*>{&channel, &box})
    {
        if (cell->getParentComponent() != this)
            addChildComponent(cell);
        cell->setVisible(true);
    }
}

void MidiAssignmentResultList::RefillRows()
{
    // Cleared before the configuration is read: a change reported from another thread during the
    // rebuild sets the flag again and leads to another refill. Clearing it at the end would lose
    // that change.
    mRefillPending.store(false);
    // The pending row names an index into the rows about to be replaced, and the rebuild covers
    // its change anyway.
    mPendingRow.reset();
    const MidiAssignmentConfig& config = mManager.GetCurrentMidiConfig(mLook.controllerEditMode);
    // The controller cells are reused; one being typed into goes with its row.
    std::vector<std::unique_ptr<MidiAssignementCC>> spare;
    for (MidiAssignmentRow& old : mRows)
        if (old.controllerSelector != nullptr && !old.controllerSelector->GetEditor().hasKeyboardFocus(true))
            spare.push_back(std::move(old.controllerSelector));
    std::vector<MidiAssignmentRow> rows;
    // This sets the row order: channel 0 with its controllers in rising order, then channel 1, and
    // so on. Rows added by a notification go to the end until the next refill sorts them in.
    for (std::int32_t channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
        for (std::int32_t controller = 0; controller < MidiAssignmentConfig::kNbControllersPerChannel; ++controller)
        {
            const MidiCCAssignment* entry = config.FindCC(controller, channel);
            // Controller-edit mode lists only the entries marked editable.
            if (entry == nullptr || (mLook.controllerEditMode && !entry->editable))
                continue;
            rows.push_back(BuildRow(entry->paramId, channel, controller, &spare));
        }
    // The learn target without an assignment keeps its row across a rebuild.
    if (const std::int32_t target = mManager.GetLearnTargetParamId(); target >= 0)
        if (std::none_of(rows.begin(), rows.end(), [&](const MidiAssignmentRow& r) { return r.paramId == target; }))
            rows.push_back(PlaceholderRow(target));
    // The old rows go here with their sliders and channel cells. Controller cells moved to spare
    // and not used again last until the function ends.
    mRows = std::move(rows);
    repaint();
    LayoutChildren();
}

void MidiAssignmentResultList::FlushPendingRefill()
{
    // A full refill also covers a pending row, and RefillRows drops it, so nothing more is needed.
    if (mRefillPending.load())
    {
        RefillRows();
        return;
    }
    if (!mPendingRow)
        return;
    const PendingRow pending = *mPendingRow;
    mPendingRow.reset();
    // Rows may have been erased since the index was noted; one past the end is ignored.
    if (pending.index >= mRows.size())
        return;
    // Replacing the row destroys its old cells, which is why this waits for a moment outside the
    // cell's own edit.
    mRows[pending.index] = BuildRow(pending.paramId, pending.channel, pending.controller);
    // The rebuilt row becomes the selection only when there is none, so a choice made in the
    // meantime is kept.
    if (GetSelection().empty())
        ReplaceSelectionQuietly({static_cast<int>(pending.index)});
    LayoutChildren();
    repaint();
}

void MidiAssignmentResultList::timerCallback(int timerId)
{
    if (timerId != kRefillTimer)
    {
        ResultList::timerCallback(timerId);
        return;
    }
    DeclarativeUI::GuiBorder::Run("MidiAssignmentResultList::timer", [&] {
        FlushPendingRefill();
        // A hidden list may have started the timer for one pending row. That row is done by now,
        // so the timer stops until the list is shown or another row waits.
        if (!isShowing())
            stopTimer(kRefillTimer);
    });
}

void MidiAssignmentResultList::RefreshRows()
{
    ResetHoveredRow();
    // The earlier value is put back afterwards instead of false, so a refresh inside a section
    // that already skips scrolling does not end that section's setting.
    const bool skip = std::exchange(mSkipAutoScrollOnLayout, true);
    LayoutChildren();
    mSkipAutoScrollOnLayout = skip;
    repaint();
    EmitListChanged();
}

void MidiAssignmentResultList::LayoutChildren()
{
    // MidiAssignmentColumns leaves the columns' x and width unset and the cells below are placed
    // by them, so the base class lays out first.
    ResultList::LayoutChildren();
    const int height = GetRowHeight();
    for (std::size_t index = 0; index < mRows.size(); ++index)
    {
        MidiAssignmentRow& row = mRows[index];
        // Rows are stacked by index: with a height of 20, row 3 starts at 60. A row erased or
        // inserted therefore moves the cells of the rows after it, which need a new layout.
        const int top = static_cast<int>(index) * height;
        if (row.minSlider)
            PlaceRangeSlider(*row.minSlider, 3, top);
        if (row.maxSlider)
            PlaceRangeSlider(*row.maxSlider, 4, top);
        if (row.channelSelector)
            PlaceSelectors(row, top);
    }
    repaint();
}

void MidiAssignmentResultList::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    ResultList::InitAfterAllGUILoaded(context);
    // The cast is to a reference, so a context of another type throws instead of giving null.
    const auto& shared = dynamic_cast<const DeclarativeUI::SShared&>(context);
    // Looked up here and not in the constructor, because the button may be created after the list.
    DeclarativeUI::SmartComponent* button =
        DeclarativeUI::GetRequiredComponent(shared, kAssignFromListButton, "", "");
    if (dynamic_cast<Widgets::Button*>(button) == nullptr)
        DeclarativeUI::ThrowWrongComponentType(kAssignFromListButton, "", "");
    mAssignButton = button;
    // Besides reporting clicks, this registration is what lets onSmartComponentDeleted clear
    // mAssignButton.
    mAssignButton->AddListener(static_cast<ISmartComponentListener*>(this));
    // Another layout is needed now that the list is initialised, as PlaceSelectors gives the
    // controller boxes their font only from then on.
    RefreshRows();
}

int MidiAssignmentResultList::FindRow(std::int32_t controller, std::int32_t channel) const
{
    // Returns the first match. A controller and channel of -1 would match a row whose assignment
    // was removed, so ShowContextMenu's callback tests for a real place before it asks.
    for (std::size_t index = 0; index < mRows.size(); ++index)
        if (mRows[index].controller == controller && mRows[index].channel == channel)
            return static_cast<int>(index);
    return -1;
}

void MidiAssignmentResultList::ClearSelectionQuietly()
{
    ReplaceSelectionQuietly({});
    // The quiet replacement informs nobody by itself; the empty selection is then announced once.
    NotifySelectionChanged({});
    repaint();
}

void MidiAssignmentResultList::ScrollRowIntoView(int row)
{
    ScrollToRow(row, INT_MAX);
}

// ---- notifications ----

void MidiAssignmentResultList::OnMidiConfigChanged()
{
    // There is no test of the mode here: the rows are read again whichever configuration changed.
    if (OnMessageThread())
        RefillRows();
}

void MidiAssignmentResultList::FallbackConfigLoaded()
{
    if (mLook.controllerEditMode && OnMessageThread())
        RefillRows();
}

void MidiAssignmentResultList::OnLearnTargetChanged(std::int32_t paramId, bool fallback)
{
    if (fallback != mLook.controllerEditMode || !OnMessageThread())
        return;
    // A learn target's row that has just been assigned is a row to keep, not a placeholder.
    FlushPendingRefill();
    // Copied because the next line clears the selection, and a selection of several rows is partly
    // restored below.
    const std::vector<int> saved = GetSelection();
    ClearSelectionQuietly();
    mRows.erase(std::remove_if(mRows.begin(), mRows.end(), [](const MidiAssignmentRow& r) { return r.IsPlaceholder(); }),
                mRows.end());
    // Learning has ended: the waiting row is gone, the selection stays empty and only the layout
    // is left to do.
    if (paramId < 0)
    {
        LayoutChildren();
        return;
    }
    std::vector<int> selection;
    // A selection of two or more rows is kept and the target added: {1, 4} with the target in row
    // 6 becomes {1, 4, 6}. A single selected row is simply replaced. The target's own row is left
    // out here, as it is added below and would otherwise appear twice.
    if (saved.size() >= 2)
        for (const int index : saved)
            if (index >= 0 && index < static_cast<int>(mRows.size()) && mRows[static_cast<std::size_t>(index)].paramId != paramId)
                selection.push_back(index);
    const auto found = std::find_if(mRows.begin(), mRows.end(), [&](const MidiAssignmentRow& r) { return r.paramId == paramId; });
    if (found != mRows.end())
    {
        const int index = static_cast<int>(found - mRows.begin());
        selection.push_back(index);
        // During a click the row is already under the mouse, and scrolling would move it away.
        if (!mHandlingClick)
            ScrollRowIntoView(index);
    }
    else
    {
        // A parameter without an assignment gets a waiting row at the end, which the next change
        // of target removes again.
        mRows.push_back(PlaceholderRow(paramId));
        selection.push_back(static_cast<int>(mRows.size()) - 1);
    }
    ReplaceSelectionQuietly(selection);
    LayoutChildren();
}

void MidiAssignmentResultList::OnMidiAssignmentChanged(std::int32_t paramId, std::int32_t controller,
                                                       std::int32_t channel, bool fallback, float /*min*/,
                                                       float /*max*/)
{
    if (fallback != mLook.controllerEditMode || !OnMessageThread())
        return;
    // Parameter -1 reports that the place was freed. The row stays in the list without a place, so
    // the indexes of the other rows do not shift during the notification.
    if (paramId == -1)
    {
        const int index = FindRow(controller, channel);
        if (index >= 0)
        {
            MidiAssignmentRow& row = mRows[static_cast<std::size_t>(index)];
            std::vector<int> selection = GetSelection();
            selection.erase(std::remove(selection.begin(), selection.end(), index), selection.end());
            // The freed row leaves the selection, while other selected rows keep their indexes.
            ReplaceSelectionQuietly(selection);
            // With both at -1, FindRow no longer finds this row under its old place.
            row.channel = row.controller = -1;
            row.minSlider.reset();
            row.maxSlider.reset();
            // A selector inside its own edit stays until its handler is over.
            const bool editing = row.channelSelector && row.controllerSelector &&
                                 (row.channelSelector->mEditingAssignment || row.controllerSelector->mEditingAssignment);
            if (editing)
            {
                // The cells live on but lose their place, so a late menu answer or commit stops at
                // its check for a negative value. If the edit was a move, MoveTo writes the new
                // place into the calling cell after its last manager call.
                for (MidiAssignementWidgetBase* cell :
                     {static_cast<MidiAssignementWidgetBase*>(row.channelSelector.get()),
                      static_cast<MidiAssignementWidgetBase*>(row.controllerSelector.get())})
                    cell->mController = cell->mChannel = -1;
            }
            else
            {
                row.channelSelector.reset();
                row.controllerSelector.reset();
            }
            row.assignmentRemoved = true;
        }
        LayoutChildren();
        return;
    }
    // Matches by parameter or by place: the parameter may have moved to a new controller, or the
    // controller may have gone to a new parameter. Either way an existing row is taken over.
    const auto found = std::find_if(mRows.begin(), mRows.end(), [&](const MidiAssignmentRow& r) {
        return r.paramId == paramId || (r.controller == controller && r.channel == channel);
    });
    if (found == mRows.end())
    {
        // Nothing is replaced here, so the new row can be built at once, even inside the
        // notification.
        mRows.push_back(BuildRow(paramId, channel, controller));
        const int index = static_cast<int>(mRows.size()) - 1;
        ReplaceSelectionQuietly({index});
        ScrollRowIntoView(index);
        LayoutChildren();
        return;
    }
    // Never rebuilt inside the notification: a cell of this row may be the one that caused it. The
    // refill timer runs only while the list shows: a hidden list starts it for this one row.
    mPendingRow = PendingRow{static_cast<std::size_t>(found - mRows.begin()), paramId, channel, controller};
    if (!isTimerRunning(kRefillTimer))
        startTimer(kRefillTimer, kRefillPeriodMs);
    LayoutChildren();
}

void MidiAssignmentResultList::OnMidiAssignmentRangeChanged(std::int32_t controller, std::int32_t channel,
                                                            bool fallback, float min, float max)
{
    if (fallback != mLook.controllerEditMode || !OnMessageThread())
        return;
    const int index = FindRow(controller, channel);
    if (index < 0)
        return;
    MidiAssignmentRow& row = mRows[static_cast<std::size_t>(index)];
    // The row's own copy is set from the notification. The sliders use these arguments only for
    // the comparison and then read their value from the manager.
    row.min = min;
    row.max = max;
    // The cells follow a range changed elsewhere (the host, another view, a preset).
    if (row.minSlider && std::abs(row.minSlider->GetValue() - min) > 0.01f)
        row.minSlider->RefreshFromConfig();
    if (row.maxSlider && std::abs(row.maxSlider->GetValue() - max) > 0.01f)
        row.maxSlider->RefreshFromConfig();
    repaint();
}

void MidiAssignmentResultList::OnPresetLoaded()
{
    // A load lays the rows out again without scrolling, as a refresh does.
    RefreshRows();
}

// ---- clicks and keys ----

void MidiAssignmentResultList::OnRowClicked(int kind, int row, int x, const juce::ModifierKeys& mods)
{
    // Raised for the whole click because SetLearnTargetParamId below may lead back into
    // OnLearnTargetChanged, which then does not scroll. The earlier value is restored at the end,
    // so nested clicks do not clear it too soon.
    const bool handling = std::exchange(mHandlingClick, true);
    ResultList::OnRowClicked(kind, row, x, mods);
    // Tested after the base class has handled the click, as that may have changed the rows.
    if (row >= 0 && row < GetNbRows())
    {
        // Delete and Escape act on the list from now on.
        if (isShowing())
            grabKeyboardFocus();
        // A popup click opens the menu and leaves the learn target alone. So do clicks with
        // Command or Shift, whose selection is the base class's business.
        if (kind == kPopupClick)
            ShowContextMenu(row);
        else if (!mods.isCommandDown() && !mods.isShiftDown())
        {
            // A click on the learn target's assigned row ends learning it; on another row the next
            // moved controller goes to that row's parameter.
            const MidiAssignmentRow& clicked = mRows[static_cast<std::size_t>(row)];
            if (clicked.paramId == mManager.GetLearnTargetParamId() && clicked.controller >= 0 && clicked.channel >= 0)
            {
                std::vector<int> selection = GetSelection();
                selection.erase(std::remove(selection.begin(), selection.end(), row), selection.end());
                ReplaceSelectionQuietly(selection);
                mManager.SetLearnTargetParamId(-1, mLook.controllerEditMode);
            }
            else
            {
                ReplaceSelectionQuietly({row});
                // The reference to the clicked row must not be used after this call: the
                // notification may erase or append rows and so move them in memory.
                mManager.SetLearnTargetParamId(clicked.paramId, mLook.controllerEditMode);
            }
            repaint();
        }
    }
    mHandlingClick = handling;
}

bool MidiAssignmentResultList::IsRelative(const MidiAssignmentRow& row) const
{
    // A row without a place has no entry to look up and counts as absolute.
    if (row.controller < 0 || row.channel < 0)
        return false;
    const MidiCCAssignment* entry =
        mManager.GetCurrentMidiConfig(mLook.controllerEditMode).FindCC(row.controller, row.channel);
    return entry != nullptr && entry->isRelative == 1;
}

std::vector<MidiAssignmentResultList::MenuEntry> MidiAssignmentResultList::ContextMenuEntries(int row) const
{
    std::vector<MenuEntry> entries;
    if (row < 0 || row >= static_cast<int>(mRows.size()))
        return entries;
    const MidiAssignmentRow& clicked = mRows[static_cast<std::size_t>(row)];
    const bool relative = IsRelative(clicked);
    // The two ticks exclude each other and describe the clicked row, although the choice is
    // applied to all selected rows.
    entries.push_back({kMenuAbsolute, "Absolute", true, !relative});
    entries.push_back({kMenuRelative, "Relative", true, relative});
    entries.push_back({kMenuDelete, "Delete", !mLook.controllerEditMode, false});
    // Changing the parameter works on one assignment, so it is offered only with a single selected
    // row and a clicked row that has a place.
    if (GetSelection().size() == 1 && clicked.controller >= 0 && clicked.channel >= 0)
        entries.push_back({kMenuChangeParameter, "Change Parameter", true, false});
    return entries;
}

void MidiAssignmentResultList::ShowContextMenu(int row)
{
    juce::PopupMenu menu;
    for (const MenuEntry& entry : ContextMenuEntries(row))
        menu.addItem(entry.id, entry.text, entry.enabled, entry.ticked);
    // The rows may be rebuilt before the answer: the clicked one is found again by its assignment.
    const MidiAssignmentRow& clicked = mRows[static_cast<std::size_t>(row)];
    const std::pair<std::int32_t, std::int32_t> key{clicked.controller, clicked.channel};
    const std::int32_t paramId = clicked.paramId;
    juce::Component::SafePointer<MidiAssignmentResultList> self(this);
    // The menu opens at the Min slider. A waiting row has none, and the row's rectangle on the
    // screen is used instead. The caller has already checked that row is within range.
    juce::Component* target = mRows[static_cast<std::size_t>(row)].minSlider.get();
    auto options = juce::PopupMenu::Options().withMinimumWidth(200);
    options = target != nullptr && target->isShowing() ? options.withTargetComponent(target)
                                                       : options.withTargetScreenArea(localAreaToGlobal(
                                                             juce::Rectangle<int>(0, row * GetRowHeight(), getWidth(), GetRowHeight())));
    menu.showMenuAsync(options, [self, key, paramId](int item) {
        if (self == nullptr || item == 0)
            return;
        DeclarativeUI::GuiBorder::Run("MidiAssignmentResultList::menu", [&] {
            // The place is tried first. If the row has moved, or had no place when clicked, the
            // first row with the same parameter is taken; without one the choice is dropped.
            int found = key.first >= 0 ? self->FindRow(key.first, key.second) : -1;
            if (found < 0)
                for (std::size_t i = 0; i < self->mRows.size() && found < 0; ++i)
                    if (self->mRows[i].paramId == paramId)
                        found = static_cast<int>(i);
            if (found >= 0)
                self->ApplyMenuChoice(item, found);
        });
    });
}

void MidiAssignmentResultList::ApplyMenuChoice(int item, int row)
{
    if (row < 0 || row >= static_cast<int>(mRows.size()))
        return;
    if (item == kMenuAbsolute || item == kMenuRelative)
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Info, "Right-Click - Set Absolute/Relative");
        // The choice goes to the whole selection, and to the clicked row only when nothing is
        // selected.
        std::vector<int> rows = GetSelection();
        if (rows.empty())
            rows.push_back(row);
        // Gathered first: each change notifies, and the rows may change in between.
        std::vector<std::pair<std::int32_t, std::int32_t>> keys;
        for (const int r : rows)
            if (r >= 0 && r < static_cast<int>(mRows.size()))
                keys.emplace_back(mRows[static_cast<std::size_t>(r)].controller, mRows[static_cast<std::size_t>(r)].channel);
        for (const auto& [controller, channel] : keys)
            if (controller >= 0 && channel >= 0)
                mManager.SetMIDICCRelative(item == kMenuRelative, controller, channel, mLook.controllerEditMode);
        repaint();
    }
    else if (item == kMenuDelete)
    {
        if (!mLook.controllerEditMode)
            DeleteSelectedRows();
        LayoutChildren();
    }
    else if (item == kMenuChangeParameter)
    {
        // The second menu also answers later, so the place is kept and the row looked up again. If
        // the assignment is gone by then, nothing is changed.
        const std::pair<std::int32_t, std::int32_t> key{mRows[static_cast<std::size_t>(row)].controller,
                                                        mRows[static_cast<std::size_t>(row)].channel};
        juce::Component::SafePointer<MidiAssignmentResultList> self(this);
        ShowAssignableParameterMenu([self, key](std::optional<std::int32_t> chosen) {
            if (self == nullptr || !chosen)
                return;
            if (const int found = self->FindRow(key.first, key.second); found >= 0)
                self->ChangeRowParameter(found, *chosen);
        });
    }
}

void MidiAssignmentResultList::ChangeRowParameter(int row, std::int32_t parameter)
{
    if (row < 0 || row >= static_cast<int>(mRows.size()))
        return;
    // Copied before the manager is called, since its notifications can change this row or move it
    // in memory.
    const std::int32_t old = mRows[static_cast<std::size_t>(row)].paramId;
    const std::int32_t controller = mRows[static_cast<std::size_t>(row)].controller;
    const std::int32_t channel = mRows[static_cast<std::size_t>(row)].channel;
    const bool fallback = mLook.controllerEditMode;
    // Looks for another row that already holds the chosen parameter. The row being changed is
    // excluded by address, so choosing its own parameter does not make it erase itself.
    const auto other = std::find_if(mRows.begin(), mRows.end(), [&](const MidiAssignmentRow& r) {
        return r.paramId == parameter && &r != &mRows[static_cast<std::size_t>(row)];
    });
    if (other != mRows.end())
    {
        // An index is kept instead of the iterator, which would be invalid if the notification
        // below changed mRows. For the same reason bounds and parameter are tested again before
        // erasing.
        const std::size_t erased = static_cast<std::size_t>(other - mRows.begin());
        mManager.SetMIDICCAssigned(parameter, -1, channel, fallback, false);
        if (erased < mRows.size() && mRows[erased].paramId == parameter)
            mRows.erase(mRows.begin() + static_cast<std::ptrdiff_t>(erased));
    }
    else
        mRows[static_cast<std::size_t>(row)].paramId = parameter;
    // The place is freed before it is given away. To turn controller 10 on channel 0 from
    // parameter 3 to 5, parameter 3 is first assigned to -1 and then 5 to controller 10.
    mManager.SetMIDICCAssigned(old, -1, channel, fallback, false);
    mManager.SetMIDICCAssigned(parameter, controller, channel, fallback, false);
    LayoutChildren();
}

void MidiAssignmentResultList::DeleteSelectedRows()
{
    if (mLook.controllerEditMode)
        return;
    std::vector<int> selection = GetSelection();
    // Sorting through reverse iterators puts the highest index first, so erasing a row does not
    // shift the ones still to come. {2, 5, 2} becomes {5, 2, 2}, and unique, which needs equal
    // values side by side, leaves {5, 2}.
    std::sort(selection.rbegin(), selection.rend());
    selection.erase(std::unique(selection.begin(), selection.end()), selection.end());
    for (const int index : selection)
    {
        if (index < 0 || index >= static_cast<int>(mRows.size()))
            continue;
        // Copied out of the row because the calls below may notify and change it.
        const std::int32_t paramId = mRows[static_cast<std::size_t>(index)].paramId;
        const std::int32_t channel = mRows[static_cast<std::size_t>(index)].channel;
        // Outside learn mode a row click made its parameter the learn target only as the
        // selection; with the assignment gone it would linger as a placeholder row.
        if (!mManager.IsMidiLearnActive() && mManager.GetLearnTargetParamId() == paramId)
            mManager.SetLearnTargetParamId(-1, false);
        mManager.SetMIDICCAssigned(paramId, -1, channel, false, true);
        // The size is tested again, as the manager's notification may have shortened the list.
        if (index < static_cast<int>(mRows.size()))
            mRows.erase(mRows.begin() + index);
    }
    // Its index was noted before rows were erased and could now name a different row.
    mPendingRow.reset();
    ClearSelectionQuietly();
    LayoutChildren();
}

void MidiAssignmentResultList::NotifyDeleteRequested(const std::vector<int>& /*rows*/)
{
    // The rows passed in are not used: what gets deleted is the selection as it stands now.
    DeleteSelectedRows();
}

bool MidiAssignmentResultList::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if ((code == 'A' || code == 'a') && key.getModifiers().isCommandDown())
    {
        const int count = GetNbRows();
        std::vector<int> all;
        // Select-all works as a toggle: with 5 rows and 5 selected, the new selection stays empty
        // and everything is deselected.
        if (static_cast<int>(GetSelection().size()) != count)
            for (int row = 0; row < count; ++row)
                all.push_back(row);
        ReplaceSelectionQuietly(all);
        NotifySelectionChanged(GetSelection());
        repaint();
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        // Escape clears the selection and is still passed on, so the base class can act on it as
        // well.
        ClearSelectionQuietly();
        return ResultList::keyPressed(key);
    }
    // Comparing with a bare key code matches only a press without modifiers; Shift with Delete
    // goes to the base class.
    if (key == juce::KeyPress::deleteKey || key == juce::KeyPress::backspaceKey)
    {
        // The key counts as handled even when deleting is off, so it does not travel on to a
        // parent component. With an empty list it is passed on.
        if (!mDeleteKeyEnabled)
            return true;
        if (mRows.empty())
            return false;
        DeleteSelectedRows();
        return true;
    }
    return ResultList::keyPressed(key);
}

void MidiAssignmentResultList::visibilityChanged()
{
    ResultList::visibilityChanged();
    // Hidden: the learn target's waiting row goes. Learn mode itself stays on, as the musician turns
    // it on in the toolbar and touches the controls on the other pages while the list is hidden.
    if (isVisible() || mLook.controllerEditMode)
        return;
    // The test on controller also catches rows whose assignment was removed, not just the learn
    // target's waiting row. Counting first leaves the selection untouched when there is nothing to
    // erase.
    const auto placeholders = std::count_if(mRows.begin(), mRows.end(),
                                            [](const MidiAssignmentRow& r) { return r.controller < 0; });
    if (placeholders == 0)
        return;
    // Cleared before erasing, because the selected indexes would point at other rows afterwards.
    ClearSelectionQuietly();
    mRows.erase(std::remove_if(mRows.begin(), mRows.end(), [](const MidiAssignmentRow& r) { return r.controller < 0; }),
                mRows.end());
    LayoutChildren();
}

// ---- the parameter menu ----

std::vector<std::pair<std::string, std::int32_t>> MidiAssignmentResultList::AssignableParameters() const
{
    std::vector<std::pair<std::string, std::int32_t>> parameters;
    if (mServices.presets == nullptr || mServices.generator == nullptr)
        return parameters;
    for (const std::uint32_t id : mServices.presets->GetParamIds(0))
    {
        // A controller is made only to put questions to the parameter and is dropped at the end of
        // each turn. Ids that read negative give null and are left out.
        const auto controller = MakeController(static_cast<std::int32_t>(id));
        if (controller == nullptr || !controller->IsMidiAssignable())
            continue;
        parameters.emplace_back(controller->GetLeadingText() + mManager.GetParamDisplayName(static_cast<std::int32_t>(id)),
                                static_cast<std::int32_t>(id));
    }
    return parameters;
}

void MidiAssignmentResultList::ShowAssignableParameterMenu(std::function<void(std::optional<std::int32_t>)> done)
{
    const auto parameters = AssignableParameters();
    juce::PopupMenu menu;
    // Items start at 1 because JUCE answers 0 for a dismissed menu, so item 3 stands for
    // parameters[2].
    for (std::size_t i = 0; i < parameters.size(); ++i)
        menu.addItem(static_cast<int>(i) + 1, parameters[i].first);
    juce::Component::SafePointer<MidiAssignmentResultList> self(this);
    // The callback holds its own copy of the parameters, so an item number still means the entry
    // that was shown even if the presets change while the menu is open. done is called with a
    // choice or with nothing, but not at all once the list is gone.
    menu.showMenuAsync(juce::PopupMenu::Options().withMousePosition(),
                       [self, parameters, done = std::move(done)](int item) {
                           if (self == nullptr)
                               return;
                           DeclarativeUI::GuiBorder::Run("MidiAssignmentResultList::parameters", [&] {
                               if (item < 1 || static_cast<std::size_t>(item) > parameters.size())
                                   done(std::nullopt);
                               else
                                   done(parameters[static_cast<std::size_t>(item) - 1].second);
                           });
                       });
}

void MidiAssignmentResultList::AssignFromList(std::optional<std::int32_t> parameter)
{
    // Without a choice the learn target stays as it was; the button is still reset below.
    if (parameter)
        mManager.SetLearnTargetParamId(*parameter, mLook.controllerEditMode);
    // The button leaves its hover look once its menu is over.
    if (mAssignButton != nullptr)
        mAssignButton->mouseExit(mAssignButton->MakeSyntheticMouseEvent());
}

void MidiAssignmentResultList::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                       const juce::MouseEvent& /*e*/)
{
    // Acts only on the assign button. Once that is deleted mAssignButton is null, which is why a
    // null component is refused separately.
    if (component == nullptr || component != mAssignButton)
        return;
    juce::Component::SafePointer<MidiAssignmentResultList> self(this);
    DeclarativeUI::GuiBorder::Run("MidiAssignmentResultList::assignFromList", [&] {
        ShowAssignableParameterMenu([self](std::optional<std::int32_t> chosen) {
            if (self != nullptr)
                self->AssignFromList(chosen);
        });
    });
}

void MidiAssignmentResultList::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    // Keeps AssignFromList and the destructor from using a button that no longer exists.
    if (component == mAssignButton)
        mAssignButton = nullptr;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn
