#pragma once

#include "DynamicLibrary.h"
#include "MidiOut/IMidiOutputPortFactory.h"
#include "MidiOut/LonewireApi.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Norvane::WrapperLib {

// Ports through the optional single-port library "liblonewire" of the shared folder. The
// constructor throws std::runtime_error when the library or one of its functions is missing,
// which makes the caller fall back to the toolkit's outputs. The factory must outlive its ports.
class LonewireOutputPortFactory : public IMidiOutputPortFactory
{
public:
    // stateCallback receives every port state the library reports, on the library's thread.
    // libraryPath empty: the library of the shared folder.
    explicit LonewireOutputPortFactory(std::function<void(int)> stateCallback, const std::string& libraryPath = {});
    // Whether the library file is there (at libraryPath, or in the shared folder when empty),
    // whether or not it can be used.
    static bool IsLibraryInstalled(const std::string& libraryPath = {});
    ~LonewireOutputPortFactory() override;
    LonewireOutputPortFactory(const LonewireOutputPortFactory&) = delete;
    LonewireOutputPortFactory& operator=(const LonewireOutputPortFactory&) = delete;

    std::unique_ptr<IMidiOutputPort> Create(int index) override;
    // The library opens ports by index only.
    std::unique_ptr<IMidiOutputPort> Create(const std::string& name) override;
    std::string GetOpenErrorMessage(const std::string& name) override;

private:
    void BindFunctions();

    DynamicLibrary mLibrary;
    LonewireApi mApi;
    std::uintptr_t mCallbackToken = 0;
};

} // namespace Norvane::WrapperLib
