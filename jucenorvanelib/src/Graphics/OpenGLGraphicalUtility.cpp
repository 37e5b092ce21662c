/*
 * Builds 2D geometry as point lists and flat x, y float arrays and draws it with
 * compatibility-profile OpenGL calls. FlattenPath turns a juce::Path into polylines,
 * StrokePolyline turns a polyline into a triangle strip, and FillWithStencil fills shapes by
 * counting coverage. Graphs reach a shader in chunks of limited size, and GaussianBlur chains
 * passes through two off-screen buffers filled by RenderIntoFrameBuffer. The drawing functions
 * communicate through the context's own state, such as the current colour, matrix, bindings and
 * program, so the order of calls around them matters.
 */
#include "Graphics/OpenGLGraphicalUtility.h"

#include "CLog.h"
#include "Graphics/IShaderContext.h"

#include <algorithm>
#include <cmath>
#include <xmmintrin.h>

namespace Norvane::JuceNorvaneLib::Graphics::OpenGLGraphicalUtility {

using namespace juce::gl;

namespace {

using P = juce::Point<float>;

// Scales a 0..255 channel to 0..1: 255 gives 1 and 51 gives 0.2.
constexpr float kByte = 1.0f / 255.0f;
// DrawLineStrip uploads two floats per point, 128 in all, to the program's "segments" uniform, so
// the shader's array has to be changed together with this value.
constexpr int kChunkPoints = 64;

void SetColour(juce::Colour c)
{
    glColor4f(c.getRed() * kByte, c.getGreen() * kByte, c.getBlue() * kByte, c.getAlpha() * kByte);
}

float Dot(P a, P b)
{
    return a.x * b.x + a.y * b.y;
}

P Perp(P d)
{
    // A quarter turn that keeps the length, (1, 0) to (0, 1), so a unit direction gives a unit
    // normal.
    return {-d.y, d.x};
}

// The hardware estimate of 1 / sqrt(x), refined by one Newton step.
P Unit(P v)
{
    // v must not be zero: the estimate for 0 is infinite and the refinement turns it into NaN.
    // StrokePolyline therefore drops repeated points, and DrawFeatheredOutline tests for them
    // before calling.
    const float x = Dot(v, v);
    float r = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x)));
    r = r * -0.5f * (x * r * r - 3.0f);
    return v * r;
}

// from and to are the unit directions of two segments that meet. The offset follows the normal of
// their bisector, lengthened by 1 / cos(half the turn) so that both edges stay hw away from the
// centre line; a right-angle turn gives 1.414 * hw. Opposite directions cancel and have no
// bisector, so StrokePolyline calls this only down to a dot product of -0.75, where the offset is
// about 2.83 * hw long.
P Miter(P from, P to, float hw)
{
    const P t = Unit(from + to);
    return Perp(t) * (hw / Dot(t, to));
}

// Draws the vertex list as mode from a client vertex array.
void DrawArray(const float* vertices, std::size_t floats, GLenum mode)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    // The pointer is taken as client memory only while no buffer is bound to GL_ARRAY_BUFFER; with
    // one bound, OpenGL reads it as an offset. The vertices are read during glDrawArrays and may
    // be freed afterwards.
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glDrawArrays(mode, 0, static_cast<GLsizei>(floats / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
}

void DrawArray(const VertexList& vertices, GLenum mode)
{
    DrawArray(vertices.data(), vertices.size(), mode);
}

// n + 1 unit directions from (0, 1), turned by 2 pi / n each.
template <class Visit>
void ForEachDirection(float radiusX, float radiusY, Visit visit)
{
    // The step count follows the larger radius but stays at 20 or more: radius 10 gives 20 steps,
    // radius 100 gives 50.
    const int n = static_cast<int>(std::max(20.0f, std::max(radiusX, radiusY) * 0.5f));
    const float delta = 6.2831855f / static_cast<float>(n);
    const float c = std::cos(delta);
    const float s = std::sin(delta);
    P u{0.0f, 1.0f};
    // k includes n, so the last direction repeats the first, up to rounding, and closes the fan or
    // strip built from it.
    for (int k = 0; k <= n; ++k)
    {
        visit(u);
        // Rotates u with the one sine and cosine computed above. Both components are worked out
        // from the old u before it is overwritten.
        u = {u.x * c - u.y * s, u.y * c + u.x * s};
    }
}

void SetUniform1f(GLuint program, const char* name, float value)
{
    // glUniform writes to the program in use, so program must be the current one. A name the
    // shader lacks gives location -1, which OpenGL ignores.
    glUniform1f(glGetUniformLocation(program, name), value);
}

void SetUniform1i(GLuint program, const char* name, int value)
{
    glUniform1i(glGetUniformLocation(program, name), value);
}

GLuint CurrentProgram()
{
    // Stays 0 when no program is in use; GaussianBlur::Apply then skips its uniforms.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return static_cast<GLuint>(program);
}

void TexturedQuad(float x, float y, float w, float h)
{
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x, y);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(x, y + h);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(x + w, y + h);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(x + w, y);
    glEnd();
}

