#pragma once

#include "Params/ParamIds.h"

namespace Norvane::WrapperLib {

class BaseParameter;
class IParamListener;

// The registrations of a part that hears a parameter's changes by its id: added in the calling
// thread's set, taken away from the table the listener was added to. The parameter model answers it.
//
// Threads: the message thread, and the preset loader's thread for the loading set.
class IParamListening
{
public:
    // Adds the listener (when given) and returns the parameter; throws std::out_of_range naming the
    // id when there is none, the listener then added nowhere.
    virtual BaseParameter& AddParamListener(ParamId id, IParamListener* listener) = 0;
    // Nothing when the listener hears no parameter of that id.
    virtual void RemoveParamListenerById(ParamId id, IParamListener& listener) = 0;

protected:
    ~IParamListening() = default;
};

} // namespace Norvane::WrapperLib
