/*
 * Checks an MD5 taken from a stream against known digests, then the comparison of a file on disk
 * with a stream of stated size, including the errors for a missing path and for a directory.
 */
#include "DeclarativeUI/Builder/FileDigest.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;

TEST(FileDigestTest, DigestsOfKnownTextsAndLongStreams)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        // Many read blocks and a partial last one.
        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    };
    for (const auto& [text, digest] : cases)
    {
        std::istringstream in(text);
        EXPECT_EQ(StreamMD5(in), digest) << text.size();
    }
}

TEST(FileDigestTest, SameFileComparesSizeThenContent)
{
    const juce::TemporaryFile temporary(".bin");
    const juce::File file = temporary.getFile();
    ASSERT_TRUE(file.replaceWithText("payload"));
    const std::string path = file.getFullPathName().toStdString();

    // The file holds the seven bytes of "payload". "payloax" has the same size and another last
    // letter, so only its content tells it apart, while "payload!" already differs in size.
    const struct
    {
        std::string stream;
        std::uint64_t size;
        bool same;
    } cases[] = {{"payload", 7, true}, {"payloax", 7, false}, {"payload!", 8, false}};
    for (const auto& c : cases)
    {
        std::istringstream in(c.stream);
        EXPECT_EQ(IsSameFile(path, in, c.size), c.same) << c.stream;
    }
    // Serves both calls below: a path with no file and a directory must each throw, not answer
    // false.
    std::istringstream in("x");
    EXPECT_THROW(IsSameFile(path + ".missing", in, 1), std::filesystem::filesystem_error);
    EXPECT_THROW(IsSameFile(file.getParentDirectory().getFullPathName().toStdString(), in, 1),
                 std::filesystem::filesystem_error);
}

} // namespace
