#pragma once

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
class StandaloneHostNotifier;
} // namespace Norvane::JuceNorvaneLib
namespace Norvane::JuceNorvaneLib::Performance {
class PerformanceManagerImpl;
}

namespace Norvane::WrapperLib {

class IChangeRoad;
class JucedUIBuilder;
class JucedViewComp;
class ParameterModel;
class ParamMappingMgr;
class PlugInsManager;
class PresetBrowserStarter;
class PresetManager;

// What the remote console reaches of its instrument: the parameters and the road their changes
// take, the macros, the presets, the engines, the editor the host has open, the standalone
// application and the performance recorder. The plug-in object answers it for the console it owns.
//
// Threads: the message thread (an import's worker asks for the preset manager there too).
class IConsoleHost
{
public:
    virtual ParameterModel& Params() = 0;
    virtual IChangeRoad& Changes() = 0;
    virtual ParamMappingMgr& Macros() = 0;
    // Null before the presets are set up.
    virtual JuceNorvaneLib::IPresetManager* GetPresetManager() = 0;
    virtual PresetManager* GetPresetManagerObject() = 0;
    virtual const PresetBrowserStarter* GetPresetBrowserStarter() const = 0;
    virtual PlugInsManager* GetPlugInsManager() = 0;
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
