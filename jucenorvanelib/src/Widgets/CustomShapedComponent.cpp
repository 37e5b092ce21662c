/*
 * Builds an outline from a list of points and uses it both to paint the component and to report
 * its shape. The pixel points are divided by the component's size into mNormalisedPath once the
 * children are loaded, and each layout scales that path to the current size as mScaledPath, which
 * painting and the shape record read. Cubic corners are part of the normalised path and stretch
 * with the component, while the other rounding is applied after scaling and keeps its size. A
 * closed shape clips and fills its area; an open one is only a stroked line.
 */
#include "Widgets/CustomShapedComponent.h"

#include "DeclarativeUI/Builder/ControlNodes.h"
#include "DeclarativeUI/Builder/SShared.h"

#include <CException.h>
#include <XMLUtils.h>
#include <math/ArithmeticExpression.h>

#include <array>
#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr float kLargestFloat = std::numeric_limits<float>::max();

// The element's own attribute wins over the style's, and the fallback applies only when neither
// has it. The style may be null.
bool ReadBool(const rapidxml::xml_node<>& element, const rapidxml::xml_node<>* style, const char* name,
              const ConstantsHashMap& constants, bool fallback)
{
    const rapidxml::xml_attribute<>* attribute = element.first_attribute(name);
    if (!attribute && style)
        attribute = style->first_attribute(name);
    return attribute ? ParseXmlBoolWithConstants(attribute->value(), name, element.name(), constants) : fallback;
}

// The curve leaves the incoming edge at start and joins the outgoing edge at end; the two controls
// pull it towards the vertex.
struct Corner
{
    juce::Point<float> start, control1, control2, end;
};

// The cubic corner at c between its neighbours p and n, for right-angled outlines (below is larger
// y, right is larger x). Any other vertex keeps a sharp corner at the vertex itself.
Corner CubicCorner(juce::Point<float> p, juce::Point<float> c, juce::Point<float> n, float size)
{
    const float m = 0.45f * size;
    using P = juce::Point<float>;
    struct Case
    {
        bool applies;
        P start, control1, control2, end;
    };
    // Start lies on the side of p and end on the side of n, so each of the four corner shapes
    // appears twice, once per drawing direction. For p (0, 50), c (0, 0), n (100, 0) and size 10
    // the first case applies: start (0, 10), controls (0, 4.5) and (4.5, 0), end (10, 0). The
    // first match wins.
    const std::array<Case, 8> cases{{
        {p.y > c.y && n.x > c.x, {0, size}, {0, m}, {m, 0}, {size, 0}},
        {n.y > c.y && p.x > c.x, {size, 0}, {m, 0}, {0, m}, {0, size}},
        {p.x < c.x && n.y > c.y, {-size, 0}, {-m, 0}, {0, m}, {0, size}},
        {n.x < c.x && p.y > c.y, {0, size}, {0, m}, {-m, 0}, {-size, 0}},
        {n.x < c.x && p.y < c.y, {0, -size}, {0, -m}, {-m, 0}, {-size, 0}},
        {n.y < c.y && p.x < c.x, {-size, 0}, {-m, 0}, {0, -m}, {0, -size}},
        {p.x > c.x && n.y < c.y, {size, 0}, {m, 0}, {0, -m}, {0, -size}},
        {p.y < c.y && n.x > c.x, {0, -size}, {0, -m}, {m, 0}, {size, 0}},
    }};
    for (const Case& k : cases)
        if (k.applies)
            return {c + k.start, c + k.control1, c + k.control2, c + k.end};
    return {c, c, c, c};
}

} // namespace

// Takes the points unchecked. Create ensures that there are at least two, which
// UpdateAfterChildrenLoading relies on when it reads the first.
CustomShapedComponent::CustomShapedComponent(const std::string& name, std::vector<juce::Point<float>> points,
                                             const CustomShapeOptions& options)
    : SmartComponent(name), mPoints(std::move(points)), mOptions(options)
{
}

