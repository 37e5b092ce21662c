// What makes each composition a class of its own, built by its own view and mixins, and what a
// build that fails half-way leaves behind (nothing).

#include "Widgets/Sliders/FeatureSets.h"
#include "Widgets/Sliders/SliderCreator.h"
#include "Widgets/Sliders/views/CurveSlopeSlider.h"
#include "Widgets/Sliders/views/ImageSlider.h"
#include "Widgets/Sliders/views/ImageTextSlider.h"
#include "Widgets/Sliders/views/SlidingKnob.h"
#include "Widgets/Sliders/views/SoftBar.h"
#include "Widgets/Sliders/views/SoftImageKnob.h"
#include "Widgets/Sliders/views/TextSlider.h"

#include "SlidersBuildFixture.h"
#include "ui/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <malloc.h>

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace SlidersTest;

// The views with the class that each must be (by dynamic_cast) and its name in a class name.
struct ViewRow
{
    const char* element;
    const char* className;
    std::function<bool(S::ISlider*)> isView;
};

const std::vector<ViewRow> kViewRows{
    {"slider", "ISlider", [](S::ISlider* s) { return s != nullptr; }},
    {"softbar", "SoftBar", [](S::ISlider* s) { return dynamic_cast<S::SoftBar*>(s) != nullptr; }},
    {"softknob", "SoftKnob", [](S::ISlider* s) { return dynamic_cast<S::SoftKnob*>(s) != nullptr; }},
    {"softimageknob", "SoftImageKnob", [](S::ISlider* s) { return dynamic_cast<S::SoftImageKnob*>(s) != nullptr; }},
    {"slidingknob", "SlidingKnob", [](S::ISlider* s) { return dynamic_cast<S::SlidingKnob*>(s) != nullptr; }},
    {"imageslider", "ImageSlider", [](S::ISlider* s) { return dynamic_cast<S::ImageSlider*>(s) != nullptr; }},
    {"textslider", "TextSlider", [](S::ISlider* s) { return dynamic_cast<S::TextSlider*>(s) != nullptr; }},
    {"imagetextslider", "ImageTextSlider", [](S::ISlider* s) { return dynamic_cast<S::ImageTextSlider*>(s) != nullptr; }},
    {"curveslopeslider", "CurveSlopeSlider", [](S::ISlider* s) { return dynamic_cast<S::CurveSlopeSlider*>(s) != nullptr; }},
};

// The mixins a composition may hold, by name, with the address of that part (null: absent).
using MixinProbe = std::function<const void*(S::ISlider*)>;
const std::map<std::string, MixinProbe> kMixins{
    {"WithMagnetism", [](S::ISlider* s) -> const void* { return dynamic_cast<S::WithMagnetism*>(s); }},
    {"WithDiscretization", [](S::ISlider* s) -> const void* { return dynamic_cast<S::WithDiscretization*>(s); }},
    {"WithCustomResetValue", [](S::ISlider* s) -> const void* { return dynamic_cast<S::WithCustomResetValue*>(s); }},
    {"WithMappedSensitivity", [](S::ISlider* s) -> const void* { return dynamic_cast<S::WithMappedSensitivity*>(s); }},
    {"WithSecondaryParam", [](S::ISlider* s) -> const void* { return dynamic_cast<S::WithSecondaryParam*>(s); }},
    {"WithHideOnDefaultValue", [](S::ISlider* s) -> const void* { return dynamic_cast<S::WithHideOnDefaultValue*>(s); }},
    {"WithVaryingColor", [](S::ISlider* s) -> const void* { return dynamic_cast<S::WithVaryingColor*>(s); }},
    {"WithGhost", [](S::ISlider* s) -> const void* { return dynamic_cast<S::WithGhost*>(s); }},
    {"WithHighlightedRegion", [](S::ISlider* s) -> const void* { return dynamic_cast<S::WithHighlightedRegion*>(s); }},
    {"WithAutoFade", [](S::ISlider* s) -> const void* { return dynamic_cast<S::WithAutoFade*>(s); }},
    {"WithParamConstrainer", [](S::ISlider* s) -> const void* { return dynamic_cast<S::WithParamConstrainer*>(s); }},
    {"WithNotifyOnMouseUp", [](S::ISlider* s) -> const void* { return dynamic_cast<S::WithNotifyOnMouseUp*>(s); }},
    {"WithMouseDownParam", [](S::ISlider* s) -> const void* { return dynamic_cast<S::WithMouseDownParam*>(s); }},
    {"WithParamSum", [](S::ISlider* s) -> const void* { return dynamic_cast<S::WithParamSum*>(s); }},
    {"WithSwitch", [](S::ISlider* s) -> const void* { return dynamic_cast<S::WithSwitch*>(s); }},
    {"WithFader", [](S::ISlider* s) -> const void* { return dynamic_cast<S::WithFader*>(s); }},
    {"WithAutoFoldFader", [](S::ISlider* s) -> const void* { return dynamic_cast<S::WithAutoFoldFader*>(s); }},
    {"WithFaderRandom", [](S::ISlider* s) -> const void* { return dynamic_cast<S::WithFaderRandom*>(s); }},
    {"WithFaderRandomAndTooltip",
     [](S::ISlider* s) -> const void* { return dynamic_cast<S::WithFaderRandomAndTooltip*>(s); }},
    {"WithFeedback", [](S::ISlider* s) -> const void* { return dynamic_cast<S::WithFeedback*>(s); }},
    {"WithModulationDisplay", [](S::ISlider* s) -> const void* { return dynamic_cast<S::WithModulationDisplay*>(s); }},
};

// The mixins that are another mixin too (their base), found by the base's probe as well.
const std::map<std::string, std::vector<std::string>> kMixinBases{
    {"WithAutoFoldFader", {"WithFader"}},
    {"WithFaderRandom", {"WithFader"}},
    {"WithFaderRandomAndTooltip", {"WithFaderRandom", "WithFader"}},
    {"WithModulationDisplay", {"WithFeedback"}},
};

bool HoldsMixin(const std::vector<std::string>& mixins, const std::string& mixin)
{
    for (const std::string& held : mixins)
    {
        if (held == mixin)
            return true;
        const auto bases = kMixinBases.find(held);
        if (bases != kMixinBases.end()
            && std::find(bases->second.begin(), bases->second.end(), mixin) != bases->second.end())
            return true;
    }
    return false;
}

