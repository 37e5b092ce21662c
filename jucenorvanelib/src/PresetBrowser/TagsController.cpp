#include "PresetBrowser/TagsController.h"

#include "Database/Database.h"
#include "CLog.h"
#include "CException.h"
#include "Preset/PresetTaxonomy.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "UserPresets/TagFile.h"
#include "SharedConstants.h"
#include "UserFolder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

namespace Norvane::JuceNorvaneLib::Browser {

namespace fs = std::filesystem;

TagsController::TagsController(PresetBrowserController& browser)
    : mBrowser(browser), mAlive(std::make_shared<TagsController*>(this))
{
}

TagsController::~TagsController() = default;

namespace {

constexpr int kLikedMode = 1;
// The current tag that stands for the liked presets; no tag file has it.
constexpr std::string_view kLikedTag = LikedTagName;

// The colour of a tag file: "RRGGBB" (opaque) or "AARRGGBB", with or without "#" or "0x".
juce::Colour ParseTagColour(const std::string& text)
{
    std::string digits = text;
    if (digits.starts_with("#"))
        digits.erase(0, 1);
    else if (digits.starts_with("0x") || digits.starts_with("0X"))
        digits.erase(0, 2);
    const bool hex = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
    if (!hex || (digits.size() != 6 && digits.size() != 8))
        NORVANE_THROW("Attribute color malformed " + text);
    const auto value = static_cast<juce::uint32>(std::stoul(digits, nullptr, 16));
    return juce::Colour(digits.size() == 6 ? (0xFF000000u | value) : value);
}

} // namespace

juce::Image TagsController::MakeTagIcon(const std::string& colourText, bool filled)
{
    constexpr int kSize = 100;
    const juce::Colour colour = ParseTagColour(colourText);
    juce::Image icon(juce::Image::ARGB, kSize, kSize, true);
    juce::Graphics g(icon);
    g.setColour(colour);
    if (filled)
        g.fillEllipse(0.0f, 0.0f, static_cast<float>(kSize), static_cast<float>(kSize));
    else
        g.drawEllipse(15.0f, 15.0f, 70.0f, 70.0f, 10.0f);
    return icon;
}

void TagsController::Reload()
{
    std::vector<TagRecord> tags;
    std::string sql = "SELECT DISTINCT t.name, t.display_name, t.color, t.show_in_menu FROM Tags_V2 t ";
    // Any non-zero flag is shown, as the row reader below reads it.
    if (!mEditMode)
        sql += "WHERE t.show_in_menu <> 0 ";
    mBrowser.GetModel().GetDatabase().query(sql + "ORDER BY t.idx", [&tags](const StatementRow& row) {
        if (row.Count() >= 4)
            tags.push_back({std::string(row.Text(0)), std::string(row.Text(1)), std::string(row.Text(2)),
                            row.Int(3) != 0});
    });
    mTags = std::move(tags);
    mBrowser.RefreshFavoritesBranch();
    // Posted: the edit that reloads may be running inside one of the list's own handlers.
    PostToView([](ITagsView& view) { view.UpdateTags(true); });
}

void TagsController::PostToView(std::function<void(ITagsView&)> action)
{
    std::weak_ptr<TagsController*> alive = mAlive;
    juce::MessageManager::callAsync([alive, action = std::move(action)] {
        if (const auto self = alive.lock(); self && (*self)->mView != nullptr)
            action(*(*self)->mView);
    });
}

void TagsController::SetView(ITagsView* view)
{
    mView = view;
    if (mView != nullptr && (!mCurrentTag.empty() || mBrowser.GetResultMode() == kLikedMode))
        PostViewUpdate({});
}

std::string TagsController::GetCurrentTagDisplayName() const
{
    if (mCurrentTag == kLikedTag || mBrowser.GetResultMode() == kLikedMode)
        return std::string(kLikedTag);
    if (mCurrentTag.empty())
        return {};
    const auto found = std::find_if(mTags.begin(), mTags.end(), [&](const TagRecord& tag) { return tag.mName == mCurrentTag; });
    return found == mTags.end() ? std::string() : found->mDisplayName;
}

void TagsController::ShowLiked(const TagChoice& choice)
{
    mBrowser.SetResultMode(kLikedMode, true);
    PostViewUpdate(choice);
}

void TagsController::SetCurrentTag(const std::string& name, const TagChoice& choice)
{
    mCurrentTag = name;
    PostViewUpdate(choice);
}

void TagsController::PostViewUpdate(const TagChoice& choice)
{
    if (mView == nullptr)
        return;
    PostToView([focus = choice.mFocusResults](ITagsView& view) {
        view.UpdateTags(false);
        if (focus)
            view.FocusResults();
    });
}

bool TagsController::ReplacePresetPathInTag(const std::string& oldPath, const std::string& newPath,
                                            const std::string& tagName)
{
    FollowingSave save;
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
        save = SaveFollowingEdit(file);
    }
    catch (const std::exception& e)
    {
        // A tag without a file of its own (not one of the built-in tags) has nothing to move.
        NORVANE_LOG("preset", CLog::Warning, "Tag ", tagName, " keeps its entries: ", e.what());
        return false;
    }
    return ReportFollowingEdit(save, tagName, "it still lists the preset under its old place, so the tag no longer "
                                              "holds it");
}

