// The LFO shape screen on a real builder over a parameter store: its cycle against an independent
// evaluation of the morphed, warped and shifted waves, the smoothing against the one-pole step
// response, which amounts the setting makes live, the zero line, the drags that edit the two edit
// parameters as one gesture each and one undo step, the fade slots, the pixels a snapshot shows and
// the descriptions that cannot make a screen.
#include "ui/CountingUndo.h"
#include "ui/SmartComponentTestSupport.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"
#include "Widgets/Screens/LfoShapeScreen.h"
#include "Widgets/Screens/TarselLfoScreen.h"

#include "Graphics/IScaleProvider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace {

using namespace Norvane::JuceNorvaneLib::Widgets;
using ListsMetersTest::MouseOn;
using UiTest::CountingUndo;
using UiTest::SlotOf;

constexpr std::uint32_t kShape = 1;
constexpr std::uint32_t kSymmetry = 2;
constexpr std::uint32_t kShapeEdit = 3;
constexpr std::uint32_t kSymmetryEdit = 4;
constexpr std::uint32_t kUnipolar = 5;
constexpr std::uint32_t kPhase = 6;
constexpr std::uint32_t kSetting = 7;
constexpr std::uint32_t kSmooth = 8;
constexpr std::uint32_t kFade = 9;
constexpr std::uint32_t kPhaseFeedback = 10;
constexpr std::uint32_t kValueFeedback = 11;
constexpr int kWidth = 200;
constexpr int kHeight = 100;

const char* const kRoles[] = {"Shape",   "Symmetry", "ShapeEdit", "SymmetryEdit",  "Unipolar",     "Phase",
                              "Setting", "Smooth",   "Fade",      "PhaseFeedback", "ValueFeedback"};

std::string AllParams()
{
    std::string xml;
    for (const char* role : kRoles)
        xml += std::string(R"(<multiple_params title=")") + role + R"(" param="P)" + role + R"("/>)";
    return xml;
}

std::string Screen(const std::string& attributes = "", const std::string& params = AllParams(),
                   const std::string& tag = "lfoscreen")
{
    return "<" + tag + R"( title="lfo" x="0" y="0" w="200" h="100" fg-color="ff40c0ff" )" + attributes + ">" + params
           + "</" + tag + ">";
}

// The waves as the screen's list names them, each over one cycle u in 0..1, from their formulas.
double ReferenceWave(const std::string& wave, double u)
{
    if (wave == "Sine")
        return -std::cos(2.0 * std::numbers::pi * u);
    if (wave == "Triangle")
        return u <= 0.5 ? 4.0 * u - 1.0 : 3.0 - 4.0 * u;
    if (wave == "Square" || wave == "SampleAndHold")
        return u <= 0.5 ? 1.0 : -1.0;
    return wave == "Saw" ? 1.0 - 2.0 * u : 2.0 * u - 1.0;
}

// Column x (0..1 of the width) of the cycle shifted by `shift` cycles and warped so that the first
// half of the wave takes the share `symmetry` of it.
double ReferenceAt(const std::string& wave, double x, double shift, double symmetry)
{
    const double p = std::fmod(x + shift + 1.0, 1.0);
    const double u = p < symmetry ? 0.5 * p / symmetry : 0.5 + 0.5 * (p - symmetry) / (1.0 - symmetry);
    return ReferenceWave(wave, u);
}

class LfoShapeScreenTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    LfoShapeScreenTest()
    {
        for (std::uint32_t id = kShape; id <= kValueFeedback; ++id)
            AddParam(id, std::string("P") + kRoles[id - 1], 0.0f);
        mStore.mParams[kSymmetry].mValue = mStore.mParams[kSymmetry].mDefault = 0.5f;
        mStore.mParams[kShapeEdit].mValue = mStore.mParams[kSymmetryEdit].mValue = 0.5f;
        mStore.mParams[kSetting] = UiTest::NamedParam("PSetting", 0.0f, 0.0f);
        mStore.mParams[kSetting].mItems = {"Smooth", "KeyTrack", "Fade"};
        mStore.mParams[kSmooth].mDefault = 0.0f;
        mStore.mParams[kFade].mDefault = 0.25f;
    }
    LfoShapeScreen* BuildScreen(const std::string& description = Screen())
    {
        if (!Build(description))
            return nullptr;
        auto* screen = Find<LfoShapeScreen>("lfo");
        if (screen != nullptr)
            screen->SetUndoSystem([this] { return &mUndo; });
        return screen;
    }
    void Set(std::uint32_t id, float value) { mStore.SetFromHost(id, value); }
    CountingUndo mUndo;
};

