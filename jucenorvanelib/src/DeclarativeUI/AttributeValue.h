#pragma once

// Moved down to Description/AttributeValue.h, on the data floor; this name stays for the includes not yet changed.
#include "Description/AttributeValue.h"
