// The widget editor over a fixture resources folder: a widget Alt-clicked in the editor shows its
// XML and styles, an edit rebuilds the preview, Save writes back exactly the edited element; the
// template catalogue lists its categories in pages and hands a template to the advanced panel.
#include "Authoring/WidgetEditor/BasicUIBuilder.h"
#include "Authoring/WidgetEditor/BuiltWidgetEditor.h"
#include "Authoring/WidgetEditor/GuiElementLookup.h"
#include "Authoring/WidgetEditor/WidgetEditor.h"
#include "Authoring/WidgetEditor/WidgetEditorAdvancedPanel.h"
#include "Authoring/WidgetEditor/WidgetEditorCatalogPanel.h"
#include "Authoring/WidgetEditor/WidgetEditorWindow.h"
#include "Authoring/WidgetEditor/WidgetPreviewText.h"
#include "Authoring/WidgetEditor/WidgetTemplateCatalog.h"
#include "Authoring/WidgetEditor/WidgetTemplateComponent.h"
#include "Debug/DebugController.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Preset/BasicPresetManager.h"
#include "Resources.h"
#include "TempFolder.h"
#include "Widgets/Button.h"
#include "Widgets/CodeBox.h"
#include "ui/ButtonTestSupport.h"
#include "ui/GalleryPageSupport.h"
#include "ui/UiTestHarness.h"
#include "CException.h"
#include "xml/XmlPrinter.h"
#include "xml/XmlTextDocument.h"
#include "xml_tools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace WE = Norvane::JuceNorvaneLib::Debug;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;

// The tests compare this text byte for byte with what the lookup and the editor return, and they
// edit it by searching for its colour, x and w attributes. A change here has to keep those parts
// as they are searched for.
constexpr const char* kSwatch = R"(<smartcomponent title="Swatch" x="10" y="10" w="60" h="40" bg-color="FFFF0000" predefined-style="Framed"/>)";

// A plug-in description with a styled widget, an included file and an include that leaves the
// resources folder.
std::string FixtureDescription()
{
    // The commented-out Swatch stands before the real one, so a lookup that read comments would
    // return the wrong text. Framed:Base names a style and, after the colon, its parent, which
    // gives the two-step style chain the tests expect.
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<rootnode syntax_version="2">
	<predefined-styles>
		<predefined-style title="Base" text-color="FFFFFFFF"/>
		<predefined-style title="Framed:Base" border="1" border-color="FF0000FF" border-thickness="2"/>
	</predefined-styles>
	<components x="0" y="0" w="400" h="300">
		<!-- <smartcomponent title="Swatch"/> in a comment is no element -->
		)") + kSwatch + R"(
		<xmlfilecomponent title="Included" filename="gui_xml/fixture-panel.xml"/>
		<xmlfilecomponent title="Outside" filename="../outside-gui.xml"/>
	</components>
</rootnode>
)";
}

// Gives each test a temporary folder laid out like a plug-in's resources, with the editor's own
// interface copied into it. The editor itself is made only by Build, so a test or a derived
// fixture can add or change files first.
class WidgetEditorFixture : public UiTest::UiFixture
{
protected:
    WidgetEditorFixture()
    {
        // copy_file does not create folders, so the target folder has to exist before it.
        fs::create_directories(mResources / "gui_xml");
        fs::copy_file(fs::path(TARSEL_RESOURCES_FOLDER) / "gui_xml" / "gui-widget-editor-generated.xml",
                      mResources / "gui_xml" / "gui-widget-editor-generated.xml");
        Norvane::Resources::GetInstance().AddNewResourcesPath(mResources.string());
        // The name Fixture makes the root description Fixture_gui.xml, which is the name the file
        // is written under on the next line.
        mSettings = {mResources.string(), "Fixture"};
        mRootFile = mFolder.Write("resources/Fixture_gui.xml", FixtureDescription());
        mFolder.Write("resources/gui_xml/fixture-panel.xml",
                      "<rootnode><components><label title=\"Included Label\" x=\"0\" y=\"0\" w=\"50\" h=\"20\"/>"
                      "</components></rootnode>");
        // This file lies beside the resources folder, not in it. It really exists and holds a
        // label, so a lookup that fails to find Secret has refused the path and not just met a
        // missing file.
        mFolder.Write("outside-gui.xml", "<rootnode><components><label title=\"Secret\"/></components></rootnode>");
    }

