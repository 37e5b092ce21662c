#pragma once

// The child process the toolkit's window module starts its helper programs with (the desktop's
// scale factor and theme when the desktop is first used, which is when the first editor opens; the
// file chooser's dialogs). The toolkit's own forks the process: the fork copies the page tables of
// the whole host while holding its memory map and leaves every page copy-on-write, so the host's
// audio threads wait in their next page faults and then copy what they write. This one starts the
// program with posix_spawn, which shares the memory until the program runs: nothing is copied and
// no other thread faults. Same calls as the toolkit's, for the uses of that module only.
// Thread: the one that made it.

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace Norvane::Toolkit {

class SpawnedChildProcess
{
public:
    enum StreamFlags
    {
        wantStdOut = 1,
        wantStdErr = 2
    };

    SpawnedChildProcess() = default;
    // As the toolkit's: a program still running is left to run.
    ~SpawnedChildProcess() { CloseOutput(); }
    SpawnedChildProcess(const SpawnedChildProcess&) = delete;
    SpawnedChildProcess& operator=(const SpawnedChildProcess&) = delete;

    bool start(const juce::String& command, int streamFlags = wantStdOut | wantStdErr)
    {
        return start(juce::StringArray::fromTokens(command, true), streamFlags);
    }

    bool start(const juce::StringArray& arguments, int streamFlags = wantStdOut | wantStdErr)
    {
        CloseOutput();
        mPid = 0;
        mExited = false;
        if (arguments.isEmpty())
            return false;
        const std::string program = arguments[0].unquoted().toStdString();
        std::vector<std::string> texts;
        for (const juce::String& argument : arguments)
            if (argument.isNotEmpty())
                texts.push_back(argument.toStdString());
        std::vector<char*> argv;
        for (std::string& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);

        int pipe[2] = {-1, -1};
        if (::pipe2(pipe, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const auto route = [&](int stream, bool wanted) {
            if (wanted)
                posix_spawn_file_actions_adddup2(&actions, pipe[1], stream);
            else
                posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", O_WRONLY, 0);
        };
        route(STDOUT_FILENO, (streamFlags & wantStdOut) != 0);
        route(STDERR_FILENO, (streamFlags & wantStdErr) != 0);
        pid_t pid = 0;
        const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        if (failed != 0)
        {
            ::close(pipe[0]);
            return false;
        }
        mPid = pid;
        mOutput = pipe[0];
        return true;
    }

    bool isRunning()
    {
        if (mPid <= 0 || mExited)
            return false;
        int status = 0;
        const pid_t answer = ::waitpid(mPid, &status, WNOHANG);
        if (answer == 0)
            return true;
        mExited = true;
        mExitCode = answer == mPid && WIFEXITED(status) ? static_cast<juce::uint32>(WEXITSTATUS(status)) : 0;
        return false;
    }

    // Reads until the buffer is full or the program closed its output.
    int readProcessOutput(void* destination, int count)
    {
        if (mOutput < 0 || count <= 0)
            return 0;
        int total = 0;
        while (total < count)
        {
            const ssize_t n = ::read(mOutput, static_cast<char*>(destination) + total, static_cast<size_t>(count - total));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            total += static_cast<int>(n);
        }
        return total;
    }

    juce::String readAllProcessOutput()
    {
        juce::MemoryOutputStream result;
        char buffer[512];
        for (int n = 0; (n = readProcessOutput(buffer, static_cast<int>(sizeof buffer))) > 0;)
            result.write(buffer, static_cast<size_t>(n));
        return result.toString();
    }

    // A negative timeout waits as long as the program runs.
    bool waitForProcessToFinish(int timeoutMs)
    {
        const juce::uint32 end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
        do
        {
            if (!isRunning())
                return true;
            juce::Thread::sleep(2);
        } while (timeoutMs < 0 || juce::Time::getMillisecondCounter() < end);
        return false;
    }

    juce::uint32 getExitCode()
    {
        isRunning();
        return mExited ? mExitCode : 0;
    }

    bool kill() { return mPid <= 0 || mExited || ::kill(mPid, SIGKILL) == 0; }

private:
    void CloseOutput()
    {
        if (mOutput >= 0)
            ::close(mOutput);
        mOutput = -1;
    }

    pid_t mPid = 0;
    int mOutput = -1;
    bool mExited = false;
    juce::uint32 mExitCode = 0;
};

} // namespace Norvane::Toolkit
