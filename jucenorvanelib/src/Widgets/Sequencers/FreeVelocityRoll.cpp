/*
 * Edits note velocities on two copies of the roll's list: mCommitted holds the state a gesture
 * starts from, mWorkingList its result, and mWorking decides which of them GetNotes hands to
 * painting. Presses, moves and drags update the working list, show it in the roll through
 * ShowCompanionList and repaint; Release copies it back and passes it on with CommitCompanionList.
 * A list arriving through OnNotesChanged replaces mCommitted and ends the gesture, so a drag still
 * going on is ignored and its release commits nothing. Transport values take a separate path, from
 * the parameters into mTransport, which paints over the notes.
 */
#include "Widgets/Sequencers/FreeVelocityRoll.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Both bits are set and cleared as a pair; a mask with one of them would leave the other behind in
// the list that goes to the roll.
constexpr std::uint8_t kLaneHoverBits = FreePianoRollNote::kMarked | FreePianoRollNote::kHovered;

// Velocity 1 gives 0 and velocity 64 gives 63/127, about 0.496. DragLasso repeats this formula
// inline, so the two must change together or the lasso and the click will disagree on where a note
// lies.
float LaneVelocityFraction(const FreePianoRollNote& n)
{
    return static_cast<float>(n.velocity - 1) / 127.0f;
}

void ClearLaneHover(FreePianoRollNoteList& list)
{
    for (FreePianoRollNote& n : list)
        n.flags = static_cast<std::uint8_t>(n.flags & ~kLaneHoverBits);
}

} // namespace

const std::vector<std::string>& FreeVelocityRoll::RoleNames()
{
    // The order must match the Role enum, because controllers are fetched by role as an index.
    static const std::vector<std::string> names = {"IsRunning", "CurentPosition", "TrackLength"};
    return names;
}

// Loads the starting transport state straight into the fields; later changes go through the Set
// methods in OnParamValueChanged, using the same conversions. A role without a controller keeps
// the transport's default. The track length is a discrete index plus one, so index 15 means 16
// steps, and a controller that is not discrete gives 1.
FreeVelocityRoll::FreeVelocityRoll(const std::string& name,
                                   const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                                   const Options& options)
    : SmartComponent(name), IViewControlledWithParamList(parameters.mAttributes.mGenerator, parameters),
      mOptions(options)
{
    mVelocities = CreateSignal<void(int, int)>("SelectedVelocityRangeChanged");
    for (const int role : {kIsRunning, kPosition, kTrackLength})
        if (DeclarativeUI::IParameterController* c = GetParameterControllerAt(static_cast<std::size_t>(role)))
        {
            if (role == kIsRunning)
                mTransport.running = c->GetValue() >= 0.5f;
            else if (role == kPosition)
                mTransport.position = c->GetValue() * static_cast<float>(mOptions.trackMaxLength);
            else
                mTransport.trackLength = (c->IsDiscrete() ? c->GetDiscreteIndex() : 0) + 1;
        }
}

std::unique_ptr<FreeVelocityRoll> FreeVelocityRoll::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    parameters.mExpectedNames = RoleNames();
    const NodeAttributes a(node, shared);
    Options o;
    // The negated range test below also rejects NaN, and its upper bound, the largest int, keeps
    // the cast defined. A value of 32.9 becomes 32 steps, while 0.5 throws.
    const double steps = a.Number("track-max-length", 32.0);
    // Every position is a fraction of the longest length: none would divide by zero.
    if (!(steps >= 1.0 && steps <= 2147483647.0))
        throw CException(name + ": track-max-length must be at least 1", "widgets/FreeVelocityRoll", __LINE__);
    o.trackMaxLength = static_cast<int>(steps);
    o.pianoRoll = a.Text("free-piano-roll");
    a.ReadColour("bg-dark", o.bgDark);
    a.ReadColour("col-inactive-color", o.inactive);
    a.ReadColour("lines-color", o.lines);
    a.ReadColour("notes-color", o.notes);
    a.ReadColour("hovered-note-color", o.hoveredNote);
    a.ReadColour("edited-note-color", o.editedNote);
    a.ReadColour("track-length-color", o.trackLength);
    a.ReadColour("playback-line-color", o.playbackLine);
    o.drawCircles = a.Bool("notes-draw-circle", true);
    o.prettyAlpha = a.Bool("pretty-alpha", false);
    a.ReadColour("pretty-alpha-color", o.prettyAlphaColour);
    a.ReadColour("selected-note-pretty-alpha-color", o.selectedPrettyAlphaColour);
    // Only non-finite amounts are replaced here; PaintNote limits the rest to 0..1.
    const double amount = a.Number("pretty-alpha-amount", 0.1);
    o.prettyAlphaAmount = std::isfinite(amount) ? static_cast<float>(amount) : 0.1f;
    // A negative height becomes 0, and one that is not finite falls back to 20.
    const double height = a.Number("notes-height", 20.0);
    o.notesHeight = std::isfinite(height) ? static_cast<float>(std::max(height, 0.0)) : 20.0f;
    return std::make_unique<FreeVelocityRoll>(name, parameters, o);
}

