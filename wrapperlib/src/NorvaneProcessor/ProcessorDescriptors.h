#pragma once

#include "CSingleton.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::WrapperLib {

// One engine processor instance of the instrument: the library that implements it and the name
// parameters use to reach it.
struct ProcessorDescriptor
{
    std::string mLibraryPath;
    std::string mProcessorInstanceName;
    // Equal to the descriptor's position in the process-wide list.
    std::int32_t mProcessorId = -1;
    bool mIsMain = false;
};

// The processor instances of the process, in the order the description declared them. Filled while
// the plug-in's own description is read, before other threads look at it; entries are never removed.
class ProcessorDescriptors : public CSingleton<ProcessorDescriptors>
{
public:
    ProcessorDescriptors() = default;
    ~ProcessorDescriptors() override = default;

    // Refuses (logs, false) an empty path or name; duplicates are the reader's to refuse.
    bool AddDescriptor(const std::string& libraryPath, const std::string& instanceName, bool isMain);

    // The first descriptor whose library path contains the name; the first descriptor for an empty
    // name; the default descriptor (logged) when nothing matches.
    const ProcessorDescriptor& FindByFullName(std::string_view name) const;
    // Whole-name match on the instance name; null when none has it.
    const ProcessorDescriptor* FindByInstanceName(std::string_view instanceName) const;
    // The first descriptor marked main; null when none is.
    const ProcessorDescriptor* FindMain() const;

    const std::vector<ProcessorDescriptor>& GetDescriptors() const { return mDescriptors; }
    const ProcessorDescriptor& GetDefaultDescriptor() const { return mDefaultDescriptor; }

private:
    std::vector<ProcessorDescriptor> mDescriptors;
    ProcessorDescriptor mDefaultDescriptor;
};

// The platform's form of an engine library path: folder, "/", "lib", name and the shared-library
// extension. The folder is used as written, so a trailing "/" doubles the separator.
std::string MakeProcessorLibraryPath(std::string_view folder, std::string_view libraryName);

} // namespace Norvane::WrapperLib
