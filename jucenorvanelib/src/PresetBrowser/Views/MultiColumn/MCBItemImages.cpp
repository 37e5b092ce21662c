/*
 * Turns a declared item's attributes into the file names of its entries' pictures. Read gathers
 * the attributes and the two icon children, then resolves and parses the conversion file if one is
 * named; StateImagesFor and IconFileFor later look an entry's key up in the resulting maps. Each
 * failure on the way to the conversion file leaves the empty default maps in place, which is why
 * the lookups dereference mMaps without a null check. Keys are compared exactly, so a conversion
 * line has to spell its key just as the lookup passes it.
 */
#include "PresetBrowser/Views/MultiColumn/MCBItemImages.h"
#include "UserFolder.h"

#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CLog.h>
#include <Resources.h>

#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

namespace {

// A field is closed by its ";" and the rest of the line is added only when not empty: "a;;b" gives
// "a", "", "b", while "a;b;" gives just "a", "b".
std::vector<std::string> ConversionFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    for (const char c : line)
    {
        if (c == ';')
        {
            fields.push_back(std::move(field));
            // A moved-from string has an unspecified value, so it is cleared before the next field
            // is collected.
            field.clear();
        }
        else
            field += c;
    }
    if (!field.empty())
        fields.push_back(std::move(field));
    return fields;
}

// An empty mapped value counts as no mapping. The result refers to either the map's value or the
// fallback itself, so both must outlive its use.
const std::string& MappedOr(const std::unordered_map<std::string, std::string>& map, const std::string& key,
                            const std::string& fallback)
{
    const auto found = map.find(key);
    return found != map.end() && !found->second.empty() ? found->second : fallback;
}

// Searches depth first in document order and tests a child before its own descendants; the first
// matching title wins. The item itself is not tested.
std::optional<MCBIconLook> IconChild(const rapidxml::xml_node<>& item, const std::string& title,
                                     DeclarativeUI::SShared& shared)
{
    // The icon children may sit anywhere below the declared item.
    for (const rapidxml::xml_node<>* child = item.first_node(); child != nullptr; child = child->next_sibling())
    {
        const rapidxml::xml_attribute<>* name = child->first_attribute("title");
        if (name != nullptr && title == name->value())
        {
            const Widgets::NodeAttributes a(*child, shared);
            MCBIconLook look;
            look.mBounds = {a.Int("x", 0), a.Int("y", 0), a.Int("w", 0), a.Int("h", 0)};
            a.ReadColour("text-color", look.mNormal);
            // Hover is seeded with the normal colour before its own attribute is read, so these
            // reads must keep their order; the disabled colour starts from the struct's grey
            // instead.
            look.mHover = look.mNormal;
            a.ReadColour("text-color-hover", look.mHover);
            a.ReadColour("text-color-disabled", look.mDisabled);
            look.mFile = a.Text("bg-image");
            return look;
        }
        if (std::optional<MCBIconLook> deeper = IconChild(*child, title, shared))
            return deeper;
    }
    return std::nullopt;
}

} // namespace

MCBItemNameMaps MCBItemNameMaps::Parse(std::istream& lines)
{
    MCBItemNameMaps maps;
    maps.mImages.max_load_factor(1.0f);
    maps.mIcons.max_load_factor(1.0f);
    std::string line;
    while (std::getline(lines, line))
    {
        const std::vector<std::string> fields = ConversionFields(line);
        // "kick;drum" and "kick;drum;" both have two fields and are skipped; "kick;drum;;" has an
        // empty third field and is kept.
        if (fields.size() < 3 || fields[0].empty())
            continue;
        maps.mImages.try_emplace(fields[0], fields[1]);
        maps.mIcons.try_emplace(fields[0], fields[2]);
    }
    return maps;
}

// Converts char by char with the global C++ locale in force at the call, so the key keeps the
// text's length.
std::string MCBItemKey(const std::string& entryText)
{
    std::string key = entryText;
    const std::locale locale;
    for (char& c : key)
        c = std::tolower(c, locale);
    return key;
}

