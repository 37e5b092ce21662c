// The debug window over a built interface: Alt-clicks pick components for the mover and the
// parameter editor, the mover moves them, the log-level editor changes a category's level, the
// buttons rebuild and show the repaint zones.
#include "UIBuilderTestSupport.h"

#include "ui/ButtonTestSupport.h"
#include "ui/GalleryPageSupport.h"
#include "CLog.h"
#include "Debug/DebugController.h"
#include "Debug/DebugWindow.h"
#include "Debug/DebugShortcut.h"
#include "DeclarativeUI/Builder/GuiNodeFile.h"
#include "Debug/LogLevelEditor.h"
#include "Debug/SmartComponentMover.h"
#include "Debug/SmartComponentParamEditor.h"
#include "DeclarativeUI/ViewComp.h"
#include "LogTestSupport.h"
#include "Resources.h"
#include "TempFolder.h"
#include "Widgets/Button.h"
#include "Widgets/ButtonControlled.h"
#include "ui/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace {

using namespace UIBuilderTest;
using Norvane::JuceNorvaneLib::Debug::DebugController;
using Norvane::JuceNorvaneLib::Debug::DebugWindowOf;
using Norvane::JuceNorvaneLib::Debug::SmartComponentMover;
using Norvane::JuceNorvaneLib::Debug::SmartComponentParamEditor;

// Builds a synthetic single-click event with `component` as both the event component and the
// originator, so positions are in its own coordinates. `down` is where the press began and `at`
// where the pointer is now; both default to (1, 1), which means no drag distance. A drag to (31,
// -9) therefore reads as an offset of (30, -10).
juce::MouseEvent Event(SmartComponent& component, juce::ModifierKeys mods, juce::Point<float> at = {1.0f, 1.0f},
                       juce::Point<float> down = {1.0f, 1.0f})
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &component, &component, juce::Time(), down, juce::Time(), 1, false);
}

