#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class FileToImport;
class PresetBrowserController;
class PresetData;
class PresetDataId;
class StepDeadline;
struct ExportResult;
struct ImportSaving;
struct SaveOptions;
struct SaveResult;
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::WrapperLib {

// What the remote console does with the presets: reads the preset in force, its file and the
// browser, asks whether a load runs, saves the current preset or a copy of it, exports presets, and imports
// archives and system-exclusive dumps in the widget library's steps. The plug-in's preset manager
// answers it, so that the console reaches neither the manager's state nor its listeners.
//
// Threads: the message thread, except the import's file hook and its preparation
// (TakeImportedFiles, PrepareImport), which the console's import runs on its own worker as the
// editor's import does.
class IConsolePresets
{
public:
    // ---- what is in force
    virtual const JuceNorvaneLib::PresetData& GetCurrentPreset() const = 0;
    // The file the preset in force was loaded from or saved to; empty for none.
    virtual const std::string& GetCurrentPresetPath() const = 0;
    // The browser the manager holds at the call; null while it has none.
    virtual JuceNorvaneLib::PresetBrowserController* GetPresetBrowser() const = 0;
    // Whether the manager or a slot is loading a preset.
    virtual bool IsManagerLoading() = 0;
    // Whether the preset in force is only previewed (a save does not write it).
    virtual bool IsPreviewing() = 0;
    // Whether the maker's sound design mode is on (factory banks may be written).
    virtual bool IsSoundDesignOn() = 0;

    // ---- saves
    virtual JuceNorvaneLib::SaveResult SavePreset(const JuceNorvaneLib::PresetData& preset,
                                                  const JuceNorvaneLib::SaveOptions& options) = 0;
    // Where a save of that identity writes.
    virtual std::string GetSavePath(const JuceNorvaneLib::PresetDataId& id) const = 0;
    // Why a save failed, in the user's words.
    virtual std::string DescribeFailedSave(const JuceNorvaneLib::PresetDataId& id,
                                           const JuceNorvaneLib::SaveResult& result) const = 0;

    // The presets written into one archive at path.
    virtual JuceNorvaneLib::ExportResult ExportPresets(const std::string& path,
                                                       std::vector<JuceNorvaneLib::PresetData> presets) = 0;

    // ---- imports
    // The hook an archive's reading calls for each preset's files.
    virtual std::filesystem::path TakeImportedFiles(JuceNorvaneLib::PresetData& preset,
                                                    std::vector<JuceNorvaneLib::FileToImport>& files) = 0;
    // The saving's three steps, each within the deadline of its part.
    virtual void PrepareImport(JuceNorvaneLib::ImportSaving& saving, JuceNorvaneLib::StepDeadline& deadline) = 0;
    virtual void ListImport(JuceNorvaneLib::ImportSaving& saving, JuceNorvaneLib::StepDeadline& deadline) = 0;
    virtual void SettleImport(JuceNorvaneLib::ImportSaving& saving, JuceNorvaneLib::StepDeadline& deadline) = 0;
    // Whether the product reads system-exclusive dumps, and the preset files it wrote from one
    // into the folder (empty when it wrote none).
    virtual bool CanConvertSysex() const = 0;
    virtual std::vector<std::string> ConvertSysexDump(const std::filesystem::path& dump,
                                                      const std::filesystem::path& folder) = 0;

protected:
    ~IConsolePresets() = default;
};

} // namespace Norvane::WrapperLib