void SetBlurUniforms(GLuint program, const char* sizeName, float size, float sigma, float glow)
{
    SetUniform1f(program, sizeName, size);
    // The value is a texture unit, not a texture name: the passes bind their source on unit 0.
    SetUniform1i(program, "sourceTexture", 0);
    SetUniform1f(program, "sigma", sigma);
    SetUniform1f(program, "glowMultiplier", glow);
}

// Initialisation may fail; the passes then draw with texture 0.
std::unique_ptr<juce::OpenGLFrameBuffer> MakeFrameBuffer(juce::OpenGLContext& context, float w, float h)
{
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    auto buffer = std::make_unique<juce::OpenGLFrameBuffer>();
    // The casts drop fractions, so an area 100.7 wide gets a buffer of 100 pixels.
    buffer->initialise(context, static_cast<int>(w), static_cast<int>(h));
    // Initialising binds the toolkit's own target and leaves the new texture bound.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glBindTexture(GL_TEXTURE_2D, 0);
    return buffer;
}

} // namespace

void AppendArcPoints(Polyline& points, int segments, P centre, float radius, float start, float end)
{
    const int n = std::max(segments, 0);
    points.reserve(points.size() + static_cast<std::size_t>(n) + 1);
    // Written as a negation so that a NaN angle also ends here.
    if (!(start < end))
        return;
    for (int k = 0; k <= n; ++k)
    {
        // With n == 0 the division would be 0 / 0, so the single point takes start. Four segments
        // from 0 to 2 give the angles 0, 0.5, 1, 1.5 and 2.
        const float a = n == 0 ? start : start + static_cast<float>(k) * (end - start) / static_cast<float>(n);
        points.push_back(centre + P{std::cos(a), std::sin(a)} * radius);
    }
}

void FlattenPath(const juce::Path& path, std::vector<Polyline>& out)
{
    // A path of nothing but move and close elements adds no polyline.
    bool hasSegment = false;
    for (juce::Path::Iterator it(path); it.next();)
        if (it.elementType != juce::Path::Iterator::startNewSubPath
            && it.elementType != juce::Path::Iterator::closePath)
            hasSegment = true;
    if (!hasSegment)
        return;
    // Polylines are added behind whatever out already holds. A flattened segment contributes its
    // start point, and a closing one its end point too, so a closed triangle A, B, C becomes A, B,
    // C, A.
    bool startNew = true;
    for (juce::PathFlatteningIterator it(path); it.next();)
    {
        if (startNew)
            out.emplace_back();
        out.back().push_back({it.x1, it.y1});
        startNew = it.closesSubPath;
        if (startNew)
            out.back().push_back({it.x2, it.y2});
    }
}

void FlattenCubicSegments(const std::vector<std::array<P, 4>>& segments, Polyline& out)
{
    out.clear();
    if (segments.empty())
        return;
    // A segment leaves out its own end because the next one is expected to start there. Three
    // segments give 61 points.
    out.reserve(20 * segments.size() + 1);
    for (const auto& [p0, p1, p2, p3] : segments)
        for (int k = 0; k < 20; ++k)
        {
            const float t = static_cast<float>(k) * 0.05f;
            const float u = 1.0f - t;
            // The four weights of a cubic Bezier curve add up to 1; at t = 0.5 they are 0.125,
            // 0.375, 0.375 and 0.125.
            out.push_back(p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t));
        }
    out.push_back(segments.back()[3]);
}

