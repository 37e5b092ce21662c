#pragma once

// Moved down to Description/AttributeUtils.h, on the data floor; this name stays for the includes not yet changed.
#include "Description/AttributeUtils.h"