    // Both panels belong to the built editor, so these two accessors may be called only after
    // Build.
    WE::WidgetEditorAdvancedPanel& Advanced() { return *mEditor->GetEditor().GetAdvancedPanel(); }
    WE::WidgetEditorCatalogPanel& Catalog() { return *mEditor->GetEditor().GetCatalogPanel(); }
    // Returns void because ASSERT_TRUE can only be used in such a function. A failure leaves Build
    // alone, not the test that called it.
    void Build()
    {
        mEditor = std::make_unique<WE::BuiltWidgetEditor>(nullptr, mSettings);
        ASSERT_TRUE(mEditor->IsBuilt());
    }
    SmartComponent& Named(const std::string& name)
    {
        SmartComponent* found = mEditor->GetEditor().FindEditorComponent(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    // The colour in the middle of the preview area, as the screen shows it.
    juce::Colour PreviewCentre()
    {
        // The snapshot is of the whole editor, so the previewer's centre has to be converted to
        // the editor's coordinates before the pixel is read.
        SmartComponent& previewer = Named("widget-previewer");
        const auto centre = mEditor->GetEditor().getLocalPoint(&previewer, previewer.getLocalBounds().getCentre());
        return UiTest::RenderSnapshot(mEditor->GetEditor()).getPixelAt(centre.x, centre.y);
    }
    void PressReturn(WE::WidgetEditorAdvancedPanel& panel, Norvane::JuceNorvaneLib::Widgets::CodeBox& box,
                     const std::string& text)
    {
        // The false keeps the text box from sending a change message, so whatever the panel does
        // next comes from the Return key handler called below.
        box.GetEditor().setText(text, false);
        panel.textEditorReturnKeyPressed(box.GetEditor());
    }

    // The order of the members matters: mResources is computed from mFolder and so must come after
    // it, and the editor, being last, is destroyed before the folder its files are in.
    TestSupport::TempFolder mFolder;
    fs::path mResources = mFolder.Path() / "resources";
    WE::WidgetEditorSettings mSettings;
    std::string mRootFile;
    std::unique_ptr<WE::BuiltWidgetEditor> mEditor;
};

// Follows a widget's text through the steps to a preview: the bounds attribute is inserted, the
// styles are inlined, the result is wrapped in a description, and the widget in it is centred.
TEST(WidgetPreviewText, TurnsAWidgetIntoAPreviewDescription)
{
    struct Case
    {
        const char* what;
        std::string widget;
        std::vector<std::string> styles;
        std::string expected;
    };
    // Styles are listed from the widget's own to its parent. The part before the colon is the name
    // a widget refers to, the part after it the parent.
    const std::vector<std::string> chain = {R"(<predefined-style title="Knob:Base" fg-color="FF00FF00"/>)",
                                            R"(<predefined-style title="Base" bg-color="FF000000"/>)"};
    // The attribute check-bounds goes into the first tag only; the label inside the flex stays as
    // it is. Inlining puts the attributes of the style and its parents where the reference stood,
    // which is why the expected texts hold runs of spaces. In the last case A has the parent B and
    // B the parent A, and each is inlined once.
    const Case cases[] = {
        {"self-closing first tag", R"(<label title="a"/>)", {}, R"(<label title="a" check-bounds="0"/>)"},
        {"tag with children", R"(<flex title="a"><label title="b"/></flex>)", {},
         R"(<flex title="a" check-bounds="0"><label title="b"/></flex>)"},
        {"a style and its parent inlined", R"(<knob title="k" predefined-style="Knob"/>)", chain,
         R"(<knob title="k"   fg-color="FF00FF00"  bg-color="FF000000" check-bounds="0"/>)"},
        {"an unknown style stays a reference", R"(<knob title="k" predefined-style="Other"/>)", chain,
         R"(<knob title="k" predefined-style="Other" check-bounds="0"/>)"},
        {"a style chain that loops ends",
         R"(<knob title="k" predefined-style="A"/>)",
         {R"(<predefined-style title="A:B" x-a="1"/>)", R"(<predefined-style title="B:A" x-b="2"/>)"},
         R"(<knob title="k"   x-a="1"  x-b="2" check-bounds="0"/>)"},
    };
    // The bounds attribute is inserted first and the styles are inlined into that result, so the
    // expected texts show both steps together.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WE::InlinePreviewStyles(WE::InsertPreviewCheckBounds(c.widget), c.styles), c.expected);
    }

    // The widget is centred in the preview; one without a position keeps its attributes.
    for (const auto& [widget, centred] : {std::pair{std::string(R"(<label title="a" x="5" y="6"/>)"), true},
                                          std::pair{std::string(R"(<label title="a" w="5"/>)"), false}})
    {
        // The text is parsed so that centring can work on the element tree, then printed again to
        // search for the attributes.
        auto document = ParseXmlText(WE::WrapPreviewComponents(widget), false);
        WE::CentrePreviewWidget(*document->GetRoot());
        const std::string printed = PrintXmlToString(document->GetRoot());
        EXPECT_EQ(printed.find("center-x=\"PW/2\"") != std::string::npos, centred) << printed;
        EXPECT_EQ(printed.find("center-y=\"PH/2\"") != std::string::npos, centred) << printed;
        // The toolbar background is part of the wrapping, so it is there whether or not the widget
        // was centred.
        EXPECT_NE(printed.find("Toolbar_bottom_BG"), std::string::npos);
    }
    EXPECT_NE(WE::WrapPreviewComponents("").find("No widget to show"), std::string::npos);
}

// A template file holds a widget and then its styles, separated by commas. The first part becomes
// mXml and the others mStyles, in the order of the file.
TEST(WidgetTemplateCatalog, SplitsTemplateFilesAtTheirSeparators)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::string xml;
        std::vector<std::string> styles;
    };
    // A comma counts as a separator only between elements: the one in the text of <a>x, y</a>
    // splits nothing. White space after a separator is dropped, but a line end after the last
    // element stays with it, as in the style <c/> here.
    const Case cases[] = {
        {"widget and style", R"(<knob title="k"/>,<predefined-style title="S"/>)", R"(<knob title="k"/>)",
         {R"(<predefined-style title="S"/>)"}},
        {"text between a comma and the next element is dropped", "<a/>, \n<b/>,<c/>\n", "<a/>", {"<b/>", "<c/>\n"}},
        {"no separator: all xml", "<a>x, y</a>", "<a>x, y</a>", {}},
        {"a separator without a further element", "<a/>,  ", "<a/>", {}},
        {"empty", "", "", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const WE::WidgetTemplateText split = WE::SplitWidgetTemplateText(c.text);
        EXPECT_EQ(split.mXml, c.xml);
        EXPECT_EQ(split.mStyles, c.styles);
    }
}

