// The ADSR editor ("adsrenvelope"): its refusals, where the points stand for given parameter
// values, the drag maths back to parameters (cascade and Shift modes), each drag as one host
// gesture per parameter and one undo step, the stacked envelopes' status, and its software
// drawing: the curve against an independent computation and the pixels of a snapshot.

#include "Widgets/Envelopes/ADSREnvelope.h"

#include "Resources.h"
#include "ui/OpenGLViewTestSupport.h"
#include "ui/UiTestHarness.h"
#include "ui/cableskeyboards/CablesTestSupport.h"
#include "ui/envelopes/EnvelopesTestSupport.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ADSREnvelopeTest {

using Norvane::JuceNorvaneLib::Widgets::ADSREnvelope;

// Role title -> fixture parameter name, id and value.
struct Bound
{
    std::string mRole;
    std::uint32_t mId;
    float mValue;
};
const std::vector<Bound> kRequired = {
    {"attack", 1, 0.5f}, {"decay", 2, 0.25f}, {"sustain", 3, 0.6f}, {"release", 4, 0.75f}};

constexpr int kW = 400, kH = 200;
// point-size="20": boxes of 20 pixels, so levels span H - 10.
constexpr float kBox = 20.0f;

class ADSREnvelopeTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    ADSREnvelopeTest()
    {
        for (const Bound& b : kRequired)
            AddParam(b.mId, "P_" + b.mRole, b.mValue);
        AddParam(5, "P_delay", 0.4f);
        AddParam(6, "P_peak", 0.9f);
        AddParam(7, "P_amplitudeStart", 0.2f);
        AddParam(8, "P_dec_curve", 0.5f);
        AddParam(9, "P_feedback_current_phase", 0.0f, {"0", "1", "2", "3", "4", "5"});
        AddParam(10, "P_feedback_phase_position", 0.5f);
        AddParam(11, "P_edited_point", 0.0f, {"0", "1", "2", "3", "4"});
        AddParam(12, "P_feedback_value", 0.5f);
        // A curve in -5..5 units, straight (0) at the middle of its range.
        AddParam(13, "P_att_curve", 0.5f);
        mStore.mParams[13].mMin = -5.0f;
        mStore.mParams[13].mMax = 5.0f;
    }
    static std::string Params(const std::vector<std::string>& roles)
    {
        std::string text;
        for (const std::string& role : roles)
            text += R"(<multiple_params title=")" + role + R"(" param="P_)" + role + R"("/>)";
        return text;
    }
    static std::string Element(const std::vector<std::string>& roles, const std::string& extra = "")
    {
        return R"(<adsrenvelope title="Adsr" x="0" y="0" w="400" h="200" point-size="20" fg-color="ff4fc3f7" )"
               + extra + ">" + Params(roles) + "</adsrenvelope>";
    }
    bool BuildAdsr(const std::vector<std::string>& roles = {"attack", "decay", "sustain", "release"},
                   const std::string& extra = "")
    {
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
        mStoreBuilder = std::make_unique<UiTest::ParamStoreBuilder>(mStore, mRoot.get(), &mPresets);
        return mStoreBuilder->BuildUI(mFolder.Write("Test_gui.xml", Description(Element(roles, extra))), "", "",
                                      false, nullptr);
    }
    ADSREnvelope& Adsr() const { return *Find<ADSREnvelope>("Adsr"); }
    float Value(std::uint32_t id) { return mStore.mParams[id].mValue; }
    juce::Point<int> Centre(int k) const { return Adsr().PointCentre(k); }
    // A press on point k, a drag of its centre to `to` and the release.
    void Drag(int k, juce::Point<int> to, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        auto& point = Adsr().Point(k);
        const juce::Point<float> from = Centre(k).toFloat();
        Adsr().OnPointPressed(point, k, Centre(k), EnvelopesTest::DragEvent(Adsr(), from, from, mods));
        Adsr().OnPointDragged(point, k, to, EnvelopesTest::DragEvent(Adsr(), from, to.toFloat(), mods));
        Adsr().OnPointReleased(point, k, to, EnvelopesTest::DragEvent(Adsr(), from, to.toFloat(), {}));
    }

    // The undo history as the widgets see it (transactions begun, ended, open).
    CablesTest::PresetsWithGroups mPresets;
};

