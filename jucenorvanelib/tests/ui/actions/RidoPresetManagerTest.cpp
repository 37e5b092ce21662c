/*
 * Runs a preset manager against the fixture's parameter store and files in a temporary folder,
 * through saving, loading, undo and the checks on its description. Each test builds a manager from
 * a short XML text, triggers it by slot name, by a parameter announcement or by a direct call, and
 * then looks at the values in the store. The store also lists its writes in order, so tests can
 * check the sequence of a load or an undo as well as its result. The undo stub holds the closures
 * of a recorded load, which lets a test run undo and redo at a moment of its choosing.
 */
#include "Actions/RidoPresetManager.h"

#include "TempFolder.h"
#include "UndoSystemStub.h"
#include "ui/actions/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Actions::RidoPresetManager;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;

// Reads in binary, so the text compared is byte for byte what was saved. A file that cannot be
// opened gives an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keeps the one lambda change a load records, and every switch of the recording.
class LambdaUndo final : public TestSupport::UndoSystemStub
{
public:
    // A second recording replaces both closures but still appends its name, so mNames counts the
    // recordings while mRedo and mUndo belong to the latest one.
    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo, const std::string& name) override
    {
        mRedo = std::move(redo);
        mUndo = std::move(undo);
        mNames.push_back(name);
    }
    void SetEnabled(bool enabled) override { mSwitches.push_back(enabled); }

    std::function<bool()> mRedo;
    std::function<bool()> mUndo;
    std::vector<std::string> mNames;
    std::vector<bool> mSwitches;
};

// A block of a continuous, a discrete, a data and a path parameter, a selector that conditions a
// fifth, the data parameter that names the file to load and the preset-loading flag.
class RidoPresetManagerTest : public ActionTest::ActionFixture
{
protected:
    RidoPresetManagerTest()
    {
        AddParam(1, "Cutoff", 0.25f);
        // The default differs from the starting 0.25, so an undo that brings back 0.25 cannot be
        // confused with a reset to the default.
        mStore.mParams[1].mDefault = 0.5f;
        AddParam(2, "Mode", 0.0f, {"Saw", "Square", "Sine"});
        AddParam(3, "Wave", 0.0f);
        mStore.mParams[3].mDataSize = 4;
        mStore.mParams[3].mData = {1, 2, 3, 4};
        // At 0 the selector stands on A. The condition in Make asks for B, so it fails and Shape
        // stays out of a saved file.
        AddParam(4, "Sel", 0.0f, {"A", "B"});
        AddParam(5, "Shape", 0.75f);
        AddParam(6, "Sample", 0.0f);
        // Larger than the 256 bytes at which a path is cut, so that the limit on paths can be told
        // apart from the parameter's own size.
        mStore.mParams[6].mDataSize = 300;
        mStore.mParams[6].mPath = true;
        AddParam(7, "LoadPath", 0.0f);
        mStore.mParams[7].mDataSize = 256;
        mStore.mParams[7].mPath = true;
        AddParam(8, "Loading", 0.0f);
    }

    // The attributes are pasted into the opening tag, so they must already have the form
    // name="value". Both callbacks read the fixture's flags when they are called, which lets a
    // test change mInstrumentLoading after the manager exists.
    std::unique_ptr<RidoPresetManager> Make(const std::string& attributes = "")
    {
        RidoPresetManager::Setup setup;
        setup.mUndo = [this] { return mUndoOn ? &mUndo : nullptr; };
        setup.mIsLoadingPreset = [this] { return mInstrumentLoading; };
        setup.mSamplesFolder = "/Data/Samples";
        setup.mInstrumentVersion = "3.1";
        return RidoPresetManager::Create(Parse(R"(<rido_preset_manager preset-loading="Loading" )" + attributes + R"(>
            <param key="cut" name="Cutoff"/><param key="mode" name="Mode"/><param key="wave" name="Wave"/>
            <param key="sel" name="Sel"/><param key="smp" name="Sample"/>
            <condition param="Sel" value="B"><param key="shape" name="Shape"/></condition>
          </rido_preset_manager>)"),
                                         "rido", mShared, {}, std::move(setup));
    }

