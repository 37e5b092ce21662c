/*
 * Checks how alignment codes are parsed and how a popup is placed around a reference component
 * inside a shared parent. ParseAlignment turns a text into a number, ApplyAlignment turns that
 * number, the paddings and the reference's bounds into mX and mY in pixels, and InitRefPosition
 * goes on to store them as fractions of the parent's size. ParseFromXML fills the same fields from
 * attributes. The placement tests share one small component tree, so their expected numbers follow
 * from its bounds.
 */
#include "CException.h"
#include "DeclarativeUI/ReferencePosition.h"
#include "DeclarativeUI/SmartComponent.h"
#include "TestSharedContext.h"
#include "UiTestHarness.h"
#include "XmlSnippet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::JuceNorvaneLib::Testing::TestSharedContext;
using Norvane::JuceNorvaneLib::Testing::XmlSnippet;

class ReferencePositionTest : public UiTest::UiFixture
{
};

TEST_F(ReferencePositionTest, AlignmentTexts)
{
    struct Case
    {
        const char* text;
        int value; // -1: refused
    };
    // The vertical and horizontal parts add up: TO is 1 and LI is 16, so TOLI gives 17. A part may
    // appear alone, but a leftover letter, as in TOL, makes the whole text invalid.
    const Case cases[] = {{"0", 128}, {"C", 0},   {"CC", 0},  {"TO", 1},   {"TOC", 1}, {"TOLI", 17}, {"CLO", 8},
                          {"BI", 4},  {"RO", 32}, {"RI", 24}, {"LI", 16},  {"", -1},   {"T", -1},    {"XO", -1},
                          {"TOL", -1}};
    for (const Case& c : cases)
    {
        if (c.value >= 0)
            EXPECT_EQ(ReferencePosition::ParseAlignment(c.text), c.value) << c.text;
        else
            EXPECT_THROW(ReferencePosition::ParseAlignment(c.text), Norvane::CException) << c.text;
    }
}

// A 200 x 100 panel holding the placed 40 x 20 popup and, inside a box at (50, 30), the 20 x 10
// reference at (10, 10): the reference sits at (60, 40) in the panel.
class Placement : public ReferencePositionTest
{
protected:
    void SetUp() override
    {
        mPanel.setBounds(0, 0, 200, 100);
        mBox.setBounds(50, 30, 60, 40);
        mReference.setBounds(10, 10, 20, 10);
        mPopup.setBounds(0, 0, 40, 20);
        mPanel.addAndMakeVisible(mBox);
        mBox.addAndMakeVisible(mReference);
        mPanel.addAndMakeVisible(mPopup);
        mPosition.mReferences["ref"] = &mReference;
        mPosition.mReferenceName = "ref";
    }

    // The parents do not own these children. Members are destroyed in reverse order, so mPosition,
    // which holds a plain pointer to mReference, goes first and the panel last.
    SmartComponent mPanel{"panel"}, mBox{"box"}, mReference{"ref"}, mPopup{"popup"};
    ReferencePosition mPosition;
};

TEST_F(Placement, EachRulePlacesThePopupAroundTheReference)
{
    struct Case
    {
        const char* alignment;
        int padding;
        float x, y;
    };
    // Centring gives x = 60 + 20/2 - 40/2 = 50 and y = 40 + 10/2 - 20/2 = 35. In the last case x
    // would be 20 - 100 = -80 and is held at 0, while the centred y ignores the padding.
    const Case cases[] = {
        {"C", 0, 50, 35},    // centred both ways
        {"TOC", 0, 50, 20},  // above
        {"BOC", 0, 50, 50},  // below
        {"CLO", 0, 20, 35},  // left of
        {"CRO", 0, 80, 35},  // right of
        {"TORI", 3, 57, 23}, // above, left edges aligned, padding moves inwards
        {"CLO", -100, 0, 35}, // clamped into the parent
    };
    for (const Case& c : cases)
    {
        mPosition.mAlignment = ReferencePosition::ParseAlignment(c.alignment);
        mPosition.mHorizontalPadding = mPosition.mVerticalPadding = c.padding;
        mPosition.ApplyAlignment(mPopup);
        EXPECT_FLOAT_EQ(mPosition.mX, c.x) << c.alignment;
        EXPECT_FLOAT_EQ(mPosition.mY, c.y) << c.alignment;
    }
}

TEST_F(Placement, InitStoresFractionsAndChecksTheParent)
{
    mPosition.InitRefPosition(mPopup); // no alignment: just above the reference, left edges aligned
    EXPECT_FLOAT_EQ(mPosition.mX, 60.0f / 200.0f);
    EXPECT_FLOAT_EQ(mPosition.mY, 20.0f / 100.0f);

    ReferencePosition tooWide;
    tooWide.mReferences["ref"] = &mReference;
    tooWide.mReferenceName = "ref";
    // In pixels before the call: 170 + 40 = 210 passes the panel's width of 200.
    tooWide.mX = 170;
    try
    {
        tooWide.InitRefPosition(mPopup);
        FAIL() << "no exception";
    }
    catch (const Norvane::CException& e)
    {
        EXPECT_NE(std::string(e.what()).find("Component too large - x:170.000000 w:40 pw:200 for component ref"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(Placement, AParentWithoutAreaLeavesThePositionAlone)
{
    // With no width or height there is nothing to divide by, so both coordinates must keep their
    // initial -1.
    mPanel.setSize(0, 0);
    mPosition.mAlignment = 0;
    mPosition.InitRefPosition(mPopup);
    EXPECT_FLOAT_EQ(mPosition.mX, -1.0f);
    EXPECT_FLOAT_EQ(mPosition.mY, -1.0f);
}

TEST_F(ReferencePositionTest, ParseReadsNewAndOlderNames)
{
    TestSharedContext shared;
    {
        const XmlSnippet xml(R"(<panel rf-alignment="BOLI" rf-padding-alignment="4" rf-change-comp-pos="0"/>)");
        ReferencePosition p;
        p.ParseFromXML(xml.Node(), nullptr, "panel", shared, shared.numbers);
        EXPECT_EQ(p.mAlignment, 3 | 16);
        EXPECT_EQ(p.mHorizontalPadding, 4);
        EXPECT_FALSE(p.mChangeComponentPosition);
    }
    {
        const XmlSnippet xml(R"(<panel custom-comp-x="12" custom-comp-y-rel="2.5"/>)");
        ReferencePosition p;
        p.ParseFromXML(xml.Node(), nullptr, "panel", shared, shared.numbers);
        EXPECT_FLOAT_EQ(p.mX, 12.0f);
        // The older relative offset lands in the padding, rounded: 2.5 becomes 3.
        EXPECT_EQ(p.mVerticalPadding, 3);
        EXPECT_EQ(p.mAlignment, 0);
    }
    // An explicit position and an alignment exclude each other.
    const XmlSnippet both(R"(<panel rf-x="1" rf-alignment="C"/>)");
    ReferencePosition p;
    EXPECT_THROW(p.ParseFromXML(both.Node(), nullptr, "panel", shared, shared.numbers), Norvane::CException);
}

} // namespace
