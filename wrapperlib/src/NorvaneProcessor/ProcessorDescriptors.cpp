/*
 * Keeps the list of engine processor instances and answers lookups by library path, instance name
 * or main flag. AddDescriptor appends entries and the Find methods scan them from the front, so
 * the order of adding decides which of several matches wins. MakeProcessorLibraryPath stands apart
 * from the list and only joins strings.
 */
#include "NorvaneProcessor/ProcessorDescriptors.h"

#include "CLog.h"

namespace Norvane::WrapperLib {

namespace {
// The one place where the engine library's extension is chosen for this platform.
constexpr std::string_view kSharedLibraryExtension = ".so";
} // namespace

bool ProcessorDescriptors::AddDescriptor(const std::string& libraryPath, const std::string& instanceName, bool isMain)
{
    if (libraryPath.empty() || instanceName.empty())
    {
        CSingleton<CLog>::GetInstance().Log("description", CLog::Error, "empty id or type of descriptor");
        return false;
    }
    // Growing the vector may move its entries, so a reference or pointer got from a Find method
    // earlier must not be used after this call.
    ProcessorDescriptor& added = mDescriptors.emplace_back();
    added.mLibraryPath = libraryPath;
    added.mProcessorInstanceName = instanceName;
    // Taken after the append, so the first descriptor gets 0 and the second gets 1.
    added.mProcessorId = static_cast<std::int32_t>(mDescriptors.size() - 1);
    added.mIsMain = isMain;
    return true;
}

const ProcessorDescriptor& ProcessorDescriptors::FindByFullName(std::string_view name) const
{
    if (!mDescriptors.empty())
    {
        if (name.empty())
            return mDescriptors.front();
        // A part of the path is enough: "Synth" matches "/x/libSynth2.so" if that entry stands
        // before "/x/libSynth.so".
        for (const ProcessorDescriptor& descriptor : mDescriptors)
            if (descriptor.mLibraryPath.find(name) != std::string::npos)
                return descriptor;
    }
    CSingleton<CLog>::GetInstance().Log("description", CLog::Error,
                                        "The processor fullname has not been found in any libpath xml tags for ",
                                        name);
    return mDefaultDescriptor;
}

const ProcessorDescriptor* ProcessorDescriptors::FindByInstanceName(std::string_view instanceName) const
{
    for (const ProcessorDescriptor& descriptor : mDescriptors)
        if (descriptor.mProcessorInstanceName == instanceName)
            return &descriptor;
    return nullptr;
}

const ProcessorDescriptor* ProcessorDescriptors::FindMain() const
{
    for (const ProcessorDescriptor& descriptor : mDescriptors)
        if (descriptor.mIsMain)
            return &descriptor;
    return nullptr;
}

std::string MakeProcessorLibraryPath(std::string_view folder, std::string_view libraryName)
{
    // Folder "/opt/engine" and name "Foo" give "/opt/engine/libFoo.so".
    std::string path(folder);
    path += "/lib";
    path += libraryName;
    path += kSharedLibraryExtension;
    return path;
}

} // namespace Norvane::WrapperLib
