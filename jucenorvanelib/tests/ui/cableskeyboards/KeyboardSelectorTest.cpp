// The keyboard selector: its range and roles are checked at creation, the zone follows its
// parameters (a first note above the last pushes the last, fades are kept inside the zone), the
// mouse picks the end it is nearest or moves the whole zone, and in real-keyboard mode a press
// holds its key's parameter until released.

#include "CablesTestSupport.h"

#include "Widgets/CablesKeyboards/KeyboardSelector.h"
#include "ui/SmartComponentTestSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace CablesTest;
using Norvane::JuceNorvaneLib::Widgets::KeyboardSelector;

// Ids under which the fixture stores its parameters in mStore. The 61 held-key ids run from 400 to
// 460, clear of the five zone ids at 300 to 304.
enum : std::uint32_t
{
    kFirst = 300,
    kLast,
    kRoot,
    kLowFade,
    kHighFade,
    // With first-key 36, note n belongs to kHeld1 + n - 36, so note 60 is kHeld1 + 24. The id
    // kHeld1 + j carries the name "Held j+1".
    kHeld1 = 400, // 61 keys
};

// Four different colours, so that one pixel tells whether a key or a border was drawn as inside or
// outside the zone.
constexpr const char* kColours =
    R"(white-inactive="ff909090" white-active="ffffffff" black-inactive="ff303030" black-active="ff000000")";

// The parameter value of a note number: 0 gives 0.0 and 127 gives 1.0. The tests use the same
// scale for fade widths, so Note(5) is also a fade five notes wide.
float Note(int n)
{
    return static_cast<float>(n) / 127.0f;
}

