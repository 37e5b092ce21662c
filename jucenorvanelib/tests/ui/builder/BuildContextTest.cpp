#include "BuilderTestSupport.h"
#include "CException.h"
#include "DeclarativeUI/Builder/IParameterControllerGenerator.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/SharedSampleMemory.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SignalSlotOwner.h"
#include "DeclarativeUI/SmartComponent.h"
#include "ui/ExceptionText.h"
#include "ui/UiTestHarness.h"
#include "ui/XmlSnippet.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::CException;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;
using Norvane::JuceNorvaneLib::Testing::MessageOf;
using Norvane::JuceNorvaneLib::Testing::NamedParameters;
using Norvane::JuceNorvaneLib::Testing::XmlSnippet;

// An action that sends and receives signals, and one that does neither.
struct WiredAction : ISmartComponentListener, SignalSlotOwner
{
    WiredAction() : ISmartComponentListener("wired") {}
};
struct PlainAction : ISmartComponentListener
{
    PlainAction() : ISmartComponentListener("plain") {}
};

class BuildContextTest : public UiTest::UiFixture
{
protected:
    SShared::Setup MakeSetup() { return {SShared::Host::Editor, &mRoot, nullptr, {}, "/resources"}; }

    SmartComponent mRoot{"root"};
};

TEST_F(BuildContextTest, NewContextHasTheGeometryVariablesAndTheRootView)
{
    SShared context(MakeSetup());
    for (const char* name : {"PW", "PH", "PXB", "PXE", "PYB", "PYE", "FILL"})
        EXPECT_EQ(context.mVariables.at(name), 0.0) << name;
    EXPECT_EQ(context.mVariables.count("PXC"), 0u);
    EXPECT_EQ(context.mComponents.at("View Component"), &mRoot);
    EXPECT_EQ(context.mSyntaxVersion, 1);
    EXPECT_FALSE(context.mUseConstantReferences);
    EXPECT_EQ(context.mSizeParamId, SShared::kNoParamId);
}

TEST_F(BuildContextTest, LookupsFindComponentsBeforeActionsAndSampleMemoriesOnlyForSignals)
{
    SShared context(MakeSetup());
    SmartComponent knob("Knob");
    WiredAction wired;
    PlainAction plain;
    context.mComponents["Knob"] = &knob;
    context.mActions["Knob"] = &wired;
    context.mActions["Wired"] = &wired;
    context.mActions["Plain"] = &plain;
    context.mComponents["Gone"] = nullptr;
    context.mActions["Gone"] = &wired;
    context.mSampleMemories.push_back(std::make_unique<SharedSampleMemory>("Memory", 3));

    EXPECT_EQ(context.GetSignals("Knob"), static_cast<Signals*>(&knob));
    EXPECT_EQ(context.GetSlots("Knob"), static_cast<Slots*>(&knob));
    EXPECT_EQ(context.GetSignals("Wired"), static_cast<Signals*>(&wired));
    // A null entry counts as absent.
    EXPECT_EQ(context.GetSlots("Gone"), static_cast<Slots*>(&wired));
    EXPECT_EQ(context.GetSignals("Memory"), context.mSampleMemories.front().get());
    EXPECT_EQ(context.FindSampleMemory(3), context.mSampleMemories.front().get());
    EXPECT_EQ(context.FindSampleMemory(4), nullptr);

    const struct
    {
        std::function<void()> run;
        std::string error;
    } failures[] = {
        {[&] { context.GetSignals("Plain"); }, "Action 'Plain' can't send signals."},
        {[&] { context.GetSlots("Plain"); }, "Action 'Plain' can't receive signals."},
        {[&] { context.GetSlots("Memory"); }, "'Memory' not found in components and actions."},
        {[&] { context.GetSignals("Nobody"); }, "'Nobody' not found in components and actions."},
    };
    for (const auto& failure : failures)
        EXPECT_EQ(ErrorOf(failure.run), failure.error);
}

