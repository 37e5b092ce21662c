/*
 * Loads mapping.pref.xml from the resources folder into the manager's parameter families and
 * default macro groups. LoadConfig drives the run: for a library host it first gathers the macros
 * of the instruments' copies, then it walks its own file with the recursive LoadMappedParams, adds
 * macro families for other hosts and finally checks the controller names. The content of the leaf
 * nodes is read by MappingDefaultsReader. The staged pages, the controller and the list of Midi
 * controller names are read here and not set, so they must be ready beforehand.
 */
#include "Macros/MappingDefaultsReader.h"
#include "UserFolder.h"
#include "Macros/ParamMappingMgr.h"

#include "CException.h"
#include "CLog.h"
#include "Resources.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <string_view>

namespace Norvane::WrapperLib {

namespace {

using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;

// The view points into the parsed document and must not outlive it. Taking the stored size avoids
// relying on a terminating zero.
std::string_view NameOf(const Node& node)
{
    return {node.name(), node.name_size()};
}

std::string ValueOf(const Attribute* attribute)
{
    return {attribute->value(), attribute->value_size()};
}

std::string RequiredText(const Node& node, std::string_view name)
{
    const Attribute* attribute = FindXmlAttribute(&node, name);
    // The check must come first, because ValueOf dereferences the pointer without testing it.
    XMLUtils::CheckRequiredAttribute(attribute, __FILE__, __LINE__, name);
    return ValueOf(attribute);
}

bool CanOpen(const std::string& path)
{
    return IsReadableRegularFile(path);
}

// The program's own instrument, for the instrument library host, reads every instrument's copy.
bool IsInstrumentLibraryHost(std::int32_t instrument)
{
    return instrument == 1 || instrument == 50 || instrument == 60;
}

} // namespace

// Returns true in both normal cases, with the file loaded or with no file at all; failures leave
// by exception. Without a file neither the macro families nor the name check below are reached.
bool ParamMappingMgr::LoadConfig()
{
    const std::string path = CSingleton<Resources>::GetInstance().GetResourcesFolder() + "/mapping.pref.xml";
    if (!CanOpen(path))
    {
        NORVANE_LOG("parameters", CLog::Info, " No param mapping file : ", path);
        return true;
    }

    const std::int32_t ownInstrument = mStagedPages[0].mInstrumentIndex;
    const bool libraryHost = IsInstrumentLibraryHost(ownInstrument);
    // This must run before the own file is walked: a macro element found there replaces the group
    // of the own instrument, so the own file has the last word.
    if (libraryHost)
        ReadDefaultMacrosOfInstrumentCopies();

    // rapidxml nodes refer to the document's memory and to the characters of the parsed text, so
    // both objects must live as long as root is used.
    rapidxml::xml_document<> document;
    std::string text;
    const Node* root = LoadXmlRootNode(path, document, text, false);
    if (root == nullptr)
        NORVANE_THROW("Error on opening mapping XML file : " + path);
    if (!LoadMappedParams(*root, {}, 0))
        NORVANE_THROW("Load mapped parameter failed on file : " + path);

    // Hosts other than the library host get one extra family for each macro of the current slot,
    // named Macro1_Mapped, Macro2_Mapped and so on. They follow the families of the file and take
    // any destination slot.
    if (!libraryHost && mCurrentSlot < kSlotCount)
    {
        const auto& macros = mStagedPages[mCurrentSlot].mMacroParamIds;
        for (std::size_t u = 0; u < macros.size(); ++u)
        {
            MappedParam& family = mMappedParams.emplace_back("Macro" + std::to_string(u + 1) + "_Mapped",
                                                             MappedParamKind::Direct, kDestSlotAny, false,
                                                             std::vector<std::string>(3));
            family.mIndex = std::int32_t(u);
            // One empty list, so that a Direct family has its single list at position 0 here as it
            // does when read from the file.
            family.mDefaultParams.resize(1);
        }
    }
    // Comes last because it looks at the destinations gathered by all the steps above.
    CheckLayoutControllerNames();
    return true;
}

// Fills the default macro group of each instrument whose copy of the file can be opened. A copy
// that is absent is skipped and leaves its group as it was, while one that opens but gives no root
// node throws.
void ParamMappingMgr::ReadDefaultMacrosOfInstrumentCopies()
{
    const std::string resources = CSingleton<Resources>::GetInstance().GetResourcesFolder();
    for (std::uint32_t instrument = 0; instrument < kMappingInstrumentCount; ++instrument)
    {
        const std::string name = instrument == 0 ? std::string() : mController->GetInstrumentName(instrument, true);
        const std::string path = resources + "/" + name + "/" + "resources" + "/" + "/mapping.pref.xml";
        if (!CanOpen(path))
            continue;
        // Document and text last for one turn of the loop only. That is enough, since the macro
        // reader copies attribute values into strings of its own.
        rapidxml::xml_document<> document;
        std::string text;
        const Node* root = LoadXmlRootNode(path, document, text, false);
        if (root == nullptr)
            NORVANE_THROW("Error on opening mapping XML file : " + path);
        MappingDefaultsReader::ReadDefaultMappingMacros(FindXmlChildElement(root, mTagDefaultMappingMacro),
                                                        mDefaultMacroGroups, mInstrumentData, instrument);
    }
}

void ParamMappingMgr::CheckLayoutControllerNames() const
{
    // The set holds each name once, so a controller used by many destinations is searched for a
    // single time.
    std::set<std::string> names;
    const auto collect = [&](const std::vector<DefaultParam>& destinations) {
        for (const DefaultParam& destination : destinations)
            for (const LayoutBinding& layout : destination.mLayouts)
                names.insert(layout.mControllerName);
    };
    for (const auto& macros : mDefaultMacroGroups)
        for (const DefaultMappingMacro& macro : macros)
            collect(macro.mDests);
    for (const MappedParam& family : mMappedParams)
        for (const auto& list : family.mDefaultParams)
            collect(list);
    // Names come in sorted order and the first unknown one throws, so a single name is reported
    // even if several are missing.
    for (const std::string& name : names)
        if (std::find(mMidiControllerNames.begin(), mMidiControllerNames.end(), name) == mMidiControllerNames.end())
            NORVANE_THROW("Midi Controller name " + name +
                          " used in mapping.pref.xml not existing in controllers.pref.xml");
}

// Turns the children of an element into families, calling itself for blocks. The prefix is the
// name built so far and the index is the zero-based repetition of the innermost block, 0 at the
// top level. On false, families added before the error stay in mMappedParams; LoadConfig turns
// that result into an exception.
bool ParamMappingMgr::LoadMappedParams(const rapidxml::xml_node<char>& element, const std::string& prefix,
                                       std::int32_t index)
{
    // Compares with the controller's names first and asks the controller for an id only if none
    // matches. The result may be out of range; ReadInstrumentParams rejects such ids.
    const auto lookup = [this](const std::string& name) -> std::uint32_t {
        for (std::uint32_t instrument = 1; instrument < kMappingInstrumentCount; ++instrument)
            if (mController->GetInstrumentName(instrument, false) == name)
                return instrument;
        return mController->GetInstrumentIdFromName(name);
    };
    const auto namer = [this](std::uint32_t instrument) { return mController->GetInstrumentName(instrument, false); };

    for (const Node* child = element.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        // Read before the tag is looked at, so every child element needs this attribute, even one
        // whose tag is not handled below. It may be empty, in which case the prefix alone is the
        // full name.
        const std::string name = RequiredText(*child, mTagName);
        const std::string fullName = prefix.empty() ? name : (name.empty() ? prefix : prefix + "_" + name);
        const std::string_view tag = NameOf(*child);

        if (tag == mTagBlock)
        {
            const unsigned long count = std::stoul(RequiredText(*child, mTagNbBlock));
            for (unsigned long k = 0; k < count; ++k)
            {
                // A number is added only when the block repeats. A block Osc with count 2 around a
                // param Cut gives Osc1_Cut with index 0 and Osc2_Cut with index 1; with count 1 it
                // gives Osc_Cut.
                const std::string repeated = count == 1 ? fullName : fullName + std::to_string(k + 1);
                if (!LoadMappedParams(*child, repeated, std::int32_t(k)))
                    return false;
            }
        }
        else if (tag == mTagParam)
        {
            const bool hasInstrument = FindXmlChildElement(child, mTagInstrument) != nullptr;
            const bool hasSlot = FindXmlChildElement(child, mTagSlot) != nullptr;
            const bool hasDest = FindXmlChildElement(child, mTagDest) != nullptr;
            // Exactly one kind of child is allowed, because it alone decides which kind of family
            // is built below.
            if (int(hasInstrument) + int(hasSlot) + int(hasDest) != 1)
            {
                NORVANE_LOG("parameters", CLog::Error,
                            "mapping file: 'param' node must have either 'instrument' or 'slot' or "
                            "'default_param_name' as children");
                return false;
            }
            bool defaultMapping = true;
            if (const Attribute* flag = FindXmlAttribute(child, mTagDefaultMapping))
                defaultMapping = ParseXmlBool(ValueOf(flag), fullName, mTagDefaultMapping);
            // The attribute is required for all three kinds, although a Direct family ignores its
            // value and uses the current slot. Text that is neither keyword must start with a
            // number, or std::stoi throws.
            const std::string destSlotText = RequiredText(*child, mTagDestSlot);
            const std::int32_t destSlot = destSlotText == mTagCurrent ? kDestSlotCurrent
                                          : destSlotText == mTagAny   ? kDestSlotAny
                                                                      : std::stoi(destSlotText);
            std::vector<std::string> prefixes(3);
            for (std::size_t s = 0; s < prefixes.size(); ++s)
                if (const Attribute* attribute = FindXmlAttribute(child, mTagPrefixSlot + std::to_string(s)))
                    prefixes[s] = ValueOf(attribute);

            if (hasInstrument)
            {
                // The reference stays valid only until the next emplace_back on mMappedParams, so
                // nothing called while it is in use may add a family.
                MappedParam& family = mMappedParams.emplace_back(fullName, MappedParamKind::PerInstrument, destSlot,
                                                                 defaultMapping, prefixes);
                if (!MappingDefaultsReader::ReadInstrumentParams(*child, family.mDefaultParams, mDefaultMacroGroups,
                                                                 mInstrumentData, lookup, namer))
                    return false;
            }
            else if (hasSlot)
            {
                MappedParam& family = mMappedParams.emplace_back(fullName, MappedParamKind::PerSlot, destSlot,
                                                                 defaultMapping, prefixes);
                // A first pass finds the highest id, since ids may come in any order and with
                // gaps. Ids 0 and 3 give four lists, of which 1 and 2 stay empty.
                unsigned long largest = 0;
                for (const Node* slot = child->first_node(mTagSlot.c_str()); slot != nullptr;
                     slot = slot->next_sibling(mTagSlot.c_str()))
                    largest = std::max(largest, std::stoul(RequiredText(*slot, mTagId)));
                // Slot ids number the instrument's parts; a wild id must not size the lists.
                if (largest >= 1024)
                    NORVANE_THROW("[XML] Mapping : slot id out of range in " + fullName);
                family.mDefaultParams.assign(largest + 1, {});
                for (const Node* slot = child->first_node(mTagSlot.c_str()); slot != nullptr;
                     slot = slot->next_sibling(mTagSlot.c_str()))
                {
                    // If an id appears twice, the later slot replaces the list of the earlier one,
                    // as LoadDefaultParams clears it first.
                    const unsigned long id = std::stoul(RequiredText(*slot, mTagId));
                    if (!MappingDefaultsReader::LoadDefaultParams(*slot, family.mDefaultParams[id], mInstrumentData[0]))
                        return false;
                }
            }
            else
            {
                MappedParam& family = mMappedParams.emplace_back(fullName, MappedParamKind::Direct, kDestSlotCurrent,
                                                                 defaultMapping, prefixes);
                family.mIndex = index;
                family.mDefaultParams.resize(1);
                if (!MappingDefaultsReader::LoadDefaultParams(*child, family.mDefaultParams[0], mInstrumentData[0]))
                    return false;
            }
        }
        else if (tag == mTagDefaultMappingMacro)
        {
            const std::int32_t own = mStagedPages[0].mInstrumentIndex;
            MappingDefaultsReader::ReadDefaultMappingMacros(child, mDefaultMacroGroups, mInstrumentData,
                                                            std::uint32_t(own));
        }
    }
    return true;
}

} // namespace Norvane::WrapperLib
