#include "PresetBrowser/TagsController.h"

#include "Database/Database.h"
#include "CLog.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "UserPresets/TagFile.h"

#include <algorithm>

#include <juce_events/juce_events.h>

namespace Norvane::JuceNorvaneLib::Browser {

TagsController::TagsController(PresetBrowserController& browser)
    : mBrowser(browser), mAlive(std::make_shared<TagsController*>(this))
{
}

TagsController::~TagsController() = default;

void TagsController::Reload()
{
    std::vector<TagRecord> tags;
    std::string sql = "SELECT DISTINCT t.name, t.display_name, t.color, t.show_in_menu FROM Tags_V2 t ";
    if (!mShowAll)
        sql += "WHERE t.show_in_menu = 1 ";
    mBrowser.GetModel().GetDatabase().query(sql + "ORDER BY t.idx", [&tags](const StatementRow& row) {
        if (row.Count() >= 3)
            tags.push_back({std::string(row.Text(0)), std::string(row.Text(1)), std::string(row.Text(2))});
    });
    mTags = std::move(tags);
    mBrowser.BuildFavoritesBranch();
}

void TagsController::MovePresetInTag(const std::string& oldPath, const std::string& newPath,
                                     const std::string& tagName)
{
    try
    {
        TagFile file(tagName, mBrowser);
        const PresetBrowserModel& model = mBrowser.GetModel();
        const std::string oldRelative = model.GetRelativePresetPath(oldPath, true);
        const std::string newRelative = model.GetRelativePresetPath(newPath, true);
        auto& presets = file.mData.presets;
        const auto at = [](const std::string& path) { return [&path](const auto& entry) { return entry.path == path; }; };
        if (std::any_of(presets.begin(), presets.end(), at(newRelative)))
            std::erase_if(presets, at(oldRelative));
        else
            for (auto& entry : presets)
                if (entry.path == oldRelative)
                    entry.path = newRelative;
        file.Save(false);
    }
    catch (const std::exception& e)
    {
        // A tag without a file of its own (not one of the built-in tags) has nothing to move.
        CSingleton<CLog>::GetInstance().Log("preset", CLog::Warning, "Tag ", tagName, " keeps its entries: ", e.what());
    }
}

void TagsController::RemovePresetFromTag(const std::string& path, const std::string& tagName)
{
    try
    {
        TagFile file(tagName, mBrowser);
        file.RemovePreset(path);
        file.Save(false);
    }
    catch (const std::exception& e)
    {
        CSingleton<CLog>::GetInstance().Log("preset", CLog::Warning, "Tag ", tagName, " keeps its entries: ", e.what());
    }
}

void TagsController::ChooseTag(const std::string& name)
{
    mCurrentTag = name;
    std::weak_ptr<TagsController*> alive = mAlive;
    juce::MessageManager::callAsync([alive, name] {
        if (const auto self = alive.lock(); self && (*self)->mListener)
            (*self)->mListener(name);
    });
}

} // namespace Norvane::JuceNorvaneLib::Browser
