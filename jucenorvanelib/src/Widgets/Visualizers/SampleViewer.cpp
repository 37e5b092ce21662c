/*
 * Turns the per-column minima and maxima of a sample into filled shapes, either one silhouette per
 * channel or a row of rounded bars merged from both channels. BuildGeometry stores the shape in
 * member vectors with y counted up from the bottom. DrawWaveform passes those vectors to OpenGL as
 * they are, while PaintWaveform flips y for the JUCE painter, so both show what the last
 * BuildGeometry left. The bars also rest on a template outline, which has to match the current
 * scaled bar width and corner size before it is used. The Create functions look up the memory and
 * the listen slot first, because the view's constructor takes both, and read the curve colour into
 * the finished view.
 */
#include "Widgets/Visualizers/SampleViewer.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "Graphics/NDrawable.h"
#include "Graphics/OpenGLGraphicalUtility.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

namespace GLU = Graphics::OpenGLGraphicalUtility;

MultiSampleMemory* FindMemory(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared,
                              const std::string& name)
{
    const NodeAttributes own(node, shared, true);
    if (!own.Has("memory-index"))
        throw CException(name + " : a sample view needs a \"memory-index\".", "widgets/SampleViewer", __LINE__);
    // The cast gives null when the memory found is of another kind, and the Create functions pass
    // the pointer on to the view as it is.
    return dynamic_cast<MultiSampleMemory*>(shared.FindSampleMemory(own.Int("memory-index", 0)));
}

template <class View>
void ReadCurveColour(View& view, const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    Graphics::StateColour::InitFromXML(view.GetCurveColour(), "curve-color", &node, shared.GetStyleOf(&node), shared,
                                       &view);
}

} // namespace

std::unique_ptr<SampleViewer> SampleViewer::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    MultiSampleMemory* memory = FindMemory(node, shared, name);
    auto view = std::make_unique<SampleViewer>(name, memory, MultiSampleMemory::ReadListenSlot(node, shared));
    ReadCurveColour(*view, node, shared);
    return view;
}

void SampleViewer::GetMargins(float /*width*/, float height, float& horizontal, float& vertical) const
{
    horizontal = 0.0f;
    // A view 200 high gets a vertical margin of 10.
    vertical = 0.05f * height;
}

// With a = 45 and the centre at 50, a column from -0.5 to 0.5 runs from 27.5 to 72.5. A silent one
// at scale 1 runs from 46 to 50, since the minimum thickness is taken downwards from the top edge.
void SampleViewer::BuildGeometry(const std::vector<SampleColumn>& first, const std::vector<SampleColumn>& second)
{
    const float centre = static_cast<float>(getHeight()) * 0.5f;
    const float a = GetDrawableHeight() * 0.5f;
    const float thinnest = 4.0f * GetRenderScale();
    const std::array<const std::vector<SampleColumn>*, 2> lists{&first, &second};
    for (std::size_t c = 0; c < 2; ++c)
    {
        const std::vector<SampleColumn>& columns = *lists[c];
        std::vector<float>& outline = mOutlines[c];
        // A second channel without a first is dropped, so DrawWaveform can test the first outline
        // alone.
        const std::size_t n = c == 1 && first.empty() ? 0 : columns.size();
        outline.assign(4 * n, 0.0f);
        for (std::size_t i = 0; i < n; ++i)
        {
            const float top = columns[i].max * a + centre;
            const float bottom = std::min(columns[i].min * a + centre, top - thinnest);
            const float x = GetHorizontalMargin() + columns[i].x;
            outline[2 * i] = x;
            outline[2 * i + 1] = top;
            // The lower edge fills the vector from its end, which makes the points one closed
            // loop. With three columns, column 0 owns points 0 and 5, and column 2 owns points 2
            // and 3.
            outline[2 * (2 * n - 1 - i)] = x;
            outline[2 * (2 * n - 1 - i) + 1] = bottom;
        }
    }
}

void SampleViewer::DrawWaveform()
{
    if (mOutlines[0].empty())
        return;
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    const juce::Colour colour = GetCurveColour().Current();
    for (const std::vector<float>& outline : mOutlines)
        if (!outline.empty())
            GLU::FillPath(outline, area, colour, juce::gl::GL_TRIANGLE_FAN);
}

