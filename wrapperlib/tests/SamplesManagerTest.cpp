/*
 * Drives a real SamplesManager, built from small XML nodes, against sample folders on disk and a
 * test controller that holds the parameter values. Two parameters are tied together: one stores
 * the serialised sample, the other the readable path of its file. An edit of the first is
 * resolved, checked as audio, reported to listeners and mirrored into the second; an edit of the
 * second is turned back into a stored sample relative to a registered folder. The fixture must set
 * the environment, the context and any user folder before the manager is made, because creation
 * reads them.
 */
#include "ActionsTestSupport.h"
#include "LogTestSupport.h"
#include "TempFolder.h"

#include "Preset/InstrumentTable.h"
#include "actions/ActionsBuildContext.h"
#include "actions/SamplesManager.h"
#include "xml_tools.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace Norvane::WrapperLib;
using Norvane::JuceNorvaneLib::ISamplesManager;
using Norvane::JuceNorvaneLib::SampleError;
using TestSupport::DataValue;
using TestSupport::TempFolder;
using TestSupport::TestActionsController;

// The ids the test controller gives to the names Sample1 and SamplePath1, which the XML nodes
// refer to.
constexpr ParamId kSample = 10;
constexpr ParamId kPath = 11;
constexpr InstrumentId kSampler = 15;

// Keeps the reports in order of arrival, so a test can check both what was told and how many
// times.
struct RecordingListener : ISamplesManager::IListener
{
    struct Loaded
    {
        std::uint32_t id;
        SampleError code;
        std::string path;
    };
    void OnSampleLoaded(std::uint32_t id, SampleError code, const std::string& path) override
    {
        loaded.push_back({id, code, path});
    }
    void OnSamplesManagerDeleted(ISamplesManager*) override { ++deleted; }
    void OnSamplesManagerReplaced(ISamplesManager*, ISamplesManager*) override {}
    std::vector<Loaded> loaded;
    int deleted = 0;
};

class SamplesManagerTest : public ::testing::Test
{
protected:
    // Builds the world the manager is created in. mUserRoot can use mSystem here because members
    // are initialised in declaration order and mSystem comes first.
    SamplesManagerTest() : mUserRoot(mSystem.MakeFolder("user"))
    {
        // The factory samples live under the program-data folder, moved into the test's folder.
        ::setenv("NORVANE_SYSTEM_ROOT", mSystem.Slash().c_str(), 1);
            mController.mNames = {{"Sample1", kSample}, {"SamplePath1", kPath}};
        mContext.mController = &mController;
        mContext.mParamNameToId = mController.GetFunParamNameToId(0);
        mContext.mInstrumentId = kSampler;
        mInstrumentName = Norvane::JuceNorvaneLib::GetInstrumentName(kSampler, true);
        // Same layout as the manager derives by itself: the root, then Norvane/Samples, then the
        // instrument's name. The tests compare against this path, so the two must agree.
        mFactory = mSystem.MakeFolder("Norvane/Samples/" + mInstrumentName);
    }

    // Creates a manager from the root element of the node and connects it to both parameters. The
    // default node lists .AIF in capitals on purpose of the good.aif row further down, which has
    // to match regardless of case.
    std::unique_ptr<SamplesManager> Make(const std::string& node = R"(<samplesmanager>
            <sample param="Sample1" path_param="SamplePath1"/>
            <extension value=".wav"/><extension value=".AIF"/></samplesmanager>)")
    {
        // Kept in a member because the parser modifies the text in place and its nodes point into
        // it.
        mText = node;
        mDocument.parse<0>(mText.data());
        auto manager = std::make_unique<SamplesManager>(mController.TakeNextActionId(), *mDocument.first_node(),
                                                        mContext);
        // The manager is registered for both parameters here, so that an edit of either one
        // reaches it.
        mController.AddParamListener(kSample, *manager);
        mController.AddParamListener(kPath, *manager);
        return manager;
    }

    // Returns the text of the refusal, or an empty string when creation succeeds. Callers expect
    // find to give 0, that is, a message starting with the text; an empty string gives npos, so a
    // refusal that does not happen fails the test.
    std::string Error(const std::string& node)
    {
        try
        {
            Make(node);
        }
        catch (const std::exception& error)
        {
            return error.what();
        }
        return {};
    }

