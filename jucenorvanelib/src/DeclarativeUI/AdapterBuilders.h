#pragma once

// Moved down to Signals/AdapterBuilders.h, on the data floor; this name stays for the includes not yet changed.
#include "Signals/AdapterBuilders.h"
