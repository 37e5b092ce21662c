#pragma once

#include "Preset/PresetData.h"
#include "VST3/UndoableChange.h"

#include <cstdint>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::WrapperLib {

// A whole preset load (part 0) or a load into part N of a multi preset: undoing it reloads the
// preset that was there before, redoing it reloads the one that came.
class PresetUndoableChange final : public UndoableChange
{
public:
    // An empty name is replaced by "Preset Load : <name>" or "Preset Load (Part N) : <part's name>".
    PresetUndoableChange(JuceNorvaneLib::IPresetManager& presetManager, bool beforeModified,
                         const JuceNorvaneLib::PresetData& before, const JuceNorvaneLib::PresetData& after,
                         std::int32_t part, const std::string& name, bool afterModified);

    bool Redo() override { return Apply(mAfter, mAfterModified); }
    bool Undo() override { return Apply(mBefore, mBeforeModified); }

    JuceNorvaneLib::IPresetManager& mPresetManager;
    JuceNorvaneLib::PresetData mBefore;
    JuceNorvaneLib::PresetData mAfter;
    bool mBeforeModified;
    bool mAfterModified;
    std::int32_t mPart;

private:
    // Goes through a temporary preset file and the browser's load, as a load by the user does.
    // Throws std::runtime_error while the preset manager has no browser controller.
    bool Apply(const JuceNorvaneLib::PresetData& preset, bool modified);
};

} // namespace Norvane::WrapperLib
