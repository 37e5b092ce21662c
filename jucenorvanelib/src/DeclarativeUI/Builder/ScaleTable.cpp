/*
 * Holds the fixed table of scales and serves it in two ways: as the whole list in table order, and
 * by name through an index made at the first lookup. The index keeps pointers into the table, so
 * the table must stay constant.
 */
#include "DeclarativeUI/Builder/ScaleTable.h"

#include "DeclarativeUI/NameHash.h"

#include <tsl/robin_map.h>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

using W = std::array<std::uint8_t, 12>;

// Mask and weights of a row describe the same notes. Major is 0xAB5, binary 1010 1011 0101: bits
// 0, 2, 4, 5, 7, 9 and 11 are set, and its weights are above 1 at just those positions. A mask
// does not identify a scale: Phrygian and Acid Trap Style share 0x5AB and differ in their weights.
const std::vector<Scale> kScales = {
    {"Chromatic", 0xFFF, W{6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}},
    {"Major", 0xAB5, W{6, 1, 3, 1, 4, 2, 1, 4, 1, 2, 1, 3}},
    {"Natural Minor", 0x5AD, W{6, 1, 3, 4, 1, 2, 1, 4, 3, 1, 3, 1}},
    {"Harmonic Minor", 0x9AD, W{6, 1, 3, 4, 1, 2, 1, 4, 3, 1, 1, 3}},
    {"Melodic Minor", 0xAAD, W{6, 1, 2, 4, 1, 2, 1, 4, 1, 3, 1, 3}},
    {"Lydian", 0xAD5, W{6, 1, 2, 1, 4, 1, 4, 4, 1, 2, 1, 2}},
    {"Mixolydian", 0x6B5, W{6, 1, 2, 1, 4, 3, 1, 4, 1, 2, 4, 1}},
    {"Dorian", 0x6AD, W{6, 1, 2, 4, 1, 2, 1, 4, 1, 4, 3, 1}},
    {"Phrygian", 0x5AB, W{6, 4, 1, 4, 1, 2, 1, 4, 2, 1, 3, 1}},
    {"Locrian", 0x56B, W{6, 4, 1, 4, 1, 2, 4, 1, 2, 1, 3, 1}},
    {"Major Pentatonic", 0x295, W{6, 1, 4, 1, 5, 1, 1, 5, 1, 4, 1, 1}},
    {"Minor Pentatonic", 0x4A9, W{6, 1, 1, 5, 1, 4, 1, 5, 1, 1, 4, 1}},
    {"Blues", 0x4E9, W{6, 1, 1, 5, 1, 4, 3, 5, 1, 1, 4, 3}},
    {"Fifth", 0x081, W{6, 1, 1, 1, 1, 1, 1, 6, 1, 1, 1, 1}},
    {"Acid Trap Style", 0x5AB, W{6, 5, 1, 4, 1, 2, 1, 5, 2, 1, 4, 1}},
    {"Pentacidic", 0x4A3, W{6, 5, 1, 1, 1, 3, 1, 5, 1, 1, 5, 1}},
    {"All About The Bass", 0x5AB, W{6, 3, 1, 3, 1, 2, 1, 3, 2, 1, 3, 1}},
    {"Fifth Cruiser", 0x5A9, W{6, 1, 1, 2, 1, 4, 1, 5, 4, 1, 4, 1}},
    {"Acid Dreams", 0x6CD, W{6, 1, 2, 2, 1, 1, 2, 3, 1, 2, 5, 1}},
    {"Wonky Acid", 0x209, W{6, 1, 1, 5, 1, 1, 1, 1, 1, 5, 1, 1}},
    {"Diminished", 0x249, W{6, 1, 1, 4, 1, 1, 4, 1, 1, 4, 1, 1}},
    {"Desert", 0x4B3, W{6, 4, 1, 1, 5, 4, 1, 2, 1, 1, 4, 1}},
    {"Maj/Min", 0x499, W{6, 1, 1, 5, 4, 1, 1, 3, 1, 1, 4, 1}},
    {"BlueAcid", 0x6BD, W{6, 1, 2, 3, 3, 2, 1, 4, 1, 3, 4, 1}},
    {"Asian Penta", 0x295, W{6, 1, 6, 1, 5, 1, 1, 5, 1, 5, 1, 1}},
    {"Contrasting Minor", 0x5AD, W{6, 1, 2, 5, 1, 2, 1, 5, 2, 1, 3, 1}},
    {"Oriental", 0x6CD, W{6, 1, 4, 2, 1, 1, 2, 4, 1, 4, 2, 1}},
    {"Japanese Thriller", 0x18D, W{6, 1, 4, 3, 1, 1, 1, 4, 3, 1, 1, 1}},
    {"Swinggity", 0x4E9, W{6, 1, 1, 5, 1, 4, 5, 4, 1, 1, 2, 1}},
};

} // namespace

const std::vector<Scale>& GetScales()
{
    return kScales;
}

const Scale* FindScale(std::string_view name)
{
    // Built once, by the first call, and constant from then on; the language makes that
    // initialisation safe between threads. If two rows had one name, the first would be found, as
    // emplace leaves an existing key alone.
    static const auto byName = [] {
        tsl::robin_map<std::string, const Scale*, NameHash, std::equal_to<>> map;
        for (const Scale& scale : kScales)
            map.emplace(scale.mName, &scale);
        return map;
    }();
    const auto found = byName.find(name);
    return found == byName.end() ? nullptr : found->second;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
