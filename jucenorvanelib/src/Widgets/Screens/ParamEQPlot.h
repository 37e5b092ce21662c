#pragma once

#include <functional>
#include <vector>

namespace juce {
class Path;
}

namespace Norvane::JuceNorvaneLib::Widgets::ParamEQResponse {

// Where a parametric equaliser editor draws: the plot inside the widget's margins, a logarithmic
// frequency axis from minHz over ratio (the integer quotient of its ends) and a gain range of
// +/- maxGainDb. Both editors place their curve, grid and band markers through it.
struct Plot
{
    float width = 0.0f;
    float height = 0.0f;
    float left = 0.0f;
    float top = 1.0f;
    float right = 1.0f;
    float bottom = 0.0f;
    double minHz = 12.0;
    double maxHz = 20000.0;
    int ratio = 1666;
    float maxGainDb = 30.0f;

    float UsableWidth() const { return width - left - right; }
    float UsableHeight() const { return height - top - bottom; }
    // The x of a frequency, whole pixels.
    float XForHz(double hz) const;
    double HzForX(double x) const;
    // The y of a displayed gain, clamped to the plot.
    float YForDb(double db) const;
    // The y of the dB grid lines from -lines to +lines, a step of maxGainDb / lines apart.
    std::vector<int> DbLineYs(int lines) const;
};

// The editor's curve: one point per column from left + 1 to the axis end, the displayed gain of
// db(hz), smoothed over five columns when shaped (a flat curve stays exactly flat); then the line
// and the area between it and the plot's middle.
struct Curve
{
    std::vector<float> xs;
    std::vector<float> ys;
};
Curve SampleCurve(const Plot& plot, const std::function<double(double)>& dbOfHz, bool shaped);
// The line from the response at the axis start through the points, and the area under it down to
// the plot's middle.
void CurvePaths(const Plot& plot, double startDb, const Curve& curve, juce::Path& line, juce::Path& area);

} // namespace Norvane::JuceNorvaneLib::Widgets::ParamEQResponse
