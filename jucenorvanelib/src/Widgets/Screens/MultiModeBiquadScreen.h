#pragma once

#include "Widgets/Screens/IFilterScreen.h"

#include <map>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// The response of a multimode biquad filter: low-pass, high-pass, band-pass and notch in one to
// three cascaded sections (decibels), the all-pass as its phase (radians), and first-order low- and
// high-pass modes. Own roles: "Type" (a mode number), "Family" (the type alone), "Slope" (sections).
//
// Thread: the message thread (drawing as the base).
class MultiModeBiquadScreen final : public IFilterScreen
{
public:
    struct Options
    {
        // The resonance parameter's own mapping gives Q (otherwise Q follows 0.5 .. 15).
        bool withQ = false;
        // The mode comes from the "SetMode" slot alone; "Type" changes are ignored.
        bool slotModeOnly = false;
    };
    enum Type : int { kLowPass = 0, kHighPass = 1, kBandPass = 2, kNotch = 3, kAllPass = 4 };

    MultiModeBiquadScreen(const std::string& name, DeclarativeUI::ParamAttributesWithExpectedNames parameters,
                          Options options);

    // Throws CException ("Unknown filter mode <name>") for an unknown mode; at creation this fails
    // the element ("mode" attribute). Throws for a frequency range that makes no axis.
    static std::unique_ptr<MultiModeBiquadScreen> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DeclarativeUI::SShared& shared);

    // Throws CException for a name the mode table does not hold.
    void SetModeByName(const std::string& name);
    // The "SetMode" slot: only with slot mode only; an unknown name is logged and changes nothing.
    void SetModeFromSlot(const std::string& name);

    int GetMode() const { return mMode; }
    int GetType() const { return mType; }
    int GetSlope() const { return mSlope; }
    // Q as the magnitude responses use it.
    float GetQ() const;
    static const std::map<std::string, int>& ModeTable();

    bool RegisterSlotImpl(const std::string& name) override;

protected:
    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) override;
    void OnScreenParamChanged(std::uint32_t paramId, bool& dirty) override;

private:
    void SetMode(int mode);
    float AllPassQ() const;

    Options mOptions;
    int mMode = 1;
    int mType = kLowPass;
    int mSlope = 0;
    MappingTools::PotardMappingHolder mQHolder;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
