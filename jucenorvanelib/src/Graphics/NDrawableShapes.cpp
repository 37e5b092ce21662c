// The geometry of the composite drawable: shape, inner shape and border path, and the layers
// painted from them.
#include "Graphics/NDrawable.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Graphics {

namespace {

// Bits of a Sides value; together they make 15, the AllSides constant. The same bits describe
// bordered sides and rounded corners.
constexpr Sides kTop = 1;
constexpr Sides kBottom = 2;
constexpr Sides kLeft = 4;
constexpr Sides kRight = 8;
constexpr float kControl = 0.45f; // control points lie this fraction of the radius from the corner

struct CornerFlags
{
    bool topLeft, topRight, bottomLeft, bottomRight;
};

// A corner is rounded when either of the sides meeting there is in the set. 1 (top) rounds the two
// top corners; 5 (top and left) rounds every corner but the bottom right.
CornerFlags FlagsOf(Sides corners)
{
    return {(corners & (kTop | kLeft)) != 0, (corners & (kTop | kRight)) != 0, (corners & (kBottom | kLeft)) != 0,
            (corners & (kBottom | kRight)) != 0};
}

void AddRoundedRectangle(juce::Path& path, juce::Rectangle<float> r, float size, CornerFlags c)
{
    path.addRoundedRectangle(r.getX(), r.getY(), r.getWidth(), r.getHeight(), size, size, c.topLeft, c.topRight,
                             c.bottomLeft, c.bottomRight);
}

ShapeRecord PathShape(juce::Path path, juce::Rectangle<float> area)
{
    ShapeRecord shape;
    shape.kind = ShapeRecord::Path;
    // Falls back to the path's bounds when the given area has no width or height. This has to be
    // read before the path is moved away on the next line.
    shape.area = area.getWidth() > 0 && area.getHeight() > 0 ? area : path.getBounds();
    shape.path = std::move(path);
    return shape;
}

} // namespace

float NDrawable::BorderThicknessIfOn() const
{
    return GetBorderOn() ? mBorder.GetScaledThickness() : 0.0f;
}

bool NDrawable::BorderSidesSetEmpty() const
{
    // An unset choice resolves to AllSides and so does not count as empty; only a stored 0 does.
    return FindSetter(&NDrawable::mBorderSides) != nullptr && GetBorderSides() == 0;
}

ShapeRecord NDrawable::GetShapeIn(std::optional<juce::Rectangle<float>> area) const
{
    const juce::Rectangle<float> r = area.value_or(GetDrawingRectangle());
    float size = GetScaledCornerSize();
    const Sides corners = GetRoundedCorners();
    const float o = GetScaledBorderOffset();
    // With an offset of 2, a 100 by 50 rectangle at the origin becomes 96 by 46 at (2, 2). The
    // size stops at zero when the offset takes up more than the rectangle has.
    const juce::Rectangle<float> inset(r.getX() + o, r.getY() + o, std::max(0.0f, r.getWidth() - 2 * o),
                                       std::max(0.0f, r.getHeight() - 2 * o));
    if (corners == 0 || size <= 0.0f)
        return ShapeRecord::ForRectangle(inset);
    // Adapts the radius to the inset and to a visible border: size 10, offset 2 and thickness 3
    // give 10 - 2 + 3 = 11. Without a visible border the radius stays as set.
    if (GetBorderOn() && !BorderSidesSetEmpty() && !mBorder.IsInvisible())
        size = std::max(0.0f, size - o + mBorder.GetScaledThickness());
    juce::Path path;
    AddRoundedRectangle(path, inset, size, FlagsOf(corners));
    // The record's area is the full rectangle r, not the inset one, so take the path's bounds
    // where the real outline matters.
    return PathShape(std::move(path), r);
}

