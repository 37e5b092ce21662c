#pragma once

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib {
class ColorSelector;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class PredefinedStyles;
class SShared;

// The "sharedcomponents" element of a root description: the objects the whole editor shares
// outside the component tree. It owns them from one build to the next; each build first releases
// what the previous one made, also when the new description has no such element.
//
// Built here: the colour selector window, predefined styles and style files, template files, and
// through the builder's hook the message line ("messagemanager"; one, and never with
// "text_tooltip"). Accepted and logged without an object, as their classes are not part of the
// widget library yet: the text tooltip window and the shared sample memories.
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

    SShared& mContext;
    Hooks mHooks;
    std::unique_ptr<ColorSelector> mColorSelectorWindow;
    std::string mMessageManagerParent;
    bool mHasTextTooltip = false;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
