/*
 * Lays the direct children of a container out in a row or a column and keeps container and
 * children in step as either is resized. GetLayoutAttribute turns the XML into items, the
 * constructor listens to them and to the container, and onAllGUILoaded makes the first pass. After
 * that, a container resize goes through ApplyLayout, which divides the container's length among
 * the items, while an item resize ends in UpdateLayoutSize, which fits the container around them.
 * Both resize the listened components themselves, so mApplying and mUpdating mark those passes and
 * keep their callbacks from starting another round.
 */
#include "Actions/Layout.h"

#include "Actions/TabbedGroup.h"
#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/ControlNodes.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SignalConnector.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "DeclarativeUI/SmartComponent.h"
#include "XMLUtils.h"
#include "math/ArithmeticExpression.h"
#include "xml_tools.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Norvane::JuceNorvaneLib {

namespace {

using DeclarativeUI::SmartComponent;

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// The view carries the length because RapidXML values need not end in a zero. It points into the
// parsed document and must not outlive it.
std::string_view TextOf(const rapidxml::xml_attribute<>& attribute)
{
    return {attribute.value(), attribute.value_size()};
}

// The element's attributes as this action reads them: booleans and expressions may name constants.
struct ItemReader
{
    // Both members are references, so a reader is only good while the node and the shared state
    // live; it is made as a local for one read.
    const rapidxml::xml_node<>& node;
    DeclarativeUI::SShared& shared;

    const rapidxml::xml_attribute<>* Find(std::string_view name) const { return FindXmlAttribute(&node, name); }
    bool Bool(std::string_view name) const
    {
        return XMLUtils::GetBoolAttributeValue(name, &node, nullptr, false, shared.mVariables);
    }
    std::int32_t Int(const rapidxml::xml_attribute<>& attribute) const
    {
        // The fraction is cut towards zero: an expression worth 2.9 gives 2 and one worth -2.9
        // gives -2.
        return static_cast<std::int32_t>(std::trunc(ArithmeticExpression(TextOf(attribute)).Evaluate(shared.mVariables)));
    }
};

void Refuse(const std::string& message)
{
    throw CException(message, __FILE__, __LINE__);
}

void ReadFixed(const ItemReader& r, bool horizontal, LayoutItem& item)
{
    // "fixed-length" fits either direction and wins when present; the width and height spellings
    // are then not looked at, not even to refuse the wrong one.
    if (r.Find("fixed-length") != nullptr)
        item.fixed = r.Bool("fixed-length");
    else if (r.Find("fixed-width") != nullptr)
    {
        if (!horizontal)
            Refuse("Can't have items with fixed-width in a vertical layout. Prefer to use fixed-length instead of "
                   "fixed-width or fixed-height.");
        item.fixed = r.Bool("fixed-width");
    }
    else if (r.Find("fixed-height") != nullptr)
    {
        if (horizontal)
            Refuse("Can't have items with fixed-height in an horizontal layout. Prefer to use fixed-length instead "
                   "of fixed-width or fixed-height.");
        item.fixed = r.Bool("fixed-height");
    }
    // Both flags only choose how FixedLength measures a fixed item, so they are not read for a
    // flexible one.
    if (item.fixed)
    {
        item.forceUpdate = r.Bool("force-update");
        item.neverResize = r.Bool("never-resize");
    }
}

void ReadLimits(const ItemReader& r, bool horizontal, LayoutItem& item)
{
    if (const auto* min = r.Find("min-length"))
        item.minLength = r.Int(*min);
    if (const auto* max = r.Find("max-length"))
    {
        item.maxLength = r.Int(*max);
        return;
    }
    // A spelling tied to an axis replaces a min-length read above, and is refused when the layout
    // runs along the other axis.
    if (const auto* minWidth = r.Find("min-width"))
    {
        if (!horizontal)
            Refuse("Can't have items with min-width in a vertical layout. Prefer to use min-length instead of "
                   "min-width or min-height.");
        item.minLength = r.Int(*minWidth);
    }
    else if (const auto* minHeight = r.Find("min-height"))
    {
        if (horizontal)
            Refuse("Can't have items with min-height in an horizontal layout. Prefer to use min-length instead of "
                   "min-width or min-height.");
        item.minLength = r.Int(*minHeight);
    }
}

LayoutItem ReadItem(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared, const SmartComponent& container,
                    bool horizontal)
{
    const ItemReader r{node, shared};
    const auto* title = r.Find("title");
    XMLUtils::CheckRequiredAttribute(title, __FILE__, __LINE__, "title");
    const std::string name = shared.ResolveConstants(TextOf(*title));
    SmartComponent* child = container.FindChild(name, false, 1);
    if (child == nullptr)
        Refuse("The layout child component " + name
               + " has not been found. Must be a DIRECT child of layout component " + container.GetTitle());
    LayoutItem item;
    item.component = child;
    ReadFixed(r, horizontal, item);
    ReadLimits(r, horizontal, item);
    item.keepRatio = r.Bool("keep-ratio");
    // The combination is refused because ApplyLayout tests keepRatio before fixed, and PlaceItems
    // applies the limits to flexible items only: the other setting would silently have no effect.
    if (item.keepRatio && (item.fixed || item.minLength > 0))
        Refuse("Layout item  " + name + ": can't have both \"keep-ratio\" and (\"fixed-length\" or \"min-length\")");
    // A first measure only; onAllGUILoaded takes it again once the whole interface exists.
    item.length = static_cast<float>(horizontal ? child->getWidth() : child->getHeight());
    return item;
}

} // namespace

