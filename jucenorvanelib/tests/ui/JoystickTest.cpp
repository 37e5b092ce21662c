/*
 * Tests the two-axis joystick through a GestureStore that holds both parameter values and logs
 * begins, sets and ends as text. Joysticks come from Make, straight from options, or from FromXml,
 * by way of a description; mouse events are built by EventOn and passed to the handlers directly.
 * Value changes reach the joystick from the store and its own edits go back there, so the tests
 * compare store values, the event log, the picture index and rendered pixels. The store is a
 * fixture member and outlives the joysticks, which are locals of the tests.
 */
#include "DeclarativeUI/Builder/SShared.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "Midi/MidiAssignmentChangeRecord.h"
#include "Widgets/Joystick.h"

#include "GestureStoreTestSupport.h"
#include "ImageTestSupport.h"
#include "MidiTestSupport.h"
#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <CException.h>
#include <TempFolder.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::JuceNorvaneLib::LookAndFeel::NorvaneImageManager;
using Norvane::JuceNorvaneLib::Widgets::Joystick;
using UiTest::GestureStore;

// These ids appear in the expected log texts: "begin 1" is X and "set 2" is Y.
constexpr std::uint32_t kX = 1;
constexpr std::uint32_t kY = 2;

// The dragged flag is derived from the two positions, so an event at the press point counts as not
// dragged. The component is both target and originator, so positions are in its own coordinates.
// Press time and event time are the same default value.
juce::MouseEvent EventOn(juce::Component& c, juce::Point<float> at, juce::Point<float> pressedAt,
                         juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, &c, &c, juce::Time(), pressedAt, juce::Time(), clicks, at != pressedAt);
}

class JoystickTest : public UiTest::UiFixture
{
protected:
    JoystickTest()
    {
        // Both values start at the centre. Tests that drag without setting them first rely on it,
        // such as the one expecting 0.5 + 20 / 250 = 0.580.
        mStore.Add(kX, "Cutoff", 0.5f);
        mStore.Add(kY, "Resonance", 0.5f);
    }
    // The image manager is a singleton and would otherwise carry loaded strips into the next test.
    ~JoystickTest() override { CSingleton<NorvaneImageManager>::GetInstance().ClearCaches(); }

    std::unique_ptr<Joystick> Make(int images, bool rotate)
    {
        auto joystick = std::make_unique<Joystick>("pad", &mStore, std::vector<std::uint32_t>{kX, kY},
                                                   Joystick::Options{images, rotate});
        // No strip is given here, so there is no picture to take the size from.
        joystick->setBounds(0, 0, 100, 100);
        return joystick;
    }

    // A description read with the store as the plug-in: "X" and "Y" name the two parameters.
    std::unique_ptr<Joystick> FromXml(const std::string& attributes)
    {
        DUI::SShared::Setup setup = Norvane::JuceNorvaneLib::Testing::TestSetup();
        setup.mControllerGenerator = &mStore;
        setup.mParamIdResolver = [](std::string_view, std::string_view name, bool&) {
            return name == "X" ? kX : name == "Y" ? kY : 0xFFFFFFFFu;
        };
        // The shared data is a local and is gone after the return, so the joystick has to work
        // without it from then on. The store it keeps using belongs to the fixture. Parameter
        // names other than X and Y resolve to 0xFFFFFFFF.
        DUI::SShared shared(setup);
        const auto* element = mFiles.Parse("<joystick " + attributes
                                           + "><multiple_params param=\"X\"/><multiple_params param=\"Y\"/></joystick>");
        return Joystick::Create(*element, "pad", shared);
    }

    GestureStore mStore;
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles mFiles;
};

