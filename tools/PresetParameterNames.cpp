/*
 * Reads the instrument's description and answers under which code name a preset stores a
 * parameter. Read loads the description, has the constructor copy the names into two maps, then
 * destroys the two singletons; from there CodeNameOf works from the maps alone. Both report a
 * failure through a string argument, beside an empty result.
 */
#include "PresetParameterNames.h"

#include "Instruments/InstrumentTable.h"
#include "NorvaneProcessor/ContentLoader.h"
#include "NorvaneProcessor/ProcessorDescriptors.h"
#include "Params/InstrumentParamDescArray.h"

#include <filesystem>

namespace Norvane::Tools {

namespace {

constexpr WrapperLib::InstrumentId kInstrument = static_cast<WrapperLib::InstrumentId>(JuceNorvaneLib::ThisInstrumentId);

// What a preset load applies: a float value the description marks as saved in presets.
bool KeptByPresets(const WrapperLib::ParameterDescriptor& descriptor)
{
    return descriptor.HasFlag(WrapperLib::ParamFlags::SavedInPreset) &&
           !descriptor.HasFlag(WrapperLib::ParamFlags::IgnoreOnLoad) && descriptor.mDefaultValue.IsFloat();
}

} // namespace

std::optional<PresetParameterNames> PresetParameterNames::Read(const std::string& descriptionPath, std::string& error)
{
    std::error_code missing;
    // The error_code overload answers false instead of throwing when the path cannot be examined;
    // a folder is refused here too.
    if (!std::filesystem::is_regular_file(descriptionPath, missing))
    {
        error = "the instrument's description " + descriptionPath + " is not there";
        return std::nullopt;
    }
    WrapperLib::ContentLoader loader(kInstrument, true, {});
    loader.SetFilePath(descriptionPath);
    // The descriptors are looked up only after a load that succeeded, so one null check covers a
    // failed load and a missing entry.
    const WrapperLib::ParameterDescriptors* descriptors =
        loader.ReadContent({}) == MultiThreadLoader::Loaded ? WrapperLib::FindParameterDescriptors(kInstrument) : nullptr;
    if (descriptors == nullptr)
    {
        error = "the instrument's description " + descriptionPath + " does not read";
        return std::nullopt;
    }
    // The order matters: the maps take their own copies of the names while the descriptors are
    // still there, and the singletons go afterwards.
    PresetParameterNames names(*descriptors);
    CSingleton<WrapperLib::InstrumentParamDescArray>::DestroyInstance();
    CSingleton<WrapperLib::ProcessorDescriptors>::DestroyInstance();
    return names;
}

PresetParameterNames::PresetParameterNames(const WrapperLib::ParameterDescriptors& descriptors)
{
    for (WrapperLib::ParamId index = 0; index < descriptors.GetNbVstParams(); ++index)
    {
        const WrapperLib::ParameterDescriptor& descriptor = descriptors.GetDescriptor(index);
        // Parameters that presets do not keep are entered too, as false, so that CodeNameOf can
        // tell them from unknown names.
        mKept[descriptor.name] = KeptByPresets(descriptor);
        if (!KeptByPresets(descriptor) || descriptor.display_name.empty() || descriptor.display_name == descriptor.name)
            continue;
        // emplace leaves an existing entry alone, so a second parameter with the same display name
        // is noticed here, and clearing the code name marks the name as ambiguous. A third one
        // finds it cleared and changes nothing.
        const auto [shown, added] = mByDisplayName.emplace(descriptor.display_name, descriptor.name);
        if (!added)
            shown->second.clear();
    }
    // Internal parameters are addressed with kInternalParamBit set in the index. Their display
    // names are not entered, so they are found by code name only.
    for (WrapperLib::ParamId index = 0; index < descriptors.GetNbInternalParams(); ++index)
    {
        const WrapperLib::ParameterDescriptor& descriptor = descriptors.GetDescriptor(index | WrapperLib::kInternalParamBit);
        mKept[descriptor.name] = KeptByPresets(descriptor);
    }
}

std::string PresetParameterNames::CodeNameOf(const std::string& name, std::string& refusal) const
{
    // Code names are tried first: a text that is one parameter's code name and another's display
    // name means the former.
    if (const auto code = mKept.find(name); code != mKept.end())
    {
        if (code->second)
            return name;
        refusal = "a preset does not keep " + name + ": its value is not saved with presets, and a load passes it by";
        return {};
    }
    if (const auto shown = mByDisplayName.find(name); shown != mByDisplayName.end())
    {
        // An ambiguous display name holds an empty code name, so the return below hands back the
        // empty result that goes with the refusal.
        if (shown->second.empty())
            refusal = "several parameters show the name " + name + ": give the code name";
        return shown->second;
    }
    refusal = "the instrument has no parameter " + name;
    return {};
}

} // namespace Norvane::Tools
