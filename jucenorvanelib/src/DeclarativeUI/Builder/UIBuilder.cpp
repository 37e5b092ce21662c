// The build entry points, the phase order and what happens around a build.
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "MachineWideFolder.h"
#include "UserFolder.h"
#include "DeclarativeUI/Builder/BuilderServices.h"

#include "DeclarativeUI/AccessibilityLayersManager.h"

#include "CException.h"
#include "CLog.h"
#include "CTiming.h"
#include "DeclarativeUI/Builder/BuilderConstants.h"
#include "DeclarativeUI/Builder/BuilderSteps.h"
#include "DeclarativeUI/Builder/DescriptionDocument.h"
#include "DeclarativeUI/Builder/PagesBuiltWhenShown.h"
#include "DeclarativeUI/Builder/SharedComponentsNode.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "DeclarativeUI/SmartComponentXmlReader.h"
#include "DeclarativeUI/ViewComp.h"
#include "LookAndFeel/NLookAndFeel.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "Midi/IMidiAssignmentManager.h"
#include "Preset/IPresetManager.h"
#include "Resources.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace fs = std::filesystem;

namespace {

// Why the description at path cannot be read, nothing read yet (None when it can): the opening
// looks before it opens and never waits, so a FIFO there is refused rather than waited on.
FileText CheckGuiFile(const std::string& path)
{
    // The limit is the largest value there is, so a description is not refused for its length. The
    // handle is a temporary that closes here; only the reason leaves the function.
    return RegularFileHandle::Open(path, {.maxBytes = std::numeric_limits<std::uint64_t>::max()}).Refused();
}

// The constructor compares these two counts with the assignment manager it is given, so they must
// change together with the manager's own values.
constexpr int kMidiChannels = 16;
constexpr int kMidiControllersPerChannel = 130;

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

const rapidxml::xml_node<>* FirstChild(const rapidxml::xml_node<>& node, std::string_view name)
{
    return FindXmlChildElement(&node, name);
}

// mCurrentFile relative to the resources folder, empty when it cannot be formed.
std::string RelativeToResources(const std::string& file, const std::string& resources)
{
    if (file.empty() || resources.empty())
        return {};
    // The overload with an error code reports a path that cannot be formed without throwing, which
    // matters because the callers are the catch blocks of BuildUIFromXML. For "/res/gui/main.xml"
    // and "/res" the result is "gui/main.xml".
    std::error_code error;
    const auto relative = fs::relative(file, resources, error);
    return error ? std::string() : relative.string();
}

// Called from the constructor's initialiser list, while the builder is still incomplete, so it may
// only store the builder's address and must not call it. The resources folder stays empty, which
// makes the context take the one of Resources.
SShared::Setup MakeSetup(UIBuilder& builder, SmartComponent* rootView, SShared::Host host)
{
    SShared::Setup setup;
    setup.mHost = host;
    setup.mRootComponent = rootView;
    setup.mControllerGenerator = &builder;
    // Holds the builder by reference, so no name may be resolved through the context once the
    // builder is gone.
    setup.mParamIdResolver = [&builder](std::string_view component, std::string_view param, bool& internal) {
        return builder.GetParamIdFromName(component, param, internal);
    };
    return setup;
}

} // namespace

UIBuilder::UIBuilder(IPresetManager* presetManager, IMidiAssignmentManager* midiAssignmentManager,
                     SmartComponent* rootView, SShared::Host host)
    : mRootView(rootView),
      mShared(MakeSetup(*this, rootView, host)),
      mPresetManager(presetManager),
      mMidiAssignmentManager(midiAssignmentManager)
{
    mLookAndFeelRef = std::make_shared<LookAndFeel::NLookAndFeel::Ref>();
    // The description's widgets name shared pictures by "__SHARED__".
    LookAndFeel::NorvaneImageManager::GetInstance().InitSharedPath();
    // Stops a mismatch at construction, before anything is built. A builder without an assignment
    // manager has nothing to compare.
    if (midiAssignmentManager != nullptr
        && !midiAssignmentManager->IsProgramChangeController(kMidiChannels, kMidiControllersPerChannel))
        throw CException("MidiAssignmentConfig NbChannels/kNbControllersPerChannel not linked to values on VST3 side",
                         "UIBuilder", __LINE__);
}

