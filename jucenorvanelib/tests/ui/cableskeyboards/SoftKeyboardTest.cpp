// The soft keyboard: its keys spread over the width from the two templates, a press plays the note
// of its key at the velocity of the press height and the release ends it, a drag glides from note to
// note, a note set from elsewhere lights its key, and no note is left sounding when the press is
// cut short (keyboard hidden or gone, notes shifted).

#include "KeyboardTestSupport.h"
#include "Widgets/CablesKeyboards/SoftKeyboardWithImages.h"
#include "ui/ImageTestSupport.h"

#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <functional>

#include <vector>

namespace {

using namespace CablesTest;

// A velocity as the keyboard writes it.
class SoftKeyboardTest : public KeyboardFixture
{
protected:
    juce::Component& Key(int k) const { return *Keys().GetKey(k); }
    void Press(int k, int y) const { Key(k).mouseDown(MouseOn(Key(k), {10, y})); }
    void Release(int k) const { Key(k).mouseUp(MouseOn(Key(k), {10, 10}, {})); }
};

TEST_F(SoftKeyboardTest, TheWhiteKeysSpreadOverTheWidthAndTheBlackOnesSitInTheGaps)
{
    struct Case
    {
        const char* stretch;
        std::vector<std::pair<int, int>> whites; // (x, width) of the 1st, 2nd, 8th, 9th and 14th white keys
        int firstBlackX;
    };
    // 14 whites of 48 in 700: gaps of 2.15, steps of 50. Stretched, the rounding left over widens the
    // 8th and the 14th by one pixel; not stretched, the keys are centred by half of it. The switch
    // may name a constant.
    const Case cases[] = {
        {"1", {{0, 48}, {50, 48}, {350, 49}, {401, 48}, {651, 49}}, 0 + 48 + (2 - 28) / 2},
        {"0", {{1, 48}, {51, 48}, {351, 48}, {401, 48}, {651, 48}}, 1 + 48 + (2 - 28) / 2},
        {"UNSTRETCHED", {{1, 48}, {51, 48}, {351, 48}, {401, 48}, {651, 48}}, 1 + 48 + (2 - 28) / 2},
        {"${UNSTRETCHED}", {{1, 48}, {51, 48}, {351, 48}, {401, 48}, {651, 48}}, 1 + 48 + (2 - 28) / 2},
    };
    const std::string constants = R"(<constants><double name="UNSTRETCHED" value="0"/></constants>)";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stretch);
        ASSERT_TRUE(BuildPatch(Keyboard(std::string("stretch=\"") + c.stretch + "\""), constants)) << LastError();
        ASSERT_EQ(Keys().GetKeyCount(), 24);
        std::vector<juce::Rectangle<int>> whites;
        for (int k = 0; k < 24; ++k)
            if (!SoftKeyboard::IsBlackNote(Keys().NoteOfKey(k)))
                whites.push_back(Key(k).getBounds());
        ASSERT_EQ(whites.size(), 14u);
        const std::size_t picked[] = {0, 1, 7, 8, 13};
        for (std::size_t i = 0; i < 5; ++i)
        {
            EXPECT_EQ(whites[picked[i]].getX(), c.whites[i].first) << "white " << picked[i] + 1;
            EXPECT_EQ(whites[picked[i]].getWidth(), c.whites[i].second) << "white " << picked[i] + 1;
        }
        EXPECT_EQ(Key(1).getBounds(), juce::Rectangle<int>(c.firstBlackX, 0, 28, 50)) << "C# between C and D";
        EXPECT_FALSE(Find("Keys White Key Template")->isVisible());
        EXPECT_EQ(Key(1).getParentComponent()->getChildren().getLast(), &Key(22)) << "black keys lie on top";
    }
}

// A template with effects gives them to each key made from it: the white keys here cast the white
// template's shadow, the black keys (from a template without one) none.
TEST_F(SoftKeyboardTest, EachKeyIsDrawnWithItsTemplatesEffects)
{
    ASSERT_TRUE(BuildPatch(
        R"(<soft-keyboard title="Keys" x="0" y="320" w="700" h="80" param="Note 1" nb-keys="24" first-midi-note="60">)"
        R"(<button title="Keys White Key Template" x="0" y="0" w="48" h="80" bg-color="ffe8e8e8" fx1="drop-shadow"/>)"
        R"(<button title="Keys Black Key Template" x="0" y="0" w="28" h="50" bg-color="ff202020"/>)"
        "</soft-keyboard>"))
        << LastError();
    for (int k = 0; k < 24; ++k)
    {
        SCOPED_TRACE(k);
        const auto* effects = dynamic_cast<const DUI::SmartComponent&>(Key(k)).GetEffects();
        if (SoftKeyboard::IsBlackNote(Keys().NoteOfKey(k)))
        {
            EXPECT_TRUE(effects == nullptr || effects->empty());
            continue;
        }
        ASSERT_NE(effects, nullptr);
        ASSERT_EQ(effects->size(), 1u);
        EXPECT_EQ(effects->front()->GetType(), "drop-shadow");
        EXPECT_NE(effects->front().get(), Find("Keys White Key Template")->GetEffects()->front().get())
            << "a copy of its own";
    }
}

