/*
 * Checks CopySelector by clicking copy icons: a first click chooses the source, later clicks
 * paste, and PasteDone ends the interaction. Make creates the selector from XML over the fixture's
 * parameters and icons. The TrigCopy and TrigPaste signals and the undo steps write to the same
 * list, mEvents, so their order relative to each other can be compared. The selection is read back
 * from the store, the look from the icons.
 */
#include "Actions/CopySelector.h"
#include "Widgets/CopyIcon.h"

#include "ActionTestSupport.h"
#include "ui/ButtonTestSupport.h"
#include "ui/ParamBlockTestSupport.h"

namespace {

using Norvane::JuceNorvaneLib::Actions::CopySelector;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Testing::ErrorAndSourceOf;
using Norvane::JuceNorvaneLib::Widgets::CopyIcon;
using Strings = std::vector<std::string>;

// The selection parameter Sel (ids 1: four items), the icons' selection flags F1..F3 (11..13), their
// group flags G1..G3 (21..23); three icons I1..I3 and a plain component.
class CopySelectorTest : public ActionTest::ActionFixture
{
protected:
    CopySelectorTest()
    {
        AddParam(1, "Sel", 0.0f, {"none", "1", "2", "3"});
        // Icon 2 goes with F2 as parameter 12 and G2 as parameter 22. Its number is also the item
        // it selects in Sel, where item 0 is "none".
        for (std::uint32_t i = 1; i <= 3; ++i)
        {
            AddParam(10 + i, "F" + std::to_string(i), 0.0f);
            AddParam(20 + i, "G" + std::to_string(i), 0.0f);
            auto icon = std::make_unique<CopyIcon>("I" + std::to_string(i), i);
            icon->setBounds(0, 0, 10, 10);
            icon->setVisible(true);
            // The shared table gets a plain pointer while mIcons owns the icon, so the pointer has
            // to be taken before the move.
            mShared.mComponents["I" + std::to_string(i)] = icon.get();
            mIcons.push_back(std::move(icon));
        }
        mShared.mComponents["Plain"] = &mPlain;
    }

    // Sel comes first, then the selection flags, then the group flags: seven parameters, or four
    // without groups, when the inner loop stops at once for G.
    static std::string Params(bool groups = true)
    {
        std::string text = R"(<multiple_params param="Sel"/>)";
        for (const char* prefix : {"F", "G"})
            for (int i = 1; i <= 3 && (groups || std::string(prefix) == "F"); ++i)
                text += std::string(R"(<multiple_params param=")") + prefix + std::to_string(i) + "\"/>";
        return text;
    }

    std::unique_ptr<CopySelector> Make(const std::string& attributes, const std::string& params = Params(),
                                       const std::string& icons = R"(<component name="I1"/><component name="I2"/><component name="I3"/>)")
    {
        auto selector = CopySelector::Create(Parse(R"(<copyselector nb-components="3" )" + attributes + ">" + params
                                                   + icons + "</copyselector>"),
                                             "copies", mShared, [this] { return &mUndo; });
        // Connected after Create, so a signal emitted during creation would not be recorded.
        for (const char* name : {"TrigCopy", "TrigPaste"})
            ActionTest::SignalOf<void()>(*selector, name)->connect([this, name] { mEvents.push_back(name); });
        return selector;
    }

    // Icons are numbered from 1, as in their names: Icon(1) is mIcons[0].
    CopyIcon& Icon(int index) { return *mIcons[static_cast<std::size_t>(index - 1)]; }
    void Click(int index) { ButtonTest::Click(Icon(index)); }
    // One digit for each icon, so "010" means that F2 alone is on.
    std::string Flags()
    {
        std::string flags;
        for (std::uint32_t i = 11; i <= 13; ++i)
            flags += mStore.mParams[i].mValue > 0.5f ? '1' : '0';
        return flags;
    }
    std::string Texts()
    {
        std::string texts;
        for (std::size_t i = 0; i < mIcons.size(); ++i)
            texts += (i == 0 ? "" : "|") + mIcons[i]->GetText();
        return texts;
    }
    // The 4 is the number of items Sel gets in the constructor, and the two have to stay equal.
    int SelectedItem() { return Norvane::JuceNorvaneLib::DeclarativeUI::DiscreteIndexOf(mStore.mParams[1].mValue, 4); }