Layout::LayoutAttribute Layout::GetLayoutAttribute(const rapidxml::xml_node<>& node, const std::string& /*name*/,
                                                   DeclarativeUI::SShared& shared)
{
    const ItemReader r{node, shared};
    LayoutAttribute attribute;
    // The variable must exist and be nonzero. An ignored layout comes back as a default
    // LayoutAttribute, before a container or item is looked up.
    const bool hosted = shared.mVariables.contains("__HOSTED__") && shared.mVariables.at("__HOSTED__") != 0.0;
    if (hosted && r.Bool("ignore-if-hosted"))
        return attribute;
    const auto notFound = [](const std::string& name) { Refuse("The layout component " + name + " has not been found."); };
    // The root component is the container unless "component" names another one.
    attribute.component = shared.mRootComponent;
    if (const auto* component = r.Find("component"))
    {
        const std::string name = shared.ResolveConstants(TextOf(*component));
        const auto found = shared.mComponents.find(name);
        if (found == shared.mComponents.end() || found->second == nullptr)
            notFound(name);
        attribute.component = found->second;
    }
    if (attribute.component == nullptr)
        notFound({});
    if (const auto* group = r.Find("tabbed-group"))
    {
        const std::string name = shared.ResolveConstants(TextOf(*group));
        const auto found = shared.mActions.find(name);
        // The group has to be in mActions by the time this layout is read. An action of another
        // kind under that name fails the cast and is refused like a missing one.
        attribute.tabbedGroup = found == shared.mActions.end() ? nullptr : dynamic_cast<TabbedGroup*>(found->second);
        if (attribute.tabbedGroup == nullptr)
            notFound(name);
    }
    // Must be read before the children, since ReadItem needs the direction to check the spellings
    // and to choose the length it measures.
    attribute.horizontal = r.Bool("horizontal");
    if (const auto* listen = r.Find("listen-comps"))
        attribute.listenComps = ParseXmlBool(TextOf(*listen), "layout", "listen-comps");
    // The attribute is a yes or no; the value kept is the height the container has at this moment.
    if (r.Bool("fixed-height"))
        attribute.fixedHeight = attribute.component->getHeight();
    if (r.Bool("fixed-width"))
        attribute.fixedWidth = attribute.component->getWidth();
    DeclarativeUI::ProcessChildNodes(node, shared, {}, [&](const rapidxml::xml_node<>& child) {
        const std::string_view tag(child.name(), child.name_size());
        // "group" and "replace" are accepted without making an item of their own; another unknown
        // tag is refused.
        if (tag == "smartcomponent")
            attribute.items.push_back(ReadItem(child, shared, *attribute.component, attribute.horizontal));
        else if (tag != "group" && tag != "replace")
            Refuse("[LAYOUT] Unknown node " + std::string(tag));
    });
    return attribute;
}