// Three categories, the first without a template: it still takes number 1; the overview holds
// one entry per non-empty category, copying its first template.
TEST(WidgetTemplateCatalog, NumbersCategoriesByNameAndSkipsWhatIsNoTemplate)
{
    // Each file here tests one rule. An upper-case extension, a further extension after .xml and
    // an empty file give no template, and stray.xml lies in no category folder and is left out
    // too.
    TestSupport::TempFolder folder;
    folder.Write("A empty/README.XML", "<label title=\"x\"/>");
    folder.Write("A empty/knob.xml.bak", "<label title=\"x\"/>");
    folder.Write("B three/knob.xml", "<knob title=\"k\"/>,<predefined-style title=\"S\"/>");
    folder.Write("B three/a.xml", "<label title=\"a\"/>");
    folder.Write("B three/empty.xml", "");
    folder.Write("B three/z.xml", "<label title=\"z\"/>");
    folder.Write("stray.xml", "<label title=\"stray\"/>");
    const WE::WidgetTemplateCatalog catalog = WE::WidgetTemplateCatalog::Load(folder.Path().string());
    // Index 0 is the overview, so the categories count from 1: the overview has 1 entry, A empty
    // has 0 and B three has 3.
    EXPECT_EQ(catalog.GetCounts(), (std::vector<std::int32_t>{1, 0, 3}));
    std::vector<std::string> titles;
    // Each entry is written as category:title>target. The overview's entry leads to category 2,
    // while the templates have the target 0; they are sorted by title although knob.xml was
    // written before a.xml.
    for (const auto& entry : catalog.GetEntries())
        titles.push_back(std::to_string(entry.mCategory) + ":" + entry.mTitle + ">" + std::to_string(entry.mTargetCategory));
    EXPECT_EQ(titles, (std::vector<std::string>{"0:B three>2", "2:a>0", "2:knob>0", "2:z>0"}));
    EXPECT_EQ(catalog.GetEntries()[0].mXml, "<label title=\"a\"/>") << "the overview previews the first template";
    EXPECT_EQ(catalog.GetEntries()[2].mStyles, std::vector<std::string>{"<predefined-style title=\"S\"/>"});
    // The overview's only entry takes index 0, so category 2 starts at 1. A category that does not
    // exist has no entries, and a missing folder gives an empty catalogue, not an error.
    EXPECT_EQ(catalog.FirstIndexOf(2), 1u);
    EXPECT_EQ(catalog.CountOf(7), 0u);
    EXPECT_TRUE(WE::WidgetTemplateCatalog::Load((folder.Path() / "missing").string()).GetEntries().empty());
}

TEST_F(WidgetEditorFixture, LooksUpElementsThroughIncludedFilesButNeverOutsideTheResources)
{
    // Each search starts at the root description and follows the files it includes.
    const auto find = [&](const std::string& title, WE::GuiElementKind kind) {
        return WE::FindGuiElement(mSettings.mResourcesFolder, mSettings.RootGuiFileName(), title, kind);
    };
    const auto swatch = find("Swatch", WE::GuiElementKind::Component);
    ASSERT_TRUE(swatch.has_value());
    // The element comes back as its exact source text, with its attributes unparsed; a save relies
    // on this text to find the element in the file again.
    EXPECT_EQ(swatch->mNode.mText, kSwatch);
    EXPECT_EQ(swatch->mRelativeFile, "Fixture_gui.xml");
    const auto included = find("Included Label", WE::GuiElementKind::Component);
    ASSERT_TRUE(included.has_value());
    EXPECT_EQ(included->mRelativeFile, "gui_xml/fixture-panel.xml");
    EXPECT_FALSE(find("Secret", WE::GuiElementKind::Component).has_value()) << "outside the resources folder";
    const auto framed = find("Framed", WE::GuiElementKind::PredefinedStyle);
    ASSERT_TRUE(framed.has_value()) << "a style is found by its name before the colon";
    // The title alone is not enough for a match: Framed exists as a style, so asking for a
    // component of that name must find nothing.
    EXPECT_FALSE(find("Framed", WE::GuiElementKind::Component).has_value());
    // The three paths leave the folder in different ways: straight to the parent, by an absolute
    // path, and through a subfolder that does exist.
    for (const char* escaping : {"../outside-gui.xml", "/etc/passwd", "gui_xml/../../outside-gui.xml"})
        EXPECT_FALSE(WE::ContainedResourcePath(mSettings.mResourcesFolder, escaping).has_value()) << escaping;
    // The link lies inside the resources folder but points to its parent, where outside-gui.xml
    // does exist. The path has no dots to notice, so it can be refused only once the link is
    // resolved.
    fs::create_symlink(mFolder.Path(), mResources / "link");
    EXPECT_FALSE(WE::ContainedResourcePath(mSettings.mResourcesFolder, "link/outside-gui.xml").has_value());
}

