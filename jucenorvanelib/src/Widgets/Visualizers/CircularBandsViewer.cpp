/*
 * Turns a set of band values into one closed, smooth curve around the centre, filled with a radial
 * gradient and outlined. The factory checks the description before building the view; afterwards a
 * value change or a new layout just sets the dirty flag and asks for a repaint. The next drawing
 * pass, OpenGL or plain JUCE, rebuilds the curve, its outline and the level if the flag is set,
 * then draws from those cached results. Both passes share one curve, kept in pixels with y
 * upwards.
 */
#include "Widgets/Visualizers/CircularBandsViewer.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "Graphics/OpenGLGraphicalUtility.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "Widgets/ScreenPass.h"

#include <CException.h>

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

namespace GLU = Graphics::OpenGLGraphicalUtility;

// Limits x to 0..1 before the conversion, since a float outside the byte range must not be cast.
// Ties round to even in the default rounding mode: 0.5 gives 127.5 and so 128.
juce::uint8 AlphaByte(float x)
{
    return x <= 0.0f ? 0 : (x >= 1.0f ? 255 : static_cast<juce::uint8>(std::nearbyint(x * 255.0f)));
}

} // namespace

CircularBandsViewer::CircularBandsViewer(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                                         std::size_t bands, juce::Colour colour)
    : SmartComponent(name), IViewControlledWithParamList(generator, parameters), mColour(colour), mBands(bands)
{
    SetOpenGLRendered(true);
    // Half a step, so that no band lies on the vertical axis at the start: 4 bands begin at π/4
    // and follow at 3π/4, 5π/4 and 7π/4.
    const auto first = static_cast<float>(std::numbers::pi / static_cast<double>(bands));
    for (std::size_t j = 0; j < bands; ++j)
        mAngles.push_back(first + static_cast<float>(j) * 6.2831855f / static_cast<float>(bands));
}

std::unique_ptr<CircularBandsViewer> CircularBandsViewer::Create(const rapidxml::xml_node<>& node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    const NodeAttributes a(node, shared);
    const double asked = a.Number("nb-bands", 0.0);
    // The range is tested before the cast because converting a negative, huge or NaN double to an
    // integer is undefined. Such input becomes 0 and is refused below with the "at least 4"
    // message; a fraction is cut off, so 3.9 counts as 3 and is refused too.
    const std::size_t bands = asked >= 0.0 && asked < 1e9 ? static_cast<std::size_t>(asked) : 0;
    if (bands <= 3)
        throw CException(name + ": You must have at least 4 bands", "widgets/CircularBandsViewer", __LINE__);
    if (bands > kMaxBands)
        throw CException(name + ": at most " + std::to_string(kMaxBands) + " bands", "widgets/CircularBandsViewer",
                         __LINE__);
    const NodeAttributes own(node, shared, true);
    const juce::Colour colour = own.Colour("curve-color").value_or(juce::Colour(0xffff0000));
    for (std::size_t i = 0; i < bands; ++i)
        parameters.mExpectedNames.push_back("Band" + std::to_string(i));
    // The check runs one way: a title that names no band is refused, such as "Band8" with 8 bands,
    // while a band without a parameter is accepted and drawn with value 0.
    for (const std::string& title : parameters.mAttributes.mParamNames)
        if (std::find(parameters.mExpectedNames.begin(), parameters.mExpectedNames.end(), title) ==
            parameters.mExpectedNames.end())
            throw CException(name + " : unsupported parameter " + title, "widgets/CircularBandsViewer", __LINE__);
    return std::make_unique<CircularBandsViewer>(name, parameters.mAttributes.mGenerator, parameters, bands, colour);
}

void CircularBandsViewer::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    // The id is ignored because one changed band alters the level and the neighbouring segments,
    // so the whole curve is rebuilt. The work waits for the next drawing pass, and several changes
    // before it cost one rebuild.
    mDirty = true;
    repaint();
}

void CircularBandsViewer::LayoutChildren()
{
    // The curve is stored in pixels, so a new size makes it stale just as a new value does. The id
    // passed here is a dummy.
    OnParamValueChanged(static_cast<std::uint32_t>(-1));
}

// Cubic ease in and out whose halves meet at 0.5: level 0.25 gives 0.0625, and level 0.75 gives f
// = -0.5 and so 0.9375.
float CircularBandsViewer::Opacity(float level)
{
    if (level < 0.5f)
        return 4.0f * level * level * level;
    const float f = 2.0f * level - 2.0f;
    return f * f * f / 2.0f + 1.0f;
}

