/*
 * Draws an oscilloscope trace with a soft glow and a wider envelope around it. BuildBands turns
 * the display values into polylines in pixels with y upwards, and both drawing paths start from
 * it: the OpenGL pass fills colour gradients between pairs of lines, while PaintBackground fills
 * flat translucent areas and strokes the trace when the view has no such pass. The lines of a pair
 * must have equal lengths, as they are joined point by point.
 */
#include "DeclarativeUI/NorvaneContext.h"
#include "Widgets/ScreenPass.h"
#include "Widgets/Visualizers/Oscilloscope.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

using namespace juce::gl;
using Line = std::vector<juce::Point<float>>;

// Quads between two polylines, a's colour along a and b's along b, so the colour fades across.
void DrawGradientBand(const Line& a, std::uint32_t colourA, const Line& b, std::uint32_t colourB)
{
    // Points are paired by index, so lines of different lengths are not drawn, and a single point
    // has no neighbour to make a quad with.
    if (a.size() == 1 || a.size() != b.size())
        return;
    auto colour = [](std::uint32_t argb) {
        // Unpacks ARGB into the 0 to 1 range: 0x3346FFC6 has alpha 0x33, that is 51 / 255 = 0.2.
        glColor4f(static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                  static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f);
    };
    glBegin(GL_QUADS);
    for (std::size_t i = 0; i + 1 < a.size(); ++i)
    {
        // The corners run around the quad, back along a and forward along b; another order would
        // make its sides cross.
        colour(colourA);
        glVertex2f(a[i + 1].x, a[i + 1].y);
        glVertex2f(a[i].x, a[i].y);
        colour(colourB);
        glVertex2f(b[i].x, b[i].y);
        glVertex2f(b[i + 1].x, b[i + 1].y);
    }
    glEnd();
}

// The polyline, y up in a box of height h, as a path with y down.
juce::Path PathOf(const Line& line, float h)
{
    // In a box of height 100 a point at y = 30 lands at 70.
    juce::Path path;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (i == 0)
            path.startNewSubPath(line[i].x, h - line[i].y);
        else
            path.lineTo(line[i].x, h - line[i].y);
    return path;
}

// The area between two polylines of the same length.
juce::Path AreaBetween(const Line& a, const Line& b, float h)
{
    juce::Path area = PathOf(a, h);
    // Walks b backwards, so the outline returns from the end of a without crossing itself.
    for (auto point = b.rbegin(); point != b.rend(); ++point)
        area.lineTo(point->x, h - point->y);
    area.closeSubPath();
    return area;
}

} // namespace

OpenGLOscilloscope::Bands OpenGLOscilloscope::BuildBands(const std::vector<float>& values, float zoom, int width,
                                                         int height, float renderScale)
{
    Bands bands;
    auto& l = bands.mLines;
    // The height of value 0. At zoom 1 the values -1 and 1 land at 0 and 2p.
    const auto p = static_cast<float>(height / 2);
    const float r = 0.3f * p;
    const float edge = std::max(3.4f * renderScale, 1.5f);
    // One start height per line at x = 0, indexed by the enumerators of Bands, so the order here
    // must follow theirs.
    const float starts[Bands::Count] = {p, 1.1f * p, 0.9f * p, p + edge, p - edge, 1.3f * p, 0.7f * p, p};
    for (int line = 0; line < Bands::Count; ++line)
        l[static_cast<std::size_t>(line)].emplace_back(0.0f, starts[line]);
    const int count = std::min(width, static_cast<int>(values.size()));
    const int k = width / 15;
    float runMax = p;
    float runMin = p;
    // Stops at count - 2 because the next value is read for the slope. With fewer than three
    // values the loop does not run and the trace keeps only its start point.
    for (int i = 1; i <= count - 2; ++i)
    {
        const float v = values[static_cast<std::size_t>(i)];
        const float a = v * zoom * p + p;
        const float u = zoom * p * (values[static_cast<std::size_t>(i + 1)] - v);
        const auto x = static_cast<float>(i);
        // Scales the normal (-u, 1) to the length edge, so the glow stays equally wide on steep
        // parts. With edge 3.4 and u = 0.75, norm is 3.4 / 1.25 = 2.72 and the offset (-2.04,
        // 2.72) is 3.4 long.
        const float norm = edge / std::sqrt(1.0f + u * u);
        l[Bands::Trace].emplace_back(x, a);
        l[Bands::Above].emplace_back(x, a + 0.1f * p);
        l[Bands::Below].emplace_back(x, a - 0.1f * p);
        l[Bands::Edge1].emplace_back(x - u * norm, a + norm);
        l[Bands::Edge2].emplace_back(x + u * norm, a - norm);
        runMax = std::max(runMax, a);
        runMin = std::min(runMin, a);
        // Narrower than 15 pixels there is no envelope step.
        if (k > 0 && i % k == k - 1)
        {
            // Puts the envelope point near the middle of the stretch it covers: at width 300 a
            // step ends at i = 19 and its point goes to x = 9.
            const int back = i - width / 30;
            const float ex = static_cast<float>(back);
            l[Bands::Upper].emplace_back(ex, runMax + r);
            l[Bands::Lower].emplace_back(ex, runMin - r);
            l[Bands::Middle].emplace_back(ex, values[static_cast<std::size_t>(std::max(back, 0))] * p * zoom + p);
            // The next stretch starts from the current height, not the middle, so the envelope
            // follows the trace.
            runMax = a;
            runMin = a;
        }
    }
    const auto last = static_cast<float>(width - 1);
    // Closes the envelope at the right edge with the extremes since the last step. Upper, Lower
    // and Middle gain points together, which keeps their lengths equal.
    l[Bands::Upper].emplace_back(last, runMax + r);
    l[Bands::Lower].emplace_back(last, runMin - r);
    l[Bands::Middle].emplace_back(last, (runMax + runMin) / 2.0f);
    return bands;
}

