#pragma once

#include "Widgets/TextBox.h"

#include <memory>
#include <set>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// A text box that shows XML-like text in colours ("codebox" element): separators grey, quoted
// strings (quotes included) dark orange, everything else light blue. Typing, validation, signals
// and slots are the text box's; it is never bound to a parameter.
//
// Thread: the message thread only.
class CodeBox : public TextBox
{
public:
    static constexpr juce::uint32 kPlainColour = 0xFFADD8E6;     // light blue
    static constexpr juce::uint32 kSeparatorColour = 0xFF808080; // grey
    static constexpr juce::uint32 kQuotedColour = 0xFFFF8C00;    // dark orange

    CodeBox(const std::string& name, const STextBoxAttribute& record);

    // Every text box attribute applies; a "param" binds nothing.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const rapidxml::xml_node<>& node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared);

    // Shows the text in colour and makes it the value.
    void SetCodeText(const std::string& text);

private:
    void AppendRun(const std::string& run, juce::Colour colour);

    std::set<char> mSeparators;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
