#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Hunspell;

namespace Norvane::JuceNorvaneLib {
class PresetData;
namespace SoundDesignManager {
struct PresetCheckResultContainer;
}

// A Hunspell dictionary: the language's affix and word files plus, optionally, a word list of the
// product's own vocabulary (instrument, bank and sound names a general dictionary lacks).
// Answers are remembered per word: a pack's comments repeat their vocabulary, and Hunspell's
// suggestions cost tens of milliseconds a word.
// Thread: one thread at a time (Hunspell keeps state between calls, and so does the memory).
class PresetSpeller
{
public:
    // Loaded() is false when the affix or dictionary file cannot be read.
    PresetSpeller(const std::string& affixPath, const std::string& dictionaryPath,
                  const std::string& extraDictionaryPath = {});
    ~PresetSpeller();
    PresetSpeller(const PresetSpeller&) = delete;
    PresetSpeller& operator=(const PresetSpeller&) = delete;

    bool Loaded() const { return mHunspell != nullptr; }
    bool Spell(const std::string& word) const;
    std::vector<std::string> Suggest(const std::string& word) const;

private:
    struct Answer
    {
        bool correct = true;
        std::vector<std::string> suggestions;
    };
    const Answer& Ask(const std::string& word) const;

    std::unique_ptr<Hunspell> mHunspell;
    mutable std::unordered_map<std::string, Answer> mAnswers;
};

// The words of comment as the spell check sees them: one trailing punctuation byte dropped,
// matching quotes or brackets around a word dropped, "a/b" split in two.
std::vector<std::string> SplitCommentWords(const std::string& comment);

// Files code 44 into results for every word of the preset's comment the speller rejects, with its
// suggestions ("<name>: word -> (a, b)"). Presets of instruments 16 and 18 are not checked.
void SpellCheckPresetComment(SoundDesignManager::PresetCheckResultContainer& results, const PresetData& preset,
                             const PresetSpeller& speller);

// The files of the pack validation's spell check: the American English affix and word files and
// the product's own word list (names, module and synthesis terms). An entry not found is empty.
struct SpellDictionaryPaths
{
    std::string mAffix;
    std::string mWords;
    std::string mExtraWords;
};

// Where Debian's hunspell-en-us installs the American English dictionary.
inline constexpr const char* kSystemSpellFolder = "/usr/share/hunspell";

// "dictionary/en_US.aff", "dictionary/en_US.dic" and "dictionary/en_US_norvane.dic" among the
// resource folders; the bundle ships only the product's word list, so the American English files
// are taken from systemFolder when the resources hold none. The spell check runs only when both
// of those are found.
SpellDictionaryPaths FindSpellDictionaries(const std::string& systemFolder = kSystemSpellFolder);

} // namespace Norvane::JuceNorvaneLib
