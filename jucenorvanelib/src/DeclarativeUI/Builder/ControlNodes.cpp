/*
 * Walks the children of a description element, expands the control tags among them and gives the
 * rest to a callback. ProcessChildNodes either treats the whole element as an array, when it has
 * "replace" or "group" children, or looks each child up in a table of handlers. A handler puts its
 * constants into the shared context, calls ProcessChildNodes again on its own body and then takes
 * the constants out, so nesting works by recursion. Arrays take another path:
 * ReplaceNodeGetListOfAliasMap lists the copies and ForEachArrayCopy plays them back. Constants
 * are only right during the callback, which must read them then.
 */
#include "DeclarativeUI/Builder/ControlNodes.h"
#include "Description/ForNodeReader.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/XmlElements.h"
#include "LookAndFeel/NColour.h"

#include <CException.h>
#include <CLog.h>
#include <CSingleton.h>
#include <CTiming.h>
#include <XMLUtils.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

using XmlElements::AttributeOf;
using XmlElements::FirstChild;
using XmlElements::NextSibling;
using XmlElements::TagOf;
using XmlElements::ValueOf;
using Element = rapidxml::xml_node<>;

namespace {

// What follows the prefix is the key in the template table: "template:knob" uses the template
// "knob".
constexpr std::string_view kTemplatePrefix = "template:";
constexpr const char* kArraysRefused = "<array> and <replace> nodes are not supported in this context. Use <for> instead.";

// Asked before a log line is put together, so that large expansions don't build strings nobody
// reads.
bool GuiNoticeEnabled()
{
    return CSingleton<CLog>::GetInstance().IsEnabled("gui", CLog::Notice);
}

// A timer around titled expansions, only when the caller asks for them.
std::unique_ptr<CTiming> ExpansionTimer(const Element& expansion, const Element& parent, std::uint32_t flags)
{
    if (!(flags & kTimeExpansions) || !AttributeOf(&expansion, "title"))
        return nullptr;
    return std::make_unique<CTiming>("Build Array " + LoopReading::TitleOf(expansion) + " - parent : " + LoopReading::TitleOf(parent),
                                     CLog::Notice, true, "timing");
}

// ---- <replace> ----

struct Bound
{
    // For a letter this is its distance from 'a', 0 to 25, and the two flags keep what is needed
    // to turn it back into text. The defaults, a plain 0, stand for a missing attribute.
    long long value = 0;
    bool letter = false;
    bool upper = false;
};

// Reads one end of a range. With letters allowed "C" gives 2 with both flags set; anything else is
// evaluated as an expression over the variables and converted by ToBound. A missing attribute
// counts as the number 0.
Bound ReadBound(const Element& element, std::string_view name, const SShared& context, bool allowLetter)
{
    const rapidxml::xml_attribute<>* attribute = AttributeOf(&element, name);
    if (!attribute)
        return {};
    const std::string_view text = ValueOf(*attribute);
    if (allowLetter && LoopReading::IsSingleLetter(text))
    {
        // isupper and tolower need a non-negative value, hence the unsigned char.
        const auto c = static_cast<unsigned char>(text.front());
        return {std::tolower(c) - 'a', true, static_cast<bool>(std::isupper(c))};
    }
    return {LoopReading::ToBound(LoopReading::EvaluateOverVariables(context, text), "<replace>: " + std::string(name))};
}

// The reverse of ReadBound, with the case and kind taken from the bound: 2 becomes "C" for an
// upper case letter and "2" for a number. A letter bound expects a value from 0 to 25.
std::string AliasText(long long value, const Bound& kind)
{
    if (!kind.letter)
        return std::to_string(value);
    return std::string(1, static_cast<char>((kind.upper ? 'A' : 'a') + value));
}

// The exception carries the name of the public function, whichever helper found the problem.
[[noreturn]] void ThrowReplace(const std::string& message)
{
    throw CException(message, "ReplaceNodeGetListOfAliasMap", __LINE__);
}

// A further name ("src2", "src3" and so on) that counts in step with the main one, from its own
// start.
struct ExtraAlias
{
    std::string name;
    Bound start;
};

void LogArray(const std::string& line)
{
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Notice, line);
}

