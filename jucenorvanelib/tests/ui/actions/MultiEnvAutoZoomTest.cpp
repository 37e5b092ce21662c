/*
 * Checks that MultiEnvAutoZoom, asked for the last point position, answers with the largest one
 * among the editors listed as its children. Build writes a description with two editors and the
 * action under test to a temporary file and runs it through EditorBuilder, which turns
 * "point_editor" elements into LastPointEditor objects. Ask then fires the action's
 * LastPtPositionAsked slot and collects what it sends on SendLastPtPosition. Build has to succeed
 * before Ask, which looks the action up in the current builder.
 */
#include "Actions/MultiEnvAutoZoom.h"
#include "DeclarativeUI/ViewComp.h"

#include "ActionTestSupport.h"
#include "Resources.h"
#include "TempFolder.h"
#include "ui/builder/ParamStoreBuilder.h"

#include <cstdlib>

namespace {

using Norvane::JuceNorvaneLib::Actions::MultiEnvAutoZoom;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;
using Norvane::JuceNorvaneLib::Widgets::DraggablePoint;

// A point editor whose last point lies where its "last" attribute says.
class LastPointEditor : public SmartComponent, public DraggablePoint::Owner
{
public:
    // The position is fixed at construction, so an answer can change between two questions only
    // through the set of editors that are asked.
    LastPointEditor(const std::string& name, float last) : SmartComponent(name), mLast(last) {}
    float GetLastPointPosition() const override { return mLast; }
    void OnPointDragged(DraggablePoint&, int, juce::Point<int>, const juce::MouseEvent&) override {}

private:
    float mLast;
};

// Builds "point_editor" elements as such editors.
class EditorBuilder : public UiTest::ParamStoreBuilder
{
public:
    using ParamStoreBuilder::ParamStoreBuilder;
    std::unique_ptr<SmartComponent> CreateSpecificComponent(const rapidxml::xml_node<>& node,
                                                            const std::string& name) override
    {
        // rapidxml gives a name as a pointer with a size, so the comparison uses both instead of
        // counting on a terminator. Other elements, such as the plain component, go to the base
        // builder.
        if (std::string_view(node.name(), node.name_size()) != "point_editor")
            return ParamStoreBuilder::CreateSpecificComponent(node, name);
        // The "last" attribute has to be present, because its value is read straight from the
        // returned pointer; Build writes it for both editors.
        return std::make_unique<LastPointEditor>(name, std::strtof(node.first_attribute("last")->value(), nullptr));
    }
};

class MultiEnvAutoZoomTest : public UiTest::UiFixture
{
protected:
    MultiEnvAutoZoomTest()
    {
        Norvane::Resources::GetInstance().AddNewResourcesPath(mFolder.Path().string());
        mRoot->setSize(100, 100);
    }

    // Builds the editors E1 and E2 at the given last points, a plain component and the action.
    bool Build(float first, float second, const std::string& action)
    {
        const std::string path = mFolder.Write(
            "Test_gui.xml", R"(<rootnode syntax_version="2"><components x="0" y="0" w="100" h="100">)"
                                R"(<point_editor title="E1" x="0" y="0" w="10" h="10" last=")"
                                + std::to_string(first) + R"("/><point_editor title="E2" x="0" y="0" w="10" h="10" last=")"
                                + std::to_string(second)
                                + R"("/><smartcomponent title="Plain" x="0" y="0" w="10" h="10"/></components><actions>)"
                                + action + "</actions></rootnode>");
        // The order matters when a test calls Build in a loop: the old builder goes first, with
        // the actions it holds, while the components they refer to still exist. Then the root is
        // emptied, and the new builder starts on a clean tree under the same root.
        mBuilder.reset();
        mRoot->DeleteAllChildren();
        mBuilder = std::make_unique<EditorBuilder>(mStore, mRoot.get());
        return mBuilder->BuildUI(path, "", "", false, nullptr);
    }

    // The answers to one question each.
    std::vector<std::string> Ask(const std::string& title, int times = 1)
    {
        auto* zoom = dynamic_cast<MultiEnvAutoZoom*>(mBuilder->FindAction(title));
        EXPECT_NE(zoom, nullptr);
        // The function returns a value, so a gtest ASSERT cannot be used here; the failed
        // expectation is recorded and an empty list avoids the null pointer.
        if (zoom == nullptr)
            return {};
        ActionTest::Recorder recorder;
        recorder.Listen<double>(*zoom, "SendLastPtPosition");
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo slot;
        // The slot arrives as a boost::any, and any_cast throws unless the type named below
        // matches the stored one exactly. The answer is sent during the call, so the recorder can
        // be read right after it.
        EXPECT_TRUE(zoom->GetSlot("LastPtPositionAsked", slot));
        for (int i = 0; i < times; ++i)
            boost::any_cast<std::function<void()>>(slot.mValue)();
        return recorder.Take();
    }

    TestSupport::TempFolder mFolder;
    UiTest::ParamStore mStore;
    std::unique_ptr<Norvane::JuceNorvaneLib::DeclarativeUI::ViewComp> mRoot =
        std::make_unique<Norvane::JuceNorvaneLib::DeclarativeUI::ViewComp>("root");
    // Declared after mStore and mRoot and therefore destroyed before them, since it was built on
    // both.
    std::unique_ptr<EditorBuilder> mBuilder;
};

