// The easing curves against easing_reference.txt, which easing_reference.py computes on its own
// from the curves' formulas in single precision; and the name lookup the GUI descriptions rely on.

#include "PresetBrowser/Views/MultiColumn/Easing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace EasingTests {

namespace MC = Norvane::JuceNorvaneLib::Browser::MultiColumn;

// Maps a curve's index to its samples. Values are appended, so two lines with the same index would
// merge into one curve and fail the count of 101.
std::map<int, std::vector<double>> Reference()
{
    std::map<int, std::vector<double>> curves;
    // Looked up beside this source file, whatever the working directory. A stream that fails to
    // open simply yields no lines.
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "easing_reference.txt");
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        int index = -1;
        words >> index;
        double v = 0.0;
        while (words >> v)
            curves[index].push_back(v);
    }
    return curves;
}

TEST(EasingTest, EveryCurveMatchesTheIndependentReferenceAtOneHundredAndOnePoints)
{
    const auto reference = Reference();
    // Stops the test on an empty or short map, which would otherwise let the loop pass with few or
    // no comparisons.
    ASSERT_EQ(reference.size(), 31u) << "easing_reference.txt missing or incomplete";
    for (const auto& [index, values] : reference)
    {
        ASSERT_EQ(values.size(), 101u) << index;
        for (std::size_t k = 0; k < values.size(); ++k)
        {
            const float t = static_cast<float>(static_cast<double>(k) / 100.0);
            // The tolerance is absolute, so it is equally strict where a curve is near 0. The name
            // lookup is evaluated only when the comparison fails.
            EXPECT_NEAR(MC::ApplyEasing(index, t), values[k], 1e-6)
                << MC::kEasingNames[static_cast<std::size_t>(index)] << " at t=" << t;
        }
    }
}

TEST(EasingTest, CurvesStartAtZeroAndEndAtOneAndBackInDipsBelowItsStart)
{
    for (int index = 0; index < 31; ++index)
    {
        EXPECT_NEAR(MC::ApplyEasing(index, 0.0f), 0.0f, 1e-5f) << index;
        EXPECT_NEAR(MC::ApplyEasing(index, 1.0f), 1.0f, 1e-5f) << index;
    }
    // The exponential curves must hit their ends exactly, so the looser 1e-5 of the loop is not
    // enough: 1 - 2^-10 would stop short of 1.
    EXPECT_EQ(MC::ApplyEasing(20, 1.0f), 1.0f);
    EXPECT_EQ(MC::ApplyEasing(19, 0.0f), 0.0f);
    EXPECT_LT(MC::ApplyEasing(MC::GetEasingType("BackEaseIn"), 0.1f), 0.0f);
    EXPECT_FLOAT_EQ(MC::ApplyEasing(29, 0.5f), 0.7187502f);
    // InQuad squares the time: 0.5 gives 0.25, and 2.0 gives 4 in the next test.
    EXPECT_FLOAT_EQ(MC::ApplyEasing(1, 0.5f), 0.25f);
}

TEST(EasingTest, IndexesOutsideTheTableReturnTheTimeUnchanged)
{
    // Both sides of the table's edge are covered: 31 is the first index past the end and -1 the
    // one before the start.
    for (int index : {0, 31, -1, 1000})
        EXPECT_EQ(MC::ApplyEasing(index, 0.3f), 0.3f) << index;
    EXPECT_EQ(MC::ApplyEasing(1, 2.0f), 4.0f); // not clamped
}

TEST(EasingTest, NamesAreMatchedExactly)
{
    // Case and trailing spaces count. A miss returns 0 and so behaves as Linear, with no error for
    // the caller to see.
    const std::vector<std::pair<std::string, int>> cases{
        {"", 0}, {"linear", 0}, {"Unknown", 0}, {"Linear", 0}, {"InQuad", 1},
        {"inquad", 0}, {"BackEaseIn", 25}, {"BounceEaseInOut", 30}, {"InQuad ", 0}};
    for (const auto& [name, index] : cases)
        EXPECT_EQ(MC::GetEasingType(name), index) << "'" << name << "'";
}

} // namespace EasingTests
