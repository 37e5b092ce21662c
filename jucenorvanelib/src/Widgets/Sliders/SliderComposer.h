#pragma once

// The composition of a slider view with an ordered list of feature mixins. Only the declaration
// lives here: the member definitions are in SliderComposerImpl.h, which the one translation unit
// per view includes to instantiate that view's compositions.

#include "Widgets/Sliders/ISlider.h"
#include "Widgets/Sliders/SliderFeature.h"

#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
struct SParameterAttribute;
}

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// One slider made of View (an ISlider) and the mixins of the feature set Tag, in template order.
// Every hook runs the view first (where it has a part) and then the mixins in list order; answers
// combine by fixed rules: hit tests AND, the first drag sensitivity other than kNoSensitivity, the
// first dragged value other than kNotHandled, the first mixin that consumes a mouse event, the last
// anchor. A mixin without a hook adds nothing to it.
//
// Thread: the message thread only.
template <class View, class Tag, class... Mixins>
class SliderComposer final : public View, public Mixins...
{
public:
    SliderComposer(const std::string& name, const ISliderAttribute& attributes,
                   DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& paramIds);
    ~SliderComposer() override;

    // Each mixin reads its attributes, in template order (the creator calls it once).
    void SetFeatureAttributes(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                              const DeclarativeUI::SParameterAttribute& parameters);

    bool hitTest(int x, int y) override;
    void PaintBackground(juce::Graphics& g) override;
    juce::Point<int> GetPopupPosition() const override;
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void SetGhostValue(std::uint32_t paramId, float value) override;
    void AddTooltipEntries(std::vector<DeclarativeUI::TooltipEntry>& entries) override;
    bool HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId) override;
    bool GetWheelValue(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel, int& paramId) override;
    float GetDragSensitivity(const juce::MouseEvent& e, int paramId) override;
    DraggedValue ComputeDraggedValue(int paramId, float base, float delta) override;
    std::string_view GetFeatureTypeName() const override { return Tag::TypeName; }
    ISlider& GetSlider() override { return *this; }
    const ISlider& GetSlider() const override { return *this; }
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