void OpenGLOscilloscope::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    if (ScreenPass::HasOpenGLPass(*this) || getWidth() < 2 || getHeight() < 2)
        return;
    // Without the OpenGL pass the same geometry in flat colours: the envelope and the band around
    // the trace translucent, the trace itself solid.
    const Bands bands = BuildBands(GetTrace().GetDisplayValues(), GetZoom(), getWidth(), getHeight(), 1.0f);
    const auto& l = bands.mLines;
    // Too few values leave only the start point, so there is nothing to stroke.
    if (l[Bands::Trace].size() < 2)
        return;
    const auto h = static_cast<float>(getHeight());
    if (l[Bands::Upper].size() == l[Bands::Lower].size())
    {
        g.setColour(juce::Colour(0x0A46FFC6));
        g.fillPath(AreaBetween(l[Bands::Upper], l[Bands::Lower], h));
    }
    g.setColour(juce::Colour(0x1946FFC6));
    g.fillPath(AreaBetween(l[Bands::Above], l[Bands::Below], h));
    g.setColour(juce::Colour(0xFF46FFC6));
    g.strokePath(PathOf(l[Bands::Trace], h), juce::PathStrokeType(2.0f));
}

void OpenGLOscilloscope::RenderOpenGLWithinParentContext()
{
    using namespace juce::gl;
    DeclarativeUI::NorvaneContext* context = GetRenderContext();
    if (context == nullptr)
        return;
    // Plain coloured geometry: no shader or texture of an earlier widget applies.
    context->UseShader(DeclarativeUI::NorvaneContext::kDefaultShader);
    glDisable(GL_TEXTURE_2D);
    const int w = getWidth();
    const int h = getHeight();
    const Bands bands = BuildBands(GetTrace().GetDisplayValues(), GetZoom(), w, h, context->mRenderScale.load());
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, w, 0.0, h, -10.0, 10.0);
    glEnable(GL_BLEND);
    // Blends by source alpha, which suits colours that are not multiplied by their alpha
    // beforehand.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const auto& l = bands.mLines;
    // Drawn from back to front, as each band blends over the earlier ones: the faint envelope, the
    // glow around the trace, and last the narrow edges that are opaque along the trace itself.
    DrawGradientBand(l[Bands::Upper], 0x0046FFC6, l[Bands::Middle], 0x1446FFC6);
    DrawGradientBand(l[Bands::Lower], 0x0046FFC6, l[Bands::Middle], 0x1446FFC6);
    DrawGradientBand(l[Bands::Above], 0x0046FFC6, l[Bands::Trace], 0x3346FFC6);
    DrawGradientBand(l[Bands::Below], 0x0046FFC6, l[Bands::Trace], 0x3346FFC6);
    DrawGradientBand(l[Bands::Edge1], 0x0D46FFC6, l[Bands::Trace], 0xFF46FFC6);
    DrawGradientBand(l[Bands::Edge2], 0x0D46FFC6, l[Bands::Trace], 0xFF46FFC6);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
