#pragma once

#include "Graphics/ShapeRecord.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace Norvane::JuceNorvaneLib::Graphics {
class IShaderContext;
}

// What the OpenGL-drawn widgets draw with: geometry builders (no OpenGL), and drawing functions in
// the compatibility profile (immediate mode, client vertex arrays, matrix and attribute stacks).
//
// Thread: the drawing functions and GaussianBlur run on the view's OpenGL render thread with the
// view's context current; the geometry builders and MakeShapePath on any thread. None keeps state
// between calls. An empty paint function or hook throws std::bad_function_call.
namespace Norvane::JuceNorvaneLib::Graphics::OpenGLGraphicalUtility {

using Polyline = std::vector<juce::Point<float>>;
// x and y alternately.
using VertexList = std::vector<float>;

// ---- geometry ----

// n + 1 points on the circle from start to end (radians); nothing when start >= end.
void AppendArcPoints(Polyline& points, int segments, juce::Point<float> centre, float radius, float start,
                     float end);
// One polyline per closed sub-path (its last point equal to its first); an open sub-path runs on
// into the next one, its final end point left out.
void FlattenPath(const juce::Path& path, std::vector<Polyline>& out);
// 20 points per cubic segment (t = 0 to 0.95), then the last segment's end point.
void FlattenCubicSegments(const std::vector<std::array<juce::Point<float>, 4>>& segments, Polyline& out);
// A triangle strip of the given width along the polyline: mitered joins, bevelled ones past a turn
// of about 139 degrees, square ends on an open polyline. Repeated points are skipped.
void StrokePolyline(const Polyline& points, VertexList& out, float width);
// The same over points [0, count), with a working copy the caller keeps (room for count + 3
// points): once out and scratch have their room, a stroke allocates nothing.
void StrokePolyline(const juce::Point<float>* points, std::size_t count, VertexList& out, float width,
                    Polyline& scratch);
// The most floats StrokePolyline appends for count points.
constexpr std::size_t StrokeFloatsFor(std::size_t count)
{
    return 14 * (count + 1);
}
void AppendVertex(VertexList& vertices, juce::Point<float> p);
juce::Path MakeShapePath(const ShapeRecord& shape);

// ---- direct drawing ----

void FillRectangle(juce::Rectangle<float> area, juce::Colour colour);
// The colour's red, green and blue at the given alpha (0..1), for the vertices that follow.
void SetColourWithAlpha(juce::Colour colour, float alpha);
// A triangle strip (x, y pairs) in the colour; nothing for no vertex.
void DrawTriangleStrip(const VertexList& vertices, juce::Colour colour);
void FillEllipse(juce::Colour colour, juce::Point<float> centre, float radiusX, float radiusY);
void DrawEllipseRing(juce::Colour colour, juce::Point<float> centre, float radiusX, float radiusY, float thickness);
// The annulus part between two angles, blending from the first radius's colour to the second's.
void DrawRingSector(int segments, juce::Colour first, juce::Colour second, juce::Point<float> centre,
                    float firstRadius, float secondRadius, float start, float end);
// A band of the given width outside a closed outline, fading from inner to outer colour.
void DrawFeatheredOutline(const Polyline& outline, juce::Colour inner, juce::Colour outer, float width);
// Black bands fading inwards along the four edges of (0, 0, width, height); alpha clamped to 0..1.
void DrawEdgeShade(float width, float height, float bandWidth, float bandHeight, float alpha);
// Paints (through paint) where the primitives cover an odd number of times; leaves the stencil
// test off and colour writes on. Nothing for a null pointer or no vertex.
void FillWithStencil(const float* vertices, int count, int first, int strideBytes, const std::function<void()>& paint,
                     unsigned mode);
void FillPath(const VertexList& vertices, juce::Rectangle<float> bounds, juce::Colour colour, unsigned mode);

// One chunk of a function graph drawn by DrawLineStrip: the points [first, first + count), its
// quad's x-range and its number.
struct LineStripChunk
{
    int first = 0;
    int count = 0;
    float left = 0.0f;
    float right = 0.0f;
    int iter = 0;
};
// The chunks of at most 64 points that DrawLineStrip draws, overlapping by at least overlap where
// the points allow. Every chunk starts past the previous one, so a list of n points gives at most n
// chunks whatever the values (unsorted, repeated, not finite).
void ForEachLineStripChunk(const juce::Point<float>* points, int count, float overlap,
                           const std::function<void(const LineStripChunk&)>& visit);
// Draws the graph with program, one textured quad per chunk; hook sets the caller's uniforms.
void DrawLineStrip(const Polyline& points, int count, int overlap, juce::Rectangle<float> area,
                   const std::function<void(GLuint program)>& hook, GLuint program);

// ---- frame buffers and textures ----

// Draws paint into frameBuffer (cleared to clearColour first) with blending for premultiplied
// targets; restores the matrix and every attribute. Nothing for a null frame buffer.
void RenderIntoFrameBuffer(juce::OpenGLFrameBuffer* frameBuffer, const std::function<void()>& paint,
                           juce::Colour clearColour);
// The texture over (0, 0) to (width, height) under an orthographic projection multiplied onto the
// current matrix; flip turns it by half a turn.
void DrawTexture(GLuint texture, int width, int height, bool flip, bool clear);

// A two-pass separable Gaussian blur with a brightness gain, through two frame buffers kept while
// the area keeps its size. Owned by one widget, which calls Release when the context closes.
class GaussianBlur
{
public:
    GaussianBlur() = default;
    ~GaussianBlur();
    GaussianBlur(const GaussianBlur&) = delete;
    GaussianBlur& operator=(const GaussianBlur&) = delete;

    void Apply(IShaderContext* context, juce::Rectangle<float> area, const std::function<void()>& paint);
    void Release();

    float mSigma = 0.0f;
    float mGlowMultiplier = 1.0f;

    const juce::OpenGLFrameBuffer* GetFirstFrameBuffer() const { return mFirst.get(); }
    const juce::OpenGLFrameBuffer* GetSecondFrameBuffer() const { return mSecond.get(); }

private:
    std::unique_ptr<juce::OpenGLFrameBuffer> mFirst;
    std::unique_ptr<juce::OpenGLFrameBuffer> mSecond;
    juce::Rectangle<float> mLastArea;
};

// Logs every pending OpenGL error, one warning line each, and so clears them.
void CheckOpenGLError(const char* file, int line);

} // namespace Norvane::JuceNorvaneLib::Graphics::OpenGLGraphicalUtility
