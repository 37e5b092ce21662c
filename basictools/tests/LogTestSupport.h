#pragma once

// Logger support shared by the tests: a line recorder, a fresh logger per test and a guard that
// switches categories on. Standard output is captured with TempFolder.h's StreamCapture.

#include "CLog.h"
#include "TempFolder.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace TestSupport {

// The same map type as CLog::Settings::mCategories, so that it can be moved in.
using CategoryLevels = std::map<std::string, int, std::less<>>;

// Records every line the logger hands to its listener. Lines may come from worker threads; read
// `lines` only once they are done, or wait for a line with WaitForLine.
struct LogRecorder : CLog::Output
{
    std::mutex mutex;
    std::condition_variable received;
    std::vector<std::string> lines;
    void Receive(const std::string& line) override
    {
        std::lock_guard lock(mutex);
        lines.push_back(line);
        received.notify_all();
    }
    // Waits until a line holding text has been received; false when none came within the limit.
    bool WaitForLine(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(60))
    {
        std::unique_lock lock(mutex);
        return received.wait_for(lock, limit, [&] {
            return std::any_of(lines.begin(), lines.end(),
                               [&](const std::string& line) { return line.find(text) != std::string::npos; });
        });
    }
};

// Remembers which thread wrote each line: a line the audio path owes must come from the drain.
struct ThreadLogRecorder : LogRecorder
{
    std::vector<std::thread::id> writers;
    void Receive(const std::string& line) override
    {
        {
            std::lock_guard lock(mutex);
            writers.push_back(std::this_thread::get_id());
        }
        LogRecorder::Receive(line);
    }
    std::size_t LinesOf(std::thread::id thread)
    {
        std::lock_guard lock(mutex);
        return static_cast<std::size_t>(std::count(writers.begin(), writers.end(), thread));
    }
    std::string FirstLineOf(std::thread::id thread)
    {
        std::lock_guard lock(mutex);
        for (std::size_t i = 0; i < writers.size() && i < lines.size(); ++i)
            if (writers[i] == thread)
                return lines[i];
        return {};
    }
};

// Console shape of the lines; listeners get the same text whatever the colours.
struct LogFormat
{
    bool colours = false;
    bool csv = false;
};

// The logger is a process-wide singleton: each test starts from a fresh logger and leaves a fresh one
// behind, so settings and listeners never leak from one test into the next. The instance is reset in
// place, never destroyed: threads the test does not own (an index's syncer, a browser's fill) may be
// inside it at any moment.
class FreshLogger
{
public:
    FreshLogger() { Reset(); }
    ~FreshLogger() { Reset(); }
    FreshLogger(const FreshLogger&) = delete;
    FreshLogger& operator=(const FreshLogger&) = delete;

    CLog& Log() const { return CSingleton<CLog>::GetInstance(); }

private:
    // As a new logger starts: no listener, the default settings (logging off, no file, no categories).
    static void Reset()
    {
        CLog& log = CSingleton<CLog>::GetInstance();
        log.SetOutput(nullptr);
        std::lock_guard lock(log.GetMutex());
        log.ReplaceSettings(CLog::Settings{});
    }
};

// Replaces the current logger's settings: logging on, with exactly these categories.
inline void SwitchLoggingOn(CategoryLevels categories, LogFormat format = {})
{
    CLog& log = CSingleton<CLog>::GetInstance();
    CLog::Settings settings;
    settings.LogInRelease = true;
    settings.LogOutputColors = format.colours;
    settings.CsvFormat = format.csv;
    settings.mCategories = std::move(categories);
    std::lock_guard lock(log.GetMutex());
    log.ReplaceSettings(std::move(settings));
}

// A fresh logger with the given categories on for one scope, writing to listener when one is given.
// A listener or a StreamCapture of std::cout must be declared before the guard: the logger may still
// write to them until the guard is gone.
class ScopedLogging : public FreshLogger
{
public:
    explicit ScopedLogging(CategoryLevels categories, CLog::Output* listener = nullptr, LogFormat format = {})
    {
        SwitchLoggingOn(std::move(categories), format);
        Log().SetOutput(listener);
    }
};

// For tests whose running instrument keeps logging from its own threads meanwhile: the logger is
// not replaced (another thread may be inside it), only its settings and listener, and both are put
// back at the end. Declare the listener before the guard.
class ScopedLogCapture
{
public:
    ScopedLogCapture(CategoryLevels categories, CLog::Output* listener, LogFormat format = {})
    {
        CLog& log = CSingleton<CLog>::GetInstance();
        {
            std::lock_guard lock(log.GetMutex());
            const CLog::Settings& old = log.GetSettings();
            mOldCategories = old.mCategories;
            mOldInRelease = old.LogInRelease;
            mOldColours = old.LogOutputColors;
            mOldCsv = old.CsvFormat;
        }
        SwitchLoggingOn(std::move(categories), format);
        mOldOutput = log.GetOutput();
        log.SetOutput(listener);
    }
    ~ScopedLogCapture()
    {
        CLog& log = CSingleton<CLog>::GetInstance();
        log.SetOutput(mOldOutput);
        std::lock_guard lock(log.GetMutex());
        CLog::Settings settings;
        settings.mCategories = std::move(mOldCategories);
        settings.LogInRelease = mOldInRelease;
        settings.LogOutputColors = mOldColours;
        settings.CsvFormat = mOldCsv;
        log.ReplaceSettings(std::move(settings));
    }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

private:
    CategoryLevels mOldCategories;
    bool mOldInRelease = false;
    bool mOldColours = true;
    bool mOldCsv = false;
    CLog::Output* mOldOutput = nullptr;
};

} // namespace TestSupport
