#pragma once

// Moved down to Preset/IParameterController.h, on the data floor; this name stays for the includes not yet changed.
#include "Preset/IParameterController.h"