void AppendVertex(VertexList& vertices, P p)
{
    vertices.push_back(p.x);
    vertices.push_back(p.y);
}

void StrokePolyline(const Polyline& points, VertexList& out, float width)
{
    Polyline scratch;
    scratch.reserve(points.size() + 3);
    StrokePolyline(points.data(), points.size(), out, width, scratch);
}

void StrokePolyline(const juce::Point<float>* points, std::size_t count, VertexList& out, float width,
                    Polyline& scratch)
{
    out.clear();
    // A zero-length segment has no direction: its normals would be NaN.
    Polyline& w = scratch;
    // points must not lie inside scratch, which is emptied here before they are read.
    w.clear();
    for (std::size_t i = 0; i < count; ++i)
        if (w.empty() || points[i] != w.back())
            w.push_back(points[i]);
    // n stays the count of points without repeats while w grows by one neighbour at each end; the
    // indices below rely on that.
    const std::size_t n = w.size();
    if (n < 2)
        return;
    const float hw = width * 0.5f;
    // Ends closer than 0.0001 make the outline closed. They are snapped together and the
    // neighbours from across the seam are added, so the seam is joined like an inner corner: A, B,
    // C, A becomes C, A, B, C, A, B.
    if (n > 2 && w.front().getDistanceFrom(w.back()) < 0.0001f)
    {
        const P beforeLast = w[n - 2];
        const P second = w[1];
        w.back() = w.front();
        w.push_back(second);
        w.insert(w.begin(), beforeLast);
    }
    else
    {
        // On an open line the added points extend the end segments straight on, which gives square
        // ends: (0, 0), (10, 0) becomes (-10, 0), (0, 0), (10, 0), (20, 0). The insert at the
        // front comes last because it shifts the indices.
        const P head = w[0] * 2.0f - w[1];
        w.push_back(w[n - 1] * 2.0f - w[n - 2]);
        w.insert(w.begin(), head);
    }
    // The two added points make w[i - 1] and w[i + 2] valid for each segment. With width 4, the
    // segment (0, 0) to (10, 0) alone emits (0, 2), (0, -2), (10, 2), (10, -2).
    for (std::size_t i = 1; i <= n - 1; ++i)
    {
        const P a = w[i];
        const P b = w[i + 1];
        const P d1 = Unit(a - w[i - 1]);
        const P d2 = Unit(b - a);
        const P d3 = Unit(w[i + 2] - b);
        P o1;
        if (Dot(d1, d2) >= -0.75f)
            o1 = Miter(d1, d2, hw);
        else
        {
            // The sign of the cross product tells which side is the outside of the turn. The bevel
            // triangle spans the two segment normals on that side and the corner itself. Its three
            // vertices bring a segment to at most 7 vertices, or 14 floats, the figure behind
            // StrokeFloatsFor.
            if (d1.x * d2.y - d1.y * d2.x < 0.0f)
            {
                AppendVertex(out, a + Perp(d1) * hw);
                AppendVertex(out, a + Perp(d2) * hw);
            }
            else
            {
                AppendVertex(out, a - Perp(d2) * hw);
                AppendVertex(out, a - Perp(d1) * hw);
            }
            AppendVertex(out, a);
            o1 = Perp(d2) * hw;
        }
        AppendVertex(out, a + o1);
        AppendVertex(out, a - o1);
        // Uses the same limit and miter as the next segment does at its start. A mitered join thus
        // emits its two vertices twice, and the strip runs on through triangles without area.
        const P o2 = Dot(d2, d3) < -0.75f ? Perp(d2) * hw : Miter(d2, d3, hw);
        AppendVertex(out, b + o2);
        AppendVertex(out, b - o2);
    }
}

juce::Path MakeShapePath(const ShapeRecord& shape)
{
    // A stored path keeps its own winding rule, while the built shapes get non-zero winding. A
    // kind other than Path or Ellipse ends up as a rectangle.
    if (shape.kind == ShapeRecord::Path)
        return shape.path;
    juce::Path path;
    const auto& r = shape.area;
    if (shape.kind == ShapeRecord::Ellipse)
        path.addEllipse(r.getX(), r.getY(), r.getWidth(), r.getHeight());
    else
        path.addRectangle(r.getX(), r.getY(), r.getWidth(), r.getHeight());
    path.setUsingNonZeroWinding(true);
    return path;
}

