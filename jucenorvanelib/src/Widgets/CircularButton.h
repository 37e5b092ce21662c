#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "Widgets/Button.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

namespace Norvane::JuceNorvaneLib::Widgets {

// How a circular button moves through its parameter's values.
struct CircularStepOptions
{
    std::int32_t step = 1; // values per click; negative steps go down
    bool wrap = true; // round past the ends instead of stopping there
    std::unordered_set<std::int32_t> skipped; // value indices a step passes over
};

// A push button that moves one discrete parameter by a fixed number of values per click
// ("circularbutton"), wrapping round or stopping at the ends and passing over skipped values. It
// does not follow the parameter: its state only shows the pressed look.
//
// Thread: the message thread only.
class CircularButton : public Button, public DeclarativeUI::IViewControlled
{
public:
    // Throws CException when the parameter has no more values than are skipped.
    CircularButton(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   std::uint32_t paramId, CircularStepOptions options);
    ~CircularButton() override;

    static std::unique_ptr<CircularButton> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    // One click's move, written as one edit (also when the value stays).
    void StepValue();
    // The index a click moves to from index current among count values (count >= 1).
    static std::int32_t NextIndex(std::int32_t current, std::int32_t count, const CircularStepOptions& options);

    void OnParamValueChanged(std::uint32_t /*paramId*/) override {}
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool RegisterSlotImpl(const std::string& name) override;
    void PaintBackground(juce::Graphics& g) override;

    const CircularStepOptions& GetOptions() const { return mOptions; }

private:
    CircularStepOptions mOptions;
    bool mMouseDownTakenByParam = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