TEST_F(ADSREnvelopeTest, DescriptionsItCannotDrawAreRefusedWithTheReason)
{
    const std::map<std::string, std::pair<std::string, std::string>> cases = {
        {"required role missing", {Params({"attack", "decay", "sustain"}), "Adsr: Missing required parameter ."}},
        {"unknown role", {Params({"attack", "decay", "sustain", "release", "hold"}), "unsupported parameter hold"}},
        {"both feedbacks",
         {Params({"attack", "decay", "sustain", "release"})
              + R"(<multiple_params title="feedback_phase_position" param="P_feedback_phase_position"/>)"
              + R"(<multiple_params title="feedback_value" param="P_feedback_value"/>)",
          "(Adsr) can't use both feedback_value and feedback_phase_position"}},
        {"continuous phase",
         {Params({"attack", "decay", "sustain", "release"})
              + R"(<multiple_params title="feedback_current_phase" param="P_feedback_phase_position"/>)",
          "[ADSR] Feedback Current Phase must be discrete"}},
    };
    for (const auto& [what, c] : cases)
    {
        ASSERT_FALSE(Build(R"(<adsrenvelope title="Adsr" w="100" h="50">)" + c.first + "</adsrenvelope>")) << what;
        EXPECT_NE(LastError().find(c.second), std::string::npos) << what << ": " << LastError();
    }
    const std::map<std::string, std::string> attributes = {
        {R"(feedback-type="scanner")", "[ADSR] Unknown feedback type scanner"},
        // A sustain line of three shares or more leaves no width to the times.
        {R"(sustain-style="line" sustain-size="3")", "sustain-size must lie in 0..3"},
        {R"(horizontal-grid="300")", "horizontal-grid must lie in 0..254"},
    };
    for (const auto& [extra, message] : attributes)
    {
        ASSERT_FALSE(BuildAdsr({"attack", "decay", "sustain", "release"}, extra)) << extra;
        EXPECT_NE(LastError().find(message), std::string::npos) << extra << ": " << LastError();
    }
}

