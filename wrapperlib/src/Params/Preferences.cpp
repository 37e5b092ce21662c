/*
 * Keeps one slot's settings in four containers and moves them to and from an XML file. SetPath or
 * SetFolder has to choose the file first, since Load, Save and KeepFileAside work on mFilePath.
 * Load empties the containers before it looks at the file, so a refused or missing file leaves
 * them empty and the slot starts from defaults. Getters and setters touch memory alone; a change
 * reaches the disk with the next Save. Load and Save share one element scheme, so a change of
 * element or attribute name on one side needs the same change on the other.
 */
#include "Params/Preferences.h"

#include "CLog.h"
#include "UserFolder.h"
#include "Params/Base64.h"
#include "XMLUtils.h"
#include "stlutils/PathUtils.h"
#include "xml_tools.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string_view>

namespace Norvane::WrapperLib {
namespace {

// The leading slash matters: SetPath appends the whole text to a folder, SetFolder only the part
// from the last slash on, "/plugin.pref.xml".
constexpr std::string_view kFileLocation = "/tmp/plugin.pref.xml";

void AddPreferenceNode(rapidxml::xml_document<>& document, std::string_view elementName, rapidxml::xml_node<>* parent,
                       std::string_view nameAttribute, std::string_view name, std::string_view valueAttribute,
                       std::string_view value)
{
    rapidxml::xml_node<>* element = AddXmlNode(&document, elementName, parent);
    AddXmlAttribute(&document, element, nameAttribute, name);
    AddXmlAttribute(&document, element, valueAttribute, value);
}

// Takes an explicit length and copies, because rapidxml values point into the parsed buffer, which
// is gone when Load returns. The attribute must not be null; callers check it first.
std::string AttributeText(const rapidxml::xml_attribute<>* attribute)
{
    return {attribute->value(), attribute->value_size()};
}

} // namespace

void Preferences::SetPath(const std::string& folder)
{
    mFilePath = stlutils::GetParentFolder(folder);
    mFilePath += kFileLocation;
}

void Preferences::SetFolder(const std::string& folder)
{
    mFilePath = folder;
    mFilePath += kFileLocation.substr(kFileLocation.rfind('/'));
}

bool Preferences::Load()
{
    mGuiStrings.clear();
    mParams.clear();
    mGuiValues.clear();
    mDataParams.clear();
    mRefusalNotice.clear();
    // No scan visits the configuration folder: what a save killed halfway left beside the file goes
    // here, once its writer is gone.
    if (!mFilePath.empty())
        if (const int removed = RemoveStaleTemporaryFilesOf(mFilePath); removed > 0)
            NORVANE_LOG("gui", CLog::Notice, " Removed ", removed, " temporary files of interrupted saves of ",
                        mFilePath);
    try
    {
        // The program writes this file too: a link there is never followed, a FIFO or device never
        // waited on, and a giant file never read into memory.
        FileText file = ReadRegularFile(mFilePath, {.maxBytes = kPreferencesSizeCap, .followLinks = false});
        // Told apart from the other refusals because nothing is wrong before the first save: a
        // notice is logged, not an error, and the notice for the user stays empty.
        if (file.refusal == FileRefusal::Missing)
        {
            NORVANE_LOG("gui", CLog::Notice, " xml pref file not found : ", mFilePath);
            return false;
        }
        if (!file.IsRead())
        {
            NORVANE_LOG("gui", CLog::Error, " Refused the preferences file ", file.Reason(mFilePath),
                        "; starting with the defaults");
            // An oversized file is an ordinary one that the next save would replace, so its bytes
            // are kept first. A link or device is left where it is and gets a notice for the user
            // instead.
            if (file.refusal == FileRefusal::TooLarge)
                KeepFileAside();
            else if (file.refusal == FileRefusal::Link || file.refusal == FileRefusal::NotRegular)
                // Following a link would let whatever placed it choose the file the next save
                // replaces: it stays as it is, and the settings are this session's only.
                mRefusalNotice = "Your settings file " + mFilePath + " " +
                                 std::string(DescribeFileRefusal(file.refusal)) +
                                 ". The instrument starts with its default settings and does not save them there. "
                                 "Put the file itself in its place to keep your settings.";
            return false;
        }

        rapidxml::xml_document<> document;
        // The parser works in place and its nodes point into this text, so the string must stay
        // alive and unchanged until the last entry has been copied out.
        std::string& text = file.text;
        const rapidxml::xml_node<>* root = nullptr;
        // An empty file holds nothing worth keeping aside, so it skips the parser; root stays null
        // and the check below reports it.
        if (!text.empty())
        {
            try
            {
                ParseXmlInPlace(document, text, false, mFilePath);
            }
            catch (const std::exception&)
            {
                // A file that is not XML (or nests too deeply) would be written over by the next
                // save: the user's bytes are kept beside it first.
                KeepFileAside();
                // Passes the error on to the outer handler, which logs it and makes Load return
                // false.
                throw;
            }
            root = FindXmlChildElement(&document, "rootnode");
        }
        if (!root)
        {
            NORVANE_LOG("gui", CLog::Error, " Error on opening preferences XML file : ", mFilePath);
            return false;
        }

        for (const rapidxml::xml_node<>* element = root->first_node(); element; element = element->next_sibling())
        {
            // Text or comment nodes may stand between the entries; they have no name attribute and
            // would fail the check below.
            if (element->type() != rapidxml::node_element)
                continue;
            const rapidxml::xml_attribute<>* nameAttribute = FindXmlAttribute(element, "name");
            // Has to come before AttributeText, which dereferences the pointer without a test.
            XMLUtils::CheckRequiredAttribute(nameAttribute, __FILE__, __LINE__, "name");
            std::string name = AttributeText(nameAttribute);

            // Data entries are saved as "param" elements, just like float parameters, so the
            // attribute decides and not the element name. This test therefore has to come before
            // the "value" check, which a data entry would not meet.
            if (const rapidxml::xml_attribute<>* data = FindXmlAttribute(element, "data"))
            {
                DataBytes bytes;
                // Bad Base64 costs no other entry: it is logged, the entry is still added with
                // whatever bytes holds, and the loop goes on. The name is moved away only after
                // this log line has used it.
                if (!DecodeBase64({data->value(), data->value_size()}, bytes))
                    NORVANE_LOG("Preferences ", CLog::Error, " Error while reading preference (bad data for data pref ",
                                name, ")");
                mDataParams.emplace_back(std::move(name), std::move(bytes));
                continue;
            }

            const rapidxml::xml_attribute<>* valueAttribute = FindXmlAttribute(element, "value");
            XMLUtils::CheckRequiredAttribute(valueAttribute, __FILE__, __LINE__, "value");
            const std::string_view elementName(element->name(), element->name_size());
            // Text settings leave here before the numeric conversion, which would turn their words
            // into 0.
            if (elementName == "guiStr")
            {
                mGuiStrings[std::move(name)] = AttributeText(valueAttribute);
                continue;
            }
            // atof reports no error: "abc" gives 0 and "1.5x" gives 1.5, so a damaged number does
            // not stop the load.
            const auto value = static_cast<float>(std::atof(AttributeText(valueAttribute).c_str()));
            // Other element names are skipped without a log line. A name that occurs twice stays
            // twice in mParams, while in mGuiValues the later value wins.
            if (elementName == "param")
                mParams.emplace_back(std::move(name), value);
            else if (elementName == "gui")
                mGuiValues[std::move(name)] = value;
        }
        return true;
    }
    catch (const std::exception& exception)
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "[XML] Error on parse preferences file ", mFilePath,
                                            " : ", exception.what());
    }
    catch (...)
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "[XML] Error on parse preferences file ", mFilePath);
    }
    return false;
}

