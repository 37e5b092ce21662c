/*
 * Holds a grid of note lengths, one cell per row and step, with up to two value grids beside it,
 * and keeps them in line with the bound parameters. Create builds the widget in a fixed order:
 * size checks, start values, XML options, then the first load. Parameter changes enter through
 * OnParamValueChanged, which picks a reader by role; the readers clean the stored floats before
 * they reach the grids. Slots go the other way: they change cells, CommitToParameters writes the
 * blocks that differ, and EndEdit closes the edit session those writes share.
 */
#include "Widgets/Sequencers/PianoRoll.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>
#include <xml_tools.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kStepRollSource = "widgets/PianoRoll";

// A stored value that is no number, or lies outside what the grid can show, would reach integer
// conversions and loops of the editing and the painting: lengths become 0..the steps left in the
// row, values 0..1.
float StepRollSafeLength(float v, int stepsLeft)
{
    // Infinity is treated like NaN and gives 0, not the longest length. With 2 steps left a length
    // of 5 becomes 2, and a negative one becomes 0.
    return std::isfinite(v) && v > 0.0f ? std::min(v, static_cast<float>(stepsLeft)) : 0.0f;
}

float StepRollSafeValue(float v)
{
    // The finite test has to come first, because std::clamp does not turn a NaN into a number.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// Both indices are zero-based and there is no space: row 2, step 5 gives "[2,5]".
std::string StepRollStepInfo(int row, int step)
{
    return "[" + std::to_string(row) + "," + std::to_string(step) + "]";
}

} // namespace

// Drops the old contents and sets every cell to 0. The product is taken in size_t so that it
// cannot wrap in 32 bits. With zero rows or columns the vector is empty, and Holds then refuses
// every cell.
void PianoRoll::Grid::Size(std::uint32_t r, std::uint32_t c)
{
    rows = r;
    columns = c;
    values.assign(static_cast<std::size_t>(r) * c, 0.0f);
}

// The sign tests must stay ahead of the casts: -1 cast to unsigned is a huge number, and the range
// tests are meant for indices known to be non-negative.
bool PianoRoll::Grid::Holds(int row, int step) const
{
    return row >= 0 && step >= 0 && static_cast<std::uint32_t>(row) < rows && static_cast<std::uint32_t>(step) < columns
           && !values.empty();
}

// Cells are stored row by row: with 32 columns, row 2, step 5 is at 5 + 32 * 2 = 69. A cell
// outside the grid reads as 0, which for the length grid means no note.
float PianoRoll::Grid::At(int row, int step) const
{
    return Holds(row, step) ? values[static_cast<std::size_t>(step) + static_cast<std::size_t>(columns) * static_cast<std::size_t>(row)] : 0.0f;
}

// A write outside the grid, or to a grid that was never sized, is dropped silently. Set must use
// the same index formula as At.
void PianoRoll::Grid::Set(int row, int step, float v)
{
    if (Holds(row, step))
        values[static_cast<std::size_t>(step) + static_cast<std::size_t>(columns) * static_cast<std::size_t>(row)] = v;
}

// The position in this list is the role number: the error messages look names up by role, and
// Create passes the list on as the expected parameter names. Reordering it without the role
// constants would pair names with the wrong roles.
const std::vector<std::string>& PianoRoll::RoleNames()
{
    static const std::vector<std::string> names = {
        "IsRunning",     "PositionPointerCurrentStep", "PositionPointerInStep", "SequencerState", "SequencerParam1State",
        "SequencerParam2State", "TrackLength",           "SequencerPolyrhythm",   "OnOff"};
    return names;
}

// Negative counts become 0, so the casts to unsigned below cannot produce huge grids. Only the
// length grid is sized here; the two value grids stay empty until CheckDataParamSize finds their
// parameter bound.
PianoRoll::PianoRoll(const std::string& name, const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                     int rows, int steps, SOptions options)
    : SmartComponent(name), IViewControlledWithParamList(parameters.mAttributes.mGenerator, parameters),
      mRows(std::max(rows, 0)), mSteps(std::max(steps, 0)), mOptions(options)
{
    mLengths.Size(static_cast<std::uint32_t>(mRows), static_cast<std::uint32_t>(mSteps));
    // The row count is the starting limit, so a column may be filled completely unless the XML
    // sets a lower one.
    mBehaviour.maxStepsPerColumn = mRows;
    mHasParam1 = IsBound(kParam1);
    mHasParam2 = IsBound(kParam2);
}

