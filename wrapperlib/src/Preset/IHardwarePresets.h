#pragma once

namespace Norvane::JuceNorvaneLib {
class PresetBrowserController;
class PresetDataId;
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::WrapperLib {

// What the hardware controller's commands read of the presets: the browser they drive, the
// identity of the preset in force (its mode and parts decide the part buttons) and whether it was
// edited (the save button saves only then). The plug-in's preset manager answers it, so that the
// commands reach nothing else of the manager.
//
// Threads: the message thread.
class IHardwarePresets
{
public:
    // The browser the manager holds at the call, as the widget library keeps it; null while it has
    // none. Asked at each use, so that a browser replaced or removed is never reached stale.
    virtual JuceNorvaneLib::PresetBrowserController* GetPresetBrowser() const = 0;
    virtual const JuceNorvaneLib::PresetDataId& GetCurrentPresetId() const = 0;
    virtual bool IsCurrentPresetModified() const = 0;

protected:
    ~IHardwarePresets() = default;
};

} // namespace Norvane::WrapperLib
