/*
 * Keeps a piano roll's grid in step with a flat list of float parameters, in which each step has a
 * fixed number of note slots. ReadStepFromParameters rebuilds one column of the grid from its
 * slots, and CommitToParameters writes the whole grid back. While a commit runs, mCommitting makes
 * OnParamValueChanged queue the changed steps, and they are re-read once the writing is done. Row
 * 0 is the highest pitch, and a commit fills slots from the lowest note up. The signal and slot
 * registered here name a note by step and slot, with -1, -1 for none.
 */
#include "Widgets/Sequencers/PianoRollWithFloatParams.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>
#include <xml_tools.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kFloatRollSource = "widgets/PianoRollWithFloatParams";

// The range is tested before the cast because converting a double that does not fit an int is
// undefined. Fractions are cut, so 6.9 counts as 6.
int FloatRollCount(const NodeAttributes& a, const char* name, int fallback)
{
    const double v = a.Number(name, fallback);
    // Not a number or out of the integers: refused by the ceilings that follow.
    return std::isfinite(v) && std::abs(v) < 2147483647.0 ? static_cast<int>(v) : -1;
}

} // namespace

// These positions must follow the order of ExpectedNames. With 64 steps and 6 slots, l is 384:
// pitches start at 3, lengths at 387, velocities at 771 and step states at 1155, then track length
// is 1219, on/off 1220 and the count 1221.
PianoRollWithFloatParams::ParamsIdx PianoRollWithFloatParams::ParamsIdx::For(int steps, int slots)
{
    const int l = steps * slots;
    ParamsIdx idx;
    idx.firstPitch = 3;
    idx.firstLength = 3 + l;
    idx.firstVelocity = 3 + 2 * l;
    idx.firstStepState = 3 + 3 * l;
    idx.trackLength = 3 + 3 * l + steps;
    idx.onOff = 4 + 3 * l + steps;
    idx.paramCount = 5 + 3 * l + steps;
    return idx;
}

// A name's place in this list is its parameter index. Steps form the outer loop and slots the
// inner one, so with 6 slots Pitch_S1_I0 is at 9; OnParamValueChanged relies on this to get from
// an index back to a step.
std::vector<std::string> PianoRollWithFloatParams::ExpectedNames(int steps, int slots)
{
    std::vector<std::string> names = {"IsRunning", "PositionPointerCurrentStep", "PositionPointerInStep"};
    for (const char* kind : {"Pitch", "Length", "Velocity"})
        for (int s = 0; s < steps; ++s)
            for (int i = 0; i < slots; ++i)
                names.push_back(std::string(kind) + "_S" + std::to_string(s) + "_I" + std::to_string(i));
    for (int s = 0; s < steps; ++s)
        names.push_back("StepState_S" + std::to_string(s));
    names.emplace_back("TrackLength");
    names.emplace_back("OnOff");
    return names;
}

// mIdx is computed from mSlots, and members are initialised in declaration order, so mSlots has to
// be declared before mIdx.
PianoRollWithFloatParams::PianoRollWithFloatParams(const std::string& name,
                                                   const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                                                   int rows, int steps, int slots, SOptions options)
    : PianoRoll(name, parameters, rows, steps, options), mSlots(std::max(slots, 0)),
      mIdx(ParamsIdx::For(mSteps, mSlots))
{
    for (int role = 0; role < 9; ++role)
        if (!IsBound(role))
            throw CException("Piano Roll : unable to find mandatory parameter : IsRunning, PositionPointerCurrentStep, "
                             "PositionPointerInStep, Pitch_S_x_Ix, Length_S_x_Ix, and Velocity_S_x_Ix",
                             kFloatRollSource, __LINE__);
    mHasParam1 = mHasParam2 = true;
    mTrackLengthRole = mIdx.trackLength;
    // PaintNotes takes the value mapping of this one parameter for the labels of all notes.
    mParam1Role = mIdx.firstPitch;
    const auto rowsCount = static_cast<std::uint32_t>(mRows);
    const auto stepsCount = static_cast<std::uint32_t>(mSteps);
    mLengths.Size(rowsCount, stepsCount);
    mParam1Grid.Size(rowsCount, stepsCount);
    mParam2Grid.Size(rowsCount, stepsCount);
    std::fill(mParam1Grid.values.begin(), mParam1Grid.values.end(), 1.0f);
    std::fill(mParam2Grid.values.begin(), mParam2Grid.values.end(), 0.8f);
    Initialize();
}

PianoRollWithFloatParams::~PianoRollWithFloatParams() = default;