void FreeVelocityRoll::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    // The lookup waits for this call because the roll may be built after the lane. When none is
    // found the lane is not registered and goes on with its own lists.
    if (FreePianoRoll* roll = FreePianoRoll::Find(context, mOptions.pianoRoll))
        roll->AddListener(this);
}

std::pair<int, int> FreeVelocityRoll::SelectedVelocities(const FreePianoRollNoteList& list)
{
    // These start values lie outside the velocity range on opposite sides, so the first selected
    // note replaces both. Selected velocities 40 and 90 end as (40, 90).
    std::pair<int, int> span{128, -1};
    for (const FreePianoRollNote& n : list)
        if (n.IsSelected())
            span = {std::min(span.first, static_cast<int>(n.velocity)), std::max(span.second, static_cast<int>(n.velocity))};
    return span;
}

// Emits with an empty selection too, so a receiver has to read low > high as "nothing selected".
void FreeVelocityRoll::EmitVelocities(const FreePianoRollNoteList& list)
{
    const auto [low, high] = SelectedVelocities(list);
    if (mVelocities != nullptr)
        (*mVelocities)(low, high);
}

// The roll's list wins over an edit in progress. Clearing mWorking makes GetNotes return the new
// list and keeps Release from writing the old working list over it.
void FreeVelocityRoll::OnNotesChanged(const FreePianoRollNoteList& notes)
{
    mWorking = false;
    mCommitted = notes;
    EmitVelocities(mCommitted);
    repaint();
}

void FreeVelocityRoll::OnRangeChanged(const FreePianoRollRange& range)
{
    mRange = range;
    repaint();
}

void FreeVelocityRoll::OnParamValueChanged(std::uint32_t paramId)
{
    DeclarativeUI::GuiBorder::Run("FreeVelocityRoll::OnParamValueChanged", [&] {
        const int role = GetParamIdxFromId(paramId);
        DeclarativeUI::IParameterController* c =
            role < 0 || role > kTrackLength ? nullptr : GetParameterControllerAt(static_cast<std::size_t>(role));
        if (c == nullptr)
            return;
        const int max = mOptions.trackMaxLength;
        if (role == kIsRunning)
            mTransport.SetRunning(c->GetValue() >= 0.5f, *this, max, GetScale());
        else if (role == kPosition)
            mTransport.SetPosition(c->GetValue() * static_cast<float>(max), *this, max, GetScale());
        else
            mTransport.SetTrackLength((c->IsDiscrete() ? c->GetDiscreteIndex() : 0) + 1, *this, max, GetScale());
    });
}

// Converts pixels to steps without rounding: with 32 steps over 640 pixels, x = 100 is step 5. A
// lane with no width gives 0 instead of dividing by zero.
float FreeVelocityRoll::StepAt(float x) const
{
    const int w = getWidth();
    return w <= 0 ? 0.0f : x * static_cast<float>(mOptions.trackMaxLength) / static_cast<float>(w);
}

