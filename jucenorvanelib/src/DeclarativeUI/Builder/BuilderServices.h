#pragma once

#include "DeclarativeUI/Builder/ITooltipManagers.h"

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <memory>
#include <string_view>

namespace juce {
class Component;
}

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class IDebugListener;
class SShared;
class SharedSampleMemory;
class SmartComponent;

// The in-house debug window as the builder holds it: a window on the desktop and the listener
// with which it watches the build's components.
class IDebugWindow
{
public:
    virtual ~IDebugWindow() = default;
    virtual juce::Component& GetWindowComponent() = 0;
    virtual IDebugListener& GetListener() = 0;
};

// What the builder asks of the parts of the widget library standing above it: the shared objects
// of the "sharedcomponents" element (the message line, the tooltips, the colour selector window,
// the sample memories), the about box and the debug window. The builder names none of their
// classes; the library's assembly (Assembly/) installs the services for the process, with the
// builder's tables.
//
// Thread: the message thread.
class IBuilderServices
{
public:
    virtual ~IBuilderServices() = default;

    // "messagemanager": the message line under its default name, told whether the view renders
    // with OpenGL, and from then on the context's message line.
    virtual std::unique_ptr<SmartComponent> MakeMessageLine(const rapidxml::xml_node<>& element, SShared& context,
                                                            bool openGLInUse) const = 0;
    // "text_tooltip": the bubble the text tooltips show on.
    virtual std::unique_ptr<juce::Component> MakeTooltipBubble() const = 0;
    // The managers on the context's message line (with the parameter tooltips), or, without one,
    // on bubble (the text tooltips alone).
    virtual std::unique_ptr<ITooltipManagers> MakeTooltipManagers(SShared& context, juce::Component* bubble) const = 0;
    // "color_selector": the colour selector window, on the desktop.
    virtual std::unique_ptr<juce::Component> MakeColourSelector() const = 0;
    // "multi_sample_memory" or "swappable_sample_memory": the memory the element declares; null
    // for any other tag.
    virtual std::unique_ptr<SharedSampleMemory> MakeSampleMemory(std::string_view tag,
                                                                 const rapidxml::xml_node<>& element,
                                                                 SShared& context) const = 0;
    virtual bool IsAboutPanel(const SmartComponent& component) const = 0;
    // The debug window, its preset tools shown with withPresetTools; onClose runs when it asks to
    // be closed (its owner destroys it).
    virtual std::unique_ptr<IDebugWindow> MakeDebugWindow(IPresetManager* presetManager, bool withPresetTools,
                                                          std::function<void()> onClose) const = 0;
};

// The services every builder of the process asks (not owned: they outlive every build; null takes
// them away). Thread: the message thread, before the first build and never during one.
void InstallBuilderServices(const IBuilderServices* services);
// The installed services; throws CException when the program installed none.
const IBuilderServices& InstalledBuilderServices();
// The installed services, or null.
const IBuilderServices* FindBuilderServices();

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
