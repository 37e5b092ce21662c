/*
 * Helpers the views share: one contains the exceptions of a user action, one fills and shows the
 * message popup, and the others look up a component, the browser or a picture name. They keep no
 * state here and do not call each other, so the actions given to Ask run unguarded unless the
 * caller wraps them in RunUserAction. The component and browser lookups answer null when nothing
 * fits.
 */
#include "PresetBrowser/Views/ViewGuard.h"

#include "DeclarativeUI/GuiBorder.h"
#include "Dialogs/MessagePopup.h"
#include "Dialogs/PopupsHelper.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/PresetBrowserController.h"

#include <string>

namespace Norvane::JuceNorvaneLib::Browser::Views {

bool RunUserAction(const char* where, Dialogs::PopupsHelper* popups, const std::function<void()>& work) noexcept
{
    std::string failure;
    bool failed = false;
    DeclarativeUI::GuiBorder::Run(where, [&] {
        // The handlers only note the failure and rethrow, so that Run still sees the exception;
        // the text is copied because the exception is gone when the popup opens.
        try
        {
            work();
        }
        catch (const std::exception& e)
        {
            failed = true;
            failure = e.what();
            throw;
        }
        catch (...)
        {
            failed = true;
            failure = "unknown error";
            throw;
        }
    });
    // Opening the popup may throw too, and an exception leaving this noexcept function would
    // terminate the process, hence a second Run.
    if (failed && popups != nullptr)
        DeclarativeUI::GuiBorder::Run(where, [&] { popups->OpenMessagePopup("Error", failure, false); });
    return !failed;
}

void Ask(Dialogs::MessagePopup& popup, const Question& question)
{
    popup.Reset(question.mKind);
    if (!question.mTitle.empty())
        if (DeclarativeUI::SmartComponent* title = popup.GetTitleComponent())
            title->SetText(question.mTitle);
    popup.SetMessage(question.mMessage);
    // Each button owns a copy of its action, so the question may die once Ask returns; calling an
    // empty std::function would throw.
    const auto run = [](std::function<void()> action) {
        return [action = std::move(action)] {
            if (action)
                action();
            return true;
        };
    };
    popup.SetButton(0, question.mOkLabel, run(question.mOnOk), true, true);
    popup.SetButton(1, "Cancel", run(question.mOnCancel), true, true);
    popup.Show();
}

DeclarativeUI::SmartComponent* FindInDescription(const juce::Component& from, const std::string& name)
{
    // Starts at the parent, and the nearest container wins when several hold the name.
    for (const juce::Component* c = from.getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (const auto* container = dynamic_cast<const DeclarativeUI::SmartComponent*>(c))
            if (DeclarativeUI::SmartComponent* found = container->FindChild(name, true, 1))
                return found;
    return nullptr;
}

PresetBrowserController* FindBrowser(IPresetManager* manager)
{
    if (manager == nullptr)
        return nullptr;
    // The cast also yields null for a null controller or one of another type.
    return dynamic_cast<PresetBrowserController*>(manager->mPresetBrowserController.get());
}

std::string ResolveSharedPicture(const std::string& name)
{
    auto& images = CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance();
    images.InitSharedPath();
    return images.SubstituteConstants(name);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