TEST_F(JoystickTest, ThePictureIsTheGridCellOfTheTwoValues)
{
    struct Case
    {
        int images;
        // When turned, X leads from the lower left picture 7 to the upper right 3, and Y from the
        // upper left 1 to the lower right 9.
        bool rotate;
        float x, y;
        int expected;
    };
    // Pictures count from 1, left to right and from the top down, with Y = 1 at the top. For 9
    // pictures the side is 3: 0.99, 0.99 falls in the third column of the top row, picture 3, and
    // X = 0.34 has just passed the first third, 0.34 * 3 = 1.02, so it lies in the middle column.
    // With 4 pictures, 0.49, 0.51 is still left of and above the middle, picture 1. A count of 0
    // also gives picture 1.
    const std::vector<Case> cases = {
        {9, false, 0.0f, 1.0f, 1},   {9, false, 1.0f, 0.0f, 9},   {9, false, 0.5f, 0.5f, 5},
        {9, false, 0.99f, 0.99f, 3}, {9, false, 0.0f, 0.0f, 7},   {9, false, 0.34f, 0.5f, 5},
        // A count that is no square: the grid is 3 x 3 and picture 10 never shows.
        {10, false, 1.0f, 0.0f, 9},  {4, false, 0.49f, 0.51f, 1}, {0, false, 1.0f, 0.0f, 1},
        // Turned: X and Y run along the diagonals, the centre stays the centre.
        {9, true, 0.5f, 0.5f, 5},    {9, true, 1.0f, 0.5f, 3},    {9, true, 0.0f, 0.5f, 7},
        {9, true, 0.5f, 1.0f, 9},    {9, true, 0.5f, 0.0f, 1},
    };
    for (const Case& c : cases)
    {
        // The joystick is made before the values are set and is not called in between, so its
        // index has to follow the changes in the store.
        const auto joystick = Make(c.images, c.rotate);
        mStore.SetFromHost(kX, c.x);
        mStore.SetFromHost(kY, c.y);
        EXPECT_EQ(joystick->GetCurrentImageIndex(), c.expected)
            << c.images << (c.rotate ? " turned " : " ") << c.x << "," << c.y;
    }
}

TEST_F(JoystickTest, TheDescriptionsStripIsPaintedAtTheChosenPicture)
{
    TestSupport::TempFolder folder;
    const std::vector<juce::Colour> colours = {juce::Colours::red, juce::Colour(0xff00ff00), juce::Colours::blue,
                                               juce::Colours::yellow};
    std::vector<std::string> frames;
    for (const juce::Colour colour : colours)
        frames.push_back(ImageTest::Png(20, 20, colour));
    // Each frame is one flat colour, so a single pixel in the middle tells which one was painted.
    const std::string strip = folder.Write("pad_4.nstr", ImageTest::Strip(frames));

    const auto joystick = FromXml("image=\"" + strip + "\"");
    EXPECT_EQ(joystick->GetNbImages(), 4);
    // The joystick takes the size of one picture.
    EXPECT_EQ(joystick->getWidth(), 20);
    EXPECT_EQ(joystick->getHeight(), 20);
    struct Case
    {
        float x, y;
        juce::Colour shown;
    };
    // Four pictures form a 2 x 2 grid: 0.1, 0.9 is left and high, the first frame, and 0.9, 0.1 is
    // right and low, the fourth.
    for (const Case& c : std::vector<Case>{{0.1f, 0.9f, colours[0]},
                                           {0.9f, 0.9f, colours[1]},
                                           {0.1f, 0.1f, colours[2]},
                                           {0.9f, 0.1f, colours[3]}})
    {
        mStore.SetFromHost(kX, c.x);
        mStore.SetFromHost(kY, c.y);
        EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(*joystick), 10, 10, c.shown)) << c.x << "," << c.y;
    }
}

TEST_F(JoystickTest, CreationRefusesWhatItCannotShow)
{
    using Norvane::JuceNorvaneLib::Testing::ErrorOf;
    // ErrorOf gives the message of the exception, or "(no error)" when nothing was thrown. The two
    // cases compared with that text only have to fail, whatever the message; the others pin the
    // full wording.
    EXPECT_EQ(ErrorOf([&] { FromXml("image=\"/nowhere/pad_4.nstr\""); }),
              "Can't find image /nowhere/pad_4.nstr for joystick pad");
    EXPECT_EQ(ErrorOf([&] { FromXml("mapping-min=\"0\""); }), "Attribute (mapping-max) required not defined");
    EXPECT_NE(ErrorOf([&] { FromXml("rotate=\"sideways\""); }), "(no error)");
    EXPECT_NE(ErrorOf([&] { FromXml("image=\"pad_many.png\""); }), "(no error)");
    EXPECT_EQ(ErrorOf([&] { FromXml("mapping-min=\"low\" mapping-max=\"1\""); }),
              "Attribute (mapping-min) of joystick pad is no number: low");
    EXPECT_EQ(ErrorOf([&] { FromXml("mapping-precision=\"x\""); }),
              "Attribute (mapping-precision) of joystick pad is no number: x");
    // The joystick needs a parameter for each axis, so the constructor refuses a single one.
    EXPECT_THROW(Joystick("lonely", &mStore, {kX}, {}), Norvane::CException);
}