// The counts are checked before the name list is built from them. The options are set before
// LoadParameters because ReadStepFromParameters depends on mPitchReset, halfSteps and resetParam2.
std::unique_ptr<PianoRollWithFloatParams> PianoRollWithFloatParams::Create(const rapidxml::xml_node<>& node,
                                                                           const std::string& name,
                                                                           DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(node, shared);
    const int rows = FloatRollCount(a, "rows-count", 128);
    const int steps = FloatRollCount(a, "steps-count", 64);
    const int slots = FloatRollCount(a, "max-steps-per-column", 6);
    // Each step and slot is three parameters: the ceilings keep the name list and the grids sized
    // as a description can mean them.
    if (rows < 0 || rows > kMaxRows || steps < 0 || steps > kMaxSteps || slots < 0 || slots > kMaxRows)
        throw CException("Piano Roll : rows-count must be 0.." + std::to_string(kMaxRows) + ", steps-count 0.."
                             + std::to_string(kMaxSteps) + " and max-steps-per-column 0.." + std::to_string(kMaxRows),
                         kFloatRollSource, __LINE__);
    DeclarativeUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    parameters.mExpectedNames = ExpectedNames(steps, slots);
    SOptions options;
    if (const rapidxml::xml_attribute<>* edit = node.first_attribute("edit"))
        options.edit = ParseXmlBool(edit->value(), name, "edit");
    auto roll = std::make_unique<PianoRollWithFloatParams>(name, parameters, rows, steps, slots, options);
    roll->ReadOptionsFromXML(node, shared);
    // Set after ReadOptionsFromXML so that the slot count wins: a column has no parameters for
    // more notes than that.
    roll->mBehaviour.maxStepsPerColumn = roll->mSlots;
    roll->mPitchReset = a.Bool("PitchReset", true);
    roll->LoadParameters();
    return roll;
}

bool PianoRollWithFloatParams::RegisterSignalImpl(const std::string& name)
{
    // The string must be matched exactly as spelled here; other names go to the base class.
    if (name != "CurentNoteChanged")
        return PianoRoll::RegisterSignalImpl(name);
    mNoteChanged = CreateSignal<void(int, int)>(name);
    return true;
}

bool PianoRollWithFloatParams::RegisterSlotImpl(const std::string& name)
{
    if (name != "SetEditedNote")
        return PianoRoll::RegisterSlotImpl(name);
    CreateSlot<void(int, int)>(name, [this](int step, int slot) {
        DeclarativeUI::GuiBorder::Run("PianoRollWithFloatParams SetEditedNote", [&] { SetEditedNote(step, slot); });
    });
    return true;
}

// Clears the column first, so notes that have left the parameters also leave the grid, then places
// one note per usable slot. If two slots hold the same pitch, the later one overwrites the
// earlier.
void PianoRollWithFloatParams::ReadStepFromParameters(int step)
{
    if (step < 0 || step >= mSteps)
        return;
    const auto value = [this](int position) {
        return IsBound(position) ? GetParameterControllerAt(static_cast<std::size_t>(position))->GetValue() : 0.0f;
    };
    // An unbound position gives -1, which makes the loop below skip a pitch slot and treat a
    // length as index 0.
    const auto index = [this](int position) {
        return IsBound(position) ? GetParameterControllerAt(static_cast<std::size_t>(position))->GetDiscreteIndex() : -1;
    };
    // Cells without a note take the velocity of slot 0, unless resetParam2 asks for 0.
    const float velocity0 = mSlots > 0 ? value(Position(mIdx.firstVelocity, step, 0)) : 0.0f;
    for (int r = 0; r < mRows; ++r)
    {
        mLengths.Set(r, step, 0.0f);
        if (mPitchReset)
            mParam1Grid.Set(r, step, 1.0f);
        mParam2Grid.Set(r, step, mBehaviour.resetParam2 ? 0.0f : velocity0);
    }
    // Written as a negated comparison so that NaN also counts as off. The column then stays empty
    // whatever its slots hold.
    if (!(value(mIdx.firstStepState + step) > 0.5f))
        return;
    for (int i = 0; i < mSlots; ++i)
    {
        // Indices outside the rows are not notes. CommitToParameters puts 1.0 in unused slots,
        // which lies above the highest note value, (mRows - 1) / mRows.
        const int n = index(Position(mIdx.firstPitch, step, i));
        if (n < 0 || n > mRows - 1)
            continue;
        // Lengths are stored from zero: index 3 means 4 steps, or 2 steps when halfSteps is on.
        const int d = std::max(index(Position(mIdx.firstLength, step, i)), 0);
        // Turns pitch into row: with 128 rows, note 60 lies in row 67.
        const int r = mRows - 1 - n;
        const float length = mBehaviour.halfSteps ? static_cast<float>(d + 1) * 0.5f : static_cast<float>(d + 1);
        // A note may not run past the last step: every operation walks the cells it covers.
        mLengths.Set(r, step, std::min(length, static_cast<float>(mSteps - step)));
        mParam1Grid.Set(r, step, mRows == 0 ? 0.0f : static_cast<float>(n) / static_cast<float>(mRows));
        mParam2Grid.Set(r, step, std::clamp(value(Position(mIdx.firstVelocity, step, i)), 0.0f, 1.0f));
    }
}

