/*
 * Checks how descriptions turn mapping tables, ranges and mapping roles into parameter mappings
 * and default values. Mappings come from a named table, a named curve, a min and max pair, or
 * versioned child elements, and the tests compare the resulting settings and converted values.
 * Malformed tables and contradictory attributes must be refused with a given message. Param is
 * valid after a Read that reported Loaded, and ResetRegistries separates the cases of a loop.
 */
#include "DescriptionTestSupport.h"

#include <gmock/gmock.h>

using namespace DescriptionTestSupport;
using testing::StartsWith;

namespace {

class ParamMappingsTest : public DescriptionTest
{
protected:
    // Puts the constant top = 20000 in front of the given tables, so a test can write
    // mapping-max="top" and check that a range accepts a name in place of a number.
    std::string WithTables(const std::string& vst, const std::string& tables = "")
    {
        return Description(vst, "", "<constants><double name=\"top\" value=\"20000\"/></constants>" + tables);
    }
};

// A param element and the message expected for it. Refusals compares the start of the text for
// host-visible parameters and the whole text for internal ones.
struct ErrorCase
{
    std::string param;
    std::string error;
};

// T1 and T2 hold the same four numbers. T2 writes them with a leading line break, f suffixes, a
// tab as separator and a comma without a space, and must still convert like T1.
TEST_F(ParamMappingsTest, TablesReadAllNumberForms)
{
    ASSERT_EQ(Read(WithTables("<param name=\"A\" mapping-table=\"T1\" mapping-precision=\"2\" "
                              "mapping-precision-finetune=\"-1\"/><param name=\"B\" mapping-table=\"T2\"/>",
                              "<mapping-table name=\"T1\" values=\"0, 0.25, 0.5, 1\"/>"
                              "<mapping-table name=\"T2\" values=\"&#10;0f 0.25f\t0.5f,1f\"/>")),
              Norvane::MultiThreadLoader::Loaded);
    const auto& a = Param("A").mMapping;
    // The descriptor refers to the registered table itself, not to one of its own.
    EXPECT_EQ(a.GetMapping(), Descriptors().FindCustomMapping("T1"));
    EXPECT_EQ(a.GetMin(), 0.0f);
    EXPECT_EQ(a.GetMax(), 1.0f);
    EXPECT_TRUE(a.ProducesPlainValue());
    // A fine-tune precision of -1 falls back to the normal one, which turns 2 and -1 into {2, 2}.
    EXPECT_EQ(a.GetIntegerSettings(), (std::array<std::int32_t, 2>{2, 2}));
    EXPECT_FLOAT_EQ(Param("B").mMapping.NormalizedToPlain(0.5f), a.NormalizedToPlain(0.5f));
}

TEST_F(ParamMappingsTest, TableRefusals)
{
    // The message quotes what was left when the conversion failed: "0.5x" reports x, and a line
    // break after the last number reports that line break, although one before the first number is
    // accepted. Equal neighbours such as 1, 1 break the strictly increasing order.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<mapping-table values=\"0\"/>", "Attribute (name) required not defined"},
        {"<mapping-table name=\"T\"/>", "Attribute (values) required not defined"},
        {"<mapping-table name=\"T\" values=\"0, 1&#10;\"/>", "mapping-table 'T': Can't convert value to float: \n"},
        {"<mapping-table name=\"T\" values=\"0.5x\"/>", "mapping-table 'T': Can't convert value to float: x"},
        {"<mapping-table name=\"T\" values=\"0, -\"/>", "mapping-table 'T': Can't convert value to float: -"},
        {"<mapping-table name=\"T\" values=\"\"/>", "TablePotardMapping: empty table."},
        {"<mapping-table name=\"T\" values=\"0, 1, 1\"/>", "TablePotardMapping: table is not striclty increasing."},
        {"<mapping-table name=\"T\" values=\"0\"/><mapping-table name=\"T\" values=\"1\"/>",
         "Custom mapping 'T' already defined"},
    };
    for (const auto& [tables, error] : cases)
    {
        // Most cases name their table T, so a T left from an earlier one could bring up the
        // "already defined" message in the wrong place.
        ResetRegistries();
        EXPECT_EQ(ReadError(WithTables("", tables)), error) << tables;
    }
}

