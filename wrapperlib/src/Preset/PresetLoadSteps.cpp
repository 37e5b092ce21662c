/*
 * Takes one load from request to record: Prepare reads the file, checks it and fits it to the
 * slot, Apply writes the values and finishes the load, and Notify and Record follow only when it
 * was applied. The lane hears when a load begins and ends, and is asked around the write whether
 * the load still stands. A synchronous load stays on the calling thread throughout, while a staged
 * one writes its values there and then waits for the message thread to finish. A refusal travels
 * as a status with a sentence for the user. ApplyInHand skips the lane and the preparation.
 */
#include "Preset/PresetLoadSteps.h"

#include "Preset/IPresetApplier.h"
#include "Preset/IPresetLoadLane.h"
#include "Preset/InstrumentTable.h"
#include "Preset/MessageThreadCalls.h"
#include "Preset/PresetArchive.h"

#include "CLog.h"

#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

namespace {

unsigned SlotOf(const PresetLoadRequest& request)
{
    // A negative slot counts as the whole instrument; cast directly, -1 would become 4294967295.
    return request.mSlot < 0 ? 0u : static_cast<unsigned>(request.mSlot);
}

// Why a prepared preset was not applied.
constexpr const char* kRefused = "the instrument could not apply its values";
constexpr const char* kGaveWay = "another load or a restored state took its place";

// Fills the outcome when the caller wants one and hands the status back, so that a refusal is a
// single return statement. Prepare may be called without an outcome, hence the null test.
int Refuse(PresetLoadOutcome* failure, int status, std::string reason, bool damaged = false)
{
    if (failure != nullptr)
        *failure = {false, damaged, std::move(reason)};
    return status;
}

} // namespace

// All three are kept by reference and must outlive the steps.
PresetLoadSteps::PresetLoadSteps(IPresetApplier& applier, IPresetLoadLane& lane, MessageThreadCalls& messageThread)
    : mApplier(applier), mLane(lane), mMessageThread(messageThread)
{
}

PresetLoadResult PresetLoadSteps::Run(const PresetLoadRequest& request, const PresetLoadStepsOptions& options)
{
    PresetLoadResult result;
    JuceNorvaneLib::PresetData preset;
    result.mStatus = Prepare(request, preset, options, &result.mOutcome);
    if (result.mStatus != kPrepared)
    {
        // Prepare has begun the load at the lane, so a refusal must end it here, or the lane would
        // go on reporting a load in progress. Past this point Apply ends it on each of its paths.
        mLane.EndApply();
        return result;
    }
    // Held in a local so that the record follows this load's preparation, whatever becomes of the
    // member while Apply runs.
    const bool recordOpening = mRecordOpening;
    result.mOutcome.mLoaded = Apply(request, preset, options, result.mOutcome.mReason);
    if (!result.mOutcome.mLoaded)
    {
        // A prepared load that was not applied shares its status with an unreadable preset; the
        // reason tells the two apart.
        result.mStatus = kNotLoadable;
        return result;
    }
    Notify(options, request);
    Record(options, request, preset, recordOpening);
    return result;
}

int PresetLoadSteps::Prepare(const PresetLoadRequest& request, JuceNorvaneLib::PresetData& preset,
                             const PresetLoadStepsOptions& options, PresetLoadOutcome* failure)
{
    // Cleared first: a refused load or an emptied part returns early and must not inherit the
    // answer of the load before it.
    mRecordOpening = false;
    // The lane keeps a copy of the request, whose path a state restore clears. Apply reads that as
    // the sign of a dropped load, so the copy has to be in place before the file is read.
    mLane.BeginLoad(request);
    if (options.mSynchronous)
        mApplier.PrepareLoadUndo(SlotOf(request));
    // kPartEmptied stays inside this method: it becomes kPrepared, and the slot conversion is
    // skipped because the preset is the current one, with its parts already in place.
    const int read = Read(request, preset, failure);
    // A part request without a file empties that part of the current preset: nothing to check.
    if (read == kPartEmptied)
        return kPrepared;
    if (read != kPrepared)
        return read;
    if (const int status = Check(request, preset, failure); status != kPrepared)
        return status;
    // Comes after the check, so that a forbidden or newer preset is neither upgraded nor
    // converted.
    PrepareForSlot(request, preset);
    return kPrepared;
}