// Adds the copies for one step of a "replace": one for each "item" child, or a single one when
// there are none. The aliases are taken by value because the items add to them; what an item sets
// is still there for the next item of the same step unless that one sets it again.
void AddItemCopies(const Element& replace, const Element& group, XMLUtils::AliasMap aliases, const SShared& context,
                   const std::string& mainName, long long c, std::vector<AliasCopy>& copies)
{
    bool anyItem = false;
    for (const Element* item = FirstChild(&replace); item; item = NextSibling(item))
    {
        if (TagOf(*item) != "item")
            continue;
        anyItem = true;
        for (int k = 1;; ++k)
        {
            const std::string suffix = LoopReading::Suffix(k);
            const rapidxml::xml_attribute<>* src = AttributeOf(item, "src" + suffix);
            // The first src and dest pair is required. Later pairs end at the first missing src,
            // so a pair after a gap in the numbering is not read.
            if (k > 1 && !src)
                break;
            XMLUtils::CheckRequiredAttribute(src, __FILE__, __LINE__, "src" + suffix);
            const rapidxml::xml_attribute<>* dest = AttributeOf(item, "dest" + suffix);
            XMLUtils::CheckRequiredAttribute(dest, __FILE__, __LINE__, "dest" + suffix);
            // The text is expanded with the aliases collected so far, so a dest can use the loop's
            // own alias or one set by an earlier pair.
            const std::string value = context.mUseConstantReferences
                                          ? stlutils::ExpandConstants(ValueOf(*dest), aliases)
                                          : XMLUtils::ResolveStringConstants(ValueOf(*dest), aliases);
            aliases[std::string(ValueOf(*src))] = value;
        }
        // Copied here because the next item goes on with the same map; the last use below can move
        // it.
        copies.push_back({aliases, &group});
        if (GuiNoticeEnabled())
            LogArray("[XML] Array - Duplicate node - Item - Add one duplicate. Src = " + mainName +
                     " Dest = " + std::to_string(c));
    }
    if (anyItem)
        return;
    copies.push_back({std::move(aliases), &group});
    if (GuiNoticeEnabled())
        LogArray("[XML] Array - Duplicate node - No item - Add one duplicate. Src = " + mainName +
                 " Dest = " + std::to_string(c));
}