void FillRectangle(juce::Rectangle<float> area, juce::Colour colour)
{
    const std::array<float, 8> v{area.getX(),     area.getY(),      area.getRight(), area.getY(),
                                 area.getRight(), area.getBottom(), area.getX(),     area.getBottom()};
    SetColour(colour);
    DrawArray(v.data(), v.size(), GL_QUADS);
}

void SetColourWithAlpha(juce::Colour colour, float alpha)
{
    glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), alpha);
}

void DrawTriangleStrip(const VertexList& vertices, juce::Colour colour)
{
    if (vertices.empty())
        return;
    SetColour(colour);
    DrawArray(vertices, GL_TRIANGLE_STRIP);
}

void FillEllipse(juce::Colour colour, P centre, float radiusX, float radiusY)
{
    VertexList v;
    // The fan needs its centre first. Together with the repeated closing direction, 20 steps make
    // 22 vertices.
    AppendVertex(v, centre);
    ForEachDirection(radiusX, radiusY, [&](P u) { AppendVertex(v, centre + P{u.x * radiusX, u.y * radiusY}); });
    SetColour(colour);
    DrawArray(v, GL_TRIANGLE_FAN);
}

void DrawEllipseRing(juce::Colour colour, P centre, float radiusX, float radiusY, float thickness)
{
    const float h = thickness * 0.5f;
    VertexList v;
    ForEachDirection(radiusX, radiusY, [&](P u) {
        // The thickness is centred on the radii: radius 10 with thickness 4 covers 8 to 12. Outer
        // and inner points alternate because a quad strip takes them in pairs.
        AppendVertex(v, centre + P{u.x * (radiusX + h), u.y * (radiusY + h)});
        AppendVertex(v, centre + P{u.x * (radiusX - h), u.y * (radiusY - h)});
    });
    SetColour(colour);
    DrawArray(v, GL_QUAD_STRIP);
}

void DrawRingSector(int segments, juce::Colour first, juce::Colour second, P centre, float firstRadius,
                    float secondRadius, float start, float end)
{
    Polyline inner;
    Polyline outer;
    AppendArcPoints(inner, segments, centre, firstRadius, start, end);
    AppendArcPoints(outer, segments, centre, secondRadius, start, end);
    // Both arcs use the same segments and angles and so have equally many points, which lets one
    // index serve both. Zero segments or an empty angle range leave fewer than two.
    if (inner.size() < 2)
        return;
    glBegin(GL_QUADS);
    for (std::size_t i = 0; i + 1 < inner.size(); ++i)
    {
        // The corners go forwards along the first arc and back along the second; in another order
        // the quad would cross itself.
        SetColour(first);
        glVertex2f(inner[i].x, inner[i].y);
        glVertex2f(inner[i + 1].x, inner[i + 1].y);
        SetColour(second);
        glVertex2f(outer[i + 1].x, outer[i + 1].y);
        glVertex2f(outer[i].x, outer[i].y);
    }
    glEnd();
}

void DrawFeatheredOutline(const Polyline& outline, juce::Colour inner, juce::Colour outer, float width)
{
    const std::size_t n = outline.size();
    if (n < 3)
        return;
    // The comparison is exact, so ends that are merely close count as open. In a closed outline
    // the neighbour before index 0 is n - 2, since n - 1 is the same point again.
    const bool closed = outline.front() == outline.back();
    // An open outline's ends take their one neighbour's direction.
    const auto previous = [&](std::size_t i) { return i > 0 ? outline[i - 1] : closed ? outline[n - 2] : outline[0]; };
    const auto next = [&](std::size_t i) {
        return i + 1 < n ? outline[i + 1] : closed ? outline[1] : outline[n - 1];
    };
    glBegin(GL_QUAD_STRIP);
    for (std::size_t i = 0; i < n; ++i)
    {
        const P p = outline[i];
        P t{};
        // A neighbour equal to p has no direction and is left out, because Unit would return NaN.
        if (previous(i) != p)
            t += Unit(p - previous(i));
        if (next(i) != p)
            t += Unit(next(i) - p);
        // The band lies on the (t.y, -t.x) side, so the order of the points picks the side: a top
        // edge running left to right with y pointing down gets (0, -1), which is upwards. Where
        // the two directions cancel, the normal is zero and the band has no width.
        const P normal = t.x == 0.0f && t.y == 0.0f ? P{} : Unit({t.y, -t.x});
        SetColour(inner);
        glVertex2f(p.x, p.y);
        SetColour(outer);
        glVertex2f(p.x + width * normal.x, p.y + width * normal.y);
    }
    glEnd();
}

