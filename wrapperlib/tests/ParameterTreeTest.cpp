/*
 * Turns small XML descriptions into parameters and checks their order, names, ids and the text of
 * refusals. Tests of whole descriptions wrap a fragment with Description, read it, then look the
 * results up by index or by name. Two tests go below that path: one feeds InsertParameter through
 * a parsing helper, the other parses a file itself and hands its vst node to CountParams. A file
 * that a description includes has to be in the test folder before the read or the count starts.
 */
#include "DescriptionTestSupport.h"

#include "xml_tools.h"

#include <gmock/gmock.h>

using namespace DescriptionTestSupport;

namespace {

class ParameterTreeTest : public DescriptionTest
{
protected:
    // Names of the declared host-visible parameters after the two mandatory ones, in index order.
    std::vector<std::string> DeclaredNames(std::size_t count) const
    {
        // The names come back in index order, so an expected list also pins the order of
        // insertion. Asking for one more than was declared shows what follows the last declared
        // parameter.
        std::vector<std::string> names;
        for (std::size_t i = 0; i < count; ++i)
            names.push_back(Descriptors().GetDescriptor(static_cast<ParamId>(kMandatoryCount + i)).name);
        return names;
    }
};

TEST_F(ParameterTreeTest, BlocksNameTheirInstances)
{
    // Instances count from 1 unless firstblock says otherwise, and a block without nbblock gets no
    // number (Single_Y). Nested blocks multiply, the inner index running fastest. block1_name
    // counts from zero: it replaces the second entry of the name list, giving First_W and Own_W. A
    // count of 0 yields nothing, and the constant 0.5 skips its content without being refused.
    ASSERT_EQ(Read(Description(
                  "<block name=\"Osc\" nbblock=\"3\"><param name=\"Freq\"/>"
                  "<param name=\"Level\" display_name=\"Level IDX_Osc\"/></block>"
                  "<block name=\"Zero\" firstblock=\"0\" nbblock=\"2\"><param name=\"X\"/></block>"
                  "<block name=\"Single\"><param name=\"Y\"/></block>"
                  "<block name=\"Voice\" nbblock=\"2\"><block name=\"Env\" nbblock=\"2\"><param name=\"X\"/></block></block>"
                  "<block name=\"Flat\" underscore=\"0\"><param name=\"Z\"/></block>"
                  "<block name=\"Named\" nbblock=\"2\" name_list=\"Names\" block1_name=\"Own\"><param name=\"W\"/></block>"
                  "<block name=\"Lfo\" nbblock=\"2\" block_procname=\"LFO\" group_name=\"Mod IDX_Lfo\">"
                  "<param name=\"Rate\" processor_paramname=\"RATE\"/></block>"
                  "<block name=\"Empty\" nbblock=\"0\"><param name=\"Never\"/></block>"
                  "<if constant=\"0.5\"><param name=\"Skipped\"/></if><if constant=\"1\"><param name=\"Kept\"/></if>",
                  "", "<item_list name=\"Names\"><item text=\"First\"/><item text=\"Second\"/></item_list>")),
              Norvane::MultiThreadLoader::Loaded);
    // 19 of the names are declared: 6 from Osc, 2 from Zero, 1 from Single, 4 from Voice, 1 from
    // Flat, 2 each from Named and Lfo, and Kept. The twentieth proves that Never and Skipped left
    // no gap and no extra entry.
    EXPECT_THAT(DeclaredNames(20),
                testing::ElementsAre("Osc1_Freq", "Osc1_Level", "Osc2_Freq", "Osc2_Level", "Osc3_Freq", "Osc3_Level",
                                     "Zero0_X", "Zero1_X", "Single_Y", "Voice1_Env1_X", "Voice1_Env2_X",
                                     "Voice2_Env1_X", "Voice2_Env2_X", "FlatZ", "First_W", "Own_W", "Lfo1_Rate",
                                     "Lfo2_Rate", "Kept", "VST_ProgramChange_0"));
    EXPECT_EQ(Param("Osc2_Freq").display_name, "Osc2 Freq");
    EXPECT_EQ(Param("Osc2_Freq").parent_group_name, "Osc2");
    // The instance name is put in front and IDX_Osc becomes the index, so "Level IDX_Osc" in the
    // second instance reads "Osc2 Level 2".
    EXPECT_EQ(Param("Osc2_Level").display_name, "Osc2 Level 2");
    // The processor name is built from block_procname and processor_paramname, not from the names
    // the host sees.
    EXPECT_EQ(Param("Lfo2_Rate").processor_paramname, "LFO2_RATE");
    EXPECT_EQ(Param("Lfo2_Rate").parent_group_name, "Mod 2");
}

TEST_F(ParameterTreeTest, IncludedParameterFilesBringListsTablesAndParameters)
{
    // The included file brings its own constant, and count = 2 is what makes block B give B1_P and
    // B2_P.
    mFolder.Write("more/params.xml",
                  "<rootnode><constants><double name=\"count\" value=\"2\"/></constants>"
                  "<item_list name=\"Inc\"><item text=\"a\"/></item_list>"
                  "<mapping-table name=\"T\" values=\"0 1 2\"/>"
                  "<block name=\"B\" nbblock=\"count\"><param name=\"P\"><item_list name=\"Inc\"/></param></block>"
                  "<param name=\"Q\" mapping-table=\"T\"/></rootnode>");
    ASSERT_EQ(Read(Description("<xmlfile_parameters filename=\"more/params.xml\"/><param name=\"After\"/>")),
              Norvane::MultiThreadLoader::Loaded);
    // Included parameters take the place of the include node, so After gets its index behind them.
    EXPECT_THAT(DeclaredNames(4), testing::ElementsAre("B1_P", "B2_P", "Q", "After"));
    // The maximum is the last value of table T, which shows that Q found the table declared in the
    // same included file.
    EXPECT_EQ(Param("Q").mMapping.GetMax(), 2.0f);
}

TEST_F(ParameterTreeTest, Refusals)
{
    struct Case
    {
        std::string vst;
        std::string error;
    };
    // Each fragment breaks one rule. The block with the missing list and the if with constant 2
    // are refused even though they hold no parameters. An IDX_ name has to be that of an enclosing
    // block, and the error names the first instance, Osc1_X. PolyBudget is declared once and still
    // counts as a duplicate, because the name is already taken by a parameter the fragment does
    // not declare.
    const std::vector<Case> cases = {
        {"<params/>", "Node not enabled params under parent vst"},
        {"<block><param name=\"X\"/></block>", "Attribute (name) required not defined"},
        {"<block name=\"B\" nbblock=\"-1\"><param name=\"X\"/></block>", "Bad nbblock in block B: -1"},
        {"<block name=\"B\" nbblock=\"2\" name_list=\"None\"/>", "can't find item_list None for block B"},
        {"<block name=\"Osc\" nbblock=\"2\"><param name=\"X\" display_name=\"IDX_Lfo\"/></block>",
         "Couldn't find idx in block Lfo for parameter Osc1_X"},
        {"<if constant=\"2\"/>", "<if>: constant must evaluate to 0 or 1."},
        {"<if/>", "if: Attribute (constant) required not defined"},
        {"<param name=\"A\" automatable=\"0\"/><param name=\"B\"/>",
         "Parameter B can't be automatable because the previous parameter  is non automatable."},
        {"<param name=\"Dup\"/><param name=\"Dup\"/>", "Dup: duplicate parameter name."},
        {"<param name=\"PolyBudget\"/>", "PolyBudget: duplicate parameter name."},
    };
    for (const Case& c : cases)
    {
        // Registries are cleared before each read, so what an earlier case registered cannot
        // change the error of the next one.
        ResetRegistries();
        EXPECT_EQ(ReadError(Description(c.vst)), c.error) << c.vst;
    }
}

TEST_F(ParameterTreeTest, InsertionHandsOutIndicesAndChecksTheAutomationOrderOfHostParametersOnly)
{
    ParameterDescriptors descriptors;
    ContentLoader::ParametersParsingHelper helper(descriptors, true, true, false, true);
    const auto named = [](const std::string& name, std::uint32_t hostFlags) {
        ParameterDescriptor d;
        d.name = name;
        d.mHostFlags = hostFlags;
        return d;
    };
    ContentLoader::InsertParameter(helper, named("A", 1));
    ContentLoader::InsertParameter(helper, named("B", 0));
    // A has flag 1 and B has 0, so a later host parameter with 1 breaks the order. The refused C
    // leaves no entry behind: the count below stays at 2.
    EXPECT_EQ(XmlTestSupport::ThrownMessage([&] { ContentLoader::InsertParameter(helper, named("C", 1)); }),
              "Parameter C can't be automatable because the previous parameter  is non automatable.");
    EXPECT_EQ(descriptors.GetNbVstParams(), 2u);
    // The descriptor came in without a display name, and insertion filled it from the name.
    EXPECT_EQ(descriptors.GetDescriptor(1).display_name, "B");

    // Internal indices start again at 0 with kInternalParamBit set. I1 has flag 1 after I0 with 0,
    // the same step that was refused for C, and is accepted here.
    helper.SwitchToInternalInsertion();
    ContentLoader::InsertParameter(helper, named("I0", 0));
    ContentLoader::InsertParameter(helper, named("I1", 1));
    EXPECT_EQ(descriptors.FindParamId("I0"), kInternalParamBit | 0);
    EXPECT_EQ(descriptors.FindParamId("I1"), kInternalParamBit | 1);
}

TEST_F(ParameterTreeTest, CountingMatchesWhatIsRead)
{
    mFolder.Write("inc.xml", "<rootnode><param name=\"I\"/><params/></rootnode>");
    const std::string text = "<vst><block name=\"B\" nbblock=\"3\"><param name=\"X\"/><if constant=\"1\">"
                             "<param name=\"Y\"/></if></block><xmlfile_parameters filename=\"inc.xml\"/>"
                             "<param name=\"Z\"/><if constant=\"0\"><param name=\"W\"/></if></vst>";
    const std::string path = mFolder.Write("count.xml", text);
    rapidxml::xml_document<> document;
    // rapidxml nodes point into the text they were parsed from, so the buffer has to live as long
    // as the document is used.
    std::string buffer;
    ASSERT_TRUE(ParseXmlFile(path, document, buffer, false));
    ContentLoader::SPredefinedInfo info;
    // Gives the counter the location of count.xml, beside which inc.xml was written.
    info.mCurrentFile = path;
    EXPECT_EQ(ContentLoader::CountParams(document.first_node("vst"), info), 8u);
}

} // namespace