// A drag moves both values by the mouse offset since the press, over 250 pixels for the whole
// range (4000 with Ctrl or the right button), upwards raising Y; turned, up-right moves X alone.
TEST_F(JoystickTest, ADragMovesBothValuesByTheOffsetInsideOneGesture)
{
    const auto ctrl = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    const auto right = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    struct Case
    {
        const char* what;
        bool rotate;
        juce::ModifierKeys mods;
        juce::Point<float> to;
        float x, y;
    };
    // Right and up: 10 pixels each way are 10 / 250 = 0.04, so both reach 0.54. With Ctrl, 40
    // pixels are 40 / 4000 = 0.01. Offsets count in whole pixels: 2.5 becomes 2, which gives
    // 0.508, and 0.5 becomes 0. At the ends, 850 / 250 = 3.4 is cut to 1. Turned, X adds the way
    // right and the way up, (10 + 10) / 250 = 0.08, while Y adds right and down, 10 - 10 = 0.
    const std::vector<Case> cases = {
        {"right and up", false, left, {60.0f, 40.0f}, 0.54f, 0.54f},
        {"left and down", false, left, {25.0f, 75.0f}, 0.4f, 0.4f},
        {"fine with Ctrl", false, ctrl, {90.0f, 10.0f}, 0.51f, 0.51f},
        {"fine with the right button", false, right, {90.0f, 50.0f}, 0.51f, 0.5f},
        {"no movement moves nothing", false, left, {50.0f, 50.0f}, 0.5f, 0.5f},
        {"half pixels round to even", false, left, {52.5f, 50.5f}, 0.508f, 0.5f},
        {"stops at the ends", false, left, {900.0f, -900.0f}, 1.0f, 1.0f},
        {"turned, up-right moves X", true, left, {60.0f, 40.0f}, 0.58f, 0.5f},
        {"turned, down-right moves Y", true, left, {60.0f, 60.0f}, 0.5f, 0.58f},
    };
    for (const Case& c : cases)
    {
        mStore.SetFromHost(kX, 0.5f);
        mStore.SetFromHost(kY, 0.5f);
        // Drops the log of the case before, so that the first entry checked below is the begin of
        // this drag.
        mStore.mEvents.clear();
        const auto joystick = Make(9, c.rotate);
        const juce::Point<float> press{50.0f, 50.0f};
        joystick->mouseDown(EventOn(*joystick, press, press, c.mods));
        // The halfway event proves that offsets count from the press. If each drag added to the
        // current value, "right and up" would end at 0.5 + 0.02 + 0.04 = 0.56 instead of 0.54.
        joystick->mouseDrag(EventOn(*joystick, (press + c.to) / 2.0f, press, c.mods));
        joystick->mouseDrag(EventOn(*joystick, c.to, press, c.mods));
        joystick->mouseUp(EventOn(*joystick, c.to, press, c.mods));
        EXPECT_NEAR(mStore.Value(kX), c.x, 1e-5f) << c.what;
        EXPECT_NEAR(mStore.Value(kY), c.y, 1e-5f) << c.what;
        // Guards the indexing below, which reads the entries at 1 and at size - 2. X comes before
        // Y both when the gestures open and when they close.
        ASSERT_GE(mStore.mEvents.size(), 4u) << c.what;
        EXPECT_EQ(mStore.mEvents.front(), "begin 1") << c.what;
        EXPECT_EQ(mStore.mEvents[1], "begin 2") << c.what;
        EXPECT_EQ(mStore.mEvents[mStore.mEvents.size() - 2], "end 1") << c.what;
        EXPECT_EQ(mStore.mEvents.back(), "end 2") << c.what;
        EXPECT_EQ(mStore.Count("begin"), 2) << c.what;
        EXPECT_EQ(mStore.Count("end"), 2) << c.what;
        // Every write in between is a notifying one of X then Y.
        EXPECT_EQ(mStore.Count("set 1"), 2) << c.what;
        // Two drag events give two writes per axis, also on an axis that does not move.
        EXPECT_EQ(mStore.Count("set 2"), 2) << c.what;
        EXPECT_FALSE(joystick->IsEditOpen()) << c.what;
    }
}

