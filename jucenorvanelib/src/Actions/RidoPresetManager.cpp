/*
 * Loads and saves parameter values as preset files in XML. Create reads the keys and their
 * conditions from the description; after that a load request comes from a slot or from the load
 * parameter, passes through Load, which may record an undo step, and reaches LoadInternal, which
 * hands each key and text to ReadAndNotifyValue. Saving goes the other way through ValueToString,
 * so the two conversions must stay inverse. mLastLoadedPath links loads, undo steps and the
 * "dont-reload" test, and the preset-loading parameter, if one is named, is held at 1 while values
 * are applied.
 */
#include "Actions/RidoPresetManager.h"

#include "Actions/UndoRecordingPause.h"
#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/IMessagePopup.h"
#include "Dialogs/MessagePopup.h"
#include "Preset/IUndoSystem.h"
#include "Resources.h"
#include "Widgets/SliderValues.h"
#include "XMLUtils.h"
#include "stlutils/Base64.h"
#include "stlutils/StringUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <set>

namespace Norvane::JuceNorvaneLib::Actions {

using DeclarativeUI::IParameterController;
using DeclarativeUI::SignatureOf;
namespace SliderValues = Widgets::SliderValues;

namespace {

constexpr const char* kCategory = "RidoPresetManager";
// Limit in bytes for the text given to a path parameter, folder included.
constexpr std::size_t kMaxPathBytes = 256;

std::string SixDecimals(float value)
{
    char text[64];
    // Fixed notation, never an exponent: 0.5 gives "0.500000". The longest float needs 47
    // characters, so the 64 bytes suffice.
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
    return text;
}

std::string RequiredText(const rapidxml::xml_node<>& node, const char* name, DeclarativeUI::SShared& shared)
{
    // Checked before it is read, because the read has an empty default and would hide a missing
    // attribute.
    XMLUtils::CheckRequiredAttribute(FindXmlAttribute(&node, name), __FILE__, __LINE__, name);
    return XMLUtils::GetStringAttribute(shared, name, &node, nullptr, "");
}

std::string ItemText(const IParameterController& controller)
{
    const auto& names = controller.GetValueNames();
    const int index = controller.GetDiscreteIndex();
    // An index outside the names gives an empty text; ConditionValues keeps no empty value, so
    // such a state matches no condition.
    return index >= 0 && static_cast<std::size_t>(index) < names.size() ? names[static_cast<std::size_t>(index)]
                                                                       : std::string();
}

// The values of a condition: "value", "value2", ... or, without "value", "value1", "value2", ...;
// the first absent or empty one ends the list.
std::vector<std::string> ConditionValues(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    std::vector<std::string> values;
    const bool plain = FindXmlAttribute(&node, "value") != nullptr;
    for (int k = 1;; ++k)
    {
        // With "value" present the names run "value", "value2", "value3" and "value1" is not read.
        // A gap ends the list: "value" and "value3" give one value.
        const std::string name = (plain && k == 1) ? std::string("value") : "value" + std::to_string(k);
        if (FindXmlAttribute(&node, name) == nullptr)
            break;
        std::string value = XMLUtils::GetStringAttribute(shared, name, &node, nullptr, "");
        if (value.empty())
            break;
        values.push_back(std::move(value));
    }
    return values;
}

// The last component of the path without its extension ("." and ".." stay as they are).
std::string StemOf(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    if (name == "." || name == "..")
        return name;
    // Only the last extension goes: "Pads/Warm.v2.xml" gives "Warm.v2".
    return std::filesystem::path(name).stem().string();
}

// The preset-loading parameter at 1 for the scope and at 0 again however it ends.
class PresetLoadingScope
{
public:
    explicit PresetLoadingScope(std::function<void(float)> set) : mSet(std::move(set)) { mSet(1.0f); }
    ~PresetLoadingScope() { mSet(0.0f); }
    // A copy would set the parameter back to 0 at its own end, possibly before the load is over.
    PresetLoadingScope(const PresetLoadingScope&) = delete;
    PresetLoadingScope& operator=(const PresetLoadingScope&) = delete;

private:
    std::function<void(float)> mSet;
};

// Reads the "param", "condition" tree of the action into the param list.
class ParamReader
{
public:
    ParamReader(const std::string& name, DeclarativeUI::SShared& shared, const ChildWalk& walk)
        : mName(name), mShared(shared), mWalk(walk)
    {
    }

