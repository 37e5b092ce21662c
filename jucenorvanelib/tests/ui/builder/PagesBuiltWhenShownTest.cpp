#include "DeclarativeUI/AccessibilityLayersManager.h"
#include "DeclarativeUI/Builder/IDebugListener.h"
#include "DeclarativeUI/Builder/ITutorialEditorListener.h"
#include "Widgets/Combobox.h"

#include "LogTestSupport.h"
#include "ui/ButtonTestSupport.h"
#include "ui/GeneralWidgetsBuildFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

namespace {

using namespace GeneralWidgetsTest;

// Three tabs over three pages, the second and third made when first shown; a button on the second
// page shows the third through a connection, the second page's list shows the five-step
// parameter, and a converter of that parameter gives its item's text to a widget of the third.
class PagesBuiltWhenShownTest : public BuildFixture
{
protected:
    bool Build()
    {
        const std::string components =
            R"(<button title="TabA"/><button title="TabB"/><button title="TabC"/>)"
            R"(<smartcomponent title="PageA" w="200" h="100"><smartcomponent title="InA"/></smartcomponent>)"
            R"(<smartcomponent title="PageB" build="when-shown" w="200" h="100">)"
            R"(<combobox title="BoxB" param="Steps" x="5" y="6" w="50" h="20"/><button title="ButtonB"/></smartcomponent>)"
            R"(<smartcomponent title="PageC" build="when-shown" w="200" h="100">)"
            R"(<smartcomponent title="InC"><smartcomponent title="StepTextC"/></smartcomponent>)"
            R"(</smartcomponent>)";
        const std::string actions =
            R"(<tabbed_group title="tabs"><controller control="TabA" component="PageA"/>)"
            R"(<controller control="TabB" component="PageB"/><controller control="TabC" component="PageC"/>)"
            R"(<default idx="0"/></tabbed_group>)"
            R"(<connect src="ButtonB" signal="MouseUpVoid" slot="SetActivePage_TabC" dest="tabs"/>)"
            R"(<discrete_param_converter title="StepText" type="string" param="Steps" dest="StepTextC" slot="SetText"/>)";
        return BuildPages(components, actions);
    }

    bool BuildPages(const std::string& components, const std::string& actions)
    {
        const std::string path = mFolder.Write("Test_gui.xml", Description(components, actions));
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
        mStoreBuilder = std::make_unique<UiTest::ParamStoreBuilder>(mStore, mRoot.get());
        return mStoreBuilder->BuildUI(path, "", "", false, nullptr);
    }

