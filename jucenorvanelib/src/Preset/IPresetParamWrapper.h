#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {

class IPresetManager;
class PresetData;

// The bridge between preset records and the parameters of one plug-in. The preset manager owns one
// and builds the edited preset through it; the bridge knows the manager it serves.
class IPresetParamWrapper
{
public:
    explicit IPresetParamWrapper(IPresetManager& manager) : mPresetManager(manager) {}
    virtual ~IPresetParamWrapper() = default;
    IPresetParamWrapper(const IPresetParamWrapper&) = delete;
    IPresetParamWrapper& operator=(const IPresetParamWrapper&) = delete;

    // Mode selectors: each prepares the bridge for the kind of transfer that follows.
    virtual void SetStateRestoreMode() = 0;
    virtual void SetPresetLoadMode() = 0;
    virtual void SetUndoMode() = 0;
    virtual void PrepareSave() = 0;
    virtual void SetPartTransferMode() = 0;
    virtual void PrepareApply(int slot) = 0;

    virtual void FillPresetData(PresetData& preset, int slot, int part) = 0;
    // Adapts the record's value of one parameter before the record is applied.
    virtual void AdaptParamBeforeApply(PresetData& preset, std::uint32_t paramId, int flag) = 0;
    virtual int ApplySlotData(PresetData& preset, int slot, int flag) = 0;
    virtual void ApplyParam(const PresetData& preset, std::uint32_t paramId, int part) = 0;
    virtual void StoreParam(PresetData& preset, std::uint32_t paramId, int part) = 0;
    virtual std::string GetParamName(std::uint32_t paramId) = 0;
    virtual std::string GetParamShortName(std::uint32_t paramId) = 0;
    // The part the parameter belongs to.
    virtual int GetParamPart(std::uint32_t paramId) = 0;
    virtual std::vector<std::uint32_t> GetParamIds(int slot, int part) = 0;
    virtual bool ApplyPreset(const PresetData& preset, int slot, int part) = 0;
    // Version text of the installed instrument, empty when it is not installed.
    virtual std::string GetInstrumentVersion(std::int32_t instrument) = 0;

    // Gives the destination child (part) of the slot the current values of the source child: the
    // slot's values of the source are gathered into a record, moved under the destination's names
    // and written back. Parameters outside the destination keep their values; an identical source
    // and destination changes nothing. Always true.
    bool CopyChildParameters(int source, int destination, int slot, int flag);

    IPresetManager& GetPresetManager() const { return mPresetManager; }

private:
    IPresetManager& mPresetManager;
};

} // namespace Norvane::JuceNorvaneLib
