/*
 * Sizes and places child widgets with a toolkit flexbox and can fit the box itself to its content.
 * XML reading and the setters only store settings; children added, removed or resized, visibility
 * and scale changes lead to UpdateLayout, which does nothing until InitAfterAllGUILoaded has
 * marked the box ready. A layout rebuilds the toolkit items from the children, places them, then
 * measures the content and resizes the box at once or through the timer. Two flags steer this:
 * mInLayout stops a layout from starting another, and mAnimating holds layouts back while the
 * timer changes the length.
 */
#include "DeclarativeUI/Flex.h"

#include "CException.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/ViewComp.h"

#include <XMLUtils.h>
#include <math/ArithmeticExpression.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

using Names = std::vector<std::pair<std::string_view, int>>;

// The numbers in these four tables are the toolkit's enumerator values, since they are cast
// straight to its enums. Only space-evenly, 5, has no counterpart there and is clamped before use.
const Names kJustifyNames = {{"flex-start", 0},    {"flex-end", 1},     {"center", 2},
                             {"space-between", 3}, {"space-around", 4}, {"space-evenly", 5}};
const Names kAlignContentNames = {{"stretch", 0}, {"flex-start", 1},    {"flex-end", 2},
                                  {"center", 3},  {"space-between", 4}, {"space-around", 5}};
const Names kAlignItemsNames = {{"stretch", 0}, {"flex-start", 1}, {"flex-end", 2}, {"center", 3}};
const Names kWrapNames = {{"no-wrap", 0}, {"wrap", 1}, {"wrapReverse", 2}};

// One row per direction (row, row-reverse, column, column-reverse), one column per wrap mode.
constexpr std::array<std::array<std::pair<bool, bool>, 3>, 4> kOrientations = {{
    {{{true, false}, {true, true}, {false, true}}},
    {{{false, false}, {true, false}, {false, true}}},
    {{{true, true}, {true, false}, {false, false}}},
    {{{false, true}, {true, false}, {false, false}}},
}};

const rapidxml::xml_attribute<>* FindOnNodeOrStyle(const char* name, const rapidxml::xml_node<>& node,
                                      const rapidxml::xml_node<>* style)
{
    // An attribute present on the node wins even when its value is empty; the style is asked only
    // when the node lacks it.
    if (const auto* a = node.first_attribute(name))
        return a;
    return style != nullptr ? style->first_attribute(name) : nullptr;
}

int NamedValue(const char* attribute, const Names& names, std::string_view fallback, const rapidxml::xml_node<>& node,
               const rapidxml::xml_node<>* style)
{
    // The fallback goes through the same table as a written value, so it must be one of its names
    // or a missing attribute would throw.
    const auto* found = FindOnNodeOrStyle(attribute, node, style);
    const std::string_view text = found != nullptr ? std::string_view(found->value(), found->value_size()) : fallback;
    for (const auto& [name, value] : names)
        if (name == text)
            return value;
    NORVANE_THROW(std::string(attribute) + ": '" + std::string(text) + "' doesn't exist.");
}

bool Boolean(const char* attribute, bool fallback, const rapidxml::xml_node<>& node, const rapidxml::xml_node<>* style,
             const SShared& shared)
{
    const auto* found = FindOnNodeOrStyle(attribute, node, style);
    return found != nullptr ? ParseXmlBoolWithConstants(found->value(), attribute, node.name(), shared.mVariables)
                            : fallback;
}

int Integer(const char* attribute, int fallback, const rapidxml::xml_node<>& node, const rapidxml::xml_node<>* style,
            const SShared& shared)
{
    return XMLUtils::GetAttributeValue<int>(attribute, &node, style, shared.mVariables, fallback,
                                            std::numeric_limits<int>::max());
}

// The layout passes of one update at most: the first, and those after children that sized
// themselves while placed.
constexpr int kFlexSelfSizedPasses = 3;

juce::FlexBox::JustifyContent ToolkitJustify(int value)
{
    // The toolkit has no space-evenly; space-around is the nearest it lays out.
    return static_cast<juce::FlexBox::JustifyContent>(std::clamp(value, 0, 4));
}

} // namespace

