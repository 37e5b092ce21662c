/*
 * Turns one XML param element into a complete ParameterDescriptor. ReadParam collects the
 * attributes, forms the full name from the block's prefix and passes one ParamReadState through a
 * chain of steps that write into the same descriptor. Later steps read what earlier ones stored,
 * so the order is part of the logic: routing sets the processor target that the value-kind step
 * checks, and the knob mapping must exist before defaults are converted through it.
 * ExpandBlockIndices serves several steps by replacing block markers with numbers taken from the
 * full name.
 */
#include "CException.h"
#include "CLog.h"
#include "NorvaneProcessor/DescriptionXml.h"
#include "NorvaneProcessor/ParamReading.h"
#include "NorvaneProcessor/ProcessorDescriptors.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <string>

namespace Norvane::WrapperLib {

using A = ParamAttribute;

bool ParamReadState::Bool(ParamAttribute which) const
{
    return ParseXmlBool(Text(which), mFullName, ParamAttributes::NameOf(which));
}

bool ParamReadState::BoolWithConstants(ParamAttribute which) const
{
    return ParseXmlBoolWithConstants(Text(which), ParamAttributes::NameOf(which), mFullName,
                                     mInfo.mArithmeticConstants);
}

double ParamReadState::Expression(ParamAttribute which) const
{
    return DescriptionXml::Evaluate(Text(which), mInfo.mArithmeticConstants);
}

void ParamReadState::Require(ParamAttribute which, std::string_view context) const
{
    // The file and line passed are those of this helper, so the attribute name and the context are
    // what tell one error from another.
    XMLUtils::CheckRequiredAttribute(mAttributes.Get(which), __FILE__, __LINE__, ParamAttributes::NameOf(which),
                                     context);
}

namespace {

// prefix, "_" when the separator is on, then the text; the prefix alone for an empty text.
std::string JoinPrefix(const std::string& prefix, bool separator, std::string_view text)
{
    if (text.empty())
        return prefix;
    std::string joined = prefix;
    if (separator)
        joined += '_';
    joined += text;
    return joined;
}

// The block supplies what the element leaves open. The name shown falls back from the display name
// to the unprefixed own name, and the block's display prefix goes in front with a blank: "Osc 1"
// and "Gain" give "Osc 1 Gain".
void ReadDisplayTexts(ParamReadState& state, const ParamBlockContext& block)
{
    ParameterDescriptor& d = state.mDescriptor;
    std::string display = state.Has(A::DisplayName)
                              ? ContentLoader::ExpandBlockIndices(state.Text(A::DisplayName), state.mFullName, 0)
                              : std::string(state.Text(A::Name));
    if (!block.mDisplayPrefix.empty())
        display = display.empty() ? block.mDisplayPrefix : block.mDisplayPrefix + " " + display;
    d.display_name = std::move(display);
    if (state.Has(A::ShortDisplayName))
        d.short_display_name = ContentLoader::ExpandBlockIndices(state.Text(A::ShortDisplayName), state.mFullName, 0);
    d.parent_group_name = state.Text(A::ParentGroupName);
    d.group_name = state.Text(A::GroupName);
    if (d.parent_group_name.empty() && !block.mParentGroup.empty())
        d.parent_group_name = block.mParentGroup;
    if (d.group_name.empty() && !block.mGroup.empty())
        d.group_name = block.mGroup;
    d.text_desc = state.Text(A::TextDesc);
}

// An instance named on the element overrides the inherited one, and is required when nothing is
// inherited.
void ReadProcessorInstance(ParamReadState& state, const std::string& inheritedInstance)
{
    if (inheritedInstance.empty())
        state.Require(A::ProcessorInstance);
    const std::string instance =
        state.Has(A::ProcessorInstance) ? std::string(state.Text(A::ProcessorInstance)) : inheritedInstance;
    const ProcessorDescriptors& processors = CSingleton<ProcessorDescriptors>::GetInstance();
    const ProcessorDescriptor* entry = processors.FindByInstanceName(instance);
    if (!entry)
    {
        // An unknown instance is logged, not refused: the default descriptor takes its place, and
        // the throw below follows only if that one has no instance name.
        CSingleton<CLog>::GetInstance().Log("description", CLog::Error, "ProcessorDescriptors: processor not found: ",
                                            instance);
        entry = &processors.GetDefaultDescriptor();
    }
    if (entry->mProcessorInstanceName.empty())
        NORVANE_THROW("Processor name not defined " + instance);
    state.mDescriptor.mProcessorIndex = entry->mProcessorId;
}

// Settles mProcessorTarget, which later checks depend on. The blocks build on each other:
// transmission first, then preprocessor, then shared, and last the two transition options that
// test the outcome.
void ReadEngineRouting(ParamReadState& state, const ParamBlockContext& block)
{
    ParameterDescriptor& d = state.mDescriptor;
    const std::string& N = state.mFullName;
    if (state.Has(A::TransmittedToProcessor) && !state.Bool(A::TransmittedToProcessor))
    {
        d.mProcessorTarget = ProcessorTarget::NotTransmitted;
    }
    else
    {
        // Without its own processor name the param uses the full name, prefix included. With one,
        // the block's processor prefix goes in front; failing that the name prefix, unless the
        // block keeps processor names. Prefix "osc1" with the separator and "gain" gives
        // "osc1_gain".
        if (!state.Has(A::ProcessorParamName))
            d.processor_paramname = N;
        else if (!block.mProcessorPrefix.empty())
            d.processor_paramname =
                JoinPrefix(block.mProcessorPrefix, block.mSeparator, state.Text(A::ProcessorParamName));
        else if (!block.mKeepProcessorNames && !block.mNamePrefix.empty())
            d.processor_paramname = JoinPrefix(block.mNamePrefix, block.mSeparator, state.Text(A::ProcessorParamName));
        else
            d.processor_paramname = state.Text(A::ProcessorParamName);
        if (state.Has(A::UpdatePresetChangeFromEngine))
            d.updatepresetchangefromengine = state.Bool(A::UpdatePresetChangeFromEngine);
    }

    if (state.Has(A::PreProcessor))
    {
        // Tested on presence, so preprocessor="0" on a param that is not transmitted throws too.
        if (d.mProcessorTarget == ProcessorTarget::NotTransmitted)
            NORVANE_THROW(N + ": `preprocessor` param MUST have transmittedtoprocessor=\"1\"");
        if (state.Bool(A::PreProcessor))
            d.mProcessorTarget = ProcessorTarget::PreProcessor;
    }
    if (state.Has(A::SharedByPreAndProcessor))
    {
        if (d.mProcessorTarget == ProcessorTarget::NotTransmitted)
            NORVANE_THROW(N + ": `shared_by_pre_and_processor` param MUST have transmittedtoprocessor=\"1\"");
        if (state.Bool(A::SharedByPreAndProcessor))
        {
            if (d.mProcessorTarget == ProcessorTarget::PreProcessor)
                NORVANE_THROW(N + ": `shared_by_pre_and_processor=\"1\"` and `processor=\"1\"` are exclusive");
            d.mProcessorTarget = ProcessorTarget::SharedByPreAndProcessor;
        }
    }
    if (state.Has(A::SendToPreproDuringTransition))
    {
        // Present means on, whatever the text.
        d.send_to_prepro_during_transition = true;
        if (d.mProcessorTarget != ProcessorTarget::PreProcessor &&
            d.mProcessorTarget != ProcessorTarget::SharedByPreAndProcessor)
            NORVANE_THROW(N + ": `send_to_prepro_during_transition=\"1\"` requires to have `preprocessor=\"1\"` or "
                              "`shared_by_pre_and_processor=\"1\"`");
    }
    if (state.Has(A::TriggerTransition))
    {
        // Presence turns this on as well, whatever the text.
        d.trigger_transition = true;
        if (d.mProcessorTarget == ProcessorTarget::NotTransmitted)
            NORVANE_THROW(N + ": `trigger_transition=\"1\"` requires to be sent to processor or preprocessor");
    }
}

} // namespace

// The state refers to locals of this call, so no step may keep it. A throw from a step abandons
// the half-filled descriptor; the caller gets a full one or an exception.
ParameterDescriptor ContentLoader::ReadParam(const rapidxml::xml_node<>* node, SPredefinedInfo& info,
                                             const ParamParsingFlags& flags, const ParamBlockContext& block,
                                             const std::string& inheritedProcessorInstance)
{
    const ParamAttributes attributes = ParamAttributes::Collect(node);
    ParameterDescriptor descriptor;

    XMLUtils::CheckRequiredAttribute(attributes.Get(A::Name), __FILE__, __LINE__, "name");
    const std::string_view ownName = attributes.Text(A::Name);
    std::string fullName = block.mNamePrefix.empty() ? std::string(ownName)
                                                     : JoinPrefix(block.mNamePrefix, block.mSeparator, ownName);
    ParamReadState state{node, attributes, info, flags, fullName, descriptor};
    descriptor.name = fullName;

    ReadDisplayTexts(state, block);
    ReadProcessorInstance(state, inheritedProcessorInstance);
    ReadEngineRouting(state, block);
    // Comes before ReadMappingRoles, which tests whether the default is a float, and before
    // ReadDefaults, whose explicit value replaces the one set here.
    ParamReading::ReadValueKind(state);
    // The offset of -1 turns block numbers counted from 1 into ids counted from 0: "IDX_Osc" with
    // the full name "Osc3_Gain" gives 2.
    if (state.Has(A::SingleId))
        descriptor.singleid = std::stoi(ExpandBlockIndices(state.Text(A::SingleId), fullName, -1));
    ParamReading::ReadMidiAssignment(state);
    ParamReading::ReadMappingRoles(state);
    ParamReading::ReadKnobMapping(state);
    ParamReading::ReadDefaults(state);
    ParamReading::ReadHostFlags(state);
    if (state.Has(A::Unit))
        descriptor.unit = state.Text(A::Unit) == "noUnit" ? std::string() : std::string(state.Text(A::Unit));
    ParamReading::ReadStorageFlags(state);
    // Runs after ReadDefaults, so the data default of a sample object or path replaces one set
    // there.
    ParamReading::ReadAudioSampleAndRpn(state);
    ParamReading::ReadRealtimeFlags(state);
    return descriptor;
}

// Replaces each IDX_ marker and its block name with the number that follows that block in the full
// name, plus offset. "IDX_Osc level" with the full name "Osc3_Gain" becomes "3 level" for offset 0
// and "2 level" for -1. Matching is case sensitive, and text without a marker comes back
// unchanged.
std::string ContentLoader::ExpandBlockIndices(std::string_view text, std::string_view fullName, int offset)
{
    constexpr std::string_view kMarker = "IDX_";
    std::string result(text);
    std::size_t position = result.find(kMarker);
    while (position != std::string::npos)
    {
        // The block name ends at a blank, an underscore, the next marker or the end.
        const std::size_t nameStart = position + kMarker.size();
        // Other characters belong to the name: "IDX_Osc-1" looks for a block called "Osc-1".
        std::size_t nameEnd = nameStart;
        while (nameEnd < result.size() && result[nameEnd] != ' ' && result[nameEnd] != '_' &&
               result.compare(nameEnd, kMarker.size(), kMarker) != 0)
            ++nameEnd;
        const std::string blockName = result.substr(nameStart, nameEnd - nameStart);
        if (blockName.empty())
            NORVANE_THROW("Empty block name in '" + std::string(text) + "' for parameter " + std::string(fullName));

        std::string digits;
        // Skips occurrences with no digit behind them: for block "Osc" in "OscMix_Osc12" the first
        // match is passed over and the second gives 12.
        for (std::size_t at = fullName.find(blockName); at != std::string_view::npos;
             at = fullName.find(blockName, at + 1))
        {
            std::size_t end = at + blockName.size();
            while (end < fullName.size() && fullName[end] >= '0' && fullName[end] <= '9')
                ++end;
            if (end > at + blockName.size())
            {
                digits = std::string(fullName.substr(at + blockName.size(), end - at - blockName.size()));
                break;
            }
        }
        if (digits.empty())
            NORVANE_THROW("Couldn't find idx in block " + blockName + " for parameter " + std::string(fullName));
        int index = 0;
        try
        {
            // The string holds nothing but digits, so the conversion fails just on a number too
            // big for int, which is then reported with the parameter's name.
            index = std::stoi(digits);
        }
        catch (const std::exception&)
        {
            NORVANE_THROW("Bad block index for parameter " + std::string(fullName) + ": " + digits);
        }
        // Added in long long so that the sum can't overflow an int. Leading zeros vanish, and
        // block 0 with offset -1 gives "-1".
        const std::string replacement = std::to_string(static_cast<long long>(index) + offset);
        result.replace(position, nameEnd - position, replacement);
        // Searching on behind the inserted number moves forward each round, so the loop ends.
        position = result.find(kMarker, position + replacement.size());
    }
    return result;
}

} // namespace Norvane::WrapperLib
