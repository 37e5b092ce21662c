// The note curve editor on a real builder: the curve read from its 384-byte block, an edit
// writing the block and the note table as one action, corrupted and mis-sized blocks, the
// parameter list it needs with and without the table, and the played notes' markers.

#include "Widgets/Curves/NoteCurveData.h"
#include "Widgets/Curves/NoteCurveEditor.h"

#include "ui/curves/CurvesTestSupport.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"

#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace NoteCurveEditorTests {

using Norvane::JuceNorvaneLib::Widgets::NoteCurveEditor;
namespace NC = Norvane::JuceNorvaneLib::Widgets::NoteCurveData;
using ListsMetersTest::MouseOn;

// Note n has id 2000 + n, so the notes fill 2000 to 2127, the curve block is 2128 and the note
// table 2129.
constexpr std::uint32_t kFirst = 2000;
constexpr std::uint32_t kGui = kFirst + 128;
constexpr std::uint32_t kTable = kFirst + 129;
const juce::ModifierKeys kLeft(juce::ModifierKeys::leftButtonModifier);

// Copies the serialised curve into the vector type that the store keeps as a parameter's data.
std::vector<std::uint8_t> Block(const NC::Curve& curve)
{
    const auto bytes = NC::Write(curve);
    return {bytes.begin(), bytes.end()};
}

class NoteCurveEditorTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    NoteCurveEditorTest()
    {
        // The names N0 to N127 must match those that Params() writes into the description.
        for (int n = 0; n < 128; ++n)
            AddParam(kFirst + static_cast<std::uint32_t>(n), "N" + std::to_string(n), 0.0f);
        NC::Curve curve;
        curve.mCount = 3;
        curve.mX = {0.0f, 0.4f, 1.0f};
        // Stored y runs downwards, so 0.9, 0.2 and 0.6 mean levels of 0.1, 0.8 and 0.4.
        curve.mY = {0.9f, 0.2f, 0.6f};
        // One tension per segment: three points have two, and only the first segment is bent.
        curve.mTension = {2.0f, 0.0f};
        AddParam(kGui, "Gui", 0.0f);
        mStore.mParams[kGui].mDataSize = NC::kGuiBlockSize;
        mStore.mParams[kGui].mData = Block(curve);
        AddParam(kTable, "Table", 0.0f);
        mStore.mParams[kTable].mDataSize = NC::kTableSize;
        // All zeros at the start, so a table value found above zero later must have been written
        // by the editor.
        mStore.mParams[kTable].mData.assign(NC::kTableSize, 0);
    }
    // Lists the 128 notes, then the block, then the table if wanted: 130 parameters with it, 129
    // without.
    static std::string Params(bool table = true)
    {
        std::string xml;
        for (int n = 0; n < 128; ++n)
            xml += R"(<multiple_params param="N)" + std::to_string(n) + R"("/>)";
        return xml + R"(<multiple_params param="Gui"/>)" + (table ? R"(<multiple_params param="Table"/>)" : "");
    }
    NoteCurveEditor* BuildEditor(const std::string& attributes = "", bool table = true)
    {
        if (!Build(R"(<notecurveeditor title="Notes" x="0" y="0" w="400" h="200" segment-color="ff81c784" )"
                   + attributes + ">" + Params(table) + "</notecurveeditor>"))
            return nullptr;
        auto* editor = Find<NoteCurveEditor>("Notes");
        if (editor != nullptr)
            editor->SetUndoSystem([this] { return &mUndo; });
        return editor;
    }
    // Dereferences the result of Read unchecked, so call it only while the stored block is
    // readable. The test with the 100-byte block looks at the raw data size instead.
    NC::Curve StoredCurve() { return *NC::Read(mStore.mParams[kGui].mData.data(), mStore.mParams[kGui].mData.size()); }
    // Data writes are recorded as pairs with the parameter id first; this counts those for one id.
    int DataWritesOf(std::uint32_t id) const
    {
        int n = 0;
        for (const auto& w : mStore.mDataWrites)
            n += w.first == id ? 1 : 0;
        return n;
    }

    CurvesTest::CountingUndo mUndo;
};

