#include "Widgets/MidiLearn/MidiAssignmentResultList.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Midi/IMidiAssignmentManager.h"
#include "Widgets/MidiLearn/MidiAssignmentCells.h"

#include <CException.h>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn {

namespace {

constexpr int kJustifyCentred = 36;

struct ColumnEntry
{
    const char* title;
    float width;
    int headerJustification;
    int listJustification;
};
constexpr ColumnEntry kColumns[] = {
    {"Ch", 0.10f, kJustifyCentred, kJustifyCentred},
    {"CC", 0.15f, kJustifyCentred, kJustifyCentred},
    {"Control", 0.35f, SResultListColumn::kCentredLeft, SResultListColumn::kCentredLeft},
    {"Min", 0.20f, SResultListColumn::kCentredLeft, kJustifyCentred},
    {"Max", 0.20f, SResultListColumn::kCentredLeft, kJustifyCentred},
};

// A row's assignment as a key that stays valid while rows come and go.
using RowKey = std::pair<std::int32_t, std::int32_t>; // controller, channel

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
                                                   IMidiAssignmentManager& manager, const MidiAssignmentListLook& look)
    : ResultList(name, infos, *this), mManager(manager), mLook(look)
{
    GetColumns() = MidiAssignmentColumns(false);
    mExtraRows = 0;
    mDeleteKeyEnabled = !look.controllerEditMode;
    mScrollOverflowingText = true;
    mManager.AddListener(this);
    RefillRows();
}

void MidiAssignmentResultList::OnShowingChanged(bool showing)
{
    // The refills wait while the list is not seen: what changed meanwhile shows when it is.
    if (showing)
    {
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
    mManager.RemoveListener(this);
}

std::unique_ptr<MidiAssignmentResultList> MidiAssignmentResultList::Create(const rapidxml::xml_node<>& element,
                                                                           const std::string& name,
                                                                           DeclarativeUI::SShared& shared,
                                                                           IMidiAssignmentManager* manager)
{
    if (manager == nullptr)
        throw CException("[MidiAssignmentResultList] " + name + ": this interface has no MIDI learn",
                         "MidiAssignmentResultList", __LINE__);
    const SResultListInfos infos = ReadResultListInfos(element, "[MidiAssignmentResultList] " + name, shared);
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&element);
    const auto& constants = shared.GetNumericConstants();
    MidiAssignmentListLook look;
    if (const std::optional<double> margin = XMLUtils::FindAttributeValue("slider-margin", &element, style))
        look.sliderMargin = static_cast<int>(*margin);
    if (const auto* fill = XMLUtils::FindAttributeOrStyle("slider-fill-color", &element, style))
        look.sliderFillColour = ParseHexSlotColour(fill->value());
    if (const auto* text = XMLUtils::FindAttributeOrStyle("slider-text-color", &element, style))
        look.sliderTextColour = ParseHexSlotColour(text->value());
    look.controllerEditMode =
        XMLUtils::GetBoolAttributeValue("controller-edit-mode", &element, style, false, constants);
    return std::make_unique<MidiAssignmentResultList>(name, infos, *manager, look);
}

MidiAssignmentRow MidiAssignmentResultList::BuildRow(std::int32_t paramId, std::int32_t channel,
                                                     std::int32_t controller, const MidiCCAssignment* entry)
{
    MidiAssignmentRow row;
    row.paramId = paramId;
    row.channel = channel;
    row.controller = controller;
    row.name = paramId >= 0 ? mManager.GetParamName(paramId) : std::string();
    if (entry != nullptr)
    {
        row.min = static_cast<float>(entry->min) / 127.0f;
        row.max = static_cast<float>(entry->max) / 127.0f;
        row.relative = entry->isRelative == 1;
    }
    return row;
}

void MidiAssignmentResultList::AddCells(MidiAssignmentRow& row)
{
    if (row.IsPlaceholder())
        return;
    const CellTarget target{&mManager, row.paramId, row.channel, row.controller, mLook.controllerEditMode};
    row.channelSelector = std::make_unique<MidiAssignementChannel>(target);
    row.channelSelector->mTextColour = mLook.sliderTextColour;
    row.controllerSelector = std::make_unique<MidiAssignementCC>(target);
    row.controllerSelector->setColour(juce::Label::textColourId, mLook.sliderTextColour);
    row.minSlider = std::make_unique<MidiMinMaxSlider>(target, false, row.min, row.max);
    row.maxSlider = std::make_unique<MidiMinMaxSlider>(target, true, row.min, row.max);
    for (MidiMinMaxSlider* slider : {row.minSlider.get(), row.maxSlider.get()})
    {
        slider->mFillColour = mLook.sliderFillColour;
        slider->mTextColour = mLook.sliderTextColour;
    }
    for (juce::Component* cell : std::initializer_list<juce::Component*>{
             row.channelSelector.get(), row.controllerSelector.get(), row.minSlider.get(), row.maxSlider.get()})
        addAndMakeVisible(cell);
}

