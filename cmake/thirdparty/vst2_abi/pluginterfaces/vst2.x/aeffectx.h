#pragma once
// The ABI header is one file; aeffect.h includes it with the adjustment JUCE needs.
#include "aeffect.h"
