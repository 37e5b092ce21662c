#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A short rich text written inside the widget's element ("text-layout"): runs in their own fonts,
// sizes and colours, explicit line breaks, and live values of parameters, refreshed when one of
// them changes. Every default (colour, font, size, justification, area) comes from the widget's
// own text part, so the usual text attributes style it; the text part itself is not painted.
//
// Thread: the message thread only.
class TextLayout : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    // One run and the style it was written in; unset fields take the text part's values. While the
    // element is read, the same record is the current style (its content an empty text).
    struct AttributedString
    {
        // A text, or an index into the widget's parameter list.
        std::variant<std::string, std::size_t> mContent;
        std::optional<juce::Colour> mColour;
        std::optional<juce::Font> mFont;
        // Points before scaling.
        std::optional<float> mSize;
    };

    // The creator of the tag: reads the runs, binds the parameters they show. Throws CException
    // for unknown elements, children of "br" and "param", missing "param" attributes, and the
    // errors of the style, colour, font, expression and parameter-name readers.
    static std::unique_ptr<TextLayout> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                              DeclarativeUI::SShared& context);

    TextLayout(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               const std::vector<std::uint32_t>& paramIds, std::vector<AttributedString> runs);
    ~TextLayout() override;

    // Reads every "content" child of node.
    static void GetAttributedStringFromXML(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& context,
                                           std::vector<AttributedString>& runs, std::vector<std::uint32_t>& paramIds);
    // Reads the children of node under style.
    static void RecursiveParseXML(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& context,
                                  std::vector<AttributedString>& runs, std::vector<std::uint32_t>& paramIds,
                                  const AttributedString& style);

    // Lays the runs out again in the text part's area, with its defaults and the current scale.
    void UpdateLayout();

    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    void OnParamValueChanged(std::uint32_t paramId) override;

    const std::vector<AttributedString>& GetRuns() const { return mRuns; }
    const juce::TextLayout& GetLayout() const { return mLayout; }

private:
    std::string RunText(const AttributedString& run);
    juce::Rectangle<float> TextArea() const;

    std::vector<AttributedString> mRuns;
    juce::TextLayout mLayout;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