    std::vector<RidoPresetManager::RidoPresetParam> Read(const rapidxml::xml_node<>& node)
    {
        Visit(node);
        return std::move(mParams);
    }

private:
    void Visit(const rapidxml::xml_node<>& node)
    {
        WalkChildren(mWalk, node, [this](const rapidxml::xml_node<>& child) {
            const std::string_view element(child.name(), child.name_size());
            if (element == "param")
                AddParam(child);
            else if (element == "condition")
                AddCondition(child);
        });
    }

    void AddParam(const rapidxml::xml_node<>& child)
    {
        std::string key = RequiredText(child, "key", mShared);
        const std::string paramName = RequiredText(child, "name", mShared);
        // Keys are unique across the whole tree, even under conditions that exclude each other, as
        // FindParam looks a value up by key alone.
        if (!mKeys.insert(key).second)
            throw CException("[RidoPresetManager] Key: " + key + " already found. [" + mName + "]", __FILE__, __LINE__);
        bool internal = false;
        // The param takes a copy of the conditions open at this point, so it depends on every
        // condition element around it.
        mParams.push_back({std::move(key), DeclarativeUI::ResolveParamId(mName, mShared, paramName, internal), mConditions});
    }

    void AddCondition(const rapidxml::xml_node<>& child)
    {
        const std::string paramName = RequiredText(child, "param", mShared);
        bool internal = false;
        RidoPresetManager::SaveCondition condition{DeclarativeUI::ResolveParamId(mName, mShared, paramName, internal),
                                                   ConditionValues(child, mShared)};
        if (condition.mValues.empty())
            throw CException("[RidoPresetManager] Condition values are undefined. Make sure to define them as "
                             "value=\"MyFirstValue\" (or value1=\"MyFirstValue\") value2=\"MySecondValue\" etc.",
                             __FILE__, __LINE__);
        CheckCondition(condition, paramName);
        // mConditions is a stack of the open elements: pushed for the children and popped after
        // them, so that siblings further on are unaffected. A param inside B, itself inside A,
        // gets both, A first.
        mConditions.push_back(std::move(condition));
        Visit(child);
        mConditions.pop_back();
    }

    void CheckCondition(const RidoPresetManager::SaveCondition& condition, const std::string& paramName)
    {
        // Without a generator no controller can be asked for the items, so the names go unchecked.
        if (mShared.mControllerGenerator == nullptr)
            return;
        const auto controller = mShared.mControllerGenerator->CreateParameterController(condition.mParamId, nullptr, nullptr);
        if (controller == nullptr || !controller->IsDiscrete())
            throw CException("[RidoPresetManager] Condition parameter must be discrete: " + paramName + " [" + mName + "]",
                             __FILE__, __LINE__);
        const auto& items = controller->GetValueNames();
        // A misspelt value would never match and would silently leave its params out of saved
        // files, so it is refused here.
        for (const std::string& value : condition.mValues)
            if (std::find(items.begin(), items.end(), value) == items.end())
                throw CException("[RidoPresetManager] Condition value " + value + " not valid for parameter "
                                     + paramName + " [" + mName + "]",
                                 __FILE__, __LINE__);
    }