// Registers the parameters a selector can be bound to and builds the XML for it. A test picks
// attributes and roles, builds the patch, then drives the widget through host values, mouse events
// or slots, and checks both the widget's state and what reached mStore.
class KeyboardSelectorTest : public Fixture
{
protected:
    // The names given here are the ones the role elements refer to. The zone starts at 36..96,
    // exactly the keys shown by a selector of 61 keys from 36.
    KeyboardSelectorTest()
    {
        const std::pair<std::uint32_t, const char*> roles[] = {
            {kFirst, "Zone First"}, {kLast, "Zone Last"}, {kRoot, "Zone Root"}, {kLowFade, "Fade Low"}, {kHighFade, "Fade High"}};
        for (const auto& [id, name] : roles)
            mStore.mParams[id] = UiTest::NamedParam(name, 0.0f, 0.0f);
        for (std::uint32_t j = 0; j < 61; ++j)
            mStore.mParams[kHeld1 + j] = UiTest::NamedParam("Held " + std::to_string(j + 1), 0.0f, 0.0f);
        mStore.mParams[kFirst].mValue = Note(36);
        mStore.mParams[kLast].mValue = Note(96);
    }
    // The roles become child elements in the order they are given, and that order counts: a
    // NotePressed role placed before others is refused.
    static std::string Selector(const std::string& attributes, const std::string& roles)
    {
        return R"(<keyboardselector title="Zone" x="0" y="0" w="610" h="60" )" + attributes + " " + kColours + ">" + roles
               + "</keyboardselector>";
    }
    // Here "param" is the name of the parameter to bind and "title" is the role it plays in the
    // selector.
    static std::string Role(const char* param, const char* role)
    {
        return std::string(R"(<multiple_params param=")") + param + R"(" title=")" + role + R"("/>)";
    }
    static std::string ZoneRoles() { return Role("Zone First", "FirstNote") + Role("Zone Last", "LastNote"); }
    // Looked up at each call, because a test may build more than one patch. It dereferences the
    // result at once, so call it only after a build that succeeded.
    KeyboardSelector& Zone() const { return *Find<KeyboardSelector>("Zone"); }
    // The middle of the stretch of x that the selector reads as the note (only x counts).
    juce::Point<int> OnKey(int note, int y = 50) const
    {
        // -1 marks a note not found. For a note outside the displayed keys the expectation below
        // fails, and the returned x is then -1.
        int first = -1;
        int last = -1;
        // Asks the widget itself for each x instead of computing key widths, so the tests don't
        // depend on the layout. The first match is kept and the last is overwritten: a key read
        // from x 34 to 43 gives 38.
        for (int x = 0; x < Zone().getWidth(); ++x)
            if (Zone().KeyAt(static_cast<float>(x)) == note)
            {
                first = first < 0 ? x : first;
                last = x;
            }
        EXPECT_GE(first, 0) << note;
        return {(first + last) / 2, y};
    }
    // No move is sent before the press. In the test of the nearer end the last hover leaves mode
    // 1, yet a click on 40 must edit the first note, so the press has to choose the end again by
    // itself.
    void Click(int note)
    {
        // The press uses the default modifiers of MouseOn, while the release passes empty ones, as
        // the button is up by then.
        Zone().mouseDown(MouseOn(Zone(), OnKey(note)));
        Zone().mouseUp(MouseOn(Zone(), OnKey(note), {}));
    }
};

TEST_F(KeyboardSelectorTest, AKeyRangeOrASetOfRolesItCannotServeIsRefused)
{
    struct Case
    {
        std::string attributes;
        std::string roles;
        const char* error;
    };
    // Key 1 is a C#, hence black. From 72, 58 keys end at 129, a white A beyond 127; 57 keys end
    // at 128, a G# that is also beyond 127 but is reported as black. The real-keyboard case has
    // both zone roles and still fails, since the linked note it needs is the NotePressed role.
    const Case cases[] = {
        {R"(nb-keys="61" first-key="1")", "", ": first key must be white"},
        {R"(nb-keys="58" first-key="72")", "", ": keys must be in [0,127]"},
        {R"(nb-keys="57" first-key="72")", "", ": last key must be white"},
        {R"(nb-keys="129")", "", "too big"},
        {R"(first-key="0")", "", "Attribute (nb-keys) required not defined"},
        {R"(nb-keys="61" is-real-kbd="1")", ZoneRoles(), ": Can't be real kbd if no note linked"},
        {R"(nb-keys="61")", ZoneRoles() + Role("Fade Low", "LowFading"), ": You need to provide both 2 fading parameters"},
        {R"(nb-keys="61")", Role("Held 1", "NotePressed") + ZoneRoles(), ": NotePressed must be the last parameter."},
        {R"(nb-keys="61")", Role("Zone First", "FirstNote"), "require both FirstNote and LastNote"},
        {R"(nb-keys="61")", Role("Zone First", "Lowest"), "unsupported parameter Lowest"},
    };
    for (const Case& c : cases)
    {
        // Attributes and roles together identify the failing case, as several cases share the same
        // attributes.
        SCOPED_TRACE(c.attributes + c.roles);
        EXPECT_FALSE(BuildPatch(Selector(c.attributes, c.roles)));
        EXPECT_NE(LastError().find(c.error), std::string::npos) << LastError();
    }
    // No role at all is accepted, unlike FirstNote without LastNote. Keys 0 and 60 are both C, so
    // both ends are white, and a key outside the range answers with empty bounds.
    ASSERT_TRUE(BuildPatch(Selector(R"(nb-keys="61" first-key="0")", ""))) << LastError();
    EXPECT_FALSE(Zone().GetKeyBounds(60).isEmpty());
    EXPECT_TRUE(Zone().GetKeyBounds(61).isEmpty()) << "keys 0 to 60 only";
}

TEST_F(KeyboardSelectorTest, TheZoneFollowsItsParametersAndKeepsItsFadesInside)
{
    ASSERT_TRUE(BuildPatch(Selector(R"(nb-keys="61" first-key="36")",
                                    ZoneRoles() + Role("Zone Root", "RootNote") + Role("Fade Low", "LowFading")
                                        + Role("Fade High", "HighFading"))))
        << LastError();
    // These values were in the store before the patch was built, so the selector has to read its
    // parameters at creation and not only when they change.
    EXPECT_EQ(Zone().GetFirstNote(), 36);
    EXPECT_EQ(Zone().GetLastNote(), 96);
    EXPECT_FLOAT_EQ(Zone().GetFadeBandFactor(), 0.2f);
    // The new first note is above the last one, 96. The push must reach the bound parameter as
    // well as the widget, or the host would still hold 96.
    mStore.SetFromHost(kFirst, Note(100));
    EXPECT_EQ(Zone().GetFirstNote(), 100);
    EXPECT_EQ(Zone().GetLastNote(), 100) << "the last note pushed along";
    EXPECT_FLOAT_EQ(mStore.mParams[kLast].mValue, Note(100));

    // The first note goes down before the last, so the first never passes the last and nothing is
    // pushed here.
    mStore.SetFromHost(kFirst, Note(40));
    mStore.SetFromHost(kLast, Note(60));
    mStore.SetFromHost(kHighFade, Note(5)); // high fade from 55
    mStore.SetFromHost(kLowFade, Note(30)); // would end at 70, past the high fade
    // The high fade keeps its start at 60 - 5 = 55 and the low fade gives way: 40 + 30 = 70 is cut
    // to 55, so its width becomes 55 - 40 = 15.
    EXPECT_EQ(Zone().GetLowFadeEnd(), 55);
    EXPECT_FLOAT_EQ(mStore.mParams[kLowFade].mValue, Note(15)) << "written back as high-fade start - first";
    mStore.SetFromHost(kRoot, Note(48));
    EXPECT_EQ(Zone().GetRootNote(), 48);
    EXPECT_FALSE(Zone().GetRootMarker().isEmpty());
}

TEST_F(KeyboardSelectorTest, APressEditsTheNearerEndOrMovesTheZone)
{
    ASSERT_TRUE(BuildPatch(Selector(R"(nb-keys="61" first-key="36")", ZoneRoles()))) << LastError();
    std::vector<std::pair<int, int>> dragged;
    // Declared after the vector its lambda fills, so it disconnects before that vector is
    // destroyed.
    const boost::signals2::scoped_connection connection = UiTest::SignalOf<void(int, int)>(Zone(), "ActiveZoneDragged")
                                                              .connect([&](int a, int b) { dragged.emplace_back(a, b); });
    // Zone 36..96: near the low end, in the middle, near the high end.
    const std::pair<int, int> modes[] = {{40, 0}, {60, 7}, {94, 1}};
    // Hovering alone sets the mode. As these cases show, 0 edits the first note, 1 the last note,
    // and 7 moves the whole zone.
    for (const auto& [note, mode] : modes)
    {
        Zone().mouseMove(MouseOn(Zone(), OnKey(note), {}));
        EXPECT_EQ(Zone().GetMouseMode(), mode) << note;
    }
    Click(40);
    EXPECT_EQ(Zone().GetFirstNote(), 40);
    // The pair 127, 0 has its first note above its last, so a listener can tell it from an
    // ordinary zone.
    EXPECT_EQ(dragged.back(), (std::pair<int, int>{127, 0})) << "the end of a drag";
    mStore.SetFromHost(kFirst, Note(60));
    mStore.SetFromHost(kLast, Note(70));
    Zone().mouseMove(MouseOn(Zone(), OnKey(65), {}));
    EXPECT_EQ(Zone().GetMouseMode(), 7) << "a short zone: the middle third moves it";
    Zone().mouseMove(MouseOn(Zone(), OnKey(62), {}));
    EXPECT_EQ(Zone().GetMouseMode(), 0);

    // Moving the zone by four keys, then past its own width at once: it keeps its width.
    Zone().mouseMove(MouseOn(Zone(), OnKey(65), {}));
    // The pressed key is the reference for the move: 69 - 65 = 4 keys, so 60..70 becomes 64..74.
    Zone().mouseDown(MouseOn(Zone(), OnKey(65)));
    Zone().mouseDrag(MouseOn(Zone(), OnKey(69)));
    EXPECT_EQ(Zone().GetFirstNote(), 64);
    EXPECT_EQ(Zone().GetLastNote(), 74);
    // An x far to the right reads as key 97, which is 97 - 65 = 32 keys from the press: 60 + 32 =
    // 92 and 70 + 32 = 102. The zone may thus extend past the last displayed key, 96, and keeps
    // its width of ten.
    Zone().mouseDrag(MouseOn(Zone(), {5000, 50}));
    Zone().mouseUp(MouseOn(Zone(), {5000, 50}, {}));
    EXPECT_EQ(Zone().GetFirstNote(), 92) << "moved to the key past the last displayed one (97)";
    EXPECT_EQ(Zone().GetLastNote(), 102);
}

// A long zone drag (40 moves): one gesture per parameter it writes, begun at its first write and
// ended at the release, and one step of the history; a drag cut short by the widget hiding ends them.
TEST_F(KeyboardSelectorTest, AZoneDragIsOneGesturePerParameterAndOneUndoStep)
{
    ASSERT_TRUE(BuildPatch(Selector(R"(nb-keys="61" first-key="36")", ZoneRoles()))) << LastError();
    Zone().SetUndoSystem(&mPresets.mUndo);
    mStore.SetFromHost(kFirst, Note(50));
    mStore.SetFromHost(kLast, Note(70));
    Zone().mouseMove(MouseOn(Zone(), OnKey(60), {}));
    // The counts below hold only for a drag that writes both notes, so the test stops here if the
    // pointer took one end instead.
    ASSERT_EQ(Zone().GetMouseMode(), 7);
    Zone().mouseDown(MouseOn(Zone(), OnKey(60)));
    EXPECT_TRUE(mPresets.mUndo.mOpen) << "the drag's step is open from the press";
    // The offset runs from -10 to 9, so the pointer sweeps keys 50 to 69 twice. Successive moves
    // land on different keys, which gives the drag many writes to gather into one gesture per
    // note.
    for (int move = 1; move <= 40; ++move)
        Zone().mouseDrag(MouseOn(Zone(), OnKey(60 + (move % 20) - 10)));
    EXPECT_TRUE(mPresets.mUndo.mOpen);
    Zone().mouseUp(MouseOn(Zone(), OnKey(58), {}));
    EXPECT_FALSE(mPresets.mUndo.mOpen);
    EXPECT_EQ(mPresets.mUndo.mBegun, 1) << "one undo step";
    EXPECT_GT(mStore.mWrites.size(), 20u) << "the zone moved with the pointer";
    EXPECT_EQ(mStore.mGestures.size(), 4u) << "one begin and one end for each of the two notes";
    // In a recorded gesture, true is the begin and false the end.
    EXPECT_EQ(std::count(mStore.mGestures.begin(), mStore.mGestures.end(), std::pair<std::uint32_t, bool>{kFirst, true}), 1);
    EXPECT_EQ(std::count(mStore.mGestures.begin(), mStore.mGestures.end(), std::pair<std::uint32_t, bool>{kLast, false}), 1);
    // Both begins come first, at 0 and 1, so neither gesture was closed while the drag was still
    // running.
    EXPECT_TRUE(mStore.mGestures[2].second == false && mStore.mGestures[3].second == false) << "ended at the release";

    mStore.SetFromHost(kFirst, Note(50));
    mStore.SetFromHost(kLast, Note(70));
    // Drops the gestures of the first drag, so that the exact list compared below holds only those
    // of the second.
    mStore.mGestures.clear();
    Zone().mouseMove(MouseOn(Zone(), OnKey(52), {}));
    ASSERT_EQ(Zone().GetMouseMode(), 0) << "near the first note";
    Zone().mouseDown(MouseOn(Zone(), OnKey(52)));
    // Only the first note moves, from 50 towards 45. The last note is not written and so must have
    // no gesture at all.
    Zone().mouseDrag(MouseOn(Zone(), OnKey(45)));
    // Stands in for the release, which is never sent here: the hiding alone has to end the gesture
    // and the undo step.
    Zone().setVisible(false);
    EXPECT_EQ(mStore.mGestures, (std::vector<std::pair<std::uint32_t, bool>>{{kFirst, true}, {kFirst, false}}))
        << "a drag cut short ends its gesture";
    EXPECT_FALSE(mPresets.mUndo.mOpen);
}

// A panel two levels above hidden mid-drag (a page switched, a panel closed): the release never reaches
// the hidden selector, so the drag ends there, its gestures and its undo step with it.
TEST_F(KeyboardSelectorTest, ADragEndsWhenAPanelAboveItHides)
{
    // In JUCE, hiding a component leaves its children's own visible flags set and doesn't call
    // their visibilityChanged. The selector therefore has to notice the hiding of a component
    // above it by other means, here two levels up.
    ASSERT_TRUE(BuildPatch(R"(<smartcomponent title="Page" x="0" y="0" w="700" h="100">)"
                           R"(<smartcomponent title="Panel" x="0" y="0" w="700" h="100">)"
                           + Selector(R"(nb-keys="61" first-key="36")", ZoneRoles()) + "</smartcomponent></smartcomponent>"))
        << LastError();
    Zone().SetUndoSystem(&mPresets.mUndo);
    mStore.SetFromHost(kFirst, Note(50));
    mStore.SetFromHost(kLast, Note(70));
    Zone().mouseMove(MouseOn(Zone(), OnKey(60), {}));
    ASSERT_EQ(Zone().GetMouseMode(), 7);
    Zone().mouseDown(MouseOn(Zone(), OnKey(60)));
    // Moves 50..70 by four keys to 54..74, so both notes are written and both have a gesture open
    // when the page hides.
    Zone().mouseDrag(MouseOn(Zone(), OnKey(64)));
    ASSERT_TRUE(mPresets.mUndo.mOpen);
    Find("Page")->setVisible(false);
    EXPECT_FALSE(mPresets.mUndo.mOpen) << "the drag's undo step is closed";
    EXPECT_EQ(std::count_if(mStore.mGestures.begin(), mStore.mGestures.end(), [](const auto& g) { return g.second; }),
              std::count_if(mStore.mGestures.begin(), mStore.mGestures.end(), [](const auto& g) { return !g.second; }))
        << "every gesture begun has ended";
    // Equal counts would also be met by no gestures at all; four means one begin and one end for
    // each note.
    EXPECT_EQ(mStore.mGestures.size(), 4u);
}

TEST_F(KeyboardSelectorTest, InRealKeyboardModeAPressHoldsItsKeyUntilReleased)
{
    // Only the first held parameter is named. The keys after it use the parameters that follow, so
    // key 39 writes kHeld1 + 3 and key 40 writes kHeld1 + 4.
    ASSERT_TRUE(BuildPatch(Selector(R"(nb-keys="61" first-key="36" is-real-kbd="1" dontDisplayIfAllRangeAvailable="0")", Role("Held 1", "NotePressed"))))
        << LastError();
    Zone().mouseDown(MouseOn(Zone(), OnKey(39, 10)));
    Zone().mouseDrag(MouseOn(Zone(), OnKey(40)));
    // Leaving the last key releases key 40 at once, so the mouse-up that follows has nothing left
    // to write and the list ends with four writes.
    Zone().mouseDrag(MouseOn(Zone(), {5000, 50})); // past the last key: no parameter for it
    Zone().mouseUp(MouseOn(Zone(), {5000, 50}, {}));
    const std::vector<UiTest::Write> expected = {
        {kHeld1 + 3, 1.0f, true}, {kHeld1 + 3, 0.0f, true}, {kHeld1 + 4, 1.0f, true}, {kHeld1 + 4, 0.0f, true}};
    EXPECT_EQ(mStore.mWrites, expected);

    // A key held from the host side shows as pressed too: kHeld1 + 24 is note 36 + 24 = 60.
    mStore.SetFromHost(kHeld1 + 24, 1.0f);
    EXPECT_TRUE(Zone().IsHeld(60));
    const juce::Image shot = UiTest::RenderSnapshot(Zone());
    const juce::Point<int> c = OnKey(60);
    // The expected colour lies 70% of the way from white-inactive to white-active: 144 + 0.7 *
    // 111, about 222 per channel.
    EXPECT_EQ(shot.getPixelAt(c.x, c.y), juce::Colour(0xff909090).interpolatedWith(juce::Colour(0xffffffff), 0.7f))
        << "a held key in the zone in its pressed colour";
}

// Above the keys, with both fades bound, the pointer takes the nearer fade end (a tie the high
// one), and a press there sets that fade's width in notes from the key under it.
TEST_F(KeyboardSelectorTest, AboveTheKeysAPressWidensTheNearerFade)
{
    ASSERT_TRUE(BuildPatch(Selector(R"(nb-keys="61" first-key="36")",
                                    ZoneRoles() + Role("Fade Low", "LowFading") + Role("Fade High", "HighFading"))))
        << LastError();
    mStore.SetFromHost(kFirst, Note(40));
    mStore.SetFromHost(kLast, Note(60));
    // Builds events at y 5, inside the fade band, which takes 0.2 of the height of 60 and so ends
    // at y 12. The modifiers are passed in, because a press needs the left button while moves and
    // releases have none.
    const auto over = [&](float x, juce::ModifierKeys mods) {
        const juce::Time now = juce::Time::getCurrentTime();
        const juce::Point<float> at(x, 5.0f);
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, &Zone(), &Zone(), now, at, now, 1, false);
    };
    const float low = static_cast<float>(Zone().GetKeyBounds(40).getX());
    const float high = static_cast<float>(Zone().GetKeyBounds(60).getRight());
    // Both fades still have width 0, so their ends sit at the ends of the zone. Two pixels inside
    // either end picks that fade, 3 for the low and 4 for the high.
    const std::pair<float, int> modes[] = {{low + 2.0f, 3}, {high - 2.0f, 4}, {(low + high) / 2.0f, 4}};
    for (const auto& [x, mode] : modes)
    {
        Zone().mouseMove(over(x, {}));
        EXPECT_EQ(Zone().GetMouseMode(), mode) << x;
    }
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    struct Press
    {
        int key;
        std::uint32_t fade;
        int width;
    };
    // A width counts from the fade's own end of the zone 40..60: 45 - 40 = 5 for the low fade and
    // 60 - 57 = 3 for the high one.
    const Press presses[] = {{45, kLowFade, 5}, {57, kHighFade, 3}};
    for (const Press& p : presses)
    {
        const float x = static_cast<float>(OnKey(p.key).x);
        Zone().mouseMove(over(x, {}));
        Zone().mouseDown(over(x, left));
        Zone().mouseUp(over(x, {}));
        EXPECT_FLOAT_EQ(mStore.mParams[p.fade].mValue, Note(p.width)) << p.key;
    }
    EXPECT_EQ(Zone().GetLowFadeEnd(), 45);
    EXPECT_EQ(Zone().GetHighFadeStart(), 57);
}

