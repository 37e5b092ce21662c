// The XY pad and the parameter pin on a real builder over a parameter store: where presses and
// drags put X and Y, where values put the pin, the pin's visibility with and without Lock, the
// hover overlay, one host gesture per axis and one undo step per drag, the pin's glide on an
// injected clock, its tooltip and its reset.

#include "Widgets/Curves/XYPad.h"
#include "Widgets/Curves/XYParameterPin.h"

#include "ui/curves/CurvesTestSupport.h"
#include "ui/UiTestHarness.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace XYPadTests {

using Norvane::JuceNorvaneLib::DeclarativeUI::ISmartComponentListener;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Widgets::XYPad;
using Norvane::JuceNorvaneLib::Widgets::XYParameterPin;
using ListsMetersTest::MouseOn;

constexpr std::uint32_t kX = 1;
constexpr std::uint32_t kY = 2;
constexpr std::uint32_t kLock = 3;

using CurvesTest::CountingUndo;

// Counts the enter calls a component's listeners hear.
struct EnterCounter final : ISmartComponentListener
{
    EnterCounter() : ISmartComponentListener("EnterCounter") {}
    void onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent&) override { ++mEnters; }
    int mEnters = 0;
};

// A pad of 210 x 110 whose pin is 10 x 10: 200 and 100 pixels of travel.
std::string Pad(const std::string& attributes = "", bool lock = false, bool pin = true)
{
    return R"(<xypad title="Pad" x="0" y="0" w="210" h="110" bg-color="ff303030" )" + attributes + ">"
           + R"(<multiple_params title="XYPad X" param="X"/><multiple_params title="XYPad Y" param="Y"/>)"
           + (lock ? R"(<multiple_params title="XYPad Lock" param="Lock"/>)" : "")
           + (pin ? R"(<smartcomponent title="Pad Pin" x="0" y="0" w="10" h="10" bg-color="ff4fc3f7">)"
                    R"(<smartcomponent title="Pad Pin Hover" x="2" y="2" w="6" h="6" bg-color="ffffffff"/>)"
                    R"(</smartcomponent>)"
                  : "")
           + "</xypad>";
}

class XYPadTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    XYPadTest()
    {
        AddParam(kX, "X", 0.5f);
        AddParam(kY, "Y", 0.5f);
        AddParam(kLock, "Lock", 0.0f);
    }
    XYPad* BuildPad(const std::string& description)
    {
        if (!Build(description))
            return nullptr;
        XYPad* pad = Find<XYPad>("Pad");
        if (pad != nullptr)
            pad->SetUndoSystem([this] { return &mUndo; });
        return pad;
    }
    float Value(std::uint32_t id) { return mStore.mParams[id].mValue; }
    // A value set from outside the widget (the host, automation).
    void SetFromHost(std::uint32_t id, float value)
    {
        mStore.mParams[id].mValue = value;
        mStore.Announce(id);
    }
    // The gestures of one parameter, true for a begin.
    std::vector<bool> GesturesOf(std::uint32_t id) const
    {
        std::vector<bool> gestures;
        for (const auto& [param, begin] : mStore.mGestures)
            if (param == id)
                gestures.push_back(begin);
        return gestures;
    }

    CountingUndo mUndo;
};

