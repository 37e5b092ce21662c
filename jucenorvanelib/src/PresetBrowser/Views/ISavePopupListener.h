#pragma once

#include <juce_core/juce_core.h>

namespace Norvane::JuceNorvaneLib {
class PresetData;
class PresetDataId;
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Browser::Views {

// Hears how a save the preset save dialog was prepared for goes. The dialog holds it weakly: a
// listener that is gone by then hears nothing.
//
// Thread: the message thread only.
class ISavePopupListener
{
public:
    virtual ~ISavePopupListener() = default;
    // The dialog wrote preset (its identity as saved is saved); told once per save that went through.
    virtual void PopupSaveOk(const PresetData& preset, const PresetDataId& saved) = 0;
    // The dialog went away: cancelled, dismissed with Escape, after a save, or under a question
    // it asks before overwriting.
    virtual void PopupSaveClosed() {}

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE(ISavePopupListener)
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
