// The image keyboard: its keys come from the pictures of a folder, each bound to its own note
// parameter; a press plays its note at the velocity of the press height as one host gesture and the
// release ends it, a drag glides from note to note (split keys only past a margin), a note set from
// elsewhere shows its key pressed, and no note is left sounding when the press is cut short.

#include "KeyboardTestSupport.h"

#include "Widgets/CablesKeyboards/Keyboard.h"
#include "ui/UiTestHarness.h"

#include <LogTestSupport.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

namespace {

using namespace CablesTest;
using PianoKeyboard = Norvane::JuceNorvaneLib::Widgets::Keyboard;
using Norvane::JuceNorvaneLib::Widgets::KeyboardKey;

class ImageKeyboardTest : public KeyboardFixture
{
protected:
    ImageKeyboardTest() { WriteKeyImages(); }
    PianoKeyboard& Piano() const { return *Find<PianoKeyboard>("Piano"); }
    KeyboardKey& Key(int note) const { return *Piano().GetKey(note); }
    void Press(juce::Component& key, juce::Point<int> at) const { key.mouseDown(MouseOn(key, at)); }
    void Drag(juce::Component& key, juce::Point<int> inKeyboard) const
    {
        key.mouseDrag(MouseOn(key, inKeyboard - key.getPosition()));
    }
    void Release(juce::Component& key) const { key.mouseUp(MouseOn(key, {5, 5}, {})); }
};

TEST_F(ImageKeyboardTest, TheKeysComeFromThePicturesAndShowTheirParameters)
{
    mFolder.Write("keys/info.txt", "not a key");
    mFolder.Write("keys/key_up_70.png", ImageTest::Png(4, 4)); // fewer than five parts: no key
    mStore.SetFromHost(kNote1 + 2, 0.5f); // D held elsewhere before the editor opens
    ASSERT_TRUE(BuildPatch(ImageKeyboard())) << LastError();
    ASSERT_EQ(Piano().GetKeys().size(), 5u);
    EXPECT_FALSE(Piano().HasSplitKeys());
    const std::pair<int, juce::Rectangle<int>> bounds[] = {
        {60, {0, 0, 20, 80}}, {61, {14, 0, 12, 80}}, {62, {20, 0, 20, 80}}, {63, {34, 0, 12, 80}}, {64, {40, 0, 20, 80}}};
    for (const auto& [note, rect] : bounds)
    {
        EXPECT_EQ(Key(note).getBounds(), rect) << note;
        EXPECT_EQ(Key(note).GetParamIdFromIdx(0), kNote1 + static_cast<std::uint32_t>(note - 60)) << note;
    }
    EXPECT_TRUE(Key(62).GetToggleState());
    mStore.SetFromHost(kNote1 + 3, 0.2f);
    EXPECT_TRUE(Key(63).GetToggleState());
    mStore.SetFromHost(kNote1 + 2, 0.0f);
    EXPECT_FALSE(Key(62).GetToggleState());
    EXPECT_TRUE(mStore.mWrites.empty()) << "showing a note writes nothing back";

    // The pressed pictures on the snapshot: D# down, D up; the black keys over the whites.
    const juce::Image shot = UiTest::RenderSnapshot(*mRoot, {0, 320, 60, 80});
    EXPECT_TRUE(UiTest::PixelIs(shot, 40, 20, juce::Colour(kBlackDown)));
    EXPECT_TRUE(UiTest::PixelIs(shot, 18, 20, juce::Colour(kBlackUp)));
    EXPECT_TRUE(UiTest::PixelIs(shot, 30, 70, juce::Colour(kKeyUp)));
}

TEST_F(ImageKeyboardTest, APressPlaysAtTheVelocityOfItsHeightAsOneGesture)
{
    ASSERT_TRUE(BuildPatch(ImageKeyboard())) << LastError();
    struct Case
    {
        int note;
        juce::Point<int> at;
        int velocity;
    };
    // Top soft, bottom loud; a black key is loudest halfway down.
    const Case cases[] = {{60, {5, 0}, 1}, {60, {5, 40}, 63}, {60, {5, 80}, 127}, {61, {6, 40}, 127}, {61, {6, 10}, 31}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.note);
        mStore.mWrites.clear();
        mStore.mGestures.clear();
        TestSupport::LogRecorder recorder;
        {
            TestSupport::ScopedLogCapture capture({{"gui_event", CLog::Notice}}, &recorder);
            Press(Key(c.note), c.at);
            Release(Key(c.note));
        }
        EXPECT_EQ(NoteWrites(), (std::vector<std::pair<int, float>>{{c.note, V(c.velocity)}, {c.note, 0.0f}}));
        // Each press and release is logged with the key's parameter and the value written.
        std::ostringstream velocity;
        velocity << V(c.velocity);
        const std::string param = "Keyboard key clicked, param:Note " + std::to_string(c.note - 59);
        std::vector<std::string> clicks;
        for (const std::string& line : recorder.lines)
            if (const auto at = line.find("Keyboard key clicked"); at != std::string::npos)
                clicks.push_back(line.substr(at, line.find('\n', at) - at));
        EXPECT_EQ(clicks, (std::vector<std::string>{param + " velocity:" + velocity.str(), param + " velocity:0"}));
        ExpectOneGesturePerWrite();
        EXPECT_EQ(Piano().GetPressCount(), 0u);
    }
}

