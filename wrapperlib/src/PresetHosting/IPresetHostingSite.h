#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace Norvane::WrapperLib {

class UndoSystem;

// What the presets' hosting reaches of the instrument: the history a load is
// recorded in, the instrument's life, the message thread, the parts' views and the reserved
// parameter the preview mode is mirrored into. The plug-in object answers it for the collaborator
// it holds.
//
// Threads: the message thread, and whichever thread sets the preview mode for the thread test,
// the post and the mirror's write.
class IPresetHostingSite
{
public:
    virtual UndoSystem& GetUndo() = 0;
    // False while the history is switched off (its own moves, the first load).
    virtual bool IsRecordingHistory() const = 0;
    // From the end of initialize to terminate.
    virtual bool IsInitialized() const = 0;

    virtual bool IsMessageThread() const = 0;
    // Runs work on the message thread later, without waiting; never once the instrument is gone.
    virtual void PostToMessageThread(std::function<void()> work) = 0;
    // The views of parts 1 and 2 that are open or built, closed with their "GUI Visible" cleared.
    virtual void ClosePartViews() = 0;

    // Slot 0's reserved internal parameter of that index, when the instrument declares it.
    virtual std::optional<ParamId> GetReservedInternalParamId(std::int32_t index) const = 0;
    // A value set through the road of changes, as the controller's own writes are.
    virtual void SetParamValue(std::uint32_t origin, ParamId id, ParamValue& value) = 0;

protected:
    ~IPresetHostingSite() = default;
};

} // namespace Norvane::WrapperLib
