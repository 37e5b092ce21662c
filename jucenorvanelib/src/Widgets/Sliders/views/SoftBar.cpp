// The bar view: its attributes, slots, hover zones and painting.

#include "Widgets/Sliders/views/SoftBar.h"

#include "CException.h"
#include "CLog.h"
#include "CSingleton.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "Graphics/Gradient.h"
#include "Graphics/GradientFiller.h"
#include "Widgets/Sliders/SliderAttributeReader.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

// Maps 0..1 onto a byte by rounding, so 0.5 gives 127.5 and then 128. The two early returns pin
// values outside the range, which would otherwise wrap in the cast: 1.2 would round to 306.
juce::uint8 AlphaByte(float a)
{
    if (a <= 0.0f)
        return 0;
    if (a >= 1.0f)
        return 255;
    return static_cast<juce::uint8>(std::lround(a * 255.0f));
}

constexpr const char* kSoftBarSource = "jucenorvanelib/src/widgets/sliders/views/SoftBar";

} // namespace

// The match is exact and case-sensitive. The three results double as indices into the word table
// of the getter in GetAttributesMap, so the enum values and that table must keep the same order.
// The context is a prefix for the message: the tag when reading a description, the attribute's key
// when set through the map.
int SoftBar::ParseShadowPosition(const std::string& word, const std::string& context)
{
    if (word == "all")
        return kShadowAll;
    if (word == "foreground")
        return kShadowForeground;
    if (word == "background")
        return kShadowBackground;
    throw CException(context + ": unknown shadow position : '" + word + "'", kSoftBarSource, __LINE__);
}

SoftBar::SoftBar(const std::string& name, const ISliderAttribute& attributes,
                 DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& paramIds)
    : ISlider(name, attributes, generator, paramIds)
{
}

void SoftBar::SetSpecificAttributes(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared)
{
    // Most reads below pass the member's present value as the default, so an absent attribute
    // leaves it as it was. The two shadow positions differ: they fall back to "all".
    const SliderAttributeReader r(node, shared);
    // An inner size (pixels, or 1 for the whole side) or a margin kept on each side of the track,
    // never both; 0 is neither. A margin is stored negative and becomes a fraction once the bar
    // knows its size.
    const std::string name = getName().toStdString();
    // Works for one side at a time and touches the member only when one of the two values is
    // non-zero. A margin of 4 is stored as -8, the total taken from both ends; on a 100 px side
    // ToFraction later turns that into 92 px and so 0.92.
    const auto readSide = [&](const char* innerName, const char* marginName, float& inner) {
        const float size = r.Float(innerName, 0.0f);
        const int margin = r.Int(marginName, 0);
        if (size != 0.0f && margin != 0)
            throw CException(std::string("Can't have both ") + innerName + " and " + marginName + " for slider " + name,
                             kSoftBarSource, __LINE__);
        if (size != 0.0f)
            inner = size;
        else if (margin != 0)
            inner = -2.0f * static_cast<float>(margin);
    };
    readSide("inner-width", "margin-width", mInnerWidth);
    readSide("inner-height", "margin-height", mInnerHeight);
    mBipolar = r.Bool("bipolar", mBipolar);
    mBarHoverColor = r.Colour("bar-hover-color", mBarHoverColor);
    mCenterColor = r.Colour("center-color", mCenterColor);
    mInnerCenter = r.Bool("inner-center", mInnerCenter);
    mCenterThickness = r.Float("center-thickness", mCenterThickness);
    mFullPosition = r.Bool("full-position", mFullPosition);
    mBorderHoverColor = r.Colour("border-hover-color", mBorderHoverColor);
    mHoverBehavior = r.Int("hover-behavior", mHoverBehavior);
    mReverseBarDrawing = r.Bool("reverse-bar-drawing", mReverseBarDrawing);
    mMarkerSize = r.Float("marker-size", mMarkerSize);
    mMainParamHandleSize = r.Float("main-param-handle-size", mMainParamHandleSize);
    mSpanThickness = r.Float("span-thickness", mSpanThickness);
    mSpanGap = r.Float("span-gap", mSpanGap);
    mBipolarEqualThickness = r.Bool("bipolar-equal-thickness", mBipolarEqualThickness);
    mInnerShadowPosition = ParseShadowPosition(r.Text("bar-inner-shadow-position", "all"), r.Tag());
    mDropShadowPosition = ParseShadowPosition(r.Text("bar-drop-shadow-position", "all"), r.Tag());
    Graphics::ShadowEffect::InitFromXML(mInnerShadow, node, r.Style(), shared, "bar-inner-");
    Graphics::ShadowEffect::InitFromXML(mDropShadow, node, r.Style(), shared, "bar-drop-");
}

