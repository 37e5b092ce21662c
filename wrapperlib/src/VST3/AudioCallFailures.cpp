/*
 * Failures are copied into queued entries by Record, which does no logging itself; LogPending
 * later drains the queue and writes each entry to the log.
 */
#include "VST3/AudioCallFailures.h"

#include "CLog.h"
#include "CSingleton.h"

#include <cstring>

namespace Norvane::WrapperLib {

void AudioCallFailures::Record(const char* text, int line) noexcept
{
    Entry entry;
    entry.mLine = line;
    // Keeps a null text distinct from an empty one: only null gets the fallback message in
    // LogPending.
    entry.mHasText = text != nullptr;
    if (text != nullptr)
        std::strncpy(entry.mText.data(), text, kTextBytes);
    mEntries.Push(entry);
}

// One file name serves every entry drained by the call; entries store only their line.
void AudioCallFailures::LogPending(const char* file)
{
    Entry entry;
    while (mEntries.Pop(entry))
    {
        // Views entry's own buffer, so it holds only until the next Pop.
        const std::string_view message = entry.mHasText ? std::string_view(entry.mText.data())
                                                        : std::string_view("Unknown error in BaseController process");
        CSingleton<CLog>::GetInstance().Log("internal", CLog::Error, "assert fail  => false\nat file : ", file, ':',
                                            entry.mLine, '\n', entry.mHasText ? "Error in BaseController process : " : "",
                                            message);
    }
}

} // namespace Norvane::WrapperLib
