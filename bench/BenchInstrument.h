#pragma once

// One initialised instrument in a bundle layout for the benchmarks that drive the plug-in object:
// the real controller and engine, as a host has them.

#include "InstrumentBundle.h"
#include "VST3/BaseController.h"

#include "Resources.h"

#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <juce_events/juce_events.h>

#include <filesystem>
#include <future>
#include <memory>

namespace BenchSupport {

class BenchInstrument
{
public:
    struct Options
    {
        // Set up, active and processing at the block size and rate below, as while audio runs.
        bool processing = false;
        int block = 256;
        double sampleRate = 48000.0;
    };

    explicit BenchInstrument(const Options& options) : mProcessing(options.processing)
    {
        using namespace Steinberg;
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(mBundle.ResourcesFolder());
        mController = owned(new Norvane::WrapperLib::BaseController(mBundle.ModulePath()));
        mReady = mController->initialize(&mHost) == kResultOk;
        if (mProcessing)
        {
            Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, options.block, options.sampleRate};
            mReady = mReady && mController->setupProcessing(setup) == kResultOk;
            mController->setActive(true);
            mController->setProcessing(true);
        }
        Flush();
    }
    ~BenchInstrument()
    {
        if (mProcessing)
        {
            mController->setProcessing(false);
            mController->setActive(false);
        }
        mController->terminate();
        Flush();
    }
    BenchInstrument(const BenchInstrument&) = delete;
    BenchInstrument& operator=(const BenchInstrument&) = delete;

    // Waits until everything posted to the message thread so far has run.
    static void Flush()
    {
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> ran = done->get_future();
        juce::MessageManager::callAsync([done] { done->set_value(); });
        ran.wait();
    }

    Norvane::WrapperLib::BaseController& Controller() { return *mController; }
    bool IsReady() const { return mReady; }

private:
    TestSupport::InstrumentBundle mBundle{
        std::filesystem::path(TARSEL_DESCRIPTION_FILE).parent_path().string(), TARSEL_PROCESSOR_LIBRARY};
    Steinberg::Vst::HostApplication mHost;
    Steinberg::IPtr<Norvane::WrapperLib::BaseController> mController;
    bool mProcessing;
    bool mReady = false;
};

} // namespace BenchSupport