void CircularBandsViewer::RebuildCurve()
{
    const auto n = static_cast<double>(mBands);
    // Handle length, as a fraction of the radius, with which a cubic Bézier follows a circular arc
    // of one band step: 4/3 · tan(step / 4). With 4 bands it is about 0.552, so equal values come
    // out as a near circle.
    const float k = static_cast<float>(std::tan(std::numbers::pi / (2.0 * n))) * 1.3333334f;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const juce::Point<float> centre(w / 2.0f, h / 2.0f);
    const float m = std::min(w, h);
    struct Knot
    {
        juce::Point<float> p, out, in;
    };
    std::vector<Knot> knots;
    float sum = 0.0f;
    for (std::size_t i = 0; i < mBands; ++i)
    {
        // A band no parameter names stays at its smallest radius.
        const std::uint32_t id = GetParamIdFromIdx(static_cast<int>(i));
        const float v = id == static_cast<std::uint32_t>(-1) ? 0.0f
                                                              : GetParameterController(static_cast<int>(id))->GetValue();
        sum += v;
        // A value of 0 keeps a small radius of 0.035 m and a value of 1 reaches 0.46 m, inside the
        // half size. With m = 200 that is 7 to 92 pixels.
        const float r = (0.425f * v + 0.035f) * m;
        const float a = mAngles[i];
        // With y upwards, angle 0 points straight down and growing angles turn towards the right.
        const juce::Point<float> p(centre.x + r * std::sin(a), centre.y - r * std::cos(a));
        // The derivative of the position by the angle. Both handles lie on this line, on opposite
        // sides of the knot, so the curve passes a band without a corner.
        const juce::Point<float> tangent(std::cos(a), std::sin(a));
        knots.push_back({p, p + tangent * (k * r), p - tangent * (k * r)});
    }
    // Eases out the average, so low values already show clearly: an average of 0.5 gives (-0.5)³ +
    // 1 = 0.875, and all bands at 0 give level 0, which makes fill and outline fully transparent.
    const float average = sum / static_cast<float>(mBands) - 1.0f;
    mLevel = average * average * average + 1.0f;
    std::vector<std::array<juce::Point<float>, 4>> segments;
    for (std::size_t i = 0; i < mBands; ++i)
    {
        const Knot& from = knots[i];
        // The modulo joins the last band to the first and closes the curve.
        const Knot& to = knots[(i + 1) % mBands];
        segments.push_back({from.p, from.out, to.in, to.p});
    }
    mCurve.clear();
    GLU::FlattenCubicSegments(segments, mCurve);
    mOutline.clear();
    const DeclarativeUI::NorvaneContext* context = GetRenderContext();
    GLU::StrokePolyline(mCurve, mOutline, 2.0f * (context != nullptr ? context->mRenderScale.load() : 1.0f));
    mDirty = false;
}

void CircularBandsViewer::RenderOpenGLWithinParentContext()
{
    using namespace juce::gl;
    // Returns before the rebuild, so the dirty flag survives until a context exists.
    if (GetRenderContext() == nullptr)
        return;
    if (mDirty)
        RebuildCurve();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Matches the curve's coordinates: pixels, with the origin at the bottom left.
    glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const float e = Opacity(mLevel);
    if (!mCurve.empty())
    {
        GLU::VertexList fan;
        for (const juce::Point<float>& p : mCurve)
            GLU::AppendVertex(fan, p);
        const juce::Point<float> centre(w / 2.0f, h / 2.0f);
        // The fan gives the shape and the disc gives the colour. The disc's radius is half the
        // smaller side, more than the 0.46 a band of 1 reaches.
        GLU::FillWithStencil(
            fan.data(), static_cast<int>(fan.size() / 2), 0, 0,
            [&] {
                GLU::DrawRingSector(40, mColour.withAlpha(AlphaByte(0.1f * e)), mColour.withAlpha(AlphaByte(0.8f * e)),
                                    centre, 0.0f, std::min(w, h) / 2.0f, 0.0f,
                                    static_cast<float>(2.0 * std::numbers::pi));
            },
            GL_TRIANGLE_FAN);
    }
    if (!mOutline.empty())
    {
        // The outline takes the level itself, not its eased opacity, and goes through the byte so
        // that it has the same alpha as the JUCE version.
        glColor4f(mColour.getFloatRed(), mColour.getFloatGreen(), mColour.getFloatBlue(),
                  static_cast<float>(AlphaByte(mLevel)) / 255.0f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, mOutline.data());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(mOutline.size() / 2));
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    // glPopMatrix acts on the current stack, so the projection stack is selected again before the
    // parent's matrix is restored.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

void CircularBandsViewer::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    if (ScreenPass::HasOpenGLPass(*this) || getWidth() <= 0 || getHeight() <= 0)
        return;
    if (mDirty)
        RebuildCurve();
    if (mCurve.empty())
        return;
    // The curve is kept with y upwards, as the OpenGL pass draws it.
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    juce::Path curve;
    // JUCE counts y downwards, so each point is mirrored with h - y.
    curve.startNewSubPath(mCurve.front().x, h - mCurve.front().y);
    for (const juce::Point<float>& p : mCurve)
        curve.lineTo(p.x, h - p.y);
    curve.closeSubPath();
    const float e = Opacity(mLevel);
    const juce::Point<float> centre(w / 2.0f, h / 2.0f);
    // The second point sets the gradient's radius, the same as that of the OpenGL disc.
    g.setGradientFill(juce::ColourGradient(mColour.withAlpha(AlphaByte(0.1f * e)), centre,
                                           mColour.withAlpha(AlphaByte(0.8f * e)),
                                           centre + juce::Point<float>(std::min(w, h) / 2.0f, 0.0f), true));
    g.fillPath(curve);
    g.setColour(mColour.withAlpha(AlphaByte(mLevel)));
    g.strokePath(curve, juce::PathStrokeType(2.0f));
}

} // namespace Norvane::JuceNorvaneLib::Widgets
