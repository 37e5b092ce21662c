/*
 * Turns normalised positions into point indices, fades a trail behind a moving position, and fills
 * index ranges with tool shapes. Nothing is kept between calls: the buffers, ages and noise state
 * belong to the caller and are changed in place. A trail update takes two steps, AgeTrail changing
 * the ages and reporting a direction, which TrailStops then needs to walk those ages from the
 * right end. The range tools cut their range to the buffer but still measure from the requested
 * start, so a clipped shape keeps its form.
 */
#include "Widgets/Curves/CurveMaths.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets::CurveMaths {

namespace {

// Indices outside the buffer are never written: a range is cut to the points that exist.
int Last(const std::vector<float>& buffer, int i1)
{
    // An empty buffer gives -1, so loops starting at 0 or later do not run.
    return std::min(i1, static_cast<int>(buffer.size()) - 1);
}

// A gradient stop added as the toolkit adds one: at 0 it recolours the first stop, elsewhere it
// goes after every stop at the same or a lower position.
void AddStop(std::vector<Stop>& stops, float position, int alpha)
{
    if (position <= 0.0f)
    {
        stops.front().mAlpha = alpha;
        return;
    }
    // Looking for a strictly greater position puts a new stop behind equal ones, so stops at one
    // position keep the order in which they were added.
    auto at = std::find_if(stops.begin(), stops.end(), [&](const Stop& s) { return s.mPosition > position; });
    stops.insert(at, Stop{position, alpha});
}

} // namespace

int PointIndex(float xn, float halfSpan)
{
    // With five points halfSpan is 2, so -1, 0 and 1 give 0, 2 and 4. The result is not clamped;
    // callers cut it to the curve.
    return static_cast<int>(std::roundf((xn + 1.0f) * halfSpan));
}

int QuantizedIndex(int i, int steps)
{
    // 16 steps give g = 3, so indices 9, 10 and 11 all return 9. The counts from QuantizationSteps
    // divide 48 evenly; a count above 48 would make the integer divisor 0.
    const float g = steps != 0 ? 48.0f / static_cast<float>(steps) : 1.0f;
    return static_cast<int>(static_cast<float>(i / static_cast<int>(g)) * g);
}

int QuantizationSteps(int discreteIndex)
{
    static constexpr int kSteps[] = {16, 12, 8, 6, 4, 3, 2};
    return discreteIndex >= 1 && discreteIndex <= 7 ? kSteps[discreteIndex - 1] : 0;
}

int TrailAlpha(int age)
{
    // Age 20 gives level 0.8 and alpha 204.
    const float level = 1.0f - 0.01f * static_cast<float>(age);
    if (level >= 1.0f)
        return 255;
    if (level <= 0.0f)
        return 0;
    return static_cast<int>(std::nearbyint(level * 255.0f));
}

Tracking AgeTrail(std::vector<int>& ages, int lastIndex, float f, float halfSpan)
{
    const int n = static_cast<int>(ages.size());
    // Ageing comes before clearing, so points passed in this update end at 0 and not at 1. The cap
    // is the age at which TrailAlpha reaches 0.
    for (int& age : ages)
        age = std::min(age + 1, kMaxAge);
    Tracking t;
    float p = f;
    // The direction travels as an offset of 100 on the position: 100.2 is 0.2 moving forwards,
    // -99.5 is 0.5 moving backwards.
    if (f > 50.0f)
    {
        t.mDirection = 1;
        p = f - 100.0f;
    }
    else if (f < -50.0f)
    {
        t.mDirection = -1;
        p = f + 100.0f;
    }
    t.mIndex = n == 0 ? 0 : std::clamp(static_cast<int>(std::roundf((p + 1.0f) * halfSpan)), 0, n - 1);
    if (n == 0)
        return t;
    const int a = std::clamp(lastIndex, 0, n - 1), b = t.mIndex;
    const auto clear = [&](int from, int to) {
        for (int i = from; i <= to; ++i)
            ages[static_cast<std::size_t>(i)] = 0;
    };
    if (t.mDirection == 0)
        clear(0, n - 1);
    else if (a == b)
        clear(b, b);
    else if (a < b && t.mDirection > 0)
        clear(a, b);
    else if (a < b)
    {
        // Going backwards to a higher index means passing the left edge: from 2 to 8 of 10 points,
        // this clears 0 and 1, then 8 and 9.
        clear(0, a - 1);
        clear(b, n - 1);
    }
    else if (t.mDirection < 0)
        clear(b, a);
    else
    {
        // The forward wrap passes the right edge: from 8 to 2 of 10 points, it clears 8 and 9,
        // then 0 and 1.
        clear(a, n - 1);
        clear(0, b - 1);
    }
    return t;
}