void DrawEdgeShade(float width, float height, float bandWidth, float bandHeight, float alpha)
{
    // Rounds to the nearest 8-bit step, so 0.5 becomes 128 / 255.
    const float a = alpha <= 0.0f ? 0.0f : alpha >= 1.0f ? 1.0f : std::round(alpha * 255.0f) / 255.0f;
    const auto edge = [a](float x, float y) {
        glColor4f(0.0f, 0.0f, 0.0f, a);
        glVertex2f(x, y);
    };
    const auto inner = [](float x, float y) {
        glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
        glVertex2f(x, y);
    };
    glBegin(GL_QUADS);
    // The left, right, top and bottom bands each run the full length of their edge. They overlap
    // in the corners, which come out darker when blending is on.
    edge(0.0f, 0.0f), edge(0.0f, height), inner(bandWidth, height), inner(bandWidth, 0.0f);
    edge(width, 0.0f), edge(width, height), inner(width - bandWidth, height), inner(width - bandWidth, 0.0f);
    edge(0.0f, 0.0f), edge(width, 0.0f), inner(width, bandHeight), inner(0.0f, bandHeight);
    edge(0.0f, height), edge(width, height), inner(width, height - bandHeight), inner(0.0f, height - bandHeight);
    glEnd();
}

void FillWithStencil(const float* vertices, int count, int first, int strideBytes, const std::function<void()>& paint,
                     unsigned mode)
{
    if (vertices == nullptr || count <= 0)
        return;
    // The current target needs a stencil buffer. A first pass records coverage in it, and paint
    // then draws through the result.
    glEnable(GL_STENCIL_TEST);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // GL_NEVER rejects the fragments, so just the stencil changes. Inverting turns the number of
    // layers into parity: one layer leaves bit 0 set, a second clears it again.
    glStencilFunc(GL_NEVER, 0, 1);
    glStencilOp(GL_INVERT, GL_INVERT, GL_INVERT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, strideBytes, vertices);
    glDrawArrays(mode, first, count);
    glDisableClientState(GL_VERTEX_ARRAY);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // A fragment passes where bit 0 is set, and GL_ZERO for each outcome then clears that pixel.
    // Overlapping primitives inside paint therefore do not blend twice: the first one to reach a
    // pixel is the one that shows.
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
    // The stencil test stays on only while paint runs: a throwing paint must not leave it on.
    struct Restore
    {
        ~Restore()
        {
            glDisable(GL_STENCIL_TEST);
            glClear(GL_STENCIL_BUFFER_BIT);
        }
    } restore;
    paint();
}

void FillPath(const VertexList& vertices, juce::Rectangle<float> bounds, juce::Colour colour, unsigned mode)
{
    // bounds has to cover the shape, since nothing outside it is painted. With GL_TRIANGLE_FAN a
    // concave outline works too, because outside it the fan's triangles overlap an even number of
    // times.
    FillWithStencil(vertices.data(), static_cast<int>(vertices.size() / 2), 0, 0,
                    [&] { FillRectangle(bounds, colour); }, mode);
}

void ForEachLineStripChunk(const P* points, int count, float overlap,
                           const std::function<void(const LineStripChunk&)>& visit)
{
    // For 100 points at x = 0, 1, 2 and so on with overlap 5, the first chunk holds points 0 to 63
    // and covers x from 0 to 58; the second holds points 53 to 99 and covers 53 to 104. A chunk
    // that is not the last thus carries points beyond its right edge where the spacing allows.
    int i = 0;
    int r = count;
    int k = 0;
    while (r > 0)
    {
        const int n = std::min(r, kChunkPoints);
        const int last = i + n - 1;
        int j = last;
        float right = 0.0f;
        if (r <= kChunkPoints)
            right = points[last].x + overlap;
        else
        {
            // Never below the chunk's first point; a chunk narrower than the overlap ends at its
            // last point.
            while (j > i && points[last].x - points[j].x < overlap)
                --j;
            if (j == i)
                j = last;
            right = points[j].x;
        }
        visit({i, n, points[i].x, right, k});
        if (n >= r)
            return;
        // The next chunk starts past this one's first point, whatever the values.
        int next = j;
        // Looks back from the right edge for a point at least overlap away, so that the next quad
        // starts underneath this one. If there is none, next stays at j, which is greater than i,
        // and the loop still advances.
        for (int m = j; m > i; --m)
            if (right - points[m].x >= overlap)
            {
                next = m;
                break;
            }
        i = next;
        ++k;
        r = count - i;
    }
}

