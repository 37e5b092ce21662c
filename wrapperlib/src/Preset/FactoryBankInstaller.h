#pragma once

// The factory bank the bundle ships (Contents/Resources/FactoryPresets/<bank>/<preset>) put into
// the presets folder the first time an instance starts, so that the browser has sounds to show.
//
// It is copied only while the instrument's factory folder does not exist: a user who deletes
// factory presets keeps them deleted, and nothing already there is ever replaced. The copy is made
// in a scratch folder beside the target and renamed into place, so another instance starting at
// the same time, a full disk or a crash never leaves half a bank that would count as installed.
//
// Threads: any; instances in several processes may call it at once.

#include <filesystem>
#include <string>

namespace Norvane::WrapperLib {

struct FactoryBankInstall
{
    enum class Outcome
    {
        Installed,
        // The factory folder exists already (installed before, or made by the user).
        AlreadyThere,
        // The bundle ships no bank.
        NothingShipped,
        Failed,
    };
    Outcome mOutcome = Outcome::Failed;
    int mPresetCount = 0;
    std::string mError;
};

FactoryBankInstall InstallFactoryBank(const std::filesystem::path& shipped, const std::filesystem::path& factoryFolder);

// InstallFactoryBank into <presetsRoot>/<instrument>/Factory, reached without following a link
// below presetsRoot: a link at the instrument folder fails the install (mError says why) and
// nothing is written where it points.
FactoryBankInstall InstallFactoryBankIntoRoot(const std::filesystem::path& shipped, const std::string& presetsRoot);

// The bundle's bank into <presets root>/<instrument>/Factory, logged.
void InstallShippedFactoryBank();

} // namespace Norvane::WrapperLib
