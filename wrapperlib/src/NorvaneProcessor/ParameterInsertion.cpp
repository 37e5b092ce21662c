/*
 * Builds an instrument's parameter table from its XML description in one ordered pass.
 * ReadVstAndInternalNodes counts both sections to size the table, reads the "vst" node, adds the
 * reserved host-visible parameters, then switches the helper and does the same for the "internal"
 * node. Both InsertParameter overloads end in the Insert template, which derives the id from the
 * current descriptor counts, so the order of insertion fixes the ids. The helper carries the state
 * these steps share: the target table, the insertion mode and whether a non-automatable host
 * parameter has been seen.
 */
#include "CException.h"
#include "CLog.h"
#include "NorvaneProcessor/ContentLoader.h"
#include "NorvaneProcessor/DescriptionXml.h"
#include "NorvaneProcessor/ProcessorDescriptors.h"
#include "NorvaneProcessor/ReservedParameters.h"
#include "Params/InstrumentParamDescArray.h"
#include "xml_tools.h"

#include <algorithm>
#include <sstream>
#include <type_traits>

namespace Norvane::WrapperLib {

using namespace DescriptionXml;

namespace {

// The counts only size the name table ahead; a description that claims more than this many
// parameters grows it as they come instead of asking for all the room at once.
constexpr std::uint64_t kMaxReservedNames = 1u << 20;

template <class Descriptor>
void Insert(ContentLoader::ParametersParsingHelper& helper, Descriptor&& descriptor)
{
    // Compiled only for a modifiable descriptor. A const one can't be filled in here, so the const
    // overload of InsertParameter makes a copy when display_name is empty.
    if constexpr (!std::is_const_v<std::remove_reference_t<Descriptor>>)
        if (descriptor.display_name.empty())
            descriptor.display_name = descriptor.name;
    ParameterDescriptors& descriptors = helper.mDescriptors;
    if (helper.mHostVisibleInsertion)
    {
        const bool automatable = (descriptor.mHostFlags & HostFlags::CanAutomate) != 0;
        // Automatable host parameters must form an unbroken run at the front. After one
        // non-automatable parameter the next automatable one throws, before it is added.
        if (!helper.mAllAutomatableSoFar && automatable)
            NORVANE_THROW("Parameter " + descriptor.name +
                          " can't be automatable because the previous parameter  is non automatable.");
        // The id is the count before insertion: with 12 host parameters present, the new one gets
        // id 12.
        const auto id = static_cast<ParamId>(descriptors.GetNbVstParams());
        descriptors.AddDescriptor(std::forward<Descriptor>(descriptor), id);
        // Only once added: a refused parameter leaves the order state as it was.
        if (!automatable)
            helper.mAllAutomatableSoFar = false;
    }
    else
    {
        // Internal parameters are numbered by their own count, and the extra bit keeps them apart
        // from host ids with the same number. The fourth one gets the bit combined with 3.
        const ParamId id = kInternalParamBit | static_cast<ParamId>(descriptors.GetNbInternalParams());
        descriptors.AddDescriptor(std::forward<Descriptor>(descriptor), id);
    }
}

void LogHostParameters(const ParameterDescriptors& descriptors)
{
    CLog& log = CSingleton<CLog>::GetInstance();
    if (!log.IsEnabled("parameters", CLog::Info))
        return;
    std::ostringstream message;
    message << "VST Parameters:\n";
    for (std::size_t index = 0; index < descriptors.GetNbVstParams(); ++index)
    {
        const ParameterDescriptor& descriptor = descriptors.GetDescriptor(static_cast<ParamId>(index));
        // Insert keeps automatable parameters in front, so the first one without the flag ends the
        // list.
        if ((descriptor.mHostFlags & HostFlags::CanAutomate) == 0)
            break;
        message << index << ": " << descriptor.display_name << "\n";
    }
    log.Log("parameters", CLog::Info, message.str());
}

} // namespace

void ContentLoader::InsertParameter(ParametersParsingHelper& helper, const ParameterDescriptor& descriptor)
{
    if (!descriptor.display_name.empty())
    {
        Insert(helper, descriptor);
        return;
    }
    ParameterDescriptor copy = descriptor;
    Insert(helper, std::move(copy));
}

void ContentLoader::InsertParameter(ParametersParsingHelper& helper, ParameterDescriptor&& descriptor)
{
    Insert(helper, std::move(descriptor));
}

void ContentLoader::ReadVstAndInternalNodes()
{
    const rapidxml::xml_node<>* vst = FindXmlChildElement(mRoot, "vst");
    RequireXmlNode(vst, __FILE__, __LINE__, "vst", {});
    if (NextSiblingElement(vst, "vst"))
        NORVANE_THROW("Only one vst node is allowed");
    const rapidxml::xml_node<>* internal = FindXmlChildElement(mRoot, "internal");
    RequireXmlNode(internal, __FILE__, __LINE__, "internal", {});
    if (NextSiblingElement(internal, "internal"))
        NORVANE_THROW("Only one internal node is allowed");

    ParameterDescriptors& descriptors = GetParameterDescriptors(mInstrumentId);
    const std::unique_ptr<ParametersParsingHelper> helper = CreateParametersParsingHelper(
        descriptors, true, mMainInstrument, mAllowAssignableInternalParam, mMidiAssignableByDefault);
    helper->mMainProcessorName = mMainProcessorName;

    ReservedParameterContext reserved;
    reserved.mInstrumentId = mInstrumentId;
    reserved.mMainInstrument = mMainInstrument;
    reserved.mMidiAssignableByDefault = mMidiAssignableByDefault;
    reserved.mAllowAssignableInternal = mAllowAssignableInternalParam;
    reserved.mTimbrehallParams = mTimbrehallParams;
    reserved.mMainProcessorName = helper->mMainProcessorName;
    // A name that isn't found raises no error here; mMainProcessorIndex just keeps its default.
    if (const ProcessorDescriptor* main =
            CSingleton<ProcessorDescriptors>::GetInstance().FindByInstanceName(reserved.mMainProcessorName))
        reserved.mMainProcessorIndex = main->mProcessorId;
    reserved.mFilePath = mPath;
    reserved.mConstructionList = mConstructionList;

    // Both counts have to run before the reads: CountParams also parses the constants of included
    // files into mPredefined, and the include branch of the read makes no ParseConstants call of
    // its own.
    const std::uint64_t vstCount = CountParams(vst, mPredefined) + ReservedParameters::HostParameterCount(reserved);
    const std::uint64_t internalCount = CountParams(internal, mPredefined) + ReservedParameters::kInternalCount;
    descriptors.Reserve(std::min(vstCount, kMaxReservedNames), std::min(internalCount, kMaxReservedNames));

    // The description's own host parameters go in before the reserved ones and so take the lower
    // ids.
    ReadParamsOfNode(vst, mPredefined, *helper);
    if (mMainInstrument)
        LogHostParameters(descriptors);
    ReservedParameters::AddHostMidiChannelParams(descriptors);
    // Every reserved host-visible record is built before the first is inserted: a description
    // without its main processor fails here with none of them in its lists (a failed read is
    // never used, so nothing is lost by not leaving the first groups behind).
    for (ParameterDescriptor& descriptor :
         ReservedParameters::MakeHostParameters(descriptors, reserved, {.mWithMidiCcHelpers = false}))
        InsertParameter(*helper, std::move(descriptor));
    // The batch above was told to leave these out. They arrive one at a time through the callback
    // and are moved straight into the table.
    if (mMainInstrument)
        ReservedParameters::ForEachMidiCcHelper(
            [&](ParameterDescriptor&& descriptor) { InsertParameter(*helper, std::move(descriptor)); });
    ReservedParameters::CompleteHostParameters(descriptors, reserved);

    // From here Insert takes its internal branch, without the automatable check, so the last
    // host-visible insertion has to be done by now.
    helper->SwitchToInternalInsertion();
    ReadParamsOfNode(internal, mPredefined, *helper);
    for (const ParameterDescriptor& descriptor : ReservedParameters::MakeInternalParameters(descriptors, reserved))
        InsertParameter(*helper, descriptor);
}

} // namespace Norvane::WrapperLib
