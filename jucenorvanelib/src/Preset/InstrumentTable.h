#pragma once

// Moved down to Instruments/InstrumentTable.h, on the data floor; this name stays for the includes not yet changed.
#include "Instruments/InstrumentTable.h"
