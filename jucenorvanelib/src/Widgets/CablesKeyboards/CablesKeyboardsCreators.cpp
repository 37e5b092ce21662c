#include "Widgets/CablesKeyboards/CablesKeyboardsCreators.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Widgets/CablesKeyboards/CableInput.h"
#include "Widgets/CablesKeyboards/CableManager.h"
#include "Widgets/CablesKeyboards/CableOutput.h"
#include "Widgets/CablesKeyboards/EffectPedals.h"
#include "Widgets/CablesKeyboards/EightPositionsKeyboard.h"
#include "Widgets/CablesKeyboards/Keyboard.h"
#include "Widgets/CablesKeyboards/KeyboardSelector.h"
#include "Preset/IPresetManager.h"
#include "Widgets/CablesKeyboards/ModuleManager.h"
#include "Widgets/CablesKeyboards/RangeSelector.h"
#include "Widgets/CablesKeyboards/SoftKeyboard.h"
#include "Widgets/CablesKeyboards/Stomps.h"
#include "DeclarativeUI/TagHash.h"

#include <array>
#include <span>

namespace Norvane::JuceNorvaneLib::Widgets::CablesKeyboardsCreators {

std::unique_ptr<SmartComponent> CableInput(const ComponentRequest& r)
{
    return Widgets::CableInput::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CableOutput(const ComponentRequest& r)
{
    return Widgets::CableOutput::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> StackableCableInput(const ComponentRequest& r)
{
    return Widgets::StackableCableInput::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> StackableCableOutput(const ComponentRequest& r)
{
    return Widgets::StackableCableOutput::Create(r.node, r.name, r.builder.GetContext());
}

// Its jacks are its descendants: they are built before it binds them.
std::unique_ptr<SmartComponent> CableManager(const ComponentRequest& r)
{
    return Widgets::CableManager::Create(r.node, r.name, r.builder.GetContext(), r.builder.GetPresetManager());
}

// Its keys are made at the end of the build, once the whole interface stands.
std::unique_ptr<SmartComponent> Keyboard(const ComponentRequest& r)
{
    return Widgets::Keyboard::Create(r.node, r.name, r.builder.GetContext());
}

// Its keys are made at the end of the build, once the whole interface stands.
std::unique_ptr<SmartComponent> EightPositionsKeyboard(const ComponentRequest& r)
{
    return Widgets::EightPositionsKeyboard::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> SoftKeyboard(const ComponentRequest& r)
{
    return Widgets::SoftKeyboard::Create(r.node, r.name, r.builder.GetContext());
}

// Its module panels are its children: they are built before it places them.
std::unique_ptr<SmartComponent> ModuleManager(const ComponentRequest& r)
{
    return Widgets::ModuleManager::Create(r.node, r.name, r.builder.GetContext(), r.builder.GetPresetManager());
}

// A zone drag is one step of the instrument's history.
std::unique_ptr<SmartComponent> KeyboardSelector(const ComponentRequest& r)
{
    auto selector = Widgets::KeyboardSelector::Create(r.node, r.name, r.builder.GetContext());
    IPresetManager* presets = r.builder.GetPresetManager();
    selector->SetUndoSystem(presets != nullptr ? presets->GetUndoSystem() : nullptr);
    return selector;
}

// Its keyboard is its child "<name>_Child": built before it listens to it.
std::unique_ptr<SmartComponent> RangeSelector(const ComponentRequest& r)
{
    return Widgets::RangeSelector::Create(r.node, r.name, r.builder.GetContext());
}

// Its effect pictures are its children: built before it sorts them into slots.
std::unique_ptr<SmartComponent> Stomps(const ComponentRequest& r)
{
    return Widgets::Stomps::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> StompCable(const ComponentRequest& r)
{
    return Widgets::StompCable::Create(r.node, r.name);
}

// Its pedal and effect pictures are its children: built before it makes the cables.
std::unique_ptr<SmartComponent> EffectPedals(const ComponentRequest& r)
{
    return Widgets::EffectPedals::Create(r.node, r.name, r.builder.GetContext());
}

std::span<const DeclarativeUI::ComponentEntry> Entries()
{
    using DeclarativeUI::TagHash;
    static constexpr auto kEntries = std::to_array<DeclarativeUI::ComponentEntry>({
        {TagHash("cableinput"), CableInput}, // CableInput
        {TagHash("cablemanager"), CableManager}, // CableManager
        {TagHash("cableoutput"), CableOutput}, // CableOutput
        {TagHash("effect-pedals"), EffectPedals}, // EffectPedals
        {TagHash("eight-positions-keyboard"), EightPositionsKeyboard}, // EightPositionsKeyboard
        {TagHash("keyboard"), Keyboard}, // Keyboard
        {TagHash("keyboardselector"), KeyboardSelector}, // KeyboardSelector
        {TagHash("modulemanager"), ModuleManager}, // ModuleManager
        {TagHash("rangeselector"), RangeSelector}, // RangeSelector
        {TagHash("soft-keyboard"), SoftKeyboard}, // SoftKeyboard
        {TagHash("stackable_cableinput"), StackableCableInput}, // StackableCableInput
        {TagHash("stackable_cableoutput"), StackableCableOutput}, // StackableCableOutput
        {TagHash("stomp-cable"), StompCable}, // StompCable
        {TagHash("stomps"), Stomps}, // Stomps
    });
    return kEntries;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::CablesKeyboardsCreators
