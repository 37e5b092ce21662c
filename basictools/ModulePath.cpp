#include "ModulePath.h"

#include "stlutils/PlatformFolders.h"
#include "stlutils/StringUtils.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <iostream>
#include <unistd.h>

namespace Norvane {

namespace Detail {

std::string ModulePathFromImageName(const char* imageName)
{
    // A host may load the module through a link from its own plug-in folder: the bundle's files lie
    // beside the real file. A name that does not resolve is kept as given.
    char resolved[PATH_MAX];
    std::string path = ::realpath(imageName, resolved) ? resolved : imageName;
    bool replaced = false;
    return stlutils::ReplaceAllCopy(path, "/./", "/", replaced);
}

} // namespace Detail

std::string GetDyLibFullPath()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&GetDyLibFullPath), &info) == 0 || !info.dli_fname)
    {
        std::cerr << "dladdr failed\n";
        return {};
    }
    return Detail::ModulePathFromImageName(info.dli_fname);
}

std::string GetHostFullPath()
{
    constexpr std::size_t kBufferSize = 8192;
    char buffer[kBufferSize];
    const ssize_t length = ::readlink(stlutils::Platform::kExecutableLink, buffer, kBufferSize);
    // A link that fills the whole buffer may have been cut.
    if (length < 0 || static_cast<std::size_t>(length) >= kBufferSize)
    {
        std::cerr << "GetHostFullPath failed\n";
        return {};
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

} // namespace Norvane
