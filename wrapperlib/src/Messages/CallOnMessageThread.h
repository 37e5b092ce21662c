#pragma once

#include <juce_events/juce_events.h>

#include <exception>
#include <type_traits>

namespace Norvane::WrapperLib {

// Runs the call on the toolkit's message thread and waits for it when the caller is another thread;
// true once it ran there, false when there is no toolkit or it refused the call (the call did not
// run). What the call throws reaches the caller: the toolkit wakes a waiting caller only when the
// posted call returns, so a throw let out on the message thread would leave the caller waiting for
// good.
template <class Call>
bool TryCallOnMessageThread(Call&& call)
{
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr)
        return false;
    if (manager->isThisTheMessageThread())
    {
        call();
        return true;
    }
    struct Posted
    {
        std::remove_reference_t<Call>& mCall;
        std::exception_ptr mThrown;
    } posted{call, nullptr};
    void* const ran = manager->callFunctionOnMessageThread(
        [](void* context) -> void* {
            auto& inFlight = *static_cast<Posted*>(context);
            try
            {
                inFlight.mCall();
            }
            catch (...)
            {
                inFlight.mThrown = std::current_exception();
            }
            return context;
        },
        &posted);
    if (posted.mThrown)
        std::rethrow_exception(posted.mThrown);
    return ran != nullptr;
}

// As TryCallOnMessageThread, but without a toolkit the call runs at once on the caller's thread
// (VST2 hosts call from their own user-interface thread, not the plug-in's message thread).
template <class Call>
void CallOnMessageThread(Call&& call)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        call();
    else
        TryCallOnMessageThread(call);
}

} // namespace Norvane::WrapperLib