std::unique_ptr<Layout> Layout::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    return std::make_unique<Layout>(name, GetLayoutAttribute(node, name, shared));
}

// The container may be null and is tested for it, but item components are used untested, so the
// attribute must hold real ones; ReadItem refuses a child it cannot find.
Layout::Layout(const std::string& name, LayoutAttribute attribute)
    : ISmartComponentListener(name), mHorizontal(attribute.horizontal), mFixedHeight(attribute.fixedHeight),
      mFixedWidth(attribute.fixedWidth), mListenComps(attribute.listenComps),
      mLayoutComponent(attribute.component), mItems(std::move(attribute.items)), mTabbedGroup(attribute.tabbedGroup)
{
    for (const LayoutItem& item : mItems)
    {
        // The layout places its items itself: the container's own child layout must leave them.
        item.component->SetLayoutMode(SmartComponent::Fixed);
        item.component->AddListener(this);
    }
    if (mLayoutComponent != nullptr)
        mLayoutComponent->AddListener(this);
    RegisterSlot("resizelayout", DeclarativeUI::SignatureOf<void()>,
                 std::function<void()>([this] { UpdateLayoutSize(mLayoutComponent); }));
    // An index the items do not have is a description whose group and layout disagree: ignored.
    RegisterSlot("resize-end", DeclarativeUI::SignatureOf<void(int)>, std::function<void(int)>([this](int index) {
                     if (index >= 0 && static_cast<std::size_t>(index) < mItems.size())
                         UpdateLayoutSize(mItems[static_cast<std::size_t>(index)].component);
                 }));
}

Layout::~Layout()
{
    // The slots capture this, so the signals that feed them have to be cut before the members are
    // destroyed.
    DisconnectIncoming();
}

// The main axis is the one the items follow each other on: width in a horizontal layout, height in
// a vertical one. CrossSize gives the other.
int Layout::MainSize(const SmartComponent& component) const
{
    return mHorizontal ? component.getWidth() : component.getHeight();
}

int Layout::CrossSize(const SmartComponent& component) const
{
    return mHorizontal ? component.getHeight() : component.getWidth();
}

// Hidden items keep their stored length but take no part in the sum, so they can come back at a
// sensible size.
float Layout::ShownLengthSum() const
{
    float sum = 0.0f;
    for (const LayoutItem& item : mItems)
        if (item.component->IsWantedVisible())
            sum += item.length;
    return sum;
}

// A fixed item keeps its design length at the present scale, or its current one when it must
// never be resized (or follow every resize).
float Layout::FixedLength(const LayoutItem& item, bool current) const
{
    if (current)
        return static_cast<float>(MainSize(*item.component));
    // The record holds the length before scaling: an unscaled width of 40 at scale 1.5 gives 60.
    // Starting from it, instead of the present size, keeps rounding errors from adding up over
    // many rescales.
    const auto record = mLayoutComponent->GetChildLayout(*item.component);
    const double unscaled = record ? (mHorizontal ? record->unscaled.getWidth() : record->unscaled.getHeight())
                                   : static_cast<double>(MainSize(*item.component));
    return static_cast<float>(unscaled * item.component->GetScale());
}

void Layout::UpdatePlacementRecord(SmartComponent& component)
{
    component.UpdateChildRelativeBounds();
}

void Layout::SetMainAndCrossSize(int main, int cross)
{
    if (mHorizontal)
        mLayoutComponent->SetSize(main, cross);
    else
        mLayoutComponent->SetSize(cross, main);
}