TEST_F(ParamMappingsTest, MappingAttributes)
{
    ASSERT_EQ(Read(WithTables("<param name=\"Freq\" mapping-min=\"20\" mapping-max=\"top\" mapping-precision=\"2\" "
                              "mapping-precision-finetune=\"3\"/>"
                              "<param name=\"Harm\" mapping=\"Harmonic\" mapping-flipped=\"1\"/>"
                              "<param name=\"Fine\" mapping-precision-finetune=\"3\"/>"
                              "<param name=\"Low\" mapping-min=\"20\" mapping-max=\"20000\" defaultvalmapped=\"10\"/>"
                              "<param name=\"LowFlip\" mapping-min=\"20\" mapping-max=\"20000\" mapping-flipped=\"true\" "
                              "defaultvalmapped=\"10\"/>"
                              "<param name=\"Mid\" mapping-min=\"20\" mapping-max=\"20000\" defaultvalmapped=\"10010\"/>"
                              "<param name=\"Flat\" mapping-min=\"5\" mapping-max=\"5\" defaultvalmapped=\"7\"/>"
                              "<param name=\"Coarse\" mapping-min=\"-12\" mapping-max=\"12\" mapping-precision=\"0\" "
                              "mapping-units=\"down\"/>")),
              Norvane::MultiThreadLoader::Loaded);
    const auto& freq = Param("Freq").mMapping;
    EXPECT_EQ(freq.GetMin(), 20.0f);
    EXPECT_EQ(freq.GetMax(), 20000.0f);
    // Here both precisions are given, so the fine-tune value stays 3 and doesn't fall back to 2.
    EXPECT_EQ(freq.GetIntegerSettings(), (std::array<std::int32_t, 2>{2, 3}));
    const auto& harmonic = Param("Harm").mMapping;
    EXPECT_TRUE(harmonic.ProducesPlainValue());
    EXPECT_EQ(harmonic.GetMax(), 1.0f);
    EXPECT_TRUE(harmonic.IsReversed());
    // A fine-tune precision without any mapping has no effect: both settings stay at -1.
    EXPECT_EQ(Param("Fine").mMapping.GetIntegerSettings(), (std::array<std::int32_t, 2>{-1, -1}));
    // The mapped default 10 lies below the minimum of 20 and is held at the lower end, normalized
    // 0. The reset value follows the default.
    EXPECT_EQ(Param("Low").mDefaultValue.GetFloat(), 0.0f);
    EXPECT_EQ(Param("Low").resetvalnorm, 0.0f);
    // The same out-of-range default on a flipped mapping: the lower end of the range is now at
    // normalized 1.
    EXPECT_EQ(Param("LowFlip").mDefaultValue.GetFloat(), 1.0f);
    // (10010 - 20) / (20000 - 20) is 9990 / 19980, exactly half.
    EXPECT_FLOAT_EQ(Param("Mid").mDefaultValue.GetFloat(), 0.5f);
    // The minimum equals the maximum, so the usual division by the range would be one by zero; the
    // default comes out as 0.
    EXPECT_EQ(Param("Flat").mDefaultValue.GetFloat(), 0.0f);
    // Shown as the engine plays it: the semitone below until the next one, a semitone's value as a
    // float holds it (just below the step) the semitone before.
    const auto& coarse = Param("Coarse").mMapping;
    EXPECT_TRUE(coarse.ShowsWholeUnitsDown());
    EXPECT_FALSE(freq.ShowsWholeUnitsDown());
    // 0.53 of the 24 semitones is 12.72, which less 12 gives 0.72. Rounding to the nearest would
    // show 1; rounding down shows 0.
    EXPECT_EQ(coarse.ShownPlain(0.53f), 0.0f);
    // 14/24 has no exact float and is held slightly too low, so the 2 it stands for is shown as 1.
    EXPECT_EQ(coarse.ShownPlain(14.0f / 24.0f), 1.0f);
    // 15/24 is 0.625, which a float holds exactly, so the step is reached and 3 is shown.
    EXPECT_EQ(coarse.ShownPlain(15.0f / 24.0f), 3.0f);
    EXPECT_EQ(coarse.ShownPlain(0.0f), -12.0f);
    EXPECT_EQ(coarse.ShownPlain(1.0f), 12.0f);
}

