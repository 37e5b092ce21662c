/*
 * Draws a ring of gate steps and edits it with the mouse, by slots and by parameter changes. The
 * pattern lives in two byte arrays: mSteps, where non-zero is on, and mTies, where entry k joins
 * step k to step k + 1. Incoming parameter values land in OnParamValueChanged, which updates those
 * arrays and has Rebuild turn them into paths for painting and hit testing. Edits go the other
 * way: they change the arrays first, then WritePattern sends steps, ties and count to the
 * parameters. During a mouse press the edit stays open until mouseUp, so the press, its drag and
 * its release share it.
 */
#include "Widgets/Sequencers/TranceGateSequencerEditor.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Radians trimmed from both ends of a segment, so neighbours stand twice this apart. At 32 steps a
// step spans about 0.196 and its drawn part about 0.159.
constexpr float kGateGap = 0.018849557f;
// The hole's size as a proportion of the ring's, which leaves a thin band rather than full pie
// slices.
constexpr float kGateInner = 0.8f;

// Reads the text as hex ARGB: "ffff8800" is opaque, while "ff8800" leaves the alpha at 0 and so is
// transparent. Text that doesn't start with a hex number, "#" included, gives transparent white.
juce::Colour GateHexColour(const std::string& text)
{
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 16);
    return end == text.c_str() ? juce::Colour(0x00ffffffu) : juce::Colour(static_cast<juce::uint32>(v));
}

} // namespace

// The order must match the role constants, which serve as indices into the parameter list these
// names set up.
const std::vector<std::string>& TranceGateSequencerEditor::RoleNames()
{
    static const std::vector<std::string> names = {"steps",        "ties",        "nb-steps",
                                                   "current-step", "rotate-left", "rotate-right"};
    return names;
}

TranceGateSequencerEditor::TranceGateSequencerEditor(const std::string& name,
                                                     const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                                                     const Colours& colours)
    : SmartComponent(name), IViewControlledWithParamList(parameters.mAttributes.mGenerator, parameters),
      mColours(colours)
{
    // WritePattern dereferences the controllers of these three roles, so they are required. The
    // playing step and the two rotate parameters are not checked here.
    for (const std::size_t role : {std::size_t{kSteps}, std::size_t{kTies}, std::size_t{kCount}})
        CheckRequiredParam(*this, name, role);
}

std::unique_ptr<TranceGateSequencerEditor> TranceGateSequencerEditor::Create(const rapidxml::xml_node<>& node,
                                                                             const std::string& name,
                                                                             DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    parameters.mExpectedNames = RoleNames();
    const NodeAttributes a(node, shared);
    Colours c;
    a.ReadColour("step-off-color", c.off);
    a.ReadColour("step-on-color", c.on);
    a.ReadColour("step-hover-color", c.hover);
    // The order matters: hover-on starts as the hover colour just read, and its own attribute is
    // read after that.
    c.hoverOn = c.hover;
    a.ReadColour("step-hover-on-color", c.hoverOn);
    a.ReadColour("step-current-color-on", c.currentOn);
    a.ReadColour("step-current-color-off", c.currentOff);
    return std::make_unique<TranceGateSequencerEditor>(name, parameters, c);
}

bool TranceGateSequencerEditor::RegisterSlotImpl(const std::string& name)
{
    // Runs the slot's work inside GuiBorder, like the mouse and parameter handlers.
    const auto guarded = [this](const std::string& slot, std::function<void()> work) {
        CreateSlot<void()>(slot, [work] { DeclarativeUI::GuiBorder::Run("TranceGateSequencerEditor slot", work); });
    };
    if (name == "RotateLeft")
        guarded(name, [this] { RotateLeft(); });
    else if (name == "RotateRight")
        guarded(name, [this] { RotateRight(); });
    else if (name == "DuplicateSequence")
        guarded(name, [this] { Duplicate(); });
    else if (name == "SetStepOnColor" || name == "SetCurrentStepOnColor")
    {
        // Refers to a member of the editor, not to a local, so the slot can go on using it after
        // this method returns.
        juce::Colour& target = name == "SetStepOnColor" ? mColours.on : mColours.currentOn;
        CreateSlot<void(const std::string&)>(name, [this, &target](const std::string& text) {
            target = GateHexColour(text);
            repaint();
        });
    }
    else
        return SmartComponent::RegisterSlotImpl(name);
    return true;
}