// The zone slots write the bound ends (8-bit notes, the first at most 127, the last at least 0);
// the colour slots read hexadecimal ARGB, anything without a number giving transparent white.
TEST_F(KeyboardSelectorTest, TheSlotsSetTheZoneAndTheColours)
{
    ASSERT_TRUE(BuildPatch(Selector(R"(nb-keys="61" first-key="36")", ZoneRoles()))) << LastError();
    UiTest::SlotOf<void(int, int)>(Zone(), "SetActiveZone")(50, 70);
    EXPECT_FLOAT_EQ(mStore.mParams[kFirst].mValue, Note(50));
    EXPECT_FLOAT_EQ(mStore.mParams[kLast].mValue, Note(70));
    // A single note is a zone whose two ends are equal, so both bound parameters must be written.
    UiTest::SlotOf<void(int)>(Zone(), "SetActiveNote")(60);
    EXPECT_EQ(Zone().GetFirstNote(), 60);
    EXPECT_EQ(Zone().GetLastNote(), 60);
    EXPECT_FLOAT_EQ(mStore.mParams[kLast].mValue, Note(60));

    struct Colour
    {
        const char* text;
        std::uint32_t argb;
    };
    // The text may start with spaces and may carry the 0x prefix. Text without a number gives
    // alpha 0 rather than leaving the previous colour.
    const Colour colours[] = {{"ff00ff00", 0xff00ff00u}, {"  0x80ff0000", 0x80ff0000u}, {"zz", 0x00ffffffu}, {"", 0x00ffffffu}};
    for (const Colour& colour : colours)
    {
        SCOPED_TRACE(colour.text);
        UiTest::SlotOf<void(const std::string&)>(Zone(), "SetBlackActiveColor")(colour.text);
        EXPECT_EQ(Zone().mBlackActive.getARGB(), colour.argb);
        UiTest::SlotOf<void(const std::string&)>(Zone(), "SetWhiteActiveColor")(colour.text);
        EXPECT_EQ(Zone().mWhiteActive.getARGB(), colour.argb);
        // One slot sets four colours: the pressed colour of white and black keys, inside and
        // outside the zone.
        UiTest::SlotOf<void(const std::string&)>(Zone(), "SetAllPressedColor")(colour.text);
        for (const juce::Colour pressed : {Zone().mWhitePressedActive, Zone().mWhitePressedInactive,
                                           Zone().mBlackPressedActive, Zone().mBlackPressedInactive})
            EXPECT_EQ(pressed.getARGB(), colour.argb);
    }

    ASSERT_TRUE(BuildPatch(Selector(R"(nb-keys="61" first-key="36")", ""))) << LastError();
    mStore.mWrites.clear();
    // The two ends are converted separately: 200 fits in 8 bits and is then limited to 127, and
    // 300 - 256 = 44. Nothing is pushed here, so the first note stays above the last.
    UiTest::SlotOf<void(int, int)>(Zone(), "SetActiveZone")(200, 300);
    EXPECT_EQ(Zone().GetFirstNote(), 127) << "200 as 8 bits, at most 127";
    EXPECT_EQ(Zone().GetLastNote(), 44) << "300 as 8 bits";
    EXPECT_TRUE(mStore.mWrites.empty()) << "nothing bound, nothing written";
}