// Points stand at the sums of the segment widths, each time taking at most a share of the width
// less the sustain line; levels count from the bottom up to H minus half a point.
TEST_F(ADSREnvelopeTest, PointsStandWhereTheParametersPutThem)
{
    struct Case
    {
        std::string mWhat;
        std::vector<std::string> mRoles;
        std::string mExtra;
        std::vector<int> mX;  // expected centres x of points 1..4
        std::vector<int> mY;  // expected centres y of points 0..4
    };
    const float levelSpan = kH - kBox / 2.0f;
    const auto y = [&](float v) { return kH - static_cast<int>(levelSpan * v); };
    // N = 3: share 400 / 3; attack 0.5 -> 66, decay 0.25 -> 33, release 0.75 -> 100.
    const int a3 = static_cast<int>(400.0f / 3.0f * 0.5f), d3 = static_cast<int>(400.0f / 3.0f * 0.25f),
              r3 = static_cast<int>(400.0f / 3.0f * 0.75f);
    // N = 4 with a sustain line of 0.4 of a share: sustain width 400 * 0.4 / 4 = 40, share 90.
    const float share4 = (400.0f - 40.0f) / 4.0f;
    const int l4 = static_cast<int>(share4 * 0.4f), a4 = static_cast<int>(share4 * 0.5f),
              d4 = static_cast<int>(share4 * 0.25f), r4 = static_cast<int>(share4 * 0.75f + 40.0f);
    const std::vector<Case> cases = {
        {"required only", {"attack", "decay", "sustain", "release"}, "",
         {0, a3, a3 + d3, a3 + d3 + r3}, {kH, kH, static_cast<int>(kBox / 2), y(0.6f), kH}},
        {"delay, peak, start, sustain line",
         {"attack", "decay", "sustain", "release", "delay", "peak", "amplitudeStart"},
         R"(sustain-style="line" sustain-size="0.4")",
         {l4, l4 + a4, l4 + a4 + d4, l4 + a4 + d4 + r4}, {y(0.2f), kH, y(0.9f), y(0.6f), kH}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        ASSERT_TRUE(BuildAdsr(c.mRoles, c.mExtra)) << LastError();
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(Centre(k).x, c.mX[static_cast<std::size_t>(k - 1)]) << "x of point " << k;
        for (int k = 0; k <= 4; ++k)
        {
            if (k != 1)
            {
                EXPECT_EQ(Centre(k).y, c.mY[static_cast<std::size_t>(k)]) << "y of point " << k;
            }
        }
    }
    EXPECT_TRUE(Adsr().Point(0).isVisible()) << "a start level makes point 0 draggable";
    ASSERT_TRUE(BuildAdsr({"attack", "decay", "sustain", "release"}, R"(sustain-style="line")")) << LastError();
    EXPECT_NEAR(Adsr().GetSustainWidth(), 400.0f / 3.0f, 1e-4f) << "a line without a size is one share";
    ASSERT_TRUE(BuildAdsr()) << LastError();
    EXPECT_FALSE(Adsr().Point(0).isVisible());
    EXPECT_FALSE(Adsr().Point(1).isVisible());
    EXPECT_EQ(Adsr().SegmentCount(), 3);
    // The host moving a parameter moves its point and the ones after it.
    mStore.SetFromHost(1, 0.25f);
    EXPECT_EQ(Centre(2).x, static_cast<int>(400.0f / 3.0f * 0.25f));
    EXPECT_EQ(Centre(3).x, Centre(2).x + d3);
}

// A drag turns the point's new x back into the time of its segment and its y into its level;
// the following points move with it, or with Shift (when enabled) stay while the next segment
// gives up what the dragged one took.
TEST_F(ADSREnvelopeTest, DraggingAPointWritesItsTimeAndLevel)
{
    ASSERT_TRUE(BuildAdsr()) << LastError();
    const float share = 400.0f / 3.0f, levelSpan = kH - kBox / 2.0f;
    const struct
    {
        int mPoint;
        juce::Point<int> mTo;
        std::uint32_t mTimeId, mLevelId;
        float mTime, mLevel;
    } drags[] = {
        // Point 2: attack from point 1 (x 0); no peak bound, so no level is written.
        {2, {100, 30}, 1, 0, 100.0f / share, 0.0f},
        // Point 3: decay from point 2, sustain from y.
        {3, {150, 80}, 2, 3, 50.0f / share, (kH - 80.0f) / levelSpan},
        // Point 4 beyond the right edge is held at the width; the release saturates.
        {4, {900, 10}, 4, 0, 1.0f, 0.0f},
        // Left of the previous point: the segment becomes 0.
        {3, {10, 300}, 2, 3, 0.0f, 0.0f},
    };
    for (const auto& d : drags)
    {
        SCOPED_TRACE(d.mPoint);
        Drag(d.mPoint, d.mTo);
        EXPECT_NEAR(Value(d.mTimeId), d.mTime, 1e-5f);
        if (d.mLevelId != 0)
        {
            EXPECT_NEAR(Value(d.mLevelId), d.mLevel, 1e-5f);
        }
    }
    // Cascade: moving point 2 right by 30 carries points 3 and 4 by 30.
    mStore.SetFromHost(1, 0.3f);
    mStore.SetFromHost(2, 0.3f);
    const int before3 = Centre(3).x, before4 = Centre(4).x;
    Drag(2, {Centre(2).x + 30, Centre(2).y});
    EXPECT_NEAR(Centre(3).x - before3, 30, 1);
    EXPECT_NEAR(Centre(4).x - before4, 30, 1);
}

TEST_F(ADSREnvelopeTest, AShiftDragMovesOnlyTheBoundaryBetweenTwoSegments)
{
    ASSERT_TRUE(BuildAdsr({"attack", "decay", "sustain", "release"}, R"(shift-drag-enable="1")")) << LastError();
    const float share = 400.0f / 3.0f;
    const int p3 = Centre(3).x;
    const juce::ModifierKeys shift(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    Drag(2, {Centre(2).x + 20, Centre(2).y}, shift);
    EXPECT_EQ(Centre(3).x, p3) << "the next point stays";
    const float attack = Value(1), decay = Value(2);
    EXPECT_NEAR(attack, (Centre(2).x - 0.0f) / share, 1.0f / share);
    EXPECT_NEAR(decay, (p3 - Centre(2).x) / share, 1.0f / share);
    // Far right: held where the decay would still reach point 3, and the attack within its share.
    Drag(2, {399, Centre(2).y}, shift);
    EXPECT_LE(Value(1), 1.0f);
    EXPECT_EQ(Centre(3).x, p3);
    EXPECT_LE(Centre(2).x, p3);
}

// One drag, several parameters: one gesture each and one undo step, which end however the drag
// ends (released, hidden or destroyed mid-drag).
TEST_F(ADSREnvelopeTest, ADragIsOneGesturePerParameterAndOneUndoStep)
{
    ASSERT_TRUE(BuildAdsr({"attack", "decay", "sustain", "release", "peak"})) << LastError();
    Drag(2, {Centre(2).x + 10, 50});
    EXPECT_EQ(mStore.mGestures,
              (std::vector<std::pair<std::uint32_t, bool>>{{1, true}, {6, true}, {1, false}, {6, false}}));
    EXPECT_EQ(mPresets.mUndo.mBegun, 1);
    EXPECT_EQ(mPresets.mUndo.mEnded, 1);

    auto& point = Adsr().Point(3);
    const juce::Point<float> at = Centre(3).toFloat();
    Adsr().OnPointPressed(point, 3, Centre(3), EnvelopesTest::DragEvent(Adsr(), at, at));
    EXPECT_TRUE(mPresets.mUndo.mOpen);
    Adsr().setVisible(false);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits) << "hidden mid-drag";
    EXPECT_FALSE(mPresets.mUndo.mOpen);
    Adsr().setVisible(true);
    Adsr().OnPointPressed(point, 3, Centre(3), EnvelopesTest::DragEvent(Adsr(), at, at));
    mStoreBuilder.reset();
    mRoot->DeleteAllChildren();
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits) << "destroyed mid-drag";
    EXPECT_FALSE(mPresets.mUndo.mOpen);
}