    float Value(std::uint32_t id) { return mStore.mParams[id].mValue; }

    std::string Path(const std::string& name) const { return mFolder.Slash() + name; }

    TestSupport::TempFolder mFolder;
    LambdaUndo mUndo;
    bool mUndoOn = false;
    bool mInstrumentLoading = false;
};

// A round trip: save, move every saved value elsewhere, load, and compare. What matches at the end
// can only have come from the file.
TEST_F(RidoPresetManagerTest, ASavedFileHoldsEachKindOfValueAndLoadsBack)
{
    const auto rido = Make();
    mStore.mParams[2].mValue = 1.0f;
    // The path lies inside the samples folder given in Make. The file therefore holds just
    // /Kits/kick.wav, and the load puts /Data/Samples in front again.
    const std::string sample = "/Data/Samples/Kits/kick.wav";
    mStore.mParams[6].mData.assign(sample.begin(), sample.end());
    ActionFixture::Call<const std::string&>(*rido, "SavePreset", Path("sub/a.xml"));
    const std::string text = ReadText(Path("sub/a.xml"));
    // Plain values are stored twice, as text and normalized, while data and paths have a value
    // alone. The bytes 1, 2, 3, 4 appear as the base64 text AQIDBA==.
    for (const char* expected : {R"(<instrument_version value="3.1"/>)", R"(<param key="cut" value="0.250000" normalized="0.250000"/>)",
                                 R"(<param key="mode" value="Sine" normalized="1.000000"/>)",
                                 R"(<param key="wave" value="AQIDBA=="/>)", R"(<param key="smp" value="/Kits/kick.wav"/>)"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("shape"), std::string::npos) << "a param whose condition fails is not saved";

    mStore.mParams[1].mValue = 0.9f;
    mStore.mParams[2].mValue = 0.0f;
    mStore.mParams[3].mData = {9, 9, 9, 9};
    mStore.mParams[5].mValue = 0.1f;
    mStore.mParams[6].mData.clear();
    // Forgets the writes made so far, so that front and back below are the first and last writes
    // of the load.
    mStore.mWrites.clear();
    ActionFixture::Call<const std::string&>(*rido, "LoadPreset", Path("sub/a.xml"));
    EXPECT_FLOAT_EQ(Value(1), 0.25f);
    EXPECT_FLOAT_EQ(Value(2), 1.0f);
    EXPECT_EQ(mStore.mParams[3].mData, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(std::string(mStore.mParams[6].mData.begin(), mStore.mParams[6].mData.end()), sample);
    EXPECT_FLOAT_EQ(Value(5), 0.0f) << "a param missing from the file is reset";
    // Parameter 8 is the flag named by preset-loading. It goes up before the first value is
    // written and comes down after the last, so the whole load lies between these two writes.
    EXPECT_EQ(mStore.mWrites.front(), (UiTest::Write{8, 1.0f, false}));
    EXPECT_EQ(mStore.mWrites.back(), (UiTest::Write{8, 0.0f, false}));
    for (const UiTest::Write& write : mStore.mWrites)
        EXPECT_FALSE(write.mNotify);
    EXPECT_EQ(rido->GetLastLoadedPath(), Path("sub/a.xml"));
}

TEST_F(RidoPresetManagerTest, FileValuesAreReadByTheirKindAndBadOnesReported)
{
    const auto rido = Make();
    struct Case
    {
        std::string key;
        std::string value;
        RidoPresetManager::FileError result;
    };
    // The cases run in order on one manager, and the checks after the loop see what the accepted
    // ones left. Cutoff is clamped from 2.5 to 1 and the refused 0.5x does not disturb it;
    // likewise the refused base64 text leaves the two bytes of AQI= in place. A key that the
    // description lacks is no error.
    const std::vector<Case> cases = {
        {"mode", "Triangle", RidoPresetManager::NoError},
        {"cut", "2.5", RidoPresetManager::NoError},
        {"cut", "0.5x", RidoPresetManager::ContentCorrupted},
        {"wave", "AQI=", RidoPresetManager::NoError},
        {"wave", "not base64!", RidoPresetManager::ContentCorrupted},
        {"smp", "\\Kits\\snare.wav", RidoPresetManager::NoError},
        {"nobody", "1", RidoPresetManager::NoError},
    };
    // Starts on Sine, so that falling back to Saw at 0 shows as a change.
    mStore.mParams[2].mValue = 1.0f;
    for (const Case& c : cases)
        EXPECT_EQ(rido->ReadAndNotifyValue(c.key, c.value), c.result) << c.key << " " << c.value;
    EXPECT_FLOAT_EQ(Value(2), 0.0f) << "an unknown item sets the first";
    EXPECT_FLOAT_EQ(Value(1), 1.0f) << "clamped to the range";
    EXPECT_EQ(mStore.mParams[3].mData, (std::vector<std::uint8_t>{1, 2, 0, 0})) << "padded to the data size";
    const auto& sample = mStore.mParams[6].mData;
    EXPECT_EQ(std::string(sample.begin(), sample.end()), "/Data/Samples/Kits/snare.wav");
    // The parameter has room for 300 bytes, yet 256 remain: a path has a limit of its own.
    rido->ReadAndNotifyValue("smp", std::string(300, 'x'));
    EXPECT_EQ(mStore.mParams[6].mData.size(), 256u);

    // The second element has no value attribute, which is what makes the content count as
    // corrupted.
    mFolder.Write("bad.xml", R"(<rootnode><param key="cut" value="0.1"/><param key="mode"/></rootnode>)");
    EXPECT_EQ(rido->LoadInternal(Path("bad.xml")), RidoPresetManager::ContentCorrupted);
    EXPECT_FLOAT_EQ(Value(1), 0.1f) << "values written before the failure stay";
    mFolder.Write("late.xml", R"(<rootnode><param key="mode"/><param key="cut" value="0.3"/></rootnode>)");
    EXPECT_EQ(rido->LoadInternal(Path("late.xml")), RidoPresetManager::NoError) << "the last element decides";
    // Well-formed XML with another root gives the same error as text that cannot be parsed and as
    // a file that does not exist.
    mFolder.Write("foreign.xml", R"(<other/>)");
    EXPECT_EQ(rido->LoadInternal(Path("foreign.xml")), RidoPresetManager::FileNotOpened);
    mFolder.Write("broken.xml", R"(<rootnode><param)");
    EXPECT_EQ(rido->LoadInternal(Path("broken.xml")), RidoPresetManager::FileNotOpened);
    EXPECT_EQ(rido->LoadInternal(Path("missing.xml")), RidoPresetManager::FileNotOpened);
    EXPECT_FLOAT_EQ(Value(8), 0.0f) << "the preset-loading flag is lowered after a failure";
    EXPECT_EQ(RidoPresetManager::MessageOf(RidoPresetManager::ContentCorrupted, "/p.xml"),
              "An error occured when loading file /p.xml. File content is corrupted.");
}

TEST_F(RidoPresetManagerTest, ALoadIsOneUndoStepThatRestoresInReverseAndRedoesTheFile)
{
    mUndoOn = true;
    const auto rido = Make(R"(undo-redo-transaction="1")");
    mFolder.Write("a.xml", R"(<rootnode><param key="cut" value="0.8"/><param key="mode" value="Square"/></rootnode>)");
    ActionFixture::Call<const std::string&>(*rido, "LoadPreset", Path("a.xml"));
    // The step is named after the file without its folder or extension.
    EXPECT_EQ(mUndo.mNames, std::vector<std::string>{"Load a"});
    // Recording is switched off once and back on once during the load. Together with the single
    // name above, this shows that the load gives one step and not one for each parameter.
    EXPECT_EQ(mUndo.mSwitches, (std::vector<bool>{false, true}));
    EXPECT_FLOAT_EQ(Value(1), 0.8f);

    mStore.mWrites.clear();
    mUndo.mUndo();
    EXPECT_FLOAT_EQ(Value(1), 0.25f);
    EXPECT_FLOAT_EQ(Value(2), 0.0f);
    std::vector<std::uint32_t> order;
    // Writes to parameter 8 are left out because they only raise and lower the loading flag. Sel
    // is not in the file, yet the undo writes it too, ahead of Mode and Cutoff.
    for (const UiTest::Write& write : mStore.mWrites)
        if (write.mParamId != 8)
            order.push_back(write.mParamId);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{4, 2, 1})) << "reversed param order";
    // An undo raises the loading flag before it restores anything, just as a load does.
    EXPECT_EQ(mStore.mWrites.front().mParamId, 8u);
    mUndo.mRedo();
    EXPECT_FLOAT_EQ(Value(1), 0.8f);
}

