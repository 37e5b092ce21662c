// The modulation manager built from a GUI description over a matrix of two sources (LFO, Env) and
// three destinations: amount, activation, destination-assigned, side-chain and side-chain amount
// cells in blocks, the current source and destination as discrete parameters.

#include "Actions/ModulationManager.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Preset/IPresetManager.h"
#include "Widgets/ButtonControlled.h"
#include "Widgets/ModulationManagerDest.h"

#include "ui/ButtonTestSupport.h"
#include "ui/OpenGLViewTestSupport.h"
#include "ui/ParamBlockTestSupport.h"
#include "ui/builder/ParamStoreBuilder.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::JuceNorvaneLib::IPresetManager;
using Norvane::JuceNorvaneLib::IUndoSystem;
using Norvane::JuceNorvaneLib::Actions::ModulationManager;
using Norvane::JuceNorvaneLib::Testing::DescriptionFiles;
using Norvane::JuceNorvaneLib::Testing::ErrorAndSourceOf;
using Norvane::JuceNorvaneLib::Widgets::ButtonControlled;

// The selectors are single parameters; the others are the first ids of blocks. The description
// names just the first cell of a block and the manager reaches the rest by offset, so ids within a
// block must be consecutive. The amounts take 100 to 105, the assigned flags 300 to 302.
constexpr std::uint32_t kCurSrc = 10;
constexpr std::uint32_t kCurDest = 11;
constexpr std::uint32_t kAmount = 100;
constexpr std::uint32_t kActivated = 200;
constexpr std::uint32_t kAssigned = 300;
constexpr std::uint32_t kSidechain = 400;
constexpr std::uint32_t kSidechainAmount = 500;

// Sources vary fastest: source 1 on destination 2 is 1 + 2 * 2 = 5, so its amount is parameter
// 105. The factor 2 is the number of sources and has to change with it.
std::uint32_t CellOf(std::uint32_t block, int src, int dest)
{
    return block + static_cast<std::uint32_t>(src + 2 * dest);
}

// A destination widget: entry 0 shows the amount, 1 the activation, 2 the destination-assigned flag.
class DestWidget final : public DUI::SmartComponent,
                         public DUI::IViewControlled,
                         public Norvane::JuceNorvaneLib::Widgets::ModulationManagerDest
{
public:
    // The description binds entry 0 alone. Entries 1 and 2 start without a parameter and get one
    // from the manager, which finds them through the index getters below.
    DestWidget(const std::string& name, DUI::IParameterControllerGenerator* generator, std::uint32_t param)
        : SmartComponent(name), IViewControlled(generator, {param, kNoParam, kNoParam}, this)
    {
    }
    void OnParamValueChanged(std::uint32_t) override {}
    int GetAmountParamIndex() const override { return 0; }
    int GetActivatedParamIndex() const override { return 1; }
    int GetDestAssignedParamIndex() const override { return 2; }
    void SetDestIndex(std::uint64_t index) override { mDestIndex = index; }
    // An amount equal to this counts as not assigned. Values on either side of it, such as 0.9 and
    // 0.2, are both assignments.
    float GetNeutralAmount() const override { return 0.5f; }
    void SetAssignable(bool assignable) override { mAssignable = assignable; }

    // 99 is no index among three destinations, so a check can tell an index that was set from the
    // starting value.
    std::uint64_t mDestIndex = 99;
    // Empty until SetAssignable has been called, so a check against false also proves that the
    // manager reported it.
    std::optional<bool> mAssignable;
};

// Hands out an undo system that logs its begin and end calls into the given list, which lets tests
// count undo steps. The list has to outlive this object.
class PresetsWithUndo final : public IPresetManager
{
public:
    explicit PresetsWithUndo(std::vector<std::string>& events) : IPresetManager(nullptr), mUndo(events) {}
    IUndoSystem* GetUndoSystem() override { return &mUndo; }
    UiTest::RecordingUndo mUndo;
};

// The builder over the test's parameters; "moddest" makes a destination widget.
class MatrixBuilder final : public UiTest::ParamStoreBuilder
{
public:
    using ParamStoreBuilder::ParamStoreBuilder;
    // Returning null leaves a node to the base builder, which is how the knobs, buttons and labels
    // get made. The name is compared by its length because rapidxml does not promise a terminating
    // zero.
    std::unique_ptr<DUI::SmartComponent> CreateSpecificComponent(const rapidxml::xml_node<>& node,
                                                                 const std::string& name) override
    {
        if (std::string_view(node.name(), node.name_size()) != "moddest")
            return nullptr;
        const auto parameters = DUI::ReadParametersAttributes(&node, name, GetContext(), "param");
        return std::make_unique<DestWidget>(name, this, parameters.mParamId);
    }
};

// Both amount knobs and all three destinations start on Amt0; the manager rebinds them to the
// cells of the current source and destination. Box controls no parameter and serves the refusals
// about unsuitable widgets.
const char* const kComponents = R"(
    <buttoncontrolled title="SrcTitle0" param="CurSrc"/><buttoncontrolled title="SrcTitle1" param="CurSrc"/>
    <knob title="Amount0" param="Amt0" style="kDraggableText" type-value="0" mapping-min="0" mapping-max="100"/>
    <knob title="Amount1" param="Amt0" style="kDraggableText" type-value="0" mapping-min="0" mapping-max="100"/>
    <moddest title="Dest0" param="Amt0"/><moddest title="Dest1" param="Amt0"/><moddest title="Dest2" param="Amt0"/>
    <buttoncontrolled title="Sel0" param="CurDest"/><buttoncontrolled title="Sel1" param="CurDest"/>
    <buttoncontrolled title="Sel2" param="CurDest"/><label title="Box"/>)";

