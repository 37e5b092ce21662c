/*
 * Runs the mapping manager through its life cycle and through reading of an instrument
 * description, checking its internal state directly. The life-cycle tests start from a manager the
 * fixture has already initialized, then repeat, detach or clear it and compare pages, controller
 * listeners and base values. The description tests build their own controller and manager from a
 * small XML text and call the init steps one by one, so that a wrong count or an unknown name
 * shows up in the return value and the log. Across both groups, -1 stands for an unbound
 * destination or an absent name parameter.
 */
#include "MacroTestSupport.h"

#include <gtest/gtest.h>

using namespace MacroTestSupport;

namespace {

using MacroLifecycleTest = MacroManagerTest;

TEST_F(MacroLifecycleTest, InitializeCollectsMacrosAndSourcesOnce)
{
    const MappingPage& page = mManager->mPages[0];
    EXPECT_EQ(page.mPageIndex, 0);
    EXPECT_EQ(mManager->mStagedPages[2].mPageIndex, 2);
    EXPECT_EQ(page.mMacroParamIds, (std::vector<std::int32_t>{mController->SignedId("Macro1"),
                                                              mController->SignedId("Macro2")}));
    EXPECT_EQ(page.mMacroNameParamIds, (std::vector<std::int32_t>{mController->SignedId("Macro1Name"),
                                                                  mController->SignedId("Macro2Name")}));
    EXPECT_EQ(page.mMacroNames.size(), 2u);
    ASSERT_EQ(page.mSources.size(), 3u);
    const MappingSource& knob = page.mSources.at(mController->Id("Knob"));
    EXPECT_EQ(knob.mFamily->mName, "__Mapped__");
    EXPECT_EQ(knob.mNbMapping, 1u);
    EXPECT_EQ(knob.mPage, -1);
    EXPECT_EQ(page.mSources.at(mController->Id("Macro2")).mFamily->mName, "Macro2_Mapped");
    EXPECT_TRUE(page.mParamSelectors.contains(mController->Id("Macro1")));
    // Registered on the reserved parameter it watches.
    EXPECT_EQ(mController->ListenerCount(mController->Id("Macro Edited")), 1u);

    // The family count is taken before a second Initialize. The repeat must still return true, but
    // may neither append the families again nor register a second listener, which would deliver
    // each change twice.
    const std::size_t families = mManager->mMappedParams.size();
    EXPECT_TRUE(mManager->Initialize(&mPresetManager, DescriptionTestSupport::kInstrument));
    EXPECT_EQ(mManager->mMappedParams.size(), families);
    EXPECT_EQ(mController->ListenerCount(mController->Id("Macro Edited")), 1u);
}

TEST_F(MacroLifecycleTest, DetachUnregistersAndAllowsANewStart)
{
    mManager->Detach();
    EXPECT_EQ(mController->ListenerCount(mController->Id("Macro Edited")), 0u);
    EXPECT_EQ(mManager->mPresetManager, nullptr);
    // A second Detach finds the preset manager pointer already null and must leave the manager
    // able to start again. The listener count of exactly 1 after the restart shows that nothing
    // was left over from the first run.
    mManager->Detach();
    EXPECT_TRUE(mManager->Initialize(&mPresetManager, DescriptionTestSupport::kInstrument));
    EXPECT_EQ(mController->ListenerCount(mController->Id("Macro Edited")), 1u);
}

TEST_F(MacroLifecycleTest, ClearSlotUnbindsWhatLiesInTheSlot)
{
    Map(1, 0, "Cutoff");
    Map(2, 1, "Reso");
    const std::int32_t cutoff = mController->SignedId("Cutoff");
    // The page's set of listened ids and the controller's registration are filled in together by
    // hand, because ClearSlot has to undo both: the set ends up empty and the count for Cutoff
    // drops to 0.
    mManager->mPages[0].mListenedIds.insert(cutoff);
    mController->AddParamListener(ParamId(cutoff), *mManager);
    // Two base values are stored, 0.4 for the mapped Cutoff and 0.2 for id 7. Clearing the slot
    // must drop the first and keep the second, so the list shrinks from 2 to 1 rather than being
    // emptied.
    SetBaseValue(cutoff, mManager->mBaseValues, 0.4f);
    SetBaseValue(7, mManager->mBaseValues, 0.2f);
    // Taking the flag here makes sure that the true read after ClearSlot comes from the clear and
    // not from the setup above.
    mManager->ConsumeChangeFlag();

    EXPECT_TRUE(mManager->ClearSlot(0, false));
    const MappingPage& page = mManager->mPages[0];
    EXPECT_TRUE(page.mGroups.empty());
    EXPECT_TRUE(page.mListenedIds.empty());
    EXPECT_TRUE(page.mMacroParamIds.empty());
    // The mappable parameters stay known.
    EXPECT_EQ(page.mSources.size(), 3u);
    EXPECT_EQ(mController->ListenerCount(ParamId(cutoff)), 0u);
    ASSERT_EQ(mManager->mBaseValues.size(), 1u);
    EXPECT_EQ(mManager->mBaseValues[0].mId, 7);
    EXPECT_TRUE(mManager->ConsumeChangeFlag());
    std::array<MacroDestination, IMacroMappings::kMaxDestinations> out{};
    EXPECT_EQ(mManager->ComputeDestinations(mController->Id("Macro1"), 0.5f, nullptr, out), 0u);
}

class MacroPartSlotsTest : public MacroManagerTest
{
protected:
    // Set in the constructor because GoogleTest calls SetUp after construction, so setup done
    // there sees three slots. The base constructor has already run by now and cannot see this
    // value.
    MacroPartSlotsTest() { mSlots = 3; }
};

TEST_F(MacroPartSlotsTest, ClearingAPartUnbindsDestinationsStoredInIt)
{
    // Macro1 on the main page drives a parameter of part 2 and one of the main slot.
    const std::int32_t partCutoff = mController->SignedId("Cutoff", 2);
    StoreDestination(*mManager, *mController, Group(1), 0, partCutoff);
    Map(1, 1, "Reso");
    std::int32_t destination = -1;
    ASSERT_TRUE(mManager->GetMappedDestination(mController->Id("Macro1"), destination, 0));
    EXPECT_EQ(destination, partCutoff);

    mManager->ClearSlot(2, false);
    // The binding lives in two places, the stored map parameter and the group's destination list,
    // and both must go to -1. If only one were reset, a later load or save would disagree with the
    // running page.
    const ParamValue& stored = mController->GetParamValue(mController->Id("Macro1_0_Map"));
    std::int32_t index = 0;
    std::memcpy(&index, stored.GetData(), 4);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(Group(1).mDestinationIds[0], -1);
    // Clearing slot 2 touches only destinations lying in that slot. Reso belongs to the main slot,
    // so the second binding of the same macro survives.
    EXPECT_EQ(Group(1).mDestinationIds[1], mController->SignedId("Reso"));
    EXPECT_FALSE(mManager->GetMappedDestination(mController->Id("Macro1"), destination, 0));

    // Unbinding on a main-slot clear also frees the main page's macro slots.
    mManager->ClearSlot(1, true);
    EXPECT_EQ(Group(1).mDestinationIds[1], -1);
}

class MacroDescriptionErrorsTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    // Goes straight to InitMacroParameters without Initialize, so its return value and log can be
    // tested alone. The expected count is the number of macros the caller claims, checked against
    // those found in the description. mPage is not reset here, so each test calls this once.
    bool Init(const std::string& description, std::size_t expected)
    {
        EXPECT_EQ(Read(description), Norvane::MultiThreadLoader::Loaded);
        mController = std::make_unique<MacroTestController>(DescriptionTestSupport::kInstrument, 1);
        mManager = std::make_unique<ParamMappingMgr>(*mController, nullptr);
        return mManager->InitMacroParameters(mPage, 0, DescriptionTestSupport::kInstrument, expected);
    }
    // Declared before the manager, which is built on a reference to it. Members are destroyed in
    // reverse order, so the manager goes first.
    std::unique_ptr<MacroTestController> mController;
    std::unique_ptr<ParamMappingMgr> mManager;
    MappingPage mPage;
};

