// The editor of the plug-in object: the interface built once from the GUI description and kept,
// the host views made around it at each opening, and the editor's visible state.

#include "VST3/BaseController.h"
#include "EditorViews/EditorViews.h"
#include "VST3/EntryGuard.h"
#include "VST3/ControllerCallbacks.h"
#include "Notices/UserNotices.h"

#include "CLog.h"
#include "CSingleton.h"
#include "CTiming.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "LookAndFeel/SharedTypefaces.h"
#include "Macros/ParamMappingMgr.h"
#include "NorvaneProcessor/PlugInsMixer.h"
#include "PerformanceManagerImpl.h"
#include "VST2/Vst2MessageThread.h"
#include "VST3/BaseControllerEditorViewHost.h"
#include "VST3/BaseControllerMessageListener.h"
#include "Params/DiagnosticLog.h"
#include "VST3/EditorGui.h"
#include "VST3/EditorParamControllerGenerator.h"
#include "VST3/JucedBaseView.h"
#include "VST3/JucedUIBuilder.h"
#include "VST3/JucedViewComp.h"
#include "VST3/MessageThreadHold.h"
#include "VST3/ProductInfo.h"
#include "VST3/StartupTiming.h"
#include "Preset/PresetManager.h"
#include "Standalone/StandaloneHost.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>

namespace Norvane::WrapperLib {

using namespace Steinberg;
using namespace JuceNorvaneLib::DeclarativeUI;

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// "PluginHostType" among the reserved internal parameters (ReservedIdTables::kInternalNames): the
// host code the GUI description may show, divided by this.
constexpr std::int32_t kPluginHostTypeIndex = ReservedInternal::GuiVisible + 1;
constexpr float kHostCodeScale = 47.0f;

// Message thread, process-wide: whether an editor was opened in this process yet.
bool gFirstViewDone = false;

// The attaching of the editor view announces every value to the interface, the hardware
// controller's name and the page among them: the macro manager takes none of them for a change of
// controller or page (that would reload every mapping, giving the macros of a preset without
// stored macros their defaults again), and the selectors show their labels once it is done.
class MacroLabelsBracket
{
public:
    explicit MacroLabelsBracket(ParamMappingMgr& macros) : mMacros(macros) { mMacros.RefreshAllSourceLabels(true); }
    ~MacroLabelsBracket()
    {
        try
        {
            mMacros.RefreshAllSourceLabels(false);
        }
        catch (const std::exception& e)
        {
            mMacros.mIgnorePageChanges = false;
            Log().Log("gui", CLog::Error, "The macro labels could not be refreshed: ", e.what());
        }
    }
    MacroLabelsBracket(const MacroLabelsBracket&) = delete;
    MacroLabelsBracket& operator=(const MacroLabelsBracket&) = delete;

private:
    ParamMappingMgr& mMacros;
};

class BuildingFlag
{
public:
    explicit BuildingFlag(bool& flag) : mFlag(flag), mWasSet(flag) { mFlag = true; }
    ~BuildingFlag()
    {
        if (!mWasSet)
            mFlag = false;
    }
    BuildingFlag(const BuildingFlag&) = delete;
    BuildingFlag& operator=(const BuildingFlag&) = delete;

private:
    bool& mFlag;
    bool mWasSet;
};

} // namespace

IPlugView* PLUGIN_API BaseController::createView(FIDString name)
{
    return GuardEntry("IEditController::createView", nullptr, [&]() -> IPlugView* {
        if (name == nullptr || std::strcmp(name, Vst::ViewType::kEditor) != 0)
            return nullptr;
        IPlugView* view = nullptr;
        try
        {
            CallOnMessageThread([&] { view = CreateEditorView(); });
        }
        catch (const std::exception& e)
        {
            Log().Log("internal", CLog::Error, "exception caught when creating view :", e.what());
        }
        catch (...)
        {
            Log().Log("internal", CLog::Error, "non std exception caught when creating view");
        }
        return view;
    });
}