int PresetLoadSteps::Read(const PresetLoadRequest& request, JuceNorvaneLib::PresetData& preset,
                          PresetLoadOutcome* failure)
{
    std::error_code error;
    // With the error_code overload, a path that cannot be queried counts as missing instead of
    // throwing.
    const bool exists = !request.mPath.empty() && std::filesystem::exists(request.mPath, error);
    // The slot decides what a missing file means: slot 2 with an empty path empties part 2, while
    // slot 0 with the same path ends in kFileMissing.
    if (request.mSlot >= 1 && !exists)
    {
        // The current preset belongs to the thread that asked: a request without it cannot be
        // emptied here, where another thread may be changing it.
        if (!request.mCurrentPresetAtRequest)
        {
            NORVANE_LOG("preset", CLog::Error, "Error part request without the current preset");
            return Refuse(failure, kNotLoadable, "the current preset did not come with the request");
        }
        preset = *request.mCurrentPresetAtRequest;
        // Apply refuses a preset without a name, so an unnamed one gets a placeholder to get
        // through.
        if (preset.mId.mName.empty())
            preset.mId.mName = "Tmp";
        preset.mId.mMode = 1;
        preset.RemoveSlot(static_cast<std::uint32_t>(request.mSlot));
        return kPartEmptied;
    }
    if (!exists)
    {
        NORVANE_LOG("preset", CLog::Error, "Error preset file does not exist at path: ",
                    JuceNorvaneLib::QuotedPath(request.mPath));
        return Refuse(failure, kFileMissing, "the file does not exist");
    }
    mLane.BeforeRead();
    JuceNorvaneLib::PresetData::ReadFailure unread;
    if (!JuceNorvaneLib::PresetData::ReadPresetFile(request.mPath, preset, request.mReadOptions, unread))
    {
        // Whatever the read left behind is thrown away, so that a refusal hands back an empty
        // preset.
        preset = JuceNorvaneLib::PresetData();
        NORVANE_LOG("preset", CLog::Error, "Error could not read preset file");
        return Refuse(failure, kNotLoadable, unread.mReason, unread.mDamaged);
    }
    return kPrepared;
}

int PresetLoadSteps::Check(const PresetLoadRequest& request, JuceNorvaneLib::PresetData& preset,
                           PresetLoadOutcome* failure)
{
    // Asked before the conversion below, on the preset's own instrument and its parts: one
    // forbidden part refuses the whole preset.
    if (const std::optional<std::string> names = FindForbiddenInstruments(preset))
    {
        NORVANE_LOG("preset", CLog::Error, "Error preset includes forbidden instrument: ", *names);
        return Refuse(failure, kNotLoadable, "it holds a preset of " + *names + ", which this instrument does not load");
    }

    // A copy: the preset is emptied before its refusal is told.
    const std::string version = preset.mId.mInstrumentVersion;
    // Only the number before the first point is compared: "2.1.0" gives 2. A version without a
    // point, the empty one included, skips the comparison.
    if (const std::size_t point = version.find('.'); point != std::string::npos)
    {
        int major = 0;
        try
        {
            // std::stoi throws on an empty or non-numeric start, as in ".5", and on a number too
            // large for int; both exceptions end in the catch below.
            major = std::stoi(version.substr(0, point));
        }
        catch (const std::exception& exception)
        {
            preset = JuceNorvaneLib::PresetData();
            NORVANE_LOG("preset", CLog::Error,
                        "Error while checking if the current plugin's version is compatible with the preset's version",
                        exception.what());
            return Refuse(failure, kNotLoadable, "its instrument version " + version + " cannot be read");
        }
        const JuceNorvaneLib::InstrumentInfo* info = JuceNorvaneLib::FindInstrumentInfo(preset.mId.mInstrument);
        // With a major version of 3 here, "3.9" loads and "4.0" is refused. An instrument missing
        // from the table counts as 0, so that only a major of 0 passes.
        const std::int64_t max = info ? static_cast<std::int64_t>(info->majorVersion) : 0;
        if (major > max)
        {
            preset = JuceNorvaneLib::PresetData();
            NORVANE_LOG("preset", CLog::Error, "Error instrument preset version mismatch: ", major, " > ", max);
            return Refuse(failure, kNotLoadable,
                          "it was saved by version " + version + " of its instrument, newer than this one");
        }
    }

    // A playlist preset of a multi-instrument host, asked for by a single product, is reduced to
    // its slot 1. The converted id must then name the requesting instrument, or another product's
    // sound would be loaded here.
    if (preset.mId.mPlaylistPreset != 0 && !IsMultiInstrumentHost(request.mInstrumentId) &&
        IsMultiInstrumentHost(preset.mId.mInstrument))
    {
        NORVANE_LOG("preset", CLog::Warning,
                    "Loading a playlist Timbrehall preset into a single product: automatic conversion done");
        preset.ConvertTimbrehallSlotToPluginSingle(1, false);
        if (preset.mId.mInstrument != request.mInstrumentId)
        {
            NORVANE_LOG("preset", CLog::Error, "Preset converted coming from instrument ",
                        JuceNorvaneLib::GetInstrumentName(preset.mId.mInstrument, false));
            return Refuse(failure, kNotLoadable,
                          "it is a preset of " + JuceNorvaneLib::GetInstrumentName(preset.mId.mInstrument, false));
        }
    }
    return kPrepared;
}

