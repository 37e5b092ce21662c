/*
 * Checks that an item chosen by one parameter of a group becomes disabled in the comboboxes the
 * action targets. The fixture stores the parameters, binds a box to two of them and publishes the
 * boxes by title in mShared, where the action looks up its targets. A test builds the action from
 * XML, moves a parameter as the host would, then reads the disabled items back from the box
 * models.
 */
#include "Actions/ExclusiveComboboxValue.h"

#include "ActionTestSupport.h"
#include "DeclarativeUI/ViewComp.h"
#include "Widgets/Combobox.h"

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;

namespace {

using Norvane::JuceNorvaneLib::Actions::ExclusiveComboboxValue;
using Norvane::JuceNorvaneLib::Testing::ErrorAndSourceOf;
using Norvane::JuceNorvaneLib::Widgets::Combobox;

// Three parameters of eight items (G0..G2, ids 50..52) shown in the comboboxes Box0 and Box1.
class ExclusiveComboboxValueTest : public ActionTest::ActionFixture
{
protected:
    ExclusiveComboboxValueTest()
    {
        const std::vector<std::string> items = {"a", "b", "c", "d", "e", "f", "g", "h"};
        for (std::uint32_t i = 0; i < 3; ++i)
            AddParam(50 + i, "G" + std::to_string(i), 0.0f, items);
        AddParam(60, "Six", 0.0f, {"1", "2", "3", "4", "5", "6"});
        for (std::uint32_t i = 0; i < 2; ++i)
        {
            // Box0 shows parameter 50 and Box1 shows 51. Parameter 52 has no box, so moving it
            // shows that a group member affects targets it is not displayed in.
            mBoxes.push_back(std::make_unique<Combobox>("Box" + std::to_string(i), &mStore, 50 + i));
            mShared.mComponents["Box" + std::to_string(i)] = mBoxes.back().get();
        }
        mView = std::make_unique<DUI::ViewComp>("View");
        mShared.mComponents["View"] = mView.get();
    }

    std::unique_ptr<ExclusiveComboboxValue> Make(const std::string& children, const std::string& attributes = "")
    {
        return ExclusiveComboboxValue::Create(
            Parse("<exclusive_combobox " + attributes
                  + R"(><multiple_params param="G0"/><multiple_params param="G1"/><multiple_params param="G2"/>)"
                  + children + "</exclusive_combobox>"),
            "excl", mShared);
    }

    // The disabled items of a box, by position.
    std::vector<int> Disabled(std::size_t box)
    {
        std::vector<int> disabled;
        for (int i = 0; i < 8; ++i)
            if (mBoxes[box]->GetModel().IsDisabled(i))
                disabled.push_back(i);
        return disabled;
    }

    // The host sends a normalised value. Eight items span seven steps, so item 3 is 3/7, about
    // 0.43. The divisor suits G0 to G2 but not the six-item parameter, whose steps are fifths.
    void MoveTo(std::uint32_t id, int item) { mStore.SetFromHost(id, static_cast<float>(item) / 7.0f); }

    std::vector<std::unique_ptr<Combobox>> mBoxes;
    std::unique_ptr<DUI::ViewComp> mView;
};

TEST_F(ExclusiveComboboxValueTest, ItemsHeldByTheGroupAreDisabledInEveryTarget)
{
    // View is a plain component without a list of items: a target has to exist, but it need not be
    // a combobox.
    const auto action = Make(R"(<combobox title="Box0"/><combobox title="Box1"/><combobox title="View"/>)",
                             R"(non-excl-values="0")");
    MoveTo(52, 3);
    EXPECT_EQ(Disabled(0), std::vector<int>{3});
    EXPECT_EQ(Disabled(1), std::vector<int>{3});
    // Going from 3 to 5 must also release item 3, so the expected list holds 5 alone.
    MoveTo(52, 5);
    EXPECT_EQ(Disabled(0), std::vector<int>{5});
    MoveTo(52, 0);
    EXPECT_TRUE(Disabled(0).empty()) << "item 0 is never marked";
}

TEST_F(ExclusiveComboboxValueTest, ADestroyedTargetIsSkipped)
{
    const auto action = Make(R"(<combobox title="Box0"/><combobox title="Box1"/>)");
    // The map holds raw pointers, so the entry goes before the box it points to. The action was
    // built while Box0 existed and has to notice by itself that the target is gone.
    mShared.mComponents.erase("Box0");
    mBoxes[0].reset();
    MoveTo(50, 2);
    // mBoxes[0] is now null, so only Box1 may be read here.
    EXPECT_EQ(Disabled(1), std::vector<int>{2});
}

TEST_F(ExclusiveComboboxValueTest, MalformedGroupsAndTargetsAreRefused)
{
    // Each fault with the source it names: the action's file, or the step that found it.
    const struct
    {
        const char* children;
        const char* message;
        const char* source;
    } cases[] = {
        {R"(<combobox title="Nobody"/>)", "The ExclusiveComboboxValue target component Nobody has not been found.",
         "ExclusiveComboboxValue"},
        {R"(<slider title="Box0"/>)", "[ExclusiveComboboxValue] Unknown node slider", "Create"},
        {R"(<combobox/>)", "Attribute (title) required not defined", "ExclusiveComboboxValue"},
    };
    for (const auto& c : cases)
    {
        const auto [message, source] = ErrorAndSourceOf([&] { Make(c.children); });
        EXPECT_EQ(message, c.message) << c.children;
        EXPECT_EQ(source, c.source) << c.children;
    }
    // G0 has eight items and the other parameter six, so one item position would not mean the same
    // in both.
    EXPECT_EQ(ErrorAndSourceOf([&] {
                  ExclusiveComboboxValue::Create(
                      Parse(R"(<e><multiple_params param="G0"/><multiple_params param="Six"/></e>)"), "e", mShared);
              }),
              (std::pair<std::string, std::string>{
                  "[ExclusiveComboboxValue] Not all the parameters have the same number of items",
                  "ExclusiveComboboxValue"}));
}

} // namespace