void DrawLineStrip(const Polyline& points, int count, int overlap, juce::Rectangle<float> area,
                   const std::function<void(GLuint program)>& hook, GLuint program)
{
    const int n = std::clamp(count, 0, static_cast<int>(points.size()));
    // Only the size of area is used. The quads start at y = 0 and take x straight from the points,
    // so the current matrix has to place the graph.
    const float h = area.getHeight();
    ForEachLineStripChunk(points.data(), n, static_cast<float>(overlap), [&](const LineStripChunk& c) {
        // The whole array is uploaded for each chunk, with zeros behind the last point;
        // nb_segments tells the shader how many points count.
        std::array<float, 2 * kChunkPoints> segments{};
        for (int p = 0; p < c.count; ++p)
        {
            segments[static_cast<std::size_t>(2 * p)] = points[static_cast<std::size_t>(c.first + p)].x;
            segments[static_cast<std::size_t>(2 * p + 1)] = points[static_cast<std::size_t>(c.first + p)].y;
        }
        glUniform1fv(glGetUniformLocation(program, "segments"), 2 * kChunkPoints, segments.data());
        SetUniform1i(program, "nb_segments", c.count);
        SetUniform1f(program, "width", c.right - c.left);
        SetUniform1f(program, "total_width", area.getWidth());
        SetUniform1f(program, "offset_x", c.left);
        SetUniform1f(program, "height", h);
        SetUniform1i(program, "iter", c.iter);
        // Runs once per chunk, after the uniforms above, so it can override them, and before
        // glBegin, because uniforms cannot be set between glBegin and glEnd.
        hook(program);
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(c.left, 0.0f);
        glTexCoord2f(0.0f, 1.0f);
        glVertex2f(c.left, h);
        glTexCoord2f(1.0f, 1.0f);
        glVertex2f(c.right, h);
        glTexCoord2f(1.0f, 0.0f);
        glVertex2f(c.right, 0.0f);
        glEnd();
    });
}

void RenderIntoFrameBuffer(juce::OpenGLFrameBuffer* frameBuffer, const std::function<void()>& paint,
                           juce::Colour clearColour)
{
    if (frameBuffer == nullptr)
        return;
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    struct Restore
    {
        ~Restore()
        {
            // The framebuffer binding is not on the attribute stack, so it is set separately, to
            // 0. glPopAttrib precedes glPopMatrix because it brings back the matrix mode: the pop
            // then hits the stack that was pushed, even if paint switched modes.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glPopAttrib();
            glPopMatrix();
        }
    } restore;
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer->getFrameBufferID());
    const int w = frameBuffer->getWidth();
    const int h = frameBuffer->getHeight();
    glViewport(0, 0, w, h);
    // glClear obeys the scissor box, so a smaller box left over from earlier drawing would keep
    // part of the buffer uncleared.
    glScissor(0, 0, w, h);
    glEnable(GL_SCISSOR_TEST);
    glLoadIdentity();
    glEnable(GL_BLEND);
    // Colour is weighted by the source alpha, while alpha adds up as s * (1 - d) + d: 0.5 over 0.5
    // gives 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    glClearColor(clearColour.getRed() * kByte, clearColour.getGreen() * kByte, clearColour.getBlue() * kByte,
                 clearColour.getAlpha() * kByte);
    glClear(GL_COLOR_BUFFER_BIT);
    paint();
}

