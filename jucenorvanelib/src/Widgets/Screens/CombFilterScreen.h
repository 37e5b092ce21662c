#pragma once

#include "Widgets/Screens/IFilterScreen.h"

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// The response of a comb filter, feedback or feed-forward: peaks at the multiples of its
// frequency. Own roles: "Freq", "Freq_Cont" (horizontal drags), "Gain", "Gain_Cont" (vertical
// drags), "FeedFwd" (step 1: feed-forward).
//
// Thread: the message thread (drawing as the base).
class CombFilterScreen final : public IFilterScreen
{
public:
    CombFilterScreen(const std::string& name, DeclarativeUI::ParamAttributesWithExpectedNames parameters, bool withQ);
    static std::unique_ptr<CombFilterScreen> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);
    float GetCombFrequency() const { return mFrequency; }
    float GetGain() const { return mGain; }
    bool IsFeedForward() const { return mFeedForward; }

protected:
    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) override;
    void OnScreenParamChanged(std::uint32_t paramId, bool& dirty) override;
    std::uint32_t HorizontalDragParamId() const override { return RoleId(kFirstOwnRole + 1); }
    std::uint32_t VerticalDragParamId() const override { return RoleId(kFirstOwnRole + 3); }

private:
    MappingTools::PotardMappingHolder mFrequencyHolder;
    float mFrequency = 0.0f;
    MappingTools::PotardMappingHolder mGainHolder;
    float mGain = 0.0f;
    bool mWithQ = false;
    bool mFeedForward = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