    const std::string& mName;
    DeclarativeUI::SShared& mShared;
    const ChildWalk& mWalk;
    std::vector<RidoPresetManager::SaveCondition> mConditions;
    std::vector<RidoPresetManager::RidoPresetParam> mParams;
    std::set<std::string> mKeys;
};

// Lists the parameters the base class must create controllers for, condition parameters included,
// as Controller looks them up later.
std::vector<std::uint32_t> BoundIds(const RidoPresetManager::Setup& setup)
{
    std::vector<std::uint32_t> ids;
    for (const std::uint32_t id : {setup.mLoadParamId, setup.mPresetLoadingParamId})
        if (id != DeclarativeUI::IViewControlled::kNoParam)
            ids.push_back(id);
    for (const auto& param : setup.mParams)
    {
        ids.push_back(param.mParamId);
        for (const auto& condition : param.mConditions)
            ids.push_back(condition.mParamId);
    }
    std::sort(ids.begin(), ids.end());
    // unique drops neighbours only, hence the sort: 7, 3, 7 becomes 3, 7, 7 and then 3, 7.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

} // namespace

std::unique_ptr<RidoPresetManager> RidoPresetManager::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                             DeclarativeUI::SShared& shared, const ChildWalk& walk,
                                                             Setup setup)
{
    const auto idOf = [&](const char* attribute) {
        if (FindXmlAttribute(&node, attribute) == nullptr)
            return kNoParam;
        bool internal = false;
        return DeclarativeUI::ResolveParamId(name, shared, XMLUtils::GetStringAttribute(shared, attribute, &node, nullptr, ""),
                                             internal);
    };
    setup.mLoadParamId = idOf("load");
    setup.mPresetLoadingParamId = idOf("preset-loading");
    setup.mParams = ParamReader(name, shared, walk).Read(node);
    const auto flag = [&](std::string_view attribute, bool defaultValue) {
        return XMLUtils::GetBoolAttributeValue(attribute, &node, nullptr, defaultValue, shared.mVariables);
    };
    setup.mDontReload = flag("dont-reload", false);
    setup.mUndoRedoTransaction = flag("undo-redo-transaction", false);
    setup.mReversedUndo = flag("reversed-undo", true);
    if (setup.mRoot == nullptr)
        setup.mRoot = shared.mRootComponent;
    return std::make_unique<RidoPresetManager>(name, shared.mControllerGenerator, std::move(setup));
}

// BoundIds reads setup.mParams while it is still full: bases are initialised before members, and
// the move into mParams comes later.
RidoPresetManager::RidoPresetManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                     Setup setup)
    : IViewControlled(generator, BoundIds(setup), nullptr), ISmartComponentListener(name),
      mLoadParamId(setup.mLoadParamId), mPresetLoadingParamId(setup.mPresetLoadingParamId),
      mParams(std::move(setup.mParams)), mResourcesFolder(CSingleton<Resources>::GetInstance().GetResourcesFolder()),
      mSamplesFolder(std::move(setup.mSamplesFolder)), mInstrumentVersion(std::move(setup.mInstrumentVersion)),
      mDontReload(setup.mDontReload), mUndoRedoTransaction(setup.mUndoRedoTransaction),
      mReversedUndo(setup.mReversedUndo), mRoot(setup.mRoot), mUndo(std::move(setup.mUndo)),
      mIsLoadingPreset(std::move(setup.mIsLoadingPreset))
{
    if (mLoadParamId != kNoParam && !Controller(mLoadParamId).IsDataParameter())
        throw CException("[RidoPresetManager] Load param should be a data representing a file path. [" + name + "]",
                         __FILE__, __LINE__);
    const auto slot = [this](const char* slotName, std::function<void(const std::string&)> work) {
        RegisterSlot(slotName, SignatureOf<void(const std::string&)>,
                     std::function<void(const std::string&)>([slotName, work](const std::string& path) {
                         // slotName is captured as a pointer, which holds because the names passed
                         // below are string literals.
                         DeclarativeUI::GuiBorder::Run(slotName, [&] { work(path); });
                     }));
    };
    slot("LoadPreset", [this](const std::string& path) { Load(path, LoadMode::Plain); });
    slot("LoadPresetFromSampleFolder", [this](const std::string& path) { Load(path, LoadMode::SampleFolder); });
    slot("LoadPresetFromResourcesFolder", [this](const std::string& path) { Load(path, LoadMode::ResourcesFolder); });
    slot("SavePreset", [this](const std::string& path) { SaveInternal(path); });
}

RidoPresetManager::~RidoPresetManager()
{
    // The slots capture this, so nothing may call in once the members start to go.
    DisconnectIncoming();
}

IParameterController& RidoPresetManager::Controller(std::uint32_t paramId)
{
    return *GetParameterController(static_cast<int>(paramId));
}

void RidoPresetManager::SetPresetLoading(float value)
{
    if (mPresetLoadingParamId != kNoParam)
        Controller(mPresetLoadingParamId).SetValueFromGui(false, value);
}

void RidoPresetManager::OnParamValueChanged(std::uint32_t paramId)
{
    // The other bound parameters report here as well and are ignored. The second test covers a
    // manager without a load parameter.
    if (paramId != mLoadParamId || mLoadParamId == kNoParam)
        return;
    DeclarativeUI::GuiBorder::Run("RidoPresetManager", [&] {
        const std::string path = Controller(mLoadParamId).GetDataText();
        // While the callback reports a load in progress, only the path is noted and the file is
        // not read. A later request for it can then be skipped by "dont-reload".
        if (mIsLoadingPreset && mIsLoadingPreset())
            mLastLoadedPath = path;
        else
            Load(path, LoadMode::Plain);
    });
}

