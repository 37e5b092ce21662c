/*
 * Gives the remote console its access to parameters, presets, engine settings and the editor
 * without exposing the plug-in object itself. Each call looks the part up again through the owner,
 * so the console gets the current one as long as it does not store the answer. Results returned as
 * references have no way to say "none", while those returned as pointers may be null and need a
 * test.
 */
#pragma once

#include "EditorViews/MainEditor.h"
#include "EngineHosting/EngineHost.h"
#include "Macros/MacroHosting.h"
#include "Macros/ParamMappingMgr.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "ParamModel/IParamReads.h"
#include "Remote/IConsoleHost.h"
#include "PresetHosting/PresetHosting.h"
#include "Preset/PresetManager.h"
#include "Standalone/StandaloneHost.h"
#include "VST3/BaseController.h"

namespace Norvane::WrapperLib {

// What the remote console reaches of the plug-in object, answered by the parts that own each.
// Message thread.
struct BaseController::ConsoleHost final : IConsoleHost
{
    explicit ConsoleHost(BaseController& owner) : mOwner(owner) {}

    IParamReads& Params() override { return mOwner.mParams; }
    IChangeRoad& Changes() override { return mOwner.mChanges; }
    const IMacroMappingReads& Macros() const override { return mOwner.mMacros->Manager(); }
    IConsolePresets* GetConsolePresets() override { return mOwner.mPresetHosting->Manager(); }
    // The same manager object as GetConsolePresets() gives, seen through another interface;
    // without a manager both are null together.
    IPresetLoadRequests* GetPresetLoads() override { return mOwner.mPresetHosting->Manager(); }
    const PresetBrowserStarter* GetPresetBrowserStarter() const override
    {
        return mOwner.mPresetHosting->BrowserStarter();
    }
    IEngineCacheConfig* GetEngineCacheConfig() override { return mOwner.mEngineHost->Manager(); }
    JuceNorvaneLib::Performance::PerformanceManagerImpl& GetPerformanceRecorder() override
    {
        return mOwner.mPerformance.Recorder();
    }
    JucedUIBuilder* GetOpenEditorBuilder() const override { return mOwner.mMainEditor->GetOpenEditorBuilder(); }
    JucedViewComp* GetRootView() const override { return mOwner.mMainEditor->GetRootView(); }
    JuceNorvaneLib::StandaloneHostNotifier& StandaloneApplication() override { return mOwner.Standalone(); }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