void PianoRollWithFloatParams::DropEdit()
{
    ResetEditState();
    mSelectedStep = {};
    mEditedSlot = {-1, -1};
    mSelection.clear();
    repaint();
}

// Sorts a change by its index: the first three go to the base class, on/off and track length are
// handled directly, and the rest rebuild the step they belong to.
void PianoRollWithFloatParams::OnParamValueChanged(std::uint32_t paramId)
{
    DeclarativeUI::GuiBorder::Run("PianoRollWithFloatParams::OnParamValueChanged", [&] {
        const int b = GetParamIdxFromId(paramId);
        if (b < 0)
            return;
        if (b <= mIdx.positionInStep)
        {
            PianoRoll::OnParamValueChanged(paramId);
            return;
        }
        DeclarativeUI::IParameterController& c = *GetParameterControllerAt(static_cast<std::size_t>(b));
        if (b == mIdx.onOff)
            mOn = c.GetValue() >= 0.5f;
        else if (b == mIdx.trackLength)
            ReadTrackLength(c);
        else
        {
            const int l = mSteps * mSlots;
            // The remainder folds the pitch, length and velocity blocks onto one, and the division
            // drops the slot. With 64 steps and 6 slots, index 400 gives 397 % 384 = 13, so step
            // 2. The max calls prevent division by zero when there are no steps or slots.
            const int step = b < mIdx.firstStepState ? ((b - mIdx.firstPitch) % std::max(l, 1)) / std::max(mSlots, 1)
                                                     : b - mIdx.firstStepState;
            // Re-reading now would clear a column whose notes may not all be written yet, so the
            // step is noted once and left for the end of CommitToParameters.
            if (mCommitting)
            {
                if (std::find(mStaleSteps.begin(), mStaleSteps.end(), step) == mStaleSteps.end())
                    mStaleSteps.push_back(step);
                return;
            }
            ReadStepFromParameters(step);
        }
        // If the edited cell no longer holds a note, the edit and the selection are dropped.
        // Below, a single vanished note is enough to clear the whole selection.
        if (!(mEditedRow == -1 && mEditedStep == -1) && mLengths.At(mEditedRow, mEditedStep) <= 0.0f)
            DropEdit();
        if (std::any_of(mSelection.begin(), mSelection.end(),
                        [this](const Cell& n) { return mLengths.At(n.row, n.step) <= 0.0f; }))
            mSelection.clear();
        repaint();
    });
}

void PianoRollWithFloatParams::CommitToParameters()
{
    mCommitting = true;
    const float top = static_cast<float>(mRows);
    for (int s = 0; s < mSteps; ++s)
    {
        int slot = 0;
        // j counts pitches from the bottom row upwards, so slots are filled in rising pitch, the
        // order SlotOf assumes. Once the slots run out, higher notes in the column are not
        // written.
        for (int j = 0; j < mRows && slot < mSlots; ++j)
        {
            const int r = mRows - 1 - j;
            const float length = mLengths.At(r, s);
            if (length <= 0.0f)
                continue;
            mParam1Grid.Set(r, s, top == 0.0f ? 0.0f : static_cast<float>(j) / top);
            // The inverse of the length rule in ReadStepFromParameters: 4 whole steps give 3, and
            // so do 2 steps when halfSteps is on.
            const float d = std::trunc(mBehaviour.halfSteps ? 2.0f * length - 1.0f : length - 1.0f);
            WriteValue(Position(mIdx.firstLength, s, slot), d * (1.0f / 127.0f));
            WriteValue(Position(mIdx.firstPitch, s, slot), mParam1Grid.At(r, s));
            WriteValue(Position(mIdx.firstVelocity, s, slot), mParam2Grid.At(r, s));
            ++slot;
        }
        // Only the pitch of unused slots is reset; their length and velocity parameters keep their
        // old values.
        if (mPitchReset)
            for (int i = slot; i < mSlots; ++i)
                WriteValue(Position(mIdx.firstPitch, s, i), 1.0f);
        WriteValue(mIdx.firstStepState + s, slot > 0 ? 1.0f : 0.0f);
    }
    WriteTrackLength();
    // Has to be cleared before the queued steps are read, and only after the last write, the track
    // length.
    mCommitting = false;
    std::vector<int> stale;
    // Swapping empties the queue before any re-reading starts. The re-read columns then show what
    // the parameters hold.
    stale.swap(mStaleSteps);
    for (const int s : stale)
        ReadStepFromParameters(s);
}

