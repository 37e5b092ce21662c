// Reading of the log configuration file and the count of plug-in instances that use the logger.
#include "CLog.h"
#include "LogUsers.h"
#include "UserFolder.h"

#include "Resources.h"
#include "stlutils/PlatformFolders.h"
#include "stlutils/StringUtils.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <iomanip>
#include <iostream>
#include <vector>

#include <ext/stdio_filebuf.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMaxLineLength = 255;

std::mutex gUserMutex;
int gUserCount = 0;

void Print(const std::string& text)
{
    std::cout << text << std::endl;
}

// Decimal prefix as atoi reads it ("true" reads 0), clamped to the int range.
long long ReadInteger(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

int ReadClampedInt(const std::string& text)
{
    return static_cast<int>(std::clamp<long long>(ReadInteger(text), INT_MIN, INT_MAX));
}

bool IsBlankLine(const std::string& line)
{
    return line.find_first_not_of(" \t") == std::string::npos;
}

// Where "_N" or "_<index>" goes: before the extension of the last component, else at the end.
std::size_t InsertionPoint(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find_first_of("/\\", dot) != std::string::npos)
        return name.size();
    return dot;
}

std::string WithInsertion(const std::string& name, const std::string& insertion)
{
    std::string result = name;
    result.insert(InsertionPoint(name), insertion);
    return result;
}

// year_month_day_hours-minutes-seconds, day right-aligned with '_' ("2026_Dec__6_01-57-13").
std::string DateSuffix(std::chrono::system_clock::time_point when)
{
    static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    std::ostringstream text;
    text << (local.tm_year + 1900) << '_' << kMonths[static_cast<std::size_t>(local.tm_mon) % 12] << '_'
         << (local.tm_mday < 10 ? "_" : "") << local.tm_mday << '_' << std::setfill('0') << std::setw(2) << local.tm_hour
         << '-' << std::setw(2) << local.tm_min << '-' << std::setw(2) << local.tm_sec;
    return text.str();
}

// Opens the log file for writing as the counter beside it is: never through a link, never a FIFO
// or device (opening one for writing can wait for a reader for ever), never a file with another
// name elsewhere (emptying the log would empty it), in a folder others write never another user's
// file. Opened inside its folder first without truncating, checked by its descriptor, and only then
// emptied; the stream then opens that very file (by its descriptor), not whatever the name
// meanwhile names.
bool OpenLogFile(std::ofstream& file, const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folderPath = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The folder is the one the configuration names, as the system resolves it.
    const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int fd = folder < 0 || name.empty()
                       ? -1
                       : ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                                  0644);
    const int openError = errno;
    if (folder >= 0)
        ::close(folder);
    if (fd < 0)
    {
        Print("## WARNING : the log file " + path + " could not be opened: " +
              (openError == ELOOP ? std::string("it is a symbolic link, which is never followed there")
                                  : std::string(std::strerror(openError))));
        return false;
    }
    struct stat status
    {
    };
    const bool usable = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1 &&
                        Norvane::IsTrustedOwner(status.st_uid);
    if (!usable || ::ftruncate(fd, 0) != 0)
    {
        ::close(fd);
        Print("## WARNING : the log file " + path +
              " is not a regular file of this user's with no other name; nothing is logged there");
        return false;
    }
    // The stream takes over the checked descriptor itself: reopened by a name (even through
    // /proc, which a sandbox may not have) it could be another file.
    __gnu_cxx::stdio_filebuf<char> adopted(fd, std::ios::out | std::ios::app);
    if (!adopted.is_open())
    {
        ::close(fd);
        return false;
    }
    if (file.is_open())
        file.close();
    *file.rdbuf() = std::move(static_cast<std::filebuf&>(adopted));
    file.clear();
    return file.is_open();
}

// The next rotation index, remembered in the counter file beside the log file. The log may go to a
// folder others write (a shared desktop, /tmp): the counter is read and replaced without following
// a link, never from or into a FIFO, and another user's counter there is left alone (index 0).
int NextRotationIndex(const std::string& counterFile, int rotate)
{
    const std::size_t slash = counterFile.rfind('/');
    const std::string name = slash == std::string::npos ? counterFile : counterFile.substr(slash + 1);
    const Norvane::UserFolder folder =
        Norvane::UserFolder::Open(slash == std::string::npos ? "." : counterFile.substr(0, slash), "");
    const Norvane::FileText text = folder.Read(name, 64);
    if (text.refusal != Norvane::FileRefusal::None && text.refusal != Norvane::FileRefusal::Missing)
    {
        Print("## WARNING : the log rotation counter " + text.Reason(folder.PathOf(name)));
        return 0;
    }
    int index = 0;
    std::istringstream counter(text.text);
    if (long long previous = 0; counter >> previous)
        // A damaged counter never gives a negative index.
        index = static_cast<int>(((previous + 1) % rotate + rotate) % rotate);
    // A missing folder is told by the log file that cannot open there either.
    if (const Norvane::FileRefusal written = folder.Replace(name, std::to_string(index));
        written != Norvane::FileRefusal::None && written != Norvane::FileRefusal::Missing)
        Print("## WARNING : the log rotation counter " + folder.PathOf(name) + " " +
              std::string(Norvane::DescribeFileRefusal(written)));
    return index;
}

} // namespace

