/*
 * Stacks the items along the main axis and lets the moved ones slide to their places. A size
 * update runs the stacking pass, which sends each item through SetChildBounds; that either places
 * the item at once or starts a move in the LayoutMover base.
 */
#include "Actions/AnimatedLayout.h"

#include "CLog.h"
#include "DeclarativeUI/SmartComponent.h"

namespace Norvane::JuceNorvaneLib {

using DeclarativeUI::SmartComponent;

std::unique_ptr<AnimatedLayout> AnimatedLayout::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    RefuseOtherChildren(node, "[LAYOUT] ");
    auto layout = std::make_unique<AnimatedLayout>(name, GetLayoutAttribute(node, name, shared));
    // The timing is read into the finished layout, so it has to come before the layout is handed
    // out.
    layout->ReadTiming(node);
    return layout;
}

void AnimatedLayout::UpdateLayoutSize(SmartComponent* /*trigger*/)
{
    ResizeLayout();
}

void AnimatedLayout::SetChildBounds(SmartComponent& component, int x, int y, int width, int height)
{
    const juce::Rectangle<int> bounds(x, y, width, height);
    if (component.getBounds() == bounds)
        return;
    const int index = IndexOf(component);
    // A child placed at once needs its placement record updated here, since no slide will do it.
    if (index <= 0 || !component.isVisible() || IsLoading())
    {
        component.setBounds(bounds);
        UpdatePlacementRecord(component);
        return;
    }
    const juce::Point<int> from = component.getPosition();
    // Only the position slides; the size changes at once. A child at (0, 40) bound for (0, 100) is
    // resized, then moved between those points.
    component.setSize(width, height);
    StartMove(from, {x, y}, index);
}

void AnimatedLayout::ResizeLayout()
{
    SmartComponent* container = GetLayoutComponent();
    if (container == nullptr)
        return;
    const bool horizontal = IsHorizontal();
    const int main = horizontal ? GetContentWidth() : GetContentHeight();
    const int width = horizontal ? main : container->getWidth();
    const int height = horizontal ? container->getHeight() : main;
    container->SetBounds(juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
    SetLayoutComponentSize(width, height);
    // Each child's placement record is written where the child is put, at once or at every tick
    // of its slide, never ahead of the move: a rescale of the container meanwhile keeps every
    // child where it shows.
    int offset = 0;
    for (const LayoutItem& item : GetItems())
    {
        SmartComponent& c = *item.component;
        if (horizontal)
            SetChildBounds(c, offset, c.getY(), c.getWidth(), c.getHeight());
        else
            SetChildBounds(c, c.getX(), offset, c.getWidth(), c.getHeight());
        // A child not wanted visible is placed but takes no room: heights 30, 20 (hidden) and 50
        // give offsets 0, 30 and 30.
        if (c.IsWantedVisible())
        {
            offset += MainSize(c);
            CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "ResizeLayout: ",
                                                horizontal ? "update width of layout " : "update height of layout ",
                                                std::to_string(offset), " by adding component ", c.GetTitle());
        }
    }
}

} // namespace Norvane::JuceNorvaneLib
