#pragma once

#include "MidiOut/IMidiOutputPortFactory.h"

#include <functional>
#include <memory>
#include <string>

namespace Norvane::WrapperLib {

struct MidiOutputPortFactoryChoice
{
    // Port states of the single-port library, on its thread; the receiver marshals them.
    std::function<void(int)> mOnPortState;
    // Called once when the library is installed but cannot be used (the controller core shows
    // its notice); an absent library is not reported.
    std::function<void()> mOnLibraryMissing;
    // Empty: the library of the shared folder.
    std::string mLibraryPath;
};

// The single-port library's factory when it loads, else the toolkit's outputs: an absent library
// is logged at debug level only, one that is installed but unusable as an error with its reason.
// Message thread, once per output manager.
std::unique_ptr<IMidiOutputPortFactory> ChooseMidiOutputPortFactory(const MidiOutputPortFactoryChoice& choice);

} // namespace Norvane::WrapperLib