// The button flag is part of each set because JUCE hands handlers the held mouse buttons and the
// keyboard modifiers in the same `ModifierKeys`.
const juce::ModifierKeys kAltClick(juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys kShiftPress(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys kPlainClick(juce::ModifierKeys::leftButtonModifier);

// The level the logger keeps for the category; -1 when it keeps none.
int LevelOf(const std::string& category)
{
    CLog& log = CSingleton<CLog>::GetInstance();
    // The category map belongs to the shared logger, so the lock is held until the level has been
    // copied out; the iterator is not used beyond it.
    std::lock_guard lock(log.GetMutex());
    const auto& categories = log.GetSettings().mCategories;
    const auto found = categories.find(category);
    return found == categories.end() ? -1 : found->second;
}

// Calls the handlers directly, press then release with the same modifiers, so their effects are
// visible on return without running a message loop. Anything the controller defers to its timer is
// still pending at that point.
void Click(SmartComponent& component, juce::ModifierKeys mods)
{
    component.mouseDown(Event(component, mods));
    component.mouseUp(Event(component, mods));
}

class DebugToolsTest : public BuilderFixture
{
protected:
    // Builds the two labels whose bounds the later expectations are computed from: a at (10, 20)
    // sized 30x40, b at (100, 50) sized 20x20. The build is checked with EXPECT because gtest's
    // ASSERT macros cannot be used in a function that returns a value. The reference belongs to
    // the debug window and is good only while that window is open.
    DebugController& Open()
    {
        EXPECT_TRUE(Build(Description("<label title=\"a\" x=\"10\" y=\"20\" w=\"30\" h=\"40\"/>"
                                      "<label title=\"b\" x=\"100\" y=\"50\" w=\"20\" h=\"20\"/>")))
            << mBuilder->GetLastError();
        mBuilder->OpenDebugWindow(false);
        return DebugWindowOf(*mBuilder)->GetController();
    }
    std::string Row(Norvane::JuceNorvaneLib::Debug::DebugComponentEditor& editor, const std::string& row)
    {
        return editor.GetAttributeText(row);
    }
    // Puts text into a row and commits it as the Return key would. `setText` with false sends no
    // change notification, so the editor reacts to the explicit Return call alone. The row must
    // exist, since the lookup result is dereferenced directly.
    void Type(Norvane::JuceNorvaneLib::Debug::DebugComponentEditor& editor, const std::string& row,
              const std::string& text)
    {
        juce::TextEditor& field = editor.FindAttributeEditor(row)->GetEditor();
        field.setText(text, false);
        editor.textEditorReturnKeyPressed(field);
    }
};

TEST_F(DebugToolsTest, TheWindowHoldsTheToolsLaidOutInItsSize)
{
    DebugController& controller = Open();
    Norvane::JuceNorvaneLib::Debug::DebugWindow* window = DebugWindowOf(*mBuilder);
    EXPECT_EQ(window->getName(), "DebugWindow");
    EXPECT_EQ(window->getContentComponent(), &controller);
    // The expected rectangles stack from the top: 250 for the mover, then 180 and 180, ending at
    // 610. The buttons start 20 below that, at 630, and each column begins 150 after the last one:
    // a width of 140 plus a gap of 10.
    controller.setSize(500, 680);
    EXPECT_EQ(controller.GetMover().getBounds(), juce::Rectangle<int>(0, 0, 500, 250));
    EXPECT_EQ(controller.GetParamEditor().getBounds(), juce::Rectangle<int>(0, 250, 500, 180));
    EXPECT_EQ(controller.GetLogLevelEditor().getBounds(), juce::Rectangle<int>(0, 430, 500, 180));
    EXPECT_EQ(controller.GetRebuildButton().getBounds(), juce::Rectangle<int>(30, 630, 140, 35));
    EXPECT_EQ(controller.GetRepaintZonesButton().getBounds(), juce::Rectangle<int>(180, 630, 140, 35));
    EXPECT_EQ(controller.GetWidgetEditorButton().getBounds(), juce::Rectangle<int>(330, 630, 140, 35));
    // The mover's rows under its title, 40 pixels each.
    EXPECT_EQ(controller.GetMover().FindAttributeEditor("x")->getBounds(), juce::Rectangle<int>(50, 90, 350, 40));
    // Row h lies three rows below x: 90 + 3 * 40 = 210.
    EXPECT_EQ(controller.GetMover().FindAttributeEditor("h")->getBounds(), juce::Rectangle<int>(50, 210, 350, 40));
}

// Follows one selection through its whole life: ignored on a plain click, set by Alt, moved to
// another component, then released by Alt-clicking the selected one again. Both editors have to
// follow the controller's selection at each step.
TEST_F(DebugToolsTest, AltClickPicksAComponentPlainClicksDoNotAndASecondAltClickLetsItGo)
{
    DebugController& controller = Open();
    SmartComponent* a = Find("a");
    SmartComponent* b = Find("b");

    Click(*a, kPlainClick);
    // The Alt modifier alone makes the difference here; a plain click must stay available to the
    // interface being debugged.
    EXPECT_EQ(controller.GetSelected(), nullptr);
    EXPECT_EQ(Row(controller.GetMover(), "title"), "");

    Click(*a, kAltClick);
    EXPECT_EQ(controller.GetSelected(), a);
    EXPECT_EQ(Row(controller.GetMover(), "title"), "a");
    EXPECT_EQ(Row(controller.GetMover(), "x"), "10");
    EXPECT_EQ(Row(controller.GetMover(), "h"), "40");
    // The mover and the parameter editor are given the same target, so edits in either one concern
    // the picked component.
    EXPECT_EQ(controller.GetMover().GetTarget(), a);
    EXPECT_EQ(controller.GetParamEditor().GetTarget(), a);
    EXPECT_EQ(Row(controller.GetParamEditor(), "param"), "") << "a label binds no parameter";

    // Another component: the first is let go before the second is picked.
    Click(*b, kAltClick);
    EXPECT_EQ(controller.GetSelected(), b);
    EXPECT_EQ(controller.GetMover().GetTarget(), b);
    EXPECT_EQ(Row(controller.GetMover(), "x"), "100");
    EXPECT_TRUE(b->IsDebugSelected());
    EXPECT_FALSE(a->IsDebugSelected()) << "the one let go is marked no more";

    Click(*b, kAltClick);
    EXPECT_EQ(controller.GetSelected(), b) << "let go once the click is over";
    // Letting go is deferred: the second Alt-click only starts the timer, and the selection stays
    // in place while the mouse handlers are still running.
    EXPECT_TRUE(controller.isTimerRunning());
    // Fires the callback by hand instead of waiting for the timer. One call has to clear the
    // selection, empty the rows and stop the timer.
    controller.timerCallback();
    EXPECT_EQ(controller.GetSelected(), nullptr);
    EXPECT_FALSE(b->IsDebugSelected());
    EXPECT_FALSE(controller.isTimerRunning());
    EXPECT_EQ(controller.GetMover().GetTarget(), nullptr);
    EXPECT_EQ(Row(controller.GetMover(), "title"), "");
    EXPECT_EQ(Row(controller.GetMover(), "x"), "");
}

TEST_F(DebugToolsTest, ReturnInTheMoverAppliesItsRowsAsExpressions)
{
    DebugController& controller = Open();
    SmartComponent* a = Find("a");
    Click(*a, kAltClick);
    SmartComponentMover& mover = controller.GetMover();

    struct Case
    {
        const char* row;
        const char* text;
        juce::Rectangle<int> bounds;
    };
    // The cases build on each other, as each starts from the bounds the previous one left. 10+5
    // gives x 15 and 2*(3+4) gives y 14, while an empty row and unparsable text both count as 0,
    // so the label ends up 0x0.
    const Case cases[] = {
        {"x", "10+5", {15, 20, 30, 40}},
        {"y", "2*(3+4)", {15, 14, 30, 40}},
        {"w", "", {15, 14, 0, 40}},
        {"h", "not an expression", {15, 14, 0, 0}},
        {"title", "renamed", {15, 14, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.row);
        Type(mover, c.row, c.text);
        EXPECT_EQ(a->getBounds(), c.bounds);
    }
    EXPECT_EQ(a->getName(), "a") << "the name is shown, never applied";

    // The move outlives the next layout of the parent.
    Type(mover, "w", "30");
    // Gives the label a real size again after the zero cases, so the layout check below compares a
    // full rectangle.
    Type(mover, "h", "40");
    // Setting a JUCE component to the size it already has triggers no resize, which is why the
    // layout is also requested explicitly on the next line.
    a->getParentComponent()->setSize(a->getParentWidth(), a->getParentHeight());
    dynamic_cast<SmartComponent*>(a->getParentComponent())->LayoutChildren();
    EXPECT_EQ(a->getBounds(), juce::Rectangle<int>(15, 14, 30, 40));

    // Without a target nothing moves.
    controller.ClearSelection();
    // The row still accepts text after the selection is cleared, but 70 must not reach the label,
    // which keeps its x of 15.
    Type(mover, "x", "70");
    EXPECT_EQ(a->getX(), 15);
}

TEST_F(DebugToolsTest, ShiftDragsAndArrowsMoveThePickedComponentInsideItsParent)
{
    DebugController& controller = Open();
    SmartComponent* b = Find("b");
    Click(*b, kAltClick);
    SmartComponentMover& mover = controller.GetMover();
    const int parentWidth = b->getParentWidth();
    const int parentHeight = b->getParentHeight();

    // The press fixes the starting point at (1, 1) that the drags below are measured from.
    b->mouseDown(Event(*b, kShiftPress));
    b->mouseDrag(Event(*b, kShiftPress, {31.0f, -9.0f}));
    // The pointer moved by (30, -10) from the press, so (100, 50) becomes (130, 40), and the
    // mover's rows are refreshed along with it.
    EXPECT_EQ(b->getPosition(), juce::Point<int>(130, 40));
    EXPECT_EQ(Row(mover, "x"), "130");
    b->mouseDrag(Event(*b, kShiftPress, {5000.0f, -5000.0f}));
    // The limit on the right is the parent's width less the label's own 20 pixels, so the whole
    // label stays visible; upwards the limit is 0.
    EXPECT_EQ(b->getPosition(), juce::Point<int>(parentWidth - 20, 0)) << "kept inside the parent";
    // The modifier is taken from the drag event itself, so releasing Shift halfway stops the move
    // even though the press had it.
    b->mouseDrag(Event(*b, kPlainClick, {2.0f, 2.0f}));
    EXPECT_EQ(b->getPosition(), juce::Point<int>(parentWidth - 20, 0)) << "no Shift, no move";

    struct Case
    {
        int key;
        juce::Point<int> from;
        juce::Point<int> to;
    };
    // An arrow moves by one pixel and the result is then limited to the parent. In the last case
    // the label starts 50 below the bottom edge; one step up would still leave it outside, so it
    // lands at parentHeight - 20.
    const Case cases[] = {
        {juce::KeyPress::upKey, {5, 0}, {5, 0}},
        {juce::KeyPress::downKey, {5, 0}, {5, 1}},
        {juce::KeyPress::rightKey, {parentWidth - 20, 3}, {parentWidth - 20, 3}},
        {juce::KeyPress::leftKey, {5, 3}, {4, 3}},
        {juce::KeyPress::upKey, {5, parentHeight + 50}, {5, parentHeight - 20}},
    };
    for (const Case& c : cases)
    {
        // Placed directly, past the mover, so a start outside the parent is possible and any
        // correction comes from the key handling.
        b->setTopLeftPosition(c.from);
        // The key counts as handled even when the label is already at the edge and cannot move.
        EXPECT_TRUE(mover.keyPressed(juce::KeyPress(c.key)));
        EXPECT_EQ(b->getPosition(), c.to) << c.key;
    }
    // Keys the mover has no use for, and arrows without a target, are reported as unhandled so
    // that JUCE can offer them elsewhere.
    EXPECT_FALSE(mover.keyPressed(juce::KeyPress('a')));
    controller.ClearSelection();
    EXPECT_FALSE(mover.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
}

TEST_F(DebugToolsTest, ThePickedComponentGoingEmptiesTheEditorsWithoutTouchingIt)
{
    DebugController& controller = Open();
    SmartComponent* a = Find("a");
    Click(*a, kAltClick);
    // `TakeChild` hands over ownership, so resetting the pointer destroys the picked label while
    // the controller still has it selected. From then on `a` dangles, and the checks compare with
    // null only.
    std::unique_ptr<SmartComponent> owned = mRoot->TakeChild("a", true);
    ASSERT_EQ(owned.get(), a);
    owned.reset();
    EXPECT_EQ(controller.GetSelected(), nullptr);
    EXPECT_EQ(controller.GetMover().GetTarget(), nullptr);
    EXPECT_EQ(Row(controller.GetMover(), "title"), "");
    // Picking another component afterwards shows that the controller still works and holds on to
    // nothing from the destroyed one.
    Click(*Find("b"), kAltClick);
    EXPECT_EQ(controller.GetSelected(), Find("b"));
}

TEST_F(DebugToolsTest, TheLogLevelEditorSetsTheCategoryLevelOnlyWithBothRows)
{
    DebugController& controller = Open();
    auto& editor = controller.GetLogLevelEditor();
    CLog& log = CSingleton<CLog>::GetInstance();
    // Starts from a known level that differs from the first expected one, so the first case can
    // pass only if the button really sets it.
    log.SetCategoryLevel("gui_debugtool", CLog::Error);
    struct Case
    {
        const char* category;
        const char* level;
        int expected;
    };
    // The level carries over between cases: the first sets Debug, the next two each lack one row
    // and must leave Debug in place, and the last moves it to Notice.
    const Case cases[] = {
        {"gui_debugtool", "debug", CLog::Debug},
        {"", "warning", CLog::Debug},
        {"gui_debugtool", "", CLog::Debug},
        {"gui_debugtool", "notice", CLog::Notice},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.category) + "/" + c.level);
        editor.GetCategoryRow().GetEditor().setText(c.category, false);
        editor.GetLevelRow().GetEditor().setText(c.level, false);
        // Applied at the press, before the release.
        editor.GetUpdateButton().mouseDown(Event(editor.GetUpdateButton(), kPlainClick));
        EXPECT_EQ(LevelOf("gui_debugtool"), c.expected);
        // Finishes the click so that the button is ready for the next case's press.
        editor.GetUpdateButton().mouseUp(Event(editor.GetUpdateButton(), kPlainClick));
    }
}

TEST_F(DebugToolsTest, RepaintZonesFollowTheButtonAndRebuildAsksTheView)
{
    DebugController& controller = Open();
    Norvane::JuceNorvaneLib::Widgets::Button& zones = controller.GetRepaintZonesButton();
    Click(zones, kPlainClick);
    EXPECT_TRUE(zones.GetToggleState());
    // The button's state and the flag on the root component have to change together, in both
    // directions.
    EXPECT_TRUE(mRoot->mShowRepaints);
    Click(zones, kPlainClick);
    EXPECT_FALSE(mRoot->mShowRepaints);
    // No base view around this root: Rebuild asks nobody and changes nothing.
    EXPECT_NO_THROW(Click(controller.GetRebuildButton(), kPlainClick));
    EXPECT_NE(mBuilder->GetDebugWindow(), nullptr);
}

TEST_F(DebugToolsTest, ShiftDOpensTheWindowOnlyWhereTheDebugMarkerExists)
{
    // The marker lives under the system root, which the resources read once: a fresh resources
    // object over a root of this test's own.
    TestSupport::TempFolder system;
    // Held in an optional so that the variable can be restored in the middle of the test, before
    // the resources are created again, and not only at the end of the scope.
    auto root = std::make_optional<TestSupport::ScopedEnv>("NORVANE_SYSTEM_ROOT", system.Path().c_str());
    // The old instance has already read its root. Dropping it makes the next `GetInstance` pick up
    // the temporary one, after which the fixture's folder is registered with the new object.
    Norvane::Resources::DestroyInstance();
    Norvane::Resources::GetInstance().AddNewResourcesPath(mFolder.Path().string());
    ASSERT_TRUE(Build(Description("<label title=\"a\"/>"))) << mBuilder->GetLastError();
    using Norvane::JuceNorvaneLib::Debug::HandleDebugShortcut;
    const juce::KeyPress shiftD('D', juce::ModifierKeys::shiftModifier, 'D');
    const juce::KeyPress shiftCtrlD('D', juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier, 'D');
    const juce::KeyPress plainD('d', 0, 'd');

    // Both shortcuts and the plain letter must be declined before the marker exists, so that the
    // key presses remain available to the interface.
    for (const juce::KeyPress& key : {shiftD, shiftCtrlD, plainD})
        EXPECT_FALSE(HandleDebugShortcut(*mBuilder, key)) << "without the marker the keys are not ours";
    EXPECT_EQ(mBuilder->GetDebugWindow(), nullptr);

    std::filesystem::create_directories(system.Path() / "Norvane");
    // An empty file is enough, since its presence is what counts. The temporary stream closes at
    // the end of the statement. The resources are not recreated here, so the marker is noticed
    // even though the shortcut was refused earlier.
    std::ofstream(system.Path() / "Norvane" / "debugmode.txt") << "";
    EXPECT_FALSE(HandleDebugShortcut(*mBuilder, plainD)) << "a plain d is typing";
    EXPECT_FALSE(HandleDebugShortcut(*mBuilder, juce::KeyPress('E', juce::ModifierKeys::shiftModifier, 'E')));
    ASSERT_TRUE(HandleDebugShortcut(*mBuilder, shiftD));
    ASSERT_NE(mBuilder->GetDebugWindow(), nullptr);
    EXPECT_FALSE(DebugWindowOf(*mBuilder)->HasPresetTools());
    // The shortcut is a toggle: the same key reports itself handled both when it opens the window
    // and when it closes it.
    EXPECT_TRUE(HandleDebugShortcut(*mBuilder, shiftD));
    EXPECT_EQ(mBuilder->GetDebugWindow(), nullptr) << "Shift+D again closes it";
    EXPECT_TRUE(HandleDebugShortcut(*mBuilder, shiftCtrlD));
    ASSERT_NE(mBuilder->GetDebugWindow(), nullptr);
    EXPECT_TRUE(DebugWindowOf(*mBuilder)->HasPresetTools()) << "opened for the widget editor";
    mBuilder->CloseDebugWindow();

    // The root the test program was started with comes back, and the resources read it again.
    root.reset();
    // Must follow the restored variable; an instance created earlier would keep reading from the
    // temporary folder, which is gone after this test.
    Norvane::Resources::DestroyInstance();
    Norvane::Resources::GetInstance().AddNewResourcesPath(mFolder.Path().string());
}

TEST_F(DebugToolsTest, AnEditedElementIsSavedIntoItsFileOnlyWhenTheDescriptionStillBuilds)
{
    // Holds three traps for a plain text search: a label titled a inside a comment, the real one
    // nested in a panel, and a `>` inside an attribute value that does not end the tag.
    const std::string original =
        Description("<!-- <label title=\"a\"/> in a comment is no element -->"
                    "<smartcomponent title=\"panel\" x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
                    "<label title=\"a\" x=\"10\" y=\"20\" w=\"30\" h=\"40\" text=\"a > b\"/></smartcomponent>"
                    "<label title=\"b\" x=\"100\" y=\"50\" w=\"20\" h=\"20\"/>");
    ASSERT_TRUE(Build(original)) << mBuilder->GetLastError();
    const std::string path = (mFolder.Path() / "Test_gui.xml").string();
    // The check passed to `ReplaceNodeInFile`: an empty string accepts the candidate, any other
    // text is the reason for refusing it. It builds into a scratch component, so a bad edit never
    // disturbs the interface under `mRoot`.
    const auto validate = [this](const std::string& candidate) {
        SmartComponent scratch("scratch");
        scratch.setSize(800, 600);
        PlainBuilder builder(&scratch);
        return builder.BuildUI(candidate, "", "", false, nullptr) ? std::string() : builder.GetLastError();
    };
    // Reads in binary mode, so no line-ending conversion can hide a changed byte.
    const auto read = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };

    std::optional<Norvane::JuceNorvaneLib::Debug::GuiNode> panel =
        Norvane::JuceNorvaneLib::Debug::FindNodeInGuiFile(path, "panel");
    ASSERT_TRUE(panel.has_value());
    // `rfind` with position 0 tests for a prefix; together with the check on the ending it shows
    // that the node spans its children and its own closing tag.
    EXPECT_EQ(panel->mText.rfind("<smartcomponent", 0), 0u);
    EXPECT_TRUE(panel->mText.ends_with("</smartcomponent>")) << panel->mText;
    EXPECT_FALSE(Norvane::JuceNorvaneLib::Debug::FindNodeInGuiFile(path, "missing").has_value());
    std::optional<Norvane::JuceNorvaneLib::Debug::GuiNode> a = Norvane::JuceNorvaneLib::Debug::FindNodeInGuiFile(path, "a");
    ASSERT_TRUE(a.has_value());
    // The nested label was found, not the commented one, and its text runs past the `>` in the
    // attribute.
    EXPECT_EQ(a->mText, "<label title=\"a\" x=\"10\" y=\"20\" w=\"30\" h=\"40\" text=\"a > b\"/>");

    // Refused: the file stays byte for byte as it was.
    struct Refused
    {
        const char* what;
        std::string edit;
        std::string error;
    };
    // The first two edits fail on their shape, being an unfinished tag and two siblings. The third
    // is well-formed, so it is refused only by `validate`, and the builder's message naming the
    // tag must come through in the result.
    const Refused refused[] = {
        {"no element", "<label title=\"a\"", "not one XML element"},
        {"two elements", "<label title=\"a\"/><label title=\"c\"/>", "not one XML element"},
        {"a tag the builder refuses", "<Knob title=\"a\"/>", "Knob"},
    };
    for (const Refused& r : refused)
    {
        SCOPED_TRACE(r.what);
        const auto result = Norvane::JuceNorvaneLib::Debug::ReplaceNodeInFile(*a, r.edit, validate);
        EXPECT_FALSE(result.mSaved);
        EXPECT_NE(result.mError.find(r.error), std::string::npos) << result.mError;
        EXPECT_EQ(read(), original);
    }
    // Refused edits must also clean up after themselves: no file with `.candidate-` in its name
    // may stay in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(mFolder.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".candidate-"), std::string::npos) << "left behind";

    const auto saved = Norvane::JuceNorvaneLib::Debug::ReplaceNodeInFile(
        *a, "<label title=\"a\" x=\"60\" y=\"20\" w=\"30\" h=\"40\"/>", validate);
    ASSERT_TRUE(saved.mSaved) << saved.mError;
    std::string expected = original;
    // `mBegin` is the element's offset in the file and `mText` its exact source, so the same
    // replacement can be made on the original string and compared byte for byte.
    expected.replace(a->mBegin, a->mText.size(), "<label title=\"a\" x=\"60\" y=\"20\" w=\"30\" h=\"40\"/>");
    EXPECT_EQ(read(), expected) << "only the element changed";
    // The node read before the save is stale now.
    EXPECT_FALSE(Norvane::JuceNorvaneLib::Debug::ReplaceNodeInFile(*a, "<label title=\"a\"/>", validate).mSaved);
    ASSERT_TRUE(BuildFile(path)) << mBuilder->GetLastError();
    EXPECT_EQ(Find("a")->getX(), 60) << "a rebuild shows the change";
}

TEST(DebugParamEditor, ShowsTheBoundParameterAndKeepsTheNotedDisplayName)
{
    namespace Testing = Norvane::JuceNorvaneLib::Testing;
    ButtonTest::CountingStore store;
    store.mStore.mParams[4] = UiTest::NamedParam("Switch", 0.25f, 0.0f);
    store.mStore.mParams[6] = UiTest::NamedParam("Mode", 0.5f, 0.0f);
    SShared::Setup setup = Testing::TestSetup();
    setup.mControllerGenerator = &store;
    // Resolves the two names to the ids the store was filled under, 4 and 6; any other name gets
    // 0xFFFFFFFF.
    setup.mParamIdResolver = [](std::string_view, std::string_view name, bool&) {
        return name == "Switch" ? 4u : name == "Mode" ? 6u : 0xFFFFFFFFu;
    };
    SShared shared(setup);
    Testing::DescriptionFiles files;
    auto first = Norvane::JuceNorvaneLib::Widgets::ButtonControlled::Create(
        *files.Parse("<button param=\"Switch\"/>"), "First", shared);
    auto second = Norvane::JuceNorvaneLib::Widgets::ButtonControlled::Create(
        *files.Parse("<button param=\"Mode\"/>"), "Second", shared);
    SmartComponent unbound("Unbound");

    SmartComponentParamEditor editor("Component Param Editor");
    editor.SetTarget(first.get());
    const std::string name = editor.GetAttributeText("param");
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name, first->GetParamName(4));
    // The value is shown with four decimals, so the stored 0.25 reads 0.2500.
    EXPECT_EQ(editor.GetAttributeText("val"), "0.2500");
    EXPECT_EQ(editor.GetAttributeText("display_name"), first->GetParamDisplayName(4));

    juce::TextEditor& field = editor.FindAttributeEditor("display_name")->GetEditor();
    field.setText("Level switch", false);
    // Return files the typed name under the first widget's parameter, which lets it survive the
    // changes of target that follow.
    editor.textEditorReturnKeyPressed(field);
    editor.SetTarget(second.get());
    EXPECT_EQ(editor.GetAttributeText("val"), "0.5000");
    // A widget without a parameter: nothing to note a name for.
    editor.SetTarget(&unbound);
    EXPECT_EQ(editor.GetAttributeText("param"), "");
    field.setText("filed nowhere", false);
    // Losing focus is another way to commit the field, but with no parameter bound there is
    // nothing to file the text under.
    editor.textEditorFocusLost(field);
    editor.SetTarget(first.get());
    EXPECT_EQ(editor.GetAttributeText("display_name"), "Level switch");
    // Only the name typed for the first widget was noted; showing the second widget and typing for
    // the unbound one added no entries.
    EXPECT_EQ(editor.GetDisplayNames().size(), 1u);
    editor.SetTarget(nullptr);
}

} // namespace

