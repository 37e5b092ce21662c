#include "Widgets/BankMenu.h"

#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Widgets::BankMenu;
using Entries = std::vector<BankMenu::Entry>;

TEST(BankMenuTest, EntriesFollowTheBankKindAndItsImage)
{
    struct Case
    {
        BankMenu::Context context;
        Entries entries;
    };
    const BankMenu::Entry deleteBank{1, "Delete bank Pads"};
    const BankMenu::Entry rename{2, "Rename bank Pads"};
    const BankMenu::Entry exportBank{3, "Export bank Pads"};
    const BankMenu::Entry import{4, "Import image"};
    const BankMenu::Entry deleteImage{5, "Delete image"};
    for (const Case& c : std::vector<Case>{
             {{"Pads", false, false, true}, {deleteBank}},
             {{"Pads", true, false, false}, {deleteBank, rename, exportBank, import}},
             {{"Pads", true, false, true}, {deleteBank, rename, exportBank, import, deleteImage}},
             {{"Pads", true, true, true}, {deleteBank, rename, exportBank}},
         })
        EXPECT_EQ(BankMenu::EntriesFor(c.context), c.entries)
            << c.context.mUserBank << c.context.mEffectProduct << c.context.mImageExists;
}

TEST(BankMenuTest, TheChosenEntryRunsItsActionAndNothingEscapes)
{
    std::vector<std::string> ran;
    const auto record = [&ran](const char* what) {
        return [&ran, what](const std::string& bank) { ran.push_back(std::string(what) + " " + bank); };
    };
    BankMenu::Actions actions{record("delete"), record("rename"), record("export"), record("import"), {}};
    for (int chosen : {0, 1, 2, 3, 4, 5, 99})
        BankMenu::Dispatch(chosen, "Pads", actions);
    EXPECT_EQ(ran, (std::vector<std::string>{"delete Pads", "rename Pads", "export Pads", "import Pads"}));

    actions.mDeleteImage = [](const std::string&) { throw std::runtime_error("disk gone"); };
    EXPECT_NO_THROW(BankMenu::Dispatch(BankMenu::kDeleteImage, "Pads", actions));
}

} // namespace
