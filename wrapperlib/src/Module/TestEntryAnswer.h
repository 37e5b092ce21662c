#pragma once

// What the module's test entries share: they answer only in a process started with TARSEL_TEST=1,
// and hand their text over in the caller's buffer.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Norvane::WrapperLib {

inline bool IsTestProcess()
{
    const char* test = std::getenv("TARSEL_TEST");
    return test != nullptr && std::strcmp(test, "1") == 0;
}

// Writes at most capacity bytes of the text with the closing zero; returns the length the whole
// text needs.
inline int AnswerTestEntry(const std::string& all, char* text, int capacity)
{
    if (text != nullptr && capacity > 0)
    {
        const std::size_t copied = std::min(all.size(), static_cast<std::size_t>(capacity - 1));
        std::memcpy(text, all.data(), copied);
        text[copied] = '\0';
    }
    return static_cast<int>(all.size());
}

} // namespace Norvane::WrapperLib