bool TagsController::RemovePresetFromTag(const std::string& path, const std::string& tagName)
{
    FollowingSave save;
    try
    {
        TagFile file(tagName, mBrowser);
        file.RemovePreset(path);
        save = SaveFollowingEdit(file);
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("preset", CLog::Warning, "Tag ", tagName, " keeps its entries: ", e.what());
        return false;
    }
    return ReportFollowingEdit(save, tagName, "it still lists the deleted preset");
}

TagsController::FollowingSave TagsController::SaveFollowingEdit(TagFile& file)
{
    using Result = FollowingSave::Result;
    // A refused file reads as the built-in tag and compares as unchanged: the edit would look done
    // while nothing can ever be written.
    Result result = Result::Refused;
    if (!file.IsRefused())
        result = !file.DiffersFromFile() || file.Save(false) ? Result::Done : Result::Failed;
    return {result, file.mData.display_name, file.GetPath()};
}

bool TagsController::ReportFollowingEdit(const FollowingSave& save, const std::string& tagName,
                                         const std::string& consequence)
{
    using Result = FollowingSave::Result;
    if (save.mResult == Result::Done)
        return true;
    if (save.mResult == Result::Refused)
    {
        // The file never reads, so the rows are all that holds the tag: they already follow the
        // change and stay.
        mBrowser.TellUser("The tag \"" + save.mDisplayName + "\" could not be saved to " + save.mPath +
                          ": the file or a folder on its way is a link, a special file or another user's, which "
                          "the program never writes.");
        return false;
    }
    // The rows still say what the edit wanted; they follow the file that stayed.
    std::string displayName;
    {
        TagFile mirror(tagName, mBrowser);
        mirror.UpdateDatabase();
        displayName = mirror.mData.display_name;
    }
    Reload();
    const std::string full = DiskFullReason(fs::path(save.mPath).parent_path().string());
    mBrowser.TellUser("The tag \"" + displayName + "\" could not be saved to " + save.mPath +
                      (full.empty() ? "" : " (" + full + ")") + ": " + consequence + ".");
    return false;
}

template <class Edit>
bool TagsController::EditTag(const std::string& tagName, std::string& error, Edit edit)
{
    // The tag's file could be written, but not the rows the browser lists it by.
    if (std::string refusal = mBrowser.RefusalOfIndexChange("The tag \"" + tagName + "\" was not changed");
        !refusal.empty())
    {
        error = std::move(refusal);
        return false;
    }
    bool written = false;
    bool refused = false;
    {
        TagFile file(tagName, mBrowser);
        // A refused file reads as the built-in tag and compares as unchanged: the edit would look
        // done while nothing can ever be written.
        refused = file.IsRefused();
        if (!refused && !edit(file))
            return true;
        written = !refused && file.Save(false);
    }
    // The database mirrors the file as it now is, written or not: a fresh read registers the tag's
    // row and its presets from it. Closed before the list reloads: a reload must not run under the
    // file's lock.
    std::string displayName;
    std::string path;
    {
        TagFile mirror(tagName, mBrowser);
        mirror.UpdateDatabase();
        displayName = mirror.mData.display_name;
        path = mirror.GetPath();
    }
    Reload();
    if (refused)
        error = "The tag \"" + displayName + "\" could not be saved to " + path +
                ": the file or a folder on its way is a link, a special file or another user's, "
                "which the program never writes. It was left as it was.";
    else if (!written)
        error = "The tag \"" + displayName + "\" could not be saved to " + path +
                DiskFullNote(fs::path(path).parent_path().string()) + ". It was left as it was.";
    return written;
}

