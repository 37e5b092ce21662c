/*
 * Ties a parsed tree to the text it points into: the constructor parses and picks the root, and
 * the factories only supply the text and the name for errors.
 */
#include "XmlTextDocument.h"

#include "xml_tools.h"

// The text is moved into the member before parsing; moving a string afterwards could change its
// buffer and leave the tree's pointers dangling.
XmlTextDocument::XmlTextDocument(std::string&& text, bool full, std::string_view name) : mText(std::move(text))
{
    // std::string keeps a terminating zero after its content, which the in-place parser needs.
    ParseXmlInPlace(mDocument, mText, full, name);
    mRoot = mDocument.first_node();
    if (mRoot && mRoot->type() == rapidxml::node_declaration)
        mRoot = mRoot->next_sibling();
}

std::unique_ptr<XmlTextDocument> ParseXmlText(std::string&& text, bool full)
{
    return std::make_unique<XmlTextDocument>(std::move(text), full, "<string>");
}

XmlFileDocument::XmlFileDocument(std::string&& text, bool full, std::string_view path)
    : XmlTextDocument(std::move(text), full, path)
{
}

bool XmlFileDocument::Load(const std::string& path, std::unique_ptr<XmlFileDocument>& slot, bool full)
{
    std::string text = ReadFileToString(path);
    if (text.empty())
        return false;
    // The new document is complete before slot changes, so a parse error leaves the old one in
    // place.
    slot = std::make_unique<XmlFileDocument>(std::move(text), full, path);
    return true;
}

std::unique_ptr<XmlFileDocument> XmlFileDocument::Load(const std::string& path, int parseOption)
{
    std::unique_ptr<XmlFileDocument> document;
    Load(path, document, parseOption != 0);
    return document;
}
