/*
 * Keeps one on/off switch in a file shared between instances. Settle reads it at opening and, when
 * the file is missing, creates it through Write from the instance's own value. Failures are logged
 * and not reported to the caller, so opening goes on either way.
 */
#include "Startup/AccessibilityStateFile.h"

#include "CLog.h"
#include "MachineWideFolder.h"
#include "UserFolder.h"

#include <filesystem>

namespace Norvane::WrapperLib {

bool AccessibilityStateFile::Settle(bool instanceValue) const
{
    const std::filesystem::path statePath(mPath);
    const FileText state = MachineWideFolder(statePath.parent_path().parent_path().string())
                               .ReadFile(statePath.filename().string(), 4096);
    // Only a first line of exactly "1" means on; any other text, even an empty file, means off.
    // Without a newline the whole text is compared, which suits the single character Write stores.
    if (state.IsRead())
        return state.text.substr(0, state.text.find('\n')) == "1";
    // Only a missing file is created, so the first instance's value becomes the one later
    // instances read.
    if (state.refusal == FileRefusal::Missing)
        Write(instanceValue);
    else
        NORVANE_LOG("init", CLog::Error, "The accessibility state was not read: ", state.Reason(mPath));
    return instanceValue;
}

void AccessibilityStateFile::Write(bool on) const
{
    const std::filesystem::path path(mPath);
    // For a path /a/b/c the root is /a, the folder opened or made is b, and the file replaced in
    // it is c.
    const UserFolder folder = UserFolder::Open(path.parent_path().parent_path().string(),
                                               path.parent_path().filename().string(), {.create = true});
    // Holds the refusal of whichever step failed, opening the folder or replacing the file; the
    // log below picks its wording by the same test.
    const FileRefusal written =
        folder.IsOpen() ? folder.Replace(path.filename().string(), on ? "1" : "0") : folder.GetRefusal();
    if (written != FileRefusal::None)
        NORVANE_LOG("init", CLog::Error, "The accessibility state was not written: ",
                    folder.IsOpen() ? mPath + " " + std::string(DescribeFileRefusal(written))
                                    : folder.RefusalReason());
}

} // namespace Norvane::WrapperLib
