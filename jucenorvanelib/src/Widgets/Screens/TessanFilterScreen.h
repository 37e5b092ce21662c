#pragma once

#include "Widgets/Screens/IFilterScreen.h"

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// The response of a resonant two-pole filter, high-pass (type 0) or low-pass (type 1), whose
// damping falls as the resonance rises (Q 0.1 .. 15 from the resonance's position). Own role:
// "Type". Cutoffs below 20.001 Hz are drawn at 20.001 Hz.
//
// Thread: the message thread (drawing as the base).
class TessanFilterScreen final : public IFilterScreen
{
public:
    enum Type : int { kHighPass = 0, kLowPass = 1 };

    TessanFilterScreen(const std::string& name, DeclarativeUI::ParamAttributesWithExpectedNames parameters);
    static std::unique_ptr<TessanFilterScreen> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);
    int GetType() const { return mType; }
    // The Q of a resonance position: an exponential knob of order 5 over 0.1 .. 15.
    static float QOfPosition(float position);

protected:
    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) override;
    void OnScreenParamChanged(std::uint32_t paramId, bool& dirty) override;

private:
    int mType = kLowPass;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
