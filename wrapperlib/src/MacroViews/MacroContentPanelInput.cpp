// The macro panel's input: the add-destination button, row selection, and the removal of
// mappings by Delete and by a row's context menu.
#include "MacroViews/MacroContentPanel.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IViewControlled.h"
#include "Macros/MacroEditGesture.h"
#include "Macros/ParamMappingMgr.h"
#include "Params/ParamChangeOrigin.h"
#include "Preset/IPresetManager.h"
#include "Preset/UndoTransactionScope.h"
#include "Widgets/Button.h"
#include "Widgets/ISlider.h"

#include "CLog.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

using JuceNorvaneLib::DeclarativeUI::GuiBorder;
using JuceNorvaneLib::DeclarativeUI::SmartComponent;
using JuceNorvaneLib::Widgets::Button;

namespace {

// JUCE reports 0 for a dismissed popup menu, so an item's id has to be non-zero to be told apart
// from that.
constexpr int kDeleteMappingChoice = 1;

// Sets a flag for the length of a scope, however it is left.
struct MacroPanelFlagScope
{
    // Held by reference, so the flag must outlive the scope. The destructor writes false and not
    // the earlier value: two nested scopes on one flag would leave it false when the inner one
    // ends.
    bool& mFlag;
    explicit MacroPanelFlagScope(bool& flag) : mFlag(flag) { mFlag = true; }
    ~MacroPanelFlagScope() { mFlag = false; }
    MacroPanelFlagScope(const MacroPanelFlagScope&) = delete;
    MacroPanelFlagScope& operator=(const MacroPanelFlagScope&) = delete;
};

} // namespace

// The button is tested before the group is read, so assign mode can be toggled even when the
// current page has no edited macro group. Other components are looked up among the row buttons,
// and one that is not found is ignored.
void MacroContentPanel::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    GuiBorder::Run("MacroContentPanel::onSmartComponentClicked", [&] {
        if (component != nullptr && component == mAddDestination)
        {
            ToggleAssignMode();
            return;
        }
        MappingGroup group;
        if (!mMappingMgr.GetEditedMacroGroupOfCurrentPage(group))
            return;
        // Only the first RowCount(group) rows stand for mappings of the edited macro. The search
        // stops there, so a button further on never yields an index that the group does not cover.
        const std::size_t m = RowCount(group);
        const auto row = std::find_if(mDestinationRows.begin(), mDestinationRows.begin() + std::ptrdiff_t(m),
                                      [&](const DestinationRow& r) { return r.mButton == component; });
        if (row == mDestinationRows.begin() + std::ptrdiff_t(m))
            return;
        const auto r = std::size_t(row - mDestinationRows.begin());
        if (e.mods.isPopupMenu())
            OpenRowMenu(r);
        else
            SelectRows(r, e.mods);
    });
}

// The manager's flag decides the direction, not the button's toggle state. The button is then
// brought into line, and is written only where it differs.
void MacroContentPanel::ToggleAssignMode()
{
    if (mMappingMgr.mAssignModeOn)
    {
        if (mAddDestination->GetToggleState())
            mAddDestination->SetToggleState(false);
        mMappingMgr.SetAssignMode(false);
    }
    else
    {
        const std::uint32_t page = mMappingMgr.mCurrentPage;
        // The edited part and the edit view are put on the current page before the mode goes on.
        mMappingMgr.mEditedPart = page;
        EmitOpenEditViewPanel(std::int32_t(page));
        mMappingMgr.SetAssignMode(true);
        if (!mAddDestination->GetToggleState())
            mAddDestination->SetToggleState(true);
    }
    // Done in both directions: the target goes back to -1, the value this file uses for no
    // destination, and the recorded assigned-parameter change is cleared, so nothing from the
    // previous round is carried over.
    WriteAssignTarget(-1.0f);
    ClearAssignedParamChange(*mMappingMgr.mController);
    Refresh();
}

void MacroContentPanel::OpenRowMenu(std::size_t row)
{
    juce::PopupMenu menu;
    menu.addItem(kDeleteMappingChoice, "Delete");
    menu.setLookAndFeel(&getLookAndFeel());
    // Used only while the options are built. The callback captures the row's index and not this
    // pointer, because the button may no longer belong to the row when the answer comes.
    juce::Component* button = mDestinationRows[row].mButton;
    juce::Component::SafePointer<MacroContentPanel> self(this);
    // The answer arrives later: the rows may have been unlinked by then.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(button).withMinimumWidth(button->getWidth()),
                       [self, row](int choice) {
                           if (self != nullptr)
                               GuiBorder::Run("MacroContentPanel::rowMenu",
                                              [&] { self->HandleRowMenuChoice(row, choice); });
                       });
}