// The main path: a widget of the plug-in's description is shown with its styles, an edited
// attribute shows in the preview's pixels, Save changes exactly that element on disk.
TEST_F(WidgetEditorFixture, AnEditedWidgetIsPreviewedAndSavedAsExactlyThatChange)
{
    Build();
    // The editor opens on its catalogue; the advanced panel has to be shown first, or its preview
    // would not be in the snapshot.
    mEditor->GetEditor().ShowAdvanced();
    WE::WidgetEditorAdvancedPanel& panel = Advanced();
    // This component is not part of any built interface. The panel needs only its title, by which
    // it finds the element in the description files.
    SmartComponent clicked("Swatch");
    panel.ShowComponent(clicked);

    EXPECT_EQ(panel.GetComponentEditor().GetEditor().getText().toStdString(), kSwatch);
    // The widget's own style comes first and its parent second, the order in which the style
    // buttons page through them.
    ASSERT_EQ(panel.GetStyleTexts().size(), 2u) << "the style and its parent";
    EXPECT_NE(panel.GetStyleTexts()[0].find("Framed:Base"), std::string::npos);
    EXPECT_NE(panel.GetStyleTexts()[1].find("title=\"Base\""), std::string::npos);
    EXPECT_EQ(Named("component-editor-filename").GetText(), "Fixture_gui.xml");
    EXPECT_EQ(Named("style-editor-button-notifications").GetText(), "2");
    for (const char* shown : {"component-editor-save", "style-editor-save", "style-editor-next", "erase-all-button"})
        EXPECT_TRUE(Named(shown).isVisible()) << shown;
    EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(mEditor->GetEditor()), 0, 0, juce::Colour(0xFF1B1B20)));
    EXPECT_EQ(PreviewCentre(), juce::Colour(0xFFFF0000)) << "the widget is built in the middle of the preview";

    // Only the eight digits of the colour change, so the preview has to turn from red to green and
    // the saved file must differ in those digits alone.
    std::string edited = kSwatch;
    edited.replace(edited.find("FFFF0000"), 8, "FF00FF00");
    PressReturn(panel, panel.GetComponentEditor(), edited);
    EXPECT_EQ(PreviewCentre(), juce::Colour(0xFF00FF00)) << "Return rebuilt the preview";

    // The file is read before the click, and the expected content is made from it by swapping in
    // the edited element; comments, indentation and line ends have to survive the save.
    const std::string before = ReadFileToString(mRootFile);
    ButtonTest::Click(Named("component-editor-save"));
    std::string expected = before;
    expected.replace(expected.find(kSwatch), std::string(kSwatch).size(), edited);
    EXPECT_EQ(ReadFileToString(mRootFile), expected) << "only the edited element changed";
    EXPECT_EQ(Named("component-editor-filename").GetText(), "Fixture_gui.xml: saved");
    // Goes through the resources folder itself for temporary files that a save might have left.
    for (const auto& entry : fs::directory_iterator(mResources))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "left behind";

    // A second edit replaces the first in turn.
    std::string again = edited;
    again.replace(again.find("w=\"60\""), 6, "w=\"70\"");
    // No Return follows this change, so the save has to take its text from the box and not from
    // the last preview. It also has to look for the first edit on disk, since the text that was
    // read at the start is no longer there.
    panel.GetComponentEditor().GetEditor().setText(again, false);
    EXPECT_TRUE(panel.Save(WE::WidgetEditorAdvancedPanel::SaveTarget::Component));
    expected.replace(expected.find(edited), edited.size(), again);
    EXPECT_EQ(ReadFileToString(mRootFile), expected);
}

// A template opened after a component of the plug-in is a widget of its own: the component's file
// is no longer offered, so a save cannot write the template over that component.
TEST_F(WidgetEditorFixture, ATemplateOpenedAfterAComponentIsNeverSavedOverIt)
{
    Build();
    mEditor->GetEditor().ShowAdvanced();
    WE::WidgetEditorAdvancedPanel& panel = Advanced();
    SmartComponent clicked("Swatch");
    // The component is shown first so that the panel holds a file to save to; the checks after
    // SetWidget are about that file being let go.
    panel.ShowComponent(clicked);
    ASSERT_TRUE(Named("component-editor-save").isVisible());
    const std::string before = ReadFileToString(mRootFile);

    panel.SetWidget(R"(<smartcomponent title="Template" x="0" y="0" w="40" h="40"/>)", {});

    EXPECT_FALSE(Named("component-editor-save").isVisible());
    EXPECT_EQ(Named("component-editor-filename").GetText(), "");
    // Save is called directly as well, because a hidden button alone does not show that the panel
    // has dropped the file.
    EXPECT_FALSE(panel.Save(WE::WidgetEditorAdvancedPanel::SaveTarget::Component));
    EXPECT_EQ(ReadFileToString(mRootFile), before);
}

