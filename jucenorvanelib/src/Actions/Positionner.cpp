/*
 * Moves and shows or hides a set of components according to named layouts. Create reads the
 * layouts from XML and turns each pixel position into a fraction of the parent's size; ApplyLayout
 * turns the fractions back into pixels with the size at that moment. Layouts are picked by index
 * in a separate ordered list of names, through the "UseLayout" slot, and a "param" attribute makes
 * Create build the parameter-bound variant instead. Components are held as plain pointers, so the
 * object listens to them and clears each pointer when its component is deleted.
 */
#include "Actions/Positionner.h"

#include "Actions/PositionnerControlled.h"
#include "CException.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "DeclarativeUI/SmartComponent.h"
#include "XMLUtils.h"
#include "stlutils/ExpandConstants.h"
#include "xml_tools.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

// The source the description's faults name.
constexpr const char* kPositionnerSource = "actions/Positionner";

namespace {

std::string Resolve(const DUI::SShared& shared, std::string_view text)
{
    // The shared flag decides which of two expansion routines is applied to the same constants.
    return shared.mUseConstantReferences ? stlutils::ExpandConstants(text, shared.mConstants)
                                         : XMLUtils::ResolveStringConstants(text, shared.mConstants);
}

// A required attribute (node or style), resolved through the string constants.
std::string RequiredName(const DUI::SShared& shared, const rapidxml::xml_node<>& node, std::string_view attribute)
{
    const auto* found = XMLUtils::FindAttributeOrStyle(attribute, &node, shared.GetStyleOf(&node));
    XMLUtils::CheckRequiredAttribute(found, __FILE__, __LINE__, attribute);
    return Resolve(shared, {found->value(), found->value_size()});
}

// Looks at the node alone, not its style. An absent attribute gives no value, which keeps it apart
// from an expression that evaluates to 0.
std::optional<double> Expression(const DUI::SShared& shared, const rapidxml::xml_node<>& node, const char* attribute)
{
    const auto* found = node.first_attribute(attribute);
    if (found == nullptr)
        return std::nullopt;
    return XMLUtils::EvaluateExpression(shared, {found->value(), found->value_size()});
}

// One axis of a component's place in pixels: the edge, else the centre less half the size, else
// where the component is now.
float PixelPosition(const DUI::SShared& shared, const rapidxml::xml_node<>& node, const char* edge,
                    const char* centre, int size, int current)
{
    // The edge wins when both attributes are present.
    if (const auto value = Expression(shared, node, edge))
        return static_cast<float>(*value);
    // A centre of 100 for a component 40 wide gives a left edge of 100 - 20 = 80.
    if (const auto value = Expression(shared, node, centre))
        return static_cast<float>(*value) + static_cast<float>(size) * -0.5f;
    return static_cast<float>(current);
}

DUI::SmartComponent* FindComponent(const DUI::SShared& shared, const std::string& name)
{
    // Gives null for an unknown name; the callers turn that into an exception that names the
    // positionner.
    const auto found = shared.mComponents.find(name);
    return found == shared.mComponents.end() ? nullptr : found->second;
}

// Needs a parent of nonzero width and height, which Create checks beforehand, since each position
// is divided by them. Expressions may use values from shared, so these must be set before the
// call.
PositionnerLayout ReadLayout(const rapidxml::xml_node<>& element, const std::string& name, DUI::SShared& shared,
                             const DUI::SmartComponent& parent)
{
    PositionnerLayout layout{RequiredName(shared, element, "name"), {}};
    for (const auto* child = element.first_node("component"); child != nullptr;
         child = child->next_sibling("component"))
    {
        PositionnerLayoutEntry entry;
        entry.componentName = RequiredName(shared, *child, "name");
        // Names are compared after their constants are resolved, so two different spellings of one
        // component still count as a duplicate.
        if (std::any_of(layout.entries.begin(), layout.entries.end(),
                        [&](const auto& e) { return e.componentName == entry.componentName; }))
            throw CException("[Positionner] " + name + " - layout " + layout.name + " - component "
                                 + entry.componentName + " already found",
                             "Create", __LINE__);
        entry.component = FindComponent(shared, entry.componentName);
        if (entry.component == nullptr)
            throw CException("Component " + entry.componentName + " not found for Positionner " + name, "Create",
                             __LINE__);
        const auto& c = *entry.component;
        // An x of 100 in a parent 400 wide is kept as 0.25. Without "x" or "center-x" the
        // component's place at this moment is stored, not its place when the layout is later
        // applied.
        entry.relativeX = PixelPosition(shared, *child, "x", "center-x", c.getWidth(), c.getX())
                          / static_cast<float>(parent.getWidth());
        entry.relativeY = PixelPosition(shared, *child, "y", "center-y", c.getHeight(), c.getY())
                          / static_cast<float>(parent.getHeight());
        // The attribute says "hide" while the entry stores visibility, hence the negation; without
        // it the component is shown.
        entry.visible =
            !XMLUtils::GetBoolAttributeValue("hide", child, shared.GetStyleOf(child), false, shared.mVariables);
        layout.entries.push_back(std::move(entry));
    }
    return layout;
}

} // namespace

Positionner::Positionner(const std::string& name, std::vector<PositionnerLayout> layouts,
                         std::vector<std::string> layoutList, DUI::SmartComponent* parent)
    : ISmartComponentListener(name), mLayouts(std::move(layouts)), mLayoutList(std::move(layoutList)), mParent(parent)
{
    // Each listed name must have a layout, though a layout may be listed twice or not at all. The
    // check comes before any AddListener call, so a throw here leaves no listener behind that
    // points to an object never completed.
    for (const std::string& item : mLayoutList)
        if (std::none_of(mLayouts.begin(), mLayouts.end(), [&](const auto& l) { return l.name == item; }))
            throw CException("[Positionner] " + name + " - layout " + item + " not found", "Positionner", __LINE__);
    if (mParent != nullptr)
        mParent->AddListener(this);
    // Listening to each component is what lets onSmartComponentDeleted clear the pointers before
    // ApplyLayout could use them again.
    for (const PositionnerLayout& layout : mLayouts)
        for (const PositionnerLayoutEntry& entry : layout.entries)
            if (entry.component != nullptr)
                entry.component->AddListener(this);
}

