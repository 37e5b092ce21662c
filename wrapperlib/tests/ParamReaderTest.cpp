/*
 * Feeds small XML parameter descriptions to the content loader and checks the descriptor fields,
 * engine names and error texts that come out. In the fixture tests, Description wraps a fragment,
 * Read or ReadError loads it, and Param then finds a result by its full name, block prefix
 * included. The table of refusals calls ResetRegistries before each load, so that no row depends
 * on the one before it. ExpandBlockIndices is called directly, since its result comes from its
 * arguments alone.
 */
#include "DescriptionTestSupport.h"

#include <gmock/gmock.h>

using namespace DescriptionTestSupport;

namespace {

class ParamReaderTest : public DescriptionTest
{
};

// One refused fragment with the whole error text it must give. The texts are compared for
// equality, so rewording a message in the reader means changing its row too.
struct ErrorCase
{
    std::string param;
    std::string error;
};

TEST_F(ParamReaderTest, NamesTextsAndRouting)
{
    ASSERT_EQ(Read(Description("<param name=\"Cutoff\" display_name=\"Filter cutoff\" short_display_name=\"Cut\" "
                               "group_name=\"G\" parent_group_name=\"PG\" text_desc=\"Sets it\" unit=\"Hz\" "
                               "processor_paramname=\"CUTOFF\" updatepresetchangefromengine=\"1\" singleid=\"42\"/>"
                               "<param name=\"Plain\" unit=\"noUnit\" Name=\"ignored\" unknown=\"x\"/>"
                               "<param name=\"Quiet\" transmittedtoprocessor=\"0\" processor_paramname=\"X\" "
                               "updatepresetchangefromengine=\"1\"/>"
                               "<param name=\"Pre\" preprocessor=\"1\" send_to_prepro_during_transition=\"0\" "
                               "trigger_transition=\"0\"/>"
                               "<param name=\"Shared\" shared_by_pre_and_processor=\"true\" name=\"Later\"/>")),
              Norvane::MultiThreadLoader::Loaded);
    const ParameterDescriptor& cutoff = Param("Cutoff");
    EXPECT_EQ(cutoff.display_name, "Filter cutoff");
    EXPECT_EQ(cutoff.short_display_name, "Cut");
    EXPECT_EQ(cutoff.group_name, "G");
    EXPECT_EQ(cutoff.parent_group_name, "PG");
    EXPECT_EQ(cutoff.text_desc, "Sets it");
    EXPECT_EQ(cutoff.unit, "Hz");
    EXPECT_EQ(cutoff.processor_paramname, "CUTOFF");
    EXPECT_TRUE(cutoff.updatepresetchangefromengine);
    EXPECT_EQ(cutoff.singleid, 42);
    EXPECT_EQ(cutoff.mProcessorTarget, ProcessorTarget::Processor);

    // The unit "noUnit" is stored as an empty string, and a missing display_name falls back to the
    // name. Attribute names are case-sensitive: Name="ignored" does not replace "Plain", and
    // neither it nor the unknown attribute fails the read.
    EXPECT_EQ(Param("Plain").unit, "");
    EXPECT_EQ(Param("Plain").display_name, "Plain");
    const ParameterDescriptor& quiet = Param("Quiet");
    // Not being transmitted overrides the engine settings: Quiet asks for engine name "X" and for
    // preset updates, yet both come out cleared.
    EXPECT_EQ(quiet.mProcessorTarget, ProcessorTarget::NotTransmitted);
    EXPECT_EQ(quiet.processor_paramname, "");
    EXPECT_FALSE(quiet.updatepresetchangefromengine);
    const ParameterDescriptor& pre = Param("Pre");
    EXPECT_EQ(pre.mProcessorTarget, ProcessorTarget::PreProcessor);
    // Both attributes are written as "0" for Pre and still read back as true, so a 0 does not
    // switch them off here.
    EXPECT_TRUE(pre.send_to_prepro_during_transition);
    EXPECT_TRUE(pre.trigger_transition);
    // A repeated attribute: the later one wins.
    EXPECT_EQ(Param("Later").mProcessorTarget, ProcessorTarget::SharedByPreAndProcessor);
}

TEST_F(ParamReaderTest, EngineNamesTakeTheBlockPrefixesTheEngineBindsBy)
{
    // The engine binds a parameter by this name: a wrong prefix leaves the parameter unbound.
    ASSERT_EQ(Read(Description("<block name=\"Osc\" nbblock=\"2\"><param name=\"Freq\"/>"
                               "<param name=\"Pitch\" processor_paramname=\"PITCH\"/>"
                               "<param name=\"Bare\" processor_paramname=\"\"/></block>"
                               "<block name=\"Keep\" block_procname_no_prefix=\"1\">"
                               "<param name=\"Raw\" processor_paramname=\"RAW\"/></block>"
                               "<block name=\"Flat\" underscore=\"0\" block_procname=\"LFO\">"
                               "<param name=\"Rate\" processor_paramname=\"RATE\"/>"
                               "<param name=\"Depth\"/></block>")),
              Norvane::MultiThreadLoader::Loaded);
    // Pairs of full name and expected engine name. nbblock="2" makes the copies Osc1 and Osc2. A
    // given processor_paramname is appended to the block prefix, so PITCH becomes Osc2_PITCH,
    // while an empty one leaves just Osc1 without the underscore. block_procname_no_prefix removes
    // the prefix, giving RAW. With underscore="0" the parts join directly, and block_procname
    // stands in for the block name only where processor_paramname is present: Rate gives LFORATE,
    // but Depth stays FlatDepth.
    const std::pair<const char*, const char*> cases[] = {
        {"Osc2_Freq", "Osc2_Freq"}, // absent: the full name, prefix included
        {"Osc2_Pitch", "Osc2_PITCH"},
        {"Osc1_Bare", "Osc1"},
        {"Keep_Raw", "RAW"},
        {"FlatRate", "LFORATE"},
        {"FlatDepth", "FlatDepth"},
    };
    for (const auto& [name, engineName] : cases)
        EXPECT_EQ(Param(name).processor_paramname, engineName) << name;
}

TEST_F(ParamReaderTest, Refusals)
{
    // With transmittedtoprocessor="0", the mere presence of preprocessor or
    // shared_by_pre_and_processor is refused, even with the value 0. The last three rows concern
    // IDX_ references: no block name after the marker, a block that has no index in the
    // parameter's name, and an index too large for a 32-bit integer.
    const std::vector<ErrorCase> cases = {
        {"<param Name=\"x\"/>", "Attribute (name) required not defined"},
        {"<param name=\"P\" processor_instance=\"Nobody\"/>", "Processor name not defined Nobody"},
        {"<param name=\"P\" transmittedtoprocessor=\"0\" preprocessor=\"0\"/>",
         "P: `preprocessor` param MUST have transmittedtoprocessor=\"1\""},
        {"<param name=\"P\" transmittedtoprocessor=\"0\" shared_by_pre_and_processor=\"0\"/>",
         "P: `shared_by_pre_and_processor` param MUST have transmittedtoprocessor=\"1\""},
        {"<param name=\"P\" preprocessor=\"1\" shared_by_pre_and_processor=\"1\"/>",
         "P: `shared_by_pre_and_processor=\"1\"` and `processor=\"1\"` are exclusive"},
        {"<param name=\"P\" send_to_prepro_during_transition=\"0\"/>",
         "P: `send_to_prepro_during_transition=\"1\"` requires to have `preprocessor=\"1\"` or "
         "`shared_by_pre_and_processor=\"1\"`"},
        {"<param name=\"P\" transmittedtoprocessor=\"0\" trigger_transition=\"1\"/>",
         "P: `trigger_transition=\"1\"` requires to be sent to processor or preprocessor"},
        {"<param name=\"P\" transmittedtoprocessor=\"no\"/>",
         "Invalid argument for attribute transmittedtoprocessor in node P: required one of 0, false, 1, true instead "
         "of : no"},
        {"<param name=\"P\" display_name=\"x IDX_\"/>", "Empty block name in 'x IDX_' for parameter P"},
        {"<param name=\"P\" display_name=\"IDX_Lfo\"/>", "Couldn't find idx in block Lfo for parameter P"},
        {"<param name=\"Osc99999999999_P\" display_name=\"IDX_Osc\"/>",
         "Bad block index for parameter Osc99999999999_P: 99999999999"},
    };
    for (const ErrorCase& c : cases)
    {
        ResetRegistries();
        EXPECT_EQ(ReadError(Description(c.param)), c.error) << c.param;
    }
    // The unknown processor is reported in the log as well as in the returned error. The table
    // above already checks that error, so the result is ignored here.
    ResetRegistries();
    ReadError(Description("<param name=\"P\" processor_instance=\"Nobody\"/>"));
    EXPECT_TRUE(Logged("ProcessorDescriptors: processor not found: Nobody"));
}

TEST(ExpandBlockIndices, ReplacesEachReferenceByTheBlockIndexPlusTheOffset)
{
    // The block named after IDX_ is looked up in the full parameter name: Osc is followed by 2 in
    // Voice1_Osc2_Level.
    EXPECT_EQ(ContentLoader::ExpandBlockIndices("Level IDX_Osc", "Voice1_Osc2_Level", 0), "Level 2");
    // The offset is added to each index, so -1 turns 1 and 2 into 0 and 1. The underscore between
    // the references is kept.
    EXPECT_EQ(ContentLoader::ExpandBlockIndices("IDX_Voice_IDX_Osc", "Voice1_Osc2_Level", -1), "0_1");
    // A block name ends where the next IDX_ starts, and an index is taken with all its digits: 12
    // followed by 3 gives 123.
    EXPECT_EQ(ContentLoader::ExpandBlockIndices("IDX_OscIDX_Voice", "Voice3_Osc12_Level", 0), "123");
    // The first occurrence followed by digits counts, wherever it stands.
    EXPECT_EQ(ContentLoader::ExpandBlockIndices("IDX_Env", "FilterEnvX_Env4", 0), "4");
    EXPECT_EQ(ContentLoader::ExpandBlockIndices("no reference", "Osc1", 0), "no reference");
}

TEST_F(ParamReaderTest, NonNumericSingleIdIsAConversionErrorThatStillFailsTheRead)
{
    // The text "stoi" at the end of the logged line is the conversion exception's own message,
    // whose wording the C++ standard leaves to the library.
    EXPECT_EQ(Read(Description("<param name=\"P\" singleid=\"abc\"/>")), Norvane::MultiThreadLoader::Failed);
    EXPECT_TRUE(Logged("[XML] Error on parse file " + mFolder.File("desc.xml") + " : stoi"));
}

} // namespace