// Refused saves leave the file byte for byte as it was and say why.
TEST_F(WidgetEditorFixture, ASaveThatCannotBeDoneLeavesTheFileAndSaysSo)
{
    Build();
    WE::WidgetEditorAdvancedPanel& panel = Advanced();
    SmartComponent clicked("Swatch");
    panel.ShowComponent(clicked);
    const std::string original = ReadFileToString(mRootFile);

    // The tag is never closed, so this text is no element; written to disk, it would break the
    // whole description.
    panel.GetComponentEditor().GetEditor().setText("<smartcomponent title=\"Swatch\"", false);
    EXPECT_FALSE(panel.Save(WE::WidgetEditorAdvancedPanel::SaveTarget::Component));
    EXPECT_EQ(ReadFileToString(mRootFile), original);
    EXPECT_NE(Named("component-editor-filename").GetText().find("not saved"), std::string::npos);

    // Somebody else changed the file since the element was read.
    std::string changed = original;
    changed.replace(changed.find("x=\"10\""), 6, "x=\"11\"");
    // The change is made inside the Swatch element, so the text the panel read before is no longer
    // in the file. The box is then given a well-formed element, which leaves the change on disk as
    // the only reason to refuse the save.
    ASSERT_TRUE(WriteFileReplacing(mRootFile, changed));
    panel.GetComponentEditor().GetEditor().setText(kSwatch, false);
    EXPECT_FALSE(panel.Save(WE::WidgetEditorAdvancedPanel::SaveTarget::Component));
    // The file still holds x="11", the other change, and not what it held when the panel read it.
    EXPECT_EQ(ReadFileToString(mRootFile), changed);

    // A template has no file: after one, nothing is saved over the widget shown before.
    panel.SetWidget("<label title=\"Swatch\"/>", {});
    EXPECT_FALSE(Named("component-editor-save").isVisible());
    EXPECT_FALSE(panel.Save(WE::WidgetEditorAdvancedPanel::SaveTarget::Component));
    EXPECT_EQ(ReadFileToString(mRootFile), changed);

    // A widget found nowhere: empty editors, the placeholder, no save button.
    SmartComponent unknown("Nowhere");
    panel.ShowComponent(unknown);
    EXPECT_EQ(panel.GetComponentEditor().GetEditor().getText(), "");
    EXPECT_EQ(Named("widget-previewer").GetText(), "No widget to show");
    EXPECT_FALSE(Named("component-editor-save").isVisible());
}

TEST_F(WidgetEditorFixture, StylePagingAndPreviewMessages)
{
    Build();
    WE::WidgetEditorAdvancedPanel& panel = Advanced();
    SmartComponent clicked("Swatch");
    panel.ShowComponent(clicked);
    auto& previous = Named("style-editor-previous");
    auto& next = Named("style-editor-next");
    // Current is style 0 of two. Paging stops at either end and does not wrap around.
    ButtonTest::Click(previous);
    EXPECT_EQ(panel.GetCurrentStyle(), 0u) << "nothing before the first";
    ButtonTest::Click(next);
    EXPECT_EQ(panel.GetCurrentStyle(), 1u);
    EXPECT_NE(panel.GetStyleEditor().GetEditor().getText().indexOf("title=\"Base\""), -1);
    ButtonTest::Click(next);
    EXPECT_EQ(panel.GetCurrentStyle(), 1u) << "nothing after the last";

    // The text cannot be parsed. The parser's message takes the place of the preview, and the
    // widget built before is removed from the stage.
    PressReturn(panel, panel.GetComponentEditor(), "<smartcomponent title=\"Broken\" <");
    EXPECT_FALSE(Named("widget-previewer").GetText().empty()) << "the parser's message";
    EXPECT_EQ(panel.GetPreview().GetStage().getNumChildComponents(), 0);
    // This text is well formed but names no known widget, so it passes the parser and fails when
    // it is built; the message is then a fixed one.
    PressReturn(panel, panel.GetComponentEditor(), "<nosuchwidget title=\"x\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>");
    EXPECT_EQ(Named("widget-previewer").GetText(), "Preview not available");
    const std::string message = Named("widget-previewer").GetText();
    // Return on an empty box leaves the last message standing, while the erase button below brings
    // back the placeholder.
    PressReturn(panel, panel.GetComponentEditor(), "");
    EXPECT_EQ(Named("widget-previewer").GetText(), message) << "an empty widget builds nothing";

    ButtonTest::Click(Named("erase-all-button"));
    EXPECT_EQ(panel.GetWidgetText(), "");
    EXPECT_EQ(Named("widget-previewer").GetText(), "No widget to show");
}

