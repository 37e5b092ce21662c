/*
 * Shows and hides the hint text of the hovered widget, either in a floating bubble or on the
 * editor's message line. Registered widgets report mouse events to a manager, which keeps the
 * active one in mCurrent and passes it with its binding to the virtual ShowTooltip of the text or
 * parameter variant. The display is resolved at each use by casting the guarded mDisplay pointer
 * to a message line or a bubble. A timer repeats the show for variants whose text can change;
 * hiding stops that timer and clears mCurrent. The bubble's own timer serves delayed hides only.
 */
#include "Widgets/ListsMeters/Tooltip.h"

#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Combobox.h"
#include "Widgets/MessageManager.h"
#include "Widgets/MessageManagerControlled.h"

#include <CLog.h>

namespace Norvane::JuceNorvaneLib::Widgets {

using DeclarativeUI::IViewControlled;
using DeclarativeUI::SmartComponent;
using DeclarativeUI::TooltipEntry;

std::string FormatTooltipEntry(const TooltipFormat& format, const TooltipEntry& entry)
{
    // With a filtered format in mode 1, the entry "Gain" with text "3 dB" reads "Gain: 3 dB"; mode
    // 0 or mNameOnly cuts it to "Gain".
    if (entry.mText.empty() || (format.mFiltered && (format.mMode == 0 || format.mNameOnly)))
        return entry.mName;
    return entry.mName + ": " + entry.mText;
}

std::string JoinTooltipTexts(const std::vector<TooltipEntry>& entries)
{
    std::string joined;
    // The separator depends on position, not content: only the first entry goes without one, so
    // the texts "" and "b" give ", b".
    for (const TooltipEntry& entry : entries)
        joined += (joined.empty() && &entry == &entries.front() ? "" : ", ") + entry.mText;
    return joined;
}

// ---- bubble ----

Tooltip::Tooltip(bool onDesktop) : mOnDesktop(onDesktop)
{
    setAlwaysOnTop(true);
    // The bubble draws its own body: no shadow effect.
    setComponentEffect(nullptr);
    // The bubble itself must receive clicks, because mouseDown is what cancels a pending hide.
    setInterceptsMouseClicks(true, false);
}

Tooltip::~Tooltip()
{
    stopTimer();
    // A fade may still be running; it is dropped where it stands instead of being moved to its end
    // state.
    juce::Desktop::getInstance().getAnimator().cancelAnimation(this, false);
}

std::uint32_t Tooltip::Now() const
{
    return mClock ? mClock() : juce::Time::getMillisecondCounter();
}

void Tooltip::ShowFor(juce::Component& target, const std::string& text)
{
    // The bubble is drawn at the scale of the widget it explains, like the rest of the editor.
    const auto* smart = dynamic_cast<const SmartComponent*>(&target);
    // A target that is no SmartComponent, or has no positive scale, counts as scale 1. Scale 2
    // gives a 28 point font wrapped at 512.
    const float scale = smart != nullptr && smart->GetScale() > 0.0f ? smart->GetScale() : 1.0f;
    juce::AttributedString attributed;
    attributed.setWordWrap(juce::AttributedString::byWord);
    attributed.setJustification(juce::Justification::centred);
    attributed.append(juce::String::fromUTF8(text.c_str()), juce::Font(14.0f * scale),
                      findColour(juce::TooltipWindow::textColourId));
    // The layout has to exist before setPosition, which sizes the bubble through getContentSize.
    // The huge height leaves the text limited in width only.
    mLayout.createLayout(attributed, 256.0f * scale, 10000000.0f);

    if (!mOnDesktop)
        if (juce::Component* top = target.getTopLevelComponent(); top != nullptr && getParentComponent() != top)
            top->addChildComponent(this);
    // Parenting comes first because setPosition works in the parent's coordinates when there is a
    // parent, and in screen coordinates otherwise.
    setPosition(&target, 15, 10);
    toFront(false);
    if (mOnDesktop && !isOnDesktop())
        addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses);
    // A fade left over from an earlier hide must stop before the bubble reappears, and the alpha
    // is reset because a completed fade ends at 0.
    juce::Desktop::getInstance().getAnimator().cancelAnimation(this, false);
    setVisible(true);
    setAlpha(1.0f);
    repaint();
}

