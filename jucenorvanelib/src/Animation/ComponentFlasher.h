#pragma once

#include "Animation/ComponentFlasherAttributes.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/Slots.h"

#include <juce_events/juce_events.h>

#include <rapidxml/rapidxml.hpp>

#include <map>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
class SmartComponent;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib {

// Makes components flash: a colour attribute of each registered component is blended towards a
// flash colour, held and faded back, on the flasher's own timer. A component whose colour someone
// else changes meanwhile is released from the flash and keeps the new colour.
//
// Thread: the message thread only.
class ComponentFlasher : public DeclarativeUI::ISmartComponentListener,
                         public DeclarativeUI::Slots,
                         public juce::Timer,
                         public ComponentFlasherAttributes
{
public:
    // Marks "no colour of its own": the flasher's colour and strength apply.
    static constexpr juce::uint32 kUseFlasherColour = 0x00FFFFFF;

    // Throws CException for an unknown component or attribute, or one that is no writable colour.
    static std::unique_ptr<ComponentFlasher> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    ComponentFlasher(const std::string& name, const ComponentFlasherAttributes& attributes);
    ~ComponentFlasher() override;

    void AddComponent(DeclarativeUI::SmartComponent* component, const std::string& attribute, juce::Colour colour);
    void FlashComponents();
    void FlashComponent(DeclarativeUI::SmartComponent* component);
    void FinishFlash();

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void timerCallback() override;

private:
    struct Entry
    {
        std::string mAttribute;
        juce::Colour mFlashColour;
        float mFlashAlpha = 1.0f;
        juce::Colour mBaseColour;
        juce::Colour mLastColour;
        bool mIsFlashing = false;
    };

    static juce::Colour ColourOf(DeclarativeUI::SmartComponent& component, const std::string& attribute);
    static void SetComponentColour(const std::string& attribute, DeclarativeUI::SmartComponent& component,
                                   juce::Colour colour);
    float BlendAmount(const Entry& entry) const;
    juce::Colour Blended(const Entry& entry) const;
    void RestoreFlashing();
    void StartPhases();
    // False when the flash is over (the timer stopped).
    bool Advance();
    bool EnterFadeOut();

    std::map<DeclarativeUI::SmartComponent*, Entry> mEntries;
};

} // namespace Norvane::JuceNorvaneLib
