#pragma once

#include <cstdint>
#include <vector>

// The arithmetic of the curve views and the curve editor, apart from drawing so that it can be
// checked against a reference computation: point indices, the quantized lookup, the ageing trail
// of a tracked position and its gradient stops, and the editor's range tools.
//
// Curve values lie in -1..+1; a normalised abscissa xn in -1..+1 maps to point index
// trunc(roundf((xn + 1) * halfSpan)), halfSpan = (N - 1) / 2.
namespace Norvane::JuceNorvaneLib::Widgets::CurveMaths {

constexpr int kMaxAge = 100;

int PointIndex(float xn, float halfSpan);
// The point whose value is shown at index i with `steps` display steps (0: none).
int QuantizedIndex(int i, int steps);
// The step count of the quantization list's discrete index (1..7), 0 otherwise.
int QuantizationSteps(int discreteIndex);

// 255 at age 0, falling by 2.55 per update to 0 at 100 (rounded half to even).
int TrailAlpha(int age);

struct Tracking
{
    int mDirection = 0;
    int mIndex = 0;
};
// One update of the tracked position f: every age grows by one (at most 100), then the points the
// position passed since lastIndex are fresh again. |f| <= 50 is no motion, above 50 forwards,
// below -50 backwards (the position then f -/+ 100). An index outside the curve is clamped to it.
Tracking AgeTrail(std::vector<int>& ages, int lastIndex, float f, float halfSpan);

struct Stop
{
    float mPosition = 0.0f;
    int mAlpha = 255;
    bool operator==(const Stop&) const = default;
};
// The stops of the trail's horizontal gradient, in order, after an update in `direction`: a jump
// between fresh and old points gets a stop on each side, a gradual fade one stop per 11 points.
std::vector<Stop> TrailStops(const std::vector<int>& ages, int direction);

// The editor's range tools over points i0..i1 of buffer (which holds N values).
void Line(std::vector<float>& buffer, int i0, int i1, float x0, float y0, float x1, float y1, float halfSpan);
void Exponential(std::vector<float>& buffer, int i0, int i1, float height, float curvature);
void Sine(std::vector<float>& buffer, int i0, int i1, float height);
void Square(std::vector<float>& buffer, int i0, int i1, float height);
// Adds the noise offsets to the curve's values into buffer; the state carries on between calls.
void Noise(std::vector<float>& buffer, const std::vector<float>& curve, int i0, int i1, float height,
           std::int32_t& state);
std::int32_t NextNoise(std::int32_t state);
// The pencil's straight segment between two mouse points (normalised), into the curve.
void Pencil(std::vector<float>& curve, float xa, float ya, float xb, float yb, float halfSpan);
// The curvature a drag height yn gives the last exponential segment.
float CurvatureFor(float yn);

// ---- breakpoint curves (the basic and velocity curve editors) ----
struct Pixel
{
    int mX = 0;
    int mY = 0;
    bool operator==(const Pixel&) const = default;
};
struct Segment
{
    Pixel mStart;
    Pixel mEnd;
    bool operator==(const Segment&) const = default;
};
// The gap drawn at both ends of each segment: gapSize pixels at the reference height, scaled to
// the current height and truncated (0 without a reference height).
float GapLength(int gapSize, int height, int referenceHeight);
// The segments between neighbouring centres, each shortened by gap at both ends along its own
// direction; two points on one pixel give no segment. A segment shorter than twice the gap comes
// out with crossed ends.
std::vector<Segment> GappedSegments(const std::vector<Pixel>& centres, float gap);
// A centre's coordinate as the velocity parameters store it: a multiple of 1/127, x growing to the
// right and y upwards (a centre at the top is 1).
float VelocityX(int x, int width);
float VelocityY(int y, int height);
// Where a played velocity's marker stands: its column (half a point size a free at both edges)
// and the height of the curve there, from the segment that holds the column (the last one past
// the inner points), extrapolated along it outside the points.
int VelocityMarkerX(float velocity, int width, int pointSize);
float VelocityMarkerY(const std::vector<Pixel>& centres, int column);

} // namespace Norvane::JuceNorvaneLib::Widgets::CurveMaths