// The drawing: the zone band runs along the top and bottom edges of the zone's white keys in
// "black-active" (the borders elsewhere in "black-inactive"); the fades are triangles in
// "fading-color" over the keys with the fade bar above them, lighter while a fade is edited; and a
// zone that spans the whole keyboard hides it when "dontDisplayIfAllRangeAvailable" says so.
TEST_F(KeyboardSelectorTest, TheZoneBandTheFadesAndAHiddenKeyboardAreDrawnAsTheZoneSays)
{
    // The same values as in kColours; change both together.
    const juce::Colour whiteIn(0xffffffffu), whiteOut(0xff909090u), blackIn(0xff000000u), blackOut(0xff303030u);
    const juce::Colour fade(0xff00ff00u);
    ASSERT_TRUE(BuildPatch(Selector(R"(nb-keys="61" first-key="36")", ZoneRoles()))) << LastError();
    mStore.SetFromHost(kFirst, Note(48));
    mStore.SetFromHost(kLast, Note(72));
    {
        const juce::Image shot = UiTest::RenderSnapshot(Zone());
        const int bottom = Zone().getHeight() - 1;
        struct Probe
        {
            int note;
            int y;
            juce::Colour colour;
        };
        // All three notes are white keys: 52 lies inside the zone 48..72, 40 below it and 79
        // above. Rows 0 and bottom hit the borders, row 30 the face of the key.
        const Probe probes[] = {{52, 0, blackIn}, {52, bottom, blackIn}, {52, 30, whiteIn},
                                {40, 0, blackOut}, {40, bottom, blackOut}, {40, 30, whiteOut},
                                {79, 0, blackOut}, {79, 30, whiteOut}};
        for (const Probe& p : probes)
            EXPECT_TRUE(UiTest::PixelIs(shot, Zone().GetKeyBounds(p.note).getCentreX(), p.y, p.colour))
                << p.note << " at y " << p.y;
    }

    ASSERT_TRUE(BuildPatch(Selector(R"(nb-keys="61" first-key="36" fading-color="ff00ff00")",
                                    ZoneRoles() + Role("Fade Low", "LowFading") + Role("Fade High", "HighFading"))))
        << LastError();
    mStore.SetFromHost(kFirst, Note(40));
    mStore.SetFromHost(kLast, Note(80));
    mStore.SetFromHost(kLowFade, Note(10));
    mStore.SetFromHost(kHighFade, Note(10));
    // The sample points below are computed from these two notes, so the test stops if the fades
    // are not 40..50 and 70..80.
    ASSERT_EQ(Zone().GetLowFadeEnd(), 50);
    ASSERT_EQ(Zone().GetHighFadeStart(), 70);
    const int h = Zone().getHeight();
    // With a height of 60 the band is 12 pixels high, so the bar is sampled at y 6 and the
    // triangles at y 12 + 48 / 4 = 24.
    const int band = static_cast<int>(Zone().GetFadeBandFactor() * static_cast<float>(h));
    const int xa = Zone().GetKeyBounds(40).getX(), xb = Zone().GetKeyBounds(50).getX();
    const int xd = Zone().GetKeyBounds(80).getRight();
    // A quarter of the way in from the outer end of the fade and a quarter of the way down the
    // keys. The point for the high fade mirrors it from the right edge of key 80.
    const juce::Point<int> inLowFade(xa + (xb - xa) / 4, band + (h - band) / 4);
    const juce::Point<int> inHighFade(xd - (xd - Zone().GetKeyBounds(70).getRight()) / 4, band + (h - band) / 4);
    const juce::Point<int> bar(Zone().GetKeyBounds(60).getCentreX(), band / 2);
    juce::Image shot = UiTest::RenderSnapshot(Zone());
    EXPECT_TRUE(UiTest::PixelIs(shot, inLowFade.x, inLowFade.y, fade, 2)) << "the low fade's triangle";
    EXPECT_TRUE(UiTest::PixelIs(shot, inHighFade.x, inHighFade.y, fade, 2)) << "the high fade's triangle";
    EXPECT_TRUE(UiTest::PixelIs(shot, Zone().GetKeyBounds(60).getCentreX(), band + (h - band) * 3 / 4, whiteIn))
        << "between the fades the keys show";
    EXPECT_TRUE(UiTest::PixelIs(shot, bar.x, bar.y, fade, 2)) << "the fade bar";
    // The pointer is at the end of the low fade, yet the bar is sampled at key 60, so the whole
    // bar has to lighten and not just the part under the pointer.
    Zone().mouseMove(MouseOn(Zone(), {xb + 2, band / 2}, {}));
    ASSERT_EQ(Zone().GetMouseMode(), 3);
    shot = UiTest::RenderSnapshot(Zone());
    EXPECT_TRUE(UiTest::PixelIs(shot, bar.x, bar.y, fade.interpolatedWith(juce::Colour(0xffffffffu), 0.2f), 2))
        << "lighter while a fade is edited";
    Zone().mouseExit(MouseOn(Zone(), {xb + 2, band / 2}, {}));
    shot = UiTest::RenderSnapshot(Zone());
    EXPECT_TRUE(UiTest::PixelIs(shot, bar.x, bar.y, fade, 2)) << "back to its colour once the pointer leaves";

    struct Hiding
    {
        int first, last;
        bool drawn;
    };
    // Keys 36..96: a zone from 36 to 96 stops short of 97, the key past the last.
    const Hiding hidings[] = {{0, 127, false}, {36, 97, false}, {36, 96, true}};
    for (const Hiding& hiding : hidings)
    {
        SCOPED_TRACE(std::to_string(hiding.first) + ".." + std::to_string(hiding.last));
        ASSERT_TRUE(BuildPatch(Selector(R"(nb-keys="61" first-key="36" dontDisplayIfAllRangeAvailable="1")", ZoneRoles())))
            << LastError();
        // The last note is set first, so that the first note never passes it and pushes it. The
        // store keeps its values between builds, which makes the zone of the previous pass the
        // starting point.
        mStore.SetFromHost(kLast, Note(hiding.last));
        mStore.SetFromHost(kFirst, Note(hiding.first));
        const juce::Image hidden = UiTest::RenderSnapshot(Zone());
        // Key 60 is a white key inside all three zones, so its pixel has the active colour exactly
        // when the keyboard is drawn.
        const juce::Point<int> key(Zone().GetKeyBounds(60).getCentreX(), 30);
        EXPECT_EQ(UiTest::PixelIs(hidden, key.x, key.y, whiteIn), hiding.drawn);
    }
}

} // namespace
