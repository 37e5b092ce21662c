/*
 * Checks how the shared components section is read: which elements exclude each other, which are
 * passed to other readers, and what a later build resets. Each test makes a local node over the
 * fixture's context and hooks, builds it from XML text and inspects the node, the context or the
 * recorded file names. Building with a null section is the way to clear what the previous build
 * left.
 */
#include "DeclarativeUI/Builder/PredefinedStyles.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/SharedComponentsNode.h"
#include "Widgets/ColorSelector.h"

#include "ui/UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::JuceNorvaneLib::Testing::DescriptionFiles;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;

class SharedComponentsNodeTest : public UiTest::UiFixture
{
protected:
    // The style reader takes the context, so the context is declared before it. Its hooks stay
    // empty, as no test here includes a style file.
    SharedComponentsNodeTest() : mShared(Norvane::JuceNorvaneLib::Testing::TestSetup()), mStyles(mShared, {}) {}

    // The method shares its name with the hooks type, hence the qualified type inside. The result
    // points at the fixture's style reader and captures the fixture, so a node using it must not
    // outlive the test.
    SharedComponentsNode::Hooks Hooks()
    {
        SharedComponentsNode::Hooks hooks;
        hooks.mStyles = &mStyles;
        hooks.mBuildTemplateXmlFile = [this](const rapidxml::xml_node<>& element) {
            // Records the name without loading a file; the element must have a filename attribute.
            mTemplateFiles.emplace_back(element.first_attribute("filename")->value());
        };
        return hooks;
    }

    std::string BuildError(SharedComponentsNode& node, const std::string& xml)
    {
        return ErrorOf([&] { node.Build(mFiles.Parse(xml)); });
    }

    SShared mShared;
    PredefinedStyles mStyles;
    DescriptionFiles mFiles;
    std::vector<std::string> mTemplateFiles;
};

// A tooltip before the message manager is refused, the reverse order is accepted, and two message
// managers give the same error as the wrong order.
TEST_F(SharedComponentsNodeTest, MessageLineAndTextTooltipOrderIsChecked)
{
    SharedComponentsNode node(mShared, Hooks());
    struct Case
    {
        const char* xml;
        std::string error;
    };
    // One node runs all the cases, so the last also shows that a refused build leaves nothing
    // behind that blocks the next.
    for (const Case& c : std::vector<Case>{
             {"<sharedcomponents><text_tooltip/><messagemanager/></sharedcomponents>",
              "Can't have both \"text_tooltip\" and \"messagemanager\"."},
             {"<sharedcomponents><messagemanager/><messagemanager/></sharedcomponents>",
              "Can't have both \"text_tooltip\" and \"messagemanager\"."},
             {"<sharedcomponents><messagemanager parent=\"Panel\"/><text_tooltip/></sharedcomponents>", "(no error)"},
         })
        EXPECT_EQ(BuildError(node, c.xml), c.error) << c.xml;
    EXPECT_EQ(node.GetMessageManagerParent(), "Panel");
    node.Build(nullptr);
    EXPECT_EQ(node.GetMessageManagerParent(), "");
}

TEST_F(SharedComponentsNodeTest, StylesTemplatesAndUnknownNamesAreHandedOnOrAccepted)
{
    // Set before the build, since tags are recorded while the section is read.
    mShared.mRecordUsedComponents = true;
    SharedComponentsNode node(mShared, Hooks());
    EXPECT_EQ(BuildError(node, R"(<sharedcomponents>
        <predefined-style title="round" w="10"/><template-xml-file filename="t.xml"/>
        <dialog_midi_assign/><somethingelse/></sharedcomponents>)"),
              "(no error)");
    EXPECT_EQ(mShared.mStyles.count("round"), 1u);
    EXPECT_EQ(mTemplateFiles, (std::vector<std::string>{"t.xml"}));
    // The unknown tag is recorded too, and with no hook for custom components it is accepted
    // without an error.
    EXPECT_EQ(mShared.mUsedComponents,
              (std::set<std::string>{"predefined-style", "template-xml-file", "dialog_midi_assign", "somethingelse"}));

    SharedComponentsNode::Hooks strict = Hooks();
    // Once this hook is set its answer decides: false turns the same unknown element into an
    // error.
    strict.mBuildCustomSharedComponent = [](const rapidxml::xml_node<>&) { return false; };
    SharedComponentsNode refusing(mShared, strict);
    EXPECT_EQ(BuildError(refusing, "<sharedcomponents><somethingelse/></sharedcomponents>"),
              "sharedcomponent - Node not existing somethingelse");
}

TEST_F(SharedComponentsNodeTest, TheColourSelectorLivesUntilTheNextBuild)
{
    // The selector is a real desktop window, so the test is skipped where DISPLAY is not set.
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display";
    SharedComponentsNode node(mShared, Hooks());
    node.Build(mFiles.Parse("<sharedcomponents><color_selector/></sharedcomponents>"));
    ASSERT_NE(node.GetColorSelectorWindow(), nullptr);
    EXPECT_TRUE(node.GetColorSelectorWindow()->isOnDesktop());
    // A null section must also destroy the window, not just hide it.
    node.Build(nullptr);
    EXPECT_EQ(node.GetColorSelectorWindow(), nullptr);
}

} // namespace