PianoRoll::~PianoRoll()
{
    // Closes an edit that is still open when the widget is destroyed.
    mSession.End();
}

std::unique_ptr<PianoRoll> PianoRoll::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    parameters.mExpectedNames = RoleNames();
    // The fallback covers only a missing attribute. std::atoi gives 0 for text that does not start
    // with a number, and 0 passes the range check below; "16x" gives 16.
    const auto plain = [&node](const char* attribute, int fallback) {
        const rapidxml::xml_attribute<>* a = node.first_attribute(attribute);
        return a == nullptr ? fallback : std::atoi(a->value());
    };
    const int rows = plain("rows-count", 4);
    const int steps = plain("steps-count", 32);
    // A negative count would turn into a huge unsigned one, and rows x steps x 4 bytes must stay a
    // size the grids can hold.
    if (rows < 0 || rows > kMaxRows || steps < 0 || steps > kMaxSteps)
        throw CException("Piano Roll : rows-count must be 0.." + std::to_string(kMaxRows) + " and steps-count 0.."
                             + std::to_string(kMaxSteps),
                         kStepRollSource, __LINE__);
    SOptions options;
    if (const rapidxml::xml_attribute<>* edit = node.first_attribute("edit"))
        options.edit = ParseXmlBool(edit->value(), name, "edit");
    auto roll = std::make_unique<PianoRoll>(name, parameters, rows, steps, options);
    // These four roles are required; the others may be absent, and the code that uses them tests
    // for that.
    for (const int role : {kIsRunning, kCurrentStep, kPositionInStep, kState})
        if (!roll->IsBound(role))
            throw CException("Piano Roll : unable to find mandatory parameter(s) : IsRunning, "
                             "PositionPointerCurrentStep, PositionPointerInStep, SequencerState",
                             kStepRollSource, __LINE__);
    roll->CheckGridSizes();
    if (roll->IsBound(kPolyrhythm))
    {
        if (!roll->IsBound(kTrackLength))
            throw CException("Piano Roll Polyrhythm : Parameter TrackLength mandatory", kStepRollSource, __LINE__);
        // With polyrhythm the listed parameters hold one float per row, not a single value: 4 rows
        // need 16 bytes.
        const std::uint32_t bytes = static_cast<std::uint32_t>(rows) * 4u;
        for (const int role : {kTrackLength, kCurrentStep, kPositionInStep})
            if (roll->GetParameterControllerAt(static_cast<std::size_t>(role))->GetDataSize() != bytes)
                throw CException("Piano Roll : Parameter " + RoleNames()[static_cast<std::size_t>(role)]
                                     + " expected size is " + std::to_string(bytes),
                                 kStepRollSource, __LINE__);
    }
    // Must run before LoadParameters: the readers compare a block's size with the size of these
    // vectors, so unsized vectors would make them refuse the stored data.
    roll->Initialize();
    roll->ReadOptionsFromXML(node, shared);
    roll->LoadParameters();
    return roll;
}

// Accepts any integer, so callers may pass a role without checking it. A role counts as unbound
// when it lies outside the entry list or its entry carries kNoParam.
bool PianoRoll::IsBound(int role) const
{
    if (role < 0 || static_cast<std::size_t>(role) >= GetNumEntries())
        return false;
    return GetParamIdFromIdx(role) != kNoParam;
}

// An unbound role returns without touching its grid, so an optional value grid stays empty and
// later reads and writes skip it. A bound one must hold exactly one 4-byte float per cell: 4 rows
// by 32 steps need 512 bytes. The size is computed in 64 bits so that it cannot wrap.
void PianoRoll::CheckDataParamSize(int role, Grid& grid)
{
    if (!IsBound(role))
        return;
    const std::uint64_t bytes = static_cast<std::uint64_t>(mRows) * static_cast<std::uint64_t>(mSteps) * 4u;
    if (GetParameterControllerAt(static_cast<std::size_t>(role))->GetDataSize() != bytes)
        throw CException("Piano Roll : Parameter " + RoleNames()[static_cast<std::size_t>(role)] + " expected size is "
                             + std::to_string(bytes),
                         kStepRollSource, __LINE__);
    grid.Size(static_cast<std::uint32_t>(mRows), static_cast<std::uint32_t>(mSteps));
}

