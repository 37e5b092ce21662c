/*
 * Resolves the files a description includes and hands back their parsed documents.
 * LoadIncludedXmlFile joins the name to the folder of the current file, reduces it to a canonical
 * path and parses each such path once, keeping the document in the info. IncludeScope moves the
 * current file and the include stack, on which the next relative name depends, so scopes must end
 * in reverse order.
 */
#include "CException.h"
#include "NorvaneProcessor/ContentLoader.h"
#include "NorvaneProcessor/DescriptionXml.h"
#include "NorvaneProcessor/IncludeScope.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <filesystem>

namespace Norvane::WrapperLib {

using namespace DescriptionXml;

namespace {

// The folder part of a path: "/res/desc" for "/res/desc/main.xml", "/" for "/main.xml", nothing
// for "main.xml".
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Included names are always relative to the including file, even when they begin with "/".
std::string JoinIncludePath(const std::string& folder, std::string_view fileName)
{
    // "/res/desc" and "/a.xml" give "/res/desc/a.xml"; an empty folder gets no slash, which would
    // make the name absolute.
    std::string path = folder;
    if (!folder.empty() && folder.back() != '/' && !fileName.starts_with('/'))
        path += '/';
    path += fileName;
    return path;
}

} // namespace

IncludeScope::IncludeScope(ContentLoader::SPredefinedInfo& info, const std::string& canonicalPath)
    : mInfo(info)
    , mPreviousFile(info.mCurrentFile)
{
    // Checked before the push: a constructor that throws gets no destructor call, so the stack
    // must still be untouched here.
    if (std::find(info.mIncludeStack.begin(), info.mIncludeStack.end(), canonicalPath) != info.mIncludeStack.end())
        NORVANE_THROW("Include cycle on file " + canonicalPath);
    info.mIncludeStack.push_back(canonicalPath);
    info.mCurrentFile = canonicalPath;
}

IncludeScope::~IncludeScope()
{
    mInfo.mIncludeStack.pop_back();
    mInfo.mCurrentFile = std::move(mPreviousFile);
}

XmlFileDocument& ContentLoader::LoadIncludedXmlFile(const rapidxml::xml_node<>* includingElement,
                                                    SPredefinedInfo& info, std::string& canonicalPath)
{
    const rapidxml::xml_attribute<>* fileName = FindXmlAttribute(includingElement, "filename");
    XMLUtils::CheckRequiredAttribute(fileName, __FILE__, __LINE__, "filename");

    const std::string path = JoinIncludePath(FolderOf(info.mCurrentFile), ValueOf(fileName));
    if (std::filesystem::status(path).type() == std::filesystem::file_type::not_found)
        NORVANE_THROW("xml file '" + path + "' not found.");
    // Two spellings of one file, through ".." or a link, must become one string, since both the
    // document cache and the cycle check compare text.
    canonicalPath = std::filesystem::canonical(path).string();

    std::unique_ptr<XmlFileDocument>& slot = info.mIncludedFiles[canonicalPath];
    if (!slot && !XmlFileDocument::Load(canonicalPath, slot, false))
        NORVANE_THROW("Failed to parse xml file '" + canonicalPath + "'");
    if (!slot->GetRoot())
        NORVANE_THROW("xml file '" + canonicalPath + "' has no root node.");
    return *slot;
}

} // namespace Norvane::WrapperLib
