/*
 * Draws a parameter's value as the brightness of a light. Create reads the element and hands the
 * resolved image path to the base component under one key, from which painting fetches it again. A
 * parameter change marks a value as received, asks for a repaint and passes the value on through a
 * signal. No copy of the value is kept: both the signal and the painting read it from the
 * controller.
 */
#include "Widgets/Led.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "LookAndFeel/NorvaneImageManager.h"

#include <CException.h>

#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kImageKey = "image";

// The ends are handled before the cast, since converting a float outside the target's range is
// undefined. In between, 0.25 gives 63.75 and so 64.
juce::uint8 AlphaOf(float value)
{
    if (value <= 0.0f)
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<juce::uint8>(std::nearbyint(value * 255.0f)); // halves go to even: 127.5 -> 128
}

} // namespace

Led::Led(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, {paramId}, this)
{
}

Led::~Led() = default;

std::unique_ptr<Led> Led::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                 DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute attributes =
        DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
    const rapidxml::xml_attribute<>* imageAttribute = element.first_attribute("image");
    const std::string image = imageAttribute ? shared.ResolveConstants(imageAttribute->value()) : std::string();
    auto led = std::make_unique<Led>(name, attributes.mGenerator, attributes.mParamId);
    if (!image.empty())
    {
        const std::string path =
            CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().ResolveImagePath(image);
        if (!led->SetImagePath(kImageKey, path))
            NORVANE_THROW("Can't find image " + image + " for Led " + name);
    }
    return led;
}

void Led::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    mValueReceived = true;
    repaint();
    // Without a controller CurrentValue gives 0, which a listener could not tell from a real
    // value, so nothing is sent then.
    if (auto* signal = GetParamValueChangedSignal(); signal != nullptr && HasController())
        (*signal)(static_cast<double>(CurrentValue()));
}

float Led::CurrentValue()
{
    DeclarativeUI::IParameterController* controller = HasController() ? GetParameterController(kCurrent) : nullptr;
    return controller != nullptr ? controller->GetValue() : 0.0f;
}

juce::Image Led::GetLedImage() const
{
    const std::string path = GetImagePath(kImageKey);
    if (path.empty() || path == "NO_IMAGE")
        return {};
    auto& images = CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance();
    const auto* entry = images.FindImage(path);
    if (entry == nullptr || !entry->image.isValid())
    {
        // One reload is tried when the picture is absent or invalid. The entry is then looked up
        // again, because the earlier pointer may be null.
        images.ReloadImage(path);
        entry = images.FindImage(path);
    }
    return entry != nullptr ? entry->image : juce::Image();
}

void Led::PaintBackground(juce::Graphics& g)
{
    if (!mValueReceived)
        return;
    const float value = CurrentValue();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const juce::Image image = GetLedImage();
    if (!image.isValid())
    {
        g.setColour(GetBackground().GetColour());
        g.fillEllipse(0.0f, 0.0f, w, h);
        g.setColour(GetForeground().GetColour().withAlpha(AlphaOf(value)));
        // Both margins come from the width, so the rim is equally thick at the top and the sides.
        // At 20 wide and 30 high, the inner disc starts at 3, 3 and measures 14 by 24.
        g.fillEllipse(0.15f * w, 0.15f * w, 0.7f * w, h - 0.3f * w);
        return;
    }
    SmartComponent::PaintBackground(g);
    // Set after the base has painted, so the value fades only the image and not the background
    // under it.
    g.setOpacity(std::min(value, 1.0f));
    g.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight());
}

} // namespace Norvane::JuceNorvaneLib::Widgets
