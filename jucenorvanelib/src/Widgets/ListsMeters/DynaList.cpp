/*
 * Builds a list of run-time items by deep-copying a hidden template child. Once the children are
 * loaded, the template is looked up and the initial items are made; after that, slots add or
 * remove items at the end. A new item is cloned, handed to the child table, wired by the
 * configured connections and then placed. The child table owns the items while mItems keeps plain
 * pointers in index order, so the two must change together. Two flags hold the layout back, one
 * during a batch of additions and one while a layout pass is running.
 */
#include "Widgets/ListsMeters/DynaList.h"

#include "DeclarativeUI/Builder/ControlNodes.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SignalConnector.h"
#include "DeclarativeUI/SmartComponentMouseGroup.h"
#include "Graphics/CopyDrawable.h"
#include "Widgets/Button.h"
#include "Widgets/Spinner.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "Widgets/ProgressBar.h"
#include "Widgets/Shadower.h"

#include <CException.h>
#include <CLog.h>
#include <XMLUtils.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

using DeclarativeUI::SmartComponent;

namespace {

// Dividing this by a spinner's angle step gives back its constructor argument: a step of 0.04 pi
// gives 1, and half that step gives 2.
constexpr double kTwoPiTimesTickSeconds = 2.0 * 3.14159265358979323846 * 0.02;

std::string Required(const rapidxml::xml_node<>& node, const char* attribute, DeclarativeUI::SShared& shared)
{
    const auto* found = node.first_attribute(attribute);
    // This check must come before the next line, which reads through the pointer.
    XMLUtils::CheckRequiredAttribute(found, "widgets/DynaList", __LINE__, attribute, "connect");
    return shared.ResolveConstants(std::string_view(found->value(), found->value_size()));
}

// Carries over only what the constructors need; CloneComponent copies the rest. A dynamic_cast
// also matches derived classes, so a class derived from one listed here is cloned as the listed
// one, and a more special kind has to be tested before its base. Null means an unknown kind and
// sends the caller to its fallbacks.
std::unique_ptr<SmartComponent> NewOfKind(const SmartComponent& source, const std::string& name)
{
    if (const auto* button = dynamic_cast<const Button*>(&source))
        return std::make_unique<Button>(name, button->IsToggleable());
    if (const auto* shadower = dynamic_cast<const Shadower*>(&source))
        return std::make_unique<Shadower>(name, shadower->GetOptionsForCopy());
    if (dynamic_cast<const ProgressBar*>(&source) != nullptr)
        return std::make_unique<ProgressBar>(name);
    if (const auto* spinner = dynamic_cast<const Spinner*>(&source))
        return std::make_unique<Spinner>(name, static_cast<float>(kTwoPiTimesTickSeconds / spinner->GetAngleStep()));
    if (dynamic_cast<const DeclarativeUI::SmartComponentMouseGroup*>(&source) != nullptr)
        return std::make_unique<DeclarativeUI::SmartComponentMouseGroup>(name);
    if (dynamic_cast<const DeclarativeUI::Flex*>(&source) != nullptr)
        return std::make_unique<DeclarativeUI::Flex>(name);
    return nullptr;
}

// The children of the child table, in its order (the toolkit's order follows it).
std::vector<SmartComponent*> TableChildren(const SmartComponent& parent)
{
    std::vector<SmartComponent*> children;
    for (juce::Component* component : parent.getChildren())
        if (auto* child = dynamic_cast<SmartComponent*>(component); child != nullptr && parent.GetChildLayout(*child))
            children.push_back(child);
    return children;
}

} // namespace

DynaList::DynaList(const std::string& name, DynaListAttributes attributes)
    : Flex(name), DynaListAttributes(std::move(attributes))
{
    // The parameter has been moved from by now, so this reads the inherited member. A grid leaves
    // the box settings alone because UpdateItemsLayout places its cells itself.
    if (mDisplay == Vertical)
    {
        SetDirection(static_cast<int>(juce::FlexBox::Direction::column));
        SetAlignContent(static_cast<int>(juce::FlexBox::AlignContent::stretch));
        SetAlignItems(static_cast<int>(juce::FlexBox::AlignItems::stretch));
        SetJustifyContent(static_cast<int>(juce::FlexBox::JustifyContent::spaceAround));
        mFillWidth = true;
    }
}

DynaList::~DynaList()
{
    // Drops the pointers only; the components belong to the child table.
    mItems.clear();
}