TEST_F(ImageKeyboardTest, ADragGlidesFromNoteToNoteOverTheBlackKeys)
{
    ASSERT_TRUE(BuildPatch(ImageKeyboard())) << LastError();
    KeyboardKey& c = Key(60);
    Press(c, {5, 60});
    Drag(c, {8, 60});   // still on C: nothing
    Drag(c, {17, 20});  // C#, over C's transparent corner
    Drag(c, {24, 60});  // D
    Drag(c, {200, 60}); // off the keyboard: D sounds on
    Release(c);
    EXPECT_EQ(NoteWrites(), (std::vector<std::pair<int, float>>{
                                {60, V(95)}, {60, 0.0f}, {61, V(31)}, {61, 0.0f}, {62, V(95)}, {62, 0.0f}}));
    ExpectOneGesturePerWrite();
    EXPECT_EQ(Piano().GetPressCount(), 0u);
}

TEST_F(ImageKeyboardTest, ANoteHeldWhenThePressIsCutShortIsReleased)
{
    const std::pair<const char*, std::function<void()>> cuts[] = {
        {"keyboard hidden", [this] { Piano().setVisible(false); }},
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
        ASSERT_TRUE(BuildPatch(R"(<smartcomponent title="Holder" x="0" y="0" w="800" h="500">)" + ImageKeyboard()
                               + "</smartcomponent>"))
            << LastError();
        mStore.mWrites.clear();
        mStore.mGestures.clear();
        Press(Key(64), {5, 60});
        Drag(Key(64), {45, 60}); // E still
        cut();
        const std::vector<float> writes = WritesOf(4);
        ASSERT_GE(writes.size(), 2u);
        EXPECT_EQ(writes[1], 0.0f);
        ExpectOneGesturePerWrite();
    }
}

