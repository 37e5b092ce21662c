/*
 * Runs LocalPresetManager against real files in a temporary folder and a parameter store in
 * memory. Make builds a manager over two targets of three parameters each; a preset stores values
 * by position within the target, which is why one saved from the first block loads into the
 * second. Loads are checked through the store's values and write log, the undo log of
 * PresetManagerWithUndo and the last error code. The manager lists the folders when it is built
 * and on RefreshPresetLists, so files written by hand must be there before either.
 */
#include "Actions/LocalPresetManager.h"

#include "Preset/IPresetManager.h"
#include "Preset/IUndoSystem.h"
#include "UndoSystemStub.h"

#include "ParamBindingTestSupport.h"
#include "TempFolder.h"
#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using Norvane::JuceNorvaneLib::IPresetManager;
using Norvane::JuceNorvaneLib::IUndoSystem;
using Norvane::JuceNorvaneLib::Actions::LocalPresetManager;
using Manager = LocalPresetManager;

// Records how the manager groups its writes: "begin <name> <reverse>" and "end".
class RecordingUndo final : public TestSupport::UndoSystemStub
{
public:
    void BeginTransaction(const std::string& name, bool reversedUndo) override
    {
        mLog.push_back("begin " + name + (reversedUndo ? " reversed" : ""));
    }
    void EndTransaction(bool) override { mLog.push_back("end"); }

    std::vector<std::string> mLog;
};

// Hands the manager a RecordingUndo it owns, so a test can read from mUndo.mLog which transactions
// a load opened and closed.
class PresetManagerWithUndo final : public IPresetManager
{
public:
    PresetManagerWithUndo() : IPresetManager(nullptr) {}
    IUndoSystem* GetUndoSystem() override { return &mUndo; }
    RecordingUndo mUndo;
};

class RecordingHandler final : public Manager::GuiHandler
{
public:
    void OnPresetNameChanged(std::uint64_t target, const std::string& name) override
    {
        mCalls.emplace_back(target, name);
    }
    std::vector<std::pair<std::uint64_t, std::string>> mCalls;
};

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Zeros inside the text survive only when the caller passes a std::string with an explicit length;
// a plain literal ends at its first zero.
std::vector<std::uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Two identical oscillator blocks (level, wave with three items, a six-byte table), each with a
// parameter that keeps its preset name.
class LocalPresetManagerTest : public UiTest::UiFixture
{
protected:
    // Ids in the first block; adding kBlock gives the second, so the levels are 10 and 20 and the
    // names 19 and 29.
    static constexpr std::uint32_t kLevel = 10, kWave = 11, kTable = 12, kName = 19;
    static constexpr std::uint32_t kBlock = 10;

    LocalPresetManagerTest()
    {
        for (std::uint32_t block : {0u, kBlock})
        {
            mStore.mParams[kLevel + block] = UiTest::NamedParam("Level", 0.25f, 0.5f);
            mStore.mParams[kWave + block] = UiTest::NamedParam("Wave", 0.5f, 0.0f);
            mStore.mParams[kWave + block].mItems = {"Saw", "Square", "Triangle"};
            auto& table = mStore.mParams[kTable + block];
            table.mName = "Table";
            table.mDataSize = 6;
            table.mData = Bytes("abcdef");
            auto& name = mStore.mParams[kName + block];
            name.mName = "Preset name";
            name.mDataSize = 16;
            name.mData.assign(16, 0);
        }
    }

    // Builds a manager whose target 0 is the first block and target 1 the second. Positions follow
    // the order of the list: level 0, wave 1, table 2, which are the id values in the files.
    std::unique_ptr<Manager> Make(Manager::Options options = {})
    {
        Manager::Setup setup;
        setup.mName = "Osc presets";
        setup.mGenerator = &mStore;
        for (std::uint32_t block : {0u, kBlock})
        {
            setup.mTargets.push_back({{nullptr, kLevel + block}, {nullptr, kWave + block}, {nullptr, kTable + block}});
            setup.mPresetNameParamIds.push_back(kName + block);
            for (std::uint32_t id : {kName, kLevel, kWave, kTable})
                setup.mBoundIds.push_back(id + block);
        }
        setup.mBaseFolder = Base();
        setup.mExtension = "osc";
        setup.mOptions = std::move(options);
        return std::make_unique<Manager>(mPresetManager, std::move(setup));
    }

