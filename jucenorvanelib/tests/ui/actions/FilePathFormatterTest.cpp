/*
 * Checks how a path is split into four texts, each sent on its own signal, and what is sent for an
 * empty or missing path. The path arrives either through a slot or from a data parameter, and both
 * ways end in the same four signals. Real files in a temporary folder are needed, because by
 * default the formatter looks at whether the path exists.
 */
#include "Actions/FilePathFormatter.h"

#include "ActionTestSupport.h"
#include "TempFolder.h"

namespace {

using Norvane::JuceNorvaneLib::Actions::FilePathFormatter;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;
using Strings = std::vector<std::string>;

class FilePathFormatterTest : public ActionTest::ActionFixture
{
protected:
    std::unique_ptr<FilePathFormatter> Make(const std::string& attributes)
    {
        auto formatter =
            FilePathFormatter::Create(Parse("<file-path-formatter " + attributes + "/>"), "paths", mShared);
        for (const char* name : {"FilePath", "FileNameWithExt", "FileName", "ParentFolderName"})
            mRecorder.Listen<const std::string&>(*formatter, name);
        return formatter;
    }

    // Lists the lines in the order the formatter emits them; the comparison is on the whole
    // sequence, so a change of that order fails too.
    static Strings Texts(const std::string& path, const std::string& withExt, const std::string& name,
                         const std::string& parent)
    {
        return {"FilePath " + path, "FileNameWithExt " + withExt, "FileName " + name, "ParentFolderName " + parent};
    }

    TestSupport::TempFolder mFolder;
    ActionTest::Recorder mRecorder;
};

TEST_F(FilePathFormatterTest, PathsAreSplitIntoTheirParts)
{
    // The temporary folder may lie behind a symbolic link. Resolving it first keeps the expected
    // texts equal to the paths emitted.
    const std::string folder = std::filesystem::canonical(mFolder.Path()).string();
    mFolder.Write("B/song.wav", "x");
    mFolder.Write("B/.hidden", "x");
    mFolder.Write("B/a.tar.gz", "x");
    const std::string missing = folder + "/B/gone.wav";
    struct Case
    {
        std::string attributes;
        std::string text;
        Strings emitted;
    };
    const std::string fallbacks = R"(empty-path-file-name="none" empty-path-parent-folder-name="nowhere")";
    // The name ends at the last dot: a.tar.gz gives a.tar, and .hidden gives an empty name. A
    // missing file counts as an empty path and takes the fallback texts, unless the existence
    // check is turned off. FilePath itself has no fallback and stays empty.
    for (const Case& c : std::vector<Case>{
             {"", folder + "/B/./song.wav", Texts(folder + "/B/song.wav", "song.wav", "song", "B")},
             {"", folder + "/B/.hidden", Texts(folder + "/B/.hidden", ".hidden", "", "B")},
             {"", folder + "/B/a.tar.gz", Texts(folder + "/B/a.tar.gz", "a.tar.gz", "a.tar", "B")},
             {fallbacks, missing, Texts("", "none", "none", "nowhere")},
             {fallbacks + R"( check-if-path-exists="0")", missing, Texts(missing, "gone.wav", "gone", "B")},
             {fallbacks, "", Texts("", "none", "none", "nowhere")},
         })
    {
        const auto formatter = Make(c.attributes);
        Call<const std::string&>(*formatter, "FormatFilePath", c.text);
        EXPECT_EQ(mRecorder.Take(), c.emitted) << c.attributes << " " << c.text;
    }
}

TEST_F(FilePathFormatterTest, ABoundDataParameterIsFormattedWhenLoadedAndOnEachChange)
{
    mFolder.Write("B/song.wav", "x");
    const std::string folder = std::filesystem::canonical(mFolder.Path()).string();
    AddParam(5, "Path", 0.0f);
    mStore.mParams[5].mDataSize = 512;
    const std::string path = folder + "/B/song.wav";
    mStore.mParams[5].mData.assign(path.begin(), path.end());
    // The data block has a fixed size of 512 bytes; the zeros after the path mark its end. A path
    // longer than that would be cut here.
    mStore.mParams[5].mData.resize(512, 0);
    const auto formatter = Make(R"(param="Path")");
    // Once bound to a parameter, the formatter takes its path from there alone and offers no slot.
    EXPECT_FALSE(formatter->IsSlotRegistered("FormatFilePath"));
    formatter->onAllGUILoaded();
    EXPECT_EQ(mRecorder.Take(), Texts(path, "song.wav", "song", "B"));
    mStore.mParams[5].mData.assign(512, 0);
    // Writing to mData directly tells no listener, so the change has to be announced.
    mStore.Announce(5);
    EXPECT_EQ(mRecorder.Take(), Texts("", "", "", ""));

    AddParam(6, "Level", 0.0f);
    EXPECT_EQ(ErrorOf([&] { Make(R"(param="Level")"); }), "[FilePathFormatter] Parameter Level is not a data.");
}

} // namespace