TEST_F(SoftKeyboardTest, APressPlaysItsNoteAtThePressHeightAndTheReleaseEndsIt)
{
    ASSERT_TRUE(BuildPatch(Keyboard())) << LastError();
    Press(0, 0);   // the top edge: the softest note
    Release(0);
    Press(2, 80);  // the bottom of D: the loudest
    Release(2);
    Press(1, 25);  // half way down a black key of 50
    EXPECT_EQ(WritesOf(0), (std::vector<float>{V(1), 0.0f}));
    EXPECT_EQ(WritesOf(2), (std::vector<float>{V(127), 0.0f}));
    EXPECT_EQ(WritesOf(1), (std::vector<float>{V(63)}));
    EXPECT_TRUE(Keys().GetKey(1)->GetToggleState()) << "the key shows the note it plays";
    Release(1);
    EXPECT_FALSE(Keys().GetKey(1)->GetToggleState());
    EXPECT_EQ(Keys().GetPressCount(), 0u);
    EXPECT_TRUE(mStore.mGestures.empty()) << "notes are played, not edited";
}

TEST_F(SoftKeyboardTest, ADragGlidesFromNoteToNoteAndLeavingTheKeysSilencesIt)
{
    ASSERT_TRUE(BuildPatch(Keyboard())) << LastError();
    juce::Component& c = Key(0);
    Press(0, 60);
    // Over C#, then over D low enough to miss the black keys, then below the keyboard.
    c.mouseDrag(MouseOn(c, c.getLocalPoint(&Key(1), juce::Point<int>(14, 20))));
    c.mouseDrag(MouseOn(c, c.getLocalPoint(&Key(2), juce::Point<int>(24, 70))));
    c.mouseDrag(MouseOn(c, {60, 200}));
    const std::vector<std::pair<int, float>> expected = {
        {0, V(95)}, {0, 0.0f}, {1, V(50)}, {1, 0.0f}, {2, V(111)}, {2, 0.0f}};
    std::vector<std::pair<int, float>> writes;
    for (const UiTest::Write& w : mStore.mWrites)
        writes.emplace_back(static_cast<int>(w.mParamId - kNote1), w.mValue);
    ASSERT_EQ(writes.size(), expected.size());
    for (std::size_t i = 0; i < writes.size(); ++i)
    {
        EXPECT_EQ(writes[i].first, expected[i].first) << i;
        EXPECT_NEAR(writes[i].second, expected[i].second, 1e-6) << i;
    }
    c.mouseUp(MouseOn(c, {60, 200}, {}));
    EXPECT_EQ(mStore.mWrites.size(), expected.size()) << "nothing sounds, nothing to release";
}

TEST_F(SoftKeyboardTest, ANoteSetElsewhereLightsItsKey)
{
    ASSERT_TRUE(BuildPatch(Keyboard())) << LastError();
    mStore.SetFromHost(kNote1 + 4, 0.5f);
    EXPECT_TRUE(Keys().GetKey(4)->GetToggleState());
    const juce::Image shot = UiTest::RenderSnapshot(Keys());
    const juce::Point<int> lit = Key(4).getBounds().getCentre().withY(70);
    const juce::Point<int> dark = Key(5).getBounds().getCentre().withY(70);
    EXPECT_TRUE(UiTest::PixelIs(shot, lit.x, lit.y, juce::Colour(0xff4fc3f7)));
    EXPECT_TRUE(UiTest::PixelIs(shot, dark.x, dark.y, juce::Colour(0xffe8e8e8)));
    mStore.SetFromHost(kNote1 + 4, 0.0f);
    EXPECT_FALSE(Keys().GetKey(4)->GetToggleState());
}