IPlugView* BaseController::CreateEditorView()
{
    DiagnosticLog::LogFunctionEntry("init", CLog::Debug, "BaseController", ":", __LINE__, "createView");
    if (!IsInitialized() || IsTerminating())
    {
        Log().Log("gui", CLog::Error, "gui not loaded");
        return nullptr;
    }
    if (mPlugView != nullptr)
    {
        // One editor at a time: the interface has one place to be in.
        Log().Log("gui", CLog::Error, "createView called while an editor view exists");
        return nullptr;
    }
    // The same view under every wrapper: the one that would pass the controls' touches on as host
    // gestures (the maker's AAX wrapper) does not run on this platform.
    // The interface is built (or the kept one placed) once the host asks the view something that
    // needs it (ConnectEditorView).
    if (mKeptView != nullptr && mKeptView->IsParked())
    {
        // The view the host let go of last, with its window and that window's image: a reopening
        // makes no native window (the host's is all that is new).
        mKeptView->ReturnToHost();
        mKeptView->addRef();
        mPlugView = mKeptView;
        return mKeptView;
    }
    // An empty view: a host that only asks whether there is an editor makes one and lets go of it.
    // The controller keeps it (and the window of its first attach) for the openings to come.
    auto* view = new JucedBaseView(*mEditorViewHost, nullptr, nullptr, false);
    mPlugView = view;
    if (mKeptView == nullptr)
    {
        view->KeepForController();
        mKeptView = view;
    }
    DiagnosticLog::LogFunctionExit("init", CLog::Debug, "BaseController", ":", __LINE__, "createView");
    return view;
}

bool BaseController::ConnectEditorView(JucedBaseView& view)
{
    if (mPlugView != &view || !IsInitialized() || IsTerminating())
        return false;
    // Logged as a timing line and recorded, in whole milliseconds, once the interface is placed.
    const JuceNorvaneLib::Performance::ScopedTimer timer("BaseController::createView", mPerformanceRecorder.get(),
                                                         CLog::Notice);
    const bool buildsNow = mEditorGui == nullptr;
    bool built = false;
    {
        BuildingFlag building(mGuiBuilding);
        built = buildsNow ? LoadGuiDescription(false) : mEditorGui->mBuilt;
    }
    if (mEditorGui == nullptr || mEditorGui->mRoot == nullptr)
    {
        Log().Log("gui", CLog::Error, "gui not loaded");
        return false;
    }
    try
    {
        BuildingFlag building(mGuiBuilding);
        const MacroLabelsBracket labels(GetParamMappingMgr());
        view.ConnectInterface(mEditorGui->mBuilder.get(), mEditorGui->mRoot.get(), built);
        mEditorGui->mRoot->AttachToView(&view);
        mEditorViews->RestoreGuiSize();
        mEditorViews->RestoreRendererSettings();
        // The widgets show the current values. A kept interface stayed bound while the editor was
        // closed and heard every announced change; only what was stored silently is told again.
        if (buildsNow)
            SetPresetLoading(0, static_cast<std::uint32_t>(kOriginInternal));
        else
            AnnounceUnheardValues(static_cast<std::uint32_t>(kOriginInternal));
        view.FollowRoot(mEditorGui->mRoot->getWidth(), mEditorGui->mRoot->getHeight());
        RunDeferredEditorActions();
    }
    catch (const std::exception& e)
    {
        Log().Log("internal", CLog::Error, "exception caught when creating view :", e.what());
    }
    catch (...)
    {
        Log().Log("internal", CLog::Error, "non std exception caught when creating view");
    }
    // An NKS host lights its keyboard in the keys' colours: they go out again once the editor is up.
    if (mNKSHostNotifier.IsNksHost())
    {
        mNKSColorUpdater = std::make_unique<NKSColorUpdaterTimer>(Core());
        mNKSColorUpdater->startTimer(NKSColorUpdaterTimer::kDelayMs);
    }
    // The notice of an unsupported rate is shown by the editor; a failure to show it must not
    // cost the host its editor.
    try
    {
        if (!IsSampleRateSupported())
            mNotices->NotifySampleRateUnsupported();
    }
    catch (const std::exception& e)
    {
        Log().Log("gui", CLog::Error, "The unsupported sample rate notice could not be shown: ", e.what());
    }
    if (const std::optional<ParamId> id = mParams.GetReservedInternalParamId(kPluginHostTypeIndex, 0))
    {
        ParamValue hostCode(static_cast<float>(mHostApplication) / kHostCodeScale);
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, hostCode);
    }
    const auto done = std::chrono::steady_clock::now();
    if (!gFirstViewDone)
    {
        // How long a user waits for the first editor after the host loaded the plug-in.
        gFirstViewDone = true;
        const double seconds = std::chrono::duration<double>(done - StartupTiming::GetLoadReference()).count();
        Log().Log("gui", CLog::Notice, "First CreateView finished ", seconds, " s");
        mPerformanceRecorder->AddValue("First CreateView finished", "s", static_cast<float>(seconds));
    }
    return true;
}

