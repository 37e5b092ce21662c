/*
 * Drives a list of partials from one flat row of parameters: entry 0 holds the active partial,
 * followed by one selection flag per partial and two more groups of flags. A pick goes through
 * SelectPartial, which writes the active partial and the selection flags as one undo step.
 * Parameter changes arrive in OnParamValueChanged, which redraws the items they affect through
 * UpdateItem. UpdateItem works out an item's look from the parameters, reports it by signal and
 * applies an image or a colour. Blinking lays a timed effect over this and ends by calling
 * UpdateItem again.
 */
#include "Widgets/General/PartialSelector.h"

#include "Animation/ComponentFlasher.h"
#include "Preset/ScopedUndoTransaction.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Widgets/EditGesture.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

using DeclarativeUI::IParameterController;
using DeclarativeUI::SmartComponent;

namespace {

// Length and tick of the two blinks: 800 / 200 makes four ticks, 900 / 300 makes three.
constexpr int kBlinkMs = 800;
constexpr int kBlinkPeriodMs = 200;
constexpr int kBlinkActiveMs = 900;
constexpr int kBlinkActivePeriodMs = 300;

// A missing image leaves the item's previous one; a relative path is looked up in the resources.
void SetItemImage(SmartComponent& item, const std::string& path)
{
    if (juce::File::isAbsolutePath(path))
        item.SetImagePath("bg-image", path);
    else
        item.LoadImage("bg-image", path);
}

void SetDrawableAttribute(Graphics::NDrawable& drawable, const char* name, const DeclarativeUI::AttributeValue& value)
{
    drawable.GetAttributesMap().GetAttributeAccessor(name).setter(drawable, value);
}

} // namespace

// With 12 partials the selection flags sit at 1 to 12, the second group starts at 13 and the third
// at 25.
PartialSelector::PartialSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<std::uint32_t>& paramIds, const Looks& looks,
                                 const SCList::Options& list)
    : SCList(name, true, list), IViewControlled(generator, paramIds, this), mLooks(looks),
      mSecondGroupStart(looks.mNbPartials + 1), mThirdGroupStart(2 * looks.mNbPartials + 1)
{
    // -1 marks an item whose look has not been computed yet.
    mLastLooks.fill(-1);
    CreateSlot<void(const std::string&, int)>("PartialSelect_LastActive",
                                              [this](const std::string&, int index) { SelectPartial(index); });
    CreateSlot<void(int, int)>("PartialSelect_UpdateItemStatus", [this](int index, int) { UpdateItem(index); });
    CreateSlot<void()>("PartialSelect_SendAllStatus", [this] {
        for (int i = 0; i < mLooks.mNbPartials; ++i)
            UpdateItem(i);
    });
    CreateSlot<void(int)>("PartialSelect_Blink", [this](int index) { Blink(index, kBlinkMs, kBlinkPeriodMs); });
    CreateSlot<void()>("PartialSelect_BlinkActive", [this] { Blink(ActivePartial(), kBlinkActiveMs, kBlinkActivePeriodMs); });
    mItemStatusSignal = CreateSignal<void(int, int)>("PartialSelect_ItemStatus");
    mLastActiveIndexSignal = CreateSignal<void(int)>("PartialSelect_LastActiveSignal");
    setWantsKeyboardFocus(false);
    if (mLooks.mUsesAlphas)
    {
        // Placeholders until the items are loaded and their own colours can be read. The lower
        // bound of 0 keeps a negative count from turning into a huge size.
        mItemForegroundColours.assign(static_cast<std::size_t>(std::max(mLooks.mNbPartials, 0)), juce::Colour());
        mItemBackgroundColours = mItemForegroundColours;
    }
}

PartialSelector::~PartialSelector()
{
    // Stops the ticks before the members that they use are destroyed.
    stopTimer();
}

