#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "Widgets/MessageManager.h"
#include "Widgets/PullPacer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// The message line bound to two parameters of its own: it shows the name and the engine's text of
// the parameter under the mouse. While a parameter is shown it writes the number the engine knows
// that parameter by into its request parameter (index 0) every kRequestPeriodMs, seldom while
// neither the value nor the engine's text changes (PullPacer); the engine answers with the display
// text in its answer parameter (index 1). An answer ending in "@" waits for the next message, which
// is appended to it. Until the engine answers (and for a parameter it words nothing for, or that
// is not to be worded by it: IParameterController::GetEngineTextNumber -1) the line shows the
// host's text of the value, following it while it moves.
//
// The requests never reach the undo history: the request parameter is not saved with presets, and
// the controller keeps unsaved parameters out of it.
//
// Thread: the message thread only.
class MessageManagerControlled : public MessageManager, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int kRequestPeriodMs = 20;
    // Once quiet the line asks once a second: the engine's text may still change on its own.
    static constexpr int kQuietRequestPeriodMs = 1000;
    static constexpr const char* kWaitingText = "waitingforengine";

    MessageManagerControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<std::uint32_t>& paramIds);
    ~MessageManagerControlled() override;

    // Starts (widget) or ends (null) the display of a widget's current parameter.
    void SetDisplayedParam(DeclarativeUI::IViewControlled* widget);
    void OnParamValueChanged(std::uint32_t paramId) override;
    void ShowMessage(const std::string& text) override;
    void ShowPopup(const std::vector<DeclarativeUI::TooltipEntry>& entries,
                   DeclarativeUI::SmartComponent* content) override;
    void timerCallback(int timerId) override;

    std::int32_t GetDisplayedParamId() const { return mDisplayedParamId; }
    const std::string& GetValueText() const { return mValueText; }
    const std::string& GetDisplayName() const { return mDisplayName; }
    const std::string& GetValueNumber() const { return mValueNumber; }
    bool IsRequesting() const { return isTimerRunning(kParamRequestTimer); }
    int GetRequestPeriodMs() const { return getTimerInterval(kParamRequestTimer); }

protected:
    void StopOwnParamReadOut() override { SetDisplayedParam(nullptr); }

private:
    bool IsDisplaying() const { return mDisplayedParamId != -1; }
    bool AnswerWaitsForMessage() const { return !mValueText.empty() && mValueText.back() == '@'; }
    DeclarativeUI::TooltipEntry DisplayedEntry(const std::string& text) const;
    DeclarativeUI::IParameterController* DisplayedController() const;
    // The engine's text once it answered, else the host's.
    const std::string& LineValueText() const;
    void ShowHostValueText();
    void ForgetDisplayedParam();
    void SendRequest();
    void RequestAtOwnPeriod();

    DeclarativeUI::IViewControlled* mDisplayedWidget = nullptr;
    // The displayed widget's component: the widget may go before the line does.
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mDisplayedOwner;
    std::string mDisplayName;
    std::string mValueText;
    std::string mValueNumber;
    // The host's text of the displayed value, shown until the engine answers.
    std::string mHostText;
    // The engine is asked for the displayed parameter's text: only then is an answer its text.
    bool mEngineAsked = false;
    std::string mParamText;
    std::int32_t mDisplayedParamId = -1;
    // What the last request found shown: the value and the engine's text.
    std::string mLastShown;
    PullPacer mRequestPacer{kRequestPeriodMs, kQuietRequestPeriodMs};
};

} // namespace Norvane::JuceNorvaneLib::Widgets