TEST_F(XYPadTest, APressPutsThePinsCentreUnderThePointerAsOneGesturePerAxisAndOneUndoStep)
{
    struct Case
    {
        juce::Point<float> at;
        float x, y;
    };
    // Y grows upwards; beyond the edges the values clamp.
    const std::vector<Case> cases = {{{0, 0}, 0.0f, 1.0f},      {{205, 105}, 1.0f, 0.0f}, {{105, 55}, 0.5f, 0.5f},
                                     {{55, 30}, 0.25f, 0.75f}, {{400, -50}, 1.0f, 1.0f}, {{-9, 300}, 0.0f, 0.0f}};
    XYPad* pad = BuildPad(Pad());
    ASSERT_NE(pad, nullptr) << LastError();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.at.toString());
        mStore.mGestures.clear();
        const int before = mUndo.mClosed;
        pad->mouseDown(MouseOn(*pad, c.at.x, c.at.y));
        EXPECT_TRUE(pad->IsDragging());
        pad->mouseUp(MouseOn(*pad, c.at.x, c.at.y));
        EXPECT_FLOAT_EQ(Value(kX), c.x);
        EXPECT_FLOAT_EQ(Value(kY), c.y);
        EXPECT_EQ(GesturesOf(kX), (std::vector<bool>{true, false}));
        EXPECT_EQ(GesturesOf(kY), (std::vector<bool>{true, false}));
        EXPECT_EQ(mUndo.mClosed - before, 1);
        EXPECT_FALSE(mUndo.mOpen);
        // The pin sits where the values say: trunc(travel * x), and Y from the bottom.
        EXPECT_EQ(pad->GetPin()->getPosition(),
                  juce::Point<int>(static_cast<int>(200 * c.x), 110 - (10 + static_cast<int>(100 * c.y))));
    }
    // A drag writes on every step inside the same gesture.
    mStore.mGestures.clear();
    pad->mouseDown(MouseOn(*pad, 5, 5));
    pad->mouseDrag(MouseOn(*pad, 105, 5));
    pad->mouseDrag(MouseOn(*pad, 205, 105));
    pad->mouseUp(MouseOn(*pad, 205, 105));
    EXPECT_EQ(GesturesOf(kX), (std::vector<bool>{true, false}));
    EXPECT_FLOAT_EQ(Value(kX), 1.0f);
    EXPECT_FLOAT_EQ(Value(kY), 0.0f);
}

TEST_F(XYPadTest, ValuesFromTheHostMoveThePinAndNothingIsWrittenBack)
{
    XYPad* pad = BuildPad(Pad(R"(param-tooltip-name="Pad 1")"));
    ASSERT_NE(pad, nullptr) << LastError();
    EXPECT_EQ(pad->GetTooltipName(XYPad::kCurrent), "Pad 1") << "the value line's name of the pad";
    EXPECT_EQ(pad->GetPin()->getPosition(), juce::Point<int>(100, 50)) << "both defaults at 0.5";
    mStore.mWrites.clear();
    SetFromHost(kY, 1.0f);
    EXPECT_EQ(pad->GetPin()->getPosition(), juce::Point<int>(100, 0));
    SetFromHost(kX, 0.333f);
    EXPECT_EQ(pad->GetPin()->getPosition(), juce::Point<int>(66, 0));
    EXPECT_TRUE(mStore.mWrites.empty());
    EXPECT_TRUE(mStore.mGestures.empty());
}

TEST_F(XYPadTest, WithoutJumpToMouseOnlyAPressOnThePinDrags)
{
    XYPad* pad = BuildPad(Pad(R"(jump-to-mouse="0")"));
    ASSERT_NE(pad, nullptr) << LastError();
    pad->mouseDown(MouseOn(*pad, 10, 10));
    pad->mouseDrag(MouseOn(*pad, 150, 80));
    pad->mouseUp(MouseOn(*pad, 150, 80));
    EXPECT_TRUE(mStore.mWrites.empty()) << "a drag begun beside the pin";
    EXPECT_TRUE(mStore.mGestures.empty());
    pad->mouseDown(MouseOn(*pad, 105, 55));
    EXPECT_TRUE(pad->IsPressedOnPin());
    pad->mouseDrag(MouseOn(*pad, 155, 30));
    pad->mouseUp(MouseOn(*pad, 155, 30));
    EXPECT_FLOAT_EQ(Value(kX), 0.75f);
    EXPECT_FLOAT_EQ(Value(kY), 0.75f);
}