void UpdateChildRelativeLength(SmartComponent& component, bool vertical, int length)
{
    SmartComponent* ancestor = nullptr;
    // Plain toolkit components between the two are skipped, so the ancestor found need not be the
    // direct parent.
    for (auto* p = component.getParentComponent(); p != nullptr && ancestor == nullptr; p = p->getParentComponent())
        ancestor = dynamic_cast<SmartComponent*>(p);
    if (ancestor == nullptr)
        return;
    const std::optional<SmartComponent::ChildLayout> entry = ancestor->GetChildLayout(component);
    // Without an entry for this component, the ancestor has no stored length to update.
    if (!entry)
        return;
    const auto area = ancestor->GetDrawingRectangle();
    const float reference = vertical ? area.getHeight() : area.getWidth();
    const float scale = ancestor->GetScale();
    const float l = static_cast<float>(length);
    // Both forms of the length are stored, because a child may be sized by fraction or by scaled
    // length. A height of 150 in an ancestor 600 high at scale 1.5 gives the fraction 0.25 and the
    // unscaled length 100. A zero reference keeps the old fraction, which also avoids a division
    // by zero.
    const double relative = reference > 0.0f ? static_cast<double>(l / reference)
                                             : (vertical ? entry->relative.getHeight() : entry->relative.getWidth());
    const double unscaled = scale > 0.0f ? static_cast<double>(l / scale) : static_cast<double>(l);
    ancestor->SetChildLayoutLength(component, vertical, relative, unscaled);
}

Flex::FlexOrientation Flex::GetOrientation(int direction, int wrap)
{
    if (direction < 0 || direction > 3 || wrap < 0 || wrap > 2)
        return {};
    // Each pair holds lastItemIsFarthest, then growsVertically. A plain row (0, 0) gives true and
    // false: it grows in width and its last item ends it. A wrapping row (0, 1) gives true and
    // true, because new lines add height.
    const auto [last, vertical] = kOrientations[static_cast<std::size_t>(direction)][static_cast<std::size_t>(wrap)];
    return {direction, wrap, last, vertical};
}

// The box starts unready: children can be added and settings changed, but no layout runs before
// InitAfterAllGUILoaded.
Flex::Flex(const std::string& name, Clock clock)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mClock(std::move(clock))
{
    // A box that never goes through InitFromXML keeps these values. Its align-items is then
    // flex-start, while the XML reader falls back to stretch.
    mFlexBox.flexDirection = juce::FlexBox::Direction::row;
    mFlexBox.flexWrap = juce::FlexBox::Wrap::noWrap;
    mFlexBox.alignContent = juce::FlexBox::AlignContent::flexStart;
    mFlexBox.alignItems = juce::FlexBox::AlignItems::flexStart;
    mFlexBox.justifyContent = juce::FlexBox::JustifyContent::flexStart;
}

Flex::~Flex()
{
    stopTimer();
    // The children are destroyed by the widget base after this part: none may call back into it.
    for (const auto& [child, showing] : mChildShowing)
        child->RemoveListener(this);
    mChildShowing.clear();
    // The items point at the children, so they are dropped while the children still exist.
    mFlexBox.items.clear();
}

std::unique_ptr<Flex> Flex::Create(const rapidxml::xml_node<>& node, const std::string& name, SShared& shared,
                                   bool horizontal)
{
    ReadParametersAttributes(&node, name, shared, "param");
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    auto flex = std::make_unique<Flex>(name);
    flex->InitFromXML(node, shared, style, horizontal);
    return flex;
}