TEST_F(MacroDescriptionErrorsTest, MacroCountsMustAgree)
{
    EXPECT_FALSE(Init(MacroDescription(), 0));
    EXPECT_TRUE(Logged("The parameter Macro Edited has 0 macros, but there are actually 2 macro parameters defined "
                       "in the XML.\n[LOG] ## (A macro is a param with mappable=\"1\" and nb_mapping=\"X\", X > 1)"));
}

TEST_F(MacroDescriptionErrorsTest, MacrosWithoutNamesGetNone)
{
    EXPECT_TRUE(Init(DescriptionTestSupport::Description(
                         "<param name=\"M1\" mappable=\"1\" mapping_param=\"A\" nb_mapping=\"2\"/>"
                         "<param name=\"M2\" mappable=\"1\" mapping_param=\"B\" nb_mapping=\"3\"/>"),
                     2));
    // Having no name parameters is allowed and is not a count mismatch: each of the two macros
    // gets -1 as its name id.
    EXPECT_EQ(mPage.mMacroNameParamIds, (std::vector<std::int32_t>{-1, -1}));
    EXPECT_FALSE(Logged("These numbers should be equal."));
}

TEST_F(MacroDescriptionErrorsTest, NameParametersMustMatchTheMacros)
{
    EXPECT_FALSE(Init(DescriptionTestSupport::Description(
                          "<param name=\"M1\" mappable=\"1\" mapping_param=\"A\" nb_mapping=\"2\"/>"
                          "<param name=\"M2\" mappable=\"1\" mapping_param=\"B\" nb_mapping=\"3\"/>",
                          "<param name=\"N1\" datasize=\"8\" is_macro_name_param=\"1\"/>"),
                      2));
    EXPECT_TRUE(Logged("There is 2 macro parameters, but there is 1 parameters to give the name of these macros. "
                       "These numbers should be equal."));
    // Even when the call fails, the list is as long as the macro list: one name for two macros
    // leaves index 1 at -1, so indexing by macro stays in range.
    EXPECT_EQ(mPage.mMacroNameParamIds.size(), 2u);
    EXPECT_EQ(mPage.mMacroNameParamIds[1], -1);
}

