// The curve views' and the curve editor's arithmetic against curve_reference.txt, the numbers
// curve_reference.py computes on its own from the rules: trail alphas, the ageing trail and its
// gradient stops, the quantized lookup, point indices, the noise sequence and the range tools.

#include "Widgets/Curves/CurveMaths.h"
#include "Widgets/Curves/JoystickPath.h"
#include "Widgets/Curves/NoteCurveData.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace CurveMathsTests {

namespace CM = Norvane::JuceNorvaneLib::Widgets::CurveMaths;
namespace NC = Norvane::JuceNorvaneLib::Widgets::NoteCurveData;

// Checks CurveMaths, NoteCurveData and the static helpers of JoystickPath by flattening their
// results into number lists and comparing each with a named series from a text file. A line of
// that file is a name followed by its numbers, and lines with the same name are joined into one
// series. The suite loads the file once, Ref looks a series up and ExpectSeries compares size and
// values. The order in which a test pushes its values therefore has to match the file. Edge cases
// with plain answers, such as empty curves or zero widths, are asserted directly.
std::map<std::string, std::vector<double>> Reference()
{
    std::map<std::string, std::vector<double>> series;
    // The path is taken from this source file's location, so the working directory does not
    // matter, but the source tree must be present when the tests run.
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "curve_reference.txt");
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string name;
        words >> name;
        double v = 0.0;
        // Reading stops at the first word that is not a number. A name without numbers creates no
        // series, because the map entry is made by the first push.
        while (words >> v)
            series[name].push_back(v);
    }
    return series;
}

// Takes ints and floats alike by widening them to double. With a tolerance of 1e-6, integers have
// to match exactly.
template <class T>
void ExpectSeries(const std::vector<double>& expected, const std::vector<T>& actual, const std::string& name)
{
    // A size mismatch leaves this helper before the loop could index past the shorter list; the
    // calling test itself carries on.
    ASSERT_EQ(expected.size(), actual.size()) << name;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(static_cast<double>(actual[i]), expected[i], 1e-6) << name << "[" << i << "]";
}

// Keeps the reference in a static map shared by the suite's tests, which read it through Ref.
class CurveMathsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { sReference = Reference(); }
    // A missing name fails here, and operator[] then inserts an empty series so that a valid
    // reference can still be returned. The comparison after it fails on the size as well.
    const std::vector<double>& Ref(const std::string& name)
    {
        EXPECT_TRUE(sReference.contains(name)) << name << " missing from curve_reference.txt";
        return sReference[name];
    }
    static std::map<std::string, std::vector<double>> sReference;
};

// A static member that is not inline needs this definition outside the class; SetUpTestSuite fills
// it before the first test.
std::map<std::string, std::vector<double>> CurveMathsTest::sReference;

// Besides the series, a few alphas are pinned by hand: age 10 gives 255 * 0.9 = 229.5, rounded to
// 230, and age 50 gives 127.5, rounded to 128. Ages below 0 and above 100 hold the end values 255
// and 0.
TEST_F(CurveMathsTest, TrailAlphasIndicesAndTheQuantizedLookupMatchTheReference)
{
    std::vector<int> alphas;
    for (int age = 0; age <= 100; ++age)
        alphas.push_back(CM::TrailAlpha(age));
    ExpectSeries(Ref("alpha"), alphas, "alpha");
    EXPECT_EQ(CM::TrailAlpha(10), 230);
    EXPECT_EQ(CM::TrailAlpha(50), 128);
    EXPECT_EQ(CM::TrailAlpha(90), 26);
    EXPECT_EQ(CM::TrailAlpha(-3), 255);
    EXPECT_EQ(CM::TrailAlpha(140), 0);
    std::vector<int> indices;
    // A half span of 16 means 33 points, 1/16 apart. The positions tested are 1/8 apart, so they
    // step over two points at a time from one end to the other.
    for (int k = 0; k <= 16; ++k)
        indices.push_back(CM::PointIndex(-1.0f + static_cast<float>(k) / 8.0f, 16.0f));
    ExpectSeries(Ref("index33"), indices, "index33");
    std::vector<int> quantized;
    // Eight step counts with 48 indices each make 384 values in this order. The 0 stands for no
    // quantization steps, which QuantizationSteps returns for 0 and 8 below, and must not end in a
    // division.
    for (const int steps : {16, 12, 8, 6, 4, 3, 2, 0})
        for (int i = 0; i < 48; ++i)
            quantized.push_back(CM::QuantizedIndex(i, steps));
    ExpectSeries(Ref("quantized"), quantized, "quantized");
    EXPECT_EQ(CM::QuantizationSteps(1), 16);
    EXPECT_EQ(CM::QuantizationSteps(7), 2);
    EXPECT_EQ(CM::QuantizationSteps(0), 0);
    EXPECT_EQ(CM::QuantizationSteps(8), 0);
}