void RidoPresetManager::Load(const std::string& path, LoadMode mode)
{
    if (path.empty())
        return;
    std::string fullPath = path;
    // The samples folder is prefixed as it stands, so it has to bring its own separator; the
    // resources folder gets one here.
    if (mode == LoadMode::SampleFolder)
        fullPath = mSamplesFolder + path;
    else if (mode == LoadMode::ResourcesFolder)
        fullPath = mResourcesFolder + "/" + path;
    IUndoSystem* undo = mUndo ? mUndo() : nullptr;
    // A load that is skipped applies nothing, so it is no step of the history either.
    const bool skipped = mDontReload && fullPath == mLastLoadedPath;
    if (undo == nullptr || !mUndoRedoTransaction || skipped)
    {
        LoadInternal(fullPath);
        return;
    }
    // The old values are taken before the load, as text in the file's own form, so that undo can
    // use the reader of the files. Params whose conditions do not hold now are left out.
    std::vector<std::pair<std::string, std::string>> captured;
    for (const RidoPresetParam& param : mParams)
        if (AreConditionsFulfilled(param.mConditions))
            captured.emplace_back(param.mKey, ValueToString(param.mParamId));
    // Undo then restores the last param first: A, B, C come back as C, B, A.
    if (mReversedUndo)
        std::reverse(captured.begin(), captured.end());
    // The history outlives the editor: a step whose manager is gone does nothing.
    const std::weak_ptr<const int> alive = mLifetime;
    // The undo gives back the file that was loaded before as well: else, with "dont-reload", the
    // redo and the next request for this file would both be skipped.
    undo->AddLambdaChange(
        [this, alive, fullPath] {
            if (alive.expired())
                return false;
            // Redo reads the file again, so it gives the content the file has by then.
            LoadInternal(fullPath);
            return true;
        },
        [this, alive, captured, previousPath = mLastLoadedPath] {
            if (alive.expired())
                return false;
            RestoreValues(captured);
            // previousPath was copied when the step was made, before the load below overwrote
            // mLastLoadedPath.
            mLastLoadedPath = previousPath;
            return true;
        },
        "Load " + StemOf(fullPath));
    // Opened after the step is added and held until the return, so it spans the whole load.
    const UndoRecordingPause pause(undo);
    LoadInternal(fullPath);
}

bool RidoPresetManager::AreConditionsFulfilled(const std::vector<SaveCondition>& conditions)
{
    // Every condition must hold, each by one of its values: one accepting A or B and one accepting
    // On pass together for B with On. An empty list passes.
    for (const SaveCondition& condition : conditions)
    {
        const std::string shown = ItemText(Controller(condition.mParamId));
        if (std::find(condition.mValues.begin(), condition.mValues.end(), shown) == condition.mValues.end())
            return false;
    }
    return true;
}

RidoPresetManager::FileError RidoPresetManager::LoadInternal(const std::string& fullPath)
{
    FileError result = NoError;
    {
        // Opens before the skip test, so even a skipped load takes the parameter to 1 and back to
        // 0.
        const PresetLoadingScope loading([this](float v) { SetPresetLoading(v); });
        if (fullPath == mLastLoadedPath && mDontReload)
            return NoError;
        // Noted before the file is read: it is the last path asked for, whether or not the file
        // opens.
        mLastLoadedPath = fullPath;
        rapidxml::xml_document<> document;
        // rapidxml nodes point into the text they were parsed from, so text must live and stay
        // unchanged while root is used.
        std::string text;
        const rapidxml::xml_node<>* root = nullptr;
        try
        {
            if (ParseXmlFile(fullPath, document, text, false))
                root = FindXmlChildElement(&document, "rootnode");
        }
        catch (const std::exception&)
        {
            // A parse failure, an unreadable file and a missing "rootnode" all end as a null root
            // and are reported alike.
            root = nullptr;
        }
        if (root == nullptr)
            result = FileNotOpened;
        else
        {
            // Runs once the root is known, so an unreadable file leaves the values alone. Params
            // the file lacks end at their default; those without a default keep their value.
            if (mResetBeforeLoad)
                for (const RidoPresetParam& param : mParams)
                {
                    IParameterController& controller = Controller(param.mParamId);
                    if (!controller.HasDefaultValue())
                        continue;
                    if (controller.IsDataParameter())
                        controller.SetDataValueFromGui(nullptr, 0, false);
                    else
                        controller.SetValueFromGui(false, controller.GetDefaultValue());
                }
            // A file's "param" elements are read as they stand: the manager writes no loops,
            // conditions or templates, and a file from elsewhere is data, not a description.
            for (const auto* child = root->first_node("param"); child != nullptr; child = child->next_sibling("param"))
            {
                const auto* key = FindXmlAttribute(child, "key");
                const auto* value = FindXmlAttribute(child, "value");
                result = key == nullptr || value == nullptr
                             ? ContentCorrupted
                             : ReadAndNotifyValue(std::string(key->value(), key->value_size()),
                                                  std::string(value->value(), value->value_size()));
            }
        }
        if (result != NoError)
            ShowError(result, fullPath);
    }
    return result;
}

