#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SmartComponent;
}

namespace Norvane::JuceNorvaneLib::Widgets {

class MessageManager;
class MessageManagerControlled;

// How a tooltip entry reads: its name alone when it has no text, or when filtered and either the
// description mode is 0 or only names are wanted; else "name: text".
struct TooltipFormat
{
    bool mFiltered = true;
    int mMode = 0;
    bool mNameOnly = false;
};
std::string FormatTooltipEntry(const TooltipFormat& format, const DeclarativeUI::TooltipEntry& entry);
// The entries' texts joined with ", ".
std::string JoinTooltipTexts(const std::vector<DeclarativeUI::TooltipEntry>& entries);

// The "text_tooltip" bubble: a small always-on-top desktop window pointing at the hovered widget.
// A hide request fades it out at the first bubble tick (every kCheckMs) after the hide time; a press
// on the bubble cancels a pending hide.
//
// Thread: the message thread only.
class Tooltip : public juce::BubbleComponent, private juce::Timer
{
public:
    static constexpr int kCheckMs = 77;
    static constexpr int kFadeMs = 150;
    using Clock = std::function<std::uint32_t()>;

    // With onDesktop false the bubble is shown inside the target's top-level component instead of a
    // window of its own (headless tests).
    explicit Tooltip(bool onDesktop = true);
    ~Tooltip() override;

    void ShowFor(juce::Component& target, const std::string& text);
    // Fades out delayMs from now (at once for a delay that is not positive).
    void ScheduleHide(int delayMs);
    // The bubble's check: fades out when the hide time has passed (the timer's work).
    void CheckHide();

    void SetClock(Clock clock) { mClock = std::move(clock); }
    std::uint32_t GetHideTime() const { return mHideTime; }
    const juce::TextLayout& GetLayout() const { return mLayout; }

    void mouseDown(const juce::MouseEvent& e) override;
    void getContentSize(int& width, int& height) override;
    void paintContent(juce::Graphics& g, int width, int height) override;

private:
    void timerCallback() override;
    std::uint32_t Now() const;

    juce::TextLayout mLayout;
    std::uint32_t mHideTime = 0;
    bool mOnDesktop;
    Clock mClock;
};

// What both tooltip managers share: the widgets they serve (not owned; they listen to them), the one
// whose tooltip is shown and refreshed every kRefreshMs while it is hovered, and the display: the
// bubble or the editor's message line.
//
// Thread: the message thread only.
class TooltipManager : protected juce::Timer, public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr int kRefreshMs = 50;
    static constexpr int kHideDelayMs = 50;

    explicit TooltipManager(juce::Component* display);
    ~TooltipManager() override;
    TooltipManager(const TooltipManager&) = delete;
    TooltipManager& operator=(const TooltipManager&) = delete;

    // A second registration of the same widget changes nothing.
    void Register(DeclarativeUI::SmartComponent* widget, DeclarativeUI::IViewControlled* binding);
    bool IsRegistered(DeclarativeUI::SmartComponent* widget) const { return mRegistered.count(widget) != 0; }
    std::size_t GetNumRegistered() const { return mRegistered.size(); }
    DeclarativeUI::SmartComponent* GetCurrent() const { return mCurrent; }
    juce::Component* GetDisplay() const { return mDisplay.getComponent(); }

    void HideTooltip(int delayMs);
    // Shows the current widget's tooltip again (the timer's work; tests call it directly). The
    // timer runs only for a manager whose tooltips change while the pointer rests.
    void Refresh();
    bool IsRefreshing() const { return isTimerRunning(); }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

protected:
    virtual void ShowTooltip(DeclarativeUI::SmartComponent* widget, DeclarativeUI::IViewControlled* binding) = 0;
    // Whether a shown tooltip is shown again every kRefreshMs (a parameter's value moves while the
    // pointer rests on its widget).
    virtual bool RefreshesWhileShown() const { return true; }
    // The line the display forwards to, else the display itself when it is a message line; null for
    // a bubble.
    MessageManager* Line() const;
    Tooltip* Bubble() const;
    void ShowNow(DeclarativeUI::SmartComponent* widget);
    // The registered binding of a widget, null when the widget is not registered.
    DeclarativeUI::IViewControlled* BindingOf(DeclarativeUI::SmartComponent* widget) const;

    DeclarativeUI::SmartComponent* mCurrent = nullptr;

private:
    void timerCallback() override;

    std::map<DeclarativeUI::SmartComponent*, DeclarativeUI::IViewControlled*> mRegistered;
    juce::Component::SafePointer<juce::Component> mDisplay;
};

// Serves every widget with a "tooltip" text: the text as a bubble, or as the message line's hint
// (and in its popup when the line's text popup is on).
class TextTooltipManager final : public TooltipManager
{
public:
    using TooltipManager::TooltipManager;

    void Register(DeclarativeUI::SmartComponent* widget) { TooltipManager::Register(widget, nullptr); }
    static std::string TooltipTextOf(const DeclarativeUI::SmartComponent& widget);

    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;

private:
    void ShowTooltip(DeclarativeUI::SmartComponent* widget, DeclarativeUI::IViewControlled* binding) override;
    // The text is the widget's own attribute: shown once, it stays right until the pointer leaves.
    bool RefreshesWhileShown() const override { return false; }
};

// Serves the parameter-bound widgets on the message line: their parameters' names and values (or
// descriptions) as the hint, and the line's popup when the widget asks for it. A line bound to the
// engine's display texts (MessageManagerControlled) shows the hovered widget's parameter itself.
class ParamTooltipManager final : public TooltipManager
{
public:
    using TooltipManager::TooltipManager;

    void ShowInParamDisplay(MessageManagerControlled& line, DeclarativeUI::SmartComponent* widget);

    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseMove(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;

    // The hint the last show put on the line.
    const std::string& GetLastHint() const { return mLastHint; }

private:
    void ShowTooltip(DeclarativeUI::SmartComponent* widget, DeclarativeUI::IViewControlled* binding) override;
    void RestartPopupTimer(MessageManager& line, DeclarativeUI::SmartComponent* widget);

    std::vector<DeclarativeUI::TooltipEntry> mPopupEntries;
    std::vector<DeclarativeUI::TooltipEntry> mTextEntries;
    std::string mLastHint;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
