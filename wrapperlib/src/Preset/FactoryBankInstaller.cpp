#include "Preset/FactoryBankInstaller.h"

#include "CLog.h"
#include "CSingleton.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetFile.h"
#include "Resources.h"
#include "PresetFolderNames.h"
#include "UserFolder.h"

#include <unistd.h>

namespace fs = std::filesystem;

namespace Norvane::WrapperLib {
namespace {

bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// Only plain folders and files are taken from the bundle; a link could point anywhere.
int CopyTree(const fs::path& from, const fs::path& to, std::error_code& error)
{
    int files = 0;
    fs::create_directories(to, error);
    for (fs::recursive_directory_iterator it(from, error), end; !error && it != end; it.increment(error))
    {
        const fs::file_status status = it->symlink_status(error);
        if (error)
            break;
        const fs::path target = to / fs::relative(it->path(), from, error);
        if (error)
            break;
        if (fs::is_directory(status))
            fs::create_directories(target, error);
        else if (fs::is_regular_file(status) && fs::copy_file(it->path(), target, error))
            ++files;
    }
    return files;
}

} // namespace

FactoryBankInstall InstallFactoryBank(const fs::path& shipped, const fs::path& factoryFolder)
{
    FactoryBankInstall result;
    std::error_code error;
    if (Exists(factoryFolder))
    {
        result.mOutcome = FactoryBankInstall::Outcome::AlreadyThere;
        return result;
    }
    if (!fs::is_directory(shipped, error))
    {
        result.mOutcome = FactoryBankInstall::Outcome::NothingShipped;
        return result;
    }
    fs::create_directories(factoryFolder.parent_path(), error);
    const fs::path scratch = factoryFolder.parent_path() /
                             ("." + factoryFolder.filename().string() + "-install-" + std::to_string(::getpid()));
    fs::remove_all(scratch, error);
    error.clear();
    result.mPresetCount = CopyTree(shipped, scratch, error);
    // The bank goes in place in one rename that never replaces anything: an instance that got there
    // first wins, even one whose folder is still empty.
    if (!error)
    {
        const UserFolder parent = UserFolder::Open(factoryFolder.parent_path().string(), "");
        if (const FileRefusal moved = parent.RenameFolder(scratch.filename().string(), factoryFolder.filename().string());
            moved != FileRefusal::None)
            error = std::make_error_code(moved == FileRefusal::Exists ? std::errc::file_exists : std::errc::io_error);
    }
    if (error)
    {
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
        result.mOutcome = Exists(factoryFolder) ? FactoryBankInstall::Outcome::AlreadyThere
                                                : FactoryBankInstall::Outcome::Failed;
        result.mError = error.message();
        result.mPresetCount = 0;
        return result;
    }
    result.mOutcome = FactoryBankInstall::Outcome::Installed;
    return result;
}

FactoryBankInstall InstallFactoryBankIntoRoot(const fs::path& shipped, const std::string& presetsRoot)
{
    // The instrument folder is opened without following a link (made when missing) and the bank
    // written through that very folder: a link in its place, which anyone who may write the root
    // could have put there, would take the bank into whatever folder it names.
    const UserFolder instrument = UserFolder::Open(
        presetsRoot, JuceNorvaneLib::GetInstrumentName(JuceNorvaneLib::ThisInstrumentId, true), {.create = true});
    if (!instrument.IsOpen())
    {
        FactoryBankInstall refused;
        refused.mError = instrument.RefusalReason();
        return refused;
    }
    return InstallFactoryBank(shipped, fs::path(instrument.DescriptorPath()) / FactoryFolderName);
}

void InstallShippedFactoryBank()
{
    const fs::path shipped = fs::path(CSingleton<Resources>::GetInstance().GetResourcesFolder()) / "FactoryPresets";
    const std::string root = JuceNorvaneLib::GetPresetsRootFolder();
    const fs::path factory =
        fs::path(root) / JuceNorvaneLib::GetInstrumentName(JuceNorvaneLib::ThisInstrumentId, true) / FactoryFolderName;
    const FactoryBankInstall install = InstallFactoryBankIntoRoot(shipped, root);
    CLog& log = CSingleton<CLog>::GetInstance();
    switch (install.mOutcome)
    {
    case FactoryBankInstall::Outcome::Installed:
        log.Log("database", CLog::Notice, "Factory presets installed: ", install.mPresetCount, " into ",
                factory.string());
        break;
    case FactoryBankInstall::Outcome::Failed:
        log.Log("database", CLog::Error, "Factory presets could not be installed into ", factory.string(), ": ",
                install.mError);
        break;
    case FactoryBankInstall::Outcome::AlreadyThere:
    case FactoryBankInstall::Outcome::NothingShipped:
        break;
    }
}

} // namespace Norvane::WrapperLib
