#pragma once

// The running timers of the toolkit linked into this binary, one "address period type" line each
// (a multi-timer's timers are named after the multi-timer, with the timer's id): what the module's
// test entry answers and what the in-process tests read, through one reader.
//
// Thread: the message thread (the timers are looked at where they are started and ended).

#include <string>

namespace Norvane::WrapperLib {

std::string RunningTimersText();

} // namespace Norvane::WrapperLib
