#pragma once

#include "Widgets/ButtonControlled.h"
#include "Widgets/ModulationManagerDest.h"

#include <boost/signals2/signal.hpp>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// An on/off button that can also be a modulation destination ("modbutton"). Its parameters: the
// on/off value, the modulation amount (two values) and optionally a feedback of four values (0
// off, 1 not assigned off, 2 not assigned on, 3 on) telling that an outside source drives it.
// Without a modulation assigned it is a bound button; with one, a click toggles the amount
// instead (one edit) and the button shows the amount in the modulation colour; "HasModulation"
// (int: 1 with an amount, 0 without) follows it. While the feedback
// says an outside source drives it (1 or 2) and no modulation is assigned, it refuses clicks and
// shows the "img-assigned-off"/"img-assigned-on" images.
//
// Thread: the message thread only.
class ModulableButton : public ButtonControlled, public ModulationManagerDest
{
public:
    ModulableButton(const std::string& name, bool toggleable, DeclarativeUI::IParameterControllerGenerator* generator,
                    std::uint32_t paramId);
    ~ModulableButton() override;

    // Throws CException for fewer than two parameters, an amount that is not two values and a
    // feedback that is not four.
    static std::unique_ptr<ModulableButton> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    int GetAmountParamIndex() const override { return 1; }
    int GetActivatedParamIndex() const override { return -1; }
    int GetDestAssignedParamIndex() const override { return -1; }
    void SetDestIndex(std::uint64_t) override {}
    float GetNeutralAmount() const override { return 0.0f; }
    // Whether a modulation source is assigned to the button.
    void SetAssignable(bool assigned) override { SetModulationAssigned(assigned); }
    void SetModulationAssigned(bool assigned);
    bool IsModulationAssigned() const { return mAssigned; }
    int GetFeedback() const { return mFeedback; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void PaintBackground(juce::Graphics& g) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void AddTooltipEntries(std::vector<DeclarativeUI::TooltipEntry>& entries) override;

private:
    float Amount();
    void ToggleAmount();
    void UpdateEnablement();
    void CheckParameters();

    bool mMouseDownConsumed = false;
    bool mAssigned = false;
    bool mHasFeedback = false;
    juce::Colour mModColour{0xFFE88723};
    boost::signals2::signal<void(int)>* mHasModulation = nullptr;
    int mFeedback = 0;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
