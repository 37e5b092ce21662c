#include "MacroTestSupport.h"

#include "CException.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace MacroTestSupport;

namespace {

class MacroConfigTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(Read(MacroDescription()), Norvane::MultiThreadLoader::Loaded);
        mController = std::make_unique<MacroTestController>(DescriptionTestSupport::kInstrument, 1);
        mManager = std::make_unique<ParamMappingMgr>(*mController, nullptr);
        mManager->mMidiControllerNames = {"Pad", "Keys 49"};
        mManager->mStagedPages[0].mInstrumentIndex = std::int32_t(DescriptionTestSupport::kInstrument);
        mManager->InitMacroParameters(mManager->mStagedPages[0], 0, DescriptionTestSupport::kInstrument, kMacroCount);
    }

    // Reads the configuration; the error's message (without its location) when it fails.
    std::string Load(const std::string& xml)
    {
        mFile = mResourcesFolder.Write("mapping.pref.xml", xml);
        try
        {
            EXPECT_TRUE(mManager->LoadConfig());
            return {};
        }
        catch (const Norvane::CException& error)
        {
            const std::string text = error.what();
            return text.substr(0, text.rfind('('));
        }
        catch (const std::exception& error)
        {
            return error.what();
        }
    }
    static std::string ConfigPath()
    {
        return CSingleton<Norvane::Resources>::GetInstance().GetResourcesFolder() + "/mapping.pref.xml";
    }
    std::string Root(const std::string& body) { return "<rootnode>" + body + "</rootnode>"; }
    const MappedParam& Family(const std::string& name)
    {
        for (const MappedParam& family : mManager->mMappedParams)
            if (family.mName == name)
                return family;
        throw std::out_of_range("no family " + name);
    }
    std::vector<std::string> FamilyNames() const
    {
        std::vector<std::string> names;
        for (const MappedParam& family : mManager->mMappedParams)
            names.push_back(family.mName);
        return names;
    }
    // The destinations of a one-list direct family.
    const std::vector<DefaultParam>& Dests(const std::string& name) { return Family(name).mDefaultParams.at(0); }

    XmlTestSupport::ScratchFolder mResourcesFolder;
    ScopedResources mResources{mResourcesFolder.Path().string()};
    std::string mFile;
    std::unique_ptr<MacroTestController> mController;
    std::unique_ptr<ParamMappingMgr> mManager;
};

TEST_F(MacroConfigTest, MissingFileLoadsNothing)
{
    EXPECT_TRUE(mManager->LoadConfig());
    EXPECT_TRUE(mManager->mMappedParams.empty());
    EXPECT_TRUE(Logged(" No param mapping file : " + ConfigPath()));
}

TEST_F(MacroConfigTest, FileErrors)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "Error on opening mapping XML file : "},
        {"<other/>", "Error on opening mapping XML file : "},
        {Root("<param dest_slot=\"any\"><dest name=\"A\"/></param>"), "Attribute (name) required not defined"},
        {Root("<block name=\"B\"/>"), "Attribute (nbblock) required not defined"},
        {Root("<param name=\"P\"><dest name=\"A\"/></param>"), "Attribute (dest_slot) required not defined"},
        {Root("<param name=\"P\" dest_slot=\"x\"><dest name=\"A\"/></param>"), "stoi"},
        {Root("<param name=\"P\" dest_slot=\"any\" default_mapping=\"yes\"><dest name=\"A\"/></param>"),
         "Invalid argument for attribute default_mapping in node P: required one of 0, false, 1, true instead of : "
         "yes"},
        {Root("<param name=\"P\" dest_slot=\"any\"><dest name=\"A\"/><slot id=\"0\"><dest name=\"B\"/></slot></param>"),
         "Load mapped parameter failed on file : "},
        {Root("<param name=\"P\" dest_slot=\"any\"/>"), "Load mapped parameter failed on file : "},
        {Root("<param name=\"P\" dest_slot=\"any\"><slot id=\"0\"/></param>"),
         "Load mapped parameter failed on file : "},
        {Root("<param name=\"P\" dest_slot=\"any\"><dest name=\"A\"><layout name=\"Nope\" param=\"K\"/></dest>"
              "</param>"),
         "Midi Controller name Nope used in mapping.pref.xml not existing in controllers.pref.xml"},
    };
    for (const auto& [xml, error] : cases)
    {
        SCOPED_TRACE(xml);
        const std::string message = Load(xml);
        EXPECT_EQ(message.substr(0, error.size()), error);
        if (error.ends_with(" : "))
        {
            EXPECT_EQ(message, error + ConfigPath());
        }
    }
    EXPECT_TRUE(Logged("mapping file: 'param' node must have either 'instrument' or 'slot' or 'default_param_name' "
                       "as children"));
}