// With curve editing, each bound curve gets a bend handle on the middle of its segment. Dragging
// the attack's handle 50 px up bends a rising segment by e^-1 - 1 (in the curve's units), writes it
// as one gesture and one undo step, and the handle follows the bent curve; hiding the editor
// mid-drag gives the pointer back and closes the gesture.
TEST_F(ADSREnvelopeTest, BendHandlesBendTheirCurveAsOneGesture)
{
    ASSERT_TRUE(BuildAdsr({"attack", "decay", "sustain", "release", "att_curve", "dec_curve"},
                          R"(allow-curve-edition="1" seg-pt-color="ffff7043")"))
        << LastError();
    ASSERT_NE(Adsr().GetSegment(0), nullptr);
    ASSERT_NE(Adsr().GetSegment(1), nullptr);
    EXPECT_EQ(Adsr().GetSegment(2), nullptr) << "no release curve bound";
    EXPECT_FLOAT_EQ(Adsr().GetMaxTension(), 5.0f);
    auto& segment = *Adsr().GetSegment(0);
    const auto middle = [&] {
        const juce::Point<int> a = Centre(1), b = Centre(2);
        return a.x + (b.x - a.x) / 2;
    };
    EXPECT_EQ(segment.getBounds().getCentre(), juce::Point<int>(middle(), (Centre(1).y + Centre(2).y) / 2))
        << "a straight segment's middle";
    EXPECT_TRUE(Adsr().hitTest(segment.getBounds().getCentreX(), segment.getBounds().getCentreY()));

    mStore.mGestures.clear();
    const juce::Point<float> c(25.0f, 25.0f);
    segment.mouseDown(EnvelopesTest::DragEvent(segment, c, c));
    segment.mouseDrag(EnvelopesTest::DragEvent(segment, c, c + juce::Point<float>(0.0f, -50.0f)));
    segment.mouseUp(EnvelopesTest::DragEvent(segment, c, c + juce::Point<float>(0.0f, -50.0f), {}));
    const float bend = std::exp(-1.0f) - 1.0f;
    EXPECT_NEAR(Value(13), (bend + 5.0f) / 10.0f, 1e-4f);
    EXPECT_EQ(mStore.mGestures, (std::vector<std::pair<std::uint32_t, bool>>{{13, true}, {13, false}}));
    EXPECT_EQ(mPresets.mUndo.mBegun, 1);
    EXPECT_EQ(mPresets.mUndo.mEnded, 1);
    // The handle sits on the exponential at the segment's middle column.
    const float x0 = static_cast<float>(Centre(1).x), y0 = static_cast<float>(Centre(1).y);
    const float x1 = static_cast<float>(Centre(2).x), y1 = static_cast<float>(Centre(2).y);
    const float t = (static_cast<float>(middle()) - x0) / (x1 - x0);
    const float expected = y0 + (y1 - y0) * std::expm1(bend * t) / std::expm1(bend);
    EXPECT_NEAR(static_cast<float>(segment.getBounds().getCentreY()), expected, 1.0f);

    segment.mouseDown(EnvelopesTest::DragEvent(segment, c, c));
    EXPECT_TRUE(segment.IsPointerFreed());
    Adsr().setVisible(false);
    EXPECT_FALSE(segment.IsPointerFreed()) << "hidden mid-drag: the pointer is given back";
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    EXPECT_FALSE(mPresets.mUndo.mOpen);
    Adsr().setVisible(true);
    Adsr().SetStatus(1);
    EXPECT_FALSE(segment.isVisible()) << "only the edited envelope shows its handles";
}

