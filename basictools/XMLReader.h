#pragma once

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace Norvane {

// Opens one description file and finds its "rootnode" element. The document and the text it
// points into live and die with the reader.
class XMLReader
{
public:
    // A missing file or one without "rootnode" is logged (category "gui") and leaves the reader
    // closed; malformed XML throws Norvane::CException.
    explicit XMLReader(const std::string& path);
    virtual ~XMLReader() = default;

    XMLReader(const XMLReader&) = delete;
    XMLReader& operator=(const XMLReader&) = delete;

    bool IsOpened() const { return mOpened; }
    rapidxml::xml_node<>* GetRoot() const { return mRoot; }
    rapidxml::xml_document<>* GetDocument() const { return mDocument.get(); }

private:
    bool mOpened = false;
    std::unique_ptr<rapidxml::xml_document<>> mDocument;
    std::string mText;
    rapidxml::xml_node<>* mRoot = nullptr;
};

} // namespace Norvane
