/*
 * Checks how a text tag such as InvX(3) becomes a mapping inside a PotardMappingHolder.
 * CreatePotardMappingByName reads the name and the bracketed numbers and fills the holder, whose
 * type index, parameters, range and integer settings are then read back. ParsePotardMappingTag is
 * also called on its own, to pin down how the numbers are split and which defaults replace absent
 * ones. Refused tags must throw an exact text and leave a filled holder untouched.
 */
#include "math/mapping/PotardMappingUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Norvane::MappingTools;

namespace {

// The text is compared whole, location suffix included, so rewording the library message means
// changing this string too.
std::string Malformed(const std::string& tag)
{
    return "Not well formed mapping tag " + tag +
           " - Expected: Type(Order,Center), where order is a float and type can be X,InvX,Exp,BipolarExp,BipolarX"
           "(basictools/math/mapping/PotardMappingUtils:189)";
}

std::string Unknown(const std::string& tag)
{
    return "Potard Mapping not found " + tag + "(basictools/math/mapping/PotardMappingUtils:282)";
}

PotardMappingHolder FromTag(const std::string& tag, float min = 0.0f, float max = 1.0f)
{
    PotardMappingHolder holder;
    CreatePotardMappingByName(holder, tag, -1, min, max);
    return holder;
}

} // namespace

TEST(PotardMappingTag, NamesSelectTheirMappingWithItsParameters)
{
    struct Case
    {
        const char* tag;
        std::uint32_t typeIndex;
        float order;
        float centre;
    };
    // PotA shares index 5 with Exp because it is stored as an exponential law with a fixed order.
    // A parameter the law has no use for reads back as 0, as in linear(3,4) and Exp(2 , 3). Some
    // names take no notice of what follows them, so PotA(junk) passes, and Exp(2)x shows that text
    // after the closing bracket is ignored.
    const Case cases[] = {
        {"linear", 1, 0, 0},
        {"linear(3,4)", 1, 0, 0},
        {"reverse", 2, 0, 0},
        {"X(2.5)", 3, 2.5f, 0},
        {"InvX(3)", 4, 3, 0},
        {"Exp", 5, 1, 0},
        {"Exp(3)", 5, 3, 0},
        {"BipolarExp(-2)", 6, -2, 0},
        {"BipolarX(0.5)", 7, 0.5f, 0},
        {"BipolarVariableCenterInvPow(2,0.3)", 8, 2, 0.3f},
        {"BipolarVariableCenterInvPow(2)", 8, 2, 0.5f},
        {"BipolarVariableCenterInvPow", 8, 1, 0.5f},
        {"PotA", 5, 4.4294891357421875f, 0},
        {"PotA(junk)", 5, 4.4294891357421875f, 0},
        {"EnveloppeTime(", 9, 0, 0},
        {"MixerTime", 10, 0, 0},
        {"VuMeter(1,2,3)", 11, 0, 0},
        {"Harmonic", 12, 1, 0},
        {"Harmonic(8)", 12, 8, 0},
        {"PiecewiseLinear(0.2)", 13, 0.2f, 0},
        {"Inverse(20,20000)", 14, 20, 20000},
        {"StToFreq(440,13)", 15, 440, 13},
        {"Exp(2 , 3)", 5, 2, 0},
        {"Exp(2)x", 5, 2, 0},
        {"Exp( +2.5e1)", 5, 25, 0},
    };
    for (const auto& c : cases)
    {
        // An unusual range shows that min and max stay with the holder and do not disturb the
        // order or centre.
        const auto holder = FromTag(c.tag, -2.0f, 7.0f);
        EXPECT_EQ(holder.GetTypeIndex(), c.typeIndex) << c.tag;
        EXPECT_EQ(holder.GetMapping()->GetOrder(), c.order) << c.tag;
        EXPECT_EQ(holder.GetMapping()->GetCenter(), c.centre) << c.tag;
        EXPECT_EQ(holder.GetMin(), -2.0f) << c.tag;
        EXPECT_EQ(holder.GetMax(), 7.0f) << c.tag;
        EXPECT_EQ(holder.GetIntegerSettings(), (std::array<std::int32_t, 2>{-1, -1})) << c.tag;
    }

    const auto exp = std::get<ExponentialPotardMapping>(FromTag("Exp(3)").GetStorage());
    // The scale is 1 / (e^order - 1), which brings the top of the travel to 1: for order 3 it is 1
    // / 19.0855, about 0.0524.
    EXPECT_EQ(exp.GetScale(), 1.0f / (std::exp(3.0f) - 1.0f));
    const auto potA = std::get<ExponentialPotardMapping>(FromTag("PotA").GetStorage());
    EXPECT_EQ(potA.GetScale(), 0.012064392678439617f);
    // A count of 13 spans 12 steps, one octave, so the top is twice 440.
    EXPECT_NEAR(FromTag("StToFreq(440,13)").GetMapping()->Map(1.0f), 880.0f, 1e-3f);
    EXPECT_TRUE(FromTag("StToFreq(440,13)").ProducesPlainValue());
    EXPECT_EQ(FromTag("Inverse(20,20000)").GetMapping()->Map(0.0f), 1.0f);

    PotardMappingHolder holder;
    CreatePotardMappingByName(holder, "X(2)", 5, 0.0f, 1.0f);
    EXPECT_EQ(holder.GetIntegerSettings(), (std::array<std::int32_t, 2>{5, 5}));
}