DynaListAttributes DynaList::GetDynaListAttributes(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(node, shared);
    DynaListAttributes attributes;
    attributes.mPadding = std::clamp(a.Int("padding", 0), 0, 10000);
    const auto* templateName = a.Find("template-comp");
    XMLUtils::CheckRequiredAttribute(templateName, "widgets/DynaList", __LINE__, "template-comp", name);
    attributes.mTemplateName = a.Text("template-comp");
    const double count = a.Number("initial-nb-elem", 0.0);
    // The number is tested and cut before the cast, as converting a negative or too large double
    // to an unsigned type is undefined. So -3 gives 0, 2.9 gives 2 and 10000 gives 4096.
    attributes.mInitialItemCount = count > 0.0 ? static_cast<std::uint64_t>(std::min<double>(count, kMaxItems)) : 0;
    // Any text other than "grid" gives the vertical list.
    attributes.mDisplay = a.Text("display", "vertical") == "grid" ? Grid : Vertical;
    // Walked as every description's children are: loops and conditions give connections too.
    if (const auto* signals = node.first_node("signals"))
        DeclarativeUI::ProcessChildNodes(*signals, shared, "connect", [&](const rapidxml::xml_node<>& connect) {
            DynaListConnection c;
            c.mSrc = Required(connect, "src", shared);
            c.mSignal = Required(connect, "signal", shared);
            c.mDest = Required(connect, "dest", shared);
            c.mSlot = Required(connect, "slot", shared);
            attributes.mConnections.push_back(std::move(c));
        });
    return attributes;
}

std::unique_ptr<DynaList> DynaList::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    return std::make_unique<DynaList>(name, GetDynaListAttributes(node, name, shared));
}

template <class Call>
void DynaList::Guarded(const char* what, Call&& call)
{
    try
    {
        call();
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("gui", CLog::Error, getName().toStdString(), ": ", what, " failed: ", e.what());
    }
}

bool DynaList::RegisterSlotImpl(const std::string& name)
{
    if (name == "Resize")
    {
        CreateSlot<void(int)>("Resize", [this](int count) {
            // Must be tested before the cast below: -1 would turn into a huge unsigned count,
            // which SetItemCount would cut to kMaxItems instead of ignoring.
            if (count < 0)
            {
                NORVANE_LOG("gui", CLog::Error, getName().toStdString(), ": Resize with a negative count ", count,
                            " ignored");
                return;
            }
            Guarded("Resize", [&] { SetItemCount(static_cast<std::uint64_t>(count)); });
        });
        return true;
    }
    if (name == "EmplaceBack")
    {
        CreateSlot<void()>("EmplaceBack", [this] { Guarded("EmplaceBack", [&] { AddItem(); }); });
        return true;
    }
    if (name == "DeleteBack")
    {
        CreateSlot<void()>("DeleteBack", [this] { DeleteBack(); });
        return true;
    }
    return Flex::RegisterSlotImpl(name);
}

void DynaList::UpdateAfterChildrenLoading()
{
    // The template has to be set before any item is asked for, since AddItem throws without it.
    mTemplate = FindChild(mTemplateName, false, 1);
    if (mTemplate == nullptr)
        throw CException(getName().toStdString() + ": can't find template_comp '" + mTemplateName
                             + "'. Must be a direct child of " + getName().toStdString() + ".",
                         "widgets/DynaList", __LINE__);
    mTemplate->setVisible(false);
    // The list takes the height of its items, which the template need not fit in.
    mTemplate->SetCheckBounds(false);
    // Needed for a count of 0 as well: the empty list then shrinks from its declared height to its
    // padding.
    SetItemCount(mInitialItemCount);
}

void DynaList::SetItemCount(std::uint64_t count)
{
    if (count > kMaxItems)
    {
        NORVANE_LOG("gui", CLog::Warning, getName().toStdString(), ": ", count, " items asked, ", kMaxItems,
                    " made");
        count = kMaxItems;
    }
    if (count < mItems.size())
    {
        while (mItems.size() > count)
        {
            SmartComponent* last = mItems.back();
            // The pointer leaves mItems before the component is deleted, so a layout or resize
            // callback during the deletion cannot meet a dead item.
            mItems.pop_back();
            DeleteChild(last);
        }
        // Removing from the end moves no remaining item, so the pass can start at the last one:
        // with 3 items left it starts at index 2.
        UpdateItemsLayout(mItems.empty() ? 0 : mItems.size() - 1);
        return;
    }
    mItems.reserve(static_cast<std::size_t>(count));
    // Index of the first item to be added. When the count is unchanged it equals the size, and the
    // layout call below does nothing unless the list is empty.
    const std::size_t first = mItems.size();
    try
    {
        // One layout pass for the whole batch, not one per item.
        const BatchGuard batch{mAddingBatch};
        while (mItems.size() < count)
            AddItem();
    }
    catch (...)
    {
        // Items finished before the failure stay and still need their places. The batch flag is
        // already clear here, because the guard is destroyed when the try block is left.
        UpdateItemsLayout(first);
        throw;
    }
    UpdateItemsLayout(first);
}

