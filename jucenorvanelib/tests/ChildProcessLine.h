#pragma once

// A test's second process with a line to it: the program started with the given arguments and
// environment variables added to this one's, its end of a socket pair at the descriptor it expects,
// its output (and, when asked, its errors) thrown away. Used for other processes a test plays
// against: a database lock holder, another instance editing a user file.

#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace TestSupport {

struct ChildProcessLine
{
    pid_t mChild = 0;
    // This process's end of the line.
    int mLine = -1;
};

struct ChildProcessOptions
{
    // The program; "/proc/self/exe" runs this test program again.
    std::string mProgram = "/proc/self/exe";
    // The descriptor the child finds its end of the line at.
    int mChildLine = 3;
    bool mQuietErrors = false;
};

// Throws std::runtime_error naming `what` when the process cannot start.
inline ChildProcessLine StartChildWithLine(const std::string& what, std::vector<std::string> arguments,
                                           std::vector<std::string> variables, const ChildProcessOptions& options)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error("socketpair failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], options.mChildLine);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (options.mQuietErrors)
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{what.empty() ? const_cast<char*>("child") : const_cast<char*>(what.c_str())};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable)
        environment.push_back(*variable);
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    ChildProcessLine child;
    const int spawned =
        ::posix_spawn(&child.mChild, options.mProgram.c_str(), &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (spawned != 0)
    {
        ::close(ends[0]);
        throw std::runtime_error("the " + what + " could not start");
    }
    child.mLine = ends[0];
    return child;
}

} // namespace TestSupport