std::vector<Stop> TrailStops(const std::vector<int>& ages, int direction)
{
    const int n = static_cast<int>(ages.size());
    if (direction == 0 || n == 0)
        return {{0.0f, 255}, {1.0f, 255}};
    std::vector<Stop> stops = {{0.0f, TrailAlpha(ages.front())}, {1.0f, TrailAlpha(ages.back())}};
    bool descending = false;
    int count = 0;
    const auto age = [&](int i) { return ages[static_cast<std::size_t>(i)]; };
    const auto at = [&](int i) { return static_cast<float>(i) / static_cast<float>(n); };
    for (int k = 0; k + 1 < n; ++k)
    {
        // The walk follows the motion, so ages fall towards the position and jump up just past it.
        // Ages 3, 2, 1, 0, 100 with direction 1 give alpha 247 at 0, 255 at 0.6, and 0 at 0.8 and
        // 1.
        const int p = direction > 0 ? k : n - 1 - k;
        const int q = direction > 0 ? k + 1 : n - 2 - k;
        if (!descending && age(q) < age(p))
        {
            AddStop(stops, at(p), TrailAlpha(age(p)));
            count = 0;
            descending = true;
        }
        else if (descending && count >= 11 && age(q) < age(p))
        {
            AddStop(stops, at(p), TrailAlpha(age(q)));
            count = 0;
        }
        if (age(q) > age(p))
        {
            // Two stops one point apart keep the edge sharp; with only one, the jump would blend
            // into the fade beside it.
            AddStop(stops, at(p), TrailAlpha(age(p)));
            AddStop(stops, at(q), TrailAlpha(age(q)));
            count = 0;
            descending = false;
        }
        ++count;
    }
    return stops;
}

void Line(std::vector<float>& buffer, int i0, int i1, float x0, float y0, float x1, float y1, float halfSpan)
{
    if (x0 == x1 || i1 < i0 || halfSpan <= 0.0f)
        return;
    // The divisor is the distance between the ends in points, so the slope is the change per
    // index: -1 to 1 over five points gives 0.5.
    const float slope = (y1 - y0) / (halfSpan * (x1 - x0));
    for (int i = std::max(0, i0); i <= Last(buffer, i1); ++i)
        buffer[static_cast<std::size_t>(i)] = y0 + static_cast<float>(i - i0) * slope;
}

void Exponential(std::vector<float>& buffer, int i0, int i1, float height, float curvature)
{
    if (i1 < i0)
        return;
    // A range of one point has no span: that point stays at 0 instead of 0 / 0.
    const float n = static_cast<float>(std::max(1, i1 - i0));
    // Dividing by scale brings the last point to height whatever the curvature. Curvature 0 makes
    // scale 0, and the range is then filled with 0.
    const float scale = 1.0f - std::exp(-curvature);
    for (int i = std::max(0, i0); i <= Last(buffer, i1); ++i)
        buffer[static_cast<std::size_t>(i)] =
            scale == 0.0f ? 0.0f : height * (1.0f - std::exp(-curvature * static_cast<float>(i - i0) / n)) / scale;
}

void Sine(std::vector<float>& buffer, int i0, int i1, float height)
{
    if (i1 < i0)
        return;
    // One full period spans the range, so both ends lie at 0.
    const float w = i1 > i0 ? 6.2831855f / static_cast<float>(i1 - i0) : 0.0f;
    for (int i = std::max(0, i0); i <= Last(buffer, i1); ++i)
        buffer[static_cast<std::size_t>(i)] = std::sin(static_cast<float>(i - i0) * w) * height;
}

void Square(std::vector<float>& buffer, int i0, int i1, float height)
{
    if (i1 < i0)
        return;
    // For range 0..4 the middle is 2: points 0 and 1 get -height, 2 to 4 get height. A single
    // point gets height.
    const float middle = static_cast<float>(i0) + static_cast<float>(i1 - i0) * 0.5f;
    for (int i = std::max(0, i0); i <= Last(buffer, i1); ++i)
        buffer[static_cast<std::size_t>(i)] = static_cast<float>(i) < middle ? -height : height;
}

std::int32_t NextNoise(std::int32_t state)
{
    // Unsigned arithmetic wraps on overflow, where a signed product would be undefined.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(state) * 196314165u + 907633515u);
}

void Noise(std::vector<float>& buffer, const std::vector<float>& curve, int i0, int i1, float height,
           std::int32_t& state)
{
    if (i1 < i0)
        return;
    // The state spans about -2.1e9 to 2.1e9, so an offset stays within about 0.215 times height.
    // The sum is not clamped.
    const float a = height * 1e-10f;
    for (int i = std::max(0, i0); i <= std::min(Last(buffer, i1), static_cast<int>(curve.size()) - 1); ++i)
    {
        buffer[static_cast<std::size_t>(i)] = static_cast<float>(state) * a + curve[static_cast<std::size_t>(i)];
        state = NextNoise(state);
    }
}