TEST_F(JoystickTest, ANewPressStartsFromTheValuesOfThatMoment)
{
    const auto joystick = Make(9, false);
    EXPECT_TRUE(joystick->GetClickOnMouseDown()) << "its listeners hear the click at the press, as a slider's do";
    const juce::Point<float> press{50.0f, 50.0f};
    joystick->mouseDown(EventOn(*joystick, press, press));
    // 25 / 250 = 0.1 takes X from 0.5 to 0.6 in this first drag.
    joystick->mouseDrag(EventOn(*joystick, {75.0f, 50.0f}, press));
    joystick->mouseUp(EventOn(*joystick, {75.0f, 50.0f}, press));
    // The host changes Y between the two drags. The second press has to start from 0.6 and 0.2,
    // which gives 0.7 and 0.2; with the values of the first press it would end at 0.6 and 0.5.
    mStore.SetFromHost(kY, 0.2f);
    joystick->mouseDown(EventOn(*joystick, press, press));
    joystick->mouseDrag(EventOn(*joystick, {75.0f, 50.0f}, press));
    joystick->mouseUp(EventOn(*joystick, {75.0f, 50.0f}, press));
    EXPECT_NEAR(mStore.Value(kX), 0.7f, 1e-5f);
    EXPECT_NEAR(mStore.Value(kY), 0.2f, 1e-5f);
}

// The host and the undo history never keep a gesture: it ends with the release also when the
// joystick was disabled meanwhile, and when the joystick is hidden, taken out or destroyed in the
// middle of a drag.
TEST_F(JoystickTest, AGestureEndsWhenTheJoystickIsDisabledHiddenOrGoesMidDrag)
{
    const juce::Point<float> press{50.0f, 50.0f};
    {
        const auto joystick = Make(9, false);
        joystick->mouseDown(EventOn(*joystick, press, press));
        // Disabled after the press: the drag must write nothing, yet the release still has to
        // close both gestures, or they would stay open.
        joystick->setEnabled(false);
        joystick->mouseDrag(EventOn(*joystick, {70.0f, 50.0f}, press));
        joystick->mouseUp(EventOn(*joystick, {70.0f, 50.0f}, press));
        EXPECT_EQ(mStore.Count("set"), 0);
        EXPECT_EQ(mStore.Count("end"), 2);
    }
    mStore.mEvents.clear();
    {
        const auto joystick = Make(9, false);
        joystick->mouseDown(EventOn(*joystick, press, press));
        joystick->mouseDrag(EventOn(*joystick, {70.0f, 50.0f}, press));
        // There is no end so far, so the two in the log below come from the destructor at the
        // closing brace. The drag of 20 pixels adds 20 / 250 = 0.08, hence 0.580.
        EXPECT_EQ(mStore.Count("end"), 0);
    }
    EXPECT_EQ(mStore.mEvents, (std::vector<std::string>{"begin 1", "begin 2", "set 1 0.580 notify",
                                                        "set 2 0.500 notify", "end 1", "end 2"}));
    for (const bool hide : {true, false})
    {
        mStore.mEvents.clear();
        juce::Component parent;
        const auto joystick = Make(9, false);
        // A JUCE component starts out invisible, so it has to be shown first for setVisible(false)
        // to be a change. The parent is declared before the joystick and is therefore destroyed
        // after it.
        parent.addAndMakeVisible(*joystick);
        joystick->mouseDown(EventOn(*joystick, press, press));
        joystick->mouseDrag(EventOn(*joystick, {70.0f, 50.0f}, press));
        if (hide)
            joystick->setVisible(false);
        else
            parent.removeChildComponent(joystick.get());
        // Checked while the joystick still lives, so these ends come from the hiding or the
        // removal and not from the destructor.
        EXPECT_EQ(mStore.Count("end"), 2) << (hide ? "hidden" : "taken out");
        EXPECT_FALSE(joystick->IsEditOpen());
    }
    mStore.mEvents.clear();
    {
        const auto joystick = Make(9, false);
        // Disabled before the press, the joystick opens no gesture at all, so the release has
        // nothing to end.
        joystick->setEnabled(false);
        joystick->mouseDown(EventOn(*joystick, press, press));
        joystick->mouseUp(EventOn(*joystick, press, press));
    }
    EXPECT_TRUE(mStore.mEvents.empty());
}

