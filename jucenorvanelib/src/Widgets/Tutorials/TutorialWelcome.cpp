// The offers of a tour: the prompt before a tour replaces an edited preset, and the welcome and
// news offers when the editor opens.
#include "Widgets/Tutorials/TutorialAction.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "Dialogs/MessagePopup.h"
#include "Preset/IPresetManager.h"
#include "Preset/ITutorialSettings.h"
#include "TutorialNames.h"

#include <cmath>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::Widgets::Tutorials {

using DeclarativeUI::SmartComponent;
using Dialogs::MessagePopup;

namespace {

// Looks a popup up by name and returns a reference, so callers need no null check. A null shared,
// an unknown name and a component of another kind all end in the same exception.
MessagePopup& RequiredPopup(DeclarativeUI::SShared* shared, const std::string& name)
{
    MessagePopup* popup = nullptr;
    if (shared != nullptr)
        if (const auto it = shared->mComponents.find(name); it != shared->mComponents.end())
            popup = dynamic_cast<MessagePopup*>(it->second);
    if (popup == nullptr)
        throw std::runtime_error("Mandatory component " + name + " not found");
    return *popup;
}

// Reads a numeric setting stored as text in slot 0, with 0 standing for every failure. The cast
// gives null both for a null manager and for one that does not implement ITutorialSettings, so
// neither needs its own test.
float Preference(IPresetManager* presets, const std::string& name)
{
    std::string text;
    auto* settings = dynamic_cast<ITutorialSettings*>(presets);
    if (settings == nullptr || !settings->GetSlotSetting(name, text, 0))
        return 0.0f;
    try
    {
        return std::stof(text);
    }
    catch (const std::exception&)
    {
        // std::stof throws on text that does not start with a number, such as "abc", and on values
        // out of float range. Both count as 0, like a setting that was never written.
        return 0.0f;
    }
}

// Puts the text into the popup and sizes it to fit. The message component is optional: when there
// is one, it is hidden for an empty text.
void ShowMessage(MessagePopup& popup, const std::string& text)
{
    if (SmartComponent* message = popup.GetMessageComponent())
        message->setVisible(!text.empty());
    popup.SetMessage(text);
    popup.ResizeToMessage(text);
}

} // namespace

// Loads the tour at index directly when there is nothing to lose, and otherwise asks first. On the
// asking path this call only prepares and shows the popup; the tour changes later, inside the "Ok"
// callback.
void TutorialAction::ShouldOverrideCurrentPresetAndLoadTuto(int index)
{
    Guarded("TutorialAction::ShouldOverrideCurrentPresetAndLoadTuto", [&] {
        // Untouched: nothing was loaded, restored or edited since the instance was made.
        const bool touched = mPresets != nullptr && (mPresets->mModified || !mPresets->mCurrentPath.empty());
        // Without a preset manager touched is false as well, so the tour loads without a question.
        if (!touched)
        {
            CloseTuto();
            LoadTuto(index);
            return true;
        }
        MessagePopup& popup = RequiredPopup(mShared, "MessagePopup");
        popup.Reset(5);
        ShowMessage(popup, "Launching tutorial will override your current preset. Make sure you have saved your "
                           "modifications before continuing.");
        // The path is copied here because the callback runs after this function has returned. at()
        // throws for an index outside the list, a negative one included since the cast makes it
        // huge, and Show is then not reached.
        const std::string path = mTutorials.at(static_cast<std::size_t>(index)).path;
        popup.SetButton(
            0, "Ok",
            [this, path] {
                ReleaseLibraryButton();
                // Found again by path: the catalogue may have been read again while the popup showed.
                for (std::size_t i = 0; i < mTutorials.size(); ++i)
                    if (mTutorials[i].path == path)
                    {
                        // The current tour is closed only once the path has been found. If the
                        // path is no longer in the list, the loop ends without closing or loading
                        // anything.
                        CloseTuto();
                        LoadTuto(static_cast<int>(i));
                        break;
                    }
                return true;
            },
            true, true);
        popup.SetButton(1, "Cancel", [] { return true; }, true, true);
        // Shown as every popup is: centred over the editor, which it darkens and keeps from clicks.
        popup.Show();
        return true;
    });
}

