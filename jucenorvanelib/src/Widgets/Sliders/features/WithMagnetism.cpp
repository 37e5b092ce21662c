// Magnet zones: how they are read from the description, and what they do to drags, wheel steps
// and tooltips.

#include "Widgets/Sliders/features/WithMagnetism.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/ControlNodes.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IParameterController.h"
#include "Widgets/SliderValues.h"
#include "math/ArithmeticExpression.h"

#include <stlutils/ValueFormatting.h>

#include <XMLUtils.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

constexpr const char* kSource = "jucenorvanelib/src/widgets/sliders/features/WithMagnetism";
constexpr int kMaxPrecision = 15;

// One entry of a value list before it becomes zones. The value is a slider position from 0 to 1,
// the size is the length of its dead zone on the drag axis, and the last flag extends the tooltip
// to the stretch that follows.
struct MagnetValue
{
    float value = 0.0f;
    float size = 0.1f;
    std::string tooltip;
    bool useTooltipAfter = false;
};

// Reads zones and value lists from XML nodes. It keeps references to the slider, the name and the
// shared state, so it must not outlive the SetAttributes call that creates it.
class ZoneReader
{
public:
    ZoneReader(ISlider& slider, const std::string& name, DeclarativeUI::SShared& shared)
        : mSlider(slider), mName(name), mShared(shared)
    {
    }

    [[noreturn]] void Fail(const std::string& what) const
    {
        throw CException("(" + mName + ") " + what, kSource, __LINE__);
    }
    const rapidxml::xml_attribute<>* Find(const rapidxml::xml_node<>* n, const char* name) const
    {
        return n->first_attribute(name);
    }
    float Number(const rapidxml::xml_node<>* n, const char* name, float fallback) const
    {
        return XMLUtils::GetAttributeValue<float>(name, n, nullptr, mShared.GetNumericConstants(), fallback,
                                                  std::numeric_limits<float>::max());
    }
    std::string Text(const rapidxml::xml_node<>* n, const char* name) const
    {
        const auto* a = Find(n, name);
        return a != nullptr ? mShared.ResolveConstants(std::string_view(a->value(), a->value_size())) : std::string();
    }
    bool Bool(const rapidxml::xml_node<>* n, const char* name) const
    {
        return XMLUtils::GetBoolAttributeValue(name, n, nullptr, false, mShared.GetNumericConstants());
    }
    // A displayed value of the slider's parameter as a slider value.
    float FromMapped(float x) const
    {
        // Without a controller there is no mapping to invert, so 0 is returned. Values beyond the
        // mapped range end up at 0 or 1.
        const auto* controller = mSlider.ControllerOf(-1);
        if (controller == nullptr)
            return 0.0f;
        return std::clamp(SliderValues::PositionOfValue(controller->GetValueMapping(), x), 0.0f, 1.0f);
    }

