#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

class Button;

// Edits an on/off pattern of up to 16 steps held in one data parameter ("pattern": a length byte
// and one byte a step) with a discrete "length" parameter. Its steps are the toggle buttons
// declared among its children (depth first); only those inside the length are enabled and a
// toggle inside the length writes the pattern.
//
// Thread: the message thread only.
class RhythmicPatternEditor final : public DeclarativeUI::SmartComponent,
                                    public DeclarativeUI::IViewControlledWithParamList,
                                    public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr std::size_t kWrittenBytes = 17;
    enum Role : int { kPattern = 0, kLength = 1 };

    // Throws CException for a pattern that is no data parameter, a length that is not discrete
    // or whose value texts do not begin with integers.
    RhythmicPatternEditor(const std::string& name, const DeclarativeUI::ParamAttributesWithExpectedNames& parameters);
    static std::unique_ptr<RhythmicPatternEditor> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DeclarativeUI::SShared& shared);

    const std::array<std::uint8_t, 65>& GetRecord() const { return mRecord; }
    const std::vector<Button*>& GetSteps() const { return mSteps; }

    void UpdateAfterChildrenLoading() override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;

private:
    void CollectSteps(juce::Component& parent);
    void WritePattern();

    std::array<std::uint8_t, 65> mRecord{};
    std::vector<std::uint8_t> mLengthValues;
    std::vector<Button*> mSteps;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