// Looks in mCommitted, not in the working list. A note can be hit over its whole length, in a
// strip 5% of the lane's height: at height 200, velocity 64 puts the strip's top near y = 95.7 and
// makes it 10 pixels tall.
int FreeVelocityRoll::HitTest(float x, float y) const
{
    const float h = static_cast<float>(getHeight());
    const float stepWidth = static_cast<float>(getWidth()) / static_cast<float>(mOptions.trackMaxLength);
    int best[2] = {-1, -1};
    float offset[2] = {0.0f, 0.0f};
    for (std::size_t i = 0; i < mCommitted.count; ++i)
    {
        const FreePianoRollNote& n = mCommitted[i];
        const float t = 0.95f * h * (1.0f - LaneVelocityFraction(n));
        const float left = n.start * stepWidth;
        if (y < t || y > t + 0.05f * h || x < left || x >= n.End() * stepWidth)
            continue;
        // The best hit is kept apart for selected (0) and unselected (1) notes. Where notes
        // overlap, the one whose start is nearest to the left of the pointer wins, and a tie keeps
        // the earlier note.
        const int kind = n.IsSelected() ? 0 : 1;
        if (best[kind] < 0 || x - left < offset[kind])
        {
            best[kind] = static_cast<int>(i);
            offset[kind] = x - left;
        }
    }
    return best[0] >= 0 ? best[0] : best[1];
}

void FreeVelocityRoll::Show()
{
    if (FreePianoRoll* roll = GetPianoRoll())
        roll->ShowCompanionList(mWorkingList, this);
}

// Keeps the range here and passes it to the roll, with this lane named as the sender.
void FreeVelocityRoll::SetRange(const FreePianoRollRange& range)
{
    mRange = range;
    if (FreePianoRoll* roll = GetPianoRoll())
        roll->SetCompanionRange(range, this);
}

void FreeVelocityRoll::mouseMove(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("FreeVelocityRoll::mouseMove", [&] {
        // The hover flags go into mCommitted first and are then copied, so both lists agree when a
        // press follows.
        ClearLaneHover(mCommitted);
        const int hit = HitTest(e.position.x, e.position.y);
        if (hit >= 0)
            mCommitted[static_cast<std::size_t>(hit)].flags |= kLaneHoverBits;
        setMouseCursor(hit >= 0 ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
        mWorkingList = mCommitted;
        Show();
        mWorking = true;
        repaint();
    });
}

void FreeVelocityRoll::mouseExit(const juce::MouseEvent& /*e*/)
{
    DeclarativeUI::GuiBorder::Run("FreeVelocityRoll::mouseExit", [&] { Release(true); });
}

void FreeVelocityRoll::mouseUp(const juce::MouseEvent& /*e*/)
{
    DeclarativeUI::GuiBorder::Run("FreeVelocityRoll::mouseUp", [&] { Release(false); });
}

void FreeVelocityRoll::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("FreeVelocityRoll::mouseDown", [&] {
        const float h = static_cast<float>(std::max(getHeight(), 1));
        // The press is kept in steps and as a fraction of the height, the units of mLassoArea;
        // DragVelocity needs the plain pixel position in mPressY.
        mPress = {StepAt(e.position.x), e.position.y / h};
        mPressY = e.position.y;
        mWorking = true;
        const int hit = HitTest(e.position.x, e.position.y);
        if (hit < 0)
        {
            // A press on empty space drops the selection along with the hover, collapses the range
            // to the nearest step and starts a lasso.
            for (FreePianoRollNote& n : mCommitted)
                n.flags = 0;
            const float m = std::round(mPress.x);
            SetRange({m, m});
            mLasso = true;
        }
        else if (!mCommitted[static_cast<std::size_t>(hit)].IsSelected())
        {
            // A press on an unselected note makes it the whole selection, and the range widens to
            // full steps: a note from 2.3 to 3.5 gives 2..4. A note already selected leaves the
            // selection alone, so the drag moves the whole group.
            for (FreePianoRollNote& n : mCommitted)
                n.flags = 0;
            FreePianoRollNote& note = mCommitted[static_cast<std::size_t>(hit)];
            note.SetSelected(true);
            SetRange({std::floor(note.start), std::ceil(note.End())});
        }
        else
            ClearLaneHover(mCommitted);
        mWorkingList = mCommitted;
        Show();
        repaint();
        EmitVelocities(mWorkingList);
    });
}