const DeclarativeUI::AttributesMap& SoftBar::GetAttributesMap() const
{
    // Built once, on the first call, and shared by every softbar after that. The entries hold
    // member pointers instead of addresses inside this instance, and this is used just to reach
    // the base class's map, so the map doesn't depend on the bar that happened to build it.
    static const DeclarativeUI::AttributesMap map = [this] {
        DeclarativeUI::AttributesMap built("softbar", ISlider::GetAttributesMap());
        built.DefReadWrite("inner-width", &SoftBar::mInnerWidth, 1.0f);
        built.DefReadWrite("inner-height", &SoftBar::mInnerHeight, 1.0f);
        built.DefReadWrite("bipolar", &SoftBar::mBipolar, false);
        built.DefReadWrite("bar-hover-color", &SoftBar::mBarHoverColor, juce::Colour(kUnsetColour));
        built.DefReadWrite("center-color", &SoftBar::mCenterColor, juce::Colour(kUnsetColour));
        built.DefReadWrite("inner-center", &SoftBar::mInnerCenter, false);
        built.DefReadWrite("center-thickness", &SoftBar::mCenterThickness, 1.0f);
        built.DefReadWrite("full-position", &SoftBar::mFullPosition, true);
        built.DefReadWrite("border-hover-color", &SoftBar::mBorderHoverColor, juce::Colour(kUnsetColour));
        built.DefReadWrite("hover-behavior", &SoftBar::mHoverBehavior, 0);
        built.DefReadWrite("reverse-bar-drawing", &SoftBar::mReverseBarDrawing, false);
        built.DefReadWrite("span-thickness", &SoftBar::mSpanThickness, 1.0f);
        built.DefReadWrite("bipolar-equal-thickness", &SoftBar::mBipolarEqualThickness, false);
        for (const auto& [name, member] : {std::pair{"bar-inner-shadow-position", &SoftBar::mInnerShadowPosition},
                                           std::pair{"bar-drop-shadow-position", &SoftBar::mDropShadowPosition}})
        {
            // A structured binding can't be captured by a lambda before C++20, hence the plain
            // copy. The key is likewise copied into a string that the setter owns.
            const auto position = member;
            built.Def<SoftBar>(
                name,
                [position](const SoftBar& bar) {
                    // The clamp keeps the index inside the table whatever integer the member
                    // holds.
                    static const char* const kWords[] = {"all", "foreground", "background"};
                    return std::string(kWords[std::clamp(bar.*position, 0, 2)]);
                },
                [position, key = std::string(name)](SoftBar& bar, const DeclarativeUI::AttributeValue& v) {
                    // Parsing comes before the assignment, so an unknown word throws with the old
                    // position still in place and no repaint requested.
                    bar.*position = ParseShadowPosition(static_cast<const std::string&>(v), key);
                    bar.repaint();
                },
                std::string("all"));
        }
        // Shadow entries store without repainting: a description sets them before the first paint.
        Graphics::ShadowEffect::AddAttributesToMapImpl<SoftBar>(built, &SoftBar::mDropShadow, "bar-drop-");
        Graphics::ShadowEffect::AddAttributesToMapImpl<SoftBar>(built, &SoftBar::mInnerShadow, "bar-inner-");
        return built;
    }();
    return map;
}

// Returns true once a slot has been created for the name; other names go on to the base class. The
// handlers capture this as a plain pointer, so they must not be called after the bar is destroyed.
bool SoftBar::RegisterSlotImpl(const std::string& name)
{
    if (name == "SetCenterColor" || name == "SetBorderHoverColor")
    {
        // The two colour slots share one handler. The member pointer is chosen now, by name, and
        // captured by value, so the handler needs no name comparison when it runs.
        juce::Colour SoftBar::*member = name == "SetCenterColor" ? &SoftBar::mCenterColor : &SoftBar::mBorderHoverColor;
        CreateSlot<void(const std::string&)>(name, [this, member](const std::string& text) {
            this->*member = SlotColour(text);
            repaint();
        });
        return true;
    }
    if (name == "SetForegroundGradientColor")
    {
        CreateSlot<void(const std::string&)>(name, [this](const std::string& text) { SetForegroundGradientColour(text); });
        return true;
    }
    if (name == "ShowSpanOutline")
    {
        CreateSlot<void(int)>(name, [this](int on) {
            mShowSpanOutline = on != 0;
            repaint();
        });
        return true;
    }
    return ISlider::RegisterSlotImpl(name);
}