TEST_F(NoteCurveEditorTest, AnEditWritesTheBlockAndTheNoteTableAsOneAction)
{
    NoteCurveEditor* e = BuildEditor();
    ASSERT_NE(e, nullptr) << LastError();
    EXPECT_EQ(e->GetActiveCount(), 3);
    EXPECT_FLOAT_EQ(e->GetStoredX(1), 0.4f);
    EXPECT_FLOAT_EQ(e->GetStoredLevel(1), 0.8f) << "the block's y grows downwards";
    EXPECT_TRUE(mStore.mDataWrites.empty()) << "loading writes nothing";

    // A press on an empty spot adds a point: x = 300 / 400 = 0.75 and, with y = 50 / 200 = 0.25
    // from the top, a level of 0.75.
    e->mouseDown(MouseOn(*e, 300.0f, 50.0f, kLeft));
    e->mouseUp(MouseOn(*e, 300.0f, 50.0f, kLeft));
    EXPECT_EQ(mUndo.mBegun, 1);
    EXPECT_EQ(mUndo.mClosed, 1);
    // The undo step is shared, but the block and the table are separate parameters and each needs
    // its own begin and end.
    EXPECT_EQ(mStore.mBeginEdits, 2) << "one gesture per block";
    EXPECT_EQ(mStore.mEndEdits, 2);
    EXPECT_EQ(DataWritesOf(kGui), 1) << "the block goes out once per change";
    EXPECT_EQ(DataWritesOf(kTable), 1);
    const NC::Curve stored = StoredCurve();
    EXPECT_EQ(stored.mCount, 4);
    // 0.75 falls between the points at 0.4 and 1.0, so the new point takes index 2 and the old
    // last one moves to index 3.
    EXPECT_NEAR(stored.mX[2], 0.75f, 1e-6f);
    EXPECT_FLOAT_EQ(stored.mTension[0], 2.0f) << "the segment before the new point keeps its bend";

    // The table is the curve at each note, 1 at the top: the first point sits low, the new one high.
    std::vector<float> table(128);
    // Must hold before the copy below, which reads kTableSize bytes from this vector.
    ASSERT_EQ(mStore.mParams[kTable].mData.size(), NC::kTableSize);
    std::memcpy(table.data(), mStore.mParams[kTable].mData.data(), NC::kTableSize);
    for (const float v : table)
        EXPECT_TRUE(std::isfinite(v));
    // Note 1 lies next to the first point, whose level is 0.1. Note 95 lies at about 0.75 of the
    // range, next to the new point with its level of 0.75.
    EXPECT_LT(table[1], 0.3f);
    EXPECT_GT(table[95], 0.6f);
}

// A double-click resets a point's level outside any press: still one undo step, and the table
// already follows the point's new place.
TEST_F(NoteCurveEditorTest, ADoubleClickIsOneUndoStepAndTheTableFollowsIt)
{
    NoteCurveEditor* e = BuildEditor();
    ASSERT_NE(e, nullptr) << LastError();
    auto* point = e->GetPointComponentAt(1);
    ASSERT_NE(point, nullptr);
    // Sent straight to the point with no mouseDown before it, so no press has opened an undo step
    // and the double-click has to open and close its own.
    point->mouseDoubleClick(MouseOn(*point));
    EXPECT_FLOAT_EQ(e->GetStoredLevel(1), 0.5f) << "a bipolar curve resets to the middle";
    EXPECT_EQ(mUndo.mBegun, 1);
    EXPECT_EQ(mUndo.mClosed, 1);
    EXPECT_EQ(DataWritesOf(kGui), 1);
    // The written value also has to be current: the point stood at level 0.8 before, so a table
    // made before the reset would miss the 0.5 checked below.
    ASSERT_EQ(DataWritesOf(kTable), 1);
    std::vector<float> table(128);
    std::memcpy(table.data(), mStore.mParams[kTable].mData.data(), NC::kTableSize);
    // Note 51 sits on the point (160 of 400 pixels): half way up.
    EXPECT_NEAR(table[51], 0.5f, 0.02f);
}

TEST_F(NoteCurveEditorTest, CorruptedOrMisSizedBlocksShowASafeCurve)
{
    NoteCurveEditor* e = BuildEditor();
    ASSERT_NE(e, nullptr) << LastError();
    std::vector<std::uint8_t> bad = mStore.mParams[kGui].mData;
    const std::int32_t zero = 0;
    // The point count is the first four bytes of the block; zero is a count no curve can have,
    // while the size of the block stays right.
    std::memcpy(bad.data(), &zero, 4);
    mStore.mParams[kGui].mData = bad;
    TestSupport::LogRecorder recorder;
    {
        // The inner scope ends the capture before the lines are read, and the recorder is declared
        // outside it so that it outlives the capture.
        TestSupport::ScopedLogCapture capture({{"preset", CLog::Error}}, &recorder);
        mStore.Announce(kGui);
    }
    EXPECT_EQ(e->GetActiveCount(), 2);
    // The correction goes back into the store and is not only shown: the count there is now 2 and
    // no longer 0.
    EXPECT_EQ(StoredCurve().mCount, 2) << "the block keeps the corrected count";
    ASSERT_EQ(recorder.lines.size(), 1u) << "said once, though the corrected block comes back";
    EXPECT_NE(recorder.lines[0].find("| preset "), std::string::npos) << recorder.lines[0];
    EXPECT_NE(recorder.lines[0].find("Note curve editor : corrupted preset data"), std::string::npos);

    // A short block is never read: the straight default curve shows and the block is left as it is.
    mStore.mParams[kGui].mData.assign(100, 0xFF);
    mStore.Announce(kGui);
    // The curve already had two points after the previous step, so the count alone proves little;
    // the levels 0 and 1 below identify the default curve.
    EXPECT_EQ(e->GetActiveCount(), 2);
    EXPECT_FLOAT_EQ(e->GetStoredLevel(0), 0.0f);
    EXPECT_FLOAT_EQ(e->GetStoredLevel(1), 1.0f);
    EXPECT_EQ(mStore.mParams[kGui].mData.size(), 100u);
}

