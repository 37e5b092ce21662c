/*
 * Helpers for long sound-design operations: an error barrier, a hand-over to the message thread,
 * and small text and path functions. RunWithMessageThread lets exceptions of its work through to
 * the calling thread, where an enclosing RunGuarded can turn them into a status.
 */
#include "Authoring/SoundDesign/UtilityOperation.h"

#include "CLog.h"
#include "Toolkit/MessageThreadHeldHere.h"
#include "stlutils/PlatformFolders.h"

#include <juce_events/juce_events.h>

#include <chrono>

#include <exception>
#include <string>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

UtilityStatus RunGuarded(const std::function<UtilityStatus()>& body)
{
    try
    {
        return body();
    }
    catch (const std::exception& error)
    {
        LogError("preset", std::string("Sound-design operation failed: ") + error.what());
        return {UtilityLevel::Error, error.what()};
    }
    catch (...)
    {
        LogError("preset", "Sound-design operation failed with an unknown error");
        return {UtilityLevel::Error, "Unknown error"};
    }
}

bool RunWithMessageThread(const UtilityControl& control, const std::function<void()>& work)
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    // A thread that keeps the message thread back would wait for it for ever; it has the message
    // thread out of the way, which is what the hand-over gives.
    if (messages == nullptr || messages->isThisTheMessageThread() || Toolkit::MessageThreadHeldHere::Now())
    {
        work();
        return true;
    }
    // Handed to the message thread rather than locking it: a lock request cannot be given up
    // while it waits, and the message thread may be waiting for this operation to end.
    struct Handover
    {
        // Guards the flags and mError below, which the waiting thread and the message thread
        // share.
        std::mutex mMutex;
        std::condition_variable mDone;
        bool mStarted = false;
        bool mFinished = false;
        bool mCancelled = false;
        std::exception_ptr mError;
    };
    const auto handover = std::make_shared<Handover>();
    // The state is shared by pointer because a cancelled call may run after the waiter has
    // returned. work is held by reference, which holds up because the waiter leaves early only
    // when work will not be run.
    const bool posted = juce::MessageManager::callAsync([handover, &work] {
        {
            const std::lock_guard<std::mutex> guard(handover->mMutex);
            // Tested and followed by mStarted under one lock, so a call is either started or
            // cancelled, never both.
            if (handover->mCancelled)
                return;
            handover->mStarted = true;
        }
        std::exception_ptr error;
        try
        {
            // Runs without the lock, so the waiter can wake and check its flags meanwhile.
            work();
        }
        catch (...)
        {
            error = std::current_exception();
        }
        const std::lock_guard<std::mutex> guard(handover->mMutex);
        handover->mError = error;
        handover->mFinished = true;
        handover->mDone.notify_all();
    });
    if (!posted)
        return false;
    std::unique_lock<std::mutex> guard(handover->mMutex);
    while (!handover->mFinished)
    {
        // Once work has started a stop no longer ends the wait, as work may still be using the
        // caller's objects.
        if (!handover->mStarted && control.StopRequested())
        {
            handover->mCancelled = true;
            return false;
        }
        // A stop request does not signal the condition, so the wait ends every 5 ms to look for
        // one.
        handover->mDone.wait_for(guard, std::chrono::milliseconds(5));
    }
    if (handover->mError)
        std::rethrow_exception(handover->mError);
    return true;
}

std::string ResolveExportFolder(const std::string& stored)
{
    if (!stored.empty())
        return stored;
    std::string desktop;
    stlutils::GetSpecialFolder(3, desktop);
    return desktop;
}

std::string JoinTexts(const std::vector<std::string>& texts, std::string_view separator)
{
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        // Tests the index, not the joined text: an empty first entry keeps its separator, so ""
        // and "b" give ", b".
        if (i)
            joined += separator;
        joined += texts[i];
    }
    return joined;
}

bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // The explicit length 3 is needed to include the NUL, at which a plain C string would end.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
