#pragma once

#include "MultiThreadLoader.h"
#include "Params/ParamIds.h"
#include "Params/ParameterDescriptor.h"
#include "Params/ParameterDescriptors.h"
#include "Params/SItemList.h"
#include "math/ArithmeticExpression.h"
#include "math/mapping/PotardMappingHolder.h"
#include "stlutils/ExpandConstants.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class XmlFileDocument;

namespace Norvane::WrapperLib {

// What the enclosing blocks of the parameter tree hand to the parameters inside them.
struct ParamBlockContext
{
    std::string mNamePrefix;
    // Joins the name prefix and a name with "_" when on.
    bool mSeparator = true;
    std::string mDisplayPrefix;
    std::string mProcessorPrefix;
    // When on, the name prefix is not put before processor_paramname.
    bool mKeepProcessorNames = false;
    std::string mParentGroup;
    std::string mGroup;
};

// The insertion state's flags that the param reader obeys.
struct ParamParsingFlags
{
    bool mHostVisible = true;
    bool mAllowAssignableInternal = false;
    bool mMidiAssignableByDefault = true;
};

// The mapping attributes of one element, each present or not; the label names the element in
// boolean errors.
struct MappingAttributeSet
{
    std::string_view mLabel;
    const rapidxml::xml_attribute<>* mMapping = nullptr;
    const rapidxml::xml_attribute<>* mMin = nullptr;
    const rapidxml::xml_attribute<>* mMax = nullptr;
    const rapidxml::xml_attribute<>* mPrecision = nullptr;
    const rapidxml::xml_attribute<>* mPrecisionFinetune = nullptr;
    const rapidxml::xml_attribute<>* mFlipped = nullptr;
    // "down": the engine plays the whole unit below the value ("nearest", the default: the text rounds).
    const rapidxml::xml_attribute<>* mUnits = nullptr;
    const rapidxml::xml_attribute<>* mTable = nullptr;
};

// Reads the processor description of one instrument (its processor instances, constants, item
// lists, mapping tables and parameters) into the instrument's ParameterDescriptors and the
// process-wide ProcessorDescriptors. Run through MultiThreadLoader::LoadOnce, so a description is
// read once per process. A malformed description is refused as a whole: ReadContent logs the
// reason and answers Failed; what was read until then stays registered.
class ContentLoader : public MultiThreadLoader
{
public:
    // The tables the node readers share during one reading.
    struct SPredefinedInfo
    {
        // Named and generated item lists; the lists belong to the instrument's descriptors.
        std::unordered_map<std::string, SItemList*> mItemLists;
        ConstantsHashMap mArithmeticConstants;
        stlutils::StringConstants mStringConstants;
        // Included files by canonical path, parsed once per reading.
        std::map<std::string, std::unique_ptr<XmlFileDocument>> mIncludedFiles;
        // The file whose elements are being read; relative includes start from its folder.
        std::string mCurrentFile;
        ParameterDescriptors* mDescriptors = nullptr;
        ContentLoader* mLoader = nullptr;
        // Canonical paths of the files being read, outermost first: an include of one of them
        // would never end.
        std::vector<std::string> mIncludeStack;

        SPredefinedInfo();
        ~SPredefinedInfo();
        SPredefinedInfo(const SPredefinedInfo&) = delete;
        SPredefinedInfo& operator=(const SPredefinedInfo&) = delete;
        void Clear();
    };

    // Carries the insertion state of one instrument while its parameters are inserted.
    class ParametersParsingHelper
    {
    public:
        ParametersParsingHelper(ParameterDescriptors& descriptors, bool hostVisibleInsertion, bool mainInstrument,
                                bool allowAssignableInternal, bool midiAssignableByDefault);
        virtual ~ParametersParsingHelper() = default;

        // Called with every parameter read from the description, before it is inserted.
        virtual void OnParamRead(ParameterDescriptor& descriptor, const rapidxml::xml_node<>* node);

        ParamParsingFlags GetParsingFlags() const
        {
            return {mHostVisibleInsertion, mAllowAssignableInternal, mMidiAssignableByDefault};
        }
        // Internal insertion starts a new automation-order run.
        void SwitchToInternalInsertion()
        {
            mHostVisibleInsertion = false;
            mAllAutomatableSoFar = true;
        }

        ParameterDescriptors& mDescriptors;
        bool mHostVisibleInsertion;
        bool mMainInstrument;
        bool mAllAutomatableSoFar = true;
        bool mAllowAssignableInternal;
        bool mMidiAssignableByDefault;
        std::string mMainProcessorName;
    };

    ContentLoader(InstrumentId instrumentId, bool mainInstrument, std::vector<std::string> constructionList);
    ~ContentLoader() override;

    ContentLoader(const ContentLoader&) = delete;
    ContentLoader& operator=(const ContentLoader&) = delete;

    // Reads the file named by the loader's path: Loaded or Failed, never throws. The argument is
    // not used.
    LoadStatus ReadContent(const std::string& argument) override;

    // The knob mapping of a mapping type name, over 0 to 1 with automatic precision. Derived
    // loaders may offer further types.
    virtual MappingTools::PotardMappingHolder CreateMapping(std::string_view typeName) const;

