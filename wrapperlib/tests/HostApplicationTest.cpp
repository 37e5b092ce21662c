/*
 * Checks that an executable path, helped by the main bundle name, is turned into a numeric host
 * kind, that a kind can be forced, and that kinds are grouped into families. The last test drives
 * a timer that holds back a view's polls during a delayed start and lets them through afterwards.
 * A forced kind outlives the call that sets it, so the test that forces one puts kHostUnknown
 * back.
 */
#include "ControllerCoreTestSupport.h"
#include "NorvaneProcessor/HostApplication.h"
#include "NorvaneProcessor/PluginHostNames.h"
#include "EditorHost/SizeUpdaterTimer.h"

#include <gtest/gtest.h>

using namespace Norvane::WrapperLib;

namespace {

TEST(HostApplication, ExecutablePathsGiveTheirHostKinds)
{
    const struct
    {
        // A name in a folder is enough: "/opt/Live 7.0/bin/other" gives 2 though the file is
        // called "other". Letter case does not matter, as "Flow" matching "FL" shows, and a
        // versioned name wins over the bare one: "Cubase 5" gives 23, "cubase" 27.
        const char* path;
        std::int32_t kind;
    } cases[] = {
        {"/opt/Ableton Live 7.0.1/bin/host", 2},
        {"/opt/ableton/Live", 4},
        {"/usr/bin/Cubase 5", 23},   // never "Cubase 5 Bridged"
        {"/usr/bin/cubase", 27},
        {"/opt/Nuendo 4/Nuendo 4", 29},
        {"/opt/Wavelab 8/wl", 35},
        {"/usr/bin/WaveLab", 36},
        {"/usr/bin/REAPER", 21},
        {"/usr/local/bin/reaper64", 21},
        {"/opt/Studio One 5/studio", 38},
        {"/opt/Tracktion 3/t", 39},
        {"/usr/bin/Flow", 15},       // "FL" comes before the names tested after it
        {"/usr/bin/bitwig-studio", 10},
        {"/opt/x/Tarsel3", kHostStandalone},
        {"/usr/bin/ardour8", 0},
        {"/opt/Live 7.0/bin/other", 2},
        {"", 0},
    };
    for (const auto& c : cases)
    {
        const std::int32_t kind = DetectHostApplicationFromPath(c.path, "");
        EXPECT_EQ(kind, c.kind) << c.path;
        // The kind serves as an index into the names; a negative one would become a huge size_t
        // and fail here too.
        EXPECT_LT(static_cast<std::size_t>(kind), kPluginHostNames.size());
    }
}

TEST(HostApplication, AudioUnitServiceIsToldByTheMainBundleName)
{
    // The path is the same in both calls, so the 7 can only come from the bundle name.
    const char* service = "/System/Library/Frameworks/AudioToolbox.framework/AUHostingServiceXPC_arrow";
    EXPECT_EQ(DetectHostApplicationFromPath(service, "Logic Pro"), 7);
    EXPECT_EQ(DetectHostApplicationFromPath(service, ""), 0);
}

TEST(HostApplication, RunningExecutableAndForcedKind)
{
    // This test program's own name names no host.
    EXPECT_EQ(DetectHostApplication(), kHostUnknown);
    SetDetectedHostApplication(kHostStudioOne);
    EXPECT_EQ(DetectHostApplication(), kHostStudioOne);
    // Reached even when the check above fails, since EXPECT_EQ does not end the test.
    SetDetectedHostApplication(kHostUnknown);
    EXPECT_EQ(DetectHostApplication(), kHostUnknown);
}

TEST(HostApplication, HostFamilies)
{
    // Pairs of kind and expected family; 0, 5, 28 and 47 belong to no family and give 0.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{1, 1},  {4, 1},  {7, 2},  {15, 3},  {22, 4}, {27, 4},
                                                           {11, 5}, {12, 5}, {13, 7}, {14, 11}, {16, 9}, {18, 8},
                                                           {21, 10}, {38, 6}, {0, 0}, {5, 0},   {28, 0}, {47, 0}};
    for (const auto& [kind, family] : cases)
        EXPECT_EQ(GetHostFamily(kind), family) << kind;
}

struct CountingView : ISizeUpdatable
{
    // Counts the polls that get through the timer.
    int updates = 0;
    void UpdateSizeFromDisplay() override { ++updates; }
};

TEST(SizeUpdaterTimer, DelayedStartHandsOverToThePolling)
{
    // The timer needs JUCE's message manager, so the inner block destroys timer and view before
    // the manager is deleted.
    juce::MessageManager::getInstance();
    {
        CountingView view;
        SizeUpdaterTimer timer(view);
        timer.Start(true);
        EXPECT_TRUE(timer.isTimerRunning(SizeUpdaterTimer::kDelayedStartTimer));
        EXPECT_FALSE(timer.IsPolling());
        // The view's polls do not reach the root while the delay runs.
        timer.Poll();
        EXPECT_EQ(view.updates, 0);
        // A callback with id 7 leaves the delay running.
        timer.timerCallback(7);
        EXPECT_TRUE(timer.isTimerRunning(SizeUpdaterTimer::kDelayedStartTimer));
        // The real timer thread ends the delay; the view's polls reach the root from then on.
        EXPECT_TRUE(ControllerCoreTestSupport::PumpMessagesUntil(
            [&] { return !timer.isTimerRunning(SizeUpdaterTimer::kDelayedStartTimer); }, 60000));
        EXPECT_TRUE(timer.IsPolling());
        timer.Poll();
        timer.Poll();
        EXPECT_EQ(view.updates, 2);
        // Started without delay, the polls reach the root at once and no timer of its own runs.
        timer.Start(true);
        // Replaces the delayed start still pending from the line before.
        timer.Start(false);
        EXPECT_FALSE(timer.isTimerRunning(SizeUpdaterTimer::kDelayedStartTimer));
        timer.Poll();
        EXPECT_EQ(view.updates, 3);
    }
    juce::MessageManager::deleteInstance();
}

} // namespace