void SoftBar::SetForegroundGradientColour(const std::string& text)
{
    // Stops are parsed into a local list first. If parsing throws, the error is logged and the
    // function returns before the drawable is touched, so a bad text leaves the current gradient
    // showing.
    std::vector<Graphics::Gradient::Stop> stops;
    try
    {
        // Colours are hexadecimal or toolkit names: the description's constants are gone after the build.
        stops = Graphics::Gradient::ParseStops(text, nullptr);
    }
    catch (const std::exception& error)
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "Error on parsing gradient color ", text, " : ",
                                            error.what());
        return;
    }
    // The bar's own drawable takes a copy of the gradient it inherits before its stops change, so
    // the other widgets sharing that gradient keep theirs.
    auto& foreground = GetForeground();
    Graphics::Gradient own = foreground.GetGradient();
    own.stops = std::move(stops);
    foreground.WriteGradient(std::move(own));
    repaint();
}

// Turns a stored side into a share of length, here 200 px. 0.5 and 1 pass through as fractions, 50
// is pixels and gives 0.25, and -20 is a margin total that leaves 180 px and gives 0.9. A margin
// larger than the side, such as -300, ends at 0.
float SoftBar::ToFraction(float stored, int length)
{
    // Without a length there is nothing to divide by: a margin counts as the whole side for the
    // moment and other values are handed back untouched, which is why GetInnerBounds clamps the
    // result.
    if (length <= 0)
        return stored < 0.0f ? 1.0f : stored;
    const float w = static_cast<float>(length);
    float f = stored;
    if (f < 0.0f)
        f = w + f;
    if (stored < 0.0f || f > 1.0f)
        return f > 1.0f ? f / w : std::max(f, 0.0f);
    return f;
}

void SoftBar::UpdateAfterChildrenLoading()
{
    // The stored sizes are overwritten below, so pixel sizes and margins are resolved against the
    // bar's size at this moment. From then on the track scales in proportion when the bar is
    // resized, and the margin in pixels is no longer known. The bar therefore needs its size
    // before this runs.
    ISlider::UpdateAfterChildrenLoading();
    mInnerWidth = ToFraction(mInnerWidth, getWidth());
    mInnerHeight = ToFraction(mInnerHeight, getHeight());
}

// ---------------------------------------------------------------- geometry

juce::Rectangle<float> SoftBar::GetInnerBounds() const
{
    // The other geometry methods start from this rectangle. Half of the space left over goes to
    // each side, so its centre is the component's centre; a 200 by 40 bar with fractions 0.9 and 1
    // gives x 10, y 0, 180 by 40. GetBarBounds and SpanRect rely on that shared centre.
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    // Before the bar knows its size a stored margin is not a fraction yet.
    const float innerW = W * std::clamp(ToFraction(mInnerWidth, getWidth()), 0.0f, 1.0f);
    const float innerH = H * std::clamp(ToFraction(mInnerHeight, getHeight()), 0.0f, 1.0f);
    return {(W - innerW) * 0.5f, (H - innerH) * 0.5f, innerW, innerH};
}

// v is used as given, so callers keep it within 0..1. A bipolar bar takes precedence over
// "reverse-bar-drawing", which is not looked at in that case.
juce::Rectangle<float> SoftBar::GetBarBounds(float v) const
{
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    const juce::Rectangle<float> R = GetInnerBounds();
    if (IsHorizontal())
    {
        if (mBipolar)
        {
            // The bar grows away from the middle by the distance to 0.5. On a 200 px track
            // starting at 0, v = 0.75 covers 100 to 150 and v = 0.25 covers 50 to 100; v = 0.5
            // gives an empty bar.
            const float width = R.getWidth() * std::fabs(v - 0.5f);
            return {v <= 0.5f ? W * 0.5f - width : W * 0.5f, R.getY(), width, R.getHeight()};
        }
        if (mReverseBarDrawing)
            return {R.getX() + v * R.getWidth(), R.getY(), R.getWidth() * (1.0f - v), R.getHeight()};
        return {R.getX(), R.getY(), v * R.getWidth(), R.getHeight()};
    }
    if (mBipolar)
    {
        // The y axis points down, so values above 0.5 have to move the top edge up from the
        // centre, while lower values hang below it.
        const float height = R.getHeight() * std::fabs(v - 0.5f);
        return {R.getX(), v > 0.5f ? H * 0.5f - height : H * 0.5f, R.getWidth(), height};
    }
    if (mReverseBarDrawing)
        return {R.getX(), R.getY() + v * R.getHeight(), R.getWidth(), R.getHeight() * (1.0f - v)};
    return {R.getX(), R.getY() + R.getHeight() * (1.0f - v), R.getWidth(), v * R.getHeight()};
}

