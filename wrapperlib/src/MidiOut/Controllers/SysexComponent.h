#pragma once

#include "Signals/Signals.h"
#include "Signals/Slots.h"
#include "MidiOut/Controllers/ControllerEvent.h"

#include <juce_events/juce_events.h>

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::WrapperLib {

class SysexShared;

// One element of a hardware controller's screen tree: screens, buttons, menus, popups and the
// controller browser derive from it. It is not a toolkit component: it draws by sending
// system-exclusive messages up the tree (SendSysex) to the browser, and is wired to its
// neighbours by named signals and slots.
//
// Display throttle: a display goes out at once and opens a 66 ms period (timer kRefresh); displays
// within the period collapse into one sent when it ends, so a burst of changes costs two messages.
//
// Thread: the message thread only (the timers fire there; nothing is locked).
class SysexComponent : public juce::MultiTimer,
                       public JuceNorvaneLib::DeclarativeUI::Signals,
                       public JuceNorvaneLib::DeclarativeUI::Slots
{
public:
    enum Timer : int
    {
        kRefresh = 0,
    };
    static constexpr int kRefreshMs = 66;

    explicit SysexComponent(std::string_view name);
    ~SysexComponent() override;
    SysexComponent(const SysexComponent&) = delete;
    SysexComponent& operator=(const SysexComponent&) = delete;

    void timerCallback(int timerId) override;
    // Once the whole description is read, components and actions included.
    virtual void OnTreeBuilt(SysexShared& shared);
    virtual void SetBuilt();
    virtual void DisplayImpl() {}
    virtual bool DisplaysChildren() const { return mDisplayChildren; }
    // True when the event was taken; the tree's dispatch then stops.
    virtual bool HandleControllerEvent(const ControllerEvent& event);
    // Towards the hardware: the base passes the message to its parent, and drops it at the root.
    virtual void SendSysex(const std::vector<std::uint8_t>& message);

    void Display(bool recursive);
    void UpdateVisibility();
    // This component owns the child from now on.
    SysexComponent& AddChild(std::unique_ptr<SysexComponent> child);
    // Not visible: declines; else this component first, then its children depth first.
    bool OfferControllerEvent(const ControllerEvent& event);

    const std::string& GetName() const { return mName; }
    const std::string& GetText() const { return mText; }
    void SetText(std::string text) { mText = std::move(text); }
    bool HasColour() const { return mHasColour; }
    std::uint32_t GetColour() const { return mColour; }
    void SetColour(std::uint32_t argb);
    void ClearColour();
    bool IsVisible() const { return mVisible; }
    // Sets the own flag; true when it changed (the caller then updates the visibility).
    bool SetVisibleFlag(bool visible);
    bool IsEffectivelyVisible() const;
    bool IsBuilt() const { return mBuilt; }
    SysexComponent* GetParent() const { return mParent; }
    const std::vector<std::unique_ptr<SysexComponent>>& GetChildren() const { return mChildren; }
    // For code that listens directly.
    boost::signals2::signal<void()>& ShownSignal() { return mShown; }
    boost::signals2::signal<void()>& HiddenSignal() { return mHidden; }

protected:
    // Popups display only on request: Display does nothing until one is made.
    void SetDisplayOnRequest(bool onRequest) { mDisplayOnRequest = onRequest; }
    void RequestDisplay() { mDisplayRequested = true; }
    void SetDisplaysChildren(bool displays) { mDisplayChildren = displays; }
    bool IsDisplayPending() const { return mDisplayPending; }
    void SendPendingDisplay();

private:
    std::string mName;
    std::string mText;
    std::uint32_t mColour = 0;
    bool mHasColour = false;
    bool mVisible = true;
    bool mBuilt = false;
    bool mDisplayRequested = false;
    bool mDisplayChildren = true;
    SysexComponent* mParent = nullptr;
    std::vector<std::unique_ptr<SysexComponent>> mChildren;
    bool mDisplayPending = false;
    bool mDisplayOnRequest = false;

    // Declared last so that they go first: their connections end before the children.
    boost::signals2::signal<void()> mShown;
    boost::signals2::signal<void()> mHidden;
    boost::signals2::signal<void(int)> mVisibilityChanged;
};

} // namespace Norvane::WrapperLib