void PianoRoll::CheckGridSizes()
{
    CheckDataParamSize(kState, mLengths);
    CheckDataParamSize(kParam1, mParam1Grid);
    CheckDataParamSize(kParam2, mParam2Grid);
}

// Start values until the parameters are read: every track runs over the full row, and -1 stands
// for no current step.
void PianoRoll::Initialize()
{
    mTrackLength.assign(static_cast<std::size_t>(mRows), static_cast<float>(mSteps));
    mCurrentStep.assign(static_cast<std::size_t>(mRows), -1.0f);
    mPositionInStep.assign(static_cast<std::size_t>(mRows), 0.0f);
}

void PianoRoll::LoadParameters()
{
    // While this flag is set, the polyrhythm case in OnParamValueChanged does not write back.
    // Otherwise a grid not read yet could overwrite its stored data with zeros.
    mLoading = true;
    RefreshAllParameters();
    mLoading = false;
}

// Each behaviour option is read with its present value as the fallback, so the defaults live in
// the members and not here.
void PianoRoll::ReadOptionsFromXML(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(node, shared);
    a.ReadColour("bg-dark", mLook.bgDark);
    a.ReadColour("bg-light", mLook.bgLight);
    a.ReadColour("col-inactive-color", mLook.inactive);
    a.ReadColour("lines-color", mLook.lines);
    a.ReadColour("steps-color", mLook.steps);
    a.ReadColour("edited-note-color", mLook.editedNote);
    a.ReadColour("track-length-color", mLook.trackLength);
    a.ReadColour("playback-line-color", mLook.playbackLine);
    Behaviour& b = mBehaviour;
    b.stepEdit = a.Bool("enable-step-edit", b.stepEdit);
    b.paramInStep = a.Bool("show-param-in-step", b.paramInStep);
    b.showSelectedStep = a.Bool("show-selected-step", b.showSelectedStep);
    b.param1AsNote = a.Bool("show-param1-as-note", b.param1AsNote);
    b.param2AsVelocity = a.Bool("show-param2-as-velocity", b.param2AsVelocity);
    b.resetParam2 = a.Bool("reset-param2", b.resetParam2);
    // The clamp comes before the cast because converting a double outside the float range is
    // undefined. NaN and infinity take the fallback.
    const auto number = [&a](const char* attribute, float fallback) {
        const double v = a.Number(attribute, fallback);
        return std::isfinite(v) ? static_cast<float>(std::clamp(v, -3.4028235e38, 3.4028235e38)) : fallback;
    };
    // The same guard for int: the value is clamped first, then the fraction is cut off, so 2.9
    // gives 2.
    const auto integer = [&a](const char* attribute, int fallback) {
        const double v = a.Number(attribute, fallback);
        return std::isfinite(v) ? static_cast<int>(std::clamp(v, -2147483647.0, 2147483647.0)) : fallback;
    };
    b.param1Default = number("param1-default-val", b.param1Default);
    b.param2Default = number("param2-default-val", b.param2Default);
    b.param1Sensitivity = number("param1-sensitivity", b.param1Sensitivity);
    b.param2Sensitivity = number("param2-sensitivity", b.param2Sensitivity);
    b.colourKeyRows = a.Bool("color-key-rows", b.colourKeyRows);
    b.keyRowsOffset = integer("color-key-rows-offset", b.keyRowsOffset);
    b.multiSelect = a.Bool("multi-select", b.multiSelect);
    b.freeDraw = a.Bool("free-draw", b.freeDraw);
    b.dragTopStep = a.Bool("enable-drag-top-step", b.dragTopStep);
    b.halfSteps = a.Bool("length-in-half-steps", b.halfSteps);
    b.maxStepsPerColumn = integer("max-steps-per-column", b.maxStepsPerColumn);
    b.deleteKey = a.Bool("enable-del-key", b.deleteKey);
    // Select-all has an effect only together with multi-select, so multiSelect must already have
    // been read.
    b.selectAll = b.multiSelect && a.Bool("enable-select-all", false);
    b.resizing = a.Bool("enable-notes-resizing", b.resizing);
    if (b.freeDraw && b.multiSelect)
        throw CException(getName().toStdString() + " : can't have both free-draw mode and multiselect",
                         kStepRollSource, __LINE__);
    // The limit starts at the row count, so a free-draw grid of two or more rows has to set
    // max-steps-per-column below 2 or it is rejected here.
    if (b.freeDraw && b.maxStepsPerColumn >= 2)
        throw CException(getName().toStdString() + " : can't be both polyphonic and free-draw mode", kStepRollSource,
                         __LINE__);
    // Keyboard focus is requested only when a key has something to do: deleting or selecting all.
    setWantsKeyboardFocus(b.deleteKey || b.selectAll);
}