// Actions go first, newest first: they hold pointers into one another and into the tree, and the
// context they were made with must outlive them.
UIBuilder::~UIBuilder()
{
    // Its pages still to be made point into this build.
    PagesBuiltWhenShown::ForgetAllOf(&mShared);
    // The tour editor points into this build: it goes while the build is whole.
    mTutoEditorWindow.reset();
    // The window's listener leaves the components it still watches as it goes.
    mDebugListener = nullptr;
    mDebugWindow.reset();
    // The table is emptied before the actions it points to are destroyed, so a lookup made by an
    // action's destructor finds nothing instead of a dead object.
    mShared.mActions.clear();
    while (!mOwnedActions.empty())
        mOwnedActions.pop_back();
    // A message line not yet placed in the tree is still owned here; the context's pointer is
    // cleared before it goes.
    mShared.mMessageLine = nullptr;
    mPendingMessageManager.reset();
}

// Gives write access to a variable and creates it with 0 when it is missing. Use the reference at
// once: a later insertion may move the entries of the map.
double& UIBuilder::Variable(std::string_view name)
{
    auto it = mShared.mVariables.find(std::string(name));
    if (it == mShared.mVariables.end())
        it = mShared.mVariables.emplace(std::string(name), 0.0).first;
    return it.value();
}

std::string UIBuilder::ResolveName(std::string_view text) const
{
    // Only the base resolution is wanted: the context's own version would also expand an item-list
    // form, which is no name.
    return mShared.BasicShared::ResolveConstants(text);
}

std::uint32_t UIBuilder::GetParamIdFromName(std::string_view, std::string_view paramName, bool&)
{
    // Reads the name as a decimal number: "12" gives 12, and "-1" wraps to 0xFFFFFFFF, the value
    // of SShared::kNoParamId. std::stoi throws for text without a leading number or beyond the
    // range of int.
    return static_cast<std::uint32_t>(std::stoi(std::string(paramName), nullptr, 10));
}

bool UIBuilder::BuildCustomSharedComponent(const rapidxml::xml_node<>&)
{
    return true;
}

std::unique_ptr<SmartComponent> UIBuilder::CreateSpecificComponent(const rapidxml::xml_node<>&, const std::string&)
{
    return nullptr;
}

std::unique_ptr<SmartComponent> UIBuilder::CreateInstrumentSpecificComponent(const rapidxml::xml_node<>&,
                                                                             const std::string&,
                                                                             bool& buildChildren)
{
    // Set even though nothing is made, so the caller has a defined answer in either case.
    buildChildren = true;
    return nullptr;
}

std::unique_ptr<ISmartComponentListener> UIBuilder::BuildCustomAction(const rapidxml::xml_node<>&,
                                                                      const std::string&)
{
    return nullptr;
}

// Every slider view has its tag in the sliders' entries of the tables; the hook is left to derived
// builders.
bool UIBuilder::CreateSliderComponent(std::unique_ptr<SmartComponent>&, const rapidxml::xml_node<>&,
                                      const std::string&, const std::string&)
{
    return false;
}

std::string UIBuilder::GetSkinsFolder() const
{
    return std::string(BuilderConstants::kSkinsFolder);
}

SmartComponent* UIBuilder::FindComponent(const std::string& name) const
{
    // The map is searched again after a page was made, because the new widgets are entered in it
    // and the old iterator says nothing about them. Despite being const, a call can therefore
    // build part of the interface.
    auto it = mShared.mComponents.find(name);
    // A widget of a page still to be made is made with its page.
    if (it == mShared.mComponents.end() && PagesBuiltWhenShown::BuildHolding(&mShared, name))
        it = mShared.mComponents.find(name);
    return it == mShared.mComponents.end() ? nullptr : it->second;
}

ISmartComponentListener* UIBuilder::FindAction(const std::string& name) const
{
    // Actions have no second attempt through postponed pages: an unknown name gives null at once.
    const auto it = mShared.mActions.find(name);
    return it == mShared.mActions.end() ? nullptr : it->second;
}

SmartComponent* UIBuilder::GetWidget(const rapidxml::xml_attribute<>* attribute, std::string_view attributeName,
                                     std::string_view nodeName, bool required)
{
    // A missing attribute gives null when it is optional. A present attribute that names no widget
    // throws in both cases, so a misspelt name is not mistaken for an absent one.
    if (attribute == nullptr)
    {
        if (required)
            XMLUtils::CheckRequiredAttribute(attribute, __FILE__, __LINE__, attributeName);
        return nullptr;
    }
    const std::string name = ResolveName(std::string_view(attribute->value(), attribute->value_size()));
    SmartComponent* found = FindComponent(name);
    if (found == nullptr)
        throw CException("Widget (" + name + ") not found on node " + std::string(nodeName), __FILE__, __LINE__);
    return found;
}

