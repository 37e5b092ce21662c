/*
 * Lets the user edit a list of notes by mouse, keys, slots and MIDI import, and stores it in the
 * data parameter. mCommitted is the list that edits start from, and mWorkingList is a preview that
 * drags and nudges rebuild from it; mWorking tells that the preview is current, and Settle adopts
 * it where a command builds on it. Changes are serialised into mBuffer, and the outermost Edit
 * writes them once as it ends. Listeners hear of new notes and ranges on the way, and incoming
 * parameter values arrive through OnParamValueChanged.
 */
#include "Widgets/Sequencers/FreePianoRoll.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Dialogs/IMessagePopup.h"
#include "Dialogs/MessagePopup.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "Widgets/Sequencers/SequencerDrawing.h"

#include <CException.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace Notes = FreePianoRollNotes;

namespace {

constexpr const char* kFreeRollSource = "widgets/FreePianoRoll";
constexpr const char* kFreeRollOpenError = "An error occured when trying to open the file ";
// A standard MIDI file of 1024 notes is a few kilobytes; larger files are not read into memory.
constexpr long long kFreeRollMaxMidiBytes = 4 * 1024 * 1024;
// In steps: 40 fine nudges make one whole step.
constexpr float kFreeRollNudgeFine = 0.025f;

int FreeRollInt(const NodeAttributes& a, const char* name, int fallback)
{
    // The cast drops the fraction, so 32.9 reads as 32.
    const double v = a.Number(name, fallback);
    // Not a number or out of the integers: refused by the range checks that follow.
    return std::isfinite(v) && std::abs(v) < 1e9 ? static_cast<int>(v) : -1;
}

// The part of a position beyond its grid line: 3.25 gives 0.25. Because floor rounds down, a
// negative position also counts from the line to its left, so -0.25 gives 0.75.
float Fraction(float v)
{
    return v - std::floor(v);
}

} // namespace

IFreePianoRollListener::~IFreePianoRollListener()
{
    // The roll clears this pointer in its own destructor, so listener and roll may be destroyed in
    // either order.
    if (mPianoRoll != nullptr)
        mPianoRoll->RemoveListener(this);
}

// The outermost edit opens nothing until something is written and writes the notes once when it
// ends: one undo step and one gesture per parameter for a whole drag, key or command.
class FreePianoRoll::Edit
{
public:
    Edit(FreePianoRoll& roll, const char* name) : mRoll(roll)
    {
        // Inner edits leave the name alone. A delete key therefore runs under keyPressed's "Edit
        // Notes", although DeleteSelectedNotes opens its own edit with another name.
        if (mRoll.mEditDepth++ == 0)
            mRoll.mEditName = name;
    }
    ~Edit()
    {
        // Being in the destructor, the count also falls on early returns and exceptions. An edit
        // that missed this would keep the depth above zero, and nothing would be written from then
        // on.
        if (--mRoll.mEditDepth == 0)
            mRoll.EndEdit();
    }
    // A copy would lower the depth a second time without having raised it.
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;

private:
    FreePianoRoll& mRoll;
};

const std::vector<std::string>& FreePianoRoll::RoleNames()
{
    // The role constants are positions in this list, with "Data" at 2 as the constructor's message
    // says. A changed order would bind parameters to the wrong roles.
    static const std::vector<std::string> names = {"IsRunning", "CurentPosition", "Data",
                                                   "TrackLength", "Scale", "ScaleMode"};
    return names;
}

// Only the data parameter is required; each other role keeps its default when it is not bound. The
// transport's fields are set directly here, not through its setters, which would ask for repaints.
FreePianoRoll::FreePianoRoll(const std::string& name, const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                             const Options& options)
    : SmartComponent(name), IViewControlledWithParamList(parameters.mAttributes.mGenerator, parameters),
      mOptions(options)
{
    DeclarativeUI::IParameterController* data = GetParameterControllerAt(kData);
    // LoadData and EndEdit use this controller without testing it again, so a roll must not exist
    // without one.
    if (data == nullptr)
        throw CException("IViewControlled: does not have a IParameterController at index 2", kFreeRollSource,
                         __LINE__);
    if (data->GetDataSize() != Notes::kDataSize)
        throw CException("data param must be size of " + std::to_string(Notes::kDataSize)
                             + " because you have specified 1024 notes, you can change it with the attribute 'nb-notes'.",
                         kFreeRollSource, __LINE__);
    // Without a bound length parameter the track spans the whole grid.
    mTransport.trackLength = mOptions.grid.trackMaxLength;
    for (const int role : {kIsRunning, kPosition, kTrackLength, kScale, kScaleMode})
        if (DeclarativeUI::IParameterController* c = GetParameterControllerAt(static_cast<std::size_t>(role)))
        {
            // A controller that is not discrete counts as index 0, which for the track length
            // means one step, because length is index + 1.
            const int index = c->IsDiscrete() ? c->GetDiscreteIndex() : 0;
            if (role == kIsRunning)
                mTransport.running = c->GetValue() >= 0.5f;
            else if (role == kPosition)
                mTransport.position = c->GetValue() * static_cast<float>(mOptions.grid.trackMaxLength);
            else if (role == kTrackLength)
                mTransport.trackLength = std::clamp(index + 1, 1, mOptions.grid.trackMaxLength);
            else if (role == kScale)
                mScale = index;
            else
                mScaleMode = index;
        }
    LoadData();
    setWantsKeyboardFocus(true);
}

FreePianoRoll::~FreePianoRoll()
{
    stopTimer();
    // The listeners are not owned and may live longer; a pointer left in place would make their
    // destructors call into a destroyed roll.
    for (IFreePianoRollListener* listener : mListeners)
        listener->mPianoRoll = nullptr;
    mSession.End();
}

// Reads and checks the grid before anything is built, so the drawing and editing code can divide
// by rows and trackMaxLength without testing them.
std::unique_ptr<FreePianoRoll> FreePianoRoll::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    parameters.mExpectedNames = RoleNames();
    const NodeAttributes a(node, shared);
    Options options;
    FreePianoRollGrid& grid = options.grid;
    grid.rows = FreeRollInt(a, "rows-count", 128);
    if (grid.rows < 1 || grid.rows > 128)
        throw CException("Number of rows should be between 1 and 128 to be a valid piano roll", kFreeRollSource,
                         __LINE__);
    grid.minNote = FreeRollInt(a, "min-midi-note", 0);
    // The highest row must still be a MIDI note. With 100 rows the minimum note may be 28, as 100
    // + 28 is 128, but not 29.
    if (grid.rows + grid.minNote > 128)
        throw CException("Minimum midi note should be smaller than 128 - " + std::to_string(grid.rows),
                         kFreeRollSource, __LINE__);
    if (grid.minNote < 0)
        throw CException("Minimum midi note should positive or null", kFreeRollSource, __LINE__);
    grid.trackMaxLength = FreeRollInt(a, "track-max-length", 32);
    if (grid.trackMaxLength < 0)
        throw CException("Track length note should positive or null", kFreeRollSource, __LINE__);
    // Every position is a fraction of the longest length: none would divide by zero.
    if (grid.trackMaxLength == 0)
        throw CException("Track length note should not be null", kFreeRollSource, __LINE__);
    Colours& c = options.colours;
    a.ReadColour("bg-dark", c.bgDark);
    a.ReadColour("bg-light", c.bgLight);
    a.ReadColour("col-inactive-color", c.inactive);
    a.ReadColour("lines-color", c.lines);
    a.ReadColour("notes-color", c.notes);
    a.ReadColour("edited-note-color", c.editedNote);
    a.ReadColour("track-length-color", c.trackLength);
    a.ReadColour("playback-line-color", c.playbackLine);
    a.ReadColour("cursor-color", c.cursor);
    return std::make_unique<FreePianoRoll>(name, parameters, options);
}

bool FreePianoRoll::RegisterSignalImpl(const std::string& name)
{
    if (name != "HoveredNote")
        return SmartComponent::RegisterSignalImpl(name);
    // A null result leaves mHoveredNote as it was, and the name still counts as handled. The
    // places that emit test the pointer first, since the signal exists only if it was asked for.
    if (auto* signal = CreateSignal<void(int)>(name))
        mHoveredNote = signal;
    return true;
}

bool FreePianoRoll::RegisterSlotImpl(const std::string& name)
{
    // The work is captured by value because the slot runs long after this function has returned.
    // The inner lambdas further down may capture by reference, since Run uses them during the call
    // itself.
    const auto guarded = [this](const std::string& slot, std::function<void()> work) {
        CreateSlot<void()>(slot, [work] { DeclarativeUI::GuiBorder::Run("FreePianoRoll slot", work); });
    };
    if (name == "clear")
        guarded(name, [this] { Clear(); });
    else if (name == "legato")
        guarded(name, [this] { Legato(); });
    else if (name == "duplicate")
        guarded(name, [this] { Duplicate(); });
    else if (name == "applyscale")
        guarded(name, [this] { ApplyScale(); });
    else if (name == "transpose")
        CreateSlot<void(int)>(name, [this](int semitones) {
            DeclarativeUI::GuiBorder::Run("FreePianoRoll transpose", [&] { Transpose(semitones); });
        });
    else if (name == "loadfile")
        CreateSlot<void(const std::string&)>(name, [this](const std::string& path) {
            DeclarativeUI::GuiBorder::Run("FreePianoRoll loadfile", [&] { LoadMidiFile(path); });
        });
    else
        return SmartComponent::RegisterSlotImpl(name);
    return true;
}

void FreePianoRoll::AddListener(IFreePianoRollListener* listener)
{
    // A listener added twice would be told of each change twice, so a second registration is
    // ignored, as is null.
    if (listener == nullptr || std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
        return;
    mListeners.push_back(listener);
    listener->mPianoRoll = this;
}

void FreePianoRoll::RemoveListener(IFreePianoRollListener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
    // The back pointer is cleared only if it names this roll; a listener that meanwhile belongs to
    // another roll keeps its link.
    if (listener != nullptr && listener->mPianoRoll == this)
        listener->mPianoRoll = nullptr;
}

void FreePianoRoll::UpdateAfterChildrenLoading()
{
    // Milliseconds, so about 25 ticks a second for timerCallback.
    startTimer(40);
}

void FreePianoRoll::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    const auto* shared = dynamic_cast<const DeclarativeUI::SShared*>(&context);
    if (shared == nullptr)
        return;
    // Kept even when the popup is not found below, so that ShowError can search the component tree
    // again later.
    mRoot = shared->mRootComponent;
    if (mPopup != nullptr)
        return;
    try
    {
        mPopup = dynamic_cast<Dialogs::MessagePopup*>(DeclarativeUI::GetRequiredComponent(*shared, "MessagePopup", "", ""));
    }
    catch (const CException&)
    {
        // Without a popup the import errors are only kept for GetLastMessage.
    }
}

// ---------------------------------------------------------------------------------------------
// Parameters, commit and the edit's undo step.

void FreePianoRoll::OnParamValueChanged(std::uint32_t paramId)
{
    DeclarativeUI::GuiBorder::Run("FreePianoRoll::OnParamValueChanged", [&] {
        const int role = GetParamIdxFromId(paramId);
        // Tested before the cast to std::size_t, where -1 would turn into a huge index.
        if (role < 0 || role > kScaleMode)
            return;
        DeclarativeUI::IParameterController* c = GetParameterControllerAt(static_cast<std::size_t>(role));
        if (c == nullptr)
            return;
        const int index = c->IsDiscrete() ? c->GetDiscreteIndex() : 0;
        const int max = mOptions.grid.trackMaxLength;
        if (role == kIsRunning)
            mTransport.SetRunning(c->GetValue() >= 0.5f, *this, max, GetScale());
        else if (role == kPosition)
            mTransport.SetPosition(c->GetValue() * static_cast<float>(max), *this, max, GetScale());
        else if (role == kData)
            LoadData();
        else if (role == kTrackLength)
            mTransport.SetTrackLength(std::clamp(index + 1, 1, max), *this, max, GetScale());
        else
        {
            (role == kScale ? mScale : mScaleMode) = index;
            // The new scale is already stored at this point, because SnapAll reads mScale and
            // mScaleMode. The edit gathers the rewritten notes into one named write.
            Edit edit(*this, "Change Scale");
            SnapAllAndCommit();
        }
    });
}

// Replaces the notes with the parameter's block and drops whatever was in progress. With mWorking
// false, the mouseDrag and mouseUp of a gesture still under way return early, so they cannot write
// the old notes over the new ones.
void FreePianoRoll::LoadData()
{
    const DeclarativeUI::IParameterController::DataView data = GetParameterControllerAt(kData)->GetDataValue();
    Notes::Read(data.mData, data.mSize, mBuffer, mCommitted);
    mCommittedRange = {};
    mPendingRange = {};
    NotifyRange(mCommittedRange);
    mWorking = false;
    mPendingShown = false;
    mDragAnchor = {};
    // Indexes the old list and would point at an unrelated note in the new one.
    mHovered = -1;
    NotifyNotes(mCommitted);
    NotifyRange(mCommittedRange);
    repaint();
}

void FreePianoRoll::Write(int role, const std::function<void()>& write)
{
    // An unbound role is skipped here, so commands can call WriteTrackLength without knowing
    // whether the parameter exists.
    if (GetParamIdFromIdx(role) == kNoParam)
        return;
    mSession.Write(*GetParameterControllerAt(static_cast<std::size_t>(role)), mEditName, write);
}

// Called with the depth at zero, by the last Edit or directly by SendShown and Commit. It compares
// the buffer with the parameter's present block, writes it if they differ and then ends the
// session, which happens even if nothing was written.
void FreePianoRoll::EndEdit()
{
    DeclarativeUI::GuiBorder::Run("FreePianoRoll::EndEdit", [&] {
        if (mDataDirty)
        {
            // Cleared before the write, so an edit that ends while the write is running does not
            // send the same buffer again.
            mDataDirty = false;
            const DeclarativeUI::IParameterController::DataView now = GetParameterControllerAt(kData)->GetDataValue();
            // An edit that ends where it began (a hover, a click) leaves the preset unmodified.
            const bool same = now.mSize == mBuffer.size() && now.mData != nullptr
                              && std::memcmp(now.mData, mBuffer.data(), mBuffer.size()) == 0;
            if (!same)
                Write(kData, [this] {
                    // The block only points into mBuffer and owns nothing, so the buffer must stay
                    // unchanged during the call.
                    const DataBlock block{mBuffer.data(), static_cast<std::uint32_t>(mBuffer.size())};
                    SetParamDataById(static_cast<int>(GetParamIdFromIdx(kData)), &block, false);
                });
        }
    });
    mSession.End();
}

// Serialises the list that Shown() returns, which may be the preview. Inside an Edit this only
// fills the buffer and sets the flag, so several calls cost one write and the last one decides its
// content; outside an Edit it writes at once.
void FreePianoRoll::SendShown()
{
    Notes::Write(Shown(), mBuffer);
    mDataDirty = true;
    if (mEditDepth == 0)
        EndEdit();
}

// Like SendShown, but takes mCommitted whatever is on display and then tells the listeners.
// Callers that edited mCommitted must have mWorking off, or the screen would go on showing the
// preview.
void FreePianoRoll::Commit()
{
    Notes::Write(mCommitted, mBuffer);
    mDataDirty = true;
    if (mEditDepth == 0)
        EndEdit();
    NotifyNotes(mCommitted);
}

void FreePianoRoll::SnapAllAndCommit()
{
    // Snapping has to come before SendShown, which serialises the pitches as they stand.
    Notes::SnapAll(Shown(), mScale, mScaleMode);
    SendShown();
    NotifyNotes(Shown());
    repaint();
}

void FreePianoRoll::NotifyNotes(const FreePianoRollNoteList& list, const IFreePianoRollListener* except)
{
    // The loop runs over a copy of the list, because a callback may call AddListener or
    // RemoveListener and so invalidate iterators into mListeners.
    for (IFreePianoRollListener* listener : std::vector<IFreePianoRollListener*>(mListeners))
        if (listener != except)
            listener->OnNotesChanged(list);
}

void FreePianoRoll::NotifyRange(const FreePianoRollRange& range, const IFreePianoRollListener* except)
{
    for (IFreePianoRollListener* listener : std::vector<IFreePianoRollListener*>(mListeners))
        if (listener != except)
            listener->OnRangeChanged(range);
}

// Gives null for an empty name, a context of another kind, a component that is not a FreePianoRoll
// and a failed lookup, whose exception ends here. Callers need only test the pointer.
FreePianoRoll* FreePianoRoll::Find(const DeclarativeUI::ISharedContext& context, const std::string& name)
{
    const auto* shared = dynamic_cast<const DeclarativeUI::SShared*>(&context);
    if (shared == nullptr || name.empty())
        return nullptr;
    try
    {
        return dynamic_cast<FreePianoRoll*>(DeclarativeUI::GetRequiredComponent(*shared, name, "", ""));
    }
    catch (const CException&)
    {
        return nullptr;
    }
}

