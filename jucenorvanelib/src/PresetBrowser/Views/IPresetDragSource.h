#pragma once

#include "Preset/PresetData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser::Views {

// One preset carried by a drag: the preset as its file holds it, and that file.
struct DraggedPreset
{
    PresetData mPreset;
    std::string mPath;
};

// What a widget that presets are dragged out of offers the widgets they are dropped on: the drop
// targets ask the drag's source component for its presets instead of trusting what a description
// claims, so only a real preset source is taken.
//
// A source may hand over a list prepared in advance (taken once) and an action to run once the drag
// it started has ended.
//
// Thread: the message thread only.
class IPresetDragSource
{
public:
    virtual ~IPresetDragSource();

    // The file of the first dragged preset; empty when there is none.
    virtual std::string GetFirstDraggedPresetPath() const { return {}; }
    // The dragged presets, read from their files, in the source's order.
    virtual std::vector<DraggedPreset> GetDraggedPresets() const = 0;
    virtual int GetDragRowCount() const = 0;
    // Whether the files handed over are copies kept apart from the library (a playlist's), which
    // hold no link back to the preset they were made from: what records library presets (a tag,
    // the liked presets) cannot use them.
    virtual bool HandsOverCopies() const { return false; }

    // The prepared list once (the source keeps none of it), else the presets read now.
    std::vector<DraggedPreset> TakeDraggedPresets();
    // How many presets a drop would take: the prepared list's size while there is one.
    int GetDraggedCount() const;
    void SetPreparedPresets(std::vector<DraggedPreset> presets);
    void SetEndOfDragAction(std::function<void()> action);
    // The source's drag ended: the end-of-drag action, if any, runs once from the message queue
    // (never from inside the toolkit's drag handling); nothing runs when the source is gone by then
    // or the action was cleared.
    void DragEnded();

    // The preset source behind a drag; null when its source component is gone or is no preset source.
    static IPresetDragSource* Of(const juce::DragAndDropTarget::SourceDetails& details);
    // A preset source that offers at least one preset: what a list of presets or playlists takes
    // (a drag of songs offers none).
    static bool OffersPresets(const juce::DragAndDropTarget::SourceDetails& details);
    // A preset source that offers at least one of the library's own presets, no copies: what the
    // tags and the liked presets take.
    static bool OffersLibraryPresets(const juce::DragAndDropTarget::SourceDetails& details);
    // The files of the presets the drag's source hands over (TakeDraggedPresets); none without a
    // preset source, whatever the drag's description names.
    static std::vector<std::string> TakeDraggedPathsOf(const juce::DragAndDropTarget::SourceDetails& details);

protected:
    // A drag that starts offers its own presets: a list prepared for an earlier one is dropped.
    void ForgetPreparedPresets();

private:
    std::vector<DraggedPreset> mPrepared;
    bool mIsPrepared = false;
    // Shared with the posted task, which must not outlive the source's action.
    std::shared_ptr<std::function<void()>> mEndOfDragAction = std::make_shared<std::function<void()>>();
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
