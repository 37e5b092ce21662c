#include "DeclarativeUI/Builder/DescriptionDocument.h"

#include "CException.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <filesystem>
#include <limits>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

std::int32_t ReadSyntaxVersion(const rapidxml::xml_node<>& root)
{
    static const ConstantsHashMap noConstants;
    return XMLUtils::GetAttributeValue<int>("syntax_version", &root, nullptr, noConstants, 1,
                                            std::numeric_limits<int>::max());
}

std::string CanonicalPath(const std::string& path)
{
    std::error_code error;
    const auto canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path : canonical.string();
}

std::unique_ptr<DescriptionDocument> DescriptionDocument::TryLoad(const std::string& path)
{
    std::unique_ptr<DescriptionDocument> document(new DescriptionDocument());
    document->mPath = path;
    if (!ParseXmlFile(path, document->mDocument, document->mText, false))
        return nullptr;
    for (auto* node = document->mDocument.first_node(); node != nullptr; node = node->next_sibling())
        if (node->type() == rapidxml::node_element)
        {
            document->mRoot = node;
            break;
        }
    if (document->mRoot == nullptr)
        return nullptr;
    document->mSyntaxVersion = ReadSyntaxVersion(*document->mRoot);
    return document;
}

std::unique_ptr<DescriptionDocument> DescriptionDocument::Load(const std::string& path)
{
    std::unique_ptr<DescriptionDocument> document(new DescriptionDocument());
    document->mPath = path;
    if (!ParseXmlFile(path, document->mDocument, document->mText, false))
        throw CException("Failed to read file " + path, __FILE__, __LINE__);
    for (auto* node = document->mDocument.first_node(); node != nullptr; node = node->next_sibling())
        if (node->type() == rapidxml::node_element)
        {
            document->mRoot = node;
            break;
        }
    if (document->mRoot == nullptr)
        throw CException("File " + path + " has no root node.", __FILE__, __LINE__);
    document->mSyntaxVersion = ReadSyntaxVersion(*document->mRoot);
    return document;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
