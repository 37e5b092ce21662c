#pragma once

#include "PresetIndex/PresetBrowserModel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace juce {
class Image;
}

namespace Norvane::JuceNorvaneLib {
class TagFile;
}

namespace Norvane::JuceNorvaneLib::Browser {

class PresetBrowserController;

// The tags list as the controller drives it; the list attaches itself (TagsController::SetView).
class ITagsView
{
public:
    virtual ~ITagsView() = default;
    // The list follows the controller's tags and current tag; with rebuild its rows are read again.
    virtual void UpdateTags(bool rebuild) = 0;
    // The highlighted tag changed: the rows show it at once.
    virtual void RefreshTagStates() = 0;
    // The keyboard goes to the browser's result list.
    virtual void FocusResults() = 0;
};

// What follows a change of the current tag.
struct TagChoice
{
    // After the view's update the keyboard goes to the result list (a tag the user chose).
    bool mFocusResults = false;
};

// The user tags of the preset browser: the list of tags, the tag whose presets result mode 2
// shows, and the tag the hardware's favourites list highlights. A tag chosen by the browse walk
// reaches the listener later on the message thread, never inside the walk.
//
// Threads: message thread only.
class TagsController
{
public:
    using Listener = std::function<void(const std::string& tagName)>;

    explicit TagsController(PresetBrowserController& browser);
    ~TagsController();
    TagsController(const TagsController&) = delete;
    TagsController& operator=(const TagsController&) = delete;

    // Reads the tags again (only those shown in menus out of edit mode), rebuilds the favourites
    // branch of the browse tree and posts the view its rebuild: an edit made elsewhere (a tag key,
    // a menu) can show a hidden tag in menus, which the list must take in.
    void Reload();
    // The tags as the last Reload read them, in their order; the tags list shows these.
    const std::vector<TagRecord>& GetTags() const { return mTags; }
    // Edit mode lists the hidden tags too. It belongs to the controller, so that an editor closed
    // in edit mode opens in it again. Takes effect at the next Reload.
    void SetEditMode(bool editing) { mEditMode = editing; }
    bool IsEditMode() const { return mEditMode; }

    // The tags list attached, or null. Every update posted to it acts on the view attached when
    // it runs. Attaching while a tag is current or the liked presets are shown posts the view an
    // update.
    void SetView(ITagsView* view);
    ITagsView* GetView() const { return mView; }

    const std::string& GetCurrentTag() const { return mCurrentTag; }
    // What the page names the presets shown: "Liked" for the liked presets (result mode 1, or the
    // current tag "Liked"), else the display name of the current tag among the tags read last;
    // empty without a current tag or for one no longer read.
    std::string GetCurrentTagDisplayName() const;
    // Stores the tag ("" for none) and posts the view an update.
    void SetCurrentTag(const std::string& name, const TagChoice& choice = {});
    // Posts the view an update with the current tag as it is then (the liked presets chosen leave it).
    void PostViewUpdate(const TagChoice& choice);
    // Shows the liked presets (result mode 1) and posts the view the same update as a chosen tag,
    // whichever way the user went there: the list's row, the page's button, the hardware's walk.
    void ShowLiked(const TagChoice& choice = {});
    // Makes the tag current (SetCurrentTag) and tells the listener asynchronously.
    void ChooseTag(const std::string& name);
    void SetListener(Listener listener) { mListener = std::move(listener); }

    // A preset file that moved takes its entry in the tag's file along (a preset already listed
    // under its new path just loses the old entry); the file is written again.
    //
    // Both edits follow a change the user made elsewhere (a rename, a deletion). When the tag's file
    // cannot be written, the database is mirrored from the file as it stayed, so that the tag lists
    // what its file lists, and the browser tells the user (PresetBrowserController::TellUser);
    // false then. A file refused when read (a link, a special file, another user's) is never
    // written: the user is told the same way and the rows, which then hold the tag alone, stay.
    bool ReplacePresetPathInTag(const std::string& oldPath, const std::string& newPath, const std::string& tagName);
    // A preset the program deletes leaves the files of its tags (a file that only went missing
    // keeps its entries).
    bool RemovePresetFromTag(const std::string& path, const std::string& tagName);

    // The user's edits of a tag. Each writes the tag's file first and then mirrors the file into the
    // database, so that the two agree even when the write failed; false with a text for the user
    // when the file could not be written (it then holds what it held before), or when it was
    // refused (a link, a FIFO, another user's file: never written), also for an edit that would
    // change nothing, so that no view shows as done what the file does not hold.
    //
    // Tags every preset of presetPaths (a drop on the tag); those already tagged stay as they are.
    bool AddPresetsToTag(const std::vector<std::string>& presetPaths, const std::string& tagName, std::string& error);
    // Untags every preset of presetPaths; those not tagged stay as they are.
    bool RemovePresetsFromTag(const std::vector<std::string>& presetPaths, const std::string& tagName,
                              std::string& error);
    // Untags them all when any of presetPaths holds the tag, else tags them all, decided on the
    // file as it is read for the edit; removed (when given) says which way it went.
    bool TogglePresetsInTag(const std::vector<std::string>& presetPaths, const std::string& tagName,
                            std::string& error, bool* removed = nullptr);
    bool RenameTag(const std::string& tagName, const std::string& displayName, std::string& error);
    bool SetTagShown(const std::string& tagName, bool shown, std::string& error);
    // The same for the tag at position number of every tag in its order (Ctrl+1..9); false
    // without a text for a number past the tags.
    bool ToggleTagNumber(std::size_t number, const std::vector<std::string>& presetPaths, std::string& error);
    // Whether the tag's file lists the preset.
    bool IsPresetInTag(const std::string& presetPath, const std::string& tagName);

    // The tag's mark in menus: a 100 x 100 image, a disc of the colour filling it (filled) or a ring
    // 10 thick on the ellipse (15, 15, 70, 70). The colour is the tag file's text ("E41D1D");
    // CException for a text that is no colour.
    static juce::Image MakeTagIcon(const std::string& colourText, bool filled);

    const std::string& GetHighlightedTag() const { return mHighlightedTag; }
    // Tells the view at once when the highlighted tag changes.
    void SetHighlightedTag(const std::string& name);

private:
    // How the write of an edit that follows another change went, taken while the file is open and
    // told once it is closed: nothing is called out of the controller while a tag file's lock is
    // held.
    struct FollowingSave
    {
        enum class Result
        {
            Done,
            Failed,
            Refused
        };
        Result mResult = Result::Done;
        std::string mDisplayName;
        std::string mPath;
    };
    static FollowingSave SaveFollowingEdit(TagFile& file);
    // See ReplacePresetPathInTag; true when the edit is in the file.
    bool ReportFollowingEdit(const FollowingSave& save, const std::string& tagName, const std::string& consequence);
    template <class Edit>
    bool EditTag(const std::string& tagName, std::string& error, Edit edit);
    // Runs the action on the view attached when the posted call runs (none: nothing).
    void PostToView(std::function<void(ITagsView&)> action);

    PresetBrowserController& mBrowser;
    std::vector<TagRecord> mTags;
    bool mEditMode = false;
    std::string mCurrentTag;
    std::string mHighlightedTag;
    Listener mListener;
    ITagsView* mView = nullptr;
    // Pending notifications hold it weakly: a controller destroyed meanwhile is not reached.
    std::shared_ptr<TagsController*> mAlive;
};

} // namespace Norvane::JuceNorvaneLib::Browser