void DynaList::DeleteBack()
{
    if (!mItems.empty())
    {
        SmartComponent* last = mItems.back();
        mItems.pop_back();
        DeleteChild(last);
    }
    UpdateItemsLayout(mItems.empty() ? 0 : mItems.size() - 1);
}

void DynaList::AddItem()
{
    if (mTemplate == nullptr)
        throw CException(getName().toStdString() + ": no template yet, no item made", "widgets/DynaList", __LINE__);
    if (mItems.size() >= kMaxItems)
        throw CException(getName().toStdString() + ": at most " + std::to_string(kMaxItems) + " items",
                         "widgets/DynaList", __LINE__);
    // The size serves as the next index. Items go only from the end, so an index is free again
    // before it is reused and the prefixes stay distinct.
    const std::size_t index = mItems.size();
    const std::string prefix = std::to_string(index);
    std::unique_ptr<SmartComponent> clone = CloneComponent(*mTemplate, prefix);
    // Taken before the unique_ptr is moved into the child table; the pointer stays valid because
    // only the ownership changes.
    SmartComponent* item = clone.get();
    // The template was hidden when it was loaded, so its copy is shown explicitly.
    item->setVisible(true);
    addAndMakeVisible(item);
    AddChild(std::move(clone));
    mItems.push_back(item);
    item->UpdateAfterChildrenLoading();
    try
    {
        Connect(*item, prefix);
    }
    catch (...)
    {
        // A half-wired item would answer some of its controls and not others.
        mItems.pop_back();
        DeleteChild(item);
        throw;
    }
    // Starting at the new index leaves the earlier grid cells where they are. In a batch,
    // SetItemCount makes the pass at the end.
    if (!mAddingBatch)
        UpdateItemsLayout(index);
}

// Both ends are looked up within this one item, so no connection crosses from one item to another.
// In item 2, a source declared as "knob" is sought as "2knob". A throw can come after some
// connections were made; AddItem then deletes the whole item.
void DynaList::Connect(SmartComponent& item, const std::string& prefix)
{
    // The item itself may be an end of a connection, so its own name is tried before its
    // descendants.
    const auto endpoint = [&item](const std::string& name) {
        return item.getName().toStdString() == name ? &item : item.FindChild(name, true, 1);
    };
    for (const DynaListConnection& c : DynaListAttributes::mConnections)
    {
        SmartComponent* src = endpoint(prefix + c.mSrc);
        if (src == nullptr)
            throw CException(getName().toStdString() + ": can't find signal src " + prefix + c.mSrc,
                             "widgets/DynaList", __LINE__);
        SmartComponent* dest = endpoint(prefix + c.mDest);
        if (dest == nullptr)
            throw CException(getName().toStdString() + ": can't find signal dest " + prefix + c.mDest,
                             "widgets/DynaList", __LINE__);
        DeclarativeUI::SignalConnector(*src, *dest).Connect(c.mSignal, c.mSlot);
    }
}

std::unique_ptr<SmartComponent> DynaList::CreateCustomClone(const SmartComponent& /*source*/,
                                                            const std::string& /*name*/)
{
    return nullptr;
}

// Copies the component first and then its children recursively, with the same prefix at every
// depth: for prefix "2", "row" holding "label" becomes "2row" holding "2label".
std::unique_ptr<SmartComponent> DynaList::CloneComponent(const SmartComponent& source, const std::string& prefix)
{
    const std::string name = prefix + source.getName().toStdString();
    std::unique_ptr<SmartComponent> clone = NewOfKind(source, name);
    if (clone == nullptr)
        clone = CreateCustomClone(source, name);
    if (clone == nullptr)
        clone = std::make_unique<SmartComponent>(name);
    // The bounds come first because the drawables below are copied to fit the clone's local
    // bounds.
    clone->setBounds(source.getBounds());
    clone->CopyAttributesFrom(source);
    // Set after the attributes are copied, so the prefixed name is the title that stays.
    clone->SetTitle(name);
    // A drawable for which CopyDrawable returns null is left out of the clone.
    for (const auto& drawable : source.GetExtraDrawables())
        if (std::unique_ptr<Graphics::IDrawable> copy = Graphics::CopyDrawable(*drawable, clone->getLocalBounds().toFloat()))
            clone->AddExtraDrawable(std::move(copy));
    for (SmartComponent* child : TableChildren(source))
    {
        std::unique_ptr<SmartComponent> copy = CloneComponent(*child, prefix);
        SmartComponent* added = copy.get();
        // Descendants keep the visibility wanted in the template; only the top of the copy is
        // shown regardless, by AddItem.
        if (child->IsWantedVisible())
            clone->addAndMakeVisible(added);
        else
            clone->addChildComponent(added);
        clone->AddChild(std::move(copy));
        added->SetParentDrawable(clone.get());
        // The recursion has already filled this copy, so the call runs from the innermost
        // components outwards. AddItem makes it for the top one.
        added->UpdateAfterChildrenLoading();
    }
    // A box is initialised once its children are in, so inner boxes are ready before the one
    // around them.
    if (auto* flex = dynamic_cast<DeclarativeUI::Flex*>(clone.get()))
        flex->InitAfterAllGUILoaded(DeclarativeUI::SShared());
    return clone;
}

