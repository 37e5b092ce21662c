#pragma once

#include "CSingleton.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>

// The process-wide logger. Every message has a free-text category and one of seven levels;
// it is written when its level reaches the category's threshold. Logging stays off (each call
// costs two atomic reads) until a configuration switches it on. Lines go into the log file the
// configuration names, or to standard output when it names none; the logger never takes the
// process's standard output for its file (inside a host, that stream is the host's).
class CLog : public CSingleton<CLog>
{
public:
    enum Level : int
    {
        Debug = 0,
        Info = 1,
        Notice = 2,
        Warning = 3,
        Error = 4,
        Except = 5,
        Assert = 6,
    };

    // Receives every written line, newline included. Called outside the logger mutex.
    class Output
    {
    public:
        virtual void Receive(const std::string& line) = 0;
        virtual ~Output() = default;
    };

    struct Settings
    {
        std::map<std::string, int, std::less<>> mCategories;
        std::string OutputFile;
        int LogRotate = 0;
        bool ExtendedFilename = true;
        bool LogInRelease = false;
        bool LogOutputColors = true;
        bool mFileOutputActive = false;
        bool CsvFormat = false;
        std::ofstream mFile;
    };

    CLog();
    ~CLog() override;

    bool IsEnabled(std::string_view category, int level);
    void Write(std::string_view category, int level, const std::ostringstream& message);

    template <class... Args>
    bool Log(std::string_view category, int level, const Args&... args)
    {
        // The off test stays inline: most calls end here.
        if (!mLogInRelease.load(std::memory_order_relaxed) && !mFileOutputActive.load(std::memory_order_relaxed))
            return false;
        if (!IsEnabled(category, level))
            return false;
        std::ostringstream message;
        (message << ... << args);
        Write(category, level, message);
        return true;
    }

    std::string FormatLine(std::string_view category, int level, const std::string& message) const;
    std::string FormatCsvLine(std::string_view category, int level, const std::string& message) const;

    void SetCategoryLevel(const std::string& category, int level);
    static int LevelFromName(const std::string& name);
    static const char* LevelName(int level);
    bool RaiseIfExcept(std::string_view category, const std::string& text);

    void SetOutput(Output* listener);
    Output* GetOutput();

    // Log configuration file. ReadConfig expects the caller to hold GetMutex().
    void ReadConfig(const std::string& configPath, const std::string& outputFileName, bool verbose, bool reportMissing);
    void LoadConfig(const std::string& configPath, bool verbose, bool reportMissing);
    static void AddUser();
    static bool RemoveUser();

    std::mutex& GetMutex() { return mMutex; }
    std::chrono::system_clock::time_point GetStartTime() const { return mStartTime; }

    // Read-only views for tests and the log-level editor; take the mutex around them.
    const Settings& GetSettings() const { return mSettings; }

    // Replaces the settings as a whole (closing an open log file); the caller holds GetMutex().
    void ReplaceSettings(Settings&& settings);

private:
    // Marks the open log file as the lines' destination; the caller holds GetMutex().
    void StartFileOutput();
    // A line of the logger's own (not a message): into the log file when one is open, else to
    // standard output. The caller holds GetMutex().
    void Announce(const std::string& text);

    Output* mListener = nullptr;
    const std::uint8_t mCategoryWidth = 11;
    Settings mSettings;
    // Mirrors of the two "logging on" flags, read without the mutex.
    std::atomic<bool> mLogInRelease{false};
    std::atomic<bool> mFileOutputActive{false};
    std::chrono::system_clock::time_point mStartTime;
    std::chrono::steady_clock::time_point mStartTick;
    std::mutex mMutex;
    // Serialises delivery to the listener with its replacement.
    std::mutex mListenerMutex;
};

void LogInfo(const std::string& category, const std::string& message);
void LogWarning(const std::string& category, const std::string& message);
void LogError(const std::string& category, const std::string& message);

// Located log call: "file:line [function] " followed by the arguments.
#define NORVANE_LOG(category, level, ...)                                                                       \
    CSingleton<CLog>::GetInstance().Log((category), (level), ::Norvane::Detail::SourceFileName(__FILE__), ':', \
                                        __LINE__, " [", __func__, "] ", __VA_ARGS__)

namespace Norvane::Detail {
constexpr const char* SourceFileName(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    return name;
}
} // namespace Norvane::Detail
