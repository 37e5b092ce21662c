#pragma once

#include "Preset/PresetData.h"

#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers {

// What the multi-part loader needs of an instrument whose presets hold several parts: the preset
// shown with its parts, loading a single preset into a part, copying and resetting a part's sound,
// renaming a part and building a part's single preset for a save. The builder's preset manager
// offers it by implementing this interface as well; a preset manager of one part does not, and
// then the loader cannot be built.
//
// Parameter writes (loads, copies, resets) happen only between BeginPartEdit and EndPartEdit: the
// host sees one gesture per user action, and the caller wraps the same span in one undo step.
//
// Thread: the message thread only; the listeners are told there.
class IMultiPartModel
{
public:
    class IListener
    {
    public:
        // Another preset was loaded, or the model changed: everything shown is read again.
        virtual void OnPartsChanged() = 0;
        // Part's name or modified state changed outside the loader.
        virtual void OnPartChanged(int part) = 0;

    protected:
        ~IListener() = default;
    };

    virtual ~IMultiPartModel() = default;

    virtual void AddPartListener(IListener* listener) = 0;
    virtual void RemovePartListener(IListener* listener) = 0;

    // The preset the loader shows (a multi preset, or a single one that fills every voice) and its
    // parts, in part order (empty: nothing to show).
    virtual PresetDataId GetShownPreset() const = 0;
    virtual std::vector<PresetDataId> GetShownParts() const = 0;
    // Writes the voices' presets into the edited preset's parts, as far as both lists reach; the
    // preset is then modified and its listeners told.
    virtual void WriteParts(const std::vector<PresetDataId>& parts) = 0;
    // Marks the preset modified because part's sound was edited.
    virtual void MarkPartModified(int part) = 0;
    // Gives part a new preset name; false when the preset has no such part.
    virtual bool RenamePart(int part, const std::string& name) = 0;

    // The host gesture around the parameter writes of one user action (named for the host's undo).
    virtual void BeginPartEdit(const std::string& name) = 0;
    virtual void EndPartEdit() = 0;
    // Loads part sourcePart of preset (0 for a single preset) into part; false when it cannot.
    virtual bool LoadPresetIntoPart(const PresetDataId& preset, int sourcePart, int part) = 0;
    virtual void CopyPartParameters(int from, int to) = 0;
    // Every parameter of part back to its default.
    virtual void ResetPartParameters(int part) = 0;

    // The single preset part holds now, built from its current parameters, for a save.
    virtual PresetData BuildPartPreset(int part) = 0;
};

// One host gesture of a part model for the lifetime of the object, however the writes in between end.
class PartEditGesture
{
public:
    PartEditGesture(IMultiPartModel& model, const std::string& name) : mModel(model) { mModel.BeginPartEdit(name); }
    ~PartEditGesture() { mModel.EndPartEdit(); }
    PartEditGesture(const PartEditGesture&) = delete;
    PartEditGesture& operator=(const PartEditGesture&) = delete;

private:
    IMultiPartModel& mModel;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers
