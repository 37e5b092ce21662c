// The views of the part slots inside the main interface: a part's own interface built into the
// main interface's "Slot <n> View", with the part's toolbars and settings panel docked into the
// places the main interface keeps for them, and all of it given back and deleted on close. And the
// calls that wait for an editor to exist, and the editor's own commands (its size, its renderer's
// anti-aliasing and frame limit).

#include "EditorViews/EditorViews.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "EditorViews/IEditorViewsSite.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/ParameterModel.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamChangeOrigin.h"
#include "Preset/PresetData.h"
#include "EditorHost/EditorGui.h"
#include "EditorHost/JucedBaseView.h"
#include "EditorHost/JucedUIBuilder.h"
#include "EditorHost/JucedViewComp.h"
#include "Widgets/BaseViewOpenGLAdapter.h"
#include "Widgets/Button.h"

#include "CException.h"
#include "CLog.h"
#include "CSingleton.h"
#include "PerformanceManagerImpl.h"
#include "Resources.h"
#include "stlutils/PathUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

using namespace JuceNorvaneLib::DeclarativeUI;

namespace {

constexpr std::uint32_t kSlotCount = ParameterModel::kSlotCount;
// A frame limit below one frame a second would stop the editor drawing.
constexpr std::int32_t kLowestFrameRate = 1;

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

std::string SlotName(const char* prefix, std::uint32_t slot, const char* suffix)
{
    return prefix + std::to_string(slot) + suffix;
}

// The resource lookups start from the caller's folder again when this goes out of scope.
class ResourcesFolderKeeper
{
public:
    ResourcesFolderKeeper() : mFolder(CSingleton<Resources>::GetInstance().GetResourcesFolder()) {}
    ~ResourcesFolderKeeper()
    {
        if (!mFolder.empty())
            CSingleton<Resources>::GetInstance().AddNewResourcesPath(mFolder);
    }
    ResourcesFolderKeeper(const ResourcesFolderKeeper&) = delete;
    ResourcesFolderKeeper& operator=(const ResourcesFolderKeeper&) = delete;

private:
    std::string mFolder;
};

// The widest extent of the toolbar's own named widgets: what of it is shown.
int RightmostEdge(const SmartComponent& toolbar)
{
    int right = 0;
    for (int i = 0; i < toolbar.getNumChildComponents(); ++i)
        if (const auto* child = dynamic_cast<const SmartComponent*>(toolbar.getChildComponent(i)))
            right = std::max(right, child->getRight());
    return right;
}

// A toolbar of the part at the right end of its place in the main interface, centred in height;
// false (after the message) when it is wider than the place, though it is docked all the same.
bool DockToolbar(std::unique_ptr<SmartComponent> toolbar, SmartComponent& place, const char* message)
{
    bool fits = true;
    if (toolbar->getWidth() > place.getWidth())
    {
        Log().Log("gui", CLog::Error, message, toolbar->getWidth(), " must be < ", place.getWidth());
        fits = false;
    }
    const int width = RightmostEdge(*toolbar);
    const int height = toolbar->getHeight();
    toolbar->setBounds(place.getWidth() - width - height / 4, std::max(0, (place.getHeight() - height) / 2), width,
                       height);
    toolbar->setVisible(true);
    place.addAndMakeVisible(toolbar.get());
    place.AddChild(std::move(toolbar));
    return fits;
}

// Moves a named child from one owner to another, shown; nothing when it is not there.
void MoveChild(SmartComponent& from, const std::string& name, SmartComponent& to)
{
    std::unique_ptr<SmartComponent> child = from.TakeChild(name, false, 1);
    if (child == nullptr)
        return;
    child->setVisible(true);
    to.addAndMakeVisible(child.get());
    to.AddChild(std::move(child));
}

// A colour constant of the part's description; a missing one reads 0 and is created with it.
juce::Colour ColourConstant(UIBuilder& builder, const std::string& name)
{
    const auto [entry, created] = builder.GetContext().mVariables.emplace(name, 0.0);
    return juce::Colour(static_cast<juce::uint32>(static_cast<std::int64_t>(entry->second)));
}

} // namespace

EditorViews::EditorViews(IEditorViewsSite& site) : mSite(site) {}

void EditorViews::PostDeferredAction(DeferredAction action)
{
    if (action)
        mDeferredActions.push_back(std::move(action));
}

void EditorViews::RunDeferredActions()
{
    while (!mDeferredActions.empty())
    {
        // Taken off first: a call that throws is not run a second time by the next editor.
        DeferredAction action = std::move(mDeferredActions.front());
        mDeferredActions.pop_front();
        action();
    }
}

