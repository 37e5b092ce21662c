/*
 * Turns known display texts into shorter ones. For walks kShortTexts, NumberIn matches the text
 * against each whole form and cuts out the digits at its "#", and the short form of the entry that
 * fits is returned with those digits put in. A text that fits no entry yields nullopt, which
 * leaves the caller to decide what to show. The table is constant and the calls share no other
 * state.
 */
#include "VST2/Vst2ShortTexts.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace Norvane::WrapperLib::Vst2ShortTexts {

namespace {

// Only the first "#" of each form is used. A whole form without one needs a short form without
// one, because the lookup would replace it with nothing.
struct ShortText
{
    // "#" stands for a number (a module's, a count), which the short form repeats where its own
    // "#" is.
    std::string_view mWhole;
    // The length here counts the number as one character: "Osc 12 Ramp" becomes "Osc12Rmp", eight
    // characters from a seven-character form.
    std::string_view mShort;
};

// No whole form contains a digit of its own, so a text fits at most one entry and the order
// decides nothing. An entry with a digit in its words could end that.
constexpr std::array kShortTexts = {
    // The patch sources every cable input lists: the module, its number and what it sends.
    ShortText{"Osc # Ramp", "Osc#Rmp"},
    ShortText{"Osc # Pulse", "Osc#Pls"},
    ShortText{"Osc # Sine", "Osc#Sin"},
    ShortText{"Osc # Triangle", "Osc#Tri"},
    ShortText{"Osc # Sync", "Osc#Syn"},
    ShortText{"Osc # Pulse Gate", "Osc#Gat"},
    ShortText{"Filter #", "Filt #"},
    ShortText{"Amp Env #", "AmpEnv#"},
    ShortText{"Aux Env #", "AuxEnv#"},
    ShortText{"Mixer #", "Mixer#"},
    ShortText{"Key Follow #", "KeyFol#"},
    ShortText{"Keyboard Gate", "KeyGate"},
    ShortText{"Release Trigger", "RelTrig"},
    ShortText{"Key Range Trigger #", "KeyRng#"},
    ShortText{"Mod Wheel", "ModWhl"},
    ShortText{"Velocity", "Velo"},
    ShortText{"Aftertouch", "AftTch"},
    ShortText{"Trigger Delay #", "TrgDly#"},
    ShortText{"Noise White #", "White #"},
    ShortText{"Noise Pink #", "Pink #"},
    ShortText{"Noise Low-Pass", "NoiseLP"},
    ShortText{"Noise High-Pass", "NoiseHP"},
    ShortText{"LFO # Sine", "LFO#Sin"},
    ShortText{"LFO # Ramp", "LFO#Rmp"},
    ShortText{"LFO # Square", "LFO#Sqr"},
    ShortText{"LFO # Triangle", "LFO#Tri"},
    ShortText{"LFO # Random", "LFO#Rnd"},
    ShortText{"LFO # Gate", "LFO#Gat"},
    ShortText{"Seq Row #", "SeqRow#"},
    ShortText{"Seq Output #", "SeqOut#"},
    ShortText{"Seq Gate", "SeqGate"},
    ShortText{"Seq Step # Gate", "SeqStp#"},
    ShortText{"Transport Playing", "Playing"},
    ShortText{"Transport Stopped", "Stopped"},
    ShortText{"Amp # Signal Gate", "Amp#Gat"},
    ShortText{"Audio In Left", "Audio L"},
    ShortText{"Audio In Right", "Audio R"},
    ShortText{"Follower # Envelope", "Fol#Env"},
    ShortText{"Follower # Gate Above", "Fol#Abv"},
    ShortText{"Follower # Gate Below", "Fol#Blw"},
    ShortText{"Ring Mod", "RingMod"},
    ShortText{"Formant Filter", "Formant"},
    ShortText{"Shifter Up", "ShiftUp"},
    ShortText{"Shifter Down", "ShiftDn"},
    ShortText{"Shifter Mix", "ShftMix"},
    ShortText{"Output Left", "Out L"},
    ShortText{"Output Right", "Out R"},
    // The oscillators' ranges and coarse modes.
    ShortText{"Low: # octaves below", "Low -#"},
    ShortText{"# octaves below", "-# oct"},
    ShortText{"# octave below", "-# oct"},
    ShortText{"# octave above", "+# oct"},
    ShortText{"# octaves above", "+# oct"},
    ShortText{"octave-fifth", "oct-5th"},
    ShortText{"semi-tones", "semi"},
    // The filters' models and types.
    ShortText{"Multimode", "Multi"},
    ShortText{"Tirak Vcf A", "Tirak A"},
    ShortText{"Tirak Vcf B", "Tirak B"},
    ShortText{"LowPass #dB", "LP #dB"},
    ShortText{"BandPass #dB", "BP #dB"},
    ShortText{"HighPass #dB", "HP #dB"},
    ShortText{"LowShelf #dB", "LS #dB"},
    ShortText{"HighShelf #dB", "HS #dB"},
    ShortText{"Bell #dB", "Bell#"},
    // The other modules' choices.
    ShortText{"separate", "separ."},
    ShortText{"parallel", "paral."},
    ShortText{"Inverted", "Invert"},
    ShortText{"#-stages", "#-stg"},
    // The macros' own names, as the edited macro lists them.
    ShortText{"Brightness", "Bright"},
    ShortText{"Movement", "Movemnt"},
    // The hardware controllers' lights.
    ShortText{"Editing Part #", "Edit P#"},
    ShortText{"Highlighted", "Highlit"},
    ShortText{"Selected", "Selectd"},
    // Names longer than the 31 bytes the interface gives one.
    ShortText{"Formant Band # Resonance Mod Amount", "Formant Band # Res Mod Amount"},
    ShortText{"Formant Band # Resonance Mod Input", "Formant Band # Res Mod Input"},
};

bool IsNumber(std::string_view text)
{
    // The empty test is needed because all_of is true for an empty range. The cast is needed
    // because isdigit is undefined for a negative char, which a byte beyond ASCII can be.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// The number that stands where the pattern's "#" is, when the text is the pattern.
std::optional<std::string_view> NumberIn(std::string_view text, std::string_view pattern)
{
    const std::size_t hash = pattern.find('#');
    // An empty view here means "matched, without a number", which callers must tell apart from
    // nullopt, "not matched".
    if (hash == std::string_view::npos)
        return text == pattern ? std::optional<std::string_view>(std::string_view{}) : std::nullopt;
    const std::string_view before = pattern.substr(0, hash);
    const std::string_view after = pattern.substr(hash + 1);
    // The size test demands at least one character for the number and keeps the two ends from
    // sharing any: "Osc Sync" starts with "Osc " and ends with " Sync", but its 8 characters are
    // fewer than the 9 of both.
    if (text.size() <= before.size() + after.size() || !text.starts_with(before) || !text.ends_with(after))
        return std::nullopt;
    // For "LowPass 24dB" this is 12 - 8 - 2 = 2 characters from position 8, "24".
    const std::string_view number = text.substr(before.size(), text.size() - before.size() - after.size());
    // The digits are checked last, so "Filter Type" is no match for "Filter #". The view returned
    // points into text and lasts only as long as it does.
    return IsNumber(number) ? std::optional(number) : std::nullopt;
}

} // namespace

// The whole text must fit, case included: "LFO 2 Triangle" gives "LFO2Tri", while "LFO 2 triangle"
// gives nullopt.
std::optional<std::string> For(std::string_view text)
{
    for (const ShortText& entry : kShortTexts)
        if (const std::optional<std::string_view> number = NumberIn(text, entry.mWhole))
        {
            std::string shortText(entry.mShort);
            // The digits go in as they were written, leading zeros included.
            if (const std::size_t hash = shortText.find('#'); hash != std::string::npos)
                shortText.replace(hash, 1, *number);
            return shortText;
        }
    return std::nullopt;
}

} // namespace Norvane::WrapperLib::Vst2ShortTexts