    // P and V are running positions, on the drag axis and in value, so a zone can leave out where
    // it starts. From 0 and 0, val-to 0.5 covers axis 0 to 0.5; val 0.5 with size 0.1 then covers
    // axis 0.5 to 0.6; val-to 1 after that covers axis 0.6 to 1.1 for values 0.5 to 1.
    MagnetZone ReadZone(const rapidxml::xml_node<>* z, float& P, float& V) const
    {
        MagnetZone zone;
        // The first form found wins, in the order val, mapped-val, val-to, mapped-val-to. With
        // none of them the zone holds the value reached so far.
        if (Find(z, "val") != nullptr)
            zone.valFrom = zone.valTo = Number(z, "val", 0.0f);
        else if (Find(z, "mapped-val") != nullptr)
            zone.valFrom = zone.valTo = FromMapped(Number(z, "mapped-val", 0.0f));
        else if (Find(z, "val-to") != nullptr)
        {
            zone.valFrom = Number(z, "val-from", V);
            zone.valTo = Number(z, "val-to", 0.0f);
        }
        else if (Find(z, "mapped-val-to") != nullptr)
        {
            zone.valFrom = Find(z, "mapped-val-from") != nullptr ? FromMapped(Number(z, "mapped-val-from", 0.0f)) : V;
            zone.valTo = FromMapped(Number(z, "mapped-val-to", 0.0f));
        }
        else
            zone.valFrom = zone.valTo = V;
        // A size takes precedence over from and to, and is laid out from the running axis
        // position.
        if (Find(z, "size") != nullptr)
        {
            zone.from = P;
            zone.to = P + Number(z, "size", 0.0f);
        }
        else if (Find(z, "to") != nullptr)
        {
            zone.from = Number(z, "from", P);
            zone.to = Number(z, "to", 0.0f);
        }
        else if (zone.IsMagnet())
            Fail("WithMagnetism: zones with val or mapped-val must have a size or from/to attributes");
        else
        {
            // Without any extent the zone gets as much axis as it spans in value, so the pointer
            // moves the value one to one.
            zone.from = P;
            zone.to = P + (zone.valTo - zone.valFrom);
        }
        zone.skipAtDragStart = Bool(z, "skip-at-drag-start");
        // A change of value needs some axis length to be spread over; a zone of no length can only
        // hold a single value.
        if (zone.from == zone.to && !zone.IsMagnet())
            Fail("WithMagnetism: punctual zone can't have a val-from and a val-to");
        if (zone.from > zone.to)
            Fail("WithMagnetism: zone attribute 'to' must be greater than attribute 'from'.");
        if (!zone.IsMagnet() && zone.skipAtDragStart)
            Fail("WithMagnetism: skip-at-drag-start is only for zones with a single 'val'.");
        zone.tooltip = Text(z, "tooltip");
        // The next zone starts where this one ends, also when this one gave its positions
        // explicitly.
        P = zone.to;
        V = zone.valTo;
        return zone;
    }

    void ReadMagnetValues(const rapidxml::xml_node<>* m, std::vector<MagnetValue>& out) const
    {
        // One list or the other: with both, which values the magnets take would be a guess.
        const bool mapped = Find(m, "mapped-values") != nullptr;
        // The two flags are equal when both lists are given and also when neither is, so one test
        // rejects both cases.
        if (mapped == (Find(m, "norm-values") != nullptr))
            Fail("magnet-values: needs either norm-values or mapped-values attribute.");
        MagnetValue base;
        // Size, tooltip and the tooltip flag are read once and copied to each value of the list.
        if (const auto* size = Find(m, "dead-zone-size"))
            base.size = static_cast<float>(XMLUtils::EvaluateExpression(mShared, size->value()));
        base.tooltip = Text(m, "tooltip");
        base.useTooltipAfter = Bool(m, "use-tooltip-after");
        const std::string list = Text(m, mapped ? "mapped-values" : "norm-values");
        std::size_t start = 0;
        while (start < list.size())
        {
            // When no comma is left, the search result is cut down to the list's length, which
            // makes the rest the last item. A trailing comma ends the loop without an empty item.
            const std::size_t end = std::min(list.find(',', start), list.size());
            MagnetValue v = base;
            const float x =
                static_cast<float>(XMLUtils::EvaluateExpression(mShared, std::string_view(list).substr(start, end - start)));
            v.value = mapped ? FromMapped(x) : x;
            // A value off the slider's range would make zones that run backwards.
            if (!(v.value >= 0.0f && v.value <= 1.0f))
                Fail("magnet-values: value " + list.substr(start, end - start) + " is outside 0..1.");
            out.push_back(std::move(v));
            start = end + 1;
        }
    }

private:
    ISlider& mSlider;
    const std::string& mName;
    DeclarativeUI::SShared& mShared;
};

