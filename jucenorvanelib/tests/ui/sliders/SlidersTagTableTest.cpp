/*
 * Builds slider elements from small XML descriptions through the real UI builder and checks which
 * view, feature set and parameter bindings come out, and which descriptions are refused. The tests
 * mostly follow one path: compose markup as a string, hand it to `BuildWithStore`, then fetch
 * sliders by their `title` with `Slider` and question them through `ISlider` and their attribute
 * schema. Titles therefore act as keys and have to be unique within one description. The fixture's
 * store, builder and folder are shared state within a test, so store entries must be in place
 * before the build that binds them. After a failed build, the reason is read from the builder's
 * `GetLastError`.
 */
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/IViewControlled.h"
#include "Widgets/Sliders/views/SoftBar.h"
#include "Widgets/Sliders/views/SoftImageKnob.h"
#include "Widgets/Sliders/views/SoftKnob.h"

#include "SlidersBuildFixture.h"
#include "ui/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

namespace {

using namespace SlidersTest;

// Adds to the fixture the one helper that writes picture files, so that tests can build the image
// views with the same markup code as the others.
class SlidersTagTableTest : public BuildFixture
{
protected:
    // What a view needs besides its parameter: the image knob its centre picture, the strip views
    // their strip.
    std::string ViewAttributes(const std::string& view) const
    {
        // The returned text starts with a space and closes its own quotes, so it can be appended
        // straight after a tag name or after the last attribute. The strip holds 13 frames of 4 by
        // 4 pixels.
        if (view == "imageslider" || view == "imagetextslider")
            return R"( image=")"
                   + mFolder.Write("strip_13.nstr", ImageTest::Strip(std::vector<std::string>(13, ImageTest::Png(4, 4))))
                   + R"(")";
        // Views that need no picture get an empty string, which lets callers append the result for
        // any view without a test of their own.
        if (view != "softimageknob")
            return "";
        return R"( center-image=")" + mFolder.Write("centre.png", ImageTest::Png(8, 8)) + R"(")";
    }
};

// Every slider element built through the real builder, build after build: the element (or the
// "view" of a "slider") chooses the view, "type" the feature set; the type word, the view name and
// the schema's "type" say which composition came out.
TEST_F(SlidersTagTableTest, EveryTagBuildsItsComposition)
{
    // One element with the names expected from it. `view` is compared with both the slider's view
    // type name and the name of its schema.
    struct Case
    {
        const char* element;
        const char* view;
        const char* record;
    };
    // `view` redirects a `slider` element, so `view="softknob"` gives a softknob, while a
    // `softbar` with the same attribute stays a softbar. The word `type="slider"` selects the
    // plain feature set and reads back as an empty type, just like leaving `type` out.
    const std::vector<Case> cases{
        {R"(<slider title="plain" param="Level" w="40" h="40"/>)", "slider", "slider"},
        {R"(<softknob title="knob" param="Level" w="40" h="40"/>)", "softknob", "softknob"},
        {R"(<softbar title="bar" param="Level" w="20" h="80"/>)", "softbar", "softbar"},
        {R"(<slider title="slider as knob" view="softknob" param="Level" w="40" h="40"/>)", "softknob", "softknob"},
        {R"(<softbar title="bar ignores view" view="softknob" param="Level" w="20" h="80"/>)", "softbar", "softbar"},
        {R"(<softknob title="type slider is plain" type="slider" param="Level" w="40" h="40"/>)", "softknob",
         "slider_softknob"},
        {R"(<softknob title="styled" predefined-style="knobs" param="Level" x="0" y="0" w="40" h="40"/>)", "softknob", "softknob"},
    };
    // All elements go into a single description, so a new case needs a title that no other case
    // uses, or the lookup below becomes ambiguous.
    std::string all;
    for (const Case& c : cases)
        all += c.element;
    // The style's title has to match the `predefined-style="knobs"` of the last case. Its `type`
    // is empty, so the styled knob is still expected to report no feature set.
    const std::string styles = R"(<predefined-styles><predefined-style title="knobs" type=""/></predefined-styles>)";
    // Three builds with the same input must give the same result, which would expose state that
    // one build leaves behind for the next.
    for (int build = 0; build < 3; ++build)
    {
        ASSERT_TRUE(BuildWithStore(all, styles)) << mStoreBuilder->GetLastError();
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.element);
            // Takes the title out of the markup: 7 is the length of `title="`, and the next line
            // cuts at the closing quote. For the second case the remainder starts with `knob"
            // param=`, which becomes `knob`. Each case must have a title, because a failed `find`
            // would not stop this expression but start it at a wrong position.
            const std::string title = std::string(c.element).substr(std::string(c.element).find("title=\"") + 7);
            S::ISlider* slider = Slider(title.substr(0, title.find('"')));
            ASSERT_NE(slider, nullptr);
            EXPECT_EQ(slider->GetViewTypeName(), c.view);
            EXPECT_EQ(slider->GetFeatureTypeName(), "");
            EXPECT_EQ(slider->GetAttributesMap().GetName(), c.view);
            // The schema's getter is handed the slider instance and its result is converted to
            // text, so this reads the type by the attribute route and not through
            // `GetFeatureTypeName`.
            const auto* type = slider->GetAttributesMap().Find("type");
            ASSERT_NE(type, nullptr);
            EXPECT_EQ(static_cast<std::string>(type->getter(*slider)), "");
        }
    }
    // The names checked above are only strings; the casts confirm the C++ classes behind them, on
    // the sliders of the last build.
    EXPECT_NE(dynamic_cast<S::SoftKnob*>(Slider("knob")), nullptr);
    EXPECT_NE(dynamic_cast<S::SoftBar*>(Slider("bar")), nullptr);
    EXPECT_NE(dynamic_cast<S::SoftKnob*>(Slider("slider as knob")), nullptr);
    // The loop has already asserted that `plain` exists, so null here means another class and not
    // a failed lookup.
    EXPECT_EQ(dynamic_cast<S::SoftKnob*>(Slider("plain")), nullptr);
    // The sliders show their parameter once built.
    EXPECT_FLOAT_EQ(Slider("knob")->GetSliderValue(-1), 0.25f);
}