TEST_F(MultiEnvAutoZoomTest, TheAnswerIsTheFurthestLastPointAndNeverBelowZero)
{
    struct Case
    {
        float first;
        float second;
        const char* children;
        const char* answer;
    };
    // The search for the maximum has 0 as its floor: 0.4 and 0.75 give 0.75, while -0.2 and -0.5
    // give 0, as does an action without children.
    for (const Case& c : std::vector<Case>{
             {0.4f, 0.75f, R"(<comp name="E1"/><comp name="E2"/>)", "SendLastPtPosition 0.75"},
             {-0.2f, -0.5f, R"(<comp name="E1"/><comp name="E2"/>)", "SendLastPtPosition 0"},
             {0.4f, 0.75f, "", "SendLastPtPosition 0"},
         })
    {
        ASSERT_TRUE(Build(c.first, c.second, std::string(R"(<multienvautozoom title="zoom">)") + c.children
                                                 + "</multienvautozoom>"))
            << mBuilder->GetLastError();
        EXPECT_EQ(Ask("zoom"), std::vector<std::string>{c.answer}) << c.children;
    }
}

TEST_F(MultiEnvAutoZoomTest, ADestroyedEditorIsNoLongerAsked)
{
    ASSERT_TRUE(Build(0.4f, 0.75f, R"(<multienvautozoom title="zoom"><comp name="E1"/><comp name="E2"/></multienvautozoom>)"))
        << mBuilder->GetLastError();
    SmartComponent* second = mBuilder->FindComponent("E2");
    ASSERT_NE(second, nullptr);
    auto* parent = dynamic_cast<SmartComponent*>(second->getParentComponent());
    ASSERT_NE(parent, nullptr);
    // Deleted through its parent, behind the action's back. E2 held the larger value, so an answer
    // of 0.4 instead of 0.75 shows that it dropped out and that E1 is still asked.
    parent->DeleteChild(second);
    EXPECT_EQ(Ask("zoom"), std::vector<std::string>{"SendLastPtPosition 0.4"});
}

TEST_F(MultiEnvAutoZoomTest, ChildrenThatNameNoEditorAreRefused)
{
    struct Case
    {
        const char* children;
        const char* error;
    };
    // The first two cases name an existing editor but use a wrong element or a wrong attribute.
    // The third names nothing that was built, and the fourth a component of another type, which is
    // found and then refused.
    for (const Case& c : std::vector<Case>{
             {R"(<component name="E1"/>)", "[MultiEnvAutoZoom] Unknown node component, or missing name attribute"},
             {R"(<comp title="E1"/>)", "[MultiEnvAutoZoom] Unknown node comp, or missing name attribute"},
             {R"(<comp name="Nowhere"/>)", "The component Nowhere has not been found."},
             {R"(<comp name="Plain"/>)", "[MultiEnvAutoZoom] Node comp is not a DraggablePoint::Owner"},
         })
    {
        // The exception does not reach the test: BuildUI returns false and the text is kept for
        // GetLastError.
        EXPECT_FALSE(Build(0.1f, 0.2f, std::string(R"(<multienvautozoom title="zoom">)") + c.children
                                           + "</multienvautozoom>"));
        // Each names the action's source file.
        EXPECT_NE(mBuilder->GetLastError().find(std::string(c.error) + "(jucenorvanelib/src/actions/MultiEnvAutoZoom:"),
                  std::string::npos)
            << mBuilder->GetLastError();
    }
}

} // namespace