// The feature sets by type word, their mixins in template order: written from the sets' table,
// not from the code's type list.
const std::vector<std::pair<std::string, std::vector<std::string>>> kSetRows{
    {"", {}},
    {"magnetic", {"WithMagnetism"}},
    {"discretized", {"WithDiscretization"}},
    {"customreset", {"WithCustomResetValue"}},
    {"magneticdiscretized", {"WithMagnetism", "WithDiscretization"}},
    {"mapped_sensitivity", {"WithMappedSensitivity"}},
    {"discretizedmappedsensitivity", {"WithDiscretization", "WithMappedSensitivity"}},
    {"double", {"WithSecondaryParam"}},
    {"doublemagnetic", {"WithSecondaryParam", "WithMagnetism"}},
    {"hiddenandvarying", {"WithHideOnDefaultValue", "WithVaryingColor"}},
    {"magnetichiddenandvarying", {"WithMagnetism", "WithHideOnDefaultValue", "WithVaryingColor"}},
    {"ghost", {"WithGhost"}},
    {"highlight", {"WithHighlightedRegion"}},
    {"autofade", {"WithAutoFade"}},
    {"constrained", {"WithParamConstrainer"}},
    {"mouseupnotifier", {"WithNotifyOnMouseUp"}},
    {"mousedownparam", {"WithMouseDownParam"}},
    {"parametersum", {"WithParamSum"}},
    {"switch", {"WithSwitch"}},
    {"magneticswitch", {"WithMagnetism", "WithSwitch"}},
    {"fader", {"WithFader"}},
    {"ghostfader", {"WithGhost", "WithFader", "WithDiscretization"}},
    {"magneticfader", {"WithMagnetism", "WithFader"}},
    {"customresetfader", {"WithCustomResetValue", "WithFader"}},
    {"constrainedfader", {"WithParamConstrainer", "WithFader"}},
    {"magneticconstrainedfader", {"WithMagnetism", "WithParamConstrainer", "WithFader"}},
    {"magneticfaderswitch", {"WithMagnetism", "WithFader", "WithSwitch"}},
    {"autofold", {"WithAutoFoldFader"}},
    {"feedback", {"WithFeedback"}},
    {"faderfeedback", {"WithFeedback", "WithFader"}},
    {"magneticfeedback", {"WithMagnetism", "WithFeedback"}},
    {"magnetichiddenandvaryingfeedback", {"WithMagnetism", "WithHideOnDefaultValue", "WithVaryingColor", "WithFeedback"}},
    {"randomfader", {"WithFaderRandom"}},
    {"magneticrandomfader", {"WithMagnetism", "WithFaderRandom"}},
    {"radomfaderandtooltip", {"WithFaderRandomAndTooltip"}},
    {"modulation", {"WithModulationDisplay"}},
    {"magneticmodulation", {"WithMagnetism", "WithModulationDisplay"}},
    {"magneticmodfader", {"WithMagnetism", "WithModulationDisplay", "WithFader"}},
    {"doubleandmod", {"WithModulationDisplay", "WithSecondaryParam"}},
    {"modfader", {"WithModulationDisplay", "WithFader"}},
    {"doublemodfader", {"WithModulationDisplay", "WithFader", "WithSecondaryParam"}},
    {"modulationhighlight", {"WithModulationDisplay", "WithHighlightedRegion"}},
    {"modulationhighlightdiscretized", {"WithModulationDisplay", "WithHighlightedRegion", "WithDiscretization"}},
    {"magneticmodulationhighlightdiscretized",
     {"WithModulationDisplay", "WithHighlightedRegion", "WithDiscretization", "WithMagnetism"}},
    {"magneticmodulationhighlight", {"WithMagnetism", "WithModulationDisplay", "WithHighlightedRegion"}},
    {"modulationdiscretized", {"WithModulationDisplay", "WithDiscretization"}},
    {"magneticghost", {"WithMagnetism", "WithGhost"}},
    {"discretizedghost", {"WithDiscretization", "WithGhost"}},
    {"constrainedghost", {"WithParamConstrainer", "WithGhost"}},
    {"feedbackghost", {"WithFeedback", "WithGhost"}},
    {"faderfeedbackghost", {"WithFeedback", "WithFader", "WithGhost"}},
};

std::string Demangled(const std::type_info& type)
{
    int status = 0;
    char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && text != nullptr ? text : type.name();
    std::free(text);
    return out;
}

class SliderCompositionCoverageTest : public BuildFixture
{
protected:
    SliderCompositionCoverageTest()
    {
        mStrip = mFolder.Write("strip_13.nstr", ImageTest::Strip(std::vector<std::string>(13, ImageTest::Png(4, 4))));
        mCentre = mFolder.Write("centre.png", ImageTest::Png(8, 8));
        // The tip region the "highlight" set keeps: eight bytes of data, no region yet.
        mStore.mParams[20] = UiTest::NamedParam("Region", 0.0f, 0.0f);
        mStore.mParams[20].mDataSize = 8;
        mStore.mParams[20].mData.assign(8, 0);
        // The bounds, flags and sum terms of the linked-parameter sets.
        mStore.mParams[21] = UiTest::NamedParam("Bound", 1.0f, 1.0f);
        mStore.mParams[22] = UiTest::NamedParam("Flag", 0.0f, 0.0f);
        mStore.mParams[23] = UiTest::NamedParam("Base", 0.0f, 0.0f);
        mStore.mParams[24] = UiTest::NamedParam("Offset", 0.5f, 0.5f);
        mStore.mParams[25] = UiTest::NamedParam("ModAmount", 0.5f, 0.5f);
    }
    std::string ViewAttributes(const std::string& view) const
    {
        if (view == "imageslider" || view == "imagetextslider")
            return " image=\"" + mStrip + "\"";
        return view == "softimageknob" ? " center-image=\"" + mCentre + "\"" : "";
    }
    std::string Element(const std::string& view, const std::string& type, const std::string& title,
                        const std::string& extra = "", bool withChildren = true) const
    {
        return "<" + view + ViewAttributes(view) + " title=\"" + title + "\" type=\"" + type
               + R"(" param="Amount" fader-size="8" x="0" y="0" w="40" h="40" )" + extra + ">"
               + (withChildren ? R"(<zone val-from="0" val-to="1" size="1"/><multiple_params param="Amount" title="main"/>)"
                                 R"(<multiple_params param="Level" title="secondary"/>)"
                                 R"(<multiple_params param="Region" title="highlighted-region"/>)"
                                 R"(<multiple_params param="Bound" title="constrain-upper"/>)"
                                 R"(<multiple_params param="Flag" title="mouse-down-param"/>)"
                                 R"(<multiple_params param="Flag" title="Switch"/><multiple_params param="Base" title="sum-base"/>)"
                                 R"(<multiple_params param="Offset" title="sum-offset"/>)"
                                 R"(<multiple_params param="ModAmount" title="mod-amount"/>)"
                               : "")
               + "</" + view + ">";
    }
    bool BuildRecorded(const std::string& components)
    {
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
        mStoreBuilder = std::make_unique<UiTest::ParamStoreBuilder>(mStore, mRoot.get());
        mStoreBuilder->GetContext().mRecordUsedComponents = true;
        return mStoreBuilder->BuildUI(mFolder.Write("Test_gui.xml", Description(components)), "", "", false, nullptr);
    }
    static std::size_t HeapInUse() { return mallinfo2().uordblks; }

    std::string mStrip;
    std::string mCentre;
};

// One class per view and set: its own type, the view's class first in its name, the view's part
// found by dynamic_cast, the mixins of its set and no others, in template order; the builder
// records each "type_view" it made.
TEST_F(SliderCompositionCoverageTest, EveryViewAndSetIsItsOwnClassWithExactlyItsMixins)
{
    std::string all;
    for (const ViewRow& view : kViewRows)
        for (const auto& [type, mixins] : kSetRows)
            all += Element(view.element, type, std::string(view.element) + "-" + type);
    ASSERT_TRUE(BuildRecorded(all)) << mStoreBuilder->GetLastError();
    const auto& used = mStoreBuilder->GetContext().mUsedComponents;
    std::set<std::string> classNames;
    for (const ViewRow& view : kViewRows)
        for (const auto& [type, mixins] : kSetRows)
        {
            const std::string name = std::string(view.element) + "-" + type;
            SCOPED_TRACE(name);
            S::ISlider* slider = Slider(name);
            ASSERT_NE(slider, nullptr);
            EXPECT_TRUE(view.isView(slider));
            const std::string className = Demangled(typeid(*slider));
            classNames.insert(className);
            EXPECT_EQ(className.rfind("Norvane::JuceNorvaneLib::Widgets::Sliders::SliderComposer<Norvane::JuceNorvaneLib::"
                                      "Widgets::Sliders::"
                                          + std::string(view.className) + ",",
                                      0),
                      0u)
                << className;
            EXPECT_EQ(used.count(type.empty() ? std::string(view.element) : type + "_" + view.element), 1u);
            const void* previous = nullptr;
            for (const auto& [mixin, probe] : kMixins)
            {
                EXPECT_EQ(probe(slider) != nullptr, HoldsMixin(mixins, mixin)) << mixin;
            }
            // Mixins follow one another in the object in template order.
            for (const std::string& mixin : mixins)
            {
                const void* part = kMixins.at(mixin)(slider);
                EXPECT_LT(previous, part) << mixin;
                previous = part;
            }
        }
    EXPECT_EQ(classNames.size(), kViewRows.size() * kSetRows.size());
    // The feature word is one string shared by every view.
    EXPECT_EQ(Slider("softbar-ghost")->GetFeatureTypeName().data(),
              Slider("imagetextslider-ghost")->GetFeatureTypeName().data());
}

