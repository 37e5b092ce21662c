#pragma once

// Moved down to DeclarativeUI/Builder/NodeAttributes.h, on the declarative core's floor; this name stays for the
// includes not yet changed.
#include "DeclarativeUI/Builder/NodeAttributes.h"
