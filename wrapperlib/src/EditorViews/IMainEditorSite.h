#pragma once

#include "Params/ParamIds.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Norvane::JuceNorvaneLib::Performance {
class PerformanceManagerImpl;
}

namespace Norvane::WrapperLib {

struct EditorGui;
class JucedUIBuilder;
class SamplesManager;
struct EditorBuildServices;

// What the main editor reaches of the plug-in: the build it runs through,
// what its builders are handed, the announcements a connected interface needs,
// the writes of its visibility, the processing's wish for the load read-out and its rate.
//
// Thread: the message thread only.
class IMainEditorSite
{
public:
    // Initialised and not terminating: an interface may be built and placed.
    virtual bool IsReady() const = 0;
    virtual bool IsInitialized() const = 0;
    // Where the builds record their timings; may be null.
    virtual std::shared_ptr<JuceNorvaneLib::Performance::PerformanceManagerImpl> GetPerformanceRecorder() = 0;

    // The build of the interface as the plug-in does it (a test may record it); true when it
    // succeeded.
    virtual bool LoadGuiDescription(bool checkCase) = 0;
    // What the interface's builders reach: the edits, the parameters, the macros, the history, the
    // streams.
    virtual EditorBuildServices EditorBuild() = 0;
    virtual std::uint32_t GetSlotCount() const = 0;
    // The path of the GUI description; empty when it was not found.
    virtual std::string GetGuiDescriptionPath() const = 0;
    // The version the resource files declare.
    virtual std::string GetResourcesVersion() const = 0;
    // The slot's samples manager; null when the slot has none.
    virtual SamplesManager* GetSamplesManager(std::uint32_t slot) = 0;
    // Whether the standalone application hosts the plug-in.
    virtual bool HasStandaloneHost() const = 0;
    // The macros' source selectors show their labels again; while ignorePageChanges holds, the
    // macros take no announced change of controller or page for a new one (an interface is being
    // bound). May throw.
    virtual void RefreshMacroSourceLabels(bool ignorePageChanges) = 0;
    // The macros take changes of controller or page again (a refresh failed midway).
    virtual void StopIgnoringMacroPageChanges() = 0;
    // The part slot's view closed (notify writes its "GUI Visible" to 0).
    virtual void CloseSlotView(std::uint32_t slot, bool notify) = 0;
    // Whether the part slot's view is built.
    virtual bool IsSlotViewOpen(std::uint32_t slot) const = 0;

    // Each opening: the editor's size and renderer settings restored.
    virtual void RestoreEditorSettings() = 0;
    // Every value of the instrument told to the widgets (a new interface).
    virtual void AnnounceAllValues() = 0;
    // Only the values stored without an announcement told (a kept interface).
    virtual void AnnounceUnheardValues() = 0;
    // The calls that waited for an editor run.
    virtual void RunDeferredCalls() = 0;
    // After each placing: the host's keyboard lights take the instrument's colours again.
    virtual void StartColourRefresh() = 0;
    // Whether the processing runs at a rate the engine supports. May throw.
    virtual bool IsSampleRateSupported() const = 0;
    // The user told the rate is not supported. May throw.
    virtual void NotifySampleRateUnsupported() = 0;

    // Slot 0's reserved internal parameter of that index (ReservedIdTables); none when the
    // instrument has none.
    virtual std::optional<ParamId> GetReservedInternalId(std::int32_t index) const = 0;
    // Sets the value as the controller's own change (origin 2).
    virtual void WriteInternal(ParamId id, float value) = 0;
    // The code of the host application the plug-in runs in.
    virtual std::int32_t GetHostApplicationCode() const = 0;
    // How many listen to the parameter, in the live set and in the set a load fills, besides the
    // reserved parameters' commands, which may listen to it themselves.
    virtual std::size_t CountListenersBesidesReservedCommands(ParamId id) const = 0;
    // The engine told whether to send its load, now and at its later set-ups.
    virtual void SetCpuLoadWanted(bool wanted) = 0;
    // Whether the engine sends its load.
    virtual bool IsCpuLoadWanted() const = 0;
    // The timer by which the root view asks for the keyboard focus until it has it, started or stopped.
    virtual void StartKeyboardFocusTimer() = 0;
    virtual void StopKeyboardFocusTimer() = 0;
    // The part of the current preset being edited (0 for the instrument itself).
    virtual std::int32_t GetCurrentPart() const = 0;
    // The part slot's reserved internal parameter of that index; none unless the live set holds it.
    virtual std::optional<ParamId> GetLiveSlotReservedInternalId(std::int32_t index, std::uint32_t slot) const = 0;

    // The interface made, or gone (null), handed to the part views built into it.
    virtual void ShareGui(EditorGui* gui) = 0;
    // The interface's builder made, or gone (null), handed to the user's notices that show in it.
    virtual void ShareBuilder(JucedUIBuilder* builder) = 0;

protected:
    ~IMainEditorSite() = default;
};

} // namespace Norvane::WrapperLib
