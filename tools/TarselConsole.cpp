// Sends one command to a running instrument's remote console and prints the reply.
//
//   tarsel_console [--name NAME] COMMAND [ARGS...]
//   tarsel_console --help
//
// The arguments are passed on as they are: blanks, quotes and backslashes inside one argument are
// escaped so that the console sees the same arguments. Exit status: 0 for a reply, 1 for a reply
// that reports an error ("Error: ..."), 2 for a bad command line, 3 when no instrument answers
// (including a socket served by another user, which is never talked to).

#include "ipc/IPCClient.h"
#include "ipc/IPCConstants.h"
#include "ipc/SocketFrame.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kDefaultConsoleName = "Tarsel3.control";
constexpr const char* kUsage = "usage: tarsel_console [--name NAME] COMMAND [ARGS...]\n       tarsel_console --help\n";
constexpr int kTimeoutMs = 10000;
// An import answers once it has saved every preset of the archive: thousands take a while.
constexpr int kImportTimeoutMs = 30 * 60 * 1000;

std::string QuoteArgument(const std::string& argument)
{
    if (argument.empty())
        return "\"\"";
    std::string quoted;
    for (const char c : argument)
    {
        if (c == '\n')
            quoted += "\\n";
        else if (c == ' ' || c == '"' || c == '\\')
            quoted += std::string("\\") + c;
        else
            quoted += c;
    }
    return quoted;
}

} // namespace

int main(int argc, char** argv)
{
    std::string name = kDefaultConsoleName;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (words.empty() && argument == "--name" && i + 1 < argc)
            name = argv[++i];
        else
            words.push_back(argument);
    }
    // The client's own help: never sent to the instrument, which would answer that it has no such
    // command, or not be running at all.
    if (!words.empty() && (words.front() == "--help" || words.front() == "-h"))
    {
        std::cout << kUsage
                  << "Sends one command to a running instrument's remote console and prints its reply.\n"
                     "'tarsel_console help' lists the instrument's commands; 'tarsel_console help COMMAND' explains one.\n"
                     "--name NAME talks to the instrument served as \"Norvane.NAME\" (default "
                  << kDefaultConsoleName
                  << ").\n"
                     "Exit status: 0 for a reply, 1 for a reply that reports an error, 2 for a bad command line,\n"
                     "3 when no instrument answers.\n";
        return 0;
    }
    if (words.empty() || name.empty())
    {
        std::cerr << kUsage;
        return 2;
    }
    std::string request = words.front();
    for (std::size_t i = 1; i < words.size(); ++i)
        request += " " + QuoteArgument(words[i]);

    const int timeout = words.front() == "import" ? kImportTimeoutMs : kTimeoutMs;
    // What the instrument tells while it works (an import's progress) goes to standard error: the
    // answer alone is on standard output.
    const Norvane::IPC::NotificationHandler progress = [](const std::string& text) { std::cerr << text << std::endl; };
    Norvane::IPC::IPCClient client("tarsel_console", name, Norvane::IPC::kKindSocket, progress, timeout, false, false);
    Norvane::IPC::IPCErrorCode result = client.SendRequest(request, true);
    std::string reply;
    if (result.IsSuccess())
        result = client.WaitForReply(reply);
    if (!result.IsSuccess())
    {
        std::cerr << "no instrument answers at " << Norvane::IPC::MakeSocketPath(name) << " (code "
                  << result.GetCode() << ")";
        if (!result.GetMessage().empty())
            std::cerr << ": " << result.GetMessage();
        std::cerr << "\n";
        return 3;
    }
    std::cout << reply;
    if (!reply.empty() && reply.back() != '\n')
        std::cout << '\n';
    return reply.starts_with("Error") ? 1 : 0;
}
