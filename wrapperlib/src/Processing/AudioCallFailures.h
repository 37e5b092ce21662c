#pragma once

#include "NorvaneProcessor/SpscRing.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace Norvane::WrapperLib {

// Failures caught in the host's audio call, carried to a thread that may write log lines: the
// audio thread only copies the failure's text into a slot reserved in advance, so recording one
// neither allocates nor waits. Threads: Record on the audio thread only; LogPending on one other
// thread at a time (the message thread).
class AudioCallFailures
{
public:
    // Longer texts are cut to this many bytes.
    static constexpr std::size_t kTextBytes = 239;

    // Audio thread. text null: a failure that carried no text (not a std::exception). When the
    // log has not caught up with earlier failures, this one is not recorded.
    void Record(const char* text, int line) noexcept;

    // Logs every recorded failure, oldest first, as an assertion report of category "internal" at
    // level error: "assert fail  => false", "at file : <file>:<line>", then "Error in <call> : "
    // with the text, or "Unknown error in <call>".
    void LogPending(const char* file, std::string_view call = "BaseController process");

private:
    struct Entry
    {
        int mLine = 0;
        bool mHasText = false;
        std::array<char, kTextBytes + 1> mText{};
    };
    SpscRing<Entry, 4> mEntries;
};

} // namespace Norvane::WrapperLib
