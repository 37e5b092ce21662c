// The step piano roll's mouse and keyboard editing and the note operations they use.
#include "Widgets/Sequencers/PianoRoll.h"

#include "DeclarativeUI/GuiBorder.h"

#include <CLog.h>
#include <CSingleton.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// std::clamp with bounds that may cross (a selection that cannot move at all): the lower wins.
int StepRollBound(int v, int lo, int hi)
{
    return std::max(lo, std::min(v, hi));
}

float StepRollBound(float v, float lo, float hi)
{
    return std::max(lo, std::min(v, hi));
}

} // namespace

float PianoRoll::CellWidth() const
{
    return mSteps == 0 ? 0.0f : static_cast<float>(getWidth()) / static_cast<float>(mSteps);
}

float PianoRoll::RowHeight() const
{
    return mRows == 0 ? 0.0f : static_cast<float>(getHeight()) / static_cast<float>(mRows);
}

// Maps a point to a row and step after clamping it to the component. The far edges map one past
// the last cell: with 16 steps over 160 pixels, x = 159 gives step 15 but x = 160 gives 16.
// Callers must therefore bound the result or test it with Holds before indexing. An empty Cell
// comes back when there is no area or no grid.
PianoRoll::Cell PianoRoll::CellAt(juce::Point<float> p) const
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    if (w <= 0.0f || h <= 0.0f || mRows == 0 || mSteps == 0)
        return {};
    const float x = std::clamp(p.x, 0.0f, w);
    const float y = std::clamp(p.y, 0.0f, h);
    return {static_cast<int>(y * static_cast<float>(mRows) / h), static_cast<int>(x * static_cast<float>(mSteps) / w)};
}

// Rounds down to a half step, in steps. With 16 steps over 160 pixels, x = 37 gives 7.4 half
// steps, cut to 7, so the result is 3.5. The right edge gives mSteps itself.
float PianoRoll::HalfStepAt(float x) const
{
    const float w = static_cast<float>(getWidth());
    if (w <= 0.0f)
        return 0.0f;
    return static_cast<float>(static_cast<int>(std::clamp(x, 0.0f, w) * 2.0f * static_cast<float>(mSteps) / w)) * 0.5f;
}

// Notes of a row never overlap, so the first start met walking down is the only candidate.
int PianoRoll::FindNoteStart(int row, int step) const
{
    if (!mLengths.Holds(row, step))
        return -1;
    for (int s = step; s >= 0; --s)
    {
        const float length = mLengths.At(row, s);
        // Lengths may be fractional, and a cell counts as covered when the note reaches into it at
        // all: a note at step 4 of length 1.5 covers step 5, because 1.5 > 1, but not step 6.
        if (length != 0.0f)
            return length > static_cast<float>(step - s) ? s : -1;
    }
    return -1;
}

// The half-step counterpart of FindNoteStart: it tests a position instead of a whole cell. A note
// at step 4 of length 1.5 covers position 5.0 but not 5.5, while FindNoteStart reports all of step
// 5 as covered.
int PianoRoll::HalfStepNoteStart(int row, float position) const
{
    if (row < 0 || row >= mRows)
        return -1;
    // The right edge yields a position equal to mSteps, so the walk is held to the last column.
    for (int s = std::min(static_cast<int>(position), mSteps - 1); s >= 0; --s)
    {
        const float length = mLengths.At(row, s);
        if (length != 0.0f)
            return length > position - static_cast<float>(s) ? s : -1;
    }
    return -1;
}

// Counts note starts, not notes that merely sustain through the column. The except cell lets a
// note that stays in its column be left out of its own count; an empty Cell matches no row and
// excludes nothing.
int PianoRoll::StartsInColumn(int step, Cell except) const
{
    int count = 0;
    for (int r = 0; r < mRows; ++r)
        if (mLengths.At(r, step) > 0.0f && !(Cell{r, step} == except))
            ++count;
    return count;
}

// Both ends are inclusive and are clipped to the grid, so callers may pass an empty range (from >
// to) or one that runs past the last step. Clearing a cell that starts a note removes that whole
// note, since its length is stored nowhere else.
void PianoRoll::ClearCells(int row, int from, int to)
{
    for (int c = std::max(from, 0); c <= to && c < mSteps; ++c)
    {
        mLengths.Set(row, c, 0.0f);
        if (mHasParam1)
            mParam1Grid.Set(row, c, mBehaviour.param1Default);
        if (mHasParam2)
            mParam2Grid.Set(row, c, mBehaviour.param2Default);
    }
}

// ---------------------------------------------------------------------------------------------
// Note operations.

