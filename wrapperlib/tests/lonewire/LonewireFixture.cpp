// Stands in for the optional single-port MIDI library in tests: it opens port 3 for any index
// (none for a negative one), records every call in a text log and lets the test report a port
// state through the callback the port was opened with. Built twice: once complete, once without
// LonewireOutput_LockPort.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

extern "C" {
typedef void (*LonewireStateCallback)(void* context, std::uint8_t state);
}

namespace {

std::mutex gMutex;
std::string gLog;
LonewireStateCallback gCallback = nullptr;
void* gContext = nullptr;

void Record(const std::string& line)
{
    const std::lock_guard lock(gMutex);
    gLog += line;
    gLog += '\n';
}

std::string Call(const char* name, std::int32_t port, std::int32_t index)
{
    return std::string(name) + "(" + std::to_string(port) + "," + std::to_string(index) + ")";
}

} // namespace

#define FIXTURE_EXPORT extern "C" __attribute__((visibility("default")))

FIXTURE_EXPORT std::int32_t LonewireOutput_OpenPort(std::int32_t index, LonewireStateCallback callback, void* context)
{
    Record("OpenPort(" + std::to_string(index) + ")");
    if (index < 0)
        return -1;
    gCallback = callback;
    gContext = context;
    return 3;
}

FIXTURE_EXPORT std::int32_t LonewireOutput_IsPortOpened(std::int32_t port, std::int32_t index)
{
    Record(Call("IsPortOpened", port, index));
    return 1;
}

FIXTURE_EXPORT void LonewireOutput_ClosePort(std::int32_t port, std::int32_t index)
{
    Record(Call("ClosePort", port, index));
}

FIXTURE_EXPORT std::int32_t LonewireOutput_SendDataNowToPort(std::int32_t port, std::int32_t index,
                                                            const std::uint8_t* data, std::int32_t size)
{
    std::string line = Call("SendDataNowToPort", port, index);
    for (std::int32_t i = 0; i < size; ++i)
    {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", data[i]);
        line += hex;
    }
    Record(line);
    return 1;
}

FIXTURE_EXPORT std::int32_t LonewireOutput_SendSoftDisconnect(std::int32_t port, std::int32_t index)
{
    Record(Call("SendSoftDisconnect", port, index));
    return 1;
}

FIXTURE_EXPORT std::int32_t LonewireOutput_CanSpeak(std::int32_t port, std::int32_t index)
{
    Record(Call("CanSpeak", port, index));
    return 1;
}

FIXTURE_EXPORT std::int32_t LonewireOutput_GetLockState(std::int32_t port, std::int32_t index)
{
    Record(Call("GetLockState", port, index));
    return 2;
}

#ifndef LONEWIRE_FIXTURE_WITHOUT_LOCK
FIXTURE_EXPORT std::int32_t LonewireOutput_LockPort(std::int32_t port, std::int32_t index)
{
    Record(Call("LockPort", port, index));
    return 1;
}
#endif

FIXTURE_EXPORT std::int32_t LonewireOutput_UnlockPort(std::int32_t port, std::int32_t index)
{
    Record(Call("UnlockPort", port, index));
    return 1;
}

// Test side: the call log so far (then cleared), and a state reported as the library would.
FIXTURE_EXPORT std::int32_t LonewireFixture_TakeLog(char* buffer, std::int32_t size)
{
    const std::lock_guard lock(gMutex);
    const auto length = static_cast<std::int32_t>(gLog.size());
    if (buffer != nullptr && size > length)
    {
        std::memcpy(buffer, gLog.c_str(), gLog.size() + 1);
        gLog.clear();
    }
    return length;
}

FIXTURE_EXPORT void LonewireFixture_ReportState(std::uint8_t state)
{
    if (gCallback != nullptr)
        gCallback(gContext, state);
}
