/*
 * Builds small descriptions into a real root view and checks the builder's tool features on the
 * result: the about box, the debug and tutorial listeners, the hooks for unknown tags, the debug
 * window and the inheritance of looks. Most tests call the fixture's Build, which replaces both
 * the builder and the old tree, and then work through mBuilder. The recording listeners have no
 * other proof of being attached than the resize calls they receive, so the tests attach one,
 * resize every named component and compare what was heard with the builder's own list. Marks set
 * for the debug listener are counted separately on the components.
 */
#include "UIBuilderTestSupport.h"

#include "DeclarativeUI/Builder/IDebugListener.h"
#include "DeclarativeUI/Builder/ITutorialEditorListener.h"
#include "DeclarativeUI/ViewComp.h"
#include "Debug/DebugWindow.h"
#include "LogTestSupport.h"
#include "Preset/InstrumentTable.h"
#include "Widgets/AboutPanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace UIBuilderTest;
using Norvane::JuceNorvaneLib::GetInstrumentName;
using Norvane::JuceNorvaneLib::Debug::DebugWindowOf;

// Each listener remembers which components told it they were resized: the proof that it is
// among their listeners.
class DebugListener : public IDebugListener
{
public:
    DebugListener() : IDebugListener("debug") {}
    void SetRootView(SmartComponent* rootView) override
    {
        mRootView = rootView;
        // The count tells a repeated call apart from an ignored one, which the stored pointer
        // alone could not, since both would leave the same root view there.
        ++mRootViewCalls;
    }
    // A set drops repeats and order, so it can be compared directly with NamedSet however often a
    // component reports.
    void onSmartComponentResized(SmartComponent* component) override { mResized.insert(component); }

    SmartComponent* mRootView = nullptr;
    int mRootViewCalls = 0;
    std::set<SmartComponent*> mResized;
};

// The counterpart for the tutorial side: it is handed the builder's whole context instead of a
// root view. Only the address is kept, so a test can check that it is the builder's own context.
class TutorialListener : public ITutorialEditorListener
{
public:
    TutorialListener() : ITutorialEditorListener("tutorial") {}
    void SetBuildContext(SShared& context) override
    {
        mContext = &context;
        ++mContextCalls;
    }
    void onSmartComponentResized(SmartComponent* component) override { mResized.insert(component); }

    SShared* mContext = nullptr;
    int mContextCalls = 0;
    std::set<SmartComponent*> mResized;
};

// The helpers read mBuilder's context at each call, so they need a successful Build first and
// follow the tree of the latest one.
class UIBuilderToolsTest : public BuilderFixture
{
protected:
    // The root view is in the context's name map as well, so the result has one entry more than
    // the titles in the description: three titled elements give four.
    std::vector<SmartComponent*> Named() const
    {
        std::vector<SmartComponent*> all;
        for (const auto& [name, component] : mBuilder->GetContext().mComponents)
            all.push_back(component);
        return all;
    }
    // Every named component changes size, so that its listeners hear of it.
    void ResizeAll()
    {
        // JUCE calls resized only when the size really changes. Adding one to the current size
        // guarantees that on every call, so a test can call this repeatedly without resetting
        // anything.
        for (SmartComponent* component : Named())
            component->setSize(component->getWidth() + 1, component->getHeight() + 1);
    }
    std::set<SmartComponent*> NamedSet() const
    {
        const auto all = Named();
        return {all.begin(), all.end()};
    }
    // Counts marked components, not listeners, so the number stays the same when one debug
    // listener replaces another.
    int Marked() const
    {
        int marked = 0;
        for (SmartComponent* component : Named())
            marked += component->IsDebugListened() ? 1 : 0;
        return marked;
    }
};