TEST_F(LfoShapeScreenTest, TheCycleIsTheMorphedWarpedAndShiftedWave)
{
    struct Case
    {
        const char* waves;
        float shape;      // the Shape parameter's normalised value
        float symmetry;
        float phase;
        const char* from; // the wave the shape position is on and the next one
        const char* to;
        double morph;     // the share of the next wave
        double shift;     // cycles the morph's alignment and the phase move the start by
    };
    // Curved waves (sine, triangle) start half way up their rise, a quarter of their table late;
    // a morph towards a plain wave slides that alignment away over the first half of the morph.
    const Case cases[] = {
        {"Sine", 0.0f, 0.5f, 0.0f, "Sine", "Sine", 0.0, 0.25},
        {"Sine", 0.0f, 0.25f, 0.0f, "Sine", "Sine", 0.0, 0.125},
        {"Triangle", 0.0f, 0.8f, 0.3f, "Triangle", "Triangle", 0.0, 0.4 + 0.3},
        {"Saw,Ramp", 0.0f, 0.5f, 0.0f, "Saw", "Saw", 0.0, 0.0},
        {"Saw,Ramp", 1.0f, 0.3f, 0.25f, "Ramp", "Ramp", 0.0, 0.25},
        {"Sine,Triangle,Square,SampleAndHold", 0.5f, 0.5f, 0.0f, "Triangle", "Square", 0.5, 0.0},
        {"Sine,Triangle", 0.3f, 0.5f, 0.0f, "Sine", "Triangle", 0.3, 0.25},
        // Curved to plain before half way: (1 - 2s) / (1 - s) of the curved alignment.
        {"Triangle,Saw", 0.2f, 0.5f, 0.0f, "Triangle", "Saw", 0.2, 0.25 * 0.6 / 0.8},
        // Plain to curved (the later wave first in the list): half the morph's share of the cycle.
        {"Square,Sine", 0.25f, 0.5f, 0.0f, "Square", "Sine", 0.25, 0.125},
        {"Square,Sine", 0.75f, 0.5f, 0.0f, "Square", "Sine", 0.75, 0.25},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.waves) + " shape " + std::to_string(c.shape) + " symmetry "
                     + std::to_string(c.symmetry) + " phase " + std::to_string(c.phase));
        mStore.mParams[kShape].mValue = c.shape;
        mStore.mParams[kSymmetry].mValue = c.symmetry;
        mStore.mParams[kPhase].mValue = c.phase;
        LfoShapeScreen* screen = BuildScreen(Screen(std::string("waveforms=\"") + c.waves + "\""));
        ASSERT_NE(screen, nullptr) << LastError();
        const std::vector<float>& curve = screen->GetCurve();
        ASSERT_EQ(curve.size(), static_cast<std::size_t>(kWidth));
        int compared = 0;
        for (int j = 0; j < kWidth; ++j)
        {
            const double x = static_cast<double>(j) / kWidth;
            const double a = ReferenceAt(c.from, x, c.shift, c.symmetry);
            const double b = ReferenceAt(c.to, x, c.shift, c.symmetry);
            // Next to a jump a column blends the two sides: the tables are sampled.
            const double step = 1.0 / kWidth;
            if (std::abs(ReferenceAt(c.from, x - 2 * step, c.shift, c.symmetry) - a) > 0.5
                || std::abs(ReferenceAt(c.from, x + 2 * step, c.shift, c.symmetry) - a) > 0.5
                || std::abs(ReferenceAt(c.to, x - 2 * step, c.shift, c.symmetry) - b) > 0.5
                || std::abs(ReferenceAt(c.to, x + 2 * step, c.shift, c.symmetry) - b) > 0.5)
                continue;
            EXPECT_NEAR(curve[static_cast<std::size_t>(j)], a + (b - a) * c.morph, 2e-3) << "column " << j;
            ++compared;
        }
        EXPECT_GT(compared, kWidth * 3 / 4);
        EXPECT_FLOAT_EQ(screen->GetCurvePoints()[50].y, (curve[50] * 0.5f + 0.5f) * 80.0f + 10.0f);
    }
}