    // Whether the named widget was made (asked of the registry, which makes nothing).
    bool Made(const std::string& name) const { return mStoreBuilder->GetContext().mComponents.contains(name); }
    int ChildrenOf(const std::string& page) const
    {
        return mStoreBuilder->GetContext().mComponents.at(page)->getNumChildComponents();
    }
};

// The page's widgets come at its tab's click, laid out, with the value its parameter has then (set
// while nothing showed it), and the click edits nothing; the connection from one of them is made
// with it and works.
TEST_F(PagesBuiltWhenShownTest, APageGetsItsWidgetsWhenFirstShownWithThePresentValues)
{
    ASSERT_TRUE(Build()) << mStoreBuilder->GetLastError();
    EXPECT_EQ(ChildrenOf("PageA"), 1);
    EXPECT_EQ(ChildrenOf("PageB"), 0);
    EXPECT_EQ(ChildrenOf("PageC"), 0);
    EXPECT_FALSE(Made("BoxB"));

    mStore.mParams[kSteps].mValue = 0.75f;
    ButtonTest::Click(*FindBuilt("TabB"));
    ASSERT_TRUE(Made("BoxB"));
    auto* box = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::Combobox*>(FindBuilt("BoxB"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(FindBuilt("PageB")->isVisible());
    EXPECT_EQ(box->getBounds(), juce::Rectangle<int>(5, 6, 50, 20));
    EXPECT_EQ(box->GetText(), "d");
    EXPECT_TRUE(mStore.mWrites.empty());
    EXPECT_EQ(mStore.mBeginEdits, 0);
    EXPECT_EQ(ChildrenOf("PageC"), 0) << "a page not shown waits";

    ButtonTest::Click(*FindBuilt("ButtonB"));
    EXPECT_TRUE(FindBuilt("PageC")->isVisible());
    EXPECT_EQ(ChildrenOf("PageC"), 1);
}

// A parameter's converter whose destination waits on a page leaves the page waiting; the page,
// once shown, has the text of the item the parameter holds then, and follows it.
TEST_F(PagesBuiltWhenShownTest, AConverterOfAParameterToAWaitingPageLeavesItWaitingAndGivesItThePresentItem)
{
    ASSERT_TRUE(Build()) << mStoreBuilder->GetLastError();
    EXPECT_EQ(ChildrenOf("PageC"), 0) << "the converter's destination made its page";

    mStore.mParams[kSteps].mValue = 0.25f;
    ButtonTest::Click(*FindBuilt("TabC"));
    ASSERT_TRUE(Made("StepTextC"));
    EXPECT_EQ(FindBuilt("StepTextC")->GetText(), "b");
    EXPECT_TRUE(mStore.mWrites.empty());

    mStore.SetFromHost(kSteps, 1.0f);
    EXPECT_EQ(FindBuilt("StepTextC")->GetText(), "e");
}

// A lookup by name of a widget on a waiting page makes that page, and only that one.
TEST_F(PagesBuiltWhenShownTest, ALookupOfAWidgetOnAWaitingPageMakesThatPageOnly)
{
    ASSERT_TRUE(Build()) << mStoreBuilder->GetLastError();
    EXPECT_NE(mStoreBuilder->FindComponent("InC"), nullptr);
    EXPECT_EQ(ChildrenOf("PageC"), 1);
    EXPECT_EQ(ChildrenOf("PageB"), 0);
    EXPECT_FALSE(FindBuilt("PageC")->isVisible()) << "made, not shown";
}

// The builder's signal and slot lookups (what a connection's ends are found by) make the one
// waiting page holding the name and give its widget; a name of a page made at the build, or one no
// page holds, makes nothing.
TEST_F(PagesBuiltWhenShownTest, TheSignalAndSlotLookupsMakeTheWaitingPageHoldingTheNameOnly)
{
    using DUI::SShared;
    using Lookup = std::function<bool(SShared&, const std::string&)>;
    const std::pair<const char*, Lookup> lookups[] = {
        {"signals",
         [](SShared& shared, const std::string& name) {
             const DUI::Signals* found = shared.GetSignals(name);
             return found == shared.mComponents.at(name);
         }},
        {"slots",
         [](SShared& shared, const std::string& name) {
             const DUI::Slots* found = shared.GetSlots(name);
             return found == shared.mComponents.at(name);
         }},
    };
    for (const auto& [what, lookup] : lookups)
    {
        SCOPED_TRACE(what);
        ASSERT_TRUE(Build()) << mStoreBuilder->GetLastError();
        SShared& shared = mStoreBuilder->GetContext();
        EXPECT_TRUE(lookup(shared, "InA"));
        EXPECT_THROW(lookup(shared, "Nowhere"), std::exception);
        EXPECT_EQ(ChildrenOf("PageB"), 0) << "a name no waiting page holds makes none";
        EXPECT_EQ(ChildrenOf("PageC"), 0);

        bool found = false;
        EXPECT_NO_THROW(found = lookup(shared, "InC"));
        EXPECT_TRUE(found);
        EXPECT_EQ(ChildrenOf("PageC"), 1);
        EXPECT_EQ(ChildrenOf("PageB"), 0) << "the other page waits";
        EXPECT_FALSE(FindBuilt("PageC")->isVisible()) << "made, not shown";
    }
}

// The inspection tools' listeners, each remembering the widgets that told it they were resized.
class DebugRecorder final : public DUI::IDebugListener
{
public:
    DebugRecorder() : IDebugListener("debug") {}
    void SetRootView(DUI::SmartComponent*) override {}
    void onSmartComponentResized(DUI::SmartComponent* component) override { mResized.insert(component); }
    std::set<DUI::SmartComponent*> mResized;
};
class TutorialRecorder final : public DUI::ITutorialEditorListener
{
public:
    TutorialRecorder() : ITutorialEditorListener("tutorial") {}
    void SetBuildContext(DUI::SShared&) override {}
    void onSmartComponentResized(DUI::SmartComponent* component) override { mResized.insert(component); }
    std::set<DUI::SmartComponent*> mResized;
};

// The debug and tutorial editors' listeners, set while pages wait, hear the widgets of a page
// made later as those made at the build (the debug one marking them), and leave them with the rest.
TEST_F(PagesBuiltWhenShownTest, TheInspectionListenersHearTheWidgetsOfAPageMadeLater)
{
    ASSERT_TRUE(Build()) << mStoreBuilder->GetLastError();
    DebugRecorder debug;
    TutorialRecorder tutorial;
    mStoreBuilder->SetDebugListener(&debug);
    mStoreBuilder->SetTutorialEditorListener(&tutorial);
    ButtonTest::Click(*FindBuilt("TabB"));
    ASSERT_TRUE(Made("BoxB"));
    DUI::SmartComponent& box = *FindBuilt("BoxB");
    DUI::SmartComponent& atBuild = *FindBuilt("InA");
    debug.mResized.clear();
    tutorial.mResized.clear();
    for (DUI::SmartComponent* widget : {&box, &atBuild})
        widget->setSize(widget->getWidth() + 1, widget->getHeight() + 1);
    const std::set<DUI::SmartComponent*> both{&box, &atBuild};
    EXPECT_EQ(debug.mResized, both);
    EXPECT_EQ(tutorial.mResized, both);
    EXPECT_TRUE(box.IsDebugListened());

    mStoreBuilder->SetDebugListener(nullptr);
    mStoreBuilder->SetTutorialEditorListener(nullptr);
    debug.mResized.clear();
    tutorial.mResized.clear();
    box.setSize(box.getWidth() + 1, box.getHeight() + 1);
    EXPECT_TRUE(debug.mResized.empty());
    EXPECT_TRUE(tutorial.mResized.empty());
    EXPECT_FALSE(box.IsDebugListened());
}

// A keyboard layer naming a widget of a waiting page has it at the build, with its shortcut and
// texts: that page is made then, the other still waits.
TEST_F(PagesBuiltWhenShownTest, AKeyboardLayerNamingAWidgetOfAWaitingPageHasItWithItsShortcut)
{
    const std::string components =
        R"(<button title="TabA"/><button title="TabB"/>)"
        R"(<smartcomponent title="PageA"><button title="InA"/></smartcomponent>)"
        R"(<smartcomponent title="PageB" build="when-shown"><button title="ButtonB"/></smartcomponent>)"
        R"(<smartcomponent title="PageC" build="when-shown"><button title="ButtonC"/></smartcomponent>)";
    const std::string actions =
        R"(<tabbed_group title="tabs"><controller control="TabA" component="PageA"/>)"
        R"(<controller control="TabB" component="PageB"/><default idx="0"/></tabbed_group>)"
        R"(<accessibilitylayer title="Main Layer"><smartcomponent title="InA"/>)"
        R"(<smartcomponent title="ButtonB" shortcut="Ctrl+k" name="Go B"/></accessibilitylayer>)";
    ASSERT_TRUE(BuildPages(components, actions)) << mStoreBuilder->GetLastError();
    ASSERT_TRUE(Made("ButtonB"));
    DUI::AccessibilityLayersManager& layers = mStoreBuilder->GetAccessibilityLayersManager();
    const std::vector<juce::Component*> order{FindBuilt("InA"), FindBuilt("ButtonB")};
    EXPECT_EQ(layers.GetRootLayer().GetComponents(), order);
    const DUI::AccessibilityShortcut* shortcut = layers.FindShortcut("Ctrl+k");
    ASSERT_NE(shortcut, nullptr);
    EXPECT_EQ(shortcut->mComponent.getComponent(), FindBuilt("ButtonB"));
    EXPECT_EQ(ChildrenOf("PageC"), 0) << "a page no layer names waits";
}

// Two pages waiting under tabs, a page made at the build; widgets named Knob* on each, a button on
// the first page and one on a waiting page. Every connection below toggles what it reaches, so a
// widget connected twice would not change.
class ConnectionsToWaitingPagesTest : public PagesBuiltWhenShownTest
{
protected:
    bool BuildWith(const std::string& connections)
    {
        const std::string components =
            R"(<button title="TabA"/><button title="TabB"/><button title="TabC"/>)"
            R"(<smartcomponent title="PageA"><smartcomponent title="KnobA"/><button title="Go"/></smartcomponent>)"
            R"(<smartcomponent title="PageB" build="when-shown"><smartcomponent title="KnobB"/><button title="GoB"/>)"
            R"(</smartcomponent><smartcomponent title="PageC" build="when-shown"><smartcomponent title="KnobC"/>)"
            R"(</smartcomponent>)";
        const std::string tabs =
            R"(<tabbed_group title="tabs"><controller control="TabA" component="PageA"/>)"
            R"(<controller control="TabB" component="PageB"/><controller control="TabC" component="PageC"/>)"
            R"(<default idx="0"/></tabbed_group>)";
        return BuildPages(components, tabs + connections);
    }
    bool Shown(const std::string& name) const { return mStoreBuilder->GetContext().mComponents.at(name)->isVisible(); }
    void ClickOn(const std::string& name) const { ButtonTest::Click(*FindBuilt(name)); }
    static bool Holds(const TestSupport::LogRecorder& log, const std::string& text)
    {
        return std::any_of(log.lines.begin(), log.lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
};

// A connection to every widget whose name holds a part ("subname") or to every widget ("*") reaches
// those of a page made later as if every page had been made at the build: made with each page, once
// each; from a button on a waiting page it is made with the button's page and then with the others.
TEST_F(ConnectionsToWaitingPagesTest, AConnectionToEveryMatchingWidgetReachesThoseOfAPageMadeLater)
{
    struct Case
    {
        const char* what;
        const char* connection;
        const char* source;
    };
    const Case cases[] = {
        {"subname", R"(<connect src="Go" signal="MouseUpVoid" slot="OpenOrCloseVoid" dest="Knob" subname="true"/>)",
         "Go"},
        {"every widget", R"(<connect src="Go" signal="MouseUpVoid" slot="OpenOrCloseVoid" dest="*"/>)", "Go"},
        {"from a waiting page",
         R"(<connect src="GoB" signal="MouseUpVoid" slot="OpenOrCloseVoid" dest="Knob" subname="true"/>)", "GoB"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSupport::LogRecorder log;
        const TestSupport::ScopedLogCapture capture({{"gui", CLog::Error}, {"internal", CLog::Error}}, &log);
        ASSERT_TRUE(BuildWith(c.connection)) << mStoreBuilder->GetLastError();
        EXPECT_EQ(ChildrenOf("PageB"), 0) << "the connection leaves the pages waiting";
        EXPECT_EQ(ChildrenOf("PageC"), 0);

        ClickOn("TabB");
        ClickOn("TabC");
        ASSERT_EQ(ChildrenOf("PageC"), 1);
        ClickOn(c.source);
        EXPECT_FALSE(Shown("KnobA"));
        EXPECT_FALSE(Shown("KnobB"));
        EXPECT_FALSE(Shown("KnobC"));
        EXPECT_FALSE(Holds(log, "not made")) << "each widget connected once";
        EXPECT_FALSE(Holds(log, "already exists"));
    }
}

// A multi_connect with an end on a waiting page leaves it waiting: each pair is made with the page
// of its waiting end (both ends waiting: with the second page too), never by making a page early.
TEST_F(ConnectionsToWaitingPagesTest, AMultiConnectWithAnEndOnAWaitingPageIsMadeWithThatPage)
{
    ASSERT_TRUE(BuildWith(R"(<multi_connect signal="MouseUpVoid" slot="OpenOrCloseVoid">)"
                          R"(<src name="Go"/><src name="GoB"/><dest name="KnobA"/><dest name="KnobC"/></multi_connect>)"))
        << mStoreBuilder->GetLastError();
    EXPECT_EQ(ChildrenOf("PageB"), 0);
    EXPECT_EQ(ChildrenOf("PageC"), 0);
    ClickOn("Go");
    EXPECT_FALSE(Shown("KnobA")) << "the pair of two ends made at the build works at once";

    ClickOn("TabB");
    EXPECT_EQ(ChildrenOf("PageC"), 0) << "a pair from the shown page to a waiting one waits for it";
    ClickOn("TabC");
    ASSERT_EQ(ChildrenOf("PageC"), 1);
    ClickOn("Go");
    EXPECT_TRUE(Shown("KnobA"));
    EXPECT_FALSE(Shown("KnobC"));
    ClickOn("GoB");
    EXPECT_FALSE(Shown("KnobA"));
    EXPECT_TRUE(Shown("KnobC"));
}

} // namespace