// The signal types differ: note-on and current step carry an int, length and the two values a
// double, step info a string. A name not listed here is left to the base class.
bool PianoRoll::RegisterSignalImpl(const std::string& name)
{
    if (name == "CurrentEditedNoteOn")
        mNoteOn = CreateSignal<void(int)>(name);
    else if (name == "CurrentEditedLength")
        mLength = CreateSignal<void(double)>(name);
    else if (name == "CurrentEditedParam1")
        mParam1 = CreateSignal<void(double)>(name);
    else if (name == "CurrentEditedParam2")
        mParam2 = CreateSignal<void(double)>(name);
    else if (name == "CurrentEditedStepInfo")
        mStepInfo = CreateSignal<void(const std::string&)>(name);
    else if (name == "CurrentStepChanged")
        mStepChanged = CreateSignal<void(int)>(name);
    else
        return SmartComponent::RegisterSignalImpl(name);
    return true;
}

bool PianoRoll::RegisterSlotImpl(const std::string& name)
{
    // Wraps a slot so that its work runs inside GuiBorder::Run under the slot's own name. The
    // slot's int argument is ignored. The work and the name are captured by value because the
    // stored slot outlives this function's locals.
    const auto edited = [this](const std::string& slot, std::function<void(float)> work) {
        CreateSlot<void(int, float)>(slot, [work, slot](int, float v) {
            DeclarativeUI::GuiBorder::Run(slot.c_str(), [&] { work(v); });
        });
    };
    if (name == "CurrentEditedLengthChanged")
        edited(name, [this](float v) { SetEditedLength(v); });
    else if (name == "CurrentEditedParam1Changed")
        edited(name, [this](float v) { SetEditedParam(kParam1, v); });
    else if (name == "CurrentEditedParam2Changed")
        edited(name, [this](float v) { SetEditedParam(kParam2, v); });
    else if (name == "Param1TrackChanged")
        CreateSlot<void(double, int)>(name, [this](double v, int row) {
            // Here the int matters: it is the row, and it comes after the value.
            DeclarativeUI::GuiBorder::Run("Param1TrackChanged", [&] { SetParam1Track(v, row); });
        });
    else
        return SmartComponent::RegisterSlotImpl(name);
    return true;
}

// Sends the edited cell's state once on opening, so that listeners need not wait for the first
// edit.
void PianoRoll::OpenComponent()
{
    SmartComponent::OpenComponent();
    NotifyEditedStep();
}

// ---------------------------------------------------------------------------------------------
// Parameters.

void PianoRoll::WriteData(int role, const std::vector<float>& values)
{
    if (!IsBound(role))
        return;
    DeclarativeUI::IParameterController& c = *GetParameterControllerAt(static_cast<std::size_t>(role));
    const std::size_t bytes = values.size() * sizeof(float);
    const DeclarativeUI::IParameterController::DataView now = c.GetDataValue();
    // An identical block is not written. This lets CommitToParameters pass every grid after any
    // edit while only the changed ones reach the session. The comparison is by bytes, so 0.0 and
    // -0.0 count as different.
    if (now.mData != nullptr && now.mSize == bytes && std::memcmp(now.mData, values.data(), bytes) == 0)
        return;
    mSession.Write(c, "Edit Notes", [&] {
        const DataBlock block{values.data(), static_cast<std::uint32_t>(bytes)};
        SetParamDataById(static_cast<int>(GetParamIdFromIdx(role)), &block, false);
    });
}