TEST_F(ADSREnvelopeTest, PressingAPointSelectsItAsTheEditedPoint)
{
    ASSERT_TRUE(BuildAdsr({"attack", "decay", "sustain", "release", "delay", "edited_point"})) << LastError();
    auto& point = Adsr().Point(2);
    const juce::Point<float> at = Centre(2).toFloat();
    Adsr().OnPointPressed(point, 2, Centre(2), EnvelopesTest::DragEvent(Adsr(), at, at));
    Adsr().OnPointReleased(point, 2, Centre(2), EnvelopesTest::DragEvent(Adsr(), at, at, {}));
    EXPECT_NEAR(Value(11), 1.0f / 4.0f, 1e-6f) << "k = 1 of N = 4";
}

// Only the front envelope (status 3) shows its points and takes clicks; the status slot picks
// the envelope by its index, counted from 1, and the last point's position follows.
TEST_F(ADSREnvelopeTest, TheStatusSlotDecidesWhichEnvelopeIsEdited)
{
    ASSERT_TRUE(BuildAdsr({"attack", "decay", "sustain", "release"}, R"(index="1")")) << LastError();
    EXPECT_EQ(Adsr().GetStatus(), 3);
    const juce::Point<int> p2 = Centre(2);
    EXPECT_TRUE(Adsr().hitTest(p2.x, p2.y));
    EXPECT_FALSE(Adsr().hitTest(p2.x + 30, p2.y + 60)) << "the empty area lets clicks through";
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo slot;
    ASSERT_TRUE(Adsr().GetSlot("adsrenvelope_status", slot));
    const auto status = boost::any_cast<std::function<void(int, int)>>(slot.mValue);
    status(1, 2);
    EXPECT_EQ(Adsr().GetStatus(), 3) << "another envelope's index";
    status(0, 2);
    EXPECT_EQ(Adsr().GetStatus(), 2);
    EXPECT_FALSE(Adsr().hitTest(p2.x, p2.y));
    EXPECT_FALSE(Adsr().Point(2).isVisible());
    EXPECT_NEAR(Adsr().GetLastPointPosition(),
                static_cast<float>(Adsr().Point(4).getRight()) / static_cast<float>(Adsr().getParentWidth()), 1e-6f);
    status(0, 0);
    EXPECT_EQ(Adsr().GetLastPointPosition(), 0.0f);
}