void Flex::InitFromXML(const rapidxml::xml_node<>& node, SShared& shared, const rapidxml::xml_node<>* style,
                       bool horizontal)
{
    // The main axis has a different attribute name in each kind of box, but both end up in
    // mJustifyContent. It is kept outside mFlexBox so that 5, space-evenly, can still be read
    // back; LayoutPass clamps it for the toolkit.
    mJustifyContent =
        NamedValue(horizontal ? "horizontal-align" : "vertical-align", kJustifyNames, "flex-start", node, style);
    SetAlignContent(NamedValue("align-content", kAlignContentNames, "flex-start", node, style));
    SetAlignItems(NamedValue("align-items", kAlignItemsNames, "stretch", node, style));
    // Wrap and direction are written without going through SetWrap and SetDirection, so
    // mOrientation is not updated here. InitAfterAllGUILoaded works it out before the first
    // layout.
    mFlexBox.flexWrap = static_cast<juce::FlexBox::Wrap>(NamedValue("wrap", kWrapNames, "no-wrap", node, style));
    mIgnoreVisibleState = Boolean("ignore-visible-state", false, node, style, shared);
    mIgnoreOwnVisibleState = Boolean("ignore-own-visible-state", false, node, style, shared);
    mForceScaleResize = Boolean("force-scale-resize", true, node, style, shared);
    const bool reverse = Boolean("reverse", false, node, style, shared);
    // Gives the toolkit's direction number: 0 row, 1 row-reverse, 2 column, 3 column-reverse. A
    // reversed vertical box is 2 + 1 = 3.
    mFlexBox.flexDirection = static_cast<juce::FlexBox::Direction>((horizontal ? 0 : 2) + (reverse ? 1 : 0));
    // The value is an expression over the shared variables, and any result other than zero turns
    // the option on. When the attribute is absent, the field keeps the value it had.
    if (const auto* adapt = FindOnNodeOrStyle("adapt-to-children-length", node, style))
        mAdaptToChildrenLength = ArithmeticExpression(adapt->value()).Evaluate(shared.mVariables) != 0.0;
    mAnimateResize = Boolean("animate-resize", false, node, style, shared);
    mAnimationDurationMs = Integer("animation-duration", 200, node, style, shared);
    const auto* easing = FindOnNodeOrStyle("easing-type", node, style);
    mEasing = Easing::GetEasingType(easing != nullptr ? easing->value() : "OutCubic");
    mFramesPerSecond = Integer("animation-frames-per-second", 1000, node, style, shared);
}

void Flex::SetDirection(int direction)
{
    mFlexBox.flexDirection = static_cast<juce::FlexBox::Direction>(direction);
    // The orientation depends on direction and wrap together, so both setters derive it again;
    // ContentLength and ResizeTo would otherwise measure the wrong axis. Neither setter lays out,
    // so the change shows at the next UpdateLayout.
    mOrientation = GetOrientation(direction, GetWrap());
}

void Flex::SetWrap(int wrap)
{
    mFlexBox.flexWrap = static_cast<juce::FlexBox::Wrap>(wrap);
    mOrientation = GetOrientation(GetDirection(), wrap);
}

void Flex::setVisible(bool shouldBeVisible)
{
    // Read before the base call changes it, so that only a real change asks for a layout. On
    // hiding, UpdateLayout returns at once unless mIgnoreOwnVisibleState is set.
    const bool before = isVisible();
    SmartComponent::setVisible(shouldBeVisible);
    if (shouldBeVisible != before)
        UpdateLayout();
}

void Flex::UpdateAfterChildrenLoading()
{
    UpdateLayout();
}

void Flex::InitAfterAllGUILoaded(const ISharedContext& context)
{
    // The orientation and the ready flag must be set before the UpdateLayout below, which needs
    // both.
    mOrientation = GetOrientation(GetDirection(), GetWrap());
    mReady = true;
    const auto* shared = dynamic_cast<const SShared*>(&context);
    // Stays null when the context is not an SShared or its root is not a ViewComp; ResizeTo then
    // resizes at once instead of animating.
    mRootView = shared != nullptr ? dynamic_cast<ViewComp*>(shared->mRootComponent) : nullptr;
    UpdateLayout();
}

void Flex::InitAsynchronouslyAtTheEnd()
{
    UpdateLayout();
}

void Flex::LayoutChildren()
{
    UpdateLayout();
}

void Flex::UpdateDisplayScale()
{
    UpdateLayout();
    SmartComponent::UpdateDisplayScale();
}

void Flex::OnShowingChanged(bool showing)
{
    const bool before = isShowing();
    SmartComponent::OnShowingChanged(showing);
    if (showing != before)
        UpdateLayout();
}

void Flex::AddChild(std::unique_ptr<SmartComponent> child)
{
    // The raw pointer is taken first because the unique_ptr is empty after the move. The showing
    // state is recorded only after the base call, since it depends on the child having a parent.
    SmartComponent* added = child.get();
    added->AddListener(this);
    SmartComponent::AddChild(std::move(child));
    mChildShowing[added] = added->isShowing();
}

