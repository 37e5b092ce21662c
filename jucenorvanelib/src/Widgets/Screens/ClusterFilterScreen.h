#pragma once

#include "Widgets/Screens/IFilterScreen.h"

#include <array>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// The response of a cluster of up to five filters spread around the cutoff: peaks (a linear
// magnitude less one), band-passes (the highest of them), notches (their depths added) or a
// low-pass and high-pass pair pulled apart by the spread. The decibel axis follows the mode and is
// never fitted to the curve. Own roles: "Mode", "Spread", "NbFilters"; without "Mode" the
// "SetMode" slot chooses "ePeak9", "ePeak18", "eBP12", "eBP24", "eLPHP12", "eLPHP24" or "eNotch24".
//
// Thread: the message thread (drawing as the base).
class ClusterFilterScreen final : public IFilterScreen
{
public:
    enum Mode : int { kPeak9 = 0, kPeak18, kBandPass12, kBandPass24, kPair12, kPair24, kNotch24 };
    static constexpr int kMaxFilters = 5;

    ClusterFilterScreen(const std::string& name, DeclarativeUI::ParamAttributesWithExpectedNames parameters);
    static std::unique_ptr<ClusterFilterScreen> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);
    // An unknown name, or the mode shown already, changes nothing.
    void SetMode(const std::string& name);
    int GetMode() const { return mMode; }
    float GetSpread() const { return mSpread; }
    int GetFilterCount() const { return mFilterCount; }
    // The centre of filter j (0-based) of the cluster at the current cutoff, spread and count.
    float CentreOf(int j) const;
    bool RegisterSlotImpl(const std::string& name) override;

protected:
    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) override;
    void OnScreenParamChanged(std::uint32_t paramId, bool& dirty) override;

private:
    float ModeQ() const;
    void ComputePair(const std::vector<float>& frequencies, std::vector<float>& out, float q) const;

    int mMode = kNotch24;
    float mSpread = 0.0f;
    int mFilterCount = 1;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