// The marker's name is the mode followed by "mode.txt": "demo" looks for "demomode.txt".
bool UIBuilder::IsModeActive(const std::string& mode) const
{
    // A marker of the machine-wide folder counts only where no other user could have put it.
    return MachineWideFolder::OfThisProcess().HasMarker(mode + "mode.txt");
}

// Sums microseconds; ReportTimes divides by 1000 for its milliseconds.
std::int64_t UIBuilder::GetComponentsAndActionsTime() const
{
    std::int64_t sum = 0;
    for (const auto& [tag, micros] : mComponentBuildTimes)
        sum += micros;
    for (const auto& [tag, micros] : mActionBuildTimes)
        sum += micros;
    return sum;
}

// Returns false with mLastError set when the file is refused or the build throws; a phase that
// merely reports failure also gives false. The closing steps after the build run in each of these
// cases.
bool UIBuilder::BuildUI(const std::string& guiFile, const std::string& instrumentName,
                        const std::string& overrideFile, bool addResourceFolders,
                        const rapidxml::xml_node<>* componentsNode)
{
    Performance::ScopedTimer timer("UIBuilder::BuildUI", mPerformanceRecorder, CLog::Notice);
    // A failure of an earlier build says nothing about this one: the root view shows any error
    // left here as a failed load.
    mLastError.clear();
    // Each build starts with fresh layers, so none refer to components of the tree before.
    mAccessibilityLayers = std::make_unique<AccessibilityLayersManager>();
    mGuiFile = guiFile;
    mInstrumentName = instrumentName;

    bool result = false;
    // Looked at before it is opened, and opened without waiting: a FIFO in place of the
    // description would hold the editor for ever. The error says which it was.
    if (const FileText refused = CheckGuiFile(mGuiFile); !refused.IsRead())
    {
        mLastError = refused.refusal == FileRefusal::Missing ? "[XML] File not existing " + mGuiFile
                                                             : "[XML] File refused: " + refused.Reason(mGuiFile);
        NORVANE_LOG("gui", CLog::Error, mLastError);
    }
    else
    {
        Log().Log("gui", CLog::Notice, "[XML] Parse file " + mGuiFile);
        if (addResourceFolders)
        {
            auto& resources = Resources::GetInstance();
            const fs::path folder = fs::path(mGuiFile).parent_path();
            // Without an instrument name the description's own folder serves as the resources
            // folder; with one, the folders are derived from where the file lies.
            if (instrumentName.empty())
                resources.AddNewResourcesPath(folder.string());
            else
            {
                // Three levels above the description's folder.
                // "/apps/inst/Synth/resources/gui/main.xml" gives "/apps/inst"; for the instrument
                // "Synth" the folders are then "/apps/inst/Synth/resources" and, one level higher,
                // "/apps/Synth/resources".
                const fs::path l4 = folder.parent_path().parent_path().parent_path();
                // A path ending in a separator has an empty filename, so the name before the
                // separator is tested as well.
                const bool isData = l4.filename() == "data" || (l4.filename().empty() && l4.parent_path().filename() == "data");
                // Under a "data" folder the instruments are looked for beside it: "/apps/data"
                // gives the base "/apps", and both folders become "/apps/Synth/resources".
                const fs::path base = isData ? l4.parent_path() : l4;
                const std::string first = (base / instrumentName / "resources").string();
                const std::string second =
                    ((isData ? base : base.parent_path()) / instrumentName / "resources").string();
                Log().Log("init", CLog::Notice, "[BuildUI Slot] Timbrehall : instrument_resources_path : " + second);
                resources.AddNewResourcesPath(second);
                resources.AddNewResourcesPath(first);
            }
        }
        // Runs once the resource folders are known and before the description is parsed.
        OnBeforeBuild();
        // The override is read by this class's own BuildUIFromXML, even if a derived builder
        // replaces that method, and always as a whole description: the components node is not
        // passed on.
        result = overrideFile.empty() ? BuildUIFromXML(mGuiFile, componentsNode)
                                      : UIBuilder::BuildUIFromXML(overrideFile, nullptr);
    }

    if (mShared.mRecordUsedComponents)
        WriteUsedComponents();
    // The styles outlive these documents, because their merged copies lie in documents the context
    // keeps.
    mPredefDocuments.clear();
    mTemplateDocuments.clear();
    // Cleared after a failed build too, so a broken description does not leave the rebuild
    // pending.
    if (mPresetManager != nullptr)
        mPresetManager->SetGuiRebuildPending(false);
    return result;
}

