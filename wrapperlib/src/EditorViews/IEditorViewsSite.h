#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class PresetDataId;
}

namespace Norvane::JuceNorvaneLib::Performance {
class PerformanceManagerImpl;
}

namespace Norvane::WrapperLib {

class BaseParameter;
class JucedBaseView;
struct EditorBuildServices;

// What the editor's views reach of the plug-in: what their builders are handed, the parameters a
// part's view writes when it opens or closes, the current preset's parts, and the parameters of
// the editor's own settings ("GUI Size", "Anti-aliasing", "FrameLimiter") its commands act on.
//
// Thread: the message thread only.
class IEditorViewsSite
{
public:
    // What a part view's builder reaches: the edits, the parameters, the macros, the history, the
    // streams.
    virtual EditorBuildServices EditorBuild() = 0;
    // Where the builders record their timings; may be null.
    virtual JuceNorvaneLib::Performance::PerformanceManagerImpl* GetPerformanceRecorder() = 0;
    // The slot's values told to the widgets of its new view.
    virtual void AnnounceSlotValues(std::uint32_t slot) = 0;
    // The part slot's reserved internal parameter of that index (ReservedIdTables); none unless
    // the live set holds it.
    virtual std::optional<ParamId> GetLiveSlotReservedInternalId(std::int32_t index, std::uint32_t slot) const = 0;
    // Once terminate began, a closing view writes nothing.
    virtual bool IsTerminating() const = 0;

    // The current preset's parts, part 1 first; null without a preset manager.
    virtual const std::vector<JuceNorvaneLib::PresetDataId>* GetCurrentPresetParts() const = 0;
    // The name an instrument's interface file is named after.
    virtual std::string GetInstrumentName(std::int32_t instrument) const = 0;
    // The splash image shown while the instrument's view is built; throws std::runtime_error
    // without a preset browser controller.
    virtual std::string GetInstrumentSplashName(std::int32_t instrument) = 0;
    // Whether the slot plays an instrument.
    virtual bool IsSlotPlaying(std::uint32_t slot) const = 0;
    // The slot's view built and closed as the plug-in does it (a test may do it otherwise).
    virtual bool BuildPluginSlotView(std::uint32_t slot, const std::string& instrumentName, bool checkCase) = 0;
    virtual void ClosePluginSlotView(std::uint32_t slot, bool notify) = 0;

    // The open editor view; null while none is open.
    virtual JucedBaseView* GetOpenView() const = 0;
    // Slot 0's parameter of the editor setting (a ReservedState index) in the live set, kNoParamId
    // when the instrument has none: what a change is recognised by.
    virtual ParamId GetLiveEditorSettingId(std::int32_t index) const = 0;
    // The same in the set in use; none when the instrument has none.
    virtual std::optional<ParamId> GetEditorSettingId(std::int32_t index) const = 0;
    // Slot 0's parameter; null when there is none.
    virtual const BaseParameter* FindParam(ParamId id) const = 0;
    virtual std::optional<ParamValue> GetParamValue(ParamId id) const = 0;
    // The item a value selects in the parameter's list.
    virtual std::int32_t ItemIndexOf(ParamId id, float value) const = 0;
    // The value saved under that name with the editor's settings (slot 0's preferences); none
    // when none was saved.
    virtual std::optional<float> GetSavedGuiValue(const std::string& name) const = 0;
    // Sets the value as the controller's own change (origin 2).
    virtual void WriteInternal(ParamId id, float value) = 0;

protected:
    ~IEditorViewsSite() = default;
};

} // namespace Norvane::WrapperLib
