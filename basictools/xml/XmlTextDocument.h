#pragma once

// An XML document parsed in place from a text it holds: the tree points into that text, so the
// two are kept and freed together. Neither copyable nor movable (the tree points into the text
// and rapidxml's pool into itself); hold it through std::unique_ptr.

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <string_view>

class XmlTextDocument
{
public:
    // Parses text (default or full mode); a malformed text throws Norvane::CException as
    // ThrowXmlParseError does, with name in place of a file path.
    XmlTextDocument(std::string&& text, bool full, std::string_view name);
    XmlTextDocument(const XmlTextDocument&) = delete;
    XmlTextDocument& operator=(const XmlTextDocument&) = delete;

    rapidxml::xml_document<>& GetDocument() { return mDocument; }
    const rapidxml::xml_document<>& GetDocument() const { return mDocument; }
    const std::string& GetText() const { return mText; }

    // The first top-level node, or the one after it when the first is the XML declaration;
    // null when there is none.
    rapidxml::xml_node<>* GetRoot() const { return mRoot; }

private:
    rapidxml::xml_document<> mDocument;
    std::string mText;
    rapidxml::xml_node<>* mRoot = nullptr;
};

// A text parsed in the chosen mode, named "<string>" in error messages.
std::unique_ptr<XmlTextDocument> ParseXmlText(std::string&& text, bool full);

// An XML file held in memory: its text and the tree parsed from it.
class XmlFileDocument : public XmlTextDocument
{
public:
    XmlFileDocument(std::string&& text, bool full, std::string_view path);

    // Reads the whole file; when its content is empty (missing, unreadable or empty file) returns
    // false and leaves slot unchanged; otherwise parses it into a new document, puts it in slot
    // (freeing the one there) and returns true. Malformed XML throws.
    static bool Load(const std::string& path, std::unique_ptr<XmlFileDocument>& slot, bool full);

    // The same read as an owned result: null when the content is empty. parseOption 0 is the
    // default mode, any other value the full mode.
    static std::unique_ptr<XmlFileDocument> Load(const std::string& path, int parseOption);
};
