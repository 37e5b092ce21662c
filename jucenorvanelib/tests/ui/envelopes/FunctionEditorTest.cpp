// The function editor over a data parameter ("paramdata-functioneditor"): the block it reads and
// writes, the segment shapes, point editing with pinned edges and markers that stay on their
// points, the whole-shape commands, draw mode, the loop pins, and one gesture and undo step per edit.

#include "Widgets/Envelopes/ParamDataFunctionEditor.h"
#include "Widgets/General/CopyBlockComponent.h"

#include "CException.h"
#include "Preset/IPresetManager.h"
#include "Resources.h"
#include "ui/OpenGLViewTestSupport.h"
#include "UndoSystemStub.h"
#include "ui/SmartComponentTestSupport.h"
#include "ui/UiTestHarness.h"
#include "ui/envelopes/EnvelopesTestSupport.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"
#include "ui/pickers/PanelPresetPickersTestSupport.h"
#include "Dialogs/TextInputPopup.h"
#include "LogTestSupport.h"
#include "PresetBrowser/Views/Pickers/RidoFileBrowser.h"
#include "TempFolder.h"
#include "Widgets/TextBox.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace FunctionEditorTest {

using Norvane::JuceNorvaneLib::Widgets::FunctionDataBlock;
using Norvane::JuceNorvaneLib::Widgets::FunctionEditor;
using Norvane::JuceNorvaneLib::Widgets::ParamDataFunctionEditor;

constexpr std::uint32_t kData = 100, kSustain = 101, kLoop = 102, kSnap = 103, kDrawMode = 104, kGrid = 105,
                        kPhase = 106, kSegment = 107;

using EnvelopesTest::PresetsWithHistory;

std::vector<std::uint8_t> Block(const std::vector<FunctionDataBlock::Record>& records, std::uint32_t count = ~0u,
                                std::uint32_t size = FunctionDataBlock::kSize)
{
    std::vector<std::uint8_t> bytes(size, 0);
    const std::uint32_t n = count == ~0u ? static_cast<std::uint32_t>(records.size()) : count;
    std::memcpy(bytes.data(), &n, 4);
    for (std::size_t i = 0; i < records.size() && 4 + 12 * i + 12 <= size; ++i)
    {
        const float r[3] = {records[i].mX, records[i].mY, records[i].mCurve};
        std::memcpy(bytes.data() + 4 + 12 * i, r, 12);
    }
    return bytes;
}

// A 420 x 220 editor whose points are 20 px: the usable area is 400 x 200 from (10, 10).
class FunctionEditorTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    FunctionEditorTest()
    {
        AddParam(kData, "FnData", 0.0f);
        mStore.mParams[kData].mDataSize = FunctionDataBlock::kSize;
        std::vector<std::string> steps;
        for (int i = 0; i < 32; ++i)
            steps.push_back(std::to_string(i));
        AddParam(kSustain, "FnSustain", 0.0f, steps);
        AddParam(kLoop, "FnLoop", 0.0f, steps);
        AddParam(kSnap, "FnSnap", 0.0f);
        AddParam(kDrawMode, "FnDraw", 0.0f, {"off", "step", "up", "down"});
        AddParam(kGrid, "FnGrid", 0.0f, {"4", "3", "16"});
        AddParam(kPhase, "FnPhase", 0.5f);
        AddParam(kSegment, "FnSegment", 0.0f, steps);
    }
    ~FunctionEditorTest() override
    {
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
    }

    static std::string Params()
    {
        const std::pair<const char*, const char*> roles[] = {
            {"function-data", "FnData"}, {"sustain-point", "FnSustain"},   {"loopstart-point", "FnLoop"},
            {"snap-to-grid", "FnSnap"},  {"draw-mode", "FnDraw"},          {"horizontal-grid", "FnGrid"},
            {"feedback-phase", "FnPhase"}, {"feedback-next-segment-index", "FnSegment"}};
        std::string text;
        for (const auto& [role, param] : roles)
            text += std::string(R"(<multiple_params title=")") + role + R"(" param=")" + param + R"("/>)";
        return text;
    }
    // The editor after mSiblings; the builder offers mPresets and mSamplesFolder.
    bool BuildEditor(const std::string& extra = "", const std::string& children = "")
    {
        const std::string description = mSiblings + R"(<paramdata-functioneditor title="Fn" x="0" y="0" w="420" h="220" )"
                                        R"(point-size="20" segment-handle-size="12" )"
                                        + extra + ">" + Params() + children + "</paramdata-functioneditor>";
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
        mStoreBuilder = std::make_unique<UiTest::ParamStoreBuilder>(mStore, mRoot.get(), mPresets);
        mStoreBuilder->mSamplesFolder = mSamplesFolder;
        return mStoreBuilder->BuildUI(mFolder.Write("Test_gui.xml", Description(description)), "", "", false, nullptr);
    }
    void SetBlock(const std::vector<FunctionDataBlock::Record>& records)
    {
        mStore.mParams[kData].mData = Block(records);
        mStore.Announce(kData);
    }
    ParamDataFunctionEditor& Editor() const { return *Find<ParamDataFunctionEditor>("Fn"); }
    FunctionDataBlock Stored() const
    {
        const auto& data = mStore.mParams.at(kData).mData;
        return FunctionDataBlock::FromBytes(data.data(), static_cast<std::uint32_t>(data.size()));
    }
    std::vector<juce::Point<float>> Values() const
    {
        std::vector<juce::Point<float>> values;
        for (const auto& p : Editor().Points())
            values.push_back({p.mValueX, p.mValueY});
        return values;
    }
    void CallSlot(const std::string& name, const std::function<void(const boost::any&)>& call)
    {
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo slot;
        ASSERT_TRUE(Editor().GetSlot(name, slot)) << name;
        call(slot.mValue);
    }
    Norvane::JuceNorvaneLib::IPresetManager* mPresets = nullptr;
    std::string mSiblings;
    std::string mSamplesFolder;
};

