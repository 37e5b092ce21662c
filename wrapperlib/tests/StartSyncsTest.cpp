// An instance's start over the presets index, as a host makes it (the index filled in the background): the host's
// thread never waits for the disk to sync what the start writes to the index, neither when initialize runs on a
// host's thread of its own (the fill is claimed at once there) nor when it runs on the message thread, whose first
// turn after it claims the fill. Both where no index exists yet and over the index a start filled a moment ago. The
// index's log reaches the disk on its syncer's thread. The syncs are those the index's engine asks its file system
// for (SyncRecordingVfs), each with the thread that asked.
#include "InstrumentBundle.h"
#include "InProcessInstrumentFolders.h"
#include "MessageThreadCall.h"
#include "SyncRecordingVfs.h"
#include "VST3/BaseController.h"
#include "Preset/PresetBrowserStarter.h"
#include "Preset/PresetManager.h"
#include "Preset/StatePresetBrowserController.h"

#include "Resources.h"
#include "PresetHosting/PresetHosting.h"

#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Norvane::WrapperLib::BaseController;
using Norvane::WrapperLib::StatePresetBrowserController;
using DatabaseTests::SyncRecordingVfs;

class StartSyncsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sFolders = std::make_unique<TestSupport::InProcessInstrumentFolders>();
        sBundle = std::make_unique<TestSupport::InstrumentBundle>(TARSEL_RESOURCES_FOLDER, TARSEL_PROCESSOR_LIBRARY);
    }
    static void TearDownTestSuite()
    {
        sBundle.reset();
        sFolders.reset();
    }

    Steinberg::IPtr<BaseController> MakeController() const
    {
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
        return Steinberg::owned(new BaseController(sBundle->ModulePath()));
    }

    static StatePresetBrowserController* BrowserOf(BaseController& controller)
    {
        auto& browser = controller.PresetHost().Manager()->mPresetBrowserController;
        return dynamic_cast<StatePresetBrowserController*>(browser.get());
    }

    // How many of the syncs since the last call the thread asked for.
    static std::size_t SyncsOf(SyncRecordingVfs& vfs, std::thread::id thread)
    {
        const std::vector<SyncRecordingVfs::Sync> syncs = vfs.TakeSyncs();
        const auto ofThread = [thread](const SyncRecordingVfs::Sync& sync) { return sync.mThread == thread; };
        return static_cast<std::size_t>(std::count_if(syncs.begin(), syncs.end(), ofThread));
    }

    // The index and the files the engine keeps beside it, gone: the next start makes it anew.
    static void RemoveIndex(const std::string& presetsFolder)
    {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(presetsFolder + "/db.db3" + suffix);
    }

    Steinberg::Vst::HostApplication mHost;
    static std::unique_ptr<TestSupport::InProcessInstrumentFolders> sFolders;
    static std::unique_ptr<TestSupport::InstrumentBundle> sBundle;
};

std::unique_ptr<TestSupport::InProcessInstrumentFolders> StartSyncsTest::sFolders;
std::unique_ptr<TestSupport::InstrumentBundle> StartSyncsTest::sBundle;

TEST_F(StartSyncsTest, NoHostThreadWaitsForTheDiskWhileAStartWritesTheIndex)
{
    // Before any index is opened: a connection keeps the file system it was opened with.
    SyncRecordingVfs& vfs = SyncRecordingVfs::Install();
    std::string presetsFolder;
    for (const bool onMessageThread : {false, true})
        for (const bool indexThere : {false, true})
        {
            SCOPED_TRACE(std::string(onMessageThread ? "initialize on the message thread" : "initialize on a host's "
                                                                                          "thread") +
                         (indexThere ? ", over the index filled before" : ", no index yet"));
            if (!indexThere && !presetsFolder.empty())
                RemoveIndex(presetsFolder);
            Steinberg::IPtr<BaseController> controller = MakeController();
            // The message loop runs from the first plug-in object on.
            const std::thread::id host = onMessageThread
                                             ? TestSupport::OnMessageThread([] { return std::this_thread::get_id(); })
                                             : std::this_thread::get_id();
            vfs.TakeSyncs();
            if (onMessageThread)
            {
                // From initialize until the starter's turn has started the fill.
                ASSERT_EQ(TestSupport::OnMessageThread([&] { return controller->initialize(&mHost); }),
                          Steinberg::kResultOk);
                const auto fillPending = [&] { return controller->PresetHost().BrowserStarter()->IsFillPending(); };
                while (TestSupport::OnMessageThread(fillPending))
                {
                }
            }
            else
                ASSERT_EQ(controller->initialize(&mHost), Steinberg::kResultOk);
            EXPECT_EQ(SyncsOf(vfs, host), 0u);
            EXPECT_GT(vfs.Opened(), 0) << "the index was not opened through the recording file system";
            StatePresetBrowserController* browser = BrowserOf(*controller);
            ASSERT_NE(browser, nullptr);
            presetsFolder = controller->PresetHost().Manager()->GetPresetsFolder();
            EXPECT_TRUE(std::filesystem::exists(presetsFolder + "/db.db3"));
            // The fill ends before the next start, whose index is then the one it filled.
            browser->WaitForPopulationTask();
            controller->terminate();
            TestSupport::OnMessageThread([] { return 0; });
        }
}

} // namespace
