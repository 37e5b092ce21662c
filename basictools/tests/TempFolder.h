#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace TestSupport {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarsel-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        // Canonical, so that it compares equal to paths the system resolves.
        mPath = std::filesystem::canonical(pattern);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    // The folder as text, with a trailing '/'.
    std::string Slash() const { return mPath.string() + '/'; }

    // Writes a file (creating its folders) and returns its path.
    std::string Write(const std::string& relative, const std::string& content = "") const
    {
        const auto file = mPath / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file.string();
    }
    std::string MakeFolder(const std::string& relative) const
    {
        const auto folder = mPath / relative;
        std::filesystem::create_directories(folder);
        return folder.string();
    }

private:
    std::filesystem::path mPath;
};

// Sets (or, with null, removes) an environment variable for one scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : mName(name)
    {
        if (const char* old = std::getenv(name))
            mOld = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (mOld)
            ::setenv(mName.c_str(), mOld->c_str(), 1);
        else
            ::unsetenv(mName.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string mName;
    std::optional<std::string> mOld;
};

// Runs with another working folder for one scope.
class ScopedWorkingFolder
{
public:
    explicit ScopedWorkingFolder(const std::filesystem::path& folder) : mOld(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~ScopedWorkingFolder() { std::filesystem::current_path(mOld); }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    std::filesystem::path mOld;
};

// Captures std::cout or std::cerr for one scope.
class StreamCapture
{
public:
    explicit StreamCapture(std::ostream& stream) : mStream(stream), mPrevious(stream.rdbuf(mBuffer.rdbuf())) {}
    ~StreamCapture() { mStream.rdbuf(mPrevious); }
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;
    std::string Text() const { return mBuffer.str(); }
    // The text so far, leaving the capture empty for the next check.
    std::string Take()
    {
        std::string text = mBuffer.str();
        mBuffer.str({});
        return text;
    }

private:
    std::ostream& mStream;
    std::ostringstream mBuffer;
    std::streambuf* mPrevious;
};

} // namespace TestSupport
