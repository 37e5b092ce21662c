// The eight-positions keyboard: its keys come from a folder of pictures per key, each layer showing
// the picture of its position (its own state and that of the keys just below it), each key bound to
// its own note parameter; a press plays its note at the velocity of the press height as one host
// gesture and the release ends it, a drag glides from note to note, and no note is left sounding
// when the press is cut short.

#include "KeyboardTestSupport.h"

#include "LogTestSupport.h"

#include "Widgets/CablesKeyboards/EightPositionsKeyboard.h"
#include "Widgets/CablesKeyboards/EightPositionsKeyboardKey.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using namespace CablesTest;
using Norvane::JuceNorvaneLib::Widgets::EightPositionsKeyboard;
using Norvane::JuceNorvaneLib::Widgets::EightPositionsKeyboardKey;

class EightPositionsKeyboardTest : public KeyboardFixture
{
protected:
    EightPositionsKeyboardTest() { WriteEightPositionImages(); }
    EightPositionsKeyboard& Eight() const { return *Find<EightPositionsKeyboard>("Eight"); }
    EightPositionsKeyboardKey& Key(int note) const { return *Eight().GetUpperKey(note); }
    static void Press(juce::Component& key, juce::Point<int> at) { key.mouseDown(MouseOn(key, at)); }
    // A drag of the press begun on key to a point of the pictures.
    static void Drag(juce::Component& key, juce::Point<int> inPictures)
    {
        key.mouseDrag(MouseOn(key, inPictures - key.getPosition()));
    }
    static void Release(juce::Component& key) { key.mouseUp(MouseOn(key, {5, 5}, {})); }
    void Hold(int note, bool down) { mStore.SetFromHost(kNote1 + static_cast<std::uint32_t>(note - 60), down ? 0.5f : 0.0f); }
};

TEST_F(EightPositionsKeyboardTest, TheKeysComeFromTheirFoldersScaledToTheWidget)
{
    mFolder.Write("eight/key_70/not_a_picture_name.png", ImageTest::Png(4, 4)); // outside the keys: not read
    Hold(61, true); // C# held elsewhere before the editor opens
    ASSERT_TRUE(BuildPatch(EightKeysXml())) << LastError();
    ASSERT_EQ(Eight().GetKeys().size(), 5u);
    EXPECT_EQ(Eight().GetTotalWidth(), 60);
    EXPECT_EQ(Eight().GetInner().getTransform(), juce::AffineTransform::scale(2.0f)) << "120 wide over 60 of pictures";
    const std::pair<int, juce::Rectangle<int>> bounds[] = {
        {60, {0, 0, 20, 60}}, {61, {14, 0, 12, 60}}, {62, {20, 0, 20, 60}}, {63, {34, 0, 12, 60}}, {64, {40, 0, 20, 60}}};
    for (const auto& [note, rect] : bounds)
    {
        SCOPED_TRACE(note);
        EXPECT_EQ(Key(note).getBounds(), rect);
        EXPECT_EQ(Key(note).GetParamIdFromIdx(0), kNote1 + static_cast<std::uint32_t>(note - 60));
        EXPECT_EQ(Eight().GetLowerKey(note) != nullptr, note == 62) << "only D has lower pictures";
    }
    EXPECT_EQ(Eight().GetLowerKey(62)->GetParamIdFromIdx(0), kNote1 + 2);
    EXPECT_TRUE(Key(61).GetToggleState());
    EXPECT_EQ(Key(62).GetPositionIndex(), 2) << "C# held: D shows the black key below it down";

    // Pressed, D's pictures stand one pixel right, as their file names say.
    Hold(61, false);
    Hold(62, true);
    EXPECT_EQ(Key(62).getBounds(), juce::Rectangle<int>(21, 0, 20, 60));
    EXPECT_EQ(Eight().GetLowerKey(62)->getBounds(), juce::Rectangle<int>(21, 0, 20, 60));
    Hold(62, false);
    EXPECT_TRUE(mStore.mWrites.empty()) << "showing a note writes nothing back";

    // On the snapshot, twice the pictures' size: C and D# down, D between them in position 5 (C
    // down below it), its lower layer too; C# up over C's corner.
    Hold(60, true);
    Hold(63, true);
    const juce::Image shot = UiTest::RenderSnapshot(*mRoot, {0, 320, 120, 120});
    EXPECT_TRUE(UiTest::PixelIs(shot, 10, 100, juce::Colour(kPositionColours[1]))) << "C pressed";
    EXPECT_TRUE(UiTest::PixelIs(shot, 40, 20, juce::Colour(kBlackPositionColours[0]))) << "C# up";
    EXPECT_TRUE(UiTest::PixelIs(shot, 60, 20, juce::Colour(kPositionColours[4]))) << "D's top in position 5";
    EXPECT_TRUE(UiTest::PixelIs(shot, 60, 100, juce::Colour(kPositionColours[4]))) << "D's bottom in position 5";
    EXPECT_TRUE(UiTest::PixelIs(shot, 80, 20, juce::Colour(kBlackPositionColours[1]))) << "D# pressed";
    EXPECT_TRUE(UiTest::PixelIs(shot, 100, 100, juce::Colour(kPositionColours[0])))
        << "E's third position is missing: it shows its own state";
}

