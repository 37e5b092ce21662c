#pragma once

#include "MidiOut/Controllers/MidiControllerBrowser.h"

#include <cstdint>
#include <string_view>

namespace Norvane::WrapperLib {

// The third-generation controller's browser: six navigation states with their exit and entry
// actions, the controller's global colour (sent only when it changes) and the part colours.
// Which pages a state shows is the screen description's choice ("StateChanged").
// Message thread only.
class TD3Browser final : public MidiControllerBrowser
{
public:
    enum State : std::uint32_t
    {
        BrowsingPresets = 0,
        BrowsingFilters = 1,
        HotswappingSlot = 2,
        RemovingPart2 = 3,
        KeyboardSettings = 4,
        EditPreset = 5,
    };
    static constexpr std::uint32_t kTD3StateCount = 6;
    static constexpr std::uint32_t kTD3Blue = 0xFF00BCFA;
    static constexpr std::uint32_t kTD3Orange = 0xFFFF792F;
    static constexpr std::uint32_t kTD3Green = 0xFF2AFF86;
    static constexpr std::uint32_t kWhite = 0xFFFFFFFF;

    TD3Browser(std::string_view name, OutputHWManager& manager);
    ~TD3Browser() override;

    bool HandleControllerEvent(const ControllerEvent& event) override;
    MidiControllerBrowser::State GetState() const override { return mState; }
    void SetState(MidiControllerBrowser::State state, bool fromHistory) override;
    MidiControllerBrowser::State GetStateCount() const override { return kTD3StateCount; }
    void SetControlledSlot(int slot) override;
    std::uint32_t GetSlotColour(int slot) const override;
    // The manager leaving its browser mode; a change under way decides the state itself.
    void EnterPresetBrowsing() override;
    void SetHotswappedSlot(int slot) override;
    bool AcceptsPresetDisplay() const override;
    void RefreshButtons(bool force) override;
    void OnLeaveState(MidiControllerBrowser::State from, MidiControllerBrowser::State to, bool fromHistory) override;
    void OnEnterState(MidiControllerBrowser::State to) override;

    // Entering a fixed state (no check needed).
    void EnterState(State state);
    void UpdateKeyboardSettingsColour();
    void UpdateGlobalColor();

    std::uint32_t GetFilterCategory() const { return mFilterCategory; }
    std::uint32_t GetSentColour() const { return mSentColour; }

private:
    void ChangeTo(std::uint32_t state, bool fromHistory);
    // Throws while the preset browser is missing; checked before a change is stored, so that a
    // refused change leaves the state as it was.
    void CheckChangeIsPossible(std::uint32_t from, std::uint32_t to) const;

    std::uint32_t mState = BrowsingPresets;
    std::uint32_t mTargetState = kTD3StateCount;
    std::uint32_t mFilterCategory = 0;
    std::uint32_t mGlobalColour = kWhite;
    std::uint32_t mKeyboardSettingsColour = kTD3Orange;
    std::uint32_t mEditPresetColour = kTD3Orange;
    std::uint32_t mSentColour = kTD3Blue;
};

} // namespace Norvane::WrapperLib
