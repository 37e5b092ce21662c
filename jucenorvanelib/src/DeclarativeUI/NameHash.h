#pragma once

// Moved down to Signals/NameHash.h, on the data floor; this name stays for the includes not yet changed.
#include "Signals/NameHash.h"
