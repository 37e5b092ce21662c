// The order in which the compositions of the modulation display's feature sets ask their mixins,
// heard through the composer's trace seam on a view of this test: each operation asks the mixins
// in the set's order, and the answer comes from the mixin the order puts first.

#include "Widgets/Sliders/SliderComposerImpl.h"

#include "SlidersBuildFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

namespace {

using namespace SlidersTest;

// The plain slider view under another name, so that its compositions are this test's own.
class TraceView : public S::ISlider
{
public:
    using ISlider::ISlider;
};

// A mixin whose anchor is given by the test; two of them, to see which answer wins.
template <int N>
class TestAnchor : public S::SliderFeature
{
public:
    juce::Point<int> GetAnchorPoint() override { return mAnchor; }
    juce::Point<int> mAnchor{kNoAnchor, kNoAnchor};

protected:
    ~TestAnchor() = default;
};

struct TestAnchorTag
{
    static inline const std::string TypeName{"testanchor"};
};

// A mixin whose drag answer is given by the test.
template <int N>
class TestDrag : public S::SliderFeature
{
public:
    S::DraggedValue ComputeDraggedValue(int /*paramId*/, float /*base*/, float /*delta*/) { return mAnswer; }
    S::DraggedValue mAnswer{S::ISlider::kNotHandled, false};

protected:
    ~TestDrag() = default;
};

struct TestDragTag
{
    static inline const std::string TypeName{"testdrag"};
};

struct HookCall
{
    std::type_index mixin;
    std::string hook;
};

std::vector<HookCall>& Trace()
{
    static std::vector<HookCall> calls;
    return calls;
}

} // namespace

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

template <>
struct SliderHookTrace<TraceView>
{
    static constexpr bool kOn = true;
    static void Record(const std::type_info& mixin, const char* hook) { Trace().push_back({mixin, hook}); }
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders

namespace {

const std::map<std::type_index, std::string> kNames{
    {typeid(S::WithModulationDisplay), "WithModulationDisplay"}, {typeid(S::WithMagnetism), "WithMagnetism"},
    {typeid(S::WithFader), "WithFader"},           {typeid(S::WithSecondaryParam), "WithSecondaryParam"},
    {typeid(S::WithHighlightedRegion), "WithHighlightedRegion"}, {typeid(S::WithDiscretization), "WithDiscretization"},
    {typeid(S::WithParamConstrainer), "WithParamConstrainer"}, {typeid(S::WithAutoFoldFader), "WithAutoFoldFader"},
    {typeid(S::WithHideOnDefaultValue), "WithHideOnDefaultValue"}, {typeid(S::WithVaryingColor), "WithVaryingColor"},
    {typeid(S::WithFeedback), "WithFeedback"},     {typeid(S::WithSwitch), "WithSwitch"},
    {typeid(S::WithParamSum), "WithParamSum"},     {typeid(S::WithFaderRandomAndTooltip), "WithFaderRandomAndTooltip"},
    {typeid(S::WithAutoFade), "WithAutoFade"},
};

template <class Tag, class... Mixins>
std::vector<std::string> MixinNames(S::FeatureSet<Tag, Mixins...>)
{
    return {kNames.at(typeid(Mixins))...};
}

class HookOrderTest : public BuildFixture
{
protected:
    HookOrderTest()
    {
        mStore.mParams[20] = UiTest::NamedParam("Region", 0.0f, 0.0f);
        mStore.mParams[20].mDataSize = 8;
        mStore.mParams[20].mData.assign(8, 0);
        mStore.mParams[25] = UiTest::NamedParam("ModAmount", 0.7f, 0.5f);
        // The bound, the switch and the sum terms of the linked-parameter sets.
        mStore.mParams[21] = UiTest::NamedParam("Bound", 1.0f, 1.0f);
        mStore.mParams[22] = UiTest::NamedParam("Flag", 0.0f, 0.0f);
        mStore.mParams[23] = UiTest::NamedParam("Base", 0.0f, 0.0f);
        mStore.mParams[24] = UiTest::NamedParam("Offset", 0.5f, 0.5f);
        EXPECT_TRUE(BuildWithStore(""));
    }
    // The composition of TraceView with the set, built from an element as the creator builds it.
    template <class Tag, class... Mixins>
    std::unique_ptr<S::ISlider> Build(S::FeatureSet<Tag, Mixins...>)
    {
        mText = R"(<slider title="t" param="Amount" fader-size="8" mod-assign-always-on="1" w="40" h="40">)"
                R"(<zone val-from="0.4" val-to="0.6" size="1"/><multiple_params param="Level" title="secondary"/>)"
                R"(<multiple_params param="Region" title="highlighted-region"/>)"
                R"(<multiple_params param="ModAmount" title="mod-amount"/></slider>)";
        mText.push_back('\0');
        mDocument.clear();
        mDocument.parse<0>(mText.data());
        const S::SliderBuildRequest request{mDocument.first_node(), "t", nullptr, mStoreBuilder->GetContext()};
        auto slider = S::BuildSliderComposition<S::SliderComposer<TraceView, Tag, Mixins...>>(request);
        slider->setBounds(0, 0, 40, 40);
        return slider;
    }
    // The mixins one composed operation asked, in order.
    template <class Operation>
    static std::vector<std::string> Asked(Operation&& operation)
    {
        Trace().clear();
        operation();
        std::vector<std::string> names;
        for (const HookCall& call : Trace())
            names.push_back(kNames.at(call.mixin));
        return names;
    }