void PianoRoll::WriteValue(int role, float value)
{
    if (!IsBound(role))
        return;
    DeclarativeUI::IParameterController& c = *GetParameterControllerAt(static_cast<std::size_t>(role));
    // The scalar counterpart of the byte comparison in WriteData: an equal value opens no edit.
    if (c.GetValue() == value)
        return;
    mSession.Write(c, "Edit Notes",
                   [&] { SetParamValueById(static_cast<int>(GetParamIdFromIdx(role)), false, value); });
}

// Callers run this after CommitToParameters; the writes made before it go through the same
// session.
void PianoRoll::EndEdit()
{
    mSession.End();
}

// Writes whole grids, not single cells, so a caller only has to change the grids first. A grid
// without cells has nothing to store.
void PianoRoll::CommitToParameters()
{
    if (mRows == 0 || mSteps == 0)
        return;
    WriteData(kState, mLengths.values);
    if (mHasParam1)
        WriteData(kParam1, mParam1Grid.values);
    if (mHasParam2)
        WriteData(kParam2, mParam2Grid.values);
    WriteTrackLength();
}

void PianoRoll::WriteTrackLength()
{
    if (!IsBound(mTrackLengthRole) || mTrackLength.empty())
        return;
    // A data parameter takes one length per row. A plain one takes only row 0's length, scaled so
    // that 1 step is 0 and the full row is 1: with 32 steps a length of 17 gives 16 / 31, about
    // 0.52. A single-step grid is handled apart because the divisor would be 0.
    if (GetParameterControllerAt(static_cast<std::size_t>(mTrackLengthRole))->IsDataParameter())
        WriteData(mTrackLengthRole, mTrackLength);
    else
        WriteValue(mTrackLengthRole, mSteps == 1 ? 0.0f : (mTrackLength[0] - 1.0f) / static_cast<float>(mSteps - 1));
}

// Returns whether a repaint is needed. The data branch always says yes, even when a block of the
// wrong size was ignored and the old lengths stay.
bool PianoRoll::ReadTrackLength(const DeclarativeUI::IParameterController& c)
{
    if (c.IsDataParameter())
    {
        const DeclarativeUI::IParameterController::DataView data = c.GetDataValue();
        if (data.mData != nullptr && data.mSize == mTrackLength.size() * sizeof(float))
            std::memcpy(mTrackLength.data(), data.mData, data.mSize);
        // A stored length that is no number or lies past the grid would reach the painting's
        // integer conversions.
        for (float& v : mTrackLength)
            v = std::isfinite(v) ? std::clamp(v, 0.0f, static_cast<float>(mSteps)) : static_cast<float>(mSteps);
        return true;
    }
    // The discrete index counts from 0 and the length from 1, so index 15 means 16 steps. The
    // result is limited to the grid's width and applied to every row.
    const float v = std::min(static_cast<float>(c.GetDiscreteIndex() + 1), static_cast<float>(mSteps));
    if (std::all_of(mTrackLength.begin(), mTrackLength.end(), [v](float t) { return t == v; }))
        return false;
    std::fill(mTrackLength.begin(), mTrackLength.end(), v);
    return true;
}

void PianoRoll::ReadGrid(int role, Grid& grid, bool lengths)
{
    if (grid.Empty())
        return;
    const DeclarativeUI::IParameterController::DataView data = GetParameterControllerAt(static_cast<std::size_t>(role))
                                                                   ->GetDataValue();
    // A block of another size than the grid's would be read past its end or leave it half old:
    // the grid keeps what it shows.
    if (data.mData == nullptr || data.mSize != grid.values.size() * sizeof(float))
        return;
    std::memcpy(grid.values.data(), data.mData, data.mSize);
    // Cleans each cell after the raw copy. A length is limited by its own position: in a 32-step
    // row, 5 at step 30 becomes 2. The parameter keeps its stored bytes here; the next
    // CommitToParameters sees the difference and writes the cleaned grid.
    for (int r = 0; r < mRows; ++r)
        for (int s = 0; s < mSteps; ++s)
        {
            const float v = grid.At(r, s);
            grid.Set(r, s, lengths ? StepRollSafeLength(v, mSteps - s) : StepRollSafeValue(v));
        }
}

