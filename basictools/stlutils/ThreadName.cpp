#include "stlutils/ThreadName.h"

#include <pthread.h>
#include <string>

namespace stlutils {

void SetCurrentThreadName(std::string_view name)
{
    constexpr std::size_t kMaxBytes = 15;
    std::size_t length = name.size();
    if (length > kMaxBytes)
    {
        length = kMaxBytes;
        // Step back over continuation bytes so that the cut falls before a character.
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0u) == 0x80u)
            --length;
    }
    const std::string cut(name.substr(0, length));
    pthread_setname_np(pthread_self(), cut.c_str());
}

} // namespace stlutils
