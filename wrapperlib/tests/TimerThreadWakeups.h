#pragma once

// The toolkit's timer thread as the system sees it: the threads of this process the toolkit named
// for its timer thread, and how often a thread went to sleep of its own accord (each sleep ends in
// one wake-up). In a host a loaded plug-in's own copy of the toolkit has a timer thread of its own,
// named as the host's is.

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace TestSupport {

// The thread ids (as /proc/self/task names them) of the threads named "JUCE Timer".
inline std::set<std::string> TimerThreads()
{
    std::set<std::string> found;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
    {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == "JUCE Timer")
            found.insert(task.path().filename().string());
    }
    return found;
}

// The times the thread has blocked of its own accord so far (a wait, a sleep); -1 once it has gone.
inline long VoluntarySwitches(const std::string& thread)
{
    std::ifstream status("/proc/self/task/" + thread + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

} // namespace TestSupport
