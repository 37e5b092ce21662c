#pragma once

// Moved down to Description/XmlElements.h, on the data floor; this name stays for the includes not yet changed.
#include "Description/XmlElements.h"
