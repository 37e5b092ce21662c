// The step piano roll's painting: rectangle fills and outlines, no cached image.
#include "Widgets/Sequencers/PianoRoll.h"

#include "DeclarativeUI/GuiBorder.h"
#include "Widgets/Sequencers/PianoRuler.h"
#include "Widgets/Sequencers/SequencerDrawing.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

// The lambda picks a colour for each band and row it is handed: odd bands take bgLight, even ones
// bgDark. With colourKeyRows on, rows that stand for black keys get a darkened form of their
// band's colour.
void PianoRoll::PaintBackgroundBands(juce::Graphics& g) const
{
    SequencerDrawing::PaintBands(g, *this, mSteps, mRows, [this](int band, int row) {
        const juce::Colour c = band % 2 == 1 ? mLook.bgLight : mLook.bgDark;
        if (!mBehaviour.colourKeyRows)
            return c;
        // A negative offset shifts the pattern the other way, as a positive one does.
        const int shifted = ((row + mBehaviour.keyRowsOffset) % 12 + 12) % 12;
        // Rows count downwards while keys count upwards, hence 11 - shifted. With 128 rows and
        // offset 0, the bottom row 127 gives shifted 7 and key 4; an offset of 4 makes shifted 11,
        // so that row becomes key 0.
        return SequencerDrawing::IsBlackKey(11 - shifted) ? SequencerDrawing::DarkenedKey(c) : c;
    });
}

// Takes x and y in pixels but length in steps. The fill uses the colour already set on g unless
// param2AsVelocity is on, so a caller has to set mLook.steps before the first note.
void PianoRoll::DrawNote(juce::Graphics& g, const std::string& text, juce::Justification justification, float x,
                         float y, float length, float param2) const
{
    const float w = CellWidth();
    const float h = RowHeight();
    if (mBehaviour.param2AsVelocity)
        g.setColour(GetVelocityColour(param2));
    // The note is kept 0.05 of a cell short and 2.5% of a row clear at top and bottom, so
    // neighbours stay apart. With 20-pixel cells, a note of length 2 is 39 pixels wide, not 40.
    g.fillRect(juce::Rectangle<float>(x, y + 0.025f * h, (length - 0.05f) * w, 0.95f * h));
    if (mBehaviour.paramInStep && mHasParam1)
    {
        Graphics::NDrawable& d = const_cast<PianoRoll*>(this)->GetCurrentDrawable();
        g.setColour(d.GetTextPart().GetColour());
        g.setFont(d.GetTextPart().GetFont());
        // The text starts a tenth of a cell into the note and gets 80% of its width. The last
        // argument lets JUCE shorten text that does not fit with an ellipsis.
        g.drawText(text,
                   juce::Rectangle<int>(static_cast<int>(x + 0.1f * w), static_cast<int>(y + 0.025f * h),
                                        static_cast<int>((length - 0.05f) * w * 0.8f), static_cast<int>(0.95f * h)),
                   justification, true);
    }
    // Text and velocity both change the current colour, so it is put back for the next note.
    g.setColour(mLook.steps);
}

void PianoRoll::PaintNotes(juce::Graphics& g) const
{
    const float w = CellWidth();
    const float h = RowHeight();
    const bool text = mBehaviour.paramInStep && mHasParam1;
    // Stays null when no text is drawn; it is dereferenced only in the branch that tests text.
    const DeclarativeUI::IParameterController* p1 =
        text ? const_cast<PianoRoll*>(this)->GetParameterControllerAt(static_cast<std::size_t>(mParam1Role)) : nullptr;
    g.setColour(mLook.steps);
    for (int r = 0; r < mRows; ++r)
        for (int s = 0; s < mSteps; ++s)
        {
            // A note is stored only in the cell where it starts, with its length in steps, so
            // cells at 0 are skipped.
            const float length = mLengths.At(r, s);
            if (length <= 0.0f)
                continue;
            std::string label;
            juce::Justification justification = juce::Justification::centred;
            if (text && mBehaviour.param1AsNote)
            {
                // The grid holds a normalised value, scaled here by the note range: with a range
                // of 128, 0.46875 becomes note 60. Results outside 0..127 are shown as plain
                // numbers instead of names.
                const long note = std::lround(mParam1Grid.At(r, s) * static_cast<float>(GetParam1NoteRange()));
                label = note >= 0 && note <= 127 ? PianoRuler::NoteName(static_cast<int>(note)) : std::to_string(note);
                justification = juce::Justification::topLeft;
            }
            else if (text)
            {
                // A value that rounds to 0 skips the whole cell, rectangle included, because
                // DrawNote is not reached.
                const long plain = std::lround(p1->GetValueMapping().NormalizedToPlain(mParam1Grid.At(r, s)));
                if (plain == 0)
                    continue;
                label = std::to_string(plain);
            }
            DrawNote(g, label, justification, static_cast<float>(s) * w, static_cast<float>(r) * h, length,
                     mHasParam2 ? mParam2Grid.At(r, s) : 1.0f);
        }
}

