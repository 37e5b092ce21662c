/*
 * Runs a loader that keeps one outcome per path through plain, failing, throwing and concurrent
 * loads. Each test wraps a scripted parse function in a loader object, calls LoadOnce on a fresh
 * path, then checks the returned status, the stored status and how often the parse ran. Outcomes
 * live in a process-wide registry keyed by path, so an object can receive a result that another
 * object computed. The fixture records log lines, which lets the tests count the errors that a
 * throwing parse causes.
 */
#include "MultiThreadLoader.h"

#include "CException.h"
#include "CLog.h"

#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

using Norvane::MultiThreadLoader;

namespace {

// A loader whose parse is a test-supplied function; it records what the base handed over.
class ScriptedLoader : public MultiThreadLoader
{
public:
    explicit ScriptedLoader(std::function<LoadStatus()> parse) : mParse(std::move(parse)) {}

    // Counts entries into ReadContent, so 0 after a LoadOnce call means the outcome came from the
    // registry.
    int mCalls = 0;
    std::string mSeenPath;
    std::string mSeenArgument;
    const std::string& Path() const { return mPath; }

protected:
    LoadStatus ReadContent(const std::string& argument) override
    {
        // The counter and both copies are updated before the scripted function runs, so they hold
        // good even when it throws.
        ++mCalls;
        // Copied during the call to show that the base sets the path before parsing, not just
        // afterwards.
        mSeenPath = mPath;
        mSeenArgument = argument;
        return mParse();
    }

private:
    std::function<LoadStatus()> mParse;
};

class MultiThreadLoaderTest : public ::testing::Test
{
protected:
    // The registry lives as long as the process, so every run of a test uses paths of its own.
    std::string UniquePath(const std::string& name) const
    {
        // In run 3, "a.xml" becomes "loader-test/3/<test name>/a.xml".
        return "loader-test/" + std::to_string(mRun) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/" +
               name;
    }

    static inline int sRuns = 0;
    // GoogleTest builds a new fixture object for each test, so the number differs even when one
    // test is repeated in the same process.
    const int mRun = ++sRuns;