// Lays the magnets on a drag axis as ramps and dead zones in turn. A single magnet at 0.5 with
// size 0.1 gives a ramp on axis 0 to 0.5, a dead zone on 0.5 to 0.6 that holds 0.5, and a ramp on
// 0.6 to 1.1 for values 0.5 to 1. The axis thus grows by the size of each dead zone.
std::vector<MagnetZone> Generate(std::vector<MagnetValue> magnets)
{
    // Equal values keep their order, so tooltips do not change from one run to the next.
    std::stable_sort(magnets.begin(), magnets.end(),
                     [](const MagnetValue& a, const MagnetValue& b) { return a.value < b.value; });
    if (!magnets.empty())
        magnets.back().useTooltipAfter = true;
    std::vector<MagnetZone> zones;
    // e is the value reached so far and d the axis position reached; they drift apart by the dead
    // zones already laid out.
    float e = 0.0f;
    float d = 0.0f;
    std::string pending;
    bool pendingOn = false;
    for (const MagnetValue& m : magnets)
    {
        // A magnet at 0, at 1 or equal to the one before it adds no zones, so no ramp of zero
        // length arises.
        if (m.value == e || m.value == 1.0f)
            continue;
        // The ramp towards a magnet shows that magnet's tooltip, unless the previous magnet
        // claimed the stretch after it.
        zones.push_back({d, d + (m.value - e), e, m.value, false, pendingOn ? pending : m.tooltip});
        const float end = zones.back().to;
        zones.push_back({end, end + m.size, m.value, m.value, true, m.tooltip});
        e = m.value;
        d = zones.back().to;
        pendingOn = m.useTooltipAfter;
        if (pendingOn)
            pending = m.tooltip;
    }
    // The closing ramp up to 1. With no magnets it is the only zone, from 0 to 1, so an empty list
    // still leaves one zone.
    if (e < 1.0f)
        zones.push_back({d, d + (1.0f - e), e, 1.0f, false,
                         pendingOn || magnets.empty() ? pending : magnets.back().tooltip});
    return zones;
}

// The children of a holder (the element or its style) of one tag as the builder's child walker
// gives them: those made by its control elements (loops, conditions, templates) count too.
void ForEachChild(const rapidxml::xml_node<>* holder, DeclarativeUI::SShared& shared, std::string_view tag,
                  const DeclarativeUI::ChildNodeCallback& visit)
{
    // A loop's numbers reach the zones' expressions ("val" = "V * 0.25") as the builder's do.
    if (holder != nullptr)
        DeclarativeUI::ProcessChildNodes(*holder, shared, tag, visit, DeclarativeUI::kMirrorNumericValues);
}

bool HasChild(const rapidxml::xml_node<>* holder, DeclarativeUI::SShared& shared, std::string_view tag)
{
    // The children are walked rather than looked up by tag, because a loop or condition may be
    // what produces them.
    bool found = false;
    ForEachChild(holder, shared, tag, [&](const rapidxml::xml_node<>&) { found = true; });
    return found;
}

} // namespace