// Sets the selection anew for all notes on each drag event, so shrinking the lasso deselects what
// it no longer touches.
void FreeVelocityRoll::DragLasso(const juce::MouseEvent& e)
{
    const float h = static_cast<float>(std::max(getHeight(), 1));
    const juce::Point<float> c{StepAt(e.position.x), e.position.y / h};
    const float x0 = std::min(mPress.x, c.x);
    const float y0 = std::min(mPress.y, c.y);
    mLassoArea = {x0, y0, std::abs(mPress.x - c.x), std::abs(mPress.y - c.y)};
    for (FreePianoRollNote& n : mWorkingList)
    {
        // The note's strip runs from 0.95 - d to 1 - d of the height, the same strip HitTest uses.
        // Velocity 64 gives d of about 0.471, hence 0.479 to 0.529.
        const float d = static_cast<float>(n.velocity - 1) * 0.95f / 127.0f;
        // In time the lasso must overlap the first 0.05 step of the note; crossing its tail alone
        // does not select it.
        const bool inTime = std::min(n.start + 0.05f, mLassoArea.getRight()) - std::max(x0, n.start) > 0.0f;
        const bool inBand = std::min(1.0f - d, mLassoArea.getBottom()) - std::max(0.95f - d, y0) > 0.0f;
        n.SetSelected(inTime && inBand);
    }
    SetRange({std::round(x0), std::round(mLassoArea.getRight())});
    EmitVelocities(mWorkingList);
}

// Starts again from mCommitted and applies the whole distance since the press, so changes and
// their rounding do not add up over many drag events.
void FreeVelocityRoll::DragVelocity(const juce::MouseEvent& e)
{
    mWorkingList = mCommitted;
    const float h = static_cast<float>(std::max(getHeight(), 1));
    // The full velocity span covers 95% of the height, and up is positive. At height 200, dragging
    // up 10 pixels gives 10 * 127 / 190 = 6.68, cut to 6.
    const int change = static_cast<int>(-std::nearbyint(e.position.y - mPressY) * 127.0f / (0.95f * h));
    FreePianoRollNotes::ChangeSelectedVelocities(mWorkingList, change);
    EmitVelocities(mWorkingList);
}

void FreeVelocityRoll::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("FreeVelocityRoll::mouseDrag", [&] {
        if (!mWorking)
            return;
        if (mLasso)
            DragLasso(e);
        else
            DragVelocity(e);
        Show();
        repaint();
    });
}

// Ends a gesture for both the button release and the pointer leaving. The working list has to be
// taken over before the hover bits are cleared, and mWorking is reset last because the commit
// still depends on it.
void FreeVelocityRoll::Release(bool left)
{
    if (mWorking)
        mCommitted = mWorkingList;
    // The pointer has left: nothing is hovered any more, here or in the roll.
    if (left)
        ClearLaneHover(mCommitted);
    mLasso = false;
    mLassoArea = {};
    if (FreePianoRoll* roll = GetPianoRoll(); roll != nullptr && mWorking)
        roll->CommitCompanionList(mCommitted, this);
    mWorking = false;
    repaint();
}

// Low velocities look duller and darker: a fraction of 0 keeps 30% of the saturation and 60% of
// the brightness, 0.5 keeps 65% and 80%, and 1 keeps the full colour.
juce::Colour FreeVelocityRoll::GetNoteColour(float v) const
{
    return mOptions.notes.withMultipliedSaturation(std::min(1.0f, 0.3f + 0.7f * v))
        .withMultipliedBrightness(std::min(1.0f, 0.6f + 0.4f * v));
}