// Takes a parameter's new value into the editor. The rotate parameters act as triggers: an index
// of 1 or more rotates the pattern, and the return to 0 does nothing.
void TranceGateSequencerEditor::OnParamValueChanged(std::uint32_t paramId)
{
    DeclarativeUI::GuiBorder::Run("TranceGateSequencerEditor::OnParamValueChanged", [&] {
        // The role is negative for an id that is not in the list; such an id ends at the null
        // check below.
        const int role = GetParamIdxFromId(paramId);
        DeclarativeUI::IParameterController* c =
            role < 0 || role > kRotateRight ? nullptr : GetParameterControllerAt(static_cast<std::size_t>(role));
        if (c == nullptr)
            return;
        if (role == kSteps || role == kTies)
        {
            // A block shorter than the pattern leaves the remaining steps as they were, and a
            // longer one is cut at kMaxSteps.
            const DeclarativeUI::IParameterController::DataView data = c->GetDataValue();
            if (data.mData != nullptr)
                std::memcpy((role == kSteps ? mSteps : mTies).data(), data.mData,
                            std::min<std::size_t>(data.mSize, kMaxSteps));
            Rebuild(false);
        }
        else if (role == kCount)
        {
            const float v = c->GetValue();
            // Maps 0..1 onto 2 to 32 steps: 0.5 gives trunc(15.5) = 15, so 17 steps. The clamp
            // keeps 1.0 at 32 instead of 33, and a value that is not finite counts as 2 steps.
            const int count = (std::isfinite(v) ? std::clamp(static_cast<int>(std::trunc(31.0f * v)), 0, 30) : 0) + 2;
            if (count != mCount)
            {
                mCount = count;
                mLength = count;
                Rebuild(true);
            }
        }
        else if (role == kCurrent)
        {
            const int step = c->GetDiscreteIndex();
            if (step != mPlaying)
            {
                // Paths don't depend on the playing step, so a repaint is enough.
                mPlaying = step;
                repaint();
            }
        }
        else if (c->GetDiscreteIndex() >= 1)
            Rotate(role == kRotateLeft, role == kRotateLeft ? "Rotate Gate Left" : "Rotate Gate Right");
    });
}

void TranceGateSequencerEditor::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    Rebuild(true);
}

// Recomputes the paths. A full rebuild also redoes the single-step segments and end angles, which
// depend on the size and step count but not on the pattern; pattern edits pass false.
void TranceGateSequencerEditor::Rebuild(bool full)
{
    // Leaves a margin of two scaled pixels on each side. A component too small for that gets a
    // size of zero or less, and its segments stay empty.
    const float size = static_cast<float>(std::min(getWidth(), getHeight())) - 4.0f * GetScale();
    const float x0 = (static_cast<float>(getWidth()) - size) / 2.0f;
    const float y0 = (static_cast<float>(getHeight()) - size) / 2.0f;
    const float a = juce::MathConstants<float>::twoPi / static_cast<float>(mCount);
    const auto segment = [&](float from, float to) {
        juce::Path p;
        if (size > 0.0f)
            p.addPieSegment(x0, y0, size, size, from, to, kGateInner);
        return p;
    };
    if (full)
        for (int i = 0; i < kMaxSteps; ++i)
        {
            const auto k = static_cast<std::size_t>(i);
            mOwn[k] = i < mCount ? segment(static_cast<float>(i) * a + kGateGap, static_cast<float>(i + 1) * a - kGateGap)
                                 : juce::Path();
            // Without the gap, so that the angles cover the full circle for StepAtAngle.
            mEndAngles[k] = static_cast<float>(i + 1) * a;
        }
    // A run's path is stored at its first step. The run's other steps must stay empty, or
    // PaintBackground would draw them twice.
    for (juce::Path& p : mMerged)
        p.clear();
    float start = 0.0f;
    for (int pos = 0; pos < mCount;)
    {
        int last = pos;
        // A run grows while the current step is tied and the next one is on. With 4 steps on, on,
        // off, on and a tie at 0, the entry at 0 spans steps 0 and 1, entry 1 stays empty, and 2
        // and 3 stand alone. A run never wraps from the last step to the first.
        if (mSteps[static_cast<std::size_t>(pos)] != 0 && pos < mLength - 1 && mTies[static_cast<std::size_t>(pos)] != 0)
            while (last + 1 < mCount && mSteps[static_cast<std::size_t>(last + 1)] != 0
                   && mTies[static_cast<std::size_t>(last)] != 0)
                ++last;
        const float end = start + static_cast<float>(last - pos + 1) * a;
        mMerged[static_cast<std::size_t>(pos)] = segment(start + kGateGap, end - kGateGap);
        pos = last + 1;
        start = end;
    }
    repaint();
}

