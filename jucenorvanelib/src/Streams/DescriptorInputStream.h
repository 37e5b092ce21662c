#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstdint>

#include <unistd.h>

namespace Norvane::JuceNorvaneLib {

// The toolkit's stream over a regular file already opened (and checked) by its descriptor, which
// it owns: what is read is the file that was checked, never what the name names by then.
class DescriptorInputStream final : public juce::InputStream
{
public:
    DescriptorInputStream(int fd, std::uint64_t size) : mFd(fd), mSize(static_cast<juce::int64>(size)) {}
    ~DescriptorInputStream() override { ::close(mFd); }
    DescriptorInputStream(const DescriptorInputStream&) = delete;
    DescriptorInputStream& operator=(const DescriptorInputStream&) = delete;

    juce::int64 getTotalLength() override { return mSize; }
    bool isExhausted() override { return mPosition >= mSize; }
    juce::int64 getPosition() override { return mPosition; }
    bool setPosition(juce::int64 position) override
    {
        if (position < 0 || ::lseek(mFd, static_cast<off_t>(position), SEEK_SET) < 0)
            return false;
        mPosition = position;
        return true;
    }
    int read(void* destination, int bytes) override
    {
        int total = 0;
        while (total < bytes)
        {
            const ssize_t got =
                ::read(mFd, static_cast<char*>(destination) + total, static_cast<std::size_t>(bytes - total));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            total += static_cast<int>(got);
        }
        mPosition += total;
        return total;
    }

private:
    int mFd;
    juce::int64 mSize;
    juce::int64 mPosition = 0;
};

} // namespace Norvane::JuceNorvaneLib
