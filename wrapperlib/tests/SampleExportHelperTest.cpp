// The sample-export description read from an instrument's actions file, and the export of a
// preset's samples with the stored values that point at them.

#include "ActionsTestSupport.h"
#include "TempFolder.h"

#include "CException.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "Samples/ISamplesManager.h"
#include "actions/SampleExportHelper.h"

#include <rapidxml/rapidxml.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Norvane::WrapperLib;
using Norvane::JuceNorvaneLib::ISamplesManager;
using Norvane::JuceNorvaneLib::PresetData;
using TestSupport::TempFolder;

constexpr InstrumentId kSampler = 15;

// Fixture for both halves of the helper: Build turns actions XML into a description, while the
// export tests fill a description by hand and look only at files and stored values.
class SampleExportHelperTest : public ::testing::Test
{
protected:
    std::optional<SampleExportDescription> Build(const std::string& text)
    {
        // The XML parser works in place: it writes terminators into the buffer and its nodes point
        // into it. The text is therefore kept in a member, and the old nodes are cleared before
        // the new text is parsed.
        mText = text;
        mDocument.clear();
        mDocument.parse<0>(mText.data());
        return SampleExportHelper::BuildDescription(*mDocument.first_node("rootnode"), kSampler);
    }

    // Makes the stored form of a sample with tag 0. The folder is 0 for a path relative to the
    // factory folder and -1 for a path that stands on its own.
    static std::string Stored(const std::string& path, std::int32_t folder)
    {
        return ISamplesManager::SerializeAudioSample(ISamplesManager::AudioSample(path, 0, folder));
    }

    TempFolder mSystem;
    // Declared after mSystem because its initializer reads that folder's path.
    TestSupport::ScopedEnv mRoot{"NORVANE_SYSTEM_ROOT", mSystem.Slash().c_str()};
    std::string mText;
    rapidxml::xml_document<> mDocument;
};