    // Declared before mLogging, which points at it: members are destroyed in reverse order, so the
    // logging scope ends while the recorder still exists.
    TestSupport::LogRecorder mRecorder;
    TestSupport::ScopedLogging mLogging{{{"description", CLog::Debug}}, &mRecorder};
};

bool EndsWith(const std::string& text, const std::string& tail)
{
    // The size check must come first. For a text of 3 characters and a tail of 5 the unsigned
    // subtraction would wrap round, and compare would throw out_of_range.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

TEST_F(MultiThreadLoaderTest, FirstCallParsesLaterCallsReuseTheOutcome)
{
    const std::string path = UniquePath("a.xml");
    EXPECT_EQ(MultiThreadLoader::GetLoadStatus(path), MultiThreadLoader::NotLoaded);

    ScriptedLoader first([] { return MultiThreadLoader::Loaded; });
    EXPECT_EQ(first.LoadOnce(path, "arg one"), MultiThreadLoader::Loaded);
    EXPECT_EQ(first.mCalls, 1);
    EXPECT_EQ(first.mSeenPath, path);
    EXPECT_EQ(first.mSeenArgument, "arg one");

    // This parse would give Failed if it ran, so the Loaded result below can only be the stored
    // one.
    ScriptedLoader second([] { return MultiThreadLoader::Failed; });
    EXPECT_EQ(second.LoadOnce(path, "arg two"), MultiThreadLoader::Loaded);
    EXPECT_EQ(second.mCalls, 0);
    // Only the object whose parse ran has its path set.
    EXPECT_TRUE(second.Path().empty());
    EXPECT_EQ(MultiThreadLoader::GetLoadStatus(path), MultiThreadLoader::Loaded);
}

TEST_F(MultiThreadLoaderTest, FailureIsFinalAndAnyReturnedValueIsStored)
{
    const std::string failed = UniquePath("failed.xml");
    ScriptedLoader failing([] { return MultiThreadLoader::Failed; });
    EXPECT_EQ(failing.LoadOnce(failed, ""), MultiThreadLoader::Failed);
    EXPECT_EQ(failing.LoadOnce(failed, ""), MultiThreadLoader::Failed);
    EXPECT_EQ(failing.mCalls, 1);

    const std::string odd = UniquePath("odd.xml");
    // The value 7 must come back unchanged and count as final: the second LoadOnce below returns
    // it without another parse.
    ScriptedLoader oddLoader([] { return 7; });
    EXPECT_EQ(oddLoader.LoadOnce(odd, ""), 7);
    EXPECT_EQ(MultiThreadLoader::GetLoadStatus(odd), 7);
    EXPECT_EQ(oddLoader.LoadOnce(odd, ""), 7);
    EXPECT_EQ(oddLoader.mCalls, 1);
    // A parse that returns Failed, rather than throwing, logs nothing.
    EXPECT_TRUE(mRecorder.lines.empty());
}

TEST_F(MultiThreadLoaderTest, ParserReturningNotLoadedLetsTheNextCallerParseAgain)
{
    const std::string path = UniquePath("retry.xml");
    ScriptedLoader undecided([] { return MultiThreadLoader::NotLoaded; });
    EXPECT_EQ(undecided.LoadOnce(path, ""), MultiThreadLoader::NotLoaded);
    EXPECT_EQ(MultiThreadLoader::GetLoadStatus(path), MultiThreadLoader::NotLoaded);

    ScriptedLoader decided([] { return MultiThreadLoader::Loaded; });
    EXPECT_EQ(decided.LoadOnce(path, "x"), MultiThreadLoader::Loaded);
    EXPECT_EQ(decided.mCalls, 1);
    EXPECT_EQ(decided.mSeenPath, path);
}

TEST_F(MultiThreadLoaderTest, ThrowingParserFailsOnceWithOneErrorLine)
{
    struct Case
    {
        const char* name;
        std::function<MultiThreadLoader::LoadStatus()> parse;
        // Expected text after the path in the error line. It is empty for a thrown int, which
        // carries no message.
        std::string tailAfterPath;
    };
    // Lives outside the lambda, which captures it by reference, so the expected tail can use the
    // what() text of the very object that is thrown.
    const Norvane::CException located("missing node", "Parser.cpp", 12);
    const std::vector<Case> cases = {
        {"cexception.xml", [&]() -> MultiThreadLoader::LoadStatus { throw located; }, std::string(" : ") + located.what()},
        {"runtime.xml", []() -> MultiThreadLoader::LoadStatus { throw std::runtime_error("bad attribute"); }, " : bad attribute"},
        {"foreign.xml", []() -> MultiThreadLoader::LoadStatus { throw 42; }, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mRecorder.lines.clear();
        const std::string path = UniquePath(c.name);
        ScriptedLoader loader(c.parse);
        EXPECT_EQ(loader.LoadOnce(path, ""), MultiThreadLoader::Failed);
        // An assertion that ends the test, because the next statement reads element 0.
        ASSERT_EQ(mRecorder.lines.size(), 1u);
        const std::string& line = mRecorder.lines[0];
        EXPECT_TRUE(EndsWith(line, "| description | error   | [XML] Error on parse file " + path + c.tailAfterPath + "\n")) << line;

        // The exception was stored as Failed, so the second call neither parses nor logs again.
        EXPECT_EQ(loader.LoadOnce(path, ""), MultiThreadLoader::Failed);
        EXPECT_EQ(loader.mCalls, 1);
        EXPECT_EQ(mRecorder.lines.size(), 1u);
    }
}

TEST_F(MultiThreadLoaderTest, ConcurrentAskersOfOnePathCauseOneParse)
{
    constexpr int kThreads = 8;
    const std::string path = UniquePath("shared.xml");
    std::atomic<int> parses{0};
    // Holds the threads back until all eight have built their loaders, so that their LoadOnce
    // calls overlap.
    std::latch ready(kThreads);
    // Sized up front; each thread writes just its own element, so no lock is needed.
    std::vector<MultiThreadLoader::LoadStatus> results(kThreads, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            // Each thread has its own loader, so a single parse in total can only be due to state
            // shared between objects.
            ScriptedLoader loader([&] {
                ++parses;
                // Give the other threads time to pile up behind this parse.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return MultiThreadLoader::Loaded;
            });
            ready.arrive_and_wait();
            results[i] = loader.LoadOnce(path, "");
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(parses.load(), 1);
    for (auto r : results)
        EXPECT_EQ(r, MultiThreadLoader::Loaded);
}

TEST_F(MultiThreadLoaderTest, StatusQueryWaitsForAParseInProgress)
{
    const std::string path = UniquePath("slow.xml");
    // The parse fulfils this promise when it starts, and waits for the other one before it ends,
    // which gives the test control over both moments.
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    ScriptedLoader loader([&] {
        entered.set_value();
        released.wait();
        return MultiThreadLoader::Loaded;
    });
    auto loading = std::async(std::launch::async, [&] { return loader.LoadOnce(path, ""); });
    // Without this wait the query could run before the parse began and return at once.
    entered.get_future().wait();

    auto query = std::async(std::launch::async, [&] { return MultiThreadLoader::GetLoadStatus(path); });
    // The parse cannot finish before release is set, so the query must still be pending here.
    EXPECT_EQ(query.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout);
    release.set_value();
    EXPECT_EQ(query.get(), MultiThreadLoader::Loaded);
    EXPECT_EQ(loading.get(), MultiThreadLoader::Loaded);
}

TEST_F(MultiThreadLoaderTest, TwoSpellingsOfOneFileAreParsedSeparately)
{
    // The registry compares the path as text, so an extra slash makes a second key.
    const std::string path = UniquePath("dir/file.xml");
    const std::string sameFile = UniquePath("dir//file.xml");
    ScriptedLoader loader([] { return MultiThreadLoader::Loaded; });
    EXPECT_EQ(loader.LoadOnce(path, ""), MultiThreadLoader::Loaded);
    EXPECT_EQ(loader.LoadOnce(sameFile, ""), MultiThreadLoader::Loaded);
    // One object parsed twice: the once-only rule belongs to the path, not to the loader.
    EXPECT_EQ(loader.mCalls, 2);
    EXPECT_EQ(loader.Path(), sameFile);
}
