/*
 * Checks how a save-as turns the edited preset identity into the one to be written.
 * TryGetPresetToSave asks four overridable checks in a fixed order; the first to return true ends
 * it with no result. If none stops it, the caller gets an adjusted copy whose factory flag, origin
 * and timestamp depend on the edited identity and the manager's sound design setting.
 */
#include "Preset/PresetSaveAsHelper.h"

#include "Preset/BasicPresetManager.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace Norvane::JuceNorvaneLib;

namespace {

// Records the checks in the order they run; `stopAt` names the one that stops the save.
class RecordingSaveAs : public PresetSaveAsHelper
{
public:
    using PresetSaveAsHelper::PresetSaveAsHelper;
    std::vector<std::string> calls;
    std::string stopAt;
    // Opens the protected identity to the tests, which fill it in before asking for the result.
    PresetDataId& Edited() { return mPresetToSave; }

    bool StopOnInvalidName(const PresetDataId&) override { return Record("name"); }
    bool StopOnProtectedPreset(const PresetDataId&) override { return Record("protected"); }
    bool StopOnFactoryOverwrite(const PresetDataId&) override { return Record("factory"); }
    bool StopOnExistingPreset(const PresetDataId&) override { return Record("existing"); }

private:
    // Notes the check before answering, so the one that stops the save is also in the list. With
    // stopAt unset, all four run.
    bool Record(const std::string& check)
    {
        calls.push_back(check);
        return check == stopAt;
    }
};

PresetDataId FactoryPreset()
{
    PresetDataId id;
    id.mName = "Warm Pad";
    id.mBank = "Factory";
    id.mIsFactory = true;
    // An old timestamp, so a result that kept it would fail the comparison with the current time.
    id.mTimestamp = 5;
    return id;
}

} // namespace

TEST(PresetSaveAsHelper, AFactoryPresetSavedAsAUserPresetRemembersItsOrigin)
{
    BasicPresetManager manager;
    RecordingSaveAs helper(&manager);
    helper.Edited() = FactoryPreset();
    // Read before the call and in whole seconds; the comparison allows equality because both
    // readings may fall in the same second.
    const auto before = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    const std::optional<PresetDataId> saved = helper.TryGetPresetToSave();
    ASSERT_TRUE(saved);
    EXPECT_EQ(helper.calls, (std::vector<std::string>{"name", "protected", "factory", "existing"}));
    EXPECT_FALSE(saved->mIsFactory);
    EXPECT_TRUE(saved->mOriginalFactory);
    // The bank of the factory preset becomes the origin's pack name.
    EXPECT_EQ(saved->mOriginalPackName, "Factory");
    EXPECT_EQ(saved->mOriginalPresetName, "Warm Pad");
    EXPECT_GE(static_cast<std::int64_t>(saved->mTimestamp), before);
    EXPECT_TRUE(helper.Edited().mIsFactory) << "the edited identity itself is left alone";

    RecordingSaveAs user(&manager);
    user.Edited() = FactoryPreset();
    // The bank still reads "Factory", so this shows that the flag, not the bank's name, decides
    // whether an origin is recorded. An origin already present is kept.
    user.Edited().mIsFactory = false;
    user.Edited().mOriginalPackName = "Earlier";
    const std::optional<PresetDataId> plain = user.TryGetPresetToSave();
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->mOriginalPackName, "Earlier");
    EXPECT_FALSE(plain->mOriginalFactory);
}

TEST(PresetSaveAsHelper, InSoundDesignModeTheSaveGoesIntoTheFactory)
{
    BasicPresetManager manager;
    // With this on, the identity stays a factory one and gains no origin, since it does not leave
    // the factory.
    manager.mSoundDesignEnabled = true;
    RecordingSaveAs helper(&manager);
    helper.Edited() = FactoryPreset();
    const std::optional<PresetDataId> saved = helper.TryGetPresetToSave();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->mIsFactory);
    EXPECT_FALSE(saved->mOriginalFactory);
    EXPECT_TRUE(saved->mOriginalPackName.empty());
}

TEST(PresetSaveAsHelper, TheFirstCheckThatStopsEndsTheSequence)
{
    BasicPresetManager manager;
    for (const char* stop : {"name", "protected", "factory", "existing"})
    {
        // A new helper for each case, so that calls starts empty.
        RecordingSaveAs helper(&manager);
        helper.stopAt = stop;
        EXPECT_FALSE(helper.TryGetPresetToSave()) << stop;
        // The stopping check being last proves that no later one ran.
        EXPECT_EQ(helper.calls.back(), stop);
    }
    RecordingSaveAs named(&manager);
    named.stopAt = "name";
    named.TryGetPresetToSave();
    EXPECT_EQ(named.calls, std::vector<std::string>{"name"});
}