void Pencil(std::vector<float>& curve, float xa, float ya, float xb, float yb, float halfSpan)
{
    if (xa == xb || halfSpan <= 0.0f)
        return;
    // A leftward drag is turned round, each height staying with its abscissa, because the loop
    // below only counts upwards.
    if (xb < xa)
    {
        std::swap(xa, xb);
        std::swap(ya, yb);
    }
    const int i = PointIndex(xa, halfSpan), j = PointIndex(xb, halfSpan);
    const float g = (yb - ya) / (halfSpan * (xb - xa));
    for (int k = 0; k <= j - i; ++k)
        if (i + k >= 0 && i + k < static_cast<int>(curve.size()))
            curve[static_cast<std::size_t>(i + k)] = ya + static_cast<float>(k) * g;
}

float CurvatureFor(float yn)
{
    // Heights -1, 0 and 1 give 0.001, 12.5 and 25. The floor keeps Exponential away from a zero
    // scale.
    const float c = 12.5f * yn + 12.5f;
    return c > 0.0f ? c : 0.001f;
}

float GapLength(int gapSize, int height, int referenceHeight)
{
    if (referenceHeight <= 0 || gapSize <= 0)
        return 0.0f;
    // A gap of 5 at height 50 with reference 100 is 2.5, truncated to 2.
    return static_cast<float>(
        static_cast<int>(static_cast<float>(gapSize * height) / static_cast<float>(referenceHeight)));
}

std::vector<Segment> GappedSegments(const std::vector<Pixel>& centres, float gap)
{
    std::vector<Segment> segments;
    for (std::size_t i = 0; i + 1 < centres.size(); ++i)
    {
        const Pixel a = centres[i], b = centres[i + 1];
        const float dx = static_cast<float>(b.mX - a.mX), dy = static_cast<float>(b.mY - a.mY);
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length == 0.0f)
            continue;
        // From (0,0) to (30,40) with gap 5 the length is 50 and the offset (3,4), giving (3,4) to
        // (27,36).
        const float ux = dx * gap / length, uy = dy * gap / length;
        segments.push_back({{static_cast<int>(static_cast<float>(a.mX) + ux), static_cast<int>(static_cast<float>(a.mY) + uy)},
                            {static_cast<int>(static_cast<float>(b.mX) - ux), static_cast<int>(static_cast<float>(b.mY) - uy)}});
    }
    return segments;
}

float VelocityX(int x, int width)
{
    if (width <= 0)
        return 0.0f;
    // Column 100 of 200 is 63.5 steps, rounded to 64. The clamp holds centres outside the view at
    // 0 or 1.
    const float steps = std::roundf(static_cast<float>(x) * 127.0f / static_cast<float>(width));
    return std::clamp(steps * (1.0f / 127.0f), 0.0f, 1.0f);
}

float VelocityY(int y, int height)
{
    if (height <= 0)
        return 0.0f;
    const float steps = std::roundf(127.0f - static_cast<float>(y) * 127.0f / static_cast<float>(height));
    return std::clamp(steps * (1.0f / 127.0f), 0.0f, 1.0f);
}

int VelocityMarkerX(float velocity, int width, int pointSize)
{
    // With width 210 and point size 10, velocities 0 and 1 give columns 5 and 205.
    return static_cast<int>(static_cast<float>(width - pointSize) * velocity + static_cast<float>(pointSize / 2));
}

float VelocityMarkerY(const std::vector<Pixel>& centres, int column)
{
    const int count = static_cast<int>(centres.size());
    if (count < 2)
        return count == 1 ? static_cast<float>(centres.front().mY) : 0.0f;
    // Centres must be ordered by x. For (0,100), (50,50), (100,0) and column 75 no inner point
    // lies beyond the column, so the last segment applies and gives 25.
    int end = count - 1;
    for (int j = 1; j <= count - 2; ++j)
        if (centres[static_cast<std::size_t>(j)].mX > column)
        {
            end = j;
            break;
        }
    const Pixel a = centres[static_cast<std::size_t>(end - 1)], b = centres[static_cast<std::size_t>(end)];
    // A vertical segment has no slope to divide by, so its first point decides.
    if (b.mX == a.mX)
        return static_cast<float>(a.mY);
    return static_cast<float>(a.mY)
           + static_cast<float>(b.mY - a.mY) * static_cast<float>(column - a.mX) / static_cast<float>(b.mX - a.mX);
}

} // namespace Norvane::JuceNorvaneLib::Widgets::CurveMaths