TEST_F(MacroConfigTest, BlocksRepeatTheirFamiliesWithNumberedNames)
{
    ASSERT_EQ(Load(Root("<block name=\"A\" nbblock=\"2\"><block name=\"B\" nbblock=\"3\">"
                        "<param name=\"P\" dest_slot=\"any\"><dest name=\"Cutoff\"/></param></block></block>"
                        "<block name=\"Env\" nbblock=\"1\"><param name=\"Attack\" dest_slot=\"2\">"
                        "<dest name=\"Reso\"/></param></block>"
                        "<param name=\"\" dest_slot=\"current\" default_mapping=\"false\" prefix_slot1=\"P1 \">"
                        "<dest name=\"Drive\"/></param>")),
              "");
    EXPECT_EQ(FamilyNames(), (std::vector<std::string>{"A1_B1_P", "A1_B2_P", "A1_B3_P", "A2_B1_P", "A2_B2_P",
                                                       "A2_B3_P", "Env_Attack", "", "Macro1_Mapped", "Macro2_Mapped"}));
    EXPECT_EQ(Family("A2_B3_P").mIndex, 2);
    EXPECT_EQ(Family("A2_B1_P").mIndex, 0);
    // A direct family always takes the slot being worked on, whatever dest_slot says.
    EXPECT_EQ(Family("A1_B1_P").mDestSlot, kDestSlotCurrent);
    EXPECT_EQ(Family("Env_Attack").mDestSlot, kDestSlotCurrent);
    EXPECT_FALSE(Family("").mDefaultMapping);
    EXPECT_EQ(Family("").mSlotPrefixes, (std::vector<std::string>{"", "P1 ", ""}));

    const MappedParam& macro = Family("Macro2_Mapped");
    EXPECT_EQ(macro.mKind, MappedParamKind::Direct);
    EXPECT_EQ(macro.mDestSlot, kDestSlotAny);
    EXPECT_EQ(macro.mIndex, 1);
    EXPECT_FALSE(macro.mDefaultMapping);
    ASSERT_EQ(macro.mDefaultParams.size(), 1u);
    EXPECT_TRUE(macro.mDefaultParams[0].empty());
}

TEST_F(MacroConfigTest, SlotAndInstrumentForms)
{
    ASSERT_EQ(Load(Root("<param name=\"S\" dest_slot=\"1\"><slot id=\"0\"><dest name=\"A\"/></slot>"
                        "<slot id=\"2\"><dest name=\"B\"/></slot></param>"
                        "<param name=\"I\" dest_slot=\"current\"><instrument name=\"Tarsel3\"><dest name=\"C\"/>"
                        "<defaultmappingmacro name=\"x\"><macro name=\"M\" display_param_name=\"Mn\">"
                        "<dest name=\"D\"/></macro><macro name=\"Empty\"/></defaultmappingmacro></instrument>"
                        "<instrument name=\"Keys\"><dest name=\"E\"/></instrument></param>")),
              "");
    const MappedParam& slots = Family("S");
    EXPECT_EQ(slots.mKind, MappedParamKind::PerSlot);
    EXPECT_EQ(slots.mDestSlot, 1);
    ASSERT_EQ(slots.mDefaultParams.size(), 3u);
    EXPECT_TRUE(slots.mDefaultParams[1].empty());
    EXPECT_EQ(slots.mDefaultParams[2].at(0).mName, "B");

    const MappedParam& instruments = Family("I");
    EXPECT_EQ(instruments.mKind, MappedParamKind::PerInstrument);
    ASSERT_EQ(instruments.mDefaultParams.size(), kMappingInstrumentCount);
    EXPECT_EQ(instruments.mDefaultParams[2].at(0).mName, "C");
    EXPECT_EQ(instruments.mDefaultParams[7].at(0).mName, "E");
    const auto& macros = mManager->mDefaultMacroGroups[2];
    ASSERT_EQ(macros.size(), 2u);
    EXPECT_EQ(macros[0].mDisplayParamName, "Mn");
    EXPECT_EQ(macros[0].mDests.at(0).mName, "D");
    EXPECT_TRUE(macros[1].mDests.empty());
}