    std::vector<std::unique_ptr<CopyIcon>> mIcons;
    SmartComponent mPlain{"Plain"};
    // mUndo is constructed with mEvents, which is therefore declared before it.
    Strings mEvents;
    UiTest::RecordingUndo mUndo{mEvents};
};

TEST_F(CopySelectorTest, AClickChoosesTheSourceAndLaterClicksPasteEachInItsOwnUndoStep)
{
    const auto selector =
        Make(R"(transaction_name="Paste @ to @" copy-text="C" copied-text="D" paste-text="P")");
    EXPECT_EQ(Texts(), "C|C|C");
    Click(2);
    EXPECT_EQ(SelectedItem(), 2);
    EXPECT_EQ(Flags(), "010");
    EXPECT_EQ(Texts(), "P|D|P");
    EXPECT_TRUE(Icon(2).IsBlinking());
    EXPECT_TRUE(Icon(1).IsPasteMode());

    Click(3);
    EXPECT_EQ(Flags(), "001");
    // PasteDone has not been called since the paste on icon 3, so this click ends that undo step
    // before it begins its own. That is the "end" between the two pastes in the expected events.
    Click(1);
    EXPECT_EQ(Flags(), "100");
    Call<>(*selector, "PasteDone");
    EXPECT_EQ(mEvents, (Strings{"TrigCopy", "begin Paste 3 to @", "TrigPaste", "end", "begin Paste 1 to @",
                                "TrigPaste", "end"}));
    EXPECT_FALSE(selector->IsCopying());
    EXPECT_EQ(SelectedItem(), 0) << "back to the first index";
    EXPECT_EQ(Flags(), "000");
    EXPECT_EQ(Texts(), "C|C|C");
    EXPECT_FALSE(Icon(3).IsPasteMode());
}

TEST_F(CopySelectorTest, APasteInsideAnotherTransactionOrAnUnfinishedOneIsClosedByItsOwner)
{
    {
        const auto selector = Make("");
        Click(1);
        // A transaction is already open when the paste starts, so neither the click nor PasteDone
        // adds a begin or an end. The single "end" comes from the EndTransaction call.
        mUndo.BeginTransaction("outer", true);
        Click(2);
        Call<>(*selector, "PasteDone");
        mUndo.EndTransaction(false);
        EXPECT_EQ(mEvents, (Strings{"TrigCopy", "begin outer", "TrigPaste", "end"})) << "joins the open one";
        mEvents.clear();

        Click(1);
        // No PasteDone follows, so the step stays open until the selector is destroyed at the
        // closing brace. The events are therefore compared after the block.
        Click(3);
        EXPECT_TRUE(selector->IsTransactionPending());
    }
    EXPECT_EQ(mEvents, (Strings{"TrigCopy", "begin copies", "TrigPaste", "end"}))
        << "named after the action without a transaction name; ended when the selector goes";
}

TEST_F(CopySelectorTest, ASourceInAGroupSelectsAndBlinksTheWholeGroup)
{
    const auto selector = Make(R"(show-on-copy="1")");
    // Puts icons 1 and 3 in the group through G1 and G3. GetGroupFlag counts from 0, so its flag 2
    // belongs to icon 3.
    mStore.SetFromHost(21, 1.0f);
    mStore.SetFromHost(23, 1.0f);
    EXPECT_TRUE(selector->GetGroupFlag(0));
    EXPECT_FALSE(selector->GetGroupFlag(1));
    EXPECT_TRUE(selector->GetGroupFlag(2));

    Click(1);
    EXPECT_EQ(Flags(), "100") << "a copy source selects itself alone";
    Click(3);
    EXPECT_EQ(Flags(), "101") << "a paste target of the group selects the group";
    // Icon 2 is outside the group, so show-on-copy would hide it after the paste; this status
    // keeps it visible.
    Icon(2).SetStatus(CopyIcon::kActiveStatus);
    Call<>(*selector, "PasteDone");
    EXPECT_TRUE(Icon(3).IsBlinking());
    EXPECT_TRUE(Icon(1).IsBlinking());
    EXPECT_FALSE(Icon(2).IsBlinking());
    EXPECT_TRUE(Icon(2).isVisible()) << "an icon offering to cancel stays";

    // With the status cleared, icon 2 becomes a source without a group, and after PasteDone it
    // alone stays visible.
    Icon(2).SetStatus(0);
    Click(2);
    EXPECT_TRUE(Icon(1).isVisible() && Icon(3).isVisible()) << "every icon shows while copying";
    Call<>(*selector, "PasteDone");
    EXPECT_FALSE(Icon(1).isVisible());
    EXPECT_TRUE(Icon(2).isVisible());
    EXPECT_FALSE(Icon(3).isVisible());
}

TEST_F(CopySelectorTest, AttributesReadAsWritten)
{
    struct Case
    {
        const char* attributes;
        const char* texts;
        int selectedAfterPaste;
        bool hidesOthers;
    };
    // Without copied-text the other two texts are not shown either. For show-on-copy "1" switches
    // it on and "true" does not, while both "0" and "false" stop the reset, so Sel stays at 3, the
    // last icon clicked.
    for (const Case& c : std::vector<Case>{
             {R"(copy-text="C" paste-text="P")", "||", 0, false},
             {R"(show-on-copy="true" reset-to-first-index="0")", "||", 3, false},
             {R"(show-on-copy="1" reset-to-first-index="false")", "||", 3, true},
         })
    {
        // The icons are shared by the cases, so one hidden in an earlier case would spoil the
        // visibility check of the next.
        for (const auto& icon : mIcons)
            icon->setVisible(true);
        const auto selector = Make(c.attributes, Params(false));
        EXPECT_EQ(Texts(), c.texts) << c.attributes;
        Click(2);
        Click(3);
        Call<>(*selector, "PasteDone");
        EXPECT_EQ(SelectedItem(), c.selectedAfterPaste) << c.attributes;
        EXPECT_EQ(!Icon(1).isVisible(), c.hidesOthers) << c.attributes;
    }
}

TEST_F(CopySelectorTest, PasteDoneBeforeAnyClickOnlyEndsTheInteraction)
{
    // No source has been chosen, so there is no undo step to close and the event list stays empty.
    const auto selector = Make("");
    Call<>(*selector, "PasteDone");
    EXPECT_FALSE(Icon(1).IsBlinking());
    EXPECT_EQ(SelectedItem(), 0);
    EXPECT_TRUE(mEvents.empty());
}

TEST_F(CopySelectorTest, MalformedSelectorsAreRefused)
{
    struct Case
    {
        std::string params;
        std::string icons;
        const char* error;
    };
    // The limits follow from the counts: two components need at least 1 + 2 = 3 parameters, and
    // three take at most 1 + 2 * 3 = 7. The last case lists no icons, so its 3 comes from
    // nb-components.
    for (const Case& c : std::vector<Case>{
             {Params(), R"(<component name="Nowhere"/>)", "[Copy Selector] Component Nowhere does not exist."},
             {Params(), R"(<component name="Plain"/>)", "[Copy Selector] Component Plain is not an CopyIcon."},
             {Params(), R"(<component name="I1"/><component name="I2"/><component name="I3"/><component name="I1"/>)",
              "[Copy Selector] copies: more components than nb-components (3)"},
             {R"(<multiple_params param="Sel"/><multiple_params param="F1"/>)",
              R"(<component name="I1"/><component name="I2"/>)",
              "[Copy Selector] copies: 2 parameters for 2 components (at least 3)"},
             {Params() + R"(<multiple_params param="F1"/>)", "",
              "[Copy Selector] copies: 8 parameters for 3 components (at most 7)"},
         })
    {
        const auto [error, source] = ErrorAndSourceOf([&] { Make("", c.params, c.icons); });
        EXPECT_EQ(error, c.error) << c.icons;
        EXPECT_EQ(source, "jucenorvanelib/src/actions/CopySelector") << c.icons;
    }
}

} // namespace
