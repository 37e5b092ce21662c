#pragma once

// The archive of the largest playlist an import takes, for the benchmarks that import it.

#include "UserPresets/PlaylistFile.h"
#include "UserPresets/PlaylistImport.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace BenchSupport {

// An archive of the largest playlist an import takes: 2,000 songs, 5,000 entries (three in each of the first 1,000
// songs, two in the others), its file just under 4 MB by long song and entry names; every entry a copy of preset.
inline std::string WritePlaylistAtTheLimits(const std::filesystem::path& folder, const std::string& name,
                                            const std::string& preset)
{
    using namespace Norvane::JuceNorvaneLib;
    constexpr std::size_t kSongs = PlaylistImport::kMaxSongs;
    constexpr std::size_t kEntries = PlaylistImport::kMaxPlaylistEntries;
    const auto padded = [](std::string text, std::size_t length) {
        text.resize(std::max(length, text.size()), 'x');
        return text;
    };
    const auto uuidOf = [](std::size_t song, std::size_t entry) {
        char uuid[32];
        std::snprintf(uuid, sizeof uuid, "%04x-bbbb-cccc-%04x", static_cast<unsigned>(song), static_cast<unsigned>(entry));
        return std::string(uuid);
    };
    const auto entriesOf = [](std::size_t song) { return song < kEntries - 2 * kSongs ? 3u : 2u; };
    const auto json = [&](std::size_t nameLength) {
        std::string text = R"({"version":2,"name":")" + name + R"(","instrument":")" + kPlaylistInstrument +
                           R"(","idx":0,"songs":[)";
        for (std::size_t s = 0; s < kSongs; ++s)
        {
            const std::string song = padded("S" + std::to_string(s) + "-", nameLength);
            text += std::string(s == 0 ? "" : ",") + R"({"name":")" + song + R"(","idx":)" + std::to_string(s) +
                    R"(,"presets":[)";
            for (std::size_t i = 0; i < entriesOf(s); ++i)
            {
                const std::string entry = padded("N" + std::to_string(i) + "-", nameLength);
                text += std::string(i == 0 ? "" : ",") + R"({"name":")" + entry + R"(","uuid":")" + uuidOf(s, i) +
                        R"(","path":"/)" + kPlaylistInstrument + "/Playlists/" + name + "/" + song + "/" +
                        uuidOf(s, i) + "/" + entry + R"(","idx":)" + std::to_string(i) + "}";
            }
            text += "]}";
        }
        return text + "]}";
    };
    // The longest names (at most 240 bytes) that keep the file within the limit.
    std::size_t nameLength = 240;
    std::string text = json(nameLength);
    while (text.size() > PlaylistImport::kMaxPlaylistFileBytes && nameLength > 10)
        text = json(nameLength -= 2);
    juce::ZipFile::Builder builder;
    const auto add = [&builder](const std::string& entry, const std::string& bytes) {
        builder.addEntry(new juce::MemoryInputStream(bytes.data(), bytes.size(), true), 0, juce::String(entry),
                         juce::Time::getCurrentTime());
    };
    for (std::size_t s = 0; s < kSongs; ++s)
        for (std::size_t i = 0; i < entriesOf(s); ++i)
            add(name + "/" + padded("S" + std::to_string(s) + "-", nameLength) + "/" + uuidOf(s, i) + "/" +
                    padded("N" + std::to_string(i) + "-", nameLength),
                preset);
    add(name + "/" + name + ".json", text);
    const std::string path = (folder / (name + ".nplst")).string();
    auto out = juce::File(path).createOutputStream();
    builder.writeToStream(*out, nullptr);
    return path;
}

} // namespace BenchSupport