// Adds a template folder with an empty category, one of three and one of ten to the base fixture.
// Ten is more than one page of eight holds, which the paging test needs.
class WidgetCatalogFixture : public WidgetEditorFixture
{
protected:
    WidgetCatalogFixture()
    {
        // The base constructor has already made the resources folder. The templates have to be
        // written before Build, because the catalogue is loaded as the editor opens.
        const std::string templates = "resources/gui_xml/widgetEditorTemplatesGenerated/";
        mFolder.Write(templates + "A empty/notes.txt", "");
        for (int i = 0; i < 3; ++i)
            mFolder.Write(templates + "B three/b" + std::to_string(i) + ".xml", Swatch("b" + std::to_string(i)));
        for (int i = 0; i < 10; ++i)
            mFolder.Write(templates + "C ten/c" + std::to_string(i) + ".xml", Swatch("c" + std::to_string(i)));
    }
    // Makes the text of a template file: a widget, a comma, then the style it refers to. The green
    // comes from the style alone, so a green preview shows that the style was applied.
    static std::string Swatch(const std::string& title)
    {
        return "<smartcomponent title=\"" + title + "\" x=\"0\" y=\"0\" w=\"40\" h=\"40\" predefined-style=\"Green\"/>,"
               "<predefined-style title=\"Green\" bg-color=\"FF00FF00\"/>";
    }
    // Collects the visible tiles in the order of the container's children. A click on a tile or a
    // button can change them, so the tests call this again after each click and do not keep an old
    // list.
    std::vector<WE::WidgetTemplateComponent*> ShownTiles()
    {
        std::vector<WE::WidgetTemplateComponent*> tiles;
        for (juce::Component* child : Catalog().GetContainer()->getChildren())
            if (auto* tile = dynamic_cast<WE::WidgetTemplateComponent*>(child); tile != nullptr && tile->isVisible())
                tiles.push_back(tile);
        return tiles;
    }
    // One digit each for the previous, next and back buttons, 1 when visible: "011" is the first
    // page of a category that has more pages.
    std::string Buttons()
    {
        std::string shown;
        for (const char* name : {"catalog-templates-previous-button", "catalog-templates-next-button",
                                 "catalog-templates-back-button"})
            shown += Named(name).isVisible() ? "1" : "0";
        return shown;
    }
};

TEST_F(WidgetCatalogFixture, PagesThroughCategoriesAndHandsATemplateToTheAdvancedPanel)
{
    Build();
    WE::WidgetEditorCatalogPanel& catalog = Catalog();
    ASSERT_NE(catalog.GetCatalog(), nullptr) << "shown first, so loaded";
    // The overview has two tiles, one for each category with templates; A empty keeps its place
    // with 0, followed by 3 and 10.
    EXPECT_EQ(catalog.GetCatalog()->GetCounts(), (std::vector<std::int32_t>{2, 0, 3, 10}));
    EXPECT_EQ(ShownTiles().size(), 2u);
    EXPECT_EQ(Buttons(), "000");

    // The overview's second tile opens the third category: the empty one took number 1.
    ButtonTest::Click(*ShownTiles()[1]);
    EXPECT_EQ(catalog.GetCategory(), 3u);
    const auto page0 = ShownTiles();
    // The ten templates fill one page of eight and leave two for the next page.
    ASSERT_EQ(page0.size(), 8u);
    EXPECT_EQ(Buttons(), "011");
    // Four a row, a quarter of the container's width less the spacing.
    const int side = catalog.GetContainer()->getWidth() / 4 - 20;
    EXPECT_EQ(page0[0]->getBounds(), juce::Rectangle<int>(10, 10, side, side));
    // Tile 5 is the second of the second row, so both its x and its y are one side and one gap of
    // 20 past the first tile's 10.
    EXPECT_EQ(page0[5]->getBounds(), juce::Rectangle<int>(10 + side + 20, 10 + side + 20, side, side));
    EXPECT_EQ(page0[0]->GetTitle().GetText(), "c0");
    EXPECT_GT(page0[0]->GetPreview().GetStage().getNumChildComponents(), 0) << "the shown page's previews are built";

    ButtonTest::Click(Named("catalog-templates-next-button"));
    EXPECT_EQ(ShownTiles().size(), 2u);
    EXPECT_EQ(Buttons(), "101");
    // The next button is hidden on the last page, so its click handler is called directly; the
    // page number must not run past the end.
    catalog.onSmartComponentClicked(&Named("catalog-templates-next-button"), ButtonTest::MouseAt(Named("catalog-templates-next-button"), {2, 2}));
    EXPECT_EQ(catalog.GetPage(), 1u) << "no page after the last";
    ButtonTest::Click(Named("catalog-templates-back-button"));
    EXPECT_EQ(catalog.GetCategory(), 0u);
    EXPECT_EQ(ShownTiles().size(), 2u);

    // A click on a tile's title reaches the tile; inside a category it opens the template.
    ButtonTest::Click(*ShownTiles()[0]);
    WE::WidgetTemplateComponent& tile = *ShownTiles()[2];
    // getComponentAt takes a point in the container's own coordinates. It returns the tile and not
    // the title on top of it, so the title lets the mouse through.
    const auto titleCentre = catalog.GetContainer()->getLocalPoint(&tile.GetTitle(), tile.GetTitle().getLocalBounds().getCentre());
    EXPECT_EQ(catalog.GetContainer()->getComponentAt(titleCentre), &tile);
    ButtonTest::Click(tile);
    EXPECT_FALSE(Named("catalog-panel").isVisible());
    EXPECT_TRUE(Named("advanced-editor-panel").isVisible());
    // The panel gets the widget's text without the comma and the style, which arrives separately
    // as the one entry of GetStyleTexts.
    EXPECT_EQ(Advanced().GetWidgetText(), "<smartcomponent title=\"b2\" x=\"0\" y=\"0\" w=\"40\" h=\"40\" predefined-style=\"Green\"/>");
    EXPECT_EQ(Advanced().GetStyleTexts().size(), 1u);
    EXPECT_FALSE(Named("component-editor-save").isVisible()) << "a template has no file";
    EXPECT_EQ(PreviewCentre(), juce::Colour(0xFF00FF00)) << "the inserted template is built with its style";

    // Showing the catalogue again keeps its place.
    ButtonTest::Click(Named("open-templates-panel-button"));
    EXPECT_TRUE(Named("catalog-panel").isVisible());
    // The category is still 2, the one the template was picked from, not the overview.
    EXPECT_EQ(catalog.GetCategory(), 2u);
}