bool PianoRoll::AddNote(int row, int step)
{
    if (!mLengths.Holds(row, step))
        return false;
    // A cell already under a note leaves the grids as they are, yet the result is true, so the
    // caller cannot take true as proof that a note was created.
    if (FindNoteStart(row, step) >= 0)
        return true;
    // Negative means that no param2 value was taken over from a replaced note.
    float replaced = -1.0f;
    if (mBehaviour.freeDraw)
    {
        // Free drawing replaces the notes that start in this column with the new one. The param2
        // of a replaced note is remembered, so redrawing at another row changes the row and keeps
        // that value.
        for (int r = 0; r < mRows; ++r)
            if (mLengths.At(r, step) > 0.0f)
            {
                if (mHasParam2)
                    replaced = mParam2Grid.At(r, step);
                mLengths.Set(r, step, 0.0f);
            }
    }
    else if (mBehaviour.maxStepsPerColumn < mRows && StartsInColumn(step, {}) >= mBehaviour.maxStepsPerColumn)
        return false;
    mLengths.Set(row, step, 1.0f);
    if (mHasParam1)
    {
        // In free draw the row itself becomes the param1 value: row 60 with a range of 127 gives
        // 60 / 127, about 0.47. The clamp covers grids with more rows than the range, and a zero
        // range must not be divided by.
        const int range = GetParam1NoteRange();
        const float fromRow = range == 0 ? 0.0f : static_cast<float>(row) / static_cast<float>(range);
        mParam1Grid.Set(row, step, mBehaviour.freeDraw ? std::clamp(fromRow, 0.0f, 1.0f) : mBehaviour.param1Default);
    }
    // With resetParam2 off, the cell keeps whatever param2 value it already held.
    if (mHasParam2 && mBehaviour.resetParam2)
        mParam2Grid.Set(row, step, mBehaviour.freeDraw && replaced >= 0.0f ? replaced : mBehaviour.param2Default);
    // Later drags measure against the length at press, so both lengths must describe the new
    // one-step note.
    mLengthAtPress = mCurrentLength = 1.0f;
    return true;
}

// Accepts any cell of the note, not just its start. The result tells whether the cell lies in the
// grid, so it is true for an empty cell too. With stepEdit off the note stays and its values alone
// go back to their defaults.
bool PianoRoll::RemoveNote(int row, int step, bool updateSelection)
{
    if (!mLengths.Holds(row, step))
        return false;
    const int s = FindNoteStart(row, step);
    if (s >= 0)
    {
        if (mBehaviour.stepEdit)
            mLengths.Set(row, s, 0.0f);
        if (mHasParam1)
            mParam1Grid.Set(row, s, mBehaviour.param1Default);
        // In free draw the param2 reset runs over all rows of the column; otherwise it touches
        // this row alone.
        if (mHasParam2 && mBehaviour.resetParam2)
            for (int r = mBehaviour.freeDraw ? 0 : row; r <= (mBehaviour.freeDraw ? mRows - 1 : row); ++r)
                mParam2Grid.Set(r, s, mBehaviour.param2Default);
    }
    // keyPressed passes false while it loops over mSelection, because erasing from the vector here
    // would invalidate that loop's iterators.
    if (updateSelection)
    {
        if (mBehaviour.multiSelect && !mSelection.empty())
            std::erase(mSelection, Cell{row, s});
        else
            ResetEditState();
    }
    return true;
}

// Cuts the note covering (row, step) to end before step, unless it starts at keepStart.
void PianoRoll::CutNoteAt(int row, int step, int keepStart)
{
    // A note at step 2 of length 4, cut at step 4, is left with length 2. One that starts exactly
    // at step gets length 0 and so disappears.
    const int cover = FindNoteStart(row, step);
    if (cover >= 0 && cover != keepStart)
        mLengths.Set(row, cover, static_cast<float>(step - cover));
}

bool PianoRoll::MoveNote(int row, int step, int newRow, int newStep, bool keepSource, float length)
{
    // False is returned just for a target outside the grid or equal to the source. A move refused
    // further down returns true without touching the notes.
    if (!mLengths.Holds(newRow, newStep) || (newRow == row && newStep == step))
        return false;
    if (mBehaviour.maxStepsPerColumn < mRows)
    {
        // A move within its own column does not add a start there, so the moving note is left out
        // of the count.
        const Cell self = newStep == step ? Cell{row, FindNoteStart(row, step)} : Cell{};
        if (StartsInColumn(newStep, self) >= mBehaviour.maxStepsPerColumn)
        {
            mDragStepOffset = 0;
            return true;
        }
    }
    const int s = FindNoteStart(row, step);
    if (s < 0)
        return true;
    // Read before the cut below, since a copy laid over its own source shortens the source. A
    // positive length argument overrides the stored one; ReleaseMode passes 0 to keep it.
    const float noteLength = length > 0.0f ? length : mLengths.At(row, s);
    // A fractional note occupies its last cell in part and still needs that cell. With 16 steps, a
    // note of length 1.5 takes 2 cells: it fits at step 14 and is refused at step 15.
    const int n = static_cast<int>(std::ceil(noteLength));
    if (newStep - 1 + n > mSteps - 1)
        return true;
    // A copy laid over its own source cuts the source like any other note.
    CutNoteAt(newRow, newStep, newRow == row && !keepSource ? s : -1);
    // The values are taken before the loop below writes, because the target cells may overlap the
    // source.
    const float p1 = mParam1Grid.At(row, s);
    const float p2 = mParam2Grid.At(row, s);
    // The source must be cleared before the new start is written. If step is a later cell of the
    // note and newStep is its start, both are the same cell, and the reverse order would erase the
    // moved note.
    if (!keepSource)
        mLengths.Set(row, s, 0.0f);
    mLengths.Set(newRow, newStep, noteLength);
    // All covered cells receive the note's values, but the first alone keeps a length. Zeroing the
    // others removes notes that started under the new place and keeps the rule that notes of a row
    // never overlap.
    for (int k = 0; k < n; ++k)
    {
        if (mHasParam1)
            mParam1Grid.Set(newRow, newStep + k, p1);
        if (mHasParam2)
            mParam2Grid.Set(newRow, newStep + k, p2);
        if (k > 0)
            mLengths.Set(newRow, newStep + k, 0.0f);
    }
    // The comparison has to come before mHoveredStep changes: a selected step that was also the
    // hovered one follows the note to its new place.
    if (mSelectedStep == mHoveredStep)
        mSelectedStep = {newRow, newStep};
    mHoveredStep = {newRow, newStep};
    return true;
}

