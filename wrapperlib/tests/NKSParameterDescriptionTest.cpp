// The NKS description of the instrument's parameters on a source of its own, without the plug-in
// object: each case sets the descriptions and the MIDI layouts, then reads the performance page,
// the groups, the metadata and the text file.

#include "NKS/INKSParameterSource.h"
#include "NKS/NKSParameterDescription.h"
#include "Params/ParameterDescriptor.h"
#include "Params/ParameterDescriptors.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <public.sdk/source/common/memorystream.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace NKSParameterDescriptionTesting {

using namespace Norvane::WrapperLib;
using Norvane::JuceNorvaneLib::MidiAssignmentConfig;
using Norvane::JuceNorvaneLib::MidiConfigKey;
using Page = std::vector<std::pair<ParamId, std::string>>;

class Source final : public INKSParameterSource
{
public:
    const ParameterDescriptors* FindMainDescriptors() const override { return mHasDescriptors ? &mDescriptors : nullptr; }
    const ParameterDescriptor* GetParamDescriptorById(ParamId id) const override
    {
        return id < mDescriptors.GetNbVstParams() ? &mDescriptors.GetDescriptor(id) : nullptr;
    }
    bool MidiConfigExists(const MidiConfigKey& key) const override
    {
        return mConfigs.contains({key.name, key.factory});
    }
    MidiConfigKey GetDefaultMidiConfigKey() const override { return {"Default", true}; }
    const MidiAssignmentConfig& GetMidiConfig(const MidiConfigKey& key) const override
    {
        return mConfigs.at({key.name, key.factory});
    }
    std::string GetMainInstrumentName() const override { return mInstrument; }

    ParamId Add(ParameterDescriptor descriptor)
    {
        const auto id = static_cast<ParamId>(mDescriptors.GetNbVstParams());
        descriptor.name = "P" + std::to_string(id);
        mDescriptors.AddDescriptor(std::move(descriptor), id);
        return id;
    }
    // The layout's controllers on channel 1, each driving the parameter paired with it.
    void SetLayout(const std::string& name, bool factory, const std::vector<std::pair<std::int32_t, std::int32_t>>& ccs)
    {
        MidiAssignmentConfig layout;
        layout.SetName(name);
        layout.factory = factory;
        for (const auto& [controller, parameter] : ccs)
            layout.AddCCAssignment(controller, 0, parameter, false, false);
        mConfigs[{name, factory}] = std::move(layout);
    }

    ParameterDescriptors mDescriptors;
    bool mHasDescriptors = true;
    std::map<std::pair<std::string, bool>, MidiAssignmentConfig> mConfigs;
    std::string mInstrument = "Instrument";
};

ParameterDescriptor Described(const std::string& displayName, const std::string& group, const std::string& section)
{
    ParameterDescriptor descriptor;
    descriptor.display_name = displayName;
    descriptor.parent_group_name = group;
    descriptor.group_name = section;
    return descriptor;
}

Page PageOf(const NKSParameterDescription& description)
{
    Page page;
    for (const auto& parameter : description.GetPerformanceParameters())
        page.emplace_back(static_cast<ParamId>(parameter.id), parameter.name);
    return page;
}

class NKSParameterDescriptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFrequency = mSource.Add(Described("Osc 1 Frequency", "Oscillators", "Osc 1"));
        ParameterDescriptor tune = Described("Osc 1 Fine Tune", "Oscillators", "Osc 1");
        tune.short_display_name = "Fine";
        mTune = mSource.Add(std::move(tune));
        mDrive = mSource.Add(Described("Drive On/Off", "Filter", ""));
        ParameterDescriptor helper = Described("CC 1 On/Off", "", "");
        helper.mHostFlags = HostFlags::MidiController;
        mSource.Add(std::move(helper));
        ParameterDescriptor unsaved = Described("Meter On/Off", "", "");
        unsaved.mFlags = ParamFlags::MidiAssignable;
        mSource.Add(std::move(unsaved));
        mSource.SetLayout("Default", true, {{74, static_cast<std::int32_t>(mDrive)}});
    }

    Source mSource;
    NKSParameterDescription mDescription{mSource};
    ParamId mFrequency = 0;
    ParamId mTune = 0;
    ParamId mDrive = 0;
};

// The page follows the controllers' fixed order (74, 71, 76, ...), not the layout's, skips what
// drives nothing and names each control by its short display name first. It comes from the factory
// performance layout, else the user's of that name, else the default layout.
TEST_F(NKSParameterDescriptionTest, ThePerformancePageComesFromTheFirstLayoutThatExists)
{
    EXPECT_EQ(PageOf(mDescription), (Page{{mDrive, "Drive On/Off"}}));

    mSource.SetLayout("Palmkeys 3", false, {{76, static_cast<std::int32_t>(mTune)}});
    EXPECT_EQ(PageOf(mDescription), (Page{{mTune, "Fine"}}));

    mSource.SetLayout("Palmkeys 3", true,
                      {{76, static_cast<std::int32_t>(mTune)}, {71, -1}, {74, static_cast<std::int32_t>(mFrequency)}});
    EXPECT_EQ(PageOf(mDescription), (Page{{mFrequency, "Osc 1 Frequency"}, {mTune, "Fine"}}));
    EXPECT_EQ(mDescription.GetPerformanceEntries(), PageOf(mDescription));
}