TEST(PotardMappingTag, ParsesTheParenthesisedPart)
{
    struct Case
    {
        const char* tag;
        float order;
        float centre;
    };
    // Without brackets the defaults 1 and 0.5 are written; with one number, just the centre falls
    // back. In a(b(1,2) the reading starts after the inner bracket.
    const Case cases[] = {
        {"Exp", 1.0f, 0.5f},       {"Exp(2)", 2.0f, 0.5f},     {"Exp(2,3)", 2.0f, 3.0f},
        {"Exp(2 , 3)", 2.0f, 3.0f}, {"Exp(-1.5e2)", -150.0f, 0.5f}, {"a(b(1,2)", 1.0f, 2.0f},
        {"Exp(1,2,3)", 1.0f, 3.0f}, // the last comma splits; the order reading stops at the first
    };
    for (const auto& c : cases)
    {
        float order = -7.0f;
        float centre = -7.0f;
        ParsePotardMappingTag(c.tag, order, centre);
        EXPECT_EQ(order, c.order) << c.tag;
        EXPECT_EQ(centre, c.centre) << c.tag;
    }

    float order = -7.0f;
    float centre = -7.0f;
    // Each output is written as soon as it is read, with no rollback on failure, unlike the holder
    // in the next test.
    EXPECT_THROW(ParsePotardMappingTag("Exp(4,x)", order, centre), std::exception);
    EXPECT_EQ(order, 4.0f); // read before the centre failed
    EXPECT_EQ(centre, -7.0f);
}

TEST(PotardMappingTag, ErrorsNameTheTagWordForWord)
{
    struct Case
    {
        const char* tag;
        std::string expected;
    };
    // Names are case-sensitive. nothing(junk) is reported as malformed rather than unknown, so bad
    // numbers are noticed before the name is given up.
    const Case cases[] = {
        {"linear(junk)", Malformed("linear(junk)")},
        {"Exp(2", Malformed("Exp(2")},
        {"Exp()", Malformed("Exp()")},
        {"Exp(,)", Malformed("Exp(,)")},
        {"Exp(", Malformed("Exp(")},
        {"Exp(1e999)", Malformed("Exp(1e999)")},
        {"nothing(junk)", Malformed("nothing(junk)")},
        {"exp(2)", Unknown("exp(2)")},
        {"X(2)(3)", Unknown("X(2)(3)")},
        {"Linear", Unknown("Linear")},
        {"", Unknown("")},
        {"Inverse(-1,1)", "Inverse Mapping range should not cross 0 value"
                          "(basictools/math/mapping/InversePotardMapping:28)"},
        {"Inverse(10,5)", "Max value must be bigger than min value(basictools/math/mapping/InversePotardMapping:31)"},
    };
    for (const auto& c : cases)
    {
        // The minimum of 1 differs from the 0 passed below, so a holder changed before the tag was
        // accepted would show.
        auto holder = FromTag("X(3)", 1.0f, 2.0f);
        try
        {
            CreatePotardMappingByName(holder, c.tag, -1, 0.0f, 1.0f);
            ADD_FAILURE() << c.tag << " accepted";
        }
        catch (const std::exception& e)
        {
            EXPECT_EQ(e.what(), c.expected) << c.tag;
        }
        // A refused tag leaves the holder as it was.
        EXPECT_EQ(holder.GetTypeIndex(), 3u) << c.tag;
        EXPECT_EQ(holder.GetMapping()->GetOrder(), 3.0f) << c.tag;
        EXPECT_EQ(holder.GetMin(), 1.0f) << c.tag;
    }
}
