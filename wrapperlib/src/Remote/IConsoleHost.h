#pragma once

namespace Norvane::JuceNorvaneLib {
class StandaloneHostNotifier;
} // namespace Norvane::JuceNorvaneLib
namespace Norvane::JuceNorvaneLib::Performance {
class PerformanceManagerImpl;
}

namespace Norvane::WrapperLib {

class IChangeRoad;
class IConsolePresets;
class IEngineCacheConfig;
class IMacroMappingReads;
class IParamReads;
class IPresetLoadRequests;
class JucedUIBuilder;
class JucedViewComp;
class PresetBrowserStarter;

// What the remote console reaches of its instrument: the parameters and the road their changes
// take, the macros, the presets, the engines, the editor the host has open, the standalone
// application and the performance recorder. The plug-in object answers it for the console it owns.
//
// Threads: the message thread (an import's worker asks for the console's presets there too).
class IConsoleHost
{
public:
    virtual IParamReads& Params() = 0;
    virtual IChangeRoad& Changes() = 0;
    virtual const IMacroMappingReads& Macros() const = 0;
    // What the console does with the presets, kept by the preset manager: null before the presets
    // are set up.
    virtual IConsolePresets* GetConsolePresets() = 0;
    // The loads by request, kept by the preset manager: null with it.
    virtual IPresetLoadRequests* GetPresetLoads() = 0;
    virtual const PresetBrowserStarter* GetPresetBrowserStarter() const = 0;
    // Kept by the processor manager: null before initialize and after terminate.
    virtual IEngineCacheConfig* GetEngineCacheConfig() = 0;
    virtual JuceNorvaneLib::Performance::PerformanceManagerImpl& GetPerformanceRecorder() = 0;
    // The builder of the editor the host has open; null while none is open or its interface is not
    // built. The root view is that editor's.
    virtual JucedUIBuilder* GetOpenEditorBuilder() const = 0;
    virtual JucedViewComp* GetRootView() const = 0;
    // The maker's standalone application's messages; its GetHost() is null while none is attached.
    virtual JuceNorvaneLib::StandaloneHostNotifier& StandaloneApplication() = 0;

protected:
    ~IConsoleHost() = default;
};

} // namespace Norvane::WrapperLib
