#include "Authoring/TutorialEditor/TutoStep.h"

#include "CLog.h"
#include "DeclarativeUI/SmartComponent.h"
#include "xml_tools.h"
#include "TutorialNames.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <cmath>
#include <string>

namespace Norvane::JuceNorvaneLib::TutoEditor {

namespace {

using Node = rapidxml::xml_node<>;
using Attribute = rapidxml::xml_attribute<>;
namespace Tuto = Widgets::Tutorials;

// Attributes of a zone element that the editor owns; any other one is kept as the file had it.
constexpr std::array<std::string_view, 7> kZoneOwnAttributes = {TutoXAttr,  TutoYAttr,      TutoWAttr,      TutoHAttr,
                                                                TutoIdAttr, TutoParentAttr, TutoOffsetYAttr};

void LogWarning(const std::string& message)
{
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Warning, message);
}

std::string_view NameOf(const Node& node)
{
    return {node.name(), node.name_size()};
}

std::string_view NameOf(const Attribute& attribute)
{
    return {attribute.name(), attribute.name_size()};
}

std::string Value(const Node& node, std::string_view name)
{
    const Attribute* attribute = FindXmlAttribute(&node, name);
    return attribute ? XmlValueOf(*attribute) : std::string();
}

std::vector<std::string> SplitNames(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t end = text.find(';', start);
        names.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return names;
        start = end + 1;
    }
}

// A pooled, zero-terminated copy, so that the document's texts live as long as it does.
char* Copy(rapidxml::xml_document<>& document, std::string_view text)
{
    char* copy = document.allocate_string(nullptr, text.size() + 1);
    text.copy(copy, text.size());
    copy[text.size()] = '\0';
    return copy;
}

Attribute* NewAttribute(rapidxml::xml_document<>& document, std::string_view name, std::string_view value)
{
    return document.allocate_attribute(Copy(document, name), Copy(document, value), name.size(), value.size());
}

Node* AppendElement(rapidxml::xml_document<>& document, Node& parent, std::string_view name)
{
    Node* element = document.allocate_node(rapidxml::node_element, Copy(document, name), nullptr, name.size());
    parent.append_node(element);
    return element;
}

void Append(rapidxml::xml_document<>& document, Node& node, std::string_view name, std::string_view value)
{
    node.append_attribute(NewAttribute(document, name, value));
}

// Sets the attribute when the element has it; otherwise adds it (when value is not empty) before
// the element's "text" attribute, or last.
void SetNamesAttribute(rapidxml::xml_document<>& document, Node& screen, std::string_view name,
                       const std::string& value)
{
    if (Attribute* existing = FindXmlAttribute(&screen, name))
    {
        existing->value(Copy(document, value), value.size());
        return;
    }
    if (value.empty())
        return;
    Attribute* fresh = NewAttribute(document, name, value);
    if (Attribute* text = FindXmlAttribute(&screen, TutoTextAttr))
        screen.insert_attribute(text, fresh);
    else
        screen.append_attribute(fresh);
}

template <class Predicate>
void RemoveChildren(Node& parent, std::string_view name, Predicate&& remove)
{
    for (Node* child = parent.first_node(); child != nullptr;)
    {
        Node* next = child->next_sibling();
        if (child->type() == rapidxml::node_element && NameOf(*child) == name && remove(*child))
            parent.remove_node(child);
        child = next;
    }
}

// The attribute a body's text comes from for its style name; null for a style the editor cannot
// show (such a body is left in the file).
const char* BodyTextAttribute(const Node& body, int& style)
{
    const Attribute* styleAttribute = FindXmlAttribute(&body, TutoStyleAttr);
    if (styleAttribute == nullptr)
        return nullptr;
    style = Tuto::FindTextStyle(XmlValueOf(*styleAttribute));
    if (style < 0)
        return nullptr;
    return (style == Tuto::kStyleImage ? TutoPathAttr : TutoTextAttr).data();
}

bool IsReadableBody(const Node& body)
{
    int style = -1;
    const char* attribute = BodyTextAttribute(body, style);
    return attribute != nullptr && FindXmlAttribute(&body, attribute) != nullptr;
}

bool IsReadableZone(const Node& zone)
{
    for (std::string_view name : {TutoXAttr, TutoYAttr, TutoWAttr, TutoHAttr})
        if (FindXmlAttribute(&zone, name) == nullptr)
            return false;
    return true;
}

bool IsSwitchSignal(const Node& signal)
{
    const Attribute* slot = FindXmlAttribute(&signal, TutoSlotAttr);
    return FindXmlAttribute(&signal, TutoDestAttr) != nullptr && slot != nullptr && FindSwitchAction(XmlValueOf(*slot)) != 0;
}

ExtraAttributes ExtrasOf(const Node& element, std::initializer_list<std::string_view> own)
{
    ExtraAttributes extras;
    for (const Attribute* attribute = element.first_attribute(); attribute; attribute = attribute->next_attribute())
        if (std::find(own.begin(), own.end(), NameOf(*attribute)) == own.end())
            extras.emplace_back(std::string(NameOf(*attribute)), XmlValueOf(*attribute));
    return extras;
}

