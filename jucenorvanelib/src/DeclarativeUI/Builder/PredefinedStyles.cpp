/*
 * Fills the context's map of named styles from a tree of style elements. Each child is dispatched
 * on its tag: plain styles are entered in the map, while includes, arrays, loops and conditions
 * lead back into the same walk over children, so they can nest. The map stores bare node pointers,
 * so nodes made here live in documents handed to the context to keep. Order matters: a style must
 * be entered before another inherits from it, and an included file's constants are read before its
 * styles.
 */
#include "DeclarativeUI/Builder/PredefinedStyles.h"

#include "DeclarativeUI/Builder/ComponentTemplate.h"
#include "DeclarativeUI/Builder/ControlNodes.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/XmlElements.h"

#include <CException.h>
#include <XMLUtils.h>
#include <xml_tools.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

using XmlElements::AttributeOf;
using XmlElements::FirstChild;
using XmlElements::NextSibling;
using XmlElements::TagOf;
using XmlElements::ValueOf;
using Element = rapidxml::xml_node<>;

namespace {

std::string NodeNotExisting(std::string_view tag)
{
    return "predefined-styles    - Node not existing    " + std::string(tag);
}

// Styles are keyed by the title after constant replacement, so a loop can produce a different name
// on each pass. A missing title is reported by the attribute check before the value is read.
std::string ResolvedTitle(const Element& element, const SShared& context)
{
    const rapidxml::xml_attribute<>* title = AttributeOf(&element, "title");
    XMLUtils::CheckRequiredAttribute(title, __FILE__, __LINE__, "title");
    return context.BasicShared::ResolveConstants(ValueOf(*title));
}

// A zero-terminated copy in the document's memory: readers of names may rely on the terminator.
char* Keep(rapidxml::xml_document<>& document, std::string_view text)
{
    char* copy = document.allocate_string(nullptr, text.size() + 1);
    std::copy(text.begin(), text.end(), copy);
    copy[text.size()] = '\0';
    return copy;
}

} // namespace

PredefinedStyles::PredefinedStyles(SShared& context, Hooks hooks) : mContext(context), mHooks(std::move(hooks)) {}

// The context takes over the document, because the style map points at nodes inside it long after
// the calling method has returned.
rapidxml::xml_document<>& PredefinedStyles::NewDocument()
{
    return mContext.KeepDocument(std::make_unique<rapidxml::xml_document<>>());
}

// Accepts null, so a file or parent without a styles section adds nothing.
void PredefinedStyles::BuildPredefinedStylesNode(const Element* element)
{
    if (!element)
        return;
    for (const Element* child = FirstChild(element); child; child = NextSibling(child))
        BuildChild(*child);
}

void PredefinedStyles::BuildChild(const Element& child)
{
    using Handler = void (PredefinedStyles::*)(const Element&);
    static constexpr std::pair<std::string_view, Handler> kHandlers[] = {
        {"predef-xml-file", &PredefinedStyles::IncludePredefinedStylesFile},
        {"predefined-style", &PredefinedStyles::BuildPredefinedStyle},
        {"array", &PredefinedStyles::BuildArray},
        {"for", &PredefinedStyles::BuildFor},
        {"if", &PredefinedStyles::BuildIf},
    };
    const std::string_view tag = TagOf(child);
    for (const auto& [handledTag, handler] : kHandlers)
        if (handledTag == tag)
            return (this->*handler)(child);
    // Unknown tags are an error, not skipped; a new element kind needs an entry in the table
    // above.
    NORVANE_THROW(NodeNotExisting(tag));
}

// For each alias copy, the aliases are put into the constants first, then the section is copied
// with those values written in. Without the copy, the stored styles would still hold the alias
// names after the next round has changed them.
void PredefinedStyles::BuildArray(const Element& array)
{
    for (const AliasCopy& copy : ReplaceNodeGetListOfAliasMap(array, mContext))
    {
        XMLUtils::ApplyAliasMap(copy.mAliases, mContext.mConstants, mContext.mUseConstantReferences);
        const Element* section = XmlElements::FirstChildTagged(copy.mElement, "predefined-styles");
        RequireXmlNode(section, __FILE__, __LINE__, "predefined-styles", "array");
        rapidxml::xml_document<>& document = NewDocument();
        BuildPredefinedStylesNode(CopyNodeResolvingConstants(document, TagOf(*section), &document, *section, mContext,
                                                             mContext.mUseConstantReferences));
    }
}