TEST_F(MacroConfigTest, InstrumentNamesMustBeKnown)
{
    EXPECT_EQ(Load(Root("<param name=\"I\" dest_slot=\"any\"><instrument name=\"Nobody\"><dest name=\"C\"/>"
                        "</instrument></param>")),
              "Load mapped parameter failed on file : " + ConfigPath());
    EXPECT_TRUE(Logged("[XML] Mapping : bad instrument name found : Nobody"));
}

TEST_F(MacroConfigTest, LibraryInstrumentWithoutDestinationsEndsItsFamilyQuietly)
{
    ASSERT_EQ(Load(Root("<param name=\"I\" dest_slot=\"any\"><instrument name=\"Library\"/>"
                        "<instrument name=\"Nobody\"/></param>")),
              "");
    EXPECT_FALSE(Logged("[XML] Mapping : bad instrument name found"));
    EXPECT_EQ(Load(Root("<param name=\"J\" dest_slot=\"any\"><instrument name=\"Keys\"/></param>")),
              "Load mapped parameter failed on file : " + ConfigPath());
    EXPECT_TRUE(Logged("[XML] Mapping : instrument Keys not found."));
}

TEST_F(MacroConfigTest, ConditionsKeepTheirFirstTestAndNeedOne)
{
    ASSERT_EQ(Load(Root("<param name=\"P\" dest_slot=\"any\"><dest name=\"A\" if=\"Mode\" param=\"A2\" value=\"0.5\" "
                        "display_name=\"Own\" else_param=\"A3\" min=\"0.1\">"
                        "<condition if=\"Mode\" param=\"B\" discrete_value=\"2\" value=\"0.3\" max=\"0.9\"/>"
                        "<condition if=\"Mode\" param=\"Dropped\"/>"
                        "<condition if=\"1\" param=\"Always\"/>"
                        "<condition if=\"Smp\" param=\"S\" sample_active=\"\" and_if=\"X\" and_less_than=\"0.2\" "
                        "and2_if=\"Y\" and2_not_value=\"0.1\"/>"
                        "<condition if=\"Mode\" param=\"C\" less_than=\"-1\"/>"
                        "</dest></param>")),
              "");
    const auto& conditions = Dests("P").at(0).mConditions;
    ASSERT_EQ(conditions.size(), 5u);
    EXPECT_EQ(conditions[0].mParam, "A2");
    EXPECT_EQ(conditions[0].mValue, 0.5f);
    EXPECT_EQ(conditions[0].mElseDisplayName, "Own");
    EXPECT_EQ(conditions[0].mShape.mMin, "0.1");
    EXPECT_EQ(conditions[1].mDiscreteValue, 2.0f);
    EXPECT_EQ(conditions[1].mValue, kMappingNotSet);
    // A condition starts from its destination's range and adds its own.
    EXPECT_EQ(conditions[1].mShape.mMin, "0.1");
    EXPECT_EQ(conditions[1].mShape.mMax, "0.9");
    EXPECT_EQ(conditions[2].mParam, "Always");
    EXPECT_TRUE(conditions[3].mSampleActive);
    EXPECT_EQ(conditions[3].mAndLessThan, 0.2f);
    EXPECT_EQ(conditions[3].mAnd2If, "Y");
    EXPECT_EQ(conditions[3].mAnd2NotValue, 0.1f);
    // A test given as -1 cannot be told from one not given.
    EXPECT_EQ(conditions[4].mLessThan, kMappingNotSet);
}