// The group is read again, because it may have changed while the menu was open. If the menu was
// opened on row 2 and the group now has two rows, 2 >= 2 ends the call.
void MacroContentPanel::HandleRowMenuChoice(std::size_t row, int choice)
{
    if (choice != kDeleteMappingChoice)
        return;
    MappingGroup group;
    if (!mMappingMgr.GetEditedMacroGroupOfCurrentPage(group) || row >= RowCount(group))
        return;
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Info, "Right-Click - Delete Mapping ", row + 1);
    // A right-click inside the selection acts on all of it, one outside acts on its own row. With
    // rows 0 and 2 selected, deleting from row 2 clears both, while deleting from row 1 clears
    // only row 1 and does not read the selection.
    if (mDestinationRows[row].mButton->GetToggleState())
    {
        DeleteSelectedRows();
        return;
    }
    RunRemoval("Delete Mapping", [&] {
        mMappingMgr.PublishAssignTarget(-1);
        // The destination is unsigned, so "none" is -1 converted, with all bits set. The row index
        // says which of the source's mappings is meant.
        mMappingMgr.SetMappingAndNotify(group.mSourceIds[row], std::uint32_t(-1), std::int32_t(row));
    });
    Refresh();
}

void MacroContentPanel::DeleteSelectedRows()
{
    // This local group is filled once, before the loop. Source ids and row indices therefore keep
    // matching while one row after another is cleared.
    MappingGroup group;
    if (!mMappingMgr.GetEditedMacroGroupOfCurrentPage(group))
        return;
    RunRemoval("Delete Mappings", [&] {
        for (std::size_t j = 0; j < RowCount(group); ++j)
            if (mDestinationRows[j].mButton->GetToggleState())
                ClearRow(group, j);
    });
    Refresh();
}

// Clears one row inside a removal that RunRemoval has already opened. It neither refreshes nor
// opens a step itself, so several rows share one undo step and one refresh. The caller must pass a
// j below the group's source count.
void MacroContentPanel::ClearRow(const MappingGroup& group, std::size_t j)
{
    WriteAssignTarget(-1.0f);
    mMappingMgr.SetMappedParameterModel(group.mSourceIds[j], std::uint32_t(-1), std::int32_t(j));
    if (mMappingMgr.mPresetManager != nullptr)
        mMappingMgr.mPresetManager->MarkPresetModified(-1, 0, -1);
}

void MacroContentPanel::RunRemoval(const std::string& name, const std::function<void()>& removal)
{
    MappingGroup group;
    // The gesture is opened on the first source id of the group. Without a group or ids it gets
    // kNoParamId, and the removal still runs.
    const bool found = mMappingMgr.GetEditedMacroGroupOfCurrentPage(group) && !group.mSourceIds.empty();
    const ParamId macro = found ? group.mSourceIds[0] : kNoParamId;
    const JuceNorvaneLib::UndoTransactionScope step(mPresets != nullptr ? mPresets->GetUndoSystem() : nullptr,
                                                    {name, false});
    // The panel's own refresh guard ends with the removal, however it returns.
    const MacroEditGesture gesture(*mMappingMgr.mController, macro);
    // Locals are destroyed in reverse order: first the flag drops, then the gesture ends, and the
    // undo step closes last, so the whole gesture lies within the step. Keep this order of
    // declaration.
    const MacroPanelFlagScope editing(mEditingMappings);
    removal();
}

