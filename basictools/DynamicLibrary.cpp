/*
 * Loads a shared library, either directly by path or as the binary inside a bundle folder, and
 * looks functions up in it. LoadLib() records which kind it was, and GetFunction() follows that:
 * failed lookups are reported on standard output for a bundle and kept in mLastError for a plain
 * library. The destructor unloads, so function pointers must not outlive this object.
 */
#include "DynamicLibrary.h"

#include "stlutils/PathUtils.h"
#include "stlutils/PlatformFolders.h"

#include <dlfcn.h>
#include <iostream>

namespace Norvane {

namespace {

std::string BundleBinaryPath(std::string_view bundle)
{
    // Trailing slashes go first, so that the bundle's own name is the last path component when the
    // file name is taken from it.
    while (bundle.size() > 1 && bundle.back() == '/')
        bundle.remove_suffix(1);
    return std::string(bundle) + '/' + std::string(stlutils::Platform::kBundleBinaryFolder) + '/' +
           stlutils::RemoveExtension(stlutils::GetFileName(bundle)) + std::string(stlutils::Platform::kSharedLibraryExtension);
}

} // namespace

DynamicLibrary::~DynamicLibrary()
{
    Close();
}

void DynamicLibrary::Close()
{
    if (mHandle)
    {
        ::dlclose(mHandle);
        // Makes a second Close() harmless, such as the destructor's after a refused bundle entry.
        mHandle = nullptr;
    }
}

bool DynamicLibrary::LoadLib(const char* path, bool bundle)
{
    mBundle = bundle;
    if (bundle)
    {
        mHandle = ::dlopen(BundleBinaryPath(path).c_str(), RTLD_LAZY);
        return mHandle != nullptr;
    }
    mHandle = ::dlopen(path, RTLD_LAZY);
    if (!mHandle)
    {
        const char* error = ::dlerror();
        mLastError = error ? error : "";
    }
    return mHandle != nullptr;
}

void* DynamicLibrary::GetFunction(const char* name, bool callBundleEntry)
{
    if (mBundle)
    {
        if (callBundleEntry && mHandle)
        {
            using BundleEntry = bool (*)(void*);
            auto entry = reinterpret_cast<BundleEntry>(::dlsym(mHandle, "bundleEntry"));
            if (!entry)
            {
                // A missing entry point is only reported; the lookup of the function goes on.
                std::cout << "Bundle Entry not found" << std::endl;
            }
            else if (!entry(mHandle))
            {
                std::cout << "FAILED what happened here ??? " << std::endl;
                // An entry that returns false unloads the library, so later lookups return null
                // until LoadLib() succeeds again.
                Close();
                return nullptr;
            }
        }
        if (!mHandle)
            return nullptr;
        void* function = ::dlsym(mHandle, name);
        if (!function)
            std::cout << "Function not found " << name << "\n" << std::flush;
        return function;
    }

    // A null handle would make the loader search the whole process instead.
    if (!mHandle)
    {
        mLastError = "no library loaded";
        return nullptr;
    }
    ::dlerror();
    // The dlerror() just called cleared any older message, so the text read below belongs to this
    // lookup.
    void* function = ::dlsym(mHandle, name);
    if (!function)
    {
        const char* error = ::dlerror();
        mLastError = error ? error : "";
    }
    return function;
}

} // namespace Norvane
