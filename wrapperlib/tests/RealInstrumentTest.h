#pragma once

#include "InstrumentBundle.h"
#include "InProcessInstrumentFolders.h"
#include "Resources.h"
#include "VST3/BaseController.h"

#include <juce_events/juce_events.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <vector>

namespace TestSupport {

// Instances of the built instrument laid out as in its bundle (resources in Contents/Resources, the
// engine in Contents, where the description's library path ".." finds it), initialised on the
// host's own thread as hosts call it, and terminated when the test ends.
class RealInstrumentTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sFolders = std::make_unique<InProcessInstrumentFolders>();
        sBundle = std::make_unique<InstrumentBundle>(TARSEL_RESOURCES_FOLDER, TARSEL_PROCESSOR_LIBRARY);
    }
    static void TearDownTestSuite()
    {
        sBundle.reset();
        sFolders.reset();
    }

    ~RealInstrumentTest() override
    {
        for (auto& controller : mControllers)
            controller->terminate();
        // Before the last instance goes: it takes the message loop with it.
        Flush();
        mControllers.clear();
    }

    Norvane::WrapperLib::BaseController& MakeInstance()
    {
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
        auto controller = Steinberg::owned(new Norvane::WrapperLib::BaseController(sBundle->ModulePath()));
        EXPECT_EQ(controller->initialize(&mHost), Steinberg::kResultOk);
        mControllers.push_back(controller);
        Flush();
        return *controller;
    }

    // Waits until everything posted to the message thread so far has run. Without a message loop
    // (the last instance took the toolkit with it) nothing is pending and nothing can be posted.
    static void Flush()
    {
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> ran = done->get_future();
        if (!juce::MessageManager::callAsync([done] { done->set_value(); }))
            return;
        ASSERT_EQ(ran.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    }

    static inline std::unique_ptr<InProcessInstrumentFolders> sFolders;
    static inline std::unique_ptr<InstrumentBundle> sBundle;
    Steinberg::Vst::HostApplication mHost;
    std::vector<Steinberg::IPtr<Norvane::WrapperLib::BaseController>> mControllers;
};

} // namespace TestSupport
