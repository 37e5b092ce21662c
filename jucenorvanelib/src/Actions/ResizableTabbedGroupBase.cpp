/*
 * Computes the size of a base component from a page's size, fixed margins and axis flags.
 * ReadResizeAttributes sets the state from XML; the group classes then call ResizeFor after a page
 * switch, FollowResize when a component changes size and ForgetBase when one is destroyed. A null
 * base component turns resizing off.
 */
#include "Actions/ResizableTabbedGroupBase.h"

#include "Actions/TabbedGroup.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SmartComponent.h"
#include "math/ArithmeticExpression.h"
#include "xml_tools.h"

#include <cmath>

namespace Norvane::JuceNorvaneLib {

using DeclarativeUI::SmartComponent;

void ResizableTabbedGroupBase::ReadResizeAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared,
                                                    DeclarativeUI::ISmartComponentListener& listener)
{
    const auto expression = [&](const char* name, int defaultValue) {
        const auto* attribute = FindXmlAttribute(&node, name);
        if (attribute == nullptr)
            return defaultValue;
        // The margins may be expressions over the shared variables; a fraction is dropped toward
        // zero, so 7.9 gives 7 and -7.9 gives -7.
        return static_cast<int>(std::trunc(
            ArithmeticExpression(std::string_view(attribute->value(), attribute->value_size())).Evaluate(shared.mVariables)));
    };
    SmartComponent* base = nullptr;
    if (const auto* name = FindXmlAttribute(&node, "base-component"))
    {
        const auto found = shared.mComponents.find(shared.ResolveConstants(std::string_view(name->value(), name->value_size())));
        base = found == shared.mComponents.end() ? nullptr : found->second;
    }
    SetBase(base, expression("base-w", 0), expression("base-h", 0), expression("resize-flags", kFollowHeight));
    if (mBaseComponent != nullptr)
        mBaseComponent->AddListener(&listener);
}

void ResizableTabbedGroupBase::SetBase(SmartComponent* base, int width, int height, std::int32_t flags)
{
    mBaseComponent = base;
    mBaseWidth = width;
    mBaseHeight = height;
    mResizeFlags = flags;
}

void ResizableTabbedGroupBase::ResizeFor(const SmartComponent* page) const
{
    if (mBaseComponent == nullptr)
        return;
    // With a page 300 wide, base-w 20 and only the width flag, the base becomes 320 wide and keeps
    // its height. An axis without its flag keeps the current size.
    const int width = (mResizeFlags & kFollowWidth) != 0 ? (page != nullptr ? page->getWidth() : 0) + mBaseWidth
                                                        : mBaseComponent->getWidth();
    const int height = (mResizeFlags & kFollowHeight) != 0 ? (page != nullptr ? page->getHeight() : 0) + mBaseHeight
                                                          : mBaseComponent->getHeight();
    mBaseComponent->setBounds(mBaseComponent->getX(), mBaseComponent->getY(), width, height);
}

const SmartComponent* ResizableTabbedGroupBase::PageOnScreen(const TabbedGroup& group)
{
    // The off component is asked first, so it wins over a page that is visible at the same time.
    if (group.GetOffComponent() != nullptr && group.GetOffComponent()->isVisible())
        return group.GetOffComponent();
    for (const TabbedGroupEntry& entry : group.GetEntries())
        if (!entry.pages.empty() && entry.pages.front()->isVisible())
            return entry.pages.front();
    return nullptr;
}

const SmartComponent* ResizableTabbedGroupBase::FirstPage(const TabbedGroup& group, int index)
{
    const auto& entries = group.GetEntries();
    // A negative index is ruled out before the cast, which would turn it into a huge one;
    // ResizeFor takes null as no page.
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size())
        return nullptr;
    const auto& pages = entries[static_cast<std::size_t>(index)].pages;
    return pages.empty() ? nullptr : pages.front();
}

void ResizableTabbedGroupBase::FollowResize(const TabbedGroup& group, const SmartComponent* component) const
{
    // Hidden pages may be resized too; they must not change the base component. Null is ruled out
    // because PageOnScreen returns null when nothing is shown.
    if (component != nullptr && component == PageOnScreen(group))
        ResizeFor(component);
}

bool ResizableTabbedGroupBase::ForgetBase(const SmartComponent* component)
{
    if (component != mBaseComponent || component == nullptr)
        return false;
    mBaseComponent = nullptr;
    return true;
}

} // namespace Norvane::JuceNorvaneLib