// A file that is not loaded twice in a row must still be loaded again once its load was undone:
// by the redo, and by the next request for it.
TEST_F(RidoPresetManagerTest, AnUndoneLoadOfAFileThatIsNotReloadedCanBeRedoneAndRequestedAgain)
{
    mUndoOn = true;
    const auto rido = Make(R"(undo-redo-transaction="1" dont-reload="1")");
    mFolder.Write("a.xml", R"(<rootnode><param key="cut" value="0.8"/></rootnode>)");
    ActionFixture::Call<const std::string&>(*rido, "LoadPreset", Path("a.xml"));
    ActionFixture::Call<const std::string&>(*rido, "LoadPreset", Path("a.xml"));
    EXPECT_EQ(mUndo.mNames, std::vector<std::string>{"Load a"}) << "a load that is skipped is no step";

    mUndo.mUndo();
    ASSERT_FLOAT_EQ(Value(1), 0.25f);
    // With dont-reload the remembered path decides whether a request is skipped. The undo has to
    // empty it, or the redo below would be taken for a repeat and leave Cutoff at 0.25.
    EXPECT_TRUE(rido->GetLastLoadedPath().empty());
    mUndo.mRedo();
    EXPECT_FLOAT_EQ(Value(1), 0.8f) << "the redo loads the file again";

    mUndo.mUndo();
    ActionFixture::Call<const std::string&>(*rido, "LoadPreset", Path("a.xml"));
    EXPECT_FLOAT_EQ(Value(1), 0.8f) << "asked for again, the file is loaded";
}