void WithMagnetism::SetAttributes(const rapidxml::xml_node<>* node, const std::string& name,
                                  DeclarativeUI::SShared& shared, const DeclarativeUI::SParameterAttribute&)
{
    mName = name;
    ISlider& slider = GetSlider();
    const ZoneReader reader(slider, name, shared);
    const rapidxml::xml_node<>* style = shared.GetStyleOf(node);
    const auto generateFrom = [&](const rapidxml::xml_node<>* holder) {
        std::vector<MagnetValue> magnets;
        ForEachChild(holder, shared, "magnet-values",
                     [&](const rapidxml::xml_node<>& m) { reader.ReadMagnetValues(&m, magnets); });
        mZones = Generate(std::move(magnets));
    };
    // Cleared first, so a repeated call does not add to the zones of the previous one.
    mZones.clear();
    // The element's own magnet values come first, then those of its style, provided the element
    // has no zones itself. Failing both, the zones of the element and of the style are read
    // together.
    if (HasChild(node, shared, "magnet-values"))
    {
        if (HasChild(node, shared, "zone"))
            reader.Fail("WithMagnetism: <zone> and <magnet-values> are exclusive.");
        generateFrom(node);
    }
    else if (HasChild(style, shared, "magnet-values") && !HasChild(node, shared, "zone"))
    {
        if (HasChild(style, shared, "zone"))
            reader.Fail("WithMagnetism: <zone> and <magnet-values> are exclusive.");
        generateFrom(style);
    }
    else
    {
        // Shared by both holders, so the style's zones continue where the element's zones ended.
        float P = 0.0f;
        float V = 0.0f;
        for (const auto* holder : {node, style})
            ForEachChild(holder, shared, "zone",
                         [&](const rapidxml::xml_node<>& z) { mZones.push_back(reader.ReadZone(&z, P, V)); });
    }
    // Explicit from attributes can put zones out of order. The code below and the wrapping of
    // drags take the last zone's end as the length of the axis, and FindZone relies on the order
    // for values between zones.
    std::stable_sort(mZones.begin(), mZones.end(), [](const MagnetZone& a, const MagnetZone& b) {
        return a.from < b.from || (a.from == b.from && a.to < b.to);
    });
    if (mZones.empty())
        reader.Fail("WithMagnetism: need at least one <zone>.");
    const auto* normalize = XMLUtils::FindAttributeOrStyle("normalize-drag", node, style);
    const float n = normalize != nullptr ? static_cast<float>(XMLUtils::EvaluateExpression(shared, normalize->value())) : 0.0f;
    // An axis of no length cannot be scaled.
    if (n != 0.0f && mZones.back().to > 0.0f)
    {
        // Only axis positions are scaled, not values. With an axis of 1.1 and normalize-drag 1, a
        // dead zone from 0.5 to 0.6 becomes about 0.455 to 0.545 and holds the same value.
        const float factor = n / mZones.back().to;
        for (MagnetZone& z : mZones)
        {
            z.from *= factor;
            z.to *= factor;
        }
    }
    // One zone with a tooltip is enough to turn this flag off; the zone texts are supplied by
    // AddTooltipEntries.
    slider.mSliderTooltip =
        std::none_of(mZones.begin(), mZones.end(), [](const MagnetZone& z) { return !z.tooltip.empty(); });
}

int WithMagnetism::PaintedParamId() const
{
    const ISlider& s = GetSlider();
    return s.GetParamIdxToPaint() < s.GetNumEntries()
               ? static_cast<int>(s.GetParamIdFromIdx(static_cast<int>(s.GetParamIdxToPaint())))
               : -1;
}

// Finds the zone for a value, not for an axis position. It yields null only when there are no
// zones.
const MagnetZone* WithMagnetism::FindZone(float v) const
{
    // A zone owns its start value but not its end. With zones 0 to 0.5, a magnet at 0.5 and 0.5 to
    // 1, the value 0.5 therefore finds the magnet.
    for (const MagnetZone& z : mZones)
        if (v == z.valFrom || (z.valFrom < v && v < z.valTo))
            return &z;
    const MagnetZone* candidate = nullptr;
    // For a value no zone contains, the nearer neighbour is taken: with zones 0 to 0.3 and 0.6 to
    // 1, the value 0.5 goes to the second, 0.1 away against 0.2. A value of 1 at the end of the
    // last zone gets that zone.
    for (const MagnetZone& z : mZones)
    {
        if (z.valFrom < v)
        {
            candidate = &z;
            continue;
        }
        if (candidate == nullptr || std::fabs(z.valFrom - v) < std::fabs(v - candidate->valTo))
            return &z;
    }
    return candidate;
}