const RidoPresetManager::RidoPresetParam* RidoPresetManager::FindParam(const std::string& key) const
{
    const auto found =
        std::find_if(mParams.begin(), mParams.end(), [&](const RidoPresetParam& p) { return p.mKey == key; });
    return found == mParams.end() ? nullptr : &*found;
}

RidoPresetManager::FileError RidoPresetManager::ReadAndNotifyValue(const std::string& key, const std::string& value)
{
    const RidoPresetParam* param = FindParam(key);
    // An unknown key is passed over without error, so a file may hold more than this manager
    // knows.
    if (param == nullptr)
        return NoError;
    IParameterController& controller = Controller(param->mParamId);
    // Tested before the general data case, because path parameters are data parameters too and
    // hold plain text, not Base64.
    if (controller.IsDataParameter() && controller.IsPathParam())
    {
        std::string path = value;
        std::replace(path.begin(), path.end(), '\\', '/');
        // An empty path stays empty instead of becoming the folder.
        if (!path.empty())
            path = mSamplesFolder + path;
        // The minimum keeps resize from padding a short path with zeros; a longer one is cut after
        // 256 bytes.
        path.resize(std::min(path.size(), kMaxPathBytes));
        controller.SetDataValueFromGui(path.data(), static_cast<std::uint32_t>(path.size()), false);
        return NoError;
    }
    if (controller.IsDataParameter())
    {
        std::vector<std::uint8_t> bytes;
        if (!stlutils::DecodeBase64(value, bytes))
        {
            NORVANE_LOG(kCategory, CLog::Error, " cannot decode data for key ", key);
            return ContentCorrupted;
        }
        // Fits the data to the parameter's size: for size 8, five decoded bytes get three zeros
        // and ten lose two.
        bytes.resize(controller.GetDataSize(), 0);
        controller.SetDataValueFromGui(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false);
        return NoError;
    }
    if (controller.IsDiscrete())
    {
        const auto& items = controller.GetValueNames();
        const auto found = std::find(items.begin(), items.end(), value);
        const std::size_t n = items.size();
        const std::size_t i = found == items.end() ? 0 : static_cast<std::size_t>(found - items.begin());
        // Items are spread evenly over 0 to 1: the fourth of five gives 3 / 4 = 0.75. A text that
        // names no item selects the first, and a single item gives 0 without dividing by zero.
        controller.SetValueFromGui(false, n <= 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1));
        return NoError;
    }
    // strtof gives 0 for text it cannot read, which would pass for a real value.
    if (!stlutils::IsFloatNumber(value))
    {
        NORVANE_LOG(kCategory, CLog::Error, " cannot decode float value for key ", key);
        return ContentCorrupted;
    }
    const float number = std::strtof(value.c_str(), nullptr);
    // The file holds the mapped value; the controller expects its position, so the mapping is
    // inverted.
    controller.SetValueFromGui(false, SliderValues::PositionOfValue(controller.GetValueMapping(), number));
    return NoError;
}

void RidoPresetManager::RestoreValues(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    const PresetLoadingScope loading([this](float v) { SetPresetLoading(v); });
    for (const auto& [key, value] : pairs)
        if (const FileError result = ReadAndNotifyValue(key, value); result != NoError)
        {
            // The first failure ends the restore; values already given back stay.
            ShowError(result, {});
            break;
        }
}

