/*
 * Checks helpers that take paths apart as text, and lookups of user and system folders that depend
 * on environment variables. The tests run through tables of input and expected output. The folder
 * tests hold ScopedEnv objects while they call the lookups, so the lifetime of those objects
 * decides which settings a check sees.
 */
#include "stlutils/PathUtils.h"
#include "stlutils/PlatformFolders.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace stlutils;
using TestSupport::ScopedEnv;

namespace {

struct PathCase
{
    const char* input;
    const char* expected;
};

} // namespace

TEST(PathUtilsTest, GetParentFolder)
{
    const PathCase cases[] = {
        {"a/b/c", "a/b"}, {"a/b/c/", "a/b"}, {"a/b/c///", "a/b"}, {"/usr/lib/x.so", "/usr/lib"},
        {"abc", ""},      {"/abc", ""},      {"/", ""},           {"", ""},
        {"a\\b\\", ""},   {"a/b\\\\", "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetParentFolder(c.input), c.expected) << c.input;
}

TEST(PathUtilsTest, GetFileName)
{
    // A trailing slash is not skipped here, unlike in GetParentFolder: "a/" has an empty file
    // name.
    const PathCase cases[] = {{"a/b.txt", "b.txt"}, {"b.txt", "b.txt"}, {"a/", ""}, {"/x", "x"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(GetFileName(c.input), c.expected) << c.input;
}

TEST(PathUtilsTest, RemoveExtensionAndGetExtension)
{
    struct Case
    {
        const char* path;
        const char* stem;
        const char* extension;
    };
    // Just the last component is searched for a dot, so "a.b/c" has no extension. A leading dot
    // counts too: ".conf" is all extension with an empty stem. The extension includes its dot, so
    // stem plus extension gives the path back.
    const Case cases[] = {
        {"a/b.c.d", "a/b.c", ".d"}, {"a.b/c", "a.b/c", ""}, {"a/.conf", "a/", ".conf"}, {".conf", "", ".conf"},
        {"", "", ""},               {"abc", "abc", ""},     {"a/b.png", "a/b", ".png"}, {"a/b.", "a/b", "."},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(RemoveExtension(c.path), c.stem) << c.path;
        EXPECT_EQ(GetExtension(c.path), c.extension) << c.path;
        // Callers build variant names this way and rely on getting the path plus suffix back.
        EXPECT_EQ(RemoveExtension(c.path) + "_2" + GetExtension(c.path),
                  std::string(c.stem) + "_2" + c.extension);
    }
    EXPECT_EQ(RemoveExtension("dir/log") + "_N" + GetExtension("dir/log"), "dir/log_N");
}

TEST(PathUtilsTest, RemoveLibPrefix)
{
    // The prefix must match in full and in lower case; "lib" alone leaves an empty string.
    const PathCase cases[] = {{"libfoo", "foo"}, {"lib", ""}, {"mylib", "mylib"}, {"li", "li"}, {"Libx", "Libx"}};
    for (const auto& c : cases)
        EXPECT_EQ(RemoveLibPrefix(c.input), c.expected) << c.input;
}

TEST(PathUtilsTest, SpecialFoldersFollowHomeAndSystemRoot)
{
    ScopedEnv home("HOME", "/home/tester");
    ScopedEnv root(Platform::kSystemRootVariable, nullptr);
    // The input is the folder number as text. Numbers 1 and 2 succeed with an empty folder, so
    // callers must tell success by the return value and not by the text.
    const PathCase cases[] = {
        {"0", "/usr/local/Library/"}, {"1", ""},  {"2", ""}, {"3", "/home/tester/Desktop/"}, {"4", "/home/tester/Downloads/"},
        {"5", "/home/tester/"},       {"6", "/"}, {"7", "/home/tester/Documents/"},
    };
    for (const auto& c : cases)
    {
        // A marker value, which shows that success overwrites the output even when the answer is
        // empty.
        std::string folder = "unchanged";
        EXPECT_TRUE(GetSpecialFolder(std::atoi(c.input), folder)) << c.input;
        EXPECT_EQ(folder, c.expected) << c.input;
    }

    // Numbers outside 0 to 7 return false and leave the output as it was.
    for (int bad : {8, -1, 1000})
    {
        std::string folder = "unchanged";
        EXPECT_FALSE(GetSpecialFolder(bad, folder)) << bad;
        EXPECT_EQ(folder, "unchanged");
    }

    std::string folder;
    {
        // Folder 0 follows this variable, and a separator is added at the end.
        ScopedEnv moved(Platform::kSystemRootVariable, "/tmp/sysroot");
        ASSERT_TRUE(GetSpecialFolder(0, folder));
        EXPECT_EQ(folder, "/tmp/sysroot/");
    }
    {
        ScopedEnv noHome("HOME", nullptr);
        ASSERT_TRUE(GetSpecialFolder(3, folder));
        // Without HOME the path starts with a literal tilde.
        EXPECT_EQ(folder, "~/Desktop/");
    }
}

TEST(PathUtilsTest, UserBaseFoldersFollowTheDesktopsVariablesAndIgnoreRelativeOnes)
{
    struct Case
    {
        const char* what;
        const char* home;
        const char* value;
        const char* config;
        const char* data;
    };
    // Each value is given to both XDG variables. An absolute value replaces the whole default,
    // including the ".config" or ".local/share" part; an unset, empty or relative one leaves the
    // default under HOME.
    const Case cases[] = {
        {"unset: under the home", "/home/tester", nullptr, "/home/tester/.config", "/home/tester/.local/share"},
        {"an absolute value", "/home/tester", "/srv/user", "/srv/user", "/srv/user"},
        {"a trailing separator is dropped", "/home/tester", "/srv/user//", "/srv/user", "/srv/user"},
        {"a relative value is ignored", "/home/tester", "srv/user", "/home/tester/.config", "/home/tester/.local/share"},
        {"an empty value is ignored", "/home/tester", "", "/home/tester/.config", "/home/tester/.local/share"},
    };
    for (const Case& c : cases)
    {
        ScopedEnv home("HOME", c.home);
        ScopedEnv config("XDG_CONFIG_HOME", c.value);
        ScopedEnv data("XDG_DATA_HOME", c.value);
        EXPECT_EQ(Platform::UserConfigHomeFolder(), c.config) << c.what;
        EXPECT_EQ(Platform::UserDataHomeFolder(), c.data) << c.what;
    }
    ScopedEnv home("HOME", "/home/tester");
    EXPECT_EQ(Platform::LegacyUserApplicationSupportFolder(), "/home/tester/Library/Application Support");
}
