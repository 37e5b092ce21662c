/*
 * Drives the message line that writes into the label at the bottom of a root component, first
 * plain and then bound to engine parameters, and checks the text that reaches the label. A fixture
 * template sets up root, label and line; tests then call the line directly, go through its named
 * slots, or hand it a timer id as a running timer would. In the controlled tests a parameter store
 * plays the engine: it records the requests the line writes, and a test puts an answer into it and
 * announces it. The last test builds the line from an XML description instead.
 */
#include "Assembly/WidgetLibraryServices.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "ParamBindingTestSupport.h"
#include "SmartComponentTestSupport.h"
#include "UiTestHarness.h"
#include "Widgets/AutoScrollLabel.h"
#include "Widgets/MessageManager.h"
#include "Widgets/MessageManagerControlled.h"
#include "builder/UIBuilderTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib;
using DeclarativeUI::IViewControlled;
using DeclarativeUI::SignalSignature;
using DeclarativeUI::SmartComponent;
using Widgets::AutoScrollLabel;
using Widgets::MessageManager;
using Widgets::MessageManagerControlled;

constexpr std::uint32_t kRequest = 100;
constexpr std::uint32_t kAnswer = 101;
// Doubles as the value a request must carry, since the line asks for a parameter by writing its id
// as a float.
constexpr std::uint32_t kCutoff = 7;

// A widget bound to one parameter, as the hovered knob would be; the store names the cutoff
// "Cutoff shown" for display.
class BoundWidget final : public SmartComponent, public IViewControlled
{
public:
    BoundWidget(UiTest::ParamStore& store, std::uint32_t id) : SmartComponent("Knob"), IViewControlled(&store, {id}, this)
    {
    }
    void OnParamValueChanged(std::uint32_t) override {}
};

// A root holding the bottom label and the line, wired as the builder wires them; the line's
// signal is recorded.
template <class Line>
class LineFixture : public UiTest::UiFixture
{
protected:
    explicit LineFixture(std::unique_ptr<Line> line) : mLine(std::move(line))
    {
        mRoot.setSize(800, 600);
        mLabel.setBounds(0, 580, 800, 20);
        mRoot.addAndMakeVisible(mLabel);
        mRoot.addAndMakeVisible(*mLine);
        mShared.mRootComponent = &mRoot;
        // The label has to be in the shared map before InitAfterAllGUILoaded receives it: nothing
        // else here tells the line which label to write to.
        mShared.mComponents.insert({MessageManager::kLabelName, &mLabel});
        mLine->UpdateAfterChildrenLoading();
        mLine->InitAfterAllGUILoaded(mShared);
        // Connected after both setup steps, so mShowing holds only what the line emits during the
        // test itself.
        UiTest::SignalOf<void(int)>(*mLine, "is-showing-tooltip").connect([this](int v) { mShowing.push_back(v); });
    }
    // Members die in reverse order, the line and the label before mRoot. Detaching them first
    // leaves the root without child pointers by then.
    ~LineFixture() override { mRoot.removeAllChildren(); }

    std::string Shown() const { return mLabel.GetText(); }
    // Runs the callback with the timed message's id, so a message of 2000 ms ends at once and no
    // test has to wait.
    void Expire() { mLine->timerCallback(MessageManager::kTimedMessageTimer); }

    SmartComponent mRoot{"root"};
    AutoScrollLabel mLabel{MessageManager::kLabelName};
    DeclarativeUI::SShared mShared;
    std::unique_ptr<Line> mLine;
    std::vector<int> mShowing;
};

class MessageLineTest : public LineFixture<MessageManager>
{
protected:
    MessageLineTest() : LineFixture(std::make_unique<MessageManager>(MessageManager::kDefaultName)) {}
};

TEST_F(MessageLineTest, ItsSlotsAndSignalHaveTheirNamesAndSignatures)
{
    const struct
    {
        const char* name;
        bool slot;
        SignalSignature signature;
    } expected[] = {
        {"show-msg-window", true, DeclarativeUI::e_void_string},
        {"show-msg-notif", true, DeclarativeUI::e_void_string},
        {"ShowDescription", true, DeclarativeUI::e_void_int},
        {"is-showing-tooltip", false, DeclarativeUI::e_void_int},
    };
    for (const auto& e : expected)
        EXPECT_EQ(e.slot ? mLine->GetSlotSignature(e.name) : mLine->GetSignalSignature(e.name), e.signature) << e.name;
    // The popup takes the line's name with "_Pop" appended.
    EXPECT_EQ(mLine->GetPopup().getName(), "Message Manager_Pop");

    UiTest::SlotOf<void(const std::string&)>(*mLine, "show-msg-notif")("hint");
    EXPECT_EQ(Shown(), "hint");
    // The window slot must leave the line alone, so the label still holds the hint sent before it.
    UiTest::SlotOf<void(const std::string&)>(*mLine, "show-msg-window")("ignored");
    EXPECT_EQ(Shown(), "hint");
    UiTest::SlotOf<void(int)>(*mLine, "ShowDescription")(2);
    EXPECT_EQ(mLine->GetSettings().mDescriptionMode, 2);
}