    fs::path Base() const { return mFolder.Path() / "panels" / "osc"; }
    void WriteFactory(const std::string& name, const std::string& text) const
    {
        mFolder.Write("panels/osc/Factory/" + name + ".osc", text);
    }
    void WriteUser(const std::string& name, const std::string& text) const
    {
        mFolder.Write("panels/osc/User/" + name + ".osc", text);
    }
    float Value(std::uint32_t id) { return mStore.mParams[id].mValue; }
    // The name ends at the first zero byte, or at the end of the data if there is none.
    std::string NameParam(std::uint32_t id)
    {
        const auto& data = mStore.mParams[id].mData;
        return {data.begin(), std::find(data.begin(), data.end(), std::uint8_t{0})};
    }

    // Fetches a slot by name and unpacks it. F must match the stored signature exactly, or
    // any_cast throws boost::bad_any_cast.
    template <class F>
    std::function<F> Slot(Manager& manager, const std::string& name)
    {
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
        EXPECT_TRUE(manager.GetSlot(name, info)) << name;
        return boost::any_cast<std::function<F>>(info.mValue);
    }

    TestSupport::TempFolder mFolder;
    UiTest::ParamStore mStore;
    PresetManagerWithUndo mPresetManager;
};

constexpr const char* kOneValue = R"(<rootnode><protection flag="User"/><size nb-params="1"/>)"
                                  R"(<param id="0" value="0.900000"/></rootnode>)";