    std::string mText;
    rapidxml::xml_document<> mDocument;
};

// Every operation of every set asks its mixins in the set's order (the ones without the hook
// are not asked); the first to answer wins.
TEST_F(HookOrderTest, EachOperationAsksTheMixinsInTheSetsOrder)
{
    std::map<std::string, std::map<std::string, std::vector<std::string>>> asked;
    std::apply(
        [&](auto... sets) {
            (
                [&](auto set) {
                    std::unique_ptr<S::ISlider> slider = Build(set);
                    const juce::MouseEvent press = SliderMouse(*slider, {20.0f, 20.0f}, kSliderLeft);
                    const int amount = static_cast<int>(slider->GetParamIdFromIdx(3));
                    auto& ops = asked[std::string(slider->GetFeatureTypeName())];
                    ops["press"] = Asked([&] {
                        int id = slider->GetMainParamId();
                        slider->HandleMouseEvent(S::kMousePress, press, id);
                    });
                    ops["amount sensitivity"] = Asked([&] { slider->GetDragSensitivity(press, amount); });
                    ops["value drag"] = Asked([&] { slider->ComputeDraggedValue(slider->GetMainParamId(), 0.45f, 0.01f); });
                    ops["amount drag"] = Asked([&] { slider->ComputeDraggedValue(amount, 0.6f, 0.01f); });
                    ops["paint"] = Asked([&] { UiTest::RenderSnapshot(*slider); });
                    ops["notify"] = Asked([&] { slider->OnParamValueChanged(static_cast<std::uint32_t>(amount)); });
                    ops["tooltip"] = Asked([&] {
                        std::vector<DUI::TooltipEntry> entries;
                        slider->AddTooltipEntries(entries);
                    });
                    const std::vector<std::string> order = MixinNames(set);
                    for (const auto& [op, names] : ops)
                    {
                        SCOPED_TRACE(std::string(slider->GetFeatureTypeName()) + " " + op);
                        std::size_t at = 0;
                        for (const std::string& name : names)
                        {
                            const auto found = std::find(order.begin() + static_cast<std::ptrdiff_t>(at), order.end(), name);
                            ASSERT_NE(found, order.end()) << name << " asked out of order";
                            at = static_cast<std::size_t>(found - order.begin()) + 1;
                        }
                    }
                }(sets),
                ...);
        },
        S::FeatureSetsThird{});
    ASSERT_EQ(asked.size(), 11u);
    // The modulation display is asked before the secondary parameter, and neither takes the press.
    EXPECT_EQ(asked["doubleandmod"]["press"], (std::vector<std::string>{"WithModulationDisplay", "WithSecondaryParam"}));
    // An amount drag is the modulation display's: with the fader after it, the fader is not asked.
    EXPECT_EQ(asked["magneticmodfader"]["amount sensitivity"].back(), "WithModulationDisplay");
    EXPECT_EQ(asked["modfader"]["amount sensitivity"], (std::vector<std::string>{"WithModulationDisplay"}));
    // Magnetism is asked first where the set names it first, last where it names it last.
    EXPECT_EQ(asked["magneticmodulationhighlight"]["value drag"].front(), "WithMagnetism");
    EXPECT_EQ(asked["magneticmodulationhighlightdiscretized"]["value drag"].front(), "WithModulationDisplay");
    EXPECT_EQ(asked["modulationhighlightdiscretized"]["amount drag"], (std::vector<std::string>{"WithModulationDisplay"}));
}

// Where no mixin takes the question, each of the four mouse operations asks exactly the mixins
// that own its hook, in the set's order: the chains of the modulation display's sets.
TEST_F(HookOrderTest, UnansweredMouseOperationsWalkTheWholeChain)
{
    using Chain = std::vector<std::string>;
    const std::string MD = "WithModulationDisplay", Mag = "WithMagnetism", F = "WithFader",
                      Sec = "WithSecondaryParam", HR = "WithHighlightedRegion", D = "WithDiscretization";
    // Per set: the press, the wheel, the sensitivity and the drag chains.
    const std::map<std::string, std::array<Chain, 4>> chains{
        {"modulation", {Chain{MD}, Chain{}, Chain{MD}, Chain{MD}}},
        {"magneticmodulation", {Chain{Mag, MD}, Chain{Mag}, Chain{MD}, Chain{Mag, MD}}},
        {"magneticmodfader", {Chain{Mag, MD, F}, Chain{Mag}, Chain{MD, F}, Chain{Mag, MD}}},
        {"doubleandmod", {Chain{MD, Sec}, Chain{}, Chain{MD, Sec}, Chain{MD}}},
        {"modfader", {Chain{MD, F}, Chain{}, Chain{MD, F}, Chain{MD}}},
        {"doublemodfader", {Chain{MD, F, Sec}, Chain{}, Chain{MD, F, Sec}, Chain{MD}}},
        {"modulationhighlight", {Chain{MD, HR}, Chain{}, Chain{MD}, Chain{MD}}},
        {"modulationhighlightdiscretized", {Chain{MD, HR}, Chain{}, Chain{MD}, Chain{MD, D}}},
        {"magneticmodulationhighlightdiscretized", {Chain{MD, HR, Mag}, Chain{Mag}, Chain{MD}, Chain{MD, D, Mag}}},
        {"magneticmodulationhighlight", {Chain{Mag, MD, HR}, Chain{Mag}, Chain{MD}, Chain{Mag, MD}}},
        {"modulationdiscretized", {Chain{MD}, Chain{}, Chain{MD}, Chain{MD, D}}},
    };
    std::size_t checked = 0;
    std::apply(
        [&](auto... sets) {
            (
                [&](auto set) {
                    std::unique_ptr<S::ISlider> slider = Build(set);
                    const std::string name(slider->GetFeatureTypeName());
                    SCOPED_TRACE(name);
                    ASSERT_EQ(chains.count(name), 1u);
                    const std::array<Chain, 4>& expected = chains.at(name);
                    // A move off every feature's element, a wheel and a plain press's sensitivity on
                    // the main parameter: nothing takes them.
                    const juce::MouseEvent move = SliderMouse(*slider, {1.0f, 1.0f});
                    const int main = slider->GetMainParamId();
                    EXPECT_EQ(Asked([&] {
                                  int id = main;
                                  slider->HandleMouseEvent(S::kMouseMove, move, id);
                              }),
                              expected[0]) << "press chain";
                    EXPECT_EQ(Asked([&] {
                                  int id = main;
                                  juce::MouseWheelDetails wheel{};
                                  slider->GetWheelValue(move, wheel, id);
                              }),
                              expected[1]) << "wheel chain";
                    EXPECT_EQ(Asked([&] { slider->GetDragSensitivity(move, main); }), expected[2]) << "sensitivity chain";
                    // The magnet answers every drag of the main parameter: the drag is the second one's.
                    const int second = static_cast<int>(slider->GetParamIdFromIdx(1));
                    EXPECT_EQ(Asked([&] { slider->ComputeDraggedValue(second, 0.1f, 0.01f); }), expected[3])
                        << "drag chain";
                    ++checked;
                }(sets),
                ...);
        },
        S::FeatureSetsThird{});
    EXPECT_EQ(checked, chains.size());
}

// The build ends by showing the first parameter's value: exactly the mixins that have a value hook
// hear it, once each and in the set's order (written from the sets' table: a magnet, a fader and an
// auto-fold fader have none).
TEST_F(HookOrderTest, TheFirstValueAfterTheBuildReachesOnlyTheMixinsWithAValueHook)
{
    mText = R"(<slider title="t" param="Amount" fader-size="8" mod-assign-always-on="1" w="40" h="40">)"
            R"(<zone val-from="0.4" val-to="0.6" size="1"/><multiple_params param="Level" title="secondary"/>)"
            R"(<multiple_params param="Bound" title="constrain-upper"/><multiple_params param="Flag" title="Switch"/>)"
            R"(<multiple_params param="Base" title="sum-base"/><multiple_params param="Offset" title="sum-offset"/>)"
            R"(<multiple_params param="ModAmount" title="mod-amount"/></slider>)";
    mText.push_back('\0');
    mDocument.clear();
    mDocument.parse<0>(mText.data());
    const S::SliderBuildRequest request{mDocument.first_node(), "t", nullptr, mStoreBuilder->GetContext()};
    // The value hooks one build calls, in order.
    const auto heard = [&]<class Tag, class... Mixins>(S::FeatureSet<Tag, Mixins...>) {
        Trace().clear();
        std::unique_ptr<S::ISlider> slider = S::BuildSliderComposition<S::SliderComposer<TraceView, Tag, Mixins...>>(request);
        EXPECT_EQ(slider->GetFeatureTypeName(), Tag::TypeName);
        std::vector<std::string> names;
        for (const HookCall& call : Trace())
            if (call.hook == "OnParamValueChanged")
                names.push_back(kNames.at(call.mixin));
        return names;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(heard(S::FeatureSet<S::MagneticConstrainedFader, S::WithMagnetism, S::WithParamConstrainer, S::WithFader>{}),
              V{"WithParamConstrainer"});
    EXPECT_EQ(heard(S::FeatureSet<S::AutoFold, S::WithAutoFoldFader>{}), V{});
    EXPECT_EQ(heard(S::FeatureSet<S::MagneticHiddenAndVaryingFeedback, S::WithMagnetism, S::WithHideOnDefaultValue,
                                  S::WithVaryingColor, S::WithFeedback>{}),
              (V{"WithHideOnDefaultValue", "WithVaryingColor", "WithFeedback"}));
    EXPECT_EQ(heard(S::FeatureSet<S::MagneticFaderSwitch, S::WithMagnetism, S::WithFader, S::WithSwitch>{}), V{"WithSwitch"});
    EXPECT_EQ(heard(S::FeatureSet<S::ParameterSum, S::WithParamSum>{}), V{"WithParamSum"});
    EXPECT_EQ(heard(S::FeatureSet<S::RandomFaderAndTooltip, S::WithFaderRandomAndTooltip>{}), V{"WithFaderRandomAndTooltip"});
    EXPECT_EQ(heard(S::FeatureSet<S::AutoFade, S::WithAutoFade>{}), V{"WithAutoFade"});
    EXPECT_EQ(heard(S::FeatureSet<S::DoubleModulationFader, S::WithModulationDisplay, S::WithFader, S::WithSecondaryParam>{}),
              (V{"WithModulationDisplay", "WithSecondaryParam"}));
}

// The anchor of the last mixin that gives one wins; a point is an answer unless both its
// coordinates say none, so an answer at the right end of the screen's range still counts; without
// any, the component's own anchor.
TEST_F(HookOrderTest, TheLastMixinsAnchorWinsAndAWholePointSaysNone)
{
    using Composition = S::SliderComposer<TraceView, TestAnchorTag, TestAnchor<1>, TestAnchor<2>>;
    mText = R"(<slider title="t" param="Amount" popup-position="3,4" w="40" h="40"/>)";
    mText.push_back('\0');
    mDocument.clear();
    mDocument.parse<0>(mText.data());
    const S::SliderBuildRequest request{mDocument.first_node(), "t", nullptr, mStoreBuilder->GetContext()};
    std::unique_ptr<S::ISlider> slider = S::BuildSliderComposition<Composition>(request);
    auto& composed = dynamic_cast<Composition&>(*slider);
    const juce::Point<int> own = composed.TraceView::GetPopupPosition();
    constexpr int kNone = S::SliderFeature::kNoAnchor;
    struct Case
    {
        const char* what;
        juce::Point<int> first;
        juce::Point<int> second;
        juce::Point<int> expected;
    };
    for (const Case& c : std::vector<Case>{{"none at all", {kNone, kNone}, {kNone, kNone}, own},
                                          {"the second's answer", {1, 2}, {5, 6}, {5, 6}},
                                          {"the first, the second has none", {1, 2}, {kNone, kNone}, {1, 2}},
                                          {"an answer with only its y", {kNone, 7}, {kNone, kNone}, {kNone, 7}}})
    {
        SCOPED_TRACE(c.what);
        static_cast<TestAnchor<1>&>(composed).mAnchor = c.first;
        static_cast<TestAnchor<2>&>(composed).mAnchor = c.second;
        EXPECT_EQ(composed.GetPopupPosition(), c.expected);
    }
}

// The first mixin that answers a drag decides it, its rebase with it; an answer of -1 is a
// decline whatever its rebase says; when all decline the value moves by the delta unrebased.
TEST_F(HookOrderTest, TheFirstDragAnswerWinsAndWhenAllDeclineTheDeltaIsAdded)
{
    using Composition = S::SliderComposer<TraceView, TestDragTag, TestDrag<1>, TestDrag<2>>;
    mText = R"(<slider title="t" param="Amount" w="40" h="40"/>)";
    mText.push_back('\0');
    mDocument.clear();
    mDocument.parse<0>(mText.data());
    const S::SliderBuildRequest request{mDocument.first_node(), "t", nullptr, mStoreBuilder->GetContext()};
    std::unique_ptr<S::ISlider> slider = S::BuildSliderComposition<Composition>(request);
    auto& composed = dynamic_cast<Composition&>(*slider);
    constexpr float kDecline = S::ISlider::kNotHandled;
    struct Case
    {
        const char* what;
        S::DraggedValue first;
        S::DraggedValue second;
        S::DraggedValue expected;
    };
    for (const Case& c : std::vector<Case>{
             {"all decline", {kDecline, false}, {kDecline, false}, {0.25f + 0.1f, false}},
             {"a decline that asks a rebase", {kDecline, true}, {kDecline, true}, {0.25f + 0.1f, false}},
             {"the second answers", {kDecline, true}, {0.8f, true}, {0.8f, true}},
             {"the first answers", {0.0f, false}, {0.8f, true}, {0.0f, false}}})
    {
        SCOPED_TRACE(c.what);
        static_cast<TestDrag<1>&>(composed).mAnswer = c.first;
        static_cast<TestDrag<2>&>(composed).mAnswer = c.second;
        const S::DraggedValue v = composed.ComputeDraggedValue(composed.GetMainParamId(), 0.25f, 0.1f);
        EXPECT_EQ(v.mValue, c.expected.mValue);
        EXPECT_EQ(v.mRebase, c.expected.mRebase);
    }
}

} // namespace
