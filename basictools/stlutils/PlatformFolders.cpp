#include "stlutils/PlatformFolders.h"

#include <array>
#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace stlutils::Platform {

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
        return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && *found->pw_dir == '/')
        return found->pw_dir;
    return {};
}

namespace {

// The desktop's rule for its base folders: the variable when it holds an absolute path (a relative
// value is ignored), else the fallback under the home.
std::string BaseFolder(const char* variable, const char* underHome)
{
    if (const char* value = std::getenv(variable); value != nullptr && *value == '/')
    {
        std::string folder = value;
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return folder;
    }
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + underHome;
}

} // namespace

std::string UserConfigHomeFolder()
{
    return BaseFolder("XDG_CONFIG_HOME", "/.config");
}

std::string UserDataHomeFolder()
{
    return BaseFolder("XDG_DATA_HOME", "/.local/share");
}

std::string LegacyUserApplicationSupportFolder()
{
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/Library/Application Support";
}

std::string SystemRootFolder()
{
    const char* root = std::getenv(kSystemRootVariable);
    if (!root || !*root)
        return "/usr/local/Library/";
    std::string folder = root;
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace stlutils::Platform

namespace stlutils {

namespace {

// Index 0 is filled at run time from the system root; the user folders keep the relative names
// of the original platform under $HOME.
constexpr std::array<const char*, 8> kSpecialFolders = {
    nullptr, "", "", "~/Desktop/", "~/Downloads/", "~/", "/", "~/Documents/",
};

} // namespace

bool GetSpecialFolder(int index, std::string& folder)
{
    const auto slot = static_cast<unsigned>(index);
    if (slot >= kSpecialFolders.size())
        return false;
    if (slot == 0)
    {
        folder = Platform::SystemRootFolder();
        return true;
    }
    folder = kSpecialFolders[slot];
    if (!folder.empty() && folder.front() == '~')
    {
        if (const char* home = std::getenv("HOME"))
            folder.replace(0, 1, home);
    }
    return true;
}

} // namespace stlutils
