#pragma once

// Named easing curves shared by every animated widget: the "easing" attribute of a GUI description
// names one, the animation puts its normalised time through it.
//
// Thread: pure functions, callable from any thread.

#include <array>
#include <string_view>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

// The curve names in index order; the index is what ApplyEasing takes.
inline constexpr std::array<std::string_view, 31> kEasingNames{
    "Linear",         "InQuad",           "OutQuad",           "InOutQuad",          "InCubic",
    "OutCubic",       "InOutCubic",       "InQuart",           "OutQuart",           "InOutQuart",
    "InQuint",        "OutQuint",         "InOutQuint",        "SineEaseIn",         "SineEaseOut",
    "SineEaseInOut",  "CircularEaseIn",   "CircularEaseOut",   "CircularEaseInOut",  "ExponentialEaseIn",
    "ExponentialEaseOut", "ExponentialEaseInOut", "ElasticEaseIn", "ElasticEaseOut", "ElasticEaseInOut",
    "BackEaseIn",     "BackEaseOut",      "BackEaseInOut",     "BounceEaseIn",       "BounceEaseOut",
    "BounceEaseInOut"};

// The index of the name (exact, case-sensitive); 0 ("Linear") for any other text, the empty one
// included.
int GetEasingType(std::string_view name);

// t put through the curve, in single precision; t is not clamped. An index outside 1..30 returns t.
float ApplyEasing(int easing, float t);

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
