#pragma once

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib::Actions {

// The small XML files that keep the parameter values of one editor panel, in a "Factory" and a
// "User" folder: their listing order, their document and the text form of each kind of value.
// Only the local preset manager reads and writes them.
//
// Thread: any; the functions keep no state.
class PanelPresetFile
{
public:
    static constexpr std::string_view kLogCategory = "Local Preset Manager";
    // A path value is cut to this many bytes when it is read back.
    static constexpr std::size_t kMaxPathBytes = 256;

    // One "param" node as read: the position it names and its raw "value" text.
    struct StoredValue
    {
        std::int64_t mIndex = 0;
        std::string mValue;
    };

    // One parameter to write: its position in the collected list and its encoded value, with the
    // informative name and displayed value of a verbose save (empty: not written).
    struct WrittenValue
    {
        std::size_t mIndex = 0;
        std::string mValue;
        std::string mParamName;
        std::string mMappedValue;
    };

    // The presets of a folder as list entries (file stems, "subfolder/stem" one level down when
    // subfolders are shown): top-level entries sorted byte-wise, "Default" first when asked, then
    // the sorted subfolder entries. A missing folder lists nothing.
    static std::vector<std::string> List(const std::filesystem::path& folder, std::string_view extension,
                                         bool showSubfolders, bool defaultFirst);

    // The "size" node exists, has "nb-params", and its count equals the "param" children. Each
    // failure is logged with its reason.
    static bool IsPresetValid(const rapidxml::xml_node<>& root);

    // The "param" nodes in document order; nullopt when one has no "value" (the load is off).
    // A node without "id" takes its position; a negative "id" is kept and skipped when applied.
    static std::optional<std::vector<StoredValue>> ReadValues(const rapidxml::xml_node<>& root);

    // True only for a "protection" flag of exactly "Factory"; an unknown flag is logged.
    static bool IsFactory(const rapidxml::xml_node<>& root);

    // Fills an empty document: protection "User", the size, then one "param" node per value.
    // False when the document cannot be made.
    static bool Build(rapidxml::xml_document<>& document, const std::vector<WrittenValue>& values);

    static std::string EncodeFloat(float value);
    // The leading decimal number of the text; 0 when it does not start with one.
    static float DecodeFloat(std::string_view text);
    // The path relative to the base, or empty when it lies outside it (or there is no base).
    static std::string EncodePath(std::string_view path, std::string_view base);
    static std::string DecodePath(std::string_view text, std::string_view base);
    static std::string EncodeData(const void* data, std::size_t size);
    // The decoded bytes cut or zero-padded to size; nullopt when the text is not Base64.
    static std::optional<std::vector<std::uint8_t>> DecodeData(std::string_view text, std::size_t size);
};

} // namespace Norvane::JuceNorvaneLib::Actions