ShapeRecord NDrawable::GetInnerShapeRecord() const
{
    const float t = BorderThicknessIfOn();
    // Calls the virtual GetShapeRecord, so a subclass with another outline gets its own shape
    // inset.
    ShapeRecord shape = GetShapeRecord();
    if (t == 0.0f)
        return shape;
    // Shapes without a path are described by their area alone, so moving its edges in by t is
    // enough.
    if (shape.kind != ShapeRecord::Path)
    {
        const juce::Rectangle<float> a = shape.area;
        shape.area = {a.getX() + t, a.getY() + t, std::max(0.0f, a.getWidth() - 2 * t),
                      std::max(0.0f, a.getHeight() - 2 * t)};
        return shape;
    }
    // A path is scaled and then shifted by t. At the origin, a width of 100 with t = 5 scales by
    // 0.9 and ends up spanning 5 to 95. The lower limit of 1 keeps an empty path from causing a
    // division by zero.
    const juce::Rectangle<float> bounds = shape.path.getBounds();
    const float sx = 1.0f - 2 * t / std::max(1.0f, bounds.getWidth());
    const float sy = 1.0f - 2 * t / std::max(1.0f, bounds.getHeight());
    shape.path.applyTransform(juce::AffineTransform::scale(sx, sy).translated(t, t));
    shape.area = shape.path.getBounds();
    return shape;
}

ShapeRecord NDrawable::GetBorderPath(std::optional<float> thickness, std::optional<juce::Rectangle<float>> area) const
{
    const juce::Rectangle<float> r = area.value_or(GetDrawingRectangle());
    const float radius = GetScaledCornerSize();
    const Sides corners = GetRoundedCorners();
    const float d = thickness.value_or(mBorder.GetScaledThickness());
    // The line runs half a thickness inside the rectangle, so the stroke's outer edge meets the
    // rectangle's edge. With thickness 4 on a 100 wide rectangle at 0, left is 2, right is 98 and
    // the stroke covers 0 to 4 and 96 to 100.
    const float left = r.getX() + d / 2;
    const float top = r.getY() + d / 2;
    const float width = std::max(0.0f, r.getWidth() - d);
    const float height = std::max(0.0f, r.getHeight() - d);
    const float right = left + width;
    const float bottom = top + height;
    const Sides sides = GetBorderSides();
    juce::Path path;
    // The full set is drawn as one closed figure, so the start and end are properly joined. The
    // code below handles a partial set and leaves its sub-paths open.
    if (FindSetter(&NDrawable::mBorderSides) == nullptr || sides == AllSides)
    {
        if (corners != 0)
            AddRoundedRectangle(path, {left, top, width, height}, radius, FlagsOf(corners));
        else
            path.addRectangle(left, top, width, height);
        return PathShape(std::move(path), r);
    }

    const bool drawTop = (sides & kTop) != 0;
    const bool drawRight = (sides & kRight) != 0;
    const bool drawBottom = (sides & kBottom) != 0;
    const bool drawLeft = (sides & kLeft) != 0;
    const CornerFlags curved = corners != 0 ? FlagsOf(corners) : CornerFlags{false, false, false, false};
    // Limits the radius to half of each dimension, so the curves at the two ends of a side cannot
    // overlap.
    const float rx = std::min(radius, width / 2);
    const float ry = std::min(radius, height / 2);
    const float outerRight = right + d / 2;
    const float outerBottom = bottom + d / 2;
    // Sides are added clockwise: top, right, bottom, left. Each continues the current sub-path if
    // the side before it was drawn and otherwise starts a new one, so this order must not change.
    if (drawTop)
    {
        // An end at a rounded corner stops where the curve begins, an end at a drawn neighbour
        // stops on that side's centre line, and a free end runs to the outer edge. For top alone
        // with thickness 4 and square corners on a 100 wide rectangle, the line goes from 0 to 100
        // at y = 2.
        path.startNewSubPath(curved.topLeft ? left + rx : drawLeft ? left : r.getX(), top);
        path.lineTo(curved.topRight ? right - rx : drawRight ? right : outerRight, top);
        // The curve belongs to the side that comes first and is added only if the next side is
        // drawn too. With the top alone, the line simply ends at right - rx.
        if (curved.topRight && drawRight)
            path.cubicTo(right - kControl * rx, top, right, top + kControl * ry, right, top + ry);
    }
    if (drawRight)
    {
        const juce::Point<float> from(right, curved.topRight ? top + ry : drawTop ? top : r.getY());
        if (drawTop)
            path.lineTo(from);
        else
            path.startNewSubPath(from);
        path.lineTo(right, curved.bottomRight ? bottom - ry : drawBottom ? bottom : outerBottom);
        if (curved.bottomRight && drawBottom)
            path.cubicTo(right, bottom - kControl * ry, right - kControl * rx, bottom, right - rx, bottom);
    }
    if (drawBottom)
    {
        const juce::Point<float> from(curved.bottomRight ? right - rx : drawRight ? right : outerRight, bottom);
        if (drawRight)
            path.lineTo(from);
        else
            path.startNewSubPath(from);
        path.lineTo(curved.bottomLeft ? left + rx : drawLeft ? left : r.getX(), bottom);
        if (curved.bottomLeft && drawLeft)
            path.cubicTo(left + kControl * rx, bottom, left, bottom - kControl * ry, left, bottom - ry);
    }
    if (drawLeft)
    {
        const juce::Point<float> from(left, curved.bottomLeft ? bottom - ry : drawBottom ? bottom : outerBottom);
        if (drawBottom)
            path.lineTo(from);
        else
            path.startNewSubPath(from);
        path.lineTo(left, curved.topLeft ? top + ry : drawTop ? top : r.getY());
        // Ends where a rounded top side started. The two meet there without being one sub-path.
        if (curved.topLeft && drawTop)
            path.cubicTo(left, top + kControl * ry, left + kControl * rx, top, left + rx, top);
    }
    return PathShape(std::move(path), r);
}