TEST_F(RidoPresetManagerTest, AStepOfAManagerThatIsGoneDoesNothing)
{
    mUndoOn = true;
    auto rido = Make(R"(undo-redo-transaction="1")");
    mFolder.Write("a.xml", R"(<rootnode><param key="cut" value="0.8"/></rootnode>)");
    ActionFixture::Call<const std::string&>(*rido, "LoadPreset", Path("a.xml"));
    // The stub still holds both closures after the manager is destroyed. They have to notice that,
    // return false and write nothing.
    rido.reset();
    mStore.mWrites.clear();
    EXPECT_FALSE(mUndo.mUndo());
    EXPECT_FALSE(mUndo.mRedo());
    EXPECT_TRUE(mStore.mWrites.empty());
}

TEST_F(RidoPresetManagerTest, DontReloadSkipsTheSamePathAndPathsAreCompletedByMode)
{
    // The load attribute makes LoadPath a second way in: announcing parameter 7 requests the file
    // whose path it holds.
    const auto rido = Make(R"(dont-reload="1" load="LoadPath")");
    mFolder.Write("a.xml", R"(<rootnode><param key="cut" value="0.8"/></rootnode>)");
    ActionFixture::Call<const std::string&>(*rido, "LoadPreset", Path("a.xml"));
    // Changed by hand, so that a second application of the file would show as 0.8.
    mStore.mParams[1].mValue = 0.1f;
    ActionFixture::Call<const std::string&>(*rido, "LoadPreset", Path("a.xml"));
    EXPECT_FLOAT_EQ(Value(1), 0.1f) << "the same path is not applied again";

    const std::string other = Path("b.xml");
    mFolder.Write("b.xml", R"(<rootnode><param key="cut" value="0.6"/></rootnode>)");
    // While an instrument preset is loading, the path is remembered but the file is not applied,
    // so Cutoff stays at 0.1 instead of becoming 0.6.
    mInstrumentLoading = true;
    mStore.mParams[7].mData.assign(other.begin(), other.end());
    mStore.Announce(7);
    EXPECT_FLOAT_EQ(Value(1), 0.1f) << "an instrument preset restores the values itself";
    EXPECT_EQ(rido->GetLastLoadedPath(), other);
    mInstrumentLoading = false;
    // The flag is down again, but the path was already remembered during the first announcement.
    // This one counts as a repeat and is skipped.
    mStore.Announce(7);
    EXPECT_FLOAT_EQ(Value(1), 0.1f);

    // This slot puts the samples folder in front of its argument. The test writes no file there,
    // and the completed path is remembered all the same.
    ActionFixture::Call<const std::string&>(*rido, "LoadPresetFromSampleFolder", std::string("/Kits/a.xml"));
    EXPECT_EQ(rido->GetLastLoadedPath(), "/Data/Samples/Kits/a.xml");
}