// An empty value is replaced at once by the default shape, which reaches the host: one point in
// the middle of a periodic function, two at the edges otherwise, a rising diagonal for midi-curve.
TEST_F(FunctionEditorTest, AnEmptyBlockGetsTheDefaultShapeWrittenBack)
{
    const struct
    {
        const char* attributes;
        std::vector<juce::Point<float>> points;
    } cases[] = {
        {R"(reset-value="0.25")", {{0.5f, 0.25f}}},
        {R"(reset-value="0.25" edge-continuity="0")", {{0.0f, 0.25f}, {1.0f, 0.25f}}},
        {R"(midi-curve="1" edge-continuity="0")", {{0.0f, 0.0f}, {1.0f, 1.0f}}},
    };
    for (const auto& c : cases)
    {
        mStore.mParams[kData].mData.clear();
        ASSERT_TRUE(BuildEditor(c.attributes)) << LastError();
        EXPECT_EQ(Values(), c.points) << c.attributes;
        const FunctionDataBlock stored = Stored();
        ASSERT_EQ(stored.mCount, c.points.size()) << c.attributes;
        for (std::size_t i = 0; i < c.points.size(); ++i)
        {
            EXPECT_FLOAT_EQ(stored.mRecords[i].mX, c.points[i].x) << c.attributes;
            EXPECT_FLOAT_EQ(stored.mRecords[i].mCurve, 0.5f) << c.attributes;
        }
    }
}

// A preset is outside input: a count past the bytes, past the block, or values that are no
// numbers never read beyond the data or put NaN into the points; a points-limit the block cannot
// hold is refused when the editor is built.
TEST_F(FunctionEditorTest, ADamagedBlockIsReadOnlyAsFarAsItsBytesAndTheLimitFitsTheBlock)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto shortBlock = Block({{0.1f, 0.2f, 0.5f}, {0.6f, 0.8f, 0.5f}}, 1000, 4 + 12 * 2);
    EXPECT_EQ(FunctionDataBlock::FromBytes(shortBlock.data(), static_cast<std::uint32_t>(shortBlock.size())).mCount, 2u);
    const auto huge = Block({{0.1f, 0.2f, 0.5f}}, 5000);
    EXPECT_EQ(FunctionDataBlock::FromBytes(huge.data(), static_cast<std::uint32_t>(huge.size())).mCount, 72u);
    EXPECT_EQ(FunctionDataBlock::FromBytes(huge.data(), 3).mCount, 0u) << "no room for the count";

    ASSERT_TRUE(BuildEditor()) << LastError();
    mStore.mParams[kData].mData = Block({{nan, nan, nan}, {0.5f, 2.0f, 0.5f}}, 1000, 4 + 12 * 2);
    mStore.Announce(kData);
    ASSERT_EQ(Editor().GetCount(), 2);
    for (const auto& p : Values())
    {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_TRUE(p.y >= 0.0f && p.y <= 1.0f);
    }
    EXPECT_FALSE(BuildEditor(R"(points-limit="73")"));
    EXPECT_NE(LastError().find("points-limit must not exceed 72"), std::string::npos) << LastError();
    EXPECT_FALSE(BuildEditor(R"(feedback-type="glow")"));
    EXPECT_NE(LastError().find("Unknown feedback type glow"), std::string::npos) << LastError();
}

