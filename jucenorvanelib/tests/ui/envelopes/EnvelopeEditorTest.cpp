// The five-point envelope editor: its tag, the drag maths (pixels to value units, the fine
// divisor with Ctrl or the right button, clamping, the order of the writes), host gestures that
// always end, roles left unbound, and its gallery.

#include "Widgets/Envelopes/EnvelopeEditor.h"

#include "ui/UiTestHarness.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Widgets::EnvelopeEditor;

// Roles 0..10 bound to parameters 11..21 ("L0", "T1", "L1", ... "T4b", "Mode").
const std::vector<std::string> kRoleNames = {"L0", "T1", "L1", "T2", "L2", "T3", "L3", "T4", "L4", "T4b", "Mode"};

class EnvelopeEditorTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    EnvelopeEditorTest() { ResetValues(); }
    void ResetValues()
    {
        const std::vector<float> values = {0.0f, 0.2f, 1.0f, 0.3f, 0.7f, 0.4f, 0.5f, 0.6f, 0.0f, 0.1f, 0.0f};
        for (std::size_t role = 0; role < kRoleNames.size(); ++role)
            AddParam(static_cast<std::uint32_t>(11 + role), kRoleNames[role], values[role]);
    }
    // An editor of 430 x 107 over the named roles ("-1" leaves one unbound).
    bool BuildEditor(const std::vector<std::string>& roles = kRoleNames, const std::string& extra = "")
    {
        std::string params;
        for (const std::string& role : roles)
            params += R"(<multiple_params param=")" + role + R"("/>)";
        return Build(R"(<envelopeeditor title="Env" x="0" y="0" w="430" h="107" line-color="ff4fc3f7" )" + extra + ">"
                     + params + "</envelopeeditor>");
    }
    EnvelopeEditor& Editor() const { return *Find<EnvelopeEditor>("Env"); }
    float Value(int role) { return mStore.mParams[static_cast<std::uint32_t>(11 + role)].mValue; }
    // A press on point k, a drag by (dx, dy) pixels and the release.
    void DragPoint(int k, float dx, float dy, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const juce::Point<float> at = Editor().ToPixel(Editor().GetPoint(k)).toFloat();
        Editor().mouseDown(ListsMetersTest::MouseOn(Editor(), at.x, at.y, mods));
        Editor().mouseDrag(ListsMetersTest::MouseOn(Editor(), at.x + dx, at.y + dy, mods));
        Editor().mouseUp(ListsMetersTest::MouseOn(Editor(), at.x + dx, at.y + dy, {}));
    }
};

TEST_F(EnvelopeEditorTest, TheTagBuildsTheEditorWithItsPointsFromTheParameters)
{
    ASSERT_TRUE(BuildEditor()) << LastError();
    ASSERT_NE(Find<EnvelopeEditor>("Env"), nullptr);
    EXPECT_EQ(Editor().GetPoint(1), juce::Point<float>(0.2f, 1.0f));
    EXPECT_EQ(Editor().GetPoint(2), juce::Point<float>(0.5f, 0.7f));
    EXPECT_NEAR(Editor().GetPoint(3).x, 0.9f, 1e-6f);
    EXPECT_NEAR(Editor().GetPoint(4).x, 0.9f + 0.2f + 0.6f, 1e-6f) << "the plateau before the last stage";
    EXPECT_EQ(Editor().ToPixel({-0.05f, 1.03f}), juce::Point<int>(0, 0));
    EXPECT_EQ(Editor().ToPixel({4.24f, -0.03f}), juce::Point<int>(429, 106));
    EXPECT_EQ(Editor().GetHandleSize(), 5);
    EXPECT_FALSE(BuildEditor({"L0", "T1"})) << "eleven roles or none";
    EXPECT_NE(LastError().find("Env: param must name 11 roles"), std::string::npos) << LastError();
    EXPECT_FALSE(BuildEditor(kRoleNames, R"(mouse-precision="0")")) << "a drag would divide by 0";
}