TEST_F(EightPositionsKeyboardTest, EachLayerShowsTheStateOfItsKeyAndOfTheKeysBelowIt)
{
    ASSERT_TRUE(BuildPatch(EightKeysXml())) << LastError();
    struct Case
    {
        std::vector<int> held;
        int d;       // D's position index (both layers)
        int e;       // E's
        int cSharp;  // C#'s
    };
    // A black key marks the white key above it, a white key the next white key above it; black
    // keys only follow themselves.
    const Case cases[] = {{{}, 0, 0, 0},         {{60}, 4, 0, 0},     {{61}, 2, 0, 1},
                          {{60, 61}, 6, 0, 1},   {{62}, 1, 4, 0},     {{63}, 0, 2, 0},
                          {{60, 61, 62}, 7, 4, 1}, {{62, 63, 64}, 1, 7, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.held));
        for (int note = 60; note <= 64; ++note)
            Hold(note, std::find(c.held.begin(), c.held.end(), note) != c.held.end());
        EXPECT_EQ(Key(62).GetPositionIndex(), c.d);
        EXPECT_EQ(Eight().GetLowerKey(62)->GetPositionIndex(), c.d);
        EXPECT_EQ(Key(64).GetPositionIndex(), c.e);
        EXPECT_EQ(Key(61).GetPositionIndex(), c.cSharp);
        EXPECT_TRUE(Key(62).GetCurrentImage().isValid());
        EXPECT_EQ(Key(62).GetCurrentImage().getPixelAt(10, 10), juce::Colour(kPositionColours[c.d]));
    }
}

TEST_F(EightPositionsKeyboardTest, APressPlaysAtTheVelocityOfItsHeightAsOneGesture)
{
    struct Case
    {
        const char* extra;
        int note;
        bool lower;
        juce::Point<int> at;
        int velocity;
    };
    // Top soft, bottom loud; a black key is loudest where its picture ends (measured: 36 of 60
    // rows) or at the given black-key height (60 of the widget's 120).
    const Case cases[] = {{"", 60, false, {5, 0}, 1},      {"", 60, false, {5, 30}, 63},
                          {"", 60, false, {5, 60}, 127},   {"", 62, true, {10, 45}, 95},
                          {"", 61, false, {6, 18}, 63},    {"", 61, false, {6, 40}, 127},
                          {R"(black-key-height="60")", 61, false, {6, 15}, 63}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.note) + " " + c.extra);
        ASSERT_TRUE(BuildPatch(EightKeysXml(c.extra))) << LastError();
        mStore.mWrites.clear();
        mStore.mGestures.clear();
        EightPositionsKeyboardKey& key = c.lower ? *Eight().GetLowerKey(c.note) : Key(c.note);
        Press(key, c.at);
        EXPECT_TRUE(Key(c.note).GetToggleState()) << "the key follows its parameter";
        Release(key);
        EXPECT_EQ(NoteWrites(), (std::vector<std::pair<int, float>>{{c.note, V(c.velocity)}, {c.note, 0.0f}}));
        ExpectOneGesturePerWrite();
        EXPECT_EQ(Eight().GetPressCount(), 0u);
    }
}