// The views the tag table does not list reach the slider creator through the builder's slider
// hook, by their own element name or as the "view" of a "slider".
TEST_F(SlidersTagTableTest, TheImageKnobIsBuiltByItsNameAndAsASliderView)
{
    // Both elements below reuse this one string and so refer to the same picture. Its leading
    // space separates it from `h="40"`, and the elements are left open until it has been appended.
    const std::string image = ViewAttributes("softimageknob");
    ASSERT_TRUE(BuildWithStore(R"(<softimageknob title="own" param="Level" w="40" h="40")" + image
                               + R"(/><slider title="viewed" view="softimageknob" type="discretized" param="Level" w="40" h="40")"
                               + image + "/>"))
        << mStoreBuilder->GetLastError();
    for (const char* name : {"own", "viewed"})
    {
        SCOPED_TRACE(name);
        // Casting a null pointer gives null, so the next assertion covers both a missing slider
        // and one of the wrong class.
        auto* knob = dynamic_cast<S::SoftImageKnob*>(Slider(name));
        ASSERT_NE(knob, nullptr);
        EXPECT_EQ(knob->GetAttributesMap().GetName(), "softimageknob");
        EXPECT_NE(knob->GetAttributesMap().Find("bg-image-color"), nullptr);
        EXPECT_NE(knob->GetAttributesMap().Find("ring-thickness"), nullptr) << "the knob's own schema is chained";
    }
    EXPECT_EQ(Slider("viewed")->GetFeatureTypeName(), "discretized");
}

