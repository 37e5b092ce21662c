#pragma once

#include <string>

namespace Norvane::WrapperLib {

class IActionsController;
class IParamReads;
class ISlotActionsStore;
class SamplesManager;

// What the building of a slot's parameter actions reaches of the instrument: the parameter sets
// read, where the slots' actions are kept, the controller the actions write through, slot 0's actions file and the editor's sample popup.
// The plug-in object answers it.
//
// Threads: as SlotActionsBuilder::Build (the message thread or the preset loader's thread).
class ISlotActionsSite
{
public:
    virtual const IParamReads& ParamReads() const = 0;
    virtual ISlotActionsStore& ActionsStore() = 0;
    virtual IActionsController& ActionsController() = 0;
    // The actions file of the instrument itself (slot 0); empty when it has none.
    virtual std::string MainActionsFile() const = 0;
    virtual bool IsMessageThread() const = 0;
    // The missing-sample popup of an open interface hears the manager; nothing without an interface.
    // Message thread.
    virtual void HearSamplesInEditor(SamplesManager& samples) = 0;

protected:
    ~ISlotActionsSite() = default;
};

} // namespace Norvane::WrapperLib
