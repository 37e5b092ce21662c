#pragma once

// The composition of the button with its features. Only the declaration lives here: the members
// are defined, and the four compositions instantiated, in ButtonCreator.cpp.

#include "Widgets/Buttons/ButtonFeature.h"
#include "Widgets/Buttons/IButton.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets::Buttons {

// One button made of IButton and the features of Tag, in list order. Every composed operation runs
// IButton's part first and then each feature's hook, where the feature has one: SetAttributes,
// the paint after the background (PaintFeature), the hook before each paint (PrePaintFeature), the
// layout (LayoutFeature). The value a state writes is the first feature's ValueForState that
// yields one, else IButton's; a feature with StateFromParam decides what a parameter value shows.
// Tag is a plain struct whose static kName is the "type" that selects the composition.
//
// Thread: the message thread only.
template <class Tag, class... Features>
class ButtonComposer final : public IButton, public Features...
{
public:
    ButtonComposer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<std::uint32_t>& paramIds);
    ~ButtonComposer() override;

    // IButton's attributes, then each feature's (an error of IButton's leaves them unread).
    void SetAttributes(const rapidxml::xml_node<>& element, const std::string& name,
                       DeclarativeUI::SShared& shared) override;
    void PaintBackground(juce::Graphics& g) override;
    void UpdateBeforePaint() override;
    void LayoutChildren() override;
    // The "ibutton" schema with the read-only "type" and the features' attributes.
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;
    float GetValueForState(bool on) const override;
    bool GetStateFromParam(std::uint32_t paramId) override;
    IButton& GetButton() override { return *this; }
    const IButton& GetButton() const override { return *this; }
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Buttons