// The LFO may go to group 2 alone, which Dest0 has and the other two lack, so one description
// covers both permitted and refused pairs. Dest1 sits in a nested node, Dest0 alone carries
// only-one-src, and the side-chain roles are left out.
const char* const kManager = R"(
    <modulationmanager title="mm" src-color-assigned="#FFFF0000" src-color-default="#FF808080" hover-on-src="true"
                       signal-assigned-to-dst="true" allow-rm-popup="true">
      <multiple_params param="Amt0" title="first-amount"/><multiple_params param="CurSrc" title="current-mod-src"/>
      <multiple_params param="CurDest" title="current-mod-dest"/><multiple_params param="Act0" title="first-activated"/>
      <multiple_params param="Asg0" title="first-dest-assigned"/>
      <src title="SrcTitle0" amount="Amount0" group="1" only-assign-to-groups="2"/>
      <src title="SrcTitle1" amount="Amount1" group="1"/>
      <dest title="Dest0" select="Sel0" only-one-src="true" group="2,5,7"/>
      <dest><dest title="Dest1" select="Sel1"/></dest>
      <dest title="Dest2" select="Sel2"/>
      <slot title="WidenSources" transfer-to-group="1" slot="SetWidth" type="int"/>
      <slot title="WidenUngroupedDests" transfer-to-group="0" slot="SetWidth" type="int"/>
      <signal title="AnySrcEnabled" from-group="1" signal="EnablementChanged" type="int" combine="Or"/>
    </modulationmanager>)";

// These repeat src-color-assigned and src-color-default from the description, alpha first, and
// have to change together with them.
const juce::Colour kAssignedColour(0xFFFF0000);
const juce::Colour kDefaultColour(0xFF808080);

class ModulationManagerTest : public UIBuilderTest::BuilderFixture
{
protected:
    // Item 0, None, means no selection, so source s is item s + 1 and a selector has one item more
    // than there are sources or destinations. Amounts start at the neutral 0.5 and side-chain
    // amounts at 0, so no source is assigned until a test changes a cell.
    ModulationManagerTest()
    {
        auto discrete = [this](std::uint32_t id, const std::string& name, std::vector<std::string> items) {
            auto& p = mStore.mParams[id] = UiTest::NamedParam(name, 0.0f, 0.0f);
            p.mItems = std::move(items);
        };
        discrete(kCurSrc, "CurSrc", {"None", "LFO", "Env"});
        discrete(kCurDest, "CurDest", {"None", "Cutoff", "Reso", "Pan"});
        for (int i = 0; i < 6; ++i)
        {
            const auto n = static_cast<std::uint32_t>(i);
            const std::string k = std::to_string(i);
            mStore.mParams[kAmount + n] = UiTest::NamedParam("Amt" + k, 0.5f, 0.5f);
            mStore.mParams[kActivated + n] = UiTest::NamedParam("Act" + k, 1.0f, 1.0f);
            discrete(kSidechain + n, "Sc" + k, {"Off", "LFO", "Env"});
            mStore.mParams[kSidechainAmount + n] = UiTest::NamedParam("ScAmt" + k, 0.0f, 0.0f);
        }
        for (int d = 0; d < 3; ++d)
            mStore.mParams[kAssigned + static_cast<std::uint32_t>(d)] = UiTest::NamedParam("Asg" + std::to_string(d), 0.0f, 0.0f);
    }

    // The widgets' controllers report to the store: the tree goes before the store does.
    ~ModulationManagerTest() override
    {
        // mRoot belongs to the base fixture and would otherwise outlive mStore, a member of this
        // class, so the order has to be forced here.
        mMatrix.reset();
        mRoot->DeleteAllChildren();
    }

    // Cell values that should be in place while the manager is built must be set before this call.
    // A failed ASSERT returns from this helper and not from the test. The handlers are connected
    // after the build and the write log is cleared at the end, so the records hold just what a
    // test causes afterwards.
    void BuildMatrix(const std::string& actions = kManager)
    {
        const std::string path = mFolder.Write("Test_gui.xml", Description(kComponents, actions));
        mMatrix = std::make_unique<MatrixBuilder>(mStore, mRoot.get(), &mPresets);
        ASSERT_TRUE(mMatrix->BuildUI(path, "", "", false, nullptr)) << mMatrix->GetLastError();
        mManager = dynamic_cast<ModulationManager*>(mMatrix->FindAction("mm"));
        ASSERT_NE(mManager, nullptr);
        UiTest::SignalOf<void(int)>(*mManager, "FocusedSrc").connect([this](int v) { mFocused.push_back(v); });
        // Logged as flag, at sign, source: 1@0 says that source 0 is assigned to the current
        // destination.
        UiTest::SignalOf<void(int, int)>(*mManager, "SrcAssignedToCurrentDst").connect([this](int a, int s) {
            mAssignedSignals.push_back(std::to_string(a) + "@" + std::to_string(s));
        });
        UiTest::SignalOf<void(int)>(*mManager, "AtLeastOneSrcAssignedToCurrentDst").connect([this](int v) {
            mAssignedSignals.push_back("any " + std::to_string(v));
        });
        mStore.mWrites.clear();
    }

