#pragma once

#include "Widgets/Curves/CurveMaths.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// What both generations of the breakpoint curve editors draw from their point centres: the curve
// (one path, or separate gapped segments) and the area under it, filled with a gradient that
// brightens upwards.
namespace Norvane::JuceNorvaneLib::Widgets::BreakpointCurve {

struct Paths
{
    juce::Path mCurve;
    juce::Path mFill;
};

// What the description sets of an editor's curve.
struct EditorOptions
{
    bool mFirstXFixed = false;
    bool mLastXFixed = false;
    // Pixels at the reference height cut from both ends of each segment; 0 draws one line.
    int mGapSize = 0;
};

struct Geometry
{
    int mWidth = 0;
    int mHeight = 0;
    int mReferenceHeight = 0;
    int mGapSize = 0;
};

// Updates paths from the centres (left to right). With a gap, fewer than two centres or only
// coincident ones leave both paths as they were and return false.
bool Update(Paths& paths, const std::vector<CurveMaths::Pixel>& centres, const Geometry& geometry);

// The glowing curve (3 and 30 pixels at the reference height) and the fill in colour.
void Paint(juce::Graphics& g, const Paths& paths, juce::Colour colour, const Geometry& geometry);

} // namespace Norvane::JuceNorvaneLib::Widgets::BreakpointCurve
