#pragma once

// Shared fixtures of the XML helper tests: a scratch folder, file helpers, exception-text checks
// and a capture of the lines the logger writes.

#include "CException.h"
#include "CLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace XmlTestSupport {

class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "xmltest.XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        mPath = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string File(const std::string& name) const { return (mPath / name).string(); }
    const std::filesystem::path& Path() const { return mPath; }

private:
    std::filesystem::path mPath;
};

inline void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// CException appends "(location:line)" to the message; this gives back the message alone.
inline std::string MessageOf(const Norvane::CException& exception)
{
    std::string text = exception.what();
    const std::size_t open = text.rfind('(');
    return open == std::string::npos ? text : text.substr(0, open);
}

// Runs call, which must throw CException, and returns its message (empty when nothing thrown).
inline std::string ThrownMessage(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const Norvane::CException& exception)
    {
        return MessageOf(exception);
    }
    ADD_FAILURE() << "no CException thrown";
    return {};
}

// Switches the given categories on at debug level and records every line written.
class LogCapture : public CLog::Output
{
public:
    explicit LogCapture(std::vector<std::string> categories) : mSavedCout(std::cout.rdbuf(mCout.rdbuf()))
    {
        CSingleton<CLog>::DestroyInstance();
        CLog& log = CSingleton<CLog>::GetInstance();
        CLog::Settings settings;
        settings.LogInRelease = true;
        settings.LogOutputColors = false;
        for (auto& category : categories)
            settings.mCategories[category] = CLog::Debug;
        {
            std::lock_guard lock(log.GetMutex());
            log.ReplaceSettings(std::move(settings));
        }
        log.SetOutput(this);
    }
    ~LogCapture() override
    {
        CSingleton<CLog>::DestroyInstance();
        std::cout.rdbuf(mSavedCout);
    }

    void Receive(const std::string& line) override { mLines.push_back(line); }
    const std::vector<std::string>& Lines() const { return mLines; }
    std::string All() const
    {
        std::string all;
        for (const auto& line : mLines)
            all += line;
        return all;
    }

private:
    // The logger also prints every line; keep the test output clean.
    std::ostringstream mCout;
    std::streambuf* mSavedCout;
    std::vector<std::string> mLines;
};

} // namespace XmlTestSupport
