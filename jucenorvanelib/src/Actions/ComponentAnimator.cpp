#include "Actions/ComponentAnimator.h"

#include "CLog.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "DeclarativeUI/SmartComponent.h"
#include "math/ArithmeticExpression.h"
#include "xml_tools.h"

#include <cstdlib>
#include <functional>

namespace Norvane::JuceNorvaneLib {

using DeclarativeUI::SmartComponent;

namespace {

// A child within this many pixels of its initial place counts as being there.
constexpr int kPlaceTolerance = 10;

float Fraction(const rapidxml::xml_node<>& node, std::string_view name, const DeclarativeUI::SShared& shared)
{
    const auto* attribute = FindXmlAttribute(&node, name);
    if (attribute == nullptr)
        return 0.0f;
    return static_cast<float>(
        ArithmeticExpression(std::string_view(attribute->value(), attribute->value_size())).Evaluate(shared.mVariables));
}

} // namespace

std::unique_ptr<ComponentAnimator> ComponentAnimator::Create(const rapidxml::xml_node<>& node,
                                                             const std::string& name, DeclarativeUI::SShared& shared)
{
    RefuseOtherChildren(node, "[ComponentAnimator] ");
    auto animator = std::make_unique<ComponentAnimator>(name, GetLayoutAttribute(node, name, shared));
    animator->ReadTiming(node);
    for (const auto* child = node.first_node("smartcomponent"); child != nullptr;
         child = child->next_sibling("smartcomponent"))
    {
        const auto* title = FindXmlAttribute(child, "title");
        if (title == nullptr || FindXmlAttribute(child, "time-ms") == nullptr
            || FindXmlAttribute(child, "nb-step") == nullptr)
            continue;
        const std::string childName(title->value(), title->value_size());
        const Places places{Fraction(*child, "initial-pos-x", shared), Fraction(*child, "initial-pos-y", shared),
                            Fraction(*child, "final-pos-x", shared), Fraction(*child, "final-pos-y", shared)};
        for (const LayoutItem& item : animator->GetItems())
            if (item.component->GetTitle() == childName)
                animator->AddPlaces(childName, places);
    }
    return animator;
}

ComponentAnimator::ComponentAnimator(const std::string& name, LayoutAttribute attribute)
    : LayoutMover(name, std::move(attribute))
{
    for (const LayoutItem& item : GetItems())
        item.component->SetLayoutMode(SmartComponent::Relative);
    RegisterSlot("animate", DeclarativeUI::SignatureOf<void()>, std::function<void()>([this] { AnimateLayout(); }));
}

int ComponentAnimator::GetContentHeight() const
{
    return GetLayoutComponent() != nullptr ? GetLayoutComponent()->getHeight() : 0;
}

int ComponentAnimator::GetContentWidth() const
{
    return GetLayoutComponent() != nullptr ? GetLayoutComponent()->getWidth() : 0;
}

void ComponentAnimator::AnimateLayout()
{
    SmartComponent* container = GetLayoutComponent();
    if (container == nullptr)
        return;
    const int width = container->getWidth();
    const int height = container->getHeight();
    container->SetBounds(juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
    // The children's placement records are not written ahead from their targets: each follows
    // its child as it moves (LayoutMover::Step), so a resize of the container during the moves
    // keeps every child where it is. Written first, from an offset that only a visible
    // "toolbarfile" child would advance (this interface has none), they would put every child at
    // the container's start on such a resize.
    SetLayoutComponentSize(width, height);
    const bool horizontal = IsHorizontal();
    int offset = 0;
    for (const LayoutItem& item : GetItems())
    {
        SmartComponent& c = *item.component;
        if (horizontal)
            MoveComponent(c, offset, c.getY(), c.getWidth(), c.getHeight());
        else
            MoveComponent(c, c.getX(), offset, c.getWidth(), c.getHeight());
        if (c.IsWantedVisible())
        {
            offset += MainSize(c);
            CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "AnimateLayout: ",
                                                horizontal ? "update width of layout " : "update height of layout ",
                                                std::to_string(offset), " by adding component ", c.GetTitle());
        }
    }
}

void ComponentAnimator::MoveComponent(SmartComponent& component, int x, int y, int width, int height)
{
    const int index = IndexOf(component);
    component.setSize(width, height);
    if (index < 0)
        return;
    for (Move& move : Moves())
        if (move.IsActive() && move.childIndex == index)
        {
            std::swap(move.fromX, move.toX);
            std::swap(move.fromY, move.toY);
            move.elapsed = GetDurationMs() - move.elapsed;
            stopTimer();
            startTimer(0);
            return;
        }
    juce::Point<int> from = component.getPosition();
    juce::Point<int> to{x, y};
    const auto found = mPlaces.find(component.GetTitle());
    if (found != mPlaces.end() && GetLayoutComponent() != nullptr)
    {
        const float cw = static_cast<float>(GetLayoutComponent()->getWidth());
        const float ch = static_cast<float>(GetLayoutComponent()->getHeight());
        const Places& p = found->second;
        const juce::Point<int> initialPlace{static_cast<int>(p.initialX * cw), static_cast<int>(p.initialY * ch)};
        const juce::Point<int> finalPlace{static_cast<int>(p.finalX * cw), static_cast<int>(p.finalY * ch)};
        const bool atInitial = std::abs(from.x - initialPlace.x) <= kPlaceTolerance
                               && std::abs(from.y - initialPlace.y) <= kPlaceTolerance;
        from = atInitial ? initialPlace : finalPlace;
        to = atInitial ? finalPlace : initialPlace;
    }
    if (component.getPosition() == to)
        return;
    StartMove(from, to, index);
}

} // namespace Norvane::JuceNorvaneLib
