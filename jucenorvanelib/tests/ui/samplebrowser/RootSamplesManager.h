/*
 * Tells a browser where the factory samples lie and that .wav files are samples, and turns down
 * everything else. Calls that would add, load, resolve or set something fail and do nothing more,
 * so a test that strays into one gets an error.
 */
#pragma once

// A samples manager that knows only its factory samples folder: all a browser asks of it.

#include "Samples/ISamplesManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace UiTest {

using Norvane::JuceNorvaneLib::SampleError;

class RootSamplesManager final : public Norvane::JuceNorvaneLib::ISamplesManager
{
public:
    bool AddSamplesFolder(const std::string&, std::int32_t& index) override
    {
        // Written although the call fails, so the caller does not read an unset index.
        index = -1;
        return false;
    }
    SampleError ResolveSamplePath(const AudioSample&, std::string&) const override
    {
        return SampleError::InternalError;
    }
    bool SetSamplesFolder(std::int32_t, const std::string&) override { return false; }
    SampleError LoadAudioSample(const AudioSample&, std::uint32_t, bool, std::string&) override
    {
        return SampleError::InternalError;
    }
    SampleError LoadSampleFile(const std::string&, std::uint32_t, bool) override { return SampleError::InternalError; }
    SampleError SetPathParameter(const std::string&, std::uint32_t) override
    {
        return SampleError::InternalError;
    }
    std::string GetFactorySamplesFolder() const override { return mRoot; }
    AudioSample GetAudioSample(std::uint32_t) const override { return AudioSample(); }
    const std::vector<std::uint32_t>& GetSampleParameterIds() const override { return mIds; }
    const std::vector<std::string>& GetSampleExtensions() const override { return mExtensions; }

    // Public so that a test can set it; empty until then.
    std::string mRoot;

private:
    // Stays empty, but has to be a member because its getter returns a reference.
    std::vector<std::uint32_t> mIds;
    std::vector<std::string> mExtensions{".wav"};
};

} // namespace UiTest