// The attribute map "adsrenvelope": its entries start at the description's values; written, the
// sustain and time entries move the points, the status slot follows a new "index", and the colours
// and switches read back what was written.
TEST_F(ADSREnvelopeTest, TheAttributeMapReadsAndWritesTheEnvelopesLook)
{
    namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
    ASSERT_TRUE(BuildAdsr({"attack", "decay", "sustain", "release"}, R"(index="1" hl-color="ff00ff00")")) << LastError();
    ADSREnvelope& adsr = Adsr();
    const DUI::AttributesMap& map = adsr.GetAttributesMap();
    EXPECT_EQ(map.GetName(), "adsrenvelope");
    const auto get = [&](const char* name) { return map.GetAttributeAccessor(name).getter(adsr); };
    const auto set = [&](const char* name, DUI::AttributeValue value) { map.GetAttributeAccessor(name).setter(adsr, value); };
    EXPECT_EQ(static_cast<int>(get("index")), 1);
    EXPECT_EQ(static_cast<int>(get("sustain-style")), 0);
    EXPECT_EQ(static_cast<float>(get("sustain-size")), 0.0f);
    EXPECT_FALSE(static_cast<bool>(get("using-rates")));
    EXPECT_TRUE(static_cast<bool>(get("linear-time")));
    EXPECT_EQ(static_cast<juce::Colour>(get("default-color")), juce::Colour(0x4C6551D0u));
    EXPECT_EQ(static_cast<juce::Colour>(get("hl-color")), juce::Colour(0xff00ff00u));
    EXPECT_TRUE(static_cast<bool>(get("draw-glow")));
    EXPECT_FALSE(static_cast<bool>(get("shift-drag-enable")));
    EXPECT_NE(map.Find("fg-color"), nullptr) << "the component's own entries stay";

    // A sustain line of 0.6 of a share: 400 * 0.6 / 3 = 80 pixels before the release.
    const int releaseStart = Centre(3).x;
    const int releaseEnd = Centre(4).x;
    set("sustain-style", 2);
    set("sustain-size", 0.6f);
    EXPECT_EQ(adsr.GetLook().mSustainStyle, ADSREnvelope::SustainStyle::Line);
    EXPECT_NEAR(adsr.GetSustainWidth(), 80.0f, 1e-3f);
    EXPECT_LT(Centre(3).x, releaseStart) << "every share narrower by the sustain";
    EXPECT_GT(Centre(4).x - Centre(3).x, releaseEnd - releaseStart) << "the release starts after the sustain line";
    set("sustain-style", 7);
    EXPECT_EQ(adsr.GetLook().mSustainStyle, ADSREnvelope::SustainStyle::None) << "no such style";

    // Read as rates, the attack at 0.5 keeps its width; the decay at 0.25 becomes 0.75 of a share.
    const int attack = Centre(2).x;
    const int decay = Centre(3).x - Centre(2).x;
    set("using-rates", true);
    EXPECT_EQ(Centre(2).x, attack);
    EXPECT_GT(Centre(3).x - Centre(2).x, decay);

    set("index", 3);
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo slot;
    ASSERT_TRUE(adsr.GetSlot("adsrenvelope_status", slot));
    const auto status = boost::any_cast<std::function<void(int, int)>>(slot.mValue);
    status(0, 2);
    EXPECT_EQ(adsr.GetStatus(), 3) << "no longer envelope 1";
    status(2, 2);
    EXPECT_EQ(adsr.GetStatus(), 2);

    set("default-color", juce::Colour(0xff123456u));
    set("shift-drag-enable", true);
    set("draw-glow", false);
    EXPECT_EQ(adsr.GetLook().mDefaultColour, juce::Colour(0xff123456u));
    EXPECT_TRUE(adsr.GetLook().mShiftDragEnable);
    EXPECT_FALSE(adsr.GetLook().mDrawGlow);
}

// The curve maths: every pixel column of a bent segment against the closed form in double
// precision, straight for curve 0 or no width.
TEST_F(ADSREnvelopeTest, BentSegmentsFollowTheExponentialAtEveryColumn)
{
    const juce::Point<float> from(10.0f, 150.0f), to(90.5f, 20.0f);
    for (const float c : {-4.0f, -0.5f, 0.5f, 2.0f, 6.0f})
    {
        SCOPED_TRACE(c);
        const auto samples = ADSREnvelope::SampleSegment(from, to, c);
        ASSERT_EQ(samples.size(), 80u);
        for (std::size_t i = 0; i < samples.size(); ++i)
        {
            const double k = static_cast<double>(i + 1);
            const double expected = 150.0 + (20.0 - 150.0) * (std::exp(c * k / 80.5) - 1.0) / (std::exp(c) - 1.0);
            EXPECT_EQ(samples[i].x, 10.0f + static_cast<float>(k));
            EXPECT_NEAR(samples[i].y, expected, 1e-3);
        }
        // c < 0 reaches the end level early: halfway across it has travelled more than half.
        const float half = (samples[39].y - 150.0f) / (20.0f - 150.0f);
        EXPECT_EQ(half > 0.5f, c < 0.0f);
    }
    EXPECT_EQ(ADSREnvelope::SampleSegment(from, to, 0.0f), std::vector<juce::Point<float>>{to});
    EXPECT_EQ(ADSREnvelope::SampleSegment(to, from, 3.0f), std::vector<juce::Point<float>>{from}) << "no width";

    // A decay without its curve parameter takes the fake curve and is drawn bent.
    ASSERT_TRUE(BuildAdsr({"attack", "decay", "sustain", "release"}, R"(fake-decay-release-curve="2")")) << LastError();
    EXPECT_EQ(Adsr().CurveOf(3), 2.0f);
    EXPECT_EQ(Adsr().CurveOf(4), 2.0f);
    const juce::Point<int> p2 = Centre(2), p3 = Centre(3);
    const float midX = (p2.x + p3.x) / 2.0f;
    const juce::Path path = Adsr().CurvePath();
    // Bent late: at mid-decay the curve is still nearer the peak than the straight line.
    const float t = (midX - p2.x) / static_cast<float>(p3.x - p2.x);
    const float straight = p2.y + (p3.y - p2.y) * t;
    const float bent = p2.y + (p3.y - p2.y) * std::expm1(2.0f * t) / std::expm1(2.0f);
    EXPECT_LT(std::abs(bent - straight), std::abs(p3.y - p2.y));
    EXPECT_TRUE(path.getBounds().contains(midX, bent));
}

