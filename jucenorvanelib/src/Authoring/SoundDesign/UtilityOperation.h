#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

// Level of a status line, with the values the sound-design status bar shows.
enum class UtilityLevel
{
    Error = 0,
    Ok = 1,
    Working = 2,
    Info = 3,
};

// What an operation of the utilities and export tools ends with: the line for the status bar.
struct UtilityStatus
{
    UtilityLevel mLevel = UtilityLevel::Ok;
    std::string mText;
};

// What a long operation may ask of whoever runs it; every member may be left empty. The
// operations run over inputs taken before they start, so they call these from their own thread
// and nothing else.
struct UtilityControl
{
    std::function<bool()> mStopRequested;
    std::function<void(float)> mSetProgress;
    // A status line while the operation is still running.
    std::function<void(const UtilityStatus&)> mReport;

    bool StopRequested() const { return mStopRequested && mStopRequested(); }
    void SetProgress(float progress) const
    {
        if (mSetProgress)
            mSetProgress(progress);
    }
    void Report(UtilityLevel level, std::string text) const
    {
        if (mReport)
            mReport({level, std::move(text)});
    }
};

// Runs body and turns anything it throws into an Error status: these tools run inside a host,
// where an escaping exception ends the host's process.
UtilityStatus RunGuarded(const std::function<UtilityStatus()>& body);

// Runs work on the message thread, as the preset manager's database and archive calls need, and
// waits for it: at once on the message thread itself or where there is no message loop, else
// handed over. A stop asked before the message thread took it up gives it up: false, work not run.
// What work throws is thrown here.
bool RunWithMessageThread(const UtilityControl& control, const std::function<void()>& work);

// The folder exports are written into: the stored one, else the user's desktop folder.
std::string ResolveExportFolder(const std::string& stored);

// The texts joined with separator ("a, b, c" for the names in a status line).
std::string JoinTexts(const std::vector<std::string>& texts, std::string_view separator);

// True when name can be used as one file name inside a chosen folder: not empty, no path
// separator, no NUL, not "." or "..". Names typed by the user or read from files (pack names,
// parameter names) become file names, and must never reach outside the export folder.
bool IsPlainFileName(std::string_view name);

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
