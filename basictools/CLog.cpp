/*
 * Filters, formats and delivers log lines. Log() asks IsEnabled(), then gives the streamed message
 * to Write(), which formats it under mMutex, sends it to the open file or else to standard output,
 * and hands the same line to the listener after releasing that mutex. The settings are guarded by
 * mMutex; two atomics mirror the flags that switch logging on, so the off case takes no lock. Code
 * that holds both mutexes takes mListenerMutex first.
 */
#include "CLog.h"

#include <iomanip>
#include <iostream>
#include <stdexcept>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Indexed by CLog::Level, so order and count must match that enum; LevelFromName() searches the
// same table.
constexpr const char* kLevelNames[] = {"debug", "info", "notice", "warning", "error", "except", "assert"};

std::int64_t CurrentThreadId()
{
    return static_cast<std::int64_t>(::syscall(SYS_gettid));
}

} // namespace

CLog::CLog()
    : mStartTime(std::chrono::system_clock::now())
    , mStartTick(std::chrono::steady_clock::now())
{
    // Drops any error state left on standard output, since a stream in a failed state ignores
    // later writes.
    std::cout.clear();
}

CLog::~CLog() = default;

const char* CLog::LevelName(int level)
{
    if (level < Debug || level > Assert)
        return "unknown";
    return kLevelNames[level];
}

bool CLog::IsEnabled(std::string_view category, int level)
{
    if (!mLogInRelease.load(std::memory_order_relaxed) && !mFileOutputActive.load(std::memory_order_relaxed))
        return false;
    std::lock_guard lock(mMutex);
    // The map's transparent comparator lets a string_view be looked up without building a string.
    auto it = mSettings.mCategories.find(category);
    // A category seen for the first time is registered at Warning: its Info (1) messages are
    // refused, its Error (4) messages pass.
    if (it == mSettings.mCategories.end())
        it = mSettings.mCategories.emplace(std::string(category), Warning).first;
    return level >= it->second;
}

std::string CLog::FormatLine(std::string_view category, int level, const std::string& message) const
{
    // Steady clock, so a change of the system time cannot make the column jump. The division drops
    // the fraction: 2999 microseconds show as 2.
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - mStartTick).count() / 1000;
    std::ostringstream line;
    // The widths are minimums: a category longer than mCategoryWidth is written whole and shifts
    // the columns after it.
    line << std::left << "| " << std::setw(9) << static_cast<std::int64_t>(elapsed) << " | T" << std::setw(5) << CurrentThreadId()
         << " | " << std::setw(mCategoryWidth) << category << " | " << std::setw(7) << LevelName(level) << " | " << message << '\n';
    return line.str();
}

std::string CLog::FormatCsvLine(std::string_view category, int level, const std::string& message) const
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - mStartTick).count() / 1000;
    std::string quoted;
    quoted.reserve(message.size() + 2);
    quoted += '"';
    for (char c : message)
    {
        // A quote inside a quoted CSV field is doubled: a "b" becomes "a ""b""".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    std::ostringstream line;
    line << static_cast<std::int64_t>(elapsed) << ',' << CurrentThreadId() << ',' << category << ',' << LevelName(level) << ','
         << quoted << '\n';
    return line.str();
}

void CLog::Write(std::string_view category, int level, const std::ostringstream& message)
{
    std::string line;
    Output* listener = nullptr;
    {
        std::lock_guard lock(mMutex);
        line = mSettings.CsvFormat ? FormatCsvLine(category, level, message.str()) : FormatLine(category, level, message.str());
        if (mSettings.mFile.is_open())
        {
            // Flushed line by line, so what was logged before a crash of the process is already
            // out of its buffer.
            mSettings.mFile << line << std::flush;
        }
        else if (mSettings.LogInRelease)
        {
            if (mSettings.LogOutputColors)
            {
                if (level == Error)
                    std::cout << "\x1b[1;31m";
                else if (level == Warning)
                    std::cout << "\x1b[1;33m";
            }
            std::cout << line;
            if (mSettings.LogOutputColors)
                std::cout << "\x1b[0m";
            std::cout << std::flush;
        }
        // Copied under the mutex only to learn whether there is a listener; the pointer is read
        // again below, as SetOutput() may have changed it in between.
        listener = mListener;
    }
    if (listener)
    {
        // The listener may block (the log view waits for the message thread); only its own
        // replacement waits for it, never another thread's logging.
        std::lock_guard lock(mListenerMutex);
        if (mListener)
            mListener->Receive(line);
    }
}

void CLog::SetCategoryLevel(const std::string& category, int level)
{
    std::lock_guard lock(mMutex);
    Announce("[LOG] Setting category " + category + " to level " + LevelName(level));
    mSettings.mCategories[category] = level;
}

int CLog::LevelFromName(const std::string& name)
{
    for (int level = Debug; level <= Assert; ++level)
        if (name == kLevelNames[level])
            return level;
    // Names match exactly, case included: "Warning" is not "warning" and ends here, with Error as
    // the level.
    std::cout << "Log level " << name << " not existing." << "\n";
    return Error;
}

bool CLog::RaiseIfExcept(std::string_view category, const std::string& text)
{
    // The category's threshold decides: up to Except (5) this throws, at Assert (6) it returns
    // true, and with logging off it returns false. An unregistered category gets Warning, so it
    // throws.
    if (IsEnabled(category, Except))
        throw std::logic_error(text);
    return IsEnabled(category, Assert);
}

void CLog::SetOutput(Output* listener)
{
    // Waits for a delivery in progress, so once this returns the old listener gets no more lines
    // and may be destroyed. Calling it from within Receive() would deadlock.
    std::lock_guard listenerLock(mListenerMutex);
    std::lock_guard lock(mMutex);
    mListener = listener;
}

CLog::Output* CLog::GetOutput()
{
    std::lock_guard lock(mMutex);
    return mListener;
}

void CLog::ReplaceSettings(Settings&& settings)
{
    // Closed here because ReadConfig() opens a log file only when none is open. The stream inside
    // the argument is not taken over.
    if (mSettings.mFile.is_open())
        mSettings.mFile.close();
    mSettings.mCategories = std::move(settings.mCategories);
    mSettings.OutputFile = std::move(settings.OutputFile);
    mSettings.LogRotate = settings.LogRotate;
    mSettings.ExtendedFilename = settings.ExtendedFilename;
    mSettings.LogInRelease = settings.LogInRelease;
    mSettings.LogOutputColors = settings.LogOutputColors;
    mSettings.CsvFormat = settings.CsvFormat;
    // File output counts as off until StartFileOutput(); until then only LogInRelease can let
    // messages through.
    mSettings.mFileOutputActive = false;
    mLogInRelease.store(mSettings.LogInRelease);
    mFileOutputActive.store(false);
}

void CLog::StartFileOutput()
{
    mSettings.mFileOutputActive = true;
    mFileOutputActive.store(true);
}

void CLog::Announce(const std::string& text)
{
    std::ostream& out = mSettings.mFile.is_open() ? static_cast<std::ostream&>(mSettings.mFile) : std::cout;
    out << text << std::endl;
}

void LogInfo(const std::string& category, const std::string& message)
{
    CSingleton<CLog>::GetInstance().Log(category, CLog::Info, message);
}

void LogWarning(const std::string& category, const std::string& message)
{
    CSingleton<CLog>::GetInstance().Log(category, CLog::Warning, message);
}

void LogError(const std::string& category, const std::string& message)
{
    CSingleton<CLog>::GetInstance().Log(category, CLog::Error, message);
}