bool EditorViews::BuildSlotView(std::uint32_t slot, const std::string& instrumentName, bool checkCase)
{
    EditorGui* gui = mGui;
    if (gui == nullptr || slot >= kSlotCount || slot == 0)
        return false;
    EditorGui::SlotView& slotView = gui->mSlots[slot];
    slotView.mBeingBuilt = true;
    bool result = false;
    std::string path;
    JucedViewComp* root = gui->mRoot.get();
    JucedUIBuilder* mainBuilder = gui->mBuilder.get();
    if (root != nullptr && mainBuilder != nullptr
        && CSingleton<Resources>::GetInstance().GetFilePath(instrumentName + "_gui.xml", path, false, true))
    {
        const ResourcesFolderKeeper resourcesFolder;
        SmartComponent* view = root->FindChild(SlotName("Slot ", slot, " View"), true, 1);
        if (view == nullptr)
            Log().Log("gui", CLog::Error, "The GUI file does not contain any instrument View");
        else
            result = BuildSlotViewInto(slot, *view, instrumentName, path, checkCase);
    }
    slotView.mBeingBuilt = false;
    return result;
}

bool EditorViews::BuildSlotViewInto(std::uint32_t slot, SmartComponent& view, const std::string& instrumentName,
                                    const std::string& path, bool checkCase)
{
    EditorGui& gui = *mGui;
    EditorGui::SlotView& slotView = gui.mSlots[slot];
    JucedUIBuilder& mainBuilder = *gui.mBuilder;
    // Toolbars and panels of an earlier view still docked would stay beside the new ones.
    if (slotView.mBuilder != nullptr)
        CloseSlotView(slot, false);
    view.DeleteAllChildren();
    std::unique_ptr<JuceNorvaneLib::Widgets::BaseViewOpenGLAdapter> adapter =
        JuceNorvaneLib::Widgets::BaseViewOpenGLAdapter::CreateForSlot(static_cast<int>(slot));
    const std::string resolution = mainBuilder.GetContext().mCurrentResolution;
    slotView.mBuilder.reset();
    slotView.mBuilder =
        std::make_unique<JucedUIBuilder>(mSite.EditorBuild(), adapter.get(), SShared::Host::HostApplication, slot);
    JucedUIBuilder& builder = *slotView.mBuilder;
    builder.SetPerformanceRecorder(mSite.GetPerformanceRecorder());
    if (instrumentName == "Tonwick")
        builder.GetContext().mVariables["TIMBREHALL_BOTTOM_PADDING"] = 30.0;
    // The part's description knows its own root, the adapter, as "View Component": naming the main
    // view so would let the part's "opengl-bg" become the main view's OpenGL background, a
    // component deleted with the part's view. Built before the adapter is attached, the part's
    // widgets are made at scale 1 (no scale provider reaches them yet) and join the main view's
    // render context and scale once attached below; the main view's render buffer, sized to the
    // main view that holds the part's view, is left as it is.
    // The letter-case checks of image and font names are never asked for a part's view (every
    // caller builds with checkCase false): the flag is recorded, the caches' checks stay off.
    builder.mFlags = UIBuilder::kStrictParamNames | (checkCase ? 4u : 0u);

    bool built = false;
    try
    {
        built = builder.BuildUI(path, instrumentName, "", true, nullptr);
    }
    catch (const std::exception& e)
    {
        Log().Log("gui", CLog::Error, "Building gui failed for ", instrumentName, ": ", e.what());
    }
    bool result = false;
    if (built)
    {
        builder.SetResolution(resolution);
        view.setSize(adapter->getWidth(), adapter->getHeight());
        adapter->setBounds(0, 0, view.getWidth(), view.getHeight());
        result = DockSlotPanels(slot, builder, mainBuilder);
    }

    adapter->setVisible(true);
    view.addAndMakeVisible(adapter.get());
    view.AddChild(std::move(adapter));
    mSite.AnnounceSlotValues(slot);
    view.LayoutChildren();
    slotView.mOpen.store(true);
    WriteSlotGuiVisible(slot, true);
    return result;
}