    DUI::SmartComponent* Component(const std::string& name) const { return mMatrix->FindComponent(name); }
    DestWidget& Dest(int d) const { return dynamic_cast<DestWidget&>(*Component("Dest" + std::to_string(d))); }
    ButtonControlled& Button(const std::string& name) const { return dynamic_cast<ButtonControlled&>(*Component(name)); }
    std::uint32_t BoundAt(const std::string& name, int index) const
    {
        return dynamic_cast<DUI::IViewControlled&>(*Component(name)).GetParamIdFromIdx(index);
    }
    // Goes through the store as a change from the host, so the manager hears of it. The value is
    // the item over the last item: source 0 gives 1 / 2, source 1 gives 2 / 2, and in SelectDest
    // destination 1 gives 2 / 3. A negative argument picks None.
    void SelectSrc(int s) { mStore.SetFromHost(kCurSrc, s < 0 ? 0.0f : static_cast<float>(s + 1) / 2.0f); }
    void SelectDest(int d) { mStore.SetFromHost(kCurDest, d < 0 ? 0.0f : static_cast<float>(d + 1) / 3.0f); }
    float Value(std::uint32_t id) { return mStore.mParams[id].mValue; }
    juce::MouseEvent Mouse(const std::string& name, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        return ButtonTest::MouseAt(*Component(name), {2.0f, 2.0f}, mods);
    }

    UiTest::ParamStore mStore;
    // The order of these members matters: mPresets is built with a reference to mEvents, and the
    // builder gets a pointer to mPresets. They are destroyed in reverse, so the builder goes
    // first.
    std::vector<std::string> mEvents;
    PresetsWithUndo mPresets{mEvents};
    std::unique_ptr<MatrixBuilder> mMatrix;
    // Belongs to the current build and is looked up again by BuildMatrix, so it must not be used
    // once mMatrix has been reset.
    ModulationManager* mManager = nullptr;
    std::vector<int> mFocused;
    std::vector<std::string> mAssignedSignals;
};

TEST_F(ModulationManagerTest, TheDescriptionBindsTitlesSelectsAndDestinations)
{
    BuildMatrix();
    EXPECT_EQ(Dest(0).mDestIndex, 0u);
    EXPECT_EQ(Dest(1).mDestIndex, 1u) << "a nested dest shares its parent's index";
    EXPECT_EQ(Dest(2).mDestIndex, 2u);
    for (int d = 0; d < 3; ++d)
    {
        // The assigned flag depends on the destination alone, so entry 2 is bound to 300, 301 and
        // 302 by the build, before a source has been chosen.
        EXPECT_EQ(BoundAt("Dest" + std::to_string(d), 2), kAssigned + static_cast<std::uint32_t>(d));
        EXPECT_EQ(Dest(d).mAssignable, std::optional<bool>(false)) << "no source is current";
    }
    // A button is on at the selector value of its own item: 1 / 2 and 2 / 2 for the sources, 1 / 3
    // and 3 / 3 for the first and last destination.
    EXPECT_FLOAT_EQ(Button("SrcTitle0").mStateOnValue, 0.5f);
    EXPECT_FLOAT_EQ(Button("SrcTitle1").mStateOnValue, 1.0f);
    EXPECT_FLOAT_EQ(Button("Sel0").mStateOnValue, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Button("Sel2").mStateOnValue, 1.0f);
    EXPECT_TRUE(mManager->HasAssignmentConstraints());
    // One dispatcher for each transfer node: two slots and one signal.
    EXPECT_EQ(mManager->GetTransferDispatcherCount(), 3u);
}

TEST_F(ModulationManagerTest, ASourceAndADestinationDeselectEachOther)
{
    BuildMatrix();
    SelectDest(1);
    EXPECT_EQ(mManager->GetCurrentDest(), 1);

    // Choosing a source writes None to the destination selector, so the two are not current
    // together. FocusedSrc carries the source plus one, with 0 for none, hence 2 for source 1.
    SelectSrc(1);
    EXPECT_EQ(mManager->GetCurrentSrc(), 1);
    EXPECT_FLOAT_EQ(Value(kCurDest), 0.0f);
    EXPECT_EQ(mManager->GetCurrentDest(), -1);
    EXPECT_EQ(mFocused.back(), 2);
    for (int d = 0; d < 3; ++d)
    {
        const std::string dest = "Dest" + std::to_string(d);
        // With source 1 current the destinations show amount cells 101, 103 and 105, and
        // activation cells at the same offsets from 200.
        EXPECT_EQ(BoundAt(dest, 0), CellOf(kAmount, 1, d)) << dest;
        EXPECT_EQ(BoundAt(dest, 1), CellOf(kActivated, 1, d)) << dest;
    }

    // The same rule the other way round: the source selector goes to None, the focus reports 0,
    // and without a source no destination can be assigned.
    SelectDest(2);
    EXPECT_EQ(mManager->GetCurrentDest(), 2);
    EXPECT_FLOAT_EQ(Value(kCurSrc), 0.0f);
    EXPECT_EQ(mManager->GetCurrentSrc(), -1);
    EXPECT_EQ(mFocused.back(), 0);
    EXPECT_EQ(Dest(0).mAssignable, std::optional<bool>(false));
}

