// The shared easing curves, which the browsers' column scrolling eases with, against
// easing_reference.txt, which easing_reference.py computes on its own from the curves' formulas in
// single precision; and the name lookup the GUI descriptions rely on.

#include <math/Easing.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace EasingReferenceTests {

namespace E = Norvane::Easing;

// Takes a plain number so that the tests can walk the curves by index and also pass values beyond
// the table, such as -1 and 1000.
float Eased(int index, float t)
{
    return E::ApplyEasing(static_cast<E::EasingType>(index), t);
}

// The position of a name is its curve's index, 0 to 30. The names serve failure messages only, so
// a wrong order would mislabel a failure without causing one.
constexpr const char* kNames[] = {
    "Linear", "InQuad", "OutQuad", "InOutQuad", "InCubic", "OutCubic", "InOutCubic", "InQuart", "OutQuart",
    "InOutQuart", "InQuint", "OutQuint", "InOutQuint", "SineEaseIn", "SineEaseOut", "SineEaseInOut",
    "CircularEaseIn", "CircularEaseOut", "CircularEaseInOut", "ExponentialEaseIn", "ExponentialEaseOut",
    "ExponentialEaseInOut", "ElasticEaseIn", "ElasticEaseOut", "ElasticEaseInOut", "BackEaseIn", "BackEaseOut",
    "BackEaseInOut", "BounceEaseIn", "BounceEaseOut", "BounceEaseInOut"};

std::map<int, std::vector<double>> Reference()
{
    std::map<int, std::vector<double>> curves;
    // The path comes from this source file's location, not the working directory, so the source
    // tree must be present at run time. If the file can't be opened the map stays empty, and the
    // size check in the test reports it.
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "easing_reference.txt");
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        int index = -1;
        words >> index;
        double v = 0.0;
        // A line is an index followed by its values. One without a leading number leaves the
        // stream failed, so this loop adds nothing for it.
        while (words >> v)
            curves[index].push_back(v);
    }
    return curves;
}

TEST(EasingReferenceTest, EveryCurveMatchesTheIndependentReferenceAtOneHundredAndOnePoints)
{
    const auto reference = Reference();
    ASSERT_EQ(reference.size(), 31u) << "easing_reference.txt missing or incomplete";
    for (const auto& [index, values] : reference)
    {
        ASSERT_EQ(values.size(), 101u) << index;
        for (std::size_t k = 0; k < values.size(); ++k)
        {
            // Divides in double and rounds to float once, so no error builds up along the curve; k
            // = 100 gives exactly 1.
            const float t = static_cast<float>(static_cast<double>(k) / 100.0);
            EXPECT_NEAR(Eased(index, t), values[k], 1e-6)
                << kNames[index] << " at t=" << t;
        }
    }
}

TEST(EasingReferenceTest, CurvesStartAtZeroAndEndAtOneAndBackInDipsBelowItsStart)
{
    for (int index = 0; index < 31; ++index)
    {
        EXPECT_NEAR(Eased(index, 0.0f), 0.0f, 1e-5f) << index;
        EXPECT_NEAR(Eased(index, 1.0f), 1.0f, 1e-5f) << index;
    }
    // Checked exactly, unlike the loop above: a plain 2^(-10t) term would leave ExponentialEaseOut
    // at about 0.99902 here, and its counterpart at about 0.00098 at the start.
    EXPECT_EQ(Eased(20, 1.0f), 1.0f);
    EXPECT_EQ(Eased(19, 0.0f), 0.0f);
    // Results are therefore not confined to 0 to 1, which code that uses an eased value must allow
    // for.
    EXPECT_LT(Eased(static_cast<int>(E::GetEasingType("BackEaseIn")), 0.1f), 0.0f);
    EXPECT_FLOAT_EQ(Eased(29, 0.5f), 0.7187502f);
    EXPECT_FLOAT_EQ(Eased(1, 0.5f), 0.25f);
}

TEST(EasingReferenceTest, IndexesOutsideTheTableReturnTheTimeUnchanged)
{
    // Index 0 is in the table, but Linear gives the same answer as an unknown index.
    for (int index : {0, 31, -1, 1000})
        EXPECT_EQ(Eased(index, 0.3f), 0.3f) << index;
    EXPECT_EQ(Eased(1, 2.0f), 4.0f); // not clamped
}

TEST(EasingReferenceTest, NamesAreMatchedExactly)
{
    // 0 stands both for Linear and for a name not found, so the result alone can't tell them
    // apart: "linear" and "InQuad " both fall back to 0.
    const std::vector<std::pair<std::string, int>> cases{
        {"", 0}, {"linear", 0}, {"Unknown", 0}, {"Linear", 0}, {"InQuad", 1},
        {"inquad", 0}, {"BackEaseIn", 25}, {"BounceEaseInOut", 30}, {"InQuad ", 0}};
    for (const auto& [name, index] : cases)
        EXPECT_EQ(static_cast<int>(E::GetEasingType(name)), index) << "'" << name << "'";
}

} // namespace EasingReferenceTests