std::unique_ptr<CustomShapedComponent> CustomShapedComponent::Create(const rapidxml::xml_node<>& element,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&element);
    const ConstantsHashMap& constants = shared.GetNumericConstants();
    CustomShapeOptions options;
    // Read before the points are counted, because a closed outline needs one more than an open
    // line.
    options.closed = ReadBool(element, style, "closed-shape", constants, true);
    std::vector<juce::Point<float>> points;
    // Control nodes (<for>, <if>, ...) may generate the points; a loop's numbers reach their expressions.
    DeclarativeUI::ProcessChildNodes(
        element, shared, "point",
        [&](const rapidxml::xml_node<>& point) {
            points.emplace_back(
                XMLUtils::GetRequiredAttributeValue<float>("x", &point, nullptr, constants, kLargestFloat, name),
                XMLUtils::GetRequiredAttributeValue<float>("y", &point, nullptr, constants, kLargestFloat, name));
        },
        DeclarativeUI::kMirrorNumericValues);
    if (points.size() < 2 || (options.closed && points.size() < 3))
        NORVANE_THROW("CustomShapedComponent " + name + " needs at least 2 points to be drawn, 3 points if closed");
    // A closed outline has no ends, so its "end-cap-style" is not even read.
    if (!options.closed)
    {
        const std::string cap = XMLUtils::GetStringAttribute(shared, "end-cap-style", &element, style, "");
        static const std::array<std::pair<const char*, juce::PathStrokeType::EndCapStyle>, 3> kCaps{{
            {"butt", juce::PathStrokeType::butt},
            {"square", juce::PathStrokeType::square},
            {"rounded", juce::PathStrokeType::rounded},
        }};
        const auto found = std::find_if(kCaps.begin(), kCaps.end(), [&](const auto& c) { return cap == c.first; });
        // An empty value means that the attribute was not given and keeps the default cap; other
        // unknown names are refused.
        if (!cap.empty() && found == kCaps.end())
            NORVANE_THROW("CustomShapedComponent " + name + " has invalid end-cap-style : " + cap);
        if (found != kCaps.end())
            options.endCap = found->second;
    }
    options.cubicRoundedCorners = ReadBool(element, style, "cubic-rounded-corners", constants, false);
    return std::make_unique<CustomShapedComponent>(name, std::move(points), options);
}

void CustomShapedComponent::UpdateAfterChildrenLoading()
{
    // Without a size the points can't be normalised: the division below would be by zero.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    const float corner = CornerSize();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // In a 200x100 component the point (50, 25) becomes (0.25, 0.25).
    const auto norm = [&](juce::Point<float> p) { return juce::Point<float>(p.x / w, p.y / h); };
    mNormalisedPath.clear();
    const std::size_t count = mPoints.size();
    if (corner > 0.0f && mOptions.cubicRoundedCorners)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            const juce::Point<float> c = mPoints[i];
            // The neighbours wrap around: with 4 points, the first one's predecessor is (0 + 4 -
            // 1) % 4 = 3. Adding count first keeps the unsigned index from going below zero.
            const Corner k = CubicCorner(mPoints[(i + count - 1) % count], c, mPoints[(i + 1) % count], corner);
            // The ends of an open line have only one real neighbour, so they stay plain points
            // without a curve.
            const bool openEnd = !mOptions.closed && (i == 0 || i == count - 1);
            // A closed outline starts where its first corner begins, so closing the path draws the
            // last edge from the final corner's end to that point.
            if (i == 0)
                mNormalisedPath.startNewSubPath(norm(mOptions.closed ? k.start : c));
            else
                mNormalisedPath.lineTo(norm(openEnd ? c : k.start));
            if (!openEnd)
                mNormalisedPath.cubicTo(norm(k.control1), norm(k.control2), norm(k.end));
        }
    }
    else
    {
        // The vertices stay sharp here; LayoutChildren rounds them if a corner size is set.
        mNormalisedPath.startNewSubPath(norm(mPoints.front()));
        for (std::size_t i = 1; i < count; ++i)
            mNormalisedPath.lineTo(norm(mPoints[i]));
    }
    if (mOptions.closed)
        mNormalisedPath.closeSubPath();
    // Refreshes mScaledPath, which would otherwise still hold the previous outline.
    LayoutChildren();
}

