/*
 * Builds dispatchers from small XML descriptions and checks what they write back into a fake
 * parameter store. The fixture fills the store with parameters and wires it into the shared object
 * that `Create` needs. A test then changes the source, either through `SendData` or as a host
 * change, and compares the recorded value writes or data writes with a list. The dispatcher reacts
 * to the store's notifications, so each test keeps it in a local variable while the source
 * changes. Expected writes are compared whole, so a surplus or reordered write fails as well.
 */
#include "Actions/DataDispatcher.h"
#include "DeclarativeUI/Builder/SShared.h"

#include "ui/ExceptionText.h"
#include "ui/ParamBindingTestSupport.h"
#include "ui/UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <LogTestSupport.h>

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Actions::DataDispatcher;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;
namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
using Bytes = std::vector<std::uint8_t>;

// Packs floats in the machine's own byte order, four bytes each, as a float block reads them.
// Three values give 12 bytes, the size declared for DATA.
Bytes FloatBytes(std::initializer_list<float> values)
{
    Bytes bytes(values.size() * 4);
    std::size_t at = 0;
    for (const float v : values)
    {
        std::memcpy(bytes.data() + at, &v, 4);
        at += 4;
    }
    return bytes;
}

// DATA (1) is a data parameter; A, B, C (2..4) plain; PICK (5) and PAGE (6) have five items.
class DataDispatcherTest : public UiTest::UiFixture
{
protected:
    DataDispatcherTest()
    {
        const std::map<std::string, std::uint32_t> ids{{"DATA", 1}, {"A", 2}, {"B", 3}, {"C", 4}, {"PICK", 5}, {"PAGE", 6}};
        for (const auto& [name, id] : ids)
            mStore.mParams[id] = UiTest::NamedParam(name, 0.0f, 0.0f);
        // Room for three float blocks. Tests may still put a shorter or longer array in `mData`.
        mStore.mParams[1].mDataSize = 12;
        // Five items lie 1/4 apart, so item 3 is the value 0.75.
        for (const std::uint32_t discrete : {5u, 6u})
            mStore.mParams[discrete].mItems = {"0", "1", "2", "3", "4"};
        DUI::SShared::Setup setup = Norvane::JuceNorvaneLib::Testing::TestSetup();
        setup.mControllerGenerator = &mStore;
        // The map is captured by copy because the resolver is kept beyond this constructor. A name
        // outside the map resolves to 0xFFFFFFFF.
        setup.mParamIdResolver = [ids](std::string_view, std::string_view name, bool&) {
            const auto found = ids.find(std::string(name));
            return found == ids.end() ? 0xFFFFFFFFu : found->second;
        };
        mShared = std::make_unique<DUI::SShared>(setup);
    }

    std::unique_ptr<DataDispatcher> Create(const std::string& xml)
    {
        return DataDispatcher::Create(*mFiles.Parse(xml), "dd", *mShared);
    }
    // Replaces the source's bytes and notifies its listeners. The records are cleared before the
    // announcement, so afterwards they hold just what this one update caused.
    void SendData(const Bytes& bytes)
    {
        mStore.mParams[1].mData = bytes;
        mStore.mWrites.clear();
        mStore.mDataWrites.clear();
        mStore.Announce(1);
    }

    // Declared before `mShared`, and so destroyed after it, because the setup given to `mShared`
    // points at this store.
    UiTest::ParamStore mStore;
    std::unique_ptr<DUI::SShared> mShared;
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles mFiles;
};

TEST_F(DataDispatcherTest, BlocksOfTheSourceReachTheirTargets)
{
    using W = UiTest::Write;
    struct Case
    {
        const char* blocks;
        Bytes data;
        std::vector<W> writes;
    };
    // A block without a size takes four bytes as a float. In the second case the skip is an
    // expression worth 4 bytes, so the 0.5 is passed over and C reads from byte 8. In the third,
    // single bytes are scaled, 255 to 1.0 and 0 to 0.0, and the two trailing 7s have no block.
    // That 0.0 is expected as a write although B already holds 0.0, unlike a float block with an
    // equal value.
    const std::vector<Case> cases{
        {R"(<data_block forward_to="A"/><data_block forward_to="B"/><data_block forward_to="C"/>)",
         FloatBytes({0.25f, 0.5f, 0.75f}),
         {{2, 0.25f, false}, {3, 0.5f, false}, {4, 0.75f, false}}},
        {R"(<data_block forward_to="A"/><data_block skip="2*2"/><data_block forward_to="C"/>)",
         FloatBytes({0.25f, 0.5f, 0.75f}),
         {{2, 0.25f, false}, {4, 0.75f, false}}},
        {R"(<data_block forward_to="A" block_size="1"/><data_block forward_to="B" block_size="1"/>)",
         Bytes{255, 0, 7, 7},
         {{2, 1.0f, true}, {3, 0.0f, true}}},
    };
    for (const Case& c : cases)
    {
        // The store is shared by the cases. A float block leaves a target alone when it already
        // holds the value, so a leftover 0.25 in A could hide the write the next case expects.
        for (const std::uint32_t target : {2u, 3u, 4u})
            mStore.mParams[target].mValue = 0.0f;
        const auto dispatcher = Create(R"(<data_dispatcher param="DATA">)" + std::string(c.blocks) + "</data_dispatcher>");
        SendData(c.data);
        EXPECT_EQ(mStore.mWrites, c.writes) << c.blocks;
    }
}

