/*
 * Converts a note curve between its raw block and a Curve, and samples a drawn curve into one
 * float per MIDI note. Read and Write copy the same four fields at the same offsets, so a layout
 * change has to be made in both. NoteTable works apart from them, on pixel centres and tensions
 * handed in by the caller.
 */
#include "Widgets/Curves/NoteCurveData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Norvane::JuceNorvaneLib::Widgets::NoteCurveData {

namespace {

float Finite(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

} // namespace

std::optional<Curve> Read(const std::uint8_t* data, std::size_t size, bool* corrupted)
{
    if (data == nullptr || size != kGuiBlockSize)
        return std::nullopt;
    Curve curve;
    // Offsets follow from 4-byte fields: x at 4, y at 4 + 128 = 132, tensions at 260, ending at
    // 260 + 124 = 384. Bytes stay in the machine's own order.
    std::memcpy(&curve.mCount, data, 4);
    std::memcpy(curve.mX.data(), data + 4, 4 * kMaxPoints);
    std::memcpy(curve.mY.data(), data + 132, 4 * kMaxPoints);
    std::memcpy(curve.mTension.data(), data + 260, 4 * (kMaxPoints - 1));
    // Non-finite floats are replaced below without setting this flag.
    const bool bad = curve.mCount < 2 || curve.mCount > kMaxPoints;
    if (corrupted != nullptr)
        *corrupted = bad;
    curve.mCount = std::clamp(curve.mCount, 2, kMaxPoints);
    for (float& v : curve.mX)
        v = Finite(v);
    for (float& v : curve.mY)
        v = Finite(v);
    for (float& v : curve.mTension)
        v = Finite(v);
    return curve;
}

std::array<std::uint8_t, kGuiBlockSize> Write(const Curve& curve)
{
    std::array<std::uint8_t, kGuiBlockSize> block{};
    std::memcpy(block.data(), &curve.mCount, 4);
    std::memcpy(block.data() + 4, curve.mX.data(), 4 * kMaxPoints);
    std::memcpy(block.data() + 132, curve.mY.data(), 4 * kMaxPoints);
    std::memcpy(block.data() + 260, curve.mTension.data(), 4 * (kMaxPoints - 1));
    return block;
}

std::array<float, kNotes> NoteTable(const std::vector<Point>& centres, const std::vector<float>& tensions, int width,
                                    int height)
{
    std::array<float, kNotes> table{};
    if (centres.size() < 2 || height <= 0)
        return table;
    const float step = static_cast<float>(width) / 127.0f;
    const float h = static_cast<float>(height);
    std::size_t start = 0;
    for (int n = 0; n < kNotes; ++n)
    {
        const float xn = static_cast<float>(static_cast<int>(static_cast<float>(n) * step));
        if (xn < centres.front().mX)
        {
            table[static_cast<std::size_t>(n)] = 1.0f;
            continue;
        }
        if (xn >= centres.back().mX)
        {
            table[static_cast<std::size_t>(n)] = 1.0f;
            break;
        }
        // xn never decreases, so the search goes on from the last segment. Stopping at size - 2
        // keeps start + 1 valid, and <= steps past points that share a column.
        while (start + 2 < centres.size() && centres[start + 1].mX <= xn)
            ++start;
        const Point& a = centres[start];
        const Point& b = centres[start + 1];
        const float dx = b.mX - a.mX, dy = b.mY - a.mY;
        const float t = start < tensions.size() ? tensions[start] : 0.0f;
        float y = b.mY;
        if (dx > 0.0f)
        {
            const float u = (xn - a.mX) / dx;
            // The expm1 ratio runs from 0 to 1; t = 0 would make it 0 / 0, hence the straight
            // line. Halfway along, t = 2 gives 0.27 and t = -2 gives 0.73.
            y = t == 0.0f ? a.mY + dy * u : a.mY + dy * std::expm1(t * u) / std::expm1(t);
        }
        const float entry = 1.0f - y / h;
        table[static_cast<std::size_t>(n)] = std::isfinite(entry) ? entry : 0.0f;
    }
    return table;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::NoteCurveData
