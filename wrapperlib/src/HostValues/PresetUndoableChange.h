#pragma once

#include "Preset/PresetData.h"
#include "HostValues/UndoableChange.h"

#include <cstdint>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::WrapperLib {

// The preset browser's selected entries and the live playlist's entries played (their files)
// around a load; empty: none.
struct PresetSelection
{
    std::string mBefore;
    std::string mAfter;
    std::string mPlaylistBefore;
    std::string mPlaylistAfter;
};

// A whole preset load (part 0) or a load into part N of a multi preset: undoing it reloads the
// preset that was there before and selects the browser's entry the user had selected then,
// redoing it reloads the one that came and selects its entry again. A load that was a step of the
// live playlist also moves the playlist's entry played back, or forward again.
class PresetUndoableChange final : public UndoableChange
{
public:
    // An empty name is replaced by "Preset Load : <name>" or "Preset Load (Part N) : <part's name>".
    PresetUndoableChange(JuceNorvaneLib::IPresetManager& presetManager, bool beforeModified,
                         const JuceNorvaneLib::PresetData& before, const JuceNorvaneLib::PresetData& after,
                         std::int32_t part, const std::string& name, bool afterModified,
                         PresetSelection selection = {});

    bool Redo() override { return Apply(mAfter, mAfterModified, mSelection.mAfter, mSelection.mPlaylistAfter); }
    bool Undo() override { return Apply(mBefore, mBeforeModified, mSelection.mBefore, mSelection.mPlaylistBefore); }

    JuceNorvaneLib::IPresetManager& mPresetManager;
    JuceNorvaneLib::PresetData mBefore;
    JuceNorvaneLib::PresetData mAfter;
    bool mBeforeModified;
    bool mAfterModified;
    std::int32_t mPart;
    PresetSelection mSelection;

private:
    // Goes through a temporary preset file and the browser's load, as a load by the user does.
    // Throws std::runtime_error while the preset manager has no browser controller.
    bool Apply(const JuceNorvaneLib::PresetData& preset, bool modified, const std::string& selection,
               const std::string& playlistEntry);
};

} // namespace Norvane::WrapperLib
