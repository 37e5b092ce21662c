#pragma once

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib {
class ColorSelector;
}

namespace Norvane::JuceNorvaneLib::Widgets {
class ParamTooltipManager;
class TextTooltipManager;
class Tooltip;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class PredefinedStyles;
class SShared;

// The "sharedcomponents" element of a root description: the objects the whole editor shares
// outside the component tree. It owns them from one build to the next; each build first releases
// what the previous one made, also when the new description has no such element.
//
// Built here: the colour selector window, predefined styles and style files, template files, the
// tooltip managers with their display (the "text_tooltip" bubble, or the message line that the
// builder's hook makes for "messagemanager"; one of them, never both). Accepted and logged without
// an object, as their classes are not part of the widget library yet: the shared sample memories.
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

    ColorSelector* GetColorSelectorWindow() const { return mColorSelectorWindow.get(); }
    // The component that receives the message line; empty for the root view.
    const std::string& GetMessageManagerParent() const { return mMessageManagerParent; }

private:
    void Release();
    void BuildElement(const rapidxml::xml_node<>& element);
    void MakeTooltipManagers();

    SShared& mContext;
    Hooks mHooks;
    std::unique_ptr<ColorSelector> mColorSelectorWindow;
    // The managers go before the bubble they show on.
    std::unique_ptr<Widgets::Tooltip> mTooltipBubble;
    std::unique_ptr<Widgets::ParamTooltipManager> mParamTooltipManager;
    std::unique_ptr<Widgets::TextTooltipManager> mTextTooltipManager;
    std::string mMessageManagerParent;
    bool mHasTextTooltip = false;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
