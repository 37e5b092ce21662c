/*
 * Places one component beside a reference by evaluating an ordered list of rules. Create looks up
 * the components by name, builds the rules from the XML element and registers the new object as
 * listener; component events, the GUI-loaded call and the slot then lead to Reposition, which
 * stops at the first rule whose ApplyRule returns true. The rules hold raw component pointers, so
 * the deletion callback empties the shared state and turns later calls into no-ops.
 */
#include "Actions/RelativePositionner.h"

#include "CException.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "DeclarativeUI/SmartComponent.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;
using Info = RelativePositionner::SRelativePositionnerInfo;

// The source the description's faults name.
constexpr const char* kRelativePositionnerSource = "actions/RelativePositionner";

namespace {

// Uses the stored size, as rapidxml values need not end in a zero; the view is valid as long as
// the parsed text.
std::string_view ValueOf(const rapidxml::xml_attribute<>& attribute)
{
    return {attribute.value(), attribute.value_size()};
}

DUI::SmartComponent* LookUp(const DUI::SShared& shared, const rapidxml::xml_attribute<>& attribute,
                            const std::string& name, const char* source)
{
    // Constants are resolved before the search, so an attribute may name a component indirectly; a
    // null entry in the map counts as not found.
    const std::string componentName = shared.ResolveConstants(ValueOf(attribute));
    const auto found = shared.mComponents.find(componentName);
    if (found == shared.mComponents.end() || found->second == nullptr)
        throw CException("Component " + componentName + " not found for Positionner " + name, source, __LINE__);
    return found->second;
}

int HalfUp(float value)
{
    // Ties go up, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
    return static_cast<int>(std::floor(value + 0.5f));
}

// The longest leading part that forms a number; 0 when the text does not begin with one.
float LeadingNumber(std::string_view text)
{
    // strtod needs a terminating zero, which a view does not promise, hence the copy.
    const std::string copy(text);
    return static_cast<float>(std::strtod(copy.c_str(), nullptr));
}

} // namespace

RelativePositionner::RelativePositionner(const std::string& name, DUI::SmartComponent* component,
                                         std::vector<SRelativePositionnerInfo> rules)
    : ISmartComponentListener(name), mComponent(component), mRules(std::move(rules))
{
    RegisterSlot("reposition", DUI::SignatureOf<void()>, std::function<void()>([this] { Reposition(); }));
}

RelativePositionner::~RelativePositionner()
{
    DisconnectIncoming();
}

std::unique_ptr<RelativePositionner> RelativePositionner::Create(const rapidxml::xml_node<>& node,
                                                                 const std::string& name, DUI::SShared& shared)
{
    const auto* comp = node.first_attribute("comp");
    XMLUtils::CheckRequiredAttribute(comp, kRelativePositionnerSource, __LINE__, "comp");
    DUI::SmartComponent* component = LookUp(shared, *comp, name, "Create");
    std::vector<Info> rules;
    for (const auto* rule = node.first_node("condition"); rule != nullptr; rule = rule->next_sibling("condition"))
        rules.push_back(GetInfo(*rule, name, shared));
    // Without "condition" children the element itself is read as the single rule, so the short
    // form takes the same attributes.
    if (rules.empty())
        rules.push_back(GetInfo(node, name, shared));
    auto positionner = std::make_unique<RelativePositionner>(name, component, std::move(rules));
    // Listening starts only now, when the lookups have succeeded: a throw above leaves no
    // component holding a pointer to a discarded object.
    component->AddListener(positionner.get());
    for (const Info& rule : positionner->mRules)
        for (DUI::SmartComponent* watched : {rule.reference, rule.condition})
            if (watched != nullptr)
                watched->AddListener(positionner.get());
    return positionner;
}