std::unique_ptr<PartialSelector> PartialSelector::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    const NodeAttributes a(node, shared);
    Looks looks;
    // The presence of the image path decides between images and flat colours; the attributes of
    // the other kind are not read.
    looks.mHasImages = a.Has("partial-img-path");
    looks.mUsesAlphas = a.Bool("uses-alphas", false);
    looks.mNbPartials = std::clamp(a.Int("nb-partial", 12), 0, 1024);
    if (looks.mHasImages)
    {
        looks.mImagePath = a.Text("partial-img-path");
        const auto* suffix = a.Find("partial-default-img");
        // The default suffix is required because the three other states fall back to it.
        if (suffix == nullptr)
            throw CException("Partial Editor - Missing default image suffix", "widgets/PartialSelector", __LINE__);
        looks.mDefaultSuffix = suffix->value();
        const auto suffixOr = [&](const char* attribute) {
            const auto* found = a.Find(attribute);
            return found == nullptr ? looks.mDefaultSuffix : std::string(found->value());
        };
        looks.mSelectedSuffix = suffixOr("partial-selected-img");
        looks.mDisabledSuffix = suffixOr("partial-disabled-img");
        looks.mActiveSuffix = suffixOr("partial-active-img");
    }
    else
    {
        looks.mDefaultColour = a.Colour("partial-default-color").value_or(juce::Colour());
        looks.mHoverColour = a.Colour("partial-hover-color").value_or(juce::Colour());
        looks.mSelectedColour = a.Colour("partial-selected-color").value_or(juce::Colour());
        looks.mActiveColour = a.Colour("partial-active-color").value_or(juce::Colour());
    }
    SCList::Options list;
    list.mAllowEmptySelection = a.Bool("allow-empty-selection", list.mAllowEmptySelection);
    list.mAllowMultipleSelection = NodeAttributes(node, shared, true).Bool("allow-multiple-selection",
                                                                           list.mAllowMultipleSelection);
    // Unlike the plain list, the selector keeps the value as written: "1" selects on Command-click,
    // "0" only records.
    if (a.Has("multi-select-order"))
        list.mMultiSelectMode = a.Bool("multi-select-order", false) ? 1 : 0;
    looks.mFlashPartial = a.Bool("flash-partial", false);
    // Falls back to the single id, so the list has at least one element and front() is valid.
    const std::vector<std::uint32_t> ids =
        parameters.mParamIds.empty() ? std::vector<std::uint32_t>{parameters.mParamId} : parameters.mParamIds;
    // Without the current partial no item could be picked, nor any look computed.
    if (ids.front() == IViewControlled::kNoParam)
        throw CException(name + ": Missing required parameter (current partial).", "widgets/PartialSelector",
                         __LINE__);
    return std::make_unique<PartialSelector>(name, parameters.mGenerator, ids, looks, list);
}

std::string PartialSelector::ImageFileOf(int index, const std::string& suffix) const
{
    // Files are numbered from 1: index 0 with the suffix "Sel" gives "1Sel.png" in the image
    // folder.
    return mLooks.mImagePath + "/" + std::to_string(index + 1) + suffix + ".png";
}

int PartialSelector::GetLastLook(int index) const
{
    // Looks are recorded for the first kBlinkItems items. Any other index gives -1, the same as a
    // look not computed yet.
    return index >= 0 && index < kBlinkItems ? mLastLooks[static_cast<std::size_t>(index)] : -1;
}

int PartialSelector::GetBlinkCounter(int index) const
{
    return index >= 0 && index < kBlinkItems ? mBlinkCounters[static_cast<std::size_t>(index)] : 0;
}

float PartialSelector::ValueAt(int position)
{
    // A position with no entry reads as 0, so a selector bound without the later groups treats
    // their flags as off. The negative test must precede the cast to an unsigned type.
    if (position < 0 || static_cast<std::size_t>(position) >= GetNumEntries())
        return 0.0f;
    IParameterController* controller = GetParameterControllerAt(static_cast<std::size_t>(position));
    return controller == nullptr ? 0.0f : controller->GetValue();
}

int PartialSelector::ActivePartial()
{
    IParameterController* current = GetNumEntries() > 0 ? GetParameterControllerAt(0) : nullptr;
    // Discrete index 0 means no partial and becomes -1; index 3 is partial 2. A missing controller
    // gives -1 too.
    return current == nullptr ? -1 : current->GetDiscreteIndex() - 1;
}