TEST_F(LfoShapeScreenTest, TheSettingDecidesWhetherTheSmoothingOrTheFadeIsShown)
{
    mStore.mParams[kSmooth].mValue = 0.4f;
    mStore.mParams[kFade].mValue = 0.6f;
    LfoShapeScreen* screen = BuildScreen(Screen(R"(waveforms="Square")"));
    ASSERT_NE(screen, nullptr) << LastError();
    // A one-pole low-pass of time constant 0.5 x 0.4 cycles: the square's first half is its step
    // response from 0.
    const double c = std::exp(-1.0 / (0.2 * kWidth));
    for (const int j : {0, 10, 40, 90})
        EXPECT_NEAR(screen->GetCurve()[static_cast<std::size_t>(j)], 1.0 - std::pow(c, j + 1), 1e-4) << j;
    EXPECT_FLOAT_EQ(screen->GetFade(), 0.0f);
    // The key tracking live: both amounts show their defaults (no smoothing, the fade at 0.25).
    Set(kSetting, 0.5f);
    EXPECT_EQ(screen->GetSetting(), 1);
    EXPECT_FLOAT_EQ(screen->GetCurve()[0], 1.0f);
    EXPECT_FLOAT_EQ(screen->GetFade(), 0.25f);
    Set(kSmooth, 0.9f);
    EXPECT_FLOAT_EQ(screen->GetCurve()[0], 1.0f);
    // The fade live: its value, and later changes of it, are shown.
    Set(kSetting, 1.0f);
    EXPECT_FLOAT_EQ(screen->GetFade(), 0.6f);
    Set(kFade, 0.7f);
    EXPECT_FLOAT_EQ(screen->GetFade(), 0.7f);
    Set(kSetting, 0.0f);
    EXPECT_NEAR(screen->GetCurve()[0], 1.0 - std::exp(-1.0 / (0.45 * kWidth)), 1e-4);
}

TEST_F(LfoShapeScreenTest, TheZeroLineTheSampleAndHoldShareAndTheFeedbackPoint)
{
    LfoShapeScreen* screen = BuildScreen();
    ASSERT_NE(screen, nullptr) << LastError();
    EXPECT_FLOAT_EQ(screen->GetZeroLineY(), 50.0f);
    Set(kUnipolar, 1.0f);
    EXPECT_TRUE(screen->IsUnipolar());
    EXPECT_FLOAT_EQ(screen->GetZeroLineY(), 10.0f - 3.0f * screen->GetScale());
    // Shape 5/6 of the way along Sine, Triangle, Square, SampleAndHold: half way to the last.
    Set(kShape, 2.5f / 3.0f);
    EXPECT_NEAR(screen->GetSampleAndHoldWeight(), 0.5f, 1e-5);
    Set(kShape, 1.0f);
    EXPECT_FLOAT_EQ(screen->GetSampleAndHoldWeight(), 1.0f);
    // No phase reported: no point. On a sample-and-hold shape the point shows the reported value.
    EXPECT_FALSE(screen->GetFeedbackPoint().has_value());
    Set(kPhaseFeedback, 0.25f);
    Set(kValueFeedback, 0.75f);
    ASSERT_TRUE(screen->GetFeedbackPoint().has_value());
    EXPECT_FLOAT_EQ(screen->GetFeedbackPoint()->x, 50.0f);
    EXPECT_FLOAT_EQ(screen->GetFeedbackPoint()->y, 0.5f * 80.0f + 10.0f);
    // On a plain wave it sits on the curve, measured from the phase the screen starts at.
    Set(kShape, 0.0f);
    Set(kUnipolar, 0.0f);
    Set(kPhase, 0.1f);
    Set(kPhaseFeedback, 0.05f);
    const auto point = screen->GetFeedbackPoint();
    ASSERT_TRUE(point.has_value());
    EXPECT_NEAR(point->x, 0.95f * kWidth, 1e-3);
    EXPECT_NEAR(point->y, screen->GetCurvePoints()[190].y, 1e-3);
}

