#pragma once

// Where a picture of drawn text holds ink, for the tests that judge a number or a word drawn once:
// the columns with a pixel far from the ground's colour, and the runs those columns make (the
// glyphs of one word stand a pixel or two apart; the same text drawn twice, side by side, makes two).

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <vector>

namespace TestSupport {

// The columns, left to right, that hold a pixel whose channels differ from the ground's by more
// than 150 in all.
inline std::vector<int> InkedColumns(const juce::Image& shot, juce::Colour ground)
{
    std::vector<int> inked;
    for (int x = 0; x < shot.getWidth(); ++x)
        for (int y = 0; y < shot.getHeight(); ++y)
        {
            const juce::Colour c = shot.getPixelAt(x, y);
            if (std::abs(c.getRed() - ground.getRed()) + std::abs(c.getGreen() - ground.getGreen())
                    + std::abs(c.getBlue() - ground.getBlue())
                > 150)
            {
                inked.push_back(x);
                break;
            }
        }
    return inked;
}

// The runs of inked columns, a gap of more than four columns apart; 0 with no ink.
inline int InkRuns(const std::vector<int>& inked)
{
    int runs = inked.empty() ? 0 : 1;
    for (std::size_t i = 1; i < inked.size(); ++i)
        runs += inked[i] - inked[i - 1] > 4 ? 1 : 0;
    return runs;
}

} // namespace TestSupport