// A drag of dx pixels moves a time by 4.29 dx / w value units (w = 430), dy pixels a level by
// 1.06 dy / h (h = 107), a fifth as far with Ctrl or the right button, each clamped to 0..1.
TEST_F(EnvelopeEditorTest, ADragMovesTimeAndLevelByTheDistanceOverThePrecision)
{
    struct Case
    {
        const char* what;
        int point;
        float dx, dy;
        juce::ModifierKeys mods;
        float time, level;
        const char* precision = "";
    };
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    const Case cases[] = {
        {"right and down", 2, 43.0f, 20.2f, left, 0.3f + 0.429f, 0.7f - 0.2f},
        {"fine with Ctrl", 2, 43.0f, 20.2f, ctrl, 0.3f + 0.0858f, 0.7f - 0.04f},
        {"fine with the right button", 2, 43.0f, 20.2f, right, 0.3f + 0.0858f, 0.7f - 0.04f},
        {"beyond the view", 3, 400.0f, 300.0f, left, 1.0f, 0.0f},
        {"to the left past 0", 1, -200.0f, -50.0f, left, 0.0f, 1.0f},
        {"at half speed", 2, 43.0f, 20.2f, left, 0.3f + 0.2145f, 0.7f - 0.1f, R"(mouse-precision="-2")"},
        {"against the mouse", 2, 43.0f, 20.2f, left, 0.3f - 0.429f / 4.0f, 0.7f + 0.05f, R"(mouse-precision="4")"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ResetValues();
        ASSERT_TRUE(BuildEditor(kRoleNames, c.precision)) << LastError();
        mStore.mWrites.clear();
        DragPoint(c.point, c.dx, c.dy, c.mods);
        EXPECT_NEAR(Value(2 * c.point - 1), c.time, 2e-3f);
        EXPECT_NEAR(Value(2 * c.point), c.level, 2e-3f);
        ASSERT_EQ(mStore.mWrites.size(), 2u);
        EXPECT_EQ(mStore.mWrites[0].mParamId, static_cast<std::uint32_t>(11 + 2 * c.point - 1)) << "time first";
        EXPECT_EQ(mStore.mWrites[1].mParamId, static_cast<std::uint32_t>(11 + 2 * c.point)) << "then level";
    }
}

TEST_F(EnvelopeEditorTest, PressesPickTheNearestPointWithinReach)
{
    ASSERT_TRUE(BuildEditor()) << LastError();
    const juce::Point<float> far = Editor().ToPixel({3.5f, 0.9f}).toFloat();
    Editor().mouseDown(ListsMetersTest::MouseOn(Editor(), far.x, far.y));
    EXPECT_EQ(Editor().GetHeldPoint(), -1) << "farther than 0.1 from every point";
    Editor().mouseUp(ListsMetersTest::MouseOn(Editor(), far.x, far.y, {}));
    EXPECT_TRUE(mStore.mWrites.empty());
    EXPECT_EQ(mStore.mBeginEdits, 0);
    // Points 3 and 4 on one spot: the lower one is taken.
    mStore.SetFromHost(11 + 8, 0.5f);
    mStore.SetFromHost(11 + 7, 0.0f);
    ASSERT_TRUE(BuildEditor(kRoleNames, R"(y5-locked="1")")) << LastError();
    const juce::Point<float> p0 = Editor().ToPixel(Editor().GetPoint(0)).toFloat();
    Editor().mouseDown(ListsMetersTest::MouseOn(Editor(), p0.x, p0.y));
    EXPECT_EQ(Editor().GetHeldPoint(), 0);
    Editor().mouseDrag(ListsMetersTest::MouseOn(Editor(), p0.x + 30.0f, p0.y - 50.0f));
    Editor().mouseUp(ListsMetersTest::MouseOn(Editor(), p0.x + 30.0f, p0.y - 50.0f, {}));
    ASSERT_EQ(mStore.mWrites.size(), 1u) << "the first point has a level only";
    EXPECT_EQ(mStore.mWrites[0].mParamId, 11u);
    mStore.mWrites.clear();
    DragPoint(4, 20.0f, -40.0f);
    EXPECT_NEAR(Value(8), 0.5f, 1e-6f) << "a locked last level stays";
    EXPECT_GT(Value(7), 0.1f);
}

// While the mode is not 0 the last stage shows the other time, which a drag does not write.
TEST_F(EnvelopeEditorTest, InTheOtherModeTheLastPointShowsTheOtherTime)
{
    mStore.mParams[11 + 10].mValue = 1.0f;
    ASSERT_TRUE(BuildEditor()) << LastError();
    EXPECT_NEAR(Editor().GetPoint(4).x, 0.9f + 0.2f + 0.1f, 1e-6f);
    DragPoint(4, -43.0f, 0.0f);
    EXPECT_NEAR(Value(7), 0.6f - 0.429f, 2e-3f);
    EXPECT_NEAR(Editor().GetPoint(4).x, 0.9f + 0.2f + 0.1f, 1e-6f) << "the shown time did not change";
}

// Each drag is one host gesture per parameter, which ends at the release even when the editor
// was disabled meanwhile, and when it goes mid-drag.
TEST_F(EnvelopeEditorTest, TheGesturesOfADragAlwaysEnd)
{
    ASSERT_TRUE(BuildEditor()) << LastError();
    DragPoint(2, 10.0f, 10.0f);
    EXPECT_EQ(mStore.mGestures, (std::vector<std::pair<std::uint32_t, bool>>{{14, true}, {15, true}, {14, false},
                                                                             {15, false}}));
    mStore.mGestures.clear();
    const juce::Point<float> at = Editor().ToPixel(Editor().GetPoint(1)).toFloat();
    Editor().mouseDown(ListsMetersTest::MouseOn(Editor(), at.x, at.y));
    Editor().setEnabled(false);
    Editor().mouseUp(ListsMetersTest::MouseOn(Editor(), at.x, at.y, {}));
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits) << "disabled mid-drag";
    Editor().setEnabled(true);
    Editor().mouseDown(ListsMetersTest::MouseOn(Editor(), at.x, at.y));
    mStoreBuilder.reset();
    mRoot->DeleteAllChildren();
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits) << "destroyed mid-drag";
}

