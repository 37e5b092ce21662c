#pragma once

#include <cstdint>
#include <string>

namespace Norvane {

// Base of the loaders whose parsed results live in process-wide tables: several plug-in
// instances, possibly created on several threads at once, must parse each file only once.
class MultiThreadLoader
{
public:
    using LoadStatus = std::int32_t;
    static constexpr LoadStatus NotLoaded = 0;
    static constexpr LoadStatus Loaded = 1;
    static constexpr LoadStatus Failed = 2;

    MultiThreadLoader() = default;
    virtual ~MultiThreadLoader() = default;

    // Parses the path the first time it is asked for (concurrent askers wait for that parse)
    // and answers every later call with the stored outcome. A parser that returns NotLoaded
    // lets the next caller try again. Exceptions of the parser are logged, never passed on.
    LoadStatus LoadOnce(const std::string& path, const std::string& argument);

    // The outcome for the path without loading it; waits for a parse in progress.
    static LoadStatus GetLoadStatus(const std::string& path);

protected:
    // Parses the file named by mPath into the subclass's tables: Loaded or Failed.
    // Runs holding the path's lock, so it must not call LoadOnce or GetLoadStatus.
    virtual LoadStatus ReadContent(const std::string& argument) = 0;

    // The path whose parse this object runs or ran last.
    std::string mPath;
};

} // namespace Norvane
