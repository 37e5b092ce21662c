/*
 * Checks how an actions description in XML becomes the actions of one slot, and what remains when
 * it cannot be built. A test's text is written to a temporary file and given to
 * CreateAndAddAllParamActions with a build context, and the returned SlotActions is examined. The
 * context holds what the builder asks for while it reads: the controller that takes the listeners
 * and the resolver from instrument names to processor ids. Names of parameters have to be set
 * before the build.
 */
#include "ActionsTestSupport.h"
#include "LogTestSupport.h"
#include "TempFolder.h"

#include "CException.h"
#include "actions/ActionsBuildContext.h"
#include "actions/EngineCache.h"
#include "actions/ParamActionsCreator.h"

#include <gtest/gtest.h>

namespace {

using namespace Norvane::WrapperLib;
using TestSupport::TempFolder;
using TestSupport::TestActionsController;

class ParamActionsCreatorTest : public ::testing::Test
{
protected:
    ParamActionsCreatorTest()
    {
        mContext.mController = &mController;
        // Two names are known: Tarsel3 gives processor 0 and Helper gives 4. The gap between the
        // ids tells a lookup by id from one by position. Any other name gives nullopt, which the
        // builder turns into its "not linked to an audio processor" error.
        mContext.mProcessorNameToId = [](const std::string& name) -> std::optional<std::int32_t> {
            if (name == "Tarsel3")
                return 0;
            if (name == "Helper")
                return 4;
            return std::nullopt;
        };
    }

    SlotActions Build(const std::string& text)
    {
        return ParamActionsCreator::CreateAndAddAllParamActions(mFolder.Write("Test_actions.xml", text), mContext);
    }

    // The message of the build's failure, empty when it built.
    std::string BuildError(const std::string& text)
    {
        // Only faults derived from std::exception become text; another kind leaves this function
        // and fails the test.
        try
        {
            Build(text);
        }
        catch (const std::exception& error)
        {
            return error.what();
        }
        return {};
    }

    // The context points at the controller, so it is declared after it and destroyed before it.
    TempFolder mFolder;
    TestActionsController mController;
    ActionsBuildContext mContext;
};

TEST_F(ParamActionsCreatorTest, ShippedDescriptionKeepsOneEngineReadyAndSwitchesAtTheFirstNote)
{
    const SlotActions slot =
        ParamActionsCreator::CreateAndAddAllParamActions(TARSEL_RESOURCES_FOLDER "/Tarsel3_actions.xml", mContext);
    const EngineCache* cache = slot.FindEngineCache();
    ASSERT_NE(cache, nullptr);
    const EngineCacheSettings& settings = cache->GetSettings();
    EXPECT_EQ(settings.mCapacity, 2u);
    EXPECT_EQ(settings.mTransitionKind, 1);
    EXPECT_FALSE(settings.mWaitForAsyncLoad);
    // ASSERT stops the test here, because at(0) would throw on a missing key. The key 0 is the id
    // the resolver gives for Tarsel3.
    ASSERT_EQ(settings.mCounts.size(), 1u);
    EXPECT_EQ(settings.mCounts.at(0).mMinCount, 1);
    EXPECT_EQ(settings.mCounts.at(0).mMaxCount, 2);
    EXPECT_EQ(slot.mSamplesManager, nullptr);
}

TEST_F(ParamActionsCreatorTest, EngineCacheSettingsFromTheNode)
{
    struct Row
    {
        const char* node;
        std::uint32_t capacity;
        std::int32_t kind;
        bool wait;
    };
    // A missing max_count means unlimited, while a written 0 stays 0. Without smooth_transition
    // the kind is 0 even with play_both written, which gives 2 in the fifth row where smoothing is
    // on. In the last row SIZE is 4, so SIZE*2 gives 8, and ${KIND} becomes auto, which is kind 3.
    const Row rows[] = {
        {R"(<engine_cache/>)", EngineCacheSettings::kUnlimited, 0, false},
        {R"(<engine_cache max_count="0"/>)", 0, 0, false},
        {R"(<engine_cache max_count="3" transition_kind="play_both"/>)", 3, 0, false},
        {R"(<engine_cache smooth_transition="1" transition_kind="switch_at_first_note"/>)",
         EngineCacheSettings::kUnlimited, 1, false},
        {R"(<engine_cache smooth_transition="true" transition_kind="play_both" wait_for_async_load="1"/>)",
         EngineCacheSettings::kUnlimited, 2, true},
        {R"(<engine_cache max_count="SIZE*2" smooth_transition="1" transition_kind="${KIND}"/>)", 8, 3, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.node);
        const SlotActions slot = Build(std::string(R"(<rootnode syntax_version="2"><constants>)"
                                                   R"(<double name="SIZE" value="4"/><string name="KIND" value="auto"/>)"
                                                   R"(</constants>)") +
                                       row.node + "</rootnode>");
        const EngineCacheSettings& settings = slot.FindEngineCache()->GetSettings();
        EXPECT_EQ(settings.mCapacity, row.capacity);
        EXPECT_EQ(settings.mTransitionKind, row.kind);
        EXPECT_EQ(settings.mWaitForAsyncLoad, row.wait);
    }
}

TEST_F(ParamActionsCreatorTest, EngineCacheCountsPerProcessor)
{
    const SlotActions slot = Build(R"(<rootnode><engine_cache>
        <instrument name="Tarsel3" min_count="1" max_count="2"/>
        <instrument name="Helper" min_count="0" max_count="5"/></engine_cache></rootnode>)");
    const auto& counts = slot.FindEngineCache()->GetSettings().mCounts;
    // Counts are keyed by processor id, so Helper is found under 4 and not under 1, its position
    // in the description.
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts.at(0).mMinCount, 1);
    EXPECT_EQ(counts.at(4).mMaxCount, 5);
}