void Tooltip::ScheduleHide(int delayMs)
{
    // A negative delay counts as 0. The timer is not restarted when it already runs, so repeated
    // requests move the hide time but not the tick: a hide asked for at 1000 with 50 ms is due at
    // 1050 and happens at the first tick from then on.
    mHideTime = Now() + static_cast<std::uint32_t>(delayMs > 0 ? delayMs : 0);
    if (!isTimerRunning())
        startTimer(kCheckMs);
}

void Tooltip::CheckHide()
{
    // Zero stands for "no hide pending". The timer keeps ticking in that state and this check
    // makes those ticks harmless.
    if (mHideTime == 0 || mHideTime > Now())
        return;
    stopTimer();
    mHideTime = 0;
    if (isShowing())
        juce::Desktop::getInstance().getAnimator().fadeOut(this, kFadeMs);
    setVisible(false);
}

void Tooltip::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("Tooltip::timerCallback", [this] { CheckHide(); });
}

void Tooltip::mouseDown(const juce::MouseEvent&)
{
    mHideTime = 0;
    if (!isTimerRunning())
        startTimer(kCheckMs);
}

void Tooltip::getContentSize(int& width, int& height)
{
    // The 16 extra pixels are a fixed margin around the text, the same at every scale;
    // paintContent receives the enlarged size and lays the centred text out in it.
    width = static_cast<int>(mLayout.getWidth()) + 16;
    height = static_cast<int>(mLayout.getHeight()) + 16;
}

void Tooltip::paintContent(juce::Graphics& g, int width, int height)
{
    g.setColour(findColour(juce::TooltipWindow::textColourId));
    mLayout.draw(g, juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
}

// ---- managers ----

TooltipManager::TooltipManager(juce::Component* display) : ISmartComponentListener("Tooltip_Listener"), mDisplay(display)
{
}

TooltipManager::~TooltipManager()
{
    // Hiding first stops the refresh timer, so no tick can reach a half-destroyed manager. The
    // widgets left in the map are still alive, since onSmartComponentDeleted erases the others.
    HideTooltip(kHideDelayMs);
    for (const auto& [widget, binding] : mRegistered)
        widget->RemoveListener(this);
    mRegistered.clear();
}

void TooltipManager::Register(SmartComponent* widget, IViewControlled* binding)
{
    // emplace refuses a known widget, so its first binding stays and the listener is added just
    // once, matching the single RemoveListener in the destructor.
    if (widget == nullptr || !mRegistered.emplace(widget, binding).second)
        return;
    widget->AddListener(this);
}

MessageManager* TooltipManager::Line() const
{
    // The cast gives null for a bubble and also for a display that has been deleted, as mDisplay
    // then reads null. Only one level of delegation is followed.
    auto* line = dynamic_cast<MessageManager*>(mDisplay.getComponent());
    if (line != nullptr && line->GetDelegate() != nullptr)
        return line->GetDelegate();
    return line;
}

Tooltip* TooltipManager::Bubble() const
{
    return dynamic_cast<Tooltip*>(mDisplay.getComponent());
}

IViewControlled* TooltipManager::BindingOf(SmartComponent* widget) const
{
    const auto it = mRegistered.find(widget);
    return it == mRegistered.end() ? nullptr : it->second;
}

void TooltipManager::HideTooltip(int delayMs)
{
    // The timer stops even when nothing is current. The delay matters to a bubble only; a message
    // line is cleared at once.
    stopTimer();
    if (mCurrent == nullptr)
        return;
    if (MessageManager* line = Line())
        line->ClearMessage();
    else if (Tooltip* bubble = Bubble())
        bubble->ScheduleHide(delayMs);
    mCurrent = nullptr;
}

void TooltipManager::Refresh()
{
    if (mCurrent == nullptr)
        return;
    const auto it = mRegistered.find(mCurrent);
    if (it == mRegistered.end())
    {
        // Showing nothing every 50 ms for ever helps nobody: report it once and go idle.
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "Component ", mCurrent->getName().toStdString(),
                                            " not found in map, should never happen");
        HideTooltip(kHideDelayMs);
        return;
    }
    // ShowTooltip runs on every pass, while the timer is started only if idle, so a Refresh called
    // by hand does not shift the 50 ms rhythm.
    ShowTooltip(it->first, it->second);
    if (RefreshesWhileShown() && !isTimerRunning())
        startTimer(kRefreshMs);
}

void TooltipManager::ShowNow(SmartComponent* widget)
{
    mCurrent = widget;
    Refresh();
}

void TooltipManager::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("TooltipManager::timerCallback", [this] { Refresh(); });
}