TEST_F(MessageLineTest, ATimedMessageHoldsTheLineUntilItExpires)
{
    mLine->ShowTimedMessage("Undo Cutoff", 2000);
    EXPECT_TRUE(mLine->IsTimedMessageRunning());
    // Both calls are dropped while the timed message runs, not kept for later: after expiry the
    // label is empty rather than "hint". They emit no signal either, so mShowing still has its
    // single 1.
    mLine->ShowMessage("hint");
    mLine->ClearMessage();
    EXPECT_EQ(Shown(), "Undo Cutoff");
    EXPECT_EQ(mShowing, (std::vector<int>{1}));

    Expire();
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(mShowing, (std::vector<int>{1, 0}));
    EXPECT_FALSE(mLine->IsTimedMessageRunning());
    mLine->ShowMessage("hint");
    EXPECT_EQ(Shown(), "hint");
}

TEST_F(MessageLineTest, ASlotViewLinePassesItsExpiryToTheMainLine)
{
    MessageManager main("main");
    mRoot.addAndMakeVisible(main);
    main.ShowTimedMessage("Redo Cutoff", 2000);
    mLine->SetDelegate(&main);
    mLine->ShowTimedMessage("slot", 2000);
    // Only the slot line's timer fires, yet the main line's message has to end with it, because
    // the delegate is told of the expiry.
    Expire();
    EXPECT_FALSE(main.IsTimedMessageRunning());
    // main is a local and goes before mRoot does, so it leaves the root here.
    mRoot.removeChildComponent(&main);
}

TEST_F(MessageLineTest, TheSameTextDoesNotRestartTheLabelsScroll)
{
    // Forty pixels are too few for the text, so hovering starts the scroll timer. If the second,
    // equal message reset the label, the timer would stop and the last check would fail.
    mLabel.setSize(40, 20);
    mLine->ShowMessage("a text much wider than forty pixels");
    mLabel.mouseEnter(mLabel.MakeSyntheticMouseEvent());
    ASSERT_TRUE(mLabel.isTimerRunning());
    mLine->ShowMessage("a text much wider than forty pixels");
    EXPECT_TRUE(mLabel.isTimerRunning());
}

// Built before the line, whose controllers it makes.
struct StoreHolder
{
    UiTest::ParamStore mStore;
};

// A line bound to a request and an answer parameter, showing a knob bound to the cutoff.
class ControlledLineTest : protected StoreHolder, public LineFixture<MessageManagerControlled>
{
protected:
    // Base classes are built in declaration order, before any member of the derived class. A store
    // kept as a member here would not exist yet when MakeLine binds the line to it.
    ControlledLineTest() : StoreHolder(), LineFixture(MakeLine(mStore)) {}

    static std::unique_ptr<MessageManagerControlled> MakeLine(UiTest::ParamStore& store)
    {
        store.mParams[kRequest] = UiTest::NamedParam("TOOLTIP_UPDATE", 0.0f, 0.0f);
        store.mParams[kAnswer] = UiTest::NamedParam("TOOLTIP_TEXT", 0.0f, 0.0f);
        // The answer travels as bytes in mData and not as the float value, so this parameter gets
        // a data size.
        store.mParams[kAnswer].mDataSize = 256;
        store.mParams[kCutoff] = UiTest::NamedParam("Cutoff", 0.5f, 0.0f);
        // The order of the ids matters: the request parameter comes first, the answer parameter
        // second.
        auto line = std::make_unique<MessageManagerControlled>(MessageManager::kDefaultName, &store,
                                                               std::vector<std::uint32_t>{kRequest, kAnswer});
        MessageManager::Settings settings;
        settings.mPopupActive = false;
        // The settings go in before the fixture runs the line's setup steps, so the line is set up
        // with its popup already off.
        line->ApplySettings(settings);
        return line;
    }

    // Plays the engine's reply: the bytes, without a terminating zero, go into the answer
    // parameter first, and the announcement then makes the line read them.
    void Answer(const std::string& text)
    {
        mStore.mParams[kAnswer].mData.assign(text.begin(), text.end());
        mStore.Announce(kAnswer);
    }

    // Destroyed before the base class that holds the line, so at teardown the line outlives the
    // knob it may still be displaying.
    BoundWidget mKnob{mStore, kCutoff};
};

