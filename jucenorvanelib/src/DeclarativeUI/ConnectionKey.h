#pragma once

// Moved down to Signals/ConnectionKey.h, on the data floor; this name stays for the includes not yet changed.
#include "Signals/ConnectionKey.h"