// The software drawing in pixels: the curve in the front envelope's colour, grid columns at
// their weights, the fill below in the status's alpha and the feedback disc on the release.
TEST_F(ADSREnvelopeTest, TheSnapshotShowsCurveGridFillAndFeedback)
{
    ASSERT_TRUE(BuildAdsr({"attack", "decay", "sustain", "release", "feedback_current_phase",
                           "feedback_phase_position"},
                          R"(draw-glow="0" line-thickness="4" grid-color="ffffffff" horizontal-grid="16" )"
                          R"(feedback-point-size="12" bg-color="ff000000")"))
        << LastError();
    // Index 4 of 6, the release: phases count from the delay, which this envelope lacks.
    mStore.SetFromHost(9, 4.5f / 6.0f);
    const juce::Image image = UiTest::RenderSnapshot(Adsr());
    // On the straight attack from (0, 200) to point 2, away from the point's handle.
    const juce::Point<int> p2 = Centre(2);
    const int ax = p2.x / 3, ay = kH + (p2.y - kH) * ax / p2.x;
    EXPECT_EQ(image.getPixelAt(ax, ay), juce::Colour(0xff4fc3f7)) << "the curve";
    // Columns 0 and 4 of 16 opaque, column 1 at 0.35 (over black).
    const auto column = [&](int i) { return i * (kW - 2) / 16 + 1; };
    EXPECT_EQ(image.getPixelAt(column(4), 5).getRed(), 255);
    const int faint = image.getPixelAt(column(1), 5).getRed();
    EXPECT_NEAR(faint, 89, 2) << "0.35 of the grid colour";
    // The fill below a status-3 curve: the foreground at alpha 0.1 over black, beside the grid.
    const juce::Colour below = image.getPixelAt(column(1) + 6, kH - 4);
    EXPECT_NEAR(below.getBlue(), 0xf7 * 0.1, 3);
    // The disc halfway along the release (phase position 0.5).
    const auto marker = Adsr().MarkerPosition();
    ASSERT_TRUE(marker.has_value());
    EXPECT_NEAR(marker->x, (Centre(3).x + Centre(4).x) / 2.0f, 0.5f);
    EXPECT_EQ(image.getPixelAt(static_cast<int>(marker->x), static_cast<int>(marker->y) + 4),
              juce::Colour(0xff4fc3f7));
}