    TempFolder mSystem;
    TestSupport::ScopedEnv mRoot{"NORVANE_SYSTEM_ROOT", nullptr};
    std::string mUserRoot;
    TestActionsController mController;
    ActionsBuildContext mContext;
    std::string mInstrumentName;
    std::string mFactory;
    std::string mText;
    rapidxml::xml_document<> mDocument;
    TestSupport::AudioFileWriter mWriter;
};

TEST_F(SamplesManagerTest, CreationRefusals)
{
    EXPECT_EQ(Error(R"(<samplesmanager><sample param="Sample1"/></samplesmanager>)").find(
                  "samplesmanager/sample: Attribute (path_param) required not defined"),
              0u);
    EXPECT_EQ(Error(R"(<samplesmanager><sample param="Nope" path_param="SamplePath1"/></samplesmanager>)")
                  .find("samplesmanager/sample: Attribute (param) names an unknown parameter: Nope"),
              0u);
    // An extension has to carry its dot: "wav" is refused where ".wav" is accepted.
    EXPECT_EQ(Error(R"(<samplesmanager><extension value="wav"/></samplesmanager>)")
                  .find("samplesmanager/extension: Attribute (value) must be an extension with its dot: wav"),
              0u);

    // From here the node is a valid empty one, so the refusals come from the context alone.
    mContext.mInstrumentId = Norvane::JuceNorvaneLib::ThisInstrumentId;
    EXPECT_EQ(Error("<samplesmanager/>").find(
                  "[SamplesManager] You need to add the current instrumentId to JuceNorvaneLib::UsesSamples"),
              0u);
    // The instrument id is put back first, otherwise its refusal could hide the one about presets.
    mContext.mInstrumentId = kSampler;
    mController.mHasPresets = false;
    EXPECT_EQ(Error("<samplesmanager/>").find("[SamplesManager] Preset Manager not initialized"), 0u);
    // mHasPresets is still false, so this message also shows that the controller is checked before
    // the presets.
    mContext.mController = nullptr;
    EXPECT_EQ(Error("<samplesmanager/>").find("[SamplesManager] Controller not initialized"), 0u);
}

TEST_F(SamplesManagerTest, FactoryAndUserFoldersAreRegisteredAtCreation)
{
    // Set before Make, since the user folder is registered during creation.
    mController.mUserSamplesFolder = mUserRoot;
    const auto manager = Make("<samplesmanager/>");
    EXPECT_EQ(manager->GetFactorySamplesFolder(), mFactory);
    // No extension element was given, so .wav is the default.
    EXPECT_EQ(manager->GetSampleExtensions(), std::vector<std::string>{".wav"});
    // The factory folder takes slot 0 and the user folder slot 1.
    EXPECT_EQ(manager->GetUserFolderIndex(), 1);

    std::int32_t index = -1;
    // A folder that is already registered gives back its slot instead of taking a new one, and a
    // trailing slash makes no difference.
    EXPECT_TRUE(manager->AddSamplesFolder(mFactory + "/", index));
    EXPECT_EQ(index, 0);
    // Slots 0 and 1 are taken, so these 14 folders fill slots 2 to 15, the last of the 16.
    for (int i = 2; i < 16; ++i)
    {
        EXPECT_TRUE(manager->AddSamplesFolder(mSystem.Slash() + "more" + std::to_string(i), index));
        EXPECT_EQ(index, i);
    }
    // With the table full the call fails and sets the index to -1, so the earlier value 15 does
    // not linger.
    EXPECT_FALSE(manager->AddSamplesFolder(mSystem.Slash() + "seventeenth", index));
    EXPECT_EQ(index, -1);
    // An empty path frees a slot. Slot 5 is then the only free one, and the folder refused above
    // goes there while the others keep their indices, which stored samples rely on.
    EXPECT_TRUE(manager->SetSamplesFolder(5, ""));
    EXPECT_TRUE(manager->AddSamplesFolder(mSystem.Slash() + "seventeenth", index));
    EXPECT_EQ(index, 5);
    EXPECT_FALSE(manager->AddSamplesFolder("/" + std::string(258, 'x'), index));
    // Valid slots are 0 to 15, so 16 and -1 fall just outside on either side.
    EXPECT_FALSE(manager->SetSamplesFolder(16, "/a"));
    EXPECT_FALSE(manager->SetSamplesFolder(-1, "/a"));
    // Slot 3 is in range, so it is the length of 1 + 260 = 261 characters that is refused.
    EXPECT_FALSE(manager->SetSamplesFolder(3, "/" + std::string(260, 'x')));
}