// Only watches the drag and returns false each time, so the event goes on to its usual handling.
// What it records is read by ComputeDraggedValue.
bool WithMagnetism::HandleMouseEvent(int kind, const juce::MouseEvent&, int& paramId)
{
    if (paramId != PaintedParamId())
    {
        // Forgets the press; -1 lies outside the slider's 0 to 1 range.
        mValueAtPress = -1.0f;
        return false;
    }
    const float x = GetSlider().GetSliderValue(paramId);
    if (kind == kMousePress)
    {
        mValueAtPress = x;
        mAtDragStart = true;
        mJustLeftStart = false;
    }
    else if (kind == kMouseDrag)
    {
        const bool previous = mAtDragStart;
        // Once the value has left its place at the press, this stays false until the next press,
        // even if the drag returns there.
        mAtDragStart = previous && x == mValueAtPress;
        // True for a single drag event, the first one that sees a changed value.
        mJustLeftStart = previous && !mAtDragStart;
    }
    return false;
}

// The way back from axis to value. In the layout 0 to 0.5, dead zone to 0.6, ramp to 1.1, position
// 0.55 gives 0.5 and position 0.85 gives 0.75. A position that no zone covers is returned as it
// is.
float WithMagnetism::ValueOnAxis(float p) const
{
    for (const MagnetZone& z : mZones)
        if (p == z.from || (z.from < p && p < z.to))
        {
            if (z.from == z.to || z.IsMagnet())
                return z.valFrom;
            return z.valFrom + (z.valTo - z.valFrom) * (p - z.from) / (z.to - z.from);
        }
    return p;
}

// Takes the value s to its axis position, adds the movement d there and converts back. In a layout
// with a dead zone on axis 0.5 to 0.6 for value 0.5, s 0.45 and d 0.1 reach position 0.55, so the
// value stops at 0.5.
DraggedValue WithMagnetism::ComputeDraggedValue(int paramId, float s, float d)
{
    if (paramId != PaintedParamId())
        return {ISlider::kNotHandled, false};
    const MagnetZone* z = FindZone(s);
    if (z == nullptr)
        return {s + d, false};
    float p = 0.0f;
    // A held value does not tell where in its dead zone the pointer is, so a place is assumed. It
    // is the centre as a rule, so a zone of 0.5 to 0.6 is left upwards after more than 0.05. At
    // the start of a drag with skip-at-drag-start it is the edge in the direction of movement: d
    // 0.02 then goes to 0.62 and value 0.52 at once.
    if (z->from == z->to)
        p = z->from;
    else if (!z->IsMagnet())
        p = z->from + (z->to - z->from) * (s - z->valFrom) / (z->valTo - z->valFrom);
    else if (z->skipAtDragStart && (mAtDragStart || mJustLeftStart))
        p = d > 0.0f ? z->to : z->from;
    else
        p = (z->from + z->to) * 0.5f;
    p += d;
    const float L = mZones.back().to;
    if (GetSlider().mValueWrap && L > 0.0f)
    {
        // fmod keeps the sign of its argument, hence the correction: position -0.1 on an axis of
        // 1.1 becomes 1.0.
        p = std::fmod(p, L);
        if (p < 0.0f)
            p += L;
    }
    return {ValueOnAxis(p), z->skipAtDragStart && mJustLeftStart};
}

