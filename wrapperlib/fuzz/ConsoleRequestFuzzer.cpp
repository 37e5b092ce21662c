// Feeds arbitrary bytes to what the remote console does with a client's request before any command
// runs: the frame parser (the bytes after the length field) and the command tokenizer. Whatever the
// bytes, both must end without a crash, a hang or unbounded memory; a parsed frame is never larger
// than its input, and the frame built from it again parses to the same source and reply flag.

#include "Remote/CommandTokenizer.h"
#include "ipc/SocketFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

void CheckFrame(std::string_view text)
{
    using namespace Norvane::IPC;
    const std::optional<SocketFrame> frame = ParseFrame(text);
    if (!frame)
        return;
    if (frame->mBody.size() > text.size() || frame->mSource.size() > text.size())
        std::abort();
    if (frame->mNotification)
        return;
    // BuildClientFrame puts the length in front; the parser reads what follows it.
    const std::string again = BuildClientFrame(frame->mSource, frame->mReplyWanted, frame->mBody);
    const std::optional<SocketFrame> reparsed = ParseFrame(std::string_view(again).substr(4));
    if (!reparsed || reparsed->mReplyWanted != frame->mReplyWanted || reparsed->mSource != frame->mSource ||
        reparsed->mNotification)
        std::abort();
}

void CheckTokens(std::string_view text)
{
    try
    {
        std::size_t total = 0;
        for (const std::string& token : Norvane::WrapperLib::SplitCommand(Norvane::WrapperLib::TrimBlanks(text)))
            total += token.size();
        // Escapes and quotes only ever shorten the text.
        if (total > text.size())
            std::abort();
    }
    catch (const std::runtime_error&)
    {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckFrame(text);
    CheckTokens(text);
    return 0;
}