// True when the vector changed.
bool PianoRoll::ReadPositions(int role, std::vector<float>& into, bool asStep)
{
    DeclarativeUI::IParameterController& c = *GetParameterControllerAt(static_cast<std::size_t>(role));
    // The new positions are built in a copy, so a refused block leaves the old ones intact and the
    // two can be compared at the end.
    std::vector<float> next = into;
    if (c.IsDataParameter())
    {
        const DeclarativeUI::IParameterController::DataView data = c.GetDataValue();
        if (data.mData == nullptr || data.mSize != into.size() * sizeof(float))
            return false;
        std::memcpy(next.data(), data.mData, data.mSize);
    }
    else
    {
        // A plain parameter holds a 0..1 fraction. As a step it is scaled to the last index: 0.5
        // with 32 steps gives 15.5, and every row gets the same value.
        const float v = asStep ? static_cast<float>(std::max(mSteps - 1, 0)) * c.GetValue() : c.GetValue();
        std::fill(next.begin(), next.end(), v);
    }
    // This must precede the comparison: NaN never equals itself, so a stored NaN would be reported
    // as a change every time.
    for (float& v : next)
        if (!std::isfinite(v))
            v = asStep ? -1.0f : 0.0f;
    if (next == into)
        return false;
    into = std::move(next);
    return true;
}

// The cast drops the fraction, so 15.5 is sent as step 15; -1 is sent unchanged.
void PianoRoll::EmitStep(float step)
{
    SignalSlotOwner::Emit("PianoRoll CurrentStepChanged", mStepChanged, static_cast<int>(step));
}

void PianoRoll::OnParamValueChanged(std::uint32_t paramId)
{
    DeclarativeUI::GuiBorder::Run("PianoRoll::OnParamValueChanged", [&] {
        int role = -1;
        // The entry index is the role, and the first entry with a matching id wins.
        for (std::size_t i = 0; i < GetNumEntries() && role < 0; ++i)
            if (GetParamIdFromIdx(static_cast<int>(i)) == paramId)
                role = static_cast<int>(i);
        if (role < 0 || role > kOnOff)
            return;
        DeclarativeUI::IParameterController& c = *GetParameterControllerAt(static_cast<std::size_t>(role));
        switch (role)
        {
        case kIsRunning: mRunning = c.GetValue() >= 0.5f; break;
        case kCurrentStep:
            // Returning here also skips the repaint at the end, so an unchanged position costs no
            // drawing.
            if (!ReadPositions(role, mCurrentStep, true))
                return;
            // Listeners get row 0's step only, even when each row has its own position.
            if (!mCurrentStep.empty())
                EmitStep(mCurrentStep[0]);
            break;
        case kPositionInStep:
            if (!ReadPositions(role, mPositionInStep, false))
                return;
            break;
        case kState:
            ReadGrid(role, mLengths, true);
            // The note under edit may be gone or different in the new grid, so the offsets and
            // lengths of the old one must not be used again.
            ResetEditState();
            break;
        case kParam1: ReadGrid(role, mParam1Grid, false); break;
        case kParam2: ReadGrid(role, mParam2Grid, false); break;
        case kTrackLength:
            if (!ReadTrackLength(c))
                return;
            break;
        case kPolyrhythm:
            mPolyrhythm = c.GetValue() >= 0.5f;
            // Leaving polyrhythm gives every row the longest track: 8, 16, 12 and 4 all become 16.
            if (!mPolyrhythm && !mTrackLength.empty())
                std::fill(mTrackLength.begin(), mTrackLength.end(),
                          *std::max_element(mTrackLength.begin(), mTrackLength.end()));
            if (!mLoading)
            {
                CommitToParameters();
                EndEdit();
            }
            break;
        // The range check above leaves only kOnOff for this case.
        default: mOn = c.GetValue() >= 0.5f; break;
        }
        repaint();
    });
}

// A row and step of -1 mean that no cell is under edit. The selected and hovered cells are not
// touched.
void PianoRoll::ResetEditState()
{
    mEditedRow = -1;
    mEditedStep = -1;
    mDragStepOffset = 0;
    mDragEndOffset = 0;
    mDragRowOffset = 0;
    mLengthAtPress = 0.0f;
    mCurrentLength = 0.0f;
}

void PianoRoll::NotifyEditedStep()
{
    // Without rows or steps the upper bounds of the clamps below would be -1, under the lower
    // bound 0, which std::clamp does not allow.
    if (mRows == 0 || mSteps == 0)
    {
        SignalSlotOwner::Emit("PianoRoll CurrentEditedNoteOn", mNoteOn, 0);
        return;
    }
    // The drag offsets give the cell where the note is now. With no cell under edit, -1 is clamped
    // to 0, so cell [0,0] is reported.
    const int row = std::clamp(mEditedRow + mDragRowOffset, 0, mRows - 1);
    const int step = std::clamp(mEditedStep + mDragStepOffset, 0, mSteps - 1);
    SignalSlotOwner::Emit("PianoRoll CurrentEditedStepInfo", mStepInfo, StepRollStepInfo(row, step));
    const float length = mLengths.At(row, step);
    // An empty cell sends note-on 0 and nothing further, so length and value listeners keep what
    // they last received.
    if (length <= 0.0f)
    {
        SignalSlotOwner::Emit("PianoRoll CurrentEditedNoteOn", mNoteOn, 0);
        return;
    }
    SignalSlotOwner::Emit("PianoRoll CurrentEditedNoteOn", mNoteOn, 1);
    // The length is sent as a fraction of the whole row: 8 of 32 steps is 0.25. SetEditedLength
    // takes the same scale.
    SignalSlotOwner::Emit("PianoRoll CurrentEditedLength", mLength,
                          static_cast<double>(length) / static_cast<double>(mSteps));
    if (mHasParam1)
        SignalSlotOwner::Emit("PianoRoll CurrentEditedParam1", mParam1, static_cast<double>(mParam1Grid.At(row, step)));
    if (mHasParam2)
        SignalSlotOwner::Emit("PianoRoll CurrentEditedParam2", mParam2, static_cast<double>(mParam2Grid.At(row, step)));
}

juce::Colour PianoRoll::GetVelocityColour(float v) const
{
    // The value sets only the opacity of the steps colour: 0.5 gives 127.5, rounded to 128. The
    // ends are handled apart, so the alpha stays within 0..255.
    const int alpha = v <= 0.0f ? 0 : v >= 1.0f ? 255 : static_cast<int>(std::lround(v * 255.0f));
    return mLook.steps.withAlpha(static_cast<juce::uint8>(alpha));
}

// ---------------------------------------------------------------------------------------------
// Slots.

void PianoRoll::SetEditedLength(float fraction)
{
    // A selected cell takes precedence over the hovered one. A fraction that is not finite is
    // refused, leaving the note as it was.
    const Cell target = mSelectedStep.None() ? mHoveredStep : mSelectedStep;
    if (target.None() || !mLengths.Holds(target.row, target.step) || !std::isfinite(fraction))
        return;
    // The note may not run past the row's last step.
    const float length = std::clamp(fraction * static_cast<float>(mSteps), 0.0f,
                                    static_cast<float>(mSteps - target.step));
    mLengths.Set(target.row, target.step, length);
    // The lengths remembered for a drag follow the new value, so they do not keep the length from
    // before the slot ran.
    mLengthAtPress = mCurrentLength = length;
    CommitToParameters();
    EndEdit();
    repaint();
}

void PianoRoll::SetEditedParam(int role, float value)
{
    const Cell target = mSelectedStep.None() ? mHoveredStep : mSelectedStep;
    // Any role other than kParam1 is taken as the second value.
    Grid& grid = role == kParam1 ? mParam1Grid : mParam2Grid;
    if (target.None() || !(role == kParam1 ? mHasParam1 : mHasParam2) || !grid.Holds(target.row, target.step))
        return;
    // Unlike a length, a value that is not finite is not refused but stored as 0.
    grid.Set(target.row, target.step, StepRollSafeValue(value));
    CommitToParameters();
    EndEdit();
    repaint();
}

void PianoRoll::SetParam1Track(double value, int row)
{
    // A row outside the grid would write past the grid's end.
    if (!mHasParam1 || row < 0 || row >= mRows)
        return;
    // Sets every step of the row, including those without a note.
    for (int s = 0; s < mSteps; ++s)
        mParam1Grid.Set(row, s, StepRollSafeValue(static_cast<float>(value)));
    CommitToParameters();
    EndEdit();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