std::string RidoPresetManager::ValueToString(std::uint32_t paramId)
{
    IParameterController& controller = Controller(paramId);
    if (controller.IsDataParameter())
    {
        if (controller.IsPathParam())
        {
            std::string path = controller.GetDataText();
            // Only the part below the samples folder is stored; ReadAndNotifyValue puts the folder
            // back, so a preset follows the folder: with "/s/" the path "/s/Kick.wav" is saved as
            // "Kick.wav".
            if (!mSamplesFolder.empty() && path.starts_with(mSamplesFolder))
                path.erase(0, mSamplesFolder.size());
            return path;
        }
        const auto data = controller.GetDataValue();
        const auto* bytes = static_cast<const std::uint8_t*>(data.mData);
        return bytes == nullptr ? std::string() : stlutils::EncodeBase64({bytes, data.mSize});
    }
    // Stored by name, so inserting items does not shift the saved choice.
    if (controller.IsDiscrete())
        return ItemText(controller);
    return SixDecimals(SliderValues::MappedValue(controller.GetValueMapping(), controller.GetValue()));
}

RidoPresetManager::FileError RidoPresetManager::SaveInternal(const std::string& path)
{
    rapidxml::xml_document<> document;
    rapidxml::xml_node<>* root = CreateXmlDocument(&document);
    if (root == nullptr)
    {
        NORVANE_LOG(kCategory, CLog::Error, " Error on creating XML document.");
        ShowError(ContentNotCreated, path);
        return ContentNotCreated;
    }
    AddXmlAttribute(&document, AddXmlNode(&document, "instrument_version", root), "value", mInstrumentVersion);
    for (const RidoPresetParam& param : mParams)
    {
        // Params with unmet conditions are absent from the file, so a later load does not touch
        // them unless it resets first.
        if (!AreConditionsFulfilled(param.mConditions))
            continue;
        rapidxml::xml_node<>* node = AddXmlNode(&document, "param", root);
        AddXmlAttribute(&document, node, "key", param.mKey);
        AddXmlAttribute(&document, node, "value", ValueToString(param.mParamId));
        IParameterController& controller = Controller(param.mParamId);
        // Written beside the value; LoadInternal does not read it back.
        if (!controller.IsDataParameter())
            AddXmlAttribute(&document, node, "normalized", SixDecimals(controller.GetValue()));
    }
    // The error_code forms report failure without throwing; a folder that cannot be made shows up
    // as a failed write below. A bare file name has no folder to make.
    std::error_code ignored;
    const auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty() && !std::filesystem::exists(folder, ignored))
        std::filesystem::create_directories(folder, ignored);
    if (!SaveXmlFile(path, &document))
    {
        NORVANE_LOG(kCategory, CLog::Error, " Failed to save preset ", path);
        ShowError(WriteFailed, path);
        return WriteFailed;
    }
    return NoError;
}

std::string RidoPresetManager::MessageOf(FileError code, const std::string& path)
{
    switch (code)
    {
    case FileNotOpened:
        return "An error occured when loading file " + path + ". File could not be opened.";
    case ContentCorrupted:
        return "An error occured when loading file " + path + ". File content is corrupted.";
    case ContentNotCreated:
        return "An error occured when saving file " + path + ". File content could not be created.";
    case WriteFailed:
        return "An error occured when saving file " + path + ". File could not be written on disk.";
    // Empty for NoError, which ShowError takes as nothing to show.
    default:
        return {};
    }
}

void RidoPresetManager::ShowError(FileError code, const std::string& path)
{
    const std::string message = MessageOf(code, path);
    if (message.empty())
        return;
    // Looked for at the first error and kept; until it is found, each error looks again. A child
    // of that name but another type gives null.
    if (mMessagePopup == nullptr && mRoot != nullptr)
        mMessagePopup = dynamic_cast<Dialogs::MessagePopup*>(mRoot->FindChild("MessagePopup", true, 1));
    // Without a popup the message is dropped; LoadInternal and SaveInternal still return the code.
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->Reset(Dialogs::MessageKind::Error);
    mMessagePopup->SetMessage(message);
    mMessagePopup->Show();
}

} // namespace Norvane::JuceNorvaneLib::Actions