// Every element here must fail to build and leave a message that names the cause.
TEST_F(SlidersTagTableTest, UnknownViewsAndTypeWordsAreRefused)
{
    // `error` is matched as a part of the builder's message, so text around it may change without
    // breaking a case.
    struct Case
    {
        const char* element;
        const char* error;
    };
    // Words are compared with their case: `Fader` is refused although `fader` is a valid set. An
    // unknown view without a type reports the view, but with `type="magnetic"` it reports the
    // pair. The numeric cases sit on the limits: 1 is just outside [0;1[, and an equal minimum and
    // maximum of 0.5 break the strict order.
    const std::vector<Case> cases{
        {R"(<softknob title="k" type="Fader" param="Level"/>)", "ISlider: slider unknown. view:'softknob', type='Fader'"},
        {R"(<softknob title="k" type="fade" param="Level"/>)", "ISlider: slider unknown. view:'softknob', type='fade'"},
        // The set's own spellings only: the word spelt right, or with a hyphen, is no set.
        {R"(<softknob title="k" type="randomfaderandtooltip" param="Level"/>)",
         "ISlider: slider unknown. view:'softknob', type='randomfaderandtooltip'"},
        {R"(<softbar title="k" type="mapped-sensitivity" param="Level"/>)",
         "ISlider: slider unknown. view:'softbar', type='mapped-sensitivity'"},
        {R"(<softbar title="k" type="mappedsensitivity" param="Level"/>)",
         "ISlider: slider unknown. view:'softbar', type='mappedsensitivity'"},
        {R"(<slider title="k" view="softdial" param="Level"/>)", "ISlider: view unknown:'softdial'"},
        {R"(<slider title="k" view="SoftKnob" type="magnetic" param="Level"/>)",
         "ISlider: slider unknown. view:'SoftKnob', type='magnetic'"},
        {R"(<softknob title="k" bipolar="1" reverse-ring-drawing="1" param="Level"/>)",
         "softknob: bipolar and reverse-ring-drawing can't be used at the same time."},
        {R"(<softknob title="k" background-value-span-min="1" param="Level"/>)",
         "softknob: value of background-value-span-min should be in [0;1["},
        {R"(<softknob title="k" background-value-span-min="0.5" background-value-span-max="0.5" param="Level"/>)",
         "softknob: value of background-value-span-min should be strictly less than value of background-value-span-max"},
        {R"(<softbar title="k" drag-release-pos="centre" param="Level"/>)", "softbar: unknown drag-release-pos : 'centre'"},
        {R"(<softbar title="k" snap-to-precision="some" param="Level"/>)", "Unknown value for snap-to-precision: some"},
        {R"(<softbar title="k" mapping-min="0" param="Level"/>)", "Attribute (mapping-max) required not defined"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.element);
        // A plain expectation rather than an assertion, so one element that builds by mistake does
        // not hide the results of the remaining cases.
        EXPECT_FALSE(BuildWithStore(c.element));
        EXPECT_NE(mStoreBuilder->GetLastError().find(c.error), std::string::npos) << mStoreBuilder->GetLastError();
    }
}

// The main parameter is the first binding: a "param" that the parameter nodes list first is bound
// once, one they list later is put in front and bound twice, the nodes alone keep their order, and
// an element that names no parameter holds one entry without one.
TEST_F(SlidersTagTableTest, TheMainParameterIsTheFirstBinding)
{
    const std::string nodes = R"(<multiple_params param="Level"/><multiple_params param="Amount"/>)";
    // `ids` lists the expected bindings in order, duplicates included, and must never be empty
    // because its first entry is read as the main parameter.
    struct Case
    {
        std::string attributes;
        std::string children;
        std::vector<std::uint32_t> ids;
    };
    // In the second case the nodes give Level, Amount. Amount is not first, so it is put in front
    // and the result is Amount, Level, Amount.
    const std::vector<Case> cases{
        {R"(param="Level")", nodes, {kSliderLevel, kSliderAmount}},
        {R"(param="Amount")", nodes, {kSliderAmount, kSliderLevel, kSliderAmount}},
        {"", nodes, {kSliderLevel, kSliderAmount}},
        {R"(param="Amount")", "", {kSliderAmount}},
        {"", "", {DUI::IViewControlled::kNoParam}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes + c.children);
        // The opening text ends with a space so that the case's attributes can follow directly;
        // with none, the tag simply closes.
        ASSERT_TRUE(BuildWithStore(R"(<slider title="s" type="discretized" w="40" h="40" )" + c.attributes + ">"
                                   + c.children + "</slider>"))
            << mStoreBuilder->GetLastError();
        S::ISlider& slider = *Slider("s");
        // A vector keeps both order and repeats, which a set would lose, and these are exactly
        // what the test is about.
        std::vector<std::uint32_t> bound;
        for (std::size_t i = 0; i < slider.GetNumEntries(); ++i)
            bound.push_back(slider.GetParamIdFromIdx(static_cast<int>(i)));
        EXPECT_EQ(bound, c.ids);
        // An element without a parameter has no value to compare. For the others the store's
        // starting values tell the two apart: 0.25 for Level and 0.5 for Amount.
        if (c.ids.front() != DUI::IViewControlled::kNoParam)
        {
            EXPECT_FLOAT_EQ(slider.GetSliderValue(-1), c.ids.front() == kSliderLevel ? 0.25f : 0.5f)
                << "the first refresh shows the main parameter";
        }
    }
}

