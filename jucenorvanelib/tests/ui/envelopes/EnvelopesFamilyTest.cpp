// The envelope editors as a family: every tag builds its own class through the real builder, and
// the gallery shows every editor and handle in each of its states.

#include "Widgets/DraggablePoint.h"
#include "Widgets/Envelopes/ADSREnvelope.h"
#include "Widgets/Envelopes/BasicMultiPointEnvelopEditor.h"
#include "Widgets/Envelopes/BendableSegment.h"
#include "Widgets/Envelopes/EnvelopeEditor.h"
#include "Widgets/Envelopes/EnvelopeMixer.h"
#include "Widgets/Envelopes/LoopableMultipointEnvelopEditor.h"
#include "Widgets/Envelopes/MsegRegenDrawingFeature.h"
#include "Widgets/Envelopes/ParamDataFunctionEditor.h"
#include "ui/envelopes/EnvelopesTestSupport.h"
#include "ui/GalleryPageSupport.h"
#include "Widgets/Envelopes/RandomnessMarker.h"

#include "ui/ImageTestSupport.h"
#include "ui/UiTestHarness.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace EnvelopesFamily {

using namespace Norvane::JuceNorvaneLib::Widgets;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;

// Binds by position: the first name serves the tag's first role, and so on. A name of -1 leaves
// that place unbound without shifting the others.
std::string Params(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += R"(<multiple_params param=")" + name + R"("/>)";
    return text;
}

// The parameters carry the same names as the roles, so this list serves both to fill the store and
// to write the tag's content in the order the editor expects.
const std::vector<std::string> kEditorRoles = {"L0", "T1", "L1", "T2", "L2", "T3", "L3", "T4", "L4", "T4b", "Mode"};
// The ADSR roles, each titled on the parameter "A_<role>".
const std::vector<std::string> kAdsrRoles = {"attack", "decay", "sustain", "release", "delay", "peak",
                                             "amplitudeStart", "att_curve", "rel_curve", "feedback_current_phase",
                                             "feedback_phase_position"};
// Here the title carries the role and the parameter has its own prefixed name: the role attack
// becomes title="attack" with param="A_attack".
std::string AdsrParams()
{
    std::string text;
    for (const std::string& role : kAdsrRoles)
        text += R"(<multiple_params title=")" + role + R"(" param="A_)" + role + R"("/>)";
    return text;
}

// A function editor's shape, its loop markers and its play position, each titled on "F_<role>".
const std::vector<std::string> kFunctionRoles = {"function-data", "sustain-point", "loopstart-point",
                                                 "feedback-phase", "feedback-next-segment-index"};
// Same scheme as AdsrParams() with the prefix F_. Both function editors in the gallery bind to
// these five parameters.
std::string FunctionParams()
{
    std::string text;
    for (const std::string& role : kFunctionRoles)
        text += R"(<multiple_params title=")" + role + R"(" param="F_)" + role + R"("/>)";
    return text;
}

// Ids 31 to 40 in this fixture's store, two per point with X before Y.
const std::vector<std::string> kMixerRoles = {"X0", "Y0", "X1", "Y1", "X2", "Y2", "X3", "Y3", "X4", "Y4"};
// Three points and two curves of a multi-segment envelope, then its count.
const std::vector<std::string> kMsegParams = {"M_T0", "M_L0", "M_T1", "M_L1", "M_T2", "M_L2",
                                              "M_C0", "M_C1", "EnvelopLastActivePointIndex"};

// A strip of handles as an editor would place them; its drags go nowhere.
class HandleStrip : public SmartComponent, public DraggablePoint::Owner, public BendableSegment::Owner
{
public:
    // Stands in for an editor so that handles can be shown without one. The drag and bend
    // callbacks do nothing, so events sent to a handle change nothing in the strip.
    HandleStrip() : SmartComponent("Handles") {}
    void OnPointDragged(DraggablePoint&, int, juce::Point<int>, const juce::MouseEvent&) override {}
    // Gives index 0 a different level from the rest, so a segment between two levels is not flat.
    int GetSegmentLevelY(int index) override { return index == 0 ? 40 : 0; }
    void SetSegmentBend(int, float) override {}
    void UpdateSegmentPosition(int) override {}
    float GetMaxTension() override { return 10.0f; }
    void OnSegmentDragged(BendableSegment&, int, juce::Point<int>, const juce::MouseEvent&) override {}

