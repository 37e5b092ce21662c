#include "OutputRule.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace Norvane::Tools {

namespace {

namespace fs = std::filesystem;

// The input the output would land on, compared as the system resolves both (links, "./", a second
// name of the same file); empty when there is none.
std::string ClashingInput(const fs::path& output, const std::vector<std::string>& inputs)
{
    for (const std::string& input : inputs)
    {
        std::error_code error;
        if (!input.empty() && fs::equivalent(output, input, error) && !error)
            return input;
    }
    return {};
}

} // namespace

std::string RefuseOutput(const OutputRule& rule, const OutputRequest& request)
{
    const fs::path output(request.mPath);
    std::error_code error;
    const fs::file_status status = fs::status(output, error);
    // A link to nothing would be written through to wherever it points, a place the user never named.
    if (!fs::exists(status) && fs::is_symlink(fs::symlink_status(output, error)))
        return request.mPath + " is a link to " + fs::read_symlink(output, error).string() +
               ", which does not exist: nothing was written. Give another name, or the place the link names.";
    if (!fs::exists(status))
        return {};
    if (const std::string input = ClashingInput(output, request.mInputs); !input.empty())
        return request.mPath + " is also read by this run (" + input + "): a writer never replaces its own input. " +
               "Nothing was written; name the " + rule.mKind + " to write first.";
    if (fs::is_directory(status))
        return request.mPath + " is a folder: name the " + rule.mKind + " to write inside it. Nothing was written.";
    if (!fs::is_regular_file(status))
        return request.mPath + " is not a regular file: nothing was written. Give another name.";
    if (request.mForce || (rule.mIsOwnKind && rule.mIsOwnKind(output)))
        return {};
    return request.mPath + " exists and is not a " + rule.mKind +
           ": nothing was written. Give another name, or --force to replace it.";
}

std::string ReadFileStart(const fs::path& path, std::size_t count)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes(count, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(file ? count : static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return bytes;
}

} // namespace Norvane::Tools
