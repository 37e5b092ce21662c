#include "UserPresets/JsonData.h"

#include <cmath>

namespace Norvane::JuceNorvaneLib::JsonData {

namespace {

using nlohmann::json;

[[noreturn]] void RefuseType(const char* wanted, const json& value)
{
    throw json::type_error::create(302, std::string("type must be ") + wanted + ", but is " + value.type_name(),
                                   &value);
}

std::int32_t ReadInt(const json& document, const char* key)
{
    const json& value = document.at(key);
    switch (value.type())
    {
    case json::value_t::number_integer:
        return static_cast<std::int32_t>(value.get<std::int64_t>());
    case json::value_t::number_unsigned:
        return static_cast<std::int32_t>(value.get<std::uint64_t>());
    case json::value_t::number_float:
    {
        const double number = std::trunc(value.get<double>());
        // A number beyond the field's range is refused like a wrong type rather than converted
        // with undefined behaviour.
        if (!(number >= -2147483648.0 && number <= 2147483647.0))
            RefuseType("a number in range", value);
        return static_cast<std::int32_t>(number);
    }
    case json::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    default:
        RefuseType("number", value);
    }
}

std::uint64_t ReadDate(const json& document, const char* key)
{
    const json& value = document.at(key);
    switch (value.type())
    {
    case json::value_t::number_integer:
        return static_cast<std::uint64_t>(value.get<std::int64_t>());
    case json::value_t::number_unsigned:
        return value.get<std::uint64_t>();
    case json::value_t::number_float:
    {
        const double number = std::trunc(value.get<double>());
        if (!(number >= 0.0 && number < 18446744073709551616.0))
            RefuseType("a number in range", value);
        return static_cast<std::uint64_t>(number);
    }
    default:
        RefuseType("number", value);
    }
}

std::string ReadString(const json& document, const char* key)
{
    const json& value = document.at(key);
    if (!value.is_string())
        RefuseType("string", value);
    return value.get<std::string>();
}

bool ReadBool(const json& document, const char* key)
{
    const json& value = document.at(key);
    if (!value.is_boolean())
        RefuseType("boolean", value);
    return value.get<bool>();
}

const json& ReadArray(const json& document, const char* key)
{
    const json& value = document.at(key);
    if (!value.is_array())
        RefuseType("array", value);
    return value;
}

TagPreset ReadTagPreset(const json& document)
{
    TagPreset preset;
    preset.name = ReadString(document, "name");
    preset.path = ReadString(document, "path");
    preset.date_added = ReadDate(document, "date_added");
    return preset;
}

PlaylistPreset ReadPlaylistPreset(const json& document)
{
    PlaylistPreset preset;
    preset.name = ReadString(document, "name");
    preset.uuid = ReadString(document, "uuid");
    preset.path = ReadString(document, "path");
    preset.idx = ReadInt(document, "idx");
    return preset;
}

Song ReadSong(const json& document)
{
    Song song;
    song.name = ReadString(document, "name");
    song.idx = ReadInt(document, "idx");
    for (const json& preset : ReadArray(document, "presets"))
        song.presets.push_back(ReadPlaylistPreset(preset));
    return song;
}

} // namespace

Tag ReadTag(const nlohmann::json& document)
{
    Tag tag;
    tag.version = ReadInt(document, "version");
    tag.idx = ReadInt(document, "idx");
    tag.name = ReadString(document, "name");
    tag.display_name = ReadString(document, "display_name");
    tag.color = ReadString(document, "color");
    tag.show_in_menu = ReadBool(document, "show_in_menu");
    for (const json& preset : ReadArray(document, "presets"))
        tag.presets.push_back(ReadTagPreset(preset));
    return tag;
}

Playlist ReadPlaylist(const nlohmann::json& document)
{
    Playlist playlist;
    playlist.version = ReadInt(document, "version");
    playlist.name = ReadString(document, "name");
    playlist.instrument = ReadString(document, "instrument");
    for (const json& song : ReadArray(document, "songs"))
        playlist.songs.push_back(ReadSong(song));
    // A first-version file has no position among the instrument's playlists.
    if (playlist.version > 1)
        playlist.idx = ReadInt(document, "idx");
    return playlist;
}

nlohmann::json ToJson(const Tag& tag)
{
    json presets = json::array();
    for (const TagPreset& preset : tag.presets)
        presets.push_back({{"name", preset.name}, {"path", preset.path}, {"date_added", preset.date_added}});
    return {{"version", tag.version},           {"idx", tag.idx},
            {"name", tag.name},                 {"display_name", tag.display_name},
            {"color", tag.color},               {"show_in_menu", tag.show_in_menu},
            {"presets", std::move(presets)}};
}

nlohmann::json ToJson(const Playlist& playlist)
{
    json songs = json::array();
    for (const Song& song : playlist.songs)
    {
        json presets = json::array();
        for (const PlaylistPreset& preset : song.presets)
            presets.push_back(
                {{"name", preset.name}, {"uuid", preset.uuid}, {"path", preset.path}, {"idx", preset.idx}});
        songs.push_back({{"name", song.name}, {"idx", song.idx}, {"presets", std::move(presets)}});
    }
    return {{"version", playlist.version},
            {"name", playlist.name},
            {"instrument", playlist.instrument},
            {"songs", std::move(songs)},
            {"idx", playlist.idx}};
}

} // namespace Norvane::JuceNorvaneLib::JsonData