bool BaseController::IsFirstEditorDone()
{
    return gFirstViewDone;
}

bool BaseController::LoadGuiDescription(bool checkCase)
{
    BuildingFlag building(mGuiBuilding);
    // The glyphs of the system's typefaces, which the toolkit would make again for every instance
    // after the last one went, are loaded once in the module's life.
    JuceNorvaneLib::LookAndFeel::SharedTypefaces::ServeSystemFonts();
    if (mEditorGui == nullptr)
        mEditorGui = std::make_shared<EditorGui>();
    // The parts' views live in the tree that is built again.
    for (std::uint32_t slot = 1; slot < kSlotCount; ++slot)
        CloseSlotView(slot, false);
    // A fresh builder for a fresh tree: a builder's stores are filled once.
    mEditorGui->mBuilder.reset();
    if (mEditorGui->mRoot == nullptr)
    {
        mEditorGui->mRoot = std::make_unique<JucedViewComp>();
        mEditorGui->mRoot->SetPerformanceRecorder(mPerformanceRecorder);
    }
    mEditorGui->mRoot->DeleteAllChildren();
    mEditorGui->mBuilder =
        std::make_unique<JucedUIBuilder>(EditorBuild(), mEditorGui->mRoot.get(), SShared::Host::Editor);
    // The letter-case checks of image and font names are never asked for (every caller builds with
    // checkCase false): the flag is recorded, the caches' checks stay off and hold no names.
    mEditorGui->mBuilder->mFlags = UIBuilder::kStrictParamNames | (checkCase ? 4u : 0u);

    // The path was looked up with the other resource files (and its absence logged then).
    const std::string guiFile = mGUIXML;
    bool built = false;
    try
    {
        built = mEditorGui->mBuilder->BuildUI(guiFile, "", "", false, nullptr);
    }
    catch (const std::exception& e)
    {
        // A description the builder could not read is the editor's error screen, not the host's end.
        Log().Log("gui", CLog::Error, "Error on GUI loading: ", e.what());
        built = false;
    }
    if (!built)
        Log().Log("gui", CLog::Error, "Error on GUI loading: ", mEditorGui->mBuilder->GetLastError());
    if (mResourcesVersion != ProductInfo::kVersion)
        Log().Log("init", CLog::Error, "The instrument version (", ProductInfo::kVersion,
                  ") does not match its resources version (", mResourcesVersion, ").");
    mEditorGui->mBuilt = built;
    // The description's missing-sample popup hears every slot's samples manager, which tells it at
    // once of the samples missing already (a preset restored before the interface was built).
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
        if (SamplesManager* samples = mParams.GetSlotState(slot).mActions.mSamplesManager.get())
            mEditorGui->mBuilder->RegisterWithSamplePopup(*samples, true);
    if (!built)
    {
        // The view shows the reason over what was built (its error screen), and the host's window
        // takes the root's size: large enough to read it, never the 10-pixel square of an
        // interface that declared no size.
        JucedViewComp& root = *mEditorGui->mRoot;
        root.setSize(std::max(root.getWidth(), JucedBaseView::kErrorScreenWidth),
                     std::max(root.getHeight(), JucedBaseView::kErrorScreenHeight));
    }

    // A view that holds the interface takes the new one; an empty view takes it when it connects.
    if (auto* view = dynamic_cast<JucedBaseView*>(mPlugView); view != nullptr && view->IsInterfaceConnected())
    {
        const MacroLabelsBracket labels(GetParamMappingMgr());
        view->SetBuilder(mEditorGui->mBuilder.get());
        view->SetRootView(mEditorGui->mRoot.get());
        mEditorGui->mRoot->AttachToView(view);
        SetPresetLoading(0, static_cast<std::uint32_t>(kOriginInternal));
    }
    mEditorGui->mRoot->JoinSettingsMenus(mEditorGui->mBuilder->GetContext());
    mEditorGui->mRoot->EmitGuiLoaded();
    // A tree built anew offers the standalone application's audio settings as the old one did.
    if (mStandalone->GetHost() != nullptr)
        mEditorGui->mRoot->EmitSetAudioSettingsEnabled(true);
    return built;
}

