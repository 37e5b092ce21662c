/*
 * Keeps a group of parameters moving together with one chosen master. Create builds the parameter
 * ids from the XML node, and SetLinkStatus, reached through a slot, picks the master and the
 * linked members. OnMasterChanged, reached through a second slot, computes a new value for each
 * linked member and either writes it or emits it. Both slots and OnParamValueChanged share
 * mMasterValue and mLinkedOffsets, where an offset is the master's value minus the member's.
 */
#include "Actions/LinkedComponentParamDispatcher.h"

#include "CException.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "xml_tools.h"

#include <algorithm>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

namespace {

const char* RawAttribute(const rapidxml::xml_node<>& node, std::string_view name)
{
    // Null means the attribute is absent; an empty one gives an empty string. The pointer refers
    // to the XML document's text, so it must not outlive the document.
    const auto* attribute = FindXmlAttribute(&node, name);
    return attribute == nullptr ? nullptr : attribute->value();
}

const char* RequiredRawAttribute(const rapidxml::xml_node<>& node, const char* name, int line)
{
    const char* value = RawAttribute(node, name);
    if (value == nullptr)
        throw CException(std::string("[LINKED COMPONENT PARAM DISPATCHER] Missing attribute ") + name, "Create", line);
    return value;
}

bool IsOne(const char* text)
{
    // Text that is not a number counts as 0, so "true" does not switch an option on.
    return text != nullptr && std::atoi(text) == 1;
}

} // namespace

LinkedComponentParamDispatcher::LinkedComponentParamDispatcher(const std::string& name,
                                                               DUI::IParameterControllerGenerator* generator,
                                                               const std::vector<std::uint32_t>& paramIds,
                                                               Options options)
    : ISmartComponentListener(name), IViewControlled(generator, paramIds, nullptr), mOptions(options)
{
    RegisterSignal("lcpd_updateparam", DUI::SignatureOf<void(int, float)>, &mUpdateParam);
    RegisterSlot("LinkedComponentParamDispatcherStatus", DUI::SignatureOf<void(int, int)>,
                 std::function<void(int, int)>([this](int index, int status) { SetLinkStatus(index, status); }));
    RegisterSlot("lcpdParamChanged", DUI::SignatureOf<void(int, float)>,
                 std::function<void(int, float)>([this](int id, float value) { OnMasterChanged(id, value); }));
}

LinkedComponentParamDispatcher::~LinkedComponentParamDispatcher()
{
    // The slots capture this, so they are disconnected while the members they use still exist.
    DisconnectIncoming();
}

std::unique_ptr<LinkedComponentParamDispatcher> LinkedComponentParamDispatcher::Create(const rapidxml::xml_node<>& node,
                                                                                       const std::string& name,
                                                                                       DUI::SShared& shared)
{
    Options options;
    const char* mode = RawAttribute(node, "update-mode");
    // Only the exact text "signal" selects Signal; a missing or different value means Write.
    options.mUpdateMode = mode != nullptr && std::string_view(mode) == "signal" ? UpdateMode::Signal : UpdateMode::Write;
    const std::string prefix = RequiredRawAttribute(node, "param_prefix", 135);
    const int count = std::atoi(RequiredRawAttribute(node, "params_count", 140));
    const char* suffix = RawAttribute(node, "param_suffix");
    options.mAbsoluteLink = IsOne(RawAttribute(node, "absolute_link"));
    options.mKeepDifference = IsOne(RawAttribute(node, "keep_diff"));

    std::vector<std::uint32_t> ids;
    // Numbering starts at 1: prefix "gain", count 2 and suffix "_x" give "gain1_x" and "gain2_x".
    // A count of 0 or one that is not a number leaves the list empty.
    for (int i = 1; i <= count; ++i)
    {
        bool internal = false;
        const std::string paramName = prefix + std::to_string(i) + (suffix == nullptr ? "" : suffix);
        // Without a resolver the member still takes its place in the list as kNoParam, which
        // SetLinkStatus ignores.
        ids.push_back(shared.mParamIdResolver ? shared.mParamIdResolver({}, paramName, internal) : kNoParam);
    }
    DUI::IParameterControllerGenerator* generator = ids.empty() ? nullptr : shared.mControllerGenerator;
    return std::make_unique<LinkedComponentParamDispatcher>(name, generator, ids, options);
}

