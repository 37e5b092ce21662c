/*
 * Geometry and colour helpers over a plain component size: cells are the view's width and height
 * divided by the counts passed in. PaintBands sets its own colours, while the two line painters
 * use whatever colour the caller has set, so the caller must set it before them and after
 * PaintBands.
 */
#include "Widgets/Sequencers/SequencerDrawing.h"

#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets::SequencerDrawing {

bool IsBlackKey(int pitchClass)
{
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

juce::Colour DarkenedKey(juce::Colour c)
{
    // The casts cut the fraction off: a channel of 255 gives 212.49 and is stored as 212.
    return juce::Colour(static_cast<juce::uint8>(c.getRed() * 0.8333333f), static_cast<juce::uint8>(c.getGreen() * 0.8333333f),
                        static_cast<juce::uint8>(c.getBlue() * 0.8333333f), c.getAlpha());
}

void PaintBands(juce::Graphics& g, const juce::Component& view, int columns, int rows,
                const std::function<juce::Colour(int band, int row)>& colourOf)
{
    if (columns < 4 || rows <= 0)
        return;
    // The division drops a remainder: 18 columns give 4 bands, which still share the whole width.
    const int bands = columns / 4;
    const float bandWidth = static_cast<float>(view.getWidth()) / static_cast<float>(bands);
    const float rowHeight = static_cast<float>(view.getHeight()) / static_cast<float>(rows);
    for (int j = 0; j < bands; ++j)
        for (int i = 0; i < rows; ++i)
        {
            g.setColour(colourOf(j, i));
            g.fillRect(juce::Rectangle<float>(static_cast<float>(j) * bandWidth, static_cast<float>(i) * rowHeight,
                                              bandWidth, rowHeight));
        }
}

void PaintStepLines(juce::Graphics& g, const juce::Component& view, int columns)
{
    const float height = static_cast<float>(view.getHeight());
    if (height <= 0.0f || columns <= 0)
        return;
    const float stepWidth = static_cast<float>(view.getWidth()) / static_cast<float>(columns);
    // Adding a half before truncating puts each line on a whole pixel: 100 pixels over 16 columns
    // give 6.25 a step, so lines at 0, 6, 13 and 19.
    for (int k = 0; k < columns; ++k)
        g.fillRect(juce::Rectangle<float>(std::trunc(static_cast<float>(k) * stepWidth + 0.5f), 0.0f, 1.0f, height));
}

void PaintRowLines(juce::Graphics& g, const juce::Component& view, int rows)
{
    const float width = static_cast<float>(view.getWidth());
    if (width <= 0.0f || rows <= 0)
        return;
    const float rowHeight = static_cast<float>(view.getHeight()) / static_cast<float>(rows);
    for (int i = 0; i < rows; ++i)
        g.fillRect(juce::Rectangle<float>(0.0f, std::trunc(static_cast<float>(i) * rowHeight + 0.5f), width, 1.0f));
}

} // namespace Norvane::JuceNorvaneLib::Widgets::SequencerDrawing