SmartComponent* PartialSelector::ItemAt(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= mItems.size())
        return nullptr;
    return mItems[static_cast<std::size_t>(index)].mComponent;
}

int PartialSelector::IndexOfItem(const SmartComponent* component) const
{
    // A null component matches nothing, even if an item holds a null pointer itself.
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (component != nullptr && mItems[i].mComponent == component)
            return static_cast<int>(i);
    return -1;
}

void PartialSelector::UpdateAfterChildrenLoading()
{
    SCList::UpdateAfterChildrenLoading();
    if (mLooks.mUsesAlphas)
    {
        // The item's own colours are what the active look brings back.
        const std::size_t count = std::min(mItems.size(), mItemForegroundColours.size());
        for (std::size_t i = 0; i < count; ++i)
        {
            SmartComponent* item = mItems[i].mComponent;
            mItemForegroundColours[i] = item->GetForeground().GetColour();
            mItemBackgroundColours[i] = item->GetBackground().GetColour();
            // The foreground is hidden only after its colour has been saved; the other way round,
            // the transparent colour would be stored and the active look would have nothing to
            // restore.
            item->GetForeground().WriteColour(juce::Colour(0x00FFFFFFu));
        }
    }
    if (mLooks.mFlashPartial)
    {
        ComponentFlasherAttributes flash;
        flash.mFlashColour = juce::Colour(0xFFFFFFFFu);
        flash.mFadeInSteps = 2;
        flash.mHoldSteps = 0;
        flash.mFadeOutSteps = 4;
        flash.mRefreshRate = 20;
        // Without flash-partial the pointer stays null, which BlinkTick tests before flashing.
        mFlasher = std::make_unique<ComponentFlasher>("flash-box-opt-" + getName().toStdString(), flash);
        for (const Item& item : mItems)
            mFlasher->AddComponent(item.mComponent, "bg-color", juce::Colour(0x00FFFFFFu));
    }
}

void PartialSelector::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SCList::InitAfterAllGUILoaded(context);
    // The list takes the stored selection over: opening the editor writes nothing, so a stored
    // multiple selection survives and the host sees no edit.
    const int active = ActivePartial();
    ClearSelection();
    // Entry 0 is not a selection flag, hence the -1. With 12 partials and 6 entries, 5 flags are
    // read; with no entries the count is -1 and the loop doesn't run.
    const int selectionEntries = std::min(mLooks.mNbPartials, static_cast<int>(GetNumEntries()) - 1);
    // The active partial is left out here and selected after the others, whatever its own flag
    // says.
    for (int k = 0; k < selectionEntries; ++k)
        if (k != active && ValueAt(k + 1) != 0.0f && static_cast<std::size_t>(k) < mItems.size())
            Select(k, false);
    if (active >= 0)
        Select(active, false);
    // What follows the active partial (a page per partial) starts on the stored one.
    if (active < mLooks.mNbPartials)
        Emit("PartialSelector", mLastActiveIndexSignal, active);
    // Done last, once the selection has been taken over, so that every item starts with a look
    // from the stored values.
    for (std::size_t i = 0; i < mItems.size(); ++i)
        UpdateItem(static_cast<int>(i));
}

