#include "EngineLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

using namespace Norvane::Processor;

namespace {

// A record preset the way a host might, so that untouched fields show.
ParameterNameRecord PresetRecord()
{
    ParameterNameRecord record;
    std::memset(record.mName, '@', sizeof(record.mName));
    record.mDataKind = 77;
    record.mDataSize = 999;
    return record;
}

} // namespace

TEST(EngineParameterNames, TheHostBindsAllNamesByNameAndId)
{
    EngineLibrary library;
    auto factory = library.MakeFactory();
    auto processor = MakeProcessor(*factory);
    ASSERT_EQ(processor->GetNbParameters(), 874);

    std::map<std::string, std::int32_t> byName;
    for (std::int32_t index = 0; index < processor->GetNbParameters(); ++index)
    {
        ParameterNameRecord record = PresetRecord();
        std::int32_t id = -1;
        ASSERT_TRUE(processor->GetParameterNameAndId(index, &id, &record)) << index;
        EXPECT_EQ(id, index);
        const std::size_t length = strnlen(record.mName, sizeof(record.mName));
        ASSERT_LT(length, 30u) << index;
        // Only the name and its terminator are written: the rest stays as the host left it.
        EXPECT_EQ(record.mName[length + 1], '@') << index;
        byName.emplace(record.mName, id);
    }
    EXPECT_EQ(byName.size(), 874u);
    EXPECT_EQ(byName.at("TEMPS_ATTAQUE_VCA1"), 0);
    EXPECT_EQ(byName.at("Panic"), 801);
    EXPECT_EQ(byName.at("INPUT_TRIG_OFF_LFO_SEQUENCEUR"), 755);
    EXPECT_EQ(byName.at("AMOUNT_PWM2_OSC_DRV3"), 873);
}

TEST(EngineParameterNames, OnlyTheDataParameterReportsItsSize)
{
    EngineLibrary library;
    auto factory = library.MakeFactory();
    auto processor = MakeProcessor(*factory);

    ParameterNameRecord tooltip = PresetRecord();
    ASSERT_TRUE(processor->GetParameterName(826, &tooltip));
    EXPECT_STREQ(tooltip.mName, "TOOLTIP_TEXT");
    EXPECT_EQ(tooltip.mDataKind, 0);
    EXPECT_EQ(tooltip.mDataSize, 256);

    ParameterNameRecord readout = PresetRecord();
    ASSERT_TRUE(processor->GetParameterName(825, &readout));
    EXPECT_STREQ(readout.mName, "TEXT_2DPAD2_Y");
    EXPECT_EQ(readout.mDataKind, 77);
    EXPECT_EQ(readout.mDataSize, 999);
}

TEST(EngineParameterNames, IndicesOutsideTheTableAreRefusedWithoutWriting)
{
    EngineLibrary library;
    auto factory = library.MakeFactory();
    auto processor = MakeProcessor(*factory);
    for (const std::int32_t index : {874, 900, -1, INT32_MIN})
    {
        ParameterNameRecord record = PresetRecord();
        EXPECT_FALSE(processor->GetParameterName(index, &record)) << index;
        EXPECT_EQ(record.mName[0], '@') << index;
        EXPECT_EQ(record.mDataSize, 999) << index;
        std::int32_t id = 0;
        EXPECT_FALSE(processor->GetParameterNameAndId(index, &id, &record)) << index;
        EXPECT_EQ(id, index);
    }
    EXPECT_FALSE(processor->GetParameterName(0, nullptr));
}
