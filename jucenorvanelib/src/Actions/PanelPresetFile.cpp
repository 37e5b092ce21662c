/*
 * Lists panel preset files, checks and reads their XML, builds new documents and converts floats,
 * paths and data blocks to and from text. For a load, IsPresetValid compares the declared count
 * with the nodes present, and ReadValues then returns raw text that the matching Decode function
 * turns into a value. For a save, the Encode functions supply the text that Build writes. Folder
 * errors end a listing early instead of throwing, and unusable numbers become 0.
 */
#include "Actions/PanelPresetFile.h"

#include "CLog.h"
#include "xml_tools.h"
#include "PresetFolderNames.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace Norvane::JuceNorvaneLib::Actions {

namespace {

namespace fs = std::filesystem;

void LogError(const std::string& text)
{
    CSingleton<CLog>::GetInstance().Log(std::string(PanelPresetFile::kLogCategory), CLog::Error, text);
}

std::string_view ValueOf(const rapidxml::xml_attribute<>& attribute)
{
    return {attribute.value(), attribute.value_size()};
}

// The leading decimal integer, as the files have always been read: anything else reads as 0.
std::int64_t LeadingInteger(std::string_view text)
{
    // The view need not end in a zero byte, which strtoll requires, hence the copy. "12abc" reads
    // as 12.
    const std::string copy(text);
    return std::strtoll(copy.c_str(), nullptr, 10);
}

bool IsPresetFile(const fs::directory_entry& entry, std::string_view extension)
{
    // With the error code an entry that cannot be examined counts as no preset instead of
    // throwing. The extension is given without its dot: "xml" matches "a.xml".
    std::error_code error;
    return entry.is_regular_file(error) && entry.path().extension().string() == "." + std::string(extension);
}

std::vector<std::string> Stems(const fs::path& folder, std::string_view extension, const std::string& prefix)
{
    std::vector<std::string> stems;
    std::error_code error;
    // A failure to open the folder or to advance ends the loop, and the stems found so far are
    // returned. Directory order is unspecified, so callers have to sort.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (IsPresetFile(*it, extension))
            stems.push_back(prefix + it->path().stem().string());
    return stems;
}

std::size_t CountChildren(const rapidxml::xml_node<>& root, std::string_view name)
{
    std::size_t count = 0;
    for (auto* child = FindXmlChildElement(&root, name); child != nullptr;
         child = child->next_sibling(name.data(), name.size()))
        ++count;
    return count;
}

} // namespace

std::vector<std::string> PanelPresetFile::List(const fs::path& folder, std::string_view extension,
                                               bool showSubfolders, bool defaultFirst)
{
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return {};
    std::vector<std::string> entries = Stems(folder, extension, {});
    std::sort(entries.begin(), entries.end());
    if (defaultFirst)
    {
        const auto found = std::find(entries.begin(), entries.end(), "Default");
        // Rotating moves one entry and keeps the order of the others: Bass, Default, Lead becomes
        // Default, Bass, Lead.
        if (found != entries.end())
            std::rotate(entries.begin(), found, found + 1);
    }
    if (!showSubfolders)
        return entries;
    std::vector<std::string> nested;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        std::error_code kindError;
        if (!it->is_directory(kindError))
            continue;
        const auto inner = Stems(it->path(), extension, it->path().filename().string() + "/");
        nested.insert(nested.end(), inner.begin(), inner.end());
    }
    // The nested entries are sorted apart from the top-level ones and appended after them, so
    // "Bass/Soft" still follows "Lead".
    std::sort(nested.begin(), nested.end());
    entries.insert(entries.end(), nested.begin(), nested.end());
    return entries;
}

bool PanelPresetFile::IsPresetValid(const rapidxml::xml_node<>& root)
{
    const auto* size = FindXmlChildElement(&root, "size");
    if (size == nullptr)
    {
        LogError(" Invalid preset : no size node found.");
        return false;
    }
    const auto* count = FindXmlAttribute(size, "nb-params");
    if (count == nullptr)
    {
        LogError(" Invalid preset : invalid size node format.");
        return false;
    }
    // A "nb-params" of 3 with two "param" children is refused. Text without a leading number reads
    // as 0 and so matches only a preset without parameters.
    if (LeadingInteger(ValueOf(*count)) != static_cast<std::int64_t>(CountChildren(root, "param")))
    {
        LogError(" Invalid preset : inconsistent nb of param between size node and param nodes.");
        return false;
    }
    return true;
}

std::optional<std::vector<PanelPresetFile::StoredValue>> PanelPresetFile::ReadValues(const rapidxml::xml_node<>& root)
{
    std::vector<StoredValue> values;
    for (auto* node = FindXmlChildElement(&root, "param"); node != nullptr; node = node->next_sibling("param", 5))
    {
        const auto* value = FindXmlAttribute(node, "value");
        if (value == nullptr)
            return std::nullopt;
        const auto* id = FindXmlAttribute(node, "id");
        // The position is the number of values read so far, so a third node without "id" gets 2.
        // Repeated ids are all kept, in document order.
        const auto position = static_cast<std::int64_t>(values.size());
        values.push_back({id != nullptr ? LeadingInteger(ValueOf(*id)) : position, std::string(ValueOf(*value))});
    }
    return values;
}