// Lifts every selected note out of the grid before laying any down, so that notes moved onto
// each other's old places all arrive (moved one by one, the first would erase the next).
bool PianoRoll::MoveSelection(bool copy)
{
    if (mDragStepOffset == 0 && mDragRowOffset == 0)
        return false;
    struct Lifted
    {
        Cell to;
        float length;
        float p1;
        float p2;
    };
    std::vector<Lifted> lifted;
    for (const Cell& c : mSelection)
    {
        // A selected cell whose note has since gone has length 0 and is skipped, so it also drops
        // out of the rebuilt selection.
        const float length = mLengths.At(c.row, c.step);
        const Cell to{std::min(mRows - 1, c.row + mDragRowOffset), c.step + mDragStepOffset};
        if (length <= 0.0f)
            continue;
        // One note that would not fit refuses the move for the whole selection. Nothing has been
        // written yet, so there is nothing to restore.
        if (!mLengths.Holds(to.row, to.step) || to.step - 1 + static_cast<int>(std::ceil(length)) > mSteps - 1)
            return true;
        lifted.push_back({to, length, mParam1Grid.At(c.row, c.step), mParam2Grid.At(c.row, c.step)});
    }
    // The column limit is tested after the notes are laid down, when lifted sources and
    // overwritten notes no longer count. These copies allow the whole move to be taken back if
    // that test fails.
    const Grid lengths = mLengths;
    const Grid param1 = mParam1Grid;
    const Grid param2 = mParam2Grid;
    if (!copy)
        for (const Cell& c : mSelection)
            mLengths.Set(c.row, c.step, 0.0f);
    for (const Lifted& l : lifted)
    {
        // No start is spared here: on a move the sources are already lifted, and on a copy a
        // source lying in the way is cut like another note.
        CutNoteAt(l.to.row, l.to.step, -1);
        const int n = static_cast<int>(std::ceil(l.length));
        mLengths.Set(l.to.row, l.to.step, l.length);
        for (int k = 0; k < n; ++k)
        {
            if (mHasParam1)
                mParam1Grid.Set(l.to.row, l.to.step + k, l.p1);
            if (mHasParam2)
                mParam2Grid.Set(l.to.row, l.to.step + k, l.p2);
            if (k > 0)
                mLengths.Set(l.to.row, l.to.step + k, 0.0f);
        }
    }
    // The moved notes are already in the grid and count themselves, hence > where AddNote uses >=.
    // With a limit of 1, a column holding just the moved note passes and one holding 2 refuses.
    const bool full = mBehaviour.maxStepsPerColumn < mRows
                      && std::any_of(lifted.begin(), lifted.end(), [this](const Lifted& l) {
                             return StartsInColumn(l.to.step, {}) > mBehaviour.maxStepsPerColumn;
                         });
    if (full)
    {
        mLengths = lengths;
        mParam1Grid = param1;
        mParam2Grid = param2;
        mDragStepOffset = 0;
        return true;
    }
    // The selection follows the notes to their new cells, so a further drag or delete acts on them
    // there.
    mSelection.clear();
    for (const Lifted& l : lifted)
        mSelection.push_back(l.to);
    return true;
}

// Moves the left edge while the right edge stays put. A note at step 4 of length 3 ends after step
// 6: a new start at 2 gives length 2 + 3 = 5, and a new start at 5 gives 3 - 1 = 2.
bool PianoRoll::MoveNoteStart(int row, int start, int newStart)
{
    if (start < 0 || newStart < 0 || start >= mSteps || newStart >= mSteps || start == newStart
        || mLengths.At(row, start) <= 0.0f)
        return false;
    if (mBehaviour.maxStepsPerColumn < mRows && StartsInColumn(newStart, {}) >= mBehaviour.maxStepsPerColumn)
    {
        // A full target column refuses the resize, so the previewed length and offset go back to
        // what they were at the press.
        mCurrentLength = mLengthAtPress;
        mDragStepOffset = 0;
        return true;
    }
    const float length = mLengths.At(row, start);
    // Saved first, because ClearCells below resets the old start cell to the defaults.
    const float p1 = mParam1Grid.At(row, start);
    const float p2 = mParam2Grid.At(row, start);
    float newLength = 0.0f;
    if (newStart > start)
    {
        newLength = length - static_cast<float>(newStart - start);
        // A start dragged to or beyond the note's end would leave no length, so the note is kept
        // as it was.
        if (newLength <= 0.0f)
            return true;
        ClearCells(row, start, newStart - 1);
    }
    else
    {
        // An earlier note reaching into the new start is shortened to end there. One that starts
        // exactly at newStart needs no cut, since its length is overwritten below.
        const int cover = FindNoteStart(row, newStart);
        if (cover >= 0 && cover < newStart)
            mLengths.Set(row, cover, static_cast<float>(newStart - cover));
        newLength = static_cast<float>(start - newStart) + length;
        // This range includes the old start, which would otherwise remain as a second note inside
        // the longer one. Notes that started in between are removed as well.
        ClearCells(row, newStart + 1, start);
    }
    mLengths.Set(row, newStart, newLength);
    if (mHasParam1)
        mParam1Grid.Set(row, newStart, p1);
    if (mHasParam2)
        mParam2Grid.Set(row, newStart, p2);
    if (mSelectedStep == mHoveredStep)
        mSelectedStep = {row, newStart};
    mHoveredStep = {row, newStart};
    return true;
}

