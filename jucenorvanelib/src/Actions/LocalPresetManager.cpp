/*
 * Loads, saves, deletes and lists preset files for the targets of an editor panel, a target being
 * a group of widgets, actions and single parameters. Create turns an XML element into a Setup,
 * from which the constructor makes the folders and reads the lists. Loading and saving both start
 * at InitParamIdsFromTarget, which fills mCollected with an ordered parameter list; a value's
 * position there is the index stored in the file, so both directions must build the list alike.
 * LoadPreset guards LoadInto against re-entry and exceptions, and LoadInto applies the values
 * inside one undo transaction. SavePreset passes the same list to WritePreset. mCollected is
 * shared working state, cleared when a load or save ends.
 */
#include "Actions/LocalPresetManager.h"

#include "Actions/PanelPresetFile.h"
#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/BuilderSteps.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Preset/IPresetManager.h"
#include "Preset/IUndoSystem.h"
#include "Resources.h"
#include "XMLUtils.h"
#include "stlutils/PathUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib::Actions {

namespace {

namespace fs = std::filesystem;
namespace DUI = DeclarativeUI;

constexpr const char* kOwner = "Local Preset Manager";

// The text is joined directly to the closing bracket of the function tag, which is why callers
// begin it with a space.
void LogFailure(const std::string& function, const std::string& text)
{
    CSingleton<CLog>::GetInstance().Log(kOwner, CLog::Error, "LocalPresetManager.cpp:[" + function + "]" + text);
}

// The view points into the XML document and is valid only as long as that document. It uses the
// stored size, so it does not rely on a terminating zero.
std::string_view AttributeText(const rapidxml::xml_attribute<>& attribute)
{
    return {attribute.value(), attribute.value_size()};
}

// A name that stays a single file inside the user folder.
bool IsPlainFileName(const std::string& name)
{
    // The explicit length of 3 keeps the zero character in the search set; built from the bare
    // literal, the view would end before it. "Deep Bass" passes, while "Bass/Deep", ".." and the
    // empty name are refused.
    return !name.empty() && name != "." && name != ".."
           && name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

// Undo grouping of one load: the transaction closes on every way out, a throw included. A load
// made inside a caller's open transaction (a widget that names its own step) joins it: opening a
// second one would split the caller's step in two.
class UndoTransaction
{
public:
    // Accepts a null undo system: the load then runs without a transaction.
    UndoTransaction(IUndoSystem* undo, const std::string& name, bool reverse)
        : mUndo(undo != nullptr && !undo->IsInTransaction() ? undo : nullptr)
    {
        if (mUndo != nullptr)
            mUndo->BeginTransaction(name, reverse);
    }
    ~UndoTransaction()
    {
        if (mUndo != nullptr)
            mUndo->EndTransaction(false);
    }
    // A copy would end the same transaction a second time when it is destroyed.
    UndoTransaction(const UndoTransaction&) = delete;
    UndoTransaction& operator=(const UndoTransaction&) = delete;

private:
    // Set only when this object opened the transaction itself. When null, the destructor ends
    // nothing, so a caller's transaction stays open for the caller to close.
    IUndoSystem* mUndo;
};

// Keeps a plain pointer to the widget or action, so that object must exist for as long as the
// manager collects from it. The ids it has now go into boundIds so that controllers get created
// for them; which ids belong to the target is asked again at each load or save.
void AddControlled(DUI::IViewControlled& controlled, std::vector<LocalPresetManager::TargetEntry>& target,
                   std::vector<std::uint32_t>& boundIds)
{
    target.push_back({&controlled, DUI::IViewControlled::kNoParam});
    for (std::size_t i = 0; i < controlled.GetNumEntries(); ++i)
        boundIds.push_back(controlled.GetParamIdFromIdx(static_cast<int>(i)));
}

// Visits a component before its children, and the children in their order in the component. That
// order becomes the order of the collected parameters and so of the indexes in the preset files:
// rearranging the widgets of a recursive target changes which parameter a stored index reaches.
void CollectControlledTree(juce::Component& component, std::vector<LocalPresetManager::TargetEntry>& target,
                           std::vector<std::uint32_t>& boundIds)
{
    if (auto* controlled = dynamic_cast<DUI::IViewControlled*>(&component))
        AddControlled(*controlled, target, boundIds);
    for (auto* child : component.getChildren())
        CollectControlledTree(*child, target, boundIds);
}

} // namespace

// Marks the manager busy for one load and tells the listeners when it starts and ends, whatever way
// the load ends.
struct LocalPresetManager::LoadScope
{
    explicit LoadScope(LocalPresetManager& manager) : mManager(manager)
    {
        mManager.mPresetManager.SetPanelPresetLoading(1);
        // Set before the signal goes out, so that a listener which answers it by asking for a load
        // is refused by LoadPreset.
        mManager.mBusy = true;
        DUI::GuiBorder::Run("LocalPresetLoading", [this] { mManager.mLoadingSignal(1); });
    }
    // The busy flag falls before the end signal, so a listener told 0 no longer finds the manager
    // busy. The preset manager hears of the end last, mirroring the constructor, where it is told
    // first.
    ~LoadScope()
    {
        mManager.mBusy = false;
        DUI::GuiBorder::Run("LocalPresetLoading", [this] { mManager.mLoadingSignal(0); });
        mManager.mPresetManager.SetPanelPresetLoading(0);
    }
    // A copy would announce the end of the same load twice.
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;

