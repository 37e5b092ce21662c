/*
 * Draws a scale of ticks and labels along one axis, in three stages. ReadAttributes settles the
 * value mapping, the steps and the look; ComputeGraduations turns them into pixel positions for
 * main ticks and sub-ticks; PaintBackground draws those stored lists. ValueAt and FractionOf
 * convert between a place on the scale and a value, both through mMapping, so the attributes must
 * be read before the first computation. The positions depend on the component's size and scale
 * factor, which is why a layout rebuilds them.
 */
#include "Widgets/General/GraduationComponent.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/IParameterControllerGenerator.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "LookAndFeel/NColour.h"

#include <CException.h>
#include <math/mapping/PotardMappingUtils.h>
#include <stlutils/ValueFormatting.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <string_view>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// The index of a name is stored as the Style value, so the order must match the enum:
// "left-to-right" has index 2, which is LeftToRight.
constexpr std::array<std::string_view, 4> kStyleNames = {"bottom-to-top", "top-to-bottom", "left-to-right",
                                                          "right-to-left"};

// The step widened to a whole multiple of itself so that one step covers at least a pixel of the
// scale: a step of 1e-9 over a 200-pixel scale would otherwise make billions of ticks.
double AtLeastOnePixel(double step, double valueSpan, double pixels)
{
    if (valueSpan <= 0.0 || pixels <= 0.0)
        return step;
    const double pixelsPerStep = std::abs(step) / valueSpan * pixels;
    // The factor is a whole number so that ticks stay on multiples of the declared step. A step of
    // 0.0015 over a span of 1 and 200 pixels covers 0.3 pixel; ceil(1 / 0.3) is 4, giving 0.006,
    // or 1.2 pixels. A negative step keeps its sign.
    return pixelsPerStep >= 1.0 ? step : step * std::ceil(1.0 / pixelsPerStep);
}

} // namespace

GraduationComponent::GraduationComponent(const std::string& name) : SmartComponent(name) {}

std::unique_ptr<GraduationComponent> GraduationComponent::Create(const rapidxml::xml_node<>& node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    auto graduation = std::make_unique<GraduationComponent>(name);
    graduation->ReadAttributes(node, shared.GetStyleOf(&node), shared);
    return graduation;
}

