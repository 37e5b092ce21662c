/*
 * Checks that ParamBlockSelector follows a selector parameter and rebinds its targets to the
 * chosen block of parameters. Tests register widgets and actions in a shared context, create a
 * selector from XML that names them, then change the selector parameter as a host would and read
 * back the ids each target is bound to. A target's new id is its old one plus the gap between
 * blocks times the change of block. When a target throws during the move, the others must return
 * to the block they were on.
 */
#include "Actions/ParamBlockSelector.h"

#include "CException.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/ParamChangedNotifier.h"

#include "ParamBlockTestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;

using Norvane::JuceNorvaneLib::Actions::ParamBlockSelector;
using Norvane::JuceNorvaneLib::Testing::DescriptionFiles;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;
using DUI::IViewControlled;
using DUI::SmartComponent;

constexpr std::uint32_t kSelector = 10; // items "1" .. "4"
constexpr std::uint32_t kSelectorWithNone = 11; // items "none", "1" .. "4"
constexpr std::uint32_t kEnv = 100; // four blocks of 20: EnvN_Attack, EnvN_Decay, EnvN_P2 .. EnvN_P19
// The two blocks sit at numbers 8 and 9, for a selector whose start-value is 8 instead of the
// usual 1.
constexpr std::uint32_t kOsc = 400; // Osc8_A, Osc8_B, Osc9_A, Osc9_B
// Lies below the other ids and outside any block, which makes it the stray parameter in the range
// checks.
constexpr std::uint32_t kOther = 5;

// A widget that ignores value changes and exists to expose its bindings. Refusing derives from it
// and overrides the handler to throw.
class BoundWidget : public SmartComponent, public IViewControlled
{
public:
    BoundWidget(UiTest::ParamStore& store, const std::string& name, const std::vector<std::uint32_t>& ids)
        : SmartComponent(name), IViewControlled(&store, ids, this)
    {
    }
    void OnParamValueChanged(std::uint32_t) override {}

    // Reads the current bindings in order, unbound entries included as kNoParam, so a comparison
    // also covers the slots that must not move.
    std::vector<std::uint32_t> Ids() const
    {
        std::vector<std::uint32_t> ids;
        for (std::size_t i = 0; i < GetNumEntries(); ++i)
            ids.push_back(GetParamIdFromIdx(static_cast<int>(i)));
        return ids;
    }
};

class ParamBlockSelectorTest : public UiTest::UiFixture
{
protected:
    ParamBlockSelectorTest()
    {
        auto& selector = mStore.mParams[kSelector] = UiTest::NamedParam("EnvSel", 0.0f, 0.0f);
        selector.mItems = {"1", "2", "3", "4"};
        auto& withNone = mStore.mParams[kSelectorWithNone] = UiTest::NamedParam("EnvSelNone", 0.0f, 0.0f);
        withNone.mItems = {"none", "1", "2", "3", "4"};
        // Ids 100 to 179, contiguous within and across blocks. The selector learns the size 20
        // from the distance between Env1_Attack and Env2_Attack.
        for (int b = 0; b < 4; ++b)
            for (int j = 0; j < 20; ++j)
            {
                const std::string prefix = "Env" + std::to_string(b + 1) + "_";
                const std::string name = j == 0 ? "Attack" : j == 1 ? "Decay" : "P" + std::to_string(j);
                mStore.mParams[kEnv + static_cast<std::uint32_t>(20 * b + j)] = UiTest::NamedParam(prefix + name, 0.0f, 0.0f);
            }
        mStore.mParams[kOsc] = UiTest::NamedParam("Osc8_A", 0.0f, 0.0f);
        mStore.mParams[kOsc + 1] = UiTest::NamedParam("Osc8_B", 0.0f, 0.0f);
        mStore.mParams[kOsc + 2] = UiTest::NamedParam("Osc9_A", 0.0f, 0.0f);
        mStore.mParams[kOsc + 3] = UiTest::NamedParam("Osc9_B", 0.0f, 0.0f);
        mStore.mParams[kOther] = UiTest::NamedParam("Other", 0.0f, 0.0f);
        mShared = UiTest::ContextOver(mStore);
    }