    LocalPresetManager& mManager;
};

// The code is used as the position in the table, so the texts must stay in the order of the Error
// values: 2 gives "File not found." A new code needs its text at the matching position. Codes such
// as -1 or 11 fall outside and give an empty text.
std::string LocalPresetManager::ErrorText(std::int32_t code)
{
    static const std::array<const char*, 11> kTexts = {
        "No error.",
        "Could not load/save parameters.",
        "File not found.",
        "Could not open file.",
        "Corrupted file.",
        "Could not read file.",
        "Preset already existing. Please choose another name.",
        "Could not create file.",
        "Invalid file name.",
        "Could not write in file.",
        "Removing factory presets is not allowed.",
    };
    return code >= 0 && static_cast<std::size_t>(code) < kTexts.size() ? kTexts[static_cast<std::size_t>(code)] : "";
}

// mTargetPresetNames takes its size from the member mTargets, since the setup's own vector has
// been moved from by then. This relies on mTargets being declared before mTargetPresetNames in the
// class.
LocalPresetManager::LocalPresetManager(IPresetManager& presetManager, Setup setup)
    : IViewControlled(setup.mGenerator, {}, nullptr), ISmartComponentListener(setup.mName),
      mPresetManager(presetManager), mTargets(std::move(setup.mTargets)),
      mPresetNameParamIds(std::move(setup.mPresetNameParamIds)), mTargetPresetNames(mTargets.size()),
      mExtension(std::move(setup.mExtension)), mBaseFolder(std::move(setup.mBaseFolder)),
      mOptions(std::move(setup.mOptions))
{
    // Gives each target exactly one slot, so that an index valid for mTargets is valid here too. A
    // setup that names fewer parameters gets kNoParam for the rest.
    mPresetNameParamIds.resize(mTargets.size(), kNoParam);
    // FindOwnController looks among the entries bound here. A target parameter missing from
    // mBoundIds would have no controller, and InitParamIdsFromTarget would drop it from the list.
    if (!setup.mBoundIds.empty())
        CreateParameterControllers(setup.mBoundIds);
    RegisterSignal("LocalPresetLoading", DUI::SignatureOf<void(int)>, &mLoadingSignal);
    RegisterSlot("LoadPrevious", DUI::SignatureOf<void()>, std::function<void()>([this] { LoadRelative(-1); }));
    RegisterSlot("LoadNext", DUI::SignatureOf<void()>, std::function<void()>([this] { LoadRelative(1); }));
    // The sign is tested before the cast, because a negative int would turn into a huge unsigned
    // index. An index out of range is ignored without a log entry or a change of the last error.
    // The three slots act on the target of the last successful load, or on target 0 before the
    // first one.
    RegisterSlot("LoadIdx", DUI::SignatureOf<void(int)>, std::function<void(int)>([this](int index) {
                     if (index >= 0 && static_cast<std::size_t>(index) < GetPresetCount())
                         LoadPreset(static_cast<std::size_t>(index), mCurrentTarget);
                 }));
    // The folders must exist before the lists are read from them below.
    fs::create_directories(mBaseFolder);
    fs::create_directories(GetFactoryFolder());
    fs::create_directories(GetUserFolder());
    RefreshPresetLists();
}

LocalPresetManager::~LocalPresetManager()
{
    // The widgets may outlive this action: they must not reach it any more.
    for (GuiHandler* handler : mHandlers)
        handler->mManager = nullptr;
}

// Gathers everything in a Setup first and constructs the manager only at the end, so an exception
// from a wrong element leaves no folder created and no handler linked.
std::unique_ptr<LocalPresetManager> LocalPresetManager::Create(const rapidxml::xml_node<>& node,
                                                               const std::string& name,
                                                               IPresetManager& presetManager,
                                                               DUI::UIBuilder& builder)
{
    DUI::SShared& shared = builder.GetContext();
    Setup setup;
    setup.mName = name;
    setup.mGenerator = shared.mControllerGenerator;
    const auto resolve = [&](const std::string& paramName) {
        bool internal = false;
        return DUI::ResolveParamId(name, shared, paramName, internal);
    };
    DUI::BuilderSteps::ProcessChildren(builder, node, "controlled-block", 0, [&](const rapidxml::xml_node<>& block) {
        auto& target = setup.mTargets.emplace_back();
        const std::string nameParam = XMLUtils::GetStringAttribute(shared, "preset-name-param", &block, nullptr, "");
        std::uint32_t nameId = kNoParam;
        // A block without a preset name parameter still adds an entry, kNoParam, below:
        // mPresetNameParamIds and mTargets are matched by position.
        if (!nameParam.empty())
        {
            nameId = resolve(nameParam);
            setup.mBoundIds.push_back(nameId);
        }
        setup.mPresetNameParamIds.push_back(nameId);
        DUI::BuilderSteps::ProcessChildren(builder, block, "controlled", 0, [&](const rapidxml::xml_node<>& entry) {
            const auto* byName = FindXmlAttribute(&entry, "name");
            const auto* byParam = FindXmlAttribute(&entry, "param");
            if (byName != nullptr && byParam != nullptr)
                throw CException(name + ": controlled can't have both 'name' and 'param' attribute.", __FILE__,
                                 __LINE__);
            if (byName == nullptr && byParam == nullptr)
                throw CException(name + ": controlled requires either 'name' or 'param' attribute.", __FILE__,
                                 __LINE__);
            if (byParam != nullptr)
            {
                const std::uint32_t id = resolve(XMLUtils::GetStringAttribute(shared, "param", &entry, nullptr, ""));
                setup.mBoundIds.push_back(id);
                // A null component marks the entry as a single parameter. InitParamIdsFromTarget
                // tests the pointer to tell the two kinds apart.
                target.push_back({nullptr, id});
                return;
            }
            const std::string componentName = XMLUtils::GetStringAttribute(shared, "name", &entry, nullptr, "");
            const auto* recursiveAttribute = FindXmlAttribute(&entry, "recursive");
            const bool recursive =
                recursiveAttribute != nullptr && ParseXmlBool(AttributeText(*recursiveAttribute), "controlled", "recursive");
            // Components are looked up before actions. Once a component of that name exists the
            // action lookup is skipped, even when the component is not view-controlled and adds
            // nothing. A name that matches neither is passed over without an error.
            if (auto* component = builder.FindComponent(componentName))
            {
                if (recursive)
                    CollectControlledTree(*component, target, setup.mBoundIds);
                else if (auto* controlled = dynamic_cast<DUI::IViewControlled*>(component))
                    AddControlled(*controlled, target, setup.mBoundIds);
                return;
            }
            if (auto* controlled = dynamic_cast<DUI::IViewControlled*>(builder.FindAction(componentName)))
                AddControlled(*controlled, target, setup.mBoundIds);
        });
    });

    const auto* extension = FindXmlAttribute(&node, "extension");
    XMLUtils::CheckRequiredAttribute(extension, __FILE__, __LINE__, "extension", name);
    setup.mExtension = XMLUtils::GetStringAttribute(shared, "extension", &node, nullptr, "");
    const auto* sharedAttribute = FindXmlAttribute(&node, "path_shared");
    const bool pathShared =
        sharedAttribute != nullptr && ParseXmlBool(AttributeText(*sharedAttribute), name, "path_shared");
    XMLUtils::CheckRequiredAttribute(FindXmlAttribute(&node, "path"), __FILE__, __LINE__, "path", name);
    const std::string path = XMLUtils::GetStringAttribute(shared, "path", &node, nullptr, "");
    if (path.empty())
        throw CException("Local Preset Manager : The preset path is empty.", __FILE__, __LINE__);

    // An absent attribute means false. Constants are resolved before parsing, unlike for
    // "recursive" and "path_shared", whose text is parsed as it stands.
    const auto readBool = [&](std::string_view attribute) {
        const auto* found = FindXmlAttribute(&node, attribute);
        if (found == nullptr)
            return false;
        return ParseXmlBool(shared.ResolveConstants(AttributeText(*found)), name, attribute);
    };
    Options& options = setup.mOptions;
    options.mShowSubfolders = readBool("show-subfolders");
    options.mSaveOnlyShownTargets = readBool("save-only-shown-targets");
    options.mSaveAllTargets = readBool("save-all-targets");
    options.mHistoryDescription = XMLUtils::GetStringAttribute(shared, "history-description", &node, nullptr, "");
    options.mReverseUndo = readBool("reverse-undo");
    options.mVerboseSave = readBool("verbose-save");

    // Handlers are checked here but linked only once the manager exists, since AddHandler stores
    // its address in them.
    std::vector<GuiHandler*> handlers;
    for (auto handler = XMLUtils::FindAttribute(&node, "handler"); handler; handler = handler.Next())
    {
        const std::string list = shared.ResolveConstants(AttributeText(*handler.attribute));
        std::size_t start = 0;
        while (start <= list.size())
        {
            // When no comma is left, find returns npos and min turns it into the list's length.
            // For "a,b" the first pass takes "a" and sets start to 2, the second takes "b" and
            // sets it to 4, past the length 3, which ends the loop. Names are not trimmed, so a
            // space after a comma belongs to the next name.
            const std::size_t end = std::min(list.find(',', start), list.size());
            const std::string handlerName = list.substr(start, end - start);
            auto* component = DUI::GetRequiredComponent(shared, handlerName, kOwner, {});
            auto* asHandler = dynamic_cast<GuiHandler*>(component);
            if (asHandler == nullptr)
                throw CException(std::string("[") + kOwner + "] Mandatory component " + handlerName +
                                     " has wrong type. Must be a GuiHandler.",
                                 __FILE__, __LINE__);
            handlers.push_back(asHandler);
            start = end + 1;
        }
    }
    options.mPrioritaryIndex = XMLUtils::GetAttributeValue<int>("prioritary-param", &node, nullptr,
                                                                shared.GetNumericConstants(), -1,
                                                                std::numeric_limits<int>::max());

    // Sample paths are stored relative to the samples folder, so that a preset finds its samples
    // wherever that folder is installed.
    options.mPathBase = builder.GetSamplesFolderPath();

    // A part's view keeps its shared panel presets under the part's instrument.
    if (pathShared)
        setup.mBaseFolder = fs::path(Resources::GetInstance().GetSharedFolder()) /
                            presetManager.GetSlotInstrumentName(static_cast<int>(builder.GetProcessorSlot())) / path;
    else
        setup.mBaseFolder = fs::path(stlutils::GetParentFolder(builder.GetGuiFile())) / "resources" / path;

    auto manager = std::make_unique<LocalPresetManager>(presetManager, std::move(setup));
    for (GuiHandler* handler : handlers)
        manager->AddHandler(*handler);
    return manager;
}

// The manager does not own the handler. Adding replaces the handler's link to another manager, and
// adding it twice would have it notified twice.
void LocalPresetManager::AddHandler(GuiHandler& handler)
{
    handler.mManager = this;
    mHandlers.push_back(&handler);
}

// A handler destroyed before the manager must be removed first, because the manager's destructor
// writes to each handler still in the list.
void LocalPresetManager::RemoveHandler(GuiHandler& handler)
{
    mHandlers.erase(std::remove(mHandlers.begin(), mHandlers.end(), &handler), mHandlers.end());
    // A handler that has since been linked to another manager keeps that link.
    if (handler.mManager == this)
        handler.mManager = nullptr;
}

// Preset indexes run through the factory list and then the user list, so a refresh can change
// which preset an index means. Indexes obtained earlier should be looked up again after a save or
// a delete.
void LocalPresetManager::RefreshPresetLists()
{
    mFactoryList = PanelPresetFile::List(GetFactoryFolder(), mExtension, mOptions.mShowSubfolders, true);
    mUserList = PanelPresetFile::List(GetUserFolder(), mExtension, mOptions.mShowSubfolders, false);
}

// Returns an empty path on failure and leaves the reason in mLastError. LoadInto passes that empty
// path on to OpenPreset, which then refuses it.
std::string LocalPresetManager::GetPresetPathFromIdx(std::size_t presetIndex)
{
    if (presetIndex >= GetPresetCount())
    {
        LogFailure("GetPresetPathFromIdx", " Preset idx out of bounds.");
        mLastError = kFileNotFound;
        return {};
    }
    // With 3 factory and 2 user presets, index 2 is the last factory entry and index 4 is
    // mUserList[1].
    const bool factory = presetIndex < mFactoryList.size();
    const std::string& entry = factory ? mFactoryList[presetIndex] : mUserList[presetIndex - mFactoryList.size()];
    const fs::path path = (factory ? GetFactoryFolder() : GetUserFolder()) / (entry + "." + mExtension);
    std::error_code error;
    // The list may be older than the folder, so the file is checked again. The error_code form
    // reports a failed check as false instead of throwing.
    if (!fs::is_regular_file(path, error))
    {
        mLastError = kCorrupted;
        return {};
    }
    return path.string();
}

std::string LocalPresetManager::GetPresetNameFromIdx(std::size_t presetIndex)
{
    if (presetIndex >= GetPresetCount())
    {
        LogFailure("GetPresetNameFromIdx", " Preset idx out of bounds.");
        mLastError = kFileNotFound;
        return {};
    }
    const bool factory = presetIndex < mFactoryList.size();
    const std::string& entry = factory ? mFactoryList[presetIndex] : mUserList[presetIndex - mFactoryList.size()];
    // List entries use '/' between subfolder and name. With subfolders shown, "Bass/Deep" becomes
    // "Deep"; only the part up to the first slash is cut, so "A/B/C" becomes "B/C".
    const std::size_t slash = entry.find('/');
    return mOptions.mShowSubfolders && slash != std::string::npos ? entry.substr(slash + 1) : entry;
}

std::string LocalPresetManager::GetTargetPresetName(std::size_t targetIndex) const
{
    return targetIndex < mTargetPresetNames.size() ? mTargetPresetNames[targetIndex] : std::string();
}

// Stores the name locally and, when the target has a name parameter, writes it there as well. An
// index out of range is ignored.
void LocalPresetManager::SetTargetPresetName(std::size_t targetIndex, const std::string& name)
{
    if (targetIndex >= mTargetPresetNames.size())
        return;
    mTargetPresetNames[targetIndex] = name;
    const std::uint32_t id = mPresetNameParamIds[targetIndex];
    if (id == kNoParam)
        return;
    if (IParameterController* controller = FindOwnController(id))
    {
        std::vector<char> block(name.begin(), name.end());
        // The parameter takes a block of fixed size. With a data size of 8, "Pad" is sent as 3
        // characters and 5 zeros, and a longer name is cut to 8. The padding also overwrites what
        // a longer previous name left behind.
        block.resize(controller->GetDataSize(), '\0');
        controller->SetDataValueFromGui(block.data(), static_cast<std::uint32_t>(block.size()), false);
    }
}

// Returns null for a parameter this manager is not bound to, which callers must check. Where a
// parameter is bound more than once, the first entry is used.
LocalPresetManager::IParameterController* LocalPresetManager::FindOwnController(std::uint32_t paramId)
{
    for (std::size_t i = 0; i < GetNumEntries(); ++i)
    {
        IParameterController* controller = GetParameterControllerAt(i);
        if (controller != nullptr && controller->mParamId == paramId)
            return controller;
    }
    return nullptr;
}

// Rebuilds mCollected from scratch. Positions in the result are the indexes of the file format, so
// any change to the order or the filtering changes the meaning of existing preset files. A
// parameter found in two widgets takes two positions.
bool LocalPresetManager::InitParamIdsFromTarget(std::size_t targetIndex)
{
    if (targetIndex >= mTargets.size())
    {
        LogFailure("InitParamIdsFromTarget", " Trying to set param ids from an out of bounds target");
        mLastError = kBadTarget;
        return false;
    }
    mCollected.clear();
    const auto collect = [this](const std::vector<TargetEntry>& target) {
        for (const TargetEntry& entry : target)
        {
            if (entry.mComponent == nullptr)
            {
                // A single parameter has no visibility of its own and is therefore written even
                // when only shown targets are saved.
                mCollected.push_back({entry.mParamId, true});
                continue;
            }
            bool write = true;
            if (mOptions.mSaveOnlyShownTargets)
            {
                const auto* widget = dynamic_cast<const juce::Component*>(entry.mComponent);
                // A hidden entry is only marked as not to be written. It stays in the list, so the
                // positions after it do not depend on what was visible during the save. An action
                // that is no juce::Component counts as not shown.
                write = widget != nullptr && widget->isShowing();
            }
            for (std::size_t i = 0; i < entry.mComponent->GetNumEntries(); ++i)
            {
                const CollectedEntry collected{entry.mComponent->GetParamIdFromIdx(static_cast<int>(i)), write};
                // The index counts within each component, not over the whole target. With index 1
                // and two widgets holding a0, a1 and b0, b1, the list becomes b1, a1, a0, b0: each
                // match goes to the very front, ahead of earlier ones. The default of -1 matches
                // nothing.
                if (static_cast<std::int64_t>(i) == mOptions.mPrioritaryIndex)
                    mCollected.insert(mCollected.begin(), collected);
                else
                    mCollected.push_back(collected);
            }
        }
    };
    // With all targets saved, targetIndex no longer selects what is collected, yet it must still
    // be valid and still decides whose preset name is set.
    if (mOptions.mSaveAllTargets)
        for (const auto& target : mTargets)
            collect(target);
    else
        collect(mTargets[targetIndex]);
    // Parameters this manager is not bound to (a widget rebound since) are left out, as are those
    // presets do not carry.
    std::erase_if(mCollected, [this](const CollectedEntry& entry) {
        IParameterController* controller = FindOwnController(entry.mParamId);
        return controller == nullptr || !(controller->IsSavedParam() || controller->IsPathParam());
    });
    return true;
}

// Rapidxml nodes point into the text they were parsed from, so the caller supplies both the
// document and the buffer and must keep them while it uses the returned root.
rapidxml::xml_node<>* LocalPresetManager::OpenPreset(const std::string& path, rapidxml::xml_document<>& document,
                                                     std::string& textBuffer)
{
    // mLastError is left alone here, as GetPresetPathFromIdx has already recorded why the path is
    // empty.
    if (path.empty())
    {
        LogFailure("OpenPreset", " OpenPreset : specified path is empty.");
        return nullptr;
    }
    auto* root = ParseXmlFile(path, document, textBuffer, false) ? FindXmlChildElement(&document, "rootnode") : nullptr;
    if (root == nullptr)
    {
        LogFailure("OpenPreset", " Error on opening XML file (" + path + ")");
        mLastError = kCannotOpen;
    }
    return root;
}

bool LocalPresetManager::IsFactory(const rapidxml::xml_node<>& root)
{
    return PanelPresetFile::IsFactory(root);
}

bool LocalPresetManager::IsPresetValid(const rapidxml::xml_node<>& root)
{
    return PanelPresetFile::IsPresetValid(root);
}

// Entry point for loads from widgets and slots. It returns false and records the reason for an
// exception derived from std::exception, instead of letting it reach the caller.
bool LocalPresetManager::LoadPreset(std::size_t presetIndex, std::size_t targetIndex)
{
    // A refused nested call returns before touching mLastError or mCollected, which belong to the
    // load still running.
    if (mBusy)
        return false;
    // Lives until the function returns. LoadInto has closed its undo transaction by then, so
    // listeners hear of the end only after the undo step is complete.
    const LoadScope scope(*this);
    mLastError = kNoError;
    bool loaded = false;
    try
    {
        loaded = LoadInto(presetIndex, targetIndex);
    }
    catch (const std::exception& e)
    {
        // A damaged file or a folder that cannot be read must not end the host from a click.
        LogFailure("LoadPreset", std::string(" ") + e.what());
        mLastError = kCannotOpen;
    }
    // A refused load leaves no list behind for the next save to mistake for its own.
    mCollected.clear();
    return loaded;
}

// Checks the target, the file and its contents before changing a parameter.
bool LocalPresetManager::LoadInto(std::size_t presetIndex, std::size_t targetIndex)
{
    if (!InitParamIdsFromTarget(targetIndex))
        return false;
    rapidxml::xml_document<> document;
    std::string textBuffer;
    const std::string path = GetPresetPathFromIdx(presetIndex);
    const auto* root = OpenPreset(path, document, textBuffer);
    if (root == nullptr)
        return false;
    if (!IsPresetValid(*root))
    {
        mLastError = kCorrupted;
        return false;
    }
    // Read in full before the transaction opens: a preset refused here has changed no parameter
    // and left no undo step.
    const auto values = PanelPresetFile::ReadValues(*root);
    if (!values)
        return false;
    const std::string presetName = GetPresetNameFromIdx(presetIndex);
    {
        const std::string prefix = mOptions.mHistoryDescription.empty() ? "Load" : mOptions.mHistoryDescription;
        // The name set at the end of this block belongs to the same transaction as the values, so
        // that undoing the load covers both.
        const UndoTransaction transaction(mPresetManager.GetUndoSystem(), prefix + " " + presetName,
                                          mOptions.mReverseUndo);
        for (std::size_t position = 0; position < values->size(); ++position)
        {
            const auto& [index, value] = (*values)[position];
            // A file may hold indexes this panel does not have, for instance index 12 when 10
            // parameters are collected. Such values are skipped and the rest still load.
            if (index < 0 || static_cast<std::size_t>(index) >= mCollected.size())
                continue;
            if (IParameterController* controller = FindOwnController(mCollected[static_cast<std::size_t>(index)].mParamId))
                ApplyValue(*controller, value, position);
        }
        const std::size_t read = std::min(values->size(), mCollected.size());
        for (std::size_t i = read; i < mCollected.size(); ++i)
        {
            IParameterController* controller = FindOwnController(mCollected[i].mParamId);
            if (controller != nullptr && !controller->IsDataParameter())
                controller->SetValueFromGui(true, controller->GetDefaultValue());
        }
        mCollected.clear();
        SetTargetPresetName(targetIndex, presetName);
    }
    // Reached only when the load went through, so after a failure LoadRelative still counts from
    // the last preset that loaded.
    mCurrentTarget = targetIndex;
    mCurrentPreset = presetIndex;
    return true;
}

// The branches must match those of EncodeValue, since the text does not say which kind of value it
// holds. The position is the value's place in the file and serves only the log message.
void LocalPresetManager::ApplyValue(IParameterController& controller, const std::string& value, std::size_t position)
{
    if (!controller.IsDataParameter())
    {
        controller.SetValueFromGui(true, PanelPresetFile::DecodeFloat(value));
        return;
    }
    // Path parameters are data parameters too, so they are tested before the general data case. A
    // path is sent with its own length, a data block with the size the controller asks for.
    if (controller.IsPathParam())
    {
        const std::string path = PanelPresetFile::DecodePath(value, mOptions.mPathBase);
        controller.SetDataValueFromGui(path.data(), static_cast<std::uint32_t>(path.size()), true);
        return;
    }
    const auto block = PanelPresetFile::DecodeData(value, controller.GetDataSize());
    if (!block)
    {
        // Half a block would be a value nobody saved: the parameter keeps its own.
        LogFailure("LoadPreset", " Error while reading preset (bad data for param index " + std::to_string(position) +
                                   " - name " + controller.GetName() + ")");
        return;
    }
    controller.SetDataValueFromGui(block->data(), static_cast<std::uint32_t>(block->size()), true);
}

void LocalPresetManager::LoadRelative(std::int64_t step)
{
    const auto count = static_cast<std::int64_t>(GetPresetCount());
    if (count == 0)
    {
        if (step < 0)
            LoadPreset(std::numeric_limits<std::size_t>::max(), mCurrentTarget);
        return;
    }
    // Wraps at both ends. With 5 presets, a step of -1 from 0 gives (-1 % 5 + 5) % 5 = 4, and +1
    // from 4 gives 0. The inner addition is needed because % keeps the sign of a negative left
    // side. The result is also in range when the lists have shrunk below mCurrentPreset.
    const std::int64_t next = ((static_cast<std::int64_t>(mCurrentPreset) + step) % count + count) % count;
    LoadPreset(static_cast<std::size_t>(next), mCurrentTarget);
}

// Counterpart of ApplyValue: a change to the encoding of one kind of parameter has to be made in
// both.
std::string LocalPresetManager::EncodeValue(IParameterController& controller) const
{
    if (!controller.IsDataParameter())
        return PanelPresetFile::EncodeFloat(controller.GetValue());
    if (controller.IsPathParam())
        return PanelPresetFile::EncodePath(controller.GetDataText(), mOptions.mPathBase);
    const auto data = controller.GetDataValue();
    return PanelPresetFile::EncodeData(data.mData, data.mSize);
}

// Readable form of a value for verbose saves: the name of the current choice for a discrete
// parameter, otherwise its plain value. LoadInto does not use it, so an index without a name can
// simply give an empty text.
std::string LocalPresetManager::MappedValue(IParameterController& controller) const
{
    if (controller.IsDiscrete())
    {
        const auto& names = controller.GetValueNames();
        const int index = controller.GetDiscreteIndex();
        return index >= 0 && static_cast<std::size_t>(index) < names.size() ? names[static_cast<std::size_t>(index)]
                                                                           : std::string();
    }
    return PanelPresetFile::EncodeFloat(controller.GetPlainValue());
}

// Writes a user preset and returns false with the reason in mLastError. Without failIfExists, an
// existing preset of that name is replaced. The name is checked before anything on disk is
// touched.
bool LocalPresetManager::SavePreset(const std::string& name, std::size_t targetIndex, bool failIfExists)
{
    mLastError = kNoError;
    // The name becomes a file name: one that would leave the user folder is no name at all.
    if (!IsPlainFileName(name))
    {
        mLastError = kInvalidName;
        return false;
    }
    if (!InitParamIdsFromTarget(targetIndex))
    {
        // Replaces the kBadTarget set by InitParamIdsFromTarget, so a save with a wrong target
        // reports that the file could not be created.
        mLastError = kCannotCreate;
        return false;
    }
    // The folder may have been removed since the constructor made it. A filesystem error here is
    // thrown to the caller.
    fs::create_directories(GetUserFolder());
    const std::string path = (GetUserFolder() / (name + "." + mExtension)).string();
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is missing also counts as an
    // existing preset.
    if (failIfExists && fs::exists(fs::symlink_status(path, error)))
    {
        mCollected.clear();
        mLastError = kAlreadyExists;
        return false;
    }
    const bool written = WritePreset(path);
    mCollected.clear();
    if (!written)
        return false;
    // Only a written file changes the lists and the target's name; after a failed write both stay
    // as they were.
    RefreshPresetLists();
    SetTargetPresetName(targetIndex, name);
    return true;
}

// Expects mCollected to be filled by InitParamIdsFromTarget. The values are encoded before the
// document is built.
bool LocalPresetManager::WritePreset(const std::string& path)
{
    std::vector<PanelPresetFile::WrittenValue> values;
    for (std::size_t i = 0; i < mCollected.size(); ++i)
    {
        if (!mCollected[i].mWrite)
            continue;
        IParameterController* controller = FindOwnController(mCollected[i].mParamId);
        if (controller == nullptr)
            continue;
        // The index stored is the position in mCollected, not a running count. If entry 1 of 4 is
        // hidden, the file holds the indexes 0, 2 and 3, and LoadInto looks the parameters up by
        // those numbers.
        PanelPresetFile::WrittenValue value{i, EncodeValue(*controller), {}, {}};
        if (mOptions.mVerboseSave)
        {
            value.mParamName = controller->GetName();
            // Data and path parameters have no plain value to show, so their readable text stays
            // empty.
            if (!controller->IsDataParameter())
                value.mMappedValue = MappedValue(*controller);
        }
        values.push_back(std::move(value));
    }
    try
    {
        rapidxml::xml_document<> document;
        if (!PanelPresetFile::Build(document, values))
        {
            LogFailure("SavePreset", " Error on creating XML document.");
            mLastError = kCannotCreate;
            return false;
        }
        if (!SaveXmlFile(path, &document))
        {
            LogFailure("SavePreset", " Failed to save preset " + path);
            mLastError = kCannotCreate;
            return false;
        }
    }
    catch (const std::exception& e)
    {
        LogFailure("SavePreset", "[XML] Error on write preset file " + path + " : " + e.what());
        mLastError = kCannotWrite;
        return false;
    }
    return true;
}

// Whether a preset is protected is read from the file's own root node, not from the list it
// appears in.
bool LocalPresetManager::DeletePreset(std::size_t presetIndex)
{
    mLastError = kNoError;
    try
    {
        const std::string path = GetPresetPathFromIdx(presetIndex);
        if (path.empty())
            return false;
        rapidxml::xml_document<> document;
        std::string textBuffer;
        // A file that does not open is no factory preset: it may go like any user file.
        if (const auto* root = OpenPreset(path, document, textBuffer); root != nullptr && IsFactory(*root))
        {
            mLastError = kFactoryNotRemovable;
            return false;
        }
        // The path is the listed file itself: it is removed where it was found, never searched for
        // elsewhere under the same name.
        std::error_code error;
        // The error_code form returns false, without throwing, both when the removal fails and
        // when the file is already gone. The lists are then left unchanged.
        if (!fs::remove(path, error))
            return false;
        RefreshPresetLists();
        return true;
    }
    catch (const std::exception& e)
    {
        LogFailure("DeletePreset", std::string(" ") + e.what());
        return false;
    }
}

// Follows changes of the preset name parameters made elsewhere, takes the new text over as the
// target's name and passes it on to the handlers.
void LocalPresetManager::OnParamValueChanged(std::uint32_t paramId)
{
    // Targets without a name parameter hold kNoParam in mPresetNameParamIds, so searching for that
    // id would match one of them by mistake.
    if (paramId == kNoParam || mHandlers.empty())
        return;
    const auto found = std::find(mPresetNameParamIds.begin(), mPresetNameParamIds.end(), paramId);
    if (found == mPresetNameParamIds.end())
        return;
    // The position of the id is the target index, as the list has one entry per target. If two
    // targets share a parameter, the first one is reported.
    const auto target = static_cast<std::size_t>(found - mPresetNameParamIds.begin());
    IParameterController* controller = FindOwnController(paramId);
    if (controller == nullptr)
        return;
    mTargetPresetNames[target] = controller->GetDataText();
    for (GuiHandler* handler : mHandlers)
        handler->OnPresetNameChanged(target, mTargetPresetNames[target]);
}

} // namespace Norvane::JuceNorvaneLib::Actions
