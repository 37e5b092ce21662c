/*
 * Feeds small XML snippets to InitSmartComponentFromXML and checks what the reading leaves on the
 * widget and in the shared variables. Each test puts the widget into a 200 x 100 parent before the
 * reading, because positions, sizes and bounds checks are worked out against that parent. A
 * WidgetReadContext carries the variables, the hosted flag and the lookups for styles and
 * components into the reader. Rejected descriptions come back as a CException, and the tests match
 * part of its message.
 */
#include "CException.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SmartComponent.h"
#include "DeclarativeUI/SmartComponentXmlReader.h"
#include "Graphics/DrawableImage.h"
#include "Graphics/DrawableLine.h"
#include "ImageTestSupport.h"
#include "LookAndFeel/BaseLookAndFeel.h"
#include "TestSharedContext.h"
#include "UiTestHarness.h"
#include "XmlSnippet.h"

#include <Resources.h>
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::JuceNorvaneLib::Testing::TestSharedContext;
using Norvane::JuceNorvaneLib::Testing::XmlSnippet;

// Holds the two image files that the table of generic attributes refers to by full path. They are
// written again for every test, since GoogleTest makes a new fixture object each time.
class SmartComponentXmlReaderTest : public UiTest::UiFixture
{
protected:
    void SetUp() override
    {
        // A 200 x 100 background image for the "scale" sizes.
        juce::Image image(juce::Image::ARGB, 200, 100, true);
        // The stream is local to SetUp, so its destructor has flushed and closed the PNG before
        // the test body opens the file.
        juce::FileOutputStream out(mImage.getFile());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
        // A 60 x 30 vector image: no pixel header, its drawing gives the size.
        ASSERT_TRUE(mVectorImage.getFile().replaceWithText(
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="30" viewBox="0 0 60 30">)"
            R"(<rect x="0" y="0" width="60" height="30" fill="#000000"/></svg>)"));
    }

    // juce::TemporaryFile picks an unused name and deletes the file in its destructor, so both
    // images last exactly as long as the fixture.
    juce::TemporaryFile mImage{".png"};
    juce::TemporaryFile mVectorImage{".svg"};
};

// One row of the table below. Rows are filled by position, so the order of the fields matters, and
// a row that needs a late field has to write {} for the ones it skips. Trailing fields left out
// stay empty and are not checked.
struct Case
{
    const char* what;
    // Pasted as it stands into a smartcomponent tag. It owns its text because some rows are joined
    // from literals and the path of a temporary image.
    std::string attributes;
    std::optional<juce::Rectangle<int>> bounds; // empty: the reading must fail
    std::string error = {};                     // part of the failure's message
    // In fractions of the widget's size, not pixels. For "c,c,20,10" in a 100 x 50 widget,
    // centring gives x = (100 - 20) / 2 = 40 and y = (50 - 10) / 2 = 20, hence 0.4, 0.4 and a size
    // of 0.2 by 0.2.
    std::optional<juce::Rectangle<float>> excluded = {};
    // Also in fractions of the widget. Extending a width of 100 by 10 on the left and on the right
    // starts it at -0.1 and makes it 1 + 0.1 + 0.1 = 1.2 wide, while the height stays 1.
    std::optional<juce::Rectangle<double>> extended = {};
    // In whole pixels. The row "10,,-4" expects (10, -4): an empty piece between commas is
    // skipped, it does not count as a zero.
    std::optional<juce::Point<int>> popup = {};
};

// The offsets and the P variables refer to "prev", which spans x 10 to 40 and y 20 to 60. So
// offset-x="5" gives 40 + 5 = 45 and keeps y at 20, and offset-y="2" gives 60 + 2 = 62 and keeps x
// at 10. PXB, PXC and PXE are its left edge, centre and right edge: 10, 25 and 40; PYB, PYC and
// PYE do the same vertically: 20, 40 and 60.
TEST_F(SmartComponentXmlReaderTest, GenericAttributesEdgeCases)
{
    // This image is twice as wide as high, so "scale" turns a height of 40 into a width of 80, and
    // a width of 50 into a height of 25. Without w and h the widget takes the image's own size.
    const std::string image = mImage.getFile().getFullPathName().toStdString();
    const std::string vector = mVectorImage.getFile().getFullPathName().toStdString();
    // The parent is 200 x 100 and already holds "prev" at (10, 20, 30, 40).
    const Case cases[] = {
        {"plain", R"(x="1" y="2" w="3" h="4")", juce::Rectangle<int>(1, 2, 3, 4)},
        {"fractions truncate", R"(x="10.9" y="0" w="5.99" h="4")", juce::Rectangle<int>(10, 0, 5, 4)},
        {"fill from x", R"(x="50" y="0" w="FILL" h="FILL")", juce::Rectangle<int>(50, 0, 150, 100)},
        {"centred fill", R"(center-x="PW/2" center-y="PH/2" w="FILL" h="20")", juce::Rectangle<int>(0, 40, 200, 20)},
        {"centre off-middle", R"(center-x="50" y="0" w="FILL" h="10")", juce::Rectangle<int>(0, 0, 100, 10)},
        {"x disables centring", R"(x="5" center-x="100" y="0" w="10" h="10")", juce::Rectangle<int>(5, 0, 10, 10)},
        {"offset-x", R"(offset-x="5")", juce::Rectangle<int>(45, 20, 30, 40)},
        {"offset-y with own size", R"(offset-y="2" w="7" h="8")", juce::Rectangle<int>(10, 62, 7, 8)},
        {"offset then x", R"(offset-x="5" x="0")", juce::Rectangle<int>(0, 20, 30, 40)},
        {"previous edges", R"(x="PXE" y="PYC" w="PXC" h="PYB")", juce::Rectangle<int>(40, 40, 25, 20)},
        {"w scale", R"(bg-image=")" + image + R"(" x="0" y="0" w="scale" h="40")", juce::Rectangle<int>(0, 0, 80, 40)},
        {"h scale", R"(bg-image=")" + image + R"(" x="0" y="0" w="50" h="scale")", juce::Rectangle<int>(0, 0, 50, 25)},
        {"image size", R"(bg-image=")" + image + R"(" x="0" y="0")", juce::Rectangle<int>(0, 0, 200, 100)},
        {"vector image size", R"(bg-image=")" + vector + R"(" x="0" y="0")", juce::Rectangle<int>(0, 0, 60, 30)},
        {"vector w scale", R"(bg-image=")" + vector + R"(" x="0" y="0" w="scale" h="15")",
         juce::Rectangle<int>(0, 0, 30, 15)},
        {"both scale", R"(bg-image=")" + image + R"(" x="0" y="0" w="scale" h="scale")", std::nullopt,
         "w: can't use 'scale' for both w and h."},
        {"scale without image", R"(x="0" y="0" w="scale" h="10")", std::nullopt,
         "w: 'scale' is available only when using an image to deduce the size."},
        {"missing image", R"(bg-image="/no/such.png" x="0" y="0")", std::nullopt,
         "Can't find background image /no/such.png for component w"},
        {"no width", R"(x="0" y="0" h="10")", std::nullopt, "Width is negative or null for component w (w=0.000000)"},
        // A giant size would make the host allocate a window image of gigabytes: it is limited
        // (here it then still leaves its parent).
        {"giant sizes are limited", R"(x="0" y="0" w="2000000000" h="9000000000000")", std::nullopt,
         "Horizontal Bounds Failure: w (x:0.000000,w:8192.000000,right:8192.000000)"},
        {"x required", R"(y="0" w="1" h="1")", std::nullopt, "Attribute (x) required not defined"},
        {"right edge fits", R"(x="190" y="0" w="10" h="10")", juce::Rectangle<int>(190, 0, 10, 10)},
        {"right edge beyond", R"(x="191" y="0" w="10" h="10")", std::nullopt,
         "Horizontal Bounds Failure: w (x:191.000000,w:10.000000,right:201.000000) Parent : parent (w:200)"},
        {"negative x", R"(x="-1" y="0" w="10" h="10")", std::nullopt, "Position X is negative for component w"},
        {"own check off", R"(check-bounds="0" x="-0.5" y="0" w="10" h="10")", juce::Rectangle<int>(0, 0, 10, 10)},
        {"excluded region", R"(x="0" y="0" w="100" h="50" excluded-region="c,c,20,10")",
         juce::Rectangle<int>(0, 0, 100, 50), {}, juce::Rectangle<float>(0.4f, 0.4f, 0.2f, 0.2f)},
        {"excluded region pieces", R"(x="0" y="0" w="100" h="50" excluded-region="1,2,3")", std::nullopt,
         "Excluded region must explicit x, y, w & h coordinates for component w"},
        {"extended painting", R"(x="0" y="0" w="100" h="50" extend-painting-bounds-by="10,0,10,0")",
         juce::Rectangle<int>(0, 0, 100, 50), {}, {}, juce::Rectangle<double>(-0.1, 0, 1.2, 1)},
        {"popup", R"(x="0" y="0" w="1" h="1" popup-position="10,,-4")", juce::Rectangle<int>(0, 0, 1, 1), {}, {}, {},
         juce::Point<int>(10, -4)},
        {"popup one piece", R"(x="0" y="0" w="1" h="1" popup-position="10")", std::nullopt,
         "Poupup position must be defined as a string \"x,y\" for component w"},
        {"popup fraction", R"(x="0" y="0" w="1" h="1" popup-position="10.5,4")", std::nullopt,
         "x and y position for popup must be integers for component w"},
        {"both fits", R"(x="0" y="0" w="1" h="1" fit-height-to-text="1" fit-width-to-text="true")", std::nullopt,
         "w: fit-height-to-text and fit-width-to-text are incompatible"},
        {"clip with excluded region", R"(x="0" y="0" w="10" h="10" excluded-region="0,0,1,1" clip-children="1")",
         std::nullopt, "w: excluded-region and clip-children are incompatible"},
        {"noise without texture", R"(x="0" y="0" w="1" h="1" bg-noise="1")", std::nullopt,
         "Attribute (bg-noise-texture) required not defined"},
        {"both scales", R"(x="0" y="0" w="1" h="1" using-scale="1" using-desktop-scale="1")", std::nullopt,
         "w: Can't use both 'using-scale' and 'using-desktop-scale'"},
    };
    // Every row gets its own parent, sibling, widget and variables, so no row can see what an
    // earlier one left behind.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SmartComponent parent("parent");
        parent.setBounds(0, 0, 200, 100);
        // The sibling that the offsets and the P variables are measured from. It has to be in the
        // parent before the widget is read.
        auto previous = std::make_unique<SmartComponent>("prev");
        previous->setBounds(10, 20, 30, 40);
        // Has to come before the move in the next line, which hands ownership to the parent and
        // leaves the local pointer null.
        parent.addAndMakeVisible(*previous);
        parent.AddChild(std::move(previous));
        // Stays owned by the test. It is declared after the parent, so it is destroyed first and
        // takes itself out of the parent, as JUCE components do.
        auto widget = std::make_unique<SmartComponent>("w");
        parent.addAndMakeVisible(*widget);

        TestSharedContext shared;
        // The fourth value is the hosted flag, and the fifth is the lookup for predefined styles,
        // left empty because no row names a style.
        WidgetReadContext context{shared, shared.numbers, true, false, {}};
        const XmlSnippet xml("<smartcomponent " + c.attributes + "/>");
        if (!c.bounds)
        {
            // ADD_FAILURE is reached only when the reader returns normally. It records the failure
            // without throwing, so the remaining rows still run.
            try
            {
                InitSmartComponentFromXML(*xml.Node(), *widget, context);
                ADD_FAILURE() << "no failure";
            }
            catch (const Norvane::CException& e)
            {
                // Only part of the message is compared, so the exception may add text of its own
                // around it.
                EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            }
            // The checks below dereference c.bounds, which is empty in these rows.
            continue;
        }
        InitSmartComponentFromXML(*xml.Node(), *widget, context);
        EXPECT_EQ(widget->getBounds(), *c.bounds);
        if (c.excluded)
        {
            const auto r = widget->GetExcludedRegion();
            // The fractions come from floating-point divisions, so they are compared with a
            // tolerance of a few units in the last place instead of exactly.
            EXPECT_FLOAT_EQ(r.getX(), c.excluded->getX());
            EXPECT_FLOAT_EQ(r.getY(), c.excluded->getY());
            EXPECT_FLOAT_EQ(r.getWidth(), c.excluded->getWidth());
            EXPECT_FLOAT_EQ(r.getHeight(), c.excluded->getHeight());
        }
        if (c.extended)
        {
            const auto r = widget->GetExtendedPaintingBounds();
            EXPECT_DOUBLE_EQ(r.getX(), c.extended->getX());
            EXPECT_DOUBLE_EQ(r.getY(), c.extended->getY());
            EXPECT_DOUBLE_EQ(r.getWidth(), c.extended->getWidth());
            EXPECT_DOUBLE_EQ(r.getHeight(), c.extended->getHeight());
        }
        if (c.popup)
        {
            EXPECT_EQ(widget->GetPopupPosition(), *c.popup);
        }
        // A successful reading must not leave THIS_W behind in the shared variables, where a later
        // expression could pick it up.
        EXPECT_EQ(shared.numbers.count("THIS_W"), 0u);
    }
}