Positionner::~Positionner()
{
    // The "UseLayout" slot captures this, so incoming connections are cut while the object is
    // still whole.
    DisconnectIncoming();
}

std::unique_ptr<Positionner> Positionner::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                 DUI::SShared& shared)
{
    const std::string parentName = RequiredName(shared, node, "parent");
    DUI::SmartComponent* parent = FindComponent(shared, parentName);
    if (parent == nullptr)
        throw CException(name + ": Component " + parentName + " not found.", kPositionnerSource, __LINE__);
    // Positions are kept as fractions of the parent's size: an empty parent would make them all
    // infinite or undefined.
    if (parent->getWidth() <= 0 || parent->getHeight() <= 0)
        throw CException(name + ": Component " + parentName + " has no size to place components in.",
                         kPositionnerSource, __LINE__);
    // Set before the layouts are read, because their expressions and "hide" values are evaluated
    // against shared. The two entries are left there afterwards, and the next positionner created
    // with the same shared overwrites them.
    shared.mVariables["PW"] = static_cast<double>(parent->getWidth());
    shared.mVariables["PH"] = static_cast<double>(parent->getHeight());

    std::vector<PositionnerLayout> layouts;
    for (const auto* child = node.first_node("layout"); child != nullptr; child = child->next_sibling("layout"))
    {
        PositionnerLayout layout = ReadLayout(*child, name, shared, *parent);
        // ApplyLayout takes the first layout with a matching name, so a second one of the same
        // name could never be reached.
        if (std::any_of(layouts.begin(), layouts.end(), [&](const auto& l) { return l.name == layout.name; }))
            throw CException("[Positionner] " + name + " - layout " + layout.name + " already found", "Create",
                             __LINE__);
        layouts.push_back(std::move(layout));
    }
    const auto* list = node.first_node("layouts");
    RequireXmlNode(list, kPositionnerSource, __LINE__, "layouts", "positionner");
    // The order of the items defines the index given to ApplyLayout, independently of the order in
    // which the layouts are described. A layout that is not listed cannot be chosen.
    std::vector<std::string> layoutList;
    for (const auto* item = list->first_node("item"); item != nullptr; item = item->next_sibling("item"))
        layoutList.push_back(RequiredName(shared, *item, "name"));

    // Without "param" the plain object is built, and the layout changes through the slot or a
    // direct ApplyLayout call.
    if (node.first_attribute("param") == nullptr)
        return std::make_unique<Positionner>(name, std::move(layouts), std::move(layoutList), parent);
    const DUI::SParameterAttribute attributes = DUI::ReadParametersAttributes(&node, name, shared, "param");
    return std::make_unique<PositionnerControlled>(name, shared.mControllerGenerator, attributes.mParamId,
                                                   std::move(layouts), std::move(layoutList), parent);
}

void Positionner::ApplyLayout(int index)
{
    // The cast folds two checks into one: -1 becomes the largest unsigned value and is rejected
    // like any index past the end. Nothing changes in that case.
    if (static_cast<unsigned>(index) >= mLayoutList.size())
        return;
    const std::string& name = mLayoutList[static_cast<std::size_t>(index)];
    const auto layout = std::find_if(mLayouts.begin(), mLayouts.end(), [&](const auto& l) { return l.name == name; });
    if (layout == mLayouts.end())
        return;
    // Components the layout does not mention keep their place and visibility from whatever was
    // applied before.
    for (const PositionnerLayoutEntry& entry : layout->entries)
    {
        if (entry.component == nullptr)
            continue;
        // Done before the parent test, so a component that is in no parent still takes its
        // visibility.
        entry.component->setVisible(entry.visible);
        const juce::Component* parent = entry.component->getParentComponent();
        if (parent == nullptr)
            continue;
        // Uses the current size of the component's own parent: a fraction of 0.25 gives 150 once
        // that parent is 600 wide. The cast drops the decimals, so 33.9 becomes 33. A later resize
        // has no effect until a layout is applied again.
        const int x = static_cast<int>(static_cast<float>(parent->getWidth()) * entry.relativeX);
        const int y = static_cast<int>(static_cast<float>(parent->getHeight()) * entry.relativeY);
        // Only the position changes; the component keeps its width and height.
        entry.component->setBounds(x, y, entry.component->getWidth(), entry.component->getHeight());
    }
}

bool Positionner::RegisterSlotImpl(const std::string& name)
{
    // The slot is registered when it is asked for by name, and false reports that the name is not
    // one handled here.
    if (name != "UseLayout")
        return false;
    RegisterSlot("UseLayout", DUI::SignatureOf<void(int)>,
                 std::function<void(int)>([this](int index) { ApplyLayout(index); }));
    return true;
}

void Positionner::onSmartComponentDeleted(DUI::SmartComponent* component)
{
    if (component == mParent)
        mParent = nullptr;
    // No early exit, since one component may appear in several layouts and may also be the parent.
    // Pointers are only compared and cleared, never followed, and the entries stay in place so
    // that ApplyLayout skips them.
    for (PositionnerLayout& layout : mLayouts)
        for (PositionnerLayoutEntry& entry : layout.entries)
            if (entry.component == component)
                entry.component = nullptr;
}

} // namespace Norvane::JuceNorvaneLib::Actions