// With a scanning feedback the curve is drawn by the OpenGL pass: its strip holds the drawn
// path's vertices, y upwards and shifted by half the line width, and under a display the pixel on
// the attack's middle vertex is lit in the curve colour while one far above the curve stays dark.
// The scanner's band takes the colour and width the description gives.
TEST_F(ADSREnvelopeTest, AScanningFeedbackDrawsTheCurveWithTheOpenGLLineStrip)
{
    ASSERT_TRUE(BuildAdsr({"attack", "decay", "sustain", "release"},
                          R"(feedback-type="vertical-bar" fg-color="ff00ff00" line-thickness="4")"))
        << LastError();
    const std::vector<juce::Point<float>> strip = Adsr().LineStripVertices();
    const juce::Path path = Adsr().CurvePath();
    juce::Path::Iterator it(path);
    std::vector<juce::Point<float>> drawn;
    while (it.next())
        drawn.emplace_back(it.x1, it.y1);
    ASSERT_EQ(strip.size(), drawn.size());
    for (std::size_t k = 0; k < strip.size(); ++k)
        ASSERT_EQ(strip[k], juce::Point<float>(drawn[k].x + 2.0f, kH - drawn[k].y)) << k;
    // The scanner's band: a quarter of the width in white unless the description says otherwise.
    EXPECT_EQ(Adsr().FeedbackBandWidth(), kW / 4.0f);
    EXPECT_EQ(Adsr().GetLook().mFeedbackColour, juce::Colours::white);
    ASSERT_TRUE(BuildAdsr({"attack", "decay", "sustain", "release"},
                          R"(feedback-type="smooth-scanner" feedback-color="80e0584f" feedback-width="12")"))
        << LastError();
    EXPECT_EQ(Adsr().FeedbackBandWidth(), 12.0f);
    EXPECT_EQ(Adsr().GetLook().mFeedbackColour, juce::Colour(0x80e0584f));
    ASSERT_TRUE(BuildAdsr({"attack", "decay", "sustain", "release"},
                          R"(feedback-type="vertical-bar" fg-color="ff00ff00" line-thickness="4")"))
        << LastError();

    SKIP_WITHOUT_DISPLAY();
    CSingleton<Norvane::Resources>::GetInstance().AddNewResourcesPath(TARSEL_RESOURCES_FOLDER);
    std::unique_ptr<ADSREnvelope> adsr(dynamic_cast<ADSREnvelope*>(mRoot->ReleaseChild("Adsr")));
    ASSERT_NE(adsr, nullptr);
    UiTest::GlWindow gl(kW, kH);
    ASSERT_TRUE(gl.WaitUntilReady());
    adsr->setBounds(0, 0, kW, kH);
    gl.view.addAndMakeVisible(*adsr);
    adsr->InitRenderContext();
    const juce::Image frame = gl.view.ReadNextFrame();
    // The attack runs straight from point 1 to point 2; its middle in window pixels.
    const juce::Point<int> a = adsr->PointCentre(1), b = adsr->PointCentre(2);
    const juce::Point<int> mid((a.x + b.x) / 2 + 2, (a.y + b.y) / 2);
    int lit = 0;
    for (int dx = -2; dx <= 2; ++dx)
        lit = std::max(lit, static_cast<int>(frame.getPixelAt(mid.x + dx, mid.y).getGreen()));
    EXPECT_GT(lit, 0xC0) << "on the attack at " << mid.x << "," << mid.y;
    EXPECT_LT(frame.getPixelAt(kW - 5, 5).getGreen(), 0x30) << "above the release";
    gl.view.removeChildComponent(adsr.get());
    adsr.reset();

    // Scanning the release: the hard scanner's band fills below the curve in its colour over its
    // width behind the play position, and nothing ahead of it.
    ASSERT_TRUE(BuildAdsr({"attack", "decay", "sustain", "release", "feedback_current_phase",
                           "feedback_phase_position"},
                          R"(feedback-type="hard-scanner" feedback-color="ffff0000" feedback-width="30" )"
                          R"(draw-glow="0" line-thickness="4")"))
        << LastError();
    mStore.SetFromHost(9, 4.5f / 6.0f);
    const auto marker = Adsr().MarkerPosition();
    ASSERT_TRUE(marker.has_value());
    adsr.reset(dynamic_cast<ADSREnvelope*>(mRoot->ReleaseChild("Adsr")));
    ASSERT_NE(adsr, nullptr);
    adsr->setBounds(0, 0, kW, kH);
    gl.view.addAndMakeVisible(*adsr);
    adsr->InitRenderContext();
    const juce::Image scanned = gl.view.ReadNextFrame();
    const int x0 = static_cast<int>(marker->x), bottom = kH - 3;
    const juce::Colour inBand = scanned.getPixelAt(x0 - 15, bottom), ahead = scanned.getPixelAt(x0 + 15, bottom);
    EXPECT_GT(inBand.getRed(), 0xC0) << "behind the play position at " << x0 - 15;
    EXPECT_LT(inBand.getGreen(), 0x60);
    EXPECT_LT(ahead.getRed(), 0x60) << "ahead of the play position at " << x0 + 15;
    EXPECT_LT(scanned.getPixelAt(x0 - 45, bottom).getRed(), 0x60) << "past the band's width";
    gl.view.removeChildComponent(adsr.get());
}

} // namespace ADSREnvelopeTest