TEST_F(ControlledLineTest, EveryTickAsksTheEngineForTheShownParameter)
{
    mLine->SetDisplayedParam(&mKnob);
    EXPECT_TRUE(mLine->IsRequesting());
    // This is the value text until an answer comes. The label does not show it; a later test
    // covers what appears there meanwhile.
    EXPECT_EQ(mLine->GetValueText(), "waitingforengine");
    mLine->timerCallback(MessageManager::kParamRequestTimer);
    mLine->timerCallback(MessageManager::kParamRequestTimer);
    // Two ticks give two writes, so choosing the parameter wrote nothing by itself. Each write
    // puts 7 into parameter 100.
    ASSERT_EQ(mStore.mWrites.size(), 2u);
    EXPECT_EQ(mStore.mWrites[0].mParamId, kRequest);
    EXPECT_EQ(mStore.mWrites[0].mValue, static_cast<float>(kCutoff));

    // The same widget again does not restart the display.
    Answer("50 %");
    mLine->SetDisplayedParam(&mKnob);
    EXPECT_EQ(mLine->GetValueText(), "50 %");

    mLine->SetDisplayedParam(nullptr);
    EXPECT_FALSE(mLine->IsRequesting());
    EXPECT_EQ(mLine->GetDisplayedParamId(), -1);
    EXPECT_EQ(Shown(), "");
    // With nothing displayed a late tick must stay silent, so the count remains at the two earlier
    // writes.
    mLine->timerCallback(MessageManager::kParamRequestTimer);
    EXPECT_EQ(mStore.mWrites.size(), 2u);
}

// A pointer resting on a knob nobody moves: once neither the value nor the engine's text changes
// the line asks seldom; a new text, a moved value or a drag on the widget bring its own period back.
TEST_F(ControlledLineTest, AnUnchangedValueIsAskedForSeldomAndAChangeBringsThePeriodBack)
{
    mLine->SetDisplayedParam(&mKnob);
    Answer("50 %");
    // The <= makes this kQuietPulls + 1 ticks, one more than the quiet count, before the period is
    // read.
    const auto quietTicks = [&] {
        for (int tick = 0; tick <= Widgets::PullPacer::kQuietPulls; ++tick)
            mLine->timerCallback(MessageManager::kParamRequestTimer);
        return mLine->GetRequestPeriodMs();
    };
    // Each wake differs from what the line last saw: "51 %" follows "50 %", and 0.75 follows the
    // initial 0.5. The third passes the widget already shown, which keeps the display as it is but
    // still counts as activity.
    const std::function<void()> wakes[] = {
        [&] { Answer("51 %"); },
        [&] {
            mStore.mParams[kCutoff].mValue = 0.75f;
            mStore.Announce(kCutoff);
        },
        [&] { mLine->SetDisplayedParam(&mKnob); },
    };
    for (const auto& wake : wakes)
    {
        // Every pass lets the line go quiet again first, so each wake is tested from the slow
        // period.
        EXPECT_EQ(quietTicks(), MessageManagerControlled::kQuietRequestPeriodMs);
        EXPECT_TRUE(mLine->IsRequesting()) << "the text may still change from elsewhere";
        wake();
        mLine->timerCallback(MessageManager::kParamRequestTimer);
        EXPECT_EQ(mLine->GetRequestPeriodMs(), MessageManagerControlled::kRequestPeriodMs);
    }
}

// Mode 0 shows the value, mode 1 the hint, and mode 2 both, with the hint in brackets if there is
// one. An answer ending in "@" loses that sign and the parameter's name, and is joined to the next
// message: "1.2 kHz@" and "fine" give "1.2 kHz, fine", while an empty message leaves two blanks at
// the end.
TEST_F(ControlledLineTest, TheDescriptionModeDecidesWhoHasTheLine)
{
    struct Case
    {
        int mode;
        std::string answer;
        std::string hint;
        std::string shown;
    } cases[] = {
        {0, "50 %", "Drag to change", "Cutoff shown: 50 %"},
        {1, "50 %", "Drag to change", "Drag to change"},
        {2, "50 %", "Drag to change", "Cutoff shown: 50 % [Drag to change]"},
        {2, "50 %", "", "Cutoff shown: 50 %"},
        // An answer ending in "@" waits for the next message and takes it.
        {0, "1.2 kHz@", "fine", "1.2 kHz, fine"},
        {0, "1.2 kHz@", "", "1.2 kHz  "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.answer + " / " + c.hint + " in mode " + std::to_string(c.mode));
        // Parameter and message are cleared before the mode changes, so no text from the previous
        // case can satisfy this one.
        mLine->SetDisplayedParam(nullptr);
        mLine->ShowMessage("");
        mLine->SetDescriptionMode(c.mode);
        mLine->SetDisplayedParam(&mKnob);
        Answer(c.answer);
        // Checks the moment between answer and hint: mode 0 shows the value at once, mode 2 keeps
        // the line empty until a message comes.
        if (c.mode != 1 && c.answer.back() != '@')
        {
            EXPECT_EQ(Shown(), c.mode == 0 ? "Cutoff shown: " + c.answer : std::string());
        }
        mLine->ShowMessage(c.hint);
        EXPECT_EQ(Shown(), c.shown);
    }
}

