#pragma once

// Moved down to Signals/SignalSignature.h, on the data floor; this name stays for the includes not yet changed.
#include "Signals/SignalSignature.h"
