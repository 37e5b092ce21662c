/*
 * Checks the bank menu along the path a caller takes: the entries a context yields, the action a
 * chosen id runs, and the JUCE menu built from both. The ids tie the steps together, since 1 to 5
 * stand for bank deletion, rename, export, import and image deletion in the entry list, the
 * dispatch and the icon table alike. A changed id or a new order of the actions has to be followed
 * through all three tests.
 */
#include "Widgets/BankMenu.h"

#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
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
    // The flags are user bank, effect product and image exists, in that order. A bank that is not
    // the user's offers its deletion alone, even with an image; an effect product drops both image
    // entries, though the last row has an image.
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
    // Ids 0 and 99 belong to no entry and 5 has an empty action here, so seven calls leave four
    // records.
    for (int chosen : {0, 1, 2, 3, 4, 5, 99})
        BankMenu::Dispatch(chosen, "Pads", actions);
    EXPECT_EQ(ran, (std::vector<std::string>{"delete Pads", "rename Pads", "export Pads", "import Pads"}));

    actions.mDeleteImage = [](const std::string&) { throw std::runtime_error("disk gone"); };
    EXPECT_NO_THROW(BankMenu::Dispatch(BankMenu::kDeleteImage, "Pads", actions));
}

// Every entry carries its icon: a glyph of the icon font, the same one for both deletions.
TEST(BankMenuTest, EachEntryCarriesItsGlyphAsItsIcon)
{
    // Declared first so that it is destroyed last, after the font and the menu that rely on JUCE
    // being set up.
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto none = [](const std::string&) {};
    const BankMenu::Actions actions{none, none, none, none, none};
    const juce::Font iconFont(juce::Font::getDefaultSansSerifFontName(), 17.0f, juce::Font::plain);
    const juce::PopupMenu menu = BankMenu::BuildMenu({"Pads", true, false, true}, actions, iconFont);
    std::vector<std::pair<int, juce::juce_wchar>> icons;
    for (juce::PopupMenu::MenuItemIterator items(menu); items.next();)
    {
        const auto* icon = dynamic_cast<const juce::DrawableText*>(items.getItem().image.get());
        ASSERT_NE(icon, nullptr) << items.getItem().text;
        EXPECT_EQ(icon->getText().length(), 1) << items.getItem().text;
        EXPECT_EQ(icon->getFont().getTypefaceName(), iconFont.getTypefaceName());
        EXPECT_EQ(icon->getJustification(), juce::Justification(juce::Justification::centred));
        icons.emplace_back(items.getItem().itemID, icon->getText()[0]);
    }
    EXPECT_EQ(icons, (std::vector<std::pair<int, juce::juce_wchar>>{
                         {1, 0xEA0A}, {2, 0xE9FE}, {3, 0xEA1A}, {4, 0xEA1B}, {5, 0xEA0A}}));
}

} // namespace
