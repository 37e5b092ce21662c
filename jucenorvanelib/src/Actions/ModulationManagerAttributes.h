#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class IViewControlled;
class SmartComponent;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Widgets {
class ButtonControlled;
class ModulationManagerDest;
} // namespace Norvane::JuceNorvaneLib::Widgets

namespace Norvane::JuceNorvaneLib::Actions {

// The widgets of a modulation matrix as its description declares them. Component pointers refer
// to widgets of the component tree; none is owned.
struct ModulationManagerRecords
{
    static constexpr std::int32_t kNoGroup = std::numeric_limits<std::int32_t>::max();

    struct DestTitle
    {
        std::uint64_t mDestIndex = 0;
        DeclarativeUI::SmartComponent* mComponent = nullptr;
        DeclarativeUI::IViewControlled* mView = nullptr;
        Widgets::ModulationManagerDest* mDest = nullptr;
        bool mOnlyOneSrc = false;
        std::array<std::int32_t, 3> mGroups{0, 0, 0};
    };

    struct DestSelect
    {
        std::uint64_t mDestIndex = 0;
        DeclarativeUI::SmartComponent* mComponent = nullptr;
    };

    struct SrcTitle
    {
        std::uint64_t mSrcIndex = 0;
        Widgets::ButtonControlled* mButton = nullptr;
        std::int32_t mGroup = kNoGroup;
    };

    struct SrcAmount
    {
        std::uint64_t mSrcIndex = 0;
        DeclarativeUI::SmartComponent* mComponent = nullptr;
        DeclarativeUI::IViewControlled* mView = nullptr;
    };

    struct SrcSidechain
    {
        std::uint64_t mSrcIndex = 0;
        DeclarativeUI::IViewControlled* mView = nullptr;
        // The widget the binding belongs to: the one enabled, and known by its address when it goes.
        DeclarativeUI::SmartComponent* mComponent = nullptr;
    };

    struct SrcSidechainAmount
    {
        std::uint64_t mSrcIndex = 0;
        DeclarativeUI::IViewControlled* mView = nullptr;
        // The widget the binding belongs to: the one enabled, and known by its address when it goes.
        DeclarativeUI::SmartComponent* mComponent = nullptr;
        std::int32_t mParamSlot = kNoGroup;
    };

    struct SrcActivated
    {
        std::uint64_t mSrcIndex = 0;
        DeclarativeUI::IViewControlled* mView = nullptr;
        // The widget the binding belongs to: the one enabled, and known by its address when it goes.
        DeclarativeUI::SmartComponent* mComponent = nullptr;
    };

    struct SrcAssignGroups
    {
        std::uint64_t mSrcIndex = 0;
        std::vector<std::int32_t> mGroups;
    };

    struct MiscComponent
    {
        std::int32_t mGroup = kNoGroup;
        DeclarativeUI::SmartComponent* mComponent = nullptr;
    };
};

// Everything the description of a modulation manager gives, gathered before the manager is made.
struct ModulationManagerAttributes : ModulationManagerRecords
{
    // Alpha 0 over white: the colour attributes' "not given".
    static constexpr std::uint32_t kUnsetColour = 0x00FFFFFFu;

    bool mHoverOnSrc = false;
    bool mSignalAssignedToDst = false;
    std::unordered_map<DeclarativeUI::SmartComponent*, DestTitle> mDestTitles;
    std::unordered_map<DeclarativeUI::SmartComponent*, DestSelect> mDestSelects;
    // Entry d: one title of destination d (the manager fills it), null for a destination without one.
    std::vector<DestTitle*> mDestTitleByIndex;
    std::vector<SrcTitle> mSrcTitles;
    std::vector<SrcAmount> mSrcAmounts;
    std::vector<SrcSidechain> mSrcSidechains;
    std::vector<SrcSidechainAmount> mSrcSidechainAmounts;
    std::vector<SrcActivated> mSrcActivated;
    std::vector<SrcAssignGroups> mSrcAssignGroups;
    std::vector<MiscComponent> mMiscComponents;
    std::uint64_t mDestCount = 0;
    std::uint64_t mSrcCount = 0;
    juce::Colour mAssignedColour{kUnsetColour};
    juce::Colour mDefaultColour{kUnsetColour};
    bool mColoursUsed = false;
    bool mAllowRemovePopup = false;
};

} // namespace Norvane::JuceNorvaneLib::Actions
