#pragma once

// Moved down to Signals/SignalConnector.h, on the data floor; this name stays for the includes not yet changed.
#include "Signals/SignalConnector.h"