// The groups hold the host parameters a state keeps, by display names less their group and section
// words; the metadata carries the page as "Main", the groups with "On/Off" cut and the display
// attributes of those same parameters. Without descriptions there are no groups.
TEST_F(NKSParameterDescriptionTest, GroupsAndMetadataHoldTheSavedHostParametersByDisplayName)
{
    const std::vector<nks::NKSGroup> groups = mDescription.GetGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "Oscillators");
    ASSERT_EQ(groups[0].sections.size(), 1u);
    EXPECT_EQ(groups[0].sections[0].name, "Osc 1");
    ASSERT_EQ(groups[0].sections[0].parameters.size(), 2u);
    EXPECT_EQ(groups[0].sections[0].parameters[0].id, static_cast<std::int32_t>(mFrequency));
    EXPECT_EQ(groups[0].sections[0].parameters[0].name, "Frequency");
    EXPECT_EQ(groups[1].name, "Filter");
    ASSERT_EQ(groups[1].sections.size(), 1u);
    ASSERT_EQ(groups[1].sections[0].parameters.size(), 1u);
    EXPECT_EQ(groups[1].sections[0].parameters[0].name, "Drive On/Off");

    const nks::NKSMetadata metadata = mDescription.BuildMetadata();
    ASSERT_EQ(metadata.performanceMode.size(), 1u);
    EXPECT_EQ(metadata.performanceMode[0].name, "Main");
    ASSERT_EQ(metadata.performanceMode[0].parameters.size(), 1u);
    EXPECT_EQ(metadata.performanceMode[0].parameters[0].id, static_cast<std::int32_t>(mDrive));
    ASSERT_EQ(metadata.groups.size(), 2u);
    EXPECT_EQ(metadata.groups[1].sections[0].parameters[0].name, "Drive");
    // Only the saved host parameter named as a switch is a toggle; the helper and the unsaved one are left out.
    ASSERT_EQ(metadata.attributes.size(), 1u);
    EXPECT_TRUE(metadata.attributes.contains(static_cast<std::int32_t>(mDrive)));

    mSource.mHasDescriptors = false;
    EXPECT_TRUE(mDescription.GetGroups().empty());
    EXPECT_TRUE(mDescription.BuildMetadata().attributes.empty());
}

// A stream that takes fewer bytes than the blob has not received the metadata.
class ShortStream final : public Steinberg::MemoryStream
{
public:
    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override
    {
        return MemoryStream::write(buffer, numBytes / 2, numBytesWritten);
    }
};

TEST_F(NKSParameterDescriptionTest, TheMetadataIsWrittenOnlyWhole)
{
    EXPECT_EQ(mDescription.WriteMetadata(nullptr), Steinberg::kResultFalse);
    Steinberg::IPtr<Steinberg::MemoryStream> whole = Steinberg::owned(new Steinberg::MemoryStream);
    EXPECT_EQ(mDescription.WriteMetadata(whole), Steinberg::kResultOk);
    EXPECT_GT(whole->getSize(), 0);
    Steinberg::IPtr<ShortStream> cut = Steinberg::owned(new ShortStream);
    EXPECT_EQ(mDescription.WriteMetadata(cut), Steinberg::kResultFalse);
}

// The text file, named after the instrument, lists the performance controls, then each group's
// sections with their parameters; a file that cannot be made is reported.
TEST_F(NKSParameterDescriptionTest, TheDescriptionFileListsThePageThenTheGroups)
{
    TestSupport::TempFolder folder;
    mSource.mInstrument = "Palmkeys";
    ASSERT_TRUE(mDescription.WriteDescriptionInto(folder.Path().string()));
    std::ifstream file(folder.Slash() + "Palmkeys_NKS2.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    const std::string frequency = std::to_string(mFrequency);
    const std::string tune = std::to_string(mTune);
    const std::string drive = std::to_string(mDrive);
    EXPECT_EQ(lines, (std::vector<std::string>{"# PERFORMANCE", "--- " + drive + " Drive On/Off", "# GROUPS",
                                               "# Oscillators", "=== Osc 1", "----- " + frequency + " Frequency",
                                               "----- " + tune + " Fine Tune", "# Filter", "=== Main",
                                               "----- " + drive + " Drive On/Off"}));

    EXPECT_FALSE(mDescription.WriteDescriptionInto(folder.Slash() + "missing"));
}

} // namespace NKSParameterDescriptionTesting
