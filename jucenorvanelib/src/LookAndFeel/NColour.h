#pragma once

// Moved down to Description/NColour.h, on the data floor; this name stays for the includes not yet changed.
#include "Description/NColour.h"
