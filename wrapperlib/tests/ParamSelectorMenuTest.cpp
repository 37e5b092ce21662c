// The destination menu of a parameter selector, built from the mapping configuration of the
// slot-loading fixture: the knob's family lists Drive, and the slot stored Reso besides.

#include "MacroSlotTestSupport.h"
#include "MacroViews/ParamSelector.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace {

using namespace Norvane::WrapperLib;
using namespace MacroSlotTestSupport;

std::vector<std::string> ItemTexts(const juce::PopupMenu& menu)
{
    std::vector<std::string> texts;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        texts.push_back(it.getItem().text.toStdString());
    return texts;
}

std::vector<std::string> SubMenuTexts(const juce::PopupMenu& menu, const std::string& title)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().text.toStdString() == title && it.getItem().subMenu != nullptr)
            return ItemTexts(*it.getItem().subMenu);
    return {"no sub-menu " + title};
}

class ParamSelectorMenuTest : public MacroSlotTest
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
};

TEST_F(ParamSelectorMenuTest, TheMenuShowsTheShownPartsPagesThenClearAndAssign)
{
    ParamValue stored = StoredIndex(std::int32_t(Id("Reso")));
    mController->SetParamValue(kOriginSilent, Id("__Mapped__0"), stored);
    mManager->LoadCurrentSlot({.mOrigin = kOriginInternal}, 0);

    ParamSelector::SAttributes attributes;
    attributes.mParamName = "Knob";
    attributes.mMappingIndex = 0;
    ParamSelector selector("Knob Selector", *mManager, attributes, nullptr);

    struct Case
    {
        std::uint32_t mPage;
        std::vector<std::string> mTop;
    };
    // A part page without destinations of its own offers no "Assign".
    for (const Case& c : {Case{0, {"Main", "Part 1", "Part 2", "-", "Assign"}}, Case{1, {"Main", "Part 1", "-"}},
                          Case{2, {"Main", "Part 2", "-"}}})
    {
        SCOPED_TRACE(c.mPage);
        mManager->mCurrentPage = c.mPage;
        const juce::PopupMenu menu = selector.BuildMenu();
        EXPECT_EQ(ItemTexts(menu), c.mTop);
        EXPECT_EQ(SubMenuTexts(menu, "Main"), (std::vector<std::string>{"Drive", "Reso"}));
    }

    // Choosing an entry maps the knob's slot to it by name.
    mManager->mCurrentPage = 0;
    selector.BuildMenu();
    selector.HandleMenuChoice(1);
    EXPECT_EQ(Stored("__Mapped__0"), std::int32_t(Id("Drive")));
    EXPECT_EQ(selector.GetText(), "Drive");
    selector.HandleMenuChoice(-1);
    EXPECT_EQ(Stored("__Mapped__0"), -1);
}

} // namespace