TEST_F(JoystickTest, ADoubleClickCentresBothUnlessCtrlOrAnAxisCannotBeReset)
{
    const auto joystick = Make(9, false);
    const juce::Point<float> at{10.0f, 10.0f};
    mStore.SetFromHost(kX, 0.2f);
    mStore.SetFromHost(kY, 0.9f);
    mStore.mEvents.clear();
    const auto ctrl = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    // With Ctrl the current values are written back without notification, and nothing moves.
    joystick->mouseDoubleClick(EventOn(*joystick, at, at, ctrl, 2));
    EXPECT_EQ(mStore.mEvents, (std::vector<std::string>{"set 1 0.200 quiet", "set 2 0.900 quiet"}));

    mStore.mEvents.clear();
    // A plain double click writes the centre to both axes, with no begin or end around the writes.
    // 0.5, 0.5 is picture 5, the middle of the 3 x 3 grid.
    joystick->mouseDoubleClick(EventOn(*joystick, at, at, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ(mStore.mEvents, (std::vector<std::string>{"set 1 0.500 notify", "set 2 0.500 notify"}));
    EXPECT_EQ(joystick->GetCurrentImageIndex(), 5);

    mStore.SetFromHost(kX, 0.2f);
    // One axis that cannot be reset blocks both: X stays at 0.2 although it could be centred by
    // itself.
    mStore.mParams[kY].mResettable = false;
    mStore.mEvents.clear();
    joystick->mouseDoubleClick(EventOn(*joystick, at, at, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_TRUE(mStore.mEvents.empty());
}

TEST_F(JoystickTest, TheTooltipShowsBothAxisValuesThroughTheirMapping)
{
    struct Case
    {
        std::string attributes;
        float x, y;
        std::string text;
    };
    // Without a mapping the raw value shows. With -100 to 100, 0.25 becomes -100 + 0.25 * 200 =
    // -50. 1e12 has no exact single-precision value; the nearest is 999999995904. In that text 22
    // characters run up to and including "Y:", which leaves room for 7 digits of the second
    // number.
    const std::vector<Case> cases = {
        {"", 0.25f, 0.75f, "X:0.250, Y:0.750"},
        {"mapping-min=\"-100\" mapping-max=\"100\"", 0.25f, 1.0f, "X:-50.000, Y:100.000"},
        // At most 29 characters are kept.
        {"mapping-min=\"0\" mapping-max=\"1e12\"", 1.0f, 1.0f, "X:999999995904.000, Y:9999999"},
    };
    for (const Case& c : cases)
    {
        const auto joystick = FromXml(c.attributes);
        mStore.SetFromHost(kX, c.x);
        mStore.SetFromHost(kY, c.y);
        // Starts with three entries to show that the joystick replaces what is there: one is left,
        // with the id and name of X, though its text covers both axes.
        std::vector<DUI::TooltipEntry> entries(3);
        joystick->AddTooltipEntries(entries);
        ASSERT_EQ(entries.size(), 1u) << c.attributes;
        EXPECT_EQ(entries[0].mText, c.text) << c.attributes;
        EXPECT_EQ(entries[0].mParamId, static_cast<std::int32_t>(kX)) << c.attributes;
        EXPECT_EQ(entries[0].mName, "Cutoff shown") << c.attributes;
    }
}

TEST_F(JoystickTest, ValueTextsFollowTheAxisRecordsPrecision)
{
    const auto joystick = FromXml("mapping-min=\"0\" mapping-max=\"10\" mapping-precision=\"1\"");
    mStore.SetFromHost(kX, 0.25f);
    mStore.SetFromHost(kY, 0.5f);
    // 0.25 * 10 = 2.5, shown with one decimal. Index 0 is X and 1 is Y; an index past the two axes
    // gives a zero text instead of failing.
    EXPECT_EQ(joystick->GetParamValueText(0), "2.5");
    EXPECT_EQ(joystick->GetParamValueText(1), "5.0");
    EXPECT_EQ(joystick->GetParamValueText(7), "0.0");
}

TEST_F(JoystickTest, ImageCountAndRotateAreAttributesThatKeepThePictureUntilTheNextChange)
{
    const auto joystick = Make(9, false);
    mStore.SetFromHost(kX, 1.0f);
    mStore.SetFromHost(kY, 1.0f);
    ASSERT_EQ(joystick->GetCurrentImageIndex(), 3);
    const DUI::AttributesMap& map = joystick->GetAttributesMap();
    EXPECT_EQ(map.GetName(), "joystick");
    // The setters change the grid but do not choose a picture again. That happens with the next
    // value change, here the one of Y.
    map.GetAttributeAccessor("image-nb").setter(*joystick, DUI::AttributeValue(4));
    map.GetAttributeAccessor("rotate").setter(*joystick, DUI::AttributeValue(true));
    EXPECT_EQ(int(map.GetAttributeAccessor("image-nb").getter(*joystick)), 4);
    EXPECT_TRUE(bool(map.GetAttributeAccessor("rotate").getter(*joystick)));
    EXPECT_EQ(joystick->GetCurrentImageIndex(), 3);
    mStore.SetFromHost(kY, 0.5f);
    // Turned 2 x 2 grid: X = 1, Y = 0.5 lies in the right column, top row.
    EXPECT_EQ(joystick->GetCurrentImageIndex(), 2);
    // The widget base's attributes stay readable by name.
    EXPECT_NE(map.Find("hover-color"), nullptr);
}

// While MIDI learn is on, a press only offers the parameter for learning (the edit gesture still
// opens and closes) and the picture is tinted: red with a controller, blue-violet without.
TEST_F(JoystickTest, MidiLearnTakesThePressAndTintsThePicture)
{
    MidiTestSupport::TestMidiManager manager;
    mStore.mMidiManager = &manager;
    TestSupport::TempFolder folder;
    // A plain white picture lets the tint be read from a single pixel.
    const std::string strip = folder.Write("pad_1.nstr", ImageTest::Strip({ImageTest::Png(20, 20, juce::Colours::white)}));
    const auto joystick = FromXml("image=\"" + strip + "\"");
    DUI::MidiAssignable* marking = joystick->GetMidiAssignable(0);
    ASSERT_NE(marking, nullptr);
    marking->OnLearnModeChanged(1.0f);

    const juce::Point<float> press{10.0f, 10.0f};
    joystick->mouseDown(EventOn(*joystick, press, press));
    joystick->mouseDrag(EventOn(*joystick, {19.0f, 1.0f}, press));
    joystick->mouseUp(EventOn(*joystick, {19.0f, 1.0f}, press));
    // While learning, the drag and the double click write nothing: the log below has no set entry,
    // and the double click adds no second gesture.
    joystick->mouseDoubleClick(EventOn(*joystick, press, press, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ(mStore.mEvents, (std::vector<std::string>{"begin 1", "begin 2", "end 1", "end 2"}));

    const juce::Colour unassigned = UiTest::RenderSnapshot(*joystick).getPixelAt(10, 10);
    EXPECT_GT(unassigned.getBlue(), unassigned.getRed());
    Norvane::JuceNorvaneLib::MidiAssignmentChangeRecord record;
    record.mParamId = static_cast<std::int32_t>(kX);
    record.mController = 74;
    record.mChannel = 0;
    marking->OnAssignmentChanged(record, kX);
    const juce::Colour assigned = UiTest::RenderSnapshot(*joystick).getPixelAt(10, 10);
    EXPECT_GT(assigned.getRed(), assigned.getBlue());
    // Red at half strength over white leaves about half of the green, 255 / 2 = 127; the tolerance
    // allows for rounding in the blend.
    EXPECT_NEAR(assigned.getGreen(), 127, 2);

    // The controller stays assigned, yet the tint has to go, since it shows only in learn mode.
    marking->OnLearnModeChanged(0.0f);
    EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(*joystick), 10, 10, juce::Colours::white));
    // The store outlives the local manager, so its pointer is cleared before the manager is
    // destroyed.
    mStore.mMidiManager = nullptr;
}

} // namespace