    // Owns the handles, which are also child components of the strip. As a member of the derived
    // class it is destroyed before the component base, so the handles go while their parent
    // component still exists.
    std::vector<std::unique_ptr<juce::Component>> mHandles;
};

// Fills one store with separate id ranges for the editors and writes the mixer images, so a test
// can build them together in one description.
class EnvelopesFamilyTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    EnvelopesFamilyTest()
    {
        // Values are matched to kEditorRoles by position: L0 is 0, T1 is 0.2, L1 is 1, up to Mode
        // at 0. A role inserted in the list needs a value at the same place here.
        const std::vector<float> editor = {0.0f, 0.2f, 1.0f, 0.3f, 0.7f, 0.4f, 0.5f, 0.6f, 0.0f, 0.1f, 0.0f};
        for (std::size_t i = 0; i < kEditorRoles.size(); ++i)
            AddParam(static_cast<std::uint32_t>(11 + i), kEditorRoles[i], editor[i]);
        const std::vector<float> mixer = {0.0f, 0.0f, 0.3f, 0.1f, 0.6f, 0.4f, 0.8f, 0.9f, 0.2f, 0.7f};
        for (std::size_t i = 0; i < kMixerRoles.size(); ++i)
            AddParam(static_cast<std::uint32_t>(31 + i), kMixerRoles[i], mixer[i]);
        const std::vector<float> mseg = {0.0f, 0.2f, 0.35f, 1.0f, 1.0f, 0.0f, 0.85f, 0.3f, 1.0f};
        // The last entry, the point count, is the one given named steps, 1 to 3. This matches
        // max-points="3" in the tags; the others get an empty list.
        for (std::size_t i = 0; i < kMsegParams.size(); ++i)
            AddParam(static_cast<std::uint32_t>(51 + i), kMsegParams[i], mseg[i],
                     i + 1 == kMsegParams.size() ? std::vector<std::string>{"1", "2", "3"} : std::vector<std::string>{});
        const std::vector<float> adsr = {0.4f, 0.5f, 0.55f, 0.6f, 0.2f, 0.95f, 0.1f, 0.3f, 0.8f, 1.0f, 0.5f};
        // The phase parameter alone receives step names, six of them. Its id is 71 + 9, or 80, and
        // the loop picks it out by name so that reordering the roles does not move the steps.
        for (std::size_t i = 0; i < kAdsrRoles.size(); ++i)
            AddParam(static_cast<std::uint32_t>(71 + i), "A_" + kAdsrRoles[i], adsr[i],
                     kAdsrRoles[i] == "feedback_current_phase" ? std::vector<std::string>{"0", "1", "2", "3", "4", "5"}
                                                               : std::vector<std::string>{});
        // Ids 78 and 79 are 71 + 7 and 71 + 8, att_curve and rel_curve. Their range is symmetric
        // about 0, so a curve can bend either way. The ids follow from the order of kAdsrRoles and
        // must change with it.
        mStore.mParams[78].mMin = -5.0f;
        mStore.mParams[78].mMax = 5.0f;
        mStore.mParams[79].mMin = -5.0f;
        mStore.mParams[79].mMax = 5.0f;
        std::vector<std::string> steps;
        // Step names 0 to 31, shared by the three function parameters that hold a point or segment
        // index.
        for (int i = 0; i < 32; ++i)
            steps.push_back(std::to_string(i));
        AddParam(91, "F_function-data", 0.0f);
        // This parameter carries its content as a block of bytes, not as a number. The declared
        // size must agree with the size passed to ToBytes() below.
        mStore.mParams[91].mDataSize = FunctionDataBlock::kSize;
        // Three numbers per point, laid end to end. The first of each group rises from point to
        // point: 0, 0.25, 0.55, 0.8.
        const std::vector<float> shape = {0.0f, 0.2f, 0.8f, 0.25f, 0.9f, 0.3f, 0.55f, 0.3f, 0.5f, 0.8f, 0.1f, 0.5f};
        FunctionDataBlock block;
        block.mCount = 4;
        // Record i takes entries 3i to 3i + 2, so record 1 is {0.25, 0.9, 0.3}. The bound of 4 has
        // to match mCount and the twelve numbers in shape.
        for (std::size_t i = 0; i < 4; ++i)
            block.mRecords[i] = {shape[3 * i], shape[3 * i + 1], shape[3 * i + 2]};
        mStore.mParams[91].mData = block.ToBytes(FunctionDataBlock::kSize);
        // Indices are written as fractions of 32 steps: the sustain point is 2 and the loop start
        // 1, so the loop covers a real stretch of the shape.
        AddParam(92, "F_sustain-point", 2.0f / 32.0f, steps);
        AddParam(93, "F_loopstart-point", 1.0f / 32.0f, steps);
        AddParam(94, "F_feedback-phase", 0.4f);
        // 2.5 / 32 sits in the middle of step 2, clear of the boundaries with its neighbours.
        AddParam(95, "F_feedback-next-segment-index", 2.5f / 32.0f, steps);
        // The loop parameters complete kMsegParams for the loopable tag. They are kept out of that
        // list because the plain multi-segment tags do not take them.
        AddParam(61, "M_Loop Start", 0.0f, {"0", "1", "2"});
        AddParam(62, "M_Sustain Point", 0.5f, {"0", "1", "2"});
        AddParam(63, "M_Display Sust Point", 1.0f);
        // The images are plain opaque colours, different for Off and On, so a single pixel of the
        // gallery tells which one was drawn. They are written here so that they exist before a
        // test builds a mixer.
        for (int k = 0; k < EnvelopeMixer::kPoints; ++k)
        {
            mFolder.Write("mix" + std::to_string(k) + "Off.png", ImageTest::Png(12, 12, juce::Colour(0xffffd54f)));
            mFolder.Write("mix" + std::to_string(k) + "On.png", ImageTest::Png(12, 12, juce::Colour(0xff80cbc4)));
        }
    }
};

