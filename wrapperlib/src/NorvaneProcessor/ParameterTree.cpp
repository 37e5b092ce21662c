/*
 * Walks a parameter section of the XML description recursively and inserts a parameter for each
 * "param" it reaches, expanding blocks, conditions and included files on the way. ReadParamsOfNode
 * starts with an empty block context; ReadAndInsertParamsTags then acts on the element name, and
 * BlockDefinition::Instance derives the context of a nested block from the one around it. The
 * predefined info with its constants, item lists and mapping tables is shared by the whole walk.
 * CountParams goes over the same tree beforehand to estimate the size and parses the constants of
 * included files as it does so.
 */
#include "CException.h"
#include "CLog.h"
#include "NorvaneProcessor/ContentLoader.h"
#include "NorvaneProcessor/DescriptionXml.h"
#include "NorvaneProcessor/IncludeScope.h"
#include "XMLUtils.h"
#include "xml/XmlTextDocument.h"
#include "xml_tools.h"

#include <limits>

namespace Norvane::WrapperLib {

using namespace DescriptionXml;

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// The number of instances of a block; "nbblock" may not be negative.
std::int32_t BlockCount(const rapidxml::xml_node<>* block, const ContentLoader::SPredefinedInfo& info)
{
    const rapidxml::xml_attribute<>* nb = FindXmlAttribute(block, "nbblock");
    // A block without "nbblock" stands for a single instance. An explicit 0 is accepted and yields
    // none.
    if (!nb)
        return 1;
    const std::string_view name = ValueOf(FindXmlAttribute(block, "name"));
    const std::int32_t count =
        TruncateToInt32(Evaluate(ValueOf(nb), info.mArithmeticConstants), "Bad nbblock in block " + std::string(name));
    if (count < 0)
        NORVANE_THROW("Bad nbblock in block " + std::string(name) + ": " + std::to_string(count));
    return count;
}

bool OptionalBool(const rapidxml::xml_node<>* node, std::string_view name, bool fallback)
{
    const rapidxml::xml_attribute<>* attribute = FindXmlAttribute(node, name);
    return attribute ? GetXmlBoolAttribute(attribute, name) : fallback;
}

std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b)
{
    // Dividing first detects the overflow before it happens: for a = 4, a b above max / 4 gives
    // max instead of wrapping to a small count. The test for 0 also guards the division.
    if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a)
        return std::numeric_limits<std::uint64_t>::max();
    return a * b;
}

// The block as the instances see it: its attributes read once.
struct BlockDefinition
{
    // This and the attribute pointers below refer into the parsed document and own nothing, so a
    // definition must not outlive it.
    const rapidxml::xml_node<>* mNode;
    std::string mName;
    std::int32_t mCount;
    // Number shown for the first instance. It only affects the suffix; the per-instance attributes
    // and the lists count from 0.
    std::int32_t mFirst;
    bool mUnderscore;
    std::string mProcName;
    bool mProcNameNoPrefix;
    const SItemList* mNameList = nullptr;
    const SItemList* mDisplayNameList = nullptr;
    const rapidxml::xml_attribute<>* mDisplayName;
    const rapidxml::xml_attribute<>* mParentGroupName;
    const rapidxml::xml_attribute<>* mGroupName;

    BlockDefinition(const rapidxml::xml_node<>* node, const ContentLoader::SPredefinedInfo& info)
        : mNode(node)
    {
        const rapidxml::xml_attribute<>* name = FindXmlAttribute(node, "name");
        XMLUtils::CheckRequiredAttribute(name, __FILE__, __LINE__, "name");
        mName = ValueOf(name);
        mCount = BlockCount(node, info);
        const rapidxml::xml_attribute<>* first = FindXmlAttribute(node, "firstblock");
        mFirst = first ? TruncateToInt32(Evaluate(ValueOf(first), info.mArithmeticConstants), "block " + mName) : 1;
        mUnderscore = OptionalBool(node, "underscore", true);
        mProcName = ValueOf(FindXmlAttribute(node, "block_procname"));
        mProcNameNoPrefix = OptionalBool(node, "block_procname_no_prefix", false);
        // mCount has to be set by now, because it is passed along with the list name. Instance
        // later indexes the list from 0 to mCount - 1 with no check of its own.
        if (const rapidxml::xml_attribute<>* list = FindXmlAttribute(node, "name_list"))
            mNameList = &ContentLoader::GetBlockItemList(info, std::string(ValueOf(list)), mName,
                                                         static_cast<std::size_t>(mCount));
        if (const rapidxml::xml_attribute<>* list = FindXmlAttribute(node, "display_name_list"))
            mDisplayNameList = &ContentLoader::GetBlockItemList(info, std::string(ValueOf(list)), mName,
                                                                static_cast<std::size_t>(mCount));
        mDisplayName = FindXmlAttribute(node, "display_name");
        mParentGroupName = FindXmlAttribute(node, "parent_group_name");
        mGroupName = FindXmlAttribute(node, "group_name");
    }

