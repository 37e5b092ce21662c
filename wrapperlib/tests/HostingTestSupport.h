#pragma once

// A host for the hosting tests: an engine library opened by path, its handler initialised and set
// up, and a host-level record with its own channel buffers.

#include "NorvaneProcessor/PlugInHandler.h"
#include "NorvaneProcessor/PrePlugInHandler.h"
#include "NorvaneProcessor/ProcessDataWithBuffers.h"
#include "TestEngineProbe.h"

#include "DynamicLibrary.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace HostingTest {

using namespace Norvane;
using namespace Norvane::WrapperLib;

struct LoadedEngine
{
    DynamicLibrary library;
    PlugInFactories factories;
    std::unique_ptr<PrePlugInHandler> preProcessor;
    std::unique_ptr<PlugInHandler> handler;
    TestEngineProbe* probe = nullptr;

    explicit LoadedEngine(const std::string& path, bool setUp = true, float rate = 48000.0f)
    {
        factories = PlugInHandler::LoadLibrary(library, path);
        if (!factories.mProcessor)
            throw std::runtime_error("cannot load " + path);
        if (auto get = reinterpret_cast<TestEngineProbeFunction>(library.GetFunction(kTestEngineProbeName, false)))
        {
            probe = get();
            probe->Reset();
        }
        handler = PlugInHandler::CreateHandler(factories.mProcessor->mName, 1, factories, preProcessor, nullptr);
        if (!handler->Initialize(false))
            throw std::runtime_error("cannot initialise " + path);
        if (setUp && !handler->SetUp(rate))
            throw std::runtime_error("cannot set up " + path);
    }
    ~LoadedEngine()
    {
        // Processors before their factories, factories before the library.
        handler.reset();
        preProcessor.reset();
        factories = {};
    }
};

// The host's side of one block: channel buffers (inputs, outputs) and a record with room for events.
class HostBlock
{
public:
    HostBlock(std::uint32_t inputs, std::uint32_t outputs, std::int32_t maxFrames)
        : mInputStorage(inputs, std::vector<float>(static_cast<std::size_t>(maxFrames)))
        , mOutputStorage(outputs, std::vector<float>(static_cast<std::size_t>(maxFrames)))
    {
        for (auto& channel : mInputStorage)
            mInputs.push_back(channel.data());
        for (auto& channel : mOutputStorage)
            mOutputs.push_back(channel.data());
        Processor::NorvaneProcessData& data = mRecord.Data();
        data.mInputs = mInputs.data();
        data.mInputChannelCount = static_cast<std::int32_t>(inputs);
        data.mOutputs = mOutputs.data();
        data.mOutputChannelCount = outputs;
        data.mHeader.mSampleRate = 48000.0f;
        data.mTransport.mSampleRate = 48000.0f;
    }

    // Starts a block of `frames`: events emptied, outputs filled with a marker the host would hear.
    Processor::NorvaneProcessData& Begin(std::int32_t frames, float outputMarker = 7.0f)
    {
        mRecord.ClearEvents();
        mRecord.Data().mFrameCount = frames;
        for (auto& channel : mOutputStorage)
            std::fill(channel.begin(), channel.end(), outputMarker);
        return mRecord.Data();
    }
    ProcessDataWithBuffers& Record() { return mRecord; }
    Processor::NorvaneProcessData& Data() { return mRecord.Data(); }
    float* Input(std::size_t c) { return mInputStorage[c].data(); }
    const float* Output(std::size_t c) const { return mOutputStorage[c].data(); }

private:
    std::vector<std::vector<float>> mInputStorage;
    std::vector<std::vector<float>> mOutputStorage;
    std::vector<float*> mInputs;
    std::vector<float*> mOutputs;
    ProcessDataWithBuffers mRecord;
};

} // namespace HostingTest
