#pragma once

#include <string_view>

namespace Norvane::Easing {

// The easing curves of animations, by the names descriptions use for them.
enum EasingType : unsigned
{
    Linear = 0,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    SineEaseIn, SineEaseOut, SineEaseInOut,
    CircularEaseIn, CircularEaseOut, CircularEaseInOut,
    ExponentialEaseIn, ExponentialEaseOut, ExponentialEaseInOut,
    ElasticEaseIn, ElasticEaseOut, ElasticEaseInOut,
    BackEaseIn, BackEaseOut, BackEaseInOut,
    BounceEaseIn, BounceEaseOut, BounceEaseInOut,
};

// The type of an exact name ("OutQuad"); any other text is Linear.
EasingType GetEasingType(std::string_view name);

// The eased progress of p (0 to 1), in single precision; Linear and unknown types give p.
float ApplyEasing(EasingType type, float p);

} // namespace Norvane::Easing
