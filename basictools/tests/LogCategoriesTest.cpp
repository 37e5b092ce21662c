#include "LogCategories.h"

#include "CLog.h"
#include "LogTestSupport.h"

#include <gtest/gtest.h>

// Names from outside the process (the console's `logs` command) never grow the logger: only the
// program's categories and those the configuration file named take a level.
TEST(LogCategories, OnlyTheProgramsAndTheConfiguredCategoriesTakeALevel)
{
    TestSupport::StreamCapture output(std::cout);
    TestSupport::FreshLogger logger;
    TestSupport::SwitchLoggingOn({{"from_log_conf", CLog::Warning}});
    CLog& log = logger.Log();
    const std::string longName(2000, 'x');
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(SetKnownCategoryLevel(log, "c" + std::to_string(i) + longName, CLog::Debug));
    EXPECT_FALSE(SetKnownCategoryLevel(log, "Database", CLog::Debug));
    EXPECT_EQ(log.GetSettings().mCategories.size(), 1u);

    EXPECT_TRUE(SetKnownCategoryLevel(log, "from_log_conf", CLog::Info));
    EXPECT_TRUE(SetKnownCategoryLevel(log, "database", CLog::Debug));
    EXPECT_TRUE(log.IsEnabled("from_log_conf", CLog::Info));
    EXPECT_TRUE(log.IsEnabled("database", CLog::Debug));
    EXPECT_EQ(log.GetSettings().mCategories.size(), 2u);
}