bool PanelPresetFile::IsFactory(const rapidxml::xml_node<>& root)
{
    const auto* flag = FindXmlAttribute(FindXmlChildElement(&root, "protection"), "flag");
    // A missing flag means a user preset and is not logged, unlike an unknown one.
    if (flag == nullptr || ValueOf(*flag) == UserFolderName)
        return false;
    if (ValueOf(*flag) == FactoryFolderName)
        return true;
    LogError(" Unkonwn protection flag. Set to User by default");
    return false;
}

bool PanelPresetFile::Build(rapidxml::xml_document<>& document, const std::vector<WrittenValue>& values)
{
    auto* root = CreateXmlDocument(&document);
    if (root == nullptr)
        return false;
    AddXmlAttribute(&document, AddXmlNode(&document, "protection", root), "flag", UserFolderName);
    // The count comes from the same list as the nodes below, which is what IsPresetValid compares
    // on reading.
    AddXmlAttribute(&document, AddXmlNode(&document, "size", root), "nb-params", std::to_string(values.size()));
    for (const WrittenValue& value : values)
    {
        auto* node = AddXmlNode(&document, "param", root);
        if (!value.mParamName.empty())
            AddXmlAttribute(&document, node, "param-name", value.mParamName);
        if (!value.mMappedValue.empty())
            AddXmlAttribute(&document, node, "mapped-value", value.mMappedValue);
        AddXmlAttribute(&document, node, "id", std::to_string(value.mIndex));
        AddXmlAttribute(&document, node, "value", value.mValue);
    }
    return true;
}

std::string PanelPresetFile::EncodeFloat(float value)
{
    char text[64];
    // Six decimals are kept: 0.1234567 is written as 0.123457, and anything that rounds below
    // 0.000001 as zero. The largest finite float needs 39 digits before the point, so 64 bytes
    // hold it with sign and decimals.
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
    return text;
}

float PanelPresetFile::DecodeFloat(std::string_view text)
{
    const std::string copy(text);
    // The files hold decimal numbers: the C reader would also take "nan", "inf" and hexadecimal
    // forms, which would reach a parameter as a value it cannot hold. A hexadecimal form reads as
    // its leading decimal "0", the others as no number.
    std::size_t digits = copy.find_first_not_of(" \t\n\r\f\v");
    // The sign is stepped over so that "-0x10" is recognised as hexadecimal too; strtof would read
    // it as -16.
    if (digits != std::string::npos && (copy[digits] == '+' || copy[digits] == '-'))
        ++digits;
    if (digits < copy.size() && copy[digits] == '0' && digits + 1 < copy.size()
        && (copy[digits + 1] == 'x' || copy[digits + 1] == 'X'))
        return 0.0f;
    const float value = std::strtof(copy.c_str(), nullptr);
    // This also catches decimal overflow: "1e50" becomes infinity in a float and is returned as 0.
    return std::isfinite(value) ? value : 0.0f;
}

std::string PanelPresetFile::EncodePath(std::string_view path, std::string_view base)
{
    // The base is removed as plain text: "/data/kick.wav" with base "/data/" gives "kick.wav".
    // DecodePath adds no separator when joining, so both need the same base.
    if (base.empty() || !path.starts_with(base))
        return {};
    return std::string(path.substr(base.size()));
}

std::string PanelPresetFile::DecodePath(std::string_view text, std::string_view base)
{
    std::string path(text);
    // Separators are changed before the base is inserted, so the base itself stays as given. Empty
    // text stays empty instead of turning into the base folder.
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.empty())
        path.insert(0, base);
    // The limit applies to the joined path, base included.
    if (path.size() > kMaxPathBytes)
        path.resize(kMaxPathBytes);
    return path;
}

std::string PanelPresetFile::EncodeData(const void* data, std::size_t size)
{
    return juce::Base64::toBase64(data, size).toStdString();
}

std::optional<std::vector<std::uint8_t>> PanelPresetFile::DecodeData(std::string_view text, std::size_t size)
{
    // The toolkit's decoder accepts a cut last group; whole groups are the only valid form.
    if (text.size() % 4 != 0)
        return std::nullopt;
    juce::MemoryOutputStream decoded;
    if (!juce::Base64::convertFromBase64(decoded, juce::String(std::string(text))))
        return std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(decoded.getData());
    // For a size of 8, six decoded bytes are followed by two zeros, and ten are cut to the first
    // eight.
    std::vector<std::uint8_t> block(bytes, bytes + std::min(size, decoded.getDataSize()));
    block.resize(size, 0);
    return block;
}

} // namespace Norvane::JuceNorvaneLib::Actions