    // Creates a widget and registers it under its name, which has to happen before Make since the
    // description is resolved at creation. The fixture owns the widget and the context holds a raw
    // pointer. The returned reference survives later calls because the vector moves its
    // unique_ptrs, not the widgets.
    BoundWidget& Widget(const std::string& name, const std::vector<std::uint32_t>& ids)
    {
        mWidgets.push_back(std::make_unique<BoundWidget>(mStore, name, ids));
        mShared->mComponents[name] = mWidgets.back().get();
        return *mWidgets.back();
    }

    std::unique_ptr<ParamBlockSelector> Make(const std::string& xml)
    {
        return ParamBlockSelector::Create(*mFiles.Parse(xml), "sel", *mShared);
    }

    // Sets the selector parameter to item of count items, as the host would.
    void SelectItem(std::uint32_t selector, int item)
    {
        // Items are spread evenly over 0 to 1: item 2 of four is 2 / 3, item 2 of five is 2 / 4 =
        // 0.5. The parameter needs at least two items, as a single one would divide by zero.
        const auto count = static_cast<float>(mStore.mParams[selector].mItems.size());
        mStore.SetFromHost(selector, static_cast<float>(item) / (count - 1.0f));
    }

    UiTest::ParamStore mStore;
    std::unique_ptr<DUI::SShared> mShared;
    DescriptionFiles mFiles;
    // Declared last and so destroyed first, while the store that the widgets are bound to still
    // exists.
    std::vector<std::unique_ptr<BoundWidget>> mWidgets;
};

TEST_F(ParamBlockSelectorTest, CreationLearnsTheBlocksOfEachPattern)
{
    struct Case
    {
        const char* xml;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> blocks;
        int maxBlock;
    };
    // Without max-block the limit reads -1, meaning none; max-block 3 becomes the highest
    // zero-based index 2. For the oscillators the size is Osc9_A - Osc8_A = 402 - 400 = 2, and the
    // start value tells which numbers to put in the pattern.
    const std::vector<Case> cases{
        {R"(<param_block_selector param="EnvSel" block-start-param="EnvBLOCK_IDX_Attack"/>)", {{kEnv, 20}}, -1},
        {R"(<param_block_selector param="EnvSel" start-value="8" block-start-param="OscBLOCK_IDX_A" max-block="3"/>)",
         {{kOsc, 2}}, 2},
        {R"(<param_block_selector param="EnvSel"><block block-start-param="EnvBLOCK_IDX_Attack"/></param_block_selector>)",
         {{kEnv, 20}}, -1},
    };
    for (const Case& c : cases)
    {
        const auto selector = Make(c.xml);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> blocks;
        for (const auto& block : selector->GetBlocks())
            blocks.emplace_back(block.mFirstId, block.mSize);
        EXPECT_EQ(blocks, c.blocks) << c.xml;
        EXPECT_EQ(selector->GetMaxBlock(), c.maxBlock) << c.xml;
        // The macro used while resolving the patterns must not stay in the shared constants.
        EXPECT_FALSE(mShared->mConstants.contains("BLOCK_IDX")) << c.xml;
    }
}