// "line-thickness" is the zero line's width at the scale the screen is built at: built at twice
// the size, a 3-pixel line stays 3 pixels, and it follows the scale from there.
TEST_F(LfoShapeScreenTest, TheZeroLineKeepsItsWidthAtTheBuildScaleAndFollowsItsChanges)
{
    struct FixedScale : Norvane::JuceNorvaneLib::Graphics::IScaleProvider
    {
        explicit FixedScale(float value) : scale(value) {}
        float GetHorizontalScale() const override { return scale; }
        float scale;
    };
    ASSERT_NE(BuildScreen(Screen(R"(line-thickness="3")")), nullptr) << LastError();
    EXPECT_FLOAT_EQ(Find<LfoShapeScreen>("lfo")->GetZeroLineThickness(), 3.0f);
    rapidxml::xml_document<> doc;
    std::string xml = Screen(R"(line-thickness="3")");
    doc.parse<0>(xml.data());
    auto screen = LfoShapeScreen::Create(*doc.first_node(), "lfo", mStoreBuilder->GetContext());
    const FixedScale twice(2.0f), thrice(3.0f);
    screen->SetScaleProvider(&twice);
    screen->UpdateAfterChildrenLoading();
    EXPECT_FLOAT_EQ(screen->GetZeroLineThickness(), 3.0f);
    screen->UpdateAfterChildrenLoading();
    EXPECT_FLOAT_EQ(screen->GetZeroLineThickness(), 3.0f) << "taken once";
    screen->SetScaleProvider(&thrice);
    EXPECT_FLOAT_EQ(screen->GetZeroLineThickness(), 4.5f);
    screen->SetScaleProvider(nullptr);
}