// Segment shapes against their closed forms, on a segment from (0, 0) to (10, 1).
TEST_F(FunctionEditorTest, SegmentsFollowTheirTensions)
{
    ASSERT_TRUE(BuildEditor()) << LastError();
    auto& points = Editor().Points();
    const auto expo = [](float tension, float x) {
        return tension > 0.0f ? 1.0f + (0.0f - 1.0f) * std::expm1(-tension * (10.0f - x) / 10.0f) / std::expm1(-tension)
                              : std::expm1(tension * x / 10.0f) / std::expm1(tension);
    };
    const struct
    {
        float tension, x, expected;
    } cases[] = {
        {0.0f, 2.5f, 0.25f}, {1000.0f, 9.9f, 0.0f}, {1000.0f, 10.0f, 1.0f}, {5000.0f, 5.0f, 0.0f}, {-1000.0f, 0.1f, 1.0f},
        {5.0f, 3.0f, expo(5.0f, 3.0f)}, {-5.0f, 3.0f, expo(-5.0f, 3.0f)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(points.CurveValue(0.0f, 0.0f, 10.0f, 1.0f, c.x, c.tension), c.expected, 1e-5f) << c.tension;
    EXPECT_EQ(points.CurveValue(3.0f, 0.7f, 3.0f, 0.1f, 3.0f, 5.0f), 0.7f) << "no width";
    points.mSCurve = true;
    EXPECT_NEAR(points.CurveValue(0.0f, 0.0f, 10.0f, 1.0f, 5.0f, 0.0f), 0.5f, 1e-5f) << "straight S at its middle";
    EXPECT_NEAR(points.CurveValue(0.0f, 0.0f, 10.0f, 1.0f, 2.0f, 0.0f), 0.5f - 0.5f * std::cos(0.2f * juce::MathConstants<float>::pi), 1e-5f);
    points.mSCurve = false;

    // A stored curve of 1.0 is tension 1000: the first segment holds 0 and jumps at its end.
    ASSERT_TRUE(BuildEditor(R"(edge-continuity="0")")) << LastError();
    SetBlock({{0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.5f}});
    ASSERT_EQ(Editor().GetCount(), 2);
    EXPECT_FLOAT_EQ(Editor().Points()[0].Tension(), 1000.0f);
    const auto& vertices = Editor().Tessellate();
    ASSERT_GT(vertices.size(), 300u) << "one vertex per pixel of a bent segment";
    for (std::size_t k = 0; k + 1 < vertices.size(); ++k)
        EXPECT_FLOAT_EQ(vertices[k].y, 210.0f) << "held at level 0 (y 210) before the end, vertex " << k;
    EXPECT_FLOAT_EQ(vertices.back().y, 10.0f);
    // A straight segment adds only its end; a tension of 0.00005 counts as straight.
    SetBlock({{0.0f, 0.0f, 0.5f}, {0.5f, 1.0f, 0.5f}, {1.0f, 0.0f, 0.5f}});
    Editor().SetSegmentBend(1, 0.00005f);
    Editor().UpdateSegmentPosition(1);
    EXPECT_EQ(Editor().Tessellate().size(), 3u) << "the first vertex, then one per segment";
    Editor().SetSegmentBend(1, 0.001f);
    Editor().UpdateSegmentPosition(1);
    EXPECT_EQ(Editor().Tessellate().size(), 202u) << "bent: one vertex per pixel column of its 200";
}

// A drag of a point is one gesture on the data parameter and one undo step; each movement rewrites
// the block, with every record after the count zero. Hidden or destroyed mid-drag, the gesture
// still ends.
TEST_F(FunctionEditorTest, ADragIsOneGestureAndOneUndoStepThatAlwaysEnds)
{
    PresetsWithHistory presets;
    mPresets = &presets;
    mStore.mParams[kData].mData = Block({{0.0f, 0.0f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 0.5f}});
    ASSERT_TRUE(BuildEditor(R"(edge-continuity="0")")) << LastError();
    mStore.mGestures.clear();
    auto& point = *Editor().Points()[1].mPoint;
    const juce::Point<float> centre = point.getBounds().getCentre().toFloat() - point.getPosition().toFloat();
    point.mouseDown(EnvelopesTest::DragEvent(point, centre, centre));
    point.mouseDrag(EnvelopesTest::DragEvent(point, centre, centre + juce::Point<float>(100.0f, -40.0f)));
    point.mouseDrag(EnvelopesTest::DragEvent(point, centre, centre + juce::Point<float>(50.0f, -40.0f)));
    point.mouseUp(EnvelopesTest::DragEvent(point, centre, centre + juce::Point<float>(50.0f, -40.0f), {}));
    EXPECT_EQ(presets.mHistory.mLines, (std::vector<std::string>{"begin Fn : Moving Point", "end"}));
    ASSERT_FALSE(mStore.mGestures.empty());
    EXPECT_EQ(mStore.mGestures.front(), std::make_pair(kData, true));
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    const FunctionDataBlock stored = Stored();
    ASSERT_EQ(stored.mCount, 3u);
    EXPECT_NEAR(stored.mRecords[1].mX, 0.625f, 1e-3f) << "x 210 + 50 px of 400";
    EXPECT_NEAR(stored.mRecords[1].mY, 0.7f, 1e-3f) << "40 px up of 200";
    for (std::uint32_t i = 3; i < FunctionDataBlock::kMaxPoints; ++i)
        EXPECT_EQ(stored.mRecords[i].mX + stored.mRecords[i].mY + stored.mRecords[i].mCurve, 0.0f) << i;

    // The middle point cannot pass its neighbours; the pinned ends stay on the edges.
    point.mouseDown(EnvelopesTest::DragEvent(point, centre, centre));
    point.mouseDrag(EnvelopesTest::DragEvent(point, centre, centre + juce::Point<float>(900.0f, 0.0f)));
    EXPECT_FLOAT_EQ(Editor().Points()[1].mValueX, 1.0f) << "held at the last point";
    Editor().setVisible(false);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits) << "hidden mid-drag";
    EXPECT_FALSE(presets.mHistory.mOpen);
    Editor().setVisible(true);
    auto& first = *Editor().Points()[0].mPoint;
    first.mouseDown(EnvelopesTest::DragEvent(first, {10, 10}, {10, 10}));
    first.mouseDrag(EnvelopesTest::DragEvent(first, {10, 10}, {200, 10}));
    EXPECT_FLOAT_EQ(Editor().Points()[0].mValueX, 0.0f) << "the first point is pinned without edge continuity";
    mStoreBuilder.reset();
    mRoot->DeleteAllChildren();
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits) << "destroyed mid-drag";
    EXPECT_FALSE(presets.mHistory.mOpen);
}