// Shows a list that a companion view is still editing. It goes into the preview only and no
// parameter is written; CommitCompanionList makes the final state permanent.
void FreePianoRoll::ShowCompanionList(const FreePianoRollNoteList& list, IFreePianoRollListener* from)
{
    mWorkingList = list;
    mWorking = true;
    ResetAfterPurge();
    NotifyNotes(mWorkingList, from);
    repaint();
}

void FreePianoRoll::SetCompanionRange(const FreePianoRollRange& range, IFreePianoRollListener* from)
{
    mCommittedRange = range;
    NotifyRange(range, from);
    repaint();
}

void FreePianoRoll::CommitCompanionList(const FreePianoRollNoteList& list, IFreePianoRollListener* from)
{
    Edit edit(*this, "Edit Velocities");
    mCommitted = list;
    // The preview is given up before Commit, so that the display and the stored notes are the same
    // list again.
    mWorking = false;
    Commit();
    ResetNudge();
    ResetAfterPurge();
    NotifyNotes(mCommitted, from);
    repaint();
}

// Makes the preview the new starting point. Nudges leave mWorking on after they have written, so
// commands that change mCommitted call this first; without it they would work on the notes as they
// were before the nudges.
void FreePianoRoll::Settle()
{
    if (!mWorking)
        return;
    mCommitted = mWorkingList;
    mCommittedRange = mPendingRange;
    mWorking = false;
    mNudgeTime = 0.0f;
    mNudgePitch = 0;
}

// Starts a new series of nudges: the offsets return to zero and the first selected note becomes
// the anchor. An anchor at 3.25 gives fraction 0.25 and mOnGrid false. With nothing selected
// mAnchor stays -1, which makes Nudge refuse.
void FreePianoRoll::ResetNudge()
{
    mWorking = false;
    mNudgeTime = 0.0f;
    mNudgePitch = 0;
    mNudgeLength = 0.0f;
    mAnchorFraction = 0.0f;
    mAnchor = -1;
    mOnGrid = false;
    for (std::size_t i = 0; i < mCommitted.count; ++i)
        if (mCommitted[i].IsSelected())
        {
            mAnchor = static_cast<int>(i);
            mAnchorFraction = Fraction(mCommitted[i].start);
            mOnGrid = mAnchorFraction == 0.0f;
            break;
        }
}

// A purge can remove notes and so shift the indices behind them, which makes a remembered hover
// index worthless.
void FreePianoRoll::ResetAfterPurge()
{
    mDragAnchor = {};
    mHovered = -1;
}

// Second half of a deletion: callers first move unwanted notes to DeletedStart(), and the purge
// then takes them out. Marking first keeps indices valid while a caller is still looping over the
// list.
void FreePianoRoll::PurgeAndCommit()
{
    Notes::Purge(Shown(), mOptions.grid);
    ResetAfterPurge();
    SnapAllAndCommit();
}

void FreePianoRoll::WriteTrackLength(int length)
{
    const int max = mOptions.grid.trackMaxLength;
    // Inverse of the index + 1 used on reading: length 16 of 32 is written as 15 / 31, about
    // 0.484. With a maximum of 1 the divisor would be zero, so the only possible length is written
    // as 0.
    const float value = max == 1 ? 0.0f : static_cast<float>(length - 1) / static_cast<float>(max - 1);
    Write(kTrackLength, [&] { SetParamValueById(static_cast<int>(GetParamIdFromIdx(kTrackLength)), false, value); });
}

FreePianoRollRange FreePianoRoll::CoverSelectedCommitted() const
{
    return Notes::CoverSelected(mCommittedRange, mCommitted);
}

// ---------------------------------------------------------------------------------------------
// Commands.

void FreePianoRoll::CopySelection()
{
    // Starts are stored relative to the range, not to the first note. With a range of 4 to 8, a
    // note at 5.5 is kept as 1.5, and the silence before it survives the paste.
    const FreePianoRollRange range = mWorking ? mPendingRange : mCommittedRange;
    mClipboard.count = 0;
    for (const FreePianoRollNote& n : (mWorking ? mWorkingList : mCommitted))
        if (n.IsSelected())
        {
            FreePianoRollNote copy = n;
            copy.start -= range.start;
            mClipboard.Append(copy);
        }
    // The span is kept as well, because the notes alone do not tell how much silence follows the
    // last one.
    mClipboardSpan = range.end - range.start;
}

void FreePianoRoll::DeleteSelectedNotes()
{
    Edit edit(*this, "Delete Notes");
    // A pending nudge is dropped rather than settled. Its selected notes are about to go anyway,
    // and the others return to their state before the nudge.
    mWorking = false;
    mNudgeTime = 0.0f;
    mNudgePitch = 0;
    mNudgeLength = 0.0f;
    for (FreePianoRollNote& n : mCommitted)
        if (n.IsSelected())
            n.start = mOptions.grid.DeletedStart();
    PurgeAndCommit();
    const float at = mCommittedRange.start;
    // The range shrinks to a cursor at its old start, which is where the next paste begins.
    mCommittedRange = {at, at};
    mPendingRange = {at, at};
    NotifyRange(mCommittedRange);
    Commit();
}

// Pastes at the start of the committed range and returns the end of the pasted span. The old
// selection is cleared first, so that afterwards the pasted notes alone are selected, or none if
// deselectAfter is set.
float FreePianoRoll::PasteClipboard(bool deselectAfter)
{
    Edit edit(*this, "Paste Notes");
    Settle();
    const float p = mCommittedRange.start;
    for (FreePianoRollNote& n : mCommitted)
        n.SetSelected(false);
    mCommittedRange = {p, p};
    mPendingRange = {p, p};
    NotifyRange(mCommittedRange);
    const float limit = static_cast<float>(mOptions.grid.trackMaxLength);
    for (const FreePianoRollNote& clip : mClipboard)
    {
        // The list has a fixed capacity, so clipboard notes beyond it are left out.
        if (mCommitted.Full())
            break;
        FreePianoRollNote copy = clip;
        copy.start += p;
        // Pasting ends at the first note that would start at or beyond the grid's end: with 32
        // steps and p at 30, a clip note at 2.5 would land on 32.5. Written as a negation, the
        // test also stops on NaN.
        if (!(copy.start < limit))
            break;
        // The clip may have been copied under another scale, so the pitch is derived again from
        // the input pitch.
        copy.pitch = static_cast<std::uint8_t>(Notes::SnapPitch(copy.inputPitch, mScale, mScaleMode));
        mCommitted.Append(copy);
        // Repaired one by one, while the new note is still the last of the list and its index is
        // known.
        Notes::RepairOverlaps(mCommitted, mCommitted.count - 1, mOptions.grid);
    }
    PurgeAndCommit();
    if (deselectAfter)
    {
        for (FreePianoRollNote& n : mCommitted)
            n.SetSelected(false);
        mCommittedRange = {p, p};
        mPendingRange = {p, p};
        NotifyRange(mCommittedRange);
    }
    Commit();
    // The range takes the clipboard's full span, trailing silence included: p at 8 and a span of 4
    // end at 12. A repeated Duplicate can then continue from there.
    mCommittedRange.end = p + mClipboardSpan;
    return mCommittedRange.end;
}

// With a selection, repeats it right behind its range. Without one, repeats the whole track and
// doubles the track length up to the grid's maximum, so 20 steps of at most 32 become 32. Either
// way the clipboard is overwritten.
void FreePianoRoll::Duplicate()
{
    Edit edit(*this, "Duplicate Notes");
    Settle();
    int newLength = mTransport.trackLength;
    bool deselectAfter = false;
    if (mCommitted.AnySelected())
    {
        mCommittedRange = CoverSelectedCommitted();
        NotifyRange(mCommittedRange);
    }
    else
    {
        for (FreePianoRollNote& n : mCommitted)
            n.SetSelected(true);
        mCommittedRange = {0.0f, static_cast<float>(mTransport.trackLength)};
        newLength = std::min(mOptions.grid.trackMaxLength, 2 * mTransport.trackLength);
        deselectAfter = true;
    }
    CopySelection();
    // PasteClipboard reads only the start of the range, so this puts the copy directly behind the
    // original.
    mCommittedRange.start = mCommittedRange.end;
    PasteClipboard(deselectAfter);
    if (newLength - 1 < mOptions.grid.trackMaxLength && newLength != mTransport.trackLength)
    {
        mTransport.trackLength = newLength;
        WriteTrackLength(newLength);
    }
    // The paste changed selection and indices, so the nudge anchor has to be found again.
    ResetNudge();
    repaint();
}

