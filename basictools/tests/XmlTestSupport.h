#pragma once

// Shared fixtures of the XML helper tests: a scratch folder, file helpers, exception-text checks
// and a capture of the lines the logger writes.

#include "CException.h"
#include "CLog.h"
#include "LogTestSupport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace XmlTestSupport {

// A temporary folder that names files inside it.
class ScratchFolder : public TestSupport::TempFolder
{
public:
    std::string File(const std::string& name) const { return (Path() / name).string(); }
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
class LogCapture
{
public:
    explicit LogCapture(const std::vector<std::string>& categories) : mLogging(DebugLevels(categories), &mRecorder) {}

    const std::vector<std::string>& Lines() const { return mRecorder.lines; }
    std::string All() const
    {
        std::string all;
        for (const auto& line : mRecorder.lines)
            all += line;
        return all;
    }

private:
    static TestSupport::CategoryLevels DebugLevels(const std::vector<std::string>& categories)
    {
        TestSupport::CategoryLevels levels;
        for (const auto& category : categories)
            levels[category] = CLog::Debug;
        return levels;
    }

    // The logger also prints every line; keep the test output clean.
    TestSupport::StreamCapture mCout{std::cout};
    TestSupport::LogRecorder mRecorder;
    TestSupport::ScopedLogging mLogging;
};

} // namespace XmlTestSupport