// A composition that fails after it was made (a missing titled parameter, a bad view attribute) is
// destroyed with what it registered: nothing of it stays bound, and the parameters it held go on
// changing without reaching it.
TEST_F(SliderCompositionCoverageTest, AFailedBuildLeavesNothingBehind)
{
    struct Case
    {
        std::string view;
        std::string type;
        std::string extra;
        bool children;
        std::string message;
    };
    std::vector<Case> cases;
    for (const ViewRow& view : kViewRows)
    {
        cases.push_back({view.element, "double", "", false, "WithSecondaryParam requires a multiple-param"});
        cases.push_back({view.element, "modfader", "", false, "WithModulationDisplay requires a multiple-param"});
    }
    cases.push_back({"softknob", "", R"(bipolar="1" reverse-ring-drawing="1")", true, "can't be used at the same time"});
    cases.push_back({"softimageknob", "ghost", R"(span-hover-image="missing.png")", true, "Can't find span-hover-image"});
    cases.push_back({"slidingknob", "magnetic", R"(thumb-position="Centered")", true, "thumb-position unknown: 'Centered'."});
    cases.push_back({"imageslider", "ghost", R"(hover-image="missing_3.nstr")", true, "Can't find (hover) image strip"});
    cases.push_back({"imagetextslider", "autofade", R"(image="missing_13.nstr")", true, "Can't find image strip missing_13"});
    cases.push_back({"textslider", "highlight", R"(text-for-value="0.5")", true, "text-for-value attribute malformed"});
    cases.push_back({"softbar", "fader", R"(inner-width="0.5" margin-width="2")", true,
                     "Can't have both inner-width and margin-width"});
    cases.push_back({"slider", "ghost", R"(drag-release-pos="centre")", true, "unknown drag-release-pos : 'centre'"});
    cases.push_back({"curveslopeslider", "magnetic", R"(drag-release-pos="centre")", true,
                     "unknown drag-release-pos : 'centre'"});
    // Refused by the view's own attributes, after the binding.
    cases.push_back({"curveslopeslider", "magneticconstrainedfader", R"(rising="maybe")", true,
                     "Invalid argument for attribute rising in node curveslopeslider"});
    std::vector<std::size_t> heap;
    for (int round = 0; round < 4; ++round)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.view + " " + c.type + " " + c.extra);
            // A working slider beside the failing one, so that the tree has bound parameters.
            std::string description = Element("softknob", "", "beside") + Element(c.view, c.type, "bad", c.extra, c.children);
            if (c.extra.rfind("image=", 0) == 0)
                description = Element("softknob", "", "beside") + "<imagetextslider title=\"bad\" type=\"autofade\" "
                              + c.extra + R"( param="Amount"/>)";
            EXPECT_FALSE(BuildRecorded(description)) << description;
            EXPECT_NE(mStoreBuilder->GetLastError().find(c.message), std::string::npos) << mStoreBuilder->GetLastError();
            // Every controller still alive belongs to a component of the tree.
            mRoot->DeleteAllChildren();
            EXPECT_TRUE(mStore.mLive.empty()) << mStore.mLive.size() << " controllers outlived their slider";
            mStore.SetFromHost(kSliderAmount, 0.1f * static_cast<float>(round));
            mStore.SetFromHost(kSliderLevel, 0.7f);
            if (round > 0 && &c == &cases.back())
                heap.push_back(HeapInUse());
        }
    // After the caches filled, more failed builds keep nothing.
    ASSERT_EQ(heap.size(), 3u);
    EXPECT_LT(heap.back() > heap.front() ? heap.back() - heap.front() : 0, 64u * 1024u);
}

// Whoever holds a slider holds it through one of its interfaces; deleting it through any of them
// destroys the whole object: its parameter bindings go (no controller outlives it) and, once the
// caches are warm, repeated rounds leave the heap where it was. The AutoFade sets are deleted with
// their fade timer running; the four-mixin set has a feature part far from the object's start.
TEST_F(SliderCompositionCoverageTest, DeletingASliderThroughAnyOfItsInterfacesDestroysTheWholeObject)
{
    struct Deleter
    {
        const char* through;
        std::function<void(S::ISlider*)> destroy;
    };
    const std::vector<Deleter> deleters{
        {"ISlider", [](S::ISlider* s) { delete s; }},
        {"juce::Component", [](S::ISlider* s) { delete static_cast<juce::Component*>(s); }},
        {"NDrawable", [](S::ISlider* s) { delete static_cast<Norvane::JuceNorvaneLib::Graphics::NDrawable*>(s); }},
        {"RepaintHandler",
         [](S::ISlider* s) { delete static_cast<Norvane::JuceNorvaneLib::Graphics::IDrawable::RepaintHandler*>(s); }},
        {"Signals", [](S::ISlider* s) { delete static_cast<DUI::Signals*>(s); }},
        {"Slots", [](S::ISlider* s) { delete static_cast<DUI::Slots*>(s); }},
        {"IViewControlled", [](S::ISlider* s) { delete static_cast<DUI::IViewControlled*>(s); }},
        {"juce::TextEditor::Listener",
         [](S::ISlider* s) { delete dynamic_cast<juce::TextEditor::Listener*>(s); }},
    };
    std::vector<std::size_t> heap;
    for (int round = 0; round < 4; ++round)
    {
        for (const ViewRow& view : kViewRows)
            for (const char* type : {"autofade", "magneticmodulationhighlightdiscretized"})
            {
                SCOPED_TRACE(std::string(view.element) + " " + type);
                std::string description;
                for (std::size_t i = 0; i < deleters.size(); ++i)
                    description += Element(view.element, type, "d" + std::to_string(i));
                ASSERT_TRUE(BuildRecorded(description)) << mStoreBuilder->GetLastError();
                mStore.SetFromHost(kSliderAmount, 0.1f + 0.2f * static_cast<float>(round));
                for (std::size_t i = 0; i < deleters.size(); ++i)
                {
                    SCOPED_TRACE(deleters[i].through);
                    std::unique_ptr<DUI::SmartComponent> owned = mRoot->TakeChild("d" + std::to_string(i), true, 1);
                    auto* slider = dynamic_cast<S::ISlider*>(owned.get());
                    ASSERT_NE(slider, nullptr);
                    const bool isText = dynamic_cast<juce::TextEditor::Listener*>(slider) != nullptr;
                    EXPECT_EQ(isText, std::string_view(view.element) == "textslider");
                    const std::size_t before = mStore.mLive.size();
                    owned.release();
                    // Only a text slider is a text-editor listener; the others go through ISlider.
                    (isText || i + 1 < deleters.size() ? deleters[i] : deleters.front()).destroy(slider);
                    EXPECT_LT(mStore.mLive.size(), before) << "its parameter bindings outlived it";
                }
                mRoot->DeleteAllChildren();
                EXPECT_TRUE(mStore.mLive.empty()) << mStore.mLive.size() << " controllers outlived their slider";
            }
        if (round > 0)
            heap.push_back(HeapInUse());
    }
    ASSERT_EQ(heap.size(), 3u);
    EXPECT_LT(heap.back() > heap.front() ? heap.back() - heap.front() : 0, 64u * 1024u);
}

