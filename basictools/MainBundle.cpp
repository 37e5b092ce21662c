#include "MainBundle.h"

#include <filesystem>
#include <system_error>

// On Linux the application is known by its executable's file name.
std::string GetMainBundleName()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return executable.filename().string();
}
