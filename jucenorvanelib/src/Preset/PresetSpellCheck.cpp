/*
 * Checks the words of a preset's comment against a Hunspell dictionary and files a result for each
 * one rejected. FindSpellDictionaries finds the paths that a PresetSpeller can be built from;
 * SpellCheckPresetComment splits the comment, asks the speller about each piece and appends its
 * suggestions. Answers collect in the speller's mutable map, so even its const methods write
 * shared state.
 */
#include "Preset/PresetSpellCheck.h"

#include "Preset/PresetCheckResults.h"
#include "Preset/PresetData.h"

#include "Resources.h"

#include <hunspell.hxx>

#include <filesystem>
#include <sstream>
#include <string_view>

namespace Norvane::JuceNorvaneLib {
namespace {

// Any kind of entry counts: only a missing one does not.
bool SpellEntryExists(const std::string& path)
{
    std::error_code error;
    // symlink_status does not follow a link, so a dangling link still exists here; the error
    // overload turns a failed lookup into false instead of an exception.
    return !path.empty() && std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::string FindSpellResource(const std::string& name)
{
    std::string path;
    if (!Resources::GetInstance().GetFilePath("dictionary/" + name, path, false, true) || !SpellEntryExists(path))
        return {};
    return path;
}


bool Readable(const std::string& path)
{
    std::error_code error;
    // Unlike SpellEntryExists this follows links and wants a regular file, so a folder or a
    // dangling link is refused.
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

char ClosingOf(char opening)
{
    switch (opening)
    {
    case '"':
        return '"';
    case '\'':
        return '\'';
    case '(':
        return ')';
    case '[':
        return ']';
    default:
        // Zero means "not an opening mark"; SplitCommentWords tests for it before comparing the
        // last byte.
        return 0;
    }
}

} // namespace

PresetSpeller::PresetSpeller(const std::string& affixPath, const std::string& dictionaryPath,
                             const std::string& extraDictionaryPath)
{
    // Hunspell itself accepts missing files and then rejects every word: refuse them here so that
    // a pack is never reported full of spelling errors because a dictionary was not installed.
    if (!Readable(affixPath) || !Readable(dictionaryPath))
        return;
    mHunspell = std::make_unique<Hunspell>(affixPath.c_str(), dictionaryPath.c_str());
    if (Readable(extraDictionaryPath))
        mHunspell->add_dic(extraDictionaryPath.c_str());
}

PresetSpeller::~PresetSpeller() = default;

// Needs mHunspell set, which both callers check first. The returned reference stays valid while
// other words are added, because unordered_map does not move its elements and nothing here erases
// them.
const PresetSpeller::Answer& PresetSpeller::Ask(const std::string& word) const
{
    const auto known = mAnswers.find(word);
    if (known != mAnswers.end())
        return known->second;
    Answer answer;
    answer.correct = mHunspell->spell(word);
    if (!answer.correct)
        answer.suggestions = mHunspell->suggest(word);
    return mAnswers.emplace(word, std::move(answer)).first->second;
}

bool PresetSpeller::Spell(const std::string& word) const
{
    // Without a dictionary every word passes, so no errors are reported.
    return !mHunspell || Ask(word).correct;
}

std::vector<std::string> PresetSpeller::Suggest(const std::string& word) const
{
    if (!mHunspell)
        return {};
    const Answer& answer = Ask(word);
    // Hunspell offers suggestions for correct words too; only rejected words are asked for them here.
    return answer.correct ? mHunspell->suggest(word) : answer.suggestions;
}

// The steps run in a fixed order: "(warm/dark)," loses its comma, then its brackets, then splits
// into "warm" and "dark". With the comma still there the brackets would not match.
std::vector<std::string> SplitCommentWords(const std::string& comment)
{
    static constexpr std::string_view kTrailing = "?,;:!+&-;.";
    std::vector<std::string> words;
    std::istringstream stream(comment);
    for (std::string word; stream >> word;)
    {
        if (kTrailing.find(word.back()) != std::string_view::npos)
            word.pop_back();
        // The size test also keeps front() off a word that the punctuation step has emptied, such
        // as a lone "-".
        if (word.size() >= 2 && ClosingOf(word.front()) != 0 && word.back() == ClosingOf(word.front()))
            word = word.substr(1, word.size() - 2);
        // Only a slash between other bytes splits: "and/" stays whole.
        const bool inner = word.size() >= 2 && word.substr(1, word.size() - 2).find('/') != std::string::npos;
        if (inner)
        {
            const std::size_t slash = word.find('/');
            words.push_back(word.substr(0, slash));
            words.push_back(word.substr(slash + 1));
        }
        else
            words.push_back(word);
    }
    return words;
}

void SpellCheckPresetComment(SoundDesignManager::PresetCheckResultContainer& results, const PresetData& preset,
                             const PresetSpeller& speller)
{
    if (preset.mId.mInstrument == 16 || preset.mId.mInstrument == 18)
        return;
    std::vector<std::string> entries;
    for (const std::string& word : SplitCommentWords(preset.mId.mComment))
    {
        if (speller.Spell(word))
            continue;
        std::string entry = word;
        // Spell has just stored this word's answer, so the suggestions come from the map.
        const std::vector<std::string> suggestions = speller.Suggest(word);
        if (!suggestions.empty())
        {
            entry += " -> (";
            for (std::size_t i = 0; i < suggestions.size(); ++i)
                entry += (i == 0 ? "" : ", ") + suggestions[i];
            entry += ")";
        }
        entries.push_back(std::move(entry));
    }
    // A word rejected twice in the comment gives two results.
    for (const std::string& entry : entries)
        results.AddResult(44, preset.mId.mName + ": " + entry, preset);
}

SpellDictionaryPaths FindSpellDictionaries(const std::string& systemFolder)
{
    SpellDictionaryPaths paths{FindSpellResource("en_US.aff"), FindSpellResource("en_US.dic"),
                               FindSpellResource("en_US_norvane.dic")};
    // Affix and word files must belong together, so if either is missing both are taken from
    // systemFolder, or both are left empty. The extra word list keeps its own result.
    if (paths.mAffix.empty() || paths.mWords.empty())
    {
        const std::string affix = systemFolder + "/en_US.aff";
        const std::string words = systemFolder + "/en_US.dic";
        const bool found = SpellEntryExists(affix) && SpellEntryExists(words);
        paths.mAffix = found ? affix : std::string();
        paths.mWords = found ? words : std::string();
    }
    return paths;
}

} // namespace Norvane::JuceNorvaneLib
