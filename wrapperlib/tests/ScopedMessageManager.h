#pragma once

// The toolkit's message manager for a test that needs one on its own thread, gone again when the
// test ends if the test made it. The manager is one per process and names its message thread: one
// left behind makes the test program's main thread the message thread of every later test in the
// process, and the code that acts at once on the message thread (an output manager that makes its
// default controller current as it loads its file) then acts where those tests expect it to wait.
// One that was there before is left as it was found.
//
// Thread: the test's own, which becomes the message thread only when no manager was there.

#include <juce_events/juce_events.h>

namespace TestSupport {

class ScopedMessageManager
{
public:
    ScopedMessageManager()
        : mMadeHere(juce::MessageManager::getInstanceWithoutCreating() == nullptr)
    {
        juce::MessageManager::getInstance();
    }
    ~ScopedMessageManager()
    {
        if (mMadeHere)
            juce::MessageManager::deleteInstance();
    }
    ScopedMessageManager(const ScopedMessageManager&) = delete;
    ScopedMessageManager& operator=(const ScopedMessageManager&) = delete;

private:
    bool mMadeHere;
};

} // namespace TestSupport