// Higher row numbers are lower pitches, so counting the notes in the rows below gives the slot. In
// a step with notes 48, 60 and 64, note 60 has one below it and is slot 1.
int PianoRollWithFloatParams::SlotOf(int row, int step) const
{
    int k = 0;
    for (int r = row + 1; r < mRows; ++r)
        if (mLengths.At(r, step) > 0.0f)
            ++k;
    return k;
}

void PianoRollWithFloatParams::EmitNote(int step, int slot)
{
    SignalSlotOwner::Emit("PianoRollWithFloatParams CurentNoteChanged", mNoteChanged, step, slot);
}

// Listeners get -1, -1 first and then the current note or notes, so they can drop the old ones. A
// single note at step 5 arrives as -1, -1 followed by 5 and its slot.
void PianoRollWithFloatParams::NotifyEditedStep()
{
    PianoRoll::NotifyEditedStep();
    EmitNote(-1, -1);
    const auto announce = [this](int row, int step) {
        if (row < 0 || step < 0)
        {
            if (mEditedSlot != std::pair{-1, -1})
            {
                mEditedSlot = {-1, -1};
                EmitNote(-1, -1);
            }
            return;
        }
        // A cell whose note is gone is not announced.
        if (mLengths.At(row, step) > 0.0f)
            EmitNote(step, SlotOf(row, step));
    };
    if (mSelection.empty())
    {
        if (!(mEditedRow == -1 && mEditedStep == -1))
            announce(mEditedRow, mEditedStep);
        return;
    }
    EmitNote(-1, -1);
    for (const Cell& n : mSelection)
        announce(n.row, n.step);
}

// Changes the velocity grid, param2, despite its name, and leaves the parameters untouched.
void PianoRollWithFloatParams::DragParam1(int row, int step, float delta)
{
    if (!mParam2Grid.Holds(row, step))
        return;
    // A negative value means no start is stored yet. Since delta counts from that start, clamping
    // loses nothing: from 0.8, a delta of 0.3 gives 1.0 and going back to 0.1 gives 0.9.
    if (mParam2DragStart < 0.0f)
        mParam2DragStart = mParam2Grid.At(row, step);
    // The value goes to each whole step the note covers, so a length of 2.5 sets two cells.
    const int c = static_cast<int>(mLengths.At(row, step));
    const float v = std::min(1.0f, std::max(0.0f, mParam2DragStart + delta));
    for (int k = 0; k < c; ++k)
        mParam2Grid.Set(row, step + k, v);
    repaint();
}

juce::Colour PianoRollWithFloatParams::VelocityColour(juce::Colour steps, float velocity)
{
    return juce::Colour::fromHSV(steps.getHue(), std::min(1.0f, steps.getSaturation() * (0.4f + 0.6f * velocity)),
                                 steps.getBrightness(), steps.getFloatAlpha());
}

juce::Colour PianoRollWithFloatParams::GetVelocityColour(float velocity) const
{
    return VelocityColour(mLook.steps, velocity);
}

// Makes the note in a given slot the edited one. Out-of-range or unbound input leaves the current
// edit as it is; only -1, -1 clears it.
void PianoRollWithFloatParams::SetEditedNote(int step, int slot)
{
    if (step == -1 && slot == -1)
    {
        DropEdit();
        return;
    }
    if (step < 0 || step >= mSteps || slot < 0 || slot >= mSlots)
        return;
    const int position = Position(mIdx.firstPitch, step, slot);
    if (!IsBound(position))
        return;
    const int n = GetParameterControllerAt(static_cast<std::size_t>(position))->GetDiscreteIndex();
    if (n < 0 || n > mRows - 1)
        return;
    const int r = mRows - 1 - n;
    mEditedRow = r;
    mEditedStep = step;
    // Equal values mean no length change is pending. If the cell is empty both are 0, and
    // PaintEditedNotes draws no outline.
    mLengthAtPress = mCurrentLength = mLengths.At(r, step);
    mEditedSlot = {step, slot};
    mSelectedStep = {r, step};
    repaint();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
