#pragma once

#include "DeclarativeUI/Signals.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {

// A tool window with a colour picker in which named colours are edited while the interface runs.
// Each change is written to "color.txt" on the user's desktop (one "name : aarrggbb" line per
// colour) and announced through the signal "ColorChanged", which descriptions wire to any slot.
// Space and backspace step through the named colours. Closing hides the window; its builder keeps
// it until the next build.
//
// Thread: the message thread only; the picker's change notifications arrive there asynchronously.
class ColorSelector : public juce::DocumentWindow,
                      public JuceNorvaneLib::DeclarativeUI::Signals,
                      public juce::ChangeListener
{
public:
    struct NamedColour
    {
        std::uint32_t mColour;
        std::string mName;
    };

    // Shows the window on the desktop, 400 x 200, with its first colour in the picker.
    ColorSelector();
    ~ColorSelector() override;

    // Puts the current colour in the picker and its name in the title; nothing without one.
    void ShowCurrentColour();
    // Rewrites the colour file; a file that cannot be written is skipped without a word.
    void SaveToFile() const;
    // Moves the current colour by step (cyclically), then shows it.
    void StepCurrentColour(int step);
    // The file SaveToFile writes.
    static std::string GetColourFilePath();

    const std::vector<NamedColour>& GetColours() const { return mColours; }
    int GetCurrentIndex() const { return mCurrentIndex; }
    juce::ColourSelector& GetPicker() { return mColourSelector; }

    bool keyStateChanged(bool isKeyDown) override;
    void closeButtonPressed() override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

private:
    juce::ColourSelector mColourSelector;
    std::vector<NamedColour> mColours;
    int mCurrentIndex = -1;
    boost::signals2::signal<void()> mColorChanged;
};

} // namespace Norvane::JuceNorvaneLib
