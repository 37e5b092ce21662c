#pragma once

#include <string_view>

namespace stlutils {

// Names the calling thread as debuggers and crash reports show it. The system keeps at most
// 15 bytes; a longer name is cut there, never inside a UTF-8 character.
void SetCurrentThreadName(std::string_view name);

} // namespace stlutils
