/*
 * Exercises the container that files preset check findings under numeric codes, and the lookup of
 * captions and repair descriptions for those codes. Each container test sets baseFolder first,
 * since filing a result builds its path from that folder and the preset's identity. A filed result
 * owns a copy of the preset, so a later repair reaches the container only through UpdateResult.
 * That call takes a result out of the repaired code's list and carries the repaired preset and
 * path over to the same preset's results under other codes.
 */
#include "Preset/PresetCheckResults.h"

#include <gtest/gtest.h>

using namespace Norvane::JuceNorvaneLib;
using SoundDesignManager::PresetCheckResult;
using SoundDesignManager::PresetCheckResultContainer;

namespace {

// The defaults supply the path parts: instrument 2 gives the folder Tarsel3, the factory flag
// gives Factory, then come bank and name. "Pad" under /base thus becomes
// /base/Tarsel3/Factory/Pack/Pad.
PresetData Preset(const std::string& name, std::int32_t instrument = 2)
{
    PresetData preset;
    preset.mId.mName = name;
    preset.mId.mBank = "Pack";
    preset.mId.mInstrument = instrument;
    preset.mId.mIsFactory = true;
    return preset;
}

// Returns the codes in the container's own iteration order, so comparing with {2, 44} after filing
// 44 first also checks that codes come out ascending.
std::vector<std::int32_t> Codes(const PresetCheckResultContainer& container)
{
    std::vector<std::int32_t> codes;
    for (const auto& [code, list] : container.results)
        codes.push_back(code);
    return codes;
}

} // namespace

TEST(PresetCheckResults, FilingGroupsByCodeAndCopiesThePreset)
{
    PresetCheckResultContainer container;
    container.baseFolder = "/base";
    PresetData pad = Preset("Pad");
    container.AddResult(44, "first", pad);
    container.AddResult(2, "second", pad);
    PresetCheckResult& third = container.AddResult(44, "third", pad);
    pad.mId.mComment = "changed later";
    EXPECT_EQ(Codes(container), (std::vector<std::int32_t>{2, 44}));
    EXPECT_EQ(container.Details(44), (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(third.path, "/base/Tarsel3/Factory/Pack/Pad");
    EXPECT_EQ(third.shownPath, third.path);
    EXPECT_EQ(third.code, 44);
    EXPECT_TRUE(third.preset.mId.mComment.empty()) << "the result keeps the preset as it was filed";

    // Instrument 105 yields an empty folder name, and the separator stays, hence the double slash
    // in the expected path.
    container.AddResult(7, "unknown instrument", Preset("X", 105));
    EXPECT_EQ(container.results.at(7).front().path, "/base//Factory/Pack/X");

    container.AddBareResult(34, "/some/file");
    const PresetCheckResult& bare = container.results.at(34).front();
    EXPECT_TRUE(bare.path.empty() && bare.shownPath.empty());
    EXPECT_TRUE(bare.preset.mId.mName.empty());
}

TEST(PresetCheckResults, UpdateAfterARepair)
{
    PresetCheckResultContainer container;
    container.baseFolder = "/base";
    const PresetData pad = Preset("Pad");
    container.AddResult(10, "pad 10 a", pad);
    container.AddResult(10, "pad 10 b", pad);
    container.AddResult(11, "pad 11", pad);
    container.AddResult(11, "lead 11", Preset("Lead"));
    container.AddResult(14, "pad 14", pad);

    // A copy is edited, not the stored element. Its comment and path then differ from the filed
    // entry, yet the update must still find that entry, so neither can be part of the match.
    PresetCheckResult repaired = container.results.at(10).front();
    repaired.preset.mId.mComment = "repaired";
    repaired.path = "/elsewhere/Pad";
    container.UpdateResult(repaired);
    EXPECT_EQ(container.Details(10), std::vector<std::string>{"pad 10 b"}) << "only the first match leaves";
    // This reference is read again after later updates, so code 11's list has to stay in the
    // container until then.
    const auto& elevens = container.results.at(11);
    EXPECT_EQ(elevens.front().preset.mId.mComment, "repaired");
    EXPECT_EQ(elevens.front().path, "/elsewhere/Pad");
    EXPECT_EQ(elevens.front().shownPath, "/elsewhere/Pad");
    EXPECT_TRUE(elevens.back().preset.mId.mComment.empty()) << "another preset's findings stay";
    EXPECT_EQ(container.results.at(10).front().preset.mId.mComment, "") << "the repaired code's list is not refreshed";

    // An element of the container itself, the only one of its code: its code goes.
    container.UpdateResult(container.results.at(14).front());
    // The argument of the call above refers to an element that the call itself removes, so the
    // update must not read it once it is gone.
    EXPECT_EQ(Codes(container), (std::vector<std::int32_t>{10, 11}));

    // A code without a list removes nothing and still refreshes the rest.
    PresetCheckResult other = elevens.back();
    other.code = 40;
    other.preset.mId.mComment = "lead fixed";
    container.UpdateResult(other);
    EXPECT_EQ(container.results.at(11).back().preset.mId.mComment, "lead fixed");
    EXPECT_EQ(Codes(container), (std::vector<std::int32_t>{10, 11}));
}

TEST(PresetCheckResults, CaptionsAndRepairDescriptions)
{
    const auto& messages = SoundDesignManager::GetPresetCheckMessages();
    // Codes 0 to 47 would make 48 entries; 47 are present because code 41 has no caption.
    EXPECT_EQ(messages.size(), 47u);
    EXPECT_EQ(messages.begin()->first, 0);
    EXPECT_EQ(messages.rbegin()->first, 47);
    EXPECT_EQ(SoundDesignManager::GetPresetCheckMessage(0), "Comment shoud start with a capital letter ");
    EXPECT_EQ(SoundDesignManager::GetPresetCheckMessage(44), "Preset's comment may contain spell errors");
    EXPECT_EQ(SoundDesignManager::GetPresetCheckMessage(41), "") << "the fix-up code without a caption";
    EXPECT_EQ(SoundDesignManager::GetPresetCheckMessage(-1), "");
    // The loop goes one step past each end of the caption range, so -1 and 48 must also return an
    // empty optional instead of failing.
    for (std::int32_t code = -1; code <= 48; ++code)
        EXPECT_EQ(SoundDesignManager::FindPresetCheckFixDescription(code).has_value(), code >= 10 && code <= 14)
            << code;
}
