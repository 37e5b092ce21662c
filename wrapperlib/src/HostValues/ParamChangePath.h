#pragma once

#include "HostValues/IChangeRoad.h"
#include "HostValues/IMacroValueRoad.h"
#include "HostValues/OpenGestures.h"
#include "HostValues/ValueMirror.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Norvane::WrapperLib {

class BaseParameter;
class EditHistory;
class IChangePoster;
class IEditedSound;
class IEngineFeed;
class IHostEdits;
class IMacroRouting;
class IProgramChanges;
class ParameterModel;
struct InstanceLife;
struct ParameterDescriptor;

// A change that the road has just stored in its parameter (of the live set), as each follower hears it.
struct AppliedChange
{
    std::uint32_t mOrigin = 0;
    ParamId mId = kNoParamId;
    std::uint32_t mSlot = 0;
    const BaseParameter& mParameter;
    const ParameterDescriptor& mDescriptor;
};

// The one road of every parameter change, whose origin says who makes it (the host, the editor,
// the console, MIDI, a macro, the engine). It records the edit in the history, stores the value,
// lets the parameter's listeners and then the followers know (in the order they were added: the
// console's notes, the engine's core choice, the parts' transfer, the input channel, the macros),
// tells the host when the change is not the host's own (inside a gesture of its parameter), and
// hands the value to the engine. It also keeps the host's gestures open on each parameter.
// The parts that only write values are handed it as an IParamChanges, the host's values as an
// IHostValueRoad, those that also shape how their changes are told as an IChangeRoad, the macros'
// bridge as an IMacroValueRoad; only the owner sets it up.
//
// Threads: the message thread. SetParamValue and SetParamValueFromAnyThread called on another
// thread post the change there (the value is moved into the request) and answer true; the
// gestures' record is read from the host's threads too.
class ParamChangePath final : public IValueMirrorSource, public IChangeRoad, public IMacroValueRoad
{
public:
    struct Routes
    {
        IHostEdits& mHost;
        IMacroRouting& mMacros;
        IEngineFeed& mEngine;
        IEditedSound& mSound;
        IProgramChanges& mPrograms;
        IChangePoster& mPoster;
    };
    using Follower = std::function<void(const AppliedChange&)>;

    ParamChangePath(ParameterModel& params, EditHistory& history, const InstanceLife& life);
    ParamChangePath(const ParamChangePath&) = delete;
    ParamChangePath& operator=(const ParamChangePath&) = delete;

    // Given once, before the first change.
    void Connect(const Routes& routes);
    void AddFollower(Follower follower) { mFollowers.push_back(std::move(follower)); }
    // The host's kind (HostApplication): two kinds are told of changes in their own ways.
    void SetHostKind(std::int32_t kind) { mHostKind = kind; }
    std::int32_t GetHostKind() const { return mHostKind; }

    bool SetParamValue(std::uint32_t origin, ParamId id, ParamValue& value) override;
    // As SetParamValue, skipping a value equal to the parameter's current one.
    bool SetParamValueFromAnyThread(std::uint32_t origin, ParamId id, ParamValue& value) override;
    // As SetParamValue, for a value the musician chose by other means than the editor or the host
    // (typed in the console): a whole unit it names is the unit the engine plays.
    bool SetChosenParamValue(std::uint32_t origin, ParamId id, ParamValue& value) override;

    // Gestures of several parameters may be open together (a widget that edits two at once): each
    // begins and ends on its own, so the host never sees a gesture that does not end.
    void BeginEdit(std::int32_t origin, ParamId id) override;
    void EndEdit(std::int32_t origin, ParamId id) override;
    // The host's gesture of a host parameter ends at once, the history's gestures left alone (a
    // widget's press that now moves a macro ends its own parameter's gesture).
    void CloseHostGesture(ParamId id);
    // Any thread: whether the host parameter's gesture is open.
    bool IsUnderEdit(ParamId id) const override { return mOpenGestures.IsOpen(id); }
    // The host parameter whose gesture began last of those still open, kNoParamId when none is.
    ParamId GetEditedParamId() const override { return mOpenGestures.Last(); }
    // While a host's value of a host parameter is applied.
    bool IsHostAutomating() const { return mAutomatedId != kNoParamId; }
    // Counts the outermost changes: the changes one brings about in turn share its number.
    std::uint64_t GetOuterChangeNumber() const override { return mOuterChanges; }

    // For a mapping the engine counts in whole units down from the value: the value raised to the
    // unit it falls a float's rounding short of (a chosen value plays as the unit it names).
    void RaiseToWholeUnit(ParamId id, ParamValue& value) const;

    // A value of one of the host's parameters that changed where the host could not see it (a
    // hardware controller the host handed the processor alone): a face whose host learns of values
    // only when told (the mirror) tells it. After the value was applied.
    void TellValueChangedUntold(ParamId id) override;
    // A load of this slot hands its values to the engine now, before it tells the host: a face
    // whose host learns of values only when told (the mirror) orders them from here.
    void TellLoadGoesToEngine(std::uint32_t slot);

    // ---- IValueMirrorSource
    void SetValueMirror(IValueMirror* mirror) override { mValueMirror = mirror; }

private:
    bool Apply(std::uint32_t origin, ParamId id, ParamValue& value, BaseParameter* parameter, std::uint32_t slot);
    // The host's side of a change: a host parameter's edit, or the engine's value of a part's.
    void TellHostAndEngine(std::uint32_t origin, ParamId id, std::uint32_t slot, const BaseParameter& parameter);
    // Whether a change's value is the musician's or the host's choice, not one the instrument
    // restores.
    bool IsChosenValue(std::uint32_t origin) const;

    ParameterModel& mParams;
    EditHistory& mHistory;
    const InstanceLife& mLife;
    IHostEdits* mHost = nullptr;
    IMacroRouting* mMacros = nullptr;
    IEngineFeed* mEngine = nullptr;
    IEditedSound* mSound = nullptr;
    IProgramChanges* mPrograms = nullptr;
    IChangePoster* mPoster = nullptr;
    std::vector<Follower> mFollowers;
    IValueMirror* mValueMirror = nullptr;
    std::int32_t mHostKind = 0;
    // Every host parameter whose gesture is open (asked on host threads too).
    OpenGestures mOpenGestures;
    ParamId mAutomatedId = kNoParamId;
    std::int32_t mApplyDepth = 0;
    std::uint64_t mOuterChanges = 0;
    // Set while SetChosenParamValue applies its value.
    std::int32_t mChosenValueDepth = 0;
};

} // namespace Norvane::WrapperLib