// Stretches each selected note to the start of the next selected one, failing that to the next
// note of any kind, failing that to the end of the track. With nothing selected it first selects
// all notes.
void FreePianoRoll::Legato()
{
    Edit edit(*this, "Legato");
    Settle();
    if (!mCommitted.AnySelected())
    {
        for (FreePianoRollNote& n : mCommitted)
            n.SetSelected(true);
        WriteTrackLength(mTransport.trackLength);
    }
    // The purge inside the loop can shorten the list, so the count is read again on each pass.
    for (std::size_t i = 0; i < mCommitted.count; ++i)
    {
        if (!mCommitted[i].IsSelected())
            continue;
        const float s = mCommitted[i].start;
        float next = -1.0f;
        float anyNext = -1.0f;
        for (std::size_t j = i + 1; j < mCommitted.count; ++j)
        {
            const FreePianoRollNote& later = mCommitted[j];
            // Notes of a chord share their start and must not cut each other to zero length. With
            // starts 0, 0 and 2, both notes at 0 become 2 long.
            if (!(later.start > s))
                continue;
            // The first later start is remembered, but the search goes on for a selected one.
            // Taking the first hit relies on the list being ordered by start.
            if (anyNext < 0.0f)
                anyNext = later.start;
            if (later.IsSelected())
            {
                next = later.start;
                break;
            }
        }
        if (next >= 0.0f)
            mCommitted[i].length = next - s;
        else if (anyNext >= 0.0f)
            mCommitted[i].length = anyNext - s;
        else if (s < static_cast<float>(mTransport.trackLength))
            mCommitted[i].length = static_cast<float>(mTransport.trackLength) - s;
        Notes::RepairOverlaps(mCommitted, i, mOptions.grid);
        Notes::Purge(mCommitted, mOptions.grid);
        ResetAfterPurge();
        Notes::SnapAll(mCommitted, mScale, mScaleMode);
    }
    Commit();
    mCommittedRange = CoverSelectedCommitted();
    NotifyRange(mCommittedRange);
    repaint();
    ResetNudge();
}

// Makes the snapped pitch the note's input pitch. A note entered at 61 and snapped to 60 is 60
// from now on, so a later change of scale no longer leads back to 61.
void FreePianoRoll::ApplyScale()
{
    Edit edit(*this, "Apply Scale");
    Settle();
    for (FreePianoRollNote& n : mCommitted)
        n.inputPitch = n.pitch;
    Commit();
    repaint();
    ResetNudge();
}

void FreePianoRoll::Transpose(int semitones)
{
    Edit edit(*this, "Transpose Notes");
    Settle();
    const FreePianoRollGrid& grid = mOptions.grid;
    // All notes move or none does: if one of them would leave the grid, the intervals between the
    // notes could not be kept. The test also comes before the narrowing to std::uint8_t below.
    const bool fits = std::all_of(mCommitted.begin(), mCommitted.end(), [&](const FreePianoRollNote& n) {
        return grid.Shows(n.inputPitch + semitones);
    });
    if (fits)
        for (FreePianoRollNote& n : mCommitted)
        {
            n.inputPitch = static_cast<std::uint8_t>(n.inputPitch + semitones);
            // The snapped pitch can differ from the input pitch that was tested, hence its own
            // clamp.
            n.pitch = static_cast<std::uint8_t>(std::clamp(n.pitch + semitones, 0, 127));
        }
    SnapAllAndCommit();
    Commit();
}

void FreePianoRoll::Clear()
{
    Edit edit(*this, "Clear Notes");
    if (mWorking)
    {
        mCommitted = mWorkingList;
        mCommittedRange = mPendingRange;
    }
    mCommitted.count = 0;
    // Follows the emptying, so that no anchor remains and the arrow keys find nothing to move.
    ResetNudge();
    Commit();
    repaint();
}

// Stores the message before looking for a popup, so it is available even if none can be shown. The
// search is repeated here because the popup may not have been found when the interface was loaded.
void FreePianoRoll::ShowError(const std::string& path, const char* reason)
{
    mLastMessage = kFreeRollOpenError + path + reason;
    if (mPopup == nullptr && mRoot != nullptr)
        mPopup = dynamic_cast<Dialogs::MessagePopup*>(mRoot->FindChild("MessagePopup", true, 1));
    if (mPopup == nullptr)
        return;
    mPopup->Reset(Dialogs::MessageKind::Error);
    mPopup->SetMessage(mLastMessage);
    mPopup->Show();
}

void FreePianoRoll::LoadMidiFile(const std::string& path)
{
    // Regular files only: opening a FIFO without a writer would block the message thread for ever.
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return ShowError(path, ". The file may be missing.");
    if (!S_ISREG(info.st_mode))
        return ShowError(path, ". The file may be corrupted.");
    if (info.st_size > kFreeRollMaxMidiBytes)
        return ShowError(path, ". The file is not a valid MIDI file.");
    juce::FileInputStream in{juce::File(juce::String(path))};
    if (!in.openedOk())
        return ShowError(path, ". The file may be corrupted.");
    // The file is read into a list of its own. A failed import returns before the edit is opened
    // and leaves the notes and the undo history untouched.
    FreePianoRollNoteList read;
    if (Notes::ReadMidiFile(in, mOptions.grid, read) != Notes::ImportError::None)
        return ShowError(path, ". The file is not a valid MIDI file.");
    Edit edit(*this, "Import MIDI File");
    mCommitted = read;
    mPendingShown = false;
    // The preview must be off before PurgeAndCommit, which works on the list that is shown.
    mWorking = false;
    PurgeAndCommit();
    // The notes are first fitted by octaves, and a non-zero result means that pitches moved and
    // need snapping again. Only notes that still lie outside the grid after that are deleted.
    if (Notes::FitOctaves(mCommitted, mOptions.grid) != 0)
        SnapAllAndCommit();
    for (FreePianoRollNote& n : mCommitted)
        if (!mOptions.grid.Shows(n.inputPitch))
            n.start = mOptions.grid.DeletedStart();
    PurgeAndCommit();
    Commit();
}

// Changes selection and range but writes no parameter by itself. The listeners still get the list,
// because selection is part of the notes' flags.
void FreePianoRoll::SelectAll()
{
    Settle();
    for (FreePianoRollNote& n : mCommitted)
        n.SetSelected(true);
    mCommittedRange = Notes::SelectedSpan(mCommitted);
    mPendingRange = mCommittedRange;
    NotifyRange(mCommittedRange);
    ResetNudge();
    NotifyNotes(mCommitted);
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys.

float FreePianoRoll::StepAt(float x) const
{
    const int w = getWidth();
    // With 640 pixels for 32 steps, x 100 is step 5. A view without width, as before its first
    // layout, gives 0 instead of dividing by zero.
    return w <= 0 ? 0.0f : x * static_cast<float>(mOptions.grid.trackMaxLength) / static_cast<float>(w);
}

float FreePianoRoll::RowAt(float y) const
{
    const int h = getHeight();
    // Rows count upwards from the bottom edge, against the direction of y. With 256 pixels for 128
    // rows, y 200 is row 28, and adding minNote gives its pitch.
    return h <= 0 ? 0.0f : (static_cast<float>(h) - y) * static_cast<float>(mOptions.grid.rows) / static_cast<float>(h);
}

// Finds the note under the mouse in mCommitted and chooses the drag mode that a press here would
// start. mouseDown and DoubleClick call it again rather than trust the last move, since the notes
// may have changed in between.
void FreePianoRoll::UpdateHover(const juce::MouseEvent& e)
{
    const float x = static_cast<float>(e.x);
    const float r = RowAt(static_cast<float>(e.y));
    if (mHoveredNote != nullptr)
        (*mHoveredNote)(mOptions.grid.minNote + static_cast<int>(r));
    const float step = StepAt(x);
    const int row = static_cast<int>(std::floor(r));
    mHovered = -1;
    for (std::size_t i = 0; i < mCommitted.count; ++i)
    {
        const FreePianoRollNote& n = mCommitted[i];
        // The start belongs to the note and the end does not, so where two notes of one pitch
        // touch, only the later one is hit.
        if (n.pitch - mOptions.grid.minNote == row && n.start <= step && step < n.End())
        {
            mHovered = static_cast<int>(i);
            break;
        }
    }
    if (mHovered < 0 || mCommitted[static_cast<std::size_t>(mHovered)].length == 0.0f)
    {
        if (mDragMode != kLasso)
            mDragMode = kNone;
        return;
    }
    const FreePianoRollNote& n = mCommitted[static_cast<std::size_t>(mHovered)];
    const float pixelsPerStep = static_cast<float>(getWidth()) / static_cast<float>(mOptions.grid.trackMaxLength);
    if (e.mods.isCommandDown())
        mDragMode = kVelocity;
    else if (e.mods.isShiftDown())
        mDragMode = kShiftClick;
    else
    {
        const float d = x - n.start * pixelsPerStep;
        const float length = n.length * pixelsPerStep;
        // Each edge zone is 30 % of the note but at most 15 scaled pixels. At scale 1 a note of 20
        // pixels has zones of 6 and a middle of 8 for moving; one of 100 pixels has zones of 15.
        const float edge = std::min(0.3f * length, 15.0f * GetScale());
        mDragMode = d < edge ? kLeftEdge : d >= length - edge ? kRightEdge : kMove;
    }
}

void FreePianoRoll::SetHovered(int index)
{
    FreePianoRollNoteList& shown = Shown();
    for (FreePianoRollNote& n : shown)
        n.flags = static_cast<std::uint8_t>(n.flags & ~FreePianoRollNote::kHovered);
    // The index was found in mCommitted, while the shown list may be another one, so it is checked
    // against that list's own count.
    if (index >= 0 && static_cast<std::uint32_t>(index) < shown.count)
        shown[static_cast<std::size_t>(index)].flags |= FreePianoRollNote::kHovered;
    NotifyNotes(shown);
}

void FreePianoRoll::mouseMove(const juce::MouseEvent& e)
{
    SmartComponent::mouseMove(e);
    DeclarativeUI::GuiBorder::Run("FreePianoRoll::mouseMove", [&] {
        const int before = mHovered;
        UpdateHover(e);
        // Indexed by mDragMode, so the order must follow the mode constants. The clamp keeps the
        // index inside the seven entries.
        static const std::array<juce::MouseCursor::StandardCursorType, 7> cursors = {
            juce::MouseCursor::NormalCursor,          juce::MouseCursor::LeftEdgeResizeCursor,
            juce::MouseCursor::RightEdgeResizeCursor, juce::MouseCursor::UpDownLeftRightResizeCursor,
            juce::MouseCursor::NormalCursor,          juce::MouseCursor::NormalCursor,
            juce::MouseCursor::UpDownResizeCursor};
        setMouseCursor(cursors[static_cast<std::size_t>(std::clamp(mDragMode, 0, 6))]);
        // Listeners and painting are troubled only when the mouse enters or leaves a note, not on
        // each pixel of movement.
        if (before != mHovered)
        {
            SetHovered(mHovered);
            repaint();
        }
    });
}

void FreePianoRoll::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    DeclarativeUI::GuiBorder::Run("FreePianoRoll::mouseExit", [&] {
        if (mHoveredNote != nullptr)
            (*mHoveredNote)(-1);
    });
}