// Works from the toggle state the clicked button has on entry. A plain click switches the other
// rows off, while Shift or Command keeps them. mSelectedRow is the anchor from which a later
// Shift-click spans its range.
void MacroContentPanel::SelectRows(std::size_t clicked, const juce::ModifierKeys& mods)
{
    MappingGroup group;
    if (!mMappingMgr.GetEditedMacroGroupOfCurrentPage(group))
        return;
    const bool shift = mods.isShiftDown();
    const bool add = shift || mods.isCommandDown();
    std::vector<std::int32_t> selected;
    for (std::size_t r = 0; r < mDestinationRows.size(); ++r)
    {
        Button& button = *mDestinationRows[r].mButton;
        if (r == clicked)
        {
            // Shift extends a selection, so a Shift-click on a selected row must not drop that
            // row.
            if (shift)
                button.SetToggleState(true);
            if (!button.GetToggleState())
            {
                mMappingMgr.PublishAssignTarget(-1);
                continue;
            }
            // Key presses go to the focused component, so this is what lets Delete and select-all
            // reach keyPressed after a click.
            grabKeyboardFocus();
            std::int32_t d = -1;
            // A row past the group's sources, or one without a destination, publishes -1 and not a
            // stale target.
            if (r >= group.mSourceIds.size() || !mMappingMgr.GetMappedDestination(group.mSourceIds[r], d, r))
                d = -1;
            mMappingMgr.PublishAssignTarget(d);
            selected.push_back(std::int32_t(r));
        }
        else if (!add && button.GetToggleState())
            button.SetToggleState(false);
        else if (add && button.GetToggleState())
            selected.push_back(std::int32_t(r));
    }
    const auto c = std::int32_t(clicked);
    // A sole remaining row becomes the anchor even if it is not the clicked one. With rows 1 and 3
    // on, a Command-click that turns 3 off leaves 1 as the anchor.
    if (selected.size() == 1)
    {
        mSelectedRow = selected.front();
        return;
    }
    if (selected.size() < 2 || !add)
        return;
    // The old anchor may have been deselected meanwhile; a range must start from a selected row,
    // so the clicked one takes over.
    if (std::find(selected.begin(), selected.end(), mSelectedRow) == selected.end())
        mSelectedRow = c;
    if (!shift || !mDestinationRows[clicked].mButton->GetToggleState())
        return;
    const std::int32_t lo = std::min(c, mSelectedRow);
    const std::int32_t hi = std::max(c, mSelectedRow);
    // Starting at the lowest selected row also clears what lies below the range. With anchor 1,
    // rows 0 and 6 on and a Shift-click on 4, lo is 1, hi is 4 and first is 0: rows 1 to 4 end up
    // on, rows 0 and 6 off.
    const std::int32_t first = std::min(*std::min_element(selected.begin(), selected.end()), lo);
    for (std::int32_t r = first; r < std::int32_t(mDestinationRows.size()); ++r)
        mDestinationRows[std::size_t(r)].mButton->SetToggleState(r >= lo && r <= hi);
}

// The result points into mDestinationRows, so use it before the rows change. It is null when the
// walk reaches this panel or runs out of parents.
const MacroContentPanel::DestinationRow* MacroContentPanel::RowOfCurvePress(const juce::MouseEvent& e) const
{
    // From the parent of the pressed component up: a press on the editor's bare background is
    // no edit of the curve, a press on its points and handles is.
    const juce::Component* pressed = e.eventComponent;
    for (const juce::Component* c = pressed != nullptr ? pressed->getParentComponent() : nullptr;
         c != nullptr && c != this; c = c->getParentComponent())
        for (const DestinationRow& row : mDestinationRows)
            if (row.mMacroEnvView != nullptr && row.mMacroEnvView.getComponent() == c)
                return &row;
    return nullptr;
}

void MacroContentPanel::OnCurvePress(const juce::MouseEvent& e, bool down)
{
    GuiBorder::Run("MacroContentPanel::OnCurvePress", [&] {
        const DestinationRow* row = RowOfCurvePress(e);
        if (row == nullptr)
            return;
        // The release ends the gesture its press opened, whatever the row's knob is bound to now.
        EndCurveGesture();
        if (!down || row->mMinSlider == nullptr)
            return;
        // The id is stored so that EndEdit gets the same one as BeginEdit. If the slider has no
        // parameter, kNoParamId is stored and no gesture is opened.
        mCurveGesture = row->mMinSlider->GetSliderBinding().GetParamIdFromIdx(0);
        if (mCurveGesture != kNoParamId)
            mMappingMgr.mController->BeginEdit(kOriginMacroRecorded, mCurveGesture);
    });
}

void MacroContentPanel::EndCurveGesture()
{
    // The member is emptied before EndEdit is called, so a repeated or nested call finds nothing
    // open and cannot end the same gesture twice.
    const ParamId open = std::exchange(mCurveGesture, kNoParamId);
    if (open != kNoParamId)
        mMappingMgr.mController->EndEdit(kOriginMacroRecorded, open);
}

bool MacroContentPanel::keyPressed(const juce::KeyPress& key)
{
    // Stays false when there is no edited group, which lets JUCE offer the key to the parent
    // components.
    bool handled = false;
    GuiBorder::Run("MacroContentPanel::keyPressed", [&] {
        MappingGroup group;
        if (!mMappingMgr.GetEditedMacroGroupOfCurrentPage(group))
            return;
        const std::size_t m = RowCount(group);
        const int code = key.getKeyCode();
        if ((code == 'A' || code == 'a') && key.getModifiers().isCommandDown())
        {
            // The first row decides for all. With row 0 off and rows 1 and 2 on, the first press
            // selects all three and the next clears them. With no rows the key still counts as
            // handled.
            const bool on = m > 0 && !mDestinationRows[0].mButton->GetToggleState();
            for (std::size_t r = 0; r < m; ++r)
                mDestinationRows[r].mButton->SetToggleState(on);
            handled = true;
        }
        else if (key.isKeyCode(juce::KeyPress::deleteKey) || key.isKeyCode(juce::KeyPress::backspaceKey))
        {
            DeleteSelectedRows();
            handled = true;
        }
    });
    return handled;
}

} // namespace Norvane::WrapperLib
