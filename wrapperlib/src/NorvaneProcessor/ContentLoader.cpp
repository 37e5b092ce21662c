/*
 * Reads the XML description of one instrument and fills its parameter descriptors. ReadContent is
 * the entry: it registers the instrument, runs ReadDocument, turns exceptions from it into a
 * logged Failed, and ends with the check of the parameters the framework relies on. ReadDocument
 * goes through the root in a fixed order (version, settings, processors, constants, item lists,
 * mapping tables, parameters), with the shared tables travelling in mPredefined. Virtual hooks
 * between these steps let a derived loader step in. Processor instances go into a process-wide
 * registry, which the main instrument fills and other instruments may consult.
 */
#include "NorvaneProcessor/ContentLoader.h"

#include "CException.h"
#include "CLog.h"
#include "CTiming.h"
#include "NorvaneProcessor/DescriptionXml.h"
#include "NorvaneProcessor/ProcessorDescriptors.h"
#include "Params/InstrumentParamDescArray.h"
#include "XMLUtils.h"
#include "math/mapping/PotardMappingUtils.h"
#include "xml/XmlTextDocument.h"
#include "xml_tools.h"

#include <filesystem>

namespace Norvane::WrapperLib {

using namespace DescriptionXml;

namespace {

// Highest version part accepted: 127 passes, 128 is refused.
constexpr int kMaxVersionNumber = 127;

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// Accepts both separators, whatever the platform: "a/b\c.xml" gives "c.xml". A path without a
// separator comes back whole, one that ends in a separator gives an empty name.
std::string FileNameOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The key the include stack knows the main file by, so that an include of it is seen as a cycle.
std::string CanonicalOrSame(const std::string& path)
{
    // With the error code overload, a file that cannot be resolved (canonical needs it to exist)
    // is no exception here: the path is used as given.
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::canonical(path, error);
    return error ? path : canonical.string();
}

} // namespace

// ---- Predefined data

ContentLoader::SPredefinedInfo::SPredefinedInfo() = default;
// Defined here because the header only forward declares XmlFileDocument, and unique_ptr needs the
// complete type to delete the cached documents.
ContentLoader::SPredefinedInfo::~SPredefinedInfo() = default;

// Empties the tables but leaves mDescriptors and mLoader set. The item list map holds plain
// pointers, so clearing it deletes no list.
void ContentLoader::SPredefinedInfo::Clear()
{
    mItemLists.clear();
    mArithmeticConstants.clear();
    mStringConstants.clear();
    mIncludedFiles.clear();
    mCurrentFile.clear();
    mIncludeStack.clear();
}

// ---- Parsing helper

ContentLoader::ParametersParsingHelper::ParametersParsingHelper(ParameterDescriptors& descriptors,
                                                                bool hostVisibleInsertion, bool mainInstrument,
                                                                bool allowAssignableInternal,
                                                                bool midiAssignableByDefault)
    : mDescriptors(descriptors)
    , mHostVisibleInsertion(hostVisibleInsertion)
    , mMainInstrument(mainInstrument)
    , mAllowAssignableInternal(allowAssignableInternal)
    , mMidiAssignableByDefault(midiAssignableByDefault)
{
}

// Does nothing by default. An override gets the descriptor by mutable reference, so what it
// changes is what gets inserted.
void ContentLoader::ParametersParsingHelper::OnParamRead(ParameterDescriptor& /*descriptor*/,
                                                         const rapidxml::xml_node<>* /*node*/)
{
}

// ---- Loader

ContentLoader::ContentLoader(InstrumentId instrumentId, bool mainInstrument, std::vector<std::string> constructionList)
    : mInstrumentId(instrumentId)
    , mMainInstrument(mainInstrument)
    , mConstructionList(std::move(constructionList))
{
    // The static node readers receive only the info, so this is their way back to the loader and
    // its virtual CreateMapping. Copying is deleted for both classes, which keeps the pointer from
    // ending up in a copy.
    mPredefined.mLoader = this;
    // Only a first value: ReadDocument sets the pointer again before the item lists are read, once
    // ReadContent has registered the instrument.
    mPredefined.mDescriptors = FindParameterDescriptors(instrumentId);
}

ContentLoader::~ContentLoader() = default;

MappingTools::PotardMappingHolder ContentLoader::CreateMapping(std::string_view typeName) const
{
    MappingTools::PotardMappingHolder holder;
    MappingTools::CreatePotardMappingByName(holder, typeName, -1, 0.0f, 1.0f);
    return holder;
}

// Runs after the item lists and mapping tables and before the first parameter is read, so an
// override can still add to the tables the parameters use.
void ContentLoader::OnMappingTablesRead(SPredefinedInfo& /*info*/) {}

// Receives the live constants table, not a copy: what an override changes here is seen by the item
// lists, mappings and parameters read afterwards.
void ContentLoader::OnConstantsRead(ConstantsHashMap& /*constants*/) {}

// Virtual so that a derived loader can supply a helper with its own OnParamRead.
std::unique_ptr<ContentLoader::ParametersParsingHelper>
ContentLoader::CreateParametersParsingHelper(ParameterDescriptors& descriptors, bool hostVisibleInsertion,
                                             bool mainInstrument, bool allowAssignableInternal,
                                             bool midiAssignableByDefault)
{
    return std::make_unique<ParametersParsingHelper>(descriptors, hostVisibleInsertion, mainInstrument,
                                                     allowAssignableInternal, midiAssignableByDefault);
}

MultiThreadLoader::LoadStatus ContentLoader::ReadContent(const std::string& /*argument*/)
{
    mPredefined.mCurrentFile = mPath;
    // A named local, so it lives until the function returns, on the failing paths too.
    CTiming timer("Read Parameter XML " + FileNameOf(mPath), CLog::Info, true, "timing");
    // Must precede the GetParameterDescriptors calls below. It also precedes the path check, so an
    // instrument without a file is registered all the same.
    RegisterInstrument(mInstrumentId);

    if (mPath.empty())
    {
        Log().Log("description", CLog::Notice, "[XML] File not initialized, unlock and exit.");
        return Failed;
    }
    Log().Log("description", CLog::Notice, "Parsing processor contents file ", mPath);

    try
    {
        ReadDocument();
    }
    catch (const std::exception& exception)
    {
        Log().Log("description", CLog::Error, "[XML] Error on parse file ", mPath, " : ", exception.what());
        // The cached documents serve one reading only, so a failed one drops them as well.
        mPredefined.mIncludedFiles.clear();
        return Failed;
    }
    catch (...)
    {
        // Catches what does not derive from std::exception; there is no message to show, only the
        // path.
        Log().Log("description", CLog::Error, "[XML] Error on parse file ", mPath);
        mPredefined.mIncludedFiles.clear();
        return Failed;
    }
    // Everything read from the included files has been copied out by now.
    mPredefined.mIncludedFiles.clear();

    // Needs only the descriptors, so it can run after the document is gone. A failure here answers
    // Failed but takes no parameter back out.
    if (!CheckNorvaneMandatoryParameterDescriptors(GetParameterDescriptors(mInstrumentId)))
    {
        Log().Log("description", CLog::Notice, "[XML] CheckNorvaneMandatoryParameterDescriptors failed, exit.",
                  mPath);
        return Failed;
    }
    return Loaded;
}

void ContentLoader::ReadDocument()
{
    // rapidxml parses in place: the nodes point into both the document's pool and the text, so the
    // two must outlive every reader called below.
    rapidxml::xml_document<> document;
    std::string text;
    // Replaces the whole stack with the main file, so entries left by an earlier reading that
    // threw cannot pass for a cycle.
    mPredefined.mIncludeStack.assign(1, CanonicalOrSame(mPath));
    mRoot = LoadXmlRootNode(mPath, document, text, false);
    // The root points into the document, which ends with this scope.
    struct RootReset
    {
        // A reference to the member itself, so mRoot is nulled on a normal return and also when a
        // reader throws.
        rapidxml::xml_node<>*& root;
        ~RootReset() { root = nullptr; }
    } rootReset{mRoot};
    RequireXmlNode(mRoot, __FILE__, __LINE__, "rootnode", {});

    ParameterDescriptors& descriptors = GetParameterDescriptors(mInstrumentId);
    int major = 0;
    int minor = 0;
    int bugfix = 0;
    ReadXmlVersion(mRoot, major, minor, bugfix);
    if (major > kMaxVersionNumber)
        NORVANE_THROW("Version major should be inferior to 127");
    if (minor > kMaxVersionNumber)
        NORVANE_THROW("Version minor should be inferior to 127");
    if (bugfix > kMaxVersionNumber)
        NORVANE_THROW("Version bugfix should be inferior to 127");
    // The bounds above keep large parts from wrapping in the cast: 300 would otherwise be stored
    // as 44.
    descriptors.mDescriptionVersion = {static_cast<std::uint8_t>(major), static_cast<std::uint8_t>(minor),
                                       static_cast<std::uint8_t>(bugfix)};
    const rapidxml::xml_attribute<>* generated = FindXmlAttribute(mRoot, "instrument_version_generated");
    descriptors.mGeneratedVersion = std::string(ValueOf(generated));

    ReadRootSettings();
    ReadProcessorNodes();

    mPredefined.mArithmeticConstants.clear();
    if (!ParseConstants(mRoot, mPredefined))
        NORVANE_THROW("[Param XML] Couldn't parse constants node.");
    OnConstantsRead(mPredefined.mArithmeticConstants);

    // Has to be set before the item lists are read, because the lists are owned by these
    // descriptors.
    mPredefined.mDescriptors = &descriptors;
    ReadItemLists(mRoot, mPredefined, true);
    ReadMappingTables(mRoot, mPredefined);
    OnMappingTablesRead(mPredefined);
    // Comes last because parameters refer to the constants, item lists and mapping tables by name.
    ReadVstAndInternalNodes();
}

// An absent attribute leaves its member as it was, which on a first reading is the default from
// the class.
void ContentLoader::ReadRootSettings()
{
    if (const rapidxml::xml_attribute<>* attribute = FindXmlAttribute(mRoot, "timbrehall_params"))
        mTimbrehallParams = GetXmlBoolAttribute(attribute, "rootnode");
    if (const rapidxml::xml_attribute<>* attribute = FindXmlAttribute(mRoot, "allow-assignable-internal-param"))
        mAllowAssignableInternalParam = GetXmlBoolAttribute(attribute, "rootnode");
    if (const rapidxml::xml_attribute<>* attribute = FindXmlAttribute(mRoot, "midi-assignable-by-default"))
        mMidiAssignableByDefault = GetXmlBoolAttribute(attribute, "rootnode");
}

// Registers the processors for the main instrument only, but settles the main processor's name for
// every instrument.
void ContentLoader::ReadProcessorNodes()
{
    const rapidxml::xml_node<>* first = FindXmlChildElement(mRoot, "processor");
    // False for no processor as well as for several; both cases take the name from the registry
    // below.
    const bool exactlyOne = first && !NextSiblingElement(first, "processor");
    if (mMainInstrument)
        for (const rapidxml::xml_node<>* processor = first; processor;
             processor = NextSiblingElement(processor, "processor"))
            ReadProcessorInstances(processor, exactlyOne);

    // A lone processor gives the name from this file directly, without looking at its is_main
    // attribute or at the registry.
    if (exactlyOne)
    {
        const rapidxml::xml_attribute<>* instance = FindXmlAttribute(first, "instance");
        XMLUtils::CheckRequiredAttribute(instance, __FILE__, __LINE__, "instance");
        mMainProcessorName = std::string(ValueOf(instance));
        return;
    }
    const ProcessorDescriptors& processors = CSingleton<ProcessorDescriptors>::GetInstance();
    // For the main instrument this sees the processors just added above; for another one it
    // depends on what was registered before.
    if (const ProcessorDescriptor* main = processors.FindMain())
    {
        mMainProcessorName = main->mProcessorInstanceName;
        return;
    }
    // Not fatal: the error is logged and the default descriptor's name stands in, so the reading
    // goes on.
    Log().Log("description", CLog::Error, "ProcessorDescriptors: main processor not found.");
    mMainProcessorName = processors.GetDefaultDescriptor().mProcessorInstanceName;
}

void ContentLoader::ReadProcessorInstances(const rapidxml::xml_node<>* processor, bool isMainByDefault)
{
    const rapidxml::xml_attribute<>* instance = FindXmlAttribute(processor, "instance");
    XMLUtils::CheckRequiredAttribute(instance, __FILE__, __LINE__, "instance");
    const rapidxml::xml_attribute<>* libraryName = FindXmlAttribute(processor, "libname");
    XMLUtils::CheckRequiredAttribute(libraryName, __FILE__, __LINE__, "libname");
    const rapidxml::xml_attribute<>* libraryFolder = FindXmlAttribute(processor, "libpath");
    XMLUtils::CheckRequiredAttribute(libraryFolder, __FILE__, __LINE__, "libpath");

    const std::string instance_name(ValueOf(instance));
    const std::string libraryPath = MakeProcessorLibraryPath(ValueOf(libraryFolder), ValueOf(libraryName));
    // An is_main attribute overrides the default in both directions. Without it a lone processor
    // is main, while none of several is.
    bool isMain = isMainByDefault;
    if (const rapidxml::xml_attribute<>* mainAttribute = FindXmlAttribute(processor, "is_main"))
        isMain = GetXmlBoolAttribute(mainAttribute, instance_name);

    ProcessorDescriptors& processors = CSingleton<ProcessorDescriptors>::GetInstance();
    // Instance names are unique across the process, since the registry is shared. A duplicate ends
    // the whole reading, whereas a failed add below is only logged.
    if (processors.FindByInstanceName(instance_name))
        NORVANE_THROW("Duplicate processor name " + instance_name);
    if (!processors.AddDescriptor(libraryPath, instance_name, isMain))
        NORVANE_LOG("description", CLog::Error, "processor descriptor could not be added",
                    "\n[LOG] ## instance_name = ", instance_name);
    Log().Log("description", CLog::Info, "Processor : id=", instance_name, ", name=", libraryPath);
}

bool ContentLoader::CheckNorvaneMandatoryParameterDescriptors(ParameterDescriptors& descriptors)
{
    Log().Log("description", CLog::Info, "[XML] Check Internal Params Mandatory.");
    // Parameters the framework drives itself: never stored, never taken from a preset.
    const auto makeTransient = [&descriptors](ParamId id) {
        // The second argument holds the flags to take away, the third the flag to add.
        descriptors.UpdateFlags(id, ParamFlags::SavedInState | ParamFlags::SavedInPreset, ParamFlags::IgnoreOnLoad);
    };
    // Optional: a description without this parameter still passes.
    if (const std::optional<ParamId> id = descriptors.FindParamId("PresetLoading"))
        makeTransient(*id);

    for (const char* family : {"KeyboardNote", "NoteColor"})
    {
        const std::optional<ParamId> first = descriptors.FindParamId(std::string(family) + "1");
        // A family is optional too; it is checked only if its first member exists.
        if (!first)
            continue;
        for (std::uint32_t i = 1; i <= 128; ++i)
        {
            // Relies on ids that follow each other in numeric order: i = 1 compares the first id
            // with "KeyboardNote1", i = 128 the id 127 further on with "KeyboardNote128". A gap or
            // another order fails the description.
            if (descriptors.GetDescriptor(*first + i - 1).name != family + std::to_string(i))
            {
                Log().Log("description", CLog::Error,
                          "[XML] One parameter KeyboardNote is defined - 128 need to be defined to handle the "
                          "keyboard gui automatically");
                return false;
            }
        }
    }

    // Only the main instrument has to declare the two controls below.
    if (!mMainInstrument)
        return true;
    for (const char* mandatory : {"VST3_CtrlAllSoundsOff", "VST3_CtrlAllNotesOff"})
    {
        const std::optional<ParamId> id = descriptors.FindParamId(mandatory);
        if (!id)
        {
            Log().Log("description", CLog::Error, "[XML] Cannot find mandatory parameter ", mandatory);
            return false;
        }
        makeTransient(*id);
    }
    return true;
}

} // namespace Norvane::WrapperLib