// The folder is cut off before the dot is searched, so a dot in a folder name does not count:
// "a.b/c" gives "c" and "a/b.c.wav" gives "b.c".
std::string MCBItemStem(const std::string& text)
{
    const std::size_t slash = text.rfind('/');
    const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    if (name.empty())
        return slash == std::string::npos ? std::string() : ".";
    if (name == "." || name == "..")
        return name;
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// With the shared folder "/s", "__SHARED__/x.txt" becomes "/s//x.txt" and "__SHARED__x.txt"
// becomes "/s/x.txt", because the inserted folder brings its own slash. An empty shared folder
// gets no slash, which keeps the result from turning into a path at the root.
std::string ResolveConversionFile(const std::string& attribute, const std::string& sharedFolder,
                                  const std::function<std::optional<std::string>(const std::string&)>& findResource)
{
    std::string folder = sharedFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    std::string resolved = attribute;
    bool substituted = false;
    const std::pair<std::string, std::string> constants[] = {{"IMG_SHARED_PATH_QUILLSET8", folder + "quillset8_images/"},
                                                              {"__SHARED__", folder}};
    for (const auto& [constant, value] : constants)
    {
        for (std::size_t at = resolved.find(constant); at != std::string::npos; at = resolved.find(constant, at))
        {
            resolved.replace(at, constant.size(), value);
            // The search resumes behind the inserted text; a folder whose name contained the
            // constant would otherwise be replaced again without end.
            at += value.size();
            substituted = true;
        }
    }
    if (substituted)
        return resolved;
    return findResource(attribute).value_or(attribute);
}

MCBItemPictures MCBItemPictures::Read(const Widgets::NodeAttributes& a, const std::string& itemName)
{
    MCBItemPictures pictures;
    pictures.mImageFolder = a.Text("image-folder");
    pictures.mImageExtension = a.Text("image-extension");
    pictures.mImageIsBackground = a.Bool("image-is-background", false);
    pictures.mIconFolder = a.Text("icon-folder");
    pictures.mConversionFile = a.Text("item-conversion-file");
    pictures.mUseDefaultFactoryIcon = a.Bool("use-default-factory-icon", true);
    pictures.mItemIcon = IconChild(a.Node(), itemName + "_ItemIcon", a.Shared());
    pictures.mSelectedIcon = IconChild(a.Node(), itemName + "_SelectedIcon", a.Shared());
    if (pictures.mConversionFile.empty())
        return pictures;

    std::string shared;
    try
    {
        shared = Resources::GetInstance().GetSharedFolder();
    }
    catch (const std::exception&)
    {
        // No shared folder on this machine: the constants then name nothing that exists.
    }
    const std::string path = ResolveConversionFile(pictures.mConversionFile, shared, [](const std::string& name) {
        std::string found;
        return Resources::GetInstance().GetFilePath(name, found) ? std::optional<std::string>(found) : std::nullopt;
    });
    // The error_code overload reports a failed check as "does not exist" rather than throwing. A
    // missing file is thus passed over without a log entry, unlike one that exists but cannot be
    // read.
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return pictures;
    try
    {
        const FileText text = ReadRegularFile(path, {.maxBytes = 16ull << 20});
        // An unsuccessful read is turned into an exception so that it reaches the same log line as
        // a failure while parsing.
        if (!text.IsRead())
            throw std::runtime_error(text.Reason(path));
        std::istringstream file(text.text);
        pictures.mMaps = std::make_shared<MCBItemNameMaps>(MCBItemNameMaps::Parse(file));
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("The item conversion file is not valid ", CLog::Error, path, " ", e.what());
    }
    return pictures;
}

// With folder "img", extension ".png" and key "kick" mapped to "drum", the hover image is tried as
// "img/drum_hover_off.png", then as "img/drum_off.png". "off" and "on" have no fallback and may
// stay null. Without a mapping the key itself is the base name.
MCBStateImages MCBItemPictures::StateImagesFor(const std::string& key,
                                               const std::function<juce::Image(const std::string&)>& load) const
{
    MCBStateImages images;
    if (mImageFolder.empty() || !mImageIsBackground)
        return images;
    const std::string prefix = mImageFolder + "/" + MappedOr(mMaps->mImages, key, key) + "_";
    const auto first = [&](const char* look, const char* fallback) {
        juce::Image image = load(prefix + look + mImageExtension);
        if (!image.isValid() && fallback != nullptr)
            image = load(prefix + fallback + mImageExtension);
        return image;
    };
    images.mOff = first("off", nullptr);
    images.mHoverOff = first("hover_off", "off");
    images.mOn = first("on", nullptr);
    images.mHoverOn = first("hover_on", "on");
    images.mPreSelected = first("pre_selected", "on");
    return images;
}

// A key found in the map takes precedence over the factory icon even if its icon field is empty;
// the base name is then the key. The name is composed without checking that the file exists, so
// "kick" in folder "icons" gives "icons/kick.svg" when unmapped and not a factory entry.
std::string MCBItemPictures::IconFileFor(const std::string& key, bool isFactory) const
{
    if (!mItemIcon)
        return {};
    std::string base;
    if (const auto found = mMaps->mIcons.find(key); found != mMaps->mIcons.end())
        base = found->second;
    else if (mUseDefaultFactoryIcon && isFactory)
        base = "norvane";
    if (base.empty())
        base = key;
    return mIconFolder + "/" + base + ".svg";
}

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
