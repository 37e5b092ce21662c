#include "xml_tools.h"

#include "CException.h"
#include "CLog.h"
#include "UserFolder.h"
#include "XMLUtils.h"
#include "xml/XmlDepth.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string_view NameOf(const rapidxml::xml_base<>* item)
{
    return {item->name(), item->name_size()};
}

std::string_view ValueOf(const rapidxml::xml_base<>* item)
{
    return {item->value(), item->value_size()};
}

// Copies text into the document's pool with a terminating zero, so the copy also works for
// callers that read rapidxml names and values as zero-terminated texts.
char* CopyToPool(rapidxml::xml_document<>* document, std::string_view text)
{
    char* copy = document->allocate_string(nullptr, text.size() + 1);
    if (!text.empty())
        std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}


void CopyChildren(rapidxml::xml_document<>* document, rapidxml::xml_node<>* target, const rapidxml::xml_node<>* source)
{
    for (const rapidxml::xml_node<>* child = source->first_node(); child; child = child->next_sibling())
    {
        if (child->type() == rapidxml::node_element)
        {
            CopyXmlNode(document, NameOf(child), target, child);
            continue;
        }
        // Text, CDATA, comments and the like keep their kind: turning them into elements would
        // produce elements without a name.
        rapidxml::xml_node<>* copy = document->allocate_node(child->type());
        copy->name(CopyToPool(document, NameOf(child)), child->name_size());
        copy->value(CopyToPool(document, ValueOf(child)), child->value_size());
        target->append_node(copy);
    }
}


