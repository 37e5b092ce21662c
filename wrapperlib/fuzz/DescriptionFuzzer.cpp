// Feeds arbitrary bytes to the processor description reader as a description file. Whatever the
// bytes, reading must end with a status: never a crash, a hang, an exception or unbounded memory.

#include "NorvaneProcessor/ContentLoader.h"
#include "NorvaneProcessor/ProcessorDescriptors.h"
#include "Params/InstrumentParamDescArray.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// One scratch folder per fuzzing process; includes of the input resolve next to it.
const std::string& DescriptionPath()
{
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarsel-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern + "/description.xml";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Norvane::WrapperLib;
    {
        std::ofstream file(DescriptionPath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Every input starts from empty registries, as a fresh process would.
    CSingleton<InstrumentParamDescArray>::DestroyInstance();
    CSingleton<ProcessorDescriptors>::DestroyInstance();
    ContentLoader loader(2, true, {});
    loader.SetFilePath(DescriptionPath());
    const auto status = loader.ReadContent({});
    if (status != Norvane::MultiThreadLoader::Loaded && status != Norvane::MultiThreadLoader::Failed)
        std::abort();
    return 0;
}
