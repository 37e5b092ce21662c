#pragma once

#include "Widgets/Screens/IFilterScreen.h"

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// The response of a vowel formant filter: four band-passes whose frequencies, levels and
// bandwidths follow a table of five vowels, interpolated between neighbours. Own roles:
// "FreqShift", "FreqShift_Cont" (horizontal drags), "Q", "Q_Cont" (vertical drags), "Vowel" (0..4).
//
// Thread: the message thread (drawing as the base).
class FormantFilterScreen final : public IFilterScreen
{
public:
    FormantFilterScreen(const std::string& name, DeclarativeUI::ParamAttributesWithExpectedNames parameters);
    static std::unique_ptr<FormantFilterScreen> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);
    float GetVowel() const { return mVowel; }

protected:
    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) override;
    void OnScreenParamChanged(std::uint32_t paramId, bool& dirty) override;
    std::uint32_t HorizontalDragParamId() const override { return RoleId(kFirstOwnRole + 1); }
    std::uint32_t VerticalDragParamId() const override { return RoleId(kFirstOwnRole + 3); }

private:
    float mShift = 0.0f;
    float mQ = 0.0f;
    float mVowel = 0.0f;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
