#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The note curve's two data blocks: the 384-byte curve kept in presets (point count, 32 x, 32 y
// normalised with y growing downwards, 31 segment tensions from -t to +t) and the 512-byte table
// of 128 floats (the curve's height at each MIDI note, 0 bottom .. 1 top) the engine reads.
namespace Norvane::JuceNorvaneLib::Widgets::NoteCurveData {

constexpr std::size_t kGuiBlockSize = 384;
constexpr std::size_t kTableSize = 512;
constexpr int kMaxPoints = 32;
constexpr int kNotes = 128;

struct Curve
{
    std::int32_t mCount = 2;
    std::array<float, kMaxPoints> mX{};
    std::array<float, kMaxPoints> mY{};
    std::array<float, kMaxPoints - 1> mTension{};
};

// The curve of a block of exactly 384 bytes (none for any other size); a count outside 2..32 is
// clamped and reported through corrupted, non-finite values read as 0.
std::optional<Curve> Read(const std::uint8_t* data, std::size_t size, bool* corrupted = nullptr);
std::array<std::uint8_t, kGuiBlockSize> Write(const Curve& curve);

struct Point
{
    float mX = 0.0f; // centre, pixels
    float mY = 0.0f;
};
// The table from the points' centres (pixels, left to right) and the tension of each segment, over
// an editor of width x height pixels. Two points on one column make a step (the height of the
// later point) instead of dividing by zero; every entry is finite.
std::array<float, kNotes> NoteTable(const std::vector<Point>& centres, const std::vector<float>& tensions, int width,
                                    int height);

} // namespace Norvane::JuceNorvaneLib::Widgets::NoteCurveData
