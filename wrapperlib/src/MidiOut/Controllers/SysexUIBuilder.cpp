/*
 * Builds a controller's screen tree from an XML description, below a root component that the
 * shared context already holds. Constants are read first because attributes and conditions use
 * them, then the components, then the actions that wire components by name, and last the built
 * notifications go out. Elements named for and if are expanded by ForEachChildNode wherever
 * components or actions are listed, so the methods that build those see plain elements only.
 * Errors travel as exceptions up to BuildSysexBrowserFromXML, which logs them and returns false;
 * what was already added to the tree is not taken back.
 */
#include "MidiOut/Controllers/SysexUIBuilder.h"

#include "MidiOut/Controllers/SysexComponent.h"
#include "MidiOut/Controllers/SysexComponentTable.h"
#include "MidiOut/Controllers/SysexShared.h"
#include "MidiOut/Controllers/SysexTabGroup.h"

#include "Description/AttributeUtils.h"
#include "Description/ConstantStores.h"
#include "Description/ForNodeReader.h"
#include "Description/LoopVariables.h"
#include "Description/XmlElements.h"
#include "Signals/SignalConnector.h"
#include "Description/NColour.h"

#include "CException.h"
#include "CLog.h"
#include "XMLUtils.h"
#include "math/ArithmeticExpression.h"
#include "xml/XmlTextDocument.h"
#include "xml_tools.h"

#include <cfloat>
#include <cmath>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace Norvane::WrapperLib {

namespace {

namespace UI = JuceNorvaneLib::DeclarativeUI;
using UI::XmlElements::AttributeOf;
using UI::XmlElements::FirstChild;
using UI::XmlElements::FirstChildTagged;
using UI::XmlElements::NextSibling;
using UI::XmlElements::TagOf;
using Element = rapidxml::xml_node<>;

// An absent attribute means false. No constants are handed to the parser, unlike for hide.
bool IsIgnoreIfExists(const Element& element)
{
    const rapidxml::xml_attribute<>* attribute = AttributeOf(&element, "ignore-if-exists");
    return attribute != nullptr && ParseXmlBool(UI::XmlElements::ValueOf(*attribute), TagOf(element), "ignore-if-exists");
}

} // namespace

bool SysexUIBuilder::BuildSysexBrowserFromFile(const std::string& path)
{
    std::string text;
    try
    {
        // A file that cannot be opened raises no exception here: the text stays empty, and
        // BuildSysexBrowserFromXML logs the missing root.
        std::ifstream file(path, std::ios::binary);
        if (file)
        {
            std::ostringstream content;
            content << file.rdbuf();
            text = content.str();
        }
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("controllers", CLog::Error, ": [SYXML] File error: ", e.what());
        return false;
    }
    catch (...)
    {
        NORVANE_LOG("controllers", CLog::Error, ": [SYXML] Unknown error");
        return false;
    }
    return BuildSysexBrowserFromXML(std::move(text), path);
}

bool SysexUIBuilder::BuildSysexBrowserFromXML(std::string text, const std::string& path)
{
    try
    {
        // A byte-order mark is no part of the document.
        if (text.starts_with("\xEF\xBB\xBF"))
            text.erase(0, 3);
        // Declared outside the block because the document owns the nodes: rootNode points into it
        // and has to stay valid until Build returns.
        std::unique_ptr<XmlTextDocument> document;
        const Element* rootNode = nullptr;
        if (!text.empty())
        {
            document = std::make_unique<XmlTextDocument>(std::move(text), false, path);
            for (const Element* top = FirstChild(&document->GetDocument()); top; top = NextSibling(top))
                if (TagOf(*top) == "rootnode")
                {
                    rootNode = top;
                    break;
                }
        }
        if (rootNode == nullptr)
            NORVANE_LOG("controllers", CLog::Error, " Error on opening XML document ", path);
        Build(rootNode);
        return true;
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("controllers", CLog::Error, ": [SYXML] Error on parse file ", path, " : ", e.what());
    }
    catch (...)
    {
        NORVANE_LOG("controllers", CLog::Error, ": [SYXML] Error on parse file ", path);
    }
    return false;
}

