/*
 * Picks tick and label spacings for a scale, formats values and draws the ticks.
 */
#include "Widgets/Visualizers/RulerGraduation.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace Norvane::JuceNorvaneLib::Widgets {

const std::vector<float>& DefaultGraduationSteps()
{
    static const std::vector<float> steps{0.125f, 0.25f, 0.5f, 1.0f, 5.0f, 10.0f, 20.0f, 100.0f, 500.0f, 1000.0f};
    return steps;
}

std::pair<float, float> ChooseGraduationSteps(const std::vector<float>& steps, float pixelsPerUnit, int labelWidth)
{
    // Steps must be in ascending order for the first fit to be the finest. At 40 pixels per unit
    // and a label width of 50, 0.5 gives 40 and fails, 1 gives 80 and fits, so the result is (1,
    // 5).
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (2.0f * pixelsPerUnit * steps[i] > static_cast<float>(labelWidth))
            return {steps[i], i + 1 < steps.size() ? steps[i + 1] : steps[i]};
    return {1.0f, 1.0f};
}

std::string GraduationText(float v)
{
    std::array<char, 16> text{};
    // Whole numbers are tested first, since 2 is also a multiple of a quarter. 0.75 takes two
    // decimals, 0.125 three.
    const char* format = std::floor(v) == v ? "%.f" : (std::fmod(v, 0.25f) == 0.0f ? "%.2f" : "%.3f");
    std::snprintf(text.data(), text.size(), format, static_cast<double>(v));
    return text.data();
}

void DrawGraduation(juce::Graphics& g, const std::vector<RulerTick>& ticks, int labelWidth, int band,
                    juce::Colour text, juce::Colour line)
{
    // A band of 40 gives labelled ticks of 10, short ones of 6, and a text box at most 30 high.
    const int q = band / 4;
    const int box = std::min(band - q, static_cast<int>(g.getCurrentFont().getHeight() * 1.5f));
    const int shortTick = static_cast<int>(static_cast<float>(q) * 0.6f);
    for (const RulerTick& t : ticks)
    {
        if (t.mLabelled)
        {
            g.setColour(text);
            g.drawFittedText(t.mText, t.mX - labelWidth / 2, q, labelWidth, box, juce::Justification::centred, 1);
        }
        const int length = t.mLabelled ? q : shortTick;
        // A band under 4 has no room for lines; labels are still drawn.
        if (length <= 0)
            continue;
        g.setColour(line);
        g.fillRect(t.mX, 0, 1, length);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