// lastStep is inclusive: a note at step 4 with lastStep 6 gets length 3, and the shortest result
// is one step. Notes that start under the new extent are removed whole, including any part beyond
// lastStep, because their start cells are cleared.
bool PianoRoll::SetNoteEnd(int row, int start, int lastStep)
{
    if (start < 0 || lastStep < start || lastStep >= mSteps || mLengths.At(row, start) <= 0.0f)
        return false;
    ClearCells(row, start + 1, lastStep);
    mLengths.Set(row, start, static_cast<float>(lastStep - start + 1));
    return true;
}

// Here end is the last step as a fraction, start + length - 1. For a note at step 4, end 4.5 gives
// length 1.5 and clears step 5; end 3.5 gives the shortest length, 0.5, and clears nothing.
bool PianoRoll::SetNoteEndHalfStep(int row, int start, float end)
{
    // The negated comparison also rejects a NaN end, which would pass a plain end >= mSteps test.
    if (start < 0 || start >= mSteps || !(end < static_cast<float>(mSteps)) || end < static_cast<float>(start) - 0.5f
        || mLengths.At(row, start) <= 0.0f)
        return false;
    ClearCells(row, start + 1, static_cast<int>(std::ceil(end)));
    mLengths.Set(row, start, end - static_cast<float>(start) + 1.0f);
    return true;
}

// The notes met in the rectangle, in the order of the first column each is met in, then by row.
void PianoRoll::SelectNotesInRect(int firstStep, int firstRow, int stepCount, int rowCount)
{
    mLengthAtPress = mCurrentLength;
    mSelection.clear();
    const int lastStep = std::min(firstStep + stepCount, mSteps) - 1;
    std::vector<std::pair<int, Cell>> met;
    // Steps are scanned from 0, not from firstStep, so that a note starting left of the rectangle
    // but sounding into it is found.
    for (int r = std::max(firstRow, 0); r < firstRow + rowCount && r < mRows; ++r)
        for (int s = 0; s <= lastStep; ++s)
        {
            const float length = mLengths.At(r, s);
            const int end = s + static_cast<int>(std::ceil(length)) - 1;
            if (length > 0.0f && end >= firstStep)
                met.emplace_back(std::max(s, firstStep), Cell{r, s});
        }
    // The order has a use: mouseUp makes the first selected note the edited one. With a rectangle
    // from step 4, a note from step 1 reaching step 6 has key 4 and comes before a note starting
    // at step 5, whatever their rows.
    std::sort(met.begin(), met.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.row < b.second.row;
    });
    for (const auto& m : met)
        mSelection.push_back(m.second);
    repaint();
}