void SampleViewer::PaintWaveform(juce::Graphics& g)
{
    const float height = static_cast<float>(getHeight());
    g.setColour(GetCurveColour().Current());
    for (const std::vector<float>& outline : mOutlines)
    {
        // Six floats are three points, the fewest that enclose an area; a single column gives just
        // two points and is skipped.
        if (outline.size() < 6)
            continue;
        juce::Path silhouette;
        silhouette.startNewSubPath(outline[0], height - outline[1]);
        for (std::size_t i = 2; i + 1 < outline.size(); i += 2)
            silhouette.lineTo(outline[i], height - outline[i + 1]);
        silhouette.closeSubPath();
        g.fillPath(silhouette);
    }
}

DiscreteSampleViewer::DiscreteSampleViewer(const std::string& name, MultiSampleMemory* memory, std::uint64_t listenSlot,
                                           float barWidth, float barPadding)
    : ISampleViewer(name, memory, listenSlot), mBarWidth(barWidth), mBarPadding(barPadding)
{
}

std::unique_ptr<DiscreteSampleViewer> DiscreteSampleViewer::Create(const rapidxml::xml_node<>& node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    MultiSampleMemory* memory = FindMemory(node, shared, name);
    const NodeAttributes a(node, shared);
    // The range test below is written as a negated "inside", so that a value that is not a number
    // is refused too.
    const auto width = static_cast<float>(a.Number("bar-width", 6.0));
    const auto padding = static_cast<float>(a.Number("bar-padding", 4.0));
    // A bar narrower than a pixel apart from the next makes a triangle per column and more.
    if (!(width >= 1.0f && width <= 4096.0f) || !(padding >= 0.0f && padding <= 4096.0f))
        throw CException(name + " : bar-width must lie between 1 and 4096 and bar-padding between 0 and 4096.",
                         "widgets/DiscreteSampleViewer", __LINE__);
    auto view = std::make_unique<DiscreteSampleViewer>(name, memory, MultiSampleMemory::ReadListenSlot(node, shared),
                                                       width, padding);
    ReadCurveColour(*view, node, shared);
    return view;
}

void DiscreteSampleViewer::LayoutChildren()
{
    // The base layout goes first because the template reads the scale and the corner size.
    // BuildGeometry checks the template again, so it does not depend on this call.
    ISampleViewer::LayoutChildren();
    MakeTemplate();
}

// Walks the four corners from the top left through the bottom left, bottom right and top right,
// giving 4 * (k + 1) points. A bar 6 wide with corner 2 has k = 2, hence steps of 45 degrees and
// 12 points; corner 0 leaves the 4 points of a plain square.
void DiscreteSampleViewer::MakeTemplate()
{
    const float bw = mBarWidth * GetRenderScale();
    const float h = bw * 0.5f;
    const float corner = GetCurrentDrawable().GetScaledCornerSize();
    mTemplateFor = {bw, corner};
    // The radius is limited to about half the bar width, where two neighbouring corners join into
    // a half circle.
    const float r = std::min(h - 1.1920929e-7f, corner);
    mTemplate.clear();
    const std::size_t k = r > 0.0f ? static_cast<std::size_t>(std::ceil(0.5f * r)) + 1 : 0;
    const float step = k > 0 ? static_cast<float>(std::numbers::pi / 2.0) / static_cast<float>(k) : 0.0f;
    struct Corner
    {
        float cx, cy, dx, dy;
    };
    const float rr = std::max(r, 0.0f);
    for (const Corner c : {Corner{rr, h - rr, 0.0f, 1.0f}, Corner{rr, rr - h, -1.0f, 0.0f},
                           Corner{bw - rr, rr - h, 0.0f, -1.0f}, Corner{bw - rr, h - rr, 1.0f, 0.0f}})
    {
        float dx = c.dx, dy = c.dy;
        for (std::size_t i = 0; i <= k; ++i)
        {
            mTemplate.push_back(c.cx + rr * dx);
            mTemplate.push_back(c.cy + rr * dy);
            // Both new components need the old dx and dy, so neither is assigned until both are
            // computed.
            const float nx = dx * std::cos(step) - dy * std::sin(step);
            const float ny = dx * std::sin(step) + dy * std::cos(step);
            dx = nx;
            dy = ny;
        }
    }
}

