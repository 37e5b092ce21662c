/*
 * Turns a shape value and a shape index, both read from parameters, into cached curve geometry,
 * and draws that cache through OpenGL or through the toolkit's painting. Parameter and layout
 * changes only set a dirty flag; the next paint, OpenGL pass or GetCurvePoints call rebuilds the
 * points, outline strip and fill polygon together. Subclasses supply the zero line, the amplitude
 * and the value at each position, so layout has to run before the geometry means anything.
 * Dragging never touches the curve directly: it writes a separate parameter, and the drawing
 * follows only parameter change notifications.
 */
#include "Widgets/Screens/IShapeScreen.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Graphics/NDrawable.h"
#include "Graphics/OpenGLGraphicalUtility.h"
#include "Widgets/ScreenPass.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace OpenGL = Graphics::OpenGLGraphicalUtility;

namespace {

constexpr const char* kSource = "widgets/IShapeScreen";

// The comma-separated indexes, empty pieces dropped, each read as leading digits (0 without any).
std::vector<int> ParseOrder(const std::string& text)
{
    // "2,,0" gives {2, 0}: the first piece ends at 1, the empty one at 2 is skipped, and the last
    // ends at the text's size because min replaces npos. The following start, 5, is past the size
    // 4 and ends the loop.
    std::vector<int> order;
    std::size_t start = 0;
    while (start <= text.size())
    {
        const std::size_t end = std::min(text.find(',', start), text.size());
        if (end > start)
            order.push_back(static_cast<int>(std::strtol(text.substr(start, end - start).c_str(), nullptr, 10)));
        start = end + 1;
    }
    return order;
}

} // namespace

DeclarativeUI::ParamAttributesWithExpectedNames IShapeScreen::ReadParameters(const rapidxml::xml_node<>& node,
                                                                           const std::string& name,
                                                                           DeclarativeUI::SShared& shared)
{
    // The order of these names must match the Role enum, whose values index the id list built from
    // them.
    return {DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param"),
            {"env-type", "env-param", "env-param-cont"}};
}

IShapeScreen::IShapeScreen(const std::string& name, DeclarativeUI::SShared& shared,
                           const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                           const rapidxml::xml_node<>& node, const Look& look)
    : SmartComponent(name), IViewControlledWithParamList(parameters.mAttributes.mGenerator, parameters), mLook(look),
      mRoleIds(IdsByRole(parameters))
{
    const NodeAttributes a(node, shared);
    if (a.Has("shape-order"))
    {
        // The count is checked before anything uses the list; text such as "," parses to nothing
        // and is refused, as UpdateAfterChildrenLoading takes front() of it.
        mShapeOrder = ParseOrder(a.Text("shape-order", ""));
        if (mShapeOrder.empty() || mShapeOrder.size() > look.shapeCount)
            throw CException(std::string(look.errorPrefix) + " should declare at most " + std::to_string(look.shapeCount)
                                 + " shape indexes separated by ',' in the shape-order attribute",
                             kSource, __LINE__);
    }
    else
    {
        // Without the attribute the list is the identity: a shape count of 4 gives 0, 1, 2, 3, so
        // the parameter's index is the shape index.
        for (std::size_t i = 0; i < look.shapeCount; ++i)
            mShapeOrder.push_back(static_cast<int>(i));
    }
    SetOpenGLRendered(true);
}

IShapeScreen::~IShapeScreen()
{
    // A screen taken away mid-drag gives the pointer back; no release will reach it.
    if (mDragging)
        juce::Desktop::getInstance().getMainMouseSource().enableUnboundedMouseMovement(false);
}

void IShapeScreen::UpdateAfterChildrenLoading()
{
    // Initial values go through the ordinary change handler. The drag parameter is left out
    // because its value is not drawn.
    for (const std::size_t role : {kType, kParam})
        if (RoleId(role) != kNoParam)
            OnParamValueChanged(RoleId(role));
    // Without a type parameter the first entry of the order is the shape shown.
    if (RoleId(kType) == kNoParam)
    {
        mShapeIndex = static_cast<std::uint32_t>(mShapeOrder.front());
        PlaceCurve(static_cast<float>(getHeight()));
    }
    mCurveDirty = true;
}

