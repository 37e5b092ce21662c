/*
 * Checks the counted module entry and exit through static calls, so the state outlives each test
 * and every successful Enter needs its Exit before the next test begins.
 */
#include "VST3/ModuleEntryState.h"

#include <gtest/gtest.h>

#include <string>

using Norvane::WrapperLib::ModuleEntryState;

TEST(ModuleEntryState, EntriesAndExitsPairAndTheFirstEntryIsKept)
{
    int handleA = 0;
    int handleB = 0;
    ASSERT_EQ(ModuleEntryState::EntryCount(), 0);
    EXPECT_FALSE(ModuleEntryState::Exit()); // nothing to pair with
    // A null handle is refused and leaves the count at 0, so it needs no Exit.
    EXPECT_FALSE(ModuleEntryState::Enter(nullptr, "/x/Tarsel3.so"));
    EXPECT_EQ(ModuleEntryState::EntryCount(), 0);

    EXPECT_TRUE(ModuleEntryState::Enter(&handleA, "/first/Tarsel3.so"));
    EXPECT_TRUE(ModuleEntryState::Enter(&handleB, "/second/Tarsel3.so"));
    EXPECT_EQ(ModuleEntryState::EntryCount(), 2);
    EXPECT_EQ(ModuleEntryState::ModuleHandle(), &handleA);
    EXPECT_EQ(ModuleEntryState::ModulePath(), "/first/Tarsel3.so");

    // One of two entries remains, so the first handle stays until the second Exit clears it.
    EXPECT_TRUE(ModuleEntryState::Exit());
    EXPECT_EQ(ModuleEntryState::ModuleHandle(), &handleA);
    EXPECT_TRUE(ModuleEntryState::Exit());
    EXPECT_EQ(ModuleEntryState::ModuleHandle(), nullptr);
    EXPECT_EQ(ModuleEntryState::ModulePath(), "");
    EXPECT_FALSE(ModuleEntryState::Exit());
}

TEST(ModuleEntryState, PathIsCutTo2048Bytes)
{
    int handle = 0;
    // The slash makes this 3001 bytes, of which 2048 are kept.
    ASSERT_TRUE(ModuleEntryState::Enter(&handle, "/" + std::string(3000, 'a')));
    EXPECT_EQ(ModuleEntryState::ModulePath().size(), 2048u);
    ASSERT_TRUE(ModuleEntryState::Exit());
}