bool EditorViews::DockSlotPanels(std::uint32_t slot, JucedUIBuilder& builder, JucedUIBuilder& mainBuilder)
{
    bool result = true;
    SmartComponent* toolbarFile = builder.FindComponent("toolbarfile");
    SmartComponent* specific = builder.FindComponent("Toolbar_Specific");
    if (specific == nullptr)
    {
        Log().Log("gui", CLog::Error, "Cannot find Toolbar_Specific component on slot " + std::to_string(slot));
        result = false;
    }
    else if (auto* parent = dynamic_cast<SmartComponent*>(specific->getParentComponent()))
    {
        SmartComponent* place = mainBuilder.FindComponent(SlotName("Slot ", slot, " Toolbar_Specific"));
        if (toolbarFile != nullptr && place != nullptr)
        {
            if (std::unique_ptr<SmartComponent> toolbar = parent->TakeChild("Toolbar_Specific", false, 1))
            {
                SmartComponent& docked = *toolbar;
                result = DockToolbar(std::move(toolbar), *place, "Error when loading specific toolbar - w:") && result;
                ColourDockedToolbar(slot, docked, builder, mainBuilder);
            }
            toolbarFile->setVisible(false);
        }
    }

    SmartComponent* bottomFile = builder.FindComponent("bottomtoolbarfile");
    SmartComponent* bottomBackground = builder.FindComponent("Toolbar_bottom_BG");
    SmartComponent* bottomPlace = mainBuilder.FindComponent(SlotName("Slot ", slot, " Toolbar_bottom_Specific"));
    if (bottomFile != nullptr && bottomBackground != nullptr && bottomPlace != nullptr)
    {
        if (std::unique_ptr<SmartComponent> toolbar = bottomBackground->TakeChild("Toolbar_bottom_Specific", false, 1))
            result = DockToolbar(std::move(toolbar), *bottomPlace, "Error when loading specific bottom toolbar - w:")
                     && result;
        bottomFile->setVisible(false);
    }

    SmartComponent* settingsFixed = builder.FindComponent("Settings_Content_Fixed");
    SmartComponent* settingsPlace = mainBuilder.FindComponent(SlotName("Settings Slot ", slot, " Content"));
    if (settingsFixed != nullptr && settingsPlace != nullptr)
    {
        if (std::unique_ptr<SmartComponent> panel = settingsFixed->TakeChild("settingsPanel", false, 1))
        {
            settingsPlace->setSize(settingsPlace->getWidth(), panel->getHeight());
            panel->setBounds(0, 0, settingsPlace->getWidth(), panel->getHeight());
            panel->setVisible(true);
            settingsPlace->addAndMakeVisible(panel.get());
            settingsPlace->AddChild(std::move(panel));
            if (SmartComponent* mainPanel = mainBuilder.FindComponent("settingsPanel"))
                mainPanel->LayoutChildren();
            settingsPlace->LayoutChildren();
        }
    }
    // A part's description has no preset toolbar of its own to hand its loads to the main one: the
    // presets of a part are browsed and loaded only through the main toolbar here.
    return result;
}

void EditorViews::ColourDockedToolbar(std::uint32_t slot, SmartComponent& toolbar, JucedUIBuilder& builder,
                                      JucedUIBuilder& mainBuilder)
{
    try
    {
        const juce::Colour first = ColourConstant(builder, "BROWSER_SPEC_COLOR_1");
        const juce::Colour second = ColourConstant(builder, "BROWSER_SPEC_COLOR_2");
        for (int i = 0; i < toolbar.getNumChildComponents(); ++i)
            if (auto* button = dynamic_cast<JuceNorvaneLib::Widgets::Button*>(toolbar.getChildComponent(i)))
                button->SetHoverColour(second);
        // The close button of the part's view takes the part's colours: its cross (the label's
        // colour, which tints a vector image too) in the first in either state, its fill in the
        // second, none when the part's description says no colour.
        if (auto* close = dynamic_cast<JuceNorvaneLib::Widgets::Button*>(
                mainBuilder.FindComponent(SlotName("Close Instrument View ", slot, ""))))
        {
            close->SetStateTextColours(first);
            if (JuceNorvaneLib::Widgets::IsUnset(second))
                close->GetBackground().ClearColour();
            else
                close->GetBackground().WriteColour(second);
            close->SetHoverColour(first);
            close->repaint();
        }
    }
    catch (const CException& e)
    {
        Log().Log("gui", CLog::Error, std::string("Error when loading color on slot ui ") + e.what());
    }
}

