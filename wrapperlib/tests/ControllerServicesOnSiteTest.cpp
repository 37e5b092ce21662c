// The services for views and tools on a site of their own, without the plug-in object: where the
// parameter names go, the host's facts of a parameter and the browser refresh before the browser.

#include "Instruments/InstrumentTable.h"
#include "ParamModel/VstParam.h"
#include "Preset/IBrowserFilterRefresh.h"
#include "Services/ControllerServices.h"
#include "Services/IControllerServicesSite.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Norvane::WrapperLib;

constexpr InstrumentId kServicesInstrument = Norvane::JuceNorvaneLib::ThisInstrumentId;

class CountingFilterRefresh final : public IBrowserFilterRefresh
{
public:
    void RefreshSmartFilters() override { ++mRefreshes; }

    int mRefreshes = 0;
};

class FakeServicesSite final : public IControllerServicesSite
{
public:
    std::uint32_t GetSlotCount() const override { return 3; }
    InstrumentId GetSlotInstrument(std::uint32_t slot) const override { return mSlotInstruments.at(slot); }
    InstrumentId GetLiveInstrument() const override { return mSlotInstruments.at(0); }
    const VstParam* FindHostParameter(ParamId id) const override
    {
        const auto found = mHostParameters.find(id);
        return found == mHostParameters.end() ? nullptr : found->second;
    }
    IBrowserFilterRefresh* GetBrowserFilterRefresh() const override { return mFilters; }
    std::string GetDesktopFolder() const override { return "/home/musician/Desktop"; }
    bool WriteParameterNames(const std::string& path, InstrumentId instrument) override
    {
        mWritten.emplace_back(path, instrument);
        return mWriteSucceeds;
    }
    bool SetReservedStateValue(std::int32_t index, float value) override
    {
        if (mStateIndices.count(index) == 0)
            return false;
        mStates[index] = value;
        return true;
    }

    std::vector<InstrumentId> mSlotInstruments{kServicesInstrument, 0, kServicesInstrument};
    std::map<ParamId, const VstParam*> mHostParameters;
    bool mWriteSucceeds = true;
    std::vector<std::pair<std::string, InstrumentId>> mWritten;
    std::set<std::int32_t> mStateIndices;
    std::map<std::int32_t, float> mStates;
    IBrowserFilterRefresh* mFilters = nullptr;
};

TEST(ControllerServicesOnSite, ParamNamesGoToThePathOrTheDesktopForTheSlotsInstrument)
{
    const std::string desktopFile = "/home/musician/Desktop/" +
                                    Norvane::JuceNorvaneLib::GetInstrumentName(kServicesInstrument, true) +
                                    "_ParamNames.xml";
    struct Case
    {
        std::string path;
        std::uint32_t slot;
        bool writeSucceeds;
        bool expected;
        std::string expectedTarget; // empty: nothing written
    };
    const std::vector<Case> cases = {
        {"/tmp/names.xml", 0, true, true, "/tmp/names.xml"},
        {"", 2, true, true, desktopFile},
        {"", 0, false, false, desktopFile},
        {"/tmp/names.xml", 3, true, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path + " slot " + std::to_string(c.slot));
        FakeServicesSite site;
        site.mWriteSucceeds = c.writeSucceeds;
        ControllerServices services(site);
        EXPECT_EQ(services.WriteParamNames(c.path, c.slot), c.expected);
        if (c.expectedTarget.empty())
        {
            EXPECT_TRUE(site.mWritten.empty());
            continue;
        }
        ASSERT_EQ(site.mWritten.size(), 1u);
        EXPECT_EQ(site.mWritten[0].first, c.expectedTarget);
        EXPECT_EQ(site.mWritten[0].second, site.mSlotInstruments[c.slot]);
    }
}