// Resolution is checked without any parameter edit: the result code and the full path are read
// straight from the manager.
TEST_F(SamplesManagerTest, ResolvingAgainstTheFolders)
{
    const auto manager = Make();
    const std::string kick = mSystem.Write("Norvane/Samples/" + mInstrumentName + "/drums/kick.wav", "x");
    mSystem.Write("Norvane/Samples/" + mInstrumentName + "/notes.txt", "x");
    const std::string outside = mSystem.Write("elsewhere/loop.wav", "x");
    const std::string plainFile = mSystem.Write("plain", "x");
    struct Row
    {
        ISamplesManager::AudioSample sample;
        SampleError code;
        std::string fullPath;
    };
    // A sample is written as path, tag, folder index. Index 7 has no folder registered and falls
    // back to the factory folder; -1 takes the path as absolute. The full path is filled in for
    // failures too, so a caller can name the file. notes.txt exists but is refused for its
    // extension.
    const Row rows[] = {
        {{}, SampleError::EmptySample, ""},
        {{"drums/kick.wav", 0, 0}, SampleError::Success, kick},
        {{"drums/kick.wav", 0, 7}, SampleError::Success, kick},
        {{outside, 0, -1}, SampleError::Success, outside},
        {{"drums/snare.wav", 0, 0}, SampleError::FileNotFound, mFactory + "/drums/snare.wav"},
        {{"notes.txt", 0, 0}, SampleError::InvalidFilenameFormat, mFactory + "/notes.txt"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.sample.Path()));
        std::string fullPath;
        EXPECT_EQ(manager->ResolveSamplePath(row.sample, fullPath), row.code);
        EXPECT_EQ(fullPath, row.fullPath);
    }

    std::string fullPath;
    // Slot 0 now names an ordinary file, which is a different error from a folder that is not
    // there.
    ASSERT_TRUE(manager->SetSamplesFolder(0, plainFile));
    EXPECT_EQ(manager->ResolveSamplePath({"kick.wav", 0, 0}, fullPath), SampleError::InvalidFolderPathFormat);
    ASSERT_TRUE(manager->SetSamplesFolder(0, mSystem.Slash() + "gone"));
    EXPECT_EQ(manager->ResolveSamplePath({"kick.wav", 0, 0}, fullPath), SampleError::PathDoesNotExist);
    // An emptied slot 0 has nothing to fall back on, unlike the unregistered index 7 above.
    ASSERT_TRUE(manager->SetSamplesFolder(0, ""));
    EXPECT_EQ(manager->ResolveSamplePath({"kick.wav", 0, 0}, fullPath), SampleError::PathNotFoundInIndexer);
}

