#pragma once

#include "Preset/IPresetApplier.h"
#include "Preset/PresetData.h"
#include "Preset/PresetLoadRequest.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace Norvane::WrapperLib {

class IPresetLoadLane;
class MessageThreadCalls;

// How a load's steps are run.
struct PresetLoadStepsOptions
{
    // A synchronous load: its "before" state goes to the undo history, its values go live at once,
    // and the listeners and the browser hear of it once it is applied. Otherwise the load is the
    // worker's: its values are staged and go live at its second step on the message thread.
    bool mSynchronous = false;
};

// What a run of the steps came to: a preparation status, and the outcome in the user's words.
struct PresetLoadResult
{
    int mStatus = 0;
    PresetLoadOutcome mOutcome;
};

// The steps of one preset load, in their order: read the file, check that this instrument may
// load it, prepare it (signature, upgrade, conversion to the requested slot), apply it (write the
// values, hand the new engines over, then on the message thread make the preset current or give it
// up), tell the listeners and write the browser's record. The loader runs them on its worker or on
// the calling thread; they call down into the applier, the lane and the message thread's calls
// they are handed, all below the loader, and nothing they call calls back into them.
// Thread: one load at a time; the forbidden instruments may be set from any thread.
class PresetLoadSteps
{
public:
    // Preparation statuses.
    static constexpr int kPrepared = 0;
    static constexpr int kFileMissing = 1;
    static constexpr int kNotLoadable = 2;

    // The lane is the loader's PresetLoadLane, which it holds beside the steps: never the loader.
    PresetLoadSteps(IPresetApplier& applier, IPresetLoadLane& lane, MessageThreadCalls& messageThread);

    // Every step of the load of `request`.
    PresetLoadResult Run(const PresetLoadRequest& request, const PresetLoadStepsOptions& options);
    // Read, check and prepare alone, into `preset`; kPrepared or why not (in `failure` when given).
    // Nothing is told: a part's edit is told by the apply.
    int Prepare(const PresetLoadRequest& request, JuceNorvaneLib::PresetData& preset,
                const PresetLoadStepsOptions& options, PresetLoadOutcome* failure = nullptr);

    // The apply step alone, for a preset its caller holds already read and prepared (a restored
    // state's preset, the opening preset, the state browser's choice): the values go live at once
    // and the preset becomes current, or the load is given up: refused when the instrument could
    // not write the values, given up without a refusal once the instrument is ending. The lane is
    // not asked: such a load is neither queued nor given way to. Message thread.
    bool ApplyInHand(const JuceNorvaneLib::PresetData& preset, const JuceNorvaneLib::PresetLoader::PresetToLoadInfo& info);

    // Instruments whose presets are refused, by the steps and by the controller's state restore.
    void SetForbiddenInstruments(std::set<std::uint32_t> instruments);
    std::set<std::uint32_t> GetForbiddenInstruments() const;
    // The names of the preset's instruments (its own, then each part's) when one of them is
    // forbidden; none otherwise.
    std::optional<std::string> FindForbiddenInstruments(const JuceNorvaneLib::PresetData& preset) const;

    // Instruments whose presets hold part slots.
    static bool IsMultiInstrumentHost(std::int64_t instrument);

private:
    // Read's status for a part request without a file: the part was taken out of the current preset.
    static constexpr int kPartEmptied = -1;

    int Read(const PresetLoadRequest& request, JuceNorvaneLib::PresetData& preset, PresetLoadOutcome* failure);
    int Check(const PresetLoadRequest& request, JuceNorvaneLib::PresetData& preset, PresetLoadOutcome* failure);
    void PrepareForSlot(const PresetLoadRequest& request, JuceNorvaneLib::PresetData& preset);
    // A part request's notice that the current preset is edited; nothing for a whole load.
    void TellPartEdited(const PresetLoadRequest& request);
    // Whether the preset was applied; why not in `whyNot`.
    bool Apply(const PresetLoadRequest& request, const JuceNorvaneLib::PresetData& preset,
               const PresetLoadStepsOptions& options, std::string& whyNot);
    // Whether the values were written and the load is still wanted; `state` learns a refusal.
    bool WriteValues(const PresetLoadRequest& request, const JuceNorvaneLib::PresetData& preset,
                     PresetApplyState& state);
    // Message thread for a staged apply: the preset becomes current, or the load is given up.
    bool FinishApply(const PresetLoadRequest& request, const JuceNorvaneLib::PresetData& preset, bool written,
                     const PresetApplyState& state);
    void Notify(const PresetLoadStepsOptions& options, const PresetLoadRequest& request);
    void Record(const PresetLoadStepsOptions& options, const PresetLoadRequest& request,
                const JuceNorvaneLib::PresetData& preset, bool recordOpening);

    IPresetApplier& mApplier;
    IPresetLoadLane& mLane;
    MessageThreadCalls& mMessageThread;
    // Set by Prepare: a whole load outside preview writes its opening to the browser's record.
    bool mRecordOpening = false;

    mutable std::mutex mForbiddenMutex;
    std::set<std::uint32_t> mForbiddenInstruments;
};

} // namespace Norvane::WrapperLib
