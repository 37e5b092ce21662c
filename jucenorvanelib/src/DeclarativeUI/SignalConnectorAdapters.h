#pragma once

// Moved down to Signals/SignalConnectorAdapters.h, on the data floor; this name stays for the includes not yet changed.
#include "Signals/SignalConnectorAdapters.h"
