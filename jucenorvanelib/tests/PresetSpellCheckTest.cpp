/*
 * Checks how a preset comment is cut into words, which of them the spell check reports, and how a
 * product word list changes that. The tests run comments through the splitter and through spellers
 * loaded from the system's hunspell files, then read the findings back from a result container.
 */
#include "Preset/PresetSpellCheck.h"

#include "Preset/PresetCheckResults.h"
#include "Preset/PresetData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Norvane::JuceNorvaneLib;
using SoundDesignManager::PresetCheckResultContainer;

namespace {

constexpr const char* kAffix = "/usr/share/hunspell/en_US.aff";
constexpr const char* kWords = "/usr/share/hunspell/en_US.dic";

PresetData Commented(const std::string& comment, std::int32_t instrument = 2)
{
    PresetData preset;
    preset.mId.mName = "Warm Pad";
    preset.mId.mBank = "Pack";
    preset.mId.mInstrument = instrument;
    preset.mId.mComment = comment;
    return preset;
}

} // namespace

TEST(PresetSpellCheck, WordsAsTheCheckSeesThem)
{
    struct Case
    {
        const char* comment;
        std::vector<std::string> words;
    };
    // One full stop is taken off the end, and brackets or quotes go only in pairs, so (x stays. A
    // slash splits once, at the first one with text on both sides: a/b/c gives a and b/c, while
    // /warm and warm/ stay whole.
    const Case cases[] = {
        {"A warm sound.", {"A", "warm", "sound"}},
        {"sound..", {"sound."}},
        {"\"quoted\" (round) [square] 'single'", {"quoted", "round", "square", "single"}},
        {"(x", {"(x"}},
        {"warm/bright /warm warm/ a/b/c", {"warm", "bright", "/warm", "warm/", "a", "b/c"}},
        {"", {}},
        {"  \t ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommentWords(c.comment), c.words) << c.comment;
}

TEST(PresetSpellCheck, NamesExactlyTheMisspeltWords)
{
    const PresetSpeller speller(kAffix, kWords);
    ASSERT_TRUE(speller.Loaded()) << "install hunspell-en-us";
    PresetCheckResultContainer results;
    SpellCheckPresetComment(results, Commented("A warm pad with tehm and wierd/bright layers."), speller);
    const std::vector<std::string> details = results.Details(44);
    ASSERT_EQ(details.size(), 2u);
    // rfind with position 0 tests the start of the string. The suggestions after it depend on the
    // installed dictionary, so only their frame and one expected word are checked.
    EXPECT_EQ(details[0].rfind("Warm Pad: tehm -> (", 0), 0u) << details[0];
    EXPECT_EQ(details[1].rfind("Warm Pad: wierd -> (", 0), 0u) << details[1];
    EXPECT_NE(details[1].find("weird"), std::string::npos) << details[1];
    EXPECT_EQ(details[0].back(), ')');
    EXPECT_EQ(results.results.size(), 1u);

    PresetCheckResultContainer skipped;
    // Instruments 16 and 18 are left out of the check, even with the misspelt words reported for
    // instrument 2 above.
    SpellCheckPresetComment(skipped, Commented("tehm wierd", 16), speller);
    SpellCheckPresetComment(skipped, Commented("tehm wierd", 18), speller);
    SpellCheckPresetComment(skipped, Commented(""), speller);
    EXPECT_TRUE(skipped.Empty());
}

TEST(PresetSpellCheck, TheProductDictionaryAddsItsWordsAndAWordWithoutSuggestionsStandsAlone)
{
    const std::string extra = ::testing::TempDir() + "/product-words.dic";
    // The first line of a hunspell word list is its word count. The temporary stream is closed at
    // the end of the statement, so the file is complete before a speller opens it.
    std::ofstream(extra) << "2\nTarsel\nLudra\n";
    const PresetSpeller plain(kAffix, kWords);
    const PresetSpeller product(kAffix, kWords, extra);
    EXPECT_FALSE(plain.Spell("Tarsel"));
    EXPECT_TRUE(product.Spell("Tarsel"));
    EXPECT_TRUE(product.Spell("Ludra"));

    PresetCheckResultContainer results;
    SpellCheckPresetComment(results, Commented("Zqxjvkwpt on Tarsel."), product);
    const std::vector<std::string> details = results.Details(44);
    ASSERT_EQ(details.size(), 1u);
    if (plain.Suggest("Zqxjvkwpt").empty())
    {
        EXPECT_EQ(details[0], "Warm Pad: Zqxjvkwpt");
    }
    std::filesystem::remove(extra);
}

TEST(PresetSpellCheck, AMissingDictionaryIsNotLoaded)
{
    const PresetSpeller missing("/nonexistent.aff", kWords);
    EXPECT_FALSE(missing.Loaded());
    EXPECT_TRUE(missing.Spell("tehm")) << "without a dictionary nothing is reported";
}