TEST_F(ModulationManagerTest, AShownDestinationColoursEnablesAndSignalsItsSources)
{
    // 0.8 differs from the neutral 0.5, so the Env is assigned to destination 1 before the manager
    // is built. The LFO's cell stays neutral.
    mStore.mParams[CellOf(kAmount, 1, 1)].mValue = 0.8f;
    BuildMatrix();
    SelectDest(1);

    EXPECT_EQ(Button("SrcTitle0").GetColourOverride(), std::optional<juce::Colour>(kDefaultColour));
    EXPECT_EQ(Button("SrcTitle1").GetColourOverride(), std::optional<juce::Colour>(kAssignedColour));
    // While a destination is current it is the amount knobs that get rebound, one per source, here
    // to cells 102 and 103.
    EXPECT_EQ(BoundAt("Amount0", 0), CellOf(kAmount, 0, 1));
    EXPECT_EQ(BoundAt("Amount1", 0), CellOf(kAmount, 1, 1));
    EXPECT_FALSE(Component("Amount0")->isEnabled()) << "the LFO goes to group 2 only";
    EXPECT_TRUE(Component("Amount1")->isEnabled());
    // The summary comes before the signals for single sources, and those go in source order.
    EXPECT_EQ(mAssignedSignals, (std::vector<std::string>{"any 1", "0@0", "1@1"}));

    mAssignedSignals.clear();
    // The knob's own signal is fired by hand while the store still holds 0.8. The 0 sent for 0.5
    // and the 1 sent for 0.7 therefore come from the value in the signal and not from a fresh read
    // of the parameter.
    auto& amountChanged = UiTest::SignalOf<void(int, float)>(*Component("Amount1"), "ParameterValueChangedWithParamId");
    amountChanged(static_cast<int>(CellOf(kAmount, 1, 1)), 0.5f);
    amountChanged(static_cast<int>(CellOf(kAmount, 1, 1)), 0.7f);
    EXPECT_EQ(mAssignedSignals, (std::vector<std::string>{"0@1", "1@1"}));
    EXPECT_EQ(Button("SrcTitle1").GetColourOverride(), std::optional<juce::Colour>(kAssignedColour));

    mAssignedSignals.clear();
    // Cell 101 is source 1 on destination 0 while destination 1 is current, and 400 lies past the
    // amount block, which ends at 105.
    amountChanged(static_cast<int>(CellOf(kAmount, 1, 0)), 0.7f);
    amountChanged(static_cast<int>(kSidechain), 0.7f);
    EXPECT_TRUE(mAssignedSignals.empty()) << "another destination, then an id outside the block";
}

TEST_F(ModulationManagerTest, ASidechainAmountMarksTheChosenSourceAssigned)
{
    // With three items 0.7 falls on item 2, and item 2 is source 1 because item 0 is Off. A
    // side-chain marks the source it chooses and not the one whose cell holds the choice, so 1@1
    // and 0@0 are expected although the amounts of both sources are neutral.
    mStore.mParams[CellOf(kSidechain, 0, 1)].mValue = 0.7f; // the LFO's side-chain on Reso is the Env
    mStore.mParams[CellOf(kSidechainAmount, 0, 1)].mValue = 0.3f;
    BuildMatrix(R"(<modulationmanager title="mm" signal-assigned-to-dst="true">
        <multiple_params param="Amt0" title="first-amount"/><multiple_params param="CurSrc" title="current-mod-src"/>
        <multiple_params param="CurDest" title="current-mod-dest"/><multiple_params param="Sc0" title="first-sidechain"/>
        <multiple_params param="ScAmt0" title="first-sidechain-amount"/>
        <src title="SrcTitle0"/><src title="SrcTitle1"/><dest title="Dest0"/><dest title="Dest1"/><dest title="Dest2"/>
        </modulationmanager>)");
    SelectDest(1);
    EXPECT_EQ(mAssignedSignals, (std::vector<std::string>{"any 1", "0@0", "1@1"}));

    const auto sidechainAmountChanged = UiTest::SlotOf<void(int, float)>(*mManager, "SrcSCAmountChanged");
    mAssignedSignals.clear();
    // Cell 202 has the right offset but the wrong block; side-chain amounts run from 500 to 505.
    sidechainAmountChanged(static_cast<int>(CellOf(kActivated, 0, 1)), 0.0f);
    EXPECT_TRUE(mAssignedSignals.empty()) << "an id outside the side-chain amount block";

    // For side-chain amounts 0 means not in use, unlike the 0.5 of ordinary amounts. The choice
    // still names the Env, yet no source counts as assigned any more.
    mStore.mParams[CellOf(kSidechainAmount, 0, 1)].mValue = 0.0f;
    sidechainAmountChanged(static_cast<int>(CellOf(kSidechainAmount, 0, 1)), 0.0f);
    EXPECT_EQ(mAssignedSignals, (std::vector<std::string>{"any 0", "0@0", "0@1"}));

    mAssignedSignals.clear();
    auto& choice = mStore.mParams[CellOf(kSidechain, 0, 1)];
    // With a fourth item 1.0 falls on item 3, which would be source 2 where just 0 and 1 exist.
    // Even with an amount of 0.3 it must not mark or index a source.
    choice.mItems = {"Off", "LFO", "Env", "External"};
    choice.mValue = 1.0f;
    mStore.mParams[CellOf(kSidechainAmount, 0, 1)].mValue = 0.3f;
    UiTest::SlotOf<void(int, float)>(*mManager, "SrcSCChanged")(static_cast<int>(CellOf(kSidechain, 0, 1)), 1.0f);
    EXPECT_EQ(mAssignedSignals, (std::vector<std::string>{"any 0", "0@0", "0@1"})) << "a choice past the sources";
}