juce::Rectangle<float> SoftBar::GetThumbBounds(float value, float thumbSize)
{
    // "full-position" lets the thumb travel over the whole component instead of the track. The
    // travel is the length less the thumb, which keeps the thumb inside at both ends: 20 px on a
    // 200 px width sits at x = 0, 90 and 180 for values 0, 0.5 and 1.
    const juce::Rectangle<float> ref = mFullPosition ? getLocalBounds().toFloat() : GetInnerBounds();
    if (IsHorizontal())
        return {ref.getX() + (ref.getWidth() - thumbSize) * value, ref.getY(), thumbSize, ref.getHeight()};
    return {ref.getX(), ref.getY() + (ref.getHeight() - thumbSize) * (1.0f - value), ref.getWidth(), thumbSize};
}

// ---------------------------------------------------------------- hover

bool SoftBar::HoverHolds() const
{
    // Decides when PaintBackground uses the hover colours of the track and the bar. Behaviour 0
    // asks for the bar zone and 1 for the secondary zone; any other number accepts the pointer
    // anywhere on the component, or a drag in progress.
    if (mHoverBehavior == 0)
        return mHoverZone == kZoneBar;
    if (mHoverBehavior == 1)
        return mHoverZone == kZoneSecondary;
    return SmartComponent::IsHovered() || IsDragging();
}

// Answers with the main parameter while the bar zone is active and otherwise leaves paramId as the
// caller set it. mouseMove depends on that second case.
bool SoftBar::HandleMouseEvent(int /*kind*/, const juce::MouseEvent& /*e*/, int& paramId)
{
    if (mHoverZone == kZoneBar)
        paramId = GetMainParamId();
    return false;
}

void SoftBar::mouseMove(const juce::MouseEvent& e)
{
    ISlider::mouseMove(e);
    // The zone is worked out by asking HandleMouseEvent which parameter lies under the pointer.
    // The stored zone is cleared during the call, since a kZoneBar left from the previous move
    // would force the main parameter as the answer. It is put back afterwards so that the change
    // test further down compares with the real previous zone.
    const int main = GetMainParamId();
    int asked = main;
    const int zone = mHoverZone;
    mHoverZone = kZoneNone;
    HandleMouseEvent(kMouseMove, e, asked);
    mHoverZone = zone;
    int next = kZoneNone;
    if (asked == main)
    {
        // The track is rounded outwards to whole pixels because the pointer position is an integer
        // here: an edge pair of 10.4 and 89.6 becomes 10 and 90, so partly covered pixels still
        // count as the bar.
        const juce::Rectangle<float> R = GetInnerBounds();
        const juce::Rectangle<int> rounded = juce::Rectangle<int>::leftTopRightBottom(
            static_cast<int>(std::floor(R.getX())), static_cast<int>(std::floor(R.getY())),
            static_cast<int>(std::ceil(R.getRight())), static_cast<int>(std::ceil(R.getBottom())));
        next = rounded.contains(e.getPosition()) ? kZoneBar : kZoneNone;
    }
    else
    {
        next = kZoneSecondary;
        // With a handle size, the main parameter's handle stays the bar's even where a feature's
        // element lies under it.
        if (mMainParamHandleSize > 0.0f)
        {
            // The value is clamped so that the handle tested lies on its normal travel. The right
            // and bottom edges are excluded from the hit.
            const float v = GetSliderValue(main);
            const juce::Rectangle<float> handle =
                GetThumbBounds(std::clamp(v, 0.0f, 1.0f), mMainParamHandleSize * GetScale());
            const juce::Point<float> p = e.position;
            if (p.x >= handle.getX() && p.y >= handle.getY() && p.x < handle.getRight() && p.y < handle.getBottom())
                next = kZoneBar;
        }
    }
    // This stands before the early return on purpose of order: the pointer can pass from one
    // secondary parameter to another without the zone changing, and the hovered id must still
    // follow.
    SetHoverParamId(next == kZoneSecondary ? asked : main);
    if (next == mHoverZone)
        return;
    mHoverZone = next;
    // The resize cursor follows the slider's axis and marks a secondary element that can be
    // dragged. A disabled bar keeps the normal cursor unless it is set to react to the mouse.
    // Cursor and repaint are handled on zone changes alone, not on each move.
    const bool reacts = !IsDisabledInTree() || GetReactToMouseWhenDisabled();
    setMouseCursor(next == kZoneSecondary && reacts
                       ? (IsHorizontal() ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::UpDownResizeCursor)
                       : juce::MouseCursor::NormalCursor);
    repaint();
}

void SoftBar::mouseExit(const juce::MouseEvent& e)
{
    ISlider::mouseExit(e);
    // Also when disabled: a zone kept would keep its cursor and hover look after the pointer left.
    mHoverZone = kZoneNone;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    repaint();
}