// Called by Load when the file's content cannot be used. It changes no member, so the refusal
// notice stays empty, and only success is logged: without that line in the log, the file was not
// kept.
void Preferences::KeepFileAside() const
{
    const std::filesystem::path file(mFilePath);
    const UserFolder folder = UserFolder::Open(file.parent_path().string(), "");
    std::string keptAs;
    if (folder.KeepAside(file.filename().string(), keptAs) == FileRefusal::None)
        NORVANE_LOG("gui", CLog::Error, " The unreadable preferences file ", mFilePath, " was kept as ",
                    folder.PathOf(keptAs));
}

// Builds the whole document in memory before the file is touched, so an exception while building
// leaves the old file as it was.
bool Preferences::Save()
{
    try
    {
        rapidxml::xml_document<> document;
        rapidxml::xml_node<>* root = CreateXmlDocument(&document);
        if (!root)
        {
            NORVANE_LOG("gui", CLog::Error, " Error on opening XML document.");
            return false;
        }
        // std::to_string writes six decimals, which limits what survives a save: 0.1234567 comes
        // back as 0.123457, and 0.0000001 as 0. The vector's order is kept in the file and so
        // after the next Load.
        for (const auto& [name, value] : mParams)
            AddPreferenceNode(document, "param", root, "name", name, "value", std::to_string(value));
        for (const auto& [name, value] : mGuiValues)
            AddPreferenceNode(document, "gui", root, "name", name, "value", std::to_string(value));
        for (const auto& [name, value] : mGuiStrings)
            AddPreferenceNode(document, "guiStr", root, "name", name, "value", value);
        // Same element name as the float parameters above; the "data" attribute in place of
        // "value" is what Load recognises these by.
        for (const auto& [name, bytes] : mDataParams)
            AddPreferenceNode(document, "param", root, "name", name, "data", EncodeBase64(bytes));

        // A temporary sibling renamed over the file: a crash while saving never leaves half a file.
        // Every close saves; a file that already holds the same text is not rewritten.
        if (!SaveXmlFileIfChanged(mFilePath, &document))
        {
            NORVANE_LOG("gui", CLog::Error, " Failed to save preferences on file ", mFilePath);
            return false;
        }
        return true;
    }
    catch (const std::exception& exception)
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "[XML] Error on write preferences file ", mFilePath,
                                            " : ", exception.what());
    }
    catch (...)
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "[XML] Error on write preferences file ", mFilePath);
    }
    return false;
}

