#pragma once

#include <rapidxml/rapidxml.hpp>

#include <string>

namespace Norvane::JuceNorvaneLib::Testing {

// One parsed element; the document points into the text, so both live together.
class XmlSnippet
{
public:
    explicit XmlSnippet(std::string text) : mText(std::move(text)) { mDocument.parse<0>(mText.data()); }
    XmlSnippet(const XmlSnippet&) = delete;
    XmlSnippet& operator=(const XmlSnippet&) = delete;

    const rapidxml::xml_node<>* Node() const { return mDocument.first_node(); }

private:
    std::string mText;
    rapidxml::xml_document<> mDocument;
};

} // namespace Norvane::JuceNorvaneLib::Testing
