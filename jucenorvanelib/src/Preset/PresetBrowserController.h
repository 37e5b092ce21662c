#pragma once

#include "Preset/InstrumentTable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib {

class PresetData;
class PresetDataId;

// What the preset code asks of the preset browser controller: its database of preset files and its
// lists. This base answers as a browser without a database does; the browser derives from it.
class PresetBrowserController
{
public:
    virtual ~PresetBrowserController() = default;

    // Full path of the preset database file; its folder is the presets folder.
    virtual std::string GetDatabasePath() const { return {}; }
    // Adds or updates the row of a preset file; time 0 reads the file's last write time. False
    // when the row could not be written; a controller without an index has nothing to fail.
    virtual bool AddOrUpdatePreset(const PresetDataId&, const std::string& /*path*/, std::int64_t /*time*/,
                                   bool /*inTransaction*/)
    {
        return true;
    }
    // While the index can only be read, what the user is told of a change of it they asked for ("<what>: … Nothing
    // was changed."); empty while it may be written.
    virtual std::string RefusalOfIndexChange(std::string_view /*what*/) const { return {}; }
    virtual void UpdateSmartFilledControllers(bool /*all*/) {}
    virtual void filterPresetList(bool, bool) {}
    // The refresh after many rows were written (UpdateSmartFilledControllers(false), then
    // filterPresetList(true, true)) a step at a time, for a caller that leaves the message thread
    // between steps: steps 0, 1, ... in order; true once the step run was the last one. While
    // RefreshListsWaiting says so, the step waits for work beside the message thread: the caller
    // leaves the thread and runs the same step again in its next part.
    virtual bool RefreshListsStep(std::size_t step)
    {
        if (step == 0)
        {
            UpdateSmartFilledControllers(false);
            filterPresetList(true, true);
        }
        return true;
    }
    virtual bool RefreshListsWaiting() const { return false; }
    // Whether the step reads the index on the message thread at length (a filter's list, over every preset): a
    // caller that runs the steps in parts of a bounded time runs such a step first in a part of its own, never near
    // a part's end.
    virtual bool RefreshListsStepIsLong(std::size_t /*step*/) const { return false; }
    // Runs writes of rows (AddOrUpdatePreset in the caller's transaction) in one transaction of the
    // index, so that they reach the disk together rather than each on its own; NotCommitted when it
    // was not committed, and none of them is in the index then. When the index refuses to begin the
    // transaction writes is not run at all (Refused): while another connection writes the index (the
    // caller's DatabaseWaitLimit met busy), or for another reason (logged), rather than each row
    // committing on its own.
    enum class RowsWrite
    {
        Committed,
        NotCommitted,
        Refused
    };
    virtual RowsWrite WriteRowsTogether(const std::function<void()>& writes)
    {
        writes();
        return RowsWrite::Committed;
    }
    // After an import's last part: the index's log, which its parts left unchecked, is checkpointed off the
    // calling thread, so that the next commit there finds it done.
    virtual void CheckpointAfterImport() {}
    virtual void OnPresetLoaded(const PresetData&) {}
    // Stores the current time as the last opening of the preset file at path in the database.
    virtual void UpdateTimeLastOpen(const std::string& /*path*/) {}
    // The preset the preset manager is about to write, after the manager filled it in; a browser may
    // amend it. Nothing here.
    virtual void OnPresetSaving(PresetData&) {}
    virtual bool IsBrowsingAllowed() const { return true; }
    // The hardware controller the instrument now talks to, by its model name, and the lock state
    // of its MIDI output port (0 not open, 1 open, 2 held by this instance alone): a browser keeps
    // them for its page. Nothing here.
    virtual void SetConnectedControllerName(const std::string& /*name*/) {}
    virtual void SetMidiPortLockState(int /*state*/) {}
    // The file the database holds for the preset with this name, instrument, bank and factory flag.
    virtual std::string FindPresetPath(const PresetDataId&, bool /*onlyVisible*/) const { return {}; }
    virtual bool PresetExists(const PresetDataId&, bool /*compareFactory*/) const { return false; }
    virtual bool PresetNameExists(const std::string&) const { return false; }
    virtual bool BankExists(const std::string&) const { return false; }
    // Loads the preset file at path as the current preset; false when it was not loaded (no path,
    // a file that cannot be read or a preset the instrument refuses). A browser without a database
    // has no preset manager to load into.
    virtual bool LoadPresetFromPath(int /*slot*/, int /*child*/, const std::string& /*path*/, int /*kind*/,
                                    bool /*asCurrent*/)
    {
        return false;
    }
    // The file of the selected result entry; empty when none is selected.
    virtual std::string GetSelectedEntry() const { return {}; }
    // Selects the result entry of that file without loading it; an empty or unlisted file selects none.
    virtual void SelectEntry(const std::string& /*path*/) {}
    // File of the live playlist's current entry, empty when there is none to save to.
    virtual std::string GetLivePlaylistCurrentPath() const { return {}; }
    // Makes the live playlist's entry of that file the one played, without loading it; an empty or
    // unlisted file leaves none played.
    virtual void SetLivePlaylistCurrentPath(const std::string& /*path*/) {}
    // The load asked for the file was given up before it reached the instrument (the loader could
    // not read it, or the instrument refused it): whatever took it as the sound played takes it back.
    virtual void OnPresetLoadGivenUp(const std::string& /*path*/) {}
    // The splash image shown while a part's view is built for the instrument: the variation name
    // under "images/instrument_splash/", the instrument's full name as its folders use it; empty
    // for an unknown instrument.
    virtual std::string GetInstrumentSplashName(std::int32_t instrument) const
    {
        return GetInstrumentName(instrument, true);
    }
    // The instruments whose presets the browser lists (decimal ids); none without a database.
    virtual std::vector<std::string> GetInstrumentKeys() const { return {}; }
};

} // namespace Norvane::JuceNorvaneLib
