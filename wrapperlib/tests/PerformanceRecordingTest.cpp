// The instance's performance recorder on its own: one recorder behind every handle, a share that
// outlives the instance keeping it, and the start-up timing's weak handle finding nothing once the
// last share is gone.

#include "Startup/PerformanceRecording.h"

#include "IPerformanceManager.h"
#include "PerformanceManagerImpl.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using namespace Norvane::WrapperLib;
using Norvane::JuceNorvaneLib::Performance::IPerformanceManager;
using Norvane::JuceNorvaneLib::Performance::PerformanceManagerImpl;

TEST(PerformanceRecordingTest, EveryHandleReachesTheOneRecorderWhichLivesAsLongAsAShareOfIt)
{
    std::shared_ptr<PerformanceManagerImpl> viewsShare;
    std::weak_ptr<IPerformanceManager> timingsHandle;
    {
        const PerformanceRecording recording;
        viewsShare = recording.Share();
        timingsHandle = recording.Watch();
        EXPECT_EQ(viewsShare.get(), &recording.Recorder());
        const std::shared_ptr<IPerformanceManager> locked = timingsHandle.lock();
        ASSERT_NE(locked, nullptr);
        EXPECT_EQ(locked.get(), static_cast<IPerformanceManager*>(&recording.Recorder()));

        // What one handle records, the others read.
        timingsHandle.lock()->AddValue("Boot first message", "s", 0.25f);
        const std::optional<PerformanceManagerImpl::DataPoint> value = recording.Recorder().FindValue("Boot first message");
        ASSERT_TRUE(value.has_value());
    }
    EXPECT_FALSE(timingsHandle.expired()) << "the editor's view still holds its share";
    EXPECT_TRUE(viewsShare->FindValue("Boot first message").has_value());
    viewsShare.reset();
    EXPECT_TRUE(timingsHandle.expired()) << "a task posted at start-up finds nothing once the last share went";

    const PerformanceRecording other;
    EXPECT_FALSE(other.Recorder().FindValue("Boot first message").has_value()) << "each instance records its own";
}

} // namespace
