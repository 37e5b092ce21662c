#pragma once

#include "Messages/MessageHandling.h"
#include "Preset/DefaultPresetPath.h"
#include "Preset/PresetFile.h"
#include "Preset/PresetFileChecks.h"
#include "Preset/PresetLoader.h"
#include "Preset/PresetManager.h"
#include "PresetHosting/PresetHosting.h"
#include "Startup/IOpeningLoadSite.h"
#include "State/StateKeeper.h"
#include "VST3/BaseController.h"
#include "EditorHost/LinuxMessageThread.h"
#include "Services/ProductInfo.h"

#include "Resources.h"

#include <functional>
#include <string>
#include <utility>

namespace Norvane::WrapperLib {

// What the opening load reaches of the plug-in object, answered by the parts that own each: the
// product's preset folders, the state keeper, the preset manager, the edit history, the host's own
// value setter and the message thread. The threads IOpeningLoadSite says of each call.
struct BaseController::OpeningLoadSite final : IOpeningLoadSite
{
    explicit OpeningLoadSite(BaseController& owner) : mOwner(owner) {}

    std::string GetPresetsRootFolder() const override { return JuceNorvaneLib::GetPresetsRootFolder(); }
    std::string FindChosenPresetPath(const std::string& bankName, const std::string& presetsRoot) const override
    {
        return FindDefaultPresetPath(ProductInfo::kName, bankName, JuceNorvaneLib::GetDefaultPresetPath(bankName),
                                     presetsRoot);
    }
    std::string GetResourcesFolder() const override
    {
        return CSingleton<Resources>::GetInstance().GetResourcesFolder();
    }

    bool IsStateReceived() const override { return mOwner.mState->IsStateReceived(); }
    // BaseControllerInit.cpp: the steps of initialize it completes.
    void CompleteSetUp() override;
    bool HasPresetManager() const override { return mOwner.mPresetHosting->Manager() != nullptr; }
    bool LoadPreset(const JuceNorvaneLib::PresetData& preset, const std::string& listedPath) override
    {
        return mOwner.mPresetHosting->Manager()->Load(preset, JuceNorvaneLib::PresetLoader::PresetToLoadInfo{.mPath = listedPath});
    }
    void RememberLoadedSound() override
    {
        if (mOwner.mPresetHosting->Manager())
            mOwner.mPresetHosting->Manager()->RememberLoadedSound();
    }
    bool IsRecordingHistory() const override { return mOwner.mHistory.IsRecording(); }
    void SetRecordingHistory(bool on) override { mOwner.mHistory.SetRecording(on, false); }
    void SetHostValue(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        mOwner.setParamNormalized(id, value);
    }

    bool IsMessageThread() const override { return mOwner.IsMessageThread(); }
    bool IsHostRunLoopAttached() const override { return LinuxMessageThread::Acquire()->IsHostRunLoopAttached(); }
    void RunOnMessageThreadAndWait(const std::function<void()>& work) override
    {
        mOwner.mPresetHosting->Manager()->RunOnMessageThreadAndWait(work);
    }
    void PostToMessageThread(std::function<void()> work) override { mOwner.mMessages->RunOnMessageThreadLater(std::move(work)); }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