SmartComponent* Flex::ReleaseChild(const std::string& name)
{
    if (SmartComponent* child = FindChild(name, false, 1))
    {
        // The box stops listening before it gives the child up, so later events of the child no
        // longer reach it. A name that is not found goes straight to the base.
        child->RemoveListener(this);
        mChildShowing.erase(child);
    }
    return SmartComponent::ReleaseChild(name);
}

void Flex::RemoveChild(SmartComponent* child)
{
    child->RemoveListener(this);
    mChildShowing.erase(child);
    SmartComponent::RemoveChild(child);
}

void Flex::DeleteChild(SmartComponent* child)
{
    // Unregistering comes before the deletion, so the child's destruction does not come back
    // through OnChildDeleted. No layout is asked for here; a caller that wants the gap closed
    // calls UpdateLayout.
    child->RemoveListener(this);
    mChildShowing.erase(child);
    SmartComponent::DeleteChild(child);
}

void Flex::DeleteAllChildren()
{
    // The map lists the children this box listens to, so it has to be walked before it is cleared
    // and before the base destroys them.
    for (const auto& [child, showing] : mChildShowing)
        child->RemoveListener(this);
    mChildShowing.clear();
    SmartComponent::DeleteAllChildren();
}

void Flex::OnChildResized(SmartComponent* /*child*/)
{
    // UpdateLayout refuses to run during an animation, so the animation has to stop first. The
    // layout may then start a new one from the length reached so far.
    StopResizeAnimation();
    UpdateLayout();
}

void Flex::OnChildDeleted(SmartComponent* child)
{
    // The child is going: it must take no part in the pass its going asks for.
    mChildShowing.erase(child);
    StopResizeAnimation();
    // LayoutPass and ContentLength both skip this child, which the toolkit may still list. The
    // pointer is cleared afterwards, so it does not outlast the child and later hide a new one at
    // the same address.
    mGoing = child;
    UpdateLayout();
    mGoing = nullptr;
}

void Flex::OnChildShowingChanged(SmartComponent* child, bool showing)
{
    // The state is recorded even when visibility is ignored. In that case hidden children keep
    // their place, so nothing has to move.
    mChildShowing[child] = showing;
    if (mIgnoreVisibleState)
        return;
    StopResizeAnimation();
    UpdateLayout();
}

void Flex::timerCallback()
{
    GuiBorder::Run("Flex::timerCallback", [&] { ResizeAnimationStep(); });
}

void Flex::StopResizeAnimation()
{
    if (!mAnimating)
        return;
    // The box keeps the length of the last tick; it neither jumps to the target nor returns to the
    // start.
    mAnimating = false;
    stopTimer();
}

std::int64_t Flex::NowMs() const
{
    // The clock's origin has no meaning here; only differences between two readings are used. The
    // clock must hold a callable, as an empty std::function throws when called.
    return std::chrono::duration_cast<std::chrono::milliseconds>(mClock().time_since_epoch()).count();
}

