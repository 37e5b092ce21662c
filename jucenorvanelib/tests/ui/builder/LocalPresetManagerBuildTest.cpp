/*
 * Builds a preset manager for groups of parameters from its XML tag and checks what it takes from
 * that tag: its targets, its folders, its errors and the way it stores sample paths. The fixture
 * writes the description into a "gui" subfolder and builds it over a parameter store, and the
 * tests then find the manager by its title. The last test goes through a whole save and load, with
 * the file on disk read in between.
 */
#include "Actions/LocalPresetManager.h"
#include "Preset/IPresetManager.h"

#include "ui/ParamBindingTestSupport.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using Norvane::JuceNorvaneLib::IPresetManager;
using Norvane::JuceNorvaneLib::Actions::LocalPresetManager;
using namespace UIBuilderTest;

class LocalPresetManagerBuildTest : public BuilderFixture
{
protected:
    // Ids 10 and 11 share the first test's first block and 20 is alone in the second, so the size
    // of a collected list tells which block was taken.
    LocalPresetManagerBuildTest()
    {
        for (std::uint32_t id : {10u, 11u, 20u})
            mStore.mParams[id] = UiTest::NamedParam("P" + std::to_string(id), 0.5f, 0.0f);
    }

    // The samples folder is set on the new builder before BuildUI, so it is in place while the
    // action is built. The label "lbl" is in every description, for the cases that name an
    // existing widget.
    bool BuildWith(const std::string& action, const std::string& samplesFolder = "")
    {
        const std::string path = mFolder.Write("gui/Test_gui.xml", Description("<label title=\"lbl\"/>", action));
        mPresetBuilder.reset();
        mRoot->DeleteAllChildren();
        mPresetBuilder = std::make_unique<PresetBuilder>(mPresets, mStore, mRoot.get());
        mPresetBuilder->mSamplesFolder = samplesFolder;
        return mPresetBuilder->BuildUI(path, "", "", false, nullptr);
    }

    // Members are destroyed in reverse order, so the builder goes before the preset manager and
    // the store it was given.
    IPresetManager mPresets{nullptr};
    UiTest::ParamStore mStore;
    std::unique_ptr<PresetBuilder> mPresetBuilder;
};

TEST_F(LocalPresetManagerBuildTest, TheTagBuildsAManagerWithItsTargetsAndFoldersBesideTheDescription)
{
    ASSERT_TRUE(BuildWith("<localpresetmanager title=\"osc\" extension=\"osc\" path=\"panels/osc\">"
                          "<controlled-block><controlled param=\"10\"/><controlled param=\"11\"/></controlled-block>"
                          "<controlled-block><controlled param=\"20\"/></controlled-block>"
                          "</localpresetmanager>"))
        << mPresetBuilder->GetLastError();
    auto* manager = dynamic_cast<LocalPresetManager*>(mPresetBuilder->FindAction("osc"));
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetTargetCount(), 2u);
    const fs::path base = mFolder.Path() / "gui" / "resources" / "panels" / "osc";
    EXPECT_EQ(manager->GetBaseFolder(), base);
    EXPECT_TRUE(fs::is_directory(base / "Factory"));
    EXPECT_TRUE(fs::is_directory(base / "User"));
    // Target 0 is the first controlled-block: its two parameters are collected, and the one of the
    // second block is not.
    ASSERT_TRUE(manager->InitParamIdsFromTarget(0));
    EXPECT_EQ(manager->GetCollectedList().size(), 2u);
}

TEST_F(LocalPresetManagerBuildTest, AMalformedElementIsRefusedWithItsReason)
{
    struct Case
    {
        std::string action;
        std::string expected;
    };
    // Left open after the extension, so each case adds its own path and the rest; the case of the
    // missing extension writes its whole tag instead. The two handler cases differ in that "lbl"
    // exists but is a label, while "nobody" is no widget at all.
    const std::string head = "<localpresetmanager title=\"osc\" extension=\"osc\" ";
    const Case cases[] = {
        {head + "path=\"p\"><controlled-block><controlled name=\"lbl\" param=\"10\"/></controlled-block>"
                "</localpresetmanager>",
         "osc: controlled can't have both 'name' and 'param' attribute."},
        {head + "path=\"p\"><controlled-block><controlled/></controlled-block></localpresetmanager>",
         "osc: controlled requires either 'name' or 'param' attribute."},
        {head + "path=\"\"/>", "Local Preset Manager : The preset path is empty."},
        {"<localpresetmanager title=\"osc\" path=\"p\"/>", "Attribute (extension) required not defined"},
        {head + "path=\"p\" handler=\"lbl\"/>",
         "[Local Preset Manager] Mandatory component lbl has wrong type. Must be a GuiHandler."},
        {head + "path=\"p\" handler=\"nobody\"/>", "Mandatory component nobody not found."},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(BuildWith(c.action)) << c.action;
        EXPECT_NE(mPresetBuilder->GetLastError().find(c.expected), std::string::npos)
            << mPresetBuilder->GetLastError();
    }
}

// A sample path is kept relative to the samples folder the builder names, and found there again.
TEST_F(LocalPresetManagerBuildTest, ASamplePathIsStoredInsideTheBuildersSamplesFolder)
{
    const std::string kick = "/samples/drums/kick.wav";
    UiTest::StoredParam& sample = mStore.mParams[30] = UiTest::NamedParam("Sample", 0.0f, 0.0f);
    // The parameter is a 256-byte block marked as a path, of which the text fills only the first
    // 23 bytes.
    sample.mDataSize = 256;
    sample.mPath = true;
    sample.mData.assign(kick.begin(), kick.end());
    ASSERT_TRUE(BuildWith("<localpresetmanager title=\"smp\" extension=\"smp\" path=\"panels/smp\">"
                          "<controlled-block><controlled param=\"30\"/></controlled-block></localpresetmanager>",
                          "/samples/"))
        << mPresetBuilder->GetLastError();
    auto* manager = dynamic_cast<LocalPresetManager*>(mPresetBuilder->FindAction("smp"));
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->SavePreset("Kit", 0, true));
    std::ifstream in(manager->GetBaseFolder() / "User" / "Kit.smp");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The opening quote matters: the full path also ends in drums/kick.wav, but only a path cut at
    // "/samples/" has the quote right before "drums".
    EXPECT_NE(text.find("\"drums/kick.wav\""), std::string::npos) << text;

    // Emptied so that the path compared below can only have come from the loaded preset.
    mStore.mParams[30].mData.clear();
    ASSERT_EQ(manager->GetPresetCount(), 1u);
    ASSERT_TRUE(manager->LoadPreset(0, 0));
    const auto& data = mStore.mParams[30].mData;
    // The text is read up to the first zero byte, or to the end if there is none, so padding after
    // the path does not count.
    EXPECT_EQ(std::string(data.begin(), std::find(data.begin(), data.end(), std::uint8_t{0})), kick);
}

} // namespace
