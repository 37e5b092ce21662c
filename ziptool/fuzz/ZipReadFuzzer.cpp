// Feeds arbitrary bytes to the archive reader: it may only answer false or throw CException, and
// whatever it accepts must write out and read back to the same entries.

#include "CException.h"
#include "ZipFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

using Norvane::WrapperLib::ZipFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ZipFile zip;
    try
    {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        if (!ZipFile::Read(zip, in))
            return 0;
    }
    catch (const Norvane::CException&)
    {
        return 0;
    }
    std::ostringstream out;
    ZipFile::Write(out, zip);
    ZipFile back;
    std::istringstream again(out.str());
    if (!ZipFile::Read(back, again) || back.GetEntries() != zip.GetEntries())
        std::abort();
    return 0;
}