void AppendExtras(rapidxml::xml_document<>& document, Node& element, const ExtraAttributes& extras)
{
    for (const auto& [name, value] : extras)
        Append(document, element, name, value);
}

void ReadSubsteps(const Node& screen, StepController& step)
{
    for (const Node* body = screen.first_node(TutoBodyNode.data(), TutoBodyNode.size()); body != nullptr; body = body->next_sibling(TutoBodyNode.data(), TutoBodyNode.size()))
    {
        const Attribute* styleAttribute = FindXmlAttribute(body, TutoStyleAttr);
        if (styleAttribute == nullptr)
            continue;
        int style = -1;
        const char* textAttribute = BodyTextAttribute(*body, style);
        if (textAttribute == nullptr)
        {
            LogWarning("[StepController::StepController] Style not found : " + XmlValueOf(*styleAttribute));
            continue;
        }
        if (const Attribute* text = FindXmlAttribute(body, textAttribute))
            step.substeps.push_back({XmlValueOf(*text), style, ExtrasOf(*body, {textAttribute, TutoStyleAttr})});
    }
}

EditorZone ReadZone(const Node& element, float scale)
{
    EditorZone zone;
    zone.designBounds = {std::stoi(Value(element, TutoXAttr)), std::stoi(Value(element, TutoYAttr)),
                         std::stoi(Value(element, TutoWAttr)), std::stoi(Value(element, TutoHAttr))};
    zone.scaledBounds = Tuto::ScaleDesignBounds(zone.designBounds, scale);
    zone.id = Value(element, TutoIdAttr);
    const bool hasParent = FindXmlAttribute(&element, TutoParentAttr) != nullptr;
    zone.parentName = Value(element, TutoParentAttr);
    const Attribute* offset = FindXmlAttribute(&element, TutoOffsetYAttr);
    if (hasParent && offset != nullptr)
        zone.offsetY = std::stoi(XmlValueOf(*offset));
    for (const Attribute* attribute = element.first_attribute(); attribute; attribute = attribute->next_attribute())
    {
        const std::string_view name = NameOf(*attribute);
        const bool own = std::find(kZoneOwnAttributes.begin(), kZoneOwnAttributes.end(), name) != kZoneOwnAttributes.end();
        // An offset without a parent (or with an empty one) is not the editor's to rewrite, but it is
        // the file's: keep both as they stand.
        const bool verbatimParent = zone.parentName.empty() && (name == TutoOffsetYAttr || name == TutoParentAttr);
        if (!own || verbatimParent)
            zone.extraAttributes.emplace_back(std::string(name), XmlValueOf(*attribute));
    }
    return zone;
}

void ReadSignals(const Node& screen, StepController& step)
{
    for (const Node* signal = screen.first_node(TutoSignalNode.data(), TutoSignalNode.size()); signal; signal = signal->next_sibling(TutoSignalNode.data(), TutoSignalNode.size()))
    {
        const Attribute* dest = FindXmlAttribute(signal, TutoDestAttr);
        const Attribute* slot = FindXmlAttribute(signal, TutoSlotAttr);
        if (dest == nullptr || slot == nullptr)
            continue;
        // Signals to other slots are not the editor's to change: they stay in the element.
        const int action = FindSwitchAction(XmlValueOf(*slot));
        if (action == 0)
            continue;
        const Attribute* value = FindXmlAttribute(signal, TutoValueAttr);
        step.componentActions[XmlValueOf(*dest)] = {action, value ? XmlValueOf(*value) : std::string("1"),
                                                     ExtrasOf(*signal, {TutoDestAttr, TutoSlotAttr, TutoValueAttr})};
    }
}

juce::Rectangle<int> WrittenBounds(EditorZone& zone, float scale)
{
    if (zone.scaledBounds == Tuto::ScaleDesignBounds(zone.designBounds, scale))
        return zone.designBounds;
    const auto unscale = [scale](int value) {
        return static_cast<int>(std::lround(static_cast<double>(value) / static_cast<double>(scale)));
    };
    zone.designBounds = {unscale(zone.scaledBounds.getX()), unscale(zone.scaledBounds.getY()),
                         unscale(zone.scaledBounds.getWidth()), unscale(zone.scaledBounds.getHeight())};
    return zone.designBounds;
}

void WriteZone(rapidxml::xml_document<>& document, Node& screen, EditorZone& zone, float scale)
{
    const juce::Rectangle<int> bounds = WrittenBounds(zone, scale);
    Node* element = AppendElement(document, screen, TutoZoneNode);
    Append(document, *element, TutoXAttr, std::to_string(bounds.getX()));
    Append(document, *element, TutoYAttr, std::to_string(bounds.getY()));
    Append(document, *element, TutoWAttr, std::to_string(bounds.getWidth()));
    Append(document, *element, TutoHAttr, std::to_string(bounds.getHeight()));
    Append(document, *element, TutoIdAttr, zone.id);
    const std::string parent = zone.parent != nullptr ? zone.parent->getName().toStdString() : zone.parentName;
    if (!parent.empty())
    {
        Append(document, *element, TutoParentAttr, parent);
        Append(document, *element, TutoOffsetYAttr, std::to_string(zone.offsetY));
    }
    for (const auto& [name, value] : zone.extraAttributes)
        if (parent.empty() || (name != TutoParentAttr && name != TutoOffsetYAttr))
            Append(document, *element, name, value);
}