TEST_F(MacroConfigTest, LoopsSubstituteTheirIndexes)
{
    ASSERT_EQ(Load(Root("<param name=\"P\" dest_slot=\"any\"><dest name=\"A\">"
                        "<for from=\"1\" to=\"2\" idx2=\"IDX*10\"><condition if=\"Osc IDX2\" param=\"Lvl IDX\" "
                        "value=\"1\" else_param=\"E IDX\"/></for>"
                        "<for from=\"3\" to=\"3\"><condition if=\"1\" param=\"P IDX2\"/></for>"
                        "<for from=\"5\" to=\"4\"><condition if=\"1\" param=\"Never\"/></for>"
                        "</dest>"
                        "<for from=\"0\" to=\"1\"><display param=\"D IDX\" display_name=\"N\" cond_param=\"C IDX\" "
                        "cond_discrete_value=\"3\"/><display param=\"Dropped\" display_name=\"N\"/>"
                        "<bipolar name=\"Bi IDX\"/></for>"
                        "<display param=\"Out\" display_name=\"O\"/><bipolar name=\"Plain\"/>"
                        "</param>")),
              "");
    const auto& conditions = Dests("P").at(0).mConditions;
    ASSERT_EQ(conditions.size(), 3u);
    EXPECT_EQ(conditions[0].mIf, "Osc 10");
    EXPECT_EQ(conditions[1].mParam, "Lvl 2");
    EXPECT_EQ(conditions[1].mElseParam, "E 2");
    // Without idx2 only IDX is replaced.
    EXPECT_EQ(conditions[2].mParam, "P 32");

    const ParamMappingInstrumentData& data = mManager->mInstrumentData[0];
    ASSERT_EQ(data.mDisplayNameRules.size(), 3u);
    EXPECT_EQ(data.mDisplayNameRules[0].mParam, "Out");
    EXPECT_EQ(data.mDisplayNameRules[0].mCondDiscreteValue, 0);
    EXPECT_EQ(data.mDisplayNameRules[2].mParam, "D 1");
    EXPECT_EQ(data.mDisplayNameRules[2].mCondParam, "C 1");
    EXPECT_EQ(data.mBipolarParams, (std::vector<std::string>{"Plain", "Bi 0", "Bi 1"}));

    EXPECT_EQ(Load(Root("<param name=\"Q\" dest_slot=\"any\"><dest name=\"A\"><for from=\"1\"/></dest></param>")),
              "[XML] Mapping : For Node bad formed (from and to are mandatory)");
}

TEST_F(MacroConfigTest, EnvelopeStepsAndDestinationOrder)
{
    const auto steps = [](int count) {
        std::string text;
        for (int n = 1; n <= count; ++n)
            text += " env_step" + std::to_string(n) + "=\"0." + std::to_string(n) + "\"";
        return text;
    };
    const std::string tooMany = "Does not support more than 31 steps (e.g 32 points) on envelopes - you must modify "
                                "both gui-macro.xml and macro-internal-params.xml";
    EXPECT_EQ(Load(Root("<param name=\"P\" dest_slot=\"any\"><dest name=\"A\"" + steps(31) + "/></param>")), "");
    EXPECT_EQ(Dests("P").at(0).mShape.mEnvSteps.size(), 31u);
    EXPECT_EQ(Load(Root("<param name=\"P\" dest_slot=\"any\"><dest name=\"A\"" + steps(32) + "/></param>")), tooMany);
    EXPECT_EQ(Load(Root("<param name=\"P\" dest_slot=\"any\"><dest name=\"A\"" + steps(20) +
                        "><condition if=\"1\" param=\"B\"" + steps(12) + "/></dest></param>")),
              tooMany);
    EXPECT_EQ(Load(Root("<param name=\"G\" dest_slot=\"any\"><dest name=\"A\" env_step1=\"1\" env_step2=\"2\" "
                        "env_step4=\"4\"/><dest name=\"\"/><dest name=\"B\" env_step1=\"1\"/><dest name=\"C\"/>"
                        "</param>")),
              "");
    EXPECT_EQ(Dests("G").at(0).mShape.mEnvSteps.size(), 2u);
    EXPECT_EQ(Load(Root("<param name=\"H\" dest_slot=\"any\"><dest name=\"C\"/><dest name=\"A\" env_step1=\"1\"/>"
                        "</param>")),
              "[Mapping] Cannot define a discrete parameter after a continuous parameter on mapping");
}

