#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A row of children, one per voice, of which the active voice's is briefly lit ("voicemodulator").
// With a list of parameters, voice i lights when its own parameter becomes 1; with one parameter,
// its value picks the voice. 300 ms after the last lighting every lit child gets its colour back.
//
// Thread: the message thread.
class VoiceModulator : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, protected juce::Timer
{
public:
    static constexpr int kHoldMs = 300;

    VoiceModulator(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<std::uint32_t>& ids, bool perVoice);
    ~VoiceModulator() override;

    static std::unique_ptr<VoiceModulator> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    // What the 300 ms timer does: every lit child gets its colour back.
    void RestoreAll();

    bool IsLit(std::size_t voice) const { return voice < mLit.size() && mLit[voice]; }
    bool IsHolding() const { return isTimerRunning(); }
    void SetHighlight(juce::Colour colour) { mHighlight = colour; }

private:
    void timerCallback() override;
    DeclarativeUI::SmartComponent* Voice(std::size_t index) const;
    void Light(std::size_t index);
    void Restore(std::size_t index);

    juce::Colour mHighlight{0x00000000};
    juce::Colour mSaved{0x00000000};
    std::uint32_t mFirstId = 0;
    bool mPerVoice = true;
    long long mLastLit = -1;
    std::vector<bool> mLit;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