void PresetLoadSteps::PrepareForSlot(const PresetLoadRequest& request, JuceNorvaneLib::PresetData& preset)
{
    // The signature is checked on the preset as it was read, before the upgrade and the
    // conversions change it. The result also decides the preview mode asked for at the end.
    mApplier.CheckSignatureOf(preset);
    preset.UpgradeToCurrentVersion();
    if (request.mSlot >= 1)
    {
        // A part request returns here with mRecordOpening still false: only a whole load records
        // an opening.
        preset.ConvertPresetToTimbrehallSlot(static_cast<std::uint32_t>(request.mSlot), 1);
        return;
    }
    if (IsMultiInstrumentHost(request.mInstrumentId) && !IsMultiInstrumentHost(preset.mId.mInstrument))
    {
        // A multi-instrument host takes a single preset as its part 1. The selectors are set from
        // that slot, so the conversion has to come first.
        preset.ConvertPresetToTimbrehallSlot(1, 0);
        preset.SetFxSelectorsFromSlot1();
    }
    // A preset shown in preview (its signature failed) leaves no trace in the database.
    mRecordOpening = !mApplier.IsPreviewMode();
}

void PresetLoadSteps::TellPartEdited(const PresetLoadRequest& request)
{
    if (request.mSlot >= 1)
        mApplier.TellPartEdited(SlotOf(request));
}

bool PresetLoadSteps::Apply(const PresetLoadRequest& request, const JuceNorvaneLib::PresetData& preset,
                            const PresetLoadStepsOptions& options, std::string& whyNot)
{
    // Only a whole load is asked about: a part request without a file has an empty path from the
    // start and would look dropped.
    const bool droppedByRestore = request.mSlot == 0 && mLane.WasDroppedByStateRestore();
    if (preset.mId.mName.empty() || preset.mId.mBank.empty() || droppedByRestore)
    {
        // The part was prepared for the current preset, which is edited even though nothing is applied.
        if (options.mSynchronous)
            TellPartEdited(request);
        else
            mMessageThread.RunAndWait([this, &request] { TellPartEdited(request); });
        whyNot = droppedByRestore ? kGaveWay : kRefused;
        mLane.EndApply();
        return false;
    }
    PresetApplyState state{.mStaged = !options.mSynchronous};
    // A worker's load tells the edit in the hop of its second step, right before the values go live:
    // the message thread sees no value of the part change before, and is reached once per load.
    if (!state.mStaged)
        TellPartEdited(request);
    mApplier.BeginApply(request.mSlot, state);
    // From here on a state restore puts the step back to 1, and TakeSecondStep then turns this
    // load down.
    if (state.mStaged)
        mLane.MarkSecondStepPending();
    const bool written = WriteValues(request, preset, state);
    if (state.mStaged && written)
    {
        // The engines are handed over only when the values were written and the load still stands.
        // The flag tells the applier, should the load be abandoned after all, how far it came.
        mApplier.ExchangeEngines(preset, request);
        state.mEnginesExchanged = true;
    }
    bool applied = false;
    // The worker blocks until the hop is over, which keeps the captured references valid. A hop
    // that does not run leaves `applied` false, and the load counts as given up.
    if (state.mStaged)
        mMessageThread.RunAndWait([&] {
            TellPartEdited(request);
            applied = FinishApply(request, preset, written, state);
        });
    else
        applied = FinishApply(request, preset, written, state);
    // Ended only now, so that the load shows as in progress until its values are live or
    // abandoned.
    mLane.EndApply();
    if (!applied)
        whyNot = state.mRefused ? kRefused : kGaveWay;
    return applied;
}