TEST_F(MacroConfigTest, LinksAliasesAndDerivedRules)
{
    ASSERT_EQ(Load(Root("<param name=\"P\" dest_slot=\"any\"><dest name=\"Unused\"/>"
                        "<link name=\"L\" linked_param=\"X\"/></param>"
                        "<param name=\"Q\" dest_slot=\"any\">"
                        "<dest name=\"A\" display_name=\"Shown\" display_param_name=\"Alias\">"
                        "<condition if=\"1\" param=\"B\" display_name=\"Bn\" else_param=\"C\"/></dest>"
                        "<dest name=\"D\" display_param_name=\"Only\"/>"
                        "<link name=\"L\" linked_param=\"X\" linked_value=\"0.5\" linked_if_value=\"0\" "
                        "linked_param2=\"Y\"/>"
                        "<link name=\"M\" linked_param=\"X\" linked_value=\"1\" linked_param2=\"Y\" "
                        "linked_value2=\"0.2\"/>"
                        "<names name=\"N\" display_param_name=\"Nn\"/><names name=\"Half\"/></param>")),
              "");
    // Both direct families share one record: only the last one's declarations remain.
    const ParamMappingInstrumentData& data = mManager->mInstrumentData[0];
    ASSERT_EQ(data.mLinks.size(), 2u);
    EXPECT_EQ(data.mLinks[0].mLinkedIfValue, 0.0f);
    EXPECT_EQ(data.mLinks[0].mLinkedParam2, "");
    EXPECT_EQ(data.mLinks[0].mLinkedValue2, 1.0f);
    EXPECT_EQ(data.mLinks[1].mLinkedParam2, "Y");
    EXPECT_EQ(data.mLinks[1].mLinkedValue2, 0.2f);
    ASSERT_EQ(data.mNameAliases.size(), 2u);
    EXPECT_EQ(data.mNameAliases[1].mName, "A");
    EXPECT_EQ(data.mNameAliases[1].mDisplayParamName, "Alias");
    ASSERT_EQ(data.mDisplayNameRules.size(), 3u);
    EXPECT_EQ(data.mDisplayNameRules[0].mParam, "B");
    EXPECT_EQ(data.mDisplayNameRules[1].mParam, "C");
    EXPECT_EQ(data.mDisplayNameRules[1].mDisplayName, "Bn");
    EXPECT_EQ(data.mDisplayNameRules[2].mParam, "A");
    EXPECT_EQ(data.mDisplayNameRules[2].mCondDiscreteValue, -1);
}

// The preset-library host reads each instrument's own copy for its default macros only, and makes
// no macro families of its own.
TEST_F(MacroConfigTest, TheLibraryHostTakesDefaultMacrosFromEachInstrumentsCopy)
{
    mManager->mStagedPages[0].mInstrumentIndex = 60;
    mResourcesFolder.Write("Tarsel3/resources/mapping.pref.xml",
                           Root("<param name=\"Ignored\" dest_slot=\"any\"><dest name=\"A\"/></param>"
                                "<defaultmappingmacro name=\"x\"><macro name=\"Own\"><dest name=\"Cutoff\"/>"
                                "</macro></defaultmappingmacro>"));
    ASSERT_EQ(Load(Root("<param name=\"P\" dest_slot=\"any\"><dest name=\"Reso\"/></param>")), "");

    EXPECT_EQ(FamilyNames(), std::vector<std::string>{"P"});
    const auto& own = mManager->mDefaultMacroGroups[2];
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].mName, "Own");
    ASSERT_EQ(own[0].mDests.size(), 1u);
    EXPECT_EQ(own[0].mDests[0].mName, "Cutoff");
    EXPECT_TRUE(mManager->mDefaultMacroGroups[7].empty()) << "an instrument without a copy keeps none";

    // A copy that is there but empty fails the read, named by its own path.
    mResourcesFolder.Write("Voices2/resources/mapping.pref.xml", "");
    EXPECT_EQ(Load(Root("")), "Error on opening mapping XML file : " +
                                  CSingleton<Norvane::Resources>::GetInstance().GetResourcesFolder() +
                                  "/Voices2/resources//mapping.pref.xml");
}

TEST_F(MacroConfigTest, LayoutsNameKnownControllers)
{
    ASSERT_EQ(Load(Root("<param name=\"__HW_Mapped__\" dest_slot=\"any\"><dest name=\"A\" selectable=\"0\">"
                        "<layout name=\"Keys 49\" param=\"K1\"/></dest></param>")),
              "");
    const DefaultParam& dest = Dests("__HW_Mapped__").at(0);
    EXPECT_FALSE(dest.mSelectable);
    ASSERT_EQ(dest.mLayouts.size(), 1u);
    EXPECT_EQ(dest.mLayouts[0].mParam, "K1");
    EXPECT_EQ(Load(Root("<param name=\"X\" dest_slot=\"any\"><dest name=\"A\"><layout name=\"Pad\"/></dest></param>")),
              "Attribute (param) required not defined");
}

} // namespace
