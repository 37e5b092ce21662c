#pragma once

// Log capture for the signal tests: the messages written in the categories the signal layer uses,
// without the line's time and thread columns.

#include "LogTestSupport.h"

#include <string>
#include <vector>

namespace UiTest {

class SignalLog
{
public:
    SignalLog()
        : mCapture(std::cout),
          mLogging({{"description", CLog::Debug}, {"internal", CLog::Debug}, {"gui", CLog::Debug}}, &mRecorder)
    {
    }

    // The message part of every line so far ("| time | thread | category | level | message").
    std::vector<std::string> Messages()
    {
        std::vector<std::string> messages;
        std::lock_guard lock(mRecorder.mutex);
        for (const auto& line : mRecorder.lines)
            messages.push_back(MessageOf(line));
        return messages;
    }

    // The category column of every line so far, trimmed.
    std::vector<std::string> Categories()
    {
        std::vector<std::string> categories;
        std::lock_guard lock(mRecorder.mutex);
        for (const auto& line : mRecorder.lines)
            categories.push_back(Column(line, 3));
        return categories;
    }

    void Clear()
    {
        std::lock_guard lock(mRecorder.mutex);
        mRecorder.lines.clear();
    }

private:
    static std::string Column(const std::string& line, int index)
    {
        std::size_t start = 0;
        for (int i = 0; i < index; ++i)
            start = line.find('|', start) + 1;
        const auto end = line.find('|', start);
        auto column = line.substr(start, end - start);
        column.erase(0, column.find_first_not_of(' '));
        column.erase(column.find_last_not_of(' ') + 1);
        return column;
    }

    static std::string MessageOf(const std::string& line)
    {
        std::size_t start = 0;
        for (int i = 0; i < 5; ++i)
            start = line.find('|', start) + 1;
        auto message = line.substr(start + 1);
        if (!message.empty() && message.back() == '\n')
            message.pop_back();
        return message;
    }

    TestSupport::StreamCapture mCapture;
    TestSupport::LogRecorder mRecorder;
    TestSupport::ScopedLogging mLogging;
};

} // namespace UiTest
