#pragma once

#include "SignalPort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace Norvane::Processor::Testing {

// A module set up as the engine sets up the ones it builds from a setup message: on the heap (its voice
// buffers make it large), every voice sounding, its buffers released at the end. Module gives Init, Setup
// and Update (with its kSetupMessage and kSettingsMessage) and ReleaseBuffers; Settings its mVoiceCount.
// A test's rig derives from it, wires the module's inputs and names its own settings.
template <class Module, class Settings>
class VoiceModuleRig
{
public:
    VoiceModuleRig(int rate, std::int64_t voices)
    {
        Module::Init(*mModule);
        mSettings.mVoiceCount = voices;
        EXPECT_EQ(Module::Setup(*mModule, mSettings, Module::kSetupMessage, rate), 0);
        for (std::int64_t& state : mModule->mVoiceState)
            state = VoiceSounding;
    }
    ~VoiceModuleRig() { Module::ReleaseBuffers(*mModule); }
    VoiceModuleRig(const VoiceModuleRig&) = delete;
    VoiceModuleRig& operator=(const VoiceModuleRig&) = delete;

    // The settings as the engine's settings message hands them over.
    void Apply() { Module::Update(*mModule, mSettings, Module::kSettingsMessage); }

    std::unique_ptr<Module> mModule = std::make_unique<Module>();
    Settings mSettings;
};

} // namespace Norvane::Processor::Testing