void BaseController::SetGuiVisible(bool visible)
{
    mGuiVisible.store(visible);
    // The shipped editor shows no load: its values would wake the message thread for nothing. The
    // controller listens to every internal parameter itself; a control of the interface is another.
    const std::optional<ParamId> cpu = mParams.GetReservedInternalParamId(ReservedInternal::Cpu, 0);
    const auto shownByControls = [&](ParamId id) {
        const std::size_t own = mReservedListenerIds.contains(id) ? 1 : 0;
        return mParams.Live().mListeners.CountListeners(id) + mParams.Loading().mListeners.CountListeners(id) > own;
    };
    mCpuLoadShown.store(visible && cpu.has_value() && shownByControls(*cpu));
    if (mPlugInsMixer)
        mPlugInsMixer->SetCpuLoadWanted(mCpuLoadShown.load());
    if (!IsInitialized())
        return;
    // The editor's shortcuts reach it once its root view has the keyboard focus: asked for from the
    // editor's showing until it has it.
    if (mMessageListener && visible)
        mMessageListener->startTimer(BaseControllerMessageListener::kEditorFocusTimer,
                                     BaseControllerMessageListener::kEditorFocusPeriodMs);
    else if (mMessageListener)
        mMessageListener->stopTimer(BaseControllerMessageListener::kEditorFocusTimer);
    ParamValue value(visible ? 1.0f : 0.0f);
    if (const std::optional<ParamId> id = mParams.GetReservedInternalParamId(ReservedInternal::GuiVisible, 0))
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, value);
    // The part being edited shows in the editor's slot view: its engine hears of the editor's
    // showing as the instrument's own does. Its view stays counted as open (IsSlotViewOpen): it is
    // kept in the interface while the editor is closed, and a preset loaded meanwhile builds it
    // again for the next opening.
    const int part = mPresetManager ? mPresetManager->GetCurrentPart() : 0;
    if ((part == 1 || part == 2) && GetSlotGuiBuilder(static_cast<std::uint32_t>(part)) != nullptr)
        if (const std::optional<ParamId> id =
                mParams.GetReservedInternalParamId(ReservedInternal::GuiVisible, static_cast<std::uint32_t>(part));
            id && mParams.FindParamInterface(*id, 0) != nullptr)
            mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, value);
}

bool BaseController::IsCpuLoadSent() const
{
    return mPlugInsMixer != nullptr && mPlugInsMixer->IsCpuLoadWanted();
}

void BaseController::DestroyGui()
{
    const MessageThreadHold messageThreadHeld;
    // The kept view goes with the interface (now where no host holds it), and its window with it.
    if (JucedBaseView* kept = std::exchange(mKeptView, nullptr))
        kept->LetGo();
    if (mEditorGui == nullptr)
        return;
    // A view the host still holds answers without an interface from now on.
    if (auto* view = dynamic_cast<JucedBaseView*>(mPlugView))
        view->DetachRoot();
    // The docked toolbars and panels go back to the parts' interfaces before those go.
    for (std::uint32_t slot = 1; slot < kSlotCount; ++slot)
        CloseSlotView(slot, false);
    std::shared_ptr<EditorGui> gui = std::move(mEditorGui);
    gui->mBuilder.reset();
    gui->mRoot.reset();
}

JucedViewComp* BaseController::GetRootView() const
{
    return mEditorGui != nullptr ? mEditorGui->mRoot.get() : nullptr;
}

JucedUIBuilder* BaseController::GetGuiBuilder() const
{
    return mEditorGui != nullptr ? mEditorGui->mBuilder.get() : nullptr;
}

std::shared_ptr<UIBuilder> BaseController::CreateUIBuilder(std::uint32_t slot, SmartComponent* root)
{
    if (root == nullptr || slot >= kSlotCount)
        return nullptr;
    return std::make_shared<JucedUIBuilder>(EditorBuild(), root, SShared::Host::Editor, slot);
}

// The editor's builder is slot 0's. Asking before an editor was built is refused; a caller that may
// come first (the widget editor's previews) asks GetGuiBuilder, or the preset manager's query.
UIBuilder* BaseController::GetUIBuilder() const
{
    if (JucedUIBuilder* builder = GetGuiBuilder())
        return builder;
    throw std::runtime_error("No UI builder available for this slot idx: 0");
}

JucedBaseView* BaseController::GetOpenView() const
{
    return dynamic_cast<JucedBaseView*>(mPlugView);
}

} // namespace Norvane::WrapperLib