// Builds one widget per tag in a single description and compares the exact class of what comes
// back.
TEST_F(EnvelopesFamilyTest, EveryTagBuildsItsOwnClass)
{
    // The keys drive both loops below, and content.at() throws for a tag it does not know, so a
    // new tag needs an entry in both maps.
    const std::map<std::string, std::type_index> classes = {
        {"adsrenvelope", typeid(ADSREnvelope)},
        {"envelopeeditor", typeid(EnvelopeEditor)},
        {"envelopemixer", typeid(EnvelopeMixer)},
        {"multisegment", typeid(BasicMultiPointEnvelopEditor)},
        {"loopablemultisegment", typeid(LoopableMultipointEnvelopEditor)},
        {"regen-drawing_multisegment", typeid(MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>)},
        {"regen-drawing_loopablemultisegment", typeid(MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>)},
        {"paramdata-functioneditor", typeid(ParamDataFunctionEditor)},
    };
    // For each tag, the extra attributes and the parameters bound by position. The attribute text
    // starts with a space because it is appended straight after h="200". The two empty lists
    // belong to the tags whose parameters are bound by title.
    const std::map<std::string, std::pair<std::string, std::vector<std::string>>> content = {
        {"adsrenvelope", {"", {}}},
        {"envelopeeditor", {"", kEditorRoles}},
        {"envelopemixer", {"", kMixerRoles}},
        {"multisegment", {R"( segment-color="ff4fc3f7" max-points="3")", kMsegParams}},
        {"loopablemultisegment", {R"( segment-color="ff4fc3f7" max-points="3")", kMsegParams}},
        {"regen-drawing_multisegment", {R"( segment-color="ff4fc3f7" max-points="3")", kMsegParams}},
        {"regen-drawing_loopablemultisegment", {R"( segment-color="ff4fc3f7" max-points="3")", kMsegParams}},
        {"paramdata-functioneditor", {"", {}}},
    };
    // The widgets share the same bounds, which does no harm since nothing is drawn here. Their
    // titles, t_ plus the tag, are what keeps them apart for the lookup.
    std::string description;
    for (const auto& [tag, type] : classes)
        description += "<" + tag + R"( title="t_)" + tag + R"(" x="0" y="0" w="200" h="200")"
                       + content.at(tag).first + ">"
                       + (tag == "adsrenvelope"               ? AdsrParams()
                          : tag == "paramdata-functioneditor" ? FunctionParams()
                                                              : Params(content.at(tag).second)) + "</" + tag + ">";
    ASSERT_TRUE(Build(description)) << LastError();
    for (const auto& [tag, type] : classes)
    {
        SmartComponent* built = Find("t_" + tag);
        ASSERT_NE(built, nullptr) << tag;
        // typeid on the dereferenced pointer gives the class the object was created as. A derived
        // class would not pass for its base, nor the reverse, which a dynamic_cast could not tell.
        EXPECT_EQ(std::type_index(typeid(*built)), type) << tag;
    }
}