// Makes a rename in the folder of path durable: without it a crash may bring back the old name.
void SyncParentFolder(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

// ---- Reading and parsing

std::string ReadFileToString(const std::string& path)
{
    // Never blocks on a FIFO or device and never reads a folder or a file beyond the cap. A file that
    // shrinks while it is read gives what it held, never a tail of zero bytes padded to the size it
    // had when measured (the parser would stop at the first of them and report a broken document);
    // a read that fails is logged with its reason as any other refusal.
    const Norvane::FileText file = Norvane::ReadRegularFile(path);
    if (!file.IsRead() && file.refusal != Norvane::FileRefusal::Missing)
        CSingleton<CLog>::GetInstance().Log("description", CLog::Error, "Refused to read ", file.Reason(path));
    return file.text;
}

void ParseXmlInPlace(rapidxml::xml_document<>& document, std::string& textBuffer, bool full, std::string_view name)
{
    RequireXmlDepthWithinLimit(textBuffer, name);
    try
    {
        if (full)
            document.parse<rapidxml::parse_full>(textBuffer.data());
        else
            document.parse<rapidxml::parse_default>(textBuffer.data());
    }
    catch (const rapidxml::parse_error& error)
    {
        ThrowXmlParseError(error, textBuffer, name);
    }
}

bool ParseXmlFile(const std::string& path, rapidxml::xml_document<>& document, std::string& textBuffer, bool full)
{
    textBuffer = ReadFileToString(path);
    if (textBuffer.empty())
        return false;
    ParseXmlInPlace(document, textBuffer, full, path);
    return true;
}

rapidxml::xml_node<>* LoadXmlRootNode(const std::string& path, rapidxml::xml_document<>& document,
                                      std::string& textBuffer, bool full)
{
    if (!ParseXmlFile(path, document, textBuffer, full))
        return nullptr;
    return FindXmlChildElement(&document, "rootnode");
}

void ThrowXmlParseError(const rapidxml::parse_error& error, std::string_view textBuffer, std::string_view path)
{
    constexpr std::size_t MaxExcerpt = 100;
    std::string excerpt;
    const char* where = error.where<char>();
    const char* const begin = textBuffer.data();
    const char* const end = begin + textBuffer.size();
    if (where >= begin && where < end)
    {
        for (const char* p = where; p != end && excerpt.size() < MaxExcerpt; ++p)
        {
            if (*p == '\0' || *p == '\n')
                break;
            excerpt += *p;
            if (*p == '>')
                break;
        }
    }
    std::string message = "Failed to parse file: ";
    message += path;
    message += "\nwith message: \"";
    message += error.what();
    message += "\"\nat location: ";
    message += excerpt;
    NORVANE_THROW(message);
}

// ---- Checking and reading nodes and attributes

void RequireXmlNode(const rapidxml::xml_node<>* node, const char* sourceFile, int line, std::string_view nodeName,
                    std::string_view context)
{
    if (node)
        return;
    std::string message;
    if (!context.empty())
    {
        message += context;
        message += ": ";
    }
    message += "Node (";
    message += nodeName;
    message += ") required not defined ";
    throw Norvane::CException(message, sourceFile, line);
}

bool ParseXmlBool(std::string_view value, std::string_view contextName, std::string_view attributeName)
{
    if (value == "0" || value == "false")
        return false;
    if (value == "1" || value == "true")
        return true;
    std::string message = "Invalid argument for attribute ";
    message += attributeName;
    message += " in node ";
    message += contextName;
    message += ": required one of 0, false, 1, true instead of : ";
    message += value;
    NORVANE_THROW(message);
}

bool GetXmlBoolAttribute(const rapidxml::xml_attribute<>* attribute, std::string_view lookedUpName)
{
    if (!attribute)
        NORVANE_THROW("Attribute empty for node " + std::string(lookedUpName));
    return ParseXmlBool(ValueOf(attribute), lookedUpName, NameOf(attribute));
}

std::string GetXmlAttributeString(const rapidxml::xml_node<>* node, std::string_view attributeName)
{
    const rapidxml::xml_attribute<>* attribute = FindXmlAttribute(node, attributeName);
    XMLUtils::CheckRequiredAttribute(attribute, __FILE__, __LINE__, attributeName, {});
    return std::string(ValueOf(attribute));
}

bool ReadXmlVersion(const rapidxml::xml_node<>* node, int& major, int& minor, int& patch)
{
    const rapidxml::xml_attribute<>* attribute = FindXmlAttribute(node, "version");
    XMLUtils::CheckRequiredAttribute(attribute, __FILE__, __LINE__, "version", {});
    const std::string version(ValueOf(attribute));

    const std::size_t firstDot = version.find('.');
    if (firstDot == std::string::npos)
        NORVANE_THROW("Version without . : " + version);
    const std::size_t secondDot = version.find('.', firstDot + 1);
    if (secondDot == std::string::npos)
        NORVANE_THROW("Version without 2 . : " + version);

    major = std::stoi(version.substr(0, firstDot));
    minor = std::stoi(version.substr(firstDot + 1, secondDot - firstDot - 1));
    patch = std::stoi(version.substr(secondDot + 1));
    return true;
}

std::string GetPredefinedStyleName(const rapidxml::xml_node<>* node)
{
    if (!node)
        return {};
    const rapidxml::xml_attribute<>* attribute =
        FindXmlAttribute(node, NameOf(node) == "predefined-style" ? "title" : "predefined-style");
    return attribute ? std::string(ValueOf(attribute)) : std::string();
}

rapidxml::xml_attribute<>* FindXmlAttribute(const rapidxml::xml_node<>* node, std::string_view name)
{
    if (!node)
        return nullptr;
    for (rapidxml::xml_attribute<>* attribute = node->first_attribute(); attribute;
         attribute = attribute->next_attribute())
        if (NameOf(attribute) == name)
            return attribute;
    return nullptr;
}

rapidxml::xml_node<>* FindXmlChildElement(const rapidxml::xml_node<>* node, std::string_view name)
{
    if (!node)
        return nullptr;
    for (rapidxml::xml_node<>* child = node->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element && NameOf(child) == name)
            return child;
    return nullptr;
}

// ---- Building and copying

rapidxml::xml_node<>* CreateXmlDocument(rapidxml::xml_document<>* document)
{
    if (!document)
        return nullptr;
    rapidxml::xml_node<>* declaration = document->allocate_node(rapidxml::node_declaration);
    document->append_node(declaration);
    AddXmlAttribute(document, declaration, "version", "1.0");
    AddXmlAttribute(document, declaration, "encoding", "utf-8");
    return AddXmlNode(document, "rootnode", document);
}

rapidxml::xml_node<>* AddXmlNode(rapidxml::xml_document<>* document, std::string_view name,
                                 rapidxml::xml_node<>* parent)
{
    rapidxml::xml_node<>* node =
        document->allocate_node(rapidxml::node_element, CopyToPool(document, name), nullptr, name.size());
    if (parent)
        parent->append_node(node);
    return node;
}

void AddXmlAttribute(rapidxml::xml_document<>* document, rapidxml::xml_node<>* node, std::string_view name,
                     std::string_view value)
{
    node->append_attribute(document->allocate_attribute(CopyToPool(document, name), CopyToPool(document, value),
                                                        name.size(), value.size()));
}

rapidxml::xml_node<>* CopyXmlNode(rapidxml::xml_document<>* document, std::string_view name,
                                  rapidxml::xml_node<>* parent, const rapidxml::xml_node<>* source)
{
    rapidxml::xml_node<>* copy = AddXmlNode(document, name, parent);
    for (const rapidxml::xml_attribute<>* attribute = source->first_attribute(); attribute;
         attribute = attribute->next_attribute())
        AddXmlAttribute(document, copy, NameOf(attribute), ValueOf(attribute));
    if (source->value_size() != 0)
        copy->value(CopyToPool(document, ValueOf(source)), source->value_size());
    CopyChildren(document, copy, source);
    return copy;
}

// ---- Saving

bool SaveXmlFile(const std::string& path, const rapidxml::xml_document<>* document)
{
    if (!document)
        return false;
    std::string text;
    PrintXmlNode(text, document, 0, 0);
    return WriteFileReplacing(path, text);
}

bool SaveXmlFileIfChanged(const std::string& path, const rapidxml::xml_document<>* document)
{
    if (!document)
        return false;
    std::string text;
    PrintXmlNode(text, document, 0, 0);
    // A sync costs far more than reading a small file back.
    if (ReadFileToString(path) == text)
        return true;
    return WriteFileReplacing(path, text);
}

bool WriteFileReplacing(const std::string& path, std::string_view text, const FileReplaceOptions& options)
{
    struct stat existing
    {
    };
    const bool targetExists = ::lstat(path.c_str(), &existing) == 0;
    if (targetExists && S_ISLNK(existing.st_mode))
    {
        // Writing through a link would replace whatever it points to, anywhere.
        if (options.linkAtTarget == LinkAtTarget::Refuse)
        {
            CSingleton<CLog>::GetInstance().Log("description", CLog::Error, "Refused to write ", path,
                                                ": it is a symbolic link, which is never written through");
            return false;
        }
    }
    else if (targetExists && !S_ISREG(existing.st_mode))
        return false;
    const bool keepMode = targetExists && S_ISREG(existing.st_mode);

    // Hidden beside the target, named as every temporary file of the program, so that what a killed
    // write leaves is known for what it is and removed (RemoveStaleTemporaryFilesOf); O_EXCL refuses
    // anything already there under that name.
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        temporary = folder + Norvane::TemporaryFileName(name);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    bool ok = Norvane::WriteAll(fd, text);
    // The replacement keeps the permissions of the file it replaces.
    if (ok && keepMode)
        ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
    if (ok)
        ok = ::fsync(fd) == 0;
    if (::close(fd) != 0)
        ok = false;
    // rename replaces the entry itself: a link put there meanwhile is replaced, never followed.
    if (ok)
        ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncParentFolder(path);
    return true;
}