int DynaList::ScaledPadding() const
{
    // The cast drops the fraction: a padding of 5 at scale 1.5 gives 7.
    return static_cast<int>(static_cast<float>(mPadding) * GetScaleFactor());
}

// Places the items from index first on and sets the list's height. Callers pass the lowest index
// whose place may have changed; the grid relies on the items before it being placed already.
void DynaList::UpdateItemsLayout(std::size_t first)
{
    // Before the children are read the list keeps its declared size: they are placed inside it.
    if (mTemplate == nullptr)
        return;
    const int p = ScaledPadding();
    if (first == 0 && mItems.empty())
    {
        SetHeight(p);
        return;
    }
    // Changing heights and positions can call back into OnChildResized or LayoutChildren, so a
    // nested pass stops here. A pass during a batch would be repeated for each item.
    if (mInItemsLayout || mAddingBatch || first >= mItems.size())
        return;
    mInItemsLayout = true;
    // Clears the flag on every way out, the early return of the vertical case and an exception
    // included; a flag left set would block all later passes.
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{mInItemsLayout};
    if (mDisplay == Vertical)
    {
        // The height is summed over all items whatever first is, and the box then positions them.
        // With a padding of 4 and two visible items 20 high it is 4 + 24 + 24 = 52.
        int height = p;
        for (const SmartComponent* item : mItems)
            if (item->isVisible())
                height += p + item->getHeight();
        SetHeight(height < 2 ? 1 : height);
        UpdateLayout();
        return;
    }
    const int w = mTemplate != nullptr ? mTemplate->getWidth() : 0;
    int x = p;
    int y = p;
    if (first > 0)
    {
        // Resumes in the row of the item before first, one cell further right.
        y = mItems[first - 1]->getY();
        x = mItems[first - 1]->getX() + w + p;
    }
    for (std::size_t i = first; i < mItems.size(); ++i)
    {
        SmartComponent* item = mItems[i];
        // With cells 100 wide, a padding of 10 and a list 330 wide, x runs 10, 120, 230; the third
        // cell ends exactly at 330 and fits, while the fourth at 340 wraps. The test on i keeps
        // the first cell in the first row even when the list is narrower than a cell.
        if (i > 0 && x + w > getWidth())
        {
            y = mItems[i - 1]->getY() + p + mItems[i - 1]->getHeight();
            x = p;
        }
        // A hidden item does not advance x, so the next visible one takes its cell.
        if (!item->isVisible())
            continue;
        if (item->getPosition() != juce::Point<int>(x, y))
            item->setTopLeftPosition(x, y);
        x += w + p;
    }
    const int height = p + mItems.back()->getBottom();
    SetHeight(height < 2 ? 1 : height);
}

void DynaList::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    if (mDisplay == Vertical)
    {
        Flex::InitAfterAllGUILoaded(context);
        return;
    }
    // The box knows no grid: it stays unready, so none of its passes moves or squeezes the cells.
    SmartComponent::InitAfterAllGUILoaded(context);
    UpdateItemsLayout(0);
}

void DynaList::LayoutChildren()
{
    // The height is settled first, so the drawables and the size signals work from the new size.
    UpdateItemsLayout(0);
    UpdateDrawableBounds();
    EmitSizeSignals();
}

void DynaList::OnChildResized(SmartComponent* child)
{
    // Resizes caused by a running pass are ignored, as that pass already accounts for them.
    if (child == nullptr || mInItemsLayout)
        return;
    const auto found = std::find(mItems.begin(), mItems.end(), child);
    // Children outside mItems, the template among them, trigger no pass. For an item, the ones
    // before it keep their places.
    if (found != mItems.end())
        UpdateItemsLayout(static_cast<std::size_t>(found - mItems.begin()));
}

} // namespace Norvane::JuceNorvaneLib::Widgets