// Tarsel3's envelopes bind the times, the slope and sustain levels; the levels of the first,
// second and last points are constants, never written.
TEST_F(EnvelopeEditorTest, UnboundRolesAreConstantsAndAreNeverWritten)
{
    ASSERT_TRUE(BuildEditor({"-1", "T1", "-1", "T2", "L2", "T3", "L3", "T4", "-1", "-1", "-1"})) << LastError();
    EXPECT_EQ(Editor().GetPoint(0).y, 0.0f);
    EXPECT_EQ(Editor().GetPoint(1).y, 1.0f) << "the attack reaches the top";
    EXPECT_EQ(Editor().GetPoint(4).y, 0.0f);
    EXPECT_NEAR(Editor().GetPoint(4).x, 0.9f + 0.2f + 0.6f, 1e-6f) << "no mode: the last time is T4";
    DragPoint(1, 43.0f, 30.0f);
    ASSERT_EQ(mStore.mWrites.size(), 1u);
    EXPECT_EQ(mStore.mWrites[0].mParamId, 12u) << "the attack time only";
    mStore.mWrites.clear();
    DragPoint(0, 10.0f, -30.0f);
    EXPECT_TRUE(mStore.mWrites.empty());
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

// "fit-times": a short envelope fills the view (its end near the right edge) instead of its first
// tenth; the view keeps its span while a point is dragged and fits the new length at the release.
TEST_F(EnvelopeEditorTest, WithFitTimesAShortEnvelopeFillsTheViewAndAHeldPointKeepsItsScale)
{
    for (const int role : {1, 3, 5, 7})
        mStore.mParams[static_cast<std::uint32_t>(11 + role)].mValue = 0.05f;
    ASSERT_TRUE(BuildEditor(kRoleNames)) << LastError();
    const int plainEnd = Editor().ToPixel(Editor().GetPoint(4)).x;
    EXPECT_LT(plainEnd, 430 / 5) << "the whole range: the shape in its first fifth";
    ASSERT_TRUE(BuildEditor(kRoleNames, R"(fit-times="1")")) << LastError();
    const int fittedEnd = Editor().ToPixel(Editor().GetPoint(4)).x;
    EXPECT_GT(fittedEnd, 430 * 8 / 10) << "fitted: the end near the right";
    EXPECT_LT(fittedEnd, 430);
    // A drag of point 2 to the right: the scale holds while the point is held.
    const juce::Point<float> at = Editor().ToPixel(Editor().GetPoint(2)).toFloat();
    const juce::Point<int> fixedValue = Editor().ToPixel({0.3f, 0.5f});
    Editor().mouseDown(ListsMetersTest::MouseOn(Editor(), at.x, at.y, juce::ModifierKeys::leftButtonModifier));
    Editor().mouseDrag(ListsMetersTest::MouseOn(Editor(), at.x + 40.0f, at.y, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(Editor().ToPixel({0.3f, 0.5f}), fixedValue) << "no rescale under the pointer";
    EXPECT_GT(Value(3), 0.05f);
    Editor().mouseUp(ListsMetersTest::MouseOn(Editor(), at.x + 40.0f, at.y, {}));
    EXPECT_GT(Editor().ToPixel(Editor().GetPoint(4)).x, 430 * 8 / 10) << "fitted again to the longer envelope";
    EXPECT_FALSE(BuildEditor(kRoleNames, R"(fit-times="sometimes")"));
}

// The stroke as drawn, as Tarsel3's envelopes bind the roles (the levels of points 0, 1 and 4
// constant): from the peak the decay falls to the sustain level, which holds for the plateau, then
// the release falls to 0. In each column the stroke is the bluest row of the picture.
TEST_F(EnvelopeEditorTest, TheStrokeHoldsTheSustainLevelBetweenTheDecayAndTheRelease)
{
    struct Case
    {
        const char* name;
        float attack, slopeTime, slopeLevel, decay, sustain, release;
        bool fitTimes;
    };
    const Case cases[] = {
        {"no decay, sustain at the peak", 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.12f, true},
        {"no decay, half sustain", 0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.2f, true},
        {"attack, decay, low sustain", 0.3f, 0.2f, 0.8f, 0.4f, 0.25f, 0.6f, false},
        {"long release, high sustain", 0.1f, 0.0f, 1.0f, 0.3f, 0.8f, 1.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<float> values = {0.0f, c.attack, 1.0f, c.slopeTime, c.slopeLevel, c.decay, c.sustain,
                                           c.release, 0.0f, 0.0f, 0.0f};
        for (std::size_t role = 0; role < values.size(); ++role)
            mStore.mParams[static_cast<std::uint32_t>(11 + role)].mValue = values[role];
        std::string params;
        for (const char* role : {"-1", "T1", "-1", "T2", "L2", "T3", "L3", "T4", "-1", "-1", "-1"})
            params += std::string(R"(<multiple_params param=")") + role + R"("/>)";
        ASSERT_TRUE(Build(R"(<smartcomponent title="Back" x="0" y="0" w="400" h="200" bg-color="ff181818">)"
                          R"(<envelopeeditor title="Env" x="0" y="0" w="400" h="200" line-color="ff4fc3f7" fit-times=")"
                          + std::string(c.fitTimes ? "1" : "0") + R"(">)" + params + "</envelopeeditor></smartcomponent>"))
            << LastError();
        const juce::Image shot = UiTest::RenderSnapshot(*Find("Back"));
        const auto strokeRow = [&](float time) {
            const int x = Editor().ToPixel({time, 0.0f}).x;
            int best = 0;
            for (int y = 0; y < shot.getHeight(); ++y)
                if (shot.getPixelAt(x, y).getBlue() > shot.getPixelAt(x, best).getBlue())
                    best = y;
            return best;
        };
        const float sustainStart = Editor().GetPoint(3).x;
        const int sustainY = Editor().ToPixel({0.0f, c.sustain}).y;
        for (const float along : {0.2f, 0.5f, 0.8f})
            EXPECT_NEAR(strokeRow(sustainStart + along * EnvelopeEditor::kPlateau), sustainY, 3)
                << "the sustain level held " << along << " across the plateau";
        const float releaseStart = sustainStart + EnvelopeEditor::kPlateau;
        const int endY = Editor().ToPixel({0.0f, 0.0f}).y;
        const int midRelease = strokeRow(releaseStart + 0.5f * c.release);
        EXPECT_GT(midRelease, sustainY + 3) << "the release falls";
        EXPECT_LT(midRelease, endY - 3) << "to 0 at its end only";
        EXPECT_NEAR(strokeRow(releaseStart + 0.98f * c.release), endY, 6);
        if (c.decay > 0.0f)
        {
            const int midDecay = strokeRow(c.attack + c.slopeTime + 0.5f * c.decay);
            EXPECT_LT(midDecay, sustainY - 2) << "the decay is above the sustain level";
            EXPECT_GT(midDecay, Editor().ToPixel({0.0f, c.slopeLevel}).y + 2) << "and below the slope level";
        }
    }
}

TEST_F(EnvelopeEditorTest, TheGalleryShowsTheCurveItsFillAndItsHandles)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="Back" x="0" y="0" w="460" h="260" bg-color="ff181818">)"
                      R"(<envelopeeditor title="Env" x="15" y="15" w="430" h="107" line-color="ff4fc3f7">)"
                      + [] {
                            std::string p;
                            for (const std::string& r : kRoleNames)
                                p += R"(<multiple_params param=")" + r + R"("/>)";
                            return p;
                        }()
                      + R"(</envelopeeditor><envelopeeditor title="Held" x="15" y="137" w="430" h="107" )"
                        R"(line-color="ffe0584f"><multiple_params param="-1"/><multiple_params param="T1"/>)"
                        R"(<multiple_params param="-1"/><multiple_params param="T2"/><multiple_params param="L2"/>)"
                        R"(<multiple_params param="T3"/><multiple_params param="L3"/><multiple_params param="T4"/>)"
                        R"(<multiple_params param="-1"/><multiple_params param="-1"/><multiple_params param="-1"/>)"
                        R"(</envelopeeditor></smartcomponent>)"))
        << LastError();
    auto& held = *Find<EnvelopeEditor>("Held");
    const juce::Point<float> at = held.ToPixel(held.GetPoint(2)).toFloat();
    held.mouseDown(ListsMetersTest::MouseOn(held, at.x, at.y));
    // The family's gallery (EnvelopesFamilyTest) writes the picture of every envelope editor.
    const juce::Image gallery = UiTest::RenderSnapshot(*Find("Back"));
    held.mouseUp(ListsMetersTest::MouseOn(held, at.x, at.y, {}));
    // The line through point 2 is drawn in the line colour; below the curve the fill is lighter
    // than the background, above it it is not.
    const juce::Point<int> p2 = Editor().ToPixel(Editor().GetPoint(2)) + juce::Point<int>(15, 15);
    const juce::Colour onLine = gallery.getPixelAt(p2.x, p2.y);
    EXPECT_GT(onLine.getBlue(), 150) << onLine.toString();
    const juce::Colour below = gallery.getPixelAt(p2.x, p2.y + 30), above = gallery.getPixelAt(p2.x, 17);
    EXPECT_GT(below.getBlue(), above.getBlue()) << below.toString() << " " << above.toString();
}

} // namespace