void CustomShapedComponent::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Starting from the normalised path each time keeps scaling and rounding from piling up over
    // repeated layouts.
    mScaledPath.clear();
    if (getWidth() > 0 && getHeight() > 0)
        mScaledPath.addPath(mNormalisedPath, juce::AffineTransform::scale(static_cast<float>(getWidth()),
                                                                           static_cast<float>(getHeight())));
    // Rounded after scaling, because an uneven stretch would distort the corners.
    if (const float corner = CornerSize(); corner > 0.0f && !mOptions.cubicRoundedCorners)
        mScaledPath = mScaledPath.createPathWithRoundedCorners(corner);
    RepaintPaintingBounds();
}

float CustomShapedComponent::BorderThickness() const
{
    if (!GetBorderOn())
        return 0.0f;
    return GetBorder().GetScaledThickness(); // raised to 0.1 when positive and thinner
}

// A closed shape reports its filled outline. An open line reports the area its stroke covers, with
// the same joints and caps as the painted one, or an empty record when it has no border thickness.
Graphics::ShapeRecord CustomShapedComponent::GetShapeRecord() const
{
    Graphics::ShapeRecord shape;
    if (mOptions.closed)
    {
        shape.kind = Graphics::ShapeRecord::Path;
        shape.path = mScaledPath;
        shape.area = mScaledPath.getBounds();
        return shape;
    }
    const float thickness = BorderThickness();
    if (thickness <= 0.0f)
        return shape;
    juce::PathStrokeType(std::max(thickness, 0.1f), juce::PathStrokeType::mitered, mOptions.endCap)
        .createStrokedPath(shape.path, mScaledPath);
    shape.kind = Graphics::ShapeRecord::Path;
    shape.area = shape.path.getBounds();
    return shape;
}

Graphics::ShapeRecord CustomShapedComponent::GetInnerShapeRecord() const
{
    // An open line encloses no area, so it has no inner shape.
    if (!mOptions.closed)
        return {};
    return SmartComponent::GetInnerShapeRecord();
}

void CustomShapedComponent::PaintBackground(juce::Graphics& g)
{
    const juce::Rectangle<float> local = getLocalBounds().toFloat();
    if (mOptions.closed)
    {
        g.reduceClipRegion(mScaledPath); // kept for the rest of the widget's painting
        if (const juce::Colour fill = GetBackground().GetColour(); fill.getAlpha() != 0)
        {
            g.setColour(fill);
            g.fillRect(local);
        }
    }
    // A closed shape with a border of 3 is stroked 6 wide, which leaves 3 visible inside the
    // outline; an open line is stroked at its plain thickness.
    if (const juce::Colour stroke = GetBorder().GetColour(); stroke.getAlpha() != 0)
    {
        // The clip hides the outer half of a closed outline's stroke.
        const float thickness = BorderThickness() * (mOptions.closed ? 2.0f : 1.0f);
        g.setColour(stroke);
        g.strokePath(mScaledPath, juce::PathStrokeType(thickness, juce::PathStrokeType::mitered, mOptions.endCap));
    }
    // The text as every drawable paints it: not at all while "text-display" is off.
    PaintTextLayer(g);
    // Painted last, so it tints the background, border and text together. An open line is left out
    // because no clip was set for it, and the fill would cover the whole rectangle.
    if (const juce::Colour fill = GetForeground().GetColour(); mOptions.closed && fill.getAlpha() != 0)
    {
        g.setColour(fill);
        g.fillRect(local);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
