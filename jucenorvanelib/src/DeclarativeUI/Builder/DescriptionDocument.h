#pragma once

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// One description file held in memory with its element tree, parsed in place: the elements point
// into the text, so both live and go together. The root is the file's first element, whatever its
// name.
class DescriptionDocument
{
public:
    // Reads and parses the file. Throws the loader's parse failure for text that is not
    // well-formed, CException "Failed to read file <path>" for a missing or empty file and "File
    // <path> has no root node." for a file without element.
    static std::unique_ptr<DescriptionDocument> Load(const std::string& path);
    // As Load, but null for a missing or empty file and for a file without element; and the
    // document is the one every builder of the process holds of the file while one holds it: an
    // editor's root file, kept by its pages still to be made, is in memory once however many
    // instances show it. The file is read each time and a document is shared only for the same
    // bytes: a file changed on disk is parsed anew. The document goes with its last holder.
    // Thread: any (the store takes its own lock).
    static std::shared_ptr<const DescriptionDocument> TryShare(const std::string& path);

    DescriptionDocument(const DescriptionDocument&) = delete;
    DescriptionDocument& operator=(const DescriptionDocument&) = delete;

    rapidxml::xml_node<>& Root() const { return *mRoot; }
    // The root's "syntax_version" (an integer expression), 1 when absent.
    std::int32_t GetSyntaxVersion() const { return mSyntaxVersion; }
    const std::string& GetPath() const { return mPath; }

private:
    DescriptionDocument() = default;
    // Finds the root element and reads its syntax version; false when the file has no element.
    bool TakeRoot();

    std::string mPath;
    std::string mText;
    rapidxml::xml_document<> mDocument;
    rapidxml::xml_node<>* mRoot = nullptr;
    std::int32_t mSyntaxVersion = 1;
};

// The form of a path under which an included file is recognised when it is read again.
std::string CanonicalPath(const std::string& path);

// The root's "syntax_version", 1 when absent.
std::int32_t ReadSyntaxVersion(const rapidxml::xml_node<>& root);

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
