/*
 * Shows a list of names as chips that can be ticked, with an optional button at the end for typing
 * a new name. The items are the state and the chips are derived from them, so every change goes to
 * the items first and is followed by a refresh. A press runs through Toggle to SetTicked, while a
 * typed name runs through the button's toggle change to AddName; both record the change and tell
 * the mToggled callback. Layout has a fixed order: chips, then the button behind the last chip,
 * then the height that holds them.
 */
#include "PresetBrowser/Views/EditableSmartFilledComponent.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "LookAndFeel/NColour.h"
#include "PresetBrowser/Filters/SmartFilledController.h"
#include "PresetBrowser/Views/PresetSavePopup.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "Widgets/EditableButton.h"

#include <CException.h>
#include <SharedConstants.h>
#include <XMLUtils.h>

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Browser::Views {

EditableSmartFilledComponent::EditableSmartFilledComponent(const std::string& name, IPresetManager* presetManager,
                                                           std::string set, const Look& look,
                                                           const LastElement& lastElement)
    : SmartFilledComponent(name, presetManager, {}, look),
      mSet(std::move(set)),
      mLastElementSettings(lastElement)
{
    // The base is built with the name and look by now, and MakeLastElement reads both.
    if (mLastElementSettings.mShown)
        MakeLastElement();
}

EditableSmartFilledComponent::~EditableSmartFilledComponent()
{
    if (mLastElement != nullptr)
    {
        // The button must stop calling this listener and leave the child list before its owner
        // frees it.
        mLastElement->RemoveListener(this);
        removeChildComponent(mLastElement.get());
    }
}

void EditableSmartFilledComponent::MakeLastElement()
{
    const Look& look = GetLook();
    mLastElement = std::make_unique<Widgets::EditableButton>(getName().toStdString() + " Last Element", true);
    mLastElement->SetToggleAttributes({});
    mLastElement->GetBackground().WriteColour(look.mChip);
    mLastElement->GetTextPart().WriteColour(look.mText);
    mLastElement->GetTextPart().WriteFontSize(look.mFontSize);
    mLastElement->WriteCornerSize(4.0f);
    mLastElement->WriteRoundedCorners(Graphics::NDrawable::AllSides);
    mLastElement->SetText(kLastElementName);
    // The state colours are the ones just given.
    mLastElement->UpdateAfterChildrenLoading();
    // The field admits the same characters that AddName checks. The length limit is applied only
    // here, so a name passed straight to AddName is not bound by it.
    mLastElement->SetFieldRestriction({kNameLength, std::string(AllowedNameCharacters)});
    mLastElement->AddListener(this);
    addAndMakeVisible(*mLastElement);
}

std::unique_ptr<EditableSmartFilledComponent> EditableSmartFilledComponent::Create(const rapidxml::xml_node<>& node,
                                                                                   const std::string& name,
                                                                                   DeclarativeUI::SShared& shared,
                                                                                   IPresetManager* presetManager)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    Look look = ReadLook(node, name, shared);
    // A details panel is small: its lists may draw smaller chips than the filter panels.
    const auto number = [&](const char* attribute, float fallback) {
        const std::string text = XMLUtils::GetStringAttribute(shared, attribute, &node, style, "");
        // A missing or empty attribute keeps the look's value, while text that is not a number
        // reads as 0. Heights and gaps lose their fraction: "18.7" becomes 18.
        return text.empty() ? fallback : juce::String(text).getFloatValue();
    };
    look.mFontSize = number("text-fontsize", look.mFontSize);
    look.mChipHeight = static_cast<int>(number("item-height", static_cast<float>(look.mChipHeight)));
    look.mGap = static_cast<int>(number("item-gap", static_cast<float>(look.mGap)));
    const std::string set = XMLUtils::GetStringAttribute(shared, "set", &node, style, "");
    LastElement last;
    last.mShown = XMLUtils::GetBoolAttributeValue("last-element", &node, style, false, shared.GetNumericConstants());
    // AddName puts each new name into this set, so a button without one is refused while the
    // element is built.
    if (last.mShown && set.empty())
        throw CException("[EditableSmartFilledComponent] " + name + ": \"last-element\" needs the \"set\" new names join",
                         "EditableSmartFilledComponent", __LINE__);
    // The edit width is the element's own, in plain digits.
    if (const rapidxml::xml_attribute<>* width = node.first_attribute("edit-width"))
        last.mEditWidth = juce::String(width->value()).getIntValue();
    if (const std::optional<juce::Colour> colour =
            LookAndFeel::NColour::FindColourFromAttribute("edit-text-color", &node, style, shared))
        last.mEditTextColour = *colour;
    auto list = std::make_unique<EditableSmartFilledComponent>(name, presetManager, set, look, last);
    list->SetAdaptsHeightToItems(
        XMLUtils::GetBoolAttributeValue("adapt-height-to-items", &node, style, false, shared.GetNumericConstants()));
    return list;
}