    // Extends the outer context for the zero-based instance i. The order matters: display and
    // group texts are expanded with the finished name prefix, and the groups fall back on the
    // display text.
    ParamBlockContext Instance(std::int32_t i, const ParamBlockContext& outer) const
    {
        const std::string index = std::to_string(i);
        // A lone instance gets no number. With mCount 3 and mFirst 5 the suffixes are 5, 6 and 7.
        // The sum is done in 64 bits so that a large mFirst can't overflow.
        const std::string suffix = mCount == 1 ? std::string() : std::to_string(static_cast<std::int64_t>(mFirst) + i);

        std::string element;
        // An attribute for this one instance wins over the list, and the list over name plus
        // suffix. Its number is the index, so "block0_name" names the first instance even when
        // firstblock is 1.
        if (const rapidxml::xml_attribute<>* own = FindXmlAttribute(mNode, "block" + index + "_name"))
            element = ValueOf(own);
        else if (mNameList)
            element = mNameList->mTexts[static_cast<std::size_t>(i)];
        else
            element = mName + suffix;

        ParamBlockContext inner;
        inner.mNamePrefix = outer.mNamePrefix;
        // The outer block decides on the separator, not this one. Outer prefix "Osc1" and element
        // "Env" give "Osc1_Env" with it and "Osc1Env" without.
        if (outer.mSeparator && !outer.mNamePrefix.empty())
            inner.mNamePrefix += '_';
        inner.mNamePrefix += element;

        std::string display;
        if (const rapidxml::xml_attribute<>* own = FindXmlAttribute(mNode, "block" + index + "_displayname"))
            display = ContentLoader::ExpandBlockIndices(ValueOf(own), inner.mNamePrefix, 0);
        else if (mDisplayNameList)
            display = mDisplayNameList->mTexts[static_cast<std::size_t>(i)];
        else if (mDisplayName)
        {
            display = ContentLoader::ExpandBlockIndices(ValueOf(mDisplayName), inner.mNamePrefix, 0);
            // A display name that expands to nothing stays empty rather than becoming a bare
            // number, which leaves this level out of the display prefix.
            if (!display.empty())
                display += suffix;
        }
        else
            display = element;

        if (display.empty())
            inner.mDisplayPrefix = outer.mDisplayPrefix;
        else if (outer.mDisplayPrefix.empty())
            inner.mDisplayPrefix = display;
        else
            inner.mDisplayPrefix = outer.mDisplayPrefix + (outer.mSeparator ? " " : "") + display;

        inner.mProcessorPrefix = outer.mProcessorPrefix;
        if (!mProcName.empty())
        {
            // The separator only goes between two parts, never at the end of the prefix.
            if (outer.mSeparator && !outer.mProcessorPrefix.empty())
                inner.mProcessorPrefix += '_';
            // The number is added here even when the instance takes its name from an attribute or
            // a list, so the processor prefix doesn't depend on those.
            inner.mProcessorPrefix += mProcName + suffix;
        }

        const std::string& displayOrElement = display.empty() ? element : display;
        const bool hasGroup = mGroupName != nullptr;
        const std::string group =
            hasGroup ? ContentLoader::ExpandBlockIndices(ValueOf(mGroupName), inner.mNamePrefix, 0) : std::string();
        // Without parent_group_name the outermost block sets the parent group and the next level
        // the group; deeper levels keep both unless they have a group_name. Nested blocks "Osc",
        // "Env" and "Adsr" end up with parent "Osc" and group "Env".
        if (!mParentGroupName)
        {
            if (outer.mParentGroup.empty())
            {
                inner.mParentGroup = hasGroup ? group : displayOrElement;
                inner.mGroup = outer.mGroup;
            }
            else
            {
                inner.mParentGroup = outer.mParentGroup;
                inner.mGroup = hasGroup ? group : (outer.mGroup.empty() ? displayOrElement : outer.mGroup);
            }
        }
        else
        {
            const std::string parent(ValueOf(mParentGroupName));
            const std::string ownGroup = hasGroup ? group : displayOrElement;
            // A given parent replaces whatever the outer blocks set.
            if (!parent.empty())
            {
                inner.mParentGroup = parent;
                inner.mGroup = ownGroup;
            }
            else
            {
                // An attribute that is present but empty folds this level into the parent: "Osc"
                // and "Env" become the parent group "Osc Env" with no group below it.
                inner.mParentGroup = outer.mParentGroup.empty() ? ownGroup : outer.mParentGroup + " " + ownGroup;
                inner.mGroup.clear();
            }
        }

        inner.mSeparator = mUnderscore;
        // A nameless single block that only sets groups adds no text of its own. Under "Osc" its
        // prefix is already "Osc_", so a second separator would turn a nested "Env" into
        // "Osc__Env".
        if (mName.empty() && mCount == 1 && (mGroupName || mParentGroupName))
            inner.mSeparator = false;
        // Taken from this block alone; the outer block's setting is not inherited.
        inner.mKeepProcessorNames = mProcNameNoPrefix;
        return inner;
    }
};

} // namespace