// Replays a sequence of tracked values through one trail and compares the ages, the direction and
// index, and the gradient stops after each of them.
TEST_F(CurveMathsTest, TheAgeingTrailAndItsGradientStopsMatchTheReferenceUpdateByUpdate)
{
    // Changed in place by AgeTrail and carried from update to update together with the last index.
    // A wrong age therefore shows up in later updates too, so the first failing one is the one to
    // look at.
    std::vector<int> ages(48, 0);
    int last = 0;
    const std::vector<float> track = {100.5f, 101.0f, 0.3f,   100.0f, -99.2f, -100.9f, 99.0f, 100.2f,
                                      100.9f, -99.5f, -99.9f, 100.4f, 100.4f, 100.6f,  99.1f};
    for (std::size_t step = 0; step < track.size(); ++step)
    {
        // The series checks use the same names in each round, so the trace is what tells which
        // update failed.
        SCOPED_TRACE("update " + std::to_string(step));
        const CM::Tracking t = CM::AgeTrail(ages, last, track[step], 23.5f);
        // The index just reached is where the next update's trail starts.
        last = t.mIndex;
        const std::string n = std::to_string(step);
        ExpectSeries(Ref("ages" + n), ages, "ages");
        ExpectSeries(Ref("track" + n), std::vector<int>{t.mDirection, t.mIndex}, "track");
        std::vector<double> stops;
        // Each stop adds two numbers, position and then alpha, and the reference series has them
        // in that order.
        for (const CM::Stop& s : CM::TrailStops(ages, t.mDirection))
        {
            stops.push_back(s.mPosition);
            stops.push_back(s.mAlpha);
        }
        ExpectSeries(Ref("stops" + n), stops, "stops");
    }
}

// A tracked value beyond the curve's ends (the engine's feedback is not trusted) stays on it.
TEST_F(CurveMathsTest, ATrackedPositionOutsideTheCurveIsClampedToItsEnds)
{
    // 48 points with a half span of 23.5. A value of 100.0 marks the middle, 23.5, which becomes
    // index 24; 103.0 lies past the right end and is held at 47.
    std::vector<int> ages(48, 7);
    EXPECT_EQ(CM::AgeTrail(ages, 0, 103.0f, 23.5f).mIndex, 47);
    EXPECT_EQ(CM::AgeTrail(ages, 47, -103.0f, 23.5f).mIndex, 0);
    EXPECT_EQ(CM::AgeTrail(ages, 900, 100.0f, 23.5f).mIndex, 24) << "a stale last index is clamped too";
    // A curve without points still has to give index 0 and two gradient stops.
    std::vector<int> none;
    EXPECT_EQ(CM::AgeTrail(none, 0, 100.5f, 0.0f).mIndex, 0);
    EXPECT_EQ(CM::TrailStops(none, 1).size(), 2u);
}