// A ghost value of 0.8 over a value of 0.3 shows on the views that have a look for it; the strip,
// digit and curve views have none and stay as they were.
TEST_F(SliderCompositionCoverageTest, TheGhostShowsOnlyWhereTheViewDrawsIt)
{
    std::string all;
    for (const ViewRow& view : kViewRows)
        all += Element(view.element, "ghost", view.element, R"(ghost-color="#ffff00ff" bg-color="#ff202020" fg-color="#ff40a0ff")");
    ASSERT_TRUE(BuildRecorded(all)) << mStoreBuilder->GetLastError();
    mStore.SetFromHost(kSliderAmount, 0.3f);
    const std::set<std::string> drawn{"softbar", "softknob", "softimageknob", "slidingknob", "textslider"};
    for (const ViewRow& view : kViewRows)
    {
        SCOPED_TRACE(view.element);
        S::ISlider& slider = *Slider(view.element);
        const juce::Image before = UiTest::RenderSnapshot(slider);
        slider.SetGhostValue(kSliderAmount, 0.8f);
        const juce::Image after = UiTest::RenderSnapshot(slider);
        EXPECT_FLOAT_EQ(slider.GetGhostValue(), 0.8f);
        int changed = 0;
        for (int y = 0; y < after.getHeight(); ++y)
            for (int x = 0; x < after.getWidth(); ++x)
                changed += before.getPixelAt(x, y) != after.getPixelAt(x, y) ? 1 : 0;
        EXPECT_EQ(changed > 0, drawn.count(view.element) == 1) << changed << " pixels changed";
    }
}

// While assigning, the amount 0.8 over the value 0.3 is a span on the views that draw value
// spans (the bar, the knobs, the text box) and on no other; an engaged switch shows its picture
// over every view.
TEST_F(SliderCompositionCoverageTest, TheAmountSpanAndTheSwitchPictureShowWhereTheViewsDrawThem)
{
    const std::string picture = mFolder.Write("switch-on.png", ImageTest::Png(40, 40, juce::Colour(0xff8a3030)));
    std::string all;
    for (const ViewRow& view : kViewRows)
    {
        const std::string look = R"(mod-assign-always-on="1" bg-color="#ff202020" fg-color="#ff40a0ff")";
        all += Element(view.element, "modfader", std::string(view.element) + "-span", look);
        all += Element(view.element, "switch", std::string(view.element) + "-switch",
                       "switch-img=\"" + picture + "\"");
    }
    ASSERT_TRUE(BuildRecorded(all)) << mStoreBuilder->GetLastError();
    mStore.SetFromHost(kSliderAmount, 0.3f);
    const std::set<std::string> spans{"softbar", "softknob", "softimageknob", "slidingknob", "textslider"};
    for (const ViewRow& view : kViewRows)
    {
        SCOPED_TRACE(view.element);
        S::ISlider& slider = *Slider(std::string(view.element) + "-span");
        mStore.SetFromHost(25, 0.5f);
        const juce::Image none = UiTest::RenderSnapshot(slider);
        mStore.SetFromHost(25, 0.8f);
        const juce::Image span = UiTest::RenderSnapshot(slider);
        int changed = 0;
        for (int y = 0; y < span.getHeight(); ++y)
            for (int x = 0; x < span.getWidth(); ++x)
                changed += none.getPixelAt(x, y) != span.getPixelAt(x, y) ? 1 : 0;
        EXPECT_EQ(changed > 0, spans.count(view.element) == 1) << changed << " pixels changed";
    }
    mStore.SetFromHost(22, 1.0f);
    for (const ViewRow& view : kViewRows)
    {
        SCOPED_TRACE(view.element);
        S::ISlider& slider = *Slider(std::string(view.element) + "-switch");
        EXPECT_EQ(UiTest::RenderSnapshot(slider).getPixelAt(20, 20), juce::Colour(0xff8a3030));
    }
}

// The digit view and the curve view have no look for a value range or a value mark: over them a
// highlighted region, a second value and the engine's feedback (as a value or as a span) change no
// pixel, while over a bar each shows. A fader's handle is the fader's own drawing and shows over
// every view; a ghost, drawn by neither view, still asks for the repaint.
TEST_F(SliderCompositionCoverageTest, OverTheDigitAndCurveViewsOnlyTheFeaturesThatDrawForThemselvesShow)
{
    mStore.mParams[26] = UiTest::NamedParam("TipOn", 1.0f, 1.0f);
    mStore.mParams[27] = UiTest::NamedParam("Engine", 0.1f, 0.1f);
    const auto storeRegion = [&](float lower, float upper) {
        auto& data = mStore.mParams[20].mData;
        std::memcpy(data.data(), &lower, sizeof lower);
        std::memcpy(data.data() + 4, &upper, sizeof upper);
        mStore.Announce(20);
    };
    const auto element = [&](const std::string& view, const std::string& title, const std::string& type,
                             const std::string& extra, const std::string& children) {
        return "<" + view + ViewAttributes(view) + " title=\"" + title + "\" type=\"" + type
               + R"(" param="Amount" x="0" y="0" w="40" h="100" bg-color="#ff202020" fg-color="#ff40a0ff" )"
                 R"(text-color="#ffe0e0e0" )"
               + extra + ">" + children + "</" + view + ">";
    };
    const auto changedPixels = [](const juce::Image& a, const juce::Image& b) {
        int changed = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                changed += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
        return changed;
    };
    const std::string feedback = R"(<multiple_params param="Engine" title="feedback"/>)";
    struct Case
    {
        const char* what;
        std::string type;
        std::string extra;
        std::string children;
        std::function<void()> before;
        std::function<void()> after;
    };
    const std::vector<Case> cases{
        {"a highlighted region", "highlight", R"(highlight-color="#ffffff00")",
         R"(<multiple_params param="Region" title="highlighted-region"/><multiple_params param="TipOn" title="highlight-on"/>)",
         [&] { storeRegion(-1.0f, -1.0f); }, [&] { storeRegion(0.2f, 0.7f); }},
        {"a second value", "double", R"(show-both-params="1" secondary-color="#ffffff00")",
         R"(<multiple_params param="Level" title="secondary"/>)", [&] { mStore.SetFromHost(kSliderLevel, 0.1f); },
         [&] { mStore.SetFromHost(kSliderLevel, 0.9f); }},
        {"the feedback as a value", "feedback", R"(feedback-color="#ffffff00")", feedback,
         [&] { mStore.SetFromHost(27, 0.1f); }, [&] { mStore.SetFromHost(27, 0.9f); }},
        {"the feedback as a span", "feedback", R"(feedback-color="#ffffff00" feedback-display-span="1")", feedback,
         [&] { mStore.SetFromHost(27, 0.1f); }, [&] { mStore.SetFromHost(27, 0.9f); }},
    };
    const std::vector<std::string> views{"softbar", "imagetextslider", "curveslopeslider"};
    mStore.SetFromHost(kSliderAmount, 0.5f);
    for (const Case& c : cases)
        for (const std::string& view : views)
        {
            SCOPED_TRACE(view + ": " + c.what);
            ASSERT_TRUE(BuildRecorded(element(view, "s", c.type, c.extra, c.children))) << mStoreBuilder->GetLastError();
            S::ISlider& slider = *Slider("s");
            c.before();
            const juce::Image before = UiTest::RenderSnapshot(slider);
            c.after();
            const juce::Image after = UiTest::RenderSnapshot(slider);
            EXPECT_EQ(changedPixels(before, after) > 0, view == "softbar");
        }
    const juce::Colour handle(0xff00ff00);
    for (const std::string& view : views)
    {
        SCOPED_TRACE(view + ": the fader's handle");
        ASSERT_TRUE(BuildRecorded(element(view, "plain", "", "", "")
                                  + element(view, "fader", "fader", R"(fader-size="10" fader-color="#ff00ff00")", "")))
            << mStoreBuilder->GetLastError();
        const juce::Image plain = UiTest::RenderSnapshot(*Slider("plain"));
        const juce::Image fader = UiTest::RenderSnapshot(*Slider("fader"));
        EXPECT_NE(plain.getPixelAt(20, 50), handle);
        EXPECT_EQ(fader.getPixelAt(20, 50), handle) << "the handle over the middle value";
    }
    for (const std::string& view : {std::string("imagetextslider"), std::string("curveslopeslider")})
    {
        SCOPED_TRACE(view + ": the ghost's repaint");
        ASSERT_TRUE(BuildRecorded(element(view, "plain", "", "", "") + element(view, "ghost", "ghost", "", "")))
            << mStoreBuilder->GetLastError();
        for (const char* title : {"plain", "ghost"})
        {
            S::ISlider& slider = *Slider(title);
            auto* counter = new RepaintCounter;
            slider.setCachedComponentImage(counter); // the component owns it
            const juce::Image before = UiTest::RenderSnapshot(slider);
            const int repaints = counter->mRepaints;
            slider.SetGhostValue(kSliderAmount, 0.8f);
            EXPECT_FLOAT_EQ(slider.GetGhostValue(), 0.8f);
            EXPECT_EQ(counter->mRepaints > repaints, std::string_view(title) == "ghost") << title;
            EXPECT_EQ(changedPixels(before, UiTest::RenderSnapshot(slider)), 0) << title;
        }
    }
}

// Display state 1 (a switch turned on) leaves the view out, glyphs or curve, while the features
// still paint; state 2 (a feedback that hides the main value) changes nothing on these two views,
// which draw no value arc.
TEST_F(SliderCompositionCoverageTest, TheDigitAndCurveViewsAreLeftOutInDisplayStateOneOnly)
{
    const std::string look = R"(type="feedback" param="Amount" x="0" y="0" w="40" h="40" text-color="#ffe0e0e0")";
    ASSERT_TRUE(BuildRecorded("<imagetextslider title=\"digits\" " + look + ViewAttributes("imagetextslider")
                              + "/><curveslopeslider title=\"curve\" " + look + "/>"))
        << mStoreBuilder->GetLastError();
    mStore.SetFromHost(kSliderAmount, 0.5f);
    auto& digits = dynamic_cast<S::ImageTextSlider&>(*Slider("digits"));
    const S::DigitLayout layout = digits.CurrentLayout();
    ASSERT_EQ(layout.mFrames.size(), 3u);
    // A pixel inside the last glyph; the straight curve of the middle value crosses the square's
    // centre.
    const juce::Point<int> glyph = digits.GlyphBounds(layout, 2, {4, 4}).getCentre();
    const juce::Point<int> curve(20, 20);
    for (const int state : {0, 2, 1})
    {
        SCOPED_TRACE(state);
        digits.SetValueDisplayMode(state);
        Slider("curve")->SetValueDisplayMode(state);
        EXPECT_EQ(UiTest::RenderSnapshot(digits).getPixelAt(glyph.x, glyph.y) == juce::Colours::red, state != 1);
        EXPECT_EQ(UiTest::RenderSnapshot(*Slider("curve")).getPixelAt(curve.x, curve.y) == juce::Colour(0xffe0e0e0),
                  state != 1);
    }
}

// The digit view tests the alpha of its current strip frame and the curve view keeps the toolkit's
// rule (every point); a fader's hit box is joined to either by AND, and "alpha-hit-test" off takes
// every point at once, asking neither.
TEST_F(SliderCompositionCoverageTest, TheDigitAndCurveViewsJoinTheirHitTestToTheFadersByAnd)
{
    // Frame 1 of the digit strip: transparent on its left half, opaque on its right.
    juce::Image half(juce::Image::ARGB, 2, 1, true);
    half.setPixelAt(1, 0, juce::Colours::white);
    std::vector<std::string> frames(13, ImageTest::Png(2, 1));
    frames[0] = ImageTest::Encode(half, juce::PNGImageFormat());
    const std::string strip = mFolder.Write("half_13.nstr", ImageTest::Strip(frames));
    const auto element = [&](const std::string& view, const std::string& type, const std::string& extra) {
        const std::string title = view + "-" + (extra.find("alpha-hit-test") != std::string::npos ? "open" : type);
        return "<" + view + (view == "imagetextslider" ? " image=\"" + strip + "\"" : std::string()) + " title=\"" + title
               + "\" type=\"" + type + R"(" param="Level" x="0" y="0" w="40" h="100" )" + extra
               + R"(><multiple_params param="Amount" title="secondary"/></)" + view + ">";
    };
    const std::string hitBox = R"(fader-size="10" fader-color="#ffff0000" enable-hit-test="1" )";
    std::string all;
    for (const char* view : {"imagetextslider", "curveslopeslider"})
        all += element(view, "double", "") + element(view, "fader", hitBox)
               + element(view, "fader", hitBox + R"(alpha-hit-test="0")");
    ASSERT_TRUE(BuildRecorded(all)) << mStoreBuilder->GetLastError();
    mStore.SetFromHost(kSliderLevel, 0.5f);
    // The digit view shows frame 1 once its painted parameter is set.
    for (const char* title : {"imagetextslider-double", "imagetextslider-fader", "imagetextslider-open"})
        Slider(title)->SetParamIdxToPaint(0);
    struct Case
    {
        const char* slider;
        juce::Point<int> at;
        bool hit;
    };
    // The handle of 10 px at the middle value spans rows 45..55; columns 0..19 are the frame's
    // transparent half, 20..39 its opaque one.
    const std::vector<Case> cases{
        {"imagetextslider-double", {30, 10}, true},  {"imagetextslider-double", {10, 10}, false},
        {"imagetextslider-fader", {30, 50}, true},   {"imagetextslider-fader", {10, 50}, false},
        {"imagetextslider-fader", {30, 10}, false},  {"imagetextslider-open", {10, 10}, true},
        {"curveslopeslider-double", {10, 10}, true}, {"curveslopeslider-double", {39, 99}, true},
        {"curveslopeslider-fader", {10, 50}, true},  {"curveslopeslider-fader", {10, 10}, false},
        {"curveslopeslider-open", {10, 10}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.slider) + " at " + c.at.toString().toStdString());
        EXPECT_EQ(Slider(c.slider)->hitTest(c.at.x, c.at.y), c.hit);
    }
}

// A slider without a parameter builds, paints and takes a ghost, showing no value.
TEST_F(SliderCompositionCoverageTest, AnUnboundSliderOfEveryViewBuildsAndPaints)
{
    std::string all;
    for (const ViewRow& view : kViewRows)
        all += "<" + std::string(view.element) + ViewAttributes(view.element) + " title=\"" + view.element
               + R"(" type="ghost" x="0" y="0" w="40" h="40"/>)";
    ASSERT_TRUE(BuildRecorded(all)) << mStoreBuilder->GetLastError();
    for (const ViewRow& view : kViewRows)
    {
        SCOPED_TRACE(view.element);
        S::ISlider& slider = *Slider(view.element);
        EXPECT_EQ(slider.GetMainParamId(), -1);
        slider.SetGhostValue(kSliderAmount, 0.8f);
        EXPECT_TRUE(UiTest::RenderSnapshot(slider).isValid());
        slider.OnParamValueChanged(kSliderAmount);
    }
}

