#pragma once
// JUCE's VST2 hosting looks for the ABI here; the free ABI header from fst-dev stands in.
#include <pluginterfaces/fst/aeffectx.h>
