// The four-band equaliser's drawing: grid and labels, frame, curve, gradient fill and markers.

#include "Widgets/Screens/DeprecatedParamEQ.h"

#include "Graphics/NDrawable.h"
#include "LookAndFeel/NLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

// Draws from the same Plot the curve and markers use, so the lines stay aligned with them. Labels
// sit in the margins: frequencies in the bottom 8 pixels, decibels left of the plot.
void DeprecatedParamEQ::PaintGrid(juce::Graphics& g) const
{
    const ParamEQResponse::Plot plot = GetPlot();
    const auto left = static_cast<int>(plot.left);
    const int h = getHeight();
    // Keeps the widget's red, green and blue but sets alpha to 0x80, so grid lines are half
    // transparent whatever the alpha of the configured colour.
    const juce::Colour grid((mOptions.colour.getARGB() & 0x00ffffffu) | 0x80000000u);
    const juce::Font font(8.0f);
    g.setFont(font);
    const int box = left - 2;
    const auto label = [&](const std::string& text, int x, int width) {
        g.setColour(mOptions.colour);
        g.drawText(text, x, h - 8, width, 8, juce::Justification::centred, false);
    };
    label(ParamEQResponse::FormatGridValue(mOptions.minHz) + "Hz", left - box / 2, box);
    const double ratio = plot.ratio;
    // With freqLines at 0 the loop does not run, so nothing is divided by it and the upper end
    // gets no label.
    for (int u = 1; u <= mOptions.freqLines; ++u)
    {
        // Equal steps in the exponent give equal distances on a logarithmic axis. With a ratio of
        // 1666 and 11 lines, the first step is about 1.96, or 23.6 Hz from a start of 12 Hz, one
        // eleventh of the usable width from the left.
        const double step = std::pow(ratio, double(u) / mOptions.freqLines);
        const auto x = static_cast<int>(std::floor(std::log(step) * plot.UsableWidth() / std::log(ratio) + plot.left));
        if (u < mOptions.freqLines)
        {
            g.setColour(grid);
            g.fillRect(x, static_cast<int>(plot.top), 1, h - static_cast<int>(plot.bottom) - static_cast<int>(plot.top));
            label(ParamEQResponse::FormatGridValue(mOptions.minHz * step), x - 3 - box / 2, box);
        }
        else
            label(ParamEQResponse::FormatGridValue(mOptions.maxHz), x - box / 2 - 12,
                  static_cast<int>(plot.right) + box);
    }
    // The list is indexed from 0 while v runs from -dbLines to dbLines, hence the offset below:
    // with 2 lines, v = -2 reads entry 0 and v = 2 reads entry 4.
    const std::vector<int> ys = plot.DbLineYs(mOptions.dbLines);
    const float xmax = plot.XForHz(plot.maxHz);
    for (int v = -mOptions.dbLines; v <= mOptions.dbLines; ++v)
    {
        const int y = ys[static_cast<std::size_t>(v + mOptions.dbLines)];
        // The two outermost levels get a label but no line, because the frame drawn at the end
        // covers those edges.
        if (v > -mOptions.dbLines && v < mOptions.dbLines)
        {
            g.setColour(v == 0 ? mOptions.colour : grid);
            g.fillRect(static_cast<float>(left), static_cast<float>(y), xmax - 1.0f - static_cast<float>(left), 1.0f);
        }
        g.setColour(mOptions.colour);
        // The 40 has to equal kMaxGainDb, which scales the plot. With 2 lines the labels are -40,
        // -20, 0, 20 and 40.
        g.drawText(ParamEQResponse::FormatGridValue(40.0 * v / mOptions.dbLines) + " db", 0, y - 4, left - 4, 8,
                   juce::Justification::centred, false);
    }
    g.setColour(mOptions.colour);
    g.drawRoundedRectangle(plot.left, plot.top, xmax - 0.5f - plot.left - 1.0f, plot.UsableHeight() - 1.0f, 4.0f,
                           2.0f);
}

void DeprecatedParamEQ::PaintMarkers(juce::Graphics& g) const
{
    const juce::Image pin = GetImage("pin-image");
    const int size = mOptions.pointSize;
    g.setColour(mOptions.colour);
    g.setFont(juce::Font(10.0f));
    for (int b = 0; b < kBands; ++b)
    {
        // A band that is off shows no marker, which matches HitTest: it cannot be picked either.
        if (!mBands[static_cast<std::size_t>(b)].on)
            continue;
        const juce::Point<int> c = MarkerCentre(b);
        if (pin.isValid() && mReferenceHeight > 0)
        {
            // The side of a square, taken from the pin's height alone, so a pin that is not square
            // is stretched to fit. HitTest uses half this length as its radius.
            const int l = getHeight() * pin.getHeight() / mReferenceHeight;
            g.drawImage(pin, c.x - l / 2, c.y - l / 2, l, l, 0, 0, pin.getWidth(), pin.getHeight());
            continue;
        }
        g.fillEllipse(static_cast<float>(c.x) - static_cast<float>(size) / 2.0f,
                      static_cast<float>(c.y) - static_cast<float>(size) / 2.0f, static_cast<float>(size),
                      static_cast<float>(size));
        g.drawText(std::to_string(b + 1), c.x - size / 2, c.y + size / 2 + 2, size, 10, juce::Justification::centred,
                   true);
    }
}

void DeprecatedParamEQ::PaintBackground(juce::Graphics& g)
{
    if (getWidth() <= 1 || getHeight() <= 1)
        return;
    // Line widths follow the height: a widget loaded at 100 and now 200 high draws a 6 pixel line.
    // Before loading has set the reference, the scale is 1.
    const float s = mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
    if (mOptions.drawGrid)
        PaintGrid(g);
    g.setColour(mOptions.colour);
    if (mOptions.drawGlow)
        LookAndFeel::NLookAndFeel::GetInstance().StrokePathWithGlow(g, mLine, mOptions.colour, 3.0f * s, 30.0f * s);
    else
        g.strokePath(mLine, juce::PathStrokeType(3.0f * s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    const juce::Colour fill = GetCurrentDrawable().GetForeground().GetColour();
    // Half the foreground's alpha, rounded: 255 becomes 128.
    const auto alpha = static_cast<juce::uint8>(std::min(255, static_cast<int>(std::lround(fill.getAlpha() * 0.5))));
    const auto h = static_cast<float>(getHeight());
    // The fill is strongest at a quarter and three quarters of the height and fully clear in the
    // middle. In a widget 200 high that is y = 50, 150 and 100.
    juce::ColourGradient gradient(fill.withAlpha(alpha), 0.0f, 0.75f * h, fill.withAlpha(alpha), 0.0f, 0.25f * h, false);
    gradient.addColour(0.5, fill.withAlpha(static_cast<juce::uint8>(0)));
    g.setGradientFill(gradient);
    g.fillPath(mFill);
    // Markers come last so that the curve and its fill do not cover them.
    PaintMarkers(g);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