// Runs the tools over one shared range and compares just that range, except for the pencil, whose
// whole curve is compared.
TEST_F(CurveMathsTest, TheRangeToolsAndTheNoiseSequenceMatchTheReference)
{
    const int n = 64;
    const float half = 31.5f;
    std::vector<float> curve;
    for (int i = 0; i < n; ++i)
        curve.push_back(static_cast<float>(0.3 * std::sin(i * 0.2)));
    const float x0 = -0.6825f, y0 = 0.5f, x1 = 0.27f, y1 = -0.4f;
    // The ends fall at (-0.6825 + 1) * 31.5 = 10.001 and (0.27 + 1) * 31.5 = 40.005, just beside
    // points 10 and 40.
    const int i0 = CM::PointIndex(x0, half), i1 = CM::PointIndex(x1, half);
    ExpectSeries(Ref("range"), std::vector<int>{i0, i1}, "range");
    // Includes i1, hence the + 1 on the end iterator.
    const auto range = [&](const std::vector<float>& buffer) {
        return std::vector<float>(buffer.begin() + i0, buffer.begin() + i1 + 1);
    };
    // Reused by the tools one after another, so each must overwrite its whole range for its
    // comparison to pass.
    std::vector<float> buffer(n, 0.0f);
    CM::Line(buffer, i0, i1, x0, y0, x1, y1, half);
    ExpectSeries(Ref("line"), range(buffer), "line");
    // Three curvatures from nearly flat to strongly bent. They change the path between the ends
    // but not the ends, 0 on the left and y1 on the right, as checked after the loop.
    for (const auto& [c, name] : std::vector<std::pair<float, std::string>>{{1.0f, "exp1"}, {3.7f, "exp3.7"}, {0.001f, "exp0.001"}})
    {
        CM::Exponential(buffer, i0, i1, y1, c);
        ExpectSeries(Ref(name), range(buffer), name);
    }
    EXPECT_FLOAT_EQ(buffer[static_cast<std::size_t>(i1)], y1) << "the right end at the mouse's height";
    EXPECT_EQ(buffer[static_cast<std::size_t>(i0)], 0.0f);
    CM::Sine(buffer, i0, i1, y1);
    ExpectSeries(Ref("sine"), range(buffer), "sine");
    CM::Square(buffer, i0, i1, y1);
    ExpectSeries(Ref("square"), range(buffer), "square");
    // Passed by reference and kept between the two drags, so the second continues the noise
    // sequence where the first stopped. Resetting it would repeat the same values.
    std::int32_t state = 0;
    std::vector<float> noise;
    for (int drag = 0; drag < 2; ++drag)
    {
        CM::Noise(buffer, curve, i0, i1, y1, state);
        const std::vector<float> part = range(buffer);
        noise.insert(noise.end(), part.begin(), part.end());
    }
    ExpectSeries(Ref("noisepreview"), noise, "noisepreview");
    std::vector<std::int64_t> states;
    // Collects twelve states beginning with the seed 0. A 32-bit integer fits a double without
    // loss, so the comparison is exact.
    for (std::int32_t s = 0; states.size() < 12; s = CM::NextNoise(s))
        states.push_back(s);
    ExpectSeries(Ref("noise"), states, "noise");
    // The pencil edits a copy of the curve directly, moving from right to left, and comparing all
    // 64 points also shows that those outside the stroke keep their values.
    std::vector<float> pencil = curve;
    CM::Pencil(pencil, 0.4f, 0.9f, -0.2f, -0.1f, half);
    ExpectSeries(Ref("pencil"), pencil, "pencil");
    std::vector<float> curvature;
    for (const float y : {-1.0f, -0.5f, 0.0f, 0.37f, 1.0f})
        curvature.push_back(CM::CurvatureFor(y));
    ExpectSeries(Ref("curvature"), curvature, "curvature");
}

// Ranges that reach past the buffer, or are empty, never write outside it.
TEST_F(CurveMathsTest, ToolsWriteOnlyInsideTheCurve)
{
    // Eight points, so the last index is 7 and the half span 3.5. The ranges below start before 0,
    // end past 7 or have no width.
    std::vector<float> buffer(8, 0.25f);
    const std::vector<float> curve(8, 0.0f);
    std::int32_t state = 5;
    CM::Line(buffer, -3, 20, -1.0f, 0.0f, 1.0f, 1.0f, 3.5f);
    CM::Exponential(buffer, 5, 30, 1.0f, 1.0f);
    // Start and end are the same point, so a shape computed as a fraction of the width would
    // divide by zero; the finite check below would see the result.
    CM::Exponential(buffer, 3, 3, 1.0f, 1.0f);
    CM::Sine(buffer, 6, 6, 1.0f);
    CM::Square(buffer, 7, 99, 1.0f);
    CM::Noise(buffer, curve, 2, 99, 1.0f, state);
    // Here the range comes from positions far outside -1 to 1 and not from indices, so the
    // clamping has to happen on converted positions.
    CM::Pencil(buffer, -5.0f, 0.0f, 5.0f, 1.0f, 3.5f);
    for (const float v : buffer)
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(buffer.size(), 8u);
}