float UsableScale(float scale)
{
    return scale > 0.0f && std::isfinite(scale) ? scale : 1.0f;
}

} // namespace

std::string_view SwitchActionName(int action)
{
    const auto& names = TutorialSwitchStateNames();
    const auto it = names.find(action);
    return it == names.end() ? std::string_view() : std::string_view(it->second);
}

int FindSwitchAction(std::string_view slot)
{
    const auto& numbers = TutorialSwitchStateNumbers();
    const auto it = numbers.find(std::string(slot));
    return it == numbers.end() ? 0 : it->second;
}

bool EditorZone::IsHidden() const
{
    for (const auto& [name, value] : extraAttributes)
        if (name == TutoHideAttr)
            return value == "1" || value == "true";
    return false;
}

std::string JoinNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
    {
        if (name.empty())
            continue;
        if (!joined.empty())
            joined += ';';
        joined += name;
    }
    return joined;
}

StepController ReadStep(rapidxml::xml_document<>& document, rapidxml::xml_node<>& screen, int id, float scale)
{
    (void)document;
    StepController step;
    step.id = id;
    step.screen = &screen;
    if (FindXmlAttribute(&screen, "listeners"))
        step.listeners = SplitNames(Value(screen, "listeners"));
    if (FindXmlAttribute(&screen, TutoComponentsAttr))
        step.components = SplitNames(Value(screen, TutoComponentsAttr));
    if (const Attribute* focus = FindXmlAttribute(&screen, "focus"))
    {
        const Attribute* condition = FindXmlAttribute(&screen, TutoCondAttr);
        if (condition == nullptr)
            step.components = SplitNames(XmlValueOf(*focus));
        else if (condition->value_size() != 0)
            step.listeners = SplitNames(XmlValueOf(*focus));
    }
    if (Attribute* text = FindXmlAttribute(&screen, TutoTextAttr))
    {
        step.substeps.push_back({XmlValueOf(*text), Tuto::kStyleBody, {}});
        screen.remove_attribute(text);
    }
    step.title = Value(screen, TutoTitleAttr);
    step.preset = Value(screen, TutoPresetAttr);
    ReadSubsteps(screen, step);
    const float usable = UsableScale(scale);
    for (const Node* zone = screen.first_node(TutoZoneNode.data(), TutoZoneNode.size()); zone != nullptr; zone = zone->next_sibling(TutoZoneNode.data(), TutoZoneNode.size()))
        if (IsReadableZone(*zone))
            step.zones.push_back(ReadZone(*zone, usable));
    ReadSignals(screen, step);
    return step;
}

void WriteStep(rapidxml::xml_document<>& document, StepController& step, float scale)
{
    if (step.screen == nullptr)
        return;
    Node& screen = *step.screen;
    if (Attribute* focus = FindXmlAttribute(&screen, "focus"))
        screen.remove_attribute(focus);
    SetNamesAttribute(document, screen, TutoComponentsAttr, JoinNames(step.components));
    SetNamesAttribute(document, screen, "listeners", JoinNames(step.listeners));

    RemoveChildren(screen, TutoSignalNode, IsSwitchSignal);
    for (const auto& [name, action] : step.componentActions)
    {
        const std::string_view slot = SwitchActionName(action.action);
        if (slot.empty())
        {
            LogWarning("[StepController::WriteComponentsAndListeners] Slot not found : " + std::to_string(action.action));
            continue;
        }
        Node* signal = AppendElement(document, screen, TutoSignalNode);
        Append(document, *signal, TutoDestAttr, name);
        Append(document, *signal, TutoSlotAttr, slot);
        Append(document, *signal, TutoValueAttr, action.value);
        AppendExtras(document, *signal, action.extraAttributes);
    }

    RemoveChildren(screen, TutoBodyNode, IsReadableBody);
    const auto& styleNames = Tuto::TextStyleNames();
    for (const Substep& substep : step.substeps)
    {
        if (substep.style < 0 || static_cast<std::size_t>(substep.style) >= styleNames.size())
        {
            LogWarning("[StepController::WriteComponentsAndListeners] Style not found : " + std::to_string(substep.style));
            continue;
        }
        Node* body = AppendElement(document, screen, TutoBodyNode);
        Append(document, *body, substep.style == Tuto::kStyleImage ? TutoPathAttr : TutoTextAttr, substep.text);
        Append(document, *body, TutoStyleAttr, styleNames[static_cast<std::size_t>(substep.style)]);
        AppendExtras(document, *body, substep.extraAttributes);
    }

    RemoveChildren(screen, TutoZoneNode, IsReadableZone);
    const float usable = UsableScale(scale);
    for (EditorZone& zone : step.zones)
        WriteZone(document, screen, zone, usable);
}

} // namespace Norvane::JuceNorvaneLib::TutoEditor