void EditorViews::CloseSlotView(std::uint32_t slot, bool notify)
{
    EditorGui* gui = mGui;
    if (gui == nullptr || slot >= kSlotCount || slot == 0)
        return;
    EditorGui::SlotView& slotView = gui->mSlots[slot];
    slotView.mInstrumentName.clear();
    JucedViewComp* root = gui->mRoot.get();
    if (root == nullptr)
        return;
    if (JucedUIBuilder* builder = slotView.mBuilder.get())
    {
        // Each docked toolbar or panel goes back to the part's interface, which made it and deletes it.
        const auto giveBack = [&](const std::string& placeName, const char* child, SmartComponent* owner) {
            SmartComponent* place = root->FindChild(placeName, true, 1);
            if (place != nullptr && owner != nullptr)
                MoveChild(*place, child, *owner);
        };
        giveBack(SlotName("Slot ", slot, " Toolbar_Specific"), "Toolbar_Specific", builder->FindComponent("toolbarfile"));
        giveBack(SlotName("Slot ", slot, " Toolbar_bottom_Specific"), "Toolbar_bottom_Specific",
                 builder->FindComponent("bottomtoolbarfile"));
        SmartComponent* settingsPlace =
            gui->mBuilder != nullptr
                ? gui->mBuilder->FindComponent(SlotName("Settings Slot ", slot, " Content"))
                : nullptr;
        SmartComponent* settingsFixed = builder->FindComponent("Settings_Content_Fixed");
        if (settingsPlace != nullptr && settingsFixed != nullptr)
            MoveChild(*settingsPlace, "settingsPanel", *settingsFixed);
    }
    if (SmartComponent* view = root->FindChild(SlotName("Slot ", slot, " View"), true, 1))
    {
        slotView.mBuilder.reset();
        view->DeleteAllChildren();
    }
    slotView.mOpen.store(false);
    if (!notify || mSite.IsTerminating())
        return;
    WriteSlotGuiVisible(slot, false);
}

void EditorViews::WriteSlotGuiVisible(std::uint32_t slot, bool shown)
{
    if (const std::optional<ParamId> id = mSite.GetLiveSlotReservedInternalId(ReservedInternal::GuiVisible, slot))
        mSite.WriteInternal(*id, shown ? 1.0f : 0.0f);
}

void EditorViews::RebuildSlotView(std::uint32_t slot, const std::string& instrumentName)
{
    BuildSlotView(slot, instrumentName, false);
    if (IsSlotViewOpen(slot))
        mGui->mSlots[slot].mInstrumentName = instrumentName;
}

void EditorViews::ClosePartViews()
{
    for (const std::uint32_t part : {1u, 2u})
        if (IsSlotViewOpen(part) || GetSlotGuiBuilder(part) != nullptr)
            CloseSlotView(part, true);
}

void EditorViews::HideTransientDisplays()
{
    EditorGui* gui = mGui;
    if (gui == nullptr)
        return;
    for (JucedUIBuilder* builder : {gui->mBuilder.get(), GetSlotGuiBuilder(1), GetSlotGuiBuilder(2)})
        if (builder != nullptr)
            builder->HideTransientDisplays();
}

bool EditorViews::IsSlotViewOpen(std::uint32_t slot) const
{
    const EditorGui* gui = mGui;
    return gui != nullptr && slot < kSlotCount && gui->mSlots[slot].mOpen.load();
}

// A slot without a view answers null rather than an error: every caller (the editor's showing of a
// part, the hardware screens, preview mode) takes it for a part not shown.
JucedUIBuilder* EditorViews::GetSlotGuiBuilder(std::uint32_t slot) const
{
    const EditorGui* gui = mGui;
    return gui != nullptr && slot < kSlotCount ? gui->mSlots[slot].mBuilder.get() : nullptr;
}

EditorCommandFlow EditorViews::HandleCommand(ParamId id, const ParamValue& value, std::int32_t origin)
{
    const auto is = [&](std::int32_t index) {
        const ParamId reserved = mSite.GetLiveEditorSettingId(index);
        return reserved != kNoParamId && reserved == id;
    };
    const bool guiSize = is(ReservedState::GuiSize);
    const bool antiAliasing = is(ReservedState::AntiAliasing);
    const bool frameLimiter = is(ReservedState::FrameLimiter);
    if (!guiSize && !antiAliasing && !frameLimiter)
        return EditorCommandFlow::NotEditorCommand;
    // The editor writes these itself (a resolution chosen in the editor stores its size); only the
    // controller's own writes are commands.
    if (origin != static_cast<std::int32_t>(ParamChangeOrigin::kOriginInternal))
        return EditorCommandFlow::Stop;

    const float v = value.GetFloat();
    if (guiSize)
        ApplyGuiSize(v);
    else if (JucedViewComp* root = RootView(); root != nullptr && antiAliasing)
    {
        root->mMultisampling = v >= 0.5f;
        root->ApplyPixelFormat();
    }
    else if (root != nullptr && frameLimiter)
        root->SetFrameRate(std::max(kLowestFrameRate, mSite.ItemIndexOf(id, v)));
    return EditorCommandFlow::Continue;
}