void DiscreteSampleViewer::BuildGeometry(const std::vector<SampleColumn>& first,
                                         const std::vector<SampleColumn>& second)
{
    const float scale = GetRenderScale();
    const float bw = mBarWidth * scale;
    const float pitch = mBarPadding * scale + bw;
    const std::size_t n = first.size();
    // The corners or the scale may have changed since the last layout (a drawable's attributes
    // can arrive after its first bounds).
    if (mTemplateFor != std::pair{bw, GetCurrentDrawable().GetScaledCornerSize()})
        MakeTemplate();
    // The last bar needs no padding after it, hence the padding added to the width. With bars of 6
    // and padding of 4, 96 columns give 10 bars and 95 give 9.
    const auto bars = static_cast<std::size_t>((static_cast<float>(n) + mBarPadding * scale) / pitch);
    const std::size_t points = mTemplate.size() / 2;
    mTriangles.clear();
    if (bars == 0 || points == 0)
        return;
    mTriangles.reserve(bars * points * 6);
    // Room for one bar width is kept back, because the rounded ends reach half a width beyond the
    // extremes on either side.
    const float a = (GetDrawableHeight() - bw) * 0.5f;
    const auto height = static_cast<float>(getHeight());
    float left = 0.0f;
    for (std::size_t b = 0; b < bars; ++b, left += pitch)
    {
        // The range includes the columns under the padding, so a peak there still shows. A pitch
        // of 7.5 gives columns 0 to 6, then 7 to 14.
        const auto from = static_cast<std::size_t>(left);
        const auto to = std::min(static_cast<std::size_t>(left + pitch), n);
        float lo = 0.0f, hi = 0.0f;
        bool any = false;
        for (const std::vector<SampleColumn>* list : {&first, &second})
            for (std::size_t i = from; i < to && i < list->size(); ++i)
            {
                // The first column found replaces the zeros, so a bar whose values all lie above 0
                // keeps its true minimum.
                lo = any ? std::min(lo, (*list)[i].min) : (*list)[i].min;
                hi = any ? std::max(hi, (*list)[i].max) : (*list)[i].max;
                any = true;
            }
        // A bar without columns is silence, not the largest float.
        const float centre = (height + a * lo + a * hi) * 0.5f;
        // With a = 42, height 100, lo = -0.2 and hi = 0.6, the centre is 58.4 and half is 16.8.
        const float half = (a * hi - a * lo) * 0.5f;
        const float x0 = left + GetHorizontalMargin();
        const float fx = x0 + bw / 2.0f;
        // Moves the template's upper and lower halves apart instead of scaling them, so the
        // corners stay round at any bar height.
        const auto moved = [&](std::size_t t) {
            const float px = mTemplate[2 * t] + x0;
            const float py = mTemplate[2 * t + 1];
            return std::pair{px, py + centre + (py >= 0.0f ? half : -half)};
        };
        // A fan around the bar's middle; the first triangle starts at the last template point,
        // which closes the outline.
        for (std::size_t t = 0; t < points; ++t)
        {
            const auto [ax, ay] = moved(t == 0 ? points - 1 : t - 1);
            const auto [bx, by] = moved(t);
            mTriangles.insert(mTriangles.end(), {fx, centre, ax, ay, bx, by});
        }
    }
}

void DiscreteSampleViewer::DrawWaveform()
{
    if (mTriangles.empty())
        return;
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    const juce::Colour colour = GetCurveColour().Current();
    // The count is in points, two floats each; the colour comes from one rectangle over the whole
    // view.
    GLU::FillWithStencil(mTriangles.data(), static_cast<int>(mTriangles.size() / 2), 0, 8,
                         [&] { GLU::FillRectangle(area, colour); }, juce::gl::GL_TRIANGLES);
}

void DiscreteSampleViewer::PaintWaveform(juce::Graphics& g)
{
    if (mTriangles.empty())
        return;
    const float height = static_cast<float>(getHeight());
    juce::Path bars;
    // Six floats make one triangle, and all of them join a single path that is filled once.
    for (std::size_t i = 0; i + 5 < mTriangles.size(); i += 6)
        bars.addTriangle(mTriangles[i], height - mTriangles[i + 1], mTriangles[i + 2], height - mTriangles[i + 3],
                         mTriangles[i + 4], height - mTriangles[i + 5]);
    g.setColour(GetCurveColour().Current());
    g.fillPath(bars);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