// A hover attribute alone is enough to turn on repainting on mouse activity; the tag asks for
// nothing else of the kind.
TEST_F(SmartComponentXmlReaderTest, HoverAttributesSwitchRepaintOnMouseActivityAndHideHides)
{
    SmartComponent parent("parent");
    parent.setBounds(0, 0, 200, 100);
    SmartComponent widget("w");
    parent.addAndMakeVisible(widget);
    TestSharedContext shared;
    WidgetReadContext context{shared, shared.numbers, true, false, {}};
    // The value of hide is an expression, not just a flag: PW is the parent's width here, 200, and
    // any such non-zero result hides the widget.
    const XmlSnippet xml(R"(<smartcomponent x="0" y="0" w="10" h="10" hover-bg-color="FF00FF00" hide="PW"/>)");
    InitSmartComponentFromXML(*xml.Node(), widget, context);
    EXPECT_TRUE(widget.IsRepaintingOnMouseActivity());
    EXPECT_FALSE(widget.isVisible());
}

TEST_F(SmartComponentXmlReaderTest, HostedRulesApplyOnlyWhenHostedAndMarginsStayInside)
{
    // The same tag is read with the hosted flag off and on. Off, both -if-hosted attributes must
    // have no effect; on, the widget ends up hidden and disabled.
    for (const bool hosted : {false, true})
    {
        SmartComponent parent("parent");
        parent.setBounds(0, 0, 200, 100);
        SmartComponent widget("w");
        parent.addAndMakeVisible(widget);
        TestSharedContext shared;
        WidgetReadContext context{shared, shared.numbers, true, hosted, {}};
        const XmlSnippet xml(R"(<smartcomponent x="0" y="0" w="10" h="10" hide-if-hosted="1" disable-if-hosted="1"
                                bg-image-margin-x="10" bg-image-margin-y="9.5"/>)");
        InitSmartComponentFromXML(*xml.Node(), widget, context);
        EXPECT_EQ(widget.isVisible(), !hosted);
        EXPECT_EQ(widget.isEnabled(), !hosted);
        // Reads the value back by its attribute name through the widget's attribute map, the
        // getter being applied to this widget.
        const auto read = [&](const char* name) {
            return double(widget.GetAttributesMap().GetAttributeAccessor(name).getter(widget));
        };
        // The widget is 10 x 10 and a margin must be smaller than the side it belongs to: 10 is
        // not below 10, so the margin keeps its 0, while 9.5 is accepted below.
        EXPECT_EQ(read("bg-image-margin-x"), 0.0); // not smaller than the width: unchanged
        EXPECT_EQ(read("bg-image-margin-y"), 9.5);
    }
}

TEST_F(SmartComponentXmlReaderTest, GraphicsChildrenBecomeExtraDrawablesInTheWidgetsFrame)
{
    SmartComponent parent("parent");
    parent.setBounds(0, 0, 200, 100);
    // With a sibling in place the reader has previous edges to publish, which gives the check for
    // removed variables at the end something to prove.
    auto previous = std::make_unique<SmartComponent>("prev");
    previous->setBounds(10, 20, 30, 40);
    parent.addAndMakeVisible(*previous);
    parent.AddChild(std::move(previous));
    SmartComponent widget("w");
    parent.addAndMakeVisible(widget);
    TestSharedContext shared;
    // The line's title is written as ${NAME}, so this also shows that text variables are replaced
    // inside the graphics children.
    shared.strings["NAME"] = "separator";
    WidgetReadContext context{shared, shared.numbers, true, false, {}};
    // PW inside the graphics is the widget's 100, not the parent's 200: the line spans the widget.
    const XmlSnippet xml(R"(<smartcomponent x="0" y="0" w="100" h="50">
        <graphics>
          <line title="${NAME}" x1="0" y1="PH/2" x2="PW" y2="PH/2"/>
          <drawable title="cover" bg-color="FFFF0000"/>
          <drawable-image title="picture"/>
        </graphics></smartcomponent>)");
    InitSmartComponentFromXML(*xml.Node(), widget, context);

    const auto& extra = widget.GetExtraDrawables();
    ASSERT_EQ(extra.size(), 3u);
    const auto* line = dynamic_cast<const Norvane::JuceNorvaneLib::Graphics::DrawableLine*>(extra[0].get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetTitle(), "separator");
    // Coordinates are kept as fractions of the widget: x2 = 100 / 100 = 1 and y1 = 25 / 50 = 0.5.
    // Had PW still been the parent's 200, x2 would be 2.
    EXPECT_FLOAT_EQ(line->GetLine().x2, 1.0f);
    EXPECT_FLOAT_EQ(line->GetLine().y1, 0.5f);
    EXPECT_EQ(extra[1]->GetTitle(), "cover");
    // Compares the exact type, because a dynamic_cast to the base class would also accept a
    // derived drawable.
    EXPECT_EQ(typeid(*extra[1]), typeid(Norvane::JuceNorvaneLib::Graphics::NDrawable));
    EXPECT_NE(dynamic_cast<const Norvane::JuceNorvaneLib::Graphics::DrawableImage*>(extra[2].get()), nullptr);
    // PW and PH keep the widget's size after the reading, whereas the variables about the previous
    // sibling and FILL are removed.
    EXPECT_EQ(shared.numbers.at("PW"), 100.0);
    EXPECT_EQ(shared.numbers.at("PH"), 50.0);
    for (const char* gone : {"PXB", "PXE", "PXC", "PYB", "PYE", "PYC", "FILL"})
        EXPECT_EQ(shared.numbers.count(gone), 0u) << gone;

    // The extra drawables paint with the widget and follow its size.
    widget.setSize(40, 20);
    // The cover has no bounds of its own and fills the widget at its new 40 x 20 size, so (35, 15)
    // must be red. The point lies away from the line, which now runs at y = 10, and the picture
    // without an image does not hide the cover.
    const juce::Image snapshot = UiTest::RenderSnapshot(widget);
    EXPECT_EQ(snapshot.getPixelAt(35, 15), juce::Colour(0xFFFF0000));
}