// Both targets already hold the 0.5 they are sent. A's block has no check_value and stays silent,
// so checking is the default; check_value="0" makes B's block write regardless.
TEST_F(DataDispatcherTest, ACheckedBlockLeavesATargetThatHoldsTheValueAlone)
{
    const auto dispatcher = Create(R"(<data_dispatcher param="DATA"><data_block forward_to="A"/>)"
                                   R"(<data_block forward_to="B" check_value="0"/></data_dispatcher>)");
    mStore.mParams[2].mValue = 0.5f;
    mStore.mParams[3].mValue = 0.5f;
    SendData(FloatBytes({0.5f, 0.5f}));
    EXPECT_EQ(mStore.mWrites, (std::vector<UiTest::Write>{{3, 0.5f, false}}));
}

TEST_F(DataDispatcherTest, BlocksBeyondTheSourcesBytesAreLoggedAndLeftOut)
{
    // The recorder is declared before the scope that points at it, so it is still alive when that
    // scope ends.
    TestSupport::LogRecorder log;
    TestSupport::ScopedLogging logging({{"parameters", CLog::Debug}}, &log);
    const auto dispatcher = Create(R"(<data_dispatcher param="DATA"><data_block forward_to="A"/>)"
                                   R"(<data_block forward_to="B"/></data_dispatcher>)");
    // Four bytes for two float blocks: A takes them, and B would need bytes 4 to 7.
    SendData(FloatBytes({0.5f}));
    EXPECT_EQ(mStore.mWrites, (std::vector<UiTest::Write>{{2, 0.5f, false}}));
    // The line names where it was found: the update that forwards the blocks.
    EXPECT_TRUE(log.WaitForLine(
        "[UpdateViewFromModel] Data Dispatcher : there is more target blocks than available data !"));
    EXPECT_TRUE(log.WaitForLine("DataDispatcher:"));

    // A rebuild whose blocks need more words than the source holds stores what it built and says so.
    const auto rebuilding = Create(R"(<data_dispatcher param="DATA" build_data_when_children_changed="true">)"
                                   R"(<data_block forward_to="A"/><data_block forward_to="B"/>)"
                                   R"(<data_block forward_to="C"/><data_block skip="4"/></data_dispatcher>)");
    // Set directly, without an announcement, so the host change of A below is what starts the
    // rebuild. The three targets fill bytes 0 to 11 and the final skip asks for four more.
    mStore.mParams[1].mData = Bytes(12, 0);
    mStore.mDataWrites.clear();
    mStore.SetFromHost(2, 0.25f);
    ASSERT_EQ(mStore.mDataWrites.size(), 1u);
    EXPECT_EQ(mStore.mDataWrites[0].second, (FloatBytes({0.25f, 0.0f, 0.0f})));
    EXPECT_TRUE(log.WaitForLine(
        "[UpdateViewWhenChildrenChange] Data Dispatcher : there is more target blocks than available data !"));
}