// A plain press clears the selection and sets the cursor to the nearest grid line, so 3.6 becomes
// 4. With shift it moves the nearer end of the range: for 4 to 8 a press at 10 gives 4 to 10, and
// one at 5 gives 5 to 8.
void FreePianoRoll::PressEmpty(float step, bool shift)
{
    const float m = std::round(step);
    if (shift)
    {
        FreePianoRollRange& r = mCommittedRange;
        // An empty range is a cursor and has no nearer end; the range opens between it and the
        // press, ordered so that the start stays the smaller value.
        if (r.Empty())
            r = r.start > m ? FreePianoRollRange{m, r.start} : FreePianoRollRange{r.start, m};
        else if (std::abs(r.start - m) < std::abs(r.end - m))
            r.start = m;
        else
            r.end = m;
        r = Notes::CoverSelected(r, Shown());
        mPendingRange = r;
        NotifyRange(r);
        return;
    }
    for (FreePianoRollNote& n : mCommitted)
        n.SetSelected(false);
    mCommittedRange = {m, m};
    mPendingRange = mCommittedRange;
    NotifyRange(mCommittedRange);
}

// Expects mHovered to be a valid index into mCommitted, which mouseDown has checked.
void FreePianoRoll::PressNote(bool shift)
{
    FreePianoRollNote& note = mCommitted[static_cast<std::size_t>(mHovered)];
    if (note.IsSelected())
    {
        // A plain press on a selected note keeps the selection, so that the drag that may follow
        // moves the whole group.
        if (mDragMode != kShiftClick)
            return;
        note.SetSelected(false);
        // The note is no longer selected, so it must not lead the drag that may follow.
        mHovered = -1;
        mCommittedRange = Notes::SelectedSpan(mCommitted);
        NotifyRange(mCommittedRange);
        return;
    }
    if (shift)
    {
        note.SetSelected(true);
        if (mCommittedRange.Empty())
            mCommittedRange = {note.start, note.End()};
        NotifyRange(mCommittedRange);
        return;
    }
    for (FreePianoRollNote& n : mCommitted)
        n.SetSelected(false);
    mCommittedRange = {};
    mPendingRange = {};
    NotifyRange(mCommittedRange);
    note.SetSelected(true);
    mCommittedRange = {note.start, note.End()};
    NotifyRange(mCommittedRange);
}

void FreePianoRoll::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("FreePianoRoll::mouseDown", [&] {
        // A preview left by nudges must be adopted first, because hit test, selection and drag all
        // start from mCommitted.
        Settle();
        UpdateHover(e);
        // The anchor is kept in steps and rows for the distances of a drag; the pixel position is
        // kept as well, to tell a click from a drag on release.
        mDragAnchor = {StepAt(e.position.x), RowAt(e.position.y)};
        mPressPixel = e.position;
        for (FreePianoRollNote& n : mCommitted)
            n.flags = static_cast<std::uint8_t>(n.flags & ~(FreePianoRollNote::kMarked | FreePianoRollNote::kHovered));
        if (mHovered < 0)
            PressEmpty(mDragAnchor.x, e.mods.isShiftDown());
        else
            PressNote(e.mods.isShiftDown());
        // Arms the gesture: mouseDrag and mouseUp do nothing unless mWorking is set. The copy is
        // taken after the selection has been updated.
        mWorkingList = mCommitted;
        mWorking = true;
        mPendingRange = mCommittedRange;
        mPendingShown = mDragMode == kMove;
        NotifyNotes(mCommitted);
        repaint();
    });
    SmartComponent::mouseDown(e);
}

// Moves the left edges of the selected notes while their right edges stay. The drag is free until
// it has once gone beyond one step; from then on it snaps until release, even if the mouse comes
// back.
void FreePianoRoll::DragLeftEdge(float dx)
{
    if (!mThreshold && std::abs(dx) > 1.0f)
        mThreshold = true;
    if (mThreshold && !mFineMove && mHovered >= 0)
        dx = Notes::SnapDisplacement(dx, Fraction(mCommitted[static_cast<std::size_t>(mHovered)].start));
    for (std::size_t i = 0; i < mWorkingList.count; ++i)
    {
        FreePianoRollNote& n = mWorkingList[i];
        if (!n.IsSelected())
            continue;
        // With length 2 and dx 1.95 only 0.05 would remain. The start is set first, as End() still
        // needs the old length.
        if (n.length - dx < 0.1f)
        {
            // Exactly the shortest length, so that the stored note reads back the same.
            n.start = n.End() - 0.1f;
            n.length = 0.1f;
        }
        else
        {
            // The edge stops at step 0: from start 0.5, a dx of -1 is cut to -0.5, and the length
            // grows by the same 0.5.
            const float w = n.start + dx < 0.0f ? -n.start : dx;
            n.start += w;
            n.length -= w;
        }
        Notes::RepairOverlaps(mWorkingList, i, mOptions.grid);
    }
}

// Changes the length of the selected notes. Nudge passes repair as false, because the
// MoveSelectedNotes that follows mends overlaps once the notes are in their final place.
void FreePianoRoll::ResizeSelectedNotes(bool repair, float dx)
{
    if (mThreshold || std::abs(dx) > 1.0f)
    {
        mThreshold = true;
        // Snapping is measured at the hovered note's right edge, since that is the edge being
        // dragged.
        if (!mFineMove && mHovered >= 0)
            dx = Notes::SnapDisplacement(dx, Fraction(mCommitted[static_cast<std::size_t>(mHovered)].End()));
    }
    const float limit = static_cast<float>(mOptions.grid.trackMaxLength);
    // The index is unsigned; testing before the decrement lets the loop count down to 0 without
    // wrapping.
    for (std::size_t i = mWorkingList.count; i-- > 0;)
    {
        FreePianoRollNote& n = mWorkingList[i];
        if (!n.IsSelected())
            continue;
        // At least 0.1 step long, ending at the longest length at most.
        n.length = std::max(0.1f, n.length + std::min(limit - n.End(), dx));
        if (repair)
            Notes::RepairOverlaps(mWorkingList, i, mOptions.grid);
    }
}

