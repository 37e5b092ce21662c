#pragma once

#include "Params/ParamIds.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace Norvane::WrapperLib {

class IConsoleHost;
class ParameterModel;
class ParamValue;
class RemoteController;

// The making and holding of an instrument's remote console: consoles made on request under a name,
// the one the standalone application asks for held until it asks again or the instrument goes, and
// what that console learns as the instrument plays (which notes sound, which slot's parameter names
// to read again). It reaches the instrument only through the console host it is handed.
//
// Threads: the message thread.
class ConsoleHosting final
{
public:
    // The console's name: the product title followed by ".control".
    static constexpr const char* kDefaultName = "Tarsel3.control";

    // The host outlives this object and every console it makes.
    explicit ConsoleHosting(IConsoleHost& host);
    ~ConsoleHosting();
    ConsoleHosting(const ConsoleHosting&) = delete;
    ConsoleHosting& operator=(const ConsoleHosting&) = delete;

    // What every console made here reaches of the instrument.
    IConsoleHost& Host() { return mHost; }
    // A new console serving the host under the given name, owned by the caller.
    std::unique_ptr<RemoteController> Create(std::string_view name = kDefaultName) const;

    // The held console replaced by a new one under the given name; the old one goes first, since
    // the new one takes over its socket.
    void Start(std::string_view name);
    // The held console goes; its requests still waiting for the message thread are abandoned.
    void Stop();
    // The console the standalone application asks for, started under the name asked (none: the
    // console's own): whether it serves, which the application tells its user; false, logged, when
    // it could not be made.
    bool StartAsked(std::optional<std::string_view> name);
    // Null until Start.
    RemoteController* Held() const { return mConsole.get(); }
    bool IsServing() const;

    // The held console learns which notes sound from slot 0's 128 note parameters ("KeyboardNote1"
    // on); any other parameter, or a value that is no number, tells it nothing.
    void ReportNote(ParamId id, const ParamValue& value);
    // The held console names the slot's parameters afresh once they are made again.
    void ForgetParamNames(std::uint32_t slot);
    // From now on each slot whose live parameters the model makes again has its names forgotten;
    // no slot is made again once the hosting is gone.
    void FollowRemadeSlots(ParameterModel& params);

private:
    IConsoleHost& mHost;
    std::unique_ptr<RemoteController> mConsole;
};

} // namespace Norvane::WrapperLib
