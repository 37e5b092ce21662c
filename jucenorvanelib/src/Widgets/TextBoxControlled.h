#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "Widgets/TextBox.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// A text box whose text shows and edits one parameter: a data parameter (its bytes as text, or
// as a 32-bit number in a "dec" or "hex" box) or a discrete one (its index plus the discrete
// offset, in a "dec" or "hex" box). The first applied user change opens the parameter's edit
// gesture; the end of the edit closes it (Return, Escape, focus leaving the box, destruction).
//
// Thread: the message thread only.
class TextBoxControlled : public TextBox, public DeclarativeUI::IViewControlled
{
public:
    // Throws CException, the name in front, for a parameter that is neither data nor discrete
    // and for a discrete one in a box that is not "dec" or "hex".
    TextBoxControlled(const std::string& name, const STextBoxAttribute& record,
                      DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId);
    ~TextBoxControlled() override;

    // Shows the parameter's current value; emits "TextUpdated" every time.
    virtual void UpdateFromParameter();
    void OnParamValueChanged(std::uint32_t paramId) override;

    bool RegisterSignalImpl(const std::string& name) override;
    void NotifyTextChanged() override;
    void NotifyEditFinished(bool validated) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;
    void paint(juce::Graphics& g) override;

    bool IsGestureOpen() const { return mGestureBegun; }

private:
    // The bytes a data parameter receives for text, before they are fitted to its size.
    std::vector<std::uint8_t> EncodeText(const std::string& text) const;
    std::string TextOfParameter();
    void WriteData();
    void WriteDiscrete();
    void CloseGesture();

    bool mGestureBegun = false;
    boost::signals2::signal<void(const std::string&)>* mTextUpdated = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
