#pragma once

// Moved down to Signals/FactoryRegistry.h, on the data floor; this name stays for the includes not yet changed.
#include "Signals/FactoryRegistry.h"