TEST_F(NoteCurveEditorTest, TheParameterListNeedsTheTableOnlyWhenSentToTheProcessor)
{
    struct Case
    {
        const char* attributes;
        bool table;
        bool builds;
    };
    // The attribute is evaluated as an expression: "1 - 1" gives 0 and so does without the table,
    // while "2" counts as on like any non-zero value and is refused without it. Left out, it is
    // on.
    const std::vector<Case> cases = {
        {"", true, true},
        {"", false, false},
        {R"(send-to-processor="0")", false, true},
        {R"(send-to-processor="1 - 1")", false, true},
        {R"(send-to-processor="2")", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        EXPECT_EQ(BuildEditor(c.attributes, c.table) != nullptr, c.builds) << LastError();
        if (!c.builds)
        {
            EXPECT_NE(LastError().find("Note curve editor - Wrong number of parameters"), std::string::npos);
        }
    }
    // Built again because the last case of the loop was refused and left no editor to press on.
    NoteCurveEditor* e = BuildEditor(R"(send-to-processor="0")", false);
    ASSERT_NE(e, nullptr);
    e->mouseDown(MouseOn(*e, 200.0f, 100.0f, kLeft));
    e->mouseUp(MouseOn(*e, 200.0f, 100.0f, kLeft));
    EXPECT_EQ(DataWritesOf(kGui), 1);
    EXPECT_EQ(DataWritesOf(kTable), 0);
    // A single parameter is too few with or without the table.
    EXPECT_FALSE(Build(R"(<notecurveeditor title="Short" w="10" h="10" segment-color="ff81c784">)"
                       R"(<multiple_params param="N0"/></notecurveeditor>)"));
}

// The timer is ticked by hand, so the fade is counted in exact steps without waiting for real
// time.
TEST_F(NoteCurveEditorTest, PlayedNotesGlowAndFadeAndANewNoteRestartsItsMarker)
{
    NoteCurveEditor* e = BuildEditor();
    ASSERT_NE(e, nullptr) << LastError();
    // A value of 0 lights no marker; only a value above it does.
    mStore.SetFromHost(kFirst + 60, 0.0f);
    EXPECT_FALSE(e->IsFading());
    mStore.SetFromHost(kFirst + 60, 0.7f);
    EXPECT_TRUE(e->IsFading());
    for (int tick = 0; tick < 5; ++tick)
        e->timerCallback();
    // A marker starts at 20 and loses one per tick: 20 - 5 = 15.
    EXPECT_EQ(e->MarkerCounter(60), 15);
    // The second note arrives in mid-fade and sets the counter back to 20 instead of adding to the
    // 15 left, so exactly 20 more ticks end the fade.
    mStore.SetFromHost(kFirst + 60, 1.0f);
    EXPECT_EQ(e->MarkerCounter(60), 20);
    for (int tick = 0; tick < 20; ++tick)
        e->timerCallback();
    EXPECT_FALSE(e->IsFading());
    // Playing notes is display only: neither the block nor the table is written.
    EXPECT_TRUE(mStore.mDataWrites.empty());
}

TEST_F(NoteCurveEditorTest, ADragEndsWhenTheEditorIsHiddenOrDestroyed)
{
    NoteCurveEditor* e = BuildEditor();
    ASSERT_NE(e, nullptr) << LastError();
    e->mouseDown(MouseOn(*e, 300.0f, 50.0f, kLeft));
    // Hidden with the button still down and no mouseUp sent, so the editor has to close its
    // gestures itself.
    e->setVisible(false);
    EXPECT_FALSE(e->IsEditing());
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    e->setVisible(true);
    // A different spot from the first press, at 350 / 400 = 0.875 of the width.
    e->mouseDown(MouseOn(*e, 350.0f, 50.0f, kLeft));
    // Confirms that an edit is open, so that the deletion below really interrupts one. After it, e
    // must not be used.
    EXPECT_TRUE(e->IsEditing());
    mStoreBuilder.reset();
    mRoot->DeleteAllChildren();
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    EXPECT_EQ(mUndo.mBegun, mUndo.mClosed);
}

} // namespace NoteCurveEditorTests
