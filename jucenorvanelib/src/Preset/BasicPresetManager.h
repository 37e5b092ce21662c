/*
 * Gives the library a preset manager that works without a plug-in, by supplying a parameter bridge
 * over the in-memory descriptor records. Values are read and written there directly, so the hooks
 * that prepare, adapt or fill a preset are empty, and the real work is left to ApplyPreset,
 * ApplyParam and StoreParam.
 */
#pragma once

#include "Preset/IPresetManager.h"
#include "Preset/IPresetParamWrapper.h"

#include "CSingleton.h"

namespace Norvane::JuceNorvaneLib {

// The bridge of the stand-alone library: parameters live in BasicParametersDescriptors.
class BasicPresetParamWrapper : public IPresetParamWrapper
{
public:
    using IPresetParamWrapper::IPresetParamWrapper;

    // The mode setters remember nothing: ApplyParam and StoreParam behave the same whichever was
    // called last.
    void SetStateRestoreMode() override {}
    void SetPresetLoadMode() override {}
    void SetUndoMode() override {}
    void PrepareSave() override {}
    void SetPartTransferMode() override {}
    void PrepareApply(int) override {}
    void FillPresetData(PresetData&, int, int) override {}
    void AdaptParamBeforeApply(PresetData&, std::uint32_t, int) override {}
    // Leaves the preset untouched and answers 0 for any slot and part.
    int ApplySlotData(PresetData&, int, int) override { return 0; }
    void ApplyParam(const PresetData& preset, std::uint32_t paramId, int part) override;
    void StoreParam(PresetData& preset, std::uint32_t paramId, int part) override;
    std::string GetParamName(std::uint32_t paramId) override;
    std::string GetParamShortName(std::uint32_t paramId) override;
    int GetParamPart(std::uint32_t paramId) override;
    std::vector<std::uint32_t> GetParamIds(int slot, int part) override;
    bool ApplyPreset(const PresetData& preset, int slot, int part) override;
    std::string GetInstrumentVersion(std::int32_t instrument) override;
};

// The preset manager of the stand-alone library (tutorial editor, debug tools, widget catalogue).
class BasicPresetManager : public IPresetManager, public CSingleton<BasicPresetManager>
{
public:
    BasicPresetManager();
    ~BasicPresetManager() override;

    bool IsSoundDesignModeEnabled() override { return mSoundDesignEnabled; }

    // Public and off at start; IsSoundDesignModeEnabled reports whatever was last assigned here.
    bool mSoundDesignEnabled = false;
};

} // namespace Norvane::JuceNorvaneLib
