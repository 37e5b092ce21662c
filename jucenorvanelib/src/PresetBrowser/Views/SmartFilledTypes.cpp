#include "PresetBrowser/Views/SmartFilledTypes.h"

#include "PresetBrowser/Filters/FilterSubtypesController.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

constexpr const char* kTypesFilterName = "types";
constexpr const char* kSubtypesFilterName = "subtypes";
// Room for the area's vertical scroll bar beside the subtypes.
constexpr int kSubtypeScrollBarWidth = 8;
// A UI scale below this is taken as this one when the subtypes' size is brought back to unscaled.
constexpr float kSmallestSubtypeScale = 0.01f;

// The subtypes of one type: the subtypes filter's items of that type, with its selection and the
// names still holding results.
class TypeSubtypesList final : public SmartFilledComponent
{
public:
    TypeSubtypesList(const std::string& name, IPresetManager* presetManager, const Look& look, std::string type,
                     SmartFilledTypes& owner)
        : SmartFilledComponent(name, presetManager, kSubtypesFilterName, look), mType(std::move(type)), mOwner(owner)
    {
        // The look is the types list's, whose arrows are its own: inside a type's subtypes the
        // arrows, Home and End walk the subtypes.
        SetArrowNavigation(true);
    }

    bool keyPressed(const juce::KeyPress& key) override
    {
        const int code = key.getKeyCode();
        if (code == juce::KeyPress::tabKey || code == juce::KeyPress::escapeKey)
            return mOwner.HandleSubtypeKey(key);
        return SmartFilledComponent::keyPressed(key);
    }

protected:
    std::vector<Chip> CollectChips() const override
    {
        std::vector<Chip> chips;
        const auto* subtypes = dynamic_cast<const FilterSubtypesController*>(FilterNamed(kSubtypesFilterName));
        if (subtypes == nullptr)
            return chips;
        const std::set<std::string>& selected = subtypes->GetSelection();
        const std::set<std::string>& matching = subtypes->GetMatching();
        for (const std::string& item : subtypes->GetSubtypesOfType(mType))
            chips.push_back({item, {}, selected.count(item) != 0, matching.empty() || matching.count(item) != 0,
                             kSubtypesFilterName, false});
        return chips;
    }

private:
    std::string mType;
    SmartFilledTypes& mOwner;
};

} // namespace

SmartFilledTypes::SmartFilledTypes(const std::string& name, IPresetManager* presetManager, const Look& look)
    : SmartFilledComponent(name, presetManager, kTypesFilterName, look)
{
    // The keys are this list's own (below): the base's arrow walk would take them first.
    SetArrowNavigation(false);
    SetItemHint(kTypeHint);
}

SmartFilledTypes::~SmartFilledTypes() = default;

std::unique_ptr<SmartFilledTypes> SmartFilledTypes::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                           DeclarativeUI::SShared& shared,
                                                           IPresetManager* presetManager)
{
    return std::make_unique<SmartFilledTypes>(name, presetManager, ReadLook(node, name, shared));
}

std::string SmartFilledTypes::SubtypeListName(const std::string& type) const
{
    return getName().toStdString() + " subtypes filter " + type;
}

std::string SmartFilledTypes::SubtypeAreaName(const std::string& type) const
{
    return getName().toStdString() + " subtypes filter zoomable " + type;
}

Widgets::ZoomableComponent* SmartFilledTypes::FindSubtypeArea(const std::string& type) const
{
    return dynamic_cast<Widgets::ZoomableComponent*>(FindChild(SubtypeAreaName(type), false, 1));
}

SmartFilledComponent* SmartFilledTypes::FindSubtypeList(const std::string& type) const
{
    Widgets::ZoomableComponent* area = FindSubtypeArea(type);
    return area == nullptr ? nullptr : dynamic_cast<SmartFilledComponent*>(area->GetAttached());
}

// ---- the subtype lists

