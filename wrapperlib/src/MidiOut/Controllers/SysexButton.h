#pragma once

#include "MidiOut/Controllers/SysexComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Norvane::WrapperLib {

// One physical button of the controller: a toggle (or momentary, "monostable") state, long-press
// detection (timer kLongPress, 500 ms after the press), and named signals and slots for the
// description's wiring. A plain button shows nothing; derived buttons send their look.
// Message thread only.
class SysexButton : public SysexComponent
{
public:
    enum ButtonTimer : int
    {
        kLongPress = 1,
    };
    static constexpr int kLongPressMs = 500;

    SysexButton(std::string_view name, std::optional<std::uint64_t> index);
    ~SysexButton() override;

    void timerCallback(int timerId) override;
    bool HandleControllerEvent(const ControllerEvent& event) override;
    // notify: the toggle signals are emitted. An unchanged state does nothing at all.
    virtual void SetToggleState(bool on, bool notify);
    // "index", "text-active", "color-active", "monostable", "action-on-long-press".
    virtual void SetAttributes(const rapidxml::xml_node<>& element, SysexShared& shared);
    virtual void OnLongPress();

    bool GetToggleState() const { return mState; }
    const std::optional<std::uint64_t>& GetIndex() const { return mIndex; }
    const std::string& GetActiveText() const { return mActiveText; }
    const std::optional<std::uint32_t>& GetActiveColour() const { return mActiveColour; }
    bool IsMonostable() const { return mMonostable; }
    void SetMonostable(bool monostable) { mMonostable = monostable; }
    bool LongPressHappened() const { return mLongPressHappened; }
    // For code that listens directly (the tab group).
    boost::signals2::signal<void()>& ToggleOnSignal() { return mToggleOn; }
    boost::signals2::signal<void()>& ToggleOffSignal() { return mToggleOff; }

private:
    std::optional<std::uint64_t> mIndex;
    std::string mActiveText;
    std::optional<std::uint32_t> mActiveColour;
    bool mState = false;
    bool mMonostable = false;
    bool mLongPressHappened = false;
    bool mActionOnLongPress = false;
    boost::signals2::signal<void()> mToggleOn;
    boost::signals2::signal<void()> mToggleOff;
    boost::signals2::signal<void(int)> mToggleStatus;
    boost::signals2::signal<void(int)> mButtonPressed;
    boost::signals2::signal<void()> mButtonLongPressed;
};

} // namespace Norvane::WrapperLib