void UIBuilder::WriteUsedComponents() const
{
    const fs::path gui(mGuiFile);
    // "/gui/main.xml" is recorded in "/gui/usedcomponents_main.csv".
    const fs::path path = gui.parent_path() / ("usedcomponents_" + gui.stem().string() + ".csv");
    Log().Log("description", CLog::Notice, "Record all used components on file " + path.string());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The record is only an aid: a folder that cannot be written to does not affect the build's
    // result.
    if (!out)
        return;
    // The set gives the tags sorted and without repeats, each followed by a comma: "knob,label,".
    for (const auto& tag : mShared.mUsedComponents)
        out << tag << ',';
}

// Runs the phases in the order they depend on one another: skin and constants before what resolves
// them, styles, shared components and templates before the widgets, widgets before the actions
// that refer to them. An exception in any phase ends the build, sets mLastError and returns false.
bool UIBuilder::BuildUIFromXML(const std::string& file, const rapidxml::xml_node<>* componentsNode)
{
    // Later phases are called first and then combined with this value, so an earlier false does
    // not keep them from running but is still returned.
    bool result = true;
    try
    {
        mCurrentFile = file;
        std::shared_ptr<const DescriptionDocument> document = DescriptionDocument::TryShare(file);
        if (document == nullptr)
            NORVANE_LOG("gui", CLog::Error, " Error on opening XML document " + mGuiFile);
        // An unopened document is passed on as a null root, so the requirement fails here and
        // document is not dereferenced below.
        RequireXmlNode(document ? &document->Root() : nullptr, __FILE__, __LINE__, "rootnode", file);
        const rapidxml::xml_node<>& root = document->Root();
        mShared.SetSyntaxVersion(document->GetSyntaxVersion());
        // The root file is on the include stack for the whole build, so a file it includes cannot
        // include it again.
        const SShared::IncludeScope include(mShared, CanonicalPath(file));
        // Remembers the builder that was active and puts it back on every way out, exceptions
        // included, so a build started inside another leaves the outer one in place. It must be
        // constructed before the assignment below.
        struct InBuild
        {
            const void* mPrevious = PagesBuiltWhenShown::BuilderInBuild();
            ~InBuild() { PagesBuiltWhenShown::BuilderInBuild() = mPrevious; }
        } inBuild;
        PagesBuiltWhenShown::BuilderInBuild() = this;

        SelectSkin();
        result = BuilderSteps::BuildConstantsAndMacros(*this, FirstChild(root, "constants"), true);
        // Colours and fonts come before the widgets, which take them when they are made.
        result = ReadLookAndFeel(FirstChild(root, "lookandfeel")) && result;
        BuildResolutionsNode(FirstChild(root, "resolutions"));
        BuilderSteps::BuildPredefinedStyles(*this, FirstChild(root, "predefined-styles"));
        {
            Performance::ScopedTimer shared("UIBuilder::BuildSharedComponentsNode", mPerformanceRecorder, CLog::Info);
            // A line still waiting here comes from a build that never placed it.
            mPendingMessageManager.reset();
            mShared.mMessageLine = nullptr;
            if (const auto* node = FirstChild(root, "sharedcomponents"))
                BuildSharedComponentsNode(*node);
            else if (mSharedComponents != nullptr)
                // A description without shared components keeps none of the previous build's.
                mSharedComponents->Build(nullptr);
        }
        if (const auto* templates = FirstChild(root, "templates"))
            BuilderSteps::LoadTemplates(*this, *templates);
        {
            // Only the editor's own build of its root file leaves pages to be made when shown
            // (and connections to their widgets to be made with them).
            auto& building = PagesBuiltWhenShown::BuildingDescription();
            // Shares ownership of the parsed document, so the nodes of postponed pages can outlast
            // this function.
            if (componentsNode == nullptr && mShared.mHost == SShared::Host::Editor)
                building = document;
            // Clears the shared document when the block ends or throws, so it is set only while
            // components and actions are built.
            struct Reset
            {
                std::shared_ptr<const void>& mBuilding;
                ~Reset() { mBuilding.reset(); }
            } reset{building};
            BuildComponentsPhase(root, componentsNode);
            // With a components node given, only that part is built: the actions and the placing
            // of the message line are skipped.
            if (componentsNode == nullptr)
                if (const auto* actions = FirstChild(root, "actions"))
                    result = BuildActionsNode(*actions) && result;
        }
        // Templates are needed only while elements are built; their table goes before BuildUI
        // drops the template documents.
        mShared.mComponentTemplates.clear();
        // Waits until the tree exists, because the line's parent is looked up by name among the
        // finished components.
        if (componentsNode == nullptr && mPendingMessageManager != nullptr)
            PlaceMessageManager();
        InitAfterAllGuiLoaded();
        ReportTimes();
        mCurrentFile.clear();
        return result;
    }
    catch (const std::exception& e)
    {
        // This text is rapidxml's own parse error. The added hint goes to the log only; mLastError
        // keeps the plain message.
        const std::string what = e.what();
        if (what == "expected element name")
            NORVANE_LOG("gui", CLog::Error,
                        " Error parsing the XML document, you might have too many closing brackets " + mGuiFile);
        // Names mCurrentFile rather than mGuiFile, because an included file may be the one being
        // read when the error occurs.
        mLastError = "[XML] Error on parse file " + RelativeToResources(mCurrentFile, mShared.mResourcesFolder) + " : "
                     + what;
    }
    catch (...)
    {
        mLastError = "[XML] Error on parse file " + RelativeToResources(mCurrentFile, mShared.mResourcesFolder);
    }
    NORVANE_LOG("gui", CLog::Error, mLastError);
    mCurrentFile.clear();
    return false;
}

