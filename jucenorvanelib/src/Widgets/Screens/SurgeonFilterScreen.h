#pragma once

#include "Widgets/Screens/IFilterScreen.h"

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// The response of a steep (fourth-order) filter in four modes: low-pass, high-pass, and a notch or
// a band-pass made of a low-pass and a high-pass spread around the cutoff by a width (5 .. 50 for
// the notch, 70 .. 200 for the band). Own roles: "Mode", "Width", "Width_Cont"; without "Mode" the
// "SetMode" slot chooses "eLP", "eHP", "eNotch" or "eBP". The vertical drag edits the width, and
// only in the two modes that have one.
//
// Thread: the message thread (drawing as the base).
class SurgeonFilterScreen final : public IFilterScreen
{
public:
    enum Mode : int { kLowPass = 0, kHighPass, kNotch, kBandPass };

    SurgeonFilterScreen(const std::string& name, DeclarativeUI::ParamAttributesWithExpectedNames parameters);
    static std::unique_ptr<SurgeonFilterScreen> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);
    // An unknown name, or the mode shown already, changes nothing.
    void SetMode(const std::string& name);
    int GetMode() const { return mMode; }
    float GetWidth() const { return mWidth; }
    bool RegisterSlotImpl(const std::string& name) override;

protected:
    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) override;
    void OnScreenParamChanged(std::uint32_t paramId, bool& dirty) override;
    std::uint32_t VerticalDragParamId() const override;

private:
    void ReadWidth(bool& dirty);

    int mMode = kLowPass;
    float mWidth = 0.5f;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