void PartialSelector::SelectPartial(int index)
{
    if (index >= mLooks.mNbPartials || GetNumEntries() == 0)
        return;
    // Sent before the controller is looked up, so listeners follow the pick even when there is no
    // parameter to write.
    Emit("PartialSelector", mLastActiveIndexSignal, index);
    IParameterController* current = GetParameterControllerAt(0);
    if (current == nullptr)
        return;
    // Groups the writes below, of the current partial and of all the flags, under one undo entry.
    const ScopedUndoTransaction transaction(mUndo, "Select Partial");
    const auto write = [](IParameterController& controller, float value) {
        const EditGesture gesture(controller);
        controller.SetValueFromGui(true, value);
    };
    const int n = current->GetNbDiscreteValues();
    // The discrete values are "none" followed by the partials. With 13 values, index 2 gives 3 /
    // 12 = 0.25, and index -1 gives 0, which is none. A count of 1 or less would divide by zero or
    // below.
    const float value = n <= 1 ? 0.0f : static_cast<float>(index + 1) / static_cast<float>(n - 1);
    write(*current, std::clamp(value, 0.0f, 1.0f));
    const int selectionEntries = std::min(mLooks.mNbPartials, static_cast<int>(GetNumEntries()) - 1);
    // The flags are rewritten from mSelection, including those of partials no longer selected, so
    // the list's selection must be up to date before this method is called.
    for (int k = 0; k < selectionEntries; ++k)
    {
        const bool selected = std::find(mSelection.begin(), mSelection.end(), k) != mSelection.end();
        if (IParameterController* entry = GetParameterControllerAt(static_cast<std::size_t>(k) + 1))
            write(*entry, selected ? 1.0f : 0.0f);
    }
}

void PartialSelector::ApplyAlphaActive(SmartComponent& item, int index)
{
    // An index without a saved colour uses the transparent default.
    const juce::Colour own = static_cast<std::size_t>(index) < mItemForegroundColours.size()
                                 ? mItemForegroundColours[static_cast<std::size_t>(index)]
                                 : juce::Colour();
    item.GetForeground().WriteColour(own);
    Graphics::Gradient mark = Graphics::Gradient::Default();
    mark.size = 1.0f;
    // The mark is the item's own colour at three quarters of its opacity: an alpha of 255 gives
    // 191.25, rounded to 191.
    const int alpha = std::min(255, static_cast<int>(std::lround(own.getAlpha() * 0.75)));
    mark.stops = {{1.0f, own.withAlpha(static_cast<std::uint8_t>(alpha))}};
    item.GetBackground().WriteGradient(mark);
    // UpdateItem switches the gradient off again when the item is no longer the active one.
    SetDrawableAttribute(item, "bg-gradient", true);
}

// Picks the first look that applies: active, then selected, then hovered or normal, with the
// disabled image as the last case. Calling it again at any time is fine, as it reads the
// parameters afresh, apart from mAnyThirdGroupOn, which OnParamValueChanged maintains.
void PartialSelector::UpdateItem(int i)
{
    SmartComponent* item = ItemAt(i);
    if (item == nullptr)
        return;
    const int active = ActivePartial();
    // The three flags of one partial lie a group apart: with 12 partials, item 3 reads entries 4,
    // 16 and 28.
    const float selected = ValueAt(i + 1);
    const float d2 = ValueAt(mSecondGroupStart + i);
    const float d3 = ValueAt(mThirdGroupStart + i);
    juce::Colour colour = mLooks.mDefaultColour;
    std::string suffix = mLooks.mDefaultSuffix;
    // Takes back what ApplyAlphaActive did, in case this item was the active one before.
    if (mLooks.mUsesAlphas && i != active)
    {
        item->GetForeground().WriteColour(juce::Colour(0x00FFFFFFu));
        SetDrawableAttribute(*item, "bg-gradient", false);
    }
    int look = Normal;
    if (i == active)
    {
        if (mLooks.mUsesAlphas)
            ApplyAlphaActive(*item, i);
        else
        {
            colour = mLooks.mActiveColour;
            suffix = mLooks.mActiveSuffix;
        }
        look = Active;
    }
    else if (selected != 0.0f)
    {
        colour = mLooks.mUsesAlphas && static_cast<std::size_t>(i) < mItemBackgroundColours.size()
                     ? mItemBackgroundColours[static_cast<std::size_t>(i)]
                     : mLooks.mSelectedColour;
        suffix = mLooks.mSelectedSuffix;
        // An item counts as available if its third-group flag is on or, while mAnyThirdGroupOn is
        // false, if its second-group flag is off. So once that is true, an item without its own
        // third-group flag takes the disabled image, unless it is active or selected. Its reported
        // look stays Normal.
        look = Selected;
    }
    else if (d3 != 0.0f || (!mAnyThirdGroupOn && d2 == 0.0f))
    {
        if (item->IsHovered())
        {
            colour = mLooks.mHoverColour;
            look = Hovered;
        }
    }
    else
        suffix = mLooks.mDisabledSuffix;
    // The array holds kBlinkItems looks; later items are still drawn and reported, but not
    // recorded.
    if (i < kBlinkItems)
        mLastLooks[static_cast<std::size_t>(i)] = look;
    Emit("PartialSelector", mItemStatusSignal, i, look);
    if (mLooks.mHasImages)
        SetItemImage(*item, ImageFileOf(i, suffix));
    else if (!(mLooks.mUsesAlphas && i == active))
        item->GetBackground().WriteColour(colour);
    item->repaint();
}