// Lets a wheel step jump from one zone to the next. False leaves the event to the ordinary wheel
// drag, true means it has been dealt with.
bool WithMagnetism::GetWheelValue(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel, int&)
{
    // Momentum events are not used for jumps, or one flick could run through several magnets.
    if (wheel.isInertial)
        return false;
    // With Shift as the only modifier, a wheel step may be reported as horizontal movement, so
    // deltaX is used when it is not zero.
    float delta = e.mods == juce::ModifierKeys(juce::ModifierKeys::shiftModifier) && wheel.deltaX != 0.0f
                      ? wheel.deltaX
                      : wheel.deltaY;
    if (delta == 0.0f)
        return false;
    if (wheel.isReversed)
        delta = -delta;
    const bool up = delta > 0.0f;
    ISlider& slider = GetSlider();
    const float v = slider.GetSliderValue(-1);
    const MagnetZone* z = FindZone(v);
    if (z == nullptr || z->from == z->to)
        return false;
    // Inside a ramp the wheel moves the value in its ordinary way; a jump is considered only at
    // the end the step points to.
    if (!z->IsMagnet() && !((up && v == z->valTo) || (!up && v == z->valFrom)))
        return false;
    const MagnetZone* target = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const MagnetZone& other : mZones)
    {
        if (&other == z)
            continue;
        // The gap is measured on the axis in the direction of the step. Zones behind or
        // overlapping give a negative gap and drop out, while a direct neighbour gives 0.
        const float gap = up ? other.from - z->to : z->from - other.to;
        if (gap >= 0.0f && gap < best)
        {
            best = gap;
            target = &other;
        }
    }
    // At the outermost zone the step is consumed without a change.
    if (target == nullptr)
        return true;
    // A magnet that would not move the value leaves the step to the ordinary wheel drag.
    const float t = up ? target->valFrom : target->valTo;
    // From a magnet at 0.5 with a ramp from 0.5 above it, the target value equals the current one,
    // so nothing would move. With another magnet at 0.75 next on the axis, the value jumps there.
    if (up ? v >= t : v <= t)
        return false;
    slider.SetParamValue(slider.GetMainParamId(), slider.GetMappingOf(-1), false, t);
    return true;
}

// Fills in the zone's tooltip text: each {expression} or {expression:precision} is replaced by its
// evaluated number.
void WithMagnetism::AddTooltipEntries(std::vector<DeclarativeUI::TooltipEntry>& entries)
{
    ISlider& slider = GetSlider();
    const float v = slider.GetSliderValue(-1);
    const MagnetZone* z = FindZone(v);
    if (z == nullptr || z->tooltip.empty())
        return;
    auto* controller = slider.ControllerOf(-1);
    if (controller == nullptr)
        return;
    const double mval = slider.GetValueAsNumber(-1).mValue;
    // nval is the slider position and mval the number reported for the parameter. zval is the
    // progress through the zone: 0.5 at position 0.25 in a zone from 0 to 0.5. It is fixed at 1 in
    // a magnet, which has no span to divide by.
    const std::map<std::string, double, std::less<>> variables{
        {"nval", v}, {"zval", z->IsMagnet() ? 1.0 : (v - z->valFrom) / (z->valTo - z->valFrom)}, {"mval", mval}};
    std::string text = z->tooltip;
    try
    {
        std::size_t at = 0;
        while ((at = text.find('{', at)) != std::string::npos)
        {
            const std::size_t close = text.find('}', at);
            // An opening brace without a closing one ends the replacement, and the rest of the
            // text is shown as written.
            if (close == std::string::npos)
                break;
            const std::string inner = text.substr(at + 1, close - at - 1);
            const std::size_t colon = inner.find(':');
            // A precision that is no number, or absurdly long, must not escape or print pages.
            const int precision = colon == std::string::npos ? -1 : std::clamp(std::stoi(inner.substr(colon + 1)), -1, kMaxPrecision);
            ArithmeticExpression expression(inner.substr(0, colon));
            const std::string value =
                stlutils::FormatValueWithPrecision(precision, static_cast<float>(expression.Evaluate(variables)));
            text.replace(at, close - at + 1, value);
            // The search goes on after the inserted number, so replaced text is not read again.
            at += value.size();
        }
    }
    catch (const std::exception&)
    {
        // A failure in any placeholder drops the whole entry, so no half-filled text reaches the
        // user.
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, mName, "Failed to evaluate expression ", z->tooltip);
        return;
    }
    DeclarativeUI::TooltipEntry entry;
    entry.mParamId = PaintedParamId();
    const std::string title = slider.GetTooltipName(-1);
    // The slider's own tooltip title has priority; the parameter's name is used only when that is
    // empty.
    entry.mName = title.empty() ? controller->GetName() : title;
    entry.mText = text;
    entry.mColour = slider.GetTooltipColour();
    entries.push_back(std::move(entry));
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