TEST_F(ModulationManagerTest, AssignabilityFollowsGroupsLocksAndAmountsAlreadySet)
{
    BuildMatrix();
    // Source 0 is limited to group 2. Dest0 lists 2 among its groups, while a destination without
    // a group attribute counts as group 0 and is refused.
    SelectSrc(0);
    EXPECT_EQ(Dest(0).mAssignable, std::optional<bool>(true)) << "group 2";
    EXPECT_EQ(Dest(1).mAssignable, std::optional<bool>(false)) << "groups 0, 0, 0";

    // A plain write to mValue notifies nobody, so the same source is selected again to have
    // assignability worked out anew. An amount that is already set wins over the group rule.
    mStore.mParams[CellOf(kAmount, 0, 1)].mValue = 0.7f;
    SelectSrc(0);
    EXPECT_EQ(Dest(1).mAssignable, std::optional<bool>(true)) << "assigned already";

    mStore.mParams[CellOf(kAmount, 1, 1)].mValue = 0.7f;
    SelectSrc(1);
    // The arguments are the source and the lock state. For the current source the lock takes
    // effect at once, without a new selection: Dest2 with its neutral amount closes, while Dest1
    // at 0.7 stays open.
    auto lock = UiTest::SlotOf<void(int, int)>(*mManager, "LockSrc");
    lock(1, 1);
    EXPECT_EQ(Dest(2).mAssignable, std::optional<bool>(false));
    EXPECT_EQ(Dest(1).mAssignable, std::optional<bool>(true)) << "a locked source keeps what it has";
    lock(1, 0);
    EXPECT_EQ(Dest(2).mAssignable, std::optional<bool>(true));
    lock(7, 1);
    lock(-1, 1);
    EXPECT_EQ(Dest(2).mAssignable, std::optional<bool>(true)) << "sources that do not exist lock nothing";
}

TEST_F(ModulationManagerTest, ClickingAnOnlyOneSourceDestinationClearsTheOthersAsOneUndoStep)
{
    // Destination 0 starts with both sources assigned. The 0.9 on destination 1 is there to show
    // that clearing stays within the clicked destination.
    mStore.mParams[CellOf(kAmount, 0, 0)].mValue = 0.9f;
    mStore.mParams[CellOf(kAmount, 1, 0)].mValue = 0.3f;
    mStore.mParams[CellOf(kAmount, 0, 1)].mValue = 0.9f;
    BuildMatrix();
    SelectSrc(1);
    mStore.mWrites.clear();

    mManager->onSmartComponentClicked(Component("Dest1"), Mouse("Dest1"));
    EXPECT_TRUE(mStore.mWrites.empty()) << "no only-one-src flag";

    // The LFO's cell goes to the neutral 0.5 and not to 0, which would still count as an amount.
    // One begin and one end in the log show a single undo step, and also that the click on Dest1
    // opened none.
    mManager->onSmartComponentClicked(Component("Dest0"), Mouse("Dest0"));
    EXPECT_FLOAT_EQ(Value(CellOf(kAmount, 0, 0)), 0.5f);
    EXPECT_FLOAT_EQ(Value(CellOf(kAmount, 1, 0)), 0.3f) << "the current source keeps its amount";
    EXPECT_FLOAT_EQ(Value(CellOf(kAmount, 0, 1)), 0.9f);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"begin Keep One Modulation Source", "end"}));
}

TEST_F(ModulationManagerTest, TheRemovalMenuListsAssignedSourcesAndEachChoiceIsOneUndoStep)
{
    // Destination 0 has both sources, destination 1 the Env alone and destination 2 none, which
    // gives three menus of different shape.
    mStore.mParams[CellOf(kAmount, 0, 0)].mValue = 0.9f;
    mStore.mParams[CellOf(kAmount, 1, 0)].mValue = 0.2f;
    mStore.mParams[CellOf(kAmount, 1, 1)].mValue = 0.2f;
    BuildMatrix();

    const auto texts = [](const ModulationManager::RemovalMenu& menu) {
        std::vector<std::string> result;
        for (const auto& item : menu.mItems)
            result.push_back(std::to_string(item.mId) + (item.mEnabled ? " " : " (off) ") + item.mText);
        return result;
    };
    // Ids are handed out in menu order, and the heading and the separator have 0. Remove All is
    // offered with two assigned sources but not with one. An id thus has a meaning just together
    // with its menu: 3 is Mute All here and Unmute All for destination 1, which is why
    // ApplyRemovalMenuChoice takes both.
    const auto both = mManager->BuildRemovalMenu(0);
    EXPECT_EQ(texts(both), (std::vector<std::string>{"0 Modulators", "1 Remove LFO", "2 Remove Env", "0 ", "3 Mute All",
                                                     "4 Unmute All", "5 Remove All"}));
    EXPECT_EQ(texts(mManager->BuildRemovalMenu(1)),
              (std::vector<std::string>{"0 Modulators", "1 Remove Env", "0 ", "2 Mute All", "3 Unmute All"}));
    const auto none = mManager->BuildRemovalMenu(2);
    EXPECT_EQ(texts(none), (std::vector<std::string>{"1 (off) No modulation assigned"}));

    // Mute All clears activation cells 200 and 201 of destination 0. Cell 203 belongs to the Env
    // on destination 1 and keeps its 1.
    mManager->ApplyRemovalMenuChoice(both, 3);
    EXPECT_FLOAT_EQ(Value(CellOf(kActivated, 0, 0)), 0.0f);
    EXPECT_FLOAT_EQ(Value(CellOf(kActivated, 1, 0)), 0.0f);
    EXPECT_FLOAT_EQ(Value(CellOf(kActivated, 1, 1)), 1.0f);

    // Remove All puts the amounts back to neutral and also sets the activations to 1, so the mute
    // from the step before does not stay behind on an unassigned cell.
    mManager->ApplyRemovalMenuChoice(both, 5);
    for (int s = 0; s < 2; ++s)
    {
        EXPECT_FLOAT_EQ(Value(CellOf(kAmount, s, 0)), 0.5f);
        EXPECT_FLOAT_EQ(Value(CellOf(kActivated, s, 0)), 1.0f);
    }
    EXPECT_FLOAT_EQ(Value(CellOf(kAmount, 1, 1)), 0.2f);

    // Choice 1 of the last menu is its disabled line, and 0 is what JUCE reports for a dismissed
    // menu. Neither may write a value or open an undo step, so the log still holds the two earlier
    // steps alone.
    mStore.mWrites.clear();
    mManager->ApplyRemovalMenuChoice(none, 1);
    mManager->ApplyRemovalMenuChoice(both, 0);
    EXPECT_TRUE(mStore.mWrites.empty());
    EXPECT_EQ(mEvents, (std::vector<std::string>{"begin Mute All Modulations", "end", "begin Remove All Modulations", "end"}));
}

