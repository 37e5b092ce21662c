#pragma once

#include "Preset/PresetData.h"

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

// One finding of a preset check or fix-up rule, with the preset as it was when it was filed.
struct PresetCheckResult
{
    std::string path;
    std::string shownPath;
    std::string detail;
    PresetData preset;
    std::int32_t code = 0;
};

// Findings grouped by check code (ascending), each group in filing order. No lock of its own: the
// pack validation holds its mutex while one preset is checked and repaired.
struct PresetCheckResultContainer
{
    std::map<std::int32_t, std::list<PresetCheckResult>> results;
    // First component of every filed result's path.
    std::string baseFolder;

    // Files a finding about preset; its path is baseFolder/<instrument with version>/Factory|User/pack/name.
    PresetCheckResult& AddResult(std::int32_t code, const std::string& detail, const PresetData& preset);
    // Files a finding about a file no preset could be read from: no path, an empty preset.
    void AddBareResult(std::int32_t code, const std::string& detail);
    // After a repair: drops the first finding of result's code about the same file and gives the
    // findings of that file under every other code the repaired preset. result may be an element.
    void UpdateResult(const PresetCheckResult& result);

    bool Empty() const { return results.empty(); }
    // The details filed under code, in filing order (empty when none).
    std::vector<std::string> Details(std::int32_t code) const;
};

// The title shown above each group of findings; empty for a code without one (41, unknown codes).
std::string GetPresetCheckMessage(std::int32_t code);
// What the automatic repair of a code does (codes 10 to 14 only).
std::optional<std::string> FindPresetCheckFixDescription(std::int32_t code);
// Every code that has a caption, ascending.
const std::map<std::int32_t, std::string>& GetPresetCheckMessages();

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
