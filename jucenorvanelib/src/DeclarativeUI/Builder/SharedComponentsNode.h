#pragma once

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <memory>
#include <string>

namespace juce {
class Component;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class ITooltipManagers;
class PredefinedStyles;
class SShared;

// The "sharedcomponents" element of a root description: the objects the whole editor shares
// outside the component tree. It owns them from one build to the next; each build first releases
// what the previous one made, also when the new description has no such element.
//
// Built here: the colour selector window, predefined styles and style files, template files, the
// tooltip managers with their display (the "text_tooltip" bubble, or the message line that the
// builder's hook makes for "messagemanager"; one of them, never both), the shared sample memories.
// The widgets among them come from the installed builder services.
//
// Thread: the message thread only.
class SharedComponentsNode
{
public:
    struct Hooks
    {
        // "predefined-style" and "predef-xml-file" elements; null refuses them.
        PredefinedStyles* mStyles = nullptr;
        // "template-xml-file" elements; empty refuses them.
        std::function<void(const rapidxml::xml_node<>& element)> mBuildTemplateXmlFile;
        // Asked for any other element name; false refuses it. Empty accepts every name.
        std::function<bool(const rapidxml::xml_node<>& element)> mBuildCustomSharedComponent;
        // The "messagemanager" element; empty: accepted and logged without an object.
        std::function<void(const rapidxml::xml_node<>& element)> mBuildMessageManager;
    };

    SharedComponentsNode(SShared& context, Hooks hooks);
    ~SharedComponentsNode();
    SharedComponentsNode(const SharedComponentsNode&) = delete;
    SharedComponentsNode& operator=(const SharedComponentsNode&) = delete;

    // Releases the previous build's objects, then builds those the element declares (null: none).
    // Failures are CExceptions for the builder's catch.
    void Build(const rapidxml::xml_node<>* element);

    juce::Component* GetColorSelectorWindow() const { return mColorSelectorWindow.get(); }
    // The tooltip managers of the build; null before the first "text_tooltip" or "messagemanager".
    ITooltipManagers* GetTooltipManagers() const { return mTooltipManagers.get(); }
    // The component that receives the message line; empty for the root view.
    const std::string& GetMessageManagerParent() const { return mMessageManagerParent; }

private:
    void Release();
    void BuildElement(const rapidxml::xml_node<>& element);
    void MakeTooltipManagers();
    // The managers and the context's pointer to them go together.
    void ReleaseTooltipManagers();

    SShared& mContext;
    Hooks mHooks;
    std::unique_ptr<juce::Component> mColorSelectorWindow;
    // The managers go before the bubble they show on.
    std::unique_ptr<juce::Component> mTooltipBubble;
    std::unique_ptr<ITooltipManagers> mTooltipManagers;
    std::string mMessageManagerParent;
    bool mHasTextTooltip = false;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