// Each pass advances the variables, copies the whole loop element with their current values
// written into its attributes, and builds the copy's children. The copy keeps the loop's own tag
// but is walked directly, not dispatched, so it does not loop again.
void PredefinedStyles::BuildFor(const Element& loop)
{
    std::vector<LoopVariable> variables = ReadForNode(loop, mContext);
    for (;;)
    {
        bool running = true;
        // &= does not short-circuit, so every variable advances on each pass, and the loop ends as
        // soon as one of them has run out.
        for (LoopVariable& variable : variables)
            running &= XMLUtils::AdvanceLoopVariable(variable, mContext, false);
        if (!running)
            break;
        rapidxml::xml_document<>& document = NewDocument();
        BuildPredefinedStylesNode(CopyNodeResolvingConstants(document, TagOf(loop), &document, loop, mContext,
                                                             mContext.mUseConstantReferences));
    }
    // The loop variables live among the shared constants while the loop runs; they are removed so
    // that later elements do not resolve against them.
    for (const LoopVariable& variable : variables)
        mContext.mConstants.erase(variable.mName);
}

void PredefinedStyles::BuildIf(const Element& condition)
{
    const rapidxml::xml_attribute<>* constant = AttributeOf(&condition, "constant");
    XMLUtils::CheckRequiredAttribute(constant, __FILE__, __LINE__, "constant", "if");
    const std::string resolved = mContext.BasicShared::ResolveConstants(ValueOf(*constant));
    // The fraction is dropped before the comparisons: 0.9 becomes 0 and skips the content, 1.7
    // becomes 1 and builds it.
    const double value = std::trunc(ArithmeticExpression(resolved).Evaluate(mContext.mVariables));
    if (AttributeOf(&condition, "positive_or_negative") && value > 0)
        return BuildPredefinedStylesNode(&condition);
    if (value == 0)
        return;
    if (value != 1)
        NORVANE_THROW("<if>: constant must evaluate to 0 or 1.");
    BuildPredefinedStylesNode(&condition);
}

// A title such as "big:knob" defines "big" on top of "knob". The split is at the first colon, so
// "a:b:c" gives the name "a" and the parent "b:c". Without a colon, npos makes substr return the
// whole title.
void PredefinedStyles::BuildPredefinedStyle(const Element& element)
{
    const std::string title = ResolvedTitle(element, mContext);
    const std::size_t colon = title.find(':');
    const std::string name = title.substr(0, colon);
    // Without a parent, the map gets the element itself, not a copy, so the element's document
    // must outlive the entry. The cast is needed because the map stores non-const nodes.
    Element* style = const_cast<Element*>(&element);

    if (colon != std::string::npos)
    {
        const std::string parentName = title.substr(colon + 1);
        const auto parent = mContext.mStyles.find(parentName);
        if (parent == mContext.mStyles.end())
            NORVANE_THROW("Style    " + parentName + " not found in predefined styles so " + name +
                          " can't inherits from");
        rapidxml::xml_document<>& document = NewDocument();
        // The parent is cloned so that the changes below leave it alone. rapidxml clones the nodes
        // but shares their name and value strings, so the parent's document must stay alive too.
        style = document.clone_node(parent->second);
        document.append_node(style);
        for (const rapidxml::xml_attribute<>* own = element.first_attribute(); own; own = own->next_attribute())
        {
            // An own attribute replaces the inherited one: a parent with w=10 h=5 and an own w=20
            // give w=20 h=5. Removing first avoids two attributes of the same name, of which a
            // lookup would find the older.
            if (rapidxml::xml_attribute<>* inherited = AttributeOf(style, {own->name(), own->name_size()}))
                style->remove_attribute(inherited);
            style->append_attribute(
                document.allocate_attribute(own->name(), own->value(), own->name_size(), own->value_size()));
        }
        // Own children are added after the inherited ones and replace none of them.
        for (const Element* child = FirstChild(&element); child; child = NextSibling(child))
            style->append_node(document.clone_node(child));
        // By now this is the element's own title, parent suffix included, since the loop above
        // copied it over.
        if (rapidxml::xml_attribute<>* inheritedTitle = AttributeOf(style, "title"))
            style->remove_attribute(inheritedTitle);
    }

    // A second definition of a name throws and leaves the first in place; the entry has to be
    // erased before the name can be defined again.
    if (mContext.mStyles.contains(name))
        NORVANE_THROW("Style    " + name + " already found    in predefined styles");
    mContext.mStyles.emplace(name, style);
}

