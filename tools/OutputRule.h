#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Norvane::Tools {

// The rule every writer among the tools keeps for the file it writes: it never replaces one of
// its own inputs (a forgotten output name must not cost the user a file), and it replaces an
// existing file only when that file is of the kind it writes (an earlier run's), unless the user
// says --force.
struct OutputRule
{
    // What the writer writes, as the messages name it ("strip", "preset file", "WAV file").
    std::string mKind;
    // Whether an existing regular file is one the writer may replace without being told.
    std::function<bool(const std::filesystem::path&)> mIsOwnKind;
};

struct OutputRequest
{
    std::string mPath;
    // Every file the run reads; the output may be none of them, --force or not.
    std::vector<std::string> mInputs;
    bool mForce = false;
};

// Empty when the writer may write there; otherwise why not and what to do, nothing written yet.
std::string RefuseOutput(const OutputRule& rule, const OutputRequest& request);

// Up to count first bytes of a file; fewer (or none) when it is shorter or cannot be read.
std::string ReadFileStart(const std::filesystem::path& path, std::size_t count);

} // namespace Norvane::Tools