juce::FlexItem Flex::MakeItem(SmartComponent& child) const
{
    const FlexItemSettings& settings = child.GetFlexItem();
    const ChildLayout entry = GetChildLayout(child).value_or(ChildLayout{});
    // Both the box and the child must allow scale resizing; either one can turn it off.
    const bool forced = mForceScaleResize && settings.forceScaleResize;
    const LayoutMode mode = child.GetLayoutMode();
    const double scale = GetScale();
    // Half-scaled children are placed as the widget base places them: half the desktop scale of
    // the render context, 1 without one.
    const NorvaneContext* context = GetRenderContext();
    const double halfScaleDensity = context != nullptr ? context->mDesktopScale : 1.0;

    // Gives one side of the child in whole pixels. A filling axis or a fraction within 0.0001 of 1
    // takes the box's own length, whatever the mode. Otherwise take a box 400 wide, fraction 0.25,
    // unscaled width 120 and scale 1.5: a forced or UsingScale child gets 180, a UsingDesktopScale
    // child at density 2 gets 120, and another child gets 100. Adding 0.5 before the cast rounds
    // to the nearest pixel.
    const auto computed = [&](bool horizontal) {
        const double own = horizontal ? getWidth() : getHeight();
        if (horizontal ? mFillWidth : mFillHeight)
            return static_cast<float>(own);
        const double relative = horizontal ? entry.relative.getWidth() : entry.relative.getHeight();
        if (std::abs(relative - 1.0) < 0.0001)
            return static_cast<float>(own);
        const double absolute = horizontal ? entry.unscaled.getWidth() : entry.unscaled.getHeight();
        double length = relative * own;
        if (forced || mode == UsingScale)
            length = absolute * scale;
        else if (mode == UsingDesktopScale)
            length = absolute * 0.5 * halfScaleDensity;
        return static_cast<float>(static_cast<int>(length + 0.5));
    };

    juce::FlexItem item(child);
    item.order = settings.order;
    item.alignSelf = static_cast<juce::FlexItem::AlignSelf>(std::clamp(settings.alignSelf, 0, 4));
    item.flexShrink = 1.0f;
    item.flexBasis = 0.0f;
    const auto direction = mFlexBox.flexDirection;
    const bool isRow = direction == juce::FlexBox::Direction::row || direction == juce::FlexBox::Direction::rowReverse;
    // A flex of zero or more leaves the main axis at -1, the toolkit's mark for unassigned, and
    // lets the item share the free space. With flex 1 and 2, no limits and 300 pixels free, the
    // items get 100 and 200. A negative flex means a fixed size on both axes.
    if (settings.flex >= 0)
    {
        item.flexGrow = static_cast<float>(settings.flex);
        item.width = isRow ? -1.0f : computed(true);
        item.height = isRow ? computed(false) : -1.0f;
    }
    else
    {
        item.flexGrow = 0.0f;
        item.width = computed(true);
        item.height = computed(false);
    }

    float s = 1.0f;
    if (forced || mode == UsingScale)
        s = static_cast<float>(scale);
    else if (mode == UsingDesktopScale)
        s = getDesktopScaleFactor();
    // -1 means no limit and must reach the toolkit unscaled. At factor 1.5 a minimum of 40 becomes
    // 60, while -1 stays -1.
    const auto limit = [s](int value) { return value == -1 ? -1.0f : static_cast<float>(value) * s; };
    // A negative margin would pull the neighbours over the item: unset margins are none.
    const auto margin = [s](int value) { return value < 0 ? 0.0f : static_cast<float>(value) * s; };
    item.minWidth = limit(settings.minWidth);
    item.maxWidth = limit(settings.maxWidth);
    item.minHeight = limit(settings.minHeight);
    item.maxHeight = limit(settings.maxHeight);
    item.margin = juce::FlexItem::Margin(margin(settings.marginTop), margin(settings.marginRight),
                                         margin(settings.marginBottom), margin(settings.marginLeft));
    return item;
}

void Flex::UpdateLayout()
{
    // Placing a child can make it report a resize, which leads back here through OnChildResized;
    // mInLayout ends that loop.
    if (!mReady || mInLayout || (!isVisible() && !mIgnoreOwnVisibleState) || mAnimating)
        return;
    mInLayout = true;
    // The destructor clears the flag even when a pass throws; otherwise the box would never lay
    // out again.
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{mInLayout};

    // A child that takes a size of its own while it is placed (a list as tall as its items at the
    // width it was given) wrote that size into its layout entry: another pass puts the children
    // after it in their places. Bounded: a child that never agrees must not hang the interface.
    for (int pass = 0; pass < kFlexSelfSizedPasses && LayoutPass(); ++pass)
    {
    }

    if (mAdaptToChildrenLength)
    {
        // Measured only after the passes, because it reads the bounds the children ended up with.
        // An equal length is left alone, so a settled box neither resizes nor starts an animation.
        // mInLayout is still set, so a layout of this box caused by its own resize is refused.
        const int length = ContentLength();
        if (length != (mOrientation.growsVertically ? getHeight() : getWidth()))
            ResizeTo(length);
    }
    UpdateDrawableBounds();
    SetRotation(GetRotation());
    EmitSizeSignals();
}