// Moves the selected notes as one block in time and pitch. The offset is limited for the block as
// a whole, so distances between the notes survive at the borders.
void FreePianoRoll::MoveSelectedNotes(int semitones, float dx)
{
    // Nudges arrive without a hovered note after a purge, so the first selected one takes the
    // lead.
    if (mHovered < 0)
        for (std::size_t i = 0; i < mWorkingList.count; ++i)
            if (mWorkingList[i].IsSelected())
            {
                mHovered = static_cast<int>(i);
                break;
            }
    if (mHovered < 0 || static_cast<std::uint32_t>(mHovered) >= mCommitted.count)
        return;
    bool snap = true;
    // Offsets below 0.2 step snap, those from 0.2 to 1 move freely, and the first one beyond 1
    // turns snapping on until release. So 0.5 is free at first, but snaps once the drag has passed
    // 1.2.
    if (!mThreshold)
    {
        if (std::abs(dx) > 1.0f)
            mThreshold = true;
        else if (std::abs(dx) >= 0.2f)
            snap = false;
    }
    if (snap && !mFineMove)
        dx = Notes::SnapDisplacement(dx, Fraction(mCommitted[static_cast<std::size_t>(mHovered)].start));
    const FreePianoRollGrid& grid = mOptions.grid;
    float lowDx = -mWorkingList[static_cast<std::size_t>(mHovered)].start;
    float highDx = static_cast<float>(grid.trackMaxLength) - mWorkingList[static_cast<std::size_t>(mHovered)].End();
    int lowSemis = grid.minNote - mWorkingList[static_cast<std::size_t>(mHovered)].pitch;
    int highSemis = grid.TopNote() - mWorkingList[static_cast<std::size_t>(mHovered)].pitch;
    // The tightest limit wins. With selected notes at 1 and 3, a dx of -2 is cut to -1 and they
    // land on 0 and 2.
    for (const FreePianoRollNote& n : mWorkingList)
        if (n.IsSelected())
        {
            lowDx = std::max(lowDx, -n.start);
            highDx = std::min(highDx, static_cast<float>(grid.trackMaxLength) - n.End());
            lowSemis = std::max(lowSemis, grid.minNote - n.pitch);
            highSemis = std::min(highSemis, grid.TopNote() - n.pitch);
        }
    dx = std::max(lowDx, std::min(highDx, dx));
    semitones = std::max(lowSemis, std::min(highSemis, semitones));
    for (FreePianoRollNote& n : mWorkingList)
        if (n.IsSelected())
        {
            n.start += dx;
            n.inputPitch = static_cast<std::uint8_t>(std::clamp(n.inputPitch + semitones, 0, 127));
            // Derived from the input pitch, not from the previous snapped one, so passing through
            // a scale's gaps does not add up rounding.
            n.pitch = static_cast<std::uint8_t>(Notes::SnapPitch(n.inputPitch, mScale, mScaleMode));
        }
    // A second loop, because a repair during the first would compare moved notes with selected
    // ones still at their old place.
    for (std::size_t i = 0; i < mWorkingList.count; ++i)
        if (mWorkingList[i].IsSelected())
            Notes::RepairOverlaps(mWorkingList, i, grid);
    mPendingRange = {mCommittedRange.start + dx, mCommittedRange.end + dx};
    NotifyRange(mPendingRange);
}

// Works in steps and rows, where y grows upwards, so the rectangle's bottom is its highest row.
// Notes inside have their selection inverted; this does not flicker, because mouseDrag restores
// the list before each call.
void FreePianoRoll::DragLasso(juce::Point<float> at)
{
    mDragMode = kLasso;
    mPendingShown = true;
    const float x0 = std::min(mDragAnchor.x, at.x);
    const float y0 = std::min(mDragAnchor.y, at.y);
    mLasso = {x0, y0, std::abs(mDragAnchor.x - at.x), std::abs(mDragAnchor.y - at.y)};
    for (FreePianoRollNote& n : mWorkingList)
    {
        const float row = static_cast<float>(n.pitch - mOptions.grid.minNote);
        // The overlap must be greater than zero, so a note that merely touches the frame is not
        // taken.
        const bool inTime = std::min(n.End(), mLasso.getRight()) - std::max(n.start, x0) > 0.0f;
        const bool inRows = std::min(row + 1.0f, mLasso.getBottom()) - std::max(row, y0) > 0.0f;
        if (inTime && inRows)
            n.SetSelected(!n.IsSelected());
    }
    // The range follows the frame on whole steps: 1.3 to 4.6 becomes 1 to 5. An existing range is
    // then widened, not replaced.
    FreePianoRollRange r{std::round(x0), std::round(mLasso.getRight())};
    if (!mCommittedRange.Empty())
        r = {std::min(r.start, mCommittedRange.start), std::max(r.end, mCommittedRange.end)};
    mPendingRange = Notes::CoverSelected(r, mWorkingList);
    NotifyRange(mPendingRange);
}

void FreePianoRoll::DragVelocity(float dy)
{
    const float h = static_cast<float>(std::max(getHeight(), 1));
    // A drag over 5 % of the height covers the full 127. At a height of 400 that is 20 pixels, so
    // 10 pixels upwards, a negative dy, give +63 after truncation.
    const int change = static_cast<int>(-std::round(dy) * 127.0f / (0.05f * h));
    FreePianoRollNotes::ChangeSelectedVelocities(mWorkingList, change);
}

void FreePianoRoll::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    DeclarativeUI::GuiBorder::Run("FreePianoRoll::mouseDrag", [&] {
        if (!mWorking)
            return;
        // The command key switches snapping off, except in a velocity drag, which that same key
        // has started.
        mFineMove = e.mods.isCommandDown() && mDragMode != kVelocity;
        // Each event starts again from the committed notes and applies the whole distance from the
        // anchor. Distances therefore do not add up, and notes that were shortened while another
        // passed over them get their length back.
        mWorkingList = mCommitted;
        if (e.mods.isPopupMenu())
        {
            NotifyNotes(mWorkingList);
            return;
        }
        const juce::Point<float> at{StepAt(e.position.x), RowAt(e.position.y)};
        const float dx = at.x - mDragAnchor.x;
        const float dy = at.y - mDragAnchor.y;
        bool edited = true;
        switch (mDragMode)
        {
        case kLeftEdge: DragLeftEdge(dx); break;
        case kRightEdge: ResizeSelectedNotes(true, dx); break;
        case kMove:
            if (e.mods.isAltDown())
                for (std::size_t i = 0, n = mWorkingList.count; i < n && !mWorkingList.Full(); ++i)
                    if (mWorkingList[i].IsSelected())
                    {
                        mWorkingList.Append(mWorkingList[i]);
                        mWorkingList[i].SetSelected(false);
                    }
            // The cast drops the fraction, so pitch changes only after a full row: 0.9 is 0 and
            // -1.4 is -1. ReleaseGesture uses the same cast to decide whether anything moved.
            MoveSelectedNotes(static_cast<int>(dy), dx);
            break;
        case kLasso:
        case kShiftClick: DragLasso(at); break;
        case kVelocity: DragVelocity(e.position.y - mPressPixel.y); break;
        default: edited = false; break;
        }
        NotifyNotes(mWorkingList);
        if (mHoveredNote != nullptr)
            (*mHoveredNote)(mHovered >= 0 && static_cast<std::uint32_t>(mHovered) < mWorkingList.count
                                ? mWorkingList[static_cast<std::size_t>(mHovered)].pitch
                                : mOptions.grid.minNote + static_cast<int>(at.y));
        if (edited)
            repaint();
    });
}

void FreePianoRoll::ReleaseGesture(float dx, float dy)
{
    // Purging is asked for by gestures that move or resize notes. Lasso and velocity drags change
    // only flags and velocities, so they skip it.
    const auto adopt = [this](bool purge) {
        mCommitted = mWorkingList;
        if (purge)
            Notes::Purge(mCommitted, mOptions.grid);
        Commit();
    };
    switch (mDragMode)
    {
    case kLeftEdge:
    case kRightEdge:
        if (dx != 0.0f)
            adopt(true);
        break;
    case kMove:
        if (dx != 0.0f || static_cast<int>(dy) != 0)
        {
            adopt(true);
            // The range moved with the notes and may reach past the grid, so it is cut to 0 and
            // the longest length.
            mCommittedRange = {std::max(0.0f, mPendingRange.start),
                               std::min(static_cast<float>(mOptions.grid.trackMaxLength), mPendingRange.end)};
            NotifyRange(mCommittedRange);
        }
        break;
    case kLasso:
        mCommittedRange = mPendingRange;
        adopt(false);
        break;
    case kVelocity:
        if (dy != 0.0f)
            adopt(false);
        break;
    default: break;
    }
}