TEST_F(RidoPresetManagerTest, DescriptionsAreCheckedWhenTheManagerIsBuilt)
{
    struct Case
    {
        std::string xml;
        std::string error;
    };
    // The [r] in the messages is the name handed to Create. Value attributes may be value or the
    // numbered value1, value2, and each must be an item of the discrete parameter it tests.
    const std::vector<Case> cases = {
        {R"(<rido_preset_manager load="Cutoff"/>)",
         "[RidoPresetManager] Load param should be a data representing a file path. [r]"},
        {R"(<rido_preset_manager><param key="k" name="Cutoff"/><param key="k" name="Mode"/></rido_preset_manager>)",
         "[RidoPresetManager] Key: k already found. [r]"},
        {R"(<rido_preset_manager><condition param="Sel"/></rido_preset_manager>)",
         "[RidoPresetManager] Condition values are undefined. Make sure to define them as value=\"MyFirstValue\" "
         "(or value1=\"MyFirstValue\") value2=\"MySecondValue\" etc."},
        {R"(<rido_preset_manager><condition param="Cutoff" value="A"/></rido_preset_manager>)",
         "[RidoPresetManager] Condition parameter must be discrete: Cutoff [r]"},
        {R"(<rido_preset_manager><condition param="Sel" value1="A" value2="C"/></rido_preset_manager>)",
         "[RidoPresetManager] Condition value C not valid for parameter Sel [r]"},
        {R"(<rido_preset_manager><param name="Cutoff"/></rido_preset_manager>)", "Attribute (key) required not defined"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf([&] { RidoPresetManager::Create(Parse(c.xml), "r", mShared, {}, {}); }), c.error) << c.xml;
    // A parameter inside nested conditions carries both of them, the outermost first, which is why
    // the front one lists A and B of Sel.
    const auto nested = RidoPresetManager::Create(
        Parse(R"(<rido_preset_manager><condition param="Sel" value1="A" value2="B"><condition param="Mode" value="Saw">)"
              R"(<param key="k" name="Cutoff"/></condition></condition></rido_preset_manager>)"),
        "r", mShared, {}, {});
    // Has to stop the test when it fails, since front() on an empty list is undefined.
    ASSERT_EQ(nested->GetParams().size(), 1u);
    EXPECT_EQ(nested->GetParams().front().mConditions.size(), 2u);
    EXPECT_EQ(nested->GetParams().front().mConditions.front().mValues, (std::vector<std::string>{"A", "B"}));
}

} // namespace