TEST_F(SamplesManagerTest, SampleChangesAreCheckedAsAudioAndReported)
{
    // The listener outlives the manager, which tells its listeners when it goes.
    RecordingListener listener;
    const auto manager = Make();
    manager->AddListener(&listener);

    mWriter.Write(mFactory + "/good.wav", SF_FORMAT_WAV);
    mWriter.Write(mFactory + "/good.aif", SF_FORMAT_AIFF);
    // Cut to 1044 bytes, the file keeps a readable header that announces more audio than is left.
    mWriter.Write(mFactory + "/cut.wav", SF_FORMAT_WAV, 44100);
    std::filesystem::resize_file(mFactory + "/cut.wav", 44 + 1000);
    mWriter.Write(mFactory + "/header.wav", SF_FORMAT_WAV);
    // Twenty bytes end inside the WAV header, before the format fields can be read.
    std::filesystem::resize_file(mFactory + "/header.wav", 20);
    // The extension is accepted but the content is not audio, so a check by name alone would let
    // it through.
    mSystem.Write("Norvane/Samples/" + mInstrumentName + "/text.wav", "this is not audio at all, only words");

    struct Row
    {
        std::string relative;
        SampleError code;
        bool pathKept;
        bool logged;
    };
    // The damaged files exist, yet they are reported as FileNotFound just like the missing one:
    // the path parameter is emptied and a line is logged. An empty sample also empties the path
    // but logs nothing, because choosing no sample is no failure.
    const Row rows[] = {
        {"good.wav", SampleError::Success, true, false},
        {"good.aif", SampleError::Success, true, false},
        {"missing.wav", SampleError::FileNotFound, false, true},
        {"cut.wav", SampleError::FileNotFound, false, true},
        {"header.wav", SampleError::FileNotFound, false, true},
        {"text.wav", SampleError::FileNotFound, false, true},
        {"", SampleError::EmptySample, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.relative);
        // Declared before the logging scope that points at it, so it is destroyed after that
        // scope.
        TestSupport::LogRecorder recorder;
        TestSupport::ScopedLogging logging({{"parameters", CLog::Debug}}, &recorder);
        // Cleared for each row, so that a size of 1 below means exactly one report for this edit.
        listener.loaded.clear();
        const ISamplesManager::AudioSample sample =
            row.relative.empty() ? ISamplesManager::AudioSample() : ISamplesManager::AudioSample(row.relative, 0, 0);
        mController.Edit(kSample, DataValue(ISamplesManager::SerializeAudioSample(sample)));

        const std::string fullPath = row.relative.empty() ? "" : mFactory + "/" + row.relative;
        ASSERT_EQ(listener.loaded.size(), 1u);
        EXPECT_EQ(listener.loaded[0].id, kSample);
        EXPECT_EQ(listener.loaded[0].code, row.code);
        // Listeners get the full path even when the sample is refused and the path parameter has
        // been emptied.
        EXPECT_EQ(listener.loaded[0].path, fullPath);
        EXPECT_EQ(mController.Text(kPath), row.pathKept ? fullPath : "");
        bool logged = false;
        for (const std::string& line : recorder.lines)
            logged |= line.find("File not found on filesystem " + fullPath) != std::string::npos;
        EXPECT_EQ(logged, row.logged);
    }
    // The manager's own writes carry its origin and never reach it again as new changes.
    for (const auto& change : mController.mChanges)
    {
        if (change.id == kPath)
        {
            EXPECT_EQ(change.origin, manager->GetOriginId());
        }
    }
}

