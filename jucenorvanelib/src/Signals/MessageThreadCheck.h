#pragma once

// Entry points that the message thread owns (registries, connecting, building and wiring widgets)
// state it with NORVANE_ASSERT_MESSAGE_THREAD, as the toolkit's own components do. Debug builds
// stop at the first call from another thread; optimised builds compile the check out. Define
// NORVANE_CHECK_MESSAGE_THREAD to 1 or 0 to choose regardless of the build type.
#ifndef NORVANE_CHECK_MESSAGE_THREAD
#ifdef NDEBUG
#define NORVANE_CHECK_MESSAGE_THREAD 0
#else
#define NORVANE_CHECK_MESSAGE_THREAD 1
#endif
#endif

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class MessageThreadCheck
{
public:
    // True when the toolkit's message manager exists and the caller runs on its thread.
    static bool IsMessageThread() noexcept;
    // Reports the offending call on standard error and aborts: a debug build must not go on
    // with a widget touched from two threads.
    [[noreturn]] static void Fail(const char* file, int line, const char* function) noexcept;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

#if NORVANE_CHECK_MESSAGE_THREAD
#define NORVANE_ASSERT_MESSAGE_THREAD                                                                                \
    do                                                                                                               \
    {                                                                                                                \
        if (!::Norvane::JuceNorvaneLib::DeclarativeUI::MessageThreadCheck::IsMessageThread())                        \
            ::Norvane::JuceNorvaneLib::DeclarativeUI::MessageThreadCheck::Fail(__FILE__, __LINE__, __func__);        \
    } while (false)
#else
#define NORVANE_ASSERT_MESSAGE_THREAD ((void)0)
#endif