bool TagsController::TogglePresetsInTag(const std::vector<std::string>& presetPaths, const std::string& tagName,
                                        std::string& error, bool* removed)
{
    // Decided under the edit's own lock: another instance's edit between a first read and the
    // edit would otherwise turn the toggle the wrong way.
    return EditTag(tagName, error, [&](TagFile& file) {
        const bool carried = std::any_of(presetPaths.begin(), presetPaths.end(),
                                         [&](const std::string& path) { return file.HoldsPreset(path); });
        if (removed != nullptr)
            *removed = carried;
        for (const std::string& path : presetPaths)
            carried ? file.RemovePreset(path) : file.AddPreset(path);
        return file.DiffersFromFile();
    });
}

bool TagsController::RemovePresetsFromTag(const std::vector<std::string>& presetPaths, const std::string& tagName,
                                          std::string& error)
{
    return EditTag(tagName, error, [&](TagFile& file) {
        for (const std::string& path : presetPaths)
            file.RemovePreset(path);
        return file.DiffersFromFile();
    });
}

bool TagsController::AddPresetsToTag(const std::vector<std::string>& presetPaths, const std::string& tagName,
                                     std::string& error)
{
    return EditTag(tagName, error, [&](TagFile& file) {
        for (const std::string& path : presetPaths)
            file.AddPreset(path);
        return file.DiffersFromFile();
    });
}

bool TagsController::RenameTag(const std::string& tagName, const std::string& displayName, std::string& error)
{
    const std::vector<TagRecord> tags = mBrowser.GetModel().GetTags(false);
    const auto named = std::find_if(tags.begin(), tags.end(), [&](const TagRecord& tag) { return tag.mName == tagName; });
    if (named != tags.end() && named->mDisplayName == displayName)
        return true;
    // The name is taken as typed: a trimmed copy could equal another tag's name, and two tags
    // shown under one name cannot be told apart.
    // The caller's text may still hold an earlier message: the refusal is decided here alone.
    std::string refusal;
    if (named == tags.end())
        refusal = "This tag does not exist";
    else if (std::any_of(tags.begin(), tags.end(), [&](const TagRecord& tag) { return tag.mDisplayName == displayName; }))
        refusal = "This tag already exists";
    else if (const int code = CheckNameValidity(displayName); code != 0)
        refusal = GetNameValidityMessage("Tag", code);
    if (!refusal.empty())
    {
        error = refusal;
        return false;
    }
    return EditTag(tagName, error, [&](TagFile& file) {
        file.mData.display_name = displayName;
        return file.DiffersFromFile();
    });
}

bool TagsController::SetTagShown(const std::string& tagName, bool shown, std::string& error)
{
    return EditTag(tagName, error, [&](TagFile& file) {
        file.mData.show_in_menu = shown;
        return file.DiffersFromFile();
    });
}

bool TagsController::ToggleTagNumber(std::size_t number, const std::vector<std::string>& presetPaths,
                                     std::string& error)
{
    const std::vector<TagRecord> tags = mBrowser.GetModel().GetTags(false);
    if (number >= tags.size())
        return false;
    return TogglePresetsInTag(presetPaths, tags[number].mName, error);
}

bool TagsController::IsPresetInTag(const std::string& presetPath, const std::string& tagName)
{
    return TagFile(tagName, mBrowser, UserFileAccess::Read).HoldsPreset(presetPath);
}

void TagsController::SetHighlightedTag(const std::string& name)
{
    if (name == mHighlightedTag)
        return;
    mHighlightedTag = name;
    if (mView != nullptr)
        mView->RefreshTagStates();
}

void TagsController::ChooseTag(const std::string& name)
{
    SetCurrentTag(name);
    std::weak_ptr<TagsController*> alive = mAlive;
    juce::MessageManager::callAsync([alive, name] {
        if (const auto self = alive.lock(); self && (*self)->mListener)
            (*self)->mListener(name);
    });
}

} // namespace Norvane::JuceNorvaneLib::Browser
