/*
 * Tells which host runs the plug-in by looking for known texts in the path and file name of its
 * executable, and groups host kinds into families. The process-wide answer is worked out once and
 * kept, but a forced kind, held in an atomic, is looked at first on every call. The detection
 * proper takes its inputs as arguments and touches neither the kept nor the forced answer.
 */
#include "NorvaneProcessor/HostApplication.h"

#include "MainBundle.h"
#include "ModulePath.h"
#include "stlutils/PathUtils.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <locale>
#include <string>
#include <utility>

namespace Norvane::WrapperLib {

namespace {

// kHostUnknown means nothing is forced, so that kind itself cannot be forced.
std::atomic<std::int32_t> sForcedHostKind{kHostUnknown};

enum class Subject
{
    Path,
    Name,
};

// One row of the detection table: text is looked for in the full path or in the file name alone,
// and a match gives kind.
struct HostTest
{
    Subject subject;
    std::string_view text;
    std::int32_t kind;
};

// In this order: versioned names before their plain forms, and the short "FL" late.
constexpr std::array<HostTest, 35> kHostTests = {{
    {Subject::Path, "Live 6.", 1},
    {Subject::Path, "Live 7.", 2},
    {Subject::Path, "Live 8.", 3},
    {Subject::Name, "Live", 4},
    {Subject::Name, "Adobe Premiere", 6},
    {Subject::Name, "Logic", 7},
    {Subject::Name, "Pro Tools", 13},
    {Subject::Name, "Nuendo 3", 28},
    {Subject::Name, "Nuendo 4", 29},
    {Subject::Name, "Nuendo 5", 30},
    {Subject::Name, "Nuendo", 31},
    {Subject::Name, "Cubase 4", 22},
    {Subject::Name, "Cubase 5", 23},
    {Subject::Name, "Cubase 6", 25},
    {Subject::Name, "Cubase 7", 26},
    {Subject::Name, "Cubase", 27},
    {Subject::Path, "Wavelab 7", 34},
    {Subject::Path, "Wavelab 8", 35},
    {Subject::Name, "Wavelab", 36},
    {Subject::Name, "WaveBurner", 41},
    {Subject::Name, "Digital Performer", 14},
    {Subject::Name, "reaper", 21},
    {Subject::Path, "Studio One", 38},
    {Subject::Path, "Tracktion 3", 39},
    {Subject::Name, "Tracktion", 40},
    {Subject::Name, "FL", 15},
    {Subject::Name, "Bitwig", 10},
    {Subject::Name, "GarageBand", 16},
    {Subject::Name, "MainStage", 18},
    {Subject::Name, "Mixbus", 43},
    {Subject::Name, "Reason", 44},
    {Subject::Name, "Komplete Kontrol", 45},
    {Subject::Name, "Maschine", 46},
    {Subject::Name, "Waveform", 47},
    {Subject::Name, "Tarsel3", kHostStandalone},
}};

bool ContainsIgnoringCase(std::string_view text, std::string_view part)
{
    const std::locale locale;
    // Both sides are upper-cased under the global C++ locale, so "reaper" matches "REAPER".
    const auto equal = [&locale](char a, char b) { return std::toupper(a, locale) == std::toupper(b, locale); };
    return std::search(text.begin(), text.end(), part.begin(), part.end(), equal) != text.end();
}

} // namespace

std::int32_t DetectHostApplicationFromPath(std::string_view hostPath, std::string_view mainBundleName)
{
    std::string path(hostPath);
    std::string name = stlutils::GetFileName(path);
    // The service's own path says nothing of the real host. Both strings are replaced, so that
    // Path rows are tried on the bundle name as well; an empty bundle name matches no row and
    // gives kHostUnknown.
    if (ContainsIgnoringCase(path, "AUHostingServiceXPC"))
        path = name = std::string(mainBundleName);
    // The first matching row wins: "Nuendo 5" gives 30, while "Nuendo 12" passes the versioned
    // rows and gives 31. A new row must therefore stand before any shorter text it contains.
    for (const HostTest& test : kHostTests)
        if (ContainsIgnoringCase(test.subject == Subject::Path ? path : name, test.text))
            return test.kind;
    return kHostUnknown;
}

std::int32_t DetectHostApplication()
{
    // Read before the static below, so forcing a kind works even after a detection has been kept,
    // and lifting it brings the kept answer back.
    const std::int32_t forced = sForcedHostKind.load(std::memory_order_relaxed);
    if (forced != kHostUnknown)
        return forced;
    // The process's own path does not change: read once, not once per parameter of a description.
    static const std::int32_t detected = [] {
        const std::string path = GetHostFullPath();
        // The bundle name is fetched just for the audio-unit service; for other paths the
        // detection does not read it, so an empty one will do.
        if (!ContainsIgnoringCase(path, "AUHostingServiceXPC"))
            return DetectHostApplicationFromPath(path, {});
        return DetectHostApplicationFromPath(path, GetMainBundleName());
    }();
    return detected;
}

void SetDetectedHostApplication(std::int32_t hostKind)
{
    // Relaxed order is enough because no other data is published along with the number.
    sForcedHostKind.store(hostKind, std::memory_order_relaxed);
}

// Kinds are matched by value, so the order of the pairs is free. Kind 25 gives family 4, while 31
// has no pair and gives 0, the same answer as for an unknown host.
std::int32_t GetHostFamily(std::int32_t kind)
{
    // Each host kind of a family, the kinds of no family left out (family 0).
    static constexpr std::array<std::pair<std::int32_t, std::int32_t>, 20> kFamilies{{
        {1, 1},  {2, 1},  {3, 1},  {4, 1},  {7, 2},  {15, 3}, {22, 4}, {23, 4}, {24, 4},  {25, 4},
        {26, 4}, {27, 4}, {11, 5}, {12, 5}, {38, 6}, {13, 7}, {18, 8}, {16, 9}, {21, 10}, {14, 11},
    }};
    const auto found = std::find_if(kFamilies.begin(), kFamilies.end(),
                                    [kind](const std::pair<std::int32_t, std::int32_t>& entry) { return entry.first == kind; });
    return found == kFamilies.end() ? 0 : found->second;
}

} // namespace Norvane::WrapperLib
