/*
 * Turns a "samplemarker" element into a SampleMarker and draws it. Create reads the attributes
 * into Options and hands them to the constructor, and GetAttributesMap publishes the colour
 * accessors. Both renderers draw the list of pieces BuildFrame makes from the positions, handles
 * and colours: RenderOpenGLWithinParentContext with OpenGL calls, PaintBackground with
 * juce::Graphics calls when there is no OpenGL pass. Anything added to the picture belongs in
 * BuildFrame, or the two would differ. The list is in painting order, so a later piece covers an
 * earlier one.
 */
#include "Widgets/Visualizers/SampleMarker.h"

#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "Widgets/ScreenPass.h"

#include <CException.h>

#include <juce_opengl/juce_opengl.h>

#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Compared with the whole ARGB value, so another fully transparent colour, such as 0x00000000,
// still counts as given.
constexpr juce::uint32 kUnset = 0x00FFFFFF;

} // namespace

std::unique_ptr<SampleMarker> SampleMarker::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    std::vector<std::uint32_t> ids = parameters.mParamIds;
    std::vector<std::string> names = parameters.mParamNames;
    // An element with one plain parameter gives no id list; that parameter then becomes a list of
    // one, so that ids and names stay parallel.
    if (ids.empty() && parameters.mParamId != DeclarativeUI::SParameterAttribute::kNoParam)
    {
        ids.push_back(parameters.mParamId);
        names.push_back(parameters.mParamName);
    }
    if (ids.empty())
        throw CException("Missing parameters for component '" + name + "' ", "widgets/SampleMarker", __LINE__);
    const NodeAttributes a(node, shared);
    if (a.Has("min-loop-w") && a.Has("min-loop-w-in-ms"))
        throw CException("[SampleMarker] Attributes" + std::string("min-loop-w") + " and " + "min-loop-w-in-ms" +
                             " are exclusive for component " + name,
                         "widgets/SampleMarker", __LINE__);
    Options o;
    // Truncated as the width counts whole frames; out of range it leaves no minimum.
    const double samples = a.Number("min-loop-w", 0.0);
    // The range is tested before the cast, since converting an out-of-range double to int is
    // undefined. 512.9 gives 512; NaN fails both comparisons and gives 0.
    o.minLoopWidthSamples = samples >= 0.0 && samples < 2147483647.0 ? static_cast<int>(samples) : 0;
    o.minLoopWidthMs = static_cast<float>(a.Number("min-loop-w-in-ms", 1.0));
    o.markerHeightRatio = static_cast<float>(a.Number("marker-height-ratio", 0.15));
    if (!std::isfinite(o.minLoopWidthMs) || o.minLoopWidthMs < 0.0f)
        o.minLoopWidthMs = 0.0f;
    if (!std::isfinite(o.markerHeightRatio))
        o.markerHeightRatio = 0.15f;
    o.sampleColour = a.Colour("sample-marker-color").value_or(o.sampleColour);
    o.loopColour = a.Colour("loop-marker-color").value_or(o.loopColour);
    o.fillOutsideMarkers = a.Bool("fill-outside-markers", true);
    o.hideLoopMarkersWhenInactive = a.Bool("hide-loop-markers-when-unactive", false);
    o.hoverColour = a.Colour("marker-hover-color").value_or(o.hoverColour);
    o.preserveLoopSize = a.Bool("preserve-loop-size", false);
    o.withBottomLine = a.Bool("with-bottom-line", false);
    o.loopFillColour = a.Colour("loop-fill-color").value_or(o.loopFillColour);
    // Every text but "full" selects the half shape, so a misspelt value is accepted without an
    // error.
    o.loopMarkersShape = a.Text("loop-markers-shape", "half") == "full" ? 1 : 0;
    return std::make_unique<SampleMarker>(name, parameters.mGenerator, ids, names, o);
}

void SampleMarker::SetSampleMarkerColour(juce::Colour c)
{
    // The colour is kept twice: the getter reads mOptions, while BuildFrame reads mColours, which
    // has one entry per marker.
    mOptions.sampleColour = mColours[kSampleStart] = mColours[kSampleEnd] = c;
}

void SampleMarker::SetLoopMarkerColour(juce::Colour c)
{
    mOptions.loopColour = mColours[kLoopStart] = mColours[kLoopEnd] = c;
}

void SampleMarker::SetMarkerHoverColour(juce::Colour c)
{
    // Setting the same colour again costs no redraw.
    if (c == mOptions.hoverColour)
        return;
    mOptions.hoverColour = c;
    Redraw();
}

void SampleMarker::SetLoopFillColour(juce::Colour c)
{
    if (c == mOptions.loopFillColour)
        return;
    mOptions.loopFillColour = c;
    Redraw();
}

const DeclarativeUI::AttributesMap& SampleMarker::GetAttributesMap() const
{
    // Built on the first call and then shared by all markers, which works because the entries are
    // member pointers. The base map is asked for with a qualified call; an unqualified one would
    // come back to this override while the static is still being built.
    static const DeclarativeUI::AttributesMap map = [this] {
        DeclarativeUI::AttributesMap built("samplemarker", SmartComponent::GetAttributesMap());
        built.Def<SampleMarker>("sample-marker-color", &SampleMarker::GetSampleMarkerColour,
                                &SampleMarker::SetSampleMarkerColour, juce::Colour(0xffffffff));
        built.Def<SampleMarker>("loop-marker-color", &SampleMarker::GetLoopMarkerColour,
                                &SampleMarker::SetLoopMarkerColour, juce::Colour(0xffffffff));
        built.Def<SampleMarker>("marker-hover-color", &SampleMarker::GetMarkerHoverColour,
                                &SampleMarker::SetMarkerHoverColour, juce::Colour(kUnset));
        built.Def<SampleMarker>("loop-fill-color", &SampleMarker::GetLoopFillColour, &SampleMarker::SetLoopFillColour,
                                juce::Colour(kUnset));
        return built;
    }();
    return map;
}

juce::Colour SampleMarker::HoverColourOf(juce::Colour own) const
{
    // Without a hover colour the marker's own is moved halfway to white, so opaque black turns to
    // about mid grey.
    return mOptions.hoverColour.getARGB() != kUnset ? mOptions.hoverColour
                                                    : own.interpolatedWith(juce::Colours::white, 0.5f);
}

float SampleMarker::LineWidth() const
{
    const DeclarativeUI::NorvaneContext* context = GetRenderContext();
    // Two pixels at scale 1, and also without a render context. A scale of 1.5 gives 3; 0.25 would
    // give 0.5 and is raised to 1 so that the lines stay visible.
    return std::max(1.0f, 2.0f * (context != nullptr ? context->mRenderScale.load() : 1.0f));
}