bool PresetLoadSteps::WriteValues(const PresetLoadRequest& request, const JuceNorvaneLib::PresetData& preset,
                                  PresetApplyState& state)
{
    // Asked before the write to spare useless work, and again after it to catch a request queued
    // meanwhile. Off the worker thread, only a stopping loader supersedes a load.
    if (mLane.IsSuperseded())
        return false;
    if (!mApplier.WriteValues(preset, request))
    {
        state.mRefused = true;
        return false;
    }
    return !mLane.IsSuperseded();
}

bool PresetLoadSteps::FinishApply(const PresetLoadRequest& request, const JuceNorvaneLib::PresetData& preset,
                                  bool written, const PresetApplyState& state)
{
    // A state restored since the values were written has the last word: they stay in the loading
    // set and are dropped. The step is taken either way, so that it is no longer pending.
    const bool mine = !state.mStaged || mLane.TakeSecondStep();
    if (written && !mine)
        NORVANE_LOG("preset", CLog::Notice, "Preset '", preset.mId.mName, "' gave way to a restored state");
    if (!written || !mine)
    {
        mApplier.AbandonApply(preset, request.mSlot, state);
        return false;
    }
    mApplier.CompleteApply(preset, request, state);
    return true;
}

bool PresetLoadSteps::ApplyInHand(const JuceNorvaneLib::PresetData& preset,
                                  const JuceNorvaneLib::PresetLoader::PresetToLoadInfo& info)
{
    const PresetApplyState live;
    // Each path below closes this with AbandonApply or CompleteApply, also when the calls were
    // aborted.
    mApplier.BeginApply(info.mSlot, live);
    // After terminate nothing is applied any more.
    if (mMessageThread.IsAborted() || !mApplier.WriteValues(preset, info))
    {
        mApplier.AbandonApply(preset, info.mSlot, {.mRefused = !mMessageThread.IsAborted()});
        return false;
    }
    mApplier.CompleteApply(preset, info, live);
    return true;
}

void PresetLoadSteps::Notify(const PresetLoadStepsOptions& options, const PresetLoadRequest& request)
{
    if (options.mSynchronous && request.mNotifyListeners)
        mApplier.TellListenersLoaded();
}

void PresetLoadSteps::Record(const PresetLoadStepsOptions& options, const PresetLoadRequest& request,
                             const JuceNorvaneLib::PresetData& preset, bool recordOpening)
{
    // The two records are independent: an asynchronous whole load can leave only the first, a
    // synchronous part load only the second.
    if (recordOpening)
        mApplier.RecordOpened(request.mPath);
    if (options.mSynchronous)
        mApplier.RecordLoaded(preset);
}

void PresetLoadSteps::SetForbiddenInstruments(std::set<std::uint32_t> instruments)
{
    std::lock_guard lock(mForbiddenMutex);
    mForbiddenInstruments = std::move(instruments);
}

std::set<std::uint32_t> PresetLoadSteps::GetForbiddenInstruments() const
{
    std::lock_guard lock(mForbiddenMutex);
    // Returned as a copy made under the lock, so that the caller can walk it while another thread
    // sets a new one.
    return mForbiddenInstruments;
}

std::optional<std::string> PresetLoadSteps::FindForbiddenInstruments(const JuceNorvaneLib::PresetData& preset) const
{
    std::vector<std::int32_t> instruments{preset.mId.mInstrument};
    for (const JuceNorvaneLib::PresetDataId& child : preset.mChildren)
        instruments.push_back(child.mInstrument);
    bool forbidden = false;
    {
        std::lock_guard lock(mForbiddenMutex);
        // Negative ids are skipped, since the cast would turn them into large valid-looking keys.
        // The lock covers the lookup alone.
        for (const std::int32_t instrument : instruments)
            forbidden = forbidden ||
                        (instrument >= 0 && mForbiddenInstruments.count(static_cast<std::uint32_t>(instrument)));
    }
    if (!forbidden)
        return std::nullopt;
    std::string names;
    // Names each instrument, not just the forbidden one, and keeps duplicates: a host with two
    // parts of one instrument gives three names.
    for (std::size_t index = 0; index < instruments.size(); ++index)
        names += (index == 0 ? "" : ", ") + JuceNorvaneLib::GetInstrumentName(instruments[index], false);
    return names;
}

// Decides both conversions: into part 1 in PrepareForSlot, out of it in Check.
bool PresetLoadSteps::IsMultiInstrumentHost(std::int64_t instrument)
{
    return instrument == 1 || instrument == 50 || instrument == 60;
}

} // namespace Norvane::WrapperLib