void IShapeScreen::LayoutChildren()
{
    PlaceCurve(static_cast<float>(getHeight()));
    // The margin is at least one pixel, which keeps the first and last columns outside the curve
    // and therefore on the zero line.
    mHorizontalMargin = std::max(1.0f, 3.0f * GetScale());
    mCurveWidth = static_cast<float>(getWidth()) - 2.0f * mHorizontalMargin;
    mCurveDirty = true;
}

void IShapeScreen::OnParamValueChanged(std::uint32_t paramId)
{
    // RoleId gives kNoParam for an unbound role, so without this test such an id would match that
    // role below and a controller would be requested for it.
    if (paramId == kNoParam)
        return;
    if (paramId == RoleId(kParam))
    {
        const float v = GetParameterController(static_cast<int>(paramId))->GetValue();
        if (v != mShapeParamValue)
        {
            mShapeParamValue = v;
            mCurveDirty = true;
        }
        return;
    }
    if (paramId == RoleId(kType))
    {
        // The index selects an entry of the order, not a shape: with {2, 0}, index 1 shows shape
        // 0.
        const int k = GetParameterController(static_cast<int>(paramId))->GetDiscreteIndex();
        // A value index past the list shows the flat line of an index without a shape.
        const std::uint32_t shape = k >= 0 && static_cast<std::size_t>(k) < mShapeOrder.size()
                                        ? static_cast<std::uint32_t>(mShapeOrder[static_cast<std::size_t>(k)])
                                        : 0xFFFFFFFFu;
        if (shape != mShapeIndex)
        {
            mShapeIndex = shape;
            mCurveDirty = true;
            // Placement is virtual and may depend on the shape, so mShapeIndex has to be set
            // first.
            PlaceCurve(static_cast<float>(getHeight()));
        }
    }
    if (mCurveDirty)
    {
        TriggerOpenGLRepaint();
        repaint();
    }
}

const std::vector<juce::Point<float>>& IShapeScreen::GetCurvePoints()
{
    if (mCurveDirty)
        Rebuild();
    return mPoints;
}

void IShapeScreen::Rebuild()
{
    PrepareShape();
    const int w = getWidth();
    mPoints.clear();
    // Both edges are included, giving width + 1 points. At width 200 and scale 1 the margin is 3
    // and the curve width 194, so column 100 evaluates t = 97 / 194 = 0.5. The width test also
    // prevents a division by zero when the margins use up the screen.
    for (int column = 0; column <= w; ++column)
    {
        const auto x = static_cast<float>(column);
        float v = 0.0f;
        if (x >= mHorizontalMargin && x <= mHorizontalMargin + mCurveWidth && mCurveWidth > 0.0f)
            v = ValueAt((x - mHorizontalMargin) / mCurveWidth, x);
        // A shape that is no number at a column (a division by a zero ramp) lies on the zero line.
        mPoints.emplace_back(x, (std::isfinite(v) ? v : 0.0f) * mAmplitude + mBaseline);
    }
    mOutlineStrip.clear();
    OpenGL::StrokePolyline(mPoints, mOutlineStrip, 3.0f * GetScale());
    mFillPolygon.clear();
    for (const auto& p : mPoints)
        OpenGL::AppendVertex(mFillPolygon, p);
    // The last point already lies on the zero line at the right edge, so this corner closes the
    // area along that line.
    OpenGL::AppendVertex(mFillPolygon, {0.0f, mBaseline});
    mCurveDirty = false;
}

bool IShapeScreen::HasOpenGLPass() const
{
    return ScreenPass::HasOpenGLPass(*this);
}

juce::Colour IShapeScreen::FillColour()
{
    return GetCurrentDrawable().GetForeground().GetColour();
}

