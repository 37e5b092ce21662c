#pragma once

#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Preset/IPresetParamWrapper.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::WrapperLib {

class IPresetBridgeSite;
class IPresetController;
struct ParameterDescriptor;

// The bridge between preset records and the plug-in's parameters: which parameters a transfer
// touches (by their description flags), under which name a record holds each value, and the
// writes through the controller. The controller, and whether the calling thread writes the
// loading set, come from the site it is handed (the preset applier), never from the manager.
// Threads: one transfer at a time. The mode selectors set what the next transfer touches, so
// transfers that may run at once (the loader thread's load, the message thread's save, a host's
// getState from any thread) each go through a bridge of their own.
class PresetParamWrapper : public JuceNorvaneLib::IPresetParamWrapper
{
public:
    // Origin of the values a preset or a state restore writes: like the undo system's, never
    // recorded as an edit of its own.
    static constexpr ParamChangeOrigin kPresetOrigin = kOriginInternal;
    // The version text of this release for this instrument.
    static constexpr const char* kProductVersion = "3.13.4.6366";
    static constexpr InstrumentId kThisInstrument = 2;

    // `owner` is the manager the widget library's own steps reach through the bridge (the current
    // preset, a part's copy); this bridge's own calls read nothing of it. Both outlive the bridge's
    // transfers.
    PresetParamWrapper(JuceNorvaneLib::IPresetManager& owner, const IPresetBridgeSite& site);

    void SetStateRestoreMode() override;
    void SetPresetLoadMode() override;
    void SetUndoMode() override;
    void PrepareSave() override;
    void SetPartTransferMode() override;
    void PrepareApply(int slot) override;

    void FillPresetData(JuceNorvaneLib::PresetData& preset, int slot, int part) override;
    void AdaptParamBeforeApply(JuceNorvaneLib::PresetData& preset, std::uint32_t paramId, int flag) override;
    int ApplySlotData(JuceNorvaneLib::PresetData& preset, int slot, int flag) override;
    void ApplyParam(const JuceNorvaneLib::PresetData& preset, std::uint32_t paramId, int part) override;
    void StoreParam(JuceNorvaneLib::PresetData& preset, std::uint32_t paramId, int part) override;
    std::string GetParamName(std::uint32_t paramId) override;
    std::string GetParamShortName(std::uint32_t paramId) override;
    int GetParamPart(std::uint32_t paramId) override;
    std::vector<std::uint32_t> GetParamIds(int slot, int part) override;
    // All values of the slot or none: a value the controller refuses (or one that is not a
    // number) stops the apply. Written to the live set, the values already written are put back;
    // written to the loading set (the site's answer for the calling thread: the loader's worker
    // applying an asynchronous request), the load's abandon discards that set.
    bool ApplyPreset(const JuceNorvaneLib::PresetData& preset, int slot, int async) override;
    std::string GetInstrumentVersion(std::int32_t instrument) override;

    // The slots a load of the preset on `slot` writes: a part slot alone; for slot 0, slot 0 and
    // every part slot the preset has (an empty part empties its slot).
    static std::vector<std::uint32_t> SlotsTakingPart(const JuceNorvaneLib::PresetData& preset, int slot);

    // The description flags a parameter must carry to take part in a transfer.
    void SetParamFilter(std::uint64_t flags) { mFilter = flags; }
    std::uint64_t GetParamFilter() const { return mFilter; }
    int GetTransferMode() const { return mTransferMode; }

    // The value the record holds for the parameter (its default when it holds none); none when
    // the parameter is unknown.
    std::optional<ParamValue> ValueFromRecord(const JuceNorvaneLib::PresetData& preset, ParamId id) const;

private:
    IPresetController* Controller() const;
    const ParameterDescriptor* FindDescriptor(ParamId id) const;
    std::string RecordName(ParamId id) const;
    bool ApplyOne(const JuceNorvaneLib::PresetData& preset, ParamId id);

    const IPresetBridgeSite& mSite;
    std::uint64_t mFilter;
    int mTransferMode = 0;
};

} // namespace Norvane::WrapperLib
