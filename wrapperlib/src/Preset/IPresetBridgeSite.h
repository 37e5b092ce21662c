#pragma once

namespace Norvane::WrapperLib {

class IPresetController;

// What the bridge between preset records and the parameters (PresetParamWrapper) asks of the parts
// it is handed: the controller its transfers go through and which parameter set the calling
// thread writes. The plug-in's is PresetApplier, over the controller it holds and the load lane's
// answer for the calling thread, so that a load's write never goes up through the preset manager
// or the loader.
// Thread: any; each answer is the one for the calling thread, where the bridge's transfer runs
// (the loader's worker for a load, the message thread for a save or an undo, a host's thread for
// its state). The controller is attached on the message thread while no transfer runs.
class IPresetBridgeSite
{
public:
    virtual ~IPresetBridgeSite() = default;

    // The controller attached now; none yet: nullptr.
    virtual IPresetController* GetController() const = 0;
    // Whether the calling thread's reads and writes go to the slots' loading sets (a loader's
    // worker while it applies an asynchronous request) rather than the live ones.
    virtual bool UsesLoadingSet() const = 0;
};

} // namespace Norvane::WrapperLib
