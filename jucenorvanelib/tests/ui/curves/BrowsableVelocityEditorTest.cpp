// The browsable velocity editor in a part's view of the instrument made with it: its menu of the
// stored curves (answered by the test, as the toolkit would answer later), the mark of the curve
// loaded, deletions that bring the menu back without the curve, Save As through its dialog, and a
// description without its children.

#include "Widgets/Curves/BrowsableVelocityEditor.h"

#include "Dialogs/OkCancelDialog.h"
#include "Resources.h"
#include "TempFolder.h"
#include "xml_tools.h"
#include "Widgets/Button.h"
#include "Widgets/Curves/DeprecatedVelocityCurveEditor.h"

#include "ui/curves/CurvesTestSupport.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace BrowsableVelocityEditorTests {

namespace fs = std::filesystem;
using Norvane::JuceNorvaneLib::Widgets::BrowsableVelocityEditor;
using Norvane::JuceNorvaneLib::Widgets::DeprecatedVelocityCurveEditor;
using Norvane::JuceNorvaneLib::Widgets::VelocityCurvePopupMenu;

// Writes the points in the order given, one element each under a single root. std::to_string
// prints six decimals, so 0.8 becomes "0.800000".
std::string CurveFile(const std::vector<std::pair<float, float>>& points)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><rootnode>";
    for (const auto& [x, y] : points)
        xml += "<velocity-curve-point x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/>";
    return xml + "</rootnode>";
}

// Builds the widget over a temporary folder of curves and holds back its menu and dialog. A test
// opens the menu with Click, inspects it through mMenu, then calls Answer with the result a user's
// choice would give.
class BrowsableVelocityEditorTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    BrowsableVelocityEditorTest()
    {
        // The delete glyph's icon font is one the bundle ships.
        Norvane::Resources::GetInstance().AddNewResourcesPath(TARSEL_SHIPPED_FONTS_FOLDER);
        // A count of 0.5 is two of the four points. The factory curves have three, so loading one
        // visibly moves the count to 0.75.
        mVelocity.AddTo(mStore, 0.5f);
        // With slot 0 the builder makes the other kind of velocity editor and GetCurveEditor()
        // returns null, so this must be set before BuildEditor.
        mProcessorSlot = 1;
        mInstrumentName = "Ostrel";
        for (const char* name : {"Factory/a.vel", "Factory/b.vel", "Factory/c.vel"})
            mCurves.Write(name, CurveFile({{0.0f, 0.0f}, {0.5f, 0.8f}, {1.0f, 1.0f}}));
        // The user curves have two points against the factory curves' three, so a point count
        // tells which kind was loaded.
        mCurves.Write("User/mine.vel", CurveFile({{0.0f, 0.2f}, {1.0f, 0.9f}}));
        mCurves.Write("User/zz.vel", CurveFile({{0.0f, 0.0f}, {1.0f, 1.0f}}));
    }

    // Returns null if the build fails or the widget is not found. Any children passed replace the
    // default curve editor and button entirely.
    BrowsableVelocityEditor* BuildEditor(const std::string& children = "")
    {
        const std::string content =
            children.empty() ? R"(<velocitycurveeditor title="VC Editor" x="0" y="0" w="200" h="80">)" +
                                   mVelocity.Xml() +
                                   R"(</velocitycurveeditor><button title="VC List Button" x="0" y="80" w="200" h="24"/>)"
                             : children;
        if (!Build(R"(<browsablevelocityeditor title="VC" x="0" y="0" w="200" h="104" browser-text-color="ffffcc00")"
                   R"( browser-hover-color="ff336699">)" +
                   content + "</browsablevelocityeditor>"))
            return nullptr;
        auto* editor = Find<BrowsableVelocityEditor>("VC");
        if (editor == nullptr)
            return nullptr;
        editor->SetCurvesFolder(mCurves.Path());
        // Nothing is displayed: the menu and its callback are only kept. Each showing overwrites
        // both, so tests must read mMenu again after every Click or reopening.
        editor->SetMenuShower([this](VelocityCurvePopupMenu& menu, std::function<void(int)> answer) {
            mMenu = &menu;
            mAnswer = std::move(answer);
            ++mShown;
        });
        editor->SetDialogShower([this](Norvane::JuceNorvaneLib::Dialogs::OkCancelDialog& d) { mDialog = &d; });
        // The curve editor is missing when the builder made another kind or the children were
        // replaced, and those builds must still return the widget.
        if (editor->GetCurveEditor() != nullptr)
            editor->GetCurveEditor()->SetUndoSystem([this] { return &mUndo; });
        return editor;
    }
    // Calls the widget's click handler directly. A failed assertion here leaves only this helper,
    // not the test that called it.
    void Click(BrowsableVelocityEditor& editor)
    {
        auto* button = Find("VC List Button");
        ASSERT_NE(button, nullptr);
        editor.onSmartComponentClicked(button, ListsMetersTest::MouseOn(*button));
    }
    // Answers the menu shown last, as the toolkit would once the user chose.
    void Answer(int result)
    {
        // The callback is moved out and mAnswer cleared before the call, because a deletion shows
        // the menu again from inside it and stores a new callback. Clearing afterwards would throw
        // that one away.
        auto answer = std::move(mAnswer);
        mAnswer = nullptr;
        ASSERT_TRUE(answer);
        answer(result);
    }

    CurvesTest::VelocityParams mVelocity;
    TestSupport::TempFolder mCurves;
    CurvesTest::CountingUndo mUndo;
    VelocityCurvePopupMenu* mMenu = nullptr;
    std::function<void(int)> mAnswer;
    int mShown = 0;
    Norvane::JuceNorvaneLib::Dialogs::OkCancelDialog* mDialog = nullptr;
};

TEST_F(BrowsableVelocityEditorTest, TheMenuListsFactoryThenUserCurvesAndMarksTheOneLoadedWhileUnchanged)
{
    BrowsableVelocityEditor* editor = BuildEditor();
    ASSERT_NE(editor, nullptr) << LastError();
    ASSERT_NE(editor->GetCurveEditor(), nullptr);
    Click(*editor);
    ASSERT_NE(mMenu, nullptr);
    ASSERT_EQ(mMenu->mItems.size(), 5u);
    // Results count from 1: entries 0 to 4 answer 1 to 5, and Save As takes the next number, 6. An
    // answer of 0 chooses nothing.
    EXPECT_EQ(mMenu->SaveAsResult(), 6);
    for (std::size_t k = 0; k < 5; ++k)
    {
        EXPECT_EQ(mMenu->mItems[k]->IsUserCurve(), k >= 3) << k;
        EXPECT_FALSE(mMenu->mItems[k]->IsCurrentCurve()) << k;
    }
    // Half the widget's height of 104. The later resize to 156 gives 78 with the width unchanged.
    EXPECT_EQ(mMenu->mItemHeight, 52);

    // Loading the second curve: the editor takes its three points and writes them as one step.
    const std::string name = mMenu->mItems[1]->getName().toStdString();
    // Result 2 is the entry at index 1. Its name was copied first, so the check below does not
    // depend on the menu outliving its answer.
    Answer(2);
    EXPECT_EQ(editor->GetCurrentCurveName(), name);
    EXPECT_EQ(editor->GetCurrentCurveIndex(), 1);
    EXPECT_EQ(editor->GetCurveEditor()->GetPointCount(), 3);
    EXPECT_FLOAT_EQ(mStore.mParams[mVelocity.Count()].mValue, 0.75f);
    // The count and the points' coordinates are separate parameters, yet loading them opens a
    // single undo step.
    EXPECT_EQ(mUndo.mBegun, 1);

    editor->setSize(200, 156);
    Click(*editor);
    ASSERT_EQ(mMenu->mItems.size(), 5u);
    EXPECT_TRUE(mMenu->mItems[1]->IsCurrentCurve());
    // The hover colour brightened a third of the way to white, as the current entry's background.
    EXPECT_EQ(mMenu->mItems[1]->mBackgroundColour, juce::Colour(0xff7799bb));
    EXPECT_EQ(mMenu->mItemHeight, 78) << "scaled with the widget";
    mMenu->mItems[1]->setSize(200, 78);
    const juce::Image entry = UiTest::RenderSnapshot(*mMenu->mItems[1]);
    // From ff336699, red 0x33 is 51; a third of the remaining 204 adds 68, giving 119, or 0x77.
    // Green and blue reach 0x99 and 0xbb the same way.
    EXPECT_EQ(entry.getPixelAt(2, 2), juce::Colour(0xff7799bb));
    Answer(0);

    // A point added in the editor unmarks it; dragging would not.
    DeprecatedVelocityCurveEditor& curve = *editor->GetCurveEditor();
    // The press has to land on empty space, since only that adds a point.
    curve.mouseDown(ListsMetersTest::MouseOn(curve, 150.0f, 20.0f, juce::ModifierKeys::leftButtonModifier));
    curve.mouseUp(ListsMetersTest::MouseOn(curve, 150.0f, 20.0f, juce::ModifierKeys::leftButtonModifier));
    Click(*editor);
    EXPECT_FALSE(mMenu->mItems[1]->IsCurrentCurve());
    Answer(0);
}

// The toolkit drops a glyph wider than its box: the delete glyph must fit the right tenth of a
// narrow entry as of a wide one, and a factory entry keeps that tenth empty.
TEST_F(BrowsableVelocityEditorTest, AUserEntryShowsItsDeleteGlyphInItsRightTenthHoweverNarrow)
{
    BrowsableVelocityEditor* editor = BuildEditor();
    ASSERT_NE(editor, nullptr) << LastError();
    Click(*editor);
    ASSERT_NE(mMenu, nullptr);
    ASSERT_EQ(mMenu->mItems.size(), 5u);
    // Counts the pixels with alpha above 100 in the last tenth of the width, so faint edges are
    // ignored. At a width of 130 the columns run from 117 to 129.
    const auto inkInRightTenth = [](Norvane::JuceNorvaneLib::Widgets::VelocityCurvePopupItem& entry, int w, int h) {
        entry.mTextColour = juce::Colours::white;
        entry.setSize(w, h);
        const juce::Image image = UiTest::RenderSnapshot(entry);
        int inked = 0;
        for (int y = 0; y < h; ++y)
            for (int x = static_cast<int>(0.9 * w); x < w; ++x)
                inked += image.getPixelAt(x, y).getAlpha() > 100 ? 1 : 0;
        return inked;
    };
    // The sizes vary width and height separately: 60 leaves the glyph only six columns, and 24
    // makes the entry low.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{130, 52}, {60, 52}, {200, 24}, {400, 52}})
    {
        EXPECT_GT(inkInRightTenth(*mMenu->mItems[3], w, h), 2) << "user entry " << w << "x" << h;
        EXPECT_EQ(inkInRightTenth(*mMenu->mItems[0], w, h), 0) << "factory entry " << w << "x" << h;
    }
    Answer(0);
}

TEST_F(BrowsableVelocityEditorTest, AGlyphPressDeletesExactlyThatUserCurveAndTheMenuComesBackWithoutIt)
{
    BrowsableVelocityEditor* editor = BuildEditor();
    ASSERT_NE(editor, nullptr) << LastError();
    Click(*editor);
    ASSERT_EQ(mMenu->mItems.size(), 5u);
    auto& user = *mMenu->mItems[3];
    // The size fixes where the glyph begins: 0.93 of 200 is 186, so the press at 186 misses and
    // the one at 190 hits.
    user.setSize(200, 52);
    // Exactly at 0.93 of the width is not the glyph.
    user.mouseDown(ListsMetersTest::MouseOn(user, 186.0f, 10.0f, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE(mMenu->mDeleteRequested);
    user.mouseDown(ListsMetersTest::MouseOn(user, 190.0f, 10.0f, juce::ModifierKeys::leftButtonModifier));
    // The press only raises a flag on the menu. The file goes when the answer arrives, and without
    // the flag the same result would load the curve.
    EXPECT_TRUE(mMenu->mDeleteRequested);
    // Copied now because answering brings up another menu, after which the entry behind this
    // reference should not be used.
    const std::string doomed = user.getName().toStdString();
    Answer(4);
    EXPECT_FALSE(fs::exists(mCurves.Path() / "User" / (doomed + ".vel")));
    // The second showing comes from the widget itself, within Answer, as the test clicked only
    // once.
    EXPECT_EQ(mShown, 2) << "the menu comes back";
    ASSERT_EQ(mMenu->mItems.size(), 4u);
    EXPECT_EQ(mMenu->SaveAsResult(), 5);
    for (const char* name : {"Factory/a.vel", "Factory/b.vel", "Factory/c.vel"})
        EXPECT_TRUE(fs::exists(mCurves.Path() / name)) << name;

    // The same press on a factory entry loads it and deletes nothing.
    auto& factory = *mMenu->mItems[0];
    factory.setSize(200, 52);
    factory.mouseDown(ListsMetersTest::MouseOn(factory, 195.0f, 10.0f, juce::ModifierKeys::leftButtonModifier));
    // This is the menu shown after the deletion, so the check also proves that the earlier request
    // did not carry over.
    EXPECT_FALSE(mMenu->mDeleteRequested);
    Answer(1);
    EXPECT_EQ(editor->GetCurrentCurveIndex(), 0);
    EXPECT_EQ(editor->GetFiles().GetEntries().size(), 4u);
}

TEST_F(BrowsableVelocityEditorTest, SaveAsStoresTheEditorsCurveUnderTheNameGiven)
{
    BrowsableVelocityEditor* editor = BuildEditor();
    ASSERT_NE(editor, nullptr) << LastError();
    Click(*editor);
    // Loading a factory curve first gives the dialog a name to offer and the editor three points
    // to save.
    Answer(1);
    Click(*editor);
    Answer(mMenu->SaveAsResult());
    ASSERT_NE(mDialog, nullptr);
    ASSERT_EQ(mDialog->GetNumTextFields(), 1u);
    EXPECT_EQ(mDialog->GetTextField(0)->getText().toStdString(), editor->GetCurrentCurveName());
    for (const auto& [name, saved] : std::vector<std::pair<std::string, bool>>{{"../escape", false}, {"kept", true}})
    {
        mDialog->GetTextField(0)->setText(name);
        // The text typed is stored in the dialog before the save is requested, as the save takes
        // its name from the dialog.
        mDialog->StoreFieldValues();
        EXPECT_EQ(editor->SaveVelocityCurveFile(*mDialog), saved) << name;
    }
    // From the User folder, "../escape" would resolve to the curves folder itself, so that is
    // where a stray file would appear.
    EXPECT_FALSE(fs::exists(mCurves.Path() / "escape.vel"));
    const auto points = Norvane::JuceNorvaneLib::Widgets::VelocityCurveFiles::Parse(
        ReadFileToString((mCurves.Path() / "User" / "kept.vel").string()), "kept");
    ASSERT_TRUE(points.has_value());
    // Reading the file back gives the three points of the loaded curve, not the two the editor
    // started with.
    EXPECT_EQ(points->size(), 3u);
    EXPECT_EQ(editor->GetCurrentCurveIndex(), 0) << "a saved curve does not become the current one";
}

TEST_F(BrowsableVelocityEditorTest, WithoutItsChildrenTheButtonOpensNothing)
{
    // The main instrument's builder makes the current editor, which this widget cannot drive.
    mProcessorSlot = 0;
    BrowsableVelocityEditor* editor = BuildEditor();
    ASSERT_NE(editor, nullptr) << LastError();
    EXPECT_EQ(editor->GetCurveEditor(), nullptr);
    Click(*editor);
    // A second click checks that the first left nothing behind that would let the menu open.
    Click(*editor);
    EXPECT_EQ(mShown, 0);
    editor = BuildEditor(R"(<smartcomponent title="Other" x="0" y="0" w="10" h="10"/>)");
    ASSERT_NE(editor, nullptr) << LastError();
    // This description has no list button, so Click would fail its own assertion; the menu is
    // requested directly instead.
    editor->OpenMenu();
    EXPECT_EQ(mShown, 0);
}

} // namespace BrowsableVelocityEditorTests
