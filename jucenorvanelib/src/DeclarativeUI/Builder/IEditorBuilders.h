#pragma once

#include <memory>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class SmartComponent;
class UIBuilder;

// The plug-in's interface builders as its preset manager offers them beside its preset operations
// (the tools that hold an IPresetManager reach them by dynamic_cast): the widget editor previews
// the instrument's widgets with them. A preset manager without an editor implements none.
//
// Thread: the message thread only.
class IEditorBuilders
{
public:
    virtual ~IEditorBuilders() = default;

    // A new interface builder of the plug-in that builds into root for the slot; null where the
    // plug-in makes none. Shared, so that the callers need not see the builder's definition.
    virtual std::shared_ptr<UIBuilder> CreateUIBuilder(int slotIndex, SmartComponent* root) = 0;
    // The builder of the plug-in's open editor, whose build context (constants, styles) the widget
    // editor previews with; null while no editor is built (not owned).
    virtual UIBuilder* GetUIBuilder() = 0;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