TEST_F(SmartComponentXmlReaderTest, MalformedGraphicsChildrenFail)
{
    // The circle row has a title so that the message can name the drawable; the other row has a
    // known tag and fails for the missing title alone.
    const struct
    {
        const char* children;
        const char* error;
    } cases[] = {
        {R"(<circle title="c"/>)", "Unknown drawable type : circle for drawable c"},
        {R"(<drawable/>)", "Attribute (title) required not defined"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.children);
        SmartComponent parent("parent");
        parent.setBounds(0, 0, 200, 100);
        SmartComponent widget("w");
        parent.addAndMakeVisible(widget);
        TestSharedContext shared;
        WidgetReadContext context{shared, shared.numbers, true, false, {}};
        const XmlSnippet xml(std::string(R"(<smartcomponent x="0" y="0" w="10" h="10"><graphics>)") + c.children
                             + "</graphics></smartcomponent>");
        try
        {
            InitSmartComponentFromXML(*xml.Node(), widget, context);
            // Reached only when the malformed child was accepted. The loop then goes on with the
            // next row.
            ADD_FAILURE() << "no failure";
        }
        catch (const Norvane::CException& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

TEST_F(SmartComponentXmlReaderTest, LookAndFeelChildGivesTheWidgetItsOwnLookThatChildrenInherit)
{
    using Norvane::JuceNorvaneLib::LookAndFeel::BaseLookAndFeel;
    SmartComponent parent("parent");
    parent.setBounds(0, 0, 200, 100);
    SmartComponent widget("w");
    parent.addAndMakeVisible(widget);
    // A plain JUCE component without a look of its own. getLookAndFeel walks up the parents, so it
    // answers with the widget's look once there is one.
    juce::Component inner;
    widget.addAndMakeVisible(inner);
    SShared shared;
    const XmlSnippet styles(R"(<style><lookandfeel>
        <constants name="popupmenu-item-height" value="20px"/></lookandfeel></style>)");
    // The lookup ignores the name and returns the same style node for any request, so "s" in the
    // tags is arbitrary. It captures styles by reference, so styles has to outlive the readings.
    WidgetReadContext context{shared, shared.mVariables, true, false,
                              [&](const std::string&) { return styles.Node(); }};

    // The style says 20px and the tag's own lookandfeel child says 28px. The expected 28 shows
    // that the widget's own child wins over the predefined style.
    const XmlSnippet own(R"(<smartcomponent x="0" y="0" w="10" h="10" predefined-style="s"><lookandfeel>
        <constants name="popupmenu-item-height" value="28px"/></lookandfeel></smartcomponent>)");
    InitSmartComponentFromXML(*own.Node(), widget, context);
    auto* first = dynamic_cast<BaseLookAndFeel*>(&widget.getLookAndFeel());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "w");
    EXPECT_EQ(first->GetConstant("popupmenu-item-height"), 28.0f);
    EXPECT_EQ(&inner.getLookAndFeel(), first);
    // The look is set on the widget only; the parent above it still resolves to JUCE's default.
    EXPECT_EQ(&parent.getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());

    // Read again, from the style this time: the new look starts from the one it replaces.
    const XmlSnippet styled(R"(<smartcomponent x="0" y="0" w="10" h="10" predefined-style="s"/>)");
    InitSmartComponentFromXML(*styled.Node(), widget, context);
    auto* second = dynamic_cast<BaseLookAndFeel*>(&widget.getLookAndFeel());
    ASSERT_NE(second, nullptr);
    // A second reading installs a new look object instead of changing the old one. From here on
    // the first pointer serves for comparing addresses only and must not be dereferenced.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetConstant("popupmenu-item-height"), 20.0f);
    // The inner component follows the replacement without being touched, because it looks its
    // parent up at each call.
    EXPECT_EQ(&inner.getLookAndFeel(), second);
}

TEST_F(SmartComponentXmlReaderTest, TooltipContainerIsFoundByNameAndForgottenWhenDestroyed)
{
    SmartComponent parent("parent");
    parent.setBounds(0, 0, 200, 100);
    SmartComponent widget("w");
    parent.addAndMakeVisible(widget);
    // Held by a unique_ptr so that the test can destroy it while the widget is still alive.
    auto bubble = std::make_unique<SmartComponent>("bubble");
    TestSharedContext shared;
    shared.strings["TIPS"] = "bubble";
    WidgetReadContext context{shared, shared.numbers, true, false, {}};
    // Captures bubble by reference and returns null for every other name, which is how the reader
    // learns that "nowhere" does not exist.
    context.findComponent = [&](const std::string& name) { return name == "bubble" ? bubble.get() : nullptr; };

    const XmlSnippet unknown(R"(<smartcomponent x="0" y="0" w="10" h="10" tooltip-container="nowhere"/>)");
    try
    {
        InitSmartComponentFromXML(*unknown.Node(), widget, context);
        ADD_FAILURE() << "no failure";
    }
    catch (const Norvane::CException& e)
    {
        EXPECT_NE(std::string(e.what()).find("The tooltip container nowhere has not been found."), std::string::npos)
            << e.what();
    }
    const XmlSnippet known(R"(<smartcomponent x="0" y="0" w="10" h="10" tooltip-container="${TIPS}"/>)");
    InitSmartComponentFromXML(*known.Node(), widget, context);
    EXPECT_EQ(widget.GetTooltipContainer(), bubble.get());
    // The widget does not own its container and must notice its end: the getter has to return null
    // afterwards, not the old address.
    bubble.reset();
    EXPECT_EQ(widget.GetTooltipContainer(), nullptr);
}

// Buffering and opacity are read whatever the layout flags say, and only when written.
TEST_F(SmartComponentXmlReaderTest, BufferingAndOpacityFollowTheirAttributes)
{
    SmartComponent parent("parent");
    parent.setBounds(0, 0, 200, 100);
    SmartComponent widget("w");
    parent.addAndMakeVisible(widget);
    TestSharedContext shared;
    WidgetReadContext context{shared, shared.numbers, true, false, {}};
    // Every call reads into the same widget, so each step starts from the state the one before it
    // left. The order of the calls below is therefore part of the test.
    const auto read = [&](const char* element) {
        const XmlSnippet xml(element);
        InitSmartComponentFromXML(*xml.Node(), widget, context);
    };

    read(R"(<smartcomponent x="0" y="0" w="10" h="10" save-buffer-to-image="1" is-opaque="true"/>)");
    EXPECT_TRUE(widget.IsBufferedToImage());
    EXPECT_TRUE(widget.isOpaque());
    // Kept to compare addresses later: the same pointer means that the cached image was not thrown
    // away and built again.
    const auto* cache = widget.getCachedComponentImage();
    ASSERT_NE(cache, nullptr);

    // Switched on again: the cached rendering stays. Absent: both stay as they are.
    read(R"(<smartcomponent x="0" y="0" w="10" h="10" save-buffer-to-image="true" is-resizing="1"/>)");
    EXPECT_EQ(widget.getCachedComponentImage(), cache);
    read(R"(<smartcomponent x="0" y="0" w="10" h="10"/>)");
    EXPECT_EQ(widget.getCachedComponentImage(), cache);
    EXPECT_TRUE(widget.isOpaque());

    // An explicit "0" or "false" switches the setting off and drops the cached image, unlike a
    // missing attribute, which changes nothing.
    read(R"(<smartcomponent x="0" y="0" w="10" h="10" save-buffer-to-image="0" is-opaque="false"/>)");
    EXPECT_FALSE(widget.IsBufferedToImage());
    EXPECT_EQ(widget.getCachedComponentImage(), nullptr);
    EXPECT_FALSE(widget.isOpaque());

    // Flags are written as 0, 1, true or false in these tests; "yes" is refused with an exception
    // instead of counting as false.
    EXPECT_THROW(read(R"(<smartcomponent x="0" y="0" w="10" h="10" is-opaque="yes"/>)"), Norvane::CException);
}

// A background image named as the description names it, relative to the resource folders.
TEST_F(SmartComponentXmlReaderTest, RelativeImageNamesAreFoundInTheResourceFolders)
{
    // The resources are a singleton shared by the whole test program, so the folder is saved here
    // and put back at the end. An ASSERT in between would return early and skip that.
    auto& resources = CSingleton<Norvane::Resources>::GetInstance();
    const std::string saved = resources.GetResourcesFolder();
    TestSupport::TempFolder root;
    // The image is 200 x 100 again, so a height of 40 with w="scale" can give 80 only if the file
    // was really found and measured.
    const std::string file = root.Write("app/Resources/imgtest/bg.png", ImageTest::Png(200, 100));
    resources.SetResourcesFolder(root.MakeFolder("app/Resources") + "/");

    SmartComponent parent("parent");
    parent.setBounds(0, 0, 200, 100);
    SmartComponent widget("w");
    parent.addAndMakeVisible(widget);
    TestSharedContext shared;
    WidgetReadContext context{shared, shared.numbers, true, false, {}};
    const XmlSnippet found(R"(<smartcomponent bg-image="imgtest/bg.png" x="0" y="0" w="scale" h="40"/>)");
    InitSmartComponentFromXML(*found.Node(), widget, context);
    EXPECT_EQ(widget.getBounds(), juce::Rectangle<int>(0, 0, 80, 40));
    // Both paths go through juce::File, so they are compared as file names by the platform's rules
    // on upper and lower case.
    EXPECT_TRUE(juce::File(widget.GetImagePath("bg-image")) == juce::File(file)) << widget.GetImagePath("bg-image");
    // With no hover image given, the hover entry answers with the path of the normal background.
    EXPECT_EQ(widget.GetImagePath("bg-image-hover"), widget.GetImagePath("bg-image"));

    const XmlSnippet missing(R"(<smartcomponent bg-image="imgtest/none.png" x="0" y="0"/>)");
    // The image is looked for before the widget's entry is replaced, so a failed reading leaves
    // the path from the first tag in place.
    EXPECT_THROW(InitSmartComponentFromXML(*missing.Node(), widget, context), Norvane::CException);
    EXPECT_TRUE(juce::File(widget.GetImagePath("bg-image")) == juce::File(file)); // the earlier entry stays
    resources.SetResourcesFolder(saved);
}

} // namespace
