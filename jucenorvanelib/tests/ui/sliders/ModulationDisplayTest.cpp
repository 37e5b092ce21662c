// A slider as a modulation destination: the manager's source selection rebinds its amount and
// switches it into assigning; the amount drawn as a span from the slider's value and coloured by
// state; the amount dragged as one gesture with its sticky points; the click rule; the slots.

#include "Actions/ModulationManager.h"
#include "Widgets/Sliders/features/WithModulationDisplay.h"
#include "Widgets/Sliders/views/SoftBar.h"

#include "SlidersBuildFixture.h"
#include "ui/SmartComponentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace SlidersTest;
using Norvane::JuceNorvaneLib::Actions::ModulationManager;

enum ModulationParam : std::uint32_t
{
    kModAmount = 10,
    kModActivated = 11,
    kCurSrc = 20,
    kCurDest = 21,
    kCells = 100,   // amounts: 100 + src + 2 dest
    kActCells = 200, // activations, the same layout
};

const juce::Colour kModColour(0xffe88723);
const juce::Colour kInactiveColour(0xffa0a0a0);
const juce::Colour kBackground(0xff202020);

class ModulationDisplayTest : public BuildFixture
{
protected:
    ModulationDisplayTest()
    {
        mStore.mParams[kModAmount] = UiTest::NamedParam("ModAmount", 0.5f, 0.5f);
        mStore.mParams[kModActivated] = UiTest::NamedParam("ModOn", 1.0f, 1.0f);
    }
    // A horizontal bar 100 x 20 on "Level" with the amount (and activation) entries.
    bool Build(const std::string& attributes, bool withActivation = false, const std::string& type = "modulation")
    {
        return BuildWithStore(R"(<softbar title="m" type=")" + type
                              + R"(" horizontal="1" param="Level" x="0" y="0" w="100" h="20" bg-color="#ff202020" )"
                                R"(fg-color="#ff40a0ff" )"
                              + attributes + R"(><multiple_params param="ModAmount" title="mod-amount"/>)"
                              + (withActivation ? R"(<multiple_params param="ModOn" title="mod-activated"/>)" : "")
                              + "</softbar>");
    }
    S::ISlider& Bar() { return *Slider("m"); }
    S::WithModulationDisplay& Mod() { return dynamic_cast<S::WithModulationDisplay&>(Bar()); }
    // The bar's colour at a slider value, along the middle of the track.
    juce::Colour PixelAt(float value)
    {
        const auto& bar = dynamic_cast<S::SoftBar&>(Bar());
        const juce::Rectangle<float> r = bar.GetInnerBounds();
        return UiTest::RenderSnapshot(Bar()).getPixelAt(juce::roundToInt(r.getX() + r.getWidth() * value),
                                                        juce::roundToInt(r.getCentreY()));
    }
    void Assign()
    {
        Mod().SetAssigning(true);
        ASSERT_TRUE(Mod().IsAssigning());
    }
};

// Amount 0.75 over a value of 0.3: a span of 0.5 from 0.3, in the modulation colour, where the
// bar's own fill is no longer drawn; "mod-reverse" turns it to the other side; an inactive amount
// takes the inactive colour; an amount of exactly zero draws nothing unless asked to.
TEST_F(ModulationDisplayTest, TheAmountIsASpanFromTheValueColouredByItsState)
{
    struct Case
    {
        std::string attributes;
        float activation;
        float amount;
        std::vector<float> coloured;
        std::vector<float> plain;
        juce::Colour colour;
    };
    const std::vector<Case> cases{
        {"", 1.0f, 0.75f, {0.35f, 0.55f, 0.75f}, {0.1f, 0.9f}, kModColour},
        {R"(mod-reverse="1")", 1.0f, 0.75f, {0.05f, 0.2f}, {0.45f, 0.7f}, kModColour},
        {R"(mod-range-multiplier="0.5")", 1.0f, 0.75f, {0.4f, 0.5f}, {0.65f, 0.9f}, kModColour},
        {"", 0.4f, 0.75f, {0.35f, 0.75f}, {0.9f}, kInactiveColour},
        {"", 1.0f, 0.5f, {}, {0.1f, 0.3f, 0.6f}, kModColour},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes + " activation " + std::to_string(c.activation) + " amount " + std::to_string(c.amount));
        mStore.mParams[kSliderLevel].mValue = 0.3f;
        mStore.mParams[kModAmount].mValue = c.amount;
        mStore.mParams[kModActivated].mValue = c.activation;
        ASSERT_TRUE(Build(c.attributes, true)) << mStoreBuilder->GetLastError();
        EXPECT_EQ(PixelAt(0.1f).getARGB(), 0xff40a0ffu) << "not assigning: the bar's own fill";
        Assign();
        EXPECT_EQ(Bar().GetValueDisplayMode(), 2);
        for (const float v : c.coloured)
            EXPECT_EQ(PixelAt(v), c.colour) << v;
        for (const float v : c.plain)
            EXPECT_EQ(PixelAt(v), kBackground) << v;
    }
}