void SampleMarker::BuildFrame(float lineWidth, std::vector<Piece>& frame)
{
    frame.clear();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float half = lineWidth / 2.0f;
    // Sorts the corners, so callers may pass them in either order; the bottom line, for one, gives
    // its lower edge first.
    const auto rect = [&](juce::Colour c, float x1, float y1, float x2, float y2) {
        frame.push_back({c, juce::Rectangle<float>::leftTopRightBottom(std::min(x1, x2), std::min(y1, y2),
                                                                      std::max(x1, x2), std::max(y1, y2))});
    };
    const float xs = PositionToX(mPositions[kSampleStart]);
    const float xe = PositionToX(mPositions[kSampleEnd]);
    if (mOptions.fillOutsideMarkers)
    {
        // The shade is the drawable's foreground colour; when that is unset, a light grey with
        // alpha 0x33, a fifth opaque, is used.
        juce::Colour shade = GetCurrentDrawable().GetForeground().GetColour();
        if (shade.getARGB() == kUnset)
            shade = juce::Colour(0x33D3D3D3);
        // In a view 400 wide with the sample from 100 to 300, this shades 0 to 100 and 300 to 400.
        // Zoomed in so that xs is -50, the first rectangle spans -50 to 0, which lies outside the
        // component.
        rect(shade, 0.0f, 0.0f, xs, h);
        rect(shade, xe, 0.0f, w, h);
    }
    const bool loopVisible = !AreLoopMarkersHidden();
    const float xls = PositionToX(mPositions[kLoopStart]);
    const float xle = PositionToX(mPositions[kLoopEnd]);
    // A loop that ends left of the view or starts right of it adds no piece.
    if (loopVisible && mOptions.loopFillColour.getARGB() != kUnset && xle >= 0.0f && xls <= w)
        rect(mOptions.loopFillColour, xls, 0.0f, xle, h);
    for (int k = 0; k < 4; ++k)
    {
        // The loop markers are the last two indices, so leaving here skips both.
        if (k >= kLoopStart && !loopVisible)
            break;
        juce::Colour c = mHover == k ? HoverColourOf(mColours[static_cast<std::size_t>(k)])
                                     : mColours[static_cast<std::size_t>(k)];
        // Comes after the hover choice, so that an inactive loop marker stays at 0x66, 40 percent
        // opaque, under the mouse too.
        if (k >= kLoopStart && !mLoopActive)
            c = c.withAlpha(static_cast<juce::uint8>(0x66));
        const float x = PositionToX(mPositions[static_cast<std::size_t>(k)]);
        // The line is placed from the position on each frame, while the triangles are taken
        // ready-made from mHandles.
        rect(c, x - half, 0.0f, x + half, h);
        for (const Triangle& t : mHandles[static_cast<std::size_t>(k)])
            frame.push_back({c, {}, t, true});
    }
    if (mOptions.withBottomLine && xe >= 0.0f && xs <= w)
        rect(mColours[kSampleStart], xs, h, xe, h - lineWidth);
    if (IsBound(kTunePosition))
    {
        const float x = PositionToX(mTunePosition);
        rect(juce::Colours::white.withAlpha(static_cast<juce::uint8>(0x66)), x - half, 0.0f, x + half, h);
    }
    // A play position of exactly 0 or 1 shows no line.
    if (mPlayPosition != 0.0f && mPlayPosition != 1.0f)
    {
        const float x = PositionToX(mPlayPosition);
        rect(mColours[kSampleStart].withAlpha(static_cast<juce::uint8>(0xCC)), x - half, 0.0f, x + half, h);
    }
}

void SampleMarker::RenderOpenGLWithinParentContext()
{
    using namespace juce::gl;
    if (GetRenderContext() == nullptr)
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    BuildFrame(LineWidth(), mFrame);
    ScreenPass::Begin(*this, w, h);
    // Component coordinates: y grows downwards.
    glLoadIdentity();
    glOrtho(0.0, w, h, 0.0, -1.0, 1.0);
    // Several pieces are translucent: a colour with alpha 0x66 counts for 0.4 and what lies
    // beneath for 0.6. Without blending they would cover it fully.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const Piece& piece : mFrame)
    {
        glColor4f(piece.colour.getFloatRed(), piece.colour.getFloatGreen(), piece.colour.getFloatBlue(),
                  piece.colour.getFloatAlpha());
        if (!piece.isTriangle)
        {
            glRectf(piece.rect.getX(), piece.rect.getY(), piece.rect.getRight(), piece.rect.getBottom());
            continue;
        }
        glBegin(GL_TRIANGLES);
        for (const juce::Point<float>& p : piece.triangle)
            glVertex2f(p.x, p.y);
        glEnd();
    }
    ScreenPass::End();
}

// Without an OpenGL pass (snapshots, views the toolkit draws alone) the same frame is painted
// here, so what the user sees never depends on the renderer.
void SampleMarker::PaintBackground(juce::Graphics& g)
{
    // Where an OpenGL pass draws the marker, painting here as well would lay the translucent
    // pieces down twice and make them denser.
    if (ScreenPass::HasOpenGLPass(*this) || getWidth() <= 0 || getHeight() <= 0)
        return;
    // A local list, as mFrame belongs to the OpenGL pass.
    std::vector<Piece> frame;
    BuildFrame(LineWidth(), frame);
    for (const Piece& piece : frame)
    {
        g.setColour(piece.colour);
        if (!piece.isTriangle)
        {
            g.fillRect(piece.rect);
            continue;
        }
        juce::Path path;
        path.addTriangle(piece.triangle[0], piece.triangle[1], piece.triangle[2]);
        g.fillPath(path);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
