/*
 * Tests the comment and name of a preset against style rules and files a numbered result for each
 * breach found. Title case is judged word by word: the exemptions are tried first, and only a word
 * left over that starts with an ASCII lower-case letter is a breach. A word that starts with a
 * multibyte UTF-8 character therefore passes. The comment check is the one that alters the preset,
 * and its later tests rely on the trimmed text.
 */
#include "Preset/PresetNamingRules.h"

#include "Preset/PresetCheckResults.h"
#include "Preset/PresetData.h"
#include "stlutils/StringUtils.h"

#include <cctype>
#include <locale>
#include <set>
#include <vector>

namespace Norvane::JuceNorvaneLib {
namespace {

using SoundDesignManager::PresetCheckResultContainer;

// Small words of titles; compared exactly ("it)" closes a parenthesis).
const std::set<std::string> kLowercaseTitleWords = {
    "and", "to", "in", "of", "is", "as", "at", "a", "an", "it", "or", "on", "the", "&", "n", "for",
    "into", "w", "with", "m7", "m9", "bpm", "la", "du", "le", "un", "les", "des", "ne", "de", "it)",
};

bool IsUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool IsLower(char c)
{
    return c >= 'a' && c <= 'z';
}

// Digits, apostrophe and double quote: "80s", "'Round" and quoted words need no capital.
bool IsWordLead(char c)
{
    return (c >= '0' && c <= '9') || c == '\'' || c == '"';
}

bool IsSpaceByte(char c)
{
    // Bytes of 128 and above are never space here (they belong to UTF-8 text).
    const auto byte = static_cast<unsigned char>(c);
    return byte < 128 && std::isspace(c, std::locale());
}

std::string Trimmed(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsSpaceByte(text[begin]))
        ++begin;
    while (end > begin && IsSpaceByte(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// With presetName set, "wX" passes because a capital follows the w, while "wide" is reported.
bool WordBreaks(const std::string& word, bool presetName)
{
    if (word.empty() || kLowercaseTitleWords.count(word) != 0 || IsWordLead(word[0]))
        return false;
    // The size test keeps word[1] in range; a lone "d" misses these exemptions and is reported.
    if (presetName && word.size() >= 2 &&
        ((word[0] == 'w' && IsUpper(word[1])) || word.compare(0, 2, "d'") == 0 || word.compare(0, 2, "dB") == 0))
        return false;
    return IsLower(word[0]);
}

} // namespace

void CheckCommentRules(PresetData& preset, PresetCheckResultContainer& guidelines, const std::string& fileLabel)
{
    std::string& comment = preset.mId.mComment;
    comment = Trimmed(comment);
    if (comment.size() <= 1)
    {
        guidelines.AddResult(20, fileLabel, preset);
        return;
    }
    // A short comment still goes through the remaining tests: "nice pad" has 8 bytes and files 19,
    // 1 and 0.
    if (comment.size() < 20)
        guidelines.AddResult(19, fileLabel, preset);
    const char last = comment.back();
    if (last != '.' && last != '?' && last != '!')
        guidelines.AddResult(1, fileLabel, preset);
    // The leading dot is neither a capital nor a word lead, so instrument 26 needs this exemption
    // for its ".IN" comments.
    const bool ludraInit = preset.mId.mInstrument == 26 && comment.compare(0, 3, ".IN") == 0;
    if (!IsUpper(comment[0]) && !IsWordLead(comment[0]) && !ludraInit)
        guidelines.AddResult(0, fileLabel, preset);
}

bool IsTitleSmallWord(const std::string& word)
{
    return kLowercaseTitleWords.count(word) != 0;
}

bool BreaksTitleCase(const std::string& name, bool presetName)
{
    std::vector<std::string> words;
    stlutils::SplitString(name, words, " ");
    for (const std::string& word : words)
        if (WordBreaks(word, presetName))
            return true;
    return false;
}

bool HasBrandWord(const std::string& presetName)
{
    if (presetName == "Dezar Orirez")
        return false;
    std::string lower = presetName;
    const std::locale locale;
    for (char& c : lower)
        c = std::tolower(c, locale);
    // This finds the word inside a longer one too, not just as a word of its own.
    return lower.find("rara") != std::string::npos;
}

// The tests are independent and each files its code at most once: "Pad ( Soft_Low )" gets 2, 3 and
// 4.
void CheckPresetNameStyle(const PresetData& preset, PresetCheckResultContainer& failures, const std::string& fileLabel)
{
    const std::string& name = preset.mId.mName;
    if (name.find("( ") != std::string::npos)
        failures.AddResult(2, fileLabel, preset);
    if (name.find(" )") != std::string::npos)
        failures.AddResult(3, fileLabel, preset);
    if (name.find('_') != std::string::npos)
        failures.AddResult(4, fileLabel, preset);
    if (BreaksTitleCase(name, true))
        failures.AddResult(5, fileLabel, preset);
}

} // namespace Norvane::JuceNorvaneLib