TEST_F(LfoShapeScreenTest, DragsEditTheEditParametersOneGestureEachAndOneUndoStep)
{
    LfoShapeScreen* screen = BuildScreen();
    ASSERT_NE(screen, nullptr) << LastError();
    // Within 15 pixels across and 15 up or down of the press nothing is decided or written.
    screen->mouseDown(MouseOn(*screen, 100, 50));
    screen->mouseDrag(MouseOn(*screen, 114, 64));
    screen->mouseDrag(MouseOn(*screen, 86, 36));
    EXPECT_EQ(mStore.mBeginEdits, 0);
    // Past 15 pixels across: the symmetry, counted from where the drag decided, 600 pixels for all.
    screen->mouseDrag(MouseOn(*screen, 116, 50));
    screen->mouseDrag(MouseOn(*screen, 236, 52));
    EXPECT_NEAR(mStore.mParams[kSymmetryEdit].mValue, 0.7f, 1e-5);
    EXPECT_FLOAT_EQ(mStore.mParams[kShapeEdit].mValue, 0.5f);
    screen->mouseDrag(MouseOn(*screen, 1000, 52));
    EXPECT_FLOAT_EQ(mStore.mParams[kSymmetryEdit].mValue, 1.0f);
    // A clearly vertical move turns the same drag to the shape, upwards positive.
    screen->mouseDrag(MouseOn(*screen, 1000, -248));
    EXPECT_NEAR(mStore.mParams[kShapeEdit].mValue, 1.0f, 1e-5);
    screen->mouseDrag(MouseOn(*screen, 1000, 352));
    EXPECT_FLOAT_EQ(mStore.mParams[kShapeEdit].mValue, 0.0f);
    EXPECT_TRUE(mUndo.mOpen);
    screen->mouseUp(MouseOn(*screen, 1000, 352));
    EXPECT_EQ(mStore.mBeginEdits, 2);
    EXPECT_EQ(mStore.mEndEdits, 2);
    EXPECT_FALSE(mUndo.mOpen);
    EXPECT_EQ(mUndo.mNames, std::vector<std::string>{"Edit LFO Shape"});
    // The shown parameters are the host's to change: the drag wrote only the edit ones.
    EXPECT_FLOAT_EQ(mStore.mParams[kSymmetry].mValue, 0.5f);

    // A vertical first move decides for the shape; a screen without edit parameters writes nothing.
    screen->mouseDown(MouseOn(*screen, 100, 50));
    screen->mouseDrag(MouseOn(*screen, 100, 34));
    screen->mouseDrag(MouseOn(*screen, 100, -26));
    EXPECT_NEAR(mStore.mParams[kShapeEdit].mValue, 0.1f, 1e-5);
    screen->mouseUp(MouseOn(*screen, 100, -26));
    EXPECT_EQ(mStore.mEndEdits, 3);

    std::string shown;
    for (const char* role : {"Shape", "Symmetry"})
        shown += std::string(R"(<multiple_params title=")") + role + R"(" param="P)" + role + R"("/>)";
    LfoShapeScreen* display = BuildScreen(Screen("", shown));
    ASSERT_NE(display, nullptr) << LastError();
    display->mouseDown(MouseOn(*display, 100, 50));
    display->mouseDrag(MouseOn(*display, 130, 50));
    display->mouseDrag(MouseOn(*display, 300, 50));
    display->mouseUp(MouseOn(*display, 300, 50));
    EXPECT_EQ(mStore.mBeginEdits, 3);
}

TEST_F(LfoShapeScreenTest, AScreenTakenAwayOrDisabledMidDragEndsItsEditsAndUndoStep)
{
    LfoShapeScreen* screen = BuildScreen();
    ASSERT_NE(screen, nullptr) << LastError();
    screen->mouseDown(MouseOn(*screen, 100, 50));
    screen->mouseDrag(MouseOn(*screen, 100, 30));
    screen->mouseDrag(MouseOn(*screen, 100, 10));
    // Disabled while dragging: further moves write nothing, the release still ends everything.
    screen->setEnabled(false);
    screen->mouseDrag(MouseOn(*screen, 100, -100));
    EXPECT_NEAR(mStore.mParams[kShapeEdit].mValue, 0.5f + 20.0f / 600.0f, 1e-5);
    screen->mouseUp(MouseOn(*screen, 100, -100));
    EXPECT_EQ(mStore.mEndEdits, 1);
    EXPECT_FALSE(mUndo.mOpen);
    // A press on the disabled screen starts nothing.
    screen->mouseDown(MouseOn(*screen, 100, 50));
    screen->mouseDrag(MouseOn(*screen, 100, -100));
    EXPECT_EQ(mStore.mBeginEdits, 1);
    screen->mouseUp(MouseOn(*screen, 100, -100));

    screen->setEnabled(true);
    screen->mouseDown(MouseOn(*screen, 100, 50));
    screen->mouseDrag(MouseOn(*screen, 130, 50));
    screen->mouseDrag(MouseOn(*screen, 160, 50));
    EXPECT_TRUE(mUndo.mOpen);
    mStoreBuilder.reset();
    mRoot->DeleteAllChildren();
    EXPECT_EQ(mStore.mBeginEdits, 2);
    EXPECT_EQ(mStore.mEndEdits, 2);
    EXPECT_FALSE(mUndo.mOpen);
}

TEST_F(LfoShapeScreenTest, TheFadeSlotsShowTheRampAndTheSnapshotShowsTheCurve)
{
    mStore.mParams[kSetting].mValue = 1.0f;
    mStore.mParams[kFade].mValue = 0.5f;
    LfoShapeScreen* screen = BuildScreen(Screen(R"(fade-color="80ff0000" bg-color="ff000000")"));
    ASSERT_NE(screen, nullptr) << LastError();
    const juce::Image plain = UiTest::RenderSnapshot(*screen);
    const auto points = screen->GetCurvePoints();
    for (const int x : {20, 70, 120, 170})
    {
        const int y = kHeight - static_cast<int>(std::lround(points[static_cast<std::size_t>(x)].y));
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
            found = UiTest::PixelIs(plain, x, y + dy, juce::Colour(0xff40c0ff), 40);
        EXPECT_TRUE(found) << x;
    }
    SlotOf<void()>(*screen, "DisplayFadeCurve")();
    EXPECT_TRUE(screen->IsFadeCurveShown());
    const juce::Image faded = UiTest::RenderSnapshot(*screen);
    // The ramp covers the right of the line from (0, bottom) to (fade x width, top).
    EXPECT_GT(faded.getPixelAt(190, 5).getRed(), 100);
    EXPECT_LT(faded.getPixelAt(10, 5).getRed(), 20);
    SlotOf<void()>(*screen, "HideFadeCurve")();
    EXPECT_FALSE(screen->IsFadeCurveShown());
    EXPECT_LT(UiTest::RenderSnapshot(*screen).getPixelAt(190, 5).getRed(), 20);
}

// The curve shader's uniforms: the frame's values where they belong, the feedback off for the
// point kind (which draws its own dot), both feedback ends at the cursor, the feedback colour the
// line's unless one is given.
TEST_F(LfoShapeScreenTest, TheCurveShaderTakesTheFramesValuesAndTheFeedbackOfItsKind)
{
    using Value = LfoShapeScreen::ShaderUniformValue;
    struct Case
    {
        const char* attributes;
        bool unipolar;
        int feedbackType, shaderFeedback, bipolar;
        juce::Colour feedbackColour;
    };
    const juce::Colour line(0xff40c0ff);
    for (const Case& c : {Case{R"(feedback-type="point")", false, 0, 0, 1, line},
                          Case{R"(feedback-type="smooth-scanner")", true, 0, 1, 0, line},
                          Case{R"(feedback-type="hard-scanner")", false, 1, 1, 1, line},
                          Case{R"(feedback-type="vertical-bar" feedback-color="ff102030")", false, 2, 1, 1,
                               juce::Colour(0xff102030)}})
    {
        SCOPED_TRACE(c.attributes);
        LfoShapeScreen* screen = BuildScreen(Screen(c.attributes));
        ASSERT_NE(screen, nullptr) << LastError();
        Set(kUnipolar, c.unipolar ? 1.0f : 0.0f);
        LfoShapeScreen::CurveShaderFrame frame;
        frame.time = 1.5f;
        frame.thickness = 3.0f;
        frame.glowSize = 6.0f;
        frame.line = line;
        frame.feedbackWidth = 40.0f;
        frame.feedbackX = 72.0f;
        frame.marginBottom = 9.0f;
        std::vector<std::pair<std::string, Value>> set;
        screen->ForEachCurveUniform(frame, [&](const char* name, const Value& v) { set.emplace_back(name, v); });
        const std::vector<std::pair<std::string, Value>> expected = {
            {"time", 1.5f},          {"looped", 1},
            {"thickness", 3.0f},     {"glow_size", 6.0f},
            {"fill_under_curve", 1}, {"alpha_fill", 1},
            {"bipolar", c.bipolar},  {"color", line},
            {"colour", line},        {"curve_feedback", c.shaderFeedback},
            {"fill_feedback", c.shaderFeedback}, {"feedback_width", 40.0f},
            {"feedback_x0", 72.0f},  {"feedback_x1", 72.0f},
            {"feedback_color", c.feedbackColour}, {"feedback_type", c.feedbackType},
            {"stereo", 0},           {"margin_bottom", 9.0f}};
        EXPECT_EQ(set, expected);
    }
}

// A shape that is wholly sample-and-hold draws no curve when "draw-snh" is off: only the zero line
// and the feedback point of the value the engine reports.
TEST_F(LfoShapeScreenTest, APureSampleAndHoldWithoutItsCurveShowsOnlyTheZeroLineAndThePoint)
{
    mStore.mParams[kPhaseFeedback].mValue = 0.5f;
    mStore.mParams[kValueFeedback].mValue = 1.0f;
    struct Case
    {
        const char* attributes;
        bool curve;
    };
    for (const Case& c : {Case{R"(waveforms="SampleAndHold" draw-snh="0")", false},
                          Case{R"(waveforms="SampleAndHold")", true}, Case{R"(waveforms="Square" draw-snh="0")", true}})
    {
        SCOPED_TRACE(c.attributes);
        LfoShapeScreen* screen = BuildScreen(Screen(c.attributes));
        ASSERT_NE(screen, nullptr) << LastError();
        const juce::Image image = UiTest::RenderSnapshot(*screen);
        // The square's top at a quarter of the width, 10 pixels below the top edge.
        EXPECT_EQ(UiTest::PixelIs(image, 50, 10, juce::Colour(0xff40c0ff), 40), c.curve);
        // The point of value 1 at half the width: (1 x 80 + 100) / 2 up from the bottom.
        EXPECT_TRUE(UiTest::PixelIs(image, 100, 10, juce::Colour(0xff40c0ff), 40));
    }
}

TEST_F(LfoShapeScreenTest, TheInstrumentsScreenShowsTheWidthThroughItsMapping)
{
    // A width parameter of range 0..0.5: at 0.6 the triangle rises for 0.3 of the cycle.
    mStore.mParams[kSymmetry].mMax = 0.5f;
    mStore.mParams[kSymmetry].mValue = 0.6f;
    ASSERT_TRUE(Build(Screen(R"(waveforms="Triangle")", R"(<multiple_params title="Symmetry" param="PSymmetry"/>)",
                             "lfoscreen_tarsel")))
        << LastError();
    auto* screen = Find<TarselLfoScreen>("lfo");
    ASSERT_NE(screen, nullptr);
    EXPECT_NEAR(screen->GetCurveInputs().mSymmetry, 0.3f, 1e-6);
    ASSERT_TRUE(Build(Screen(R"(waveforms="Triangle")", R"(<multiple_params title="Symmetry" param="PSymmetry"/>)")))
        << LastError();
    auto* generic = Find<LfoShapeScreen>("lfo");
    ASSERT_NE(generic, nullptr);
    EXPECT_NEAR(generic->GetCurveInputs().mSymmetry, 0.6f, 1e-6);
}

TEST_F(LfoShapeScreenTest, DescriptionsThatCannotMakeAScreenAreRefused)
{
    // Every role and one more title.
    std::string thirteen = AllParams();
    for (const char* title : {"KeyTrack", "Depth"})
        thirteen += std::string(R"(<multiple_params title=")") + title + R"(" param="PShape"/>)";
    struct Case
    {
        std::string description;
        const char* error; // nullptr: built
    };
    const Case cases[] = {
        {Screen("", thirteen), "Too many parameters."},
        {Screen(R"(waveforms="Sine,Cosine")"), "lfo: waveforms: 'Cosine' not found."},
        {Screen(R"(waveforms="")"), "waveforms: the list names no wave."},
        {Screen(R"(waveforms=" , ,")"), "waveforms: the list names no wave."},
        {Screen(R"(feedback-type="sideways")"), "[FunctionEditor] Unknown feedback type sideways"},
        {Screen(R"(waveforms="Saw, Ramp" feedback-type="")"), nullptr},
        {Screen(R"(feedback-type="vertical-bar")"), nullptr},
        // A title that is no role binds nothing and refuses nothing.
        {Screen("", R"(<multiple_params title="Depth" param="PShape"/>)"), nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        const bool built = Build(c.description);
        EXPECT_EQ(built, c.error == nullptr) << LastError();
        if (c.error != nullptr)
        {
            EXPECT_NE(LastError().find(c.error), std::string::npos) << LastError();
        }
    }
    auto* unbound = Find<LfoShapeScreen>("lfo");
    ASSERT_NE(unbound, nullptr);
    for (std::size_t role = 0; role < LfoShapeScreen::kRoleCount; ++role)
        EXPECT_EQ(unbound->RoleId(role), LfoShapeScreen::kNoParam);
}

} // namespace