// A click on the background adds a point that the same press drags, as one undo step; a point
// added before the sustain point leaves the marker on its point. The ends of a function without
// edge continuity are never deleted; deleting the only point of a periodic one restores the default.
TEST_F(FunctionEditorTest, AddingAndDeletingPointsKeepsMarkersAndEnds)
{
    PresetsWithHistory presets;
    mPresets = &presets;
    mStore.mParams[kData].mData = Block({{0.0f, 0.0f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 0.5f}});
    mStore.mParams[kSustain].mValue = 2.0f / 32.0f;
    ASSERT_TRUE(BuildEditor(R"(edge-continuity="0")")) << LastError();
    CallSlot("SetFunctionMode", [](const boost::any& slot) { boost::any_cast<std::function<void(int)>>(slot)(1); });
    ASSERT_EQ(Editor().GetSustainIndex(), 2);
    // The sustain line: the end pin (0.07 of the 200-pixel usable height, 14 wide) ends at the
    // sustain point (x 410); the line is the margin (10) less half its width (at least 1) in from the
    // pin's left edge.
    EXPECT_FLOAT_EQ(Editor().GetSustainLineX(), 410.0f - 14.0f + 10.0f - 1.0f);
    {
        const juce::Image shot = UiTest::RenderSnapshot(Editor());
        const int lineX = static_cast<int>(Editor().GetSustainLineX());
        EXPECT_GT(shot.getPixelAt(lineX, 110).getBrightness(), 0.8f) << "the white line";
    }
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    Editor().mouseDown(ListsMetersTest::MouseOn(Editor(), 110.0f, 60.0f, left));
    Editor().mouseDrag(EnvelopesTest::DragEvent(Editor(), {110.0f, 60.0f}, {130.0f, 60.0f}));
    Editor().mouseUp(ListsMetersTest::MouseOn(Editor(), 130.0f, 60.0f, {}));
    EXPECT_EQ(presets.mHistory.mLines, (std::vector<std::string>{"begin Fn : Adding Point", "end"}));
    ASSERT_EQ(Editor().GetCount(), 4);
    EXPECT_NEAR(Editor().Points()[1].mValueX, 0.3f, 1e-3f) << "pressed at 0.25, dragged 20 px";
    EXPECT_NEAR(Editor().Points()[1].mValueY, 0.75f, 1e-3f);
    EXPECT_EQ(Editor().GetSustainIndex(), 3) << "the marker stays on its point";
    EXPECT_NEAR(mStore.mParams[kSustain].mValue, 3.0f / 31.0f, 1e-6f) << "index / (points-limit - 1)";
    EXPECT_EQ(Stored().mCount, 4u);

    Editor().DeletePoint(0);
    Editor().DeletePoint(3);
    EXPECT_EQ(Editor().GetCount(), 4) << "the ends stay";
    EXPECT_EQ(Editor().PointMenuItems(0), (FunctionEditor::MenuItems{{4, "Set sustain"}}));
    Editor().DeletePoint(1);
    EXPECT_EQ(Editor().GetSustainIndex(), 2);

    mStore.mParams[kData].mData = Block({{0.3f, 0.6f, 0.5f}});
    ASSERT_TRUE(BuildEditor(R"(reset-value="0.4")")) << LastError();
    Editor().DeletePoint(0);
    EXPECT_EQ(Values(), (std::vector<juce::Point<float>>{{0.5f, 0.4f}}));
    EXPECT_EQ(Stored().mCount, 1u);
    EXPECT_FLOAT_EQ(Stored().mRecords[0].mY, 0.4f) << "the default shape is committed";
}

// A sustain index stored past the points names the last point instead of none.
TEST_F(FunctionEditorTest, AStoredMarkerPastThePointsIsHeldOnTheLast)
{
    mStore.mParams[kData].mData = Block({{0.1f, 0.1f, 0.5f}, {0.6f, 0.6f, 0.5f}});
    ASSERT_TRUE(BuildEditor()) << LastError();
    mStore.SetFromHost(kSustain, 20.0f / 32.0f);
    EXPECT_EQ(Editor().GetSustainIndex(), 1);
    // A mode whose parameters are missing is refused and changes nothing.
    mStoreBuilder.reset();
    ASSERT_TRUE(Build(R"(<paramdata-functioneditor title="Fn" x="0" y="0" w="420" h="220" point-size="20">)"
                      R"(<multiple_params title="function-data" param="FnData"/></paramdata-functioneditor>)"))
        << LastError();
    EXPECT_THROW(Editor().SetFunctionMode(2), Norvane::CException);
    EXPECT_EQ(Editor().GetFunctionMode(), FunctionEditor::kFunction);
    CallSlot("SetFunctionMode", [](const boost::any& slot) { boost::any_cast<std::function<void(int)>>(slot)(1); });
    EXPECT_EQ(Editor().GetFunctionMode(), FunctionEditor::kFunction) << "the slot logs and keeps the mode";
}

