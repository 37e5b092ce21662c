#pragma once

#include "Widgets/Screens/IFilterScreen.h"

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// The response of a two-pole state-variable filter whose mode morphs from low-pass through notch
// to high-pass, with a separate band-pass. Own role: "Mode" (below 0.175 band-pass, then the morph);
// without it the "SetMode" slot chooses "lp", "hp", "bp" or "notch".
//
// Thread: the message thread (drawing as the base).
class DravelFilterScreen final : public IFilterScreen
{
public:
    DravelFilterScreen(const std::string& name, DeclarativeUI::ParamAttributesWithExpectedNames parameters);
    static std::unique_ptr<DravelFilterScreen> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);
    // An unknown name changes nothing.
    void SetMode(const std::string& name);
    bool IsBandPass() const { return mBandPass; }
    float GetMix() const { return mMix; }
    bool RegisterSlotImpl(const std::string& name) override;

protected:
    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) override;
    void OnScreenParamChanged(std::uint32_t paramId, bool& dirty) override;

private:
    bool mBandPass = false;
    float mMix = 0.0f;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
