#include "WorkerThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <pthread.h>
#include <semaphore>
#include <vector>

namespace {

struct ExecuteRun
{
    std::string threadName;
    std::vector<int> items;
};

// Keeps its own queue like the real workers; Execute can be held at a gate so that the test
// decides what happens while it runs.
class QueueWorker : public Norvane::WorkerThread<QueueWorker>
{
public:
    ~QueueWorker() override { Stop(); }

    void Push(int item)
    {
        std::lock_guard lock(mQueueMutex);
        mQueue.push_back(item);
    }
    void Post(int item)
    {
        Push(item);
        Notify();
    }

    void Execute()
    {
        ExecuteRun run;
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof(name));
        run.threadName = name;
        {
            std::lock_guard lock(mQueueMutex);
            run.items.swap(mQueue);
        }
        mEntered.release();
        if (mHold.load())
            mGate.acquire();
        std::lock_guard lock(mQueueMutex);
        mRuns.push_back(std::move(run));
    }

    std::vector<ExecuteRun> Runs()
    {
        std::lock_guard lock(mQueueMutex);
        return mRuns;
    }

    std::atomic<bool> mHold{false};
    std::counting_semaphore<> mEntered{0};
    std::counting_semaphore<> mGate{0};

private:
    std::mutex mQueueMutex;
    std::vector<int> mQueue;
    std::vector<ExecuteRun> mRuns;
};

std::vector<int> AllItems(const std::vector<ExecuteRun>& runs)
{
    std::vector<int> items;
    for (const ExecuteRun& run : runs)
        items.insert(items.end(), run.items.begin(), run.items.end());
    return items;
}

} // namespace

TEST(WorkerThread, NotificationsWhileBusyCoalesceIntoOneRun)
{
    QueueWorker worker;
    worker.mHold = true;
    worker.Start("AsyncPresetLoader");
    worker.Post(1);
    worker.mEntered.acquire();
    // Execute runs without the worker lock: these return although Execute is held.
    worker.Post(2);
    worker.Post(3);
    worker.mHold = false;
    worker.mGate.release();
    worker.mEntered.acquire();
    worker.Stop();

    const auto runs = worker.Runs();
    ASSERT_EQ(runs.size(), 3u); // the first post, both later posts together, the stop
    EXPECT_EQ(runs[0].items, std::vector<int>({1}));
    EXPECT_EQ(runs[1].items, std::vector<int>({2, 3}));
    EXPECT_TRUE(runs[2].items.empty());
    for (const ExecuteRun& run : runs)
        EXPECT_EQ(run.threadName, "AsyncPresetLoad"); // the system keeps 15 bytes
}

TEST(WorkerThread, StopRunsExecuteOnceMoreForWhatWasQueued)
{
    QueueWorker worker;
    worker.Start("PluginGC");
    worker.Push(7); // queued without a notification: the stop's wake-up still hands it over
    worker.Stop();
    auto runs = worker.Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].items, std::vector<int>({7}));
    EXPECT_EQ(runs[0].threadName, "PluginGC");

    // No thread any more: notifications and a second stop do nothing.
    worker.Post(8);
    worker.Stop();
    EXPECT_EQ(worker.Runs().size(), 1u);
}

TEST(WorkerThread, NeverStartedWorkerStopsAndDiesQuietly)
{
    auto worker = std::make_unique<QueueWorker>();
    worker->Post(1);
    worker->Stop();
    EXPECT_TRUE(worker->Runs().empty());
    worker.reset();
}

TEST(WorkerThread, RestartEndsTheOldThreadAfterItsLastRun)
{
    QueueWorker worker;
    worker.Start("First");
    worker.Post(1);
    worker.mEntered.acquire();
    worker.Push(2);
    worker.Start("Second");
    worker.Post(3);
    worker.mEntered.acquire(); // the old thread's last run
    worker.mEntered.acquire(); // the new thread's run
    worker.Stop();

    const auto runs = worker.Runs();
    ASSERT_GE(runs.size(), 3u);
    EXPECT_EQ(AllItems(runs), std::vector<int>({1, 2, 3}));
    // Every run of the old thread comes before the first run of the new one.
    std::size_t firstOfNew = 0;
    while (firstOfNew < runs.size() && runs[firstOfNew].threadName == "First")
        ++firstOfNew;
    ASSERT_GE(firstOfNew, 2u);
    for (std::size_t i = firstOfNew; i < runs.size(); ++i)
        EXPECT_EQ(runs[i].threadName, "Second");
    EXPECT_EQ(AllItems({runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(firstOfNew)}), std::vector<int>({1, 2}));
}

TEST(WorkerThread, WorkPostedDuringTheRunBeforeStopIsNotLost)
{
    QueueWorker worker;
    worker.mHold = true;
    worker.Start("Collector");
    worker.Post(1);
    worker.mEntered.acquire();
    worker.Post(2);
    // Stop joins, so it runs elsewhere while Execute is still held.
    auto stopping = std::async(std::launch::async, [&] { worker.Stop(); });
    EXPECT_EQ(stopping.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    worker.mHold = false;
    worker.mGate.release();
    stopping.get();
    EXPECT_EQ(AllItems(worker.Runs()), std::vector<int>({1, 2}));
}
