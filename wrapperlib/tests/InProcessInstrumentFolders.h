#pragma once

#include "InstrumentFolders.h"

#include "CSingleton.h"
#include "Resources.h"

namespace TestSupport {

// The suite's own folders (InstrumentFolders) for instances made in this very process. The process's
// resources read the system-wide folder once, when first asked: without a fresh read here, a suite
// would go on using the folders of the first suite of the process, removed with that suite and then
// made again by the next instance where no one removes them, so that what one suite left there (a
// playlist, a preset) met the next. The resources are read again from these folders, and again from
// the folders before them once these are gone.
//
// Made and dropped while no instance of the process runs (a suite's set-up and tear-down).
struct InProcessInstrumentFolders : InstrumentFolders
{
    InProcessInstrumentFolders() { CSingleton<Norvane::Resources>::DestroyInstance(); }
    ~InProcessInstrumentFolders() { CSingleton<Norvane::Resources>::DestroyInstance(); }
    InProcessInstrumentFolders(const InProcessInstrumentFolders&) = delete;
    InProcessInstrumentFolders& operator=(const InProcessInstrumentFolders&) = delete;
};

} // namespace TestSupport