// Replaces the whole list without calling mToggled: filling it from outside is not reported back
// as a user's change.
void EditableSmartFilledComponent::SetItems(std::vector<Item> items, FillOptions options)
{
    mItems = std::move(items);
    Refresh();
    ApplyFillRecording(options);
}

std::vector<SmartFilledComponent::Chip> EditableSmartFilledComponent::CollectChips() const
{
    // Chips are copies of the items at this moment. A press therefore finds its item again by name
    // instead of trusting the chip's tick.
    std::vector<Chip> chips;
    for (const Item& item : mItems)
        chips.push_back({item.mName, {}, item.mTicked, true, item.mSet, false});
    return chips;
}

void EditableSmartFilledComponent::OnChipPressed(const Chip& chip, const juce::ModifierKeys&)
{
    Toggle(chip.mName);
}

void EditableSmartFilledComponent::Toggle(const std::string& name)
{
    // Only this path respects the disabled state; SetTicked can still change a disabled list from
    // code.
    if (!isEnabled())
        return;
    const auto item = std::find_if(mItems.begin(), mItems.end(), [&](const Item& i) { return i.mName == name; });
    if (item != mItems.end())
        SetTicked(name, !item->mTicked);
}

bool EditableSmartFilledComponent::Holds(const std::string& name) const
{
    // The comparison is exact, unlike AddName's: with "Jazz" listed, Holds("jazz") is false, yet
    // AddName("jazz") is refused as a duplicate.
    return std::any_of(mItems.begin(), mItems.end(), [&](const Item& i) { return i.mName == name; });
}

// Returns false and changes nothing when the name is not listed. Setting the tick an item already
// has still records and reports it. If a name occurs twice, the first item is the one changed.
bool EditableSmartFilledComponent::SetTicked(const std::string& name, bool on)
{
    const auto item = std::find_if(mItems.begin(), mItems.end(), [&](const Item& i) { return i.mName == name; });
    if (item == mItems.end())
        return false;
    item->mTicked = on;
    // The change is copied out because the callback may replace the items, which would leave the
    // iterator dangling.
    const CharacteristicChange change{item->mSet, item->mName, item->mTicked};
    RecordChange(change.mName, change.mOn ? 1 : 0);
    Refresh();
    if (mToggled)
        mToggled(change);
    return true;
}

// Returns an empty string on success and otherwise the refusal to show the user. The checks come
// before the first change, so a refused name leaves the list as it was.
std::string EditableSmartFilledComponent::AddName(const std::string& name)
{
    if (name.empty())
        return "A characteristic needs a name.";
    if (name.find_first_not_of(AllowedNameCharacters) != std::string::npos)
        return "\"" + name + "\" cannot be a characteristic: use letters, digits, blanks and ._-(){}[]&' only.";
    const juce::String typed = juce::String::fromUTF8(name.c_str());
    for (const Item& item : mItems)
        if (typed.equalsIgnoreCase(juce::String::fromUTF8(item.mName.c_str())))
            return "\"" + item.mName + "\" is listed already.";
    // A new name starts ticked, and is therefore recorded and reported below just like an existing
    // one that was ticked.
    mItems.push_back({mSet, name, true});
    // A list the browser bound to a filter gives the filter the new name too, so that its other
    // views list it as well.
    if (SmartFilledController* filter = BoundFilter())
        filter->AddName(name, &GetFilterView());
    RecordChange(name, 1);
    Refresh();
    if (mToggled)
        mToggled({mSet, name, true});
    EmitNameAdded(name);
    return {};
}

void EditableSmartFilledComponent::onSmartComponentToggleStateChanged(DeclarativeUI::SmartComponent* component)
{
    if (mLastElement == nullptr || component != mLastElement.get())
        return;
    RunUserAction("EditableSmartFilledComponent new name", this,
                  [&] { OnLastElementToggled(mLastElement->GetToggleState()); });
}