void AddReplaceCopies(const Element& replace, const Element& group, const SShared& context,
                      std::vector<AliasCopy>& copies)
{
    const rapidxml::xml_attribute<>* srcAttribute = AttributeOf(&replace, "src");
    const std::string mainName = srcAttribute ? std::string(ValueOf(*srcAttribute)) : std::string();

    const rapidxml::xml_attribute<>* fromText = AttributeOf(&replace, "from");
    const rapidxml::xml_attribute<>* toText = AttributeOf(&replace, "to");
    // Letters count only when both ends are letters. With "a" and "5" both are evaluated as
    // expressions instead.
    const bool letters = fromText && toText && LoopReading::IsSingleLetter(ValueOf(*fromText)) && LoopReading::IsSingleLetter(ValueOf(*toText));
    const Bound from = ReadBound(replace, "from", context, letters);
    const Bound to = ReadBound(replace, "to", context, letters);
    // The loop below always counts upwards; a descending range is turned round when the alias text
    // is made.
    const long long low = std::min(from.value, to.value);
    const long long high = std::max(from.value, to.value);

    std::vector<ExtraAlias> extras;
    for (int k = 2;; ++k)
    {
        const rapidxml::xml_attribute<>* name = AttributeOf(&replace, "src" + std::to_string(k));
        if (!name)
            break;
        const Bound start = ReadBound(replace, "from" + std::to_string(k), context, true);
        // Tests the highest letter this alias will reach. With from 1 and to 5, a start of "u"
        // (20) ends at 20 - 1 + 5 = 24, which is "y"; a start of "x" (23) would end at 27 and
        // throws.
        if (start.letter && start.value - from.value + high > 'z' - 'a')
            ThrowReplace("Can't use letters in array node because it would go after Z.");
        extras.push_back({std::string(ValueOf(*name)), start});
    }

    for (long long c = low; c <= high; ++c)
    {
        // The list is shared by all replace nodes and groups of the element, so the limit applies
        // to their total and stops a huge range before it uses up memory.
        if (static_cast<long long>(copies.size()) >= LoopReading::kMaxExpansion)
            ThrowReplace("<replace> " + mainName + " would make more than " + std::to_string(LoopReading::kMaxExpansion) +
                         " copies");
        XMLUtils::AliasMap aliases;
        // For from 5 and to 2, c runs 2, 3, 4, 5 and 5 + 2 - c gives 5, 4, 3, 2. Without a "src"
        // no alias is set, but the copies are still made.
        if (!mainName.empty())
            aliases[mainName] = AliasText(from.value <= to.value ? c : from.value + to.value - c, from);
        // Keeps the distance to the main start: with from 1 and from2 10, the steps 1, 2, 3 give
        // 10, 11, 12.
        for (const ExtraAlias& extra : extras)
            aliases[extra.name] = AliasText(extra.start.value - from.value + c, extra.start);
        // The map is new in each step, so aliases set by items don't reach the next step.
        AddItemCopies(replace, group, std::move(aliases), context, mainName, c, copies);
    }
}

// ---- the walker ----

struct Walk
{
    // The arguments of one ProcessChildNodes call, bundled for the handlers. It holds references
    // and a view, so it must not outlive that call.
    SShared& context;
    std::string_view filter;
    const ChildNodeCallback& callback;
    std::uint32_t flags;

    // Goes back into the walker with the same filter, callback and flags, so a nested body follows
    // the same rules as the element around it.
    void Children(const Element& element) const { ProcessChildNodes(element, context, filter, callback, flags); }
    bool Mirror() const { return (flags & kMirrorNumericValues) != 0; }
};

void WalkFor(const Walk& walk, const Element& parent, const Element& node)
{
    const std::unique_ptr<CTiming> timer = ExpansionTimer(node, parent, walk.flags);
    // Read once, before the first pass, so what the body does can't change the number of passes
    // through the attributes.
    std::vector<LoopVariable> variables = ReadForNode(node, walk.context);
    for (;;)
    {
        bool running = true;
        for (LoopVariable& variable : variables)
            running &= XMLUtils::AdvanceLoopVariable(variable, walk.context, walk.Mirror());
        if (!running)
            break;
        walk.Children(node);
    }
    // A variable that still had values when another ran out leaves nothing behind either.
    for (const LoopVariable& variable : variables)
    {
        walk.context.mConstants.erase(variable.mName);
        // Only numeric variables were mirrored, and only with the flag set, so only those are
        // taken out here.
        if (variable.mNumeric && walk.Mirror())
            walk.context.mVariables.erase(variable.mName);
    }
}

void WalkIf(const Walk& walk, const Element&, const Element& node)
{
    const rapidxml::xml_attribute<>* constant = AttributeOf(&node, "constant");
    XMLUtils::CheckRequiredAttribute(constant, __FILE__, __LINE__, "constant", "if");
    // Cuts towards zero before comparing, so 1.9 counts as 1 and is taken, while 0.9 counts as 0
    // and is not.
    const double value = std::trunc(XMLUtils::EvaluateExpression(walk.context, ValueOf(*constant)));
    // Only the presence of the attribute matters, not its value. With it 3 is taken; without it
    // just 1 is. Negative values are never taken.
    const bool take = AttributeOf(&node, "positive_or_negative") ? value >= 1.0 : value == 1.0;
    if (take)
        walk.Children(node);
}

void WalkWith(const Walk& walk, const Element&, const Element& node)
{
    // All values are read before any is set, so one value of a "with" can't use another name of
    // the same node. The result is kept because the removal below needs the same names.
    const LoopContext scoped = ReadWithNode(node, walk.context);
    XMLUtils::SetLoopConstants(scoped, walk.context);
    walk.Children(node);
    XMLUtils::RemoveLoopConstants(scoped, walk.context);
}

void WalkArray(const Walk& walk, const Element& parent, const Element& node)
{
    // Refused before the timer starts and before any copy is worked out.
    if (walk.flags & kRefuseArrays)
        NORVANE_THROW(kArraysRefused);
    const std::unique_ptr<CTiming> timer = ExpansionTimer(node, parent, walk.flags);
    XMLUtils::ForEachArrayCopy(node, walk.context, walk.filter, walk.callback, walk.Mirror());
}

void WalkMessage(const Walk& walk, const Element&, const Element& node)
{
    // With notices off nothing is resolved or evaluated, so a faulty "eval" text only shows when
    // they are on.
    if (!GuiNoticeEnabled())
        return;
    const rapidxml::xml_attribute<>* text = AttributeOf(&node, "text");
    const std::string resolved = text ? walk.context.BasicShared::ResolveConstants(ValueOf(*text)) : std::string();
    std::string line = "[XML][DEBUG] Message node " + LoopReading::TitleOf(node) + ": " + resolved;
    // The resolved text itself is the expression, and the result is cut to a whole number: "2.7"
    // is logged as 2.
    if (AttributeOf(&node, "eval"))
        line += ". Evaluated to: " +
                std::to_string(static_cast<long long>(std::trunc(LoopReading::EvaluateOverVariables(walk.context, resolved))));
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Notice, line);
}

// Takes a tag out of the walk, so that the callback isn't given it as an ordinary child.
void WalkNothing(const Walk&, const Element&, const Element&) {}

void WalkTemplate(const Walk& walk, const Element& node)
{
    const std::string id(TagOf(node).substr(kTemplatePrefix.size()));
    const auto found = walk.context.mComponentTemplates.find(id);
    if (found == walk.context.mComponentTemplates.end())
        NORVANE_THROW(std::string(kTemplatePrefix) + " invalid id: '" + id +
                      "' not found in the component template map");
    // The table may grow while the body is walked; keep what this use needs.
    const ComponentTemplate used = found->second;
    // Entered before the values are collected and held until the body is done, and released on an
    // exception too.
    const SShared::TemplateScope scope(walk.context, id);

    const TemplateInstanceValues values = CollectInstanceValues(node, walk.context);
    std::vector<SavedConstant> saved;
    // The values are gathered first, from the use itself. What the new constants replace goes to
    // saved, so a use inside another template's body gives the outer values back afterwards.
    DefineTemplateConstants(saved, walk.context, used.mAttributes, values);
    {
        struct FlagScope
        {
            bool& flag;
            // Takes the old value when the object is made, before the flag is set below. Putting
            // that back, not false, keeps the flag set for the outer template when an inner one
            // ends, and the destructor does so on an exception as well.
            const bool previous = flag;
            ~FlagScope() { flag = previous; }
        } expanding{walk.context.mExpandingTemplate};
        walk.context.mExpandingTemplate = true;
        walk.Children(*used.mNode);
    }
    UndefineTemplateConstants(saved, walk.context, used.mAttributes);
}