// A note keeps sounding in the engine until its parameter goes back to 0: every way a press can
// be cut short writes that 0, to the parameter the note was played on.
TEST_F(SoftKeyboardTest, ANoteHeldWhenThePressIsCutShortIsReleasedWhereItWasPlayed)
{
    struct Case
    {
        const char* what;
        std::function<void()> cut;
    };
    const Case cases[] = {
        {"hidden", [this] { Keys().setVisible(false); }},
        {"its parent hidden", [this] { Find("Holder")->setVisible(false); }},
        {"notes shifted", [this] { Keys().SetStartNoteOffset(1); }},
        {"destroyed",
         [this] {
             mStoreBuilder.reset();
             mRoot->DeleteAllChildren();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(BuildPatch(R"(<smartcomponent title="Holder" x="0" y="0" w="800" h="500">)" + Keyboard()
                               + "</smartcomponent>"))
            << LastError();
        mStore.mWrites.clear();
        Press(2, 40);
        c.cut();
        EXPECT_EQ(WritesOf(2), (std::vector<float>{V(63), 0.0f}));
        EXPECT_EQ(mStore.mWrites.size(), 2u) << "no other note touched";
    }
}

TEST_F(SoftKeyboardTest, KeysShiftedPastTheParametersPlayNothing)
{
    ASSERT_TRUE(BuildPatch(Keyboard(R"(nb-keys-handled="24" start-note-offset="2")"))) << LastError();
    EXPECT_EQ(Keys().NoteOfKey(0), 62);
    Press(0, 40);
    Release(0);
    EXPECT_EQ(WritesOf(2), (std::vector<float>{V(63), 0.0f})) << "key 0 plays the third parameter";
    const std::size_t before = mStore.mWrites.size();
    Press(23, 40); // list position 25 of 24
    Release(23);
    EXPECT_EQ(mStore.mWrites.size(), before) << "not the keyboard's first note instead";
}

TEST_F(SoftKeyboardTest, ADescriptionWithoutItsTemplatesOrKeyCountIsRefused)
{
    EXPECT_FALSE(BuildPatch(R"(<soft-keyboard title="Keys" x="0" y="0" w="700" h="80" param="Note 1" nb-keys="24" first-midi-note="60"/>)"));
    EXPECT_NE(LastError().find("Keys White Key Template"), std::string::npos) << LastError();
    EXPECT_FALSE(BuildPatch(R"(<soft-keyboard title="Keys" x="0" y="0" w="700" h="80" param="Note 1" first-midi-note="60"/>)"));
    EXPECT_NE(LastError().find("nb-keys"), std::string::npos) << LastError();
}

// The older description draws the keys from four pictures: 14 whites share 700 px (50 each, less
// a margin of 2), a black picture of 12 x 60 beside a white one of 20 x 100 gives black keys of
// 28 x 48 on an 80 px keyboard; a key shows its released picture, and its pressed one while its
// note sounds. A picture that cannot be read is refused when the keyboard is built.
TEST_F(SoftKeyboardTest, TheOlderDescriptionDrawsTheKeysFromFourPictures)
{
    const std::string whiteUp = mFolder.Write("kb/wu.png", ImageTest::Png(20, 100, juce::Colour(0xffe8e8e8)));
    const std::string whiteDown = mFolder.Write("kb/wd.png", ImageTest::Png(20, 100, juce::Colour(0xff4fc3f7)));
    const std::string blackUp = mFolder.Write("kb/bu.png", ImageTest::Png(12, 60, juce::Colour(0xff202020)));
    const std::string blackDown = mFolder.Write("kb/bd.png", ImageTest::Png(12, 60, juce::Colour(0xffff7043)));
    const auto element = [&](const std::string& whiteReleased) {
        return R"(<soft-keyboard title="Keys" x="0" y="320" w="700" h="80" param="Note 1" nb-keys="24" )"
               R"(first-midi-note="60" white-margin="2" white-pressed=")"
               + whiteDown + R"(" white-released=")" + whiteReleased + R"(" black-pressed=")" + blackDown
               + R"(" black-released=")" + blackUp + R"("/>)";
    };
    ASSERT_TRUE(BuildPatch(element(whiteUp))) << LastError();
    ASSERT_NE(dynamic_cast<Norvane::JuceNorvaneLib::Widgets::SoftKeyboardWithImages*>(&Keys()), nullptr);
    ASSERT_EQ(Keys().GetKeyCount(), 24);
    EXPECT_EQ(Key(0).getWidth(), 48);
    EXPECT_EQ(Key(1).getWidth(), 28);
    EXPECT_EQ(Key(1).getHeight(), 48);
    mStore.SetFromHost(kNote1 + 4, 0.5f);
    mStore.SetFromHost(kNote1 + 1, 0.5f);
    const juce::Image shot = UiTest::RenderSnapshot(Keys());
    const auto at = [&](int k, int y) { return Key(k).getBounds().getCentre().withY(y); };
    EXPECT_TRUE(UiTest::PixelIs(shot, at(4, 70).x, 70, juce::Colour(0xff4fc3f7))) << "E held: its pressed picture";
    EXPECT_TRUE(UiTest::PixelIs(shot, at(5, 70).x, 70, juce::Colour(0xffe8e8e8))) << "F released";
    EXPECT_TRUE(UiTest::PixelIs(shot, at(1, 20).x, 20, juce::Colour(0xffff7043))) << "C# held";
    EXPECT_TRUE(UiTest::PixelIs(shot, at(3, 20).x, 20, juce::Colour(0xff202020))) << "D# released";
    Press(2, 70);
    Release(2);
    EXPECT_EQ(WritesOf(2), (std::vector<float>{V(111), 0.0f})) << "plays like the template form: 70 of 80 px";

    EXPECT_FALSE(BuildPatch(element(mFolder.Write("kb/broken.png", "not a picture"))));
    EXPECT_NE(LastError().find("the released key pictures cannot be read"), std::string::npos) << LastError();
}

} // namespace