// ---------------------------------------------------------------- painting

juce::FillType SoftBar::BarFill(juce::Colour colour, juce::Rectangle<float> R) const
{
    // The fade's end points come from the rectangle passed in, which is the whole track in
    // PaintBackground. A growing bar thus uncovers more of a fixed fade instead of stretching it.
    const auto& foreground = GetForeground();
    if (!foreground.GetUseGradient())
        return juce::FillType(colour);
    // The generated fade: full colour at the value end, clear at the far end.
    juce::Point<float> a = IsHorizontal() ? juce::Point<float>(R.getRight(), R.getY()) : R.getBottomLeft();
    juce::Point<float> b = R.getTopLeft();
    if (mReverseBarDrawing)
        std::swap(a, b);
    // Horizontally the full colour sits at the right edge and fades to the unset colour at the
    // left. Vertically it sits at the bottom, and the top keeps the foreground colour at alpha
    // 0x33, a fifth of full strength. Reversing swaps the two points, not the colours.
    const juce::Colour far = IsHorizontal() ? juce::Colour(kUnsetColour) : foreground.GetColour().withAlpha(juce::uint8{0x33});
    juce::ColourGradient fade(colour, a, far, b, false);
    // The size is taken from the background's gradient. Strictly between 0 and 1 it bends the fade
    // through nine extra stops; other values leave it linear.
    const float size = GetBackground().GetGradient().size;
    if (size > 0.0f && size < 1.0f)
    {
        // A smaller size gives a steeper curve, with the exponent capped at 8, reached at a size
        // of 0.125. Size 0.5 gives exponent 2, so the middle stop has 0.5 squared = 0.25, alpha
        // byte 64. These stops replace the colour's own alpha instead of scaling it.
        const float e = std::min(1.0f / size, 8.0f);
        for (int i = 9; i >= 1; --i)
        {
            const float position = static_cast<float>(i) / 10.0f;
            fade.addColour(position, colour.withAlpha(AlphaByte(std::pow(1.0f - position, e))));
        }
    }
    return juce::FillType(fade);
}

void SoftBar::ApplyBarFill(juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> R,
                           juce::Rectangle<float> bar) const
{
    // This prepares the fill and draws nothing of the bar's shape itself, so the caller must fill
    // the shape before setting another colour. A gradient switched on but without stops falls
    // through to the generated fade.
    const auto& foreground = GetForeground();
    if (foreground.GetUseGradient())
        if (const Graphics::Gradient gradient = foreground.GetGradient(); !gradient.stops.empty())
        {
            Graphics::GradientFiller::Apply(g, Graphics::Gradient::ToColourGradient(gradient, R, colour), bar);
            return;
        }
    g.setFillType(BarFill(colour, R));
}

void SoftBar::DrawShadow(juce::Graphics& g, const Graphics::ShadowEffect& shadow, const juce::Path& path)
{
    const float scale = GetScale();
    // The scaled radius is truncated to whole pixels before the test, so a radius of 1.5 at scale
    // 0.5 becomes 0 and no shadow is drawn.
    const int radius = static_cast<int>(shadow.radius * scale);
    if (!shadow.enabled || shadow.colour.getAlpha() == 0 || radius <= 0 || path.isEmpty())
        return;
    const juce::Point<int> offset(static_cast<int>(static_cast<float>(shadow.offset.x) * scale),
                                  static_cast<int>(static_cast<float>(shadow.offset.y) * scale));
    Graphics::ShadowEffect::DrawForPath(juce::DropShadow(shadow.colour, radius, offset), g, path, shadow.inner);
}

void SoftBar::FillWithShadows(juce::Graphics& g, bool foreground, juce::Rectangle<float> r, float corner)
{
    // Uses whatever fill the caller has just set on g, and must come before the shadows, which are
    // drawn over the filled shape.
    g.fillRoundedRectangle(r, corner);
    // A position other than kShadowAll matches when "is it the foreground position" equals "is
    // this the bar". For the track, foreground is false, so kShadowBackground passes and
    // kShadowForeground doesn't.
    const auto falls = [foreground](int position) {
        return position == kShadowAll || (position == kShadowForeground) == foreground;
    };
    const bool inner = falls(mInnerShadowPosition) && mInnerShadow.enabled;
    const bool drop = falls(mDropShadowPosition) && mDropShadow.enabled;
    if (!inner && !drop)
        return;
    juce::Path shape;
    shape.addRoundedRectangle(r, corner);
    // The shadows leave the fill set as it was for the next shape.
    juce::Graphics::ScopedSaveState state(g);
    if (inner)
        DrawShadow(g, mInnerShadow, shape);
    if (drop)
        DrawShadow(g, mDropShadow, shape);
}