void SysexUIBuilder::Build(const Element* rootNode)
{
    // Defined ahead of the description's constants, so that their expressions and later conditions
    // can refer to it. While it is 0, an if on this constant alone is not met.
    XMLUtils::AddDoubleConstant(mShared, "IS_TIMBREHALL", false, 0.0);
    if (const Element* constants = FirstChildTagged(rootNode, "constants"))
        BuildConstantsNode(*constants);

    const Element* components = FirstChildTagged(rootNode, "syxcomponents");
    RequireXmlNode(components, __FILE__, __LINE__, "syxcomponents", {});
    SysexComponent& root = mShared.GetRoot();
    // The syxcomponents element itself describes the root. The root is neither created nor
    // registered here, so this method adds no name by which actions could reach it.
    ApplyComponentAttributes(*components, root);
    BuildSysexComponentsNode(*components, root, 0);

    if (const Element* actions = FirstChildTagged(rootNode, "actions"))
        ForEachChildNode(*actions, [this](const Element& child) { BuildActionsNode(child); });

    // Both loops follow the maps, so the calls come in name order, not document order. Components
    // go first: a tab group applies its default state in its own OnTreeBuilt, and by then the
    // components it hides have had theirs.
    for (const auto& [name, component] : mShared.GetComponents())
        component->OnTreeBuilt(mShared);
    for (const auto& [name, action] : mShared.GetActions())
        action->OnTreeBuilt(mShared);
}

// Walks the children directly, so for and if are not expanded here and, like other unlisted tags,
// are skipped without a message. Constants are added as they are read, which lets a value refer to
// constants above it.
void SysexUIBuilder::BuildConstantsNode(const Element& element)
{
    for (const Element* child = FirstChild(&element); child; child = NextSibling(child))
    {
        const std::string_view tag = TagOf(*child);
        if (tag == "xmlfile")
            NORVANE_THROW("[SYXML] No support for xmlfile in constants node.");
        if (tag != "double" && tag != "string" && tag != "color")
            continue;
        const rapidxml::xml_attribute<>* name = AttributeOf(child, "name");
        XMLUtils::CheckRequiredAttribute(name, __FILE__, __LINE__, "name", {});
        // Checked here for the three kinds alike; otherwise Resolved would turn a missing string
        // value into an empty constant.
        XMLUtils::CheckRequiredAttribute(AttributeOf(child, "value"), __FILE__, __LINE__, "value", {});
        const bool ignoreIfExists = IsIgnoreIfExists(*child);
        const std::string_view constantName = UI::XmlElements::ValueOf(*name);
        if (tag == "double")
        {
            const double value = XMLUtils::GetRequiredAttributeValue<double>("value", child, nullptr,
                                                                             mShared.mVariables, DBL_MAX, {});
            XMLUtils::AddDoubleConstant(mShared, constantName, ignoreIfExists, value);
        }
        else if (tag == "string")
            XMLUtils::AddStringConstant(mShared, constantName, Resolved(*child, "value"), ignoreIfExists);
        else
            XMLUtils::AddColourConstant(
                mShared, constantName,
                JuceNorvaneLib::LookAndFeel::NColour::ParseColourAttribute(AttributeOf(child, "value"), mShared),
                ignoreIfExists);
    }
}

void SysexUIBuilder::BuildSysexComponentsNode(const Element& element, SysexComponent& parent, int level)
{
    ForEachChildNode(element, [&](const Element& child) { BuildSysexComponentNode(child, parent, level); });
}

// The component is attached and registered before its children are built, so a child can already
// find its parent by name. SetBuilt comes after the whole subtree, so the innermost components are
// marked first.
void SysexUIBuilder::BuildSysexComponentNode(const Element& element, SysexComponent& parent, int level)
{
    const std::string tag(TagOf(element));
    // Titles are the names used for wiring and must be unique. Inside a for loop the title
    // therefore has to contain a loop variable; otherwise the second pass throws in
    // RegisterComponent.
    const std::string title = RequiredResolved(element, "title", __LINE__);
    std::unique_ptr<SysexComponent> created = CreateSysexComponent(tag, title, element, mShared);
    if (!created)
        NORVANE_THROW("[SYXML] Cannot create component with tag " + tag + ": tag not recognized");
    // The reference stays good while siblings are added, because the parent's vector holds
    // pointers and its growth does not move the component.
    SysexComponent& component = parent.AddChild(std::move(created));
    ApplyComponentAttributes(element, component);
    mShared.RegisterComponent(component);
    BuildSysexComponentsNode(element, component, level + 1);
    component.SetBuilt();
}

