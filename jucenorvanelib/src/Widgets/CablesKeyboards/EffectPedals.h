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

// A chain of effect slots after an optional pedal ("effect-pedals"), with its signal cables drawn
// as pictures: into the first occupied position, between occupied positions, and out of the last
// one to the output or the direct output. "param" holds the output choice (index 0: direct
// output), the pedal (index 0: none) and one parameter per slot (index 0: empty); each effect
// stands in one slot at most. The pedals and effects are its children whose names contain
// "Pedal" and "Effect"; it makes the cable pictures itself from numbered image files.
//
// A description whose pedal or effect pictures do not cover its parameters' values is refused.
//
// Thread: the message thread only.
class EffectPedals : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    struct Settings
    {
        int mNbSlots = 0;
        float mSlotWidth = 0.0f; // pixels
        std::string mInCable;
        std::vector<std::string> mOutCables;
        std::vector<std::string> mDirectOutCables;
        std::vector<std::string> mLinkCables;
        std::string mNoStomp;
        std::string mNoStompDirect;
    };

    // Throws CException for fewer than two parameters or fewer cable pictures than positions.
    EffectPedals(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::uint32_t>& paramIds, Settings settings);

    static std::unique_ptr<EffectPedals> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void OnParamValueChanged(std::uint32_t paramId) override;

    const std::vector<int>& GetChain() const { return mChain; }
    // The cable pictures by kind; null where none was made.
    DeclarativeUI::SmartComponent* GetInCable(int position) const { return At(mInCables, position); }
    DeclarativeUI::SmartComponent* GetLinkCable(int from, int to) const;
    DeclarativeUI::SmartComponent* GetOutCable(int position) const { return At(mOutCables, position); }
    DeclarativeUI::SmartComponent* GetDirectOutCable(int position) const { return At(mDirectOutCables, position); }
    DeclarativeUI::SmartComponent* GetNoStompCable(bool direct) const { return direct ? mNoStompDirect : mNoStomp; }

private:
    static DeclarativeUI::SmartComponent* At(const std::vector<DeclarativeUI::SmartComponent*>& list, int i);
    int IndexOf(std::uint32_t id);
    // One cable picture to make: its component name, the word its missing-image line names it by
    // ("IN cable", "link cable", ...), its image and where it goes.
    struct CablePicture
    {
        std::string mName;
        const char* mKind = "";
        std::string mImage;
        juce::Rectangle<int> mAt;
        bool mSizeFromImage = false; // the image's size; else 20 wider and 10 higher
        bool mAtBack = false;        // behind every other child
    };
    DeclarativeUI::SmartComponent* MakeCable(const CablePicture& picture);
    void Update();

    Settings mSettings;
    std::uint32_t mOutputParamId;
    std::uint32_t mPedalParamId;
    std::vector<std::uint32_t> mSlotParamIds;
    int mNbPositions;
    float mSlotFraction = 0.0f;
    std::vector<DeclarativeUI::SmartComponent*> mPedals;
    std::vector<DeclarativeUI::SmartComponent*> mEffects;
    std::vector<DeclarativeUI::SmartComponent*> mInCables;
    std::vector<std::vector<DeclarativeUI::SmartComponent*>> mLinkCables;
    std::vector<DeclarativeUI::SmartComponent*> mOutCables;
    std::vector<DeclarativeUI::SmartComponent*> mDirectOutCables;
    DeclarativeUI::SmartComponent* mNoStomp = nullptr;
    DeclarativeUI::SmartComponent* mNoStompDirect = nullptr;
    std::vector<int> mChain;
    bool mBuilt = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