void MidiAssignmentResultList::RefillRows()
{
    mRefillPending.store(false);
    const MidiAssignmentConfig& config = mManager.GetCurrentMidiConfig(mLook.controllerEditMode);
    std::vector<MidiAssignmentRow> rows;
    std::set<std::int32_t> shown;
    for (std::int32_t channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
        for (std::int32_t controller = 0; controller < MidiAssignmentConfig::kNbControllersPerChannel; ++controller)
        {
            const MidiCCAssignment* entry = config.FindCC(controller, channel);
            if (entry == nullptr || (mLook.controllerEditMode && !entry->editable)
                || (!mLook.controllerEditMode && entry->paramId < 0))
                continue;
            rows.push_back(BuildRow(entry->paramId, channel, controller, entry));
            shown.insert(entry->paramId);
        }
    if (const std::int32_t target = mManager.GetLearnTargetParamId(); target >= 0 && shown.count(target) == 0)
        rows.push_back(BuildRow(target, -1, -1, nullptr));
    mRows = std::move(rows);
    for (MidiAssignmentRow& row : mRows)
        AddCells(row);
    RefreshRows();
    SelectLearnTargetRow();
}

void MidiAssignmentResultList::ScheduleRefill()
{
    mRefillPending = true;
}

void MidiAssignmentResultList::FlushPendingRefill()
{
    if (mRefillPending.load())
        RefillRows();
}

void MidiAssignmentResultList::timerCallback(int timerId)
{
    if (timerId != kRefillTimer)
    {
        ResultList::timerCallback(timerId);
        return;
    }
    DeclarativeUI::GuiBorder::Run("MidiAssignmentResultList::timer", [&] { FlushPendingRefill(); });
}

void MidiAssignmentResultList::RefreshRows()
{
    ResetHoveredRow();
    LayoutChildren();
    repaint();
    EmitListChanged();
}

void MidiAssignmentResultList::LayoutChildren()
{
    ResultList::LayoutChildren();
    const int height = GetRowHeight();
    const auto& columns = GetColumns();
    if (columns.size() < 5)
        return;
    const auto cell = [&](int column, int top, int margin) {
        const SResultListColumn& c = columns[static_cast<std::size_t>(column)];
        return juce::Rectangle<int>(c.x + margin, top + 2, std::max(0, c.width - 2 * margin), std::max(0, height - 4));
    };
    for (std::size_t index = 0; index < mRows.size(); ++index)
    {
        MidiAssignmentRow& row = mRows[index];
        const int top = static_cast<int>(index) * height;
        if (row.channelSelector)
            row.channelSelector->setBounds(cell(0, top, 0));
        if (row.controllerSelector)
            row.controllerSelector->setBounds(cell(1, top, 0));
        if (row.minSlider)
            row.minSlider->setBounds(cell(3, top, mLook.sliderMargin));
        if (row.maxSlider)
            row.maxSlider->setBounds(cell(4, top, mLook.sliderMargin));
    }
}

int MidiAssignmentResultList::FindRow(std::int32_t controller, std::int32_t channel) const
{
    for (std::size_t index = 0; index < mRows.size(); ++index)
        if (mRows[index].controller == controller && mRows[index].channel == channel)
            return static_cast<int>(index);
    return -1;
}

void MidiAssignmentResultList::SelectLearnTargetRow()
{
    const std::int32_t target = mManager.GetLearnTargetParamId();
    std::vector<int> selection;
    for (std::size_t index = 0; index < mRows.size() && target >= 0; ++index)
        if (mRows[index].paramId == target)
            selection.push_back(static_cast<int>(index));
    ReplaceSelectionQuietly(selection);
    repaint();
}

void MidiAssignmentResultList::OnRowClicked(int kind, int row, int x, const juce::ModifierKeys& mods)
{
    if (row < 0 || row >= GetNbRows())
        return;
    if (kind == kPopupClick)
    {
        ShowContextMenu(row);
        return;
    }
    ResultList::OnRowClicked(kind, row, x, mods);
    // Delete and Escape act on the list from now on.
    if (isShowing())
        grabKeyboardFocus();
    if (kind != kClick || mods.isCommandDown() || mods.isShiftDown())
        return;
    // A click on the learn target's row ends learning it; on another row the next moved controller
    // goes to that row's parameter.
    const std::int32_t paramId = mRows[static_cast<std::size_t>(row)].paramId;
    const std::int32_t target = mManager.GetLearnTargetParamId();
    mManager.SetLearnTargetParamId(target == paramId ? -1 : paramId, mLook.controllerEditMode);
}

void MidiAssignmentResultList::ShowContextMenu(int row)
{
    const MidiAssignmentRow& clicked = mRows[static_cast<std::size_t>(row)];
    if (clicked.IsPlaceholder())
        return;
    // The menu acts on the selection when the clicked row is part of it, else on that row alone;
    // rows are remembered by their assignment, as the rows may be rebuilt before the answer.
    std::vector<int> rows = IsRowSelected(row) ? GetSelection() : std::vector<int>{row};
    std::vector<RowKey> keys;
    for (const int r : rows)
        if (r >= 0 && r < GetNbRows())
            keys.emplace_back(mRows[static_cast<std::size_t>(r)].controller, mRows[static_cast<std::size_t>(r)].channel);
    juce::PopupMenu menu;
    menu.addItem(kMenuAbsolute, "Absolute", true, !clicked.relative);
    menu.addItem(kMenuRelative, "Relative", true, clicked.relative);
    menu.addSeparator();
    menu.addItem(kMenuDelete, "Delete");
    juce::Component::SafePointer<MidiAssignmentResultList> self(this);
    const juce::Rectangle<int> rowArea(0, row * GetRowHeight(), getWidth(), GetRowHeight());
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea(localAreaToGlobal(rowArea)),
                       [self, keys](int item) {
                           if (self == nullptr)
                               return;
                           DeclarativeUI::GuiBorder::Run("MidiAssignmentResultList::menu", [&] {
                               std::vector<int> current;
                               for (const auto& [controller, channel] : keys)
                                   if (const int found = self->FindRow(controller, channel); found >= 0)
                                       current.push_back(found);
                               self->ApplyMenuChoice(item, current);
                           });
                       });
}