// Paints from the bottom up: track, value bar, centre line, border, learn marking, disabled veil.
// Each layer covers the ones before it, so their order is part of the look.
void SoftBar::PaintBackground(juce::Graphics& g)
{
    // An index past the entries means there is no parameter to paint, and -1 is asked for in its
    // place. A negative value is raised to 0 so that the bar's length can't become negative.
    const std::size_t index = GetParamIdxToPaint();
    const float v = std::max(GetSliderValue(index < GetNumEntries() ? static_cast<int>(GetParamIdFromIdx(static_cast<int>(index)))
                                                                    : -1),
                             0.0f);
    const juce::Rectangle<float> R = GetInnerBounds();
    const float c = GetScaledCornerSize();
    const juce::Colour hover = GetOwnHoverColour();
    const bool hovers = HoverHolds();
    g.setColour(hovers && hover.getAlpha() != 0 ? hover : GetBackground().GetColour());
    FillWithShadows(g, false, R, c);
    if (R.getWidth() > 0.0f && R.getHeight() > 0.0f)
    {
        // A second coat on the same rectangle, which shows the hover colour in the secondary zone
        // whatever "hover-behavior" says. With a translucent colour the two coats add up, so
        // removing either changes the shade.
        g.setColour(mHoverZone == kZoneSecondary && hover.getAlpha() != 0 ? hover : GetBackground().GetColour());
        FillWithShadows(g, false, R, c);
    }
    // Display mode 2 leaves the value bar out, while the centre line, border and overlays are
    // still painted.
    if (GetValueDisplayMode() != 2)
    {
        const juce::Colour bar = hovers && IsSetColour(mBarHoverColor) ? mBarHoverColor : GetForeground().GetColour();
        const juce::Rectangle<float> barBounds = GetBarBounds(v);
        ApplyBarFill(g, bar, R, barBounds);
        FillWithShadows(g, true, barBounds, c);
    }
    // The line is centred on the middle by taking half its thickness off the position. It isn't
    // tied to bipolar mode; the default centre colour is fully transparent, so it shows once a
    // colour is set. "inner-center" limits its length to the track.
    const float t = mCenterThickness * GetScale();
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    g.setColour(mCenterColor);
    if (IsHorizontal())
        g.fillRoundedRectangle(mInnerCenter ? juce::Rectangle<float>(W * 0.5f - t * 0.5f, R.getY(), t, R.getHeight())
                                            : juce::Rectangle<float>(W * 0.5f - t * 0.5f, 0.0f, t, H),
                               c);
    else
        g.fillRoundedRectangle(mInnerCenter ? juce::Rectangle<float>(R.getX(), H * 0.5f - t * 0.5f, R.getWidth(), t)
                                            : juce::Rectangle<float>(0.0f, H * 0.5f - t * 0.5f, W, t),
                               c);
    // The border looks at the bar zone directly, not at HoverHolds, so "hover-behavior" has no
    // influence on it.
    const juce::Colour border =
        mHoverZone == kZoneBar && IsSetColour(mBorderHoverColor) ? mBorderHoverColor : GetBorder().GetColour();
    // The look's own border painter: its sides, corners and stroke style apply to the track.
    if (const float thickness = GetBorderOn() ? GetBorder().GetScaledThickness() : 0.0f;
        thickness > 0.0f && border.getAlpha() != 0)
        DrawBorder(g, border, R, thickness);
    // PaintOverlay both paints and reports whether the track is to be tinted. The fillRect after
    // it uses the colour then current on g, so no other colour may be set in between.
    const bool disabled = IsDisabledInTree();
    // The learn marking strokes the picked parameter's outline and chooses the tint the track takes.
    if (!disabled || GetReactToMouseWhenDisabled())
        if (const auto* assignable = GetMidiAssignable(index < GetNumEntries() ? index : 0);
            assignable != nullptr && assignable->PaintOverlay(g))
            g.fillRect(R);
    // Comes last so that the veil dims everything painted on the track above, the learn tint
    // included.
    if (disabled && GetDisableOverlayColour().getAlpha() != 0)
    {
        g.setColour(GetDisableOverlayColour());
        g.fillRect(R);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

juce::Rectangle<float> SoftBar::SpanBounds(float from, float to) const
{
    // The ends may come in either order and outside 0..1. On a 200 px track starting at 0, the
    // pair 0.7 and 0.2 gives x 40 and width 100. On a vertical bar the larger value becomes the
    // top edge.
    const float lo = std::clamp(std::min(from, to), 0.0f, 1.0f);
    const float hi = std::clamp(std::max(from, to), 0.0f, 1.0f);
    const juce::Rectangle<float> r = GetInnerBounds();
    if (IsHorizontal())
        return {r.getX() + r.getWidth() * lo, r.getY(), r.getWidth() * (hi - lo), r.getHeight()};
    return {r.getX(), r.getBottom() - r.getHeight() * hi, r.getWidth(), r.getHeight() * (hi - lo)};
}

juce::Rectangle<float> SoftBar::SpanRect(float a, float b, float thickness) const
{
    const juce::Rectangle<float> R = GetInnerBounds();
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    const bool horizontal = IsHorizontal();
    const float L = horizontal ? R.getWidth() : R.getHeight();
    // Half the gap stays free on the value's side; a span never shrinks below 1 % of the track.
    const float h = L > 0.0f ? mSpanGap * 0.5f * GetScale() / L : 0.0f;
    // The gap is taken from the value's side, so the far end stays put. With a 200 px track, a gap
    // of 8 and scale 1, h is 0.02: a = 0.5, b = 0.2 runs from 0.52 to 0.70, and b = -0.2 from 0.30
    // to 0.48. Adding the negative D makes start the lower end in both directions.
    const float D = b > 0.0f ? std::max(b - h, 0.01f) : std::min(b + h, -0.01f);
    const float start = (b > 0.0f ? a + h : a - h) + std::min(D, 0.0f);
    const float length = std::fabs(D);
    if (horizontal)
    {
        const float height = R.getHeight() * thickness;
        // Clipping follows the minimum length, so a span that lies beyond the track's end comes
        // out empty.
        const float left = std::clamp(start * L, 0.0f, L);
        const float right = std::clamp((start + length) * L, 0.0f, L);
        return {(W - L) * 0.5f + left, (H - height) * 0.5f, right - left, height};
    }
    // Across a bar that isn't horizontal, the thickness applies when the drag direction is
    // kVertical; otherwise the span takes the track's full width.
    const float width = R.getWidth() * (mDragDirection == kVertical ? thickness : 1.0f);
    const float top = std::clamp((1.0f - start - length) * L, 0.0f, L);
    const float bottom = std::clamp((1.0f - start) * L, 0.0f, L);
    return {(W - width) * 0.5f, R.getY() + top, width, bottom - top};
}

void SoftBar::PaintValueMarker(juce::Graphics& g, juce::Colour base, juce::Colour overlay, bool symmetric,
                               float value, float span)
{
    g.setColour(base.overlaidWith(overlay));
    const float c = GetScaledCornerSize();
    // A zero span must not reach SpanRect, which would treat it as a downward one and return a 1 %
    // sliver. It gets a marker instead, or nothing when a gap is set.
    if (span != 0.0f)
    {
        g.fillRoundedRectangle(SpanRect(value, span, mSpanThickness), c);
        if (symmetric)
            g.fillRoundedRectangle(
                SpanRect(value, -span, mBipolarEqualThickness ? mSpanThickness : mSpanThickness * 0.5f), c);
    }
    else if (mSpanGap == 0.0f)
        PaintValueShape(g, base, overlay, -1, value);
    if (!mShowSpanOutline)
        return;
    // The rest of the track as a thin line through its middle, along the width whatever the axis.
    const juce::Rectangle<float> R = GetInnerBounds();
    // Without a span, the lines on both sides stop half the gap short of the value: on a 200 px
    // track starting at 0, with a gap of 8, scale 1 and value 0.5, they cover 0 to 96 and 104 to
    // 200.
    const float r = span > 0.0f ? 0.0f : mSpanGap * 0.5f * GetScale();
    const float y = R.getY() + R.getHeight() * 0.5f - 0.5f;
    const float leftEnd = R.getX() + R.getWidth() * value - r;
    if (leftEnd > R.getX())
        g.fillRect(juce::Rectangle<float>(R.getX(), y, leftEnd - R.getX(), 1.0f));
    const float rightStart = R.getX() + R.getWidth() * (value + span) + r;
    if (rightStart < R.getRight())
        g.fillRect(juce::Rectangle<float>(rightStart, y, R.getRight() - rightStart, 1.0f));
}

juce::Rectangle<float> SoftBar::MarkerRect(float value) const
{
    // Shared by PaintValueShape and RepaintValue, so the area invalidated is the area painted; a
    // change to the marker's shape belongs here. The travel is shortened by the marker: 4 px on a
    // 200 px track ends at x = 196 for value 1.
    const juce::Rectangle<float> R = GetInnerBounds();
    const float v = std::clamp(value, 0.0f, 1.0f);
    const float m = mMarkerSize * GetScale();
    if (IsHorizontal())
        return {R.getX() + (R.getWidth() - m) * v, R.getY(), m, R.getHeight()};
    return {R.getX(), R.getY() + (R.getHeight() - m) * (1.0f - v), R.getWidth(), m};
}

void SoftBar::PaintValueShape(juce::Graphics& g, juce::Colour base, juce::Colour overlay, int /*paramId*/, float value)
{
    // The corner radius is capped at half the marker's shorter side, since a thin marker has no
    // room for the look's full corner.
    const juce::Rectangle<float> marker = MarkerRect(value);
    g.setColour(base.overlaidWith(overlay));
    g.fillRoundedRectangle(marker,
                           std::min(0.5f * std::min(marker.getWidth(), marker.getHeight()), GetScaledCornerSize()));
}

void SoftBar::RepaintValue(float a, float b)
{
    // Only the two markers: feedback moves them often.
    for (const float v : {a, b})
    {
        // Rounding outwards includes the partly covered pixels at the marker's edges, which would
        // otherwise leave traces of the old position. The cut with the local bounds drops markers
        // outside the component.
        const juce::Rectangle<int> area = MarkerRect(v).getSmallestIntegerContainer().getIntersection(getLocalBounds());
        if (!area.isEmpty())
            repaint(area);
    }
}

void SoftBar::PaintValueShapeInRect(juce::Graphics& g, const FeedbackStats& stats, juce::Colour colour,
                                    juce::Colour overlay, int paramId)
{
    // A minimum above the maximum means there is no range, and then the mean marker is left out
    // too.
    const float from = stats.mMin;
    const float to = stats.mMax;
    if (from > to)
        return;
    // Recency scales the alpha the colour already has instead of replacing it, and the result is
    // capped at 255 before the cast to a byte.
    const auto alphaAt = [&](float factor) {
        return static_cast<juce::uint8>(std::min(255L, std::lround(colour.getAlpha() * factor)));
    };
    const juce::Rectangle<float> R = GetInnerBounds();
    juce::Rectangle<float> area;
    juce::Point<float> p0, p1;
    if (IsHorizontal())
    {
        // p is the space before the range; the space after it is limited to what p leaves, so the
        // width can't go negative. On 200 px, 0.25 to 0.75 gives p = 50 and w = 200 - 50 - 50 =
        // 100.
        const float p = std::min(from * R.getWidth(), R.getWidth());
        const float w = R.getWidth() - p - std::min((1.0f - to) * R.getWidth(), R.getWidth() - p);
        area = {R.getX() + p, R.getY(), w, R.getHeight()};
        p0 = {R.getX() + p, R.getY()};
        p1 = {R.getX() + p + w, R.getY()};
    }
    else
    {
        // Here p is the lower edge and o the upper one, both counted from the top: on 200 px, 0.25
        // to 0.75 gives p = 150 and o = 50. The gradient points keep the minimum at the bottom, so
        // each end fades by its own recency.
        const float p = R.getHeight() - std::min(from * R.getHeight(), R.getHeight());
        const float o = std::min((1.0f - to) * R.getHeight(), p);
        area = {R.getX(), R.getY() + o, R.getWidth(), p - o};
        p0 = {R.getX(), R.getY() + p};
        p1 = {R.getX(), R.getY() + o};
    }
    g.setGradientFill(juce::ColourGradient(colour.withAlpha(alphaAt(stats.mMinRecency)), p0,
                                           colour.withAlpha(alphaAt(stats.mMaxRecency)), p1, false));
    g.fillRoundedRectangle(area, std::min(0.5f * std::min(area.getWidth(), area.getHeight()), GetScaledCornerSize()));
    // The mean goes on last so that the band doesn't cover it. The overlay tints this marker but
    // not the band.
    PaintValueShape(g, colour, overlay, paramId, stats.mMean);
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

void SoftBar::PaintValueRange(juce::Graphics& g, juce::Colour base, juce::Colour overlay, const RangeLook& /*look*/,
                              float from, float to)
{
    const juce::Rectangle<float> R = GetInnerBounds();
    // Written as a negated comparison so that a NaN end is rejected along with a reversed range.
    if (!(from <= to) || R.getWidth() <= 0.0f || R.getHeight() <= 0.0f)
        return;
    // The overlay is blended first and the disabled veil over the result, so the veil dims the
    // highlight as well.
    juce::Colour colour = base.overlaidWith(overlay);
    if (IsDisabledInTree())
        colour = colour.overlaidWith(GetDisableOverlayColour());
    const float border = GetBorder().GetScaledThickness();
    g.setColour(colour);
    // drawRect keeps its lines inside the rectangle, so a thick outline doesn't spill over the
    // range's ends.
    g.drawRect(SpanBounds(from, to), border > 0.0f ? border : 1.0f);
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