void EditableSmartFilledComponent::OnLastElementToggled(bool editing)
{
    if (editing)
    {
        // The layout runs again because the button takes its edit width while it is toggled on.
        mLastElement->GetTextPart().WriteColour(mLastElementSettings.mEditTextColour);
        resized();
        return;
    }
    // The button is the placeholder again whatever became of the edit.
    const std::string typed = mLastElement->GetText();
    // The typed text has to be read before this line overwrites it.
    mLastElement->SetText(kLastElementName);
    resized();
    // Nothing typed, or the edit dropped: no name was meant.
    if (typed.empty() || typed == kLastElementName)
        return;
    if (const std::string refusal = AddName(PresetSavePopup::Trim(typed)); !refusal.empty())
        OpenMessagePopup("Operation canceled", refusal, false);
}

void EditableSmartFilledComponent::resized()
{
    // The order matters: the button is placed from the last chip's bounds, and the height is
    // measured from both.
    SmartFilledComponent::resized();
    PlaceLastElement();
    FitHeightToItems();
}

void EditableSmartFilledComponent::PlaceLastElement()
{
    if (mLastElement == nullptr)
        return;
    const Look& look = GetLook();
    const int width = mLastElement->GetToggleState() ? mLastElementSettings.mEditWidth : look.mChipHeight;
    int x = 0;
    int y = 0;
    if (!GetChips().empty())
    {
        const juce::Rectangle<int> last = GetChips().back().mBounds;
        x = last.getRight() + look.mGap;
        y = last.getY();
        // With a width of 200, a last chip ending at 150, a gap of 4 and an edit width of 60, the
        // button would end at 214, so it moves to the start of the next row. One that ends exactly
        // at the edge stays. In an empty list it sits at the top left.
        if (x + width > getWidth())
        {
            x = 0;
            y += look.mChipHeight + look.mGap;
        }
    }
    mLastElement->setBounds(x, y, width, look.mChipHeight);
}

void EditableSmartFilledComponent::SetAdaptsHeightToItems(bool on)
{
    mAdaptsHeight = on;
    FitHeightToItems();
}

int EditableSmartFilledComponent::GetItemsHeight() const
{
    // An empty list still keeps one row. With chips 20 high and a gap of 4, a button wrapped to
    // the second row starts at 24 and makes the height 44. A hidden button takes no room.
    int bottom = GetLook().mChipHeight;
    for (const Chip& chip : GetChips())
        bottom = std::max(bottom, chip.mBounds.getBottom());
    if (mLastElement != nullptr && mLastElement->isVisible())
        bottom = std::max(bottom, mLastElement->getBottom());
    return bottom;
}

void EditableSmartFilledComponent::FitHeightToItems()
{
    // Setting the height can bring control back here through resized, and the flag ends that
    // recursion. Without a width there are no meaningful rows to measure yet.
    if (!mAdaptsHeight || mFittingHeight || getWidth() <= 0)
        return;
    const int height = GetItemsHeight();
    if (height == getHeight())
        return;
    const juce::ScopedValueSetter<bool> fitting(mFittingHeight, true);
    SetHeight(height);
    // The parent's layout entry takes the new height before the parent hears of it: a flex column
    // lays its children out from their entries and would give the old height back.
    UpdateChildRelativeBounds();
    // The qualified call runs the base widget's part alone and does not place the button again.
    DeclarativeUI::SmartComponent::resized();
}

void EditableSmartFilledComponent::enablementChanged()
{
    SmartFilledComponent::enablementChanged();
    if (mLastElement == nullptr)
        return;
    RunUserAction("EditableSmartFilledComponent enablement", this, [&] {
        // A list the shown presets may not take edits for offers no new name either.
        const bool on = isEnabled() && mNewNamesOffered;
        mLastElement->SetEditable(on);
        // Hiding the button can free a row, so the height is fitted again afterwards.
        mLastElement->setVisible(on);
        FitHeightToItems();
    });
}

void EditableSmartFilledComponent::SetNewNamesOffered(bool offered)
{
    // The offer is kept apart from the enabled state, and the button shows only when both hold.
    // Either may change first, since the shared handler works out the result from the two.
    mNewNamesOffered = offered;
    enablementChanged();
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