bool UIBuilder::ReadLookAndFeel(const rapidxml::xml_node<>* node)
{
    // Other hosts leave the look-and-feel singleton untouched, which counts as success.
    if (mShared.mHost != SShared::Host::Editor)
        return true;
    return LookAndFeel::NLookAndFeel::GetInstance().InitFromXML(node, mShared);
}

void UIBuilder::BuildComponentsPhase(const rapidxml::xml_node<>& root, const rapidxml::xml_node<>* componentsNode)
{
    Performance::ScopedTimer timer("BuildComponentsNode", mPerformanceRecorder, CLog::Info);
    const rapidxml::xml_node<>* components = componentsNode != nullptr ? componentsNode : FirstChild(root, "components");
    RequireXmlNode(components, __FILE__, __LINE__, "components", mCurrentFile);
    // A root without a parent supplies its own size as the parent size, before any attribute is
    // read that may be computed from it: a root 1024 wide sets the parent width to 1024. A size of
    // 0 leaves the earlier value.
    if (mRootView->getParentComponent() == nullptr)
    {
        if (mRootView->getWidth() != 0)
            Variable(BuilderConstants::kParentWidth) = mRootView->getWidth();
        if (mRootView->getHeight() != 0)
            Variable(BuilderConstants::kParentHeight) = mRootView->getHeight();
    }
    // Here an unknown style gives null, unlike SShared::GetStyle, which throws.
    WidgetReadContext context{mShared, mShared.mVariables, true, mShared.mHost != SShared::Host::Editor,
                              [this](const std::string& style) -> const rapidxml::xml_node<>* {
                                  const auto it = mShared.mStyles.find(style);
                                  return it == mShared.mStyles.end() ? nullptr : it->second;
                              }};
    // Searches the map directly instead of calling FindComponent, so reading an attribute does not
    // make a postponed page.
    context.findComponent = [this](const std::string& name) -> SmartComponent* {
        const auto it = mShared.mComponents.find(name);
        return it == mShared.mComponents.end() ? nullptr : it->second;
    };
    InitSmartComponentFromXML(*components, *mRootView, context);
    // The name is read now, but the child it means exists only after BuildComponentsNode, so it is
    // looked up at the end.
    const std::string background = XMLUtils::GetStringAttribute(mShared, "opengl-bg", components,
                                                                mShared.GetStyleOf(components), "");
    BuildComponentsNode(*components, *mRootView, 0);

    // In the editor the root view itself may be the view; for other hosts it is whatever component
    // stands under the root view's name. If that is not a ViewComp, no background is set.
    ViewComp* view = dynamic_cast<ViewComp*>(mRootView);
    if (mShared.mHost != SShared::Host::Editor)
        view = dynamic_cast<ViewComp*>(FindComponent(std::string(BuilderConstants::kRootViewName)));
    // Without a name the background is cleared rather than kept: on a rebuild the child it named
    // went with the previous tree.
    if (view != nullptr)
        view->mOpenGLBackground =
            background.empty() ? nullptr : dynamic_cast<IOpenGLBackground*>(mRootView->FindChild(background, false));
}