TEST_F(ImageKeyboardTest, SplitKeysChangeNoteOnlyPastTheDragMargin)
{
    WriteKeyImages("split", true);
    ASSERT_TRUE(BuildPatch(ImageKeyboard("", "split"))) << LastError();
    ASSERT_TRUE(Piano().HasSplitKeys());
    ASSERT_NE(Piano().GetBottomKey(62), nullptr);
    EXPECT_EQ(Piano().GetBottomKey(61), nullptr) << "a black key without a bottom picture has one button";
    EXPECT_EQ(Piano().GetBottomKey(62)->GetParamIdFromIdx(0), kNote1 + 2);

    KeyboardKey& c = *Piano().GetBottomKey(60);
    Press(c, {15, 70});
    Drag(c, {21, 70}); // on D, but only 6 pixels right of where C began
    EXPECT_EQ(NoteWrites().size(), 1u);
    Drag(c, {26, 70}); // 11 pixels: D
    Drag(c, {23, 45}); // up onto C#, 25 pixels above where D began
    Release(c);
    EXPECT_EQ(NoteWrites(), (std::vector<std::pair<int, float>>{
                                {60, V(111)}, {60, 0.0f}, {62, V(111)}, {62, 0.0f}, {61, V(71)}, {61, 0.0f}}));
    EXPECT_EQ(Piano().GetPressCount(), 0u);

    mStore.mWrites.clear();
    KeyboardKey& d = *Piano().GetBottomKey(62);
    Press(d, {3, 55});
    Drag(d, {23, 48}); // C#, but only 7 pixels up
    EXPECT_EQ(NoteWrites().size(), 1u);
    Drag(d, {23, 40});
    Release(d);
    EXPECT_EQ(NoteWrites().back(), std::make_pair(61, 0.0f));
}

TEST_F(ImageKeyboardTest, ADescriptionTheKeysCannotBeMadeOfIsRefused)
{
    mFolder.Write("bad/key_up_60_bound_0_20.png", ImageTest::Png(20, 80));
    mFolder.Write("wide/key_sideways_90_bounds_0_20.png", ImageTest::Png(20, 80)); // outside the keys: ignored
    WriteKeyImages("wide");
    mFolder.Write("state/key_sideways_60_bounds_0_20.png", ImageTest::Png(20, 80));
    mFolder.Write("part/key_up_60_bounds_0_20_middle.png", ImageTest::Png(20, 80));
    mStore.mParams[kNote1 + 10].mItems = {"Off", "On"};
    const std::pair<std::string, std::string> cases[] = {
        {R"(<keyboard title="Piano" w="60" h="80" param="Note 1" midi-first="60" nb-keys="5"/>)", "Attribute (img-path) required not defined"},
        {R"(<keyboard title="Piano" w="60" h="80" param="Note 1" img-path="keys" nb-keys="5"/>)", "Attribute (midi-first) required not defined"},
        {R"(<keyboard title="Piano" w="60" h="80" param="Note 1" img-path="keys" midi-first="60"/>)", "Attribute (nb-keys) required not defined"},
        {ImageKeyboard("", "nowhere"), "keyboard image folder not found: nowhere"},
        {R"(<keyboard title="Piano" w="60" h="80" param="Note 1" img-path="keys" midi-first="60" nb-keys="6"/>)", "Nb keys in xml (6) is different of nb resources files (5)"},
        {R"(<keyboard title="Piano" w="60" h="80" param="Note 1" img-path="keys" midi-first="59" nb-keys="5"/>)", "Nb keys in xml (5) is different of nb resources files (4)"},
        {ImageKeyboard("", "bad"), "Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND "},
        {ImageKeyboard("", "state"), "Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND "},
        {ImageKeyboard("", "part"), "Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND_top "},
        {R"(<keyboard title="Piano" w="60" h="80" param="Note 11" img-path="keys" midi-first="60" nb-keys="5"/>)", "Do not use a discrete parameter for Keyboard keys"},
    };
    for (const auto& [element, error] : cases)
    {
        SCOPED_TRACE(element);
        EXPECT_FALSE(BuildPatch(element));
        EXPECT_NE(LastError().find(error), std::string::npos) << LastError();
    }
    // The malformed name of a note outside the keys is no concern of this keyboard.
    EXPECT_TRUE(BuildPatch(ImageKeyboard("", "wide"))) << LastError();
    // A position factor that is no number leaves the positions of the pictures as they are.
    for (const char* factor : {"nan", "inf"})
    {
        SCOPED_TRACE(factor);
        ASSERT_TRUE(BuildPatch(ImageKeyboard(std::string("scale-keys-pos-x=\"") + factor + "\""))) << LastError();
        EXPECT_EQ(Key(62).getX(), 20);
    }
}

} // namespace
