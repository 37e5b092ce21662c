#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A row of effect slots ("stomps"): each slot's discrete parameter names the effect standing in
// it, and each effect stands in one slot at most: giving a slot the effect of another swaps the
// two. The children "Effect ... <s>" are the pictures of the effects in slot s, in effect order.
// Between "Start Loading Stomps" and "Stop Loading Stomps" (parameters found by title or name)
// selecting does not switch the effect's button on; at the end of a load the empty slots get the
// effects no slot uses, and the controls of effects that stand nowhere go back to their defaults.
//
// Thread: the message thread only.
class Stomps : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    struct Settings
    {
        int mNbEffects = 0;
        int mEmptyIndex = -1;
        std::uint32_t mStartLoading = kNoParam;
        std::uint32_t mStopLoading = kNoParam;
    };

    // Throws CException when "param" holds fewer parameters than slots.
    Stomps(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
           const std::vector<std::uint32_t>& paramIds, const Settings& settings);

    static std::unique_ptr<Stomps> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    // Sorts the pictures into their slots; throws CException for an "Effect" child whose name
    // does not end in a slot digit, or for a slot without a picture of each of its effects.
    void UpdateAfterChildrenLoading() override;
    void OnParamValueChanged(std::uint32_t paramId) override;

    bool IsLoading() const { return mLoading; }
    // The picture of effect e in slot s (0-based); null when there is none.
    DeclarativeUI::SmartComponent* GetPicture(int slot, int effect) const;
    int EffectIn(int slot);

private:
    int SlotOf(std::uint32_t id) const;
    void FinishLoading();
    void ResetControlsOf(int effect);
    void ShowSlots();
    void Write(std::uint32_t id, float value);

    Settings mSettings;
    std::vector<std::uint32_t> mSlotParamIds;
    std::vector<std::vector<DeclarativeUI::SmartComponent*>> mGroups;
    std::map<std::uint32_t, float> mValues;
    bool mLoaded = false;
    bool mLoading = false;
};

// A picture placed between two slots ("stomp-cable"); the slot numbers are kept for the description.
class StompCable : public DeclarativeUI::SmartComponent
{
public:
    StompCable(const std::string& name, int fromSlot, int toSlot);
    static std::unique_ptr<StompCable> Create(const rapidxml::xml_node<>& node, const std::string& name);

    int GetFromSlot() const { return mFromSlot; }
    int GetToSlot() const { return mToSlot; }

private:
    int mFromSlot;
    int mToSlot;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
