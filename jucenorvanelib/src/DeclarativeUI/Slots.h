#pragma once

// Moved down to Signals/Slots.h, on the data floor; this name stays for the includes not yet changed.
#include "Signals/Slots.h"
