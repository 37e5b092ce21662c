#pragma once

#include "Signals/SignalSignature.h"

#include <boost/any.hpp>

#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// One registry entry of a named signal or slot. For a signal the value is a plain pointer
// boost::signals2::signal<F>* to the component's signal (not owned); for a slot it is an owned
// std::function<F>. F is the function type of mSignature: the entry is valid only when the value
// holds exactly that type, and the connector extracts it by that type.
struct SignalInfo
{
    std::string mName;
    SignalSignature mSignature = e_void_void;
    boost::any mValue;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