void IShapeScreen::PaintBackground(juce::Graphics& g)
{
    // Skipped while the OpenGL pass draws the curve, which would otherwise appear twice.
    if (HasOpenGLPass() || getWidth() <= 0 || getHeight() <= 0)
        return;
    const std::vector<juce::Point<float>>& points = GetCurvePoints();
    const float h = static_cast<float>(getHeight());
    const juce::Colour c = FillColour();
    juce::Path curve;
    curve.startNewSubPath(points.front().x, h - points.front().y);
    for (const auto& p : points)
        curve.lineTo(p.x, h - p.y);
    juce::Path fill(curve);
    fill.lineTo(0.0f, h - mBaseline);
    fill.closeSubPath();
    const float top = h - (mBaseline + mAmplitude);
    g.saveState();
    // Clipping at the zero line leaves parts of the curve below it with an outline but no fill.
    g.reduceClipRegion(0, 0, getWidth(), static_cast<int>(std::ceil(h - mBaseline)));
    g.setGradientFill(juce::ColourGradient(c.withAlpha(mLook.fillAlpha * c.getFloatAlpha()), 0.0f, top,
                                           c.withAlpha(0.0f), 0.0f, h - mBaseline, false));
    g.fillPath(fill);
    g.restoreState();
    g.setColour(c);
    g.strokePath(curve, juce::PathStrokeType(3.0f * GetScale()));
}

void IShapeScreen::RenderOpenGLWithinParentContext()
{
    using namespace juce::gl;
    if (!HasOpenGLPass())
        return;
    if (mCurveDirty)
        Rebuild();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const juce::Colour c = FillColour();
    ScreenPass::Begin(*this, w, h);
    if (!mFillPolygon.empty())
    {
        const float top = mBaseline + mAmplitude;
        // The area under a curve need not be convex, so its fan goes through the stencil and the
        // quad supplies the gradient. Vertices are pairs of floats, hence the halved size.
        OpenGL::FillWithStencil(mFillPolygon.data(), static_cast<int>(mFillPolygon.size() / 2), 0, 0, [&] {
            glBegin(GL_QUADS);
            glColor4f(c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), mLook.fillAlpha);
            glVertex2f(0.0f, top);
            glVertex2f(w, top);
            glColor4f(c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), 0.0f);
            glVertex2f(w, mBaseline);
            glVertex2f(0.0f, mBaseline);
            glEnd();
        }, GL_TRIANGLE_FAN);
    }
    glColor4f(c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha());
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, mOutlineStrip.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(mOutlineStrip.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
    ScreenPass::End();
}

void IShapeScreen::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("IShapeScreen::mouseDown", [&] {
        mLastMousePos = e.getPosition();
        mDragging = true;
        e.source.enableUnboundedMouseMovement(true, false);
    });
}

void IShapeScreen::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("IShapeScreen::mouseDrag", [&] {
        const std::uint32_t id = RoleId(kParamCont);
        if (!mDragging || id == kNoParam)
            return;
        // Movement is measured from the previous event, upwards positive: 60 pixels up adds 0.1.
        // As each step starts from the clamped current value, reversing at an end of the range
        // takes effect at once.
        const float delta = static_cast<float>(mLastMousePos.y - e.getPosition().y) / kDragPixels;
        mLastMousePos = e.getPosition();
        if (delta == 0.0f)
            return;
        DeclarativeUI::IParameterController* controller = GetParameterController(static_cast<int>(id));
        // The gesture opens on the first vertical movement, so a plain click creates none, and
        // later events of the drag reuse it.
        if (mGesture == nullptr)
            mGesture = std::make_unique<EditGesture>(*controller);
        SetParamValueById(static_cast<int>(id), true, std::clamp(controller->GetValue() + delta, 0.0f, 1.0f));
    });
}

void IShapeScreen::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("IShapeScreen::mouseUp", [&] {
        // The flag is copied before being cleared, so a release without a preceding press skips
        // the cursor handling. The gesture ends in either case.
        const bool dragging = mDragging;
        mDragging = false;
        mGesture.reset();
        if (dragging)
            EndHiddenCursorDrag(e, {}, false);
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
