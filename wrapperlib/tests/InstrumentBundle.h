#pragma once

// The built instrument laid out as in its bundle, in a temporary folder: resources in
// Contents/Resources (with the art the build draws, where the program defines
// TARSEL_SHIPPED_ART_FOLDER), the engine in Contents, where the description's library path ".." finds it.

#include "NorvaneProcessor/ProcessorDescriptors.h"
#include "Params/InstrumentParamDescArray.h"
#include "TempFolder.h"

#include "CSingleton.h"

#include <filesystem>
#include <string>

namespace TestSupport {

class InstrumentBundle
{
public:
    InstrumentBundle(const std::string& resourcesFolder, const std::string& engineLibrary)
    {
        const std::string contents = mFolder.MakeFolder("Tarsel3.vst3/Contents");
        std::filesystem::copy(resourcesFolder, contents + "/Resources", std::filesystem::copy_options::recursive);
#ifdef TARSEL_SHIPPED_ART_FOLDER
        // The art the build draws (the knobs' image strips) lies beside the resources in a bundle.
        std::filesystem::copy(TARSEL_SHIPPED_ART_FOLDER, contents + "/Resources", std::filesystem::copy_options::recursive);
#endif
        std::filesystem::copy_file(engineLibrary, contents + "/libtarselProcessor.so");
        mResources = contents + "/Resources";
        mModule = contents + "/x86_64-linux/Tarsel3.so";
    }

    // The scratch folder that holds the bundle, free for other files of a test.
    const std::filesystem::path& Path() const { return mFolder.Path(); }
    const std::string& ResourcesFolder() const { return mResources; }
    // Where the bundle's module would be: the plug-in object finds its files from this path.
    const std::string& ModulePath() const { return mModule; }

    // The process-wide descriptions read from this bundle name its engine path: they go with it, so
    // that the next bundle of the process is read afresh. No instance may be alive by then.
    ~InstrumentBundle() { ForgetDescriptions(); }
    InstrumentBundle(const InstrumentBundle&) = delete;
    InstrumentBundle& operator=(const InstrumentBundle&) = delete;

    static void ForgetDescriptions()
    {
        CSingleton<Norvane::WrapperLib::InstrumentParamDescArray>::DestroyInstance();
        CSingleton<Norvane::WrapperLib::ProcessorDescriptors>::DestroyInstance();
    }

private:
    TempFolder mFolder;
    std::string mResources;
    std::string mModule;
};

} // namespace TestSupport