void PianoRoll::DragParam1(int row, int step, float delta)
{
    if (!mParam1Grid.Holds(row, step))
        return;
    // delta is the whole distance since the press, not since the last event, so the value at the
    // start of the drag is held as its base. Negative means no drag is under way; mouseUp sets it
    // back. Adding to the current value instead would count the same movement repeatedly.
    if (mParam1DragStart < 0.0f)
        mParam1DragStart = mParam1Grid.At(row, step);
    const int n = static_cast<int>(mLengths.At(row, step));
    const float v = std::clamp(mParam1DragStart + delta, 0.0f, 1.0f);
    for (int k = 0; k < n; ++k)
        mParam1Grid.Set(row, step + k, v);
    repaint();
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys.

void PianoRoll::UpdateHover(juce::Point<float> p, bool shift)
{
    // The drag mode is settled while hovering; mouseDown does not work it out again. The order of
    // the tests is the priority: the track end first, then an empty cell, then the note's edges,
    // its top strip and its body.
    const Cell c = CellAt(p);
    if (c.None())
        return;
    const float w = CellWidth();
    const int s = mBehaviour.halfSteps ? HalfStepNoteStart(c.row, HalfStepAt(p.x)) : FindNoteStart(c.row, c.step);
    mHoveredStep = s >= 0 ? Cell{c.row, s} : c;
    // The bottom edge maps to row mRows, which would index past the track lengths.
    if (IsBound(mTrackLengthRole) && c.row < mRows)
    {
        // The handle reaches a third of a cell to either side of the track's end: with cells 30
        // pixels wide and a track length of 8, the end is at 240 and the handle spans 230 to 250.
        const float e = mTrackLength[static_cast<std::size_t>(c.row)] * w;
        if (e - w / 3.0f < p.x && p.x < e + w / 3.0f)
        {
            mDragMode = kTrackEnd;
            return;
        }
    }
    if (s < 0)
    {
        if (mDragMode != kRubberBand)
            mDragMode = kNone;
        return;
    }
    const bool p1 = mHasParam1;
    const bool p2 = mHasParam2;
    // Without step editing notes cannot be moved or resized, so the whole note acts as a value
    // handle.
    if (!mBehaviour.stepEdit)
    {
        mDragMode = mBehaviour.dragTopStep && p2 && shift ? kDragParam2
                    : mBehaviour.dragTopStep && p1        ? kDragParam1
                                                          : kNone;
        return;
    }
    const float length = mLengths.At(c.row, s);
    // The note's last step, as a fraction for half lengths: start 4 and length 3 give 6, start 4
    // and length 1.5 give 4.5. In the latter case both steps 4 and 5 pass the test below, and the
    // pixel check against d decides.
    const float k = static_cast<float>(s) - 1.0f + length;
    const bool onLast = mBehaviour.halfSteps ? std::abs(static_cast<float>(c.step) - k) <= 0.5f
                                             : c.step == static_cast<int>(k);
    const float d = mBehaviour.halfSteps ? (static_cast<float>(s) + length) * w
                                         : static_cast<float>(static_cast<int>(k) + 1) * w;
    // Each resize handle takes a third of a one-step note, leaving the middle third for moving. A
    // half-step note is w / 2 wide, so handles of w / 6 keep the same proportions: with w = 30, 5
    // pixels each and 5 between them.
    const float z = mBehaviour.halfSteps && length < 1.0f ? w / 6.0f : w / 3.0f;
    const float left = static_cast<float>(s) * w;
    const float top = static_cast<float>(c.row) * RowHeight();
    if (c.step == s && mBehaviour.resizing && left < p.x && p.x < left + z)
        mDragMode = kResizeStart;
    else if (onLast && mBehaviour.resizing && d - z < p.x && p.x < d)
        mDragMode = kResizeEnd;
    else if (mBehaviour.dragTopStep && top <= p.y && p.y < top + RowHeight() / 4.0f)
    {
        if (!p1 && !p2)
            mDragMode = kMove;
        else if (p1 && !p2)
            mDragMode = kDragParam1;
        else if (p1)
            mDragMode = shift ? kDragParam2 : kDragParam1;
        else if (shift)
            mDragMode = kDragParam2;
    }
    else
        mDragMode = kMove;
}

void PianoRoll::UpdateCursor()
{
    // Indexed by DragMode, so the entries must stay in the order of that enum and grow with it.
    static const std::array<juce::MouseCursor::StandardCursorType, 9> cursors = {
        juce::MouseCursor::NormalCursor,         juce::MouseCursor::LeftEdgeResizeCursor,
        juce::MouseCursor::RightEdgeResizeCursor, juce::MouseCursor::UpDownLeftRightResizeCursor,
        juce::MouseCursor::LeftRightResizeCursor, juce::MouseCursor::UpDownResizeCursor,
        juce::MouseCursor::UpDownResizeCursor,    juce::MouseCursor::NormalCursor,
        juce::MouseCursor::NormalCursor};
    setMouseCursor(cursors[static_cast<std::size_t>(std::clamp(mDragMode, 0, 8))]);
}

juce::Point<int> PianoRoll::TopLevelOrigin() const
{
    const juce::Component* top = getTopLevelComponent();
    // A component that is its own top level would always get (0, 0) from the conversion, so its
    // position is used instead.
    return top == nullptr || top == this ? getPosition() : top->getLocalPoint(this, juce::Point<int>());
}

void PianoRoll::mouseMove(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("PianoRoll::mouseMove", [&] {
        SmartComponent::mouseMove(e);
        // Kept to notify just when the pointer reaches another note or cell, and not on each pixel
        // of movement.
        const Cell before = mHoveredStep;
        UpdateHover(e.position, e.mods.isShiftDown());
        UpdateCursor();
        if (mDragMode != kNone && !(before == mHoveredStep))
            NotifyEditedStep();
    });
}

void PianoRoll::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("PianoRoll::mouseDown", [&] {
        ResetEditState();
        mPressOrigin = TopLevelOrigin();
        SmartComponent::mouseDown(e);
        const Cell c = CellAt(e.position);
        if (!mSelection.empty())
        {
            // With notes selected, a press on one of them starts a drag of the whole group. A
            // press elsewhere drops the selection and returns before an edited cell is chosen.
            const bool inside = std::any_of(mSelection.begin(), mSelection.end(), [&](const Cell& n) {
                return n.row == c.row && n.step <= c.step
                       && static_cast<float>(n.step) + mLengths.At(n.row, n.step) > static_cast<float>(c.step);
            });
            if (!inside)
            {
                mSelection.clear();
                repaint();
                return;
            }
        }
        if (mBehaviour.halfSteps)
        {
            const float p = HalfStepAt(e.position.x);
            const int s = HalfStepNoteStart(c.row, p);
            mEditedStep = s >= 0 ? s : static_cast<int>(p);
        }
        else
        {
            const int s = FindNoteStart(c.row, c.step);
            mEditedStep = s >= 0 ? s : c.step;
        }
        mEditedRow = c.row;
        // The base for the drag: the resize previews subtract from or add to this length while the
        // grid stays unchanged until release.
        mLengthAtPress = mCurrentLength = mLengths.At(mEditedRow, mEditedStep);
        repaint();
    });
}