// Sends the whole pattern to the parameters, whichever part of it changed. It takes the count from
// mLength, which Duplicate sets ahead of mCount.
void TranceGateSequencerEditor::WritePattern(const char* undoName)
{
    const auto data = [this, undoName](int role, const Pattern& bytes) {
        mEdit.Write(*GetParameterControllerAt(static_cast<std::size_t>(role)), undoName, [&] {
            const DataBlock block{bytes.data(), static_cast<std::uint32_t>(bytes.size())};
            SetParamDataById(static_cast<int>(GetParamIdFromIdx(role)), &block, true);
        });
    };
    data(kSteps, mSteps);
    data(kTies, mTies);
    // The count is a parameter of 31 values (2 to 32 steps): its value is written, never bytes.
    DeclarativeUI::IParameterController& count = *GetParameterControllerAt(kCount);
    // A continuous count is written at the middle of its band, so rounding can't move it to a
    // neighbour: 17 steps give 15.5 / 31 = 0.5, which OnParamValueChanged reads back as 17.
    mEdit.Write(count, undoName, [&] {
        const int id = static_cast<int>(GetParamIdFromIdx(kCount));
        if (count.IsDiscrete())
            SetParamDiscreteIndex(id, mLength - 2, true);
        else
            SetParamValueById(id, true, (static_cast<float>(mLength - 2) + 0.5f) / 31.0f);
    });
    // With no mouse press in progress, as for a slot or a rotate parameter, the edit ends at once.
    // Otherwise mouseUp ends it.
    if (mDragMode == kNone && mPressed < 0)
        mEdit.End();
}

void TranceGateSequencerEditor::Rotate(bool left, const char* undoName)
{
    // Steps beyond the length keep their place. The lower bound of 1 keeps both rotation points
    // inside the range.
    const auto n = static_cast<std::size_t>(std::clamp(mLength, 1, kMaxSteps));
    for (Pattern* p : {&mSteps, &mTies})
    {
        // Ties turn with their steps, so joins travel along. Left turns on, off, off, on into off,
        // off, on, on; right turns it into on, on, off, off.
        if (left)
            std::rotate(p->begin(), p->begin() + 1, p->begin() + static_cast<std::ptrdiff_t>(n));
        else
            std::rotate(p->begin(), p->begin() + static_cast<std::ptrdiff_t>(n - 1), p->begin() + static_cast<std::ptrdiff_t>(n));
    }
    Rebuild(false);
    WritePattern(undoName);
}

void TranceGateSequencerEditor::RotateLeft()
{
    Rotate(true, "Rotate Gate Left");
}

void TranceGateSequencerEditor::RotateRight()
{
    Rotate(false, "Rotate Gate Right");
}

// Appends a copy of the pattern to itself, doubling the length. Above 16 steps the copy would not
// fit, so nothing happens.
void TranceGateSequencerEditor::Duplicate()
{
    if (mCount > 16 || mLength > 16)
        return;
    const auto n = static_cast<std::size_t>(mLength);
    std::copy_n(mSteps.begin(), n, mSteps.begin() + static_cast<std::ptrdiff_t>(n));
    std::copy_n(mTies.begin(), n, mTies.begin() + static_cast<std::ptrdiff_t>(n));
    // Keeps the original's last step from joining the first step of the copy. This must follow the
    // copying, which reads the same entry.
    mTies[n - 1] = 0;
    // mCount is left alone here: OnParamValueChanged sees the new count differ from it and then
    // does the full rebuild.
    mLength = 2 * mLength;
    WritePattern("Duplicate Gate");
}

// Tests the single-step segments, not the merged ones, so a step inside a tied run can still be
// picked. Gives -1 off the segments.
int TranceGateSequencerEditor::StepAt(juce::Point<float> p) const
{
    for (int i = 0; i < mCount; ++i)
        if (mOwn[static_cast<std::size_t>(i)].contains(p, 1.0f))
            return i;
    return -1;
}

// The hole and the corners around the ring don't take the mouse.
bool TranceGateSequencerEditor::hitTest(int x, int y)
{
    return StepAt({static_cast<float>(x), static_cast<float>(y)}) >= 0;
}