// The manager rebinds the amount and activation entries to the cell of the selected source and
// switches each destination into assigning; clearing the selection switches them back.
TEST_F(ModulationDisplayTest, SelectingASourceRebindsTheAmountAndStartsAssigning)
{
    auto discrete = [this](std::uint32_t id, const std::string& name, std::vector<std::string> items) {
        auto& p = mStore.mParams[id] = UiTest::NamedParam(name, 0.0f, 0.0f);
        p.mItems = std::move(items);
    };
    discrete(kCurSrc, "CurSrc", {"None", "LFO", "Env"});
    discrete(kCurDest, "CurDest", {"None", "A", "B"});
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        mStore.mParams[kCells + i] = UiTest::NamedParam("Cell" + std::to_string(i), 0.5f, 0.5f);
        mStore.mParams[kActCells + i] = UiTest::NamedParam("Act" + std::to_string(i), 1.0f, 1.0f);
    }
    mStore.mParams[kCells + 1 + 2 * 1].mValue = 0.8f; // Env on B
    std::string components = R"(<buttoncontrolled title="Src0" param="CurSrc"/><buttoncontrolled title="Src1" param="CurSrc"/>)"
                             R"(<buttoncontrolled title="Sel0" param="CurDest"/><buttoncontrolled title="Sel1" param="CurDest"/>)";
    for (const char* dest : {"A", "B"})
        components += std::string("<softknob title=\"") + dest
                      + R"(" type="modulation" param="Level" x="0" y="0" w="40" h="40">)"
                        R"(<multiple_params param="ModAmount" title="mod-amount"/><multiple_params param="ModOn" title="mod-activated"/></softknob>)";
    const std::string actions = R"(<modulationmanager title="mm">
          <multiple_params param="Cell0" title="first-amount"/><multiple_params param="CurSrc" title="current-mod-src"/>
          <multiple_params param="CurDest" title="current-mod-dest"/><multiple_params param="Act0" title="first-activated"/>
          <src title="Src0"/><src title="Src1"/>
          <dest title="A" select="Sel0"/><dest title="B" select="Sel1"/>
        </modulationmanager>)";
    mStoreBuilder.reset();
    mRoot->DeleteAllChildren();
    mStoreBuilder = std::make_unique<UiTest::ParamStoreBuilder>(mStore, mRoot.get());
    ASSERT_TRUE(mStoreBuilder->BuildUI(mFolder.Write("Test_gui.xml", Description(components, actions)), "", "", false,
                                       nullptr))
        << mStoreBuilder->GetLastError();
    auto& a = dynamic_cast<S::WithModulationDisplay&>(*Slider("A"));
    auto& b = dynamic_cast<S::WithModulationDisplay&>(*Slider("B"));
    std::vector<int> hasModulation;
    UiTest::SignalOf<void(int)>(*Slider("B"), "HasModulation").connect([&](int v) { hasModulation.push_back(v); });
    EXPECT_EQ(a.GetAmountParamIndex(), 1);
    EXPECT_EQ(a.GetActivatedParamIndex(), 2);
    EXPECT_FALSE(a.IsAssigning());

    mStore.SetFromHost(kCurSrc, 1.0f); // Env
    for (const auto& [slider, d] :
         std::vector<std::pair<S::ISlider*, std::uint32_t>>{{Slider("A"), 0u}, {Slider("B"), 1u}})
    {
        EXPECT_EQ(slider->GetParamIdFromIdx(1), kCells + 1 + 2 * d);
        EXPECT_EQ(slider->GetParamIdFromIdx(2), kActCells + 1 + 2 * d);
        EXPECT_EQ(slider->GetValueDisplayMode(), 2);
    }
    EXPECT_TRUE(a.IsAssigning());
    EXPECT_TRUE(b.IsAssigning());
    ASSERT_FALSE(hasModulation.empty());
    EXPECT_EQ(hasModulation.back(), 1) << "Env moves B";

    mStore.SetFromHost(kCurSrc, 0.0f);
    EXPECT_FALSE(a.IsAssigning());
    EXPECT_FALSE(b.IsAssigning());
    EXPECT_EQ(hasModulation.back(), 0);
    EXPECT_EQ(Slider("B")->GetValueDisplayMode(), 0);
}