// Decides from two stored settings whether to offer a tour, and with which text. When both reasons
// hold, the first start wins: it sets the title, the message and what "Yes" does.
void TutorialAction::OfferWelcome()
{
    const bool firstStart = Preference(mPresets, std::string(StartTutoOnLaunchName)) > 0.0f;
    // News needs a named news tour and a setting other than 3. The cast drops the fraction, so "3"
    // and "3.5" both mean already offered, while a missing setting reads as 0 and leaves the offer
    // open.
    const bool news =
        !mNewsTutoName.empty() && static_cast<int>(Preference(mPresets, std::string(StartNewsTutoName))) != 3;
    if (!firstStart && !news)
        return;
    MessagePopup& popup = RequiredPopup(mShared, "First Start MessagePopup");
    popup.Reset(6);
    if (SmartComponent* title = popup.GetTitleComponent())
        title->SetText(firstStart ? "Welcome" : "Thank You For Updating!");
    if (SmartComponent* icon = popup.GetTitleIconComponent())
        icon->SetText("\xEE\xA4\x80");
    ShowMessage(popup, firstStart ? "Hello! Thank you for installing this Norvane plugin. \n Would you like to take a "
                                    "quick tour of some of its features?"
                                  : "Hello! This update brings exciting new features and improvements to enhance "
                                    "your musical adventures. \n Would you like a quick tour of the latest features? ");
    popup.SetButton(
        0, "Yes",
        [this, firstStart, news] {
            // Whatever Guarded returns, the trailing "|| true" makes the callback return true.
            return Guarded("TutorialAction::WelcomeYes", [&] {
                // Checking count first keeps operator[] from adding a null "ToolbarPreset" entry
                // to the shared map.
                auto* toolbar = mShared->mComponents.count("ToolbarPreset") ? mShared->mComponents["ToolbarPreset"] : nullptr;
                if (toolbar != nullptr)
                {
                    DeclarativeUI::SignalInfo info;
                    // The pointer form of any_cast gives null when the stored type differs, where
                    // the reference form would throw.
                    if (toolbar->GetSignal("TutoClicked", info))
                        if (auto* signal = boost::any_cast<boost::signals2::signal<void()>*>(info.mValue))
                            (*signal)();
                }
                // On a first start the toolbar signal is all that "Yes" does. Only the news offer
                // goes on to load a tour by itself.
                if (firstStart || !news)
                    return true;
                const int index = GetTutoIdFromName(mNewsTutoName);
                // -1 means that no tour has this name. A news tour that is already the current one
                // is left running instead of being restarted.
                if (index != -1 && index != mCurrentTutoIndex)
                {
                    CloseTuto();
                    LoadTuto(index);
                }
                return true;
            }) || true;
        },
        true, true);
    popup.SetButton(1, "No", [] { return true; }, true, true);
    // The popup is shown only if one of its parents is a SmartComponent. Returning here comes
    // before the settings are written, so an offer that was not shown is not marked as made.
    SmartComponent* ancestor = nullptr;
    for (auto* p = popup.getParentComponent(); p != nullptr && ancestor == nullptr; p = p->getParentComponent())
        ancestor = dynamic_cast<SmartComponent*>(p);
    if (ancestor == nullptr)
        return;
    if (auto* settings = dynamic_cast<ITutorialSettings*>(mPresets))
    {
        // Both settings are written before the popup shows, whichever button is pressed later.
        // Read back, "0" fails the "> 0" test and "3" fails the "!= 3" test, so neither offer is
        // made again.
        settings->SetSlotSetting(std::string(StartTutoOnLaunchName), "0", true, 0);
        settings->SetSlotSetting(std::string(StartNewsTutoName), "3", true, 0);
    }
    popup.Show();
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Tutorials