void GraduationComponent::ReadAttributes(const rapidxml::xml_node<>& node, const rapidxml::xml_node<>* style,
                                         DeclarativeUI::SShared& shared)
{
    const auto& vars = shared.mVariables;
    const auto find = [&](const char* attribute) { return XMLUtils::FindAttributeOrStyle(attribute, &node, style); };
    const auto number = [&](const char* attribute, float fallback) {
        return XMLUtils::GetAttributeValue<float>(attribute, &node, style, vars, fallback, FLT_MAX);
    };
    const auto integer = [&](const char* attribute, int fallback) {
        return XMLUtils::GetAttributeValue<int>(attribute, &node, style, vars, fallback, INT_MAX);
    };
    const std::string name = getName().toStdString();

    mPadding = integer("padding", 0);
    const auto* param = find("param");
    if (param != nullptr)
    {
        bool internal = XMLUtils::GetBoolAttributeValue("internal", &node, style, false, vars);
        const std::uint32_t id =
            DeclarativeUI::ResolveParamId(name, shared, shared.ResolveConstants(param->value()), internal);
        // The controller serves only to fetch the mapping and is not kept. Without a generator, a
        // parameter or a controller, mMapping stays at its default.
        if (shared.mControllerGenerator != nullptr && id != DeclarativeUI::SParameterAttribute::kNoParam)
            if (auto controller = shared.mControllerGenerator->CreateParameterController(id, nullptr, nullptr))
                mMapping = controller->GetValueMapping();
    }
    const auto* type = find("mapping-type");
    const auto* minimum = find("mapping-min");
    const auto* maximum = find("mapping-max");
    if (type != nullptr || minimum != nullptr || maximum != nullptr)
    {
        if (param != nullptr)
            NORVANE_THROW("Graduation component " + name
                          + ": can't define mapping-type, mapping-min or mapping-max if param is defined.");
        const std::string typeName = XMLUtils::GetStringAttribute(shared, "mapping-type", &node, style, "linear");
        const float low = (type != nullptr || minimum != nullptr) ? number("mapping-min", 0.0f) : 0.0f;
        MappingTools::CreatePotardMappingByName(mMapping, typeName, -1, low, number("mapping-max", 1.0f));
    }
    if (find("mapping-precision") != nullptr)
    {
        const std::int32_t precision = integer("mapping-precision", -1);
        mMapping.SetIntegerSettings({precision, precision});
    }
    // The check on the steps below reads !(step > 0) rather than step <= 0, so that a NaN is
    // refused as well.
    mGraduationStep = number("graduation-step", 0.1f);
    mHasSubGraduations = find("sub-graduation-step") != nullptr;
    mSubGraduationStep = number("sub-graduation-step", 0.05f);
    // A step that does not advance would never end the scale; its sign comes from the range.
    if (!(mGraduationStep > 0.0f) || (mHasSubGraduations && !(mSubGraduationStep > 0.0f)))
        NORVANE_THROW("Graduation component " + name + ": graduation steps must be above 0.");
    mFactor = number("factor", 1.0f);
    mMinDistance = integer("min-distance", 15);
    mSubMinDistance = integer("sub-graduation-min-distance", 5);
    const std::string styleName = XMLUtils::GetStringAttribute(shared, "style", &node, style, "bottom-to-top");
    const auto found = std::find(kStyleNames.begin(), kStyleNames.end(), styleName);
    if (found == kStyleNames.end())
        NORVANE_THROW("Graduation component " + name + ": unknown style '" + styleName + "'.");
    mStyle = static_cast<std::int32_t>(found - kStyleNames.begin());
    mDrawText = XMLUtils::GetBoolAttributeValue("draw-text", &node, style, true, vars);
    mLineWidth = number("graduation-line-width", 8.0f);
    mSubLineWidth = number("sub-graduation-line-width", 6.0f);
    mLineDistance = number("graduation-line-distance", mLineWidth * 0.5f);
    if (const auto* colour = find("graduation-color"))
    {
        mColour = LookAndFeel::NColour::ParseColourAttribute(colour, shared);
        mHasColour = true;
    }
}

void GraduationComponent::UpdateAfterChildrenLoading()
{
    // The text colour stands in when no "graduation-color" was given. Setting the flag afterwards
    // fixes that choice, so a second call leaves the colour alone.
    if (!mHasColour)
        mColour = GetTextPart().GetColour();
    mHasColour = true;
    ComputeGraduations();
}

void GraduationComponent::LayoutChildren()
{
    ComputeGraduations();
}

// Takes a place from 0 to 1 and ignores reversal; ComputeGraduations allows for that by swapping
// the two ends it asks for. A mapping that does not produce plain values yields a share of the
// range: a share of 0.25 over 20 to 220 is 20 + 200 * 0.25 = 70.
float GraduationComponent::ValueAt(float position) const
{
    const float mapped = mMapping.GetMapping()->Map(position);
    if (mMapping.ProducesPlainValue())
        return mapped;
    return mMapping.GetMin() + (mMapping.GetMax() - mMapping.GetMin()) * mapped;
}

// The way back from ValueAt, but with reversal included: the result counts from the start of the
// scale, so it is flipped for a reversed mapping.
float GraduationComponent::FractionOf(float value) const
{
    const float lo = mMapping.GetMin();
    const float hi = mMapping.GetMax();
    float u = value;
    // The minimum may lie above the maximum, so the clamp sorts them first; equal limits give 0
    // instead of a division by zero. Over 20 to 220, the value 70 becomes 50 / 200 = 0.25.
    if (!mMapping.ProducesPlainValue())
        u = hi == lo ? 0.0f : (std::clamp(value, std::min(lo, hi), std::max(lo, hi)) - lo) / (hi - lo);
    u = mMapping.GetMapping()->Unmap(u);
    if (mMapping.IsReversed())
        u = 1.0f - u;
    return std::clamp(u, 0.0f, 1.0f);
}