SmartFilledComponent& SmartFilledTypes::BuildSubtypeList(const std::string& type)
{
    if (SmartFilledComponent* built = FindSubtypeList(type))
        return *built;
    // A scroll area without a list (its list gone some other way) is replaced whole.
    RemoveSubtypeList(type);
    auto list = std::make_unique<TypeSubtypesList>(SubtypeListName(type), GetPresetManager(), GetLook(), type, *this);
    SmartFilledComponent& listRef = *list;
    list->SetItemHint(kSubtypeHint);
    // The subtypes write in the types' typeface and size (grown with the UI scale as theirs).
    const juce::Font font = ItemFont();
    list->GetTextPart().WriteFont(font);
    list->GetTextPart().WriteFontSize(font.getHeight() / std::max(GetScale(), kSmallestSubtypeScale));
    list->SetChangedHandler([this] { ForwardSubtypeChange(); });
    // This list places the area and the list itself.
    list->SetLayoutMode(Fixed);
    list->setBounds(0, 0, 200, 100);
    auto area = std::make_unique<Widgets::ZoomableComponent>(
        SubtypeAreaName(type), list->getName().toStdString(),
        Widgets::ZoomableComponent::Options{.mZooming = false, .mButtonCombos = false, .mUseKeyboard = false});
    area->SetLayoutMode(Fixed);
    area->setBounds(0, 0, 200, 100);
    area->addAndMakeVisible(*list);
    area->AddChild(std::move(list));
    // The area and its list stand where the types list stands in the looks' chain: they inherit the
    // page's looks and its UI scale, so that the subtypes grow with the types.
    area->SetParentDrawable(GetParent());
    area->UpdateAfterChildrenLoading();
    addChildComponent(*area);
    AddChild(std::move(area));
    mBuiltTypes.push_back(type);
    return listRef;
}

void SmartFilledTypes::RemoveSubtypeList(const std::string& type)
{
    std::erase(mBuiltTypes, type);
    if (Widgets::ZoomableComponent* area = FindSubtypeArea(type))
        DeleteChild(area); // deletes the list with its area
}

void SmartFilledTypes::RemoveListsOfGoneTypes()
{
    // A list telling of its own change is still in its click: it goes at the next layout.
    if (mForwarding)
        return;
    std::vector<std::string> gone;
    for (const std::string& type : mBuiltTypes)
        if (std::none_of(GetChips().begin(), GetChips().end(), [&](const Chip& chip) { return chip.mName == type; }))
            gone.push_back(type);
    for (const std::string& type : gone)
    {
        if (mOpenType == type)
            mOpenType.reset();
        RemoveSubtypeList(type);
    }
}

void SmartFilledTypes::OpenType(const std::optional<std::string>& type)
{
    if (type)
        BuildSubtypeList(*type);
    mOpenType = type;
    LayoutOpenType();
    repaint();
}

void SmartFilledTypes::OnLaidOut()
{
    RemoveListsOfGoneTypes();
    LayoutOpenType();
}

void SmartFilledTypes::LayoutChildren()
{
    SmartFilledComponent::LayoutChildren();
    LayoutOpenType();
}

void SmartFilledTypes::LayoutOpenType()
{
    int top = 0;
    for (const Chip& chip : GetChips())
        top = std::max(top, chip.mBounds.getBottom() + GetLook().mGap);
    for (const std::string& type : mBuiltTypes)
    {
        Widgets::ZoomableComponent* area = FindSubtypeArea(type);
        SmartFilledComponent* list = FindSubtypeList(type);
        if (area == nullptr || list == nullptr)
            continue;
        const bool open = mOpenType == type;
        area->setVisible(open);
        if (!open)
            continue;
        // The area fills the list below the types; the subtypes scroll when they need more rows.
        const int height = std::max(GetLook().mChipHeight, getHeight() - top);
        area->setBounds(0, top, getWidth(), height);
        const int width = std::max(1, getWidth() - kSubtypeScrollBarWidth);
        list->setBounds(0, 0, width, height);
        list->Refresh();
        int content = 0;
        for (const Chip& chip : list->GetChips())
            content = std::max(content, chip.mBounds.getBottom());
        list->setSize(width, std::max(height, content));
    }
}