void MidiAssignmentResultList::ApplyMenuChoice(int item, const std::vector<int>& rows)
{
    if (item == kMenuDelete)
    {
        DeleteRows(rows);
        return;
    }
    if (item != kMenuAbsolute && item != kMenuRelative)
        return;
    for (const int r : rows)
    {
        if (r < 0 || r >= GetNbRows() || mRows[static_cast<std::size_t>(r)].IsPlaceholder())
            continue;
        MidiAssignmentRow& row = mRows[static_cast<std::size_t>(r)];
        row.relative = item == kMenuRelative;
        mManager.SetMIDICCRelative(row.relative, row.controller, row.channel, mLook.controllerEditMode);
    }
}

void MidiAssignmentResultList::DeleteRows(const std::vector<int>& rows)
{
    // Gathered first: each removal notifies, and the rows may be rebuilt in between.
    std::vector<std::pair<std::int32_t, RowKey>> doomed;
    for (const int r : rows)
        if (r >= 0 && r < GetNbRows() && !mRows[static_cast<std::size_t>(r)].IsPlaceholder())
            doomed.push_back({mRows[static_cast<std::size_t>(r)].paramId,
                              {mRows[static_cast<std::size_t>(r)].controller, mRows[static_cast<std::size_t>(r)].channel}});
    for (const auto& [paramId, key] : doomed)
    {
        if (mLook.controllerEditMode)
            mManager.SetMIDICCAssigned(-1, key.first, key.second, true, true);
        else
        {
            // Outside learn mode a row click made its parameter the learn target only as the
            // selection; with the assignment gone it would linger as a placeholder row.
            if (!mManager.IsMidiLearnActive() && mManager.GetLearnTargetParamId() == paramId)
                mManager.SetLearnTargetParamId(-1, false);
            mManager.SetMIDICCAssigned(paramId, -1, -1, false, true);
        }
    }
    if (!doomed.empty())
        ReplaceSelectionQuietly({});
}

void MidiAssignmentResultList::NotifyDeleteRequested(const std::vector<int>& rows)
{
    DeleteRows(rows);
}

bool MidiAssignmentResultList::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        ReplaceSelectionQuietly({});
        mManager.SetLearnTargetParamId(-1, mLook.controllerEditMode);
        repaint();
        return true;
    }
    if ((key == juce::KeyPress::deleteKey || key == juce::KeyPress::backspaceKey) && mDeleteKeyEnabled)
    {
        DeleteRows(GetSelection());
        return true;
    }
    return ResultList::keyPressed(key);
}

void MidiAssignmentResultList::FallbackConfigLoaded()
{
    if (mLook.controllerEditMode)
        ScheduleRefill();
}

void MidiAssignmentResultList::OnLearnTargetChanged(std::int32_t /*paramId*/, bool /*flag*/)
{
    ScheduleRefill();
}

void MidiAssignmentResultList::OnMidiAssignmentChanged(std::int32_t /*paramId*/, std::int32_t /*controller*/,
                                                       std::int32_t /*channel*/, bool fallback, float /*min*/,
                                                       float /*max*/)
{
    if (fallback == mLook.controllerEditMode)
        ScheduleRefill();
}

void MidiAssignmentResultList::OnMidiAssignmentRangeChanged(std::int32_t controller, std::int32_t channel,
                                                            bool fallback, float min, float max)
{
    if (fallback != mLook.controllerEditMode)
        return;
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        ScheduleRefill();
        return;
    }
    if (const int row = FindRow(controller, channel); row >= 0)
    {
        mRows[static_cast<std::size_t>(row)].min = min;
        mRows[static_cast<std::size_t>(row)].max = max;
    }
}

void MidiAssignmentResultList::OnMidiAssignmentRelativeChanged(std::int32_t /*controller*/, bool fallback)
{
    if (fallback == mLook.controllerEditMode)
        ScheduleRefill();
}

} // namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn
