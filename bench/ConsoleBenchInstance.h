/*
 * Starts a controller with a console under a per-process name, and closes the two in separately
 * timed steps. Creating the controller and terminating it happen on the caller's thread, while
 * ending the console and swapping the preset browser are posted to the message thread and waited
 * for. For an import, ImportTree makes the presets or the archive, UseBrowserOver points the
 * instance at a preset root, and Import sends the request to the console by name and hands back
 * the reply.
 */
#pragma once

// The real instrument with its remote console, for the benchmarks that drive it through the console's socket as
// another process does, and a scratch preset tree for its imports.

#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "Preset/PresetManager.h"
#include "Preset/StatePresetBrowserController.h"
#include "Remote/ConsoleHosting.h"
#include "Remote/RemoteController.h"
#include "VST3/BaseController.h"
#include "ipc/IPCClient.h"
#include "ipc/IPCConstants.h"

#include "InstrumentBundle.h"
#include "Resources.h"
#include "PresetHosting/PresetHosting.h"

#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <juce_events/juce_events.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace BenchSupport {

using Norvane::WrapperLib::BaseController;
using Norvane::WrapperLib::PresetManager;
using Norvane::WrapperLib::RemoteController;
using Norvane::WrapperLib::StatePresetBrowserController;

class ConsoleBenchInstance
{
public:
    ConsoleBenchInstance()
    {
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(mBundle.ResourcesFolder());
        mController = Steinberg::owned(new BaseController(mBundle.ModulePath()));
        mReady = mController->initialize(&mHost) == Steinberg::kResultOk;
        // Created even when initialize failed, so check IsReady before measuring.
        mConsole = mController->Console().Create(mName);
    }
    ~ConsoleBenchInstance()
    {
        if (!mClosed)
            Close();
        // Empty work queued last: once it has run, whatever the closing posted before it has run
        // too, while the members still exist.
        RunOnMessageThread([] {});
    }

    // Posts work to the message thread and blocks until it has run. The message loop must be
    // running on another thread: called from the message thread itself, this would wait for ever.
    // Because the caller is blocked, work may capture its locals by reference.
    static void RunOnMessageThread(const std::function<void()>& work)
    {
        // Shared with the posted closure, because the waiting thread can wake and leave this
        // function while set_value is still finishing.
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> ran = done->get_future();
        juce::MessageManager::callAsync([done, work] {
            work();
            done->set_value();
        });
        ran.wait();
    }

    bool IsReady() const { return mReady; }
    const std::string& Name() const { return mName; }
    RemoteController& Console() { return *mConsole; }
    // Closes the console (on the message thread, as the controller's end does); its time.
    std::chrono::steady_clock::duration CloseConsole()
    {
        const auto start = std::chrono::steady_clock::now();
        // The measured time includes the wait for the message thread to reach this work. After it
        // Console() must not be used; a second call only resets an empty pointer.
        RunOnMessageThread([this] { mConsole.reset(); });
        return std::chrono::steady_clock::now() - start;
    }
    struct CloseTimes
    {
        std::chrono::steady_clock::duration console;
        std::chrono::steady_clock::duration terminate;
    };
    // Closes the instance as a host does (the console's end, then terminate); the time of each. Once only.
    CloseTimes Close()
    {
        CloseTimes times;
        times.console = CloseConsole();
        const auto start = std::chrono::steady_clock::now();
        mController->terminate();
        times.terminate = std::chrono::steady_clock::now() - start;
        // Keeps the destructor from terminating the controller a second time.
        mClosed = true;
        return times;
    }
    BaseController& Controller() { return *mController; }

    // A browser over a preset tree of its own, filled in the foreground, so that imports never
    // reach the user's presets.
    Norvane::JuceNorvaneLib::Browser::PresetBrowserController& UseBrowserOver(const std::string& root)
    {
        Norvane::JuceNorvaneLib::Browser::PresetBrowserController* raw = nullptr;
        RunOnMessageThread([&] {
            PresetManager& manager = *mController->PresetHost().Manager();
            std::unique_ptr<StatePresetBrowserController> browser = StatePresetBrowserController::Create(root, manager);
            browser->Initialize(true, false, false);
            // Taken before the move below empties browser. The manager owns the object from then
            // on, so the returned reference lasts only as long as the manager keeps that browser.
            raw = browser.get();
            manager.mPresetsRoot = root;
            manager.mPresetBrowserController = std::move(browser);
        });
        return *raw;
    }

private:
    // Members are destroyed in reverse order: the console goes before the controller, and the
    // controller before the host and the bundle it was given.
    TestSupport::InstrumentBundle mBundle{
        std::filesystem::path(TARSEL_DESCRIPTION_FILE).parent_path().string(), TARSEL_PROCESSOR_LIBRARY};
    Steinberg::Vst::HostApplication mHost;
    Steinberg::IPtr<BaseController> mController;
    // Process 4242 gets tarsel-console-bench-4242, so benchmark processes running side by side do
    // not share a name; two instances within one process would.
    std::string mName = "tarsel-console-bench-" + std::to_string(::getpid());
    std::unique_ptr<RemoteController> mConsole;
    bool mReady = false;
    bool mClosed = false;
};

struct ImportTree
{
    ImportTree()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarsel-console-import-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in pattern with the name it chose. On failure root and
        // presets stay empty, and the destructor then removes nothing.
        if (::mkdtemp(pattern.data()) != nullptr)
        {
            root = pattern;
            presets = root + "/presets";
            std::filesystem::create_directories(presets);
        }
    }
    ~ImportTree()
    {
        // The overload taking an error code reports failure without throwing, as a destructor
        // needs.
        std::error_code ignored;
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }
    // count presets of bank in an exchange archive; their files too, under presets, when written.
    std::vector<std::string> MakePresets(const std::string& bank, int count, const std::string& archive)
    {
        using namespace Norvane::JuceNorvaneLib;
        std::vector<PresetData> made;
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i)
        {
            PresetData preset;
            preset.mId.mName = "Preset " + std::to_string(i);
            preset.mId.mBank = bank;
            preset.mId.mInstrument = ThisInstrumentId;
            preset.mId.mType = "Pad";
            preset.mParamValues["Cutoff"] = 0.5f;
            // An empty archive name selects loose files: with count 2, Preset 0 and Preset 1 are
            // written below User/bank and their paths returned. With an archive name only the
            // archive is written and the returned list is empty.
            if (archive.empty())
            {
                const std::filesystem::path path =
                    std::filesystem::path(presets) / GetInstrumentName(ThisInstrumentId, true) / "User" / bank / preset.mId.mName;
                std::filesystem::create_directories(path.parent_path());
                PresetData::WritePresetFile(path.string(), preset);
                paths.push_back(path.string());
            }
            made.push_back(std::move(preset));
        }
        if (!archive.empty())
            PresetData::Export(archive, made, {});
        return paths;
    }
    std::string root;
    std::string presets;
};

// Opens a new client for each call and sends archive unquoted after the command word. The result
// is empty when the request could not be sent.
inline std::string Import(const std::string& console, const std::string& archive)
{
    Norvane::IPC::IPCClient client("bench-import", console, Norvane::IPC::kKindSocket, {}, 600000, false, false);
    std::string answer;
    if (client.SendRequest("import " + archive, true).IsSuccess())
        client.WaitForReply(answer);
    return answer;
}

} // namespace BenchSupport