void EditorViews::RestoreRendererSettings()
{
    JucedViewComp* root = RootView();
    if (root == nullptr)
        return;
    const auto valueOf = [this](std::int32_t index) -> std::optional<std::pair<ParamId, float>> {
        const std::optional<ParamId> id = mSite.GetEditorSettingId(index);
        if (!id)
            return std::nullopt;
        const std::optional<ParamValue> value = mSite.GetParamValue(*id);
        if (!value || value->IsData())
            return std::nullopt;
        return std::make_pair(*id, value->GetFloat());
    };
    if (const auto antiAliasing = valueOf(ReservedState::AntiAliasing))
        root->mMultisampling = antiAliasing->second >= 0.5f;
    if (const auto frameLimiter = valueOf(ReservedState::FrameLimiter))
        root->SetFrameRate(std::max(kLowestFrameRate, mSite.ItemIndexOf(frameLimiter->first, frameLimiter->second)));
}

void EditorViews::ApplyGuiSize(float value)
{
    EditorGui* gui = mGui;
    JucedUIBuilder* builder = gui != nullptr ? gui->mBuilder.get() : nullptr;
    const std::optional<ParamId> id = mSite.GetEditorSettingId(ReservedState::GuiSize);
    if (builder == nullptr || !id)
        return;
    const BaseParameter* parameter = mSite.FindParam(*id);
    if (parameter == nullptr || parameter->GetValueCount() == 0)
        return;
    const std::vector<std::string>& items = parameter->GetValueList().mTexts;
    const auto index = static_cast<std::size_t>(mSite.ItemIndexOf(*id, value));
    builder->SetResolution(items[std::min(index, items.size() - 1)]);
    if (JucedBaseView* view = mSite.GetOpenView())
        view->ResizeHostWindow(true);
}

void EditorViews::RestoreGuiSize()
{
    const std::optional<ParamId> id = mSite.GetEditorSettingId(ReservedState::GuiSize);
    if (!id)
        return;
    if (const std::optional<float> saved = mSite.GetSavedGuiValue("GUI Size"))
        mSite.WriteInternal(*id, *saved);
    // A value set while no editor was built (or written again unchanged) was never applied.
    if (const BaseParameter* parameter = mSite.FindParam(*id))
        ApplyGuiSize(parameter->GetValue().GetFloat());
}

JucedViewComp* EditorViews::RootView() const
{
    EditorGui* gui = mGui;
    return gui != nullptr ? gui->mRoot.get() : nullptr;
}

namespace {

// The splash must be on screen before the build holds the message thread. A plug-in may not run a
// loop of its own inside the host's, so the pending paint is done now instead; without a window
// (editor closed) there is nothing to paint.
void PaintPartSplashNow(juce::Component& root)
{
    if (juce::ComponentPeer* peer = root.getPeer())
    {
        root.repaint();
        peer->performAnyPendingRepaintsNow();
    }
}

} // namespace

std::optional<std::int32_t> EditorViews::GetPartInstrument(std::uint32_t part) const
{
    const std::vector<JuceNorvaneLib::PresetDataId>* parts = mSite.GetCurrentPresetParts();
    if (parts == nullptr)
        return std::nullopt;
    return parts->size() < part || part == 0 ? 0 : (*parts)[part - 1].mInstrument;
}

void EditorViews::ShowPartView(std::uint32_t part)
{
    if (part != 1 && part != 2)
        return;
    const std::optional<std::int32_t> instrument = GetPartInstrument(part);
    EditorGui* gui = mGui;
    if (!instrument || gui == nullptr || *instrument == 0)
        return;
    JucedViewComp* root = gui->mRoot.get();
    if (root == nullptr)
        return;

    const std::string name = mSite.GetInstrumentName(*instrument);
    EditorGui::SlotView& slotView = gui->mSlots[part];
    const bool changed = name != slotView.mInstrumentName;

    root->EmitCurrentSlotEdited(static_cast<int>(part));
    const std::string splash = mSite.GetInstrumentSplashName(*instrument);

    bool failed = false;
    if (changed)
    {
        mSite.ClosePluginSlotView(part, true);
        root->SetCurrentGuiVariation(splash);
        PaintPartSplashNow(*root);
        if (mSite.IsSlotPlaying(part))
        {
            if (mSite.BuildPluginSlotView(part, name, false))
            {
                slotView.mInstrumentName = name;
            }
            else
            {
                CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "Building gui failed for " + name);
                mSite.ClosePluginSlotView(part, true);
                failed = true;
            }
        }
    }

    root->EmitSlotLoaded();
    root->SetCurrentGuiVariation(std::string());
    if (failed)
        root->EmitCurrentGuiBuildInvalid();
}

} // namespace Norvane::WrapperLib