bool Flex::LayoutPass()
{
    // The items are rebuilt on each pass, so a size that a child wrote into its layout entry
    // during the last pass is picked up by MakeItem.
    mFlexBox.items = {};
    for (juce::Component* component : getChildren())
    {
        auto* child = dynamic_cast<SmartComponent*>(component);
        // A child takes part only when it is not being destroyed, is visible or visibility is
        // ignored, and has a layout entry.
        if (child != nullptr && child != mGoing && IsLaidOut(*child) && GetChildLayout(*child).has_value())
            mFlexBox.items.add(MakeItem(*child));
    }
    mFlexBox.justifyContent = ToolkitJustify(mJustifyContent);
    float width = static_cast<float>(getWidth());
    float height = static_cast<float>(getHeight());
    // When the box follows its content, the growth axis gets a very large length, so the current
    // size does not squeeze the children. A plain row 400 by 30 is laid out as 100000 by 30.
    if (mAdaptToChildrenLength)
        (mOrientation.growsVertically ? height : width) = static_cast<float>(mUnconstrainedLength);
    mFlexBox.performLayout(juce::Rectangle<float>(0.0f, 0.0f, width, height));
    // The toolkit truncates each item's bounds so: any other size is one the child took itself.
    for (const juce::FlexItem& item : mFlexBox.items)
    {
        // The edges are truncated, not the size. An item from 10.7 to 51.2 covers 10 to 51 and is
        // 41 wide, although its own width is 40.5.
        const juce::Rectangle<float>& b = item.currentBounds;
        const auto given = juce::Rectangle<int>::leftTopRightBottom(static_cast<int>(b.getX()), static_cast<int>(b.getY()),
                                                                    static_cast<int>(b.getRight()),
                                                                    static_cast<int>(b.getBottom()));
        // One difference is enough to ask for another pass, since that pass places all items
        // again.
        if (item.associatedComponent != nullptr && item.associatedComponent->getBounds() != given)
            return true;
    }
    return false;
}

int Flex::ContentLength() const
{
    // An empty box gets length 1, never 0, in line with the 1 added in the cases below.
    if (mFlexBox.items.isEmpty())
        return 1;
    const bool vertical = mOrientation.growsVertically;
    if (mFlexBox.flexWrap != juce::FlexBox::Wrap::noWrap)
    {
        // With wrapping, the items lie on several lines and any of them may reach farthest, so all
        // the children that were laid out are compared.
        int farthest = 0;
        for (juce::Component* component : getChildren())
        {
            auto* child = dynamic_cast<SmartComponent*>(component);
            if (child == nullptr || child == mGoing || !IsLaidOut(*child))
                continue;
            const auto b = child->getBounds();
            const auto& settings = child->GetFlexItem();
            const int end = vertical ? b.getBottom() + std::max(settings.marginBottom, 0)
                                     : b.getRight() + std::max(settings.marginRight, 0);
            farthest = std::max(farthest, end);
        }
        return 1 + farthest;
    }
    // On a single line the item that ends the content is at one end of the list: the last
    // normally, the first when the direction is reversed. The list cannot be empty here because of
    // the check at the top.
    const juce::FlexItem& item =
        mOrientation.lastItemIsFarthest ? mFlexBox.items.getReference(mFlexBox.items.size() - 1) : mFlexBox.items.getReference(0);
    const auto b = item.associatedComponent->getBounds().toFloat();
    const float end = vertical ? b.getBottom() + item.margin.bottom : b.getRight() + item.margin.right;
    // The fraction is cut and one pixel added, so the content is not clipped: an end of 119.5
    // gives 120, and an end of exactly 120 gives 121.
    return static_cast<int>(end) + 1;
}

void Flex::ResizeTo(int length)
{
    // The check on the duration also protects the division for mProgressPerMs below. While the
    // root view changes resolution, the new length is applied at once.
    const bool animate = mAnimateResize && mRootView != nullptr && !mRootView->mChangingResolution
                         && mAnimationDurationMs > 0 && mFramesPerSecond > 0;
    const int current = mOrientation.growsVertically ? getHeight() : getWidth();
    if (animate)
    {
        // From here on UpdateLayout returns early, so the children stay where the last pass put
        // them while the timer changes the box's length. Nothing is resized before the first tick.
        mAnimating = true;
        mProgress = 0.0;
        mTargetLength = length;
        mStartLength = current;
        mLengthDelta = length - current;
        mGrowing = length > current;
        mLastTickMs = NowMs();
        // A duration of 200 ms gives 0.005 per millisecond, so a tick after 16 ms advances the
        // progress by 0.08.
        mProgressPerMs = 1.0 / mAnimationDurationMs;
        startTimerHz(mFramesPerSecond);
        return;
    }
    UpdateChildRelativeLength(*this, mOrientation.growsVertically, length);
    if (mOrientation.growsVertically)
        SetHeight(length);
    else
        SetWidth(length);
}