TEST_F(SampleExportHelperTest, DescriptionComesFromTheSamplesManagerElement)
{
    // The constant N is 2, so Sample${N} must come out as Sample2 and SamplePath${N} as
    // SamplePath2. Names and extensions keep document order, and the sibling engine_cache element
    // adds nothing.
    const std::optional<SampleExportDescription> description = Build(R"(<rootnode syntax_version="2">
        <constants><string name="N" value="2"/></constants>
        <engine_cache max_count="4"/>
        <samplesmanager>
          <sample param="Sample1" path_param="SamplePath1"/>
          <sample param="Sample${N}" path_param="SamplePath${N}"/>
          <extension value=".wav"/><extension value=".sfz"/>
        </samplesmanager></rootnode>)");
    ASSERT_TRUE(description);
    EXPECT_EQ(description->mSampleParameterNames, (std::vector<std::string>{"Sample1", "Sample2"}));
    EXPECT_EQ(description->mPathParameterNames, (std::vector<std::string>{"SamplePath1", "SamplePath2"}));
    EXPECT_EQ(description->mExtensions, (std::vector<std::string>{".wav", ".sfz"}));
    EXPECT_EQ(description->mFactoryFolder,
              ISamplesManager::GetSamplesFolder(Norvane::JuceNorvaneLib::GetInstrumentName(kSampler, true)));

    // With no extension element the list falls back to .wav alone.
    const std::optional<SampleExportDescription> plain =
        Build(R"(<rootnode><samplesmanager><sample param="S" path_param="P"/></samplesmanager></rootnode>)");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->mExtensions, std::vector<std::string>{".wav"});

    // A missing samplesmanager element is no error: the result is simply empty.
    EXPECT_FALSE(Build(R"(<rootnode><engine_cache max_count="4"/></rootnode>)"));

    try
    {
        // An incomplete sample element throws instead of being left out, and the message names
        // both the element and the attribute.
        Build(R"(<rootnode><samplesmanager><sample param="S"/></samplesmanager></rootnode>)");
        FAIL() << "a sample without its path parameter was accepted";
    }
    catch (const Norvane::CException& error)
    {
        EXPECT_NE(std::string(error.what()).find("samplesmanager/sample: Attribute (path_param) required not defined"),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(SampleExportHelperTest, ExportCarriesEachFoundSampleWithItsStoredValue)
{
    const std::string factory = mSystem.MakeFolder("factory");
    const std::string relative = mSystem.Write("factory/kits/kick.wav", "RIFF");
    const std::string absolute = mSystem.Write("elsewhere/snare.wav", "RIFF");
    SampleExportDescription description;
    description.mSampleParameterNames = {"Sample1", "Sample2", "Sample3", "Sample4", "Sample5"};
    description.mFactoryFolder = factory;

    PresetData preset;
    preset.mDataParamValues["Sample1"] = Stored("kits/kick.wav", 0);
    // Folder -1 means the absolute path is used as it stands, without the factory folder in front.
    preset.mDataParamValues["Sample2"] = Stored(absolute, -1);
    preset.mDataParamValues["Sample3"] = Stored("kits/missing.wav", 0);
    preset.mDataParamValues["Sample4"] = Stored("", -1); // no sample chosen
    // Sample5 is absent from the preset; "Other" is not a sample parameter.
    preset.mDataParamValues["Other"] = Stored("kits/kick.wav", 0);

    SampleTransferRecord record;
    std::string error;
    // One missing file makes the result false, yet the samples that were found stay in the record.
    // The error names the parameter and the full path that was tried.
    EXPECT_FALSE(SampleExportHelper::ExportPresetSamples(preset, record, description, error));
    EXPECT_EQ(error, "Sample file of Sample3 not found: " + factory + "/kits/missing.wav");
    ASSERT_EQ(record.mEntries.size(), 2u);
    EXPECT_EQ(record.mEntries[0].mParameterName, "Sample1");
    EXPECT_EQ(record.mEntries[0].mFilePath, relative);
    // The stored value travels unchanged beside the resolved file path.
    EXPECT_EQ(record.mEntries[0].mSampleValue, preset.mDataParamValues["Sample1"]);
    EXPECT_EQ(record.mEntries[1].mParameterName, "Sample2");
    EXPECT_EQ(record.mEntries[1].mFilePath, absolute);
    EXPECT_EQ(ISamplesManager::DeserializeAudioSample(record.mEntries[1].mSampleValue).Path(), absolute);

    // Everything found: complete, the error text untouched, entries appended to what is there.
    preset.mDataParamValues.erase("Sample3");
    std::string untouched = "before";
    // The empty Sample4 and the absent Sample5 do not count as failures, so removing Sample3 is
    // enough for success.
    EXPECT_TRUE(SampleExportHelper::ExportPresetSamples(preset, record, description, untouched));
    EXPECT_EQ(untouched, "before");
    // The record is reused: two entries from the first call plus Sample1 and Sample2 again make 2
    // + 2 = 4, with duplicates kept.
    EXPECT_EQ(record.mEntries.size(), 4u);
}

TEST_F(SampleExportHelperTest, UnreadableStoredValuesAreSkippedNotExported)
{
    mSystem.Write("factory/kick.wav", "RIFF");
    SampleExportDescription description;
    description.mSampleParameterNames = {"Sample1"};
    description.mFactoryFolder = mSystem.Slash() + "factory";
    PresetData preset;
    // The length is given explicitly: two control bytes and seven letters make 9.
    preset.mDataParamValues["Sample1"] = std::string("\x01\x02garbage", 9);
    SampleTransferRecord record;
    std::string error;
    // A value that cannot be read is treated like no sample at all, so the export still counts as
    // complete, with nothing recorded.
    EXPECT_TRUE(SampleExportHelper::ExportPresetSamples(preset, record, description, error));
    EXPECT_TRUE(record.mEntries.empty());
}

} // namespace
