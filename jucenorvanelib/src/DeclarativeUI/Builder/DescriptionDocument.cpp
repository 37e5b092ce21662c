/*
 * Turns a description file into a text buffer plus the element tree that points into it, either
 * for one owner or shared through a process-wide store. Load and TryShare both fill a new
 * document, parse it and finish with TakeRoot, which must succeed before Root may be used. The
 * store is keyed by path and keeps weak references under its own mutex, so lifetimes stay with the
 * holders.
 */
#include "DeclarativeUI/Builder/DescriptionDocument.h"
#include "Streams/BytesReading.h"

#include "CException.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <string_view>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

std::int32_t ReadSyntaxVersion(const rapidxml::xml_node<>& root)
{
    static const ConstantsHashMap noConstants;
    return XMLUtils::GetAttributeValue<int>("syntax_version", &root, nullptr, noConstants, 1,
                                            std::numeric_limits<int>::max());
}

std::string CanonicalPath(const std::string& path)
{
    // The error_code overload reports failure without throwing; a path that cannot be resolved
    // comes back unchanged.
    std::error_code error;
    const auto canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path : canonical.string();
}

namespace {

struct SharedReading
{
    BytesReading mReading;
    std::weak_ptr<const DescriptionDocument> mDocument;
};

// The documents held by some builder, by path. A static of the module: it goes when the module
// unloads, and holds no document itself.
struct SharedStore
{
    std::mutex mMutex;
    std::map<std::string, SharedReading> mByPath;
};

SharedStore& TheSharedStore()
{
    static SharedStore store;
    return store;
}

} // namespace

bool DescriptionDocument::TakeRoot()
{
    // Top-level nodes that are not elements are passed over, so mRoot is set only to an element.
    for (auto* node = mDocument.first_node(); node != nullptr; node = node->next_sibling())
        if (node->type() == rapidxml::node_element)
        {
            mRoot = node;
            mSyntaxVersion = ReadSyntaxVersion(*mRoot);
            return true;
        }
    return false;
}

std::shared_ptr<const DescriptionDocument> DescriptionDocument::TryShare(const std::string& path)
{
    std::string text = ReadFileToString(path);
    if (text.empty())
        return nullptr;
    // Taken from the bytes as read, before the text is moved away and parsed in place.
    const BytesReading reading = BytesReading::Of(text);
    SharedStore& store = TheSharedStore();
    // Held through parsing and storing, so two threads asking for the same unchanged file end up
    // with one document.
    const std::lock_guard lock(store.mMutex);
    // Dropping dead entries on each call keeps the map from growing with files nobody holds any
    // more.
    std::erase_if(store.mByPath, [](const auto& entry) { return entry.second.mDocument.expired(); });
    // The last holder may let go between the clean-up and lock(), so a null result here falls
    // through to a new parse.
    if (const auto kept = store.mByPath.find(path); kept != store.mByPath.end() && kept->second.mReading == reading)
        if (std::shared_ptr<const DescriptionDocument> document = kept->second.mDocument.lock())
            return document;
    std::shared_ptr<DescriptionDocument> document(new DescriptionDocument());
    document->mPath = path;
    // The text must be in its final place before parsing, because the elements point into this
    // string.
    document->mText = std::move(text);
    ParseXmlInPlace(document->mDocument, document->mText, false, path);
    if (!document->TakeRoot())
        return nullptr;
    // Reached only after a successful parse. An entry for older bytes is replaced, while its
    // holders keep their document.
    store.mByPath[path] = SharedReading{reading, document};
    return document;
}

std::unique_ptr<DescriptionDocument> DescriptionDocument::Load(const std::string& path)
{
    std::unique_ptr<DescriptionDocument> document(new DescriptionDocument());
    document->mPath = path;
    if (!ParseXmlFile(path, document->mDocument, document->mText, false))
        throw CException("Failed to read file " + path, __FILE__, __LINE__);
    if (!document->TakeRoot())
        throw CException("File " + path + " has no root node.", __FILE__, __LINE__);
    return document;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
