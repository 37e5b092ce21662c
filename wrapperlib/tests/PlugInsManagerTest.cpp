/*
 * Runs the manager against processor descriptors that each test registers through ManagerWorld,
 * and checks slot counts, library loading, placement and set-up. Descriptors are registered before
 * Init, then LoadPlugInsFactories puts the main processor in slot 0, where the tests read the
 * record's handler, rate and flags. Refused loads and set-ups also leave log lines, which the
 * tests look up in the shared recorder. Two tests skip the manager and call the path resolver or
 * the descriptor lookup directly.
 */
#include "ManagerTestSupport.h"

#include "Resources.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <pthread.h>

using namespace ManagerTest;
using TestSupport::LogRecorder;
using TestSupport::ScopedLogging;

namespace {

// Matches a part of a line, so callers leave out whatever the logger puts around the message. The
// lock is held for the whole search because the recorder's lines are shared with the code that
// logs.
bool HasLine(LogRecorder& log, const std::string& text)
{
    std::lock_guard lock(log.mutex);
    for (const std::string& line : log.lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

class PlugInsManagerTest : public ::testing::Test
{
protected:
    ManagerWorld mWorld;
    LogRecorder mLog;
    // Declared after mLog because it takes its address, and so destroyed before it: the logging
    // scope ends while the recorder still exists.
    ScopedLogging mLogging{{{"process", CLog::Debug}, {"internal", CLog::Debug}, {"init", CLog::Debug},
                            {"description", CLog::Debug}, {"timing", CLog::Debug}},
                           &mLog};
    ManagerTest::TestController mController;
};

TEST_F(PlugInsManagerTest, SlotCountFollowsTheNumberOfProcessorDescriptors)
{
    // The count is not simply the number of descriptors: exactly one gives a single slot, while
    // none, two or three give three slots.
    for (const auto& [descriptors, slots] : std::vector<std::pair<int, std::uint32_t>>{{0, 3}, {1, 1}, {2, 3}, {3, 3}})
    {
        ManagerWorld::Reset();
        for (int i = 0; i < descriptors; ++i)
            ManagerWorld::AddProcessor(TARSEL_TEST_COUNTER_ENGINE, "P" + std::to_string(i), i == 0);
        PlugInsManager manager;
        ASSERT_TRUE(manager.Init(&mController, nullptr));
        EXPECT_EQ(manager.GetSlotCount(), slots) << descriptors << " descriptors";
        // The retiring and staging lists are as long as the active one, so one slot index is valid
        // in all three.
        EXPECT_EQ(manager.GetRetiringInstances().size(), slots);
        EXPECT_EQ(manager.GetStagingInstances().size(), slots);
    }
}

TEST_F(PlugInsManagerTest, LoadingPlacesTheMainProcessorInSlotZeroOnce)
{
    ManagerWorld::AddProcessor(TARSEL_TEST_COUNTER_ENGINE, "Counter", true);
    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&mController, nullptr));
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    ProcessorInstance& slot0 = manager.GetActiveInstances()[0];
    ASSERT_TRUE(slot0.mHandler);
    EXPECT_TRUE(slot0.mHandler->IsInitialized());
    EXPECT_EQ(slot0.mProcessorId, 0);
    EXPECT_TRUE(slot0.mBindingPending);
    // The test sets no rate, so this is the one the manager starts with.
    EXPECT_EQ(slot0.mSampleRate, 44100.0f);
    // Kept to tell a kept handler from a new one: a second load that made the processor again
    // would also pass the checks above, but not the pointer comparison.
    const PlugInHandler* first = slot0.mHandler.get();

    EXPECT_TRUE(manager.LoadPlugInsFactories());
    EXPECT_TRUE(HasLine(mLog, "Plugins already loaded, no need to reload"));
    EXPECT_EQ(manager.GetActiveInstances()[0].mHandler.get(), first);
}

TEST_F(PlugInsManagerTest, AMissingLibraryFailsItsDescriptorButNotTheOthers)
{
    ManagerWorld::AddProcessor(TARSEL_TEST_COUNTER_ENGINE, "Main", true);
    ManagerWorld::AddProcessor("/nonexistent/libnothing.so", "Missing", false);
    ManagerWorld::AddProcessor(TARSEL_TEST_NO_FACTORY_ENGINE, "NoFactory", false);
    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&mController, nullptr));
    // One failed descriptor makes the whole load return false, yet the main processor is in slot 0
    // afterwards. A false result therefore does not mean that nothing was loaded.
    EXPECT_FALSE(manager.LoadPlugInsFactories());
    EXPECT_TRUE(HasLine(mLog, "unable to find lib: /nonexistent/libnothing.so"));
    // The message itself contains a line break. The recorder keeps it as one entry, so the
    // searched text has to span the break.
    EXPECT_TRUE(HasLine(mLog, "could not load the engine \n[LOG] ## processor_name.c_str() = Missing"));
    EXPECT_TRUE(HasLine(mLog, "could not load the engine \n[LOG] ## processor_name.c_str() = NoFactory"));
    EXPECT_TRUE(manager.GetActiveInstances()[0].mHandler);
    ProcessorInstance record;
    // Two different refusals: id 7 is outside the three descriptors, 0 to 2, while id 2 is in
    // range but its library yielded no factory.
    EXPECT_FALSE(manager.CreateProcessorInstance(record, 7, 0, false));
    EXPECT_TRUE(HasLine(mLog, "invalid processorid 7 for mPlugInFactories"));
    EXPECT_FALSE(manager.CreateProcessorInstance(record, 2, 0, false));
    EXPECT_TRUE(HasLine(mLog, "invalid handler 2 for mPlugInFactories"));
}

