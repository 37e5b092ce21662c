/*
 * Builds a sample loader widget from an XML description, drives it through its slots or direct
 * calls, and checks the outcome on the manager, the parameter store and the loader's own messages.
 * The fixture creates the manager over the same store the interface is built on, so a load shows
 * up as a stored path under the sample parameter and as bytes in the short name parameter. Make
 * has to run before the helpers that look a component up, and each further call destroys the
 * loader returned before. Work reported from another thread counts only after the message queue
 * has been drained.
 */
#include "SamplesManagerFixture.h"
#include "VisualizersTestSupport.h"

#include "Dialogs/MessagePopup.h"
#include "Samples/ISamplesManager.h"
#include "Widgets/Visualizers/SampleLoader.h"
#include "ui/MessagePopupSnippet.h"
#include "ui/SmartComponentTestSupport.h"
#include "ui/TextBoxTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using Norvane::JuceNorvaneLib::Widgets::SampleLoader;

// These ids key both the store's parameters and the manager's stored paths, while the XML refers
// to the same parameters by the names given in the constructor.
constexpr std::uint32_t kSample = 10;
constexpr std::uint32_t kOtherSample = 11;
constexpr std::uint32_t kShortName = 12;

using VisualizersTest::FixtureSamplesManager;
using VisualizersTest::ISamplesManager;
using VisualizersTest::SampleError;

// Owns the manager, the builder and the generated audio files, while the components themselves
// belong to mRoot and are deleted through it.
class SampleLoaderTest : public VisualizersTest::VisualizerFixture
{
protected:
    SampleLoaderTest()
    {
        AddDataParam(kSample, "Sample1", 0);
        AddDataParam(kOtherSample, "Sample2", 0);
        // The short name gets 8 bytes, all zero until a load writes it, which is why "Break.01"
        // fills it exactly and "Snare" leaves three zeros.
        AddDataParam(kShortName, "ShortName", 8);
        // Only the two sample parameters are given to the manager; the short name is a plain data
        // parameter that the tests read straight from the store.
        mManager = std::make_unique<FixtureSamplesManager>(mStore, std::vector<std::uint32_t>{kSample, kOtherSample});
        // Real files, made by sox: a 3 s mono 16-bit sine, a 1 s stereo 24-bit square, and the
        // header alone of a file.
        mSine = Sox("sine.wav", "-r 48000 -b 16 -c 1", "3 sine 440");
        mSquare = Sox("square.wav", "-r 44100 -b 24 -c 2", "1 square 220");
        mTruncated = (mFolder.Path() / "truncated.wav").string();
        std::ifstream whole(mSquare, std::ios::binary);
        // Twenty bytes stop well before any audio data, so the file exists and opens but cannot be
        // decoded. The temporary output stream closes at the end of its statement, so the bytes
        // are on disk before a test runs.
        std::string header(20, '\0');
        whole.read(header.data(), static_cast<std::streamsize>(header.size()));
        std::ofstream(mTruncated, std::ios::binary) << header;
    }
    ~SampleLoaderTest() override
    {
        // The components live in mRoot, a base class member that outlives this class's own
        // members. Deleting them here, while mManager and mNames still exist, keeps a loader from
        // outliving the manager it uses or the list its signal handler appends to.
        mLoaderBuilder.reset();
        mRoot->DeleteAllChildren();
    }
    // The manager is passed as a plain pointer and stays owned by the fixture; null is allowed,
    // and the creation test uses it to build without one.
    std::unique_ptr<VisualizersTest::StreamStoreBuilder> Builder(ISamplesManager* manager)
    {
        auto builder = std::make_unique<VisualizersTest::StreamStoreBuilder>(mStore, mRoot.get());
        builder->mSamplesManager = manager;
        return builder;
    }
    std::string Sox(const std::string& name, const std::string& format, const std::string& synth)
    {
        const std::string path = (mFolder.Path() / name).string();
        // The quotes let the folder's path contain spaces. Since sox's error output is discarded,
        // its exit status is the only sign of failure.
        const std::string command = "sox -n " + format + " '" + path + "' synth " + synth + " vol 0.5 2>/dev/null";
        // An ASSERT cannot be used in a function that returns a value, so after a failure the path
        // is still returned and the test goes on.
        EXPECT_EQ(std::system(command.c_str()), 0) << "sox makes the fixtures (scripts/install-deps.sh installs it)";
        return path;
    }
    // Replaces the whole interface with one loader bound to Sample1, plus the popup and the short
    // name binding if asked for. Pointers from an earlier call dangle afterwards. The result is
    // null when no such loader was built, so callers check it first.
    SampleLoader* Make(const std::string& attributes, bool withShortName = true, bool withPopup = true)
    {
        mLoaderBuilder.reset();
        mRoot->DeleteAllChildren();
        mLoaderBuilder = Builder(mManager.get());
        const std::string shortName = withShortName ? R"(<multiple_params title="sample-short-name" param="ShortName"/>)" : "";
        const std::string components = (withPopup ? UiTest::kMessagePopupDescription : std::string()) +
                                       R"(<sampleloader title="loader" x="0" y="0" w="40" h="20" )" + attributes +
                                       R"(><multiple_params title="sample-object" param="Sample1"/>)" + shortName +
                                       "</sampleloader>";
        const bool built = mLoaderBuilder->BuildUI(mFolder.Write("Test_gui.xml", Description(components)), "", "",
                                                   false, nullptr);
        EXPECT_TRUE(built) << mLoaderBuilder->GetLastError();
        mError = mLoaderBuilder->GetLastError();
        auto* loader = dynamic_cast<SampleLoader*>(mLoaderBuilder->FindComponent("loader"));
        if (loader != nullptr)
        {
            // The handler captures the fixture, so the loader must be deleted before mNames goes.
            UiTest::SignalOf<void(const std::string&)>(*loader, "SampleNameLoaded").connect([this](const std::string& n) {
                mNames.push_back(n);
            });
        }
        return loader;
    }
    Norvane::JuceNorvaneLib::Dialogs::MessagePopup* Popup() const
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup*>(mLoaderBuilder->FindComponent("MessagePopup"));
    }
    // Returns the parameter's full contents, trailing zeros included, so comparisons check the
    // padding and the size as well as the text.
    std::string ShortNameBytes() const
    {
        const auto& data = mStore.mParams.at(kShortName).mData;
        return {data.begin(), data.end()};
    }

    std::unique_ptr<FixtureSamplesManager> mManager;
    std::unique_ptr<VisualizersTest::StreamStoreBuilder> mLoaderBuilder;
    std::string mSine, mSquare, mTruncated;
    // Names announced by the loaders, gathered across calls to Make; a test that compares the
    // whole list clears it first.
    std::vector<std::string> mNames;
    std::string mError;
};

