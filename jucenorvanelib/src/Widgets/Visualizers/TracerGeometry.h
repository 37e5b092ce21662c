#pragma once

#include "Graphics/OpenGLGraphicalUtility.h"
#include "Widgets/Visualizers/TracerHistory.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>

namespace Norvane::JuceNorvaneLib::Widgets {

// What the OpenGL pass of a tracer draws of one stream, rebuilt from its points every frame. The
// room is reserved once per layout, so a frame allocates nothing.
//
// Thread: the render thread inside the view's OpenGL pass, or the message thread when the layout
// changes; the pass runs only while the message manager is locked, so never both at once.
struct TracerVertices
{
    // Audio streams: the closed band outline (a triangle fan); value streams: the stroked line (a
    // triangle strip).
    Graphics::OpenGLGraphicalUtility::VertexList mTrace;
    // Value streams with a gradient: the area between the line and the base line (a triangle fan).
    Graphics::OpenGLGraphicalUtility::VertexList mGradient;
    // Audio streams with a line colour: the stroked outline of the band (a triangle strip).
    Graphics::OpenGLGraphicalUtility::VertexList mOutline;
    // The stroke's working copy of the points.
    Graphics::OpenGLGraphicalUtility::Polyline mScratch;

    void Reserve(std::size_t points);
};

// The vertex lists of a stream from its points (one or two per column, y up from the bottom).
void BuildTracerVertices(const TracerStreamLook& look, const TracerLayout& layout,
                         const Graphics::OpenGLGraphicalUtility::Polyline& points, TracerVertices& out);

// A quad strip over the whole W x H area with an alpha per vertex (y up from the bottom): two
// vertices (left, right) per row, bottom first.
struct ShadeStrip
{
    struct Vertex
    {
        float x = 0.0f;
        float y = 0.0f;
        // 0..1, a whole number of 255ths.
        float alpha = 0.0f;
    };
    std::array<Vertex, 6> mVertices{};
    std::size_t mCount = 0;

    // The alpha at (x, y) as the strip's two triangles per quad interpolate it.
    float AlphaAt(float x, float y) const;
};

// The shading of an audio stream's band: brightest at the right edge and, when bipolar, along the
// middle line.
ShadeStrip BandShade(juce::Colour colour, float width, float height, bool bipolar);
// The fill under a value stream's line: densest at the base line side, transparent towards the
// top (or towards the middle when bipolar).
ShadeStrip FadingFill(juce::Colour colour, float gradientAlpha, float width, float height, bool bipolar);

} // namespace Norvane::JuceNorvaneLib::Widgets