void GraduationComponent::ComputeGraduations()
{
    mGraduations.clear();
    mSubGraduations.clear();
    const float k = GetScale();
    const bool vertical = mStyle == BottomToTop || mStyle == TopToBottom;
    const float length = static_cast<float>(vertical ? getHeight() : getWidth());
    const float pad = static_cast<float>(mPadding) * k;
    const float usable = length - 2.0f * pad;
    const bool forward = mStyle == TopToBottom || mStyle == LeftToRight;
    // Forward styles count up from the leading padding, the other two count down from the far
    // edge. Bottom-to-top at height 200, padding 10 and scale 1 has origin 190 and usable length
    // 180, so fraction 0.5 lands at 190 - 90 = 100.
    const float origin = forward ? pad : length - pad;
    const float direction = forward ? 1.0f : -1.0f;
    const auto positionOf = [&](double v) { return origin + direction * FractionOf(static_cast<float>(v)) * usable; };

    const bool reversed = mMapping.IsReversed();
    const float vStart = ValueAt(reversed ? 1.0f : 0.0f);
    const float vEnd = ValueAt(reversed ? 0.0f : 1.0f);
    const double sign = vEnd < vStart ? -1.0 : 1.0;
    const double span = std::abs(static_cast<double>(vEnd) - vStart);
    const double step = AtLeastOnePixel(sign * mGraduationStep, span, usable);
    const double sub = AtLeastOnePixel(sign * mSubGraduationStep, span, usable);
    const double first = std::round(vStart / step) * step;
    const float minDistance = static_cast<float>(mMinDistance) * k;
    const float subMinDistance = static_cast<float>(mSubMinDistance) * k;

    const auto addSubs = [&](double from) {
        if (!mHasSubGraduations)
            return;
        // Stops short of the next main step: a step of 1 with sub-steps of 0.25 gives n = 1, 2 and
        // 3. Spacing is measured from the last sub-tick, not from the main ticks.
        for (int n = 1; std::abs(n * sub) < std::abs(step); ++n)
        {
            const float p = positionOf(from + n * sub);
            if (mSubGraduations.empty() || std::abs(p - mSubGraduations.back()) > subMinDistance)
                mSubGraduations.push_back(p);
        }
    };

    // The start tick goes in before the loop, which calls back() and so needs a list that is not
    // empty.
    mGraduations.push_back({origin, mFactor * vStart});
    addSubs(0.0);
    const double low = std::min(vStart, vEnd);
    const double high = std::max(vStart, vEnd);
    // The multiple of the step nearest to the start can fall before it: a start of 0.23 with a
    // step of 0.1 gives 0.2, whose fraction is 0, so begin moves on to 0.3. Starting at 0.2 would
    // fail the loop's range test at once and lose the ticks between the two ends.
    const double begin = FractionOf(static_cast<float>(first)) > 0.0f ? first : first + step;
    double v = begin;
    // Each value is computed from begin and n rather than by repeated addition, so rounding errors
    // do not build up along the scale.
    for (int n = 0; low < v && v < high; v = begin + (++n) * step)
    {
        const float p = positionOf(v);
        // Distance is taken from the last main tick kept. With ticks 10 pixels apart and a limit
        // of 15, the tick at 10 is demoted, the one at 20 stays and the one at 30 is demoted
        // again. Without sub-graduations a demoted tick is dropped.
        if (std::abs(mGraduations.back().position - p) <= minDistance)
        {
            if (mHasSubGraduations)
                mSubGraduations.push_back(p);
            continue;
        }
        mGraduations.push_back({p, mFactor * static_cast<float>(v)});
        addSubs(v);
    }
    const float end = positionOf(v);
    // A main tick too near the end gives way to the end tick; the size test keeps the start tick
    // from being removed.
    if (mGraduations.size() >= 2 && std::abs(mGraduations.back().position - end) < minDistance)
        mGraduations.pop_back();
    mGraduations.push_back({end, mFactor * vEnd});
}

