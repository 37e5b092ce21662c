/*
 * Binds a component to a single parameter and converts its value into percentage text. A value
 * change reaches OnParamValueChanged, which updates the text and asks for a repaint;
 * PaintBackground then draws the current look in layers.
 */
#include "Widgets/CpuMeter.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Graphics/ShapeRecord.h"

#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

std::vector<std::uint32_t> IdList(std::uint32_t paramId)
{
    return {paramId};
}

} // namespace

CpuMeter::CpuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   std::uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, IdList(paramId), this)
{
}

CpuMeter::~CpuMeter() = default;

std::unique_ptr<CpuMeter> CpuMeter::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    // The attributes are read before construction because the constructor needs the generator and
    // the id; the remaining binding attributes need the finished meter.
    const DeclarativeUI::SParameterAttribute attributes =
        DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
    auto meter = std::make_unique<CpuMeter>(name, attributes.mGenerator, attributes.mParamId);
    SetParamIdsFromAttributes(&element, name, shared, attributes, meter.get(), false);
    return meter;
}

void CpuMeter::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    if (!HasController())
        return;
    // Truncates instead of rounding: 0.429 gives 42. A following 0.425 also gives 42 and causes no
    // repaint.
    const int percent = static_cast<int>(GetParameterController(kCurrent)->GetValue() * 100.0f);
    if (percent == mLastPercent)
        return;
    mLastPercent = percent;
    SetText(std::to_string(percent) + "%");
    repaint();
}

void CpuMeter::PaintBackground(juce::Graphics& g)
{
    Graphics::NDrawable& look = GetCurrentDrawable();
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    // The current look can be the meter itself; a separate drawable must first be given the
    // meter's size.
    if (&look != this)
        look.SetBounds(area);
    // A flat fill of the whole rectangle, whatever shape or gradient the look describes.
    g.setColour(look.GetBackground().GetColour());
    g.fillRect(area);
    // Taken after SetBounds, so that border and foreground follow the present size. The foreground
    // is filled last and lies over the text.
    const Graphics::ShapeRecord shape = Graphics::ShapeRecord::ForRectangle(look.GetDrawingRectangle());
    if (look.GetBorderOn() && !look.GetBorder().IsInvisible())
        look.GetBorder().StrokeShape(g, shape);
    if (look.GetTextDisplay() && !look.GetTextPart().IsInvisible())
        look.GetTextPart().Draw(g);
    look.GetForeground().FillPath(g, shape);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
