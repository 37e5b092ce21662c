// The editor's interface, built once from the GUI description and kept, placed into the host's
// views at each opening, and the editor's visible state.

#include "EditorViews/MainEditor.h"
#include "EditorViews/IMainEditorSite.h"

#include "CLog.h"
#include "CSingleton.h"
#include "CTiming.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/SmartComponent.h"
#include "LookAndFeel/SharedTypefaces.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/DiagnosticLog.h"
#include "PresetBrowser/Views/BrowserToolbarPreset.h"
#include "PresetBrowser/Views/PresetSavePopup.h"
#include "Widgets/NTopLevelComponent.h"
#include "Params/ParamIds.h"
#include "PerformanceManagerImpl.h"
#include "EditorHost/EditorGui.h"
#include "EditorHost/EditorParamControllerGenerator.h"
#include "EditorHost/JucedBaseView.h"
#include "EditorHost/JucedUIBuilder.h"
#include "EditorHost/JucedViewComp.h"
#include "EditorHost/MessageThreadHold.h"
#include "Services/ProductInfo.h"
#include "Startup/StartupTiming.h"
#include "actions/SamplesManager.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace Norvane::WrapperLib {

using namespace JuceNorvaneLib::DeclarativeUI;

namespace {

CLog& MainEditorLog()
{
    return CSingleton<CLog>::GetInstance();
}

// Message thread, process-wide: whether an editor was opened in this process yet.
bool gMainEditorFirstOpened = false;

// "PluginHostType" among the reserved internal parameters (ReservedIdTables::kInternalNames): the
// host code the GUI description may show, divided by this.
constexpr std::int32_t kMainEditorHostTypeIndex = ReservedInternal::GuiVisible + 1;
constexpr float kMainEditorHostCodeScale = 47.0f;

// The interface's welcome popup, which the standalone application may ask to take the keyboard.
constexpr std::string_view kMainEditorFirstStartPopupName = "First Start MessagePopup";

// The attaching of the editor view announces every value to the interface, the hardware
// controller's name and the page among them: the macros take none of them for a change of
// controller or page (that would reload every mapping, giving the macros of a preset without
// stored macros their defaults again), and the selectors show their labels once it is done.
class MainEditorMacroLabels
{
public:
    explicit MainEditorMacroLabels(IMainEditorSite& site) : mSite(site) { mSite.RefreshMacroSourceLabels(true); }
    ~MainEditorMacroLabels()
    {
        try
        {
            mSite.RefreshMacroSourceLabels(false);
        }
        catch (const std::exception& e)
        {
            mSite.StopIgnoringMacroPageChanges();
            MainEditorLog().Log("gui", CLog::Error, "The macro labels could not be refreshed: ", e.what());
        }
    }
    MainEditorMacroLabels(const MainEditorMacroLabels&) = delete;
    MainEditorMacroLabels& operator=(const MainEditorMacroLabels&) = delete;

private:
    IMainEditorSite& mSite;
};

class MainEditorBuildingFlag
{
public:
    explicit MainEditorBuildingFlag(bool& flag) : mFlag(flag), mWasSet(flag) { mFlag = true; }
    ~MainEditorBuildingFlag()
    {
        if (!mWasSet)
            mFlag = false;
    }
    MainEditorBuildingFlag(const MainEditorBuildingFlag&) = delete;
    MainEditorBuildingFlag& operator=(const MainEditorBuildingFlag&) = delete;

private:
    bool& mFlag;
    bool mWasSet;
};

} // namespace

MainEditor::MainEditor(IMainEditorSite& site) : mSite(site) {}

MainEditor::~MainEditor() = default;

bool MainEditor::ConnectView(JucedBaseView& view)
{
    if (mOpenView != &view || !mSite.IsReady())
        return false;
    // Logged as a timing line and recorded, in whole milliseconds, once the interface is placed.
    const std::shared_ptr<JuceNorvaneLib::Performance::PerformanceManagerImpl> recorder =
        mSite.GetPerformanceRecorder();
    const JuceNorvaneLib::Performance::ScopedTimer timer("BaseController::createView", recorder.get(), CLog::Notice);
    const bool buildsNow = mGui == nullptr;
    bool built = false;
    {
        MainEditorBuildingFlag building(mBuilding);
        built = buildsNow ? mSite.LoadGuiDescription(false) : mGui->mBuilt;
    }
    if (mGui == nullptr || mGui->mRoot == nullptr)
    {
        MainEditorLog().Log("gui", CLog::Error, "gui not loaded");
        return false;
    }
    PlaceInterface(view, buildsNow, built);
    FinishOpening();
    WriteHostCode();
    RecordFirstOpening();
    return true;
}