void FreePianoRoll::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    DeclarativeUI::GuiBorder::Run("FreePianoRoll::mouseUp", [&] {
        // The preview is already gone if LoadData ran during the drag; there is nothing left to
        // adopt.
        if (!mWorking)
            return;
        Edit edit(*this, "Edit Notes");
        mThreshold = false;
        mWorking = false;
        mPendingShown = false;
        const float dx = StepAt(e.position.x) - mDragAnchor.x;
        const float dy = RowAt(e.position.y) - mDragAnchor.y;
        // A press and release on the same pixel writes no notes, whatever rounding the step
        // distances carry.
        const bool moved = e.position != mPressPixel;
        if (moved && !e.mods.isPopupMenu())
            ReleaseGesture(dx, dy);
        if (mDragMode != kNone && mDragMode != kShiftClick)
            repaint();
        if (mDragMode == kLasso)
            mDragMode = kNone;
        // The gesture may have changed the selection, so the arrow keys need a new anchor.
        ResetNudge();
    });
}

void FreePianoRoll::DoubleClick(const juce::MouseEvent& e)
{
    UpdateHover(e);
    const FreePianoRollGrid& grid = mOptions.grid;
    if (mHovered >= 0)
    {
        // On an existing note a double click deletes it; the else branch adds a note on free
        // ground.
        mCommitted[static_cast<std::size_t>(mHovered)].start = grid.DeletedStart();
        PurgeAndCommit();
    }
    else
    {
        const float h = static_cast<float>(std::max(getHeight(), 1));
        // With 24 rows from note 36 and a height of 240, y 60 gives 36 + 24 * 180 / 240, which is
        // 54.
        const int pitch = static_cast<int>(static_cast<float>(grid.minNote)
                                           + static_cast<float>(grid.rows) * (h - static_cast<float>(e.y)) / h);
        if (grid.Shows(pitch) && Notes::InScale(pitch, mScale))
        {
            const float start = std::floor(StepAt(static_cast<float>(e.x)));
            // A note can begin in this step without lying under the mouse: one at 3.5 is missed by
            // a click at 3.2. It is removed, since the new note will fill the step from 3 to 4.
            for (FreePianoRollNote& n : mCommitted)
                if (n.pitch == pitch && std::floor(n.start) == start)
                    n.start = grid.DeletedStart();
            PurgeAndCommit();
            // Tested after the purge, which may just have made room in a full list.
            if (!mCommitted.Full() && start >= 0.0f && start < static_cast<float>(grid.trackMaxLength))
            {
                FreePianoRollNote note;
                note.start = start;
                note.length = 1.0f;
                note.pitch = static_cast<std::uint8_t>(pitch);
                note.inputPitch = note.pitch;
                note.velocity = 100;
                note.flags = FreePianoRollNote::kSelected;
                mCommitted.Append(note);
                mCommittedRange = {start, start + 1.0f};
                mPendingRange = mCommittedRange;
                NotifyRange(mCommittedRange);
            }
        }
    }
    PurgeAndCommit();
    ResetNudge();
    Commit();
    repaint();
}

void FreePianoRoll::mouseDoubleClick(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("FreePianoRoll::mouseDoubleClick", [&] {
        Edit edit(*this, "Edit Notes");
        // A preview left by nudges is adopted first, since DoubleClick edits mCommitted.
        Settle();
        DoubleClick(e);
    });
}

// Moves or resizes the selection by keys. Offsets are summed over the series and applied afresh to
// mCommitted each time, so notes passed on the way are not left shortened. It returns false when
// there is no anchor, which leaves the key unused.
bool FreePianoRoll::Nudge(int pitch, float time, float length, bool gridStep, int direction)
{
    if (mAnchor < 0 || static_cast<std::uint32_t>(mAnchor) >= mCommitted.count)
        return false;
    float f = mAnchorFraction;
    bool g = mOnGrid;
    float newTime = mNudgeTime + time;
    if (gridStep)
    {
        if (f == 0.0f)
            newTime += static_cast<float>(direction);
        else
        {
            const bool forward = direction > 0;
            // Steps alternate between grid lines and the anchor's own offset. From 3.25 with
            // fraction 0.25, moving right adds 0.75 to reach 4, then 0.25 to reach 4.25; moving
            // left instead takes 0.25 to reach 3, then 0.75 to reach 2.25. mOnGrid records which
            // of the two comes next.
            newTime += static_cast<float>(direction) * (forward == g ? f : 1.0f - f);
            g = !g;
        }
    }
    else if (time != 0.0f)
    {
        // A fine nudge gives the anchor a new offset, measured from its committed start plus the
        // total so far.
        f = Fraction(mCommitted[static_cast<std::size_t>(mAnchor)].start + newTime);
        g = f == 0.0f;
    }
    const int newPitch = mNudgePitch + pitch;
    const float newLength = mNudgeLength + length;
    // The previous result, needed below to see whether this nudge had any effect.
    mNudgeBackup = Shown();
    mWorkingList = mCommitted;
    mWorking = true;
    // Switches off snapping to the grid, as the offsets have already been worked out exactly.
    mFineMove = true;
    ResizeSelectedNotes(false, newLength);
    MoveSelectedNotes(newPitch, newTime);
    // Resizing or moving by more than a step sets the flag, and the next mouse drag must begin
    // without it.
    mThreshold = false;
    Notes::Purge(mWorkingList, mOptions.grid);
    ResetAfterPurge();
    SnapAllAndCommit();
    // The new totals are kept only if the notes changed. Otherwise presses against the grid's
    // border would pile up, and as many presses back would seem to do nothing.
    if (!mWorkingList.SameNotes(mNudgeBackup))
    {
        mNudgeTime = newTime;
        mNudgePitch = newPitch;
        mNudgeLength = newLength;
        mAnchorFraction = f;
        mOnGrid = g;
    }
    mFineMove = false;
    SendShown();
    NotifyNotes(mWorkingList);
    return true;
}

bool FreePianoRoll::HandleKey(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    const bool primary = mods.isCtrlDown() || mods.isCommandDown();
    const int code = key.getKeyCode();
    // Key codes for letters may arrive in either case, so they are compared in upper case.
    const int letter = juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(code));
    if (primary && letter == 'A')
        SelectAll();
    else if (primary && letter == 'C')
        CopySelection();
    else if (primary && letter == 'D')
        Duplicate();
    else if (primary && letter == 'V')
    {
        PasteClipboard(false);
        // PasteClipboard does not restart the nudge series itself, unlike Duplicate, so the key
        // handler does it.
        ResetNudge();
    }
    else if (primary && letter == 'X')
    {
        CopySelection();
        DeleteSelectedNotes();
        ResetNudge();
    }
    else if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        DeleteSelectedNotes();
        ResetNudge();
    }
    else if ((code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) && !mods.isCommandDown()
             && !mods.isAltDown())
        return Nudge((code == juce::KeyPress::upKey ? 1 : -1) * (mods.isShiftDown() ? 12 : 1), 0.0f, 0.0f, false, 0);
    else if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        const int direction = code == juce::KeyPress::rightKey ? 1 : -1;
        const float fine = kFreeRollNudgeFine * static_cast<float>(direction);
        // Shift changes the length, by a whole step or, with command, by the fine amount. Without
        // shift, command moves by the fine amount and the plain key goes from stop to stop.
        if (mods.isShiftDown())
            return Nudge(0, 0.0f, mods.isCommandDown() ? fine : static_cast<float>(direction), false, 0);
        if (mods.isCommandDown())
            return Nudge(0, fine, 0.0f, false, 0);
        return Nudge(0, 0.0f, 0.0f, true, direction);
    }
    else
        return false;
    return true;
}

bool FreePianoRoll::keyPressed(const juce::KeyPress& key)
{
    bool used = false;
    DeclarativeUI::GuiBorder::Run("FreePianoRoll::keyPressed", [&] {
        // Gathers all that one key press causes into a single write; cutting, for example, commits
        // several times on its way.
        Edit edit(*this, "Edit Notes");
        used = HandleKey(key);
        repaint();
    });
    return used;
}

void FreePianoRoll::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("FreePianoRoll::timerCallback", [&] {
        // Only the strip around the range's start is redrawn, and nothing while the roll is
        // hidden.
        if (isShowing())
            repaint(FreePianoRollTransport::StripAt(*this, GetRange().start, mOptions.grid.trackMaxLength, GetScale()));
    });
}