using Handler = void (*)(const Walk&, const Element& parent, const Element& node);
// Ties a tag to its handler; a new control tag needs just a new row in the table below.
struct ControlNode
{
    std::string_view tag;
    Handler handler;
};
// "replace" and "group" are not here because they change how their whole parent is treated, not
// just themselves.
constexpr ControlNode kControlNodes[] = {
    {"for", WalkFor},         {"if", WalkIf},   {"with", WalkWith},          {"array", WalkArray},
    {"message", WalkMessage}, {"attribute", WalkNothing},
};

} // namespace

void ProcessChildNodes(const Element& element, SShared& context, std::string_view tagFilter,
                       const ChildNodeCallback& callback, std::uint32_t flags)
{
    // A first pass over the children, because a "replace" at the very end still turns the whole
    // element into an array, and that must be known before the first callback.
    bool replaceMode = false;
    bool hasFor = false;
    for (const Element* child = FirstChild(&element); child; child = NextSibling(child))
    {
        const std::string_view tag = TagOf(*child);
        replaceMode |= tag == "replace" || tag == "group";
        hasFor |= tag == "for";
    }
    if (replaceMode)
    {
        if (flags & kRefuseArrays)
            NORVANE_THROW(kArraysRefused);
        // The array path doesn't run the handlers, so a "for" beside a "replace" is refused
        // instead of being handed on unexpanded.
        if (hasFor)
            NORVANE_THROW("Can't mix <for> and <replace> inside the same node");
        XMLUtils::ForEachArrayCopy(element, context, tagFilter, callback, (flags & kMirrorNumericValues) != 0);
        return;
    }

    const Walk walk{context, tagFilter, callback, flags};
    const bool texts = (flags & kPassTextNodes) != 0;
    // Text nodes are siblings of the elements, so passing them on needs the plain node list.
    for (const Element* child = texts ? element.first_node() : FirstChild(&element); child;
         child = texts ? child->next_sibling() : NextSibling(child))
    {
        // Text goes to the callback whatever the filter is, since it has no tag to compare.
        if (child->type() == rapidxml::node_data || child->type() == rapidxml::node_cdata)
        {
            callback(*child);
            continue;
        }
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view tag = TagOf(*child);
        // Control tags and templates are tested before the filter, so their bodies are searched
        // even when the filter names another tag. A bare "template:" with nothing after it counts
        // as an ordinary tag.
        const auto control = std::find_if(std::begin(kControlNodes), std::end(kControlNodes),
                                          [tag](const ControlNode& node) { return node.tag == tag; });
        if (control != std::end(kControlNodes))
            control->handler(walk, element, *child);
        else if (tag.size() > kTemplatePrefix.size() && tag.starts_with(kTemplatePrefix))
            WalkTemplate(walk, *child);
        else if (tagFilter.empty() || tagFilter == tag)
            callback(*child);
    }
}

std::vector<LoopVariable> ReadForNode(const Element& element, SShared& context)
{
    // The cast picks the overload for BasicShared; without it this function would call itself
    // without end.
    return ReadForNode(element, static_cast<BasicShared&>(context));
}

LoopContext ReadWithNode(const Element& element, SShared& context)
{
    LoopContext scoped;
    // The numbering must have no gaps: reading stops at the first missing src, so "src3" without
    // "src2" is ignored.
    for (int index = 1;; ++index)
    {
        const std::string suffix = LoopReading::Suffix(index);
        const std::string srcName = "src" + suffix;
        const rapidxml::xml_attribute<>* src = AttributeOf(&element, srcName);
        if (!src)
            break;
        const std::string kinds[] = {"string" + suffix, "double" + suffix, "color" + suffix};
        const rapidxml::xml_attribute<>* values[] = {AttributeOf(&element, kinds[0]), AttributeOf(&element, kinds[1]),
                                                     AttributeOf(&element, kinds[2])};
        if (!values[0] && !values[1] && !values[2])
            NORVANE_THROW("<with>: " + srcName + " needs " + kinds[0] + " or " + kinds[1] + " or " + kinds[2] + ".");
        // Compares each pair of kinds, so a name ends up with exactly one value and the choice
        // below doesn't depend on its order.
        for (const auto& [a, b] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}})
            if (values[a] && values[b])
                NORVANE_THROW("<with>: " + srcName + " can't have both " + kinds[a] + " and " + kinds[b] + ".");
        std::string name(ValueOf(*src));
        if (values[0])
            scoped.mStrings.emplace_back(std::move(name), context.ResolveConstants(ValueOf(*values[0])));
        else if (values[1])
            scoped.mDoubles.emplace_back(std::move(name), XMLUtils::EvaluateExpression(context, ValueOf(*values[1])));
        else
            scoped.mColours.emplace_back(std::move(name), LookAndFeel::NColour::ParseColour(
                                                              context, std::string(ValueOf(*values[2]))));
    }
    return scoped;
}

