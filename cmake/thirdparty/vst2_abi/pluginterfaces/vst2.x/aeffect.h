#pragma once
// JUCE's VST2 hosting looks for the ABI here; the free ABI header from fst-dev stands in.
//
// That header declares the speaker arrangement with an open array of speakers, while JUCE sizes
// the arrangements it builds by the usual layout, which holds eight speakers inline: with the open
// array JUCE writes past what it allocated. The usual layout is declared here in its place.
#define VstSpeakerArrangement VstSpeakerArrangementOpenArray
#include <pluginterfaces/fst/aeffect.h>
#undef VstSpeakerArrangement

struct VstSpeakerArrangement
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
};
