#pragma once

// Copies of a built bundle in scratch folders, for the host tests that change a bundle's files.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace HostTestSupport {

// A new folder in /tmp, its name starting with prefix, holding a copy of bundle as Tarsel3.vst3.
inline std::filesystem::path ScratchWithCopyOf(const std::string& bundle, const std::string& prefix)
{
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("no scratch folder in /tmp");
    const std::filesystem::path scratch = pattern;
    std::filesystem::copy(bundle, scratch / "Tarsel3.vst3", std::filesystem::copy_options::recursive);
    return scratch;
}

// The bundle's log.conf: logging on as LogInRelease 1 turns it on (every category at its default
// level), written to file as a whole (no date added to its name).
inline void LogInReleaseTo(const std::filesystem::path& bundle, const std::filesystem::path& file)
{
    std::ofstream(bundle / "Contents/Resources/log.conf")
        << "LogInRelease 1\nExtendedFilename 0\nOutputFile " << file.string() << "\n";
}

// The file's bytes; empty when it cannot be read.
inline std::string FileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace HostTestSupport