TEST_F(SlidersTagTableTest, TheBuildRecordsTheSliderKindsItUses)
{
    // The builder is made by hand here because recording has to be switched on in its context
    // before `BuildUI` runs.
    mStoreBuilder = std::make_unique<UiTest::ParamStoreBuilder>(mStore, mRoot.get());
    // Held by reference, so the flag reaches the builder's own context and the names recorded by
    // the build can be read back from it.
    auto& shared = mStoreBuilder->GetContext();
    shared.mRecordUsedComponents = true;
    const std::string path = mFolder.Write(
        "Test_gui.xml", Description(R"(<softknob title="a" param="Level"/><softknob title="b" type="slider" param="Level"/>)"));
    ASSERT_TRUE(mStoreBuilder->BuildUI(path, "", "", false, nullptr)) << mStoreBuilder->GetLastError();
    // Knob `a` is recorded as `softknob` and knob `b`, with `type="slider"`, as `slider_softknob`,
    // although both report an empty feature type once built.
    EXPECT_EQ(shared.mUsedComponents.count("ISlider"), 1u);
    EXPECT_EQ(shared.mUsedComponents.count("softknob"), 1u);
    EXPECT_EQ(shared.mUsedComponents.count("slider_softknob"), 1u);
}

// Every view built so far accepts every feature set built so far: the type word, the view name and
// the schema's read-only "type" say which composition it is, one class per pair.
TEST_F(SlidersTagTableTest, EveryViewTakesEveryFeatureSet)
{
    // The 9 views here and the 51 type words below give 459 elements. A word added to either list
    // is tried against the whole of the other.
    const std::vector<std::string> views{"slider",     "softknob",         "softbar",     "softimageknob",  "slidingknob",
                                         "textslider", "curveslopeslider", "imageslider", "imagetextslider"};
    const std::vector<std::string> types{"",           "magnetic",           "discretized",
                                         "customreset", "magneticdiscretized", "mapped_sensitivity",
                                         "discretizedmappedsensitivity", "double", "doublemagnetic",
                                         "hiddenandvarying", "magnetichiddenandvarying", "ghost", "highlight", "autofade",
                                         "constrained", "mouseupnotifier", "mousedownparam", "parametersum",
                                         "switch", "magneticswitch", "fader", "ghostfader", "magneticfader",
                                         "customresetfader", "constrainedfader", "magneticconstrainedfader",
                                         "magneticfaderswitch", "autofold", "feedback", "faderfeedback",
                                         "magneticfeedback", "magnetichiddenandvaryingfeedback", "randomfader",
                                         "magneticrandomfader", "radomfaderandtooltip", "modulation",
                                         "magneticmodulation", "magneticmodfader", "doubleandmod", "modfader",
                                         "doublemodfader", "modulationhighlight", "modulationhighlightdiscretized",
                                         "magneticmodulationhighlightdiscretized", "magneticmodulationhighlight",
                                         "modulationdiscretized", "magneticghost", "discretizedghost",
                                         "constrainedghost", "feedbackghost", "faderfeedbackghost"};
    // The tip region the "highlight" set keeps: eight bytes of data, no region yet.
    mStore.mParams[20] = UiTest::NamedParam("Region", 0.0f, 0.0f);
    // Set after the assignment above, which replaces the whole entry and would discard data stored
    // earlier. The declared size and the length of `mData` are both 8 and should change together.
    mStore.mParams[20].mDataSize = 8;
    mStore.mParams[20].mData.assign(8, 0);
    // The bounds, flags and sum terms of the linked-parameter sets.
    mStore.mParams[21] = UiTest::NamedParam("Bound", 1.0f, 1.0f);
    mStore.mParams[22] = UiTest::NamedParam("Flag", 0.0f, 0.0f);
    mStore.mParams[23] = UiTest::NamedParam("Base", 0.0f, 0.0f);
    mStore.mParams[24] = UiTest::NamedParam("Offset", 0.5f, 0.5f);
    std::string all;
    // One template serves every pair by carrying the attributes and titled nodes of all the sets
    // at once. For softbar and fader it opens `<softbar`, titles the element `softbar-fader` and
    // closes with `</softbar>`. The empty type gives titles that end in a hyphen, such as
    // `softbar-`.
    for (const std::string& view : views)
        for (const std::string& type : types)
            all += "<" + view + ViewAttributes(view) + " title=\"" + view + "-" + type + "\" type=\"" + type
                   + R"(" param="Amount" fader-size="8" x="0" y="0" w="40" h="40"><zone val-from="0" val-to="1" size="1"/>)"
                   + R"(<multiple_params param="Amount" title="main"/><multiple_params param="Level" title="secondary"/>)"
                   + R"(<multiple_params param="Region" title="highlighted-region"/>)"
                   + R"(<multiple_params param="Bound" title="constrain-upper"/><multiple_params param="Flag" title="mouse-down-param"/>)"
                   + R"(<multiple_params param="Flag" title="Switch"/><multiple_params param="Offset" title="feedback"/>)"
                   + R"(<multiple_params param="Base" title="sum-base"/><multiple_params param="Offset" title="sum-offset"/>)"
                   + R"(<multiple_params param="Level" title="mod-amount"/></)" + view + ">";
    ASSERT_TRUE(BuildWithStore(all)) << mStoreBuilder->GetLastError();
    // Collects the dynamic class of each slider; two pairs that came out as the same class would
    // collapse into one entry.
    std::set<std::type_index> classes;
    for (const std::string& view : views)
        for (const std::string& type : types)
        {
            SCOPED_TRACE(view + "-" + type);
            S::ISlider* slider = Slider(view + "-" + type);
            ASSERT_NE(slider, nullptr);
            EXPECT_EQ(slider->GetViewTypeName(), view);
            EXPECT_EQ(slider->GetFeatureTypeName(), type);
            const auto& schema = slider->GetAttributesMap();
            EXPECT_EQ(schema.GetName(), view);
            EXPECT_EQ(static_cast<std::string>(schema.GetAttributeAccessor("type").getter(*slider)), type);
            classes.insert(std::type_index(typeid(*slider)));
        }
    // 9 times 51 makes 459 distinct classes, so a pair that falls back to another pair's class is
    // caught even if its names read correctly.
    EXPECT_EQ(classes.size(), views.size() * types.size());
    // The features' own schema entries come with their compositions only.
    EXPECT_NE(Slider("softbar-discretized")->GetAttributesMap().Find("steps"), nullptr);
    EXPECT_EQ(Slider("softbar-")->GetAttributesMap().Find("steps"), nullptr);
    EXPECT_NE(Slider("textslider-doubleandmod")->GetAttributesMap().Find("mod-dead-zone"), nullptr);
    // What the modulation display adds to a schema: the feedback display's entries and its own.
    const auto added = [&](const std::string& type) {
        // Counts the schema entries of a type on the `slider` view and subtracts those of the same
        // view without a feature set, leaving what the set itself contributes.
        std::size_t n = 0;
        Slider("slider-" + type)->GetAttributesMap().ForEach([&](std::string_view, const auto&) { ++n; });
        std::size_t plain = 0;
        Slider("slider-")->GetAttributesMap().ForEach([&](std::string_view, const auto&) { ++plain; });
        // The subtraction is unsigned: a schema with fewer entries than the plain one would wrap
        // to a huge number and fail the comparisons below.
        return n - plain;
    };
    EXPECT_EQ(added("feedback"), 12u);
    EXPECT_EQ(added("modulation"), 24u);
    // A combined set must add exactly the sum of its parts, so no entry is lost or counted twice
    // when the fader, double and modulation entries are chained together.
    EXPECT_EQ(added("doublemodfader"), 24u + added("fader") + added("double"));
    // The dependence goes one way: modulation includes the feedback entries, but feedback alone
    // must not bring in modulation's.
    EXPECT_EQ(Slider("textslider-feedback")->GetAttributesMap().Find("mod-dead-zone"), nullptr);
}

} // namespace