// Each fixture gives point centres in pixels of a 400 by 200 area and one tension fewer than it
// has points, one for each segment.
TEST_F(CurveMathsTest, TheNoteTableOfThreeFixtureCurvesMatchesTheReference)
{
    struct Fixture
    {
        std::vector<NC::Point> centres;
        std::vector<float> tensions;
    };
    const std::vector<Fixture> fixtures = {
        {{{16, 184}, {384, 16}}, {0.0f}},
        {{{16, 100}, {120, 30}, {250, 170}, {384, 60}}, {2.5f, 0.0f, -3.0f}},
        // Two points on one column: a step, not a division by zero.
        {{{16, 184}, {200, 184}, {200, 16}, {384, 100}}, {1.0f, -1.0f, 0.5f}},
    };
    for (std::size_t k = 0; k < fixtures.size(); ++k)
    {
        // The area's size must be the one the centres were laid out in, as the table is derived
        // from pixel positions.
        const std::array<float, NC::kNotes> table = NC::NoteTable(fixtures[k].centres, fixtures[k].tensions, 400, 200);
        const std::vector<float> values(table.begin(), table.end());
        ExpectSeries(Ref("notetable" + std::to_string(k)), values, "notetable" + std::to_string(k));
        for (const float v : values)
            EXPECT_TRUE(std::isfinite(v));
    }
}

// The breakpoint editors' gaps, their parameter steps of 1/127 and the played velocities' markers,
// including two points on one column (a vertical step, never a division by zero).
TEST_F(CurveMathsTest, TheBreakpointGapsVelocityStepsAndMarkersMatchTheReference)
{
    // Besides ordinary sizes, the list has a reference height of 0, a gap of 0 and a negative gap.
    std::vector<float> gaps;
    for (const auto& [gap, height, reference] :
         std::vector<std::array<int, 3>>{{5, 200, 100}, {5, 150, 100}, {3, 100, 0}, {0, 100, 100}, {7, 33, 100}, {-2, 100, 100}})
        gaps.push_back(CM::GapLength(gap, height, reference));
    ExpectSeries(Ref("gaplength"), gaps, "gaplength");

    // Two centres coincide at (50, 20), giving a segment of no length, and the one from (130, 180)
    // to (135, 178) is only about 5.4 pixels long, so little or nothing is left once both ends are
    // cut.
    const std::vector<CM::Pixel> centres = {{0, 100}, {50, 20}, {50, 20}, {130, 180}, {135, 178}, {200, 0}};
    std::vector<int> ends;
    // Four integers for each segment, start before end and x before y.
    for (const CM::Segment& s : CM::GappedSegments(centres, CM::GapLength(5, 200, 100)))
        ends.insert(ends.end(), {s.mStart.mX, s.mStart.mY, s.mEnd.mX, s.mEnd.mY});
    ExpectSeries(Ref("gapped"), ends, "gapped");

    std::vector<float> xs, ys;
    // Steps of 7 stop at 294 and the steps of 4 further down stop at 148, so the far ends 300 and
    // 150 are added separately.
    for (int x = 0; x <= 300; x += 7)
        xs.push_back(CM::VelocityX(x, 300));
    xs.push_back(CM::VelocityX(300, 300));
    for (int y = 0; y <= 150; y += 4)
        ys.push_back(CM::VelocityY(y, 150));
    ys.push_back(CM::VelocityY(150, 150));
    ExpectSeries(Ref("velocityx"), xs, "velocityx");
    ExpectSeries(Ref("velocityy"), ys, "velocityy");
    EXPECT_EQ(CM::VelocityX(5, 0), 0.0f) << "an editor without width";

    std::vector<int> columns;
    for (const float v : {0.001f, 0.25f, 0.5f, 0.7f, 1.0f})
        columns.push_back(CM::VelocityMarkerX(v, 300, 25));
    ExpectSeries(Ref("markerx"), columns, "markerx");
    // The second curve has two points on column 100, where interpolating by column has no width to
    // divide by.
    const std::vector<std::vector<CM::Pixel>> curves = {{{0, 150}, {100, 40}, {220, 90}, {300, 0}},
                                                        {{0, 150}, {100, 40}, {100, 80}, {300, 0}}};
    for (std::size_t k = 0; k < curves.size(); ++k)
    {
        std::vector<float> heights;
        // Includes the points' own columns and two beyond the curve, -10 and 320, where there is
        // no segment to interpolate.
        for (const int c : {-10, 0, 50, 99, 100, 150, 220, 260, 300, 320})
            heights.push_back(CM::VelocityMarkerY(curves[k], c));
        ExpectSeries(Ref("markery" + std::to_string(k)), heights, "markery" + std::to_string(k));
    }
}