void MainEditor::PlaceInterface(JucedBaseView& view, bool buildsNow, bool built)
{
    try
    {
        MainEditorBuildingFlag building(mBuilding);
        const MainEditorMacroLabels labels(mSite);
        view.ConnectInterface(mGui->mBuilder.get(), mGui->mRoot.get(), built);
        mGui->mRoot->AttachToView(&view);
        mSite.RestoreEditorSettings();
        // The widgets show the current values. A kept interface stayed bound while the editor was
        // closed and heard every announced change; only what was stored silently is told again.
        if (buildsNow)
            mSite.AnnounceAllValues();
        else
            mSite.AnnounceUnheardValues();
        view.FollowRoot(mGui->mRoot->getWidth(), mGui->mRoot->getHeight());
        mSite.RunDeferredCalls();
    }
    // What failed while the view was being filled is logged: the host keeps the view it asked for.
    catch (const std::exception& e)
    {
        MainEditorLog().Log("internal", CLog::Error, "exception caught when creating view :", e.what());
    }
    catch (...)
    {
        MainEditorLog().Log("internal", CLog::Error, "non std exception caught when creating view");
    }
}

void MainEditor::FinishOpening()
{
    mSite.StartColourRefresh();
    // The notice of an unsupported rate is shown by the editor; a failure to show it must not
    // cost the host its editor.
    try
    {
        if (!mSite.IsSampleRateSupported())
            mSite.NotifySampleRateUnsupported();
    }
    catch (const std::exception& e)
    {
        MainEditorLog().Log("gui", CLog::Error, "The unsupported sample rate notice could not be shown: ", e.what());
    }
}

void MainEditor::WriteHostCode()
{
    if (const std::optional<ParamId> id = mSite.GetReservedInternalId(kMainEditorHostTypeIndex))
        mSite.WriteInternal(*id, static_cast<float>(mSite.GetHostApplicationCode()) / kMainEditorHostCodeScale);
}

void MainEditor::RecordFirstOpening()
{
    const auto done = std::chrono::steady_clock::now();
    if (gMainEditorFirstOpened)
        return;
    // How long a user waits for the first editor after the host loaded the plug-in.
    gMainEditorFirstOpened = true;
    const double seconds = std::chrono::duration<double>(done - StartupTiming::GetLoadReference()).count();
    MainEditorLog().Log("gui", CLog::Notice, "First CreateView finished ", seconds, " s");
    if (const auto recorder = mSite.GetPerformanceRecorder())
        recorder->AddValue("First CreateView finished", "s", static_cast<float>(seconds));
}

bool MainEditor::IsFirstEditorDone()
{
    return gMainEditorFirstOpened;
}

