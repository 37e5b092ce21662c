#pragma once

#include <string>

namespace Norvane {

// One shared library or bundle opened at run time. A bundle is a folder whose binary lies at
// <bundle>/Contents/x86_64-linux/<bundle name without extension>.so. Each object loads once
// and closes what it opened when destroyed.
class DynamicLibrary
{
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // True when a handle was obtained. A failed shared-library open leaves the loader's
    // message in GetLastError(); a failed bundle open keeps no message.
    bool LoadLib(const char* path, bool bundle);

    // The exported function, or null. For a bundle, callBundleEntry first calls its
    // "bundleEntry"; when that refuses, the bundle is released and every lookup gives null.
    void* GetFunction(const char* name, bool callBundleEntry);

    const std::string& GetLastError() const { return mLastError; }

private:
    void Close();

    void* mHandle = nullptr;
    bool mBundle = true;
    std::string mLastError;
};

} // namespace Norvane
