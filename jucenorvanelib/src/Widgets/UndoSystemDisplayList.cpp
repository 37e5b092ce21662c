/*
 * Mirrors the undo history as a selectable list and lets a selection travel through that history.
 * Data flows both ways: OnUndoSystemChanged copies names and the current position from the undo
 * system into the rows, while NotifySelectionChanged sends a chosen row back as a transaction
 * index. The two would feed each other, so the first replaces the selection quietly. Row index and
 * transaction index are the same number throughout.
 */
#include "Widgets/UndoSystemDisplayList.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"

#include <CException.h>

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Widgets {

// Passes itself to ResultList as the source of the rows. The single column is added before
// OnUndoSystemChanged fills the list for the first time, so the list shows the present history
// without waiting for a change.
UndoSystemDisplayList::UndoSystemDisplayList(const std::string& name, IUndoSystemGetter& getter,
                                             const SResultListInfos& infos)
    : ResultList(name, infos, *this), mGetter(getter)
{
    mRows.resize(1);
    mGetter.AddListener(this);
    SResultListColumn column;
    column.widthRatio = 1.0f;
    column.marginRatio = 0.005f;
    column.justification = SResultListColumn::kCentredLeft;
    GetColumns().push_back(column);
    mExtraRows = 0;
    mScrollOverflowingText = true;
    OnUndoSystemChanged();
}

UndoSystemDisplayList::~UndoSystemDisplayList()
{
    mGetter.RemoveListener(this);
}

std::unique_ptr<UndoSystemDisplayList> UndoSystemDisplayList::Create(const rapidxml::xml_node<>& element,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared,
                                                                     IUndoSystemGetter* getter)
{
    if (getter == nullptr)
        throw CException("[UndoSystemDisplayList] " + name + ": this interface has no undo system to show",
                         "UndoSystemDisplayList", __LINE__);
    const SResultListInfos infos = ReadResultListInfos(element, "[UndoSystemDisplayList] " + name, shared);
    auto list = std::make_unique<UndoSystemDisplayList>(name, *getter, infos);
    // The gradient is on when the attribute is absent.
    list->SetTextGradient(XMLUtils::GetBoolAttributeValue("text-gradient", &element, shared.GetStyleOf(&element),
                                                               true, shared.GetNumericConstants()));
    return list;
}

float UndoSystemDisplayList::GradientFactor(int row, int rowCount)
{
    // A single row has no last-to-first span: it is the last row, drawn at full brightness.
    if (rowCount < 2)
        return 1.0f;
    // In a list of 5 rows, row 0 gets 0.6, row 2 gets 0.8 and row 4 gets 1.0. The early return
    // above also keeps the divisor from being 0.
    return 0.6f + 0.4f * static_cast<float>(row) / static_cast<float>(rowCount - 1);
}

// Scales only the brightness of the text colour, capped at 1; hue, saturation and alpha stay as
// they were. The secondary colour is left alone.
void UndoSystemDisplayList::AdjustRowColours(juce::Colour& text, juce::Colour& /*secondary*/, int row) const
{
    if (!mTextGradient)
        return;
    const float brightness = std::min(text.getBrightness() * GradientFactor(row, GetNbRows()), 1.0f);
    text = juce::Colour::fromHSV(text.getHue(), text.getSaturation(), brightness, text.getFloatAlpha());
}

void UndoSystemDisplayList::RefreshRows()
{
    // The hovered row is dropped first, since its index may refer to a row that has changed or
    // gone.
    ResetHoveredRow();
    LayoutChildren();
    repaint();
    EmitListChanged();
}

void UndoSystemDisplayList::OnUndoSystemChanged()
{
    const IUndoSystem& undo = mGetter.GetUndoSystem();
    const int current = undo.GetCurrentTransactionIndex();
    // There is one more state than there are transactions, because row 0 stands for the state
    // before the first. Three transactions give rows 0 to 3.
    const std::size_t count = undo.GetTransactionCount() + 1;
    mRows.resize(count);
    for (std::size_t index = 0; index < count; ++index)
        mRows[index].name = undo.GetTransactionName(static_cast<std::uint32_t>(index));
    // A selection change that reached NotifySelectionChanged would call GoToTransaction while the
    // history is still reporting its own change.
    ReplaceSelectionQuietly({current});
    RefreshRows();
    // Scrolls so that up to two earlier rows stay in view above the current one: state 7 targets
    // row 5, and states 0 to 2 target row 0.
    if (IScrollingContainer* container = GetScrollingContainer())
        container->SetViewY(ScrollTargetY(std::max(current - 2, 0)));
}

void UndoSystemDisplayList::NotifySelectionChanged(const std::vector<int>& rows)
{
    // Works on a copy because the calls below can replace the selection, which rows may refer to:
    // moving the history can bring OnUndoSystemChanged back in.
    const std::vector<int> selection = rows;
    ResultList::NotifySelectionChanged(selection);
    // An empty or multiple selection names no single state, so the history stays put. The sign
    // test keeps a negative row from becoming a huge index in the cast.
    if (selection.size() == 1 && selection.front() >= 0)
        mGetter.GetUndoSystem().GoToTransaction(static_cast<std::uint32_t>(selection.front()));
}

} // namespace Norvane::JuceNorvaneLib::Widgets
