/*
 * Passes failures from the audio call through a ring of fixed-size entries: Record pushes a copy
 * of the text, and LogPending later pops and logs each one.
 */
#include "Processing/AudioCallFailures.h"

#include "CLog.h"
#include "CSingleton.h"

#include <cstring>

namespace Norvane::WrapperLib {

void AudioCallFailures::Record(const char* text, int line) noexcept
{
    Entry entry;
    entry.mLine = line;
    entry.mHasText = text != nullptr;
    // The entry starts zeroed and has one byte more than is copied, so the text stays terminated:
    // of 300 characters, 239 are kept and the last byte remains 0.
    if (text != nullptr)
        std::strncpy(entry.mText.data(), text, kTextBytes);
    mEntries.Push(entry);
}

void AudioCallFailures::LogPending(const char* file, std::string_view call)
{
    Entry entry;
    while (mEntries.Pop(entry))
    {
        CLog& log = CSingleton<CLog>::GetInstance();
        if (entry.mHasText)
            log.Log("internal", CLog::Error, "assert fail  => false\nat file : ", file, ':', entry.mLine,
                    "\nError in ", call, " : ", std::string_view(entry.mText.data()));
        else
            log.Log("internal", CLog::Error, "assert fail  => false\nat file : ", file, ':', entry.mLine,
                    "\nUnknown error in ", call);
    }
}

} // namespace Norvane::WrapperLib
