// A host-side test's view of what keeps the plug-in's own copy of the toolkit waking: the toolkit
// is linked into the module with hidden symbols, so a test program that loads the bundle as a host
// does cannot read its timer queue. Answers only in a process started with TARSEL_TEST=1.

#include "Module/RunningTimersText.h"
#include "Module/TestEntryAnswer.h"

// One line per running timer (RunningTimersText.h). Writes at most capacity bytes with the closing
// zero; returns the length the whole text needs, or -1 outside a test.
//
// Thread: the plug-in's message thread (the timers are looked at where they are started and ended).
extern "C" __attribute__((visibility("default"))) int TarselTestRunningTimers(char* text, int capacity)
{
    if (!Norvane::WrapperLib::IsTestProcess())
        return -1;
    return Norvane::WrapperLib::AnswerTestEntry(Norvane::WrapperLib::RunningTimersText(), text, capacity);
}