void Layout::onAllGUILoaded()
{
    mLoading = true;
    // The connection makes the tabbed group's finished changes arrive at "resize-end" with an item
    // index. The loading flag is cleared before the throw so that a failure does not leave it set.
    if (mTabbedGroup != nullptr && !DeclarativeUI::SignalConnector(*mTabbedGroup, *this).Connect("ChangeFinishedForComponent", "resize-end"))
    {
        mLoading = false;
        throw CException("Cannot connect signal ChangeFinishedForComponent to slot resize-end of layout "
                             + GetListenerName(),
                         __FILE__, __LINE__);
    }
    // Sizes may have changed since the XML was read, and the sums below depend on these lengths.
    for (LayoutItem& item : mItems)
        item.length = static_cast<float>(MainSize(*item.component));
    if (mLayoutComponent != nullptr)
    {
        const int cross = CrossSize(*mLayoutComponent);
        // A positive fixed length wins; otherwise the container becomes as long as its shown items
        // together.
        SetMainAndCrossSize(MainFixedSize() > 0 ? MainFixedSize() : static_cast<int>(ShownLengthSum()), cross);
        UpdateLayoutSize(mLayoutComponent);
        ApplyLayout(true);
    }
    mLoading = false;
}

// Fits the container around its items, which keep their main size and take the container's cross
// size. The trigger is only tested for null; which component it is makes no difference.
void Layout::UpdateLayoutSize(SmartComponent* trigger)
{
    if (trigger == nullptr || mLayoutComponent == nullptr)
        return;
    // Resizing the items calls onSmartComponentResized, which ignores them while this flag is set.
    mUpdating = true;
    int cross = 0;
    for (const LayoutItem& item : mItems)
        if (item.component->isVisible())
            cross = std::max(cross, CrossSize(*item.component));
    // With nothing visible to measure, the container keeps its own cross size instead of
    // collapsing to 0.
    if (cross == 0 || mItems.empty())
        cross = CrossSize(*mLayoutComponent);
    const int main = mHorizontal ? GetContentWidth() : GetContentHeight();
    const int width = mHorizontal ? main : cross;
    const int height = mHorizontal ? cross : main;
    mLayoutComponent->SetBounds(juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
    // A hidden item is placed at the current position without advancing it: widths 30, 20 (hidden)
    // and 50 land at 0, 30 and 30, and pos ends at 80.
    int pos = 0;
    for (const LayoutItem& item : mItems)
    {
        SmartComponent& c = *item.component;
        if (mHorizontal)
            SetChildBounds(c, pos, 0, c.getWidth(), mLayoutComponent->getHeight());
        else
            SetChildBounds(c, 0, pos, mLayoutComponent->getWidth(), c.getHeight());
        UpdatePlacementRecord(c);
        if (c.IsWantedVisible())
        {
            pos += MainSize(c);
            Log().Log("gui", CLog::Info, mHorizontal ? "update width of layout " : "update height of layout ",
                      std::to_string(pos), " by adding component ", c.GetTitle());
        }
    }
    SetLayoutComponentSize(width, height);
    mUpdating = false;
}

// Divides the container's present length: keep-ratio and fixed items get theirs first, and the
// flexible ones share what remains. With crossFromLayout the items also take the container's cross
// size, otherwise they keep their own.
void Layout::ApplyLayout(bool crossFromLayout)
{
    if (mLayoutComponent == nullptr)
        return;
    mApplying = true;
    const float available = static_cast<float>(MainSize(*mLayoutComponent));
    const float cross = static_cast<float>(CrossSize(*mLayoutComponent));
    // Positive when the shown items are too long for the container, negative when there is room to
    // spare.
    float excess = ShownLengthSum() - available;
    float flexTotal = 0.0f;
    for (LayoutItem& item : mItems)
    {
        const bool shown = item.component->IsWantedVisible();
        if (item.keepRatio)
        {
            const float own = static_cast<float>(CrossSize(*item.component));
            // The length follows the cross size: 40 long and 20 across becomes 60 in a container
            // 30 across, adding 20 to the excess. A float division by zero does not trap, and the
            // cases below replace its result.
            float m = item.length * cross / own;
            if (own == cross)
                m = item.length;
            else if (own == 0.0f)
                m = item.length * cross;
            else if (cross == 0.0f)
                m = item.length / own;
            if (shown)
                excess += m - item.length;
            item.length = m;
        }
        else if (item.fixed)
            item.length = FixedLength(item, item.neverResize);
        else if (shown)
            flexTotal += item.length;
    }
    ShareFlexibleSpace(flexTotal, excess);
    PlaceItems(crossFromLayout);
    mApplying = false;
}

void Layout::ShareFlexibleSpace(float flexTotal, float excess)
{
    // What the flexible items may occupy, from 0 up: a total of 200 with an excess of 50 leaves
    // 150, with an excess of -100 it gives 300, and with an excess of 250 it gives 0.
    const float avail = std::max(0.0f, flexTotal - std::min(excess, flexTotal));
    for (LayoutItem& item : mItems)
    {
        if (item.fixed || item.keepRatio)
            continue;
        // Lengths 120 and 80 with 150 available become 90 and 60. With less than 1 available they
        // turn into shares, 0.6 and 0.4, so the proportions survive a collapse and can be
        // multiplied up again when space returns. Hidden flexible items are scaled as well and so
        // stay in proportion.
        if (flexTotal >= 1.0f)
            item.length = avail >= 1.0f ? item.length * (avail / flexTotal) : item.length / flexTotal;
        else if (avail >= 1.0f)
            item.length *= avail;
    }
}

void Layout::PlaceItems(bool crossFromLayout)
{
    float lengthSum = 0.0f;
    float placedSum = 0.0f;
    // The length lost or gained by whole pixels so far, handed to the next flexible item.
    // Unrounded lengths of 10.4, 10.4 and 10.4 are placed as 10, 11 and 10, whereas rounding each
    // alone would give 30 for 31.2.
    float carry = 0.0f;
    for (LayoutItem& item : mItems)
    {
        SmartComponent& c = *item.component;
        int size = 0;
        if (!item.fixed && !item.keepRatio)
        {
            const double scale = c.GetScale();
            double rounded = std::round(static_cast<double>(item.length + carry));
            // The limits are given unscaled: a minimum of 40 at scale 1.5 raises a length of 45 to
            // 60. The maximum is applied last and wins if the two conflict.
            rounded = std::min(std::max(rounded, item.minLength * scale), item.maxLength * scale);
            size = static_cast<int>(rounded);
            if (mFixedHeight == 0 && mFixedWidth == 0)
                item.length = static_cast<float>(size);
        }
        else
        {
            if (item.fixed)
                item.length = FixedLength(item, item.neverResize);
            // The size is cut, but the item keeps its fraction: a keep-ratio length of 20.6 is
            // placed as 20 and 0.6 goes into the carry.
            size = static_cast<int>(item.length);
        }
        const int crossSize = crossFromLayout ? CrossSize(*mLayoutComponent) : CrossSize(c);
        const int position = static_cast<int>(placedSum);
        if (mHorizontal)
            SetChildBounds(c, position, 0, size, crossSize);
        else
            SetChildBounds(c, 0, position, crossSize, size);
        UpdatePlacementRecord(c);
        if (c.IsWantedVisible())
        {
            lengthSum += item.length;
            // Counts the size the component really has after placing, which is what the next
            // position must follow.
            placedSum += static_cast<float>(MainSize(c));
            carry = lengthSum - placedSum;
        }
    }
}

void Layout::SetChildBounds(SmartComponent& component, int x, int y, int width, int height)
{
    component.setBounds(x, y, width, height);
}

void Layout::SetLayoutComponentSize(int width, int height)
{
    if (mLayoutComponent == nullptr || (!mHorizontal && mFixedHeight > 0))
        return;
    mLayoutComponent->SetSize(width, height);
}

int Layout::GetContentWidth() const
{
    // A negative value means that the width is not fixed.
    if (mFixedWidth >= 0)
        return mFixedWidth;
    int result = 0;
    for (const LayoutItem& item : mItems)
        if (!mHorizontal)
            result = std::max(result, item.component->getWidth());
        else if (item.component->IsWantedVisible())
            result += item.component->getWidth();
    // A row whose items are all hidden is still 1 wide, not 0. In a column the width is that of
    // the widest item, hidden ones included.
    return mHorizontal ? std::max(result, 1) : result;
}

int Layout::GetContentHeight() const
{
    if (mFixedHeight >= 0)
        return mFixedHeight;
    int result = 0;
    for (const LayoutItem& item : mItems)
        if (mHorizontal)
            result = std::max(result, item.component->getHeight());
        else if (item.component->IsWantedVisible())
            result += item.component->getHeight();
    // The same floor of 1 on the main axis, for a column with nothing shown.
    return mHorizontal ? result : std::max(result, 1);
}

void Layout::onSmartComponentResized(SmartComponent* component)
{
    if (!mListenComps || mLayoutComponent == nullptr)
        return;
    // Fixed lengths are refreshed before ApplyLayout runs, because it computes the excess from the
    // stored lengths before it measures the fixed items again.
    for (LayoutItem& item : mItems)
        if (item.fixed)
            item.length = FixedLength(item, item.forceUpdate || item.neverResize);
    if (component == mLayoutComponent)
    {
        ApplyLayout(true);
        // A fixed container that is resized from outside takes the new length as its fixed one, so
        // that a later UpdateLayoutSize does not return it to the old length.
        if (MainFixedSize() >= 0)
        {
            (mHorizontal ? mFixedWidth : mFixedHeight) = MainSize(*mLayoutComponent);
            return;
        }
        // Limits can make the items longer or shorter than the container, so it is refitted to
        // their sum. That resize calls this method again; the flag lets the inner call apply the
        // layout but not refit once more.
        if (!mUpdating)
        {
            mUpdating = true;
            SetMainAndCrossSize(static_cast<int>(ShownLengthSum()), CrossSize(*mLayoutComponent));
            mUpdating = false;
        }
        return;
    }
    // These item resizes come from this layout's own placing, not from outside.
    if (mApplying || mUpdating)
        return;
    const auto found = std::find_if(mItems.begin(), mItems.end(),
                                    [component](const LayoutItem& item) { return item.component == component; });
    if (found == mItems.end())
        return;
    const float newLength = static_cast<float>(MainSize(*component));
    // Without a fixed length the item simply keeps its new size, and the container grows or
    // shrinks with it in the UpdateLayoutSize call at the end.
    if (MainFixedSize() < 0)
        found->length = newLength;
    else
    {
        float total = 0.0f;
        for (const LayoutItem& item : mItems)
            total += item.length;
        // The new length is held between 0 and total - 1. With three flexible items of 100,
        // resizing one to 160 gives a delta of 60 and costs the other two 30 each, so 160, 70 and
        // 70 still add up to 300; asking for 400 is cut to 299.
        const float delta = std::max(0.0f, std::min(total - 1.0f, newLength)) - found->length;
        // Has to be taken before the resized item's length changes, as it is the base for the
        // shares the other items give up.
        const float others = total - found->length;
        found->length += delta;
        for (LayoutItem& item : mItems)
            if (&item != &*found && !item.fixed && others != 0.0f)
                item.length -= item.length * delta / others;
        ApplyLayout(false);
    }
    UpdateLayoutSize(component);
}

bool Layout::onSmartComponentVisibilityChanging(SmartComponent* component, bool /*visible*/)
{
    // A change of visibility alters which items count, so it is handled like a resize. A layout
    // with a tabbed group leaves this to the group's "resize-end" signal.
    if (mTabbedGroup == nullptr && mListenComps)
        DeclarativeUI::GuiBorder::Run("layout visibility", [&] { onSmartComponentResized(component); });
    return true;
}

void Layout::onSmartComponentDeleted(SmartComponent* /*component*/)
{
    // Every listened component is an item or the container: the arrangement is gone with it.
    mItems.clear();
    // With a null container, the resize handler, ApplyLayout and UpdateLayoutSize return at once,
    // so a slot that still fires does nothing.
    mLayoutComponent = nullptr;
}

} // namespace Norvane::JuceNorvaneLib
