/*
 * Polls the engine for the wording of one displayed parameter and decides whether that wording or
 * an ordinary message gets the line and the popup. SetDisplayedParam fills the display state and
 * starts the request timer; each tick writes a number to parameter 0, and the answer enters
 * through OnParamValueChanged, which reads parameter 1. ShowMessage and ShowPopup consult the same
 * state, above all mValueText, to drop a message, join it to the answer or hand it to the base
 * class. ForgetDisplayedParam clears that state and stops the timer.
 */
#include "Widgets/MessageManagerControlled.h"

#include <CLog.h>

namespace Norvane::JuceNorvaneLib::Widgets {

using DeclarativeUI::IParameterController;
using DeclarativeUI::SmartComponent;
using DeclarativeUI::TooltipEntry;

MessageManagerControlled::MessageManagerControlled(const std::string& name,
                                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                                   const std::vector<std::uint32_t>& paramIds)
    : MessageManager(name), IViewControlled(generator, paramIds, this)
{
}

MessageManagerControlled::~MessageManagerControlled()
{
    stopTimer(kParamRequestTimer);
}

IParameterController* MessageManagerControlled::DisplayedController() const
{
    // The order matters: mDisplayedWidget is a raw pointer and may be dereferenced only after the
    // SafePointer has shown that its component still exists.
    if (mDisplayedWidget == nullptr || mDisplayedOwner == nullptr || !mDisplayedWidget->HasController())
        return nullptr;
    return mDisplayedWidget->GetParameterController(kCurrent);
}

void MessageManagerControlled::SetDisplayedParam(DeclarativeUI::IViewControlled* widget)
{
    if (widget == nullptr || !widget->HasController())
    {
        ForgetDisplayedParam();
        return;
    }
    IParameterController* controller = widget->GetParameterController(kCurrent);
    const auto id = static_cast<std::int32_t>(controller->mParamId);
    if (id == mDisplayedParamId)
    {
        // The pointer is still on the widget (a drag): its value may move now.
        RequestAtOwnPeriod();
        return;
    }
    mDisplayedWidget = widget;
    mDisplayedOwner = widget->GetOwner();
    mDisplayedParamId = id;
    // A marker rather than an empty string: it tells "no answer yet" from an engine that answered
    // with empty text, and ShowHostValueText works only while it stands.
    mValueText = kWaitingText;
    // The widget's own name for it (its tooltip name, else the parameter's short name), else the
    // parameter's display name: never the parameter's code name.
    mDisplayName = widget->GetTooltipName(kCurrent);
    if (mDisplayName.empty())
        mDisplayName = controller->GetDisplayName();
    mParamText = controller->GetParamText();
    mValueNumber = std::to_string(controller->GetValue());
    mEngineAsked = controller->GetEngineTextNumber() >= 0;
    // Cleared before ShowHostValueText, which skips an unchanged text: if the previous parameter
    // also read "50 %", the line would keep the previous name.
    mHostText.clear();
    // Each tick builds a text holding at least the line break, so an empty mLastShown makes the
    // first tick count as a change.
    mLastShown.clear();
    ShowHostValueText();
    RequestAtOwnPeriod();
}

const std::string& MessageManagerControlled::LineValueText() const
{
    return !mValueText.empty() && mValueText != kWaitingText ? mValueText : mHostText;
}

void MessageManagerControlled::ShowHostValueText()
{
    IParameterController* shown = DisplayedController();
    if (shown == nullptr || mValueText != kWaitingText)
        return;
    std::string text = shown->GetValueText();
    if (text.empty() || text == mHostText)
        return;
    // Stored before the checks below because LineValueText gives it to ShowMessage even when
    // nothing is drawn here.
    mHostText = std::move(text);
    // Where messages share the line they bring the value along (ShowMessage).
    if (GetSettings().mDescriptionMode != ParamHasLine || !HasParent() || IsTimedMessageRunning())
        return;
    SetLabelText(mDisplayName + ": " + mHostText);
    EmitShowing(1);
}

void MessageManagerControlled::RequestAtOwnPeriod()
{
    mRequestPacer.Reset();
    // startTimer restarts the countdown, so a timer already at the right period is left alone;
    // restarting it on each mouse move of a drag would keep putting the request off.
    if (!isTimerRunning(kParamRequestTimer) || GetRequestPeriodMs() != mRequestPacer.Period())
        startTimer(kParamRequestTimer, mRequestPacer.Period());
}

void MessageManagerControlled::ForgetDisplayedParam()
{
    mDisplayedWidget = nullptr;
    mDisplayedOwner = nullptr;
    // Reset before the ShowMessage call below, which would otherwise drop the empty message as
    // long as a parameter counts as displayed.
    mDisplayedParamId = -1;
    mValueText.clear();
    mValueNumber.clear();
    mHostText.clear();
    mParamText.clear();
    if (!PopupWanted())
        ShowMessage("");
    const AutoScrollLabel* label = GetLabel();
    if ((label != nullptr && label->isVisible()) || GetPopup().isVisible())
        ClearMessage();
    stopTimer(kParamRequestTimer);
}

void MessageManagerControlled::timerCallback(int timerId)
{
    if (timerId == kTimedMessageTimer)
    {
        MessageManager::timerCallback(timerId);
        return;
    }
    if (timerId != kParamRequestTimer || !IsDisplaying())
        return;
    // Comes first because it refreshes mValueNumber, which the comparison below uses.
    SendRequest();
    ShowHostValueText();
    // The line break keeps the parts apart: "1" with "23" and "12" with "3" would otherwise both
    // read "123".
    std::string shown = mValueNumber + '\n' + mValueText;
    const int period = mRequestPacer.Next(shown != mLastShown);
    mLastShown = std::move(shown);
    // If the display ended during this tick its timer is already stopped and must not be started
    // again.
    if (isTimerRunning(kParamRequestTimer) && period != GetRequestPeriodMs())
        startTimer(kParamRequestTimer, period);
}

void MessageManagerControlled::SendRequest()
{
    if (IParameterController* shown = DisplayedController())
        mValueNumber = std::to_string(shown->GetValue());
    if (GetNumEntries() < 1)
        return;
    const IParameterController* shown = DisplayedController();
    // With the widget gone, the stored id stands in for the engine's number. A negative number is
    // not sent.
    const std::int32_t number = shown != nullptr ? shown->GetEngineTextNumber() : mDisplayedParamId;
    if (IParameterController* request = GetParameterControllerAt(0); request != nullptr && number >= 0)
        request->SetValueFromGui(false, static_cast<float>(number));
}

TooltipEntry MessageManagerControlled::DisplayedEntry(const std::string& text) const
{
    TooltipEntry entry;
    entry.mParamId = mDisplayedParamId;
    entry.mName = mDisplayName;
    entry.mText = text;
    return entry;
}

void MessageManagerControlled::OnParamValueChanged(std::uint32_t paramId)
{
    // An answer nobody asked for words another parameter (a hardware controller's request).
    if (!IsDisplaying() || !mEngineAsked)
        return;
    if (GetNumEntries() < 2)
    {
        NORVANE_LOG("gui", CLog::Error,
                    "Cannot find index 1 on the parameter controller list (size:" + std::to_string(GetNumEntries())
                        + ")");
        // Without an answer parameter there is no text to read.
        return;
    }
    if (paramId != GetParamIdFromIdx(1))
        return;
    // Overwrites the waiting marker, so from here on the host's text is no longer followed.
    mValueText = GetParameterControllerAt(1)->GetDataText();
    if (mValueText.empty() || AnswerWaitsForMessage())
        return;
    // The name alone goes on the line only beside a popup that shows the value.
    if (PopupWanted() && IsPopupAllowed())
    {
        TooltipEntry entry = DisplayedEntry(mValueText);
        entry.mValue = mValueNumber;
        entry.mParamName = mParamText;
        SmartComponent* owner = mDisplayedOwner.getComponent();
        // The popup's content component comes from the widget's owner, which may have been deleted
        // since the request; null is passed then.
        ShowPopup({entry}, owner != nullptr ? owner->GetTooltipContainer() : nullptr);
        if (GetSettings().mDescriptionMode == ParamHasLine && HasParent())
        {
            SetLabelText(mDisplayName);
            EmitShowing(1);
        }
        return;
    }
    if (GetSettings().mDescriptionMode == ParamHasLine && HasParent())
    {
        SetLabelText(mDisplayName + ": " + mValueText);
        EmitShowing(1);
    }
}

void MessageManagerControlled::ShowMessage(const std::string& text)
{
    const int mode = GetSettings().mDescriptionMode;
    if (mode == ParamAndMessage && !LineValueText().empty())
    {
        // With name "Mix", value "50 %" and message "Saved" the line reads "Mix: 50 % [Saved]"; an
        // empty message leaves out the brackets.
        if (HasParent())
            SetLabelText(mDisplayName + ": " + LineValueText() + (text.empty() ? std::string() : " [" + text + "]"));
        EmitShowing(1);
        return;
    }
    if (mode == ParamHasLine && AnswerWaitsForMessage())
    {
        // The closing "@" becomes the separator: "Mix 50@" and "dry" give "Mix 50, dry".
        // Overwriting it also ends the wait, unless the message itself ends in "@".
        mValueText.back() = text.empty() ? ' ' : ',';
        mValueText += " " + text;
        MessageManager::ShowMessage(mValueText);
        return;
    }
    // The waiting marker counts as text here, so messages are already held back before the engine
    // has answered.
    if (IsDisplaying() && !mValueText.empty() && mode != MessagesTakeLine)
        return;
    MessageManager::ShowMessage(text);
}

void MessageManagerControlled::ShowPopup(const std::vector<TooltipEntry>& entries, SmartComponent* content)
{
    if (AnswerWaitsForMessage())
    {
        std::vector<TooltipEntry> shown;
        shown.reserve(entries.size() + 1);
        // The answer goes ahead of the message's entries without its "@". mValueText itself is
        // left unchanged, so ShowMessage can still join the message to it.
        shown.push_back(DisplayedEntry(mValueText.substr(0, mValueText.size() - 1)));
        shown.insert(shown.end(), entries.begin(), entries.end());
        MessageManager::ShowPopup(shown, content);
        return;
    }
    if (IsDisplaying() && !mValueText.empty())
        return;
    MessageManager::ShowPopup(entries, content);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