void ContentLoader::ReadParamsOfNode(const rapidxml::xml_node<>* node, SPredefinedInfo& info,
                                     ParametersParsingHelper& helper)
{
    ReadAndInsertParamsTags(node, info, helper, ParamBlockContext{});
}

void ContentLoader::ReadAndInsertParamsTags(const rapidxml::xml_node<>* node, SPredefinedInfo& info,
                                            ParametersParsingHelper& helper, const ParamBlockContext& block)
{
    Log().Log("description", CLog::Info, "ReadAndInsertParamsTags ", NameOf(node), ", inBlockNodeName:",
              block.mNamePrefix);
    ForEachChildElement(node, [&](const rapidxml::xml_node<>* child) {
        const std::string_view kind = NameOf(child);
        if (kind == "param")
        {
            ParameterDescriptor descriptor =
                ReadParam(child, info, helper.GetParsingFlags(), block, helper.mMainProcessorName);
            if (descriptor.name == "PluginEnabled")
                Log().Log("description", CLog::Warning,
                          "Deprecated mandatory parameter PluginEnabled found in xml parameters file, consider "
                          "removing it.");
            // The helper has to see the descriptor before the next line moves it away.
            helper.OnParamRead(descriptor, child);
            InsertParameter(helper, std::move(descriptor));
        }
        else if (kind == "if")
        {
            if (EvaluateIfCondition(child, info.mStringConstants, info.mArithmeticConstants))
                ReadAndInsertParamsTags(child, info, helper, block);
        }
        else if (kind == "xmlfile_parameters")
        {
            std::string canonicalPath;
            XmlFileDocument& included = LoadIncludedXmlFile(child, info, canonicalPath);
            // The scope needs the path filled in by the load and lasts to the end of this branch.
            // Item lists and mapping tables are read before the parameters that may refer to them,
            // and the block context is passed on, so included parameters get the prefixes of the
            // enclosing block.
            IncludeScope scope(info, canonicalPath);
            ReadItemLists(included.GetRoot(), info, false);
            ReadMappingTables(included.GetRoot(), info);
            ReadAndInsertParamsTags(included.GetRoot(), info, helper, block);
        }
        else if (kind == "block")
        {
            // The attributes are read once, but the children are walked again for each instance,
            // since the prefixes differ every time.
            const BlockDefinition definition(child, info);
            for (std::int32_t i = 0; i < definition.mCount; ++i)
                ReadAndInsertParamsTags(child, info, helper, definition.Instance(i, block));
        }
        else if (kind != "constants" && kind != "item_list" && kind != "mapping-table")
        {
            NORVANE_THROW("Node not enabled " + std::string(kind) + " under parent " + std::string(NameOf(node)));
        }
    });
}

std::uint64_t ContentLoader::CountParams(const rapidxml::xml_node<>* node, SPredefinedInfo& info)
{
    std::uint64_t count = 0;
    // Included files first: the blocks and conditions beside them may use their constants.
    ForEachChildElement(node, [&](const rapidxml::xml_node<>* child) {
        if (NameOf(child) != "xmlfile_parameters")
            return;
        std::string canonicalPath;
        XmlFileDocument& included = LoadIncludedXmlFile(child, info, canonicalPath);
        IncludeScope scope(info, canonicalPath);
        ParseConstants(included.GetRoot(), info);
        count += CountParams(included.GetRoot(), info);
    });
    ForEachChildElement(node, [&](const rapidxml::xml_node<>* child) {
        // The children are counted once and multiplied: a block of 4 around a block of 3 with 2
        // parameters gives 4 * (3 * 2) = 24.
        if (NameOf(child) == "block")
            count += SaturatingProduct(static_cast<std::uint64_t>(BlockCount(child, info)), CountParams(child, info));
    });
    ForEachChildElement(node, [&](const rapidxml::xml_node<>* child) {
        if (NameOf(child) == "param")
            ++count;
    });
    ForEachChildElement(node, [&](const rapidxml::xml_node<>* child) {
        // Conditions use the same test as the read, so a branch that is switched off adds nothing
        // to the count.
        if (NameOf(child) == "if" && EvaluateIfCondition(child, info.mStringConstants, info.mArithmeticConstants))
            count += CountParams(child, info);
    });
    return count;
}

} // namespace Norvane::WrapperLib
