#pragma once

// Moved down to Signals/SignalInfo.h, on the data floor; this name stays for the includes not yet changed.
#include "Signals/SignalInfo.h"
