// The controller's NKS side: the host channel's binding to a VST3 host, the two NKS interfaces,
// the performance page and groups by display names, and the parameter metadata blob.

#include "VST3/BaseController.h"
#include "MidiMapping/MidiMapping.h"

#include "NKS/NKSAttributeRules.h"
#include "NKS/NKSInterfaces.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParameterDescriptor.h"

#include "CLog.h"

#include <exception>

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

constexpr const char* kPerformanceConfig = "Palmkeys 3";
constexpr std::int32_t kPerformanceControllers[] = {74, 71, 76, 77, 93, 18, 19, 16};
constexpr std::size_t kPerformanceSize = 8;

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// Host parameters the NKS lists leave out: the MIDI controller helpers and what no state keeps.
bool IsNksParameter(const ParameterDescriptor& descriptor)
{
    return descriptor.mHostFlags != HostFlags::MidiController &&
           descriptor.HasFlag(ParamFlags::SavedInState | ParamFlags::SavedInPreset);
}

} // namespace

bool BaseController::QueryNksInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, nks::INKS1Plugin::iid))
    {
        addRef();
        *obj = static_cast<nks::INKS1Plugin*>(&mNks1Face);
        return true;
    }
    if (FUnknownPrivate::iidEqual(iid, nks::INKSMetadataPlugin::iid))
    {
        addRef();
        *obj = static_cast<nks::INKSMetadataPlugin*>(&mNksMetadataFace);
        return true;
    }
    return false;
}

void BaseController::BindHostNks(FUnknown* context)
{
    if (mHostNksInterface != nullptr)
    {
        mHostNksInterface->release();
        mHostNksInterface = nullptr;
    }
    mNKSHostNotifier.SetHostInterface(nullptr);
    // Judged by the name this host gave now: none of the wrapper hosts offers the interface.
    const bool wrapped = mHostName == kVst2WrapperName || mHostName == kVst3AuWrapperName ||
                         mHostName == kStandaloneName || mHostName == kAaxWrapperName;
    if (wrapped || context == nullptr)
        return;
    nks::INKSHost* host = nullptr;
    if (context->queryInterface(nks::INKSHost::iid, reinterpret_cast<void**>(&host)) != kResultOk || host == nullptr)
        return;
    mHostNksInterface = host;
    mNKSHostNotifier.SetHostInterface(host);
}

std::vector<nks::NKSParameter> BaseController::GetNksPerformanceParameters() const
{
    // The performance layout, or the default configuration when no configuration has that name.
    JuceNorvaneLib::MidiConfigKey key{kPerformanceConfig, true};
    if (!mMidi->MidiConfigExists(key))
        key.factory = false;
    if (!mMidi->MidiConfigExists(key))
        key = JuceNorvaneLib::MidiConfigKey{mMidi->GetDefaultMidiConfigName(), mMidi->IsDefaultMidiConfigFactory()};
    const JuceNorvaneLib::MidiAssignmentConfig& config = mMidi->GetMidiConfig(key);

    std::vector<nks::NKSParameter> page;
    for (const std::int32_t controller : kPerformanceControllers)
    {
        if (page.size() == kPerformanceSize)
            break;
        const JuceNorvaneLib::MidiCCAssignment* entry = config.FindCC(controller, 0);
        if (!entry || entry->paramId == -1)
            continue;
        std::string name;
        if (const ParameterDescriptor* d = mParams.GetParamDescriptorById(static_cast<ParamId>(entry->paramId)))
            name = d->short_display_name.empty() ? d->display_name : d->short_display_name;
        page.push_back(nks::NKSParameter{entry->paramId, std::move(name)});
    }
    return page;
}

std::vector<nks::NKSGroup> BaseController::GetNksGroups() const
{
    const ParameterDescriptors* descriptors = FindParameterDescriptors(mParams.GetSlotInstrument(0, false));
    if (!descriptors)
        return {};
    const std::vector<ParameterGroup> groups =
        BuildParameterGroups(descriptors->GetNbVstParams(),
                             [this](ParamId id) { return mParams.GetParamDescriptorById(id); }, ParameterNameSource::DisplayName);
    std::vector<nks::NKSGroup> result;
    for (const ParameterGroup& group : groups)
    {
        nks::NKSGroup& target = result.emplace_back(nks::NKSGroup{group.mName, {}});
        for (const ParameterSection& section : group.mSections)
        {
            nks::NKSSection& entries = target.sections.emplace_back(nks::NKSSection{section.mName, {}});
            for (const auto& [id, name] : section.mEntries)
                entries.parameters.push_back(nks::NKSParameter{static_cast<std::int32_t>(id), name});
        }
    }
    return result;
}

nks::NKSMetadata BaseController::BuildNksMetadata() const
{
    nks::NKSMetadata metadata;
    nks::NKSSection& performance = metadata.performanceMode.emplace_back(nks::NKSSection{"Main", {}});
    for (nks::NKSParameter& parameter : GetNksPerformanceParameters())
    {
        Log().Log("parameters", CLog::Info, "[NKS] Performance: ", parameter.name);
        performance.parameters.push_back(std::move(parameter));
    }
    metadata.groups = GetNksGroups();
    for (nks::NKSGroup& group : metadata.groups)
        for (nks::NKSSection& section : group.sections)
            for (nks::NKSParameter& parameter : section.parameters)
            {
                parameter.name = nks::StripOnOff(parameter.name);
                Log().Log("parameters", CLog::Info, "[NKS] Group: ", group.name, " Section:", section.name,
                          " Parameter:", parameter.name);
            }
    const ParameterDescriptors* descriptors = FindParameterDescriptors(mParams.GetSlotInstrument(0, false));
    const std::size_t count = descriptors ? descriptors->GetNbVstParams() : 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const ParameterDescriptor* d = mParams.GetParamDescriptorById(static_cast<ParamId>(i));
        if (d == nullptr || !IsNksParameter(*d))
            continue;
        if (std::optional<nks::NKSParameterAttributes> attributes = nks::AttributesFor(*d))
            metadata.attributes.emplace(static_cast<std::int32_t>(i), std::move(*attributes));
    }
    return metadata;
}

tresult BaseController::WriteNksMetadata(IBStream* stream) const
{
    if (stream == nullptr)
        return kResultFalse;
    try
    {
        std::vector<std::uint8_t> blob;
        const nks::NKSValidationResult result = nks::metadata::Write(BuildNksMetadata(), blob);
        if (!result.IsValid())
        {
            Log().Log("parameters", CLog::Error, "[NKS] Failed to write");
            return kResultFalse;
        }
        int32 written = 0;
        // A stream that takes fewer bytes than the blob has not received the metadata.
        if (stream->write(blob.data(), static_cast<int32>(blob.size()), &written) != kResultOk ||
            written != static_cast<int32>(blob.size()))
        {
            Log().Log("parameters", CLog::Error, "[NKS] Failed to write");
            return kResultFalse;
        }
        return kResultOk;
    }
    catch (const std::exception& e)
    {
        Log().Log("parameters", CLog::Error, "[NKS] Failed to write: ", e.what());
    }
    catch (...)
    {
        Log().Log("parameters", CLog::Error, "[NKS] Failed to write");
    }
    return kResultFalse;
}

} // namespace Norvane::WrapperLib
