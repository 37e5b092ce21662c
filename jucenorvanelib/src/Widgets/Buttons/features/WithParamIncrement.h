#pragma once

#include "Widgets/Buttons/ButtonFeature.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class AttributesMap;
class SShared;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Widgets::Buttons {

// The step button ("increment") of a discrete parameter: each click moves the parameter by
// "increment" values (negative: downwards), wrapping around at the ends with "wrap" (the default)
// or stopping there, and passing over the values "skip-values" lists. The step starts from the
// parameter's current value, whoever set it; the button's own state never follows the parameter.
// The step is taken at the release, or at the press with "trig-on-mouse-down".
//
// Thread: the message thread only.
class WithParamIncrement : public ButtonFeature
{
public:
    // Throws CException for a button without a parameter or with a continuous one, a skipped value
    // outside the parameter's values, or every value skipped. The button becomes monostable.
    void SetAttributes(const rapidxml::xml_node<>& element, const std::string& name, DeclarativeUI::SShared& shared);
    // The stepped value for the edge that steps, the current value for the other.
    std::optional<float> ValueForState(bool on) const;
    bool StateFromParam(std::uint32_t paramId) const;
    static void AddAttributesToMap(DeclarativeUI::AttributesMap& map);

    int GetIncrement() const { return mIncrement; }
    bool GetWrap() const { return mWrap; }
    const std::vector<std::uint8_t>& GetAllowed() const { return mAllowed; }

    // The index a step from index reaches among count values: the rule without the parameter.
    struct StepRule
    {
        int increment = 1;
        bool wrap = true;
        const std::vector<std::uint8_t>* allowed = nullptr;
    };
    static int StepIndex(int index, int count, const StepRule& rule);

private:
    int mIncrement = 1;
    bool mWrap = true;
    // One per parameter value: 1 reachable, 0 skipped; empty: every value is reachable.
    std::vector<std::uint8_t> mAllowed;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Buttons
