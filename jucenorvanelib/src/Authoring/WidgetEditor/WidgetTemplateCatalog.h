#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Debug {

class WidgetTemplateComponent;

// A template file's text split at its ">," separators: the widget's XML, then the predefined
// style snippets it uses.
struct WidgetTemplateText
{
    std::string mXml;
    std::vector<std::string> mStyles;
};
WidgetTemplateText SplitWidgetTemplateText(const std::string& text);

// One tile of the catalogue: an overview entry (category 0) stands for a category and opens it;
// a template entry holds one template of its category.
struct WidgetTemplateEntry
{
    WidgetTemplateEntry();
    WidgetTemplateEntry(std::size_t category, std::string title, WidgetTemplateText text, std::size_t target);
    WidgetTemplateEntry(WidgetTemplateEntry&&) noexcept;
    WidgetTemplateEntry& operator=(WidgetTemplateEntry&&) noexcept;
    ~WidgetTemplateEntry();

    std::size_t mCategory = 0;
    std::string mTitle;
    std::string mXml;
    std::vector<std::string> mStyles;
    std::size_t mTargetCategory = 0;
    std::unique_ptr<WidgetTemplateComponent> mTile;
};

// The templates of a folder: one sub-folder per category, one "*.xml" file per template. The
// entries hold the overview first, then each category's templates in file-name order; categories
// are numbered from 1 in folder-name order, so the numbering does not depend on the file system.
class WidgetTemplateCatalog
{
public:
    // Reads the folder; a missing or unreadable folder gives an empty catalogue (logged).
    static WidgetTemplateCatalog Load(const std::string& folder);

    const std::vector<WidgetTemplateEntry>& GetEntries() const { return mEntries; }
    std::vector<WidgetTemplateEntry>& GetEntries() { return mEntries; }
    // counts[0]: overview entries; counts[c]: templates of category c.
    const std::vector<std::int32_t>& GetCounts() const { return mCounts; }
    // The number of entries of the category (0 for an unknown one) and the index of its first.
    std::size_t CountOf(std::size_t category) const;
    std::size_t FirstIndexOf(std::size_t category) const;

private:
    void AddCategory(const std::string& categoryFolder, const std::string& categoryName);
    void Insert(std::size_t at, WidgetTemplateEntry entry);

    std::vector<WidgetTemplateEntry> mEntries;
    std::vector<std::int32_t> mCounts{0};
};

} // namespace Norvane::JuceNorvaneLib::Debug