TEST_F(MacroDescriptionErrorsTest, SourcesFindTheirFamilyWithoutTrailingDigits)
{
    // Cutoff12 loses its digits and finds the family Cutoff. The name 12 consists of digits alone
    // and is kept whole, otherwise nothing would be left to look up. Unknown matches neither
    // family, so it is logged and left out, giving two sources from three parameters.
    ASSERT_EQ(Read(DescriptionTestSupport::Description(
                  "<param name=\"F1\" mappable=\"1\" mapping_param=\"Cutoff12\" nb_mapping=\"1\" mapped_slot=\"2\"/>"
                  "<param name=\"F2\" mappable=\"1\" mapping_param=\"12\" nb_mapping=\"1\"/>"
                  "<param name=\"F3\" mappable=\"1\" mapping_param=\"Unknown\" nb_mapping=\"1\"/>")),
              Norvane::MultiThreadLoader::Loaded);
    mController = std::make_unique<MacroTestController>(DescriptionTestSupport::kInstrument, 3);
    mManager = std::make_unique<ParamMappingMgr>(*mController, nullptr);
    // Sources keep pointers to their family. A deque leaves its elements in place when more are
    // appended at the end, which a growing vector would not.
    std::deque<MappedParam> families;
    families.emplace_back("Cutoff", MappedParamKind::Direct, kDestSlotCurrent, true, std::vector<std::string>(3));
    families.emplace_back("12", MappedParamKind::Direct, kDestSlotCurrent, true, std::vector<std::string>(3));
    mManager->InitMappableParameters(mPage, 0, DescriptionTestSupport::kInstrument, families);
    ASSERT_EQ(mPage.mSources.size(), 2u);
    EXPECT_EQ(mPage.mSources.at(mController->Id("F1")).mFamily, &families[0]);
    // On page 0 the page comes from mapped_slot, on the parts from the slot.
    EXPECT_EQ(mPage.mSources.at(mController->Id("F1")).mPage, 2);
    EXPECT_EQ(mPage.mSources.at(mController->Id("F2")).mFamily, &families[1]);
    EXPECT_TRUE(Logged("Couldn't find parameter Unknown in the list of mapped parameters for instrument Tarsel3."));

    MappingPage part;
    mManager->InitMappableParameters(part, 1, DescriptionTestSupport::kInstrument, families);
    EXPECT_EQ(part.mSources.at(mController->Id("F1", 1)).mPage, 1);
}

} // namespace