// A select counts only with a current-destination parameter: hovering it then shows its
// destination and a popup click opens its removal menu; without one it does neither.
TEST_F(ModulationManagerTest, ASelectIsHoveredAndOpensItsMenuOnlyWithACurrentDestinationParameter)
{
    // Gives destination 1 an assigned source to list. The same value is checked after the click,
    // because opening the menu must not remove anything by itself.
    mStore.mParams[CellOf(kAmount, 0, 1)].mValue = 0.9f;
    std::string withoutDest = kManager;
    const std::string role = R"(<multiple_params param="CurDest" title="current-mod-dest"/>)";
    // The text of role has to match the description to the letter: with no match find returns
    // npos, and erase would throw std::out_of_range.
    withoutDest.erase(withoutDest.find(role), role.size());
    // Without it first: a dismissed menu stays listed until the message loop turns.
    for (const bool bound : {false, true})
    {
        // The second pass builds over the same root, so the earlier builder and its widgets go
        // first, in the order the destructor uses.
        mMatrix.reset();
        mRoot->DeleteAllChildren();
        BuildMatrix(bound ? kManager : withoutDest);
        const char* const roles = bound ? "with current-mod-dest" : "without current-mod-dest";

        mManager->onSmartComponentMouseEnter(Component("Sel1"), Mouse("Sel1"));
        EXPECT_EQ(mManager->isTimerRunning(ModulationManager::kShowHoveredDest), bound) << roles;
        // The hover timer is stopped before the click, so it can't fire when the message loop runs
        // at the end.
        mManager->stopTimer(ModulationManager::kShowHoveredDest);

        mManager->onSmartComponentClicked(Component("Sel1"), Mouse("Sel1", juce::ModifierKeys::rightButtonModifier));
        // JUCE returns true if a menu was open, so this one call both checks that the click opened
        // one and closes it.
        EXPECT_EQ(juce::PopupMenu::dismissAllActiveMenus(), bound) << roles;
        EXPECT_FLOAT_EQ(Value(CellOf(kAmount, 0, 1)), 0.9f) << roles;
    }
    // Runs the message loop until no menu is listed any more, so that none is left over for a
    // later test.
    ASSERT_TRUE(UiTest::PumpUntil([] { return !juce::PopupMenu::dismissAllActiveMenus(); }));
}

TEST_F(ModulationManagerTest, HoveringFocusesASourceOnceItsTimerRuns)
{
    BuildMatrix();
    // Entering a source title just starts a timer; the focus moves when it fires. The test calls
    // timerCallback itself in place of waiting 50 ms, and the callback stops its timer, so one
    // hover acts once.
    mManager->onSmartComponentMouseEnter(Component("SrcTitle0"), Mouse("SrcTitle0"));
    ASSERT_TRUE(mManager->isTimerRunning(ModulationManager::kFocusHoveredSrc));
    EXPECT_EQ(mManager->getTimerInterval(ModulationManager::kFocusHoveredSrc), 50);
    mManager->timerCallback(ModulationManager::kFocusHoveredSrc);
    EXPECT_FALSE(mManager->isTimerRunning(ModulationManager::kFocusHoveredSrc));
    EXPECT_EQ(mFocused.back(), 1);
    EXPECT_EQ(BoundAt("Dest2", 0), CellOf(kAmount, 0, 2));

    // Leaving takes the same route: the next callback goes back to the current source. As none is
    // current, the focus reports 0 and the destinations can't be assigned.
    mManager->onSmartComponentMouseExit(Component("SrcTitle0"), Mouse("SrcTitle0"));
    mManager->timerCallback(ModulationManager::kFocusHoveredSrc);
    EXPECT_EQ(mFocused.back(), 0) << "the current source (none) again";
    EXPECT_EQ(Dest(2).mAssignable, std::optional<bool>(false));

    // An amount knob stands for its source on the current destination, so hovering it has no
    // effect while no destination is current.
    mManager->onSmartComponentMouseEnter(Component("Amount1"), Mouse("Amount1"));
    EXPECT_FALSE(mManager->isTimerRunning(ModulationManager::kFocusHoveredSrcOnDest)) << "no destination is current";

    SelectDest(2);
    mManager->onSmartComponentMouseEnter(Component("Amount1"), Mouse("Amount1"));
    ASSERT_TRUE(mManager->isTimerRunning(ModulationManager::kFocusHoveredSrcOnDest));
    // This timer affects the current destination alone: Dest2 moves to cell 105, source 1 on
    // destination 2, while Dest0 stays on cell 100.
    mManager->timerCallback(ModulationManager::kFocusHoveredSrcOnDest);
    EXPECT_EQ(mFocused.back(), 2);
    EXPECT_EQ(BoundAt("Dest2", 0), CellOf(kAmount, 1, 2));
    EXPECT_EQ(BoundAt("Dest0", 0), CellOf(kAmount, 0, 0)) << "only the hovered destination";

    // Leaving an amount knob starts two timers, one for the focused source and one for the shown
    // destination, since the hover had changed both.
    mManager->onSmartComponentMouseExit(Component("Amount1"), Mouse("Amount1"));
    EXPECT_TRUE(mManager->isTimerRunning(ModulationManager::kFocusHoveredSrc));
    EXPECT_TRUE(mManager->isTimerRunning(ModulationManager::kShowHoveredDest));

    // The slot takes a zero-based source, whereas FocusedSrc reports it plus one, so 1 goes in and
    // 2 comes out.
    UiTest::SlotOf<void(int)>(*mManager, "SetCurrentSrcHovered")(1);
    mManager->timerCallback(ModulationManager::kFocusHoveredSrc);
    EXPECT_EQ(mFocused.back(), 2);
}

