/*
 * Translates the XML nodes of the mapping file into destinations, conditions, links, display rules
 * and default macros. LoadDefaultParams is the centre: it reads one container, and both
 * ReadInstrumentParams and ReadDefaultMappingMacros call it for their children. It builds each
 * destination through ReadDestination, which in turn uses ReadDestCondition and
 * ReadMacroEnvelopeSpec. The functions keep no state of their own; results go into the caller's
 * lists, which are replaced rather than extended. Malformed input is skipped, reported as false or
 * thrown, depending on the element.
 */
#include "Macros/MappingDefaultsReader.h"

#include "CException.h"
#include "CLog.h"
#include "XMLUtils.h"
#include "math/ArithmeticExpression.h"
#include "stlutils/StringUtils.h"
#include "xml_tools.h"

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace Norvane::WrapperLib::MappingDefaultsReader {

namespace {

using Attribute = rapidxml::xml_attribute<char>;

std::string_view NameOf(const Node& node)
{
    return {node.name(), node.name_size()};
}

const Attribute* Find(const Node& node, std::string_view name)
{
    return FindXmlAttribute(&node, name);
}

std::string ValueOf(const Attribute* attribute)
{
    return {attribute->value(), attribute->value_size()};
}

// The fallback stands in for a missing attribute only; one that is present but empty yields an
// empty string.
std::string TextOr(const Node& node, std::string_view name, std::string fallback = {})
{
    const Attribute* attribute = Find(node, name);
    return attribute != nullptr ? ValueOf(attribute) : fallback;
}

// Distinguishes a missing attribute, which gives nullopt, from a bad one: text that does not start
// with a number makes std::stof throw.
std::optional<float> NumberOf(const Node& node, std::string_view name)
{
    const Attribute* attribute = Find(node, name);
    if (attribute == nullptr)
        return std::nullopt;
    return std::stof(ValueOf(attribute));
}

std::string RequiredText(const Node& node, std::string_view name)
{
    const Attribute* attribute = Find(node, name);
    XMLUtils::CheckRequiredAttribute(attribute, __FILE__, __LINE__, name);
    return ValueOf(attribute);
}

template <class Visit>
void ForEachChild(const Node& node, Visit&& visit)
{
    for (const Node* child = node.first_node(); child != nullptr; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            visit(*child);
}

// Looks at direct children only, so an element of the same name inside a "for" is not visited from
// the outer container.
template <class Visit>
void ForEachChildNamed(const Node& node, std::string_view name, Visit&& visit)
{
    ForEachChild(node, [&](const Node& child) {
        if (NameOf(child) == name)
            visit(child);
    });
}

// The loop bounds of a "for"; none when either is missing.
std::optional<std::pair<std::int32_t, std::int32_t>> LoopBounds(const Node& loop)
{
    const Attribute* from = Find(loop, "from");
    const Attribute* to = Find(loop, "to");
    if (from == nullptr || to == nullptr)
        return std::nullopt;
    // Callers treat both bounds as inclusive: from 1 to 4 makes four turns, and a from above to
    // makes none.
    return std::make_pair(std::stoi(ValueOf(from)), std::stoi(ValueOf(to)));
}

std::string Substituted(std::string text, std::int32_t i, std::int32_t j)
{
    // IDX2 must be replaced before IDX, which is its prefix. With i = 2 and j = 5, "P_IDX_IDX2"
    // becomes "P_2_5"; in the other order it would end as "P_2_22". An index of -1 leaves its
    // placeholder alone.
    if (j != -1)
        stlutils::ReplaceAll(text, "IDX2", std::to_string(j));
    if (i != -1)
        stlutils::ReplaceAll(text, "IDX", std::to_string(i));
    return text;
}

// A missing attribute leaves the field at the value it had, so the defaults of the record survive.
void SetIfPresent(const Node& node, std::string_view name, float& field)
{
    if (const auto value = NumberOf(node, name))
        field = *value;
}

// Builds one destination from a "dest" element. Its conditions are stored with the one on the
// element itself first, then those of the children in document order, with loops expanded where
// they stand.
DefaultParam ReadDestination(const Node& dest)
{
    DefaultParam destination;
    destination.mName = RequiredText(dest, "name");
    if (const Attribute* selectable = Find(dest, "selectable"))
        destination.mSelectable = GetXmlBoolAttribute(selectable, "selectable");
    destination.mDisplayName = TextOr(dest, "display_name");
    destination.mDisplayParamName = TextOr(dest, "display_param_name");
    // Has to precede the child conditions, which start from a copy of this shape.
    ReadMacroEnvelopeSpec(dest, destination.mShape);

    // A "dest" may carry condition attributes itself. This record needs no copy of the
    // destination's shape, because ReadDestCondition reads the shape from the same element; with a
    // copy, each envelope step would be stored twice.
    DestCondition own;
    if (ReadDestCondition(dest, own, -1, -1))
        destination.mConditions.push_back(std::move(own));

    ForEachChild(dest, [&](const Node& child) {
        const std::string_view tag = NameOf(child);
        if (tag == "condition")
        {
            DestCondition condition;
            // The condition inherits the destination's shape, so it needs to name only the fields
            // that differ.
            condition.mShape = destination.mShape;
            if (ReadDestCondition(child, condition, -1, -1))
                destination.mConditions.push_back(std::move(condition));
        }
        else if (tag == "for")
        {
            const auto bounds = LoopBounds(child);
            // A loop without bounds is fatal here, whereas the loops directly inside a container
            // are logged and skipped by LoadDefaultParams.
            if (!bounds)
                NORVANE_THROW("[XML] Mapping : For Node bad formed (from and to are mandatory)");
            const Attribute* idx2 = Find(child, "idx2");
            for (std::int32_t i = bounds->first; i <= bounds->second; ++i)
            {
                std::int32_t j = -1;
                if (idx2 != nullptr)
                {
                    const std::string expression = ValueOf(idx2);
                    const ConstantsMap variables{{"IDX", double(i)}};
                    // The second index is computed anew for each i and cut toward zero, so a
                    // result of 2.5 gives 2.
                    j = std::int32_t(std::trunc(ArithmeticExpression(expression).Evaluate(variables)));
                }
                ForEachChildNamed(child, "condition", [&](const Node& conditionNode) {
                    DestCondition condition;
                    condition.mShape = destination.mShape;
                    if (ReadDestCondition(conditionNode, condition, i, j))
                        destination.mConditions.push_back(std::move(condition));
                });
            }
        }
    });
    ForEachChildNamed(dest, "layout", [&](const Node& layout) {
        LayoutBinding binding;
        // Only the presence of the name is checked here.
        // ParamMappingMgr::CheckLayoutControllerNames compares it with the known controllers once
        // everything is loaded.
        binding.mControllerName = RequiredText(layout, "name");
        binding.mParam = RequiredText(layout, "param");
        destination.mLayouts.push_back(std::move(binding));
    });
    return destination;
}

} // namespace

// Overwrites the text fields whose attributes are present and appends the steps to those already
// in shape. A shape copied from a destination therefore keeps its steps, and they count toward the
// limit. Values stay text and are not parsed here.
void ReadMacroEnvelopeSpec(const Node& element, MacroEnvelopeSpec& shape)
{
    const std::pair<std::string_view, std::string MacroEnvelopeSpec::*> fields[] = {
        {"min", &MacroEnvelopeSpec::mMin},         {"max", &MacroEnvelopeSpec::mMax},
        {"env_ymin", &MacroEnvelopeSpec::mEnvYMin}, {"env_ymid", &MacroEnvelopeSpec::mEnvYMid},
        {"env_xmid", &MacroEnvelopeSpec::mEnvXMid}, {"env_ymax", &MacroEnvelopeSpec::mEnvYMax},
    };
    for (const auto& [name, field] : fields)
        if (const Attribute* attribute = Find(element, name))
            shape.*field = ValueOf(attribute);
    // Steps are numbered from 1 without gaps: with env_step1 and env_step3 present, only the first
    // is read.
    for (int n = 1;; ++n)
    {
        const Attribute* step = Find(element, "env_step" + std::to_string(n));
        if (step == nullptr)
            break;
        shape.mEnvSteps.push_back(ValueOf(step));
        // Checked while reading, so that a hostile file cannot grow the list without bound.
        if (shape.mEnvSteps.size() > MacroEnvelopeSpec::kMaxSteps)
            break;
    }
    // The loop above stops at one step past the limit, which is what lets this test tell a full
    // list from an overlong one.
    if (shape.mEnvSteps.size() > MacroEnvelopeSpec::kMaxSteps)
        NORVANE_THROW("Does not support more than 31 steps (e.g 32 points) on envelopes - you must modify both "
                      "gui-macro.xml and macro-internal-params.xml");
}

// Both "if" and "param" are needed, plus a test that can decide the condition. On false the record
// may already be partly filled, so callers must drop it, as ReadDestination does by storing it
// only on true.
bool ReadDestCondition(const Node& element, DestCondition& condition, std::int32_t i, std::int32_t j)
{
    const Attribute* ifAttribute = Find(element, "if");
    const Attribute* paramAttribute = Find(element, "param");
    if (element.first_attribute() == nullptr || ifAttribute == nullptr || paramAttribute == nullptr)
        return false;
    condition.mIf = Substituted(ValueOf(ifAttribute), i, j);
    condition.mParam = Substituted(ValueOf(paramAttribute), i, j);

    // The order of the table is the priority: the loop stops at the first attribute found, so an
    // element with both "discrete_value" and "value" is tested by the discrete one alone.
    const std::pair<std::string_view, float DestCondition::*> tests[] = {
        {"discrete_value", &DestCondition::mDiscreteValue},
        {"not_discrete_value", &DestCondition::mNotDiscreteValue},
        {"value", &DestCondition::mValue},
        {"greater_than", &DestCondition::mGreaterThan},
        {"less_than", &DestCondition::mLessThan},
    };
    bool tested = false;
    for (const auto& [name, field] : tests)
        if (const auto value = NumberOf(element, name))
        {
            condition.*field = *value;
            tested = true;
            break;
        }
    // Without a comparison the element is still accepted if it has "sample_active", whatever its
    // value, or if its "if" is the literal 1. The latter is compared after loop substitution.
    if (!tested)
    {
        if (Find(element, "sample_active") != nullptr)
            condition.mSampleActive = true;
        else if (condition.mIf != "1")
            return false;
    }
    condition.mDisplayName = TextOr(element, "display_name");

    // The second test, and the third nested in it, are optional. An "and2_if" without an "and_if"
    // is ignored. Unlike the main test, the comparisons here do not exclude one another, and each
    // one present is stored.
    if (const Attribute* andIf = Find(element, "and_if"))
    {
        condition.mAndIf = Substituted(ValueOf(andIf), i, j);
        SetIfPresent(element, "and_discrete_value", condition.mAndDiscreteValue);
        SetIfPresent(element, "and_not_discrete_value", condition.mAndNotDiscreteValue);
        SetIfPresent(element, "and_value", condition.mAndValue);
        SetIfPresent(element, "and_not_value", condition.mAndNotValue);
        SetIfPresent(element, "and_greater_than", condition.mAndGreaterThan);
        SetIfPresent(element, "and_less_than", condition.mAndLessThan);
        if (const Attribute* and2If = Find(element, "and2_if"))
        {
            condition.mAnd2If = Substituted(ValueOf(and2If), i, j);
            SetIfPresent(element, "and2_discrete_value", condition.mAnd2DiscreteValue);
            SetIfPresent(element, "and2_not_discrete_value", condition.mAnd2NotDiscreteValue);
            SetIfPresent(element, "and2_value", condition.mAnd2Value);
            SetIfPresent(element, "and2_not_value", condition.mAnd2NotValue);
        }
    }
    if (const Attribute* elseParam = Find(element, "else_param"))
        condition.mElseParam = Substituted(ValueOf(elseParam), i, j);
    // The else branch takes over the display name of the main branch if it has a parameter but no
    // name of its own.
    if (const Attribute* elseName = Find(element, "else_display_name"))
        condition.mElseDisplayName = ValueOf(elseName);
    else if (!condition.mDisplayName.empty() && !condition.mElseParam.empty())
        condition.mElseDisplayName = condition.mDisplayName;
    ReadMacroEnvelopeSpec(element, condition.mShape);
    return true;
}

// Reads the destinations first, then refills the four lists of data in turn. A broken ordering
// rule throws after list was replaced but before data is touched. The result depends on the
// destinations alone: a container with only links returns false, although its links are stored.
bool LoadDefaultParams(const Node& container, std::vector<DefaultParam>& list, ParamMappingInstrumentData& data)
{
    list.clear();
    ForEachChildNamed(container, "dest", [&](const Node& dest) { list.push_back(ReadDestination(dest)); });

    // Discrete destinations must come before continuous ones. Discrete then continuous passes,
    // continuous then discrete throws. A continuous destination without a name does not count, so
    // a discrete one may follow it.
    bool continuousSeen = false;
    for (const DefaultParam& destination : list)
    {
        if (destination.IsDiscrete() && continuousSeen)
            throw CException("[Mapping] Cannot define a discrete parameter after a continuous parameter on mapping",
                             "LoadDefaultParams", __LINE__);
        if (!destination.IsDiscrete() && !destination.mName.empty())
            continuousSeen = true;
    }

    data.mLinks.clear();
    ForEachChildNamed(container, "link", [&](const Node& node) {
        const Attribute* name = Find(node, "name");
        const Attribute* linked = Find(node, "linked_param");
        const Attribute* linkedValue = Find(node, "linked_value");
        // A link needs all three attributes; an incomplete one is dropped without a message.
        if (name == nullptr || linked == nullptr || linkedValue == nullptr)
            return;
        ParamLink link;
        link.mName = ValueOf(name);
        link.mLinkedParam = ValueOf(linked);
        link.mLinkedValue = std::stof(ValueOf(linkedValue));
        SetIfPresent(node, "linked_if_value", link.mLinkedIfValue);
        const Attribute* linked2 = Find(node, "linked_param2");
        const Attribute* linkedValue2 = Find(node, "linked_value2");
        // The second linked parameter is taken only as a pair with its value, and its own "if"
        // value is read only then.
        if (linked2 != nullptr && linkedValue2 != nullptr)
        {
            link.mLinkedParam2 = ValueOf(linked2);
            link.mLinkedValue2 = std::stof(ValueOf(linkedValue2));
            SetIfPresent(node, "linked_if_value2", link.mLinkedIfValue2);
        }
        data.mLinks.push_back(std::move(link));
    });

    data.mNameAliases.clear();
    ForEachChildNamed(container, "names", [&](const Node& node) {
        const Attribute* name = Find(node, "name");
        const Attribute* displayParam = Find(node, "display_param_name");
        if (name != nullptr && displayParam != nullptr)
            data.mNameAliases.push_back({ValueOf(name), ValueOf(displayParam)});
    });

    data.mDisplayNameRules.clear();
    ForEachChildNamed(container, "display", [&](const Node& node) {
        const Attribute* param = Find(node, "param");
        const Attribute* displayName = Find(node, "display_name");
        if (param == nullptr || displayName == nullptr)
            return;
        const Attribute* condValue = Find(node, "cond_discrete_value");
        // The condition is optional here: without it the rule has an empty condition parameter,
        // and a missing value is stored as 0.
        data.mDisplayNameRules.push_back({ValueOf(param), ValueOf(displayName), TextOr(node, "cond_param"),
                                          condValue != nullptr ? std::stoi(ValueOf(condValue)) : 0});
    });

    // Calls visit for every index of every "for" directly inside the container. It is used once
    // for display rules and once for bipolar names, so that each list is filled in its own pass.
    const auto forEachLoopIndex = [&](auto&& visit) {
        ForEachChildNamed(container, "for", [&](const Node& loop) {
            const auto bounds = LoopBounds(loop);
            if (!bounds)
            {
                // The loop is skipped: its bounds are unknown.
                CSingleton<CLog>::GetInstance().Log("parameters", CLog::Error,
                                                    "[XML] Mapping : For Node bad formed (from and to are mandatory)");
                return;
            }
            for (std::int32_t i = bounds->first; i <= bounds->second; ++i)
                visit(loop, i);
        });
    };
    forEachLoopIndex([&](const Node& loop, std::int32_t i) {
        ForEachChildNamed(loop, "display", [&](const Node& node) {
            const Attribute* param = Find(node, "param");
            const Attribute* displayName = Find(node, "display_name");
            const Attribute* condParam = Find(node, "cond_param");
            const Attribute* condValue = Find(node, "cond_discrete_value");
            // Inside a loop all four attributes are required, unlike for a plain "display". The
            // index is put into both parameter names, while the display name is taken as written.
            if (param == nullptr || displayName == nullptr || condParam == nullptr || condValue == nullptr)
                return;
            data.mDisplayNameRules.push_back({Substituted(ValueOf(param), i, -1), ValueOf(displayName),
                                              Substituted(ValueOf(condParam), i, -1), std::stoi(ValueOf(condValue))});
        });
    });

    // Names given on destinations and conditions become display rules too, with an empty condition
    // parameter and the value -1. They are appended after the explicit rules of the file.
    for (const DefaultParam& destination : list)
    {
        for (const DestCondition& condition : destination.mConditions)
        {
            if (!condition.mParam.empty() && !condition.mDisplayName.empty())
                data.mDisplayNameRules.push_back({condition.mParam, condition.mDisplayName, {}, -1});
            if (!condition.mElseParam.empty() && !condition.mElseDisplayName.empty())
                data.mDisplayNameRules.push_back({condition.mElseParam, condition.mElseDisplayName, {}, -1});
        }
        if (!destination.mName.empty() && !destination.mDisplayName.empty())
        {
            data.mDisplayNameRules.push_back({destination.mName, destination.mDisplayName, {}, -1});
            // The alias is added only when the destination has a display name as well, since this
            // test sits inside that one.
            if (!destination.mDisplayParamName.empty())
                data.mNameAliases.push_back({destination.mName, destination.mDisplayParamName});
        }
    }

    data.mBipolarParams.clear();
    ForEachChildNamed(container, "bipolar", [&](const Node& node) {
        if (const Attribute* name = Find(node, "name"))
            data.mBipolarParams.push_back(ValueOf(name));
    });
    forEachLoopIndex([&](const Node& loop, std::int32_t i) {
        ForEachChildNamed(loop, "bipolar", [&](const Node& node) {
            if (const Attribute* name = Find(node, "name"))
                data.mBipolarParams.push_back(Substituted(ValueOf(name), i, -1));
        });
    });
    return !list.empty();
}

// Fills one list per instrument, indexed by instrument id; instruments the file does not mention
// keep an empty list. An unknown name stops the reading with false, and what was read before it
// stays in place.
bool ReadInstrumentParams(const Node& param, std::vector<std::vector<DefaultParam>>& lists,
                          DefaultMacroGroups& groups, InstrumentDataArray& data, const InstrumentLookup& lookup,
                          const InstrumentNamer& namer)
{
    lists.resize(kMappingInstrumentCount);
    CLog& log = CSingleton<CLog>::GetInstance();
    for (const Node* child = param.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element || NameOf(*child) != "instrument")
            continue;
        const std::string name = RequiredText(*child, "name");
        const std::uint32_t instrument = lookup(name);
        // The lookup gives 0 for an unknown name. The upper test protects the indexing of lists
        // and data below, which is unchecked.
        if (instrument == 0 || instrument >= kMappingInstrumentCount)
        {
            log.Log("parameters", CLog::Error, "[XML] Mapping : bad instrument name found : ", name);
            return false;
        }
        if (!LoadDefaultParams(*child, lists[instrument], data[instrument]))
        {
            // An instrument without destinations ends the loop either way: for id 60 this counts
            // as success and the remaining children are not read, for any other id it is an error.
            if (instrument == 60)
                return true;
            log.Log("parameters", CLog::Error, "[XML] Mapping : instrument ", namer(instrument), " not found.");
            return false;
        }
        if (const Node* macros = FindXmlChildElement(child, "defaultmappingmacro"))
        {
            // The macros go through LoadDefaultParams too, which would overwrite the data just
            // read for this instrument. The scratch array takes those lists and is thrown away;
            // only groups keeps a result.
            auto scratch = std::make_unique<InstrumentDataArray>();
            ReadDefaultMappingMacros(macros, groups, *scratch, instrument);
        }
    }
    return true;
}

void ReadDefaultMappingMacros(const Node* element, DefaultMacroGroups& groups, InstrumentDataArray& data,
                              std::uint32_t instrument)
{
    // The checked access comes before the clearing, so a bad instrument id throws without changing
    // any group.
    std::vector<DefaultMappingMacro>& macros = groups.at(instrument);
    macros.clear();
    if (element == nullptr)
        return;
    ForEachChildNamed(*element, "macro", [&](const Node& node) {
        DefaultMappingMacro macro;
        macro.mName = TextOr(node, "name");
        macro.mDisplayParamName = TextOr(node, "display_param_name");
        // The result is ignored on purpose of keeping a macro without destinations: it is stored
        // like the others and the following macros keep their positions.
        LoadDefaultParams(node, macro.mDests, data.at(instrument));
        macros.push_back(std::move(macro));
    });
}

} // namespace Norvane::WrapperLib::MappingDefaultsReader