void PredefinedStyles::IncludePredefinedStylesFile(const Element& element)
{
    const rapidxml::xml_attribute<>* fileAttribute = AttributeOf(&element, "filename");
    XMLUtils::CheckRequiredAttribute(fileAttribute, __FILE__, __LINE__, "filename");
    const std::string fileName = mContext.BasicShared::ResolveConstants(ValueOf(*fileAttribute));
    if (!mHooks.mLoader)
        NORVANE_THROW("No loader for the style file " + fileName);
    // Holds the file's place on the include stack until this method ends, by return or by
    // exception.
    const SShared::IncludeScope scope(mContext, mHooks.mLoader->CanonicalName(fileName));

    const std::string previous = mHooks.mSwapCurrentFile ? mHooks.mSwapCurrentFile(fileName) : std::string();
    // Puts the previous current file back in its destructor, so an exception during loading or
    // building cannot leave the included file set as current. It refers to the local above, which
    // must therefore be declared before it.
    struct Restore
    {
        const Hooks& hooks;
        const std::string& previous;
        ~Restore()
        {
            if (hooks.mSwapCurrentFile)
                hooks.mSwapCurrentFile(previous);
        }
    } restore{mHooks, previous};

    const Element* root = mHooks.mLoader->LoadDescriptionFile(fileName);
    // Constants come first because the titles and attributes of this file's styles may use them.
    if (mHooks.mReadConstants)
        mHooks.mReadConstants(XmlElements::FirstChildTagged(root, "constants"));
    BuildPredefinedStylesNode(XmlElements::FirstChildTagged(root, "predefined-styles"));
}

// Undoes the definitions by name: the title is resolved and cut at the colon as when it was
// entered, so "big:knob" erases "big" and leaves "knob". Included files are passed over, so their
// styles stay in the map. Erasing a name that is absent does nothing.
void PredefinedStyles::CleanPredefinedStylesFromNode(const Element& element)
{
    ProcessChildNodes(element, mContext, {}, [this](const Element& child) {
        const std::string_view tag = TagOf(child);
        if (tag == "predef-xml-file")
            return;
        if (tag != "predefined-style")
            NORVANE_THROW(NodeNotExisting(tag));
        const std::string title = ResolvedTitle(child, mContext);
        mContext.mStyles.erase(title.substr(0, title.find(':')));
    });
}

// Copies the element and, recursively, its children, resolving constants in attribute values; tags
// and attribute names are taken over unchanged and the element's own text is not copied. All
// strings are duplicated into the target document, because the resolved value is a local that dies
// with each round. A null parent leaves the copy unattached.
Element* PredefinedStyles::CopyNodeResolvingConstants(rapidxml::xml_document<>& document, std::string_view name,
                                                      Element* parent, const Element& source, const SShared& context,
                                                      bool useReferences)
{
    Element* copy = document.allocate_node(rapidxml::node_element, Keep(document, name), nullptr, name.size());
    for (const rapidxml::xml_attribute<>* attribute = source.first_attribute(); attribute;
         attribute = attribute->next_attribute())
    {
        const std::string_view value = ValueOf(*attribute);
        const std::string resolved = useReferences ? stlutils::ExpandConstants(value, context.mConstants)
                                                   : XMLUtils::ResolveStringConstants(value, context.mConstants);
        copy->append_attribute(document.allocate_attribute(Keep(document, {attribute->name(), attribute->name_size()}),
                                                           Keep(document, resolved), attribute->name_size(),
                                                           resolved.size()));
    }
    for (const Element* child = FirstChild(&source); child; child = NextSibling(child))
        CopyNodeResolvingConstants(document, TagOf(*child), copy, *child, context, useReferences);
    if (parent)
        parent->append_node(copy);
    return copy;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
