#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

// The records of the tag and playlist files, as they are held in memory and written. Reading is
// strict: every key must be there with a type the reader accepts, or the whole record is refused
// (the readers throw, and the file reader logs and keeps the record it had).
namespace Norvane::JuceNorvaneLib::JsonData {

struct TagPreset
{
    std::string name;
    std::string path;
    std::uint64_t date_added = 0;
    // The entry's members this program does not know (a newer version's), written back as read.
    nlohmann::json unknown{};
};

struct Tag
{
    std::int32_t version = 1;
    std::int32_t idx = 0;
    std::string name;
    std::string display_name;
    std::string color;
    bool show_in_menu = false;
    std::vector<TagPreset> presets;
};

struct PlaylistPreset
{
    std::string name;
    std::string uuid;
    std::string path;
    std::int32_t idx = 0;
    // As TagPreset's: written back as read.
    nlohmann::json unknown{};
};

struct Song
{
    std::string name;
    std::int32_t idx = 0;
    std::vector<PlaylistPreset> presets;
    nlohmann::json unknown{};
};

struct Playlist
{
    std::int32_t version = 2;
    std::string name;
    std::string instrument;
    std::vector<Song> songs;
    std::int32_t idx = 0;
};

// Readers: whole records from a parsed document; throw nlohmann::json::exception on a missing key
// or a refused type. A number field takes an integer, an unsigned integer, a floating number
// (truncated toward zero) or a boolean; date_added no boolean.
Tag ReadTag(const nlohmann::json& document);
Playlist ReadPlaylist(const nlohmann::json& document);

// Writers: the documents with the same keys, and the unknown members an entry or a song was read
// with.
nlohmann::json ToJson(const Tag& tag);
nlohmann::json ToJson(const Playlist& playlist);

} // namespace Norvane::JuceNorvaneLib::JsonData