void PartialSelector::OnParamValueChanged(std::uint32_t paramId)
{
    const int position = GetParamIdxFromId(paramId);
    // An id that is not bound here has no position and is ignored.
    if (position < 0)
        return;
    if (position == 0)
    {
        // The previous active item loses its look as the new one takes it.
        for (std::size_t i = 0; i < mItems.size(); ++i)
            UpdateItem(static_cast<int>(i));
    }
    else if (position <= mLooks.mNbPartials)
        UpdateItem(position - 1);
    else
    {
        // A change in the second or third group recomputes the shared flag first. One third-group
        // flag can change the availability of every partial, so all of them are redrawn.
        mAnyThirdGroupOn = false;
        for (int k = 0; k < mLooks.mNbPartials; ++k)
            mAnyThirdGroupOn = mAnyThirdGroupOn || ValueAt(mThirdGroupStart + k) == 1.0f;
        for (int k = 0; k < mLooks.mNbPartials; ++k)
            UpdateItem(k);
    }
    repaint();
}

void PartialSelector::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& e)
{
    // The base class handles the event before the item's look is computed, since UpdateItem asks
    // the item whether it is hovered.
    SCList::onSmartComponentMouseEnter(component, e);
    const int index = IndexOfItem(component);
    if (index >= 0 && index != mLastActive)
        UpdateItem(index);
}

void PartialSelector::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& e)
{
    SCList::onSmartComponentMouseExit(component, e);
    const int index = IndexOfItem(component);
    if (index >= 0 && index != mLastActive)
        UpdateItem(index);
}

void PartialSelector::Blink(int index, int milliseconds, int period)
{
    if (index < 0 || index >= kBlinkItems)
        return;
    // Blinking an item that already blinks starts its countdown again.
    mBlinkCounters[static_cast<std::size_t>(index)] = milliseconds;
    // A running timer keeps its period, so a second blink takes on the first one's rhythm. 800 ms
    // on a 300 ms timer counts 800, 500, 200 and then -100, which is three ticks.
    if (!isTimerRunning())
        startTimer(period);
}

void PartialSelector::BlinkTick()
{
    // The countdown uses the timer's actual interval. The lower bound of 1 keeps the modulo below
    // from dividing by zero and makes sure the counter falls.
    const int period = std::max(getTimerInterval(), 1);
    bool blinked = false;
    for (int i = 0; i < kBlinkItems; ++i)
    {
        int& counter = mBlinkCounters[static_cast<std::size_t>(i)];
        SmartComponent* item = ItemAt(i);
        // Also catches a counter that stepped below zero. Items whose blink is over, or that never
        // blinked, get their regular look back.
        if (counter <= 0)
        {
            UpdateItem(i);
            continue;
        }
        if (mFlasher != nullptr)
            mFlasher->FlashComponent(item);
        if (mLooks.mHasImages && item != nullptr)
            SetItemImage(*item, ImageFileOf(i, counter % (2 * period) != 0 ? mLooks.mActiveSuffix
                                                                           : mLooks.mDisabledSuffix));
        if (item != nullptr)
            item->repaint();
        counter -= period;
        blinked = true;
    }
    // The timer stops one tick after the last blink, because that extra tick is the one that
    // restores the regular looks.
    if (!blinked)
        stopTimer();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