// Leaves value untouched when the key is absent, so a caller can put its default there beforehand.
bool Preferences::GetValue(const std::string& key, std::string& value) const
{
    const auto found = mGuiStrings.find(key);
    if (found == mGuiStrings.end())
        return false;
    value = found->second;
    return true;
}

bool Preferences::GetGuiValue(const std::string& key, float& value) const
{
    const auto found = mGuiValues.find(key);
    if (found == mGuiValues.end())
        return false;
    value = found->second;
    return true;
}

void Preferences::SetParam(const std::string& name, float value)
{
    // A linear search, as the vector keeps file order and may hold a name twice after Load; only
    // the first of them is updated.
    const auto found = std::find_if(mParams.begin(), mParams.end(), [&](const auto& entry) { return entry.first == name; });
    if (found != mParams.end())
        found->second = value;
    else
        mParams.emplace_back(name, value);
}

void Preferences::SetDataParam(const std::string& name, const void* data, std::size_t length)
{
    // The bytes are copied before the old entry is replaced, so data may even point into that
    // entry. The vector starts zeroed, which is what a null source leaves. A length of 0 stores an
    // empty entry and does not remove the name.
    DataBytes bytes(length);
    // memcpy must not get a null pointer even for zero bytes, and data() of an empty vector may be
    // null.
    if (data && length > 0)
        std::memcpy(bytes.data(), data, length);
    const auto found =
        std::find_if(mDataParams.begin(), mDataParams.end(), [&](const auto& entry) { return entry.first == name; });
    if (found != mDataParams.end())
        found->second = std::move(bytes);
    else
        mDataParams.emplace_back(name, std::move(bytes));
}

} // namespace Norvane::WrapperLib
