#pragma once

#include "MidiOut/IMidiOutputPortFactory.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {

// What the instrument's MIDI output manager takes from outside instead of the machine: the port
// factory, the clock, the device list and the pacing timer. A machine without MIDI devices (the
// tests) sets them before initialize; each empty member keeps the real one.
struct OutputMidiOverrides
{
    // Called at each initialize: a manager owns its factory.
    std::function<std::unique_ptr<IMidiOutputPortFactory>()> mPortFactory;
    std::function<std::chrono::steady_clock::time_point()> mClock;
    std::function<std::vector<std::string>()> mDeviceNames;
    // Empty: the controllers file found beside the instrument's description.
    std::string mControllersFile;
    // False: no toolkit timer paces the sends; the driver calls OutputMidiManager::Tick.
    bool mUseToolkitTimer = true;
};

} // namespace Norvane::WrapperLib