TEST_F(WidgetCatalogFixture, HoveringATileBrightensItAndLeavingRestoresItsColours)
{
    Build();
    WE::WidgetTemplateComponent& tile = *ShownTiles()[0];
    // Reads the colours from the tile at each call, so the same lambda serves before, during and
    // after the hover.
    const auto colours = [&tile] {
        return std::vector<juce::Colour>{tile.GetBackground().GetColour(),
                                         tile.GetBackground().GetGradient().stops.at(0).colour,
                                         tile.GetBorder().GetColour()};
    };
    const std::vector<juce::Colour> rest{juce::Colour(0x553C3A45), juce::Colour(0x22FFFFFF), juce::Colour(0x33CCCCCC)};
    EXPECT_EQ(colours(), rest);
    // The background's red is 0x3C, 60: 195 / 1.4 is 139.3, and 255 less that is 115.7, cut to
    // 115, which is 0x73.
    tile.mouseEnter(ButtonTest::MouseAt(tile, {5, 5}));
    // 255 - (255 - value) / 1.4 per channel, alpha kept.
    EXPECT_EQ(colours()[0], juce::Colour::fromRGBA(0x73, 0x72, 0x7A, 0x55));
    EXPECT_EQ(colours()[2].getAlpha(), 0x33);
    EXPECT_GT(colours()[2].getRed(), 0xCC);
    // The colours must come back exactly. Undoing the brightening by calculation could miss them
    // by one, as its results are cut to whole numbers.
    tile.mouseExit(ButtonTest::MouseAt(tile, {5, 5}));
    EXPECT_EQ(colours(), rest);
}

// The catalogue's container missing from the interface: the editor is reported as not built.
TEST_F(WidgetEditorFixture, AnInterfaceWithoutItsPartsIsNoEditor)
{
    // Renames one part the editor looks for, in the fixture's copy of the interface; the new title
    // has the same 25 characters as the old. Build is not used here, because it asserts success.
    std::string description = ReadFileToString((mResources / "gui_xml" / "gui-widget-editor-generated.xml").string());
    description.replace(description.find("title=\"style-editor-save\""), 25, "title=\"style-editor-sav3\"");
    ASSERT_TRUE(WriteFileReplacing((mResources / "gui_xml" / "gui-widget-editor-generated.xml").string(), description));
    // The constructor neither throws nor stops at the missing part; the caller learns of it from
    // IsBuilt.
    WE::BuiltWidgetEditor editor(nullptr, mSettings);
    EXPECT_FALSE(editor.IsBuilt());
}

// Two builders share the stand-alone model: the first one gone leaves it to the second.
TEST(BasicUIBuilder, TheStandAloneModelLivesWhileABuilderUsesIt)
{
    // There is no fixture here to start JUCE, so this has to come before the first component and
    // outlive them all.
    juce::ScopedJuceInitialiser_GUI juce;
    using Norvane::JuceNorvaneLib::BasicPresetManager;
    SmartComponent rootA("a");
    SmartComponent rootB("b");
    auto first = std::make_unique<WE::BasicUIBuilder>(&rootA, 0);
    auto second = std::make_unique<WE::BasicUIBuilder>(&rootB, 0);
    // The flag marks the shared instance: a newly made one has it false, so as long as it reads
    // true the instance is still the same one.
    BasicPresetManager::GetInstance().mSoundDesignEnabled = true;
    first.reset();
    EXPECT_TRUE(BasicPresetManager::GetInstance().mSoundDesignEnabled) << "still the instance the second one uses";
    EXPECT_EQ(second->GetPresetManager(), &BasicPresetManager::GetInstance());
    second.reset();
    // GetInstance makes a new instance when there is none, so this check leaves one behind that no
    // builder uses; DestroyInstance on the next line removes it.
    EXPECT_FALSE(BasicPresetManager::GetInstance().mSoundDesignEnabled) << "made afresh after the last one";
    BasicPresetManager::DestroyInstance();

    // A builder made after the model was destroyed works again. Asking it for an unknown parameter
    // throws and does not return an id.
    WE::BasicUIBuilder builder(&rootA, 0);
    bool internal = false;
    EXPECT_THROW(builder.GetParamIdFromName("Knob", "No Such Param", internal), Norvane::CException);
}