void PianoRoll::DragResizeStart(const Cell& drag)
{
    // The signed shift of the left edge in steps, positive when shortening. Drag handling sets
    // offsets and a preview length; ReleaseMode applies them through MoveNoteStart.
    int w = drag.step - mEditedStep;
    if (!mSelection.empty())
    {
        // One shift serves all selected notes, so it is narrowed until the notes allow it. For a
        // note of length 3, a shift of 5 becomes 2, which leaves one step; a shift that would put
        // a start before step 0 stops at 0.
        for (const Cell& n : mSelection)
        {
            const float length = mLengths.At(n.row, n.step);
            if (length - static_cast<float>(w) >= 1.0f)
                w = n.step + w < 0 ? -n.step : w;
            else
                w = static_cast<int>(length - 1.0f);
        }
        mDragStepOffset = w;
        mCurrentLength = mLengthAtPress - static_cast<float>(w);
    }
    else if (!mBehaviour.halfSteps)
    {
        mDragStepOffset = mLengthAtPress - static_cast<float>(w) >= 1.0f ? w : static_cast<int>(mLengthAtPress - 1.0f);
        mCurrentLength = std::max(mLengthAtPress - static_cast<float>(w), 1.0f);
    }
    else
    {
        // The edge moves by whole steps, so the fraction of the length survives. Length 2.5 with a
        // shift of 3 is held to ceil(2.5) - 1 = 2, leaving 0.5; length 3 is also held to 2,
        // leaving 1. That is why the minimum below depends on whether the length is whole.
        mDragStepOffset = mLengthAtPress - static_cast<float>(w) < 0.5f
                              ? static_cast<int>(std::ceil(mLengthAtPress)) - 1
                              : w;
        const float minimum = mLengthAtPress == std::floor(mLengthAtPress) ? 1.0f : 0.5f;
        mCurrentLength = std::max(mLengthAtPress - static_cast<float>(w), minimum);
    }
}

void PianoRoll::DragResizeEnd(const Cell& drag, juce::Point<float> at)
{
    // The change in length is shared by the selection, so its lower bound comes from the shortest
    // note, which must keep one step. In half-step mode the bound is half a step lower.
    float lo = 1.0f - mLengthAtPress;
    float hi = static_cast<float>(mSteps - 1 - mEditedStep);
    for (const Cell& n : mSelection)
    {
        lo = std::max(lo, 1.0f - mLengths.At(n.row, n.step));
        hi = std::min(hi, static_cast<float>(mSteps - 1 - n.step));
    }
    float i = 0.0f;
    // The end lands after the half cell under the pointer: for a note at step 4 of length 3,
    // position 8.5 gives 9 - 7 = 2 more steps. In whole steps, pointer step 8 gives 8 - 4 - 3 + 1
    // = 2, so the note ends with step 8.
    if (mBehaviour.halfSteps)
        i = StepRollBound(HalfStepAt(at.x) + 0.5f - (static_cast<float>(mEditedStep) + mLengthAtPress), lo - 0.5f, hi);
    else
        i = static_cast<float>(StepRollBound(drag.step - mEditedStep - static_cast<int>(mLengthAtPress) + 1,
                                             static_cast<int>(lo), static_cast<int>(hi)));
    mDragEndOffset = static_cast<int>(i);
    mCurrentLength = i + mLengthAtPress;
}

void PianoRoll::DragMove(const juce::MouseEvent& e, const Cell& drag)
{
    // Offsets count from the pressed cell, not from the note's start, so a long note grabbed in
    // its middle does not jump to the pointer.
    const Cell press = CellAt(e.mouseDownPosition);
    const int rowOffset = drag.row - press.row;
    const int stepOffset = drag.step - press.step;
    if (mSelection.empty())
    {
        mDragRowOffset = rowOffset;
        // Keeps the note between step 0 and the end of the grid: with 16 steps, a note at step 12
        // of length 3 may move from -12 to +1. The row offset is left unbounded here and
        // ReleaseMode limits the target row.
        mDragStepOffset = StepRollBound(stepOffset, -mEditedStep,
                                        static_cast<int>(static_cast<float>(mSteps)
                                                         - (static_cast<float>(mEditedStep) + mLengthAtPress)));
        return;
    }
    int stepLo = -mEditedStep;
    int stepHi = static_cast<int>(static_cast<float>(mSteps) - (static_cast<float>(mEditedStep) + mLengthAtPress));
    int rowLo = -mEditedRow;
    int rowHi = mRows - 1 - mEditedRow;
    // The group keeps its shape, so the range is the overlap of what the notes allow singly. A
    // note of length 2.5 at step 12 of 16 leaves 1.5 steps, cut to 1.
    for (const Cell& n : mSelection)
    {
        stepLo = std::max(stepLo, -n.step);
        stepHi = std::min(stepHi, static_cast<int>(static_cast<float>(mSteps)
                                                   - (static_cast<float>(n.step) + mLengths.At(n.row, n.step))));
        rowLo = std::max(rowLo, -n.row);
        rowHi = std::min(rowHi, mRows - 1 - n.row);
    }
    mDragStepOffset = StepRollBound(stepOffset, stepLo, stepHi);
    mDragRowOffset = StepRollBound(rowOffset, rowLo, rowHi);
}

