#pragma once

// The instrument's samples manager as the sample widgets meet it, over a test's parameter store.

#include "Samples/ISamplesManager.h"
#include "ui/ParamBindingTestSupport.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace VisualizersTest {

using Norvane::JuceNorvaneLib::ISamplesManager;
using Norvane::JuceNorvaneLib::SampleError;

// The instrument's side of a fixture instrument with two sample parameters, as the plug-in's
// samples manager behaves towards its widgets: a file is stored as a sample record in the sample
// parameter (the parameter store's data) when it exists, an empty path empties it, paths of 260
// characters or more are refused, and every change of a sample parameter is reported to the
// listeners.
class FixtureSamplesManager final : public ISamplesManager
{
public:
    // sampleIds: the instrument's sample parameters (data parameters of store).
    FixtureSamplesManager(UiTest::ParamStore& store, std::vector<std::uint32_t> sampleIds)
        : mStore(store), mIds(std::move(sampleIds))
    {
    }
    ~FixtureSamplesManager() override
    {
        const std::set<IListener*> listeners = mListeners;
        for (IListener* listener : listeners)
            listener->OnSamplesManagerDeleted(this);
    }

    bool AddSamplesFolder(const std::string&, std::int32_t& index) override
    {
        index = -1;
        return false;
    }
    SampleError ResolveSamplePath(const AudioSample& sample, std::string& fullPath) const override
    {
        fullPath = std::string(sample.Path());
        return std::filesystem::is_regular_file(fullPath) ? SampleError::Success : SampleError::FileNotFound;
    }
    bool SetSamplesFolder(std::int32_t, const std::string&) override { return false; }
    SampleError LoadAudioSample(const AudioSample&, std::uint32_t, bool, std::string&) override
    {
        return SampleError::InternalError;
    }
    SampleError LoadSampleFile(const std::string& filePath, std::uint32_t paramId, bool) override
    {
        ++mLoads;
        if (filePath.size() >= 260)
            return SampleError::PathTooLong;
        if (filePath.empty())
        {
            Store(paramId, AudioSample());
            return Report(paramId, SampleError::EmptySample, filePath);
        }
        if (!std::filesystem::is_regular_file(filePath))
            return SampleError::FileNotFound;
        Store(paramId, AudioSample(filePath, 0, -1));
        return Report(paramId, SampleError::Success, filePath);
    }
    SampleError SetPathParameter(const std::string&, std::uint32_t) override { return SampleError::InternalError; }
    std::string GetFactorySamplesFolder() const override { return {}; }
    AudioSample GetAudioSample(std::uint32_t paramId) const override
    {
        const auto& data = mStore.mParams[paramId].mData;
        return data.empty() ? AudioSample() : DeserializeAudioSample(data.data(), data.size());
    }
    const std::vector<std::uint32_t>& GetSampleParameterIds() const override { return mIds; }
    const std::vector<std::string>& GetSampleExtensions() const override { return mExtensions; }

    // The stored path of a sample parameter, decoded from its bytes.
    std::string StoredPath(std::uint32_t paramId) const { return std::string(GetAudioSample(paramId).Path()); }
    void Store(std::uint32_t paramId, const AudioSample& sample)
    {
        const std::string bytes = SerializeAudioSample(sample);
        mStore.mParams[paramId].mData.assign(bytes.begin(), bytes.end());
    }

    int mLoads = 0;

private:
    SampleError Report(std::uint32_t paramId, SampleError code, const std::string& path)
    {
        const std::set<IListener*> listeners = mListeners;
        for (IListener* listener : listeners)
            listener->OnSampleLoaded(paramId, code, path);
        return code;
    }

    UiTest::ParamStore& mStore;
    std::vector<std::uint32_t> mIds;
    std::vector<std::string> mExtensions{".wav"};
};

} // namespace VisualizersTest
