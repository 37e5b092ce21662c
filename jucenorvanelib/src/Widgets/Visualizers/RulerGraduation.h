#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// The graduation the rulers share: candidate tick spacings, the choice of a tick and a label step
// for a scale, the text of a value, and the drawing of ticks hanging from the top edge.
struct RulerTick
{
    int mX = 0;
    bool mLabelled = false;
    std::string mText;
};

const std::vector<float>& DefaultGraduationSteps();

// The first step s with 2 × pixelsPerUnit × s wider than the label, and the step after it (or s
// when it is the last); (1, 1) when none fits.
std::pair<float, float> ChooseGraduationSteps(const std::vector<float>& steps, float pixelsPerUnit, int labelWidth);

// A whole number without decimals, a multiple of a quarter with two, anything else with three.
std::string GraduationText(float value);

// Labelled ticks are band / 4 long with their text beneath, the others 0.6 of that.
void DrawGraduation(juce::Graphics& g, const std::vector<RulerTick>& ticks, int labelWidth, int band,
                    juce::Colour text, juce::Colour line);

} // namespace Norvane::JuceNorvaneLib::Widgets
