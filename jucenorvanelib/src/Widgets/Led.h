#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// Shows one parameter's value as the brightness of a light ("led" element): its image drawn with
// the value as opacity, or without image a disc in the background colour holding a smaller disc in
// the foreground colour whose alpha is the value. Blank until the first change of the parameter.
//
// Thread: the message thread only.
class Led : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    Led(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId);
    ~Led() override;

    // Binds "param"; "image" (constants resolved) is found through the image manager. Throws
    // CException "Can't find image <image> for Led <name>" when it is nowhere.
    static std::unique_ptr<Led> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                       DeclarativeUI::SShared& shared);

    void OnParamValueChanged(std::uint32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;

    bool HasReceivedValue() const { return mValueReceived; }

private:
    juce::Image GetLedImage() const;
    float CurrentValue();

    bool mValueReceived = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
