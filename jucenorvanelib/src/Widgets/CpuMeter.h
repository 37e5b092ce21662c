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

// Shows one parameter (the processor load) as a whole percentage, "42%", over a flat background.
// The text changes, and the meter repaints, only when the shown number changes.
//
// Thread: the message thread only.
class CpuMeter : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    // Throws CException when paramId is bound (not -1) and there is no generator.
    CpuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId);
    ~CpuMeter() override;

    // The creator of the "cpumeter" element: bound to the first parameter the element names
    // ("param" or its parameter list), with the binding's tooltip and macro attributes applied.
    static std::unique_ptr<CpuMeter> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                            DeclarativeUI::SShared& shared);

    void OnParamValueChanged(std::uint32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;

    // The percentage shown last; -1 before the first change.
    int GetLastPercent() const { return mLastPercent; }

private:
    int mLastPercent = -1;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