TEST_F(EightPositionsKeyboardTest, ADragGlidesFromNoteToNoteOnceThePointerPassesWhereTheNoteBegan)
{
    ASSERT_TRUE(BuildPatch(EightKeysXml())) << LastError();
    EightPositionsKeyboardKey& c = Key(60);
    Press(c, {10, 45});
    Drag(c, {12, 50});  // still on C: nothing
    Drag(c, {17, 18});  // C#, over C's transparent corner: up from where C began
    Drag(c, {30, 45});  // D's lower layer: right of where C# began
    Drag(c, {31, 20});  // D's upper layer: the same note, nothing
    Drag(c, {300, 45}); // off the keyboard: D sounds on
    Release(c);
    EXPECT_EQ(NoteWrites(), (std::vector<std::pair<int, float>>{
                                {60, V(95)}, {60, 0.0f}, {61, V(63)}, {61, 0.0f}, {62, V(95)}, {62, 0.0f}}));
    ExpectOneGesturePerWrite();
    EXPECT_EQ(Eight().GetPressCount(), 0u);

    // Two presses at once (two pointers) keep their own notes.
    mStore.mWrites.clear();
    Press(Key(60), {5, 50});
    Press(Key(64), {15, 50});
    EXPECT_EQ(Eight().GetPressCount(), 2u);
    Release(Key(60));
    Release(Key(64));
    EXPECT_EQ(NoteWrites(), (std::vector<std::pair<int, float>>{{60, V(105)}, {64, V(105)}, {60, 0.0f}, {64, 0.0f}}));
}

TEST_F(EightPositionsKeyboardTest, ANoteHeldWhenThePressIsCutShortIsReleased)
{
    const std::pair<const char*, std::function<void()>> cuts[] = {
        {"keyboard hidden", [this] { Eight().setVisible(false); }},
        {"its parent hidden", [this] { Find("Holder")->setVisible(false); }},
        {"keyboard gone",
         [this] {
             mStoreBuilder.reset();
             mRoot->DeleteAllChildren();
         }},
        {"pressed again without a release", [this] { Press(Key(64), {5, 40}); }},
    };
    for (const auto& [what, cut] : cuts)
    {
        SCOPED_TRACE(what);
        ASSERT_TRUE(BuildPatch(R"(<smartcomponent title="Holder" x="0" y="0" w="800" h="500">)"
                               + EightKeysXml() + "</smartcomponent>"))
            << LastError();
        mStore.mWrites.clear();
        mStore.mGestures.clear();
        Press(Key(64), {5, 50});
        cut();
        const std::vector<float> writes = WritesOf(4);
        ASSERT_GE(writes.size(), 2u);
        EXPECT_EQ(writes[1], 0.0f);
        ExpectOneGesturePerWrite();
    }
}