// Versions are compared number by number, so 1.10.0 is newer than 1.2.0 although it would sort
// before it as text. Two entries of the same version are allowed, and the later one wins: the
// maximum is 50, not 100.
TEST_F(ParamMappingsTest, VersionedMappingsKeepTheNewest)
{
    ASSERT_EQ(Read(Description("<param name=\"V\"><mapping version=\"1.2.0\" mapping-min=\"0\" mapping-max=\"10\"/>"
                               "<mapping version=\"1.10.0\" mapping-min=\"0\" mapping-max=\"100\"/>"
                               "<mapping version=\"1.10.0\" mapping-min=\"0\" mapping-max=\"50\"/></param>")),
              Norvane::MultiThreadLoader::Loaded);
    const ParameterDescriptor& v = Param("V");
    ASSERT_EQ(v.mVersionedList.size(), 3u);
    EXPECT_EQ(v.mVersionedList[1].mVersion, stlutils::Version(1, 10, 0));
    EXPECT_EQ(v.mMapping.GetMax(), 50.0f);
    EXPECT_FALSE(v.mDiscrete);
}

TEST_F(ParamMappingsTest, MappingRoles)
{
    ASSERT_EQ(Read(Description(
                  "<param name=\"Src\" mappable=\"1\" mapping_param=\"Map\" nb_mapping=\"2+1\" mapped_slot=\"4\"/>"
                  "<param name=\"Src2\" mappable=\"0\" mapping_param=\"Map\" map_assignable=\"0\"/>",
                  "<param name=\"Map\" is_mapping_param=\"1\" mappable_param=\"Src\"/>"
                  "<param name=\"Amount\" is_mapping_amount_param=\"1\" mappable_param=\"Src\" mapping_index=\"1.7\"/>"
                  "<param name=\"Off\" is_mapping_maxvalue_param=\"0\" mappable_param=\"Src\" mapping_index=\"0\"/>"
                  "<param name=\"Macro\" datasize=\"8\" is_macro_name_param=\"1\"/>")),
              Norvane::MultiThreadLoader::Loaded);
    // Src doesn't mention map_assignable and still gets two role bits, while Src2 sets both
    // attributes to 0 and gets none.
    EXPECT_EQ(Param("Src").mMappingRoles, 0x3u);
    // Numbers may be written as expressions: "2+1" is worked out to 3.
    EXPECT_EQ(Param("Src").nb_mapping, 3u);
    EXPECT_EQ(Param("Src").mapped_slot, 4);
    EXPECT_EQ(Param("Src2").mMappingRoles, 0u);
    const ParameterDescriptor& map = Param("Map");
    EXPECT_EQ(map.mMappingRoles, 0x4u);
    EXPECT_TRUE(map.HasFlag(ParamFlags::SavedInState | ParamFlags::SavedInPreset));
    // A mapping parameter without a default of its own starts with four bytes of inline data
    // instead of a number.
    ASSERT_EQ(map.mDefaultValue.GetKind(), ParamValue::InlineData);
    EXPECT_EQ(map.mDefaultValue.GetLength(), 4u);
    EXPECT_EQ(std::to_integer<int>(map.mDefaultValue.GetData()[3]), 0xFF);
    EXPECT_EQ(Param("Amount").mMappingRoles, 0x8u);
    // 1.7 is cut off to 1, not rounded to 2.
    EXPECT_EQ(Param("Amount").mapping_index, 1);
    EXPECT_EQ(Param("Amount").mappable_param, "Src");
    // A value of 0 gives no role, yet the companion attributes are still written: Refusals shows
    // that is_mapping_amount_param="0" without a mapping_index is refused.
    EXPECT_EQ(Param("Off").mMappingRoles, 0u);
    EXPECT_EQ(Param("Macro").mMappingRoles, 0x200u);
}

