#pragma once

// Moved down to Signals/MessageThreadCheck.h, on the data floor; this name stays for the includes not yet changed.
#include "Signals/MessageThreadCheck.h"