TEST_F(UIBuilderToolsTest, TheAboutBoxComesToTheFrontOnlyWhenItIsTheAboutPanel)
{
    // The label comes second so that the panel does not start as the last child, which in JUCE is
    // the one in front.
    ASSERT_TRUE(Build(Description("<aboutpanel title=\"AboutPanel\"/><label title=\"after\"/>")))
        << mBuilder->GetLastError();
    auto* panel = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::AboutPanel*>(Find("AboutPanel"));
    ASSERT_NE(panel, nullptr);
    // Hidden first, so that being visible afterwards can only come from OpenAboutBox.
    panel->setVisible(false);
    auto* parent = panel->getParentComponent();
    // Guards the test itself: were the panel already in front, the index check after the call
    // would pass without any move.
    ASSERT_NE(parent->getIndexOfChildComponent(panel), parent->getNumChildComponents() - 1);

    mBuilder->OpenAboutBox();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(parent->getIndexOfChildComponent(panel), parent->getNumChildComponents() - 1);

    struct Missing
    {
        const char* what;
        std::string components;
    };
    const std::vector<Missing> cases = {
        {"no component of that name", "<label title=\"other\"/>"},
        {"a component of that name that is no about panel", "<label title=\"AboutPanel\"/>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // This deletes the tree of the previous build, so panel must not be used from here on.
        ASSERT_TRUE(Build(Description(c.components))) << mBuilder->GetLastError();
        // Null in the first case, where no component has the name; in the second it is the label,
        // which has the right name but the wrong type and must stay hidden.
        SmartComponent* impostor = Find("AboutPanel");
        if (impostor != nullptr)
            impostor->setVisible(false);
        // Declared outside the inner block, so the recorded lines can still be read after the
        // logging scope has ended.
        TestSupport::LogRecorder recorder;
        {
            TestSupport::ScopedLogging logging({{"gui", CLog::Error}}, &recorder);
            EXPECT_NO_THROW(mBuilder->OpenAboutBox());
        }
        // Exactly one line: the failed lookup is reported once, and nothing else may log an error
        // in the "gui" category during the call.
        ASSERT_EQ(recorder.lines.size(), 1u);
        EXPECT_NE(recorder.lines[0].find("UIBuilderTools.cpp:"), std::string::npos) << recorder.lines[0];
        EXPECT_NE(recorder.lines[0].find("No component called AboutPanel"), std::string::npos) << recorder.lines[0];
        if (impostor != nullptr)
        {
            EXPECT_FALSE(impostor->isVisible());
        }
    }
}

TEST_F(UIBuilderToolsTest, TheDebugListenerMovesBetweenListenersAndMarksWhatItWatches)
{
    // One component is nested and one stands beside it, so the checks cover children below the
    // first level too. Three titles and the root view make the four that are expected below.
    ASSERT_TRUE(Build(Description("<smartcomponent title=\"box\"><label title=\"inner\"/></smartcomponent>"
                                  "<label title=\"side\"/>")))
        << mBuilder->GetLastError();
    const auto all = NamedSet();
    ASSERT_EQ(all.size(), 4u) << "the root view is named too";
    // The builder belongs to the fixture and outlives these locals, which is why the test ends by
    // setting a null listener.
    DebugListener first;
    DebugListener second;

    mBuilder->SetDebugListener(&first);
    EXPECT_EQ(first.mRootView, mRoot.get());
    EXPECT_EQ(Marked(), 4);
    ResizeAll();
    EXPECT_EQ(first.mResized, all);

    // Setting the current listener again changes nothing.
    mBuilder->SetDebugListener(&first);
    // Still one call after two settings of the same listener.
    EXPECT_EQ(first.mRootViewCalls, 1);

    // Cleared before the switch, so that an empty set after the next resize proves the first
    // listener was taken off.
    first.mResized.clear();
    mBuilder->SetDebugListener(&second);
    ResizeAll();
    EXPECT_TRUE(first.mResized.empty());
    EXPECT_EQ(second.mResized, all);
    EXPECT_EQ(Marked(), 4);

    second.mResized.clear();
    mBuilder->SetDebugListener(nullptr);
    EXPECT_EQ(mBuilder->GetDebugListener(), nullptr);
    ResizeAll();
    EXPECT_TRUE(second.mResized.empty());
    EXPECT_EQ(Marked(), 0);
}

TEST_F(UIBuilderToolsTest, TheTutorialListenerMovesOnItsOwnWithoutMarks)
{
    ASSERT_TRUE(Build(Description("<label title=\"a\"/><label title=\"b\"/>"))) << mBuilder->GetLastError();
    const auto all = NamedSet();
    DebugListener debug;
    TutorialListener tutorial;
    TutorialListener replacement;

    // Both kinds are attached at once, and one resize of all components has to reach each of them
    // in full.
    mBuilder->SetDebugListener(&debug);
    mBuilder->SetTutorialEditorListener(&tutorial);
    EXPECT_EQ(tutorial.mContext, &mBuilder->GetContext());
    ResizeAll();
    EXPECT_EQ(tutorial.mResized, all);
    EXPECT_EQ(debug.mResized, all);

    // Neither listener's moves disturb the other.
    tutorial.mResized.clear();
    debug.mResized.clear();
    // One side is replaced and the other removed before a single resize, so the replacement has to
    // hear everything while both earlier listeners hear nothing.
    mBuilder->SetTutorialEditorListener(&replacement);
    mBuilder->SetDebugListener(nullptr);
    EXPECT_EQ(Marked(), 0);
    ResizeAll();
    EXPECT_TRUE(tutorial.mResized.empty());
    EXPECT_TRUE(debug.mResized.empty());
    EXPECT_EQ(replacement.mResized, all);
    EXPECT_EQ(replacement.mContextCalls, 1);

    // A tutorial listener never marks components.
    mBuilder->SetDebugListener(nullptr);
    // The replacement is still attached here, so a count of zero shows that its presence sets no
    // marks.
    EXPECT_EQ(Marked(), 0);
    // Detaches the replacement before it goes out of scope, as the builder lives on.
    mBuilder->SetTutorialEditorListener(nullptr);
}

// Records which hook the factory asked for a tag it does not know.
class HookBuilder : public PlainBuilder
{
public:
    using PlainBuilder::PlainBuilder;
    // Returns a plain component so that the build can go on. There is no flag for the children
    // here, and the nested elements are then built by the caller.
    std::unique_ptr<SmartComponent> CreateSpecificComponent(const rapidxml::xml_node<>&,
                                                            const std::string& name) override
    {
        mAsked.push_back("specific " + name);
        return std::make_unique<SmartComponent>(name);
    }
    std::unique_ptr<SmartComponent> CreateInstrumentSpecificComponent(const rapidxml::xml_node<>&,
                                                                      const std::string& name,
                                                                      bool& buildChildren) override
    {
        mAsked.push_back("instrument " + name);
        // Tells the caller to leave the nested elements alone. This is what makes "child" missing
        // in the cases that use this hook.
        buildChildren = false;
        return std::make_unique<SmartComponent>(name);
    }
    // A list rather than a set: comparing it with a single entry also proves that the hook was
    // asked only once and that the known label tags never reached a hook.
    std::vector<std::string> mAsked;
};

TEST_F(UIBuilderToolsTest, UnknownTagsGoToTheInstrumentHookOnlyForInstrumentsWithWidgetsOfTheirOwn)
{
    struct Case
    {
        std::string instrument;
        bool instrumentHook;
    };
    // These names must lead to the general hook: none at all, two instruments of the table, an
    // unknown name, and a table name in its form without the version.
    std::vector<Case> cases = {{"", false},
                               {GetInstrumentName(2, true), false},
                               {GetInstrumentName(46, true), false},
                               {"Not an instrument", false},
                               // The table name without its version names no instrument.
                               {GetInstrumentName(2, false), false}};
    for (const int id : {47, 71, 77, 78, 82, 84, 86, 96, 101})
        cases.push_back({GetInstrumentName(id, true), true});

    // Written once and built again for each instrument, so the instrument name is the only thing
    // that differs between the passes.
    const std::string path = mFolder.Write(
        "Test_gui.xml", Description("<label title=\"known\"/><mywidget title=\"w\"><label title=\"child\"/></mywidget>"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE("instrument \"" + c.instrument + "\"");
        // The builder of the previous pass ended with its scope, so the old tree goes after it,
        // the same order BuildFile keeps. The builders here are locals and mBuilder stays null, so
        // Find, Named and Marked cannot be used in this test.
        mRoot->DeleteAllChildren();
        HookBuilder builder(mRoot.get());
        ASSERT_TRUE(builder.BuildUI(path, c.instrument, "", false, nullptr)) << builder.GetLastError();
        EXPECT_EQ(builder.mAsked, std::vector<std::string>{(c.instrumentHook ? "instrument w" : "specific w")});
        // The instrument hook builds the children itself (here: not at all).
        EXPECT_EQ(builder.FindComponent("child") != nullptr, !c.instrumentHook);
        // The known tag is built in either case; the choice of hook concerns the unknown one only.
        EXPECT_NE(builder.FindComponent("known"), nullptr);
    }
}

// The debug window opens once, watches the build through its listener and, closed by toggling or
// by its own request, leaves no component marked or watched.
TEST_F(UIBuilderToolsTest, TheDebugWindowOpensOnceAndLeavesNothingWatchedWhenItCloses)
{
    // The bounds are spelled out because the inspected text below repeats them.
    ASSERT_TRUE(Build(Description("<label title=\"a\" x=\"10\" y=\"20\" w=\"30\" h=\"40\"/>")))
        << mBuilder->GetLastError();
    mBuilder->OpenDebugWindow(false);
    Norvane::JuceNorvaneLib::Debug::DebugWindow* window = DebugWindowOf(*mBuilder);
    ASSERT_NE(window, nullptr);
    // Passes the other flag on purpose: the window that is already open has to stay the same
    // object all the same.
    mBuilder->OpenDebugWindow(true);
    EXPECT_EQ(mBuilder->GetDebugWindow(), window) << "a second open keeps the first window";
    EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(100, 100, 500, 680));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(mBuilder->GetDebugListener(), &window->GetListener());
    EXPECT_EQ(window->GetRootView(), mRoot.get());
    // The label and the root view.
    EXPECT_EQ(Marked(), 2);

    // What the mouse enters is shown.
    SmartComponent* label = Find("a");
    // Calls the handler directly with a made-up event, so no real pointer is needed. The text that
    // follows is the name, then position and size as described: 10, 20 and 30 x 40.
    label->mouseEnter(label->MakeSyntheticMouseEvent());
    EXPECT_EQ(window->GetInspectedText(), "a\n10, 20, 30 x 40");

    window->SetShowRepaints(true);
    EXPECT_TRUE(mRoot->mShowRepaints);

    struct Closing
    {
        const char* how;
        std::function<void(UIBuilder&)> close;
    };
    // Each way must have closed the window by the time its call returns, since the checks follow
    // at once without running a message loop.
    const std::vector<Closing> ways = {
        {"toggled", [](UIBuilder& b) { b.ToggleDebugWindow(false); }},
        {"its own request", [](UIBuilder& b) { DebugWindowOf(b)->RequestClose(); }},
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.how);
        // In the first pass the window from above is still open and is kept; in the second this
        // opens a new one, because the first way has closed it. The pointer taken earlier is
        // therefore not used in the loop.
        mBuilder->OpenDebugWindow(false);
        ASSERT_NE(mBuilder->GetDebugWindow(), nullptr);
        way.close(*mBuilder);
        EXPECT_EQ(mBuilder->GetDebugWindow(), nullptr);
        EXPECT_EQ(mBuilder->GetDebugListener(), nullptr);
        EXPECT_EQ(Marked(), 0);
    }
    mBuilder->ToggleDebugWindow(false);
    EXPECT_NE(mBuilder->GetDebugWindow(), nullptr) << "toggling a closed window opens it";
}

// A widget's unset look is read from its nearest widget ancestor's: a label inside a panel takes
// the panel's text colour unless it sets its own.
TEST_F(UIBuilderToolsTest, AWidgetInheritsWhatItsAncestorsLookSets)
{
    // Colours are given as alpha, red, green, blue: the panel sets opaque green, "plain" sets
    // nothing and "own" sets opaque red.
    ASSERT_TRUE(Build(Description("<smartcomponent title=\"panel\" text-color=\"FF00FF00\">"
                                  "<label title=\"plain\"/><label title=\"own\" text-color=\"FFFF0000\"/>"
                                  "</smartcomponent>")))
        << mBuilder->GetLastError();
    SmartComponent* panel = Find("panel");
    EXPECT_EQ(Find("plain")->GetParent(), panel);
    // The colour is found although the label's element has none, by way of the parent checked just
    // above.
    EXPECT_EQ(Find("plain")->GetTextPart().GetColour(), juce::Colour(0xFF00FF00));
    EXPECT_EQ(Find("own")->GetTextPart().GetColour(), juce::Colour(0xFFFF0000));
    EXPECT_EQ(panel->GetParent(), mRoot.get()) << "the root view is the panel's widget ancestor";
}

} // namespace
