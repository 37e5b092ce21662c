/*
 * Converts between pixels and the frequency and gain axes, and builds the response curve with
 * those conversions. SampleCurve walks the pixel columns through HzForX, asks the callback for
 * decibels and maps them with YForDb; CurvePaths then turns the samples into the line and the
 * filled area. Nothing is kept between calls.
 */
#include "Widgets/Screens/ParamEQPlot.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets::ParamEQResponse {

float Plot::XForHz(double hz) const
{
    // The integer ratio ends the axis slightly short of maxHz: with 600 usable pixels and the
    // default ends, x = 600 stands for 12 * 1666 = 19992 Hz.
    return static_cast<float>(std::floor(std::log(hz / minHz) * UsableWidth() / std::log(double(ratio)) + left));
}

double Plot::HzForX(double x) const
{
    if (UsableWidth() <= 0.0f)
        return minHz;
    return minHz * std::pow(double(ratio), (x - left) / UsableWidth());
}

float Plot::YForDb(double db) const
{
    const double uh = UsableHeight();
    const double y = height - bottom - (maxGainDb + db) * uh / (2.0 * maxGainDb);
    return static_cast<float>(std::min(std::max(y, double(top)), top + uh));
}

std::vector<int> Plot::DbLineYs(int lines) const
{
    // Whole-number division: 4 lines give a step of 7 and reach 28 dB, not 30. A count of 0 would
    // divide by zero.
    const int step = static_cast<int>(maxGainDb) / lines;
    const double uh = UsableHeight();
    std::vector<int> ys;
    for (int v = -lines; v <= lines; ++v)
        ys.push_back(static_cast<int>(
            std::floor(height - bottom - (maxGainDb + static_cast<double>(step * v)) * uh / (2.0 * maxGainDb)) + 0.5));
    return ys;
}

Curve SampleCurve(const Plot& plot, const std::function<double(double)>& dbOfHz, bool shaped)
{
    Curve curve;
    const float xmax = plot.XForHz(plot.maxHz);
    for (float x = plot.left + 1.0f; x < xmax - 0.5f; x += 1.0f)
    {
        curve.xs.push_back(x);
        curve.ys.push_back(plot.YForDb(dbOfHz(plot.HzForX(x))));
    }
    if (!shaped)
        return curve;
    // The averages read this copy, so a smoothed column does not feed into its neighbours.
    const std::vector<float> raw = curve.ys;
    const int count = static_cast<int>(raw.size());
    for (int i = 0; i < count; ++i)
    {
        // The window narrows towards both ends to stay centred: 1 column, then 3, then 5.
        const int w = std::min({2, i, count - 1 - i});
        float sum = 0.0f;
        for (int j = i - w; j <= i + w; ++j)
            sum += raw[static_cast<std::size_t>(j)];
        curve.ys[static_cast<std::size_t>(i)] = sum / static_cast<float>(2 * w + 1);
    }
    return curve;
}

void CurvePaths(const Plot& plot, double startDb, const Curve& curve, juce::Path& line, juce::Path& area)
{
    line.clear();
    area.clear();
    const float uh = plot.UsableHeight();
    line.startNewSubPath(plot.left, plot.YForDb(startDb));
    area.startNewSubPath(0.0f, uh / 2.0f);
    if (!curve.ys.empty())
        area.lineTo(0.0f, curve.ys.front());
    for (std::size_t i = 0; i < curve.xs.size(); ++i)
    {
        line.lineTo(curve.xs[i], curve.ys[i]);
        area.lineTo(curve.xs[i], curve.ys[i]);
    }
    if (!curve.ys.empty())
        area.lineTo(plot.width, curve.ys.back());
    area.lineTo(plot.width, uh / 2.0f);
    area.closeSubPath();
}

} // namespace Norvane::JuceNorvaneLib::Widgets::ParamEQResponse