void SysexUIBuilder::ApplyComponentAttributes(const Element& element, SysexComponent& component)
{
    // This runs after the factory function, so the text attribute wins over a text set there, and
    // a missing attribute leaves the text empty.
    component.SetText(Resolved(element, "text"));
    component.Display(true);
    if (const rapidxml::xml_attribute<>* colour = AttributeOf(&element, "color"))
        component.SetColour(JuceNorvaneLib::LookAndFeel::NColour::ParseColourAttribute(colour, mShared).getARGB());
    else
    {
        // Without a color attribute the stored value is reset first and the mark for having a
        // colour last, so the component ends up with no colour of its own.
        component.SetColour(0);
        component.ClearColour();
    }
    component.Display(true);
    // The attribute says hide, the flag says visible, hence the negation. Components start
    // visible, so unless the factory changed that, only a true hide leads to UpdateVisibility.
    bool visible = true;
    if (const rapidxml::xml_attribute<>* hide = AttributeOf(&element, "hide"))
        visible = !XMLUtils::GetBoolAttributeWithConstants(hide, TagOf(element), mShared.mVariables,
                                                           mShared.mConstants, false);
    if (component.SetVisibleFlag(visible))
        component.UpdateVisibility();
}

// Actions take effect in document order. Since multi_connect looks its names up at once and an
// unknown name throws, a tab_group has to stand above the multi_connect that uses it. Nested
// actions elements only group.
void SysexUIBuilder::BuildActionsNode(const Element& element)
{
    const std::string_view tag = TagOf(element);
    if (tag == "actions")
        ForEachChildNode(element, [this](const Element& child) { BuildActionsNode(child); });
    else if (tag == "connect")
        Connect(element);
    else if (tag == "tab_group")
        AddTabGroup(element);
    else if (tag == "multi_connect")
        MultiConnect(element);
    else
    {
        // The title serves the message only, but it is required: an unsupported action without one
        // is reported as a missing attribute instead.
        const std::string title = RequiredResolved(element, "title", __LINE__);
        NORVANE_THROW("[SYXML] Unsupported action " + std::string(tag) + " title = " + title);
    }
}

void SysexUIBuilder::Connect(const Element& element)
{
    std::string signal, source, slot, destination;
    UI::Signals* signals = XMLUtils::GetConnectorSource(mShared, element, signal, source);
    UI::Slots* slots = XMLUtils::GetConnectorDestination(mShared, element, slot, destination);
    // The two helpers have filled in the four names by now, so the message can quote them. The
    // null tests must come first, because the connector takes references.
    if (signals == nullptr || slots == nullptr || !UI::SignalConnector(*signals, *slots).Connect(signal, slot))
        NORVANE_THROW("[SYXML] Cannot connect signal " + signal + " from component  (" + source + ") to slot " + slot +
                      " for component (" + destination + ")");
}

// Connects one signal of the sources to one slot of the destinations, in every pairing except a
// component with itself. With sources A, B and destinations B, C the connections are A to B, A to
// C and B to C. The same names can thus be listed on both sides to link a group mutually.
void SysexUIBuilder::MultiConnect(const Element& element)
{
    const std::string signal = RequiredResolved(element, "signal", __LINE__);
    const std::string slot = RequiredResolved(element, "slot", __LINE__);
    std::vector<std::string> sources, destinations;
    for (const Element* child = FirstChild(&element); child; child = NextSibling(child))
    {
        const std::string_view tag = TagOf(*child);
        const bool known = tag == "src" || tag == "dest";
        // The name is tested here because Resolved would return an empty string for a missing one.
        // The children are walked directly, so a for or if in this place is also rejected as
        // unknown.
        if (!known || AttributeOf(child, "name") == nullptr)
            NORVANE_THROW("[SYXML][multi_connect] Unknown node " + std::string(tag) + ", or missing name attribute");
        (tag == "src" ? sources : destinations).push_back(Resolved(*child, "name"));
    }
    if (sources.empty() || destinations.empty())
        NORVANE_THROW("[SYXML][multi_connect] Missing sources or destinations");
    for (const std::string& source : sources)
        for (const std::string& destination : destinations)
        {
            if (source == destination)
                continue;
            // Both lookups throw for an unknown name, so the pointers can be dereferenced without
            // a test. Connections made before a failure remain.
            UI::Signals* signals = mShared.GetSignals(source);
            UI::Slots* slots = mShared.GetSlots(destination);
            if (!UI::SignalConnector(*signals, *slots).Connect(signal, slot))
                NORVANE_THROW("[SYXML][multi_connect] Cannot connect signal " + signal + " from component  (" + source +
                              ") to slot " + slot + " for component (" + destination + ")");
        }
}