TEST_F(ParamBlockSelectorTest, DescriptionErrorsAreRefusedWithTheirText)
{
    Widget("Knob", {kEnv});
    // Its first parameter lies in block 1 and its second, id 5, outside, so it is the second one
    // that the error text reports.
    Widget("Stray", {kEnv, kOther});
    // A component without IViewControlled: it is found by name but has no bindings to move.
    SmartComponent plain("Plain");
    mShared->mComponents["Plain"] = &plain;
    // The same for actions: a registered listener that is not an IViewControlled.
    struct Listener : DUI::ISmartComponentListener
    {
        Listener() : ISmartComponentListener("Unbound") {}
    } unbound;
    mShared->mActions["Unbound"] = &unbound;

    // Valid up to its closing tag, so the cases that append a child fail because of that child.
    const std::string head = R"(<param_block_selector param="EnvSel" block-start-param="EnvBLOCK_IDX_Attack">)";
    struct Case
    {
        std::string xml;
        std::string error;
    };
    // The overlap case names the same pattern twice, so the parameter of "Knob" would belong to
    // two blocks. The stray case states the range as the first ids of two neighbouring blocks, 100
    // and 120. Several cases differ in what is wrong with a target: not found, found without
    // bindings, or given an attribute that does not apply.
    const std::vector<Case> cases{
        {R"(<param_block_selector param="EnvSel" block-start-param="Env1_Attack"/>)",
         "sel: block-start-param attribute MUST contain the BLOCK_IDX macro. It's required to compute the block size."},
        {R"(<param_block_selector param="EnvSel" block-start-param="EnvBLOCK_IDX_BLOCK_IDX"/>)",
         "sel: block-start-param attribute must contain the BLOCK_IDX macro ONLY ONCE."},
        {R"(<param_block_selector param="EnvSel" start-value="9" block-start-param="EnvBLOCK_IDX_Attack"/>)",
         "sel: can't have a start value greater than 8 (the code needs to be changed)."},
        {R"(<param_block_selector param="EnvSel" start-value="-2" block-start-param="EnvBLOCK_IDX_Attack"/>)",
         "sel: invalid start value."},
        {R"(<param_block_selector param="EnvSel"/>)",
         "sel: param_block_selector needs at least one block-start-param attribute."},
        {R"(<param_block_selector param="EnvSel" block-start-param="EnvBLOCK_IDX_Decay"/>)",
         "sel: block-start-param 'EnvBLOCK_IDX_Decay' is not the first param of the block. There's at least one "
         "parameter before: 'Env1_Attack'"},
        {head + R"(<smartcomponent title="Missing"/></param_block_selector>)", "sel: smartcomponent Missing not found."},
        {head + R"(<smartcomponent title="Plain"/></param_block_selector>)",
         "sel: if include-children is false, smartcomponent \"Plain\" must be a IViewControlled."},
        {head + R"(<smartcomponent title="Knob" exclude="A"/></param_block_selector>)",
         "sel: exclude is accepted only if include-children is true"},
        {head + R"(<action title="Missing"/></param_block_selector>)", "sel: action Missing not found."},
        {head + R"(<action title="Unbound"/></param_block_selector>)",
         "sel: action \"Unbound\" is not a IViewControlled."},
        {R"(<param_block_selector param="EnvSel" block-start-param="EnvBLOCK_IDX_Attack,EnvBLOCK_IDX_Attack"><smartcomponent title="Knob"/></param_block_selector>)",
         "sel: blocks managed by the same param_block_selector can't overlap !"},
        {head + R"(<smartcomponent title="Stray"/></param_block_selector>)",
         "ParamBlockSelector 'sel': Bad parameter in target \"Stray\":\n  Got param Other (id 5).\n  But expected a param "
         "between Env1_Attack (id 100) and Env2_Attack (id 120).\n  You might want to add \"Stray\" to the exclude "
         "list, or check the block-start-param attributes.\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf([&] { Make(c.xml); }), c.error) << c.xml;

    // The notifier is an acceptable action target, so the refusal concerns the attribute alone,
    // even with the value "false".
    Norvane::JuceNorvaneLib::Widgets::ParamChangedNotifier notifier("Notifier", &mStore, {kEnv}, 100);
    mShared->mActions["Notifier"] = &notifier;
    EXPECT_EQ(ErrorOf([&] { Make(head + R"(<action title="Notifier" include-children="false"/></param_block_selector>)"); }),
              "sel: include-children is not accepted on actions.");
}

TEST_F(ParamBlockSelectorTest, SelectingABlockMovesEveryTargetByTheGapBetweenBlocks)
{
    BoundWidget& knobs = Widget("Knobs", {kEnv, kEnv + 1});
    // The second entry is unbound. It has to stay kNoParam, since adding the gap to that marker
    // would produce an id that means nothing.
    BoundWidget& fader = Widget("Fader", {kEnv + 5, IViewControlled::kNoParam});
    Norvane::JuceNorvaneLib::Widgets::ParamChangedNotifier notifier("Notifier", &mStore, {kEnv + 2}, 100);
    mShared->mActions["Notifier"] = &notifier;
    const auto selector = Make(R"(<param_block_selector param="EnvSel" block-start-param="EnvBLOCK_IDX_Attack">
        <smartcomponent title="Knobs"/><smartcomponent title="Fader"/><action title="Notifier"/></param_block_selector>)");
    std::vector<std::string> signals;
    // The argument is 1 when the move starts and 0 when it ends; "BlockUpdated" carries none.
    UiTest::SignalOf<void(int)>(*selector, "BlockUpdating").connect([&](int on) { signals.push_back("updating " + std::to_string(on)); });
    UiTest::SignalOf<void()>(*selector, "BlockUpdated").connect([&] { signals.push_back("updated"); });

    // From block 0 to block 2 is two gaps of 20, so each bound id grows by 40: 100 becomes 140,
    // and the notifier's 102 becomes 142.
    SelectItem(kSelector, 2);
    EXPECT_EQ(knobs.Ids(), (std::vector<std::uint32_t>{kEnv + 40, kEnv + 41}));
    EXPECT_EQ(fader.Ids(), (std::vector<std::uint32_t>{kEnv + 45, IViewControlled::kNoParam}));
    EXPECT_EQ(notifier.GetParamIdFromIdx(0), kEnv + 42);
    // "BlockUpdated" comes after the closing "updating 0", when the targets are already on their
    // new block.
    EXPECT_EQ(signals, (std::vector<std::string>{"updating 1", "updating 0", "updated"}));
    EXPECT_EQ(selector->GetCurrentBlock(), 2);

    signals.clear();
    // Choosing the current block again is no change, so listeners hear nothing.
    SelectItem(kSelector, 2);
    EXPECT_TRUE(signals.empty()) << "the current block again";

    // Moves are relative to the current block, so going back from 2 to 1 subtracts 20. An offset
    // counted from block 0 would be added to the already moved ids and miss block 1.
    SelectItem(kSelector, 1);
    EXPECT_EQ(knobs.Ids(), (std::vector<std::uint32_t>{kEnv + 20, kEnv + 21}));
}

// Refuses the parameters of block 1, as a widget does that cannot show them.
struct Refusing : BoundWidget
{
    using BoundWidget::BoundWidget;
    void OnParamValueChanged(std::uint32_t id) override
    {
        // Covers ids 120 to 139, block 1 alone. Block 2 is accepted, which lets a test go on to it
        // after the refusal.
        if (id >= kEnv + 20 && id < kEnv + 40)
            throw Norvane::CException("refused", __FILE__, __LINE__);
    }
};

TEST_F(ParamBlockSelectorTest, ATargetThatRefusesItsNewBlockStillEndsTheUpdate)
{
    Widget("Knobs", {kEnv});
    // Made by hand because the Widget helper creates plain BoundWidgets. It goes into the same two
    // places: the owning vector and the context's name map.
    mWidgets.push_back(std::make_unique<Refusing>(mStore, "Refusing", std::vector<std::uint32_t>{kEnv + 1}));
    mShared->mComponents["Refusing"] = mWidgets.back().get();
    const auto selector = Make(R"(<param_block_selector param="EnvSel" block-start-param="EnvBLOCK_IDX_Attack">
        <smartcomponent title="Knobs"/><smartcomponent title="Refusing"/></param_block_selector>)");
    std::vector<std::string> signals;
    UiTest::SignalOf<void(int)>(*selector, "BlockUpdating").connect([&](int on) { signals.push_back("updating " + std::to_string(on)); });
    UiTest::SignalOf<void()>(*selector, "BlockUpdated").connect([&] { signals.push_back("updated"); });

    SelectItem(kSelector, 1);
    // "updating 0" must follow even on failure, or a listener that suspends its work between the
    // two calls would stay suspended. "BlockUpdated" is absent because no new block is in effect.
    EXPECT_EQ(signals, (std::vector<std::string>{"updating 1", "updating 0"}));
    EXPECT_EQ(selector->GetCurrentBlock(), 0);
}

TEST_F(ParamBlockSelectorTest, ARefusedBlockLeavesEveryTargetOnTheCurrentOne)
{
    // The refusing widget last (the one before it has moved) and first (none has).
    const std::vector<std::string> orders{R"(<smartcomponent title="Knobs"/><smartcomponent title="Refusing"/>)",
                                          R"(<smartcomponent title="Refusing"/><smartcomponent title="Knobs"/>)"};
    for (const std::string& order : orders)
    {
        // The selector of the previous round is local to the loop body and already gone, so its
        // targets can be deleted. The context still holds pointers to them until both names are
        // registered again below, which must precede Make.
        mWidgets.clear();
        // The previous round ended on item 2. Back at 0, the new selector and its targets start
        // together on block 0.
        mStore.mParams[kSelector].mValue = 0.0f;
        BoundWidget& knobs = Widget("Knobs", {kEnv, kEnv + 2});
        mWidgets.push_back(std::make_unique<Refusing>(mStore, "Refusing", std::vector<std::uint32_t>{kEnv + 1}));
        BoundWidget& refusing = *mWidgets.back();
        mShared->mComponents["Refusing"] = &refusing;
        const auto selector =
            Make(R"(<param_block_selector param="EnvSel" block-start-param="EnvBLOCK_IDX_Attack">)" + order +
                 "</param_block_selector>");

        // Id 101 of the refusing widget would become 121 and is rejected. With "Knobs" first, its
        // ids were already 120 and 122 and must be moved back; with it last, they may not change
        // at all.
        SelectItem(kSelector, 1);
        EXPECT_EQ(selector->GetCurrentBlock(), 0) << order;
        EXPECT_EQ(knobs.Ids(), (std::vector<std::uint32_t>{kEnv, kEnv + 2})) << order;
        EXPECT_EQ(refusing.Ids(), (std::vector<std::uint32_t>{kEnv + 1})) << order;

        // The next selection starts from the block every target is on.
        SelectItem(kSelector, 2);
        // Had a target been left on block 1, or the current block been recorded wrongly, the move
        // by 40 would end on other ids than these.
        EXPECT_EQ(selector->GetCurrentBlock(), 2) << order;
        EXPECT_EQ(knobs.Ids(), (std::vector<std::uint32_t>{kEnv + 40, kEnv + 42})) << order;
        EXPECT_EQ(refusing.Ids(), (std::vector<std::uint32_t>{kEnv + 41})) << order;
    }
}

TEST_F(ParamBlockSelectorTest, TheSelectorItemPicksTheBlockWithinTheLimits)
{
    struct Case
    {
        const char* attributes;
        std::uint32_t selector;
        int item;
        int block;
    };
    // With param-first-item-none the first item shares block 0 with item "1", and later items are
    // shifted by one: item 2 gives block 1, item 4 gives block 3. With max-block 3 the highest
    // index is 2, so item 3 leaves the selector on block 0, where it started. Without a limit item
    // 3 reaches block 3.
    const std::vector<Case> cases{
        {R"(param="EnvSelNone" param-first-item-none="true")", kSelectorWithNone, 0, 0},
        {R"(param="EnvSelNone" param-first-item-none="true")", kSelectorWithNone, 2, 1},
        {R"(param="EnvSelNone" param-first-item-none="true")", kSelectorWithNone, 4, 3},
        {R"(param="EnvSel" max-block="3")", kSelector, 3, 0},
        {R"(param="EnvSel" max-block="3")", kSelector, 2, 2},
        {R"(param="EnvSel")", kSelector, 3, 3},
    };
    for (const Case& c : cases)
    {
        mWidgets.clear();
        BoundWidget& knob = Widget("Knob", {kEnv + 1});
        // Cases share the selector parameters, so the value is put back before the next selector
        // is created.
        mStore.mParams[c.selector].mValue = 0.0f;
        const auto selector = Make(std::string("<param_block_selector ") + c.attributes +
                                   R"( block-start-param="EnvBLOCK_IDX_Attack"><smartcomponent title="Knob"/></param_block_selector>)");
        SelectItem(c.selector, c.item);
        EXPECT_EQ(selector->GetCurrentBlock(), c.block) << c.attributes << " item " << c.item;
        // Checks the binding besides the reported block: for block 3 the knob goes from 101 to
        // 161.
        EXPECT_EQ(knob.GetParamIdFromIdx(0), kEnv + 1 + 20 * static_cast<std::uint32_t>(c.block))
            << c.attributes << " item " << c.item;
    }
}

TEST_F(ParamBlockSelectorTest, ParametersOutsideTheBlocksStayWhenIgnored)
{
    BoundWidget& stray = Widget("Stray", {kEnv + 3, kOther});
    // The same kind of widget is refused at creation without the ignore attribute. With it, id 5
    // stays where it is while 103 moves to 123.
    const auto selector = Make(R"(<param_block_selector param="EnvSel" block-start-param="EnvBLOCK_IDX_Attack"
        ignore-params-outside-block-range="true"><smartcomponent title="Stray"/></param_block_selector>)");
    SelectItem(kSelector, 1);
    EXPECT_EQ(stray.Ids(), (std::vector<std::uint32_t>{kEnv + 23, kOther}));
}

TEST_F(ParamBlockSelectorTest, IncludedChildrenSkipExcludedSubtreesAndDeletedWidgetsAreForgotten)
{
    BoundWidget& panel = Widget("Panel", {kEnv + 3});
    auto a = std::make_unique<BoundWidget>(mStore, "A", std::vector<std::uint32_t>{kEnv + 4});
    auto skip = std::make_unique<BoundWidget>(mStore, "Skip", std::vector<std::uint32_t>{kEnv + 6});
    // Bound to a parameter outside the blocks, so had the search gone below the excluded "Skip",
    // creating the selector would have been refused.
    auto deep = std::make_unique<BoundWidget>(mStore, "Deep", std::vector<std::uint32_t>{kOther});
    skip->addChildComponent(*deep);
    panel.addChildComponent(*a);
    panel.addChildComponent(*skip);
    const auto selector = Make(R"(<param_block_selector param="EnvSel" block-start-param="EnvBLOCK_IDX_Attack">
        <smartcomponent title="Panel" include-children="true" exclude="Skip"/></param_block_selector>)");
    // "Panel" and "A". Neither the excluded widget nor its child counts.
    EXPECT_EQ(selector->GetTargetCount(), 2u);

    SelectItem(kSelector, 1);
    EXPECT_EQ(panel.Ids(), std::vector<std::uint32_t>{kEnv + 23});
    EXPECT_EQ(a->Ids(), std::vector<std::uint32_t>{kEnv + 24});
    EXPECT_EQ(skip->Ids(), std::vector<std::uint32_t>{kEnv + 6});

    // Deletes a target while the selector is still alive. The selector must drop it at once, as
    // the next move would otherwise go through a dangling pointer.
    a.reset();
    EXPECT_EQ(selector->GetTargetCount(), 1u);
    SelectItem(kSelector, 3);
    // Two blocks on from 123 gives 163; the remaining target keeps following after the other was
    // forgotten.
    EXPECT_EQ(panel.Ids(), std::vector<std::uint32_t>{kEnv + 63});
}

} // namespace