// Until the engine answers (for a parameter it has no words for, it never does) the line shows
// the host's text of the value, and follows it while the value moves; the engine's text replaces
// it once it comes.
TEST_F(ControlledLineTest, UntilTheEngineAnswersTheLineShowsTheHostsTextOfTheValue)
{
    mLine->SetDescriptionMode(2);
    mLine->SetDisplayedParam(&mKnob);
    EXPECT_EQ(Shown(), "") << "in this mode the parameter comes with the next message";
    mLine->ShowMessage("Drag to change");
    // The store words 0.5 as "500 units", and further down 0.75 as "750 units".
    EXPECT_EQ(Shown(), "Cutoff shown: 500 units [Drag to change]");
    // An answer with "@" waits for a message, so the line already on show must not change.
    Answer("1.2 kHz@");
    EXPECT_EQ(Shown(), "Cutoff shown: 500 units [Drag to change]");

    // Dropping the parameter also drops the engine's text, so the second half starts unanswered
    // again.
    mLine->SetDisplayedParam(nullptr);
    mLine->SetDescriptionMode(0);
    mLine->SetDisplayedParam(&mKnob);
    mStore.mParams[kCutoff].mValue = 0.75f;
    mStore.Announce(kCutoff);
    mLine->timerCallback(MessageManager::kParamRequestTimer);
    EXPECT_EQ(Shown(), "Cutoff shown: 750 units") << "the line follows a drag";
    Answer("1.2 kHz");
    EXPECT_EQ(Shown(), "Cutoff shown: 1.2 kHz");
}

TEST_F(ControlledLineTest, ALineWithoutAnAnswerParameterNeverShowsAValue)
{
    UiTest::ParamStore store;
    // Only a request id is bound. Announcing kNoParam must not be mistaken for the answer
    // parameter that is absent, and kAnswer does not belong to this line, so the placeholder has
    // to survive both calls.
    MessageManagerControlled line("short", &store, {kRequest});
    mRoot.addAndMakeVisible(line);
    line.SetDisplayedParam(&mKnob);
    line.OnParamValueChanged(IViewControlled::kNoParam);
    line.OnParamValueChanged(kAnswer);
    EXPECT_EQ(line.GetValueText(), "waitingforengine");
    mRoot.removeChildComponent(&line);
}

TEST_F(ControlledLineTest, TheLineForgetsAWidgetThatWentAway)
{
    auto knob = std::make_unique<BoundWidget>(mStore, kCutoff);
    mLine->SetDisplayedParam(knob.get());
    knob.reset();
    // The tick still asks for parameter 7 after its widget is gone, so the request has to rest on
    // a remembered id and not on the destroyed knob.
    mLine->timerCallback(MessageManager::kParamRequestTimer);
    ASSERT_EQ(mStore.mWrites.size(), 1u);
    EXPECT_EQ(mStore.mWrites[0].mValue, static_cast<float>(kCutoff));
}

class MessageLineBuildTest : public UIBuilderTest::BuilderFixture
{
};

TEST_F(MessageLineBuildTest, TheDescriptionsLineGoesUnderItsParentAndWritesTheBottomLabel)
{
    // The line is declared among the shared components and names its parent by title, so it ends
    // up inside the toolbar although it is not nested there. Its show-description attribute
    // becomes the description mode.
    ASSERT_TRUE(Build(Description("<smartcomponent title=\"Toolbar\">"
                                  "<autoscroll-label title=\"Toolbar_bottom_Description\"/></smartcomponent>",
                                  "",
                                  "<sharedcomponents><messagemanager parent=\"Toolbar\" show-description=\"1\"/>"
                                  "</sharedcomponents>")))
        << mBuilder->GetLastError();
    MessageManager* line = Assembly::MessageLineOf(mBuilder->GetContext());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getName(), "Message Manager");
    EXPECT_EQ(line->getParentComponent(), Find("Toolbar"));
    EXPECT_EQ(line->GetSettings().mDescriptionMode, 1);
    // The text arrives in the label declared inside the toolbar, so the built line has found that
    // label by itself.
    UiTest::SlotOf<void(const std::string&)>(*line, "show-msg-notif")("hint");
    EXPECT_EQ(Find("Toolbar_bottom_Description")->GetText(), "hint");
}

} // namespace
