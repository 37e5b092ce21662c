// The controller's small services on the real plug-in object: its factories, the product queries,
// the calls that wait for the editor and the browser's filter refresh.

#include "Notices/UserNotices.h"
#include "OutputMidi/OutputMidiHosting.h"
#include "RealInstrumentTest.h"
#include "Services/ControllerServices.h"

#include "EditorViews/EditorViews.h"
#include "MidiOut/OutputHWManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "VST3/OutputHWHostAdaptor.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace {

using Norvane::WrapperLib::BaseController;
using Norvane::WrapperLib::OutputHWHostAdaptor;
using Norvane::WrapperLib::ParamId;

class ControllerServicesTest : public TestSupport::RealInstrumentTest
{
protected:
    // The cast picks the hardware adaptors out of the undo system's listeners, so listeners of
    // other kinds are passed over and a result of 2 means a manager left its adaptor behind.
    static std::size_t HardwareListeners(BaseController& controller)
    {
        std::size_t count = 0;
        for (auto* listener : controller.History().GetUndo().mListeners)
            count += dynamic_cast<OutputHWHostAdaptor*>(listener) != nullptr ? 1 : 0;
        return count;
    }
    // The controller's services belong to the message thread, as in a host.
    template <typename F>
    static void OnMessageThread(F&& work)
    {
        // callAsync only queues the work, so Flush has to let it run before the helper returns:
        // callers capture their locals by reference.
        juce::MessageManager::callAsync(std::forward<F>(work));
        Flush();
    }
};

TEST_F(ControllerServicesTest, TheInstrumentIsNoPassThroughEffect)
{
    BaseController& controller = MakeInstance();
    EXPECT_FALSE(controller.Services().IsProductKindPassThrough());
    // Addresses are compared, not contents: the services must hand out the main instrument's own
    // descriptor table, and an equal copy would fail.
    EXPECT_EQ(&controller.Services().GetPluginParameterDescriptors(),
              &Norvane::WrapperLib::GetParameterDescriptors(BaseController::kMainInstrument));
    EXPECT_EQ(&controller.Services().GetCurrentParameterDescriptors(), &controller.Services().GetPluginParameterDescriptors());
}

TEST_F(ControllerServicesTest, RemadeHardwareManagersLeaveOneUndoListener)
{
    BaseController& controller = MakeInstance();
    ASSERT_NE(controller.OutputMidi().GetOutputHWManager(), nullptr);
    const std::size_t listenersBefore = controller.History().GetUndo().mListeners.size();
    EXPECT_EQ(HardwareListeners(controller), 1u);

    // The instance already has one manager, so two more without removing the earlier listeners
    // would give 3 adaptors instead of 1.
    OnMessageThread([&] {
        controller.OutputMidi().CreateOutputHWManager();
        controller.OutputMidi().CreateOutputHWManager();
    });
    EXPECT_EQ(HardwareListeners(controller), 1u);
    // The total is compared too, since a leftover listener of another type would escape the count
    // by cast.
    EXPECT_EQ(controller.History().GetUndo().mListeners.size(), listenersBefore);
    ASSERT_NE(controller.OutputMidi().GetOutputHWManager(), nullptr);
}

TEST_F(ControllerServicesTest, BrowserFiltersNeedTheBrowser)
{
    CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
    // Built by hand and not initialised, this controller has no preset manager yet. The owned
    // pointer takes over the reference that new creates and releases it at the end of the test.
    auto bare = Steinberg::owned(new BaseController(sBundle->ModulePath()));
    try
    {
        bare->Services().RefreshBrowserFilters();
        ADD_FAILURE() << "refreshed without a preset manager";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "The preset Browser Controller hasn't been created yet");
    }

    BaseController& controller = MakeInstance();
    // The flag starts as true and is cleared only after the call returns, so work that never ran
    // fails the test just as a throw does. The catch keeps the exception out of the message loop.
    bool thrown = true;
    OnMessageThread([&] {
        try
        {
            controller.Services().RefreshBrowserFilters();
            thrown = false;
        }
        catch (const std::exception&)
        {
        }
    });
    EXPECT_FALSE(thrown);
}

} // namespace

namespace {

TEST_F(ControllerServicesTest, EditorCallsRunInOrderOnceAndAThrowLeavesTheRest)
{
    // An initialised instance keeps the message loop for the test's end.
    MakeInstance();
    CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
    auto controller = Steinberg::owned(new BaseController(sBundle->ModulePath()));
    std::string ran;
    // Each action appends its letter to the shared string, which thus records both the order and
    // the number of runs.
    const auto note = [&ran](char c) { return [&ran, c] { ran += c; }; };
    controller->Views().PostDeferredAction(note('a'));
    controller->Views().PostDeferredAction([] { throw std::runtime_error("no browser"); });
    controller->Views().PostDeferredAction(note('b'));
    controller->Views().PostDeferredAction({});
    EXPECT_EQ(controller->Views().GetDeferredActionCount(), 3u) << "an empty call is not queued";

    // The throw ends the run at the second action. The first and the throwing one have left the
    // queue, so 3 becomes 1; had the throwing one stayed, the next run would throw again.
    EXPECT_THROW(controller->Views().RunDeferredActions(), std::runtime_error);
    EXPECT_EQ(ran, "a");
    EXPECT_EQ(controller->Views().GetDeferredActionCount(), 1u);

    controller->Views().RunDeferredActions();
    // A second run on the emptied queue must do nothing: "abb" would mean that the last action was
    // kept after it ran.
    controller->Views().RunDeferredActions();
    EXPECT_EQ(ran, "ab");
    EXPECT_EQ(controller->Views().GetDeferredActionCount(), 0u);

    // The missing-files notice needs no presets: without a preset manager (nor an interface to show
    // it in) the editor's creation goes on.
    controller->Notices().DisplayMissingFilePopup();
    // The notice is only queued here; its work happens in the run below.
    EXPECT_EQ(controller->Views().GetDeferredActionCount(), 1u);
    EXPECT_NO_THROW(controller->Views().RunDeferredActions());
    EXPECT_EQ(controller->Views().GetDeferredActionCount(), 0u);
}

} // namespace
