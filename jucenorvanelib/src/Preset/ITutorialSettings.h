#pragma once

#include <string>

namespace Norvane::JuceNorvaneLib {

// Where the tours keep whether the welcome and news offers are still due ("StartTutoOnLaunch",
// "StartNewsTuto" of slot 0): a preset manager that keeps per-slot settings in its preferences
// file implements it beside IPresetManager. Without one the offers are never made. Kept apart
// from the widgets so that a preset manager may implement it without the widget headers.
//
// Thread: the message thread.
class ITutorialSettings
{
public:
    virtual ~ITutorialSettings() = default;
    virtual bool GetSlotSetting(const std::string& key, std::string& value, int slot) const = 0;
    // save: write the preferences file at once.
    virtual void SetSlotSetting(const std::string& key, const std::string& value, bool save, int slot) = 0;
};

} // namespace Norvane::JuceNorvaneLib
