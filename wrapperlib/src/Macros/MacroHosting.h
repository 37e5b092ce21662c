#pragma once

#include "Macros/IMacroSite.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Params/ParameterDescriptor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {

class IMacroMappings;
class InstrumentParamDescProxy;
class ParamMappingMgr;

// The instrument's macro manager and what the instrument does with it: the manager built with the
// instrument and initialised on slot 0 once the preset manager exists, a part's pages built for
// the instrument it now holds, the mappings enabled and rebuilt, the manager detached at the end;
// the applied parameter changes handed to it by their descriptors' mapping roles; the host
// parameter that stands for a mapped one in edit gestures; the macro assignment of a clicked
// parameter; and the preset manager's repairs, generations and reloads of a slot's macros. It
// reaches the instrument only through the site it is handed.
//
// Threads: the message thread, but AudioMappings, which the audio thread calls.
class MacroHosting final
{
public:
    // The site outlives the hosting; the descriptors are the parameter sets' own (may be null).
    MacroHosting(IMacroSite& site, const InstrumentParamDescProxy* descriptors);
    ~MacroHosting();
    MacroHosting(const MacroHosting&) = delete;
    MacroHosting& operator=(const MacroHosting&) = delete;

    ParamMappingMgr& Manager() { return *mManager; }
    const ParamMappingMgr& Manager() const { return *mManager; }
    // The manager as the engine hosting reads it, lock-free; null once detached.
    IMacroMappings* AudioMappings() const { return mAudioMappings; }

    // ---- Life cycle
    // Initialises the manager for slot 0 (reads the mapping file) and puts slot 0's page in force;
    // false when refused. True at once when the manager is initialised already. Throws what reading
    // the file or building the page throws (a broken file, a mapping family the file does not
    // name); no page goes live then.
    bool Initialize(InstrumentId instrument);
    // Once a part's live set holds its new instrument (the manager forgot the previous one's pages
    // first): the part's macro pages for that instrument, in force even when left half built (the
    // failure is logged). The page being edited stays the one it was. Nothing for slot 0, a slot
    // past the last or before Initialize.
    void BuildPartPages(std::uint32_t slot);
    // Lets the manager rebuild the mappings of the active slots, then rebuilds them in one go on
    // the message thread (see IMacroSite::RunOnMessageThreadAndWait).
    void EnableMappings();
    // While EnableMappings rebuilds the mappings.
    bool IsReloadingMappings() const { return mMappingLoad; }
    // While the manager reads a slot's mappings in (its own writes of their values are no edits).
    bool IsManagerLoadingMappings() const;
    // The audio side stops reading the manager, then the manager lets its parameters go.
    void Detach();

    // ---- Pages
    // The macro page in force: 0 the main one, 1 and 2 the parts'.
    std::uint32_t GetCurrentPage() const;
    // A refresh of the source labels that failed midway left changes of controller or page
    // unheard: they are heard again.
    void StopIgnoringPageChanges();

    // ---- Changes
    // The hand-over of an applied change to the manager by the descriptor's mapping roles: a
    // macro's or a mirrored control's value, a range bound or curve point, a slot's offset or
    // destination value, a macro's name. The manager's own and the silent writes are no edits and
    // go nowhere.
    void HandParamChange(std::uint32_t origin, ParamId id, const ParamValue& value,
                         const ParameterDescriptor& descriptor);
    // The parameter the host edits for the given one: a mirrored control's target, a mapping
    // slot's destination for its curve points and bounds, a part destination's last mirrored
    // control; the parameter itself otherwise.
    ParamId GetHostEditParamId(const ParameterDescriptor& descriptor, ParamId id) const;
    // In map-assign mode: the clicked parameter becomes a destination of the edited macro, or the
    // destination of the mirrored control last chosen; one undo step and one host gesture on the
    // macro (or the control). Nothing for an internal parameter or a macro.
    void AssignClickedToMacros(ParamId id, const ParameterDescriptor& descriptor);
    // Slot 0's macro-assign switch is on; a data value counts as off (and logs as a float read does).
    bool IsAssignModeOn() const;
    // The controls a click in macro-assign mode gives the edited macro: a host parameter MIDI learn
    // may take, that no mapping role makes part of the macros themselves.
    bool TakesAsDestination(ParamId id) const;

    // ---- What the preset manager asks
    // The values under the mappings changed wholesale: the audio side rebuilds its caches and the
    // slot's mappings are read again.
    void ReloadMappings(std::uint32_t slot);
    bool IsMacroRangeEnd(std::uint32_t slot, const std::string& name) const;
    bool RepairMacroRanges(std::uint32_t page, std::uint64_t macroIndex);
    // Every macro of the page (0 to 2) takes the given range ends again; false for none given.
    bool ResetMacroRanges(std::uint32_t page, const std::vector<std::uint32_t>& rangeEnds);
    bool GenerateSlotMacros(std::uint32_t slot, std::uint64_t macroIndex, bool single);
    // All of the slot's mappings read again, or (single) only the macro's; true also for a slot
    // past the last or a part without instrument, which have nothing to rebuild.
    bool ReloadSlotMappings(std::uint32_t slot, std::uint64_t macroIndex, bool single);

private:
    IMacroSite& mSite;
    std::unique_ptr<ParamMappingMgr> mManager;
    IMacroMappings* mAudioMappings = nullptr;
    bool mMappingLoad = false;
};

} // namespace Norvane::WrapperLib