std::string GraduationComponent::Label(float value) const
{
    return stlutils::FormatValueWithPrecision(mMapping.GetIntegerSettings()[0], value);
}

void GraduationComponent::PaintVertical(juce::Graphics& g, float position, bool main, const std::string& label)
{
    const float k = GetScale();
    // Horizontal layout is worked out in unscaled units and multiplied by k when drawing, whereas
    // position is already in pixels. A width of 120 at scale 2 gives 60 here.
    const int declaredWidth = static_cast<int>(static_cast<float>(getWidth()) / (k > 0.0f ? k : 1.0f));
    const int w = static_cast<int>(main ? mLineWidth : mSubLineWidth);
    // Half the difference centres a shorter sub-tick on the main ticks: widths 8 and 6 give an
    // indent of 1.
    const int indent = main ? 0 : static_cast<int>((mLineWidth - mSubLineWidth) * 0.5f);
    const int gap = static_cast<int>(mLineDistance);
    const juce::Justification justification(GetTextPart().GetJustification());
    std::vector<int> ticks;
    int labelX = 0;
    int labelWidth = declaredWidth;
    if (justification.testFlags(juce::Justification::left))
    {
        ticks = {indent};
        labelX = gap + w;
        labelWidth = declaredWidth - (gap + w);
    }
    else if (justification.testFlags(juce::Justification::right))
    {
        ticks = {declaredWidth - w - indent};
        labelWidth = declaredWidth - w - indent - gap;
    }
    else
        ticks = {0, declaredWidth - w};
    g.setColour(mColour);
    for (const int x : ticks)
        g.fillRect(static_cast<float>(x) * k, position, static_cast<float>(w) * k, 2.0f * k);
    if (!main || !mDrawText)
        return;
    const juce::Font font = GetTextPart().GetFont();
    g.setFont(font);
    g.setColour(GetTextPart().GetColour());
    g.drawText(label, static_cast<int>(static_cast<float>(labelX) * k),
               static_cast<int>(position - font.getHeight() / 2.0f), static_cast<int>(static_cast<float>(labelWidth) * k),
               static_cast<int>(font.getHeight()), justification, false);
}

void GraduationComponent::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    if (mStyle == BottomToTop || mStyle == TopToBottom)
    {
        for (const Graduation& graduation : mGraduations)
            PaintVertical(g, graduation.position, true, Label(graduation.value));
        for (const float position : mSubGraduations)
            PaintVertical(g, position, false, {});
        return;
    }
    const juce::Font font = GetTextPart().GetFont();
    const juce::Justification justification(GetTextPart().GetJustification());
    g.setFont(font);
    for (const Graduation& graduation : mGraduations)
    {
        g.setColour(mColour);
        g.fillRect(graduation.position, 0.0f, 1.0f, 2.0f);
        if (!mDrawText)
            continue;
        const std::string label = Label(graduation.value);
        // Rounded up so that the box is not narrower than the text. A label 31 wide at position
        // 100 then starts at 100 - 15 = 85.
        const int textWidth = static_cast<int>(std::ceil(font.getStringWidthFloat(label)));
        g.setColour(GetTextPart().GetColour());
        g.drawText(label, static_cast<int>(graduation.position) - textWidth / 2, 0, textWidth, getHeight(),
                   justification, false);
    }
    g.setColour(mColour);
    for (const float position : mSubGraduations)
        g.fillRect(position, 0.0f, 1.0f, 2.0f);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