// A relative library path is looked for only in the bundle's and the install's folders: a copy
// planted in the host's working folder is never loaded.
TEST_F(PlugInsManagerTest, ARelativeLibraryIsNotTakenFromTheWorkingFolder)
{
    TestSupport::TempFolder workingFolder;
    TestSupport::TempFolder resources;
    std::filesystem::copy_file(TARSEL_TEST_COUNTER_ENGINE, workingFolder.Path() / "libplanted.so");
    const auto previous = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back at the end. The checks in
    // between are EXPECTs, which let a failing test go on to that line.
    std::filesystem::current_path(workingFolder.Path());
    CSingleton<Resources>::GetInstance().SetResourcesFolder(resources.Slash());

    std::string resolved;
    EXPECT_FALSE(ResolveEngineLibraryPath("libplanted.so", resolved));
    EXPECT_FALSE(ResolveEngineLibraryPath("./libplanted.so", resolved));

    // Both folders now hold a file of this name, so the parent folder of the result shows which
    // copy was chosen. The canonical form removes the "./" before the comparison.
    std::filesystem::copy_file(TARSEL_TEST_COUNTER_ENGINE, resources.Path() / "libplanted.so");
    EXPECT_TRUE(ResolveEngineLibraryPath("./libplanted.so", resolved));
    EXPECT_EQ(std::filesystem::canonical(resolved).parent_path(), resources.Path());
    std::filesystem::current_path(previous);
    // Drops the singleton that points at this test's folder, so that a later test does not resolve
    // libraries against it.
    CSingleton<Resources>::DestroyInstance();
}

TEST_F(PlugInsManagerTest, PlacingTheSameProcessorOnlyReappliesTheSetUp)
{
    ManagerWorld::AddProcessor(TARSEL_TEST_COUNTER_ENGINE, "Counter", true);
    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&mController, nullptr));
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    ProcessorInstance& slot0 = manager.GetActiveInstances()[0];
    const PlugInHandler* handler = slot0.mHandler.get();
    // Clearing the rate makes the set-up visible: it returns to 44100 only if the second placement
    // runs the set-up again, while the unchanged handler shows that no new processor was made.
    slot0.mSampleRate = 0.0f;
    EXPECT_TRUE(manager.PutProcessorInstanceInSlot(slot0, 0, ManagerTest::kInstrument));
    EXPECT_EQ(slot0.mHandler.get(), handler);
    EXPECT_EQ(slot0.mSampleRate, 44100.0f);
}

TEST_F(PlugInsManagerTest, ARefusedSetUpLeavesTheRateUnsetSoTheNextSetUpRetries)
{
    ManagerWorld::AddProcessor(TARSEL_TEST_COUNTER_ENGINE, "Counter", true);
    // Reaches into the test engine's library, so that the test can choose the block size the
    // engine answers with during set-up.
    ProbeHandle probe(TARSEL_TEST_COUNTER_ENGINE);
    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&mController, nullptr));
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    ProcessorInstance& slot0 = manager.GetActiveInstances()[0];

    // An answer of 100000 makes the set-up fail. The slot's rate then stays 0, although the
    // manager has taken the new rate.
    probe->mBlockSizeAnswer = 100000;
    float rate = 48000.0f;
    manager.SetSampleRate(rate, std::nullopt);
    EXPECT_EQ(slot0.mSampleRate, 0.0f);
    EXPECT_TRUE(HasLine(mLog, "error when setting processor::setup on plug in handler Counter PlugInsManager:"));

    probe->mBlockSizeAnswer = 44;
    // No rate is passed here: the retry uses the 48000 the manager kept from the refused call.
    EXPECT_TRUE(manager.SetUpPluginSlot(slot0));
    EXPECT_EQ(slot0.mSampleRate, 48000.0f);

    // A fixed block size of 5000 is not taken over and leaves the slot without one, whereas 512 is
    // stored.
    manager.SetSampleRate(rate, 5000u);
    EXPECT_FALSE(slot0.mFixedBlockSize.has_value());
    manager.SetSampleRate(rate, 512u);
    EXPECT_EQ(slot0.mFixedBlockSize, 512u);
}

TEST_F(PlugInsManagerTest, FindByFullNameMatchesInsideTheLibraryPath)
{
    // The paths need not exist, since the lookup only compares text and no library is loaded.
    ManagerWorld::AddProcessor("/x/Tarsel3/libtarselProcessor.so", "Main", true);
    ManagerWorld::AddProcessor("/x/Other 2/libother.so", "Other", false);
    const ProcessorDescriptors& descriptors = CSingleton<ProcessorDescriptors>::GetInstance();
    // "Other 2" is found in the folder part of the path; the processor's own name is just "Other".
    EXPECT_EQ(descriptors.FindByFullName("Other 2").mProcessorId, 1);
    EXPECT_EQ(descriptors.FindByFullName("").mProcessorId, 0);
    // A failed lookup still returns a descriptor, so callers have to test for the id -1.
    EXPECT_EQ(descriptors.FindByFullName("Missing").mProcessorId, -1);
    EXPECT_TRUE(HasLine(mLog, "The processor fullname has not been found in any libpath xml tags for Missing"));
}

} // namespace