// A slider built without a parameter keeps its place for one: a later binding of its first entry
// (as the modulation editors give the knobs of their templates) makes it show and edit that
// parameter, in every view.
TEST_F(SliderCompositionCoverageTest, AnUnboundSliderTakesTheParameterItsFirstEntryIsLaterBoundTo)
{
    std::string all;
    for (const ViewRow& view : kViewRows)
        all += "<" + std::string(view.element) + ViewAttributes(view.element) + " title=\"" + view.element
               + R"(" type="fader" fader-size="8" x="0" y="0" w="40" h="40"/>)";
    ASSERT_TRUE(BuildRecorded(all)) << mStoreBuilder->GetLastError();
    for (const ViewRow& view : kViewRows)
    {
        SCOPED_TRACE(view.element);
        S::ISlider& slider = *Slider(view.element);
        ASSERT_EQ(slider.GetNumEntries(), 1u);
        EXPECT_EQ(slider.GetParamIdFromIdx(0), DUI::IViewControlled::kNoParam);
        EXPECT_FALSE(slider.HasController());
        slider.SetParamIdForIndex(0, kSliderLevel, true);
        EXPECT_EQ(slider.GetMainParamId(), static_cast<int>(kSliderLevel));
        // The curve-slope view takes its "reverse" from its rising curve.
        const auto shown = [&](float v) { return slider.IsReversed() ? 1.0f - v : v; };
        EXPECT_FLOAT_EQ(slider.GetSliderValue(-1), shown(0.25f));
        mStore.SetFromHost(kSliderLevel, 0.9f);
        EXPECT_FLOAT_EQ(slider.GetSliderValue(-1), shown(0.9f)) << "it follows the parameter";
        mStore.SetFromHost(kSliderLevel, 0.25f);
    }
}