int TranceGateSequencerEditor::StepAtAngle(const juce::MouseEvent& e) const
{
    const float twoPi = juce::MathConstants<float>::twoPi;
    // The angle runs clockwise from the top, in 0 to 2 pi. Distance from the centre plays no part,
    // so a drag keeps tracking after it leaves the ring. With 2 steps, a point straight right
    // gives pi / 2, step 0; straight left gives 3 pi / 2, step 1.
    const float theta = std::fmod(std::atan2(e.position.x - static_cast<float>(getWidth()) / 2.0f,
                                             static_cast<float>(getHeight()) / 2.0f - e.position.y)
                                      + twoPi,
                                  twoPi);
    for (int i = 0; i < mCount; ++i)
        if (mEndAngles[static_cast<std::size_t>(i)] >= theta)
            return i;
    // Reached when rounding leaves the last end angle just below theta.
    return mCount - 1;
}

void TranceGateSequencerEditor::mouseMove(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("TranceGateSequencerEditor::mouseMove", [&] {
        // During a drag mHovered is the step the stroke last entered, which mouseDrag compares
        // against.
        if (mDragMode != kNone)
            return;
        const int step = StepAt(e.position);
        const bool hovering = step >= 0;
        if (step != mHovered || hovering != mHovering)
            repaint();
        mHovering = hovering;
        if (hovering)
            mHovered = step;
    });
}

void TranceGateSequencerEditor::mouseExit(const juce::MouseEvent& /*e*/)
{
    if (mHovering)
        repaint();
    mHovering = false;
}

// A tie needs both its steps on, so switching step k off drops the joins on both sides: for k = 3,
// ties 2 and 3.
void TranceGateSequencerEditor::ClearTiesAround(int k)
{
    if (k > 0)
        mTies[static_cast<std::size_t>(k - 1)] = 0;
    mTies[static_cast<std::size_t>(k)] = 0;
}

void TranceGateSequencerEditor::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("TranceGateSequencerEditor::mouseDown", [&] {
        const int step = StepAt(e.position);
        mPressed = step;
        mRightButton = e.mods.isRightButtonDown();
        if (step < 0)
            return;
        const auto k = static_cast<std::size_t>(step);
        // The state before this press changes it. It decides between tie and paint in mouseDrag,
        // and whether a plain click switches the step off in mouseUp.
        mPressedOn = mSteps[k] != 0;
        mHovered = step;
        mHovering = true;
        bool changed = false;
        // A left press on a step that is on changes nothing yet, since it may become a tie drag;
        // mouseUp switches the step off if it was a click.
        if (mRightButton && mPressedOn)
        {
            mSteps[k] = 0;
            ClearTiesAround(step);
            changed = true;
        }
        else if (!mRightButton && !mPressedOn)
        {
            mSteps[k] = 1;
            changed = true;
        }
        if (changed)
        {
            Rebuild(false);
            WritePattern("Edit Gate");
        }
    });
}

// Applies the stroke to step k, just entered. A tie stroke joins k to the step it came from:
// entering 3 forwards from 2 sets tie 2, entering 1 backwards from 2 sets tie 1. Crossing between
// the last step and the first sets no tie.
void TranceGateSequencerEditor::Apply(int k, bool forwards)
{
    const auto i = static_cast<std::size_t>(k);
    if (mDragMode == kPaint)
        mSteps[i] = 1;
    else if (mDragMode == kErase)
    {
        mSteps[i] = 0;
        ClearTiesAround(k);
    }
    else
    {
        mSteps[i] = 1;
        if (forwards && k > 0)
            mTies[i - 1] = 1;
        else if (!forwards && k < mLength - 1)
            mTies[i] = 1;
    }
}

// Takes the stroke back from step p as the pointer leaves it. Moving backwards off p restores the
// tie before it, moving forwards the tie after it, which is the one Apply set on the way in.
void TranceGateSequencerEditor::Restore(int p, bool forwards)
{
    const auto i = static_cast<std::size_t>(p);
    mSteps[i] = mSnapshotSteps[i];
    if (mSnapshotSteps[i] == 0)
        ClearTiesAround(p);
    if (forwards)
        mTies[i] = p < mSnapshotLength - 1 && p < mLength - 1 ? mSnapshotTies[i] : 0;
    else if (p > 0)
        mTies[i - 1] = mSnapshotTies[i - 1];
    // mHovered is already the step being entered. Back at the pressed step the retreat is over,
    // and moving on in the same direction applies the tool again.
    if (mPressed >= 0 && mPressed == mHovered)
        mReversing = false;
}