void FreeVelocityRoll::PaintNote(juce::Graphics& g, const FreePianoRollNote& note, bool hovered) const
{
    const float width = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float stepWidth = width / static_cast<float>(mOptions.trackMaxLength);
    const float n = mOptions.notesHeight * GetScale();
    const float v = LaneVelocityFraction(note);
    const float x = note.start * stepWidth;
    const float b = note.length * stepWidth;
    // The vertical centre of the circle drawn below, so line and circle meet. With h = 200, n = 20
    // and v = 0.5 it is 90 + 10 = 100.
    const float y = std::trunc((h - n) * (1.0f - v) + n / 2.0f);
    const float thickness = note.IsSelected() ? 2.0f : 1.0f;
    // The line starts at the circle's right edge, so a note no longer than the circle is wide has
    // none.
    if (b > n)
    {
        g.setColour(hovered ? mOptions.hoveredNote : mOptions.editedNote);
        g.drawLine(mOptions.drawCircles ? x + n : x, y, x + b, y, thickness);
        if (mOptions.prettyAlpha)
        {
            const juce::Colour a = note.IsSelected() ? mOptions.selectedPrettyAlphaColour : mOptions.prettyAlphaColour;
            const float amount = std::clamp(mOptions.prettyAlphaAmount, 0.0f, 1.0f);
            // The gradient is fixed to the lane, not to the note: it fades out at 90% of the
            // height, so higher notes start with a stronger fill. An amount of 0.1 becomes alpha
            // 26.
            g.setGradientFill(juce::ColourGradient(a.withAlpha(static_cast<juce::uint8>(std::round(amount * 255.0f))),
                                                   0.0f, 0.0f, a.withAlpha(static_cast<juce::uint8>(0)), 0.0f, 0.9f * h,
                                                   false));
            g.fillRect(juce::Rectangle<float>(x, y, b, h));
        }
    }
    if (mOptions.drawCircles)
    {
        juce::Colour c = GetNoteColour(v);
        if (hovered)
            c = juce::Colour(c.getHue() + 0.5f, c.getSaturation(), c.getBrightness(), c.getFloatAlpha());
        g.setColour(c);
        const juce::Rectangle<float> circle(x, (1.0f - v) * (h - n), n, n);
        if (note.IsSelected())
            g.fillEllipse(circle);
        g.drawEllipse(circle, thickness);
    }
    g.setColour(mOptions.notes);
}

void FreeVelocityRoll::PaintBackground(juce::Graphics& g)
{
    DeclarativeUI::GuiBorder::Run("FreeVelocityRoll::PaintBackground", [&] {
        const int max = mOptions.trackMaxLength;
        const float width = static_cast<float>(getWidth());
        const float h = static_cast<float>(getHeight());
        // Fewer than four steps would make zero bands and a division by zero below. The bands
        // share the full width, so 30 steps give 7 bands slightly wider than four steps.
        if (max >= 4)
        {
            const int bands = max / 4;
            const float bandWidth = width / static_cast<float>(bands);
            g.setColour(mOptions.bgDark);
            for (int j = 0; j < bands; ++j)
                g.fillRect(juce::Rectangle<float>(static_cast<float>(j) * bandWidth, 0.0f, bandWidth, h));
        }
        FreePianoRollTransport::PaintSteps(g, *this, max, mOptions.lines);
        const FreePianoRollNoteList& shown = GetNotes();
        // Three passes set the stacking: unselected notes at the bottom, then selected ones, then
        // the hovered ones on top.
        for (const FreePianoRollNote& n : shown)
            if ((n.flags & (FreePianoRollNote::kSelected | FreePianoRollNote::kHovered)) == 0)
                PaintNote(g, n, false);
        for (const FreePianoRollNote& n : shown)
            if (n.IsSelected() && (n.flags & FreePianoRollNote::kHovered) == 0)
                PaintNote(g, n, false);
        for (const FreePianoRollNote& n : shown)
            if ((n.flags & FreePianoRollNote::kHovered) != 0)
                PaintNote(g, n, true);
        mTransport.PaintOver(g, *this, max, GetScale(), mOptions.trackLength, mOptions.inactive, mOptions.playbackLine);
        if (mLasso)
        {
            // The lasso is stored in steps and height fractions, so it is scaled to pixels here.
            const float stepWidth = width / static_cast<float>(max);
            g.setColour(juce::Colour(0xffffffff));
            g.drawRect(juce::Rectangle<float>(mLassoArea.getX() * stepWidth, mLassoArea.getY() * h,
                                              mLassoArea.getWidth() * stepWidth, mLassoArea.getHeight() * h),
                       2.0f);
        }
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
