/*
 * Loads real libraries through DynamicLibrary, both plain shared objects and bundle folders, and
 * checks lookups, error messages and printed text; the last tests cover the module path functions.
 * The flag given to LoadLib says whether the path is a bundle, while the one given to GetFunction
 * asks for the bundle's entry to be run first. The bundle tests build the folder layout in a
 * TempFolder and link a binary into it.
 */
#include "DynamicLibrary.h"
#include "ModulePath.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <dlfcn.h>
#include <unistd.h>

using Norvane::DynamicLibrary;
using TestSupport::StreamCapture;
using TestSupport::TempFolder;

namespace {

using UnaryMath = double (*)(double);

constexpr const char* kSystemLibrary = "libm.so.6";

// Where the system keeps the library, so that a bundle can point at it.
std::string SystemLibraryPath()
{
    // Loading by bare name lets the system search for the file; dladdr on the address of cos then
    // tells which file that was.
    void* handle = ::dlopen(kSystemLibrary, RTLD_LAZY);
    Dl_info info{};
    ::dladdr(::dlsym(handle, "cos"), &info);
    // Copied before dlclose, after which dli_fname may point to memory that is gone. The path is
    // empty if dladdr found nothing.
    std::string path = info.dli_fname ? info.dli_fname : "";
    ::dlclose(handle);
    return path;
}

} // namespace

TEST(DynamicLibraryTest, LoadsSharedLibraryAndLooksUpFunctions)
{
    DynamicLibrary library;
    ASSERT_TRUE(library.LoadLib(kSystemLibrary, false)) << library.GetLastError();
    EXPECT_TRUE(library.GetLastError().empty());

    auto cosine = reinterpret_cast<UnaryMath>(library.GetFunction("cos", false));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);

    // A failed lookup gives null and leaves the missing name in GetLastError, while the library
    // stays loaded.
    EXPECT_EQ(library.GetFunction("GetPreProcessorFactory", false), nullptr);
    EXPECT_NE(library.GetLastError().find("GetPreProcessorFactory"), std::string::npos) << library.GetLastError();
}

TEST(DynamicLibraryTest, MissingLibraryKeepsLoaderMessageOnlyForSharedLibraries)
{
    TempFolder folder;
    const std::string missing = (folder.Path() / "libnothing.so").string();

    DynamicLibrary shared;
    EXPECT_FALSE(shared.LoadLib(missing.c_str(), false));
    EXPECT_NE(shared.GetLastError().find(missing), std::string::npos) << shared.GetLastError();
    // Nothing open: no lookup may fall through to the symbols of the whole process.
    EXPECT_EQ(shared.GetFunction("malloc", false), nullptr);

    DynamicLibrary bundle;
    EXPECT_FALSE(bundle.LoadLib((folder.Path() / "Nothing.bundle").c_str(), true));
    EXPECT_TRUE(bundle.GetLastError().empty());
    EXPECT_EQ(bundle.GetFunction("cos", true), nullptr);

    DynamicLibrary neverLoaded; // destroyed without anything to close
}

TEST(DynamicLibraryTest, BundleBinaryIsFoundInsideTheBundle)
{
    const std::string system = SystemLibraryPath();
    ASSERT_FALSE(system.empty());
    TempFolder folder;
    const std::string bundle = folder.MakeFolder("Mathy.bundle");
    folder.MakeFolder("Mathy.bundle/Contents/x86_64-linux");
    // The binary sits in the architecture folder under Contents and carries the bundle's name
    // without its extension.
    std::filesystem::create_symlink(system, folder.Path() / "Mathy.bundle/Contents/x86_64-linux/Mathy.so");

    DynamicLibrary library;
    // The slash at the end must not disturb the derived name, which is still Mathy.so.
    ASSERT_TRUE(library.LoadLib((bundle + "/").c_str(), true));

    StreamCapture out(std::cout);
    auto cosine = reinterpret_cast<UnaryMath>(library.GetFunction("cos", true));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(library.GetFunction("nothing_here", false), nullptr);
    // The first line comes from the lookup with true: the library has no bundle entry, which is
    // announced but does not keep cos from being found. For a bundle, a failed lookup is printed
    // and GetLastError stays empty, whereas a plain library keeps its message there.
    EXPECT_EQ(out.Text(), "Bundle Entry not found\nFunction not found nothing_here\n");
    EXPECT_TRUE(library.GetLastError().empty());
}

TEST(DynamicLibraryTest, ABundleWhoseEntryRefusesItIsReleasedAndYieldsNothing)
{
    TempFolder folder;
    const std::string bundle = folder.MakeFolder("Refusing.bundle");
    folder.MakeFolder("Refusing.bundle/Contents/x86_64-linux");
    // The build has to define this macro as the path of a library with an Answer function that
    // returns 42 and an entry that refuses.
    std::filesystem::create_symlink(TARSEL_TEST_REFUSING_BUNDLE,
                                    folder.Path() / "Refusing.bundle/Contents/x86_64-linux/Refusing.so");

    DynamicLibrary library;
    ASSERT_TRUE(library.LoadLib(bundle.c_str(), true));
    using Answer = int (*)();
    {
        // Without the entry the bundle's functions are there.
        StreamCapture out(std::cout);
        // The pointer is used only within this block; once the library is released below, it would
        // lead into unloaded code.
        auto answer = reinterpret_cast<Answer>(library.GetFunction("Answer", false));
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer(), 42);
        EXPECT_EQ(out.Text(), "");
    }
    StreamCapture out(std::cout);
    EXPECT_EQ(library.GetFunction("Answer", true), nullptr);
    EXPECT_EQ(out.Text(), "FAILED what happened here ??? \n");
    // Released: no later lookup finds anything, and nothing more is said.
    EXPECT_EQ(library.GetFunction("Answer", false), nullptr);
    EXPECT_EQ(library.GetFunction("Answer", true), nullptr);
    // Text() does not clear the capture, so the unchanged text shows that the two lookups after
    // the refusal printed nothing.
    EXPECT_EQ(out.Text(), "FAILED what happened here ??? \n");
}

TEST(ModulePathTest, PathsOfThisProgram)
{
    char resolved[PATH_MAX];
    // This link leads to the running program, and realpath gives its absolute name without links.
    ASSERT_NE(::realpath("/proc/self/exe", resolved), nullptr);
    // The library is linked statically into the test program, so the module is the program.
    EXPECT_EQ(Norvane::GetDyLibFullPath(), resolved);
    EXPECT_EQ(Norvane::GetHostFullPath(), resolved);
}

TEST(ModulePathTest, ImageNamesBecomeAbsoluteWithoutDotSegments)
{
    using Norvane::Detail::ModulePathFromImageName;
    // Dot segments are removed from the name itself, so these files need not exist.
    EXPECT_EQ(ModulePathFromImageName("/opt/./x/./lib.so"), "/opt/x/lib.so");
    EXPECT_EQ(ModulePathFromImageName("/opt/x/lib.so"), "/opt/x/lib.so");

    TempFolder folder;
    const std::string file = folder.Write("sub/libplug.so");
    // A relative name is resolved against the working folder, so that has to be the temporary one.
    // Declared after folder, it goes out of scope first.
    TestSupport::ScopedWorkingFolder inside(folder.Path());
    EXPECT_EQ(ModulePathFromImageName("./sub/../sub/libplug.so"), file);
    // A name that cannot be resolved stays relative.
    EXPECT_EQ(ModulePathFromImageName("gone/./libplug.so"), "gone/libplug.so");
}