// A checked load stores a good file, and refuses a damaged file or a duration out of range with
// the popup's message, keeping the sample that was there.
TEST_F(SampleLoaderTest, CheckedLoadsStoreGoodFilesAndRefuseTheOthersKeepingThePreviousSample)
{
    // The limits are in milliseconds: 1500 is reported as 1.5 seconds, whereas 2500 is reported as
    // 2.
    SampleLoader* loader = Make(R"(max-duration="2500" min-duration="1500")");
    ASSERT_NE(loader, nullptr);
    const auto checked = UiTest::SlotOf<void(const std::string&)>(*loader, "FileSelectedChecked");
    // The 1 s square is too short, the 3 s sine too long (the limit in whole seconds).
    checked(mSquare);
    EXPECT_EQ(loader->GetLastMessage(), "Sample is shorter than 1.5 seconds ");
    ASSERT_NE(Popup(), nullptr);
    EXPECT_TRUE(Popup()->isVisible());
    checked(mSine);
    EXPECT_EQ(loader->GetLastMessage(), "Sample is longer than 2 seconds ");
    EXPECT_EQ(mManager->mLoads, 0) << "nothing was handed to the manager";

    // The 3 s sine fits under 4000 ms, so this load gives the refusals below a previous sample to
    // keep.
    loader = Make(R"(max-duration="4000")");
    EXPECT_TRUE(loader->LoadSampleChecked(mSine));
    EXPECT_EQ(mManager->StoredPath(kSample), mSine);
    EXPECT_EQ(loader->GetLastError(), "");
    EXPECT_EQ(mNames.back(), "sine.wav");
    // A cut-off header, a folder, a missing file and an empty path each have to be refused.
    for (const std::string& bad : {mTruncated, mFolder.Path().string(), std::string("/no/such/file.wav"), std::string()})
    {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(loader->LoadSampleChecked(bad));
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test; the size check below then demands that some reason follows the fixed text.
        EXPECT_EQ(loader->GetLastMessage().rfind("An error happened while opening the sample. ", 0), 0u)
            << loader->GetLastMessage();
        EXPECT_GT(loader->GetLastMessage().size(), std::string("An error happened while opening the sample. ").size());
        EXPECT_EQ(mManager->StoredPath(kSample), mSine) << "the previous audio stays";
    }
}

