/*
 * Shows the controller's status as a label over a painted bar, with a progress fill and a cancel
 * button. RefreshStatus resets the fade and starts the timer; each Tick then copies the status
 * text, has a finished task reported and, when no task is running, raises mFade. Once the fade is
 * through and the state is Idle, the timer stops itself until the next RefreshStatus. paint works
 * from mFade, mMessageColour and mHelpShown, which the other methods set. A help text holds the
 * label until HideHelp puts the saved message back.
 */
#include "Authoring/SoundDesign/Views/BottomInfoBar.h"

#include "CLog.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {
namespace {

constexpr int kTickMs = 3;
// At 0.0075 a tick the fade reaches kFadeEnd after about 100 ticks, roughly 300 ms at 3 ms each.
constexpr float kFadeStep = 0.0075f;
constexpr float kFadeEnd = 0.75f;

} // namespace

BottomInfoBar::BottomInfoBar(SoundDesignerModeController& controller) : mController(controller)
{
    mMessageLabel.setText("Please select a Pack and press Validate", juce::dontSendNotification);
    mMessageLabel.setJustificationType(juce::Justification::centred);
    mMessageLabel.setFont(mFont);
    mMessageLabel.setLookAndFeel(&mLookAndFeel);
    addAndMakeVisible(mMessageLabel);
    addChildComponent(mCancelButton);
    mCancelButton.setColour(juce::TextButton::buttonColourId, mProgressColour);
    mCancelButton.setColour(juce::TextButton::buttonOnColourId, mProgressColour);
    mCancelButton.setColour(juce::TextButton::textColourOnId, juce::Colours::white);
    mCancelButton.setLookAndFeel(&mLookAndFeel);
    mCancelButton.addListener(this);
    mController.SetInfoBar(this);
}

BottomInfoBar::~BottomInfoBar()
{
    stopTimer();
    // Another bar may have registered since, and its registration must stay.
    if (mController.GetInfoBar() == this)
        mController.SetInfoBar(nullptr);
    mCancelButton.setLookAndFeel(nullptr);
    mMessageLabel.setLookAndFeel(nullptr);
}

juce::Colour BottomInfoBar::LevelColour(StatusLevel level)
{
    switch (level)
    {
    case StatusLevel::Error: return juce::Colours::red;
    case StatusLevel::Ok: return juce::Colour(0xff008000);
    case StatusLevel::Working: return juce::Colour(0xffff8c00);
    case StatusLevel::Info: return juce::Colours::blue;
    case StatusLevel::Highlight: return juce::Colour(0xffdaa520);
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return juce::Colours::black;
}

void BottomInfoBar::ShowMessage(StatusLevel level, const std::string& text)
{
    const auto value = static_cast<std::int32_t>(level);
    if (value < 0 || value > 4)
        return;
    mMessageLabel.setText(juce::String::fromUTF8(text.c_str()), juce::dontSendNotification);
    mMessageColour = LevelColour(level);
}

void BottomInfoBar::RefreshStatus()
{
    // The button appears whatever the task state; if no task is running, the next Tick hides it
    // and gives the label the whole bar.
    mCancelButton.setVisible(true);
    const int w = getWidth();
    mMessageLabel.setBounds(0, 0, static_cast<int>(0.75 * w), getHeight());
    mCancelButton.setBounds(static_cast<int>(0.75 * w), 0, static_cast<int>(0.25 * w), getHeight());
    mFade = 0.0f;
    stopTimer();
    startTimer(kTickMs);
}

void BottomInfoBar::Tick()
{
    try
    {
        // A help text is not overwritten by polling, while the task state and the fade below still
        // advance.
        if (!mHelpShown)
        {
            const TaskStatus status = mController.GetStatus();
            ShowMessage(status.level, status.text);
        }
        // A finished task is told, and its end then fades like any idle message.
        if (mController.GetTaskState() == TaskState::Finished)
            mController.GetRunner().ReportFinished();
        // The state is read afresh, so a change made by ReportFinished counts in this same tick.
        switch (mController.GetTaskState())
        {
        case TaskState::Finished:
        case TaskState::Running: break;
        case TaskState::Idle:
        case TaskState::StopRequested:
            mCancelButton.setVisible(false);
            mMessageLabel.setBounds(getLocalBounds());
            mFade = std::min(1.0f, mFade + kFadeStep);
            // A task asked to stop has not ended yet: the bar keeps polling until its end is told.
            if (mFade >= kFadeEnd && mController.GetTaskState() == TaskState::Idle)
            {
                // Jumps from about 0.75 to 1, so the last repaint draws the veil fully opaque.
                mFade = 1.0f;
                stopTimer();
            }
            break;
        }
        repaint();
    }
    catch (const std::exception& error)
    {
        // The exception must not leave the timer callback. The timer keeps running, so the next
        // tick tries again.
        NORVANE_LOG("gui", CLog::Error, "Sound design status: ", error.what());
    }
}

void BottomInfoBar::ShowHelp(const std::string& text)
{
    // Only the first help text saves the message; a second one shown before HideHelp would
    // otherwise save the first help as the message.
    if (!mHelpShown)
    {
        mSavedColour = mMessageColour;
        mSavedText = mMessageLabel.getText();
    }
    ShowMessage(StatusLevel::Highlight, text);
    mHelpShown = true;
    repaint();
}

void BottomInfoBar::HideHelp()
{
    if (!mHelpShown)
        return;
    mHelpShown = false;
    // If the bar is still polling, the next Tick replaces this text with the controller's current
    // status.
    mMessageLabel.setText(mSavedText, juce::dontSendNotification);
    mMessageColour = mSavedColour;
    repaint();
}

int BottomInfoBar::ProgressWidth() const
{
    const double progress = std::clamp(mController.GetProgress(), 0.0, 1.0);
    // A bar 400 wide at progress 0.5 gives 150; full progress gives 300, where the cancel button
    // begins.
    return static_cast<int>(std::nearbyint(progress * 0.75 * getWidth()));
}

// A running task shows its progress on black; otherwise the bar flashes in the message's colour and
// fades to black (to goldenrod under a help text) as mFade grows.
void BottomInfoBar::paint(juce::Graphics& g)
{
    if (mController.GetTaskState() == TaskState::Running)
    {
        g.fillAll(juce::Colours::black);
        g.setColour(mProgressColour);
        g.fillRect(0, 0, ProgressWidth(), getHeight());
        return;
    }
    // The clamp keeps the product within a byte: 0.75 gives 191 and 1 gives 255.
    const auto alpha = static_cast<juce::uint8>(std::nearbyint(std::clamp(mFade, 0.0f, 1.0f) * 255.0f));
    const juce::Colour veil = mHelpShown ? juce::Colour(0xffdaa520) : juce::Colours::black;
    g.fillAll(mMessageColour.overlaidWith(veil.withAlpha(alpha)));
}

void BottomInfoBar::resized()
{
    if (mController.GetTaskState() == TaskState::Running)
    {
        const int w = getWidth();
        mMessageLabel.setBounds(0, 0, static_cast<int>(0.75 * w), getHeight());
        mCancelButton.setBounds(static_cast<int>(0.75 * w), 0, static_cast<int>(0.25 * w), getHeight());
    }
    else
        mMessageLabel.setBounds(getLocalBounds());
}

void BottomInfoBar::buttonClicked(juce::Button* button)
{
    // This only asks for a stop; Tick goes on polling until the state is Idle.
    if (button == &mCancelButton)
        mController.GetRunner().RequestStop();
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