TEST_F(EightPositionsKeyboardTest, AFolderTheKeysCannotBeMadeOfIsRefused)
{
    const auto copy = [this](const std::string& dir) { WriteEightPositionImages(dir); };
    copy("ninth");
    mFolder.Write("ninth/key_62/pos_9_x_20.png", ImageTest::Png(20, 60));
    copy("zeroth");
    mFolder.Write("zeroth/key_60/pos_0_x_0.png", ImageTest::Png(20, 60));
    copy("named");
    mFolder.Write("named/key_61/pos_two_x_14.png", ImageTest::Png(12, 60));
    copy("shape");
    mFolder.Write("shape/key_63/position_1.png", ImageTest::Png(12, 60));
    copy("folder");
    mFolder.Write("folder/key_/pos_1_x_0.png", ImageTest::Png(12, 60));
    mFolder.Write("bare/key_60/pos_1_x_0.png", ImageTest::Png(20, 60)); // no info.txt
    mStore.mParams[kNote1 + 10].mItems = {"Off", "On"};
    const std::string head = R"(<eight-positions-keyboard title="Eight" w="120" h="120" param="Note 1" )";
    const std::pair<std::string, std::string> cases[] = {
        {head + R"(midi-first="60" nb-keys="5"/>)", "Attribute (img-path) required not defined"},
        {head + R"(img-path="eight" nb-keys="5"/>)", "Attribute (midi-first) required not defined"},
        {head + R"(img-path="eight" midi-first="60"/>)", "Attribute (nb-keys) required not defined"},
        {EightKeysXml("", "bare"), "keyboard image folder (with its info.txt) not found: bare"},
        {head + R"(img-path="eight" midi-first="60" nb-keys="6"/>)", "Nb keys in xml (6) is different of nb resources files (5)"},
        {EightKeysXml("", "ninth"), "EightPositionsKeyboard position must lie within 1..8"},
        {EightKeysXml("", "zeroth"), "EightPositionsKeyboard position must lie within 1..8"},
        {EightKeysXml("", "named"), "EightPositionsKeyboard name has no number where one belongs"},
        {EightKeysXml("", "shape"), "EightPositionsKeyboard bitmap name not well formed"},
        {EightKeysXml("", "folder"), "EightPositionsKeyboard name has no number where one belongs"},
        {EightKeysXml(R"(black-key-height="0")"), "black-key-height must be at least 1"},
        {EightKeysXml(R"(scale-keys-pos-x="none")"), "scale-keys-pos-x must be a positive number"},
        {head + R"(img-path="eight" midi-first="60" nb-keys="129"/>)", "nb-keys must lie within 0..128"},
        {R"(<eight-positions-keyboard title="Eight" w="120" h="120" param="Note 11" img-path="eight" midi-first="60" nb-keys="5"/>)",
         "Do not use a discrete parameter for EightPositionsKeyboard keys"},
    };
    for (const auto& [xml, error] : cases)
    {
        SCOPED_TRACE(xml);
        EXPECT_FALSE(BuildPatch(xml));
        EXPECT_NE(LastError().find(error), std::string::npos) << LastError();
    }
    // No key in range: a keyboard without keys, whose layouts do nothing.
    ASSERT_TRUE(BuildPatch(head + R"(img-path="eight" midi-first="100" nb-keys="0"/>)")) << LastError();
    EXPECT_TRUE(Eight().GetKeys().empty());
    Eight().setSize(200, 100);
    EXPECT_EQ(Eight().GetInner().getTransform(), juce::AffineTransform());
}

// The layers of a key overlap: each takes the points where its own picture is opaque, so D's upper
// layer takes its narrow top and the lower layer the full width below it; every question asked of
// a layer is traced with its name.
TEST_F(EightPositionsKeyboardTest, EachLayerTakesThePointsWhereItsPictureIsOpaque)
{
    ASSERT_TRUE(BuildPatch(EightKeysXml())) << LastError();
    EightPositionsKeyboardKey& upper = Key(62);
    EightPositionsKeyboardKey& lower = *Eight().GetLowerKey(62);
    struct Case
    {
        juce::Point<int> at;
        bool upperHit, lowerHit;
    };
    const Case cases[] = {{{8, 10}, true, false}, {{2, 10}, false, false}, {{2, 40}, false, true}, {{19, 59}, false, true}};
    TestSupport::LogRecorder recorder;
    {
        TestSupport::ScopedLogCapture capture({{"gui_event", CLog::Notice}}, &recorder);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(::testing::PrintToString(c.at.x) + "," + ::testing::PrintToString(c.at.y));
            EXPECT_EQ(upper.hitTest(c.at.x, c.at.y), c.upperHit);
            EXPECT_EQ(lower.hitTest(c.at.x, c.at.y), c.lowerHit);
        }
    }
    const auto traced = [&](const std::string& name) {
        return std::count_if(recorder.lines.begin(), recorder.lines.end(), [&](const std::string& line) {
            return line.find("Down  on component " + name) != std::string::npos;
        });
    };
    EXPECT_EQ(traced("Eight_62_Upper"), 4);
    EXPECT_EQ(traced("Eight_62_Lower"), 4);
}

} // namespace