// Builds the editors in one container, brings them into their states by mouse events and setters,
// adds loose handles, and takes one picture. Pixels are then checked at places computed from the
// widgets themselves.
TEST_F(EnvelopesFamilyTest, TheGalleryShowsEveryEditorAndHandleInEachState)
{
    // The eleven places of kEditorRoles are kept and five are unbound: L0, L1, L4, T4b and Mode.
    // This shows the editor with just the four times and the levels L2 and L3.
    const std::string tarselRoles = Params({"-1", "T1", "-1", "T2", "L2", "T3", "L3", "T4", "-1", "-1", "-1"});
    // The positions written in this description are repeated as offsets in the pixel checks below,
    // for Fn, Adsr and MixHeld, and the background colour is used to find a handle's edge. Moving
    // a widget here means changing its check too.
    ASSERT_TRUE(Build(R"(<smartcomponent title="Back" x="0" y="0" w="800" h="580" bg-color="ff181818">)"
                      R"(<envelopeeditor title="Env" x="10" y="10" w="330" h="100" line-color="ff4fc3f7">)"
                      + Params(kEditorRoles)
                      + R"(</envelopeeditor><envelopeeditor title="EnvHeld" x="360" y="10" w="330" h="100" )"
                        R"(line-color="ffe0584f">)"
                      + tarselRoles
                      + R"(</envelopeeditor>)"
                        R"(<envelopemixer title="Mix" x="10" y="120" w="200" h="200" line-color="ff4fc3f7" )"
                        R"(hl-line-color="ffff7043" img-path="mix">)"
                      + Params(kMixerRoles)
                      + R"(</envelopemixer><envelopemixer title="MixHeld" x="230" y="120" w="200" h="200" )"
                        R"(line-color="ff9575cd" hl-line-color="ffff7043" img-path="mix">)"
                      + Params(kMixerRoles)
                      + R"(</envelopemixer><multisegment title="Mseg" x="450" y="120" w="240" h="90" )"
                        R"(segment-color="ff81c784" max-points="3" widgets-scale="0.3">)"
                      + Params(kMsegParams)
                      + R"(</multisegment><multisegment title="MsegShown" x="450" y="225" w="240" h="90" )"
                        R"(segment-color="ff81c784" display-color="ffb0bec5" max-points="3" widgets-scale="0.3" )"
                        R"(index="2" draw-glow="0">)"
                      + Params(kMsegParams)
                      + R"(</multisegment><loopablemultisegment title="Loop" x="10" y="470" w="330" h="100" )"
                        R"(segment-color="ffffb74d" max-points="3" widgets-scale="0.3" pin-size="0.12" )"
                        R"(loop-color="33ff7043" pin-color="ffff7043">)"
                      + Params(kMsegParams) + Params({"M_Loop Start", "M_Sustain Point", "M_Display Sust Point"})
                      + R"(</loopablemultisegment><regen-drawing_multisegment title="Regen" x="360" y="470" )"
                        R"(w="330" h="100" segment-color="ffba68c8" max-points="3" widgets-scale="0.3" )"
                        R"(cursor-color="ffffffff">)"
                      + Params(kMsegParams)
                      + R"(</regen-drawing_multisegment>)"
                        // The edited ADSR with a delay, a start level, a sustain line, bent attack
                        // and release, a grid and the release feedback disc; then one highlighted
                        // (status 2) and one dimmed (status 1) with a gradient fill.
                        R"(<adsrenvelope title="Adsr" x="700" y="10" w="90" h="150" fg-color="ff4fc3f7" )"
                        R"(point-size="12" sustain-style="line" sustain-size="0.5" grid-color="40ffffff" )"
                        R"(horizontal-grid="16" vertical-grid="4" feedback-point-size="10" pt-color="ffffffff">)"
                      + AdsrParams()
                      + R"(</adsrenvelope><adsrenvelope title="AdsrHl" x="700" y="180" w="90" h="130" )"
                        R"(fg-color="ff81c784" hl-color="ffff7043" point-size="12" index="2">)"
                      + AdsrParams()
                      + R"(</adsrenvelope><adsrenvelope title="AdsrDim" x="700" y="330" w="90" h="130" )"
                        R"(fg-color="ffba68c8" point-size="12" pretty-alpha="1" pretty-alpha-amount="0.6" index="3">)"
                      + AdsrParams()
                      + R"(</adsrenvelope>)"
                        // Under the handle strip's empty corner: a periodic function with bent segments,
                        // its play dot and a selected point; then the loopable envelope with its pins,
                        // the loop band and marker colours.
                        R"(<paramdata-functioneditor title="Fn" x="10" y="392" w="200" h="66" point-size="10" )"
                        R"(segment-handle-size="8" curve-color="ff4fc3f7" grid-color="40ffffff" feedback-type="point" )"
                        R"(feedback-point-size="10" selected-fill-point-color="ffff7043">)"
                      + FunctionParams()
                      + R"(</paramdata-functioneditor><paramdata-functioneditor title="FnLoop" x="220" y="392" )"
                        R"(w="200" h="66" point-size="10" segment-handle-size="8" curve-color="ffffb74d" )"
                        R"(edge-continuity="0" grid-color="40ffffff" loop-color="33ff7043" pin-color="ffff7043" )"
                        R"(pin-size="0.15">)"
                      + FunctionParams() + R"(</paramdata-functioneditor></smartcomponent>)"))
        << LastError();
    // The press is left open so that the picture shows a held point. The position is kept because
    // the release after the picture uses it again.
    auto& held = *Find<EnvelopeEditor>("EnvHeld");
    const juce::Point<float> p2 = held.ToPixel(held.GetPoint(2)).toFloat();
    held.mouseDown(ListsMetersTest::MouseOn(held, p2.x, p2.y));
    auto& mixHeld = *Find<EnvelopeMixer>("MixHeld");
    const juce::Point<float> m3 = mixHeld.ToPixel(mixHeld.GetPoint(3)).toFloat();
    mixHeld.mouseDown(ListsMetersTest::MouseOn(mixHeld, m3.x, m3.y));
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo slot;
    // A highlight set by signal slot on the mixer that is also being dragged, so the picture shows
    // both states in one widget.
    ASSERT_TRUE(mixHeld.GetSlot("segment-3-hl", slot));
    boost::any_cast<std::function<void()>>(slot.mValue)();

    // A right-button band over the regenerating editor, held while the picture is taken.
    auto& regen = *Find<MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>>("Regen");
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    // Press and move share the start (120, 50) and the move ends at x = 220, so the band is 100 px
    // wide.
    regen.mouseDown(EnvelopesTest::DragEvent(regen, {120, 50}, {120, 50}, right));
    regen.mouseDrag(EnvelopesTest::DragEvent(regen, {120, 50}, {220, 50}, right));
    Find<ADSREnvelope>("AdsrHl")->SetStatus(2);
    Find<ADSREnvelope>("AdsrDim")->SetStatus(1);
    // The reference is used again after the picture to look up the curve, so Back must keep its
    // children until then.
    auto& function = *Find<ParamDataFunctionEditor>("Fn");
    auto& selected = *function.Points()[1].mPoint;
    // The Alt press selects the point, which gives it the selected fill colour, and stays down
    // until after the picture.
    selected.mouseDown(ListsMetersTest::MouseOn(selected, 7.0f, 7.0f,
                                                juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier
                                                                   | juce::ModifierKeys::altModifier)));
    // Fn and FnLoop show the same stored shape. This mode, together with the tag's own attributes,
    // is what sets the second one apart with its pins and loop band.
    Find<ParamDataFunctionEditor>("FnLoop")->SetFunctionMode(FunctionEditor::kLoopableEnvelope);
    // The second envelope only shown (status 1), behind the edited one.
    Find<BasicMultiPointEnvelopEditor>("MsegShown")->SetStatus(1);

    // Handles, left to right: idle, hovered (grown), filled, circled, with a shadow and a dot,
    // square, square with an image, round with an image; then bend handles and markers.
    auto strip = std::make_unique<HandleStrip>();
    // The strip's origin is (10, 330) in the container, so a handle centred at (30, 30) in the
    // strip appears at (40, 360) in the picture. The edge measurement below uses these offsets.
    strip->setBounds(10, 330, 680, 130);
    const std::string image = mFolder.Write("knob.png", ImageTest::Png(16, 16, juce::Colour(0xffba68c8)));
    // Starts from the default style with one common colour and applies a single change, so what
    // differs between two handles is exactly what its entry names.
    const auto variant = [&](auto change) {
        DraggablePointStyle s;
        s.mColour = juce::Colour(0xff4fc3f7);
        change(s);
        return s;
    };
    // The order sets the place in the row. The first two entries are identical on purpose: the
    // second becomes the hovered one, so a difference in size can come from hovering alone.
    const std::vector<DraggablePointStyle> styles = {
        variant([](DraggablePointStyle&) {}),
        variant([](DraggablePointStyle&) {}),
        variant([](DraggablePointStyle& s) { s.mFilled = true; }),
        variant([](DraggablePointStyle& s) { s.mCircled = true; }),
        variant([](DraggablePointStyle& s) {
            s.mShadow = true;
            s.mShadowSize = 1.2f;
            s.mShadowY = 0.2f;
            s.mDotColour = juce::Colours::white;
            s.mDotSize = 0.35f;
            s.mFilled = true;
        }),
        variant([](DraggablePointStyle& s) { s.mShape = DraggablePointStyle::Shape::Square; }),
        variant([&](DraggablePointStyle& s) {
            s.mShape = DraggablePointStyle::Shape::Square;
            s.mImagePath = image;
        }),
        variant([&](DraggablePointStyle& s) {
            s.mImagePath = image;
            s.mShowImage = true;
        }),
    };
    for (std::size_t i = 0; i < styles.size(); ++i)
    {
        // The strip has a single style, so it has to be set before the handle that names the strip
        // as its owner is created. Setting it afterwards would give the look to the wrong handle.
        strip->mPointStyle = styles[i];
        // Centres are 50 px apart, from x = 30 to x = 380 for the eighth handle, which leaves the
        // space from 440 on for the bend handles and markers.
        auto point = std::make_unique<DraggablePoint>("P" + std::to_string(i), strip.get(), static_cast<int>(i),
                                                      juce::Point<int>(30 + 50 * static_cast<int>(i), 30), 52);
        strip->addAndMakeVisible(*point);
        // Adding a child does not hand over ownership in JUCE, so the strip's list keeps the
        // handle alive. Moving the pointer leaves the object where it is, and the parent's link to
        // it stays valid.
        strip->mHandles.push_back(std::move(point));
    }
    auto* hovered = dynamic_cast<DraggablePoint*>(strip->mHandles[1].get());
    hovered->mouseEnter(ListsMetersTest::MouseOn(*hovered));
    // The timer is stepped by hand until the growth has finished, so the picture shows the final
    // size and does not depend on a running message loop or on elapsed time.
    while (hovered->IsAnimating())
        hovered->timerCallback();
    for (int i = 0; i < 2; ++i)
    {
        auto segment = std::make_unique<BendableSegment>("S" + std::to_string(i), *strip, i);
        // The two bend handles stand at x = 440 and 480, in the upper part of the strip, above the
        // markers.
        segment->setBounds(440 + 40 * i, 10, 26, 38);
        segment->SetColour(juce::Colour(i == 0 ? 0xff4fc3f7 : 0xffe0584f));
        strip->addAndMakeVisible(*segment);
        strip->mHandles.push_back(std::move(segment));
    }
    // One marker with a vertical amount alone, one with a horizontal amount alone, and a
    // highlighted one with both, so each direction can be seen by itself.
    const struct
    {
        float horizontal, vertical;
        bool highlighted;
    } markers[] = {{0.0f, 0.9f, false}, {0.9f, 0.0f, false}, {0.9f, 0.9f, true}};
    for (int i = 0; i < 3; ++i)
    {
        auto marker = std::make_unique<RandomnessMarker>("R" + std::to_string(i), i);
        // The markers sit at x = 440, 510 and 580 and end at 640, inside the strip's width of 680.
        // Starting at 440 also keeps them clear of the function editors, whose right edge is at x
        // = 420 in the container.
        marker->setBounds(440 + 70 * i, 60, 60, 60);
        marker->SetDotSize(8);
        marker->SetColour(juce::Colour(0xff80cbc4));
        marker->SetAmounts(markers[i].horizontal, markers[i].vertical);
        marker->SetHighlighted(markers[i].highlighted);
        strip->addAndMakeVisible(*marker);
        strip->mHandles.push_back(std::move(marker));
    }
    // Added last, so the strip lies in front of the function editors it overlaps. Its empty area
    // has to stay unpainted, since the curve of Fn is read through it below.
    Find("Back")->addAndMakeVisible(*strip);

    // The snapshot comes after the states are set and before the mixer and envelope points are
    // released; a release earlier would return the held points to their idle look.
    const juce::Image gallery = UiTest::RenderSnapshot(*Find("Back"));
    UiTest::WriteGalleryPage(gallery, "gallery-envelopes.png");
    held.mouseUp(ListsMetersTest::MouseOn(held, p2.x, p2.y, {}));
    mixHeld.mouseUp(ListsMetersTest::MouseOn(mixHeld, m3.x, m3.y, {}));
    // The held mixer point shows its "Off" image, an idle one its "On" image.
    const juce::Point<int> heldAt = mixHeld.ToPixel(mixHeld.GetPoint(3)) + juce::Point<int>(230, 120);
    // (230, 120) is the position of MixHeld in the container, added to turn its own pixels into
    // gallery pixels. Point 1 was not pressed and serves as the idle one.
    const juce::Point<int> idleAt = mixHeld.ToPixel(mixHeld.GetPoint(1)) + juce::Point<int>(230, 120);
    EXPECT_EQ(gallery.getPixelAt(heldAt.x, heldAt.y), juce::Colour(0xffffd54f));
    EXPECT_EQ(gallery.getPixelAt(idleAt.x, idleAt.y), juce::Colour(0xff80cbc4));
    // The hovered point is drawn larger than the idle one: its edge lies further out.
    const auto reach = [&](int centreX) {
        // Walks right from a handle's centre along row 360, which is 330 + 30, until it meets the
        // background. The limit of 25 px is half the spacing, so the walk stops before the next
        // handle's centre. A background pixel at the centre itself gives 0.
        int x = centreX;
        while (x < centreX + 25 && gallery.getPixelAt(10 + x, 360) != juce::Colour(0xff181818))
            ++x;
        return x - centreX;
    };
    // 80 and 30 are the centres of handles 1 and 0, which share the same style.
    EXPECT_GT(reach(80), reach(30)) << "hovered vs idle";
    // The edited ADSR's curve passes through its attack in the foreground colour.
    auto& adsr = *Find<ADSREnvelope>("Adsr");
    // The attack runs from point 1 to point 2, and its curve is asked for by the index of the
    // point where it ends.
    const juce::Point<int> a1 = adsr.PointCentre(1), a2 = adsr.PointCentre(2);
    const auto onAttack = ADSREnvelope::SampleSegment(a1.toFloat(), a2.toFloat(), adsr.CurveOf(2));
    // A sample halfway along is clear of the handles at both ends, which could cover the line.
    // Taking it from the envelope's own sampling makes the check follow the bent curve and not a
    // straight line.
    const juce::Point<float> mid = onAttack[onAttack.size() / 2];
    // (700, 10) is the position of Adsr in the container. The exact colour is expected, so the
    // pixel must be fully covered by the line.
    EXPECT_EQ(gallery.getPixelAt(700 + static_cast<int>(mid.x), 10 + static_cast<int>(mid.y)),
              juce::Colour(0xff4fc3f7));
    // The periodic function's curve passes through its tessellated vertices in the curve colour.
    const auto& vertices = function.Tessellate();
    // A vertex a third of the way along the list is used as the probe, then shifted by Fn's
    // position (10, 392). Changing the shape in the fixture may place a handle or the play dot
    // over this spot.
    const juce::Point<float> onCurve = vertices[vertices.size() / 3];
    EXPECT_EQ(gallery.getPixelAt(10 + static_cast<int>(onCurve.x), 392 + static_cast<int>(onCurve.y)),
              juce::Colour(0xff4fc3f7));
    selected.mouseUp(ListsMetersTest::MouseOn(selected, 7.0f, 7.0f, {}));
    // The test owns the strip, not the container. Destroying it here takes it out of Back while
    // Back still exists.
    strip.reset();
}

} // namespace EnvelopesFamily