// A copy component among the editor's children adds its entries to the editor menu as "Copy to",
// from id 6; choosing one copies the block, and without the component the menu has no such entry.
TEST_F(FunctionEditorTest, TheEditorMenuOffersTheCopiesOfACopyComponentChild)
{
    const auto entries = [](const juce::PopupMenu& menu) {
        std::vector<std::string> texts;
        for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
            if (it.getItem().subMenu == nullptr)
                texts.push_back(std::to_string(it.getItem().itemID) + " " + it.getItem().text.toStdString());
            else
                texts.push_back("> " + it.getItem().text.toStdString());
        return texts;
    };
    ASSERT_TRUE(BuildEditor()) << LastError();
    const std::vector<std::string> plain = {"1 Reset", "2 Duplicate", "3 Horizontal Flip", "4 Vertical Flip"};
    EXPECT_EQ(entries(Editor().EditorMenu()), plain);

    ASSERT_TRUE(BuildEditor("", R"(<copyblockcomp title="FnCopy" x="0" y="0" w="10" h="10" index="1" nb-blocks="3" block-name="Shape"/>)"))
        << LastError();
    std::vector<std::string> withCopies = plain;
    withCopies.insert(withCopies.end(), {"> Copy to", "7 Copy to Shape 2", "8 Copy to Shape 3"});
    EXPECT_EQ(entries(Editor().EditorMenu()), withCopies);
    auto* copy = Find<Norvane::JuceNorvaneLib::Widgets::CopyBlockComponent>("FnCopy");
    ASSERT_NE(copy, nullptr);
    std::vector<std::pair<int, int>> copies;
    UiTest::SignalOf<void(int, int)>(*copy, "PerformCopyPaste").connect([&](int from, int to) {
        copies.emplace_back(from, to);
    });
    const auto before = Values();
    Editor().ApplyEditorMenuItem(8);
    Editor().ApplyEditorMenuItem(99); // no such block: nothing
    EXPECT_EQ(copies, (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_EQ(Values(), before) << "copying leaves this shape alone";
}

// A file browser child (else a sibling) that can save offers its "Save as..." in the editor menu; the
// name is asked by the browser's popup and the file lands in its writable folder, a name that climbs
// out is refused. No browser, or one without a popup to ask the name, offers nothing.
TEST_F(FunctionEditorTest, TheEditorMenuOffersTheSaveOfAFileBrowser)
{
    namespace fs = std::filesystem;
    using Norvane::JuceNorvaneLib::Browser::Views::Pickers::RidoFileBrowser;
    TestSupport::TempFolder temp;
    const std::string resources = temp.MakeFolder("res");
    struct ResourcesAt
    {
        explicit ResourcesAt(const std::string& folder) { Norvane::Resources::GetInstance().SetResourcesFolder(folder); }
        ~ResourcesAt() { Norvane::Resources::GetInstance().SetResourcesFolder(mPrevious); }
        std::string mPrevious = Norvane::Resources::GetInstance().GetResourcesFolder();
    } resourcesAt(resources);
    const std::string browser = R"(<rido_file_browser title="Shapes" x="0" y="0" w="100" h="20" extension=".xml">)"
                                R"(<folder path="shapes" create-if-doesnt-exist="1"/></rido_file_browser>)";
    const auto offersSave = [this] {
        for (juce::PopupMenu::MenuItemIterator it(Editor().EditorMenu(), true); it.next();)
            if (it.getItem().itemID == FunctionEditor::kSaveAsMenuId)
                return it.getItem().text == "Save as...";
        return false;
    };
    const struct
    {
        std::string siblings, children;
        bool offered;
    } cases[] = {
        {PickersTest::kTextInputPopup, browser, true},
        {PickersTest::kTextInputPopup + browser, "", true},
        {PickersTest::kTextInputPopup, "", false},
        {"", browser, false},
    };
    for (const auto& c : cases)
    {
        mSiblings = c.siblings;
        ASSERT_TRUE(BuildEditor("", c.children)) << LastError();
        EXPECT_EQ(offersSave(), c.offered) << c.siblings << c.children;
    }
    mSiblings = PickersTest::kTextInputPopup;
    ASSERT_TRUE(BuildEditor("", browser)) << LastError();
    std::vector<std::string> saved;
    UiTest::SignalOf<void(const std::string&)>(*Find<RidoFileBrowser>("Shapes"), "SaveFile")
        .connect([&](const std::string& path) {
            saved.push_back(path);
            std::ofstream(path) << "shape";
        });
    const auto before = Values();
    Editor().ApplyEditorMenuItem(FunctionEditor::kSaveAsMenuId);
    auto& popup = *Find<Norvane::JuceNorvaneLib::Dialogs::TextInputPopup>("TextInputPopup");
    EXPECT_TRUE(popup.isVisible());
    for (const char* name : {"../escape", "Bright"})
    {
        popup.GetTextEntry()->SetTextBoxText(name);
        popup.onSmartComponentReturnKey(popup.GetTextEntry());
    }
    EXPECT_EQ(saved, (std::vector<std::string>{resources + "/shapes/Bright.xml"}));
    EXPECT_EQ(Find<RidoFileBrowser>("Shapes")->GetCurrentFile(), resources + "/shapes/Bright.xml");
    EXPECT_FALSE(fs::exists(resources + "/escape.xml"));
    EXPECT_EQ(Values(), before) << "saving leaves the shape alone";
}

// The shape path slot writes the root joined with the path into the current-preset-path data
// parameter, zero-padded and cut at its size; a path that leaves the root, or no root, writes nothing.
TEST_F(FunctionEditorTest, TheCurrentPresetPathIsWrittenBelowThePresetRoot)
{
    static constexpr std::uint32_t kPresetPath = 108, kPathSize = 200;
    AddParam(kPresetPath, "FnPresetPath", 0.0f);
    mStore.mParams[kPresetPath].mDataSize = kPathSize;
    mStore.mParams[kPresetPath].mData.assign(kPathSize, 0);
    const std::string binding = R"(<multiple_params title="current-preset-path" param="FnPresetPath"/>)";
    TestSupport::FreshLogger logger;
    TestSupport::SwitchLoggingOn({{"gui", CLog::Debug}});
    TestSupport::LogRecorder log;
    logger.Log().SetOutput(&log);
    const auto stored = [this] {
        const auto& data = mStore.mParams.at(kPresetPath).mData;
        EXPECT_EQ(data.size(), kPathSize);
        return std::string(data.begin(), std::find(data.begin(), data.end(), 0));
    };
    const auto set = [this](const std::string& path) {
        CallSlot("SetCurrentPresetRelativeToPresetRootFolder", [&](const boost::any& slot) {
            boost::any_cast<std::function<void(const std::string&)>>(slot)(path);
        });
    };
    PresetsWithHistory presets;
    mPresets = &presets;
    mSamplesFolder = "/samples/root";
    ASSERT_TRUE(BuildEditor(R"(preset-folder="Shapes")", binding)) << LastError();
    const std::string root = presets.GetPresetsFolder();
    ASSERT_FALSE(root.empty());
    EXPECT_EQ(Editor().mShapePresetFolder, root + "/Shapes");
    set("Shapes/Round.xml");
    EXPECT_EQ(stored(), root + "/Shapes/Round.xml");
    for (const char* outside : {"../Round.xml", "/etc/passwd", "Shapes/../../Round.xml"})
    {
        set(outside);
        EXPECT_EQ(stored(), root + "/Shapes/Round.xml") << outside;
    }
    EXPECT_TRUE(log.WaitForLine("refused the preset path Shapes/../../Round.xml"));
    const std::string longName(kPathSize, 'x');
    set(longName);
    const auto& data = mStore.mParams.at(kPresetPath).mData;
    EXPECT_EQ(std::string(data.begin(), data.end()), (root + "/" + longName).substr(0, kPathSize)) << "cut at the size";

    // The samples folder as the root; without one the slot writes nothing.
    ASSERT_TRUE(BuildEditor(R"(is-sample-path="1" preset-folder="Curves")", binding)) << LastError();
    EXPECT_EQ(Editor().mShapePresetFolder, "/samples/root/Curves");
    set("Curves/Saw.xml");
    EXPECT_EQ(stored(), "/samples/root/Curves/Saw.xml");
    mSamplesFolder.clear();
    ASSERT_TRUE(BuildEditor(R"(is-sample-path="1")", binding)) << LastError();
    set("Curves/Other.xml");
    EXPECT_EQ(stored(), "/samples/root/Curves/Saw.xml");
    EXPECT_TRUE(log.WaitForLine("no preset root folder"));
    logger.Log().SetOutput(nullptr);
    mStoreBuilder.reset();
    mRoot->DeleteAllChildren();
}

// Duplicate halves the shape and repeats it only when the copy fits the limit; two horizontal
// flips give the shape back; a shift by -1 with three divisions moves by 1/6 and wraps.
TEST_F(FunctionEditorTest, WholeShapeCommandsKeepTheShape)
{
    std::vector<FunctionDataBlock::Record> records;
    for (int i = 0; i < 17; ++i)
        records.push_back({static_cast<float>(i) / 17.0f, 0.5f, 0.5f});
    mStore.mParams[kData].mData = Block(records);
    ASSERT_TRUE(BuildEditor()) << LastError();
    Editor().ApplyEditorMenuItem(2);
    EXPECT_EQ(Editor().GetCount(), 17) << "17 points and a limit of 32";
    records.pop_back();
    SetBlock(records);
    Editor().ApplyEditorMenuItem(2);
    EXPECT_EQ(Editor().GetCount(), 32);
    EXPECT_EQ(Stored().mCount, 32u);
    EXPECT_NEAR(Editor().Points()[16].mValueX, 0.5f, 1e-6f);

    SetBlock({{0.1f, 0.2f, 0.7f}, {0.4f, 0.9f, 0.3f}, {0.8f, 0.5f, 0.55f}});
    const auto before = Values();
    std::vector<float> tensions;
    for (const auto& p : Editor().Points())
        tensions.push_back(p.Tension());
    Editor().FlipHorizontally();
    EXPECT_NEAR(Editor().Points()[0].mValueX, 0.2f, 1e-6f);
    EXPECT_NEAR(Editor().Points()[0].Tension(), -tensions[1], 1e-3f) << "the segment 0.4 -> 0.8 runs backwards";
    CallSlot("MirrorHorizontal", [](const boost::any& slot) { boost::any_cast<std::function<void()>>(slot)(); });
    for (std::size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_NEAR(Values()[i].x, before[i].x, 1e-6f);
        EXPECT_NEAR(Values()[i].y, before[i].y, 1e-6f);
        EXPECT_NEAR(Editor().Points()[i].Tension(), tensions[i], 1e-3f);
    }

    mStore.SetFromHost(kGrid, 0.5f);
    ASSERT_EQ(Editor().GetHorizontalDivisions(), 3u);
    CallSlot("Shift", [](const boost::any& slot) { boost::any_cast<std::function<void(int)>>(slot)(-1); });
    EXPECT_NEAR(Values()[2].x, 0.1f - 1.0f / 6.0f + 1.0f, 1e-5f) << "0.1 wraps to 0.933";
    EXPECT_NEAR(Values()[0].x, 0.4f - 1.0f / 6.0f, 1e-5f);
    EXPECT_NEAR(Stored().mRecords[2].mX, 0.1f - 1.0f / 6.0f + 1.0f, 1e-5f);

    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo slot;
    ASSERT_TRUE(BuildEditor(R"(edge-continuity="0")")) << LastError();
    EXPECT_FALSE(Editor().GetSlot("Shift", slot)) << "only a periodic shape shifts";
}

// Draw mode paints a step per grid column; with no room for four more points it only re-levels
// the points at the column's borders.
TEST_F(FunctionEditorTest, DrawModePaintsColumnsWhileThereIsRoom)
{
    mStore.mParams[kData].mData = Block({{0.0f, 0.0f, 0.5f}, {1.0f, 0.0f, 0.5f}});
    ASSERT_TRUE(BuildEditor(R"(edge-continuity="0")")) << LastError();
    mStore.SetFromHost(kGrid, 0.0f);
    const juce::MouseCursor crosshair(juce::MouseCursor::CrosshairCursor);
    EXPECT_TRUE(Editor().getMouseCursor() == crosshair);
    mStore.SetFromHost(kDrawMode, 0.3f);
    ASSERT_EQ(Editor().GetDrawMode(), 1);
    // A drawing shape shows the pen of the icon font as the cursor, its tip at the bottom left.
    const juce::Image& pen = Editor().GetIconImage();
    ASSERT_TRUE(pen.isValid());
    EXPECT_EQ(pen.getBounds(), juce::Rectangle<int>(0, 0, 30, 30));
    int inked = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            inked += pen.getPixelAt(x, y).getAlpha() > 0 && pen.getPixelAt(x, y).getBrightness() < 0.1f ? 1 : 0;
    EXPECT_GT(inked, 20) << "the glyph is drawn in black";
    EXPECT_FALSE(Editor().getMouseCursor() == crosshair);
    EXPECT_FALSE(Editor().getMouseCursor() == juce::MouseCursor(juce::MouseCursor::DraggingHandCursor));
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    Editor().mouseDown(ListsMetersTest::MouseOn(Editor(), 150.0f, 60.0f, left));
    Editor().mouseUp(ListsMetersTest::MouseOn(Editor(), 150.0f, 60.0f, {}));
    // Column 1 of 4 (0.25 .. 0.5) at level 0.75, the curve at 0 on both sides.
    EXPECT_EQ(Values(), (std::vector<juce::Point<float>>{
                            {0.0f, 0.0f}, {0.25f, 0.0f}, {0.25f, 0.75f}, {0.5f, 0.75f}, {0.5f, 0.0f}, {1.0f, 0.0f}}));
    EXPECT_EQ(Stored().mCount, 6u);

    std::vector<FunctionDataBlock::Record> records;
    for (int i = 0; i < 29; ++i)
        records.push_back({static_cast<float>(i) / 28.0f, 0.0f, 0.5f});
    SetBlock(records);
    Editor().mouseDown(ListsMetersTest::MouseOn(Editor(), 150.0f, 60.0f, left));
    Editor().mouseUp(ListsMetersTest::MouseOn(Editor(), 150.0f, 60.0f, {}));
    EXPECT_EQ(Editor().GetCount(), 29) << "no room for four more";
    EXPECT_NEAR(Editor().Points()[7].mValueY, 0.75f, 1e-5f) << "the last point at or before 0.25";
    EXPECT_NEAR(Editor().Points()[14].mValueY, 0.75f, 1e-5f) << "the first point at or after 0.5";
    EXPECT_NEAR(Editor().Points()[10].mValueY, 0.0f, 1e-5f);
    mStore.SetFromHost(kDrawMode, 0.0f);
    EXPECT_TRUE(Editor().getMouseCursor() == crosshair) << "editing again";
}

// The end pin stops before the last point unless loops may end there; the start pin stops before
// the end pin unless empty loops are allowed. Each pin drag is one gesture on the marker parameters.
TEST_F(FunctionEditorTest, LoopPinsKeepTheirBounds)
{
    const struct
    {
        const char* attributes;
        int sustainAtRight, loopAtSustain;
    } cases[] = {{"", 2, 1}, {R"(loop-on-last-point="1" support-empty-loop="1")", 3, 3}};
    for (const auto& c : cases)
    {
        mStore.mParams[kData].mData =
            Block({{0.0f, 0.0f, 0.5f}, {0.3f, 1.0f, 0.5f}, {0.6f, 0.5f, 0.5f}, {1.0f, 0.0f, 0.5f}});
        mStore.mParams[kSustain].mValue = 0.0f;
        mStore.mParams[kLoop].mValue = 0.0f;
        ASSERT_TRUE(BuildEditor(std::string(R"(edge-continuity="0" )") + c.attributes)) << LastError();
        Editor().SetFunctionMode(FunctionEditor::kLoopableEnvelope);
        mStore.mGestures.clear();
        Editor().PinDragStarted(1);
        Editor().PinDragged(1, {500, 10});
        Editor().PinDragEnded(1);
        EXPECT_EQ(Editor().GetSustainIndex(), c.sustainAtRight) << c.attributes;
        Editor().PinDragStarted(0);
        Editor().PinDragged(0, {500, 10});
        Editor().PinDragEnded(0);
        EXPECT_EQ(Editor().GetLoopStartIndex(), c.loopAtSustain) << c.attributes;
        EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
        EXPECT_EQ(mStore.mGestures.front(), std::make_pair(kSustain, true));
    }
}

// The grid: with 12 columns every third line is at full alpha, with 16 every fourth, with 32 the
// quarter lines at 0.675.
TEST_F(FunctionEditorTest, GridLinesFadeBetweenTheMainDivisions)
{
    const struct
    {
        int i, n;
        float alpha;
    } cases[] = {{3, 12, 1.0f}, {4, 12, 0.35f}, {8, 16, 1.0f}, {6, 16, 0.35f}, {4, 32, 0.675f},
                 {8, 32, 1.0f}, {6, 32, 0.35f}, {5, 8, 1.0f},   {16, 24, 1.0f}, {3, 24, 0.35f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(FunctionEditor::GridLineAlpha(c.i, c.n), c.alpha) << c.i << " of " << c.n;
}

// The play position: segment index k runs from point k - 1 to k; 0 or past the points shows none.
TEST_F(FunctionEditorTest, TheFeedbackDotFollowsThePlayingSegment)
{
    mStore.mParams[kData].mData = Block({{0.0f, 0.0f, 0.5f}, {0.5f, 1.0f, 0.5f}, {1.0f, 0.0f, 0.5f}});
    ASSERT_TRUE(BuildEditor(R"(edge-continuity="0" feedback-type="point")")) << LastError();
    EXPECT_FALSE(Editor().ComputeFeedbackPoint(0).has_value());
    mStore.SetFromHost(kSegment, 1.5f / 32.0f);
    const auto dot = Editor().ComputeFeedbackPoint(0);
    ASSERT_TRUE(dot.has_value());
    EXPECT_NEAR(dot->getCentreX(), 110.0f, 1e-3f) << "half way along 10 .. 210";
    EXPECT_NEAR(dot->getCentreY(), 110.0f, 1e-3f);
    mStore.SetFromHost(kSegment, 9.5f / 32.0f);
    EXPECT_FALSE(Editor().ComputeFeedbackPoint(0).has_value()) << "index 9 of 3 points";
}

// In an OpenGL view the curve is traced by the function tracer program: a pixel on a vertex of
// the tessellated curve is lit in the curve colour, one far from the curve (and from the grid)
// stays dark.
TEST_F(FunctionEditorTest, TheOpenGLPassTracesTheCurveWhereItsVerticesLie)
{
    SKIP_WITHOUT_DISPLAY();
    CSingleton<Norvane::Resources>::GetInstance().AddNewResourcesPath(TARSEL_RESOURCES_FOLDER);
    mStore.mParams[kData].mData = Block({{0.0f, 0.2f, 0.5f}, {1.0f, 0.2f, 0.5f}});
    ASSERT_TRUE(BuildEditor(R"(edge-continuity="0" curve-color="ff00ff00" grid-color="00000000")")) << LastError();
    std::unique_ptr<ParamDataFunctionEditor> editor(dynamic_cast<ParamDataFunctionEditor*>(mRoot->ReleaseChild("Fn")));
    ASSERT_NE(editor, nullptr);
    UiTest::GlWindow gl(420, 220);
    ASSERT_TRUE(gl.WaitUntilReady());
    editor->setBounds(0, 0, 420, 220);
    gl.view.addAndMakeVisible(*editor);
    editor->InitRenderContext();
    const juce::Image frame = gl.view.ReadNextFrame();
    // Level 0.2 of the usable 200 px from y 10: the line runs along y 170.
    int lit = 0;
    for (int dy = -2; dy <= 2; ++dy)
        lit = std::max(lit, static_cast<int>(frame.getPixelAt(300, 170 + dy).getGreen()));
    EXPECT_GT(lit, 0xC0) << "on the curve";
    EXPECT_LT(frame.getPixelAt(300, 60).getGreen(), 0x30) << "far above the curve";
    gl.view.removeChildComponent(editor.get());
}

} // namespace FunctionEditorTest
