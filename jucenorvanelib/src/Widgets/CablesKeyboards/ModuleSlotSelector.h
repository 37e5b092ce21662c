#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// The strip over one position of a rack row: the name of the module standing there and a small
// arrow; a click asks the row for its menu of modules.
//
// Thread: the message thread only.
class ModuleSlotSelector final : public juce::Component
{
public:
    struct Look
    {
        juce::Colour mBackground{0xFF3A4048};
        juce::Colour mHover{0xFF4A525C};
        juce::Colour mText{0xFFCFD8DC};
        float mFontSize = 11.0f;
    };

    ModuleSlotSelector(const Look& look, std::function<void()> onChoose);

    void SetText(const std::string& text);
    const std::string& GetText() const { return mText; }
    void SetFontScale(float scale);

    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent&) override { repaint(); }
    void mouseExit(const juce::MouseEvent&) override { repaint(); }
    void mouseUp(const juce::MouseEvent& e) override;

private:
    Look mLook;
    std::function<void()> mOnChoose;
    std::string mText;
    float mFontScale = 1.0f;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
