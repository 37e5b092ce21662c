#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

// Runs work on the GUI toolkit's message thread for a thread that waits for the result, and lets
// the work's owner close the gate: a waiting thread then returns at once, and work that has not
// run yet never will. So the owner can be destroyed on the message thread while a request waits
// for that thread, without either waiting for the other.
//
// Threads: Run from any thread but the message thread; Close from any thread.
class MessageThreadGate
{
public:
    enum class Outcome
    {
        kRan,
        // The toolkit did not take the call (it is shutting down).
        kRefused,
        // Closed before the work ran.
        kAbandoned,
    };

    MessageThreadGate();
    ~MessageThreadGate();
    MessageThreadGate(const MessageThreadGate&) = delete;
    MessageThreadGate& operator=(const MessageThreadGate&) = delete;

    Outcome Run(const std::function<std::string()>& work, std::string& result);
    // Returns once no work is running; work that runs on the calling thread is not waited for.
    void Close();

private:
    struct Shared;
    std::shared_ptr<Shared> mShared;
};

} // namespace Norvane::WrapperLib