void CLog::ReadConfig(const std::string& configPath, const std::string& outputFileName, bool verbose, bool reportMissing)
{
    if (configPath.empty())
    {
        Print("#### Log conf file empty.");
    }
    else
    {
        std::cout << std::left;
        if (verbose)
            Print("## Config File : " + configPath);
        // Read without waiting on a FIFO put in its place, and never more than a cap.
        const Norvane::FileText text = Norvane::ReadRegularFile(configPath, {.maxBytes = 1 << 20});
        std::istringstream file(text.text, std::ios::binary);
        if (!text.IsRead())
        {
            if (reportMissing)
                Print("Conf file " + configPath + " not found.");
        }
        else
        {
            if (verbose)
            {
                Print("###################### ");
                Print("## Log Conf parsing ## ");
                Print("###################### ");
            }
            Settings settings;
            int debugAll = 0;
            std::string line;
            while (std::getline(file, line))
            {
                // Only the start of an over-long line counts; its rest is dropped.
                if (line.size() > kMaxLineLength)
                    line.resize(kMaxLineLength);
                std::erase(line, '\r');
                if (IsBlankLine(line) || line.starts_with("//") || line.starts_with("#"))
                    continue;
                std::vector<std::string> tokens;
                stlutils::SplitString(line, tokens, "\t ");
                if (tokens.size() != 2)
                {
                    if (!tokens.front().starts_with("PERF_"))
                        Print("## WARNING : this line is ignored as not well-formed " + line);
                    continue;
                }
                const std::string& key = tokens[0];
                const std::string& value = tokens[1];
                if (key.starts_with("PERF_"))
                    continue;
                if (key == "LogRotate")
                {
                    settings.LogRotate = ReadClampedInt(value);
                    if (settings.LogRotate >= 1)
                        settings.ExtendedFilename = false;
                    Print("## LogRotate : " + value);
                }
                else if (key == "CsvFormat")
                {
                    settings.CsvFormat = ReadInteger(value) >= 1;
                    Print("## CsvFormat : " + value);
                }
                else if (key == "OutputFile")
                {
                    settings.OutputFile = value;
                    Print("## OutputFile : " + value);
                }
                else if (key == "LogInRelease")
                {
                    settings.LogInRelease = ReadInteger(value) >= 1;
                    Print("## LogInRelease : " + value);
                }
                else if (key == "DebugAllFlag")
                {
                    const long long flag = ReadInteger(value);
                    debugAll = (flag < INT_MIN || flag > INT_MAX) ? 0 : static_cast<int>(flag);
                    Print("## DebugAllFlag : " + value);
                }
                else if (key == "LogOutputColors")
                {
                    settings.LogOutputColors = ReadInteger(value) >= 1;
                    Print("## LogOutputColors : " + value);
                }
                else if (key == "ExtendedFilename")
                {
                    if (settings.LogRotate == 0)
                        settings.ExtendedFilename = ReadInteger(value) >= 1;
                    Print("## ExtendedFilename : " + value);
                }
                else
                {
                    if (verbose)
                    {
                        std::ostringstream text;
                        text << "## Category : " << std::left << std::setw(12) << key << " level : " << value;
                        Print(text.str());
                    }
                    if (!settings.mCategories.contains(key))
                        settings.mCategories.emplace(key, debugAll >= 1 ? Debug : LevelFromName(value));
                }
            }
            ReplaceSettings(std::move(settings));
            if (verbose)
                Print("###################### ");
        }
    }

    if (!outputFileName.empty())
        mSettings.OutputFile = outputFileName;

    std::string& output = mSettings.OutputFile;
    if (!output.empty())
    {
        if (output.find_first_of("/\\") == std::string::npos)
        {
            std::string desktop;
            stlutils::GetSpecialFolder(3, desktop);
            output = desktop + output;
        }
        if (mSettings.LogRotate >= 1)
        {
            const int index = NextRotationIndex(WithInsertion(output, "_N"), mSettings.LogRotate);
            output = WithInsertion(output, "_" + std::to_string(index));
        }
        else if (mSettings.ExtendedFilename)
        {
            output += "_" + DateSuffix(mStartTime);
        }
    }
    if (verbose)
        Print("## Final Output File : " + output);

    if (!mSettings.mFile.is_open() && !output.empty())
        OpenLogFile(mSettings.mFile, output);
    if (mSettings.mFile.is_open())
    {
        // Said where the user looks for it (the name may have gained a date), then as the file's
        // first line; standard output stays the process's own.
        Print("#### Log file " + output);
        Announce("#### Log file " + output);
        StartFileOutput();
    }
    else if (verbose)
    {
        Print("#### Output file not open (" + output + ")");
    }
}

void CLog::LoadConfig(const std::string& configPath, bool verbose, bool reportMissing)
{
    std::lock_guard lock(mMutex);
    ReadConfig(configPath, {}, verbose, reportMissing);
}

void CLog::AddUser()
{
    std::lock_guard lock(gUserMutex);
    if (gUserCount == 0)
    {
        std::string path;
        if (CSingleton<Norvane::Resources>::GetInstance().GetFilePath("log.conf", path, true, false))
            CSingleton<CLog>::GetInstance().LoadConfig(path, false, true);
    }
    ++gUserCount;
}

bool CLog::RemoveUser()
{
    std::lock_guard lock(gUserMutex);
    const bool last = gUserCount <= 1;
    // An unbalanced call must not leave the count below 0, or "log.conf" would never be read again.
    gUserCount = std::max(gUserCount - 1, 0);
    if (last)
        CSingleton<CLog>::DestroyInstance();
    return last;
}

int LogUsers::GetCount()
{
    std::lock_guard lock(gUserMutex);
    return gUserCount;
}