TEST_F(DataDispatcherTest, ARebuildKeepsTheBytesNoTargetWritesAndPlacesEveryBlockWhereItIsRead)
{
    // With a data size of its own, C takes part as raw bytes instead of a scaled value.
    mStore.mParams[4].mDataSize = 2;
    mStore.mParams[4].mData = {0xAB, 0xCD};
    const auto dispatcher = Create(R"(<data_dispatcher param="DATA" build_data_when_children_changed="true">)"
                                   R"(<data_block forward_to="C" block_size="2"/><data_block forward_to="A"/>)"
                                   R"(<data_block skip="2"/></data_dispatcher>)");
    // Bytes 0 and 1 belong to C, bytes 2 to 5 to A's float, and the skip covers 6 and 7. The
    // rebuild must therefore keep the two 9s, and A's float lands at the unaligned offset 2.
    Bytes data{1, 2, 0, 0, 0, 0, 9, 9};
    mStore.mParams[1].mData = data;
    mStore.SetFromHost(2, 0.25f);
    const Bytes quarter = FloatBytes({0.25f});
    const Bytes expected{0xAB, 0xCD, quarter[0], quarter[1], quarter[2], quarter[3], 9, 9};
    ASSERT_EQ(mStore.mDataWrites.size(), 1u);
    EXPECT_EQ(mStore.mDataWrites[0].first, 1u);
    EXPECT_EQ(mStore.mDataWrites[0].second, expected);

    // Forwarding notifies the targets; the rebuild those notifications would start is not run.
    SendData(Bytes{0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(mStore.mDataWrites.size() == 1u && mStore.mDataWrites[0].first == 4u)
        << "only the raw block's target is written, never the source";
}

TEST_F(DataDispatcherTest, TheSingleFormCopiesTheItemWithItsOffsetWhileTheTargetHoldsTheAskedValue)
{
    struct Case
    {
        const char* attributes;
        float source;
        float target;
        std::vector<UiTest::Write> writes;
    };
    // A source of 0.5 is item 2 of five. The offset 1.7 counts as 1, which gives item 3, or 0.75;
    // rounding would have given 1.0. In the second case the target is at item 0 rather than the
    // asked item 4, so nothing is written. In the third it is at the asked item and receives item
    // 1, or 0.25.
    const std::vector<Case> cases{
        {R"(dest_offset="1.7")", 0.5f, 0.0f, {{5, 0.75f, false}}},
        {R"(dest_offset="1" if_dest_equals="4")", 0.5f, 0.0f, {}},
        {R"(if_dest_equals="0")", 0.25f, 0.0f, {{5, 0.25f, false}}},
        {R"(dest_offset="-1")", 0.25f, 0.0f, {}}, // already at the wanted item
    };
    for (const Case& c : cases)
    {
        mStore.mParams[5].mValue = c.target;
        const auto dispatcher = Create(R"(<data_dispatcher param="PAGE" forward_to="PICK" )" + std::string(c.attributes)
                                       + "/>");
        // Cleared after creation, so that the comparison covers the host change alone.
        mStore.mWrites.clear();
        mStore.SetFromHost(6, c.source);
        EXPECT_EQ(mStore.mWrites, c.writes) << c.attributes;
    }
}

// Neither parameter has items, so the value passes through unscaled. The empty lists also show
// that a host change is not itself recorded as a write.
TEST_F(DataDispatcherTest, TheSingleFormCopiesAContinuousValueOnlyWhenItDiffers)
{
    const auto dispatcher = Create(R"(<data_dispatcher param="A" forward_to="B"/>)");
    mStore.mParams[3].mValue = 0.5f;
    mStore.SetFromHost(2, 0.5f);
    EXPECT_TRUE(mStore.mWrites.empty());
    mStore.SetFromHost(3, 0.1f); // a change of the target does nothing
    EXPECT_TRUE(mStore.mWrites.empty());
    mStore.SetFromHost(2, 0.3f);
    EXPECT_EQ(mStore.mWrites, (std::vector<UiTest::Write>{{3, 0.3f, false}}));
}

TEST_F(DataDispatcherTest, FaultsOfTheDescriptionAreRefused)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"(<data_dispatcher param="DATA"><block/></data_dispatcher>)", "[DATA DISPATCHER] Unknown node block"},
        // A negative size or skip would move the byte position backwards.
        {R"(<data_dispatcher param="DATA"><data_block skip="-4"/></data_dispatcher>)",
         "[DATA DISPATCHER] skip must not be negative: -4"},
        {R"(<data_dispatcher param="DATA"><data_block forward_to="A" block_size="-1"/></data_dispatcher>)",
         "[DATA DISPATCHER] block_size must not be negative: -1"},
        // A missing target names the element it is missing from, as for a block.
        {R"(<data_dispatcher param="DATA"/>)", "No parameter attribute for node data_dispatcher"},
        {R"(<data_dispatcher param="DATA"><data_block block_size="4"/></data_dispatcher>)",
         "No parameter attribute for node data_block"},
    };
    // `ErrorOf` runs the creation and returns the message of its exception, or "(no error)" when
    // nothing was thrown.
    for (const auto& [xml, message] : cases)
        EXPECT_EQ(ErrorOf([&] { Create(xml); }), message) << xml;
    EXPECT_NE(ErrorOf([&] { Create(R"(<data_dispatcher param="DATA"/>)"); }), "(no error)") << "no forward_to";
    // 256 is refused as a check_value; the test asks for a failure without fixing its text.
    EXPECT_NE(ErrorOf([&] { Create(R"(<data_dispatcher param="DATA"><data_block forward_to="A" check_value="256"/></data_dispatcher>)"); }),
              "(no error)");
}

} // namespace