// Outlines where the edited notes would land with the current drag offsets and length; the stored
// notes themselves are painted by PaintNotes.
void PianoRoll::PaintEditedNotes(juce::Graphics& g) const
{
    if (!mBehaviour.stepEdit || mCurrentLength <= 0.0f)
        return;
    const float w = CellWidth();
    const float h = RowHeight();
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    g.setColour(mLook.editedNote);
    if (mBehaviour.multiSelect && !mSelection.empty())
    {
        // Each selected note changes by the same amount as the pressed one. If the press began at
        // length 1 and is now 3, a selected note of length 2 is outlined as 4.
        for (const Cell& n : mSelection)
            g.drawRect(juce::Rectangle<float>(width * static_cast<float>(n.step + mDragStepOffset) / static_cast<float>(mSteps),
                                              height * static_cast<float>(n.row + mDragRowOffset) / static_cast<float>(mRows)
                                                  + 0.025f * h,
                                              (mLengths.At(n.row, n.step) + mCurrentLength - mLengthAtPress - 0.05f) * w,
                                              0.95f * h),
                       1.0f);
        return;
    }
    // Clamping keeps the single outline's start cell in the grid. It needs at least one row and
    // one step, which paint checks beforehand.
    const int row = std::clamp(mEditedRow + mDragRowOffset, 0, mRows - 1);
    const int step = std::clamp(mEditedStep + mDragStepOffset, 0, mSteps - 1);
    g.drawRect(juce::Rectangle<float>(width * static_cast<float>(step) / static_cast<float>(mSteps),
                                      height * static_cast<float>(row) / static_cast<float>(mRows) + 0.025f * h,
                                      (mCurrentLength - 0.05f) * w, 0.95f * h),
               1.0f);
}

void PianoRoll::PaintRowsOver(juce::Graphics& g) const
{
    const float w = CellWidth();
    const float h = RowHeight();
    const int width = getWidth();
    for (int i = 0; i < mRows; ++i)
    {
        const float top = static_cast<float>(i) * h;
        const float bottom = static_cast<float>(i + 1) * h;
        // The track end in pixels. At full length it would fall just outside the view, so it moves
        // in by one: in a 640-pixel view, 640 becomes 639 and the dimmed area after it has zero
        // width.
        int e = static_cast<int>(mTrackLength[static_cast<std::size_t>(i)] * w);
        if (e == width)
            e = width - 1;
        if (bottom > top)
        {
            g.setColour(mLook.trackLength);
            g.fillRect(juce::Rectangle<float>(static_cast<float>(e), top, 1.0f, bottom - top));
        }
        g.setColour(mLook.inactive);
        g.fillRect(juce::Rectangle<float>(static_cast<float>(e + 1), top, static_cast<float>(width - 1 - e), h));
        if (mRunning && bottom > top)
        {
            const std::size_t k = static_cast<std::size_t>(i);
            // The step start is rounded and the offset within it truncated, each separately. With
            // 12.5-pixel cells, step 3 and position 0.5 give 38 + 6 = 44.
            const float x = std::trunc(mCurrentStep[k] * w + 0.5f) + std::trunc(mPositionInStep[k] * w);
            g.setColour(mLook.playbackLine);
            g.fillRect(juce::Rectangle<float>(x, top, 1.0f, bottom - top));
        }
    }
}

// Paints back to front. PaintRowsOver follows the notes so that it also dims those past the track
// end.
void PianoRoll::paint(juce::Graphics& g)
{
    DeclarativeUI::GuiBorder::Run("PianoRoll::paint", [&] {
        // Nothing to divide the view into: no rows, no steps or no pixels.
        if (mRows == 0 || mSteps == 0 || getWidth() <= 0 || getHeight() <= 0)
            return;
        PaintBackgroundBands(g);
        g.setColour(mLook.lines);
        SequencerDrawing::PaintStepLines(g, *this, mSteps);
        SequencerDrawing::PaintRowLines(g, *this, mRows);
        PaintNotes(g);
        PaintEditedNotes(g);
        PaintRowsOver(g);
        const float w = CellWidth();
        const float h = RowHeight();
        // Washes over all painted so far; the rubber band and selection outlines come later and
        // keep their full colour.
        if (!mOn)
        {
            g.setColour(mLook.inactive);
            g.fillRect(getLocalBounds());
        }
        if (mDragMode == kRubberBand)
        {
            g.setColour(juce::Colour(0xffffffff));
            // mRubberBand holds left, top, width and height in cells, not pixels.
            g.drawRect(juce::Rectangle<float>(static_cast<float>(mRubberBand[0]) * w, static_cast<float>(mRubberBand[1]) * h,
                                              static_cast<float>(mRubberBand[2]) * w, static_cast<float>(mRubberBand[3]) * h),
                       2.0f);
        }
        if (mBehaviour.multiSelect)
        {
            g.setColour(mLook.editedNote);
            // Marks selected notes at their stored place, without the drag offsets
            // PaintEditedNotes adds.
            for (const Cell& n : mSelection)
                g.drawRect(juce::Rectangle<float>(static_cast<float>(n.step) * w,
                                                  static_cast<float>(n.row) * h + 0.025f * h,
                                                  (mLengths.At(n.row, n.step) - 0.05f) * w, 0.95f * h),
                           1.0f);
        }
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