void SmartFilledTypes::ForwardSubtypeChange()
{
    const juce::ScopedValueSetter<bool> forwarding(mForwarding, true);
    Refresh();
    NotifyChanged();
}

// ---- clicks and keys

void SmartFilledTypes::ToggleChip(const Chip& chip, bool addToSelection)
{
    SmartFilledComponent::ToggleChip(chip, addToSelection);
    const SmartFilledController* types = FilterNamed(kTypesFilterName);
    if (types != nullptr && types->GetSelection().count(chip.mName) != 0)
        OpenType(chip.mName);
    else if (mOpenType == chip.mName)
        OpenType(std::nullopt);
}

std::optional<std::string> SmartFilledTypes::CurrentType() const
{
    if (GetChips().empty())
        return std::nullopt;
    return GetChips()[std::min(GetFocusedChip().value_or(0), GetChips().size() - 1)].mName;
}

void SmartFilledTypes::MoveBetweenTypes(bool next)
{
    if (GetChips().empty())
        return;
    if (!GetFocusedChip())
        return FocusChip(0);
    MoveFocus(next);
}

void SmartFilledTypes::EnterSubtypes(bool first)
{
    const std::optional<std::string> type = CurrentType();
    if (!type)
        return;
    FocusChip(std::min(GetFocusedChip().value_or(0), GetChips().size() - 1));
    OpenType(type);
    SmartFilledComponent* list = FindSubtypeList(*type);
    if (list == nullptr || list->GetChips().empty())
        return;
    if (list->isShowing())
        list->grabKeyboardFocus();
    list->FocusEdgeItem(first);
}

bool SmartFilledTypes::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const juce::ModifierKeys mods = key.getModifiers();
    const bool plain = !mods.isAnyModifierKeyDown();
    if (code == juce::KeyPress::tabKey && (plain || mods.getRawFlags() == juce::ModifierKeys::shiftModifier))
    {
        RunUserAction("SmartFilledTypes key", this, [&] { MoveBetweenTypes(plain); });
        return true;
    }
    const bool down = code == juce::KeyPress::downKey || code == juce::KeyPress::rightKey;
    const bool up = code == juce::KeyPress::upKey || code == juce::KeyPress::leftKey;
    if (plain && (down || up) && IsBound() && !GetChips().empty())
    {
        RunUserAction("SmartFilledTypes key", this, [&] { EnterSubtypes(down); });
        return true;
    }
    return SmartFilledComponent::keyPressed(key);
}

bool SmartFilledTypes::HandleSubtypeKey(const juce::KeyPress& key)
{
    RunUserAction("SmartFilledTypes subtype key", this, [&] {
        if (isShowing())
            grabKeyboardFocus();
        if (key.getKeyCode() == juce::KeyPress::tabKey)
            MoveBetweenTypes(!key.getModifiers().isShiftDown());
        else if (const std::optional<std::size_t> focused = GetFocusedChip())
            FocusChip(*focused);
    });
    return true;
}

void SmartFilledTypes::PaintChip(juce::Graphics& g, const Chip& chip)
{
    SmartFilledComponent::PaintChip(g, chip);
    if (mOpenType != chip.mName)
        return;
    // The open type points down at its subtypes.
    const juce::Rectangle<float> bounds = chip.mBounds.toFloat();
    const float half = std::min(5.0f, bounds.getHeight() / 4.0f);
    juce::Path marker;
    marker.addTriangle(bounds.getCentreX() - half, bounds.getBottom() - half, bounds.getCentreX() + half,
                       bounds.getBottom() - half, bounds.getCentreX(), bounds.getBottom());
    g.setColour(GetLook().mText.withMultipliedAlpha(ChipAlpha(chip)));
    g.fillPath(marker);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
