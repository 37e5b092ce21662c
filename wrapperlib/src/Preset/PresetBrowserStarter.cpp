#include "Preset/PresetBrowserStarter.h"

#include "CLog.h"
#include "Database/Database.h"
#include "Preset/PresetManager.h"
#include "Preset/StatePresetBrowserController.h"
#include "Resources.h"

#include <utility>

namespace Norvane::WrapperLib {

namespace {

constexpr int kTryAgainMs = 2000;
// The claim of a background fill waits only for the host's initialize to return.
constexpr int kClaimAfterStartMs = 1;

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

} // namespace

PresetBrowserStarter::Outcome PresetBrowserStarter::Start()
{
    if (mManager.mPresetBrowserController)
        return Outcome::Started;
    const std::string offBefore = std::exchange(mOffReason, {});
    mOffUntilRoom = false;
    std::string root;
    try
    {
        root = mManager.GetPresetsFolder();
    }
    catch (const std::exception& e)
    {
        Log().Log("database", CLog::Error, "No presets folder for the preset browser: ", e.what());
        mOffReason = std::string("no presets folder: ") + e.what();
        return Outcome::Off;
    }
    // Saves and imports write below the manager's root, which is the working folder until set.
    mManager.mPresetsRoot = root;
    std::unique_ptr<StatePresetBrowserController> browser;
    try
    {
        browser = StatePresetBrowserController::Create(root, mManager, &mOffReason);
    }
    catch (const JuceNorvaneLib::DatabaseBusy& e)
    {
        Log().Log("database", CLog::Warning, "The preset browser starts later: ", e.what());
        startTimer(kTryAgainMs);
        return Outcome::Later;
    }
    catch (const JuceNorvaneLib::DatabaseDiskFull& e)
    {
        // Said once, not at every try while the disk stays full.
        if (offBefore != e.what())
            Log().Log("database", CLog::Error, "The preset browser is off until there is room: ", e.what());
        mOffReason = e.what();
        mOffUntilRoom = true;
        startTimer(kTryAgainMs);
        return Outcome::Later;
    }
    // A start the timer retried may find an editor already open, built without a browser.
    const bool late = isTimerRunning() && !mFillPending;
    stopTimer();
    if (!browser)
        return Outcome::Off;
    StatePresetBrowserController& started = *browser;
    mManager.mPresetBrowserController = std::move(browser);
    if (!mOptions.mFillInBackground)
    {
        started.Initialize(true, false, false);
        if (late)
            TellEditor();
        KeepTryingWhileReadOnly(started);
        return Outcome::Started;
    }
    if (late)
        TellEditor();
    // Off the message thread the timer could fire while the caller is still at work, or after it
    // has begun to take the instance down: such a caller claims here, as before.
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        started.Initialize(true, true, false);
        KeepTryingWhileReadOnly(started);
        return Outcome::Started;
    }
    mFillPending = true;
    startTimer(kClaimAfterStartMs);
    return Outcome::Started;
}

std::string PresetBrowserStarter::GetUserNotice() const
{
    if (mOffUntilRoom)
        return "The preset browser is off: " + mOffReason + ". It starts once there is room again.";
    if (!mOffReason.empty())
        return "The preset browser is off: " + mOffReason;
    const auto* browser = dynamic_cast<const StatePresetBrowserController*>(mManager.mPresetBrowserController.get());
    if (browser == nullptr || !browser->IsIndexReadOnly())
        return {};
    return "The preset browser lists the presets it knows but can change nothing: " + browser->GetReadOnlyReason() +
           ". Saves, likes, tags and imports are refused until there is room again.";
}

void PresetBrowserStarter::KeepTryingWhileReadOnly(const StatePresetBrowserController& browser)
{
    if (browser.IsIndexReadOnly())
        startTimer(kTryAgainMs);
}

void PresetBrowserStarter::TellEditor()
{
    // The open editor's views that were built without a browser attach to this one (the listeners
    // are told at once on the message thread, posted to it from any other).
    mManager.PostListenerMessage(JuceNorvaneLib::IPresetManager::kPresetManagerChanged);
}

PresetBrowserStarter::Options PresetBrowserStarter::ProgramOptions()
{
    // The test programs fill the database where they run: no background task outlives a test.
    return Options{.mFillInBackground = !IsRunningUnitTests() && !IsRunningUIUnitTests()};
}

void PresetBrowserStarter::Tick()
{
    // The browser this starter started, unless it has been dropped or replaced meanwhile.
    auto* browser = dynamic_cast<StatePresetBrowserController*>(mManager.mPresetBrowserController.get());
    if (!mFillPending)
    {
        // An index that could only be read opens as usual once the disk has room, and is filled then.
        if (browser != nullptr && browser->IsIndexReadOnly())
        {
            if (browser->TryIndexWritableAgain())
                stopTimer();
            return;
        }
        Start();
        return;
    }
    stopTimer();
    mFillPending = false;
    if (browser != nullptr)
    {
        browser->Initialize(true, true, false);
        KeepTryingWhileReadOnly(*browser);
    }
}

void PresetBrowserStarter::timerCallback()
{
    try
    {
        Tick();
    }
    catch (const std::exception& e)
    {
        stopTimer();
        Log().Log("database", CLog::Error, "The preset browser could not start: ", e.what());
    }
}

} // namespace Norvane::WrapperLib