void DrawTexture(GLuint texture, int width, int height, bool flip, bool clear)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (clear)
        glClear(GL_COLOR_BUFFER_BIT);
    static constexpr float kStraight[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // Both coordinates are reversed, so the corner (0, 0) samples (1, 1).
    static constexpr float kFlipped[4][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    const auto& uv = flip ? kFlipped : kStraight;
    const float corners[4][2] = {{0.0f, 0.0f}, {0.0f, h}, {w, h}, {w, 0.0f}};
    glBegin(GL_QUADS);
    for (int c = 0; c < 4; ++c)
    {
        glTexCoord2f(uv[c][0], uv[c][1]);
        glVertex2f(corners[c][0], corners[c][1]);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

GaussianBlur::~GaussianBlur()
{
    // Needs the context current if buffers are still held; after an earlier Release the pointers
    // are null and nothing happens.
    Release();
}

void GaussianBlur::Release()
{
    // Goes through the addresses of the members so that reset empties the members themselves.
    for (auto* buffer : {&mFirst, &mSecond})
        if (*buffer != nullptr)
        {
            (*buffer)->release();
            buffer->reset();
        }
}

void GaussianBlur::Apply(IShaderContext* context, juce::Rectangle<float> area, const std::function<void()>& paint)
{
    if (context == nullptr || context->GetOpenGLContext() == nullptr)
        return;
    const float w = area.getWidth();
    const float h = area.getHeight();
    // Only the size is compared, so moving the area keeps the buffers.
    if (w != mLastArea.getWidth() || h != mLastArea.getHeight())
        Release();
    const float sigma = mSigma * context->GetHorizontalScale();
    if (mFirst == nullptr)
        mFirst = MakeFrameBuffer(*context->GetOpenGLContext(), w, h);
    RenderIntoFrameBuffer(mFirst.get(), paint, juce::Colours::transparentBlack);
    if (mSecond == nullptr)
        mSecond = MakeFrameBuffer(*context->GetOpenGLContext(), w, h);
    // The vertical pass reads the first buffer and writes the second, because a texture must not
    // be sampled while it is the render target.
    RenderIntoFrameBuffer(
        mSecond.get(),
        [&] {
            // RenderIntoFrameBuffer has loaded the identity matrix, so this alone maps 0..w and
            // 0..h onto the buffer.
            glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
            context->UseShader("common/ConvoBlurY");
            if (const GLuint program = CurrentProgram(); program != 0)
                SetBlurUniforms(program, "height", h, sigma, mGlowMultiplier);
            // If no program is current, the fixed pipeline multiplies the texture by this colour,
            // and white leaves it unchanged.
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, mFirst->getTextureID());
            TexturedQuad(0.0f, 0.0f, w, h);
            glDisable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, 0);
            context->UseShader(IShaderContext::kDefaultShader);
        },
        juce::Colours::transparentBlack);
    // The caller's matrix, viewport and blending are back by now and framebuffer 0 is bound, so
    // the horizontal pass draws there, at the position of area.
    context->UseShader("common/ConvoBlurX");
    if (const GLuint program = CurrentProgram(); program != 0)
        SetBlurUniforms(program, "width", w, sigma, mGlowMultiplier);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mSecond->getTextureID());
    TexturedQuad(area.getX(), area.getY(), w, h);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    context->UseShader(IShaderContext::kDefaultShader);
    mLastArea = area;
}

void CheckOpenGLError(const char* file, int line)
{
    static constexpr std::pair<GLenum, const char*> kNames[] = {{0x500, "GL_INVALID_ENUM"},
                                                                {0x501, "GL_INVALID_VALUE"},
                                                                {0x502, "GL_INVALID_OPERATION"},
                                                                {0x505, "GL_OUT_OF_MEMORY"}};
    // Bounded: a lost context can report an error on every call.
    for (int guard = 0; guard < 64; ++guard)
    {
        // One call returns and clears one recorded error, hence the loop.
        const GLenum code = glGetError();
        if (code == GL_NO_ERROR)
            return;
        // A code outside the table, such as 0x506, is logged with its number and this text.
        const char* name = "Unknown error";
        for (const auto& [value, text] : kNames)
            if (value == code)
                name = text;
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Warning, "[OpenGL Error] ", static_cast<unsigned>(code), ": ",
                                            name, " at ", file, ": ", line);
    }
}

} // namespace Norvane::JuceNorvaneLib::Graphics::OpenGLGraphicalUtility