TEST_F(BuildContextTest, RequiredComponentNamesRequesterAndDetail)
{
    SShared context(MakeSetup());
    EXPECT_EQ(GetRequiredComponent(context, "View Component", "", ""), &mRoot);
    const struct
    {
        const char* requester;
        const char* detail;
        std::string error;
    } cases[] = {
        {"", "", "Mandatory component Missing not found."},
        {"liveplaylistpanel", "", "[liveplaylistpanel] Mandatory component Missing not found."},
        {"", "Add it.", "Mandatory component Missing not found. Add it."},
    };
    for (const auto& c : cases)
    {
        try
        {
            GetRequiredComponent(context, "Missing", c.requester, c.detail);
            ADD_FAILURE() << "no error";
        }
        catch (const CException& error)
        {
            EXPECT_EQ(MessageOf(error), c.error);
            EXPECT_NE(std::string(error.what()).find("GetRequiredComponent"), std::string::npos);
        }
    }
}

TEST_F(BuildContextTest, ItemListFormGivesTheValueNamesOfADiscreteParameter)
{
    NamedParameters generator;
    generator.names[7] = {"Saw", "Square", "Sine"};
    generator.names[8] = {};
    std::vector<std::string> resolved;
    SShared::Setup setup = MakeSetup();
    setup.mControllerGenerator = &generator;
    setup.mParamIdResolver = [&](std::string_view component, std::string_view name, bool&) {
        EXPECT_EQ(component, "with");
        resolved.emplace_back(name);
        return name == "WAVE" ? 7u : name == "GAIN" ? 8u : 9u;
    };
    SShared context(std::move(setup));
    context.SetSyntaxVersion(2);
    context.mConstants["P"] = "WAVE";

    EXPECT_EQ(context.ResolveConstants("item_list(${P})"), "Saw,Square,Sine");
    EXPECT_EQ(ErrorOf([&] { context.ResolveConstants("item_list()"); }),
              "item_list(param) needs a discrete parameter.  is not discrete.");
    EXPECT_EQ(resolved, (std::vector<std::string>{"WAVE", ""}));
    EXPECT_EQ(context.ResolveConstants(" item_list(WAVE)"), " item_list(WAVE)");
    EXPECT_EQ(context.ResolveConstants("item_list(WAVE"), "item_list(WAVE");
    EXPECT_EQ(ErrorOf([&] { context.ResolveConstants("item_list(GAIN)"); }),
              "item_list(param) needs a discrete parameter. GAIN is not discrete.");
    // The base resolution never asks for parameters.
    EXPECT_EQ(context.BasicShared::ResolveConstants("item_list(WAVE)"), "item_list(WAVE)");

    SShared outsideTheBuilder(MakeSetup());
    EXPECT_EQ(outsideTheBuilder.ResolveConstants("item_list(WAVE)"), "item_list(WAVE)");
}

TEST_F(BuildContextTest, ListAttributesComeFromTheElementOrItsStyle)
{
    SShared context(MakeSetup());
    context.mConstants["LIST"] = "a;b";
    XmlSnippet element(R"(<e names="LIST;c,,d" colors="FF0000,00FF00"/>)");
    XmlSnippet style(R"(<s names="x" other="p q"/>)");

    EXPECT_EQ(ReadStringListAttribute(context, "names", element.Node(), style.Node(), ";,"),
              (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(ReadStringListAttribute(context, "other", element.Node(), style.Node(), " "),
              (std::vector<std::string>{"p", "q"}));
    EXPECT_TRUE(ReadStringListAttribute(context, "absent", element.Node(), style.Node(), ",").empty());
    const std::vector<juce::Colour> colours = ReadColourListAttribute(context, "colors", element.Node(), nullptr, ",");
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0], juce::Colour(0xFFFF0000));
    EXPECT_EQ(colours[1], juce::Colour(0xFF00FF00));
}

TEST(BuilderUtilsTest, ExtensionsAndHostOptionalNames)
{
    const std::pair<const char*, const char*> extensions[] = {
        {"gui_xml/Skin.XML", ".xml"}, {"a.b/file", ""}, {"archive.tar.GZ", ".gz"}, {"noext", ""}, {".hidden", ".hidden"}};
    for (const auto& [path, extension] : extensions)
        EXPECT_EQ(GetLowerCaseExtension(path), extension) << path;

    for (const char* name :
         {"Tutorial", "ProjectSavePopup", "Toolbar_Preset_Lib", "Smart_preset_browser", "Toolbar_MidiConfig_AssignOn"})
        EXPECT_TRUE(IsHostOptionalComponent(name)) << name;
    EXPECT_FALSE(IsHostOptionalComponent("tutorial"));
    EXPECT_FALSE(IsHostOptionalComponent("Toolbar"));
}

} // namespace