TEST(ControllerServicesOnSite, HostParamInfoOfAListAPlainAndAnUnknownParameter)
{
    SItemList list;
    list.mTexts = {"Saw", "Square", "Sine"};
    Norvane::MappingTools::PotardMappingHolder mapping;
    VstParam wave(4, "Wave", "", 1, 0.0f, &list, mapping, nullptr);
    VstParam cutoff(5, "Cutoff", "Hz", 1, 0.5f, nullptr, mapping, nullptr);
    FakeServicesSite site;
    site.mHostParameters = {{4, &wave}, {5, &cutoff}};
    ControllerServices services(site);

    bool isList = false;
    std::uint32_t size = 0;
    std::string name;
    ASSERT_TRUE(services.GetHostParamInfo(4, isList, size, name));
    EXPECT_TRUE(isList);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(name, "Wave");

    ASSERT_TRUE(services.GetHostParamInfo(5, isList, size, name));
    EXPECT_FALSE(isList);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(name, "Cutoff");

    isList = true;
    name = "kept";
    EXPECT_FALSE(services.GetHostParamInfo(6, isList, size, name));
    EXPECT_TRUE(isList);
    EXPECT_EQ(name, "kept");
}

TEST(ControllerServicesOnSite, BrowserRefreshIsRefusedBeforeThePresetManager)
{
    FakeServicesSite site;
    ControllerServices services(site);
    EXPECT_THROW(services.RefreshBrowserFilters(), std::runtime_error);
}

TEST(ControllerServicesOnSite, BrowserRefreshCountsTheFiltersOnceThePresetManagerIsMade)
{
    FakeServicesSite site;
    ControllerServices services(site);
    // Before the manager the refresh is refused with the reason, not taken as done, and nothing is
    // kept to be counted later.
    try
    {
        services.RefreshBrowserFilters();
        ADD_FAILURE() << "a refresh without the preset manager was taken";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()), "The preset Browser Controller hasn't been created yet");
    }

    // The services ask the site at each refresh, so a manager made after them is the one counted.
    CountingFilterRefresh filters;
    site.mFilters = &filters;
    services.RefreshBrowserFilters();
    EXPECT_EQ(filters.mRefreshes, 1);
}

// The whole-mono state (9) follows both sides (10 input, 11 output); the answer tells whether the
// instrument has a mono state at all, a side one winning over the whole one.
TEST(ControllerServicesOnSite, MonoSwitchesSetTheStatesTheInstrumentHas)
{
    struct Case
    {
        const char* mName;
        std::set<std::int32_t> mIndices;
        bool mInput;
        bool mOutput;
        bool mExpected;
        std::map<std::int32_t, float> mStates;
    };
    const std::vector<Case> cases{
        {"all three, input only", {9, 10, 11}, true, false, true, {{9, 0.0f}, {10, 1.0f}, {11, 0.0f}}},
        {"all three, both mono", {9, 10, 11}, true, true, true, {{9, 1.0f}, {10, 1.0f}, {11, 1.0f}}},
        {"the whole one only", {9}, false, false, true, {{9, 0.0f}}},
        {"the output side only", {11}, false, true, true, {{11, 1.0f}}},
        {"none", {}, true, true, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        FakeServicesSite site;
        site.mStateIndices = c.mIndices;
        ControllerServices services(site);
        EXPECT_EQ(services.SetMonoInputOutput(c.mInput, c.mOutput), c.mExpected);
        EXPECT_EQ(site.mStates, c.mStates);
    }
}

// The controller models of the controllers file, which the "MIDI Controller" items and every content loader are made
// with: read anew at each initialize, none for a file that does not read (logged) or for no file, never those of the
// file read before.
TEST(ControllerServicesOnSite, TheControllerModelsAreTheLastReadFilesAndNoneForAFileThatDoesNotRead)
{
    const TestSupport::TempFolder folder;
    const std::string models =
        folder.Write("models.xml", R"(<rootnode><defaultcontroller name="Generic"/><controller name="Pad"/></rootnode>)");
    // A main file without its default controller is refused while it is read.
    const std::string noDefault = folder.Write("no-default.xml", R"(<rootnode><controller name="Pad"/></rootnode>)");
    FakeServicesSite site;
    ControllerServices services(site);
    EXPECT_TRUE(services.ControllerNames().empty());

    struct Case
    {
        std::string mFile;
        std::vector<std::string> mNames;
    };
    const Case cases[] = {{models, {"Generic", "Pad"}},
                          {noDefault, {}},
                          {models, {"Generic", "Pad"}},
                          {folder.Slash() + "missing.xml", {}},
                          {models, {"Generic", "Pad"}},
                          {"", {}}};
    for (const Case& read : cases)
    {
        services.ReadControllerNames(read.mFile);
        EXPECT_EQ(services.ControllerNames(), read.mNames) << read.mFile;
    }
}

} // namespace