// The preset's curve block is taken only at its exact size: a shorter block is never read past
// its end, and a count outside 2..32 is clamped and reported.
TEST_F(CurveMathsTest, TheNoteCurveBlockIsReadOnlyAtItsSizeWithItsCountClamped)
{
    NC::Curve curve;
    curve.mCount = 3;
    curve.mX = {0.0f, 0.5f, 1.0f};
    curve.mY = {1.0f, 0.2f, 0.0f};
    curve.mTension = {0.5f, -0.5f};
    const std::array<std::uint8_t, NC::kGuiBlockSize> block = NC::Write(curve);
    // Starts as true so that the check below proves Read clears the flag for a good block.
    bool corrupted = true;
    const std::optional<NC::Curve> back = NC::Read(block.data(), block.size(), &corrupted);
    // Asserted because the optional is dereferenced right after it.
    ASSERT_TRUE(back.has_value());
    EXPECT_FALSE(corrupted);
    EXPECT_EQ(back->mCount, 3);
    EXPECT_EQ(back->mX[1], 0.5f);
    EXPECT_EQ(back->mTension[1], -0.5f);
    // One byte short of the full 384 is already refused, as are an empty size and a null pointer
    // with the right size.
    EXPECT_FALSE(NC::Read(block.data(), 383).has_value());
    EXPECT_FALSE(NC::Read(block.data(), 0).has_value());
    EXPECT_FALSE(NC::Read(nullptr, 384).has_value());
    for (const std::int32_t count : {0, 1, 33, -7, 1 << 30})
    {
        // A fresh copy each time, so just the count is wrong. It occupies the first four bytes of
        // the block.
        std::array<std::uint8_t, NC::kGuiBlockSize> bad = block;
        std::memcpy(bad.data(), &count, 4);
        const std::optional<NC::Curve> read = NC::Read(bad.data(), bad.size(), &corrupted);
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE(corrupted) << count;
        // 0, 1 and -7 become 2, while 33 and 1 << 30 become 32. The block is still returned, with
        // the flag telling that it was changed.
        EXPECT_EQ(read->mCount, count < 2 ? 2 : 32) << count;
    }
}

// Covers both directions, from normalised position to pixel centre and back, for three sizes, then
// the values made from raw random draws.
TEST_F(CurveMathsTest, TheJoystickPathsCentresPositionsAndDrawsMatchTheReference)
{
    using Norvane::JuceNorvaneLib::Widgets::JoystickPath;
    // Width, height and point size. With 280, 200 and 80, centres that keep the point inside run
    // from (40, 40) to (240, 160). In the third the width equals the point size, so there is no
    // horizontal travel to divide by.
    const std::vector<std::array<int, 3>> paths = {{280, 200, 80}, {280, 200, 120}, {80, 200, 80}};
    const std::vector<std::pair<float, float>> positions = {{0.0f, 0.0f},   {1.0f, 1.0f},   {0.5f, 0.5f},
                                                            {0.24f, 0.76f}, {0.333f, 0.9f}, {0.07f, 0.61f}};
    // (0, 0) and (280, 200) are nearer to the border than half a point, so they test centres
    // beyond the normal travel.
    const std::vector<juce::Point<int>> centres = {{40, 40}, {240, 160}, {91, 200}, {0, 0}, {133, 77}, {280, 200}};
    std::vector<int> centreValues;
    std::vector<float> positionValues;
    for (const auto& [w, h, s] : paths)
    {
        for (const auto& [x, y] : positions)
        {
            const juce::Point<int> c = JoystickPath::CentreIn(w, h, s, x, y);
            centreValues.insert(centreValues.end(), {c.x, c.y});
        }
        for (const juce::Point<int> c : centres)
        {
            const juce::Point<float> p = JoystickPath::PositionIn(w, h, s, c);
            positionValues.insert(positionValues.end(), {p.x, p.y});
        }
    }
    ExpectSeries(Ref("joystickcentre"), centreValues, "joystickcentre");
    ExpectSeries(Ref("joystickposition"), positionValues, "joystickposition");
    std::vector<float> draws;
    // Draws run from 0 up to the largest 31-bit value, 2147483647, so both ends of the resulting
    // range are covered.
    for (const std::uint32_t d : {0u, 1u, 7u, 1u << 30, (1u << 31) - 1u, 123456789u, 2000000000u})
        draws.push_back(JoystickPath::RandomValue(d));
    ExpectSeries(Ref("joystickrandom"), draws, "joystickrandom");
}

} // namespace CurveMathsTests