TEST_F(ParamActionsCreatorTest, MalformedDescriptionsNameTheElementAndAttribute)
{
    struct Row
    {
        const char* text;
        const char* message;
    };
    // Each message is looked for as a part of the real text, so a row may give just the piece that
    // matters: the smooth_transition row asks only for the attribute's name. The Nope row is the
    // one that reaches the resolver's nullopt.
    const Row rows[] = {
        {R"(<other/>)", "Node (rootnode) required not defined "},
        {R"(<rootnode><engine_cache smooth_transition="1" transition_kind="fade"/></rootnode>)",
         "EngineCache: unknown preset transition kind: \"fade\""},
        {R"(<rootnode><engine_cache><instrument name="Nope" min_count="1" max_count="1"/></engine_cache></rootnode>)",
         "Instrument name 'Nope' not linked to an audio processor."},
        {R"(<rootnode><engine_cache><instrument min_count="1" max_count="1"/></engine_cache></rootnode>)",
         "engine_cache/instrument: Attribute (name) required not defined"},
        {R"(<rootnode><engine_cache><instrument name="Tarsel3" min_count="1"/></engine_cache></rootnode>)",
         "engine_cache/instrument: Attribute (max_count) required not defined"},
        {R"(<rootnode><engine_cache smooth_transition="maybe" transition_kind="auto"/></rootnode>)",
         "smooth_transition"},
        {R"(<rootnode><constants><double value="1"/></constants></rootnode>)",
         "constants/double: Attribute (name) required not defined"},
        {R"(<rootnode><constants><colour name="A" value="1"/></constants></rootnode>)",
         "Unknown constant kind in actions description: colour (name A)"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        // A description that builds gives an empty text, in which no message is found, so the row
        // fails.
        EXPECT_NE(BuildError(row.text).find(row.message), std::string::npos) << BuildError(row.text);
    }
}

TEST_F(ParamActionsCreatorTest, FaultLaterInTheFileLeavesNothingBuiltOrRegistered)
{
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogging logging({{"description", CLog::Debug}}, &recorder);
    mController.mNames = {{"Sample1", 10}, {"SamplePath1", 11}};
    mContext.mInstrumentId = 15;
    // The first two elements are well formed and the fault sits in the third, so a builder that
    // registered listeners while reading would already have added those for parameters 10 and 11.
    const std::string path = mFolder.Write("Broken_actions.xml", R"(<rootnode>
        <engine_cache max_count="2"/>
        <samplesmanager><sample param="Sample1" path_param="SamplePath1"/></samplesmanager>
        <engine_cache smooth_transition="1" transition_kind="sideways"/></rootnode>)");

    SlotActions slot;
    EXPECT_THROW(slot = ParamActionsCreator::CreateAndAddAllParamActions(path, mContext), std::exception);
    EXPECT_TRUE(slot.IsEmpty());
    EXPECT_EQ(mController.ListenerCount(), 0u);
    bool logged = false;
    // Path and cause must stand in the same log line; two lines with one of them each would not
    // count.
    for (const std::string& line : recorder.lines)
        logged |= line.find("[XML] Error on parse file " + path + " : ") != std::string::npos &&
                  line.find("sideways") != std::string::npos;
    EXPECT_TRUE(logged);
}

// A fault that carries no text (here the name resolver's own) is told with the file's path as well,
// and passed on unchanged.
TEST_F(ParamActionsCreatorTest, AFaultWithoutATextIsLoggedWithTheFileAndPassedOn)
{
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogging logging({{"description", CLog::Debug}}, &recorder);
    mContext.mInstrumentId = 15;
    // An int is not a std::exception, so handlers for that type do not catch it. The return type
    // is written out because a lambda that only throws would otherwise return void.
    mContext.mParamNameToId = [](const std::string&) -> ParamId { throw 7; };
    const std::string path = mFolder.Write("Resolver_actions.xml", R"(<rootnode>
        <samplesmanager><sample param="Sample1" path_param="SamplePath1"/></samplesmanager></rootnode>)");

    EXPECT_THROW(ParamActionsCreator::CreateAndAddAllParamActions(path, mContext), int);
    EXPECT_EQ(mController.ListenerCount(), 0u);
    bool logged = false;
    for (const std::string& line : recorder.lines)
        logged |= line.find("[XML] Error on parse file " + path) != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(ParamActionsCreatorTest, UnknownElementsAreLoggedAndSkipped)
{
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogging logging({{"description", CLog::Debug}}, &recorder);
    const SlotActions slot = Build(R"(<rootnode><force_param name="X"/><engine_cache/><link_params/></rootnode>)");
    // The engine cache between the two unknown elements is still built, so a skipped element does
    // not end the reading.
    EXPECT_EQ(slot.mActions.size(), 1u);
    EXPECT_NE(slot.FindEngineCache(), nullptr);
    int warnings = 0;
    for (const std::string& line : recorder.lines)
        warnings += line.find("Unknown action element skipped: ") != std::string::npos;
    EXPECT_EQ(warnings, 2);
}

TEST_F(ParamActionsCreatorTest, EachActionTakesTheNextOriginFromThirteen)
{
    mController.mNames = {{"Sample1", 10}, {"SamplePath1", 11}};
    mContext.mInstrumentId = 15;
    const SlotActions slot = Build(R"(<rootnode><engine_cache/>
        <samplesmanager><sample param="Sample1" path_param="SamplePath1"/></samplesmanager>
        <engine_cache/></rootnode>)");
    // The samples manager is kept apart from mActions, which therefore holds just the two engine
    // caches, yet it draws its origin from the same count. In file order that gives 13, 14 and 15;
    // the last is the third number of the count, not the mInstrumentId set above.
    ASSERT_EQ(slot.mActions.size(), 2u);
    EXPECT_EQ(slot.mActions[0]->GetOriginId(), 13);
    EXPECT_EQ(slot.mSamplesManager->GetOriginId(), 14);
    EXPECT_EQ(slot.mActions[1]->GetOriginId(), 15);
    // The samples manager hears its two parameters once the slot is built.
    EXPECT_EQ(mController.mListeners.at(10).size(), 1u);
    EXPECT_EQ(mController.mListeners.at(11).size(), 1u);
}

} // namespace