void PianoRoll::DragTrackEnd(juce::Point<float> at)
{
    const float width = static_cast<float>(getWidth());
    if (mEditedRow < 0 || mEditedRow >= mRows || width <= 0.0f)
        return;
    // Half a cell is added so that the cut to int below picks the nearest step line. With cells of
    // 10 pixels, x = 47 becomes 52 and gives 5, while x = 43 becomes 48 and gives 4.
    const float half = static_cast<float>(getWidth() / std::max(mSteps, 1)) / 2.0f;
    const int n = static_cast<int>(std::clamp(at.x + half, 0.0f, width) * static_cast<float>(mSteps) / width);
    if (n > mSteps)
        return;
    // Without polyrhythm the rows share one track length, so dragging the end in one row sets them
    // all.
    if (mPolyrhythm)
        mTrackLength[static_cast<std::size_t>(mEditedRow)] = static_cast<float>(n);
    else
        std::fill(mTrackLength.begin(), mTrackLength.end(), static_cast<float>(n));
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Warning, "[PianoRoll Row ", mEditedRow,
                                        "]: Moving Track Length to ", n);
}

// Drags over cells: a rubber band, free drawing or nothing. True when it repaints.
bool PianoRoll::DragOther(const Cell& drag)
{
    const Cell from = mHoveredStep.None() ? Cell{mEditedRow, mEditedStep} : mHoveredStep;
    // The band starts once the pointer has left the first cell, so that a click with a little
    // movement inside a cell still counts as a click.
    if (mBehaviour.multiSelect && !(drag == from) && !from.None())
    {
        mDragMode = kRubberBand;
        const Cell to{std::min(drag.row, mRows - 1), std::min(drag.step, mSteps - 1)};
        // Normalised so that dragging left or up works too, with both end cells included: from
        // step 6 to step 3 gives first step 3 and count 4.
        mRubberBand = {std::min(from.step, to.step), std::min(from.row, to.row), std::abs(to.step - from.step) + 1,
                       std::abs(to.row - from.row) + 1};
        SelectNotesInRect(mRubberBand[0], mRubberBand[1], mRubberBand[2], mRubberBand[3]);
        return true;
    }
    if (mBehaviour.freeDraw)
    {
        // The mode differs from kNone so that mouseUp does not add another note. Cells are
        // committed as they are drawn, but EndEdit waits for the release, which makes the stroke
        // one edit.
        mDragMode = kFreeDraw;
        const Cell to{std::min(drag.row, mRows - 1), std::min(drag.step, mSteps - 1)};
        AddNote(to.row, to.step);
        mEditedRow = to.row;
        mEditedStep = to.step;
        CommitToParameters();
        return true;
    }
    mDragMode = kNone;
    return true;
}

void PianoRoll::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("PianoRoll::mouseDrag", [&] {
        SmartComponent::mouseDrag(e);
        const juce::Point<float> at = e.position - (TopLevelOrigin() - mPressOrigin).toFloat();
        const Cell drag = CellAt(at);
        if (drag.None())
            return;
        // Dragging with the popup button erases the notes passed over. The grid changes at once;
        // the parameters are written on release.
        if (e.mods.isPopupMenu())
        {
            if (RemoveNote(drag.row, drag.step, true))
                repaint();
            return;
        }
        if (!(mSelectedStep == mHoveredStep))
            mSelectedStep = {};
        bool paint = true;
        const bool inside = mLengths.Holds(mEditedRow, mEditedStep);
        switch (mDragMode)
        {
        case kResizeStart:
            paint = mBehaviour.resizing;
            if (paint)
                DragResizeStart(drag);
            break;
        case kResizeEnd:
            paint = mBehaviour.resizing;
            if (paint)
                DragResizeEnd(drag, at);
            break;
        case kMove: DragMove(e, drag); break;
        case kTrackEnd:
            paint = mEditedRow >= 0 && mEditedRow < mRows;
            DragTrackEnd(e.position);
            break;
        case kDragParam1:
            // y grows downwards, so the sign is turned to make an upward drag raise the value: 50
            // pixels up at a sensitivity of 0.004 add 0.2.
            DragParam1(mEditedRow, mEditedStep,
                       -static_cast<float>(std::lround(e.position.y - e.mouseDownPosition.y))
                           * mBehaviour.param1Sensitivity);
            paint = !mBehaviour.stepEdit;
            break;
        case kDragParam2:
            paint = inside;
            if (inside)
            {
                // As in DragParam1, the value at the start of the drag is the base for the whole
                // distance moved.
                if (mParam2DragStart < 0.0f)
                    mParam2DragStart = mParam2Grid.At(mEditedRow, mEditedStep);
                const int n = static_cast<int>(mLengths.At(mEditedRow, mEditedStep));
                const float v = std::clamp(mParam2DragStart
                                               - static_cast<float>(std::lround(e.position.y - e.mouseDownPosition.y))
                                                     * mBehaviour.param2Sensitivity,
                                           0.0f, 1.0f);
                for (int k = 0; k < n; ++k)
                    mParam2Grid.Set(mEditedRow, mEditedStep + k, v);
            }
            break;
        default: paint = DragOther(drag); break;
        }
        if (paint)
            repaint();
        NotifyEditedStep();
    });
}

