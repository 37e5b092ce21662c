#pragma once

#include "Authoring/SoundDesign/ExportPresetList.h"
#include "Authoring/SoundDesign/UtilityOperation.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

// Where a changed preset is stored back: under the file its pack and name give, with its database
// rows. Called from the operation's thread.
class IPresetStore
{
public:
    virtual ~IPresetStore() = default;
    // The file written, empty when the save failed.
    virtual std::string Save(const PresetData& preset) = 0;
    // Removes a preset file and its database rows.
    virtual bool Delete(const std::string& path) = 0;
};

// The store of the plug-in's preset manager: its save (on the message thread) and its browser's
// deletion.
class PresetManagerStore : public IPresetStore
{
public:
    PresetManagerStore(IPresetManager& manager, const UtilityControl& control);
    std::string Save(const PresetData& preset) override;
    bool Delete(const std::string& path) override;

private:
    IPresetManager& mManager;
    const UtilityControl& mControl;
};

// Saves the changed preset first and removes its old file only once the save succeeded and went
// to another file (a new name or pack): a failed save never loses the preset.
bool StoreBackPreset(IPresetStore& store, const PresetData& preset, const std::string& oldPath);

// The operations below work on the listed presets in list order, each read afresh from its file,
// and end with the status line of the last thing that happened.

struct AffixOptions
{
    std::string mAffix;
    bool mPrefix = true;
    bool mAdd = true;
};
UtilityStatus ApplyAffix(const std::vector<ListedPreset>& presets, const AffixOptions& options, IPresetStore& store,
                         const UtilityControl& control);

// "BIG PAD" -> "Big Pad": capitals after the first of a word become small.
std::string NameCase(const std::string& name);
UtilityStatus ApplyNameCase(const std::vector<ListedPreset>& presets, IPresetStore& store,
                            const UtilityControl& control);

struct MacroChoice
{
    std::size_t mIndex = 0;
    bool mSingle = false;
};
// Default macro names (one macro or all four), written over the same file.
UtilityStatus RenameMacros(const std::vector<ListedPreset>& presets, const MacroChoice& choice,
                           const UtilityControl& control);
UtilityStatus ReformatMacroNames(const std::vector<ListedPreset>& presets, const UtilityControl& control);

// Resets one macro (single) or all four in every preset. Every macro entry asked for is removed;
// for a single macro, and for a multi-part preset of the parts host, the preset is then made the
// running instrument's state so that its macro manager rebuilds the macro from the mapping
// configuration, and the preset is stored with what the instrument then holds (its identity kept).
// A preset the instrument refuses, or of another instrument than the running one (unless the
// parts host runs), is stored with the macro removed and reported. The running instrument keeps
// the last preset it took. Message thread only: it drives the instrument.
UtilityStatus ResetMacros(const std::vector<ListedPreset>& presets, const MacroChoice& choice,
                          IPresetManager& manager, IPresetStore& store, const UtilityControl& control);

// Moves every preset to the instrument of that table name; a name the table does not know is
// refused before any preset is touched.
UtilityStatus SetInstrument(const std::vector<ListedPreset>& presets, const std::string& instrumentName,
                            IPresetStore& store, const UtilityControl& control);

struct ParameterChange
{
    std::string mName;
    // A number 0..1 sets a parameter value, any other text a data value.
    std::string mValue;
    // Adds the parameter value to presets that lack it.
    bool mCreateMissing = false;
};
// Ends with the number of presets actually stored.
UtilityStatus SetParameter(const std::vector<ListedPreset>& presets, const ParameterChange& change,
                           IPresetStore& store, const UtilityControl& control);

// "(Presets :3 created, 1 replaced, 1 left)".
std::string VariationCountsText(int created, int replaced, std::size_t presetCount);
// Copies every preset into the bank of the variation, with the variation's parameter set. Only
// effect instruments whose variations the browser does not show have such banks.
UtilityStatus ConvertToVariation(const std::vector<ListedPreset>& presets, const std::string& variation,
                                 const std::string& presetsRoot, IPresetStore& store, const UtilityControl& control);

// The presets of one sound designer ("ALL": every one); the caller shows them in the browser.
std::vector<ListedPreset> FilterByDesigner(const std::vector<ListedPreset>& presets, const std::string& designer);

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
