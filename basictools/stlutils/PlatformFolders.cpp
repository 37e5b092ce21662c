#include "stlutils/PlatformFolders.h"

#include <array>
#include <cstdlib>

namespace stlutils::Platform {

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