TEST_F(XYPadTest, ThePinShowsWhileHeldOrLockedUnlessForceLocked)
{
    {
        SCOPED_TRACE("no Lock, force-lock 0: hidden until the first press, then kept");
        XYPad* pad = BuildPad(Pad(R"(force-lock="0")"));
        ASSERT_NE(pad, nullptr) << LastError();
        EXPECT_FALSE(pad->GetPin()->isVisible());
        pad->mouseDown(MouseOn(*pad, 20, 20));
        pad->mouseUp(MouseOn(*pad, 20, 20));
        EXPECT_TRUE(pad->GetPin()->isVisible());
        UiTest::SlotOf<void(int)>(*pad, "OpenOrClosePin")(0);
        EXPECT_TRUE(pad->GetPin()->isVisible());
    }
    {
        SCOPED_TRACE("Lock bound, force-lock 0");
        XYPad* pad = BuildPad(Pad(R"(force-lock="0")", true));
        ASSERT_NE(pad, nullptr) << LastError();
        pad->mouseDown(MouseOn(*pad, 20, 20));
        EXPECT_TRUE(pad->GetPin()->isVisible());
        pad->mouseUp(MouseOn(*pad, 20, 20));
        EXPECT_FALSE(pad->GetPin()->isVisible()) << "released while Lock is off";
        SetFromHost(kLock, 1.0f);
        EXPECT_TRUE(pad->GetPin()->isVisible());
        SetFromHost(kLock, std::nanf(""));
        EXPECT_FALSE(pad->GetPin()->isVisible()) << "NaN counts as off";
        UiTest::SlotOf<void(int)>(*pad, "OpenOrClosePin")(1);
        EXPECT_TRUE(pad->GetPin()->isVisible());
        UiTest::SlotOf<void(int)>(*pad, "OpenOrClosePin")(0);
        EXPECT_FALSE(pad->GetPin()->isVisible());
        UiTest::SlotOf<void(int)>(*pad, "ForceLock")(1);
        EXPECT_TRUE(pad->GetPin()->isVisible());
        pad->mouseDown(MouseOn(*pad, 20, 20));
        pad->mouseUp(MouseOn(*pad, 20, 20));
        EXPECT_TRUE(pad->GetPin()->isVisible()) << "force-locked";
    }
    {
        SCOPED_TRACE("defaults: force-locked, never hidden");
        XYPad* pad = BuildPad(Pad("", true));
        ASSERT_NE(pad, nullptr) << LastError();
        pad->mouseDown(MouseOn(*pad, 20, 20));
        pad->mouseUp(MouseOn(*pad, 20, 20));
        EXPECT_TRUE(pad->GetPin()->isVisible());
    }
}

TEST_F(XYPadTest, TheHoverOverlayFollowsThePointerOverThePin)
{
    XYPad* pad = BuildPad(Pad());
    ASSERT_NE(pad, nullptr) << LastError();
    EnterCounter enters;
    pad->GetPin()->AddListener(&enters);
    EXPECT_FALSE(pad->GetHoverOverlay()->isVisible());
    pad->mouseMove(MouseOn(*pad, 104, 54));
    EXPECT_TRUE(pad->IsPinHovered());
    EXPECT_TRUE(pad->GetHoverOverlay()->isVisible());
    EXPECT_EQ(enters.mEnters, 2) << "the synthetic enter, then the real one";
    pad->mouseMove(MouseOn(*pad, 106, 56));
    EXPECT_EQ(enters.mEnters, 2) << "moves inside the pin call nothing";
    pad->mouseMove(MouseOn(*pad, 10, 10));
    EXPECT_FALSE(pad->GetHoverOverlay()->isVisible());
    // Leaving the pad while the press began on the pin keeps the hover.
    pad->mouseDown(MouseOn(*pad, 105, 55));
    pad->mouseExit(MouseOn(*pad, 300, 55));
    EXPECT_TRUE(pad->IsPinHovered());
    pad->mouseUp(MouseOn(*pad, 300, 55));
    EXPECT_FALSE(pad->IsPinHovered());
    pad->GetPin()->RemoveListener(&enters);
}

TEST_F(XYPadTest, GesturesEndWhenThePadIsHiddenOrDestroyedMidDrag)
{
    XYPad* pad = BuildPad(Pad());
    ASSERT_NE(pad, nullptr) << LastError();
    pad->mouseDown(MouseOn(*pad, 20, 20));
    pad->setVisible(false);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    EXPECT_FALSE(mUndo.mOpen);
    pad->setVisible(true);
    pad->mouseDown(MouseOn(*pad, 20, 20));
    EXPECT_GT(mStore.mBeginEdits, mStore.mEndEdits);
    mStoreBuilder.reset();
    mRoot->DeleteAllChildren();
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    EXPECT_FALSE(mUndo.mOpen);
}

// A pin as large as its pad has no travel: the values stay finite (the axis at its low end).
TEST_F(XYPadTest, APinAsLargeAsItsPadWritesNoInfinity)
{
    XYPad* pad = BuildPad(R"(<xypad title="Pad" x="0" y="0" w="40" h="40"><multiple_params title="XYPad X" param="X"/>)"
                          R"(<multiple_params title="XYPad Y" param="Y"/>)"
                          R"(<smartcomponent title="Pad Pin" x="0" y="0" w="40" h="40"/></xypad>)");
    ASSERT_NE(pad, nullptr) << LastError();
    pad->mouseDown(MouseOn(*pad, 30, 10));
    pad->mouseDrag(MouseOn(*pad, 35, 5));
    pad->mouseUp(MouseOn(*pad, 35, 5));
    ASSERT_FALSE(mStore.mWrites.empty());
    for (const UiTest::Write& write : mStore.mWrites)
        EXPECT_TRUE(std::isfinite(write.mValue)) << write.mParamId;
    EXPECT_EQ(Value(kX), 0.0f);
    EXPECT_EQ(Value(kY), 1.0f);
    EXPECT_EQ(pad->GetPin()->getPosition(), juce::Point<int>(0, 0));
}

TEST_F(XYPadTest, BadDescriptionsAreRefusedWithTheirReason)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {Pad("", false, false), "needs to have a Pin smartcomponent called \"Pad Pin\""},
        {R"(<xypad title="Pad" x="0" y="0" w="40" h="40"><multiple_params title="XYPad X" param="X"/>)"
         R"(<smartcomponent title="Pad Pin" w="4" h="4"/></xypad>)",
         "needs to have at least X and Y params."},
        {Pad(R"(force-lock="1.5")"), "force-lock must be a decimal integer"},
        {Pad(R"(force-lock="x")"), "force-lock must be a decimal integer"},
        {R"(<xyparameterpin title="Pin" param="X" w="4" h="4"/>)", "needs an X and a Y parameter"},
        {R"(<smartcomponent title="P" w="40" h="40"><xyparameterpin title="Pin" time-ms="fast" w="4" h="4">)"
         R"(<multiple_params param="X"/><multiple_params param="Y"/></xyparameterpin></smartcomponent>)",
         "time-ms must be a decimal integer"},
    };
    for (const auto& [description, reason] : cases)
    {
        SCOPED_TRACE(description);
        EXPECT_FALSE(Build(description));
        EXPECT_NE(LastError().find(reason), std::string::npos) << LastError();
    }
}

// A pin of 10 x 10 in a parent of 110 x 60 (100 and 50 pixels of travel).
std::string Pin(const std::string& attributes = "")
{
    return R"(<smartcomponent title="Area" x="0" y="0" w="110" h="60" bg-color="ff202020">)"
           R"(<xyparameterpin title="Pin" x="0" y="0" w="10" h="10" bg-color="ffe0584f" )"
           + attributes + R"(><multiple_params param="X"/><multiple_params param="Y"/></xyparameterpin></smartcomponent>)";
}

TEST_F(XYPadTest, APinGlidesLinearlyToNewValuesAndEndsExactlyOnTarget)
{
    ASSERT_TRUE(Build(Pin(R"(time-ms="100")"))) << LastError();
    auto& pin = *Find<XYParameterPin>("Pin");
    auto now = std::chrono::steady_clock::time_point{};
    pin.SetClock([&] { return now; });
    EXPECT_EQ(pin.getPosition(), juce::Point<int>(50, 25)) << "the first placement is immediate";
    SetFromHost(kX, 1.0f);
    SetFromHost(kY, 1.0f);
    EXPECT_TRUE(pin.IsGliding());
    EXPECT_EQ(pin.getPosition(), juce::Point<int>(50, 25)) << "not moved before the first step";
    struct Step
    {
        int ms;
        juce::Point<int> at;
        bool going;
    };
    for (const Step& s : std::vector<Step>{{20, {60, 20}, true}, {50, {75, 12}, true}, {99, {99, 0}, true},
                                           {100, {100, 0}, false}})
    {
        now = std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(s.ms);
        EXPECT_EQ(pin.StepAnimation(), s.going) << s.ms;
        EXPECT_EQ(pin.getPosition(), s.at) << s.ms;
    }
}

// The tooltips stand beside the pins: the pad's at the pin's right edge, half way down it; a
// parameter pin's at its right edge, level with its area's top edge, wherever the pin is.
TEST_F(XYPadTest, TheTooltipsAnchorBesideThePins)
{
    XYPad* pad = BuildPad(Pad(R"(force-lock="1")"));
    ASSERT_NE(pad, nullptr) << LastError();
    SetFromHost(kX, 0.75f);
    SetFromHost(kY, 0.25f);
    const SmartComponent& padPin = *pad->GetPin();
    EXPECT_EQ(padPin.getPosition(), juce::Point<int>(150, 75));
    EXPECT_EQ(pad->GetPopupPosition(), juce::Point<int>(160, 80));

    ASSERT_TRUE(Build(Pin())) << LastError();
    auto& pin = *Find<XYParameterPin>("Pin");
    auto& area = *Find("Area");
    SetFromHost(kX, 0.5f);
    SetFromHost(kY, 0.25f);
    ASSERT_GT(pin.getY(), 0);
    EXPECT_EQ(area.getLocalPoint(&pin, pin.GetPopupPosition()), juce::Point<int>(pin.getRight(), 0));
}