// The debug window's button opens the widget editor; an Alt-click then shows the component's
// XML there too.
TEST_F(WidgetEditorFixture, TheDebugWindowOpensItAndAltClicksShowTheirComponent)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display for a window";
    const WE::WidgetEditorSettings plugIn = WE::WidgetEditorSettings::FromPlugIn();
    // The window takes its settings from the plug-in and not from mSettings, so the same
    // description is written once more under the root file name those settings give.
    mFolder.Write("resources/" + plugIn.RootGuiFileName(), FixtureDescription());
    WE::DebugController controller(nullptr, false);
    controller.setSize(500, 680);
    ButtonTest::Click(controller.GetWidgetEditorButton());
    WE::WidgetEditorWindow* window = controller.GetWidgetEditorWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsBuilt());
    EXPECT_EQ(window->getContentComponent(), &window->GetEditor());
    // A second click must not open a second window; the pointer stays the same.
    ButtonTest::Click(controller.GetWidgetEditorButton());
    EXPECT_EQ(controller.GetWidgetEditorWindow(), window) << "open already";

    SmartComponent swatch("Swatch");
    // The swatch is in no window of the controller, which hears of the click only as its listener.
    swatch.AddListener(&controller);
    // The Alt key is what makes the click a request to show the component. The catalogue was in
    // front until now, so the text also has to reach a panel that had not been shown.
    ButtonTest::Click(swatch, {1, 1}, juce::ModifierKeys(juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(window->GetEditor().GetAdvancedPanel()->GetWidgetText(), kSwatch);
    swatch.RemoveListener(&controller);
    // Closing destroys the window, so the pointer kept in window must not be used after this line.
    controller.CloseWidgetEditor();
    EXPECT_EQ(controller.GetWidgetEditorWindow(), nullptr);
}

// The editor as shipped: the catalogue's overview, a category's page, a template in the advanced
// panel, and the advanced panel with a style's page turned.
TEST(WidgetEditorGallery, TheWidgetEditorInEachState)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Norvane::Resources::GetInstance().AddNewResourcesPath(TARSEL_RESOURCES_FOLDER);
    // Uses the shipped resources and not a temporary copy, so the test only opens and pages and
    // never saves.
    WE::BuiltWidgetEditor built(nullptr, {TARSEL_RESOURCES_FOLDER, "Tarsel3"});
    ASSERT_TRUE(built.IsBuilt());
    WE::WidgetEditor& editor = built.GetEditor();
    WE::WidgetEditorCatalogPanel& catalog = *editor.GetCatalogPanel();
    // Gathers the visible tiles anew at each call, since every click on a tile changes what the
    // container shows.
    const auto tiles = [&catalog] {
        std::vector<WE::WidgetTemplateComponent*> shown;
        for (juce::Component* child : catalog.GetContainer()->getChildren())
            if (auto* tile = dynamic_cast<WE::WidgetTemplateComponent*>(child); tile != nullptr && tile->isVisible())
                shown.push_back(tile);
        return shown;
    };
    ASSERT_GE(tiles().size(), 4u) << "one tile per shipped category";

    std::vector<juce::Image> states;
    states.push_back(UiTest::RenderSnapshot(editor));
    // The mouse events are sent by hand, so the tile is drawn in its hovered colours in the next
    // snapshot without a real pointer.
    tiles()[0]->mouseEnter(ButtonTest::MouseAt(*tiles()[0], {5, 5}));
    ButtonTest::Click(*tiles()[0]);
    ASSERT_GE(tiles().size(), 2u);
    tiles()[1]->mouseEnter(ButtonTest::MouseAt(*tiles()[1], {5, 5}));
    states.push_back(UiTest::RenderSnapshot(editor));
    tiles()[1]->mouseExit(ButtonTest::MouseAt(*tiles()[1], {5, 5}));
    ButtonTest::Click(*tiles()[2]);
    states.push_back(UiTest::RenderSnapshot(editor));
    // Turns to the second style, which is why the current style is 1 at the end of the test.
    ButtonTest::Click(*editor.FindEditorComponent("style-editor-next"));
    states.push_back(UiTest::RenderSnapshot(editor));

    const int w = WE::BuiltWidgetEditor::kWidth;
    const int h = WE::BuiltWidgetEditor::kHeight;
    const char* captions[] = {"catalogue overview (first tile hovered)", "a category's page (second tile hovered)",
                              "a template in the advanced panel", "its second style"};
    // Two columns and two rows, each cell the size of the editor with 20 pixels above it for the
    // caption.
    juce::Image page(juce::Image::ARGB, 2 * w, 2 * (h + 20), true, juce::SoftwareImageType());
    {
        juce::Graphics g(page);
        g.fillAll(juce::Colour(0xff14171a));
        g.setColour(juce::Colour(0xffb0b8c0));
        for (std::size_t i = 0; i < states.size(); ++i)
        {
            // State i goes to column i % 2 and row i / 2, so state 3 is at the bottom right. The
            // captions are taken by the same index and must stay in the order of the snapshots.
            const int x = static_cast<int>(i % 2) * w;
            const int y = static_cast<int>(i / 2) * (h + 20);
            g.drawText(captions[i], x, y, w, 20, juce::Justification::centred);
            g.drawImageAt(states[i], x, y + 20);
        }
    }
    UiTest::WriteGalleryPage(page, "gallery-widget-editor.png");
    // The toggle template's style chain: the advanced panel shows its two styles.
    EXPECT_EQ(editor.GetAdvancedPanel()->GetStyleTexts().size(), 2u);
    EXPECT_EQ(editor.GetAdvancedPanel()->GetCurrentStyle(), 1u);
}

} // namespace