std::vector<AliasCopy> ReplaceNodeGetListOfAliasMap(const Element& element, SShared& context)
{
    // The element itself is the first group, so its own replace children are expanded before those
    // of the nested groups.
    std::vector<const Element*> groups{&element};
    for (const Element* child = FirstChild(&element); child; child = NextSibling(child))
    {
        if (TagOf(*child) == "group")
            groups.push_back(child);
        else if (groups.size() > 1)
            ThrowReplace("Group failed in " + std::string(TagOf(element)) +
                         ": as soon as there is a group, we cant have different children - move it to a group "
                         "wihtout replace");
    }

    std::vector<AliasCopy> copies;
    for (const Element* group : groups)
    {
        bool anyReplace = false;
        for (const Element* child = FirstChild(group); child; child = NextSibling(child))
            if (TagOf(*child) == "replace")
            {
                anyReplace = true;
                // Several replace nodes add their copies one after another and are not combined: 3
                // steps and 2 steps without items give 5 copies, not 6.
                AddReplaceCopies(*child, *group, context, copies);
            }
        // A group without a replace still appears once, with no aliases.
        if (!anyReplace)
            copies.push_back({{}, group});
    }
    if (GuiNoticeEnabled())
        LogArray("[XML] Array - Duplicate node " + std::to_string(copies.size()) + " times.");
    return copies;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace XMLUtils {

void ForEachArrayCopy(const rapidxml::xml_node<>& element, Norvane::JuceNorvaneLib::DeclarativeUI::SShared& context,
                      std::string_view tagFilter,
                      const Norvane::JuceNorvaneLib::DeclarativeUI::ChildNodeCallback& callback, bool numeric)
{
    using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
    // The whole list is made before the first callback, so the ranges see the constants as they
    // were at the start. Each copy points to its group in the description, which must stay loaded.
    const std::vector<AliasCopy> copies = ReplaceNodeGetListOfAliasMap(element, context);
    for (const AliasCopy& copy : copies)
    {
        // Must come before the callbacks, which read the aliases of their copy from the context.
        ApplyAliasMap(copy.mAliases, context.mConstants, context.mUseConstantReferences);
        if (numeric)
            for (const auto& [name, text] : copy.mAliases)
            {
                char* end = nullptr;
                const double value = std::strtod(text.c_str(), &end);
                // Only a text that is a number to its last character is mirrored: "12" becomes 12,
                // while "3b" stops after the 3 and is left out. The empty test is needed because
                // strtod also ends at the end of an empty text, which would pass as 0.
                if (!text.empty() && end == text.c_str() + text.size())
                    context.mVariables[name] = value;
            }
        for (const rapidxml::xml_node<>* child = XmlElements::FirstChild(copy.mElement); child;
             child = XmlElements::NextSibling(child))
        {
            const std::string_view tag = XmlElements::TagOf(*child);
            // A replace describes the copies and is not part of their content. The other children
            // go straight to the callback, and control tags among them are not expanded here.
            if (tag == "replace" || (!tagFilter.empty() && tag != tagFilter))
                continue;
            callback(*child);
        }
    }
}

} // namespace XMLUtils