void NDrawable::PaintTextLayer(juce::Graphics& g)
{
    if (!GetTextDisplay() || mText.IsInvisible())
        return;
    const juce::Point<float> origin = GetDrawingRectangle().getPosition();
    if (origin.x == 0.0f && origin.y == 0.0f)
    {
        mText.Draw(g);
        return;
    }
    // Restores the context on leaving, so the shift applies to the text and not to the border and
    // foreground that Draw paints afterwards.
    juce::Graphics::ScopedSaveState state(g);
    g.addTransform(juce::AffineTransform::translation(origin));
    mText.Draw(g);
}

void NDrawable::PaintBorderLayer(juce::Graphics& g) const
{
    // An empty set of sides is tested here because GetBorderPath would return an empty path for
    // it.
    if (!GetBorderOn() || BorderSidesSetEmpty() || mBorder.IsInvisible())
        return;
    mBorder.StrokeShape(g, GetBorderPath());
}

void NDrawable::FillShape(juce::Graphics& g, juce::Colour colour) const
{
    if (colour.getAlpha() == 0)
        return;
    g.setColour(colour);
    // Uses NDrawable's own shape, as Draw does, so a subclass's outline does not affect the fill.
    const ShapeRecord shape = NDrawable::GetShapeIn(std::nullopt);
    if (shape.kind == ShapeRecord::Rectangle)
        g.fillRect(shape.area);
    else if (shape.kind == ShapeRecord::Ellipse)
        g.fillEllipse(shape.area);
    else if (!shape.path.isEmpty())
        g.fillPath(shape.path);
}

void NDrawable::DrawBorder(juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area, float thickness) const
{
    StrokeDrawable stroke;
    // The temporary stroke inherits from the border part whatever is not written below. It lives
    // only for this call, so the link cannot outlast mBorder.
    stroke.SetParent(const_cast<StrokeDrawable*>(&mBorder)); // read only: the chain is walked, never written
    stroke.WriteColour(colour);
    // The thickness comes in already scaled, so it is divided before being stored: 6 at a scale of
    // 2 is stored as 3. GetBorderPath below takes the scaled value as it is.
    stroke.WriteThickness(thickness / stroke.GetScaleFactor());
    const bool useArea = area.getWidth() > 0 && area.getHeight() > 0;
    stroke.StrokeShape(g, GetBorderPath(thickness, useArea ? std::optional(area) : std::nullopt));
}

} // namespace Norvane::JuceNorvaneLib::Graphics