void TooltipManager::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    if (dynamic_cast<Combobox*>(widget) != nullptr)
    {
        HideTooltip(kHideDelayMs);
        // The line stays: only a bubble goes (the line's popup went with ClearMessage).
        if (Tooltip* bubble = Bubble())
        {
            // HideTooltip only schedules the bubble's fade, which would leave it up until a later
            // tick; here it has to vanish immediately.
            bubble->setVisible(false);
            bubble->repaint();
        }
        mCurrent = nullptr;
        return;
    }
    ShowNow(widget);
}

void TooltipManager::onSmartComponentDoubleClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    ShowNow(widget);
}

void TooltipManager::onSmartComponentDeleted(SmartComponent* widget)
{
    // Only the pointer value is compared, and HideTooltip does not touch the widget. Erasing the
    // entry afterwards keeps the destructor from calling RemoveListener on a dead widget.
    if (widget == mCurrent)
        HideTooltip(kHideDelayMs);
    mRegistered.erase(widget);
}

// ---- text tooltips ----

std::string TextTooltipManager::TooltipTextOf(const SmartComponent& widget)
{
    const auto* accessor = widget.GetAttributesMap().Find("tooltip");
    if (accessor == nullptr)
        return {};
    return static_cast<const std::string&>(accessor->getter(widget));
}

void TextTooltipManager::onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent&)
{
    MessageManager* line = Line();
    if (line != nullptr && line->GetSettings().mTextPopupActive)
    {
        const bool registered = IsRegistered(widget);
        line->SetPopupAllowed(registered);
        if (registered)
        {
            line->SetPopupTarget(widget);
            // Restarting the popup's timer makes the widget's own delay count from this entry, not
            // from the previous widget's.
            line->GetPopup().stopTimer();
            line->GetPopup().startTimer(static_cast<int>(widget->GetAttributesMap().GetAttributeAccessor("tooltip-delay-ms").getter(*widget)));
        }
    }
    ShowNow(widget);
}

void TextTooltipManager::onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent&)
{
    HideTooltip(kHideDelayMs);
}

void TextTooltipManager::ShowTooltip(SmartComponent* widget, IViewControlled*)
{
    const std::string text = TooltipTextOf(*widget);
    if (MessageManager* line = Line())
    {
        line->ShowMessage(text);
        if (line->GetSettings().mTextPopupActive)
        {
            TooltipEntry entry;
            entry.mText = text;
            // The popup text is opaque white unless the line's settings name a colour.
            entry.mColour = line->GetSettings().mPopupText.value_or(juce::Colour(0xFFFFFFFF)).getARGB();
            line->ShowPopup({entry}, widget->GetTooltipContainer());
        }
    }
    else if (Tooltip* bubble = Bubble())
        bubble->ShowFor(*widget, text);
}

// ---- parameter tooltips ----

void ParamTooltipManager::RestartPopupTimer(MessageManager& line, SmartComponent* widget)
{
    line.GetPopup().stopTimer();
    // Without a widget to ask, the popup delay falls back to 350 ms.
    const int delay = widget != nullptr
                          ? static_cast<int>(widget->GetAttributesMap().GetAttributeAccessor("tooltip-delay-ms").getter(*widget))
                          : 350;
    line.GetPopup().startTimer(delay);
}

void ParamTooltipManager::onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent&)
{
    MessageManager* line = Line();
    if (line == nullptr)
        return;
    if (line->GetSettings().mPopupActive)
    {
        // An unregistered widget has no binding and so gets no popup; its permission is still
        // written, to overrule what the previous widget left.
        const IViewControlled* binding = BindingOf(widget);
        const bool popup = binding != nullptr && binding->GetTooltipPopup();
        line->SetPopupAllowed(popup);
        if (popup)
        {
            line->SetPopupTarget(widget);
            RestartPopupTimer(*line, widget);
        }
    }
    if (auto* controlled = dynamic_cast<MessageManagerControlled*>(line))
        ShowInParamDisplay(*controlled, widget);
    else
        ShowNow(widget);
}

void ParamTooltipManager::onSmartComponentMouseDrag(SmartComponent* widget, const juce::MouseEvent&)
{
    MessageManager* line = Line();
    if (line == nullptr)
        return;
    // A popup still waiting for its delay must not open in the middle of a drag.
    line->GetPopup().stopTimer();
    if (auto* controlled = dynamic_cast<MessageManagerControlled*>(line))
        ShowInParamDisplay(*controlled, widget);
    else if (!isTimerRunning())
    {
        // On a plain line the first text appears with the first tick, 50 ms on. While the timer
        // runs, further drag events change nothing, so mCurrent stays put.
        mCurrent = widget;
        startTimer(kRefreshMs);
    }
}