namespace {

// Three debug windows' contents side by side: nothing picked, a component picked with the log
// fields filled, the repaint zones on.
TEST(DebugToolsGallery, TheDebugWindowInEachState)
{
    constexpr int kW = 500;
    constexpr int kH = 680;
    SmartComponent root("gallery");
    // Three windows wide, with a strip of 20 pixels above them; each controller is placed at y 20
    // for that reason.
    root.setSize(3 * kW, kH + 20);
    // The panel is not added to the gallery root, so it does not appear in the picture. It gives
    // the knob a parent and a position for the second window's mover to show.
    SmartComponent parent("Panel");
    parent.setSize(400, 300);
    SmartComponent knob("Cutoff Knob");
    parent.addAndMakeVisible(knob);
    knob.setBounds(40, 60, 48, 48);

    std::vector<std::unique_ptr<DebugController>> states;
    for (int i = 0; i < 3; ++i)
    {
        states.push_back(std::make_unique<DebugController>(nullptr, false));
        states.back()->setBounds(i * kW, 20, kW, kH);
        // JUCE does not take ownership here; the vector keeps the controllers alive while the page
        // is drawn.
        root.addAndMakeVisible(*states.back());
    }
    // The builder makes a debug controller the listener of every component; here only the second.
    knob.AddListener(states[1].get());
    Click(knob, kAltClick);
    states[1]->GetLogLevelEditor().GetCategoryRow().GetEditor().setText("gui");
    states[1]->GetLogLevelEditor().GetLevelRow().GetEditor().setText("debug");
    states[2]->SetShowRepaints(true);
    EXPECT_EQ(states[1]->GetMover().GetAttributeText("x"), "40");
    // The knob outlives the controllers, as locals are destroyed in reverse order, so it must not
    // keep a pointer to one of them.
    knob.RemoveListener(states[1].get());

    const juce::Image page = UiTest::GalleryPage(root, {0, 20, kW, kH}, {"nothing picked", "component picked", "repaint zones on"},
                                                 {""});
    UiTest::WriteGalleryPage(page, "gallery-debug.png");
    // The window's dark ground, the toggled button in its on colour.
    const auto zones = states[2]->GetRepaintZonesButton().getBounds().getCentre() + juce::Point<int>(2 * kW, 20);
    // Sampling 12 pixels above the centre gives y 655, still inside the button, whose top edge is
    // at 650 on the page.
    const juce::Colour on = page.getPixelAt(zones.x, zones.y - 12);
    EXPECT_EQ(on.getBlue(), 0xFA) << on.toDisplayString(true);
    // Two columns to the left is the same spot on the first window's button, which was never
    // toggled and so serves as the comparison.
    const juce::Colour off = page.getPixelAt(zones.x - 2 * kW, zones.y - 12);
    EXPECT_NE(off.getBlue(), 0xFA) << off.toDisplayString(true);
}

} // namespace