// The opposite direction: text put into the path parameter has to become a stored sample with the
// right folder index.
TEST_F(SamplesManagerTest, PathChangesStoreTheSampleRelativeToItsFolder)
{
    mController.mUserSamplesFolder = mUserRoot;
    const auto manager = Make();
    mWriter.Write(mFactory + "/pad.wav", SF_FORMAT_WAV);
    // The user samples are in a subfolder of the user root named after the instrument, and that
    // subfolder is slot 1.
    const std::string userFolder = mSystem.MakeFolder("user/" + mInstrumentName);
    mWriter.Write(userFolder + "/mine.wav", SF_FORMAT_WAV);
    // This path begins with the same characters as the user folder without lying inside it. A
    // plain prefix comparison would store it wrongly under slot 1; it has to stay absolute with
    // index -1.
    const std::string lookalike = mSystem.MakeFolder("user/" + mInstrumentName + "Extra");

    struct Row
    {
        std::string text;
        std::string storedPath;
        std::int32_t folder;
        std::string pathParameter;
    };
    // "<unchanged>" is a marker of this table: the path parameter is expected to keep the text
    // just edited into it. The lookalike's x.wav is never written to disk, so a path is stored
    // even when its file is missing.
    const Row rows[] = {
        // A bare name is a factory sample; the path parameter is written back in full.
        {"pad.wav", "pad.wav", 0, mFactory + "/pad.wav" + '\0'},
        {userFolder + "/mine.wav", "mine.wav", 1, "<unchanged>"},
        {lookalike + "/x.wav", lookalike + "/x.wav", -1, "<unchanged>"},
        {"", "", -1, "<unchanged>"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        // The parameter text carries a terminating null character as part of its length. The
        // stored path must come back without it.
        mController.Edit(kPath, DataValue(row.text + '\0'));
        const ISamplesManager::AudioSample stored = manager->GetAudioSample(kSample);
        EXPECT_EQ(stored.Path(), row.storedPath);
        EXPECT_EQ(stored.mFolderIndex, row.folder);
        EXPECT_EQ(stored.mTag, 0);
        EXPECT_EQ(mController.Text(kPath), row.pathParameter == "<unchanged>" ? row.text + '\0' : row.pathParameter);
    }

    // Naming the file the stored sample already resolves to writes nothing.
    mController.Edit(kPath, DataValue(userFolder + "/mine.wav" + '\0'));
    const std::size_t writes = mController.mChanges.size();
    // Spelled differently but the same file, so comparing the texts would not be enough to notice
    // it.
    mController.Edit(kPath, DataValue(userFolder + "/./mine.wav" + '\0'));
    // The one added change is the test's own edit; the manager adds none.
    EXPECT_EQ(mController.mChanges.size(), writes + 1);
}

TEST_F(SamplesManagerTest, PathParameterLimits)
{
    const auto manager = Make();
    // 1 + 258 = 259 characters is the longest path accepted, or 260 with the terminating null.
    const std::string longest = "/" + std::string(258, 'p');
    EXPECT_EQ(manager->SetPathParameter(longest, kPath), SampleError::Success);
    EXPECT_EQ(mController.Text(kPath), longest + '\0');
    // One character more is refused, and the parameter is emptied rather than left with the
    // earlier path or a shortened one.
    EXPECT_EQ(manager->SetPathParameter(longest + "p", kPath), SampleError::PathTooLong);
    EXPECT_EQ(mController.Text(kPath), "");

    EXPECT_EQ(manager->LoadSampleFile(longest + "p", kSample, true), SampleError::PathTooLong);
    EXPECT_EQ(manager->LoadSampleFile("", kSample, true), SampleError::EmptySample);
    // kPath is not a sample parameter. With true as the last argument that is an error; the same
    // call with false succeeds.
    EXPECT_EQ(manager->LoadSampleFile("/a.wav", kPath, true), SampleError::InternalError);
    EXPECT_EQ(manager->LoadSampleFile("/a.wav", kPath, false), SampleError::Success);
    std::string fullPath;
    EXPECT_EQ(manager->LoadAudioSample({"/a.wav", 0, -1}, kPath, true, fullPath), SampleError::InternalError);
    // Asking for the sample of a parameter that holds none gives the empty sample instead of
    // failing.
    EXPECT_EQ(manager->GetAudioSample(kPath), ISamplesManager::AudioSample());
}

TEST_F(SamplesManagerTest, ResultTexts)
{
    // The position in this table is the numeric result code, so the order matters as much as the
    // wording.
    const char* texts[] = {"Success",
                           "Internal error",
                           "Indexer not found",
                           "Path not found in indexer",
                           "Path doesn't exist on filesystem",
                           "Invalid folder path format",
                           "File not found on filesystem",
                           "Invalid filename format",
                           "Invalid node dependency",
                           "Empty sample",
                           "Path to sample file is too long"};
    for (std::uint32_t code = 0; code < 11; ++code)
        EXPECT_EQ(SamplesManager::ResultText(code), texts[code]);
    // The first code past the table gives an empty text, so a new result needs a new row here and
    // a higher bound in both checks.
    EXPECT_EQ(SamplesManager::ResultText(11u), "");
}

TEST_F(SamplesManagerTest, ReportAllSamplesTellsEveryListenerWithoutWriting)
{
    // The listeners outlive the manager, which tells its listeners when it goes.
    RecordingListener first, second;
    const auto manager = Make();
    mWriter.Write(mFactory + "/pad.wav", SF_FORMAT_WAV);
    // Written straight into the stored values instead of through Edit, so the manager is not told
    // of a change and the reports counted below come from ReportAllSamples alone.
    mController.mValues[kSample] = DataValue(ISamplesManager::SerializeAudioSample({"pad.wav", 0, 0}));
    manager->AddListener(&first);
    manager->AddListener(&second);
    // Counted after creation, so that only writes made by the report itself could raise the
    // number.
    const std::size_t writes = mController.mChanges.size();
    manager->ReportAllSamples();
    EXPECT_EQ(mController.mChanges.size(), writes);
    for (const RecordingListener* listener : {&first, &second})
    {
        // One configured sample gives one report to each listener.
        ASSERT_EQ(listener->loaded.size(), 1u);
        EXPECT_EQ(listener->loaded[0].code, SampleError::Success);
        EXPECT_EQ(listener->loaded[0].path, mFactory + "/pad.wav");
    }
}

} // namespace
