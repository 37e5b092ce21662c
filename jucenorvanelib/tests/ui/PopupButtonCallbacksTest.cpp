#include "Widgets/PopupButtonCallbacks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Widgets::PopupButtonCallbacks;

TEST(PopupButtonCallbacksTest, TextInputHandsOnTheTrimmedTextAndClosesAsItsCallbackSays)
{
    struct Case
    {
        std::string typed;
        std::string handed;
    };
    for (const Case& c : std::vector<Case>{{"  Pads  ", "Pads"},
                                           {"\tMy Bank\n", "My Bank"},
                                           {"   ", ""},
                                           {"\xC2\xA0Nbsp\xC2\xA0", "\xC2\xA0Nbsp\xC2\xA0"},
                                           {"", ""}})
    {
        std::optional<std::string> handed;
        EXPECT_TRUE(PopupButtonCallbacks::TextInputOk(
            [&](const std::string& text) {
                handed = text;
                return true;
            },
            c.typed));
        EXPECT_EQ(handed, c.handed) << c.typed;
    }
    EXPECT_FALSE(PopupButtonCallbacks::TextInputOk([](const std::string&) { return false; }, "taken"));
    EXPECT_TRUE(PopupButtonCallbacks::TextInputOk({}, "nobody asked"));
}

TEST(PopupButtonCallbacksTest, BankChooserFallsBackToTheDefaultNameAndClosesWithoutCallback)
{
    std::vector<std::string> chosen;
    const auto record = [&chosen](const std::string& bank) { chosen.push_back(bank); };
    EXPECT_TRUE(PopupButtonCallbacks::BankChooserOk(record, "", "User"));
    EXPECT_TRUE(PopupButtonCallbacks::BankChooserOk(record, "Pads", "User"));
    EXPECT_EQ(chosen, (std::vector<std::string>{"User", "Pads"}));
    EXPECT_TRUE(PopupButtonCallbacks::BankChooserOk({}, "Pads", "User"));
}

TEST(PopupButtonCallbacksTest, ProgressCancelIsRecordedAndHidesWithOrWithoutCallback)
{
    for (const bool withCallback : {true, false})
    {
        bool requested = false;
        int cancelled = 0;
        int hidden = 0;
        EXPECT_TRUE(PopupButtonCallbacks::ProgressCancel(
            requested, withCallback ? std::function<void()>([&] { ++cancelled; }) : std::function<void()>(),
            [&] { ++hidden; }));
        EXPECT_TRUE(requested);
        EXPECT_EQ(cancelled, withCallback ? 1 : 0);
        EXPECT_EQ(hidden, 1);
    }
    int cancels = 0;
    EXPECT_TRUE(PopupButtonCallbacks::TextInputCancel([&] { ++cancels; }));
    EXPECT_EQ(cancels, 1);
}

} // namespace