void UIBuilder::PlaceMessageManager()
{
    SmartComponent* parent = mRootView;
    if (!mMessageManagerParent.empty())
    {
        parent = FindComponent(mMessageManagerParent);
        if (parent == nullptr)
            throw CException("Couldn't find component " + mMessageManagerParent + " (parent of messagemanager)",
                             "BuildUIFromXML", __LINE__);
    }
    // Taken before ownership moves to the parent, which empties mPendingMessageManager; the calls
    // after AddChild go through this pointer.
    SmartComponent* line = mPendingMessageManager.get();
    line->setVisible(true);
    parent->addAndMakeVisible(*line);
    parent->AddChild(std::move(mPendingMessageManager));
    line->UpdateAfterChildrenLoading();
    // Not among the named components: the late initialisation would not reach it.
    line->InitAfterAllGUILoaded(mShared);
}

// Goes in stages: all components, then all actions, then the accessibility layers, and last a
// second pass over the components, which can count on the earlier stages being complete.
void UIBuilder::InitAfterAllGuiLoaded()
{
    {
        Performance::ScopedTimer timer("InitAfterAllGUILoaded", mPerformanceRecorder, CLog::Info);
        // The map keeps no build order, so a component must not expect a particular other one to
        // be initialised before it.
        for (const auto& [name, component] : mShared.mComponents)
            if (component != nullptr)
                component->InitAfterAllGUILoaded(mShared);
        for (const auto& [title, action] : mShared.mActions)
            if (action != nullptr)
                action->onAllGUILoaded();
        GetAccessibilityLayersManager().BuildLayers(mShared);
        // The base keeps no toolbar widgets ("ToolbarPreset", "searchbar", ...): every reader
        // finds them in the component table when it needs them.
        if (!IsRunningUnitTests() && !IsRunningUIUnitTests())
            CacheToolbarComponents();
    }
    Performance::ScopedTimer timer("InitAsynchronouslyAtTheEnd (not asynchronous for now)", mPerformanceRecorder,
                                   CLog::Info);
    for (const auto& [name, component] : mShared.mComponents)
        if (component != nullptr)
            component->InitAsynchronouslyAtTheEnd();
}

void UIBuilder::ReportTimes() const
{
    auto& log = Log();
    // Asked once up front, so the per-tag texts are not put together when nobody would see them.
    if (log.IsEnabled("timing", CLog::Debug))
    {
        // Whole milliseconds, rounded down: 2500 microseconds show as 2, anything below 1000 as 0.
        for (const auto& [tag, micros] : mComponentBuildTimes)
            log.Log("timing", CLog::Debug, "[" + tag + "] BuildUI Loading time : " + std::to_string(micros / 1000)
                                               + " ms.");
        for (const auto& [tag, micros] : mActionBuildTimes)
            log.Log("timing", CLog::Debug, "[" + tag + "] BuildUI Loading time : " + std::to_string(micros / 1000)
                                               + " ms.");
    }
    log.Log("timing", CLog::Info, "[CONSTANTS] BuildUI Loading time : " + std::to_string(mConstantsTime / 1000) + " ms.");
    log.Log("timing", CLog::Info, "[COMPONENTS+ACTIONS] BuildUI Loading time : "
                                      + std::to_string(static_cast<std::int32_t>(GetComponentsAndActionsTime()) / 1000)
                                      + " ms.");
    log.Log("timing", CLog::Info,
            "[IMAGES] BuildUI Loading time : "
                + std::to_string(LookAndFeel::NorvaneImageManager::GetInstance().GetTotalLoadTime() / 1000) + " ms.");
    log.Log("timing", CLog::Info,
            "[XML] Parse file OK. (" + std::to_string(mShared.mComponents.size()) + " Components)");
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// Makes the manager on demand, so it can be used before the first build. BuildUI replaces the
// object, so a reference must not be kept from one build to the next.
AccessibilityLayersManager& UIBuilder::GetAccessibilityLayersManager()
{
    if (mAccessibilityLayers == nullptr)
        mAccessibilityLayers = std::make_unique<AccessibilityLayersManager>();
    return *mAccessibilityLayers;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
