#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <utility>

namespace Norvane::WrapperLib {

// Where work meant for the message thread runs when its caller may be on any thread: at once where
// it is called when that is the message thread or when nothing would take a post (no listener yet,
// or none any more), else posted without waiting. Each caller says how it posts: a request to the
// instrument's listener, or a call to the toolkit's queue.
// Thread: any; a value made for one call.
struct MessageThreadHop
{
    // The caller is on the message thread.
    bool mOnMessageThread = false;
    // A queue takes what is posted.
    bool mCanPost = false;

    // Runs post when the work has to travel: true then, and the caller leaves the work to the queue;
    // false when the caller is to run the work itself, where it is.
    template <class Post>
    bool PostIfAway(Post&& post) const
    {
        if (mOnMessageThread || !mCanPost)
            return false;
        std::forward<Post>(post)();
        return true;
    }

    // Runs run at once where it is called, or post when the work has to travel; never both.
    template <class Run, class Post>
    void RunHereOrPost(Run&& run, Post&& post) const
    {
        if (!PostIfAway(std::forward<Post>(post)))
            std::forward<Run>(run)();
    }
};

// Posts work to the toolkit's message queue without waiting; there it runs only while the owner the
// token stands for still lives, and is dropped once the owner went (its token expired), so that a
// late message never reaches a destroyed instrument. Any thread.
inline void PostWhileAlive(std::weak_ptr<const void> alive, std::function<void()> work)
{
    juce::MessageManager::callAsync([alive = std::move(alive), work = std::move(work)] {
        if (alive.lock())
            work();
    });
}

} // namespace Norvane::WrapperLib
