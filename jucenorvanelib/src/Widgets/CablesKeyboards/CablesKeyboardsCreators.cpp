#include "Widgets/CablesKeyboards/CablesKeyboardsCreators.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Widgets/CablesKeyboards/CableInput.h"
#include "Widgets/CablesKeyboards/CableManager.h"
#include "Widgets/CablesKeyboards/CableOutput.h"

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

} // namespace Norvane::JuceNorvaneLib::Widgets::CablesKeyboardsCreators