bool MainEditor::BuildInterface(bool checkCase)
{
    MainEditorBuildingFlag building(mBuilding);
    // The glyphs of the system's typefaces, which the toolkit would make again for every instance
    // after the last one went, are loaded once in the module's life.
    JuceNorvaneLib::LookAndFeel::SharedTypefaces::ServeSystemFonts();
    if (mGui == nullptr)
    {
        mGui = std::make_shared<EditorGui>();
        mSite.ShareGui(mGui.get());
    }
    // The parts' views live in the tree that is built again.
    for (std::uint32_t slot = 1; slot < mSite.GetSlotCount(); ++slot)
        mSite.CloseSlotView(slot, false);
    // A fresh builder for a fresh tree: a builder's stores are filled once. The notices hold none
    // in between.
    mSite.ShareBuilder(nullptr);
    mGui->mBuilder.reset();
    if (mGui->mRoot == nullptr)
    {
        mGui->mRoot = std::make_unique<JucedViewComp>();
        mGui->mRoot->SetPerformanceRecorder(mSite.GetPerformanceRecorder());
    }
    mGui->mRoot->DeleteAllChildren();
    mGui->mBuilder = std::make_unique<JucedUIBuilder>(mSite.EditorBuild(), mGui->mRoot.get(), SShared::Host::Editor);
    mSite.ShareBuilder(mGui->mBuilder.get());
    // The letter-case checks of image and font names are never asked for (every caller builds with
    // checkCase false): the flag is recorded, the caches' checks stay off and hold no names.
    mGui->mBuilder->mFlags = UIBuilder::kStrictParamNames | (checkCase ? 4u : 0u);

    // The path was looked up with the other resource files (and its absence logged then).
    const std::string guiFile = mSite.GetGuiDescriptionPath();
    bool built = false;
    try
    {
        built = mGui->mBuilder->BuildUI(guiFile, "", "", false, nullptr);
    }
    catch (const std::exception& e)
    {
        // A description the builder could not read is the editor's error screen, not the host's end.
        MainEditorLog().Log("gui", CLog::Error, "Error on GUI loading: ", e.what());
        built = false;
    }
    if (!built)
        MainEditorLog().Log("gui", CLog::Error, "Error on GUI loading: ", mGui->mBuilder->GetLastError());
    if (const std::string resourcesVersion = mSite.GetResourcesVersion(); resourcesVersion != ProductInfo::kVersion)
        MainEditorLog().Log("init", CLog::Error, "The instrument version (", ProductInfo::kVersion,
                            ") does not match its resources version (", resourcesVersion, ").");
    mGui->mBuilt = built;
    // The description's missing-sample popup hears every slot's samples manager, which tells it at
    // once of the samples missing already (a preset restored before the interface was built).
    for (std::uint32_t slot = 0; slot < mSite.GetSlotCount(); ++slot)
        if (SamplesManager* samples = mSite.GetSamplesManager(slot))
            mGui->mBuilder->RegisterWithSamplePopup(*samples, true);
    if (!built)
    {
        // The view shows the reason over what was built (its error screen), and the host's window
        // takes the root's size: large enough to read it, never the 10-pixel square of an
        // interface that declared no size.
        JucedViewComp& root = *mGui->mRoot;
        root.setSize(std::max(root.getWidth(), JucedBaseView::kErrorScreenWidth),
                     std::max(root.getHeight(), JucedBaseView::kErrorScreenHeight));
    }
    SwapIntoOpenView();
    mGui->mRoot->JoinSettingsMenus(mGui->mBuilder->GetContext());
    mGui->mRoot->EmitGuiLoaded();
    // A tree built anew offers the standalone application's audio settings as the old one did.
    if (mSite.HasStandaloneHost())
        OfferAudioSettings();
    return built;
}

// A view that holds the interface takes the new one; an empty view takes it when it connects.
void MainEditor::SwapIntoOpenView()
{
    JucedBaseView* view = mOpenView;
    if (view == nullptr || !view->IsInterfaceConnected())
        return;
    const MainEditorMacroLabels labels(mSite);
    view->SetBuilder(mGui->mBuilder.get());
    view->SetRootView(mGui->mRoot.get());
    mGui->mRoot->AttachToView(view);
    mSite.AnnounceAllValues();
}

void MainEditor::SetVisible(bool visible)
{
    mVisible.store(visible);
    // The shipped editor shows no load: its values would wake the message thread for nothing.
    mCpuLoadShown.store(visible && IsCpuLoadShownByControls());
    mSite.SetCpuLoadWanted(mCpuLoadShown.load());
    if (!mSite.IsInitialized())
        return;
    // The editor's shortcuts reach it once its root view has the keyboard focus: asked for from the
    // editor's showing until it has it.
    if (visible)
        mSite.StartKeyboardFocusTimer();
    else
        mSite.StopKeyboardFocusTimer();
    WriteGuiVisible(visible);
    // The part being edited shows in the editor's slot view: its engine hears of the editor's
    // showing as the instrument's own does. Its view stays counted as open (IsSlotViewOpen): it is
    // kept in the interface while the editor is closed, and a preset loaded meanwhile builds it
    // again for the next opening.
    const std::int32_t part = mSite.GetCurrentPart();
    if ((part == 1 || part == 2) && mSite.IsSlotViewOpen(static_cast<std::uint32_t>(part)))
        WriteSlotGuiVisible(static_cast<std::uint32_t>(part), visible);
}

void MainEditor::WriteGuiVisible(bool shown)
{
    if (const std::optional<ParamId> id = mSite.GetReservedInternalId(ReservedInternal::GuiVisible))
        mSite.WriteInternal(*id, shown ? 1.0f : 0.0f);
}

void MainEditor::WriteSlotGuiVisible(std::uint32_t slot, bool shown)
{
    if (const std::optional<ParamId> id = mSite.GetLiveSlotReservedInternalId(ReservedInternal::GuiVisible, slot))
        mSite.WriteInternal(*id, shown ? 1.0f : 0.0f);
}

void MainEditor::EditorAttached()
{
    DiagnosticLog::LogFunctionEntry("init", CLog::Debug, "BaseController", ":", 4179, "editorAttached");
    WriteGuiVisible(true);
}

void MainEditor::EditorRemoved()
{
    DiagnosticLog::LogFunctionEntry("exit", CLog::Debug, "BaseController", ":", 4194, "editorRemoved");
    WriteGuiVisible(false);
}

bool MainEditor::IsCpuLoadShownByControls() const
{
    // The reserved parameters' commands may listen to the load themselves; a control of the
    // interface is another listener.
    const std::optional<ParamId> cpu = mSite.GetReservedInternalId(ReservedInternal::Cpu);
    if (!cpu)
        return false;
    return mSite.CountListenersBesidesReservedCommands(*cpu) > 0;
}

bool MainEditor::IsCpuLoadSent() const
{
    return mSite.IsCpuLoadWanted();
}

void MainEditor::Destroy()
{
    const MessageThreadHold messageThreadHeld;
    if (mGui == nullptr)
        return;
    // A view the host still holds answers without an interface from now on.
    if (JucedBaseView* view = mOpenView)
        view->DetachRoot();
    // The docked toolbars and panels go back to the parts' interfaces before those go.
    for (std::uint32_t slot = 1; slot < mSite.GetSlotCount(); ++slot)
        mSite.CloseSlotView(slot, false);
    std::shared_ptr<EditorGui> gui = std::move(mGui);
    // The part views see no interface from here on, as they would ask for it now.
    mSite.ShareGui(nullptr);
    mSite.ShareBuilder(nullptr);
    gui->mBuilder.reset();
    gui->mRoot.reset();
}

JucedViewComp* MainEditor::GetRootView() const
{
    return mGui != nullptr ? mGui->mRoot.get() : nullptr;
}

JucedUIBuilder* MainEditor::GetBuilder() const
{
    return mGui != nullptr ? mGui->mBuilder.get() : nullptr;
}

std::shared_ptr<UIBuilder> MainEditor::CreateUIBuilder(std::uint32_t slot, SmartComponent* root)
{
    if (root == nullptr || slot >= mSite.GetSlotCount())
        return nullptr;
    return std::make_shared<JucedUIBuilder>(mSite.EditorBuild(), root, SShared::Host::Editor, slot);
}

// The editor's builder is slot 0's. Asking before an editor was built is refused; a caller that may
// come first (the widget editor's previews) asks GetBuilder, or the preset manager's query.
UIBuilder* MainEditor::GetUIBuilder() const
{
    if (JucedUIBuilder* builder = GetBuilder())
        return builder;
    throw std::runtime_error("No UI builder available for this slot idx: 0");
}

SmartComponent* MainEditor::FindBuiltWidget(std::string_view name) const
{
    const JucedUIBuilder* builder = GetBuilder();
    if (builder == nullptr)
        return nullptr;
    const auto& components = builder->GetContext().mComponents;
    const auto found = components.find(name);
    return found != components.end() ? found->second : nullptr;
}

JucedUIBuilder* MainEditor::GetOpenEditorBuilder() const
{
    return mOpenView != nullptr ? GetBuilder() : nullptr;
}

SmartComponent* MainEditor::FindOpenEditorWidget(std::string_view name) const
{
    return mOpenView != nullptr ? FindBuiltWidget(name) : nullptr;
}

void MainEditor::OfferAudioSettings()
{
    if (JucedViewComp* root = GetRootView())
        root->EmitSetAudioSettingsEnabled(true);
}

void MainEditor::FocusFirstStartPopup()
{
    SmartComponent* popup = FindOpenEditorWidget(kMainEditorFirstStartPopupName);
    if (popup != nullptr && popup->isShowing())
        popup->grabKeyboardFocus();
}

bool MainEditor::IsPresetSaveDialogShowing() const
{
    // The save dialog saves the sound it was opened on under the name typed: a preset browsed or
    // loaded from a hardware controller meanwhile would be saved in its place, the edits lost. The
    // toolbar's own previous and next wait too. A dialog inside a popup container shows with it.
    const JucedUIBuilder* builder = GetBuilder();
    if (builder == nullptr)
        return false;
    const auto* dialog = dynamic_cast<const JuceNorvaneLib::Browser::Views::PresetSavePopup*>(
        builder->FindComponent(JuceNorvaneLib::Browser::Views::BrowserToolbarPreset::kSavePopupName));
    if (dialog == nullptr)
        return false;
    const auto* container = dialog->findParentComponentOfClass<JuceNorvaneLib::Widgets::NTopLevelComponent>();
    return dialog->isVisible() || (container != nullptr && container->isVisible());
}

} // namespace Norvane::WrapperLib