    // Sets the path ReadContent reads, for callers that read without LoadOnce.
    void SetFilePath(std::string path) { mPath = std::move(path); }
    const std::string& GetFilePath() const { return mPath; }
    InstrumentId GetInstrumentId() const { return mInstrumentId; }
    bool IsMainInstrument() const { return mMainInstrument; }
    const std::vector<std::string>& GetConstructionList() const { return mConstructionList; }
    const std::string& GetMainProcessorName() const { return mMainProcessorName; }
    bool GetTimbrehallParams() const { return mTimbrehallParams; }
    bool GetAllowAssignableInternalParam() const { return mAllowAssignableInternalParam; }
    bool GetMidiAssignableByDefault() const { return mMidiAssignableByDefault; }
    SPredefinedInfo& GetPredefinedInfo() { return mPredefined; }

    // ---- Node readers (each refuses malformed input with CException)

    // One "processor" element into ProcessorDescriptors.
    static void ReadProcessorInstances(const rapidxml::xml_node<>* processor, bool isMainByDefault);

    // The "constants" element of root: false when an unsupported element stopped it.
    static bool ParseConstants(const rapidxml::xml_node<>* root, SPredefinedInfo& info);

    // The file named by the element's "filename", relative to the current file; cached per reading.
    static XmlFileDocument& LoadIncludedXmlFile(const rapidxml::xml_node<>* includingElement, SPredefinedInfo& info,
                                                std::string& canonicalPath);

    static void ReadItemLists(const rapidxml::xml_node<>* root, SPredefinedInfo& info, bool clear);
    static SItemList& ReadUnversionnedItemList(const rapidxml::xml_node<>* element, SPredefinedInfo& info,
                                               const std::string& name, bool strict);
    static void AppendItemList(SItemList& destination, const SItemList& source);
    static const SItemList& GetBlockItemList(const SPredefinedInfo& info, const std::string& listName,
                                             const std::string& blockName, std::size_t expectedCount);
    // Generates the items of a range element, into `filling` when given, else into a list shared
    // under the range's generated name. counter is the running processor value.
    static SItemList& GetPrecomputedFromToList(SItemList* filling, const rapidxml::xml_node<>* range,
                                               const std::string& name, SPredefinedInfo& info,
                                               std::int64_t& counter);

    static void ReadMappingTables(const rapidxml::xml_node<>* root, SPredefinedInfo& info);

    // One "param" element into a descriptor; inserts nothing.
    static ParameterDescriptor ReadParam(const rapidxml::xml_node<>* node, SPredefinedInfo& info,
                                         const ParamParsingFlags& flags, const ParamBlockContext& block,
                                         const std::string& inheritedProcessorInstance);
    // Replaces every "IDX_<block>" by that block's index in fullName plus offset.
    static std::string ExpandBlockIndices(std::string_view text, std::string_view fullName, int offset);

    static std::optional<MappingTools::PotardMappingHolder>
    ReadMappingAttributes(const MappingAttributeSet& attributes, std::string_view context, SPredefinedInfo& info);
    static std::optional<MappingTools::PotardMappingHolder>
    ReadNodeMapping(const rapidxml::xml_node<>* node, std::string_view context, SPredefinedInfo& info);

    // The "vst" and "internal" nodes, with the reserved parameters around them.
    void ReadVstAndInternalNodes();
    static void ReadParamsOfNode(const rapidxml::xml_node<>* node, SPredefinedInfo& info,
                                 ParametersParsingHelper& helper);
    static void ReadAndInsertParamsTags(const rapidxml::xml_node<>* node, SPredefinedInfo& info,
                                        ParametersParsingHelper& helper, const ParamBlockContext& block);
    // How many parameters reading the node will create.
    static std::uint64_t CountParams(const rapidxml::xml_node<>* node, SPredefinedInfo& info);

    // Hands out the next index of the list the helper inserts into, keeping automatable
    // host-visible parameters ahead of the first non-automatable one.
    static void InsertParameter(ParametersParsingHelper& helper, const ParameterDescriptor& descriptor);
    static void InsertParameter(ParametersParsingHelper& helper, ParameterDescriptor&& descriptor);

protected:
    virtual void OnMappingTablesRead(SPredefinedInfo& info);
    virtual void OnConstantsRead(ConstantsHashMap& constants);
    virtual std::unique_ptr<ParametersParsingHelper>
    CreateParametersParsingHelper(ParameterDescriptors& descriptors, bool hostVisibleInsertion, bool mainInstrument,
                                  bool allowAssignableInternal, bool midiAssignableByDefault);

private:
    void ReadDocument();
    void ReadRootSettings();
    void ReadProcessorNodes();
    bool CheckNorvaneMandatoryParameterDescriptors(ParameterDescriptors& descriptors);

    InstrumentId mInstrumentId;
    bool mMainInstrument;
    std::vector<std::string> mConstructionList;
    SPredefinedInfo mPredefined;
    rapidxml::xml_node<>* mRoot = nullptr;
    std::string mMainProcessorName;
    bool mTimbrehallParams = true;
    bool mAllowAssignableInternalParam = false;
    bool mMidiAssignableByDefault = true;
};

} // namespace Norvane::WrapperLib