// The creator takes the view from the element's name or a "slider" element's "view", compared whole
// and case-sensitively, and the set from "type" the same way; what matches nothing is refused with
// the view and type named.
TEST_F(SliderCompositionCoverageTest, TheCreatorDispatchesByWholeViewAndTypeWords)
{
    struct Case
    {
        std::string element;
        std::string view; // empty: refused
        std::string type;
        std::string error;
    };
    const std::string strip = " image=\"" + mStrip + "\"";
    const std::vector<Case> cases{
        {R"(<slider title="s" view="imageslider" type="ghost" param="Level")" + strip + "/>", "imageslider", "ghost", ""},
        {R"(<imagetextslider title="s" type="ghost" param="Level")" + strip + "/>", "imagetextslider", "ghost", ""},
        {R"(<slider title="s" view="slidingknob" type="double" param="Level"><multiple_params param="Level" title="secondary"/></slider>)",
         "slidingknob", "double", ""},
        {R"(<slider title="s" view="textslider " type="ghost" param="Level"/>)", "", "",
         "ISlider: slider unknown. view:'textslider ', type='ghost'"},
        {R"(<slider title="s" view="ImageSlider" type="ghost" param="Level")" + strip + "/>", "", "",
         "ISlider: slider unknown. view:'ImageSlider', type='ghost'"},
        {R"(<slider title="s" view="imagesliders" param="Level"/>)", "", "", "ISlider: view unknown:'imagesliders'"},
        {R"(<imageslider title="s" type="Ghost" param="Level")" + strip + "/>", "", "",
         "ISlider: slider unknown. view:'imageslider', type='Ghost'"},
        {R"(<curveslopeslider title="s" type="ghost " param="Level"/>)", "", "",
         "ISlider: slider unknown. view:'curveslopeslider', type='ghost '"},
        // Stored descriptions spell these two words so: the words as one would write them are not theirs.
        {R"(<softknob title="s" type="radomfaderandtooltip" fader-size="8" param="Level"/>)", "softknob", "radomfaderandtooltip", ""},
        {R"(<softknob title="s" type="randomfaderandtooltip" param="Level"/>)", "", "",
         "ISlider: slider unknown. view:'softknob', type='randomfaderandtooltip'"},
        {R"(<softbar title="s" type="mapped_sensitivity" param="Level"/>)", "softbar", "mapped_sensitivity", ""},
        {R"(<softbar title="s" type="mappedsensitivity" param="Level"/>)", "", "",
         "ISlider: slider unknown. view:'softbar', type='mappedsensitivity'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.element);
        const bool built = BuildRecorded(c.element);
        ASSERT_EQ(built, !c.view.empty()) << mStoreBuilder->GetLastError();
        if (!built)
        {
            EXPECT_NE(mStoreBuilder->GetLastError().find(c.error), std::string::npos) << mStoreBuilder->GetLastError();
            continue;
        }
        EXPECT_EQ(Slider("s")->GetViewTypeName(), c.view);
        EXPECT_EQ(Slider("s")->GetFeatureTypeName(), c.type);
    }
}

// Each class has one schema object, named after its view: the view's entries, the read-only
// "type", and its mixins' entries, nothing of other classes.
TEST_F(SliderCompositionCoverageTest, EachCompositionHasItsOwnSchema)
{
    std::string all;
    for (const char* view : {"imageslider", "imagetextslider"})
        for (const char* type : {"", "ghost"})
            for (const char* copy : {"a", "b"})
                all += Element(view, type, std::string(view) + "-" + type + "-" + copy);
    ASSERT_TRUE(BuildRecorded(all)) << mStoreBuilder->GetLastError();
    const auto count = [](const DUI::AttributesMap& map) {
        std::size_t n = 0;
        map.ForEach([&](std::string_view, const auto&) { ++n; });
        return n;
    };
    std::size_t base = 0;
    Slider("imageslider--a")->ISlider::GetAttributesMap().ForEach([&](std::string_view, const auto&) { ++base; });
    for (const char* view : {"imageslider", "imagetextslider"})
    {
        SCOPED_TRACE(view);
        const std::string v = view;
        const auto& plain = Slider(v + "--a")->GetAttributesMap();
        EXPECT_EQ(&plain, &Slider(v + "--b")->GetAttributesMap()) << "one object per class";
        EXPECT_NE(&plain, &Slider(v + "-ghost-a")->GetAttributesMap());
        EXPECT_EQ(plain.GetName(), v);
        // The strip view adds six entries to the slider's; the composition adds "type".
        EXPECT_EQ(count(plain), base + 6 + 1);
        EXPECT_EQ(count(Slider(v + "-ghost-a")->GetAttributesMap()) > count(plain), true);
        for (const char* entry : {"image-nb", "marker-image-nb", "marker-x", "marker-y", "marker-w", "marker-h"})
            EXPECT_NE(plain.Find(entry), nullptr) << entry;
    }
    // The entries read and write the view's members, and a changed look repaints.
    S::ISlider& image = *Slider("imageslider--a");
    image.GetAttributesMap().GetAttributeAccessor("marker-w").setter(image, DUI::AttributeValue(std::int64_t{7}));
    EXPECT_EQ(static_cast<std::int64_t>(image.GetAttributesMap().GetAttributeAccessor("marker-w").getter(image)), 7);
}

// The knob's centre keeps the features out: over the centre a press drags the knob's own value
// and the features are not asked, unless "features-intercept-center" lets them in; over the ring
// a feature that claims it (the modulation amount) takes the press. The image knob and the sliding
// knob keep the knob's gate and answer alike. The hit disc of "hittest-radius" counts whole pixels.
TEST_F(SliderCompositionCoverageTest, TheKnobsCentreGateAndItsHitDisc)
{
    for (const std::string& view : std::vector<std::string>{"softknob", "softimageknob", "slidingknob"})
    {
        SCOPED_TRACE(view);
        const std::string knob = ViewAttributes(view)
                                 + R"( type="modulation" mod-assign-always-on="1" center-color="#ff808080" )"
                                   R"(param="Level" x="0" y="0" w="100" h="100"><multiple_params param="ModAmount" title="mod-amount"/>)";
        ASSERT_TRUE(BuildRecorded("<" + view + " title=\"closed\"" + knob + "</" + view + "><" + view
                                  + " title=\"open\" features-intercept-center=\"1\"" + knob + "</" + view + "><" + view
                                  + ViewAttributes(view)
                                  + R"( title="disc" hittest-radius="1" param="Level" x="0" y="0" w="100" h="60"/>)"))
            << mStoreBuilder->GetLastError();
        struct Case
        {
            const char* what;
            const char* knob;
            juce::Point<float> at;
            bool featuresAsked;
            bool amountMoves;
        };
        for (const Case& c : std::vector<Case>{{"the centre, closed", "closed", {50.0f, 50.0f}, false, false},
                                              {"the centre, open", "open", {50.0f, 50.0f}, true, false},
                                              {"the ring, closed", "closed", {50.0f, 4.0f}, true, true}})
        {
            SCOPED_TRACE(c.what);
            S::ISlider& k = *Slider(c.knob);
            mStore.mParams[kSliderLevel].mValue = 0.5f;
            mStore.mParams[25].mValue = 0.5f;
            k.mouseMove(SliderMouse(k, c.at));
            EXPECT_EQ(k.AllowFeatureMouseHandling(), c.featuresAsked);
            const juce::Point<float> to = c.at - juce::Point<float>(0.0f, 25.0f);
            k.mouseDown(SliderMouse(k, c.at, kSliderLeft));
            k.mouseDrag(SliderMouse(k, to, kSliderLeft, 1, {}, c.at));
            k.mouseUp(SliderMouse(k, to, {}, 1, {}, c.at));
            EXPECT_EQ(mStore.mParams[25].mValue != 0.5f, c.amountMoves) << "the amount";
            EXPECT_EQ(mStore.mParams[kSliderLevel].mValue != 0.5f, !c.amountMoves) << "the value";
        }
        // 100 x 60 with radius 1: the disc of 30 pixels around (50, 30), distances cut to whole pixels.
        S::ISlider& disc = *Slider("disc");
        EXPECT_TRUE(disc.hitTest(72, 51));
        EXPECT_FALSE(disc.hitTest(72, 52));
        EXPECT_TRUE(disc.hitTest(50, 0));
    }
}

// The tooltip marks the line of the parameter under the pointer, and only it; a slider bound
// again to another parameter takes that parameter's mapping for its value text.
TEST_F(SliderCompositionCoverageTest, TheHoveredLineIsMarkedAndARebindingTakesTheNewMapping)
{
    ASSERT_TRUE(BuildRecorded(R"(<softknob title="k" type="modulation" mod-assign-always-on="1" center-color="#ff808080" )"
                              R"(param="Level" x="0" y="0" w="100" h="100"><multiple_params param="ModAmount" title="mod-amount"/>)"
                              R"(</softknob><softknob title="r" param="Level" x="0" y="0" w="40" h="40"/>)"))
        << mStoreBuilder->GetLastError();
    S::ISlider& k = *Slider("k");
    const auto marks = [&] {
        std::vector<DUI::TooltipEntry> entries;
        k.AddTooltipEntries(entries);
        std::map<int, int> kinds;
        for (const DUI::TooltipEntry& e : entries)
            kinds[e.mParamId] = e.mKind;
        return kinds;
    };
    k.mouseMove(SliderMouse(k, {50.0f, 4.0f}));
    ASSERT_EQ(k.GetHoverParamId(), 25);
    std::map<int, int> kinds = marks();
    ASSERT_EQ(kinds.count(25), 1u);
    EXPECT_EQ(kinds[25], 1) << "the amount under the pointer";
    EXPECT_EQ(kinds[static_cast<int>(kSliderLevel)], 0);
    k.mouseMove(SliderMouse(k, {50.0f, 50.0f}));
    kinds = marks();
    EXPECT_EQ(kinds[static_cast<int>(kSliderLevel)], 1) << "the value over the centre";
    EXPECT_EQ(kinds[25], 0);

    S::ISlider& r = *Slider("r");
    EXPECT_FLOAT_EQ(r.GetMappingOf(-1).GetMax(), 1.0f);
    r.SetParamIdForIndex(0, kSliderCutoff, true);
    EXPECT_FLOAT_EQ(r.GetMappingOf(-1).GetMin(), 20.0f);
    EXPECT_FLOAT_EQ(r.GetMappingOf(-1).GetMax(), 20000.0f);
}

// What each feature set adds to its view's schema: "type" and its mixins' entries, counted from
// the sets' schema table (the fader's 28, the feedback's 12, the modulation display's 12 + 12, ...).
// The random faders add no fader entry although their mixins are faders.
const std::map<std::string, std::size_t> kAddedEntries{
    {"", 1},
    {"fader", 29},
    {"double", 4},
    {"modulation", 25},
    {"feedback", 13},
    {"faderfeedback", 41},
    {"ghost", 2},
    {"ghostfader", 32},
    {"magnetic", 1},
    {"doublemagnetic", 4},
    {"magneticfader", 29},
    {"magneticmodulation", 25},
    {"magneticmodfader", 53},
    {"hiddenandvarying", 8},
    {"magnetichiddenandvarying", 8},
    {"mapped_sensitivity", 2},
    {"doubleandmod", 28},
    {"modfader", 53},
    {"doublemodfader", 56},
    {"constrained", 3},
    {"customreset", 2},
    {"customresetfader", 30},
    {"switch", 7},
    {"discretized", 3},
    {"discretizedmappedsensitivity", 4},
    {"highlight", 4},
    {"modulationhighlight", 28},
    {"modulationhighlightdiscretized", 30},
    {"magneticmodulationhighlightdiscretized", 30},
    {"magneticmodulationhighlight", 28},
    {"mouseupnotifier", 1},
    {"magneticswitch", 7},
    {"magneticfaderswitch", 35},
    {"modulationdiscretized", 27},
    {"mousedownparam", 1},
    {"randomfader", 1},
    {"magneticrandomfader", 1},
    {"radomfaderandtooltip", 1},
    {"parametersum", 1},
    {"magneticdiscretized", 3},
    {"magneticfeedback", 13},
    {"magnetichiddenandvaryingfeedback", 20},
    {"constrainedfader", 31},
    {"magneticconstrainedfader", 31},
    {"autofade", 5},
    {"autofold", 32},
    {"magneticghost", 2},
    {"discretizedghost", 4},
    {"constrainedghost", 4},
    {"feedbackghost", 14},
    {"faderfeedbackghost", 42},
};

// The entries each feature declares, by name, from the features' schema table; the features not
// listed (the magnets, the mouse-up and mouse-down notifiers, the sum and both random faders)
// declare none.
const std::vector<std::string> kFaderEntries{
    "fader-image", "fader-image-hover", "fader-image-disabled", "fader-size", "fader-moustache-box-external-size",
    "fader-shape", "fader-hover-size-ratio", "fader-color", "fader-border-color", "fader-hover-border-color",
    "fader-glow", "fader-glow-size", "fader-border-thickness", "fader-hover-border-thickness", "fader-corners-size",
    "jump-to-mouse", "fader-with-text", "enable-hit-test", "fader-padding-width", "fader-padding-height",
    "fader-display-arrows", "fader-display-arrows-hover-only", "fader-arrows-size", "fader-arrows-color",
    "fader-arrow-next-icon", "fader-arrow-prev-icon", "fader-arrows-spacing", "fader-hit-box-expand"};
const std::vector<std::string> kFeedbackEntries{
    "feedback-hide-main-param", "feedback-color", "feedback-reverse", "feedback-display-span",
    "feedback-history-size", "feedback-smooth-window", "feedback-data-type", "feedback-data-offset",
    "feedback-data-size", "feedback-over-modulation", "use-assign-param-as-data", "hide-slider-if-not-assigned"};

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

const std::map<std::string, std::vector<std::string>> kFeatureEntries{
    {"WithFader", kFaderEntries},
    {"WithSecondaryParam", {"show-both-params", "secondary-color", "hide-secondary-tooltip"}},
    {"WithFeedback", kFeedbackEntries},
    {"WithModulationDisplay",
     Joined(kFeedbackEntries,
            {"mod-color", "mod-inactive-color", "mod-no-amount-color", "mod-hover-color", "mod-amount-click",
             "mod-base-click", "mod-reverse", "mod-range-multiplier", "mod-dead-zone", "show-empty-amount",
             "use-dest-index-as-feedback-offset", "mod-assign-always-on"})},
    {"WithGhost", {"ghost-color"}},
    {"WithHideOnDefaultValue", {"hidding-color"}},
    {"WithVaryingColor", {"min-alpha", "max-alpha", "alpha-origin", "positive-color", "neutral-color", "negative-color"}},
    {"WithMappedSensitivity", {"bipolar-sensitivity"}},
    {"WithParamConstrainer", {"constrain-upper-margin", "constrain-lower-margin"}},
    {"WithCustomResetValue", {"custom-reset-value"}},
    {"WithSwitch", {"switch-img", "switch-sensitivity", "switch-on-min", "switch-on-state", "tooltip-on", "tooltip-off"}},
    {"WithDiscretization", {"steps", "apply-discretization-only-on"}},
    {"WithHighlightedRegion", {"highlight-color", "highlight-edit-range", "highlight-display-extremities"}},
    {"WithAutoFade", {"fade-in-time-ms", "idle-time-ms", "fade-out-time-ms", "hide-when-transparent"}},
    {"WithAutoFoldFader",
     Joined(kFaderEntries, {"fader-padding-fold-height", "fader-padding-fold-width", "fold-animation-duration-ms"})},
};

std::set<std::string> EntryNames(const DUI::AttributesMap& map)
{
    std::set<std::string> names;
    map.ForEach([&](std::string_view name, const auto&) { names.emplace(name); });
    return names;
}

class SliderSchemaTableTest : public SliderCompositionCoverageTest, public ::testing::WithParamInterface<const char*>
{
};

// Per view, all 51 sets: the schema is named as the view's, holds every entry of the set without
// features (the view's and "type") and exactly the table's count more, and "type" reads the set's
// word. Together the views cover the 414 compositions.
TEST_P(SliderSchemaTableTest, EachSetAddsExactlyTheTablesEntriesToTheViewsSchema)
{
    const std::string view = GetParam();
    ASSERT_EQ(kAddedEntries.size(), kSetRows.size());
    std::string all;
    for (const auto& [type, mixins] : kSetRows)
        all += Element(view, type, view + "-" + type);
    ASSERT_TRUE(BuildRecorded(all)) << mStoreBuilder->GetLastError();
    const DUI::AttributesMap& plain = Slider(view + "-")->GetAttributesMap();
    const std::set<std::string> plainNames = EntryNames(plain);
    ASSERT_EQ(plainNames.count("type"), 1u);
    for (const auto& [type, mixins] : kSetRows)
    {
        SCOPED_TRACE(type);
        S::ISlider& slider = *Slider(view + "-" + type);
        const DUI::AttributesMap& schema = slider.GetAttributesMap();
        EXPECT_EQ(schema.GetName(), plain.GetName());
        const std::set<std::string> names = EntryNames(schema);
        EXPECT_TRUE(std::includes(names.begin(), names.end(), plainNames.begin(), plainNames.end()));
        EXPECT_EQ(names.size() - plainNames.size() + 1, kAddedEntries.at(type));
        const DUI::AttributeValue word = schema.GetAttributeAccessor("type").getter(slider);
        EXPECT_EQ(static_cast<const std::string&>(word), type);
        const bool fader = std::any_of(mixins.begin(), mixins.end(), [](const std::string& m) {
            return m == "WithFader" || m == "WithAutoFoldFader";
        });
        for (const char* entry : {"fader-size", "fader-color"})
            EXPECT_EQ(names.count(entry), fader ? 1u : 0u) << entry;
        // Entry by entry: "type" and the entries of the set's features, none missing, none more.
        std::set<std::string> expected{"type"};
        for (const std::string& mixin : mixins)
            if (const auto it = kFeatureEntries.find(mixin); it != kFeatureEntries.end())
                expected.insert(it->second.begin(), it->second.end());
        std::set<std::string> added;
        std::set_difference(names.begin(), names.end(), plainNames.begin(), plainNames.end(),
                            std::inserter(added, added.end()));
        added.insert("type");
        EXPECT_EQ(added, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(AllViews, SliderSchemaTableTest,
                         ::testing::Values("slider", "softbar", "softknob", "softimageknob", "slidingknob", "imageslider",
                                           "textslider", "imagetextslider", "curveslopeslider"));

// A mixin that needs a titled parameter (or a magnet zone) refuses an element without it, in every
// view, and only the sets that hold that mixin do; the first such mixin in template order speaks.
TEST_F(SliderCompositionCoverageTest, RequiredTitlesAreAskedExactlyByTheSetsThatNeedThem)
{
    const std::map<std::string, std::string> required{
        {"WithSecondaryParam", "WithSecondaryParam requires a multiple-param with title \"secondary\""},
        {"WithHighlightedRegion", "WithHighlightedRegion: Can't find highlighted-region parameter"},
        {"WithMagnetism", "WithMagnetism: need at least one <zone>"},
        {"WithParamConstrainer", "WithParamConstrainer requires at least a multiple-param with title \"constrain-upper\""},
        {"WithNotifyOnMouseUp", "WithNotifyOnMouseUp requires a multiple-param with title \"secondary\""},
        {"WithMouseDownParam", "WithMouseDownParam requires a multiple-param with title \"mouse-down-param\""},
        {"WithSwitch", "Can't find switch parameter for component s"},
        {"WithParamSum", "WithParamSum misses multiple-param with title \"sum-base\" or \"sum-offset\""},
        {"WithModulationDisplay", "(s) : WithModulationDisplay requires a multiple-param with title \"mod-amount\" "},
    };
    for (const ViewRow& view : kViewRows)
        for (const auto& [type, mixins] : kSetRows)
        {
            SCOPED_TRACE(std::string(view.element) + "-" + type);
            std::string expected;
            for (const std::string& mixin : mixins)
                if (const auto it = required.find(mixin); it != required.end() && expected.empty())
                    expected = it->second;
            const bool built = BuildRecorded(Element(view.element, type, "s", "", false));
            EXPECT_EQ(built, expected.empty()) << mStoreBuilder->GetLastError();
            if (!built)
            {
                EXPECT_NE(mStoreBuilder->GetLastError().find(expected), std::string::npos) << mStoreBuilder->GetLastError();
            }
        }
}

// "type" refers to the set's own word, one string for every view: reading it copies no text, the
// bar's and the knob's schemas of one set are two maps whose "type" is that same string, writing
// it changes nothing, and the views' own schemas hold no "type".
TEST_F(SliderCompositionCoverageTest, TheTypeEntryIsTheSetsOwnWordSharedByEveryView)
{
    const std::vector<std::string> types{"", "fader", "radomfaderandtooltip", "mapped_sensitivity"};
    std::string all;
    for (const char* view : {"softbar", "softknob"})
        for (const std::string& type : types)
            all += Element(view, type, std::string(view) + "-" + type);
    ASSERT_TRUE(BuildRecorded(all)) << mStoreBuilder->GetLastError();
    for (const std::string& type : types)
    {
        SCOPED_TRACE(type);
        S::ISlider& bar = *Slider("softbar-" + type);
        S::ISlider& knob = *Slider("softknob-" + type);
        const DUI::AttributesMap& barSchema = bar.GetAttributesMap();
        const DUI::AttributesMap& knobSchema = knob.GetAttributesMap();
        EXPECT_NE(&barSchema, &knobSchema);
        EXPECT_EQ(barSchema.GetName(), "softbar");
        EXPECT_EQ(knobSchema.GetName(), "softknob");
        const auto& barEntry = barSchema.GetAttributeAccessor("type");
        const DUI::AttributeValue barWord = barEntry.getter(bar);
        const DUI::AttributeValue knobWord = knobSchema.GetAttributeAccessor("type").getter(knob);
        EXPECT_EQ(barWord.GetKind(), DUI::AttributeValue::Kind::StringReference);
        EXPECT_EQ(static_cast<std::string_view>(barWord), type);
        EXPECT_EQ(static_cast<std::string_view>(barWord).data(), bar.GetFeatureTypeName().data());
        EXPECT_EQ(static_cast<std::string_view>(knobWord).data(), bar.GetFeatureTypeName().data());
        EXPECT_EQ(knob.GetFeatureTypeName().data(), bar.GetFeatureTypeName().data());
        barEntry.setter(bar, DUI::AttributeValue(std::string("ghost")));
        EXPECT_EQ(static_cast<std::string_view>(barEntry.getter(bar)), type);
        EXPECT_EQ(bar.GetFeatureTypeName(), type);
    }
    S::ISlider& bar = *Slider("softbar-fader");
    S::ISlider& knob = *Slider("softknob-fader");
    EXPECT_EQ(dynamic_cast<S::SoftBar&>(bar).S::SoftBar::GetAttributesMap().Find("type"), nullptr);
    EXPECT_EQ(dynamic_cast<S::SoftKnob&>(knob).S::SoftKnob::GetAttributesMap().Find("type"), nullptr);
}

// Whichever base its owner holds it by (the component, the binding, the signals, the slots, the
// drawable, the repaint handler), deleting a composition destroys all of it: its parameter
// controllers go and no memory stays behind. Every mixin reaches the one slider it is part of.
TEST_F(SliderCompositionCoverageTest, EveryBaseDestroysTheWholeCompositionAndEveryMixinReachesItsSlider)
{
    ASSERT_TRUE(BuildRecorded("")) << mStoreBuilder->GetLastError();
    namespace G = Norvane::JuceNorvaneLib::Graphics;
    using Deleter = std::function<void(S::ISlider*)>;
    const std::vector<std::pair<std::string, Deleter>> bases{
        {"component", [](S::ISlider* s) { delete static_cast<juce::Component*>(s); }},
        {"binding", [](S::ISlider* s) { delete static_cast<DUI::IViewControlled*>(s); }},
        {"signals", [](S::ISlider* s) { delete static_cast<DUI::Signals*>(s); }},
        {"slots", [](S::ISlider* s) { delete static_cast<DUI::Slots*>(s); }},
        {"drawable", [](S::ISlider* s) { delete static_cast<G::NDrawable*>(s); }},
        {"repaint handler", [](S::ISlider* s) { delete static_cast<G::IDrawable::RepaintHandler*>(s); }},
    };
    using MixinsOf = std::function<std::vector<S::SliderFeature*>(S::ISlider*)>;
    const std::vector<std::pair<std::string, MixinsOf>> types{
        {"magneticmodulationhighlightdiscretized",
         [](S::ISlider* s) {
             return std::vector<S::SliderFeature*>{dynamic_cast<S::WithModulationDisplay*>(s),
                                                    dynamic_cast<S::WithHighlightedRegion*>(s),
                                                    dynamic_cast<S::WithDiscretization*>(s),
                                                    dynamic_cast<S::WithMagnetism*>(s)};
         }},
        {"autofold", [](S::ISlider* s) { return std::vector<S::SliderFeature*>{dynamic_cast<S::WithAutoFoldFader*>(s)}; }},
        {"double", [](S::ISlider* s) { return std::vector<S::SliderFeature*>{dynamic_cast<S::WithSecondaryParam*>(s)}; }},
    };
    std::vector<std::size_t> heap;
    for (int round = 0; round < 4; ++round)
    {
        for (const char* view : {"softbar", "softknob"})
            for (const auto& [type, mixinsOf] : types)
                for (const auto& [base, destroy] : bases)
                {
                    SCOPED_TRACE(std::string(view) + " " + type + " through the " + base);
                    std::string text = Element(view, type, "c");
                    rapidxml::xml_document<> document;
                    document.parse<0>(text.data());
                    std::unique_ptr<S::ISlider> made =
                        S::CreateSlider(document.first_node(), "c", nullptr, mStoreBuilder->GetContext());
                    ASSERT_NE(made, nullptr);
                    S::ISlider* slider = made.release();
                    for (S::SliderFeature* mixin : mixinsOf(slider))
                    {
                        ASSERT_NE(mixin, nullptr);
                        EXPECT_EQ(&mixin->GetSlider(), slider);
                        EXPECT_EQ(&std::as_const(*mixin).GetSlider(), slider);
                    }
                    EXPECT_FALSE(mStore.mLive.empty());
                    destroy(slider);
                    EXPECT_TRUE(mStore.mLive.empty()) << mStore.mLive.size() << " controllers outlived their slider";
                }
        if (round > 0)
            heap.push_back(HeapInUse());
    }
    ASSERT_EQ(heap.size(), 3u);
    EXPECT_LT(heap.back() > heap.front() ? heap.back() - heap.front() : 0, 64u * 1024u);
}

} // namespace
