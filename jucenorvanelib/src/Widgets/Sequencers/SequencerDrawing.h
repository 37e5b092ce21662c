#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The drawing the piano rolls share: the background bands of four steps with their key rows, the
// row lines and the key colours.
namespace Norvane::JuceNorvaneLib::Widgets::SequencerDrawing {

// Pitch classes 1, 3, 6, 8 and 10.
bool IsBlackKey(int pitchClass);
// Red, green and blue times 0.8333333 (truncated), alpha kept.
juce::Colour DarkenedKey(juce::Colour c);
// Bands of four columns across the view (none below four columns), each filled row by row in
// colourOf(band, row).
void PaintBands(juce::Graphics& g, const juce::Component& view, int columns, int rows,
                const std::function<juce::Colour(int band, int row)>& colourOf);
// A one-pixel line at the left of every column, in the graphics' current colour.
void PaintStepLines(juce::Graphics& g, const juce::Component& view, int columns);
// A one-pixel line at the top of every row, in the graphics' current colour.
void PaintRowLines(juce::Graphics& g, const juce::Component& view, int rows);

} // namespace Norvane::JuceNorvaneLib::Widgets::SequencerDrawing