// The operation of the drag mode at release; true when the notes changed.
bool PianoRoll::ReleaseMode(const juce::MouseEvent& e, const std::vector<float>& lengths)
{
    switch (mDragMode)
    {
    case kResizeStart:
    {
        if (!mBehaviour.resizing)
            return false;
        if (mSelection.empty())
            return MoveNoteStart(mEditedRow, mEditedStep, mEditedStep + mDragStepOffset);
        bool changed = false;
        // A copy is needed because MoveNoteStart sets mDragStepOffset to 0 when it refuses, which
        // would change the shift for the remaining notes.
        const int offset = mDragStepOffset;
        for (Cell& n : mSelection)
        {
            // The call stands left of || so that it runs for the later notes too, even after one
            // has already changed.
            changed = MoveNoteStart(n.row, n.step, n.step + offset) || changed;
            n.step += offset;
        }
        return changed;
    }
    case kResizeEnd:
    {
        if (!mBehaviour.resizing)
            return false;
        const float change = mCurrentLength - mLengthAtPress;
        const auto setEnd = [this, change](int row, int start, float length) {
            return mBehaviour.halfSteps
                       ? SetNoteEndHalfStep(row, start, static_cast<float>(start) + length + change - 1.0f)
                       : SetNoteEnd(row, start, start + static_cast<int>(length + change) - 1);
        };
        if (mSelection.empty())
            return mBehaviour.halfSteps ? SetNoteEndHalfStep(mEditedRow, mEditedStep,
                                                             static_cast<float>(mEditedStep) - 1.0f + mCurrentLength)
                                        : SetNoteEnd(mEditedRow, mEditedStep,
                                                     mEditedStep + static_cast<int>(mCurrentLength) - 1);
        bool changed = false;
        // lengths follows the order of mSelection and was taken before this loop alters the grid.
        // It is empty when multi-select is off, hence the second bound.
        for (std::size_t i = 0; i < mSelection.size() && i < lengths.size(); ++i)
            changed = setEnd(mSelection[i].row, mSelection[i].step, lengths[i]) || changed;
        return changed;
    }
    case kMove:
        if (!mSelection.empty())
            return MoveSelection(e.mods.isAltDown());
        // Holding Alt copies instead of moving, and length 0 keeps the note's own length.
        return MoveNote(mEditedRow, mEditedStep, std::min(mRows - 1, mEditedRow + mDragRowOffset),
                        mEditedStep + mDragStepOffset, e.mods.isAltDown(), 0.0f);
    // The notes are unchanged, but true makes mouseUp repaint, so the finished band can go.
    case kRubberBand: return true;
    default: return false;
    }
}

void PianoRoll::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("PianoRoll::mouseUp", [&] {
        SmartComponent::mouseUp(e);
        // Taken before ReleaseMode, which resizes the selected notes one after another.
        std::vector<float> lengths;
        if (mBehaviour.multiSelect)
            for (const Cell& n : mSelection)
                lengths.push_back(mLengths.At(n.row, n.step));
        bool changed = ReleaseMode(e, lengths);
        if (e.mods.isPopupMenu())
        {
            if (mBehaviour.stepEdit)
                changed = RemoveNote(mEditedRow, mEditedStep, true) || changed;
        }
        else if (mBehaviour.stepEdit && mDragMode == kNone)
            changed = AddNote(mEditedRow, mEditedStep) || changed;
        if (mOptions.edit)
        {
            // Looked up after the edit, so an erased note leaves no selected step and a new one
            // becomes selected.
            const int s = FindNoteStart(mEditedRow, mEditedStep);
            mSelectedStep = s >= 0 ? Cell{mEditedRow, s} : Cell{};
        }
        if (!mBehaviour.showSelectedStep)
            ResetEditState();
        if (mBehaviour.multiSelect)
        {
            std::erase_if(mSelection, [](const Cell& c) { return c.None(); });
            if (!mSelection.empty())
            {
                // The reset has to precede the assignments below, which make the first selected
                // note the edited one.
                ResetEditState();
                mEditedRow = mSelection.front().row;
                mEditedStep = mSelection.front().step;
                mLengthAtPress = mCurrentLength = mLengths.At(mEditedRow, mEditedStep);
            }
        }
        mParam1DragStart = mParam2DragStart = -1.0f;
        mHoveredStep = {};
        // Cleared this late because ReleaseMode and the kNone test above still need the mode:
        // cleared earlier, the end of a rubber band would add a note at the pressed cell.
        if (mDragMode == kRubberBand)
            mDragMode = kNone;
        // Writes come before EndEdit, which closes the edit they belong to, including one that
        // free drawing opened during the drag.
        CommitToParameters();
        EndEdit();
        NotifyEditedStep();
        if (changed || !mBehaviour.stepEdit)
            repaint();
    });
}

bool PianoRoll::keyPressed(const juce::KeyPress& key)
{
    bool used = false;
    DeclarativeUI::GuiBorder::Run("PianoRoll::keyPressed", [&] {
        const int code = key.getKeyCode();
        if (code == juce::KeyPress::deleteKey && mBehaviour.deleteKey)
        {
            if (!mSelection.empty())
            {
                for (const Cell& n : mSelection)
                    RemoveNote(n.row, n.step, false);
                mSelection.clear();
                ResetEditState();
                used = true;
            }
            else if (!Cell{mEditedRow, mEditedStep}.None())
            {
                RemoveNote(mEditedRow, mEditedStep, true);
                used = true;
            }
            // With nothing to delete the key is reported as unused and no edit is written.
            if (!used)
                return;
            CommitToParameters();
            EndEdit();
            repaint();
        }
        else if (mBehaviour.selectAll && key.getModifiers().isCommandDown()
                 && juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(code)) == 'A')
            // The parent still sees the key.
            SelectNotesInRect(0, 0, mSteps, mRows);
    });
    return used;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
