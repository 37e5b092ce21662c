#pragma once

#include "Graphics/OpenGLGraphicalUtility.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// What a spectrum's OpenGL pass draws of one stream, rebuilt from its levels every frame in room
// reserved on the message thread, so a frame allocates nothing.
//
// Thread: the render thread inside the view's OpenGL pass (while the message manager is locked),
// the reservation on the message thread.
struct SpectrumCurveTables
{
    // One point a display point: x in pixels, y the level's height above the bottom edge.
    Graphics::OpenGLGraphicalUtility::Polyline mPoints;
    // The stroked curve (a triangle strip).
    Graphics::OpenGLGraphicalUtility::VertexList mStroke;
    // The curve closed along the bottom edge (a triangle fan, filled through the stencil).
    Graphics::OpenGLGraphicalUtility::VertexList mPolygon;
    // x and the column's opacity 0..1 of each display point.
    Graphics::OpenGLGraphicalUtility::Polyline mGradient;
    Graphics::OpenGLGraphicalUtility::Polyline mScratch;

    void Reserve(std::size_t points);
};

// Which tables a display mode needs, and how levels become heights and opacities.
struct SpectrumCurveShape
{
    bool mStroke = false;
    bool mPolygon = false;
    bool mGradient = false;
    // The drawn dB range and the component's height.
    float mBottom = -160.0f;
    float mTop = 0.0f;
    float mHeight = 0.0f;
    // x of display point 0.
    float mOffset = 0.0f;
    bool mClip = true;
    float mStrokeWidth = 1.0f;
    bool mExpAlphaMapping = false;
    float mAlphaOrder = 4.0f;
};

// The opacity of a gradient column for a level.
float SpectrumColumnAlpha(float level, const SpectrumCurveShape& shape);
// The tables of one stream from its levels (one a display point).
void BuildSpectrumCurve(const std::vector<float>& levels, const SpectrumCurveShape& shape, SpectrumCurveTables& out);

} // namespace Norvane::JuceNorvaneLib::Widgets