TEST_F(SampleLoaderTest, PlainLoadsReportTheManagersAnswerAndWriteTheShortName)
{
    SampleLoader* loader = Make("");
    ASSERT_NE(loader, nullptr);
    const std::string folder = (mFolder.Path() / "My Loops").string();
    std::filesystem::create_directories(folder);
    // The extra dot shows that only the last extension is dropped: "Break.01.wav" becomes
    // "Break.01".
    const std::string dotted = folder + "/Break.01.wav";
    std::filesystem::copy_file(mSquare, dotted);
    UiTest::SlotOf<void(const std::string&)>(*loader, "FileSelected")(dotted);
    EXPECT_EQ(ShortNameBytes(), "Break.01");
    // With 12 bytes the same 8-character name must be followed by four zeros. The expected string
    // is given its length because a plain literal would end at the first zero.
    mStore.mParams[kShortName].mData.assign(12, 0);
    UiTest::SlotOf<void(const std::string&)>(*loader, "FileSelected")(dotted);
    EXPECT_EQ(ShortNameBytes(), std::string("Break.01\0\0\0\0", 12));

    // Too long a path: an error, the names still announced, the short name left.
    const std::string longPath = "/" + std::string(300, 'a') + "/Snare.wav";
    mNames.clear();
    UiTest::SlotOf<void(const std::string&)>(*loader, "FileSelected")(longPath);
    EXPECT_EQ(loader->GetLastError(), "Error");
    EXPECT_EQ(mNames, std::vector<std::string>{"Snare.wav"});
    EXPECT_EQ(ShortNameBytes(), std::string("Break.01\0\0\0\0", 12));
    // Deleting empties the sample without an error.
    UiTest::SlotOf<void()>(*loader, "FileDeleted")();
    EXPECT_EQ(loader->GetLastError(), "");
    EXPECT_EQ(mManager->StoredPath(kSample), "");
    EXPECT_EQ(SampleLoader::ShortName("/Users/x/My Loops/Break.01.wav"), "Break.01");
    // Backslashes separate folders too, and a trailing one is ignored, so the last component that
    // isn't empty gives the name.
    EXPECT_EQ(SampleLoader::ShortName("C:\\Kits\\Snare\\"), "Snare");
}

// Clearing compares whole path components both ways; an empty path clears nothing.
TEST_F(SampleLoaderTest, ClearingMatchesWholeFoldersAndNeverTheEmptyPath)
{
    // "/Samples/Kit" is the telling case: it is a textual prefix of the stored path but not one of
    // its folders, so it must clear nothing.
    SampleLoader* loader = Make("");
    ASSERT_NE(loader, nullptr);
    struct Case
    {
        const char* slot;
        std::string given;
        bool cleared;
    };
    const std::string stored = "/Samples/Kits/Snare.wav";
    for (const Case& c : {Case{"ClearIfMatchCurrentFolder", "/Samples/Kits", true},
                          Case{"ClearIfMatchCurrent", "/Samples/Kits", true},
                          Case{"ClearIfMatchCurrent", "/Samples/Loops", false},
                          Case{"ClearIfMatchCurrent", "/Samples/Kit", false},
                          Case{"ClearIfMatchCurrent", "", false},
                          Case{"ClearIfMatchCurrent", "/Samples/Kits/Snare.wav", true},
                          Case{"ClearIfMatchAny", "", false},
                          Case{"ClearIfMatchAnyFolder", "/Samples", true}})
    {
        SCOPED_TRACE(std::string(c.slot) + " " + c.given);
        // Both samples are stored again for each case, since an earlier case may have emptied
        // them.
        mManager->Store(kSample, ISamplesManager::AudioSample(stored, 0, -1));
        mManager->Store(kOtherSample, ISamplesManager::AudioSample("/Samples/Kits2/x.wav", 0, -1));
        UiTest::SlotOf<void(const std::string&)>(*loader, c.slot)(c.given);
        EXPECT_EQ(mManager->StoredPath(kSample).empty(), c.cleared);
        // Slots with "Any" in their name reach both parameters, the others only the loader's own.
        // So "/Samples" given to ClearIfMatchAnyFolder empties both, while the matching
        // ClearIfMatchCurrent cases leave the second sample stored.
        const bool any = std::string(c.slot).find("Any") != std::string::npos;
        EXPECT_EQ(mManager->StoredPath(kOtherSample).empty(), any && c.cleared);
    }
}