// ---------------------------------------------------------------------------------------------
// Painting.

juce::Rectangle<int> FreePianoRollTransport::StripAt(const juce::Component& view, float steps, int trackMaxLength,
                                                    float scale)
{
    const float x = steps * static_cast<float>(view.getWidth()) / static_cast<float>(std::max(trackMaxLength, 1));
    // The strip begins 2 scaled pixels before the position and is 10 wide: at scale 1, x 80 gives
    // 78 to 88. That covers both the play line and the wider cursor, and cutting it to the view
    // avoids needless repaints.
    return juce::Rectangle<float>(x - 2.0f * scale, 0.0f, 10.0f * scale, static_cast<float>(view.getHeight()))
        .getSmallestIntegerContainer()
        .getIntersection(view.getLocalBounds());
}

void FreePianoRollTransport::SetRunning(bool on, juce::Component& view, int trackMaxLength, float scale)
{
    if (on == running)
        return;
    running = on;
    view.repaint(StripAt(view, position, trackMaxLength, scale));
}

void FreePianoRollTransport::SetPosition(float steps, juce::Component& view, int trackMaxLength, float scale)
{
    if (steps == position)
        return;
    // The strip at the old position must be requested before the value changes, or the old line
    // would stay on screen.
    view.repaint(StripAt(view, position, trackMaxLength, scale));
    position = steps;
    view.repaint(StripAt(view, position, trackMaxLength, scale));
}

void FreePianoRollTransport::SetTrackLength(int length, juce::Component& view, int trackMaxLength, float scale)
{
    if (length == trackLength)
        return;
    const float stepWidth = static_cast<float>(view.getWidth()) / static_cast<float>(std::max(trackMaxLength, 1));
    // Covers the ground between the old and the new end, with a margin for the line. With steps of
    // 20 pixels at scale 1, going from 16 to 20 redraws 318 to 408. It needs the old length, so it
    // is worked out before the assignment.
    const float x = static_cast<float>(std::min(length, trackLength)) * stepWidth - 2.0f * scale;
    const float w = static_cast<float>(std::abs(length - trackLength)) * stepWidth + 10.0f * scale;
    trackLength = length;
    view.repaint(juce::Rectangle<float>(x, 0.0f, w, static_cast<float>(view.getHeight())).getSmallestIntegerContainer());
}

void FreePianoRollTransport::PaintSteps(juce::Graphics& g, const juce::Component& view, int trackMaxLength,
                                        juce::Colour lines)
{
    g.setColour(lines);
    SequencerDrawing::PaintStepLines(g, view, trackMaxLength);
}

void FreePianoRollTransport::PaintOver(juce::Graphics& g, const juce::Component& view, int trackMaxLength, float scale,
                                       juce::Colour endColour, juce::Colour inactive, juce::Colour playLine) const
{
    const float width = static_cast<float>(view.getWidth());
    const float height = static_cast<float>(view.getHeight());
    const float stepWidth = width / static_cast<float>(std::max(trackMaxLength, 1));
    float end = static_cast<float>(trackLength) * stepWidth;
    // A track that fills the view would have its end line just outside the right border, so the
    // line is pulled inside.
    if (end == width)
        end = width - 2.0f * scale;
    if (height > 0.0f)
    {
        g.setColour(endColour);
        g.fillRect(juce::Rectangle<float>(std::trunc(end), 0.0f, 1.0f, height));
    }
    g.setColour(inactive);
    g.fillRect(juce::Rectangle<float>(end + 1.0f, 0.0f, width - 1.0f - end, height));
    if (running && height > 0.0f)
    {
        g.setColour(playLine);
        g.fillRect(juce::Rectangle<float>(std::trunc(position * stepWidth), 0.0f, 1.0f, height));
    }
}

juce::Colour FreePianoRoll::GetNoteColour(float v) const
{
    // Quiet notes are paler and darker: v 0 keeps 20 % of the saturation and 60 % of the
    // brightness, and v 1 leaves the colour as configured.
    const juce::Colour base = mOptions.colours.notes;
    const juce::Colour saturated = juce::Colour(base.getHue(), std::min(1.0f, base.getSaturation() * (0.2f + 0.8f * v)),
                                                base.getBrightness(), base.getAlpha());
    return juce::Colour(saturated.getHue(), saturated.getSaturation(),
                        std::min(1.0f, saturated.getBrightness() * (0.6f + 0.4f * v)), saturated.getAlpha());
}

void FreePianoRoll::PaintRows(juce::Graphics& g) const
{
    const FreePianoRollGrid& grid = mOptions.grid;
    SequencerDrawing::PaintBands(g, *this, grid.trackMaxLength, grid.rows, [this, &grid](int band, int row) {
        // Row 0 is at the top and holds the highest note, the reverse of RowAt.
        const int pitch = grid.TopNote() - row;
        juce::Colour c = band % 2 == 0 ? mOptions.colours.bgDark : mOptions.colours.bgLight;
        if (mScale != 0 && Notes::InScale(pitch, mScale))
            c = c.interpolatedWith(mOptions.colours.notes, 0.25f);
        return SequencerDrawing::IsBlackKey(pitch % 12) ? SequencerDrawing::DarkenedKey(c) : c;
    });
    FreePianoRollTransport::PaintSteps(g, *this, grid.trackMaxLength, mOptions.colours.lines);
    SequencerDrawing::PaintRowLines(g, *this, grid.rows);
}

void FreePianoRoll::PaintNotes(juce::Graphics& g, float stepWidth, float rowHeight) const
{
    const FreePianoRollGrid& grid = mOptions.grid;
    for (const FreePianoRollNote& n : GetNotes())
    {
        // Row from the top: with 128 rows from note 0, pitch 60 is drawn in row 67.
        const float row = static_cast<float>(grid.rows - (n.pitch - grid.minNote) - 1);
        const juce::Rectangle<float> r(n.start * stepWidth, row * rowHeight, std::max(n.length, 0.1f) * stepWidth,
                                       rowHeight);
        juce::Colour fill = GetNoteColour(static_cast<float>(n.velocity) / 127.0f);
        if ((n.flags & FreePianoRollNote::kMarked) != 0)
            fill = fill.withRotatedHue(0.5f);
        g.setColour(fill);
        g.fillRect(r);
        g.setColour(n.IsSelected() ? mOptions.colours.editedNote : juce::Colour(0xff000000));
        g.drawRect(r, 1.0f);
    }
}

void FreePianoRoll::PaintBackground(juce::Graphics& g)
{
    DeclarativeUI::GuiBorder::Run("FreePianoRoll::PaintBackground", [&] {
        const FreePianoRollGrid& grid = mOptions.grid;
        const float width = static_cast<float>(getWidth());
        const float height = static_cast<float>(getHeight());
        const float stepWidth = width / static_cast<float>(grid.trackMaxLength);
        const float rowHeight = height / static_cast<float>(grid.rows);
        const float s = GetScale();
        // Painted from back to front: rows, cursor and guide line, notes, transport, and the lasso
        // on top.
        PaintRows(g);
        const FreePianoRollRange range = GetRange();
        if (range.Empty())
        {
            g.setColour(mOptions.colours.cursor);
            g.fillRect(juce::Rectangle<float>(range.start * stepWidth - 1.5f * s, 0.0f, 3.0f * s, height));
        }
        if (mWorking && mHovered >= 0 && static_cast<std::uint32_t>(mHovered) < mWorkingList.count)
        {
            const FreePianoRollNote& n = mWorkingList[static_cast<std::size_t>(mHovered)];
            // While a preview is active, a line marks the edge being worked on: the end for a
            // right-edge drag, the start otherwise. It is twice as wide while the drag snaps.
            const float x = (mDragMode == kRightEdge ? n.End() : n.start) * stepWidth;
            g.setColour(juce::Colour(0xff000000));
            g.fillRect(juce::Rectangle<float>(x, 0.0f, (mThreshold && !mFineMove ? 4.0f : 2.0f) * s, height));
        }
        PaintNotes(g, stepWidth, rowHeight);
        mTransport.PaintOver(g, *this, grid.trackMaxLength, s, mOptions.colours.trackLength, mOptions.colours.inactive,
                             mOptions.colours.playbackLine);
        if (mDragMode == kLasso)
        {
            g.setColour(juce::Colour(0xffffffff));
            g.drawRect(juce::Rectangle<float>(mLasso.getX() * stepWidth,
                                              (static_cast<float>(grid.rows) - mLasso.getBottom()) * rowHeight,
                                              mLasso.getWidth() * stepWidth, mLasso.getHeight() * rowHeight),
                       2.0f);
        }
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
