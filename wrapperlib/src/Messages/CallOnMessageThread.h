#pragma once

#include <juce_events/juce_events.h>

#include <type_traits>

namespace Norvane::WrapperLib {

// Runs the call on the toolkit's message thread and waits for it when the caller is another thread
// (VST2 hosts call from their own user-interface thread, not the plug-in's message thread).
template <class Call>
void CallOnMessageThread(Call&& call)
{
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr || manager->isThisTheMessageThread())
    {
        call();
        return;
    }
    manager->callFunctionOnMessageThread(
        [](void* context) -> void* {
            (*static_cast<std::remove_reference_t<Call>*>(context))();
            return nullptr;
        },
        &call);
}

} // namespace Norvane::WrapperLib
