#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <array>
#include <cstdint>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

struct CablePoint;

// The drawing of one cable: a polyline through its points stroked in passes of narrowing width,
// from a translucent dark rim to a light core (a shade table made from the cable colour). It never
// takes the mouse, so the jacks below it stay reachable; its bounds follow the drawn points with a
// 10-pixel margin, and only the area the old and the new line cover is repainted.
//
// Thread: the message thread only.
class CableStyle : public DeclarativeUI::SmartComponent
{
public:
    static constexpr int kPointCount = 40;

    explicit CableStyle(const std::string& name);

    void SetColour(std::uint32_t argb);
    std::uint32_t GetColour() const { return mColour; }
    // The stroke thickness; the bounds stay as they are.
    void SetWidth(int width) override { mThickness = width; }
    int GetThickness() const { return mThickness; }
    std::uint32_t GetShade(int i) const { return mShade[static_cast<std::size_t>(i)]; }
    const std::array<juce::Point<int>, kPointCount>& GetDrawnPoints() const { return mDrawnPoints; }
    const juce::Path& GetPath() const { return mPath; }

    // The points' summed deviation from the drawn ones, stopping once it reaches the limit.
    int Deviation(const std::vector<CablePoint>& points, int limit) const;
    void UpdatePath(const std::vector<CablePoint>& points);

    void PaintBackground(juce::Graphics& g) override;
    bool hitTest(int, int) override { return false; }

private:
    juce::Rectangle<int> CoveredArea() const;

    std::array<std::uint32_t, 256> mShade{};
    std::uint32_t mColour = 0;
    int mThickness = 5;
    std::array<juce::Point<int>, kPointCount> mDrawnPoints{};
    juce::Path mPath;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