void SysexUIBuilder::AddTabGroup(const Element& element)
{
    const rapidxml::xml_attribute<>* title = AttributeOf(&element, "title");
    XMLUtils::CheckRequiredAttribute(title, __FILE__, __LINE__, "title", {});
    // The title is taken literally, without resolving constants, unlike a component's title.
    auto group = std::make_unique<SysexTabGroup>(UI::XmlElements::ValueOf(*title));
    // Comes before AddAction, so a group whose description is faulty never enters the name maps;
    // its destructor ends the button connections made so far.
    group->SetAttributes(element, mShared);
    mShared.AddAction(std::move(group));
}

// Calls back for the ordinary children and expands for and if in place, at any nesting depth. The
// callback therefore runs once per loop pass for the same element, and what differs between passes
// is the constants it resolves.
void SysexUIBuilder::ForEachChildNode(const Element& element, const ChildCallback& callback)
{
    for (const Element* child = FirstChild(&element); child; child = NextSibling(child))
    {
        const std::string_view tag = TagOf(*child);
        if (tag == "for")
            ForLoop(*child, callback);
        else if (tag == "if")
        {
            if (IsConditionMet(*child))
                ForEachChildNode(*child, callback);
        }
        else
            callback(*child);
    }
}

// The variables advance together, once before each pass including the first, and the body sees
// their values through the shared constants. The loop ends as soon as one variable has no further
// value: with three values for one and five for another, the body runs three times.
void SysexUIBuilder::ForLoop(const Element& element, const ChildCallback& callback)
{
    std::vector<UI::LoopVariable> variables = UI::ReadForNode(element, mShared);
    for (;;)
    {
        bool stepped = true;
        // The call stands before the && so that it is made for each variable even after another
        // has run out; swapped, the remaining ones would not be advanced.
        for (UI::LoopVariable& variable : variables)
            stepped = XMLUtils::AdvanceLoopVariable(variable, mShared, true) && stepped;
        if (!stepped)
            break;
        ForEachChildNode(element, callback);
    }
    // A loop that ended early (an exception) leaves its constants; a finished one has erased them.
}

bool SysexUIBuilder::IsConditionMet(const Element& element)
{
    // Two stages: constants are first replaced in the text, then the result is evaluated as
    // arithmetic, where names are looked up among the variables.
    const std::string expression = RequiredResolved(element, "constant", __LINE__);
    const double value = std::trunc(ArithmeticExpression(expression).Evaluate(mShared.mVariables));
    bool positiveOrNegative = false;
    if (const rapidxml::xml_attribute<>* flag = AttributeOf(&element, "positive_or_negative"))
        positiveOrNegative = XMLUtils::GetBoolAttributeWithConstants(flag, "if", mShared.mVariables,
                                                                     mShared.mConstants, false);
    return value == 1 || (positiveOrNegative && value > 0);
}

// For attributes the build cannot do without. The line is the caller's and ends up in the error
// for a missing attribute.
std::string SysexUIBuilder::RequiredResolved(const Element& element, const char* name, int line)
{
    const rapidxml::xml_attribute<>* attribute = AttributeOf(&element, name);
    XMLUtils::CheckRequiredAttribute(attribute, __FILE__, line, name, {});
    return mShared.ResolveConstants(UI::XmlElements::ValueOf(*attribute));
}

// For optional attributes: a missing one and an empty one both give an empty string, so callers
// that must tell them apart test with AttributeOf first.
std::string SysexUIBuilder::Resolved(const Element& element, const char* name)
{
    const rapidxml::xml_attribute<>* attribute = AttributeOf(&element, name);
    return attribute == nullptr ? std::string() : mShared.ResolveConstants(UI::XmlElements::ValueOf(*attribute));
}

} // namespace Norvane::WrapperLib
