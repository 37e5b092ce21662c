/*
 * Supplies the lookups between style names and numbers, and the conversion of design rectangles to
 * pixels.
 */
#include "Widgets/Tutorials/TutorialModel.h"
#include "TutorialNames.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets::Tutorials {

const std::vector<std::string>& TextStyleNames()
{
    static const std::vector<std::string> names(TutorialTextStyles.begin(), TutorialTextStyles.end());
    return names;
}

int FindTextStyle(std::string_view name)
{
    // The lookup is exact, so a name that differs in case or spacing gives -1, which callers must
    // test before using the number as a style.
    const auto& numbers = TutorialTextStyleNumbers();
    const auto it = numbers.find(std::string(name));
    return it == numbers.end() ? -1 : it->second;
}

namespace {

int ClampedEdge(double value)
{
    // Both int limits are exact in a double but not in a float, so the clamp is done in double;
    // casting a value beyond them would be undefined.
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(value, low, high));
}

} // namespace

// Edges are rounded, not sizes. With {3, 5, 10, 7} at 1.5 the edges 4.5, 7.5, 19.5 and 18 become
// 4, 7, 20 and 18, giving {4, 7, 16, 11}; a rounded width of 15 from 4 would stop at 19 and cut
// the right edge.
juce::Rectangle<int> ScaleDesignBounds(const juce::Rectangle<int>& design, float scale)
{
    const float x = static_cast<float>(design.getX()) * scale;
    const float y = static_cast<float>(design.getY()) * scale;
    const float w = static_cast<float>(design.getWidth()) * scale;
    const float h = static_cast<float>(design.getHeight()) * scale;
    const int left = ClampedEdge(std::floor(x));
    const int top = ClampedEdge(std::floor(y));
    const int right = ClampedEdge(std::ceil(x + w));
    const int bottom = ClampedEdge(std::ceil(y + h));
    // Differences of clamped edges may still overflow an int: take them in 64 bits first.
    const auto width = static_cast<int>(std::min<long long>(static_cast<long long>(right) - left,
                                                            std::numeric_limits<int>::max()));
    const auto height = static_cast<int>(std::min<long long>(static_cast<long long>(bottom) - top,
                                                             std::numeric_limits<int>::max()));
    return {left, top, width, height};
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Tutorials