void ParamTooltipManager::onSmartComponentMouseMove(SmartComponent* widget, const juce::MouseEvent&)
{
    // Moves update only a controlled line, and only while a widget is current; they never reopen a
    // closed tooltip.
    if (auto* controlled = dynamic_cast<MessageManagerControlled*>(Line()); controlled != nullptr && mCurrent != nullptr)
        ShowInParamDisplay(*controlled, widget);
}

void ParamTooltipManager::onSmartComponentMouseExit(SmartComponent* widget, const juce::MouseEvent&)
{
    auto* controlled = dynamic_cast<MessageManagerControlled*>(Line());
    if (controlled == nullptr)
    {
        const IViewControlled* binding = BindingOf(widget);
        // A gesture over several widgets keeps the tooltip open while the pointer leaves one.
        if (binding == nullptr || binding->GetTooltipClose())
            HideTooltip(kHideDelayMs);
        return;
    }
    // An exit from a widget that is no longer current must not clear the text of its successor.
    if (widget != mCurrent)
        return;
    IViewControlled* binding = dynamic_cast<IViewControlled*>(widget);
    if (binding == nullptr)
        binding = BindingOf(widget);
    if (binding == nullptr || !binding->GetShowTooltip() || !binding->GetTooltipClose())
        return;
    // The state is cleared before the null show, whose missing binding makes ShowTooltip clear the
    // line.
    mCurrent = nullptr;
    stopTimer();
    ShowTooltip(nullptr, nullptr);
    controlled->SetDisplayedParam(nullptr);
}

void ParamTooltipManager::ShowInParamDisplay(MessageManagerControlled& line, SmartComponent* widget)
{
    // A widget that is itself a binding takes precedence over the one it was registered with.
    IViewControlled* binding = dynamic_cast<IViewControlled*>(widget);
    if (binding == nullptr)
        binding = BindingOf(widget);
    // A widget that shows no tooltip leaves the current one untouched, on the line and in
    // mCurrent.
    if (binding == nullptr || !binding->GetShowTooltip())
        return;
    mCurrent = widget;
    ShowTooltip(widget, binding);
    line.SetDisplayedParam(binding);
}

void ParamTooltipManager::ShowTooltip(SmartComponent*, IViewControlled* binding)
{
    MessageManager* line = Line();
    if (line == nullptr)
        return;
    if (binding == nullptr || !binding->GetShowTooltip() || !binding->HasController())
    {
        line->ClearMessage();
        return;
    }
    // With this setting off neither hint nor popup is updated, and the line keeps what it shows.
    if (!line->GetSettings().mPopupActive)
        return;
    SmartComponent* owner = binding->GetOwner();
    if (binding->GetTooltipDescription())
    {
        const int mode = line->GetSettings().mDescriptionMode;
        mTextEntries.clear();
        if (mode == 1)
            binding->AddDescriptionTooltipEntries(mTextEntries);
        else
            binding->AddTooltipEntries(mTextEntries);
        const TooltipFormat format{true, mode, owner != nullptr && owner->GetDisplayOnlyParamName()};
        std::string hint;
        for (const TooltipEntry& entry : mTextEntries)
            hint += (hint.empty() && &entry == &mTextEntries.front() ? "" : ", ") + FormatTooltipEntry(format, entry);
        // Mode 2 combines both texts. For "Gain: 3 dB" described as "Output level", a plain line
        // reads "Gain: 3 dB [Output level]" and a controlled one just "Output level"; an empty
        // description leaves the hint as it was.
        if (mode == 2)
        {
            mTextEntries.clear();
            binding->AddDescriptionTooltipEntries(mTextEntries);
            const std::string description = JoinTooltipTexts(mTextEntries);
            if (!description.empty())
                hint = dynamic_cast<MessageManagerControlled*>(line) != nullptr ? description
                                                                               : hint + " [" + description + "]";
        }
        mLastHint = hint;
        line->ShowMessage(hint);
    }
    if (binding->GetTooltipPopup())
    {
        // The popup takes the ordinary entries in every description mode, in a buffer separate
        // from the hint's.
        mPopupEntries.clear();
        binding->AddTooltipEntries(mPopupEntries);
        line->ShowPopup(mPopupEntries, owner != nullptr ? owner->GetTooltipContainer() : nullptr);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
