#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

// The geometry of the tour overlay, kept apart from the component so that it is testable as data.
namespace Norvane::JuceNorvaneLib::Widgets::Tutorials::FocusGeometry {

// The rectangle moved and shrunk so that a 3-pixel outline around it stays inside an overlay of
// width x height; none for an empty rectangle.
std::optional<juce::Rectangle<int>> ApplyMargin(const juce::Rectangle<int>& r, int width, int height);

// Groups of touching or overlapping rectangles, in order: each rectangle joins the first group
// holding one it touches, else starts a new group; groups are never merged afterwards.
std::vector<std::vector<juce::Rectangle<int>>> GroupRectangles(const std::vector<juce::Rectangle<int>>& rectangles);

// The corners of the outer boundary of one group's union, walked clockwise from the bottom-left
// corner of its leftmost rectangle. The walk is bounded (4 corners a rectangle and 4 more): a group
// it cannot close within that (a union with holes, say) gets none, and the caller outlines its
// rectangles one by one instead.
std::optional<std::vector<juce::Point<float>>> TraceOutline(const std::vector<juce::Rectangle<int>>& group);

// One closed sub-path per group (or per rectangle where a trace failed), corners rounded.
juce::Path BuildOutlinePath(const std::vector<juce::Rectangle<int>>& rectangles, float cornerRadius);

} // namespace Norvane::JuceNorvaneLib::Widgets::Tutorials::FocusGeometry