TEST_F(LocalPresetManagerTest, ASavedTargetLoadsIntoAnotherTargetWithEveryValueAndItsName)
{
    Manager::Options options;
    // Verbose saving adds the parameter name and, for the level and the wave, the mapped value;
    // without it an entry has just id and value.
    options.mVerboseSave = true;
    auto manager = Make(options);
    EXPECT_TRUE(fs::is_directory(Base() / "Factory"));
    mStore.mParams[kLevel].mValue = 0.75f;
    mStore.mParams[kWave].mValue = 0.9f;
    // The zeros, 0xFF and '=' would suffer if the data were handled as text. In base64, 00 01 FF
    // becomes AAH/ and 3D 00 07 becomes PQAH.
    mStore.mParams[kTable].mData = {0, 1, 0xFF, '=', 0, 7};

    ASSERT_TRUE(manager->SavePreset("Lead", 0, true));
    EXPECT_EQ(manager->GetUserList(), std::vector<std::string>{"Lead"});
    EXPECT_EQ(manager->GetTargetPresetName(0), "Lead");
    EXPECT_EQ(NameParam(kName), "Lead");
    // The data keeps its full 16 bytes and does not shrink to the four letters of the name.
    EXPECT_EQ(mStore.mParams[kName].mData.size(), 16u);
    const std::string text = ReadText(Base() / "User" / "Lead.osc");
    for (const char* expected :
         {"<protection flag=\"User\"/>", "<size nb-params=\"3\"/>",
          "<param param-name=\"Level\" mapped-value=\"0.750000\" id=\"0\" value=\"0.750000\"/>",
          "<param param-name=\"Wave\" mapped-value=\"Triangle\" id=\"1\" value=\"0.900000\"/>",
          "<param param-name=\"Table\" id=\"2\" value=\"AAH/PQAH\"/>"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    mPresetManager.mUndo.mLog.clear();
    ASSERT_TRUE(manager->LoadPreset(0, 1));
    EXPECT_FLOAT_EQ(Value(kLevel + kBlock), 0.75f);
    EXPECT_FLOAT_EQ(Value(kWave + kBlock), 0.9f);
    EXPECT_EQ(mStore.mParams[kTable + kBlock].mData, mStore.mParams[kTable].mData);
    EXPECT_EQ(NameParam(kName + kBlock), "Lead");
    EXPECT_EQ(manager->GetCurrentTarget(), 1u);
    EXPECT_EQ(mPresetManager.mUndo.mLog, (std::vector<std::string>{"begin Load Lead", "end"}));
    EXPECT_EQ(manager->GetLastError(), Manager::kNoError);
}

TEST_F(LocalPresetManagerTest, SavingReplacesTheFileByRenameAndRefusesAnExistingNameWhenAsked)
{
    auto manager = Make();
    ASSERT_TRUE(manager->SavePreset("Lead", 0, true));
    const fs::path file = Base() / "User" / "Lead.osc";
    const fs::path earlier = mFolder.Path() / "earlier.osc";
    // This link holds on to the first file's content once a rename puts a new file under Lead.osc.
    fs::create_hard_link(file, earlier);
    const std::string first = ReadText(file);

    mStore.mParams[kLevel].mValue = 0.125f;
    // The third argument asks for a refusal when the name exists; with false the same call
    // overwrites.
    EXPECT_FALSE(manager->SavePreset("Lead", 0, true));
    EXPECT_EQ(manager->GetLastError(), Manager::kAlreadyExists);
    EXPECT_EQ(ReadText(file), first);

    ASSERT_TRUE(manager->SavePreset("Lead", 0, false));
    EXPECT_NE(ReadText(file).find("value=\"0.125000\""), std::string::npos);
    // Written in place, the other link would show the new text too.
    EXPECT_EQ(ReadText(earlier), first);
    // A single entry in the folder means that no temporary file stays behind.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(Base() / "User"))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"Lead.osc"});
}

TEST_F(LocalPresetManagerTest, NamesThatWouldLeaveTheUserFolderAreRefused)
{
    auto manager = Make();
    // The names cover an empty one, both kinds of separator, the two dot entries, an absolute path
    // and an embedded zero, which needs the explicit length 5 to get into the string.
    for (const std::string& name : {std::string(), std::string("../Escaped"), std::string("Sub/Lead"),
                                   std::string("..\\Escaped"), std::string("."), std::string(".."),
                                   std::string("Le\0ad", 5), std::string("/tmp/Abs")})
    {
        EXPECT_FALSE(manager->SavePreset(name, 0, false)) << name;
        EXPECT_EQ(manager->GetLastError(), Manager::kInvalidName) << name;
    }
    EXPECT_TRUE(fs::is_empty(Base() / "User"));
    EXPECT_FALSE(fs::exists(Base() / "Escaped.osc"));
    // Targets 0 and 1 exist, so 2 is out of range; a valid name gets kCannotCreate here, not
    // kInvalidName.
    EXPECT_FALSE(manager->SavePreset("Lead", 2, false));
    EXPECT_EQ(manager->GetLastError(), Manager::kCannotCreate);
}

TEST_F(LocalPresetManagerTest, ADamagedOrForeignFileIsRefusedWholeAndLeavesEverythingAsItWas)
{
    struct Case
    {
        const char* text;
        std::int32_t error;
    };
    // In order: fewer values than declared, no size, a size without its count, a wrong root, an
    // unclosed root and an empty file. The last has the right count but an entry without a value:
    // the load returns false while the code stays kNoError, so the return value decides, not the
    // code alone.
    const Case cases[] = {
        {R"(<rootnode><size nb-params="2"/><param id="0" value="0.9"/></rootnode>)", Manager::kCorrupted},
        {R"(<rootnode><param id="0" value="0.9"/></rootnode>)", Manager::kCorrupted},
        {R"(<rootnode><size/><param id="0" value="0.9"/></rootnode>)", Manager::kCorrupted},
        {R"(<preset><size nb-params="1"/><param id="0" value="0.9"/></preset>)", Manager::kCannotOpen},
        {R"(<rootnode><size nb-params="1"/><param id="0" value="0.9"/>)", Manager::kCannotOpen},
        {"", Manager::kCannotOpen},
        {R"(<rootnode><size nb-params="2"/><param id="0" value="0.9"/><param id="1"/></rootnode>)",
         Manager::kNoError},
    };
    for (const Case& c : cases)
    {
        WriteUser("Broken", c.text);
        // Made after the file is written, so that its list has Broken at index 0, and anew for
        // each case, so that no error code carries over.
        auto manager = Make();
        mStore.mWrites.clear();
        mPresetManager.mUndo.mLog.clear();
        EXPECT_FALSE(manager->LoadPreset(0, 1)) << c.text;
        EXPECT_EQ(manager->GetLastError(), c.error) << c.text;
        EXPECT_TRUE(mStore.mWrites.empty()) << c.text;
        EXPECT_TRUE(mPresetManager.mUndo.mLog.empty()) << c.text;
        EXPECT_EQ(manager->GetTargetPresetName(1), "") << c.text;
        EXPECT_TRUE(manager->GetCollectedList().empty()) << c.text;
    }
    auto manager = Make();
    EXPECT_FALSE(manager->LoadPreset(1, 0));
    EXPECT_EQ(manager->GetLastError(), Manager::kFileNotFound);
}

TEST_F(LocalPresetManagerTest, AFactoryPresetSetsTheNamedPositionsResetsTheRestAndCannotBeDeleted)
{
    // The entries are out of order and matched by id, not by sequence. Position 7 doesn't exist in
    // a target of three and is skipped without failing the load.
    WriteFactory("Init", R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
  <protection flag="Factory"/>
  <size nb-params="3"/>
  <param param-name="Table" id="2" value="AQIDBAUG"/>
  <param id="0" mapped-value="ignored" value="0.750000"/>
  <param id="7" value="0.300000"/>
</rootnode>
)");
    Manager::Options options;
    options.mReverseUndo = true;
    options.mHistoryDescription = "Osc";
    auto manager = Make(options);
    mStore.mParams[kWave].mValue = 0.9f;
    ASSERT_TRUE(manager->LoadPreset(0, 0));
    EXPECT_FLOAT_EQ(Value(kLevel), 0.75f);
    EXPECT_EQ(mStore.mParams[kTable].mData, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
    // The reset starts at the position equal to the number of values read, not at the ones the
    // file left out. Three entries count here, so the wave keeps 0.9 even though no entry names
    // it.
    EXPECT_FLOAT_EQ(Value(kWave), 0.9f) << "the first three positions were read, none is reset";
    EXPECT_EQ(mPresetManager.mUndo.mLog, (std::vector<std::string>{"begin Osc Init reversed", "end"}));

    // One entry is read, so the reset starts at position 1 although the entry names position 2.
    // BwcHBwcH decodes to six bytes of 7.
    WriteFactory("Short", R"(<rootnode><size nb-params="1"/><param id="2" value="BwcHBwcH"/></rootnode>)");
    manager->RefreshPresetLists();
    ASSERT_EQ(manager->GetFactoryList(), (std::vector<std::string>{"Init", "Short"}));
    mStore.mParams[kLevel].mValue = 0.1f;
    ASSERT_TRUE(manager->LoadPreset(1, 0));
    EXPECT_FLOAT_EQ(Value(kWave), 0.0f) << "reset to its default";
    EXPECT_FLOAT_EQ(Value(kLevel), 0.1f) << "the position of the one value read is left";
    EXPECT_EQ(mStore.mParams[kTable].mData, std::vector<std::uint8_t>(6, 7)) << "data keeps what was loaded";

    // The flag in the file decides about deletion, not the folder: both files lie in Factory.
    EXPECT_FALSE(manager->DeletePreset(0));
    EXPECT_EQ(manager->GetLastError(), Manager::kFactoryNotRemovable);
    EXPECT_TRUE(fs::exists(Base() / "Factory" / "Init.osc"));
    EXPECT_TRUE(manager->DeletePreset(1)) << "a file without protection is a user preset";
    EXPECT_EQ(manager->GetFactoryList(), std::vector<std::string>{"Init"});
}

TEST_F(LocalPresetManagerTest, ADataValueThatIsNotBase64LeavesThatParameterAndTheOthersLoad)
{
    // The @ is no base64 character. The table is not decoded halfway but keeps its old bytes, and
    // the load still counts as a success.
    WriteUser("Odd", R"(<rootnode><size nb-params="3"/><param id="0" value="0.600000"/>)"
                     R"(<param id="1" value="0.400000"/><param id="2" value="AQI@BAUG"/></rootnode>)");
    auto manager = Make();
    ASSERT_TRUE(manager->LoadPreset(0, 0));
    EXPECT_FLOAT_EQ(Value(kLevel), 0.6f);
    EXPECT_FLOAT_EQ(Value(kWave), 0.4f);
    EXPECT_EQ(mStore.mParams[kTable].mData, Bytes("abcdef"));
}

TEST_F(LocalPresetManagerTest, SlotsStepThroughFactoryThenUserPresetsAndWrapAround)
{
    // Written out of order, since the list is expected sorted: A, B and C at 0 to 2, then X and Y
    // at 3 and 4.
    for (const char* name : {"C", "A", "B"})
        WriteFactory(name, kOneValue);
    for (const char* name : {"Y", "X"})
        WriteUser(name, kOneValue);
    auto manager = Make();
    EXPECT_EQ(manager->GetPresetNameFromIdx(3), "X");
    const auto next = Slot<void()>(*manager, "LoadNext");
    const auto previous = Slot<void()>(*manager, "LoadPrevious");
    const auto loadIdx = Slot<void(int)>(*manager, "LoadIdx");

    loadIdx(4);
    EXPECT_EQ(manager->GetCurrentPreset(), 4u);
    // With five presets, one step on from 4 wraps to 0, and one step back from 0 wraps to 4.
    next();
    EXPECT_EQ(manager->GetCurrentPreset(), 0u);
    EXPECT_EQ(manager->GetTargetPresetName(0), "A");
    previous();
    EXPECT_EQ(manager->GetCurrentPreset(), 4u);
    // Unlike the steps, an index outside 0 to 4 does not wrap; the current preset stays.
    for (int outside : {-1, 5})
    {
        loadIdx(outside);
        EXPECT_EQ(manager->GetCurrentPreset(), 4u) << outside;
    }

    fs::remove_all(Base() / "Factory");
    fs::remove_all(Base() / "User");
    manager->RefreshPresetLists();
    mStore.mWrites.clear();
    // With no presets there is nothing to wrap around, so both steps write nothing and report
    // kFileNotFound.
    next();
    previous();
    EXPECT_TRUE(mStore.mWrites.empty());
    EXPECT_EQ(manager->GetLastError(), Manager::kFileNotFound);
}

// A widget of the panel that fails while it follows a value.
class ThrowingView final : public Norvane::JuceNorvaneLib::DeclarativeUI::IViewControlled
{
public:
    ThrowingView(UiTest::ParamStore& store, std::uint32_t id) : IViewControlled(&store, {id}, nullptr) {}
    // The exception reaches the load through the store's notification, in the middle of its
    // writes.
    void OnParamValueChanged(std::uint32_t) override { throw std::runtime_error("view failed"); }
};

TEST_F(LocalPresetManagerTest, ALoadThatFailsMidwayClosesItsUndoStepAndCanBeRepeated)
{
    WriteUser("Lead", kOneValue);
    auto manager = Make();
    std::vector<int> loading;
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
    ASSERT_TRUE(manager->GetSignal("LocalPresetLoading", info));
    // The signal fires while the load runs, with 1 at the start and 0 at the end; the loading flag
    // is still 1 at both points.
    boost::any_cast<boost::signals2::signal<void(int)>*>(info.mValue)->connect([&](int on) {
        loading.push_back(on);
        EXPECT_EQ(mPresetManager.GetPanelPresetLoading(), 1);
        if (on == 1)
        {
            // The nested call is turned down without an undo step or signal of its own, as the
            // logs below show.
            EXPECT_FALSE(manager->LoadPreset(0, 1)) << "no load inside a load";
        }
    });
    {
        // The view lives just for this block, so the repeated load below runs without it and
        // succeeds.
        ThrowingView view(mStore, kLevel);
        EXPECT_FALSE(manager->LoadPreset(0, 0));
    }
    EXPECT_EQ(mPresetManager.mUndo.mLog, (std::vector<std::string>{"begin Load Lead", "end"}));
    EXPECT_EQ(loading, (std::vector<int>{1, 0}));
    EXPECT_EQ(mPresetManager.GetPanelPresetLoading(), 0);
    EXPECT_TRUE(manager->LoadPreset(0, 0));
    EXPECT_FLOAT_EQ(Value(kLevel), 0.9f);
}

TEST_F(LocalPresetManagerTest, APresetNameChangedElsewhereReachesTheHandlers)
{
    auto manager = Make();
    RecordingHandler handler;
    manager->AddHandler(handler);
    EXPECT_EQ(handler.mManager, manager.get());
    // Whatever follows the zero byte must not become part of the name.
    mStore.mParams[kName + kBlock].mData = Bytes(std::string("Pad\0junk", 8));
    mStore.Announce(kName + kBlock);
    // The level isn't a name parameter, so this announcement adds no call.
    mStore.Announce(kLevel);
    EXPECT_EQ(handler.mCalls, (std::vector<std::pair<std::uint64_t, std::string>>{{1, "Pad"}}));
    EXPECT_EQ(manager->GetTargetPresetName(1), "Pad");
}

// A widget of the panel bound to some of its parameters.
class BoundWidget final : public juce::Component, public Norvane::JuceNorvaneLib::DeclarativeUI::IViewControlled
{
public:
    BoundWidget(UiTest::ParamStore& store, const std::vector<std::uint32_t>& ids) : IViewControlled(&store, ids, nullptr)
    {
    }
    void OnParamValueChanged(std::uint32_t) override {}
};

TEST_F(LocalPresetManagerTest, AWidgetsParametersAreCollectedInOrderWithThePrioritaryOneFirst)
{
    BoundWidget wave(mStore, {kWave, kLevel});
    BoundWidget table(mStore, {kTable});
    Manager::Setup setup;
    setup.mName = "Widgets";
    setup.mGenerator = &mStore;
    // An entry with a widget and kNoParam takes the widget's own parameters; one with a null
    // widget names a parameter directly, as in Make.
    setup.mTargets = {{{&table, Manager::kNoParam}, {&wave, Manager::kNoParam}}};
    // The level is bound by the widget only: the manager must be bound to it to carry it.
    setup.mBoundIds = {kWave, kTable};
    setup.mBaseFolder = Base();
    setup.mExtension = "osc";
    // Index 0 brings the wave to the front although the table widget comes first in the target.
    setup.mOptions.mPrioritaryIndex = 0;
    Manager manager(mPresetManager, std::move(setup));
    ASSERT_TRUE(manager.InitParamIdsFromTarget(0));
    std::vector<std::uint32_t> ids;
    for (const auto& entry : manager.GetCollectedList())
        ids.push_back(entry.mParamId);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{kWave, kTable}));
}

TEST_F(LocalPresetManagerTest, AHiddenWidgetKeepsItsPositionUnsavedAndAllTargetsCanBeSavedAsOne)
{
    BoundWidget hidden(mStore, {kWave});
    hidden.setVisible(false);
    Manager::Setup setup;
    setup.mName = "Shown";
    setup.mGenerator = &mStore;
    setup.mTargets = {{{&hidden, Manager::kNoParam}, {nullptr, kLevel}}};
    setup.mBoundIds = {kWave, kLevel};
    setup.mBaseFolder = Base();
    setup.mExtension = "osc";
    // The hidden wave isn't written, so the size counts 1, but the level still gets id 1 and not
    // 0.
    setup.mOptions.mSaveOnlyShownTargets = true;
    Manager shown(mPresetManager, std::move(setup));
    ASSERT_TRUE(shown.SavePreset("Shown", 0, false));
    std::string text = ReadText(Base() / "User" / "Shown.osc");
    EXPECT_NE(text.find(R"(<size nb-params="1"/>)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(<param id="1" value="0.250000"/>)"), std::string::npos)
        << "the level keeps the position after the hidden wave\n" << text;

    Manager::Options options;
    options.mSaveAllTargets = true;
    auto all = Make(options);
    // The ids run on across the targets: a block has 3 positions, so the second block's level is 3
    // + 0 = 3.
    mStore.mParams[kLevel + kBlock].mValue = 0.625f;
    ASSERT_TRUE(all->SavePreset("All", 0, false));
    text = ReadText(Base() / "User" / "All.osc");
    EXPECT_NE(text.find(R"(<size nb-params="6"/>)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(<param id="3" value="0.625000"/>)"), std::string::npos)
        << "the second block follows the first\n" << text;
}

TEST(LocalPresetManagerErrors, EveryCodeHasItsText)
{
    EXPECT_EQ(Manager::ErrorText(Manager::kNoError), "No error.");
    EXPECT_EQ(Manager::ErrorText(Manager::kAlreadyExists), "Preset already existing. Please choose another name.");
    EXPECT_EQ(Manager::ErrorText(Manager::kFactoryNotRemovable), "Removing factory presets is not allowed.");
    // Code 11 has no text and gives an empty string rather than a failure.
    EXPECT_EQ(Manager::ErrorText(11), "");
}

} // namespace
