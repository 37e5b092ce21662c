/*
 * Shows one chosen preset and keeps the text on screen in step with the selection held by the
 * popup menu. A press announces itself and opens the menu, whose answer arrives later in
 * OnMenuChoice and goes through DisplayPreset, where the text changes and listeners are told.
 * Hovering sends the preset's name on entry and an empty string on exit. The menu exists only with
 * a preset manager, so code that uses it tests for null first.
 */
#include "PresetBrowser/Views/Pickers/PresetLoaderComponent.h"

#include "Preset/InstrumentTable.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "xml_tools.h"
#include "PresetFolderNames.h"
#include "PresetLoaderNames.h"

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers {

namespace {

bool BoolAttribute(const rapidxml::xml_node<>& node, std::string_view attribute, const std::string& name, bool fallback)
{
    const rapidxml::xml_attribute<>* found = node.first_attribute(attribute.data(), attribute.size());
    return found == nullptr ? fallback : ParseXmlBool(XmlValueOf(*found), name, attribute);
}

int ModeOf(const rapidxml::xml_node<>& node)
{
    const rapidxml::xml_attribute<>* found =
        node.first_attribute(PresetLoaderModeAttr.data(), PresetLoaderModeAttr.size());
    const std::string text = found == nullptr ? std::string() : XmlValueOf(*found);
    for (const auto& [key, mode] : PresetLoaderModes)
        if (text == key)
            return mode;
    return PresetLoaderDefaultMode;
}

} // namespace

std::unique_ptr<PresetLoaderComponent> PresetLoaderComponent::Create(const rapidxml::xml_node<>& node,
                                                                     const std::string& name, IPresetManager* manager)
{
    Options options;
    options.mMode = ModeOf(node);
    options.mDisplayMultiChild = BoolAttribute(node, DisplayMultiChildAttr, name, true);
    options.mDisplayPresetName = BoolAttribute(node, DisplayPresetNameAttr, name, true);
    return std::make_unique<PresetLoaderComponent>(name, manager, options);
}

PresetLoaderComponent::PresetLoaderComponent(const std::string& name, IPresetManager* manager, const Options& options)
    : SmartComponent(name), mManager(manager), mOptions(options)
{
    if (mManager != nullptr)
        mPopupMenu = std::make_unique<PresetPopupMenu>(*mManager, mOptions.mMode, mOptions.mDisplayMultiChild);
    mOpenPopup = CreateSignal<void(const std::string&)>(OpenPopupSignal);
    mNameHovered = CreateSignal<void(const std::string&)>(PresetNameHoveredSignal);
}

PresetLoaderComponent::~PresetLoaderComponent() = default;

// This signal is made only when it is registered by name; until then mComponentChanged stays null,
// unlike the two signals the constructor creates.
bool PresetLoaderComponent::RegisterSignalImpl(const std::string& name)
{
    if (name == "ComponentChanged")
    {
        mComponentChanged = CreateSignal<void(const std::string&)>(name);
        return true;
    }
    return SmartComponent::RegisterSignalImpl(name);
}

// The menu's selection is updated before the signal goes out, because a listener receives only
// this component's name and has to read the preset back from the menu.
void PresetLoaderComponent::DisplayPreset(const PresetDataId& id, bool notify)
{
    if (mPopupMenu != nullptr)
        mPopupMenu->SetSelectedPreset(id);
    if (mOptions.mDisplayPresetName)
        SetText(id.mName);
    repaint();
    if (notify)
        Emit("PresetLoaderComponent", mComponentChanged, getName().toStdString());
}

// With "*" as the mark, "Pad" becomes "Pad*" and a second call leaves it, as the last character
// already matches. An unmodified preset does not lose its mark here: the text is left alone until
// DisplayPreset writes the name anew. An empty text is rebuilt from the menu's selection.
void PresetLoaderComponent::RefreshModifiedMark()
{
    if (!mOptions.mDisplayPresetName || mManager == nullptr)
        return;
    const std::string mark = mManager->mModified ? std::string(ModifiedMark) : std::string();
    const std::string text = GetText();
    if (text.empty())
        SetText((mPopupMenu != nullptr ? mPopupMenu->GetSelectedPreset().mName : std::string()) + mark);
    else if (!mark.empty() && text.back() != mark.front())
        SetText(text + mark);
    repaint();
}

// The part number is held at zero or above before the cast, since a negative one would turn into a
// huge unsigned index.
std::string PresetLoaderComponent::GetHoverText() const
{
    if (mPopupMenu == nullptr)
        return {};
    const PresetDataId& chosen = mPopupMenu->GetSelectedPreset();
    std::string text = chosen.mName;
    if (chosen.mMode == 1)
        text += " " + GetPartPrefixAndLabel(static_cast<std::uint32_t>(std::max(0, mPopupMenu->GetSelectedPart())),
                                            chosen.mInstrument)
                          .label;
    return text;
}

void PresetLoaderComponent::mouseDown(const juce::MouseEvent& e)
{
    if (IsDisabledInTree() && !GetReactToMouseWhenDisabled())
        return;
    // The signal goes out before the menu is built and shown, and also when there is no menu to
    // open.
    Emit("PresetLoaderComponent", mOpenPopup, getName().toStdString());
    SmartComponent::mouseDown(e);
    if (mPopupMenu == nullptr)
        return;
    RunUserAction("PresetLoaderComponent menu", nullptr, [&] {
        mPopupMenu->ShowAsync(PresetPopupMenu::kBanks, this, [this](int chosen) { OnMenuChoice(chosen); });
    });
}

// The number only tells a choice from a dismissal; which preset was taken is read from the menu's
// selection, which must be up to date by now.
void PresetLoaderComponent::OnMenuChoice(int chosen)
{
    if (chosen > 0 && mPopupMenu != nullptr)
        DisplayPreset(mPopupMenu->GetSelectedPreset(), true);
}

void PresetLoaderComponent::mouseEnter(const juce::MouseEvent& e)
{
    SmartComponent::mouseEnter(e);
    Emit("PresetLoaderComponent", mNameHovered, GetHoverText());
}

void PresetLoaderComponent::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    Emit("PresetLoaderComponent", mNameHovered, std::string());
}

void PresetLoaderComponent::enablementChanged()
{
    // Disabled (itself or with its panel), the loader is covered in its "disable-color" through its
    // foreground; enabled, the foreground is clear again. The colour is written only when it changes.
    const juce::Colour wanted = IsDisabledInTree() ? GetDisableOverlayColour() : juce::Colour(0x00FFFFFFu);
    if (GetForeground().GetColour() != wanted)
        GetForeground().WriteColour(wanted);
    SmartComponent::enablementChanged();
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers
