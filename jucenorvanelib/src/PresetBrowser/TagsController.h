#pragma once

#include "PresetBrowser/PresetBrowserModel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser {

class PresetBrowserController;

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

    // Reads the tags again (only those shown in menus unless all are shown) and rebuilds the
    // favourites branch of the browse tree.
    void Reload();
    const std::vector<TagRecord>& GetTags() const { return mTags; }
    void SetShowAll(bool showAll) { mShowAll = showAll; }

    const std::string& GetCurrentTag() const { return mCurrentTag; }
    void SetCurrentTag(const std::string& name) { mCurrentTag = name; }
    // Makes the tag current and tells the listener asynchronously.
    void ChooseTag(const std::string& name);
    void SetListener(Listener listener) { mListener = std::move(listener); }

    // A preset file that moved takes its entry in the tag's file along (a preset already listed
    // under its new path just loses the old entry); the file is written again.
    void MovePresetInTag(const std::string& oldPath, const std::string& newPath, const std::string& tagName);
    // A preset the program deletes leaves the files of its tags (a file that only went missing
    // keeps its entries).
    void RemovePresetFromTag(const std::string& path, const std::string& tagName);

    const std::string& GetHighlightedTag() const { return mHighlightedTag; }
    void SetHighlightedTag(const std::string& name) { mHighlightedTag = name; }

private:
    PresetBrowserController& mBrowser;
    std::vector<TagRecord> mTags;
    bool mShowAll = false;
    std::string mCurrentTag;
    std::string mHighlightedTag;
    Listener mListener;
    // Pending notifications hold it weakly: a controller destroyed meanwhile is not reached.
    std::shared_ptr<TagsController*> mAlive;
};

} // namespace Norvane::JuceNorvaneLib::Browser
