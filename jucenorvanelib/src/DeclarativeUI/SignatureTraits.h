#pragma once

// Moved down to Signals/SignatureTraits.h, on the data floor; this name stays for the includes not yet changed.
#include "Signals/SignatureTraits.h"