Info RelativePositionner::GetInfo(const rapidxml::xml_node<>& rule, const std::string& name, DUI::SShared& shared)
{
    Info info;
    // Every attribute is read before a missing reference is refused, so that a rule with several
    // faults reports the first one it reads.
    if (const auto* reference = rule.first_attribute("reference_comp"))
        info.reference = LookUp(shared, *reference, name, "GetInfo");
    if (const auto* condition = rule.first_attribute("if_comp"))
        info.condition = LookUp(shared, *condition, name, "GetInfo");
    if (const auto* direction = rule.first_attribute("direction"))
    {
        // The order must match the Direction enum, since the position found is stored as the
        // direction: "left" is at 2, which is kLeftOf.
        static constexpr std::array<std::string_view, 4> kWords{"top", "bottom", "left", "right"};
        const std::string word = shared.ResolveConstants(ValueOf(*direction));
        const auto found = std::find(kWords.begin(), kWords.end(), word);
        if (found == kWords.end())
            throw CException("Direction " + word + " unknown for Positionner " + name, "GetInfo", __LINE__);
        info.direction = static_cast<int>(found - kWords.begin());
    }
    if (const auto* offset = rule.first_attribute("offset"))
        info.offset = LeadingNumber(ValueOf(*offset));
    if (const auto* adaptSize = rule.first_attribute("adapt_size"))
        info.adaptSize = ParseXmlBool(ValueOf(*adaptSize), name, "adapt_size");
    if (const auto* adaptVisibility = rule.first_attribute("adapt_visibility"))
        info.adaptVisibility = ParseXmlBool(ValueOf(*adaptVisibility), name, "adapt_visibility");
    if (info.reference == nullptr)
        throw CException("reference_comp is mandatory for repositionner " + name, "GetInfo", __LINE__);
    return info;
}

void RelativePositionner::Reposition()
{
    for (const Info& rule : mRules)
        if (ApplyRule(rule))
            return;
}

bool RelativePositionner::ApplyRule(const Info& rule)
{
    if (mDeleted || mComponent == nullptr || rule.reference == nullptr)
        return false;
    // A hidden condition component passes the turn to the next rule; a rule without one is not
    // held back.
    if (rule.condition != nullptr && !rule.condition->isVisible())
        return false;
    DUI::SmartComponent& c = *mComponent;
    const DUI::SmartComponent& r = *rule.reference;
    // Comes before the visibility test below, since it may show a component that was hidden.
    if (rule.adaptVisibility)
        c.setVisible(r.isVisible());
    // A hidden component is not moved, yet the rule counts as applied, so later rules cannot place
    // it or show it again.
    if (!c.isVisible())
        return true;
    const int w = c.getWidth();
    const int h = c.getHeight();
    juce::Rectangle<int> bounds = c.getBounds();
    switch (rule.direction)
    {
    case Info::kAbove:
    case Info::kBelow:
        // A positive offset moves down on both sides of the reference. With h = 20 and a reference
        // from y 100 to 150, offset 0.5 gives 100 - 20 + 10 = 90 above, an overlap of 10, and 160
        // below; a gap of 10 above needs -0.5, giving 70.
        bounds.setY(rule.direction == Info::kAbove ? r.getY() - h + HalfUp(static_cast<float>(h) * rule.offset)
                                                   : r.getBottom() + HalfUp(static_cast<float>(h) * rule.offset));
        bounds.setHeight(h);
        if (rule.adaptSize)
            bounds.setHorizontalRange(r.getBounds().getHorizontalRange());
        break;
    default:
        // The same on the x axis: positive offsets move right, so a gap on the left needs a
        // negative one.
        bounds.setX(rule.direction == Info::kLeftOf ? r.getX() - w + HalfUp(static_cast<float>(w) * rule.offset)
                                                    : r.getRight() + HalfUp(static_cast<float>(w) * rule.offset));
        bounds.setWidth(w);
        if (rule.adaptSize)
            bounds.setVerticalRange(r.getBounds().getVerticalRange());
        break;
    }
    c.setBounds(bounds);
    return true;
}

void RelativePositionner::RepositionFor(const DUI::SmartComponent* component)
{
    if (component != mComponent)
        Reposition();
}

void RelativePositionner::onSmartComponentResized(DUI::SmartComponent* component)
{
    RepositionFor(component);
}

void RelativePositionner::onSmartComponentMoved(DUI::SmartComponent* component)
{
    RepositionFor(component);
}

void RelativePositionner::onSmartComponentShowingChanged(DUI::SmartComponent* component, bool)
{
    RepositionFor(component);
}

void RelativePositionner::onSmartComponentDeleted(DUI::SmartComponent* component)
{
    mDeleted = true;
    // Cleared first, so that the RemoveListener call below cannot reach the component being
    // destroyed.
    if (component == mComponent)
        mComponent = nullptr;
    // Leave the components that remain: nothing they do matters any more.
    for (const Info& rule : mRules)
        for (DUI::SmartComponent* watched : {rule.reference, rule.condition})
            if (watched != nullptr && watched != component)
                watched->RemoveListener(this);
    if (mComponent != nullptr)
        mComponent->RemoveListener(this);
    mRules.clear();
}

} // namespace Norvane::JuceNorvaneLib::Actions