TEST_F(ModulationManagerTest, TransfersReachTheGroupsOfTheirWidgets)
{
    BuildMatrix();
    // Group 1 holds the two source titles. Group 0 gathers the destinations that name no group, so
    // the second slot reaches Dest1 and Dest2 but not Dest0.
    UiTest::SlotOf<void(int)>(*mManager, "WidenSources")(33);
    EXPECT_EQ(Component("SrcTitle0")->getWidth(), 33);
    EXPECT_EQ(Component("SrcTitle1")->getWidth(), 33);
    EXPECT_NE(Component("Dest1")->getWidth(), 33);

    UiTest::SlotOf<void(int)>(*mManager, "WidenUngroupedDests")(44);
    EXPECT_EQ(Component("Dest1")->getWidth(), 44);
    EXPECT_EQ(Component("Dest2")->getWidth(), 44);
    EXPECT_NE(Component("Dest0")->getWidth(), 44) << "groups 2, 5 and 7";

    std::vector<int> combined;
    UiTest::SignalOf<void(int)>(*mManager, "AnySrcEnabled").connect([&](int v) { combined.push_back(v); });
    // Both titles start enabled, so Or stays 1 when the first is disabled and nothing is sent.
    // Disabling the second brings 0 and enabling it again brings 1: the signal goes out on a
    // change of the combined value and not on each input.
    Component("SrcTitle0")->setEnabled(false);
    Component("SrcTitle1")->setEnabled(false);
    Component("SrcTitle1")->setEnabled(true);
    EXPECT_EQ(combined, (std::vector<int>{0, 1}));
}

TEST_F(ModulationManagerTest, WidgetsThatGoAreNeverReachedAgain)
{
    BuildMatrix();
    // One widget of each kind goes: a destination, an amount knob, a source title and a select.
    // Its parent destroys it while the manager that was built with it lives on, so each later step
    // has to pass over the gaps.
    for (const char* name : {"Dest2", "Amount1", "SrcTitle1", "Sel1"})
    {
        DUI::SmartComponent* widget = Component(name);
        auto* parent = dynamic_cast<DUI::SmartComponent*>(widget->getParentComponent());
        ASSERT_NE(parent, nullptr) << name;
        parent->DeleteChild(widget);
    }
    SelectSrc(0);
    EXPECT_EQ(BoundAt("Dest0", 0), CellOf(kAmount, 0, 0));
    SelectDest(2);
    EXPECT_EQ(mManager->GetCurrentDest(), 2) << "a destination without widgets is still current";
    // The single entry is the disabled line for a destination without modulation; the menu is
    // built from the cells and needs no widget.
    EXPECT_EQ(mManager->BuildRemovalMenu(2).mItems.size(), 1u);
    SelectDest(1);
    // Sel1 is gone, but the selection goes through the parameter and still works. The remaining
    // amount knob is rebound to cell 102 and can still be hovered.
    EXPECT_EQ(BoundAt("Amount0", 0), CellOf(kAmount, 0, 1));
    mManager->onSmartComponentMouseEnter(Component("Amount0"), Mouse("Amount0"));
    mManager->timerCallback(ModulationManager::kFocusHoveredSrcOnDest);
    EXPECT_EQ(mFocused.back(), 1);
}