float LinkedComponentParamDispatcher::ValueOf(int paramId)
{
    // The id must have a controller, since the result is dereferenced directly.
    return GetParameterController(paramId)->GetValue();
}

// An index outside the family would otherwise act on id -1, which the binding reads as "the
// current parameter": the position error is logged and nothing changes.
void LinkedComponentParamDispatcher::SetLinkStatus(int index, int status)
{
    if (status != 0 && status != 1 && status != 3)
        return;
    const std::uint32_t id = GetParamIdFromIdx(index);
    if (id == kNoParam)
        return;
    const int key = static_cast<int>(id);
    // Unlinking the current master changes nothing: it has no offset entry and stays master.
    if (status == 0)
        mLinkedOffsets.erase(key);
    else if (status == 1)
        mLinkedOffsets.try_emplace(key, mMasterValue - ValueOf(key));
    else
    {
        // The new master leaves the linked set so that it is not driven by its own changes. The
        // former master is not linked in its place; that takes a status 1.
        mMasterId = key;
        mMasterValue = ValueOf(key);
        mLinkedOffsets.erase(key);
    }
}

void LinkedComponentParamDispatcher::OnMasterChanged(int paramId, float value)
{
    // Before any master the id -1 would match the "no master" mark and move the last master value
    // that the offsets of early members are taken from.
    if (mMasterId == kNoMaster || paramId != mMasterId)
        return;
    const float old = mMasterValue;
    // Stored before the members are written, because OnParamValueChanged measures their offsets
    // against it during those writes.
    mMasterValue = value;
    // -1 marks a master value not yet known, and the step is then 0 rather than a jump from -1.
    const float delta = old == -1.0f ? 0.0f : value - old;
    // A write below reports back through OnParamValueChanged, which edits offsets but never the key
    // set; the snapshot keeps the walk independent of that anyway.
    const std::vector<std::pair<int, float>> linked(mLinkedOffsets.begin(), mLinkedOffsets.end());
    for (const auto& [id, offset] : linked)
    {
        const float current = ValueOf(id);
        // Master from 0.5 to 0.75, member at 0.25 with offset 0.25: an absolute link gives 0.75, a
        // kept difference 0.75 - 0.25 = 0.5, and otherwise the step gives 0.25 + 0.25 = 0.5. The
        // absolute link wins if both options are set.
        float target = mOptions.mAbsoluteLink ? value : mOptions.mKeepDifference ? mMasterValue - offset
                                                                                   : current + delta;
        target = std::clamp(target, 0.0f, 1.0f);
        // Skips members already at their target, and also a NaN target, which compares false both
        // ways.
        if (!(target < current) && !(target > current))
            continue;
        // In Signal mode the member is not written here; its value changes only if a receiver acts
        // on the signal.
        if (mOptions.mUpdateMode == UpdateMode::Signal)
            mUpdateParam(id, target);
        else
            SetParamValueById(id, false, target);
    }
}

void LinkedComponentParamDispatcher::OnParamValueChanged(std::uint32_t paramId)
{
    // A linked member moved on its own gets a new offset: at 0.25 under a master of 0.75 it
    // becomes 0.5, the difference later kept. Ids that are not linked are ignored.
    const auto found = mLinkedOffsets.find(static_cast<int>(paramId));
    if (found != mLinkedOffsets.end())
        found->second = mMasterValue - ValueOf(found->first);
}

} // namespace Norvane::JuceNorvaneLib::Actions
