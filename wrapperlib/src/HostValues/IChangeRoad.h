#pragma once

#include "HostValues/IHostValueRoad.h"
#include "Params/ParamIds.h"

#include <cstdint>

namespace Norvane::WrapperLib {

class ParamValue;

// The road of parameter changes as a part that also shapes how its changes are told sees it: the
// edit gestures it opens and closes around its values, a value the musician chose, the number of
// the outer change a follower hears from within, and a host's value that changed where the host
// could not see it. The road's set-up (routes, followers, host kind) stays with its owner.
//
// Threads: the message thread (SetParamValue and SetChosenParamValue post from another thread, as
// IParamChanges says; IsUnderEdit any thread).
class IChangeRoad : public IHostValueRoad
{
public:
    // As SetParamValue, for a value the musician chose by other means than the editor or the host
    // (typed in the console): a whole unit it names is the unit the engine plays.
    virtual bool SetChosenParamValue(std::uint32_t origin, ParamId id, ParamValue& value) = 0;
    // A gesture of the parameter, for the host and the history; several parameters' gestures may be
    // open together, each ending on its own.
    virtual void BeginEdit(std::int32_t origin, ParamId id) = 0;
    virtual void EndEdit(std::int32_t origin, ParamId id) = 0;
    // Counts the outermost changes: the changes one brings about in turn share its number.
    virtual std::uint64_t GetOuterChangeNumber() const = 0;
    // A value of one of the host's parameters that changed where the host could not see it, after
    // it was applied: a face whose host learns of values only when told tells it.
    virtual void TellValueChangedUntold(ParamId id) = 0;

protected:
    ~IChangeRoad() = default;
};

} // namespace Norvane::WrapperLib
