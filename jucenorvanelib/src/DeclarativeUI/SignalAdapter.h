#pragma once

// Moved down to Signals/SignalAdapter.h, on the data floor; this name stays for the includes not yet changed.
#include "Signals/SignalAdapter.h"