TEST_F(XYPadTest, APinIsDraggedRelativelyShowsBothValuesAndResetsOnDoubleClick)
{
    ASSERT_TRUE(Build(Pin(R"(reset-from-parent="1")"))) << LastError();
    auto& pin = *Find<XYParameterPin>("Pin");
    auto& area = *Find("Area");
    // Pressed off the pin's centre, dragged by (25, -15): the pin keeps its offset.
    const juce::Time t = juce::Time::getCurrentTime();
    const auto event = [&](juce::Point<float> at) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0, 0, 0, 0, 0, &pin, &pin, t,
                                {2.0f, 2.0f}, t, 1, false);
    };
    pin.mouseDown(event({2, 2}));
    pin.mouseDrag(event({27, -13}));
    pin.mouseUp(event({27, -13}));
    EXPECT_FLOAT_EQ(Value(kX), 0.75f);
    EXPECT_FLOAT_EQ(Value(kY), 0.8f);
    EXPECT_EQ(pin.getPosition(), juce::Point<int>(75, 10));
    EXPECT_EQ(mStore.mBeginEdits, 2);
    EXPECT_EQ(mStore.mEndEdits, 2);
    SetFromHost(kX, 0.5f);
    SetFromHost(kY, 0.25f);
    std::vector<Norvane::JuceNorvaneLib::DeclarativeUI::TooltipEntry> entries;
    pin.AddTooltipEntries(entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].mText, "X:0.500, Y:0.250");
    // A double-click on the parent resets both to their defaults.
    mStore.mParams[kX].mDefault = 0.1f;
    mStore.mParams[kY].mDefault = 0.9f;
    area.mouseDoubleClick(MouseOn(area, 5, 5));
    EXPECT_FLOAT_EQ(Value(kX), 0.1f);
    EXPECT_FLOAT_EQ(Value(kY), 0.9f);
}

TEST_F(XYPadTest, TheGalleryShowsPadsWithTheirPinsAtRestHoveredAndHidden)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="Back" x="0" y="0" w="700" h="140" bg-color="ff181818">)"
                      R"(<smartcomponent title="A" x="10" y="15" w="210" h="110">)" + Pad() + "</smartcomponent>"
                      + R"(<smartcomponent title="B" x="240" y="15" w="210" h="110">)"
                      + [] {
                            std::string pad = Pad(R"(force-lock="0")");
                            return pad.replace(pad.find("\"Pad\""), 5, "\"Hid\"")
                                .replace(pad.find("\"Pad Pin\""), 9, "\"Hid Pin\"")
                                .replace(pad.find("\"Pad Pin Hover\""), 15, "\"Hid Pin Hover\"");
                        }()
                      + "</smartcomponent>" + Pin() + "</smartcomponent>"))
        << LastError();
    Find("Area")->setTopLeftPosition(470, 40);
    XYPad& pad = *Find<XYPad>("Pad");
    pad.SetUndoSystem([this] { return &mUndo; });
    pad.mouseDown(MouseOn(pad, 55, 30));
    pad.mouseUp(MouseOn(pad, 55, 30));
    pad.mouseMove(MouseOn(pad, 55, 30));
    const juce::Image gallery = UiTest::RenderSnapshot(*Find("Back"));
    const juce::File file = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                                .getParentDirectory()
                                .getChildFile("gallery-curves-pads.png");
    file.deleteFile();
    {
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(gallery, out));
    }
    // The pin (blue) at 0.25/0.75, its hover overlay (white) inside it; the hidden pad shows none.
    const juce::Colour pin = gallery.getPixelAt(10 + 50 + 1, 15 + 25 + 1);
    EXPECT_GT(pin.getBlue(), 200) << pin.toString();
    const juce::Colour hover = gallery.getPixelAt(10 + 50 + 5, 15 + 25 + 5);
    EXPECT_GT(hover.getRed(), 200) << hover.toString();
    const juce::Colour hidden = gallery.getPixelAt(240 + 105, 15 + 55);
    EXPECT_LT(hidden.getBlue(), 100) << hidden.toString();
}

} // namespace XYPadTests
