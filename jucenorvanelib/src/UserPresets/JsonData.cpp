/*
 * Converts parsed tag and playlist documents into records and builds the documents again from
 * those records. ReadTag and ReadPlaylist walk down from the document through songs to presets,
 * and each field passes through a small typed reader that throws on a mismatch, so one bad preset
 * deep inside discards the record being built. Members of a preset or song that the readers do not
 * name travel in its unknown field, and the ToJson functions merge them back. Unknown members at
 * the top level of a tag or playlist are not kept. The functions share no state, so they need no
 * order of calls.
 */
#include "UserPresets/JsonData.h"

#include "PresetFolderNames.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

namespace Norvane::JuceNorvaneLib::JsonData {

namespace {

using nlohmann::json;

// Throws the library's own type error, with the id 302 it uses for a mismatched type, so callers
// catch a refusal made here and one made by the library as the same json::exception. Being
// noreturn, it lets the default branches of the readers end without a value.
[[noreturn]] void RefuseType(const char* wanted, const json& value)
{
    throw json::type_error::create(302, std::string("type must be ") + wanted + ", but is " + value.type_name(),
                                   &value);
}

std::int32_t ReadInt(const json& document, std::string_view key)
{
    // at() throws on a missing key, and also when the document is not an object, so neither case
    // needs a test here.
    const json& value = document.at(key);
    switch (value.type())
    {
    // The parser stores a whole number without a minus sign as unsigned and a negative one as
    // signed, so both kinds turn up in ordinary files.
    case json::value_t::number_integer:
        return static_cast<std::int32_t>(value.get<std::int64_t>());
    case json::value_t::number_unsigned:
        return static_cast<std::int32_t>(value.get<std::uint64_t>());
    case json::value_t::number_float:
    {
        // Truncation comes before the range test: 2147483647.9 becomes 2147483647 and passes,
        // while 2147483648.0 is refused. NaN fails both comparisons, so the negated test refuses
        // it too.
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

std::uint64_t ReadDate(const json& document, std::string_view key)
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
        // The upper bound is 2 to the power 64 and is excluded, because the largest 64-bit value
        // has no exact double and would round up to it. A value such as -0.5 truncates to zero and
        // is accepted as 0.
        if (!(number >= 0.0 && number < 18446744073709551616.0))
            RefuseType("a number in range", value);
        return static_cast<std::uint64_t>(number);
    }
    default:
        RefuseType("number", value);
    }
}

std::string ReadString(const json& document, std::string_view key)
{
    const json& value = document.at(key);
    if (!value.is_string())
        RefuseType("string", value);
    return value.get<std::string>();
}

// Stricter than ReadInt: 0 and 1 are refused here, although ReadInt takes true and false.
bool ReadBool(const json& document, std::string_view key)
{
    const json& value = document.at(key);
    if (!value.is_boolean())
        RefuseType("boolean", value);
    return value.get<bool>();
}

// Returns a reference into the document, not a copy, so the document must outlive its use.
const json& ReadArray(const json& document, std::string_view key)
{
    const json& value = document.at(key);
    if (!value.is_array())
        RefuseType("array", value);
    return value;
}

// The members of an entry object other than the known ones, null when there are none.
json UnknownMembers(const json& entry, std::initializer_list<std::string_view> known)
{
    json unknown;
    if (!entry.is_object())
        return unknown;
    // The first unknown member assigned turns the null value into an object; with none it stays
    // null, which AddUnknownMembers tests for.
    for (const auto& [key, value] : entry.items())
        if (std::find(known.begin(), known.end(), key) == known.end())
            unknown[key] = value;
    return unknown;
}

// Adds what the program did not know of an entry back to the entry it writes.
void AddUnknownMembers(json& entry, const json& unknown)
{
    if (!unknown.is_object())
        return;
    // A key the entry already has is left alone, so the record's current value wins over a kept
    // one.
    for (const auto& [key, value] : unknown.items())
        if (!entry.contains(key))
            entry[key] = value;
}

TagPreset ReadTagPreset(const json& document)
{
    TagPreset preset;
    preset.name = ReadString(document, JsonKeyName);
    preset.path = ReadString(document, JsonKeyPath);
    preset.date_added = ReadDate(document, JsonKeyDateAdded);
    // The list must match the keys read above and written by ToJson. A key listed here but not
    // written there would be lost at the next save.
    preset.unknown = UnknownMembers(document, {JsonKeyName, JsonKeyPath, JsonKeyDateAdded});
    return preset;
}

PlaylistPreset ReadPlaylistPreset(const json& document)
{
    PlaylistPreset preset;
    preset.name = ReadString(document, JsonKeyName);
    preset.uuid = ReadString(document, JsonKeyUuid);
    preset.path = ReadString(document, JsonKeyPath);
    preset.idx = ReadInt(document, JsonKeyIdx);
    preset.unknown = UnknownMembers(document, {JsonKeyName, JsonKeyUuid, JsonKeyPath, JsonKeyIdx});
    return preset;
}

Song ReadSong(const json& document)
{
    Song song;
    song.name = ReadString(document, JsonKeyName);
    song.idx = ReadInt(document, JsonKeyIdx);
    for (const json& preset : ReadArray(document, JsonKeyPresets))
        song.presets.push_back(ReadPlaylistPreset(preset));
    song.unknown = UnknownMembers(document, {JsonKeyName, JsonKeyIdx, JsonKeyPresets});
    return song;
}

} // namespace

Tag ReadTag(const nlohmann::json& document)
{
    Tag tag;
    tag.version = ReadInt(document, JsonKeyVersion);
    tag.idx = ReadInt(document, JsonKeyIdx);
    tag.name = ReadString(document, JsonKeyName);
    tag.display_name = ReadString(document, JsonKeyDisplayName);
    tag.color = ReadString(document, JsonKeyColor);
    tag.show_in_menu = ReadBool(document, JsonKeyShowInMenu);
    for (const json& preset : ReadArray(document, JsonKeyPresets))
        tag.presets.push_back(ReadTagPreset(preset));
    return tag;
}

// The version is read first because it decides whether idx is required: version 1 leaves idx at 0,
// while from version 2 a missing idx refuses the whole playlist.
Playlist ReadPlaylist(const nlohmann::json& document)
{
    Playlist playlist;
    playlist.version = ReadInt(document, JsonKeyVersion);
    playlist.name = ReadString(document, JsonKeyName);
    playlist.instrument = ReadString(document, JsonKeyInstrument);
    for (const json& song : ReadArray(document, JsonKeySongs))
        playlist.songs.push_back(ReadSong(song));
    // A first-version file has no position among the instrument's playlists.
    if (playlist.version > 1)
        playlist.idx = ReadInt(document, JsonKeyIdx);
    return playlist;
}

nlohmann::json ToJson(const Tag& tag)
{
    // Made an array explicitly: a default json value is null, and a tag without presets would then
    // be written as null, which ReadArray refuses.
    json presets = json::array();
    for (const TagPreset& preset : tag.presets)
    {
        json entry = {{JsonKeyName, preset.name}, {JsonKeyPath, preset.path}, {JsonKeyDateAdded, preset.date_added}};
        AddUnknownMembers(entry, preset.unknown);
        presets.push_back(std::move(entry));
    }
    return {{JsonKeyVersion, tag.version},          {JsonKeyIdx, tag.idx},     {JsonKeyName, tag.name},
            {JsonKeyDisplayName, tag.display_name}, {JsonKeyColor, tag.color}, {JsonKeyShowInMenu, tag.show_in_menu},
            {JsonKeyPresets, std::move(presets)}};
}

nlohmann::json ToJson(const Playlist& playlist)
{
    json songs = json::array();
    // Songs and presets are written in vector order with idx as held. Neither direction sorts or
    // renumbers, so songs with idx 3 and 1 come back in that same order.
    for (const Song& song : playlist.songs)
    {
        json presets = json::array();
        for (const PlaylistPreset& preset : song.presets)
        {
            json entry = {{JsonKeyName, preset.name},
                          {JsonKeyUuid, preset.uuid},
                          {JsonKeyPath, preset.path},
                          {JsonKeyIdx, preset.idx}};
            AddUnknownMembers(entry, preset.unknown);
            presets.push_back(std::move(entry));
        }
        json entry = {{JsonKeyName, song.name}, {JsonKeyIdx, song.idx}, {JsonKeyPresets, std::move(presets)}};
        AddUnknownMembers(entry, song.unknown);
        songs.push_back(std::move(entry));
    }
    return {{JsonKeyVersion, playlist.version},
            {JsonKeyName, playlist.name},
            {JsonKeyInstrument, playlist.instrument},
            {JsonKeySongs, std::move(songs)},
            {JsonKeyIdx, playlist.idx}};
}

} // namespace Norvane::JuceNorvaneLib::JsonData