TEST_F(ParamMappingsTest, Refusals)
{
    // The case with mapping-table="T" defines no such table and still gets the "not compatible"
    // message, so that check comes before the lookup. As with the roles, mappable="0" is enough to
    // make mapping_param required.
    const std::vector<ErrorCase> vstCases = {
        {"<param name=\"P\" mapping-min=\"20\"/>", "P: Attribute (mapping-max) required not defined"},
        {"<param name=\"P\" mapping=\"linear\" mapping-max=\"1\"/>", "P: Attribute (mapping-min) required not defined"},
        {"<param name=\"P\" mapping-table=\"T\" mapping-max=\"1\"/>",
         "mapping-table is not compatible with mapping, mapping-min, and mapping-max."},
        {"<param name=\"P\" mapping-table=\"Nope\"/>", "mapping-table 'Nope' not found."},
        {"<param name=\"P\" mapping=\"Nope\"/>", "Potard Mapping not found Nope"},
        {"<param name=\"P\" mapping-min=\"0\" mapping-max=\"1\" mapping-units=\"up\"/>",
         "P: mapping-units is 'down' or 'nearest', not 'up'"},
        {"<param name=\"P\" mapping-min=\"0\" mapping-max=\"1\" mapping-flipped=\"y\"/>",
         "Invalid argument for attribute mapping-flipped in node param: required one of 0, false, 1, true instead of "
         ": y"},
        {"<param name=\"P\" mapping-min=\"0\" mapping-max=\"1\"><mapping version=\"1.0.0\" mapping-min=\"0\" "
         "mapping-max=\"1\"/></param>",
         "P: can't have <mapping> child node if the param already has mapping attributes"},
        {"<param name=\"P\"><mapping mapping-min=\"0\" mapping-max=\"1\"/></param>",
         "P: Attribute (version) required not defined"},
        {"<param name=\"P\"><mapping version=\"1.0.0\" mapping-precision=\"2\"/></param>",
         "P: missing mapping info in <mapping> child node."},
        {"<param name=\"P\"><mapping version=\"1.10.0\" mapping-min=\"0\" mapping-max=\"1\"/><mapping "
         "version=\"1.2.0\" mapping-min=\"0\" mapping-max=\"1\"/></param>",
         "Versionned mappings must be ordered by version number"},
        {"<param name=\"P\" mappable=\"0\"/>", "Attribute (mapping_param) required not defined"},
        {"<param name=\"P\" defaultvalnorm=\"0.1\" defaultvalmapped=\"1\"/>",
         "Param P: can't have both defaultvalnorm and defaultvalmapped."},
    };
    // The last case expects "stoi", the text of the exception std::stoi throws when there is no
    // number to read. That wording belongs to the standard library in use, so it can differ
    // between toolchains.
    const std::vector<ErrorCase> internalCases = {
        {"<param name=\"P\" is_mapping_param=\"0\"/>", "Attribute (mappable_param) required not defined"},
        {"<param name=\"P\" is_mapping_amount_param=\"0\" mappable_param=\"S\"/>",
         "Attribute (mapping_index) required not defined"},
        {"<param name=\"P\" is_mapping_param=\"1\" is_mapping_minvalue_param=\"1\" mappable_param=\"S\" "
         "mapping_index=\"0\"/>",
         "Param P can't have is_mapping_param and is_mapping_minvalue_param at the same time."},
        {"<param name=\"P\" is_mapping_amount_param=\"1\" mappable_param=\"S\" mapping_index=\"0\" "
         "is_macro_name_param=\"1\"/>",
         "Param P can't have is_macro_name_param and is_mapping_param or is_mapping_amount_param at the same time."},
        {"<param name=\"P\" is_macro_name_param=\"0\"/>",
         "Parameter with is_macro_name_param must be a data parameter. (requires attribute datasize)"},
        {"<param name=\"P\" mappable=\"1\" mapping_param=\"M\" mapped_slot=\"x\"/>", "stoi"},
    };
    for (const ErrorCase& c : vstCases)
    {
        ResetRegistries();
        // Matches the beginning alone, so a message may go on after the expected text.
        EXPECT_THAT(ReadError(Description(c.param)), StartsWith(c.error)) << c.param;
    }
    for (const ErrorCase& c : internalCases)
    {
        ResetRegistries();
        EXPECT_EQ(ReadError(Description("", c.param)), c.error) << c.param;
    }
}

} // namespace
