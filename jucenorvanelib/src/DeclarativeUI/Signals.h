#pragma once

// Moved down to Signals/Signals.h, on the data floor; this name stays for the includes not yet changed.
#include "Signals/Signals.h"