void Flex::ResizeAnimationStep()
{
    if (!mAnimating)
        return;
    const std::int64_t now = NowMs();
    // Progress follows the time that really passed, not the number of ticks, so late ticks make
    // larger steps but the duration holds. It is capped at 1, which marks the end.
    mProgress = std::min(mProgress + static_cast<double>(now - mLastTickMs) * mProgressPerMs, 1.0);
    mLastTickMs = now;
    // The last step lands on the target whatever the curve: one that overshoots (back, elastic)
    // must not leave the container beyond it.
    const bool done = mProgress >= 1.0;
    const float eased = Easing::ApplyEasing(mEasing, static_cast<float>(mProgress));
    // Starting at 100 with a delta of 200, an eased value of 0.5 gives 200. A shrinking box has a
    // negative delta and needs no case of its own.
    const int length =
        done ? mTargetLength : mStartLength + static_cast<int>(static_cast<float>(mLengthDelta) * eased);
    UpdateChildRelativeLength(*this, mOrientation.growsVertically, length);
    if (mOrientation.growsVertically)
        SetHeight(length);
    else
        SetWidth(length);
    // The flag is cleared only after the last resize, so a layout which that resize asks of this
    // box is still refused.
    if (done)
    {
        mAnimating = false;
        stopTimer();
    }
}

const AttributesMap& Flex::GetAttributesMap() const
{
    static const AttributesMap map = [this] {
        const bool row = GetDirection() <= 1;
        AttributesMap built(row ? "flex-horizontal" : "flex-vertical", SmartComponent::GetAttributesMap());
        built.Def<Flex>("direction", &Flex::GetDirection, &Flex::SetDirection, 0);
        built.Def<Flex>("wrap", &Flex::GetWrap, &Flex::SetWrap, 0);
        built.Def<Flex>("vertical-align", &Flex::GetAlignContent, &Flex::SetAlignContent, 0);
        built.Def<Flex>("align-items", &Flex::GetAlignItems, &Flex::SetAlignItems, 0);
        built.Def<Flex>("horizontal-align", &Flex::GetJustifyContent, &Flex::SetJustifyContent, 0);
        built.Def<Flex>("ignore-visible-state", &Flex::GetIgnoreVisibleState, &Flex::SetIgnoreVisibleState, false);
        built.Def<Flex>("ignore-own-visible-state", &Flex::GetIgnoreOwnVisibleState, &Flex::SetIgnoreOwnVisibleState,
                        false);
        built.Def<Flex>("force-scale-resize", &Flex::GetForceScaleResize, &Flex::SetForceScaleResize, true);
        built.Def<Flex>("adapt-to-children-length", &Flex::GetAdaptToChildrenLength, &Flex::SetAdaptToChildrenLength,
                        false);
        built.Def<Flex>("animate-resize", &Flex::GetAnimateResize, &Flex::SetAnimateResize, false);
        built.Def<Flex>("animation-duration", &Flex::GetAnimationDuration, &Flex::SetAnimationDuration, 500);
        // The lambdas convert between the enum and the unsigned number that the map stores. This
        // attribute therefore carries a number, while InitFromXML reads the easing by name.
        built.Def<Flex>(
            "easing-type", [](const Flex& f) { return static_cast<unsigned>(f.GetEasing()); },
            [](Flex& f, unsigned easing) { f.SetEasing(static_cast<Easing::EasingType>(easing)); }, 2u);
        built.Def<Flex>("animation-frames-per-second", &Flex::GetAnimationFramesPerSecond,
                        &Flex::SetAnimationFramesPerSecond, 1000);
        return built;
    }();
    return map;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
