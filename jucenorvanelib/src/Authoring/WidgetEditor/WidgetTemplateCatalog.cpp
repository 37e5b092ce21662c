/*
 * Reads a folder tree of widget templates into one flat list of entries, grouped by category, with
 * an overview group in front. Load lists the sub-folders and AddCategory splits each file's text
 * and inserts its entries. No entry positions are stored: they are summed from mCounts, so each
 * insertion must be followed by its count before the next position is worked out.
 */
#include "Authoring/WidgetEditor/WidgetTemplateCatalog.h"

#include "Authoring/WidgetEditor/WidgetTemplateComponent.h"
#include "CLog.h"
#include "xml_tools.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace Norvane::JuceNorvaneLib::Debug {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemplateSeparator = ">,";

// The names of the folder's entries that pass the filter, in byte order.
template <class Filter>
std::vector<std::string> SortedTemplateFolderNames(const fs::path& folder, Filter&& keep)
{
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened or read further ends the loop without throwing, and the names
    // gathered so far are returned.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (keep(*it))
            names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// For `<a/>,<s1/>,<s2/>` the separators are at 3 and 9: the widget is `<a/>` and the styles are
// `<s1/>` and `<s2/>`. Each cut takes one character past the separator's start, which keeps the
// '>' and drops the comma.
WidgetTemplateText SplitWidgetTemplateText(const std::string& text)
{
    WidgetTemplateText split;
    std::size_t separator = text.find(kTemplateSeparator);
    if (separator == std::string::npos)
    {
        split.mXml = text;
        return split;
    }
    split.mXml = text.substr(0, separator + 1);
    while (separator != std::string::npos)
    {
        const std::size_t begin = text.find('<', separator + kTemplateSeparator.size());
        // A separator with no further element after it adds no empty style.
        if (begin == std::string::npos)
            break;
        separator = text.find(kTemplateSeparator, begin);
        split.mStyles.push_back(separator == std::string::npos ? text.substr(begin)
                                                               : text.substr(begin, separator + 1 - begin));
    }
    return split;
}

WidgetTemplateEntry::WidgetTemplateEntry() = default;
WidgetTemplateEntry::WidgetTemplateEntry(std::size_t category, std::string title, WidgetTemplateText text,
                                         std::size_t target)
    : mCategory(category), mTitle(std::move(title)), mXml(std::move(text.mXml)), mStyles(std::move(text.mStyles)),
      mTargetCategory(target)
{
}
// Defined here, where WidgetTemplateComponent is a complete type: destroying the unique_ptr to it
// needs that, and the header only declares the class.
WidgetTemplateEntry::WidgetTemplateEntry(WidgetTemplateEntry&&) noexcept = default;
WidgetTemplateEntry& WidgetTemplateEntry::operator=(WidgetTemplateEntry&&) noexcept = default;
WidgetTemplateEntry::~WidgetTemplateEntry() = default;

WidgetTemplateCatalog WidgetTemplateCatalog::Load(const std::string& folder)
{
    WidgetTemplateCatalog catalog;
    std::error_code error;
    if (!fs::is_directory(folder, error))
    {
        NORVANE_LOG("gui", CLog::Warning, "Widget templates folder not found: " + folder);
        return catalog;
    }
    const auto categories =
        SortedTemplateFolderNames(folder, [](const fs::directory_entry& e) { return e.is_directory(); });
    for (const std::string& name : categories)
        catalog.AddCategory((fs::path(folder) / name).string(), name);
    return catalog;
}

void WidgetTemplateCatalog::AddCategory(const std::string& categoryFolder, const std::string& categoryName)
{
    // The slot is added before any file is read, so a folder without usable templates still takes
    // a number but gets no overview entry. An overview entry's position can therefore differ from
    // its category, which is why it carries a target.
    mCounts.push_back(0);
    const std::size_t category = mCounts.size() - 1;
    const auto files = SortedTemplateFolderNames(categoryFolder, [](const fs::directory_entry& e) {
        const std::string name = e.path().filename().string();
        const std::size_t dot = name.rfind('.');
        return e.is_regular_file() && dot != std::string::npos && name.compare(dot + 1, std::string::npos, "xml") == 0;
    });
    for (const std::string& file : files)
    {
        WidgetTemplateText text = SplitWidgetTemplateText(ReadFileToString((fs::path(categoryFolder) / file).string()));
        if (text.mXml.empty())
            continue;
        // The first usable template also supplies the category's overview entry, so its text is
        // copied here and moved only below.
        if (mCounts[category] == 0)
        {
            Insert(static_cast<std::size_t>(mCounts[0]), WidgetTemplateEntry(0, categoryName, text, category));
            // This must precede the insertion below, whose position includes the overview count.
            // With counts {1, 2, 0} and category 2, the overview entry goes to 1, the counts
            // become {2, 2, 0} and the template goes to 4.
            ++mCounts[0];
        }
        Insert(FirstIndexOf(category) + CountOf(category),
               WidgetTemplateEntry(category, file.substr(0, file.size() - 4), std::move(text), 0));
        ++mCounts[category];
    }
}

void WidgetTemplateCatalog::Insert(std::size_t at, WidgetTemplateEntry entry)
{
    // Inserting shifts later entries and may reallocate, so references to entries do not survive
    // it. Tiles keep such references and must be made after loading.
    mEntries.insert(mEntries.begin() + static_cast<std::ptrdiff_t>(std::min(at, mEntries.size())), std::move(entry));
}

std::size_t WidgetTemplateCatalog::CountOf(std::size_t category) const
{
    return category < mCounts.size() ? static_cast<std::size_t>(mCounts[category]) : 0;
}

std::size_t WidgetTemplateCatalog::FirstIndexOf(std::size_t category) const
{
    // With counts {2, 3, 1}, category 2 starts at 5. An unknown category gives the total, 6, which
    // is one past the last entry.
    std::size_t first = 0;
    for (std::size_t c = 0; c < category && c < mCounts.size(); ++c)
        first += static_cast<std::size_t>(mCounts[c]);
    return first;
}

} // namespace Norvane::JuceNorvaneLib::Debug