TEST_F(SampleLoaderTest, TheLoaderFollowsItsManagerAndTellsAStoredSampleThatIsGone)
{
    // Stored before the loader is built, because the error is expected from the build itself, with
    // no load requested.
    mManager->Store(kSample, ISamplesManager::AudioSample("/gone/kick.wav", 0, -1));
    SampleLoader* loader = Make("");
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->GetLastError(), "Error") << "the stored sample is not found as the editor opens";
    // Without a popup the refusals show nothing but still refuse.
    loader = Make(R"(show-message-popup="0")", false, false);
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(loader->LoadSampleChecked(mTruncated));
    // The manager going away leaves a loader that does nothing.
    mManager.reset();
    EXPECT_EQ(loader->GetSamplesManager(), nullptr);
    UiTest::SlotOf<void(const std::string&)>(*loader, "FileSelected")(mSine);
}

TEST_F(SampleLoaderTest, CreationNeedsAManagerAndTheSampleParameter)
{
    // The sample parameter is given here, so the absent manager is what makes the build fail; the
    // next build has a manager but names only the short name.
    mLoaderBuilder = Builder(nullptr);
    EXPECT_FALSE(mLoaderBuilder->BuildUI(
        mFolder.Write("Test_gui.xml", Description(R"(<sampleloader title="l" param="Sample1" show-message-popup="0"/>)")),
        "", "", false, nullptr));
    EXPECT_NE(mLoaderBuilder->GetLastError().find("[SAMPLE LOADER] Unable to find samples manager"), std::string::npos)
        << mLoaderBuilder->GetLastError();
    mLoaderBuilder = Builder(mManager.get());
    EXPECT_FALSE(mLoaderBuilder->BuildUI(
        mFolder.Write("Test_gui.xml", Description(R"(<sampleloader title="l" show-message-popup="0">
            <multiple_params title="sample-short-name" param="ShortName"/></sampleloader>)")),
        "", "", false, nullptr));
    // A lone "param" is the sample.
    mLoaderBuilder = Builder(mManager.get());
    ASSERT_TRUE(mLoaderBuilder->BuildUI(
        mFolder.Write("Test_gui.xml", Description(R"(<sampleloader title="l" param="Sample1" show-message-popup="0"/>)")),
        "", "", false, nullptr))
        << mLoaderBuilder->GetLastError();
    auto* loader = dynamic_cast<SampleLoader*>(mLoaderBuilder->FindComponent("l"));
    ASSERT_NE(loader, nullptr);
    loader->LoadSample(mSine);
    EXPECT_EQ(mManager->StoredPath(kSample), mSine);
}

// A report from the preset loader's thread reaches the loader on the message thread, and not at
// all once the loader is gone.
TEST_F(SampleLoaderTest, ReportsFromAnotherThreadAreHandledOnTheMessageThread)
{
    SampleLoader* loader = Make("");
    ASSERT_NE(loader, nullptr);
    // Joining before the check removes any race: the call has returned, so unchanged bytes mean
    // the work is still waiting for the message thread.
    std::thread([loader] { loader->OnSampleLoaded(kSample, SampleError::Success, "/Kits/Snare.wav"); }).join();
    EXPECT_EQ(ShortNameBytes(), std::string(8, '\0')) << "nothing happens on the other thread";
    UiTest::DrainMessages();
    EXPECT_EQ(ShortNameBytes(), std::string("Snare\0\0\0", 8));

    // The second report is queued while the loader exists and drained after its deletion, so the
    // queued work must not reach the destroyed object.
    std::thread([loader] { loader->OnSampleLoaded(kSample, SampleError::FileNotFound, "/Kits/Kick.wav"); }).join();
    mRoot->DeleteAllChildren();
    UiTest::DrainMessages();
    EXPECT_EQ(ShortNameBytes(), std::string("Snare\0\0\0", 8));
}

} // namespace