// While assigning a plain drag edits the amount, 1/375 per pixel, as one gesture of its own; Shift
// keeps the slider's value; outside assigning the drag edits the value.
TEST_F(ModulationDisplayTest, AnAmountDragIsOneGestureOnTheAmount)
{
    mStore.mParams[kModAmount].mValue = 0.6f;
    ASSERT_TRUE(Build("")) << mStoreBuilder->GetLastError();
    Assign();
    mStore.mGestures.clear();
    SliderDrag(Bar(), {10.0f, 20.0f, 30.0f});
    EXPECT_NEAR(mStore.mParams[kModAmount].mValue, 0.6f + 30.0f / 375.0f, 1e-5f);
    EXPECT_FLOAT_EQ(mStore.mParams[kSliderLevel].mValue, 0.25f);
    EXPECT_EQ(mStore.mGestures, (std::vector<std::pair<std::uint32_t, bool>>{{kModAmount, true}, {kModAmount, false}}));

    mStore.mGestures.clear();
    SliderDrag(Bar(), {25.0f}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_GT(mStore.mParams[kSliderLevel].mValue, 0.25f);
    EXPECT_NEAR(mStore.mParams[kModAmount].mValue, 0.6f + 30.0f / 375.0f, 1e-5f);
    EXPECT_EQ(mStore.mGestures, (std::vector<std::pair<std::uint32_t, bool>>{{kSliderLevel, true}, {kSliderLevel, false}}));

    Mod().SetAssigning(false);
    mStore.mParams[kSliderLevel].mValue = 0.25f;
    SliderDrag(Bar(), {25.0f});
    EXPECT_GT(mStore.mParams[kSliderLevel].mValue, 0.25f);
}

// Which modifiers send the mouse to the amount: "mod-amount-click" must all be held, and
// "mod-base-click" wins when all of it is held and it has at least as many modifiers.
TEST_F(ModulationDisplayTest, TheClickRuleChoosesTheAmountOrTheValue)
{
    using M = juce::ModifierKeys;
    struct Case
    {
        std::string attributes;
        int mods;
        bool amount;
    };
    const std::vector<Case> cases{
        {"", M::leftButtonModifier, true},
        {"", M::leftButtonModifier | M::shiftModifier, false},
        {"", M::leftButtonModifier | M::ctrlModifier, true},
        {R"(mod-base-click="shift" mod-amount-click="shift+alt")", M::leftButtonModifier | M::shiftModifier | M::altModifier, true},
        {R"(mod-base-click="shift" mod-amount-click="shift+alt")", M::leftButtonModifier | M::shiftModifier, false},
        {R"(mod-base-click="shift" mod-amount-click="alt")", M::leftButtonModifier | M::shiftModifier | M::altModifier, false},
        {R"(mod-amount-click="ctrl")", M::leftButtonModifier, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes + " mods " + std::to_string(c.mods));
        ASSERT_TRUE(Build(c.attributes)) << mStoreBuilder->GetLastError();
        Assign();
        int id = kSliderLevel;
        Bar().HandleMouseEvent(S::kMousePress, SliderMouse(Bar(), {50.0f, 10.0f}, M(c.mods)), id);
        EXPECT_EQ(id, c.amount ? static_cast<int>(kModAmount) : static_cast<int>(kSliderLevel));
    }
    // Fine and reversed amount drags: Ctrl hands the amount to the slider's own (fine) rule.
    ASSERT_TRUE(Build(R"(mod-reverse="1")")) << mStoreBuilder->GetLastError();
    Assign();
    const auto sensitivity = [&](int mods) {
        return Mod().GetDragSensitivity(SliderMouse(Bar(), {50.0f, 10.0f}, M(mods)), kModAmount);
    };
    EXPECT_FLOAT_EQ(sensitivity(M::leftButtonModifier), -1.0f / 375.0f);
    EXPECT_FLOAT_EQ(sensitivity(M::leftButtonModifier | M::ctrlModifier), -S::ISlider::kNoSensitivity);
    EXPECT_FLOAT_EQ(Mod().GetDragSensitivity(SliderMouse(Bar(), {50.0f, 10.0f}, M(M::leftButtonModifier)), kSliderLevel),
                    S::ISlider::kNoSensitivity);
}

// Beside a second parameter (the modulation display first, the second parameter next), a reversed
// fine drag of the amount answers -1000: the slider's own rule, inverted. The answer ends the
// chain; asked next, the second parameter's hook would answer 1000 for a Ctrl drag and the
// inversion would be lost. A drag without Ctrl keeps the display's reversed amount sensitivity.
TEST_F(ModulationDisplayTest, AReversedFineAmountDragEndsTheSensitivityChainBesideASecondParameter)
{
    constexpr std::uint32_t kSecond = 30;
    mStore.mParams[kSecond] = UiTest::NamedParam("Second", 0.5f, 0.5f);
    ASSERT_TRUE(BuildWithStore(R"(<softbar title="m" type="doubleandmod" horizontal="1" param="Level" x="0" y="0" )"
                               R"(w="100" h="20" mod-reverse="1"><multiple_params param="ModAmount" title="mod-amount"/>)"
                               R"(<multiple_params param="Second" title="secondary"/></softbar>)"))
        << mStoreBuilder->GetLastError();
    ASSERT_EQ(Bar().GetFeatureTypeName(), "doubleandmod");
    Assign();
    using M = juce::ModifierKeys;
    const auto sensitivity = [&](int mods, int id) {
        return Bar().GetDragSensitivity(SliderMouse(Bar(), {50.0f, 10.0f}, M(mods)), id);
    };
    EXPECT_FLOAT_EQ(sensitivity(M::leftButtonModifier | M::ctrlModifier, kModAmount), -S::ISlider::kNoSensitivity);
    EXPECT_FLOAT_EQ(sensitivity(M::leftButtonModifier, kModAmount), -1.0f / 375.0f);
    // The second parameter's own answer still comes through where the display has no opinion.
    EXPECT_FLOAT_EQ(sensitivity(M::leftButtonModifier, kSecond), Bar().mSensitivity);
}

// The amount sticks at zero and where the modulated end meets a range end, until the mouse has
// moved the dead zone further; past a sticky point the drag counts from the new amount.
TEST_F(ModulationDisplayTest, TheAmountSticksAtZeroAndAtTheRangeEnds)
{
    struct Case
    {
        float sliderValue;
        float start;
        float delta;
        float value;
        bool rebase;
    };
    const std::vector<Case> cases{
        // zero amount
        {0.5f, 0.6f, -0.12f, 0.5f, false},
        {0.5f, 0.6f, -0.2f, 0.475f, true},
        {0.5f, 0.4f, 0.14f, 0.5f, false},
        {0.5f, 0.5f, 0.005f, 0.505f, false},
        {0.5f, 0.5f, 0.02f, 0.52f, true},
        // the top end: 0.55 puts the end of 0.9 at exactly 1
        {0.9f, 0.52f, 0.08f, 0.55f, false},
        {0.9f, 0.52f, 0.1f, 0.55f, false},
        {0.9f, 0.52f, 0.11f, 0.555f, false},
        {0.9f, 0.52f, 0.12f, 0.565f, true},
        // the bottom end: 0.4 puts the end of 0.2 at exactly 0
        {0.2f, 0.45f, -0.1f, 0.4f, false},
        {0.2f, 0.45f, -0.2f, 0.325f, true},
        // next to a range end a step through zero skips the end's zone, one beside zero keeps it
        {0.99f, 0.45f, 0.1f, 0.5f, false},
        {0.99f, 0.502f, 0.01f, 0.505f, false},
    };
    ASSERT_TRUE(Build("")) << mStoreBuilder->GetLastError();
    for (const Case& c : cases)
    {
        SCOPED_TRACE("value " + std::to_string(c.sliderValue) + " from " + std::to_string(c.start) + " by "
                     + std::to_string(c.delta));
        mStore.SetFromHost(kSliderLevel, c.sliderValue);
        const S::DraggedValue v = Bar().ComputeDraggedValue(kModAmount, c.start, c.delta);
        EXPECT_NEAR(v.mValue, c.value, 1e-5f);
        EXPECT_EQ(v.mRebase, c.rebase);
    }
    // No dead zone: the amount follows the mouse.
    ASSERT_TRUE(Build(R"(mod-dead-zone="0")")) << mStoreBuilder->GetLastError();
    EXPECT_NEAR(Bar().ComputeDraggedValue(kModAmount, 0.6f, -0.2f).mValue, 0.4f, 1e-6f);
    // The slider's own value is not the modulation display's to steer.
    EXPECT_NEAR(Bar().ComputeDraggedValue(kSliderLevel, 0.6f, -0.2f).mValue, 0.4f, 1e-6f);
}

// The slots and "HasModulation": the activation switches the signal, "ShowHideModulation" the
// state (not with "mod-assign-always-on"), polarity and colours repaint; the tooltip names the
// amount with the sign it acts with.
TEST_F(ModulationDisplayTest, SlotsSignalAndTooltipFollowTheAmount)
{
    mStore.mParams[kModAmount].mValue = 0.75f;
    ASSERT_TRUE(Build("", true)) << mStoreBuilder->GetLastError();
    std::vector<int> has;
    UiTest::SignalOf<void(int)>(Bar(), "HasModulation").connect([&](int v) { has.push_back(v); });
    UiTest::SlotOf<void(int)>(Bar(), "ShowHideModulation")(1);
    EXPECT_TRUE(Mod().IsAssigning());
    EXPECT_EQ(has, (std::vector<int>{1}));
    mStore.SetFromHost(kModActivated, 0.4f);
    EXPECT_EQ(has.back(), 0) << "inactive";
    mStore.SetFromHost(kModActivated, 1.0f);
    mStore.SetFromHost(kModAmount, 0.5f);
    EXPECT_EQ(has.back(), 0) << "no amount";
    mStore.SetFromHost(kModAmount, 0.75f);
    EXPECT_EQ(has.back(), 1);

    UiTest::SlotOf<void(int)>(Bar(), "SetAmountPolarity")(1);
    EXPECT_TRUE(Mod().IsBipolarAmount());
    UiTest::SlotOf<void()>(Bar(), "SetAmountUnipolar")();
    EXPECT_FALSE(Mod().IsBipolarAmount());
    UiTest::SlotOf<void(const std::string&)>(Bar(), "SetModColor")("not a colour");
    EXPECT_EQ(Mod().GetModColour(), kModColour);
    UiTest::SlotOf<void(const std::string&)>(Bar(), "SetModColor")("FF00FF00");
    EXPECT_EQ(Mod().GetModColour(), juce::Colour(0xff00ff00));
    mStore.SetFromHost(kSliderLevel, 0.3f);
    EXPECT_EQ(PixelAt(0.55f), juce::Colour(0xff00ff00));

    std::vector<DUI::TooltipEntry> entries;
    Bar().AddTooltipEntries(entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].mParamId, static_cast<int>(kModAmount));
    EXPECT_EQ(entries[1].mName, "ModAmount");
    EXPECT_EQ(entries[1].mText, "750 units");
    EXPECT_EQ(entries[1].mColour, 0xff00ff00u);

    UiTest::SlotOf<void(int)>(Bar(), "ShowHideModulation")(0);
    EXPECT_FALSE(Mod().IsAssigning());
    entries.clear();
    Bar().AddTooltipEntries(entries);
    EXPECT_EQ(entries.size(), 1u) << "no amount entry outside assigning";

    ASSERT_TRUE(Build(R"(mod-assign-always-on="1" mod-reverse="1")", true)) << mStoreBuilder->GetLastError();
    EXPECT_TRUE(Mod().IsAssigning());
    UiTest::SlotOf<void(int)>(Bar(), "ShowHideModulation")(0);
    EXPECT_TRUE(Mod().IsAssigning()) << "always on";
    entries.clear();
    Bar().AddTooltipEntries(entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].mText, "-750 units") << "reversed, the amount acts downwards";
}

// Without the amount entry the slider is refused, after the feedback display's own errors.
TEST_F(ModulationDisplayTest, AnElementWithoutTheAmountIsRefused)
{
    EXPECT_FALSE(BuildWithStore(R"(<softknob title="k" type="modulation" param="Level"/>)"));
    EXPECT_NE(mStoreBuilder->GetLastError().find("(k) : WithModulationDisplay requires a multiple-param with title "
                                                 "\"mod-amount\" "),
              std::string::npos)
        << mStoreBuilder->GetLastError();
    EXPECT_FALSE(BuildWithStore(R"(<softknob title="k" type="modulation" param="Level" feedback-data-type="Float"/>)"));
    EXPECT_NE(mStoreBuilder->GetLastError().find("feedback-data-type unknown"), std::string::npos)
        << mStoreBuilder->GetLastError();
}

} // namespace