void TranceGateSequencerEditor::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("TranceGateSequencerEditor::mouseDrag", [&] {
        if (mPressed < 0 || mCount <= 0)
            return;
        const int entered = StepAtAngle(e);
        const int previous = mHovered;
        mHovered = entered;
        mHovering = true;
        // Neighbours wrap around the ring: with 8 steps, going backwards from 0 enters 7. With 2
        // steps both tests hold, and the move counts as forwards.
        const bool backwards = entered == (previous - 1 + mCount) % mCount;
        const bool forwards = entered == (previous + 1) % mCount;
        // A jump over one or more steps edits nothing, but mHovered has already moved, so the
        // stroke goes on from there.
        if (previous < 0 || entered == previous || (!backwards && !forwards))
            return;
        if (mDragMode == kNone)
        {
            mDragMode = mRightButton ? kErase : mPressedOn ? kTie : kPaint;
            mReversing = false;
            mForwards = forwards;
            // Taken after mouseDown's own change, so retreating doesn't undo the press itself.
            mSnapshotLength = mLength;
            mSnapshotSteps = mSteps;
            mSnapshotTies = mTies;
            Apply(entered, forwards);
        }
        else
        {
            if (forwards != mForwards)
            {
                // A turn switches between applying and taking back. Press 2, drag to 4, return to
                // 3: step 4 and tie 3 go back to the snapshot, while step 3 keeps its edit until
                // the pointer leaves it.
                mForwards = forwards;
                mReversing = !mReversing;
                if (mReversing)
                    Restore(previous, forwards);
                else
                    Apply(entered, forwards);
            }
            else if (mReversing)
                Restore(previous, forwards);
            else
                Apply(entered, forwards);
        }
        Rebuild(false);
        WritePattern("Edit Gate");
    });
}

void TranceGateSequencerEditor::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("TranceGateSequencerEditor::mouseUp", [&] {
        // A click on a lit step, released on that same segment without having entered a neighbour,
        // switches it off.
        if (mDragMode == kNone && mPressed >= 0 && mPressedOn && !mRightButton
            && mOwn[static_cast<std::size_t>(mPressed)].contains(e.position, 1.0f))
        {
            mSteps[static_cast<std::size_t>(mPressed)] = 0;
            ClearTiesAround(mPressed);
            Rebuild(false);
            WritePattern("Edit Gate");
        }
        // Reset after the write above, since WritePattern uses both fields to tell whether a press
        // is in progress.
        mDragMode = kNone;
        mPressed = -1;
        mEdit.End();
    });
}

void TranceGateSequencerEditor::PaintBackground(juce::Graphics& g)
{
    DeclarativeUI::GuiBorder::Run("TranceGateSequencerEditor::PaintBackground", [&] {
        juce::Graphics::ScopedSaveState state(g);
        // Removes a segment from the clip region: under the even-odd rule, the bounds plus the
        // segment cover everything except the segment. The merged runs are filled last and would
        // otherwise paint over the highlighted step.
        const auto cutOut = [&](const juce::Path& segment) {
            juce::Path outside;
            outside.addRectangle(getLocalBounds().toFloat());
            outside.addPath(segment);
            outside.setUsingNonZeroWinding(false);
            g.reduceClipRegion(outside);
        };
        // A playing step of 32 or more (or none) has no segment to mark.
        if (mPlaying >= 0 && mPlaying < mCount)
        {
            const auto k = static_cast<std::size_t>(mPlaying);
            g.setColour(mSteps[k] != 0 ? mColours.currentOn : mColours.currentOff);
            g.fillPath(mOwn[k]);
            cutOut(mOwn[k]);
        }
        // The playing colour wins when the pointer is over the playing step.
        if (mHovering && mHovered >= 0 && mHovered < mCount && mHovered != mPlaying)
        {
            const auto k = static_cast<std::size_t>(mHovered);
            g.setColour(mSteps[k] != 0 ? mColours.hoverOn : mColours.hover);
            g.fillPath(mOwn[k]);
            cutOut(mOwn[k]);
        }
        for (int i = 0; i < kMaxSteps; ++i)
        {
            const auto k = static_cast<std::size_t>(i);
            // Empty for steps taken into an earlier run and for those past the count.
            if (mMerged[k].isEmpty())
                continue;
            g.setColour(mSteps[k] != 0 ? mColours.on : mColours.off);
            g.fillPath(mMerged[k]);
        }
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