TEST_F(ModulationManagerTest, DescriptionFaultsAreRefusedWithTheirText)
{
    // Supplies the widgets and the context. A manager named mm2 is then created directly over
    // them, so its refusal reaches the test itself and not through the builder's last error.
    BuildMatrix();
    const std::string roles = R"(<multiple_params param="Amt0" title="first-amount"/>
                                 <multiple_params param="CurSrc" title="current-mod-src"/>)";
    const std::string sources = R"(<src title="SrcTitle0"/><src title="SrcTitle1"/>)";
    // The manager's own refusals name its source file (kManager); the colour reader names its step;
    // those of the parameter binding and the component lookups (no source here) are theirs.
    struct Case
    {
        std::string body;
        std::string error;
        std::string attributes = {};
        std::string source = {};
    };
    // Hides the description constant of the same name for the rest of this test, where it is the
    // expected error source.
    constexpr const char* kManager = "jucenorvanelib/src/actions/ModulationManager";
    // The selector needs one item more than there are sources, so one source would need two items
    // and not three. Titles are looked up before that count is checked: Box as the single source
    // is refused for its type. Sel0 has the right type but follows the destination selector, which
    // gives it a text of its own.
    const std::vector<Case> cases{
        {R"(<multiple_params param="Amt0" title="first-amount"/>)" + sources,
         "mm2: ModulationManager requires at least 2 parameters: first mod amount and current mod src", {}, kManager},
        {roles + sources,
         "Cannot use transparentwhite colour for attribute src-color-default on component modulationmanageras it is the "
         "default value",
         R"(src-color-default="#00FFFFFF")", "Create"},
        {R"(<multiple_params param="Amt0" title="amount"/><multiple_params param="CurSrc" title="current-mod-src"/>)",
         "IViewControlledWithParamList : unsupported parameter amount"},
        {R"(<multiple_params param="Amt0" title="first-amount"/><multiple_params param="CurDest" title="current-mod-dest"/>)",
         "mm2: Missing required parameter ."},
        {roles + R"(<src title="SrcTitle0"/>)",
         "mm2: modulationmanager has 1 sources, but the param for current mod source has 3 discrete values. It should "
         "have 2 values. (counting the value 0 for no src)", {}, kManager},
        {roles + R"(<src title="SrcTitle0"/><src title="Sel0"/>)",
         "mm2: src 1: component Sel0 should be a buttoncontrolled connected to the current-mod-src param.", {},
         kManager},
        {roles + R"(<src title="Box"/>)", "[mm2] Mandatory component Box has wrong type. Must be a ButtonControlled."},
        {roles + R"(<src title="Nobody"/>)", "[mm2] Mandatory component Nobody not found."},
        {roles + R"(<src amount="Box"/>)", "mm2: Amount Component Box doesn't control a parameter.", {}, kManager},
        {roles + R"(<dest title="Dest0"><dest title="Dest1"/></dest>)",
         "[ModulationManager]mm2: <dest/> nodes should either have attibutes or child nodes, but not both.", {},
         kManager},
        {roles + R"(<dest title="Dest0"/><dest title="Dest1,Dest0"/>)",
         "mm2: title Component Dest0 already used in another select or in another title", {}, kManager},
        {roles + R"(<dest title="Dest0" select="Dest0"/>)",
         "mm2: Component Dest0 already used in another select or in a title", {}, kManager},
        {roles + R"(<dest title="Amount0"/>)", "mm2: Component Amount0 doesn't have a parameter for modulation amount.",
         {}, kManager},
        {roles + R"(<dest title="Dest0" group="1,2,3,4"/>)", "mm2: dests are currently limited to 3 groups maximum.",
         {}, kManager},
        {roles + R"(<misc group="1"/>)", "misc: Attribute (title) required not defined", {}, kManager},
        {roles + sources + R"(<slot title="T" slot="SetWidth" type="int"/>)",
         "T: Attribute (transfer-to-group) required not defined", {}, kManager},
        {roles + sources + R"(<slot title="T" transfer-to-group="1" slot="SetWidth" type="float"/>)",
         "mm2: slot \"type\" must be \"string\", \"int\" or \"void\".", {}, kManager},
        {roles + sources + R"(<signal title="T" from-group="1" signal="TextChanged" type="string" combine="Or"/>)",
         "mm2: signal \"type\" only supports \"int\".", {}, kManager},
        {roles + sources + R"(<signal title="T" from-group="1" signal="EnablementChanged" type="int" combine="Xor"/>)",
         "mm2: signal \"combine\" method must be \"Or\" or \"And\".", {}, kManager},
    };
    DescriptionFiles files;
    for (const Case& c : cases)
    {
        const auto* node = files.Parse("<modulationmanager " + c.attributes + ">" + c.body + "</modulationmanager>");
        const auto [error, source] =
            ErrorAndSourceOf([&] { ModulationManager::Create(*node, "mm2", mMatrix->GetContext()); });
        EXPECT_EQ(error, c.error) << c.body;
        // An empty source means that the case makes no claim about where the error was raised.
        if (!c.source.empty())
        {
            EXPECT_EQ(source, c.source) << c.body;
        }
    }
}

TEST_F(ModulationManagerTest, TheStyleSuppliesWhatTheNodeLacksButNeverAddsToIt)
{
    // The style holds three dest nodes and the manager's own node none, so the count of 3 below
    // can come from the style alone. The sources are given in the node itself.
    const std::string style = R"(<predefined-styles><predefined-style title="matrix"><dest title="Dest0"/>
                                 <dest title="Dest1"/><dest title="Dest2"/></predefined-style></predefined-styles>)";
    const std::string path = mFolder.Write(
        "Test_gui.xml",
        Description(kComponents, R"(<modulationmanager title="mm" predefined-style="matrix">
            <multiple_params param="Amt0" title="first-amount"/><multiple_params param="CurSrc" title="current-mod-src"/>
            <src title="SrcTitle0"/><src title="SrcTitle1"/></modulationmanager>)",
                    style));
    mMatrix = std::make_unique<MatrixBuilder>(mStore, mRoot.get(), &mPresets);
    ASSERT_TRUE(mMatrix->BuildUI(path, "", "", false, nullptr)) << mMatrix->GetLastError();
    auto* manager = dynamic_cast<ModulationManager*>(mMatrix->FindAction("mm"));
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->mDestCount, 3u);
    EXPECT_EQ(manager->mSrcCount, 2u);
    DUI::SignalInfo info;
    EXPECT_FALSE(manager->GetSignal("SrcAssignedToCurrentDst", info)) << "only with signal-assigned-to-dst";

    // The style nodes live as long as their build: the refusal is shown by a build of its own.
    mMatrix.reset();
    mRoot->DeleteAllChildren();
    const std::string refused = mFolder.Write(
        "Test_gui.xml",
        Description(kComponents, R"(<modulationmanager title="mm" predefined-style="matrix">
            <multiple_params param="Amt0" title="first-amount"/><multiple_params param="CurSrc" title="current-mod-src"/>
            <src title="SrcTitle0"/><src title="SrcTitle1"/><dest/></modulationmanager>)",
                    style));
    mMatrix = std::make_unique<MatrixBuilder>(mStore, mRoot.get(), &mPresets);
    // A bare dest node without attributes is enough for the refusal. It shows in two ways: the
    // action can't be found, and the builder's last error contains the text. The text is searched
    // for rather than compared whole, so the builder may put more around it.
    mMatrix->BuildUI(refused, "", "", false, nullptr);
    EXPECT_EQ(mMatrix->FindAction("mm"), nullptr);
    EXPECT_NE(mMatrix->GetLastError().find("mm: can't have dest nodes in the predefined-style if there are dests in the "
                                           "modulationmanager node. (the order would be ambiguous)"),
              std::string::npos)
        << mMatrix->GetLastError();
}

} // namespace
