/*
 * Keeps at most one console and passes it the notes and slot changes of the instrument. Starting
 * replaces the held console and stopping drops it; while none is held, notes and slot changes are
 * ignored. A held console may still not be serving, so IsServing asks the console itself.
 */
#include "Remote/ConsoleHosting.h"

#include "ParamModel/ParameterModel.h"
#include "Params/ParamValue.h"
#include "Remote/IConsoleHost.h"
#include "Remote/RemoteController.h"

#include "CLog.h"
#include "CSingleton.h"

#include <exception>
#include <optional>

namespace Norvane::WrapperLib {

namespace {

// The reserved state parameter "KeyboardNote1", the first of the 128 note parameters.
constexpr std::int32_t kConsoleFirstNoteReservedIndex = 0;
constexpr ParamId kConsoleNoteCount = 128;

} // namespace

ConsoleHosting::ConsoleHosting(IConsoleHost& host) : mHost(host) {}

// Defined here, where RemoteController is complete: the header only declares it, and unique_ptr
// needs the whole type to delete it.
ConsoleHosting::~ConsoleHosting() = default;

std::unique_ptr<RemoteController> ConsoleHosting::Create(std::string_view name) const
{
    return std::make_unique<RemoteController>(&mHost, name);
}

void ConsoleHosting::Start(std::string_view name)
{
    // Assignment alone would build the new console while the old one still exists. If Create
    // throws, none is held.
    mConsole.reset();
    mConsole = Create(name);
}

bool ConsoleHosting::StartAsked(std::optional<std::string_view> name)
{
    try
    {
        Start(name.value_or(kDefaultName));
        return IsServing();
    }
    catch (const std::exception& error)
    {
        CSingleton<CLog>::GetInstance().Log("standalone", CLog::Error, "the console asked for failed: ", error.what());
        return false;
    }
}

void ConsoleHosting::Stop()
{
    mConsole.reset();
}

bool ConsoleHosting::IsServing() const
{
    return mConsole != nullptr && mConsole->IsServing();
}

void ConsoleHosting::ReportNote(ParamId id, const ParamValue& value)
{
    if (!mConsole || !value.IsFloat())
        return;
    const std::optional<ParamId> first = mHost.Params().GetReservedStateParamId(kConsoleFirstNoteReservedIndex, 0);
    // With a first id of 500, ids 500 to 627 become notes 0 to 127.
    if (first && id >= *first && id < *first + kConsoleNoteCount)
        mConsole->SetNoteOn(id - *first, value.GetFloat() > 0.0f);
}

void ConsoleHosting::FollowRemadeSlots(ParameterModel& params)
{
    // The handler looks up the held console at each call, so it may be set before Start and stays
    // valid when the console is replaced.
    params.SetSlotRemadeHandler([this](std::uint32_t slot) { ForgetParamNames(slot); });
}

void ConsoleHosting::ForgetParamNames(std::uint32_t slot)
{
    if (mConsole)
        mConsole->ClearParamNames(slot);
}

} // namespace Norvane::WrapperLib
