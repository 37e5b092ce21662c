// The whole-shape commands of the function editor, the slots that reach them and its menus.

#include "Widgets/Envelopes/FunctionEditor.h"

#include "CLog.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Widgets/General/CopyBlockComponent.h"
#include "Widgets/ISaveAsPicker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Hexadecimal text, alpha in the top byte; text that is no number gives transparent white.
juce::Colour FunctionSlotColour(const std::string& text)
{
    // Anything after the last hexadecimal digit is ignored, and all eight digits matter:
    // "FF7FFF00" is an opaque colour, while the six digits "7FFF00" read as 0x007FFF00, whose
    // alpha is zero.
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 16);
    return end == text.c_str() ? juce::Colour(0x00FFFFFFu) : juce::Colour(static_cast<juce::uint32>(value));
}

void FunctionEditorLog(int level, const std::string& text)
{
    CSingleton<CLog>::GetInstance().Log("gui", level, "[FunctionEditor] ", text);
}

// A path that stays below the folder it is joined to: relative, and never climbing above it.
bool StaysBelowRoot(const std::string& relative)
{
    const std::filesystem::path path(relative);
    // A root name or a leading separator counts as a root path. Such text has to go first, because
    // joining an absolute path to a folder replaces the folder instead of extending it.
    if (relative.find('\0') != std::string::npos || path.has_root_path())
        return false;
    // Normalising folds the inner steps, so only a path that really climbs out still begins with
    // "..": "a/../b" becomes "b" and passes, "a/../../b" becomes "../b" and is refused. Empty text
    // passes and stands for the root itself.
    const std::filesystem::path normal = path.lexically_normal();
    return normal.empty() || *normal.begin() != "..";
}

} // namespace

void FunctionEditorAttributes::ResolvePresetFolders(const std::string& presetsFolder, const std::string& samplesFolder)
{
    mPresetRootFolder = mIsSamplePath ? samplesFolder : presetsFolder;
    if (mPresetRootFolder.empty())
    {
        FunctionEditorLog(CLog::Warning, std::string("no ") + (mIsSamplePath ? "samples" : "presets")
                                             + " folder: the current shape path is never reported");
        // Without a root the shape folder is emptied too, so that mPresetFolder alone is not taken
        // for a path relative to the working directory.
        mShapePresetFolder.clear();
        return;
    }
    mShapePresetFolder = (std::filesystem::path(mPresetRootFolder) / mPresetFolder).string();
}

// The checks run from the editor's own setup to the parameter's: a root, a path inside it, a bound
// parameter, a data parameter. Failing one leaves the parameter untouched. An unbound parameter is
// the one silent exit, since the role is optional; the others leave a log line.
void FunctionEditor::SetCurrentPresetRelativeToRoot(const std::string& relative)
{
    if (mPresetRootFolder.empty())
        return FunctionEditorLog(CLog::Warning, "no preset root folder: " + relative + " is not reported");
    // The text comes from other widgets and actions: it names a place inside the root or nothing.
    if (!StaysBelowRoot(relative))
        return FunctionEditorLog(CLog::Error, "refused the preset path " + relative + ": it leaves " + mPresetRootFolder);
    if (!IsBound(kCurrentPresetPath))
        return;
    DeclarativeUI::IParameterController* controller = GetParameterControllerAt(kCurrentPresetPath);
    if (!controller->IsDataParameter())
        return FunctionEditorLog(CLog::Error, "current-preset-path is no data parameter");
    const std::string joined = (std::filesystem::path(mPresetRootFolder) / relative).string();
    // A path exactly as long as the parameter's data raises no warning. A longer one is logged and
    // still written.
    if (joined.size() > controller->GetDataSize())
        FunctionEditorLog(CLog::Warning, "the preset path " + joined + " is cut to its parameter's "
                                             + std::to_string(controller->GetDataSize()) + " bytes");
    SetParamDataFromString(static_cast<int>(mIds[kCurrentPresetPath]), joined, true);
}

void FunctionEditor::RegisterSlots()
{
    // A slot's edit is one undo step; a refused one is logged and changes nothing.
    const auto edit = [this](const char* action, std::function<void()> work) {
        // The returned slot keeps its own copy of the work but only the pointer to the action
        // name, so the names must be string literals or live as long as the slot. The ScopedEdit
        // sits inside the guarded lambda, so its scope ends with the work, before Run returns.
        return [this, action, work] {
            DeclarativeUI::GuiBorder::Run("FunctionEditor slot", [&] {
                ScopedEdit step(*this, action);
                work();
            });
        };
    };
    CreateSlot<void()>("DoubleCurve", edit("Duplicate", [this] { DoubleCurve(); }));
    // Only a periodic shape gets this slot, since moving points round the edge makes sense only
    // there. Shift repeats the test for callers that reach it directly.
    if (mEdgeContinuity)
        CreateSlot<void(int)>("Shift", [this](int d) {
            DeclarativeUI::GuiBorder::Run("FunctionEditor::Shift", [&] {
                ScopedEdit step(*this, "Shift");
                Shift(d);
            });
        });
    CreateSlot<void()>("Clear", edit("Clear", [this] { ResetPoints(true); }));
    // Unlike its neighbours this slot opens no ScopedEdit of its own. SetFunctionMode throws for a
    // mode whose marker parameters are unbound, hence the guard.
    CreateSlot<void(int)>("SetFunctionMode", [this](int mode) {
        DeclarativeUI::GuiBorder::Run("FunctionEditor::SetFunctionMode", [&] { SetFunctionMode(mode); });
    });
    CreateSlot<void()>("MirrorVertical", edit("Vertical Flip", [this] { FlipVertically(); }));
    CreateSlot<void()>("MirrorHorizontal", edit("Horizontal Flip", [this] { FlipHorizontally(); }));
    CreateSlot<void(const std::string&)>("SetCurrentPresetRelativeToPresetRootFolder", [this](const std::string& text) {
        DeclarativeUI::GuiBorder::Run("FunctionEditor preset path", [&] { SetCurrentPresetRelativeToRoot(text); });
    });
    CreateSlot<void(const std::string&)>("SetCurveColor", [this](const std::string& text) {
        mCurveColour = FunctionSlotColour(text);
        // Each segment holds its own colour, so changing the attribute alone would leave the
        // existing segments in the old one.
        for (auto& p : mPoints)
            p.mSegment->SetColour(mCurveColour);
        repaint();
    });
    // Builds a slot for either point colour from a pointer to the attribute. Setting the current
    // mode again is what carries the new colour to the existing points. The attribute is stored
    // before the guarded call, so it keeps the new colour even when that call fails.
    const auto pointColour = [this](juce::Colour FunctionEditorAttributes::*member) {
        return [this, member](const std::string& text) {
            this->*member = FunctionSlotColour(text);
            DeclarativeUI::GuiBorder::Run("FunctionEditor colour", [&] { SetFunctionMode(mFunctionMode); });
        };
    };
    CreateSlot<void(const std::string&)>("SetPointColor", pointColour(&FunctionEditorAttributes::mPointColour));
    CreateSlot<void(const std::string&)>("SetSpecificPointColor",
                                         pointColour(&FunctionEditorAttributes::mSpecificColour));
    CreateSlot<void(const std::string&)>("SetLoopColor", [this](const std::string& text) {
        mLoopColour = FunctionSlotColour(text);
        repaint();
    });
    CreateSlot<void(const std::string&)>("SetPinColor", [this](const std::string& text) {
        mPinColour = FunctionSlotColour(text);
        repaint();
    });
}

// Squeezes the shape into the left half and repeats it in the right half. Points at 0, 0.5 and 1
// become 0, 0.25 and 0.5, with copies at 0.5, 0.75 and 1. With no points, or more than half the
// limit (over 16 of 32), nothing changes.
void FunctionEditor::DoubleCurve()
{
    const int n = GetCount();
    if (n == 0 || n > mPointsLimit / 2)
        return;
    for (auto& p : mPoints)
        p.mValueX /= 2.0f;
    // The last halved point is the lower bound for the copies' x, so that no copy can land among
    // the originals. The originals therefore keep their indexes, and the sustain and loop start
    // markers stay on their points.
    const float lastHalved = mPoints.back().mValueX;
    std::vector<std::pair<juce::Point<float>, float>> copies;
    // The copies are gathered before any is inserted, because inserting into mPoints while walking
    // it would invalidate the loop.
    for (const auto& p : mPoints)
        copies.push_back({{std::max(p.mValueX + 0.5f, lastHalved), p.mValueY}, p.Tension()});
    // The earlier value is put back afterwards instead of false, so a batch that was already
    // running is not ended here.
    const bool batch = std::exchange(mBatch, true);
    for (const auto& [at, tension] : copies)
        AdoptHandles(mPoints.InsertPoint(at.x, at.y, false, tension));
    mBatch = batch;
    mPoints.PlaceAll();
    // The former last point now has points behind it and a copy has become the last, so the rule
    // for the last segment has to be applied afresh.
    mPoints.ApplyLastSegmentRule();
    RecolourPoints();
    Commit(false);
    PlacePins();
    MarkDirty();
}

void FunctionEditor::FlipHorizontally()
{
    // The selection is held as indexes, which would name other points once the shape is mirrored,
    // so it is dropped first.
    ClearSelection();
    mPoints.MirrorHorizontally();
    Commit(false);
    MarkDirty();
}

void FunctionEditor::FlipVertically()
{
    // Only the levels change, for example 0.2 to 0.8. The order stays, so selection and marker
    // indexes remain valid; PlaceAll then moves the handles to the new levels.
    for (auto& p : mPoints)
        p.mValueY = 1.0f - p.mValueY;
    mPoints.PlaceAll();
    Commit(false);
    MarkDirty();
}

// Moves all points by one step along x and brings those that leave one edge back in at the other.
// A direction of -1 goes left, any other value goes right.
void FunctionEditor::Shift(int direction)
{
    const int n = GetCount();
    if (!mEdgeContinuity || n == 0)
        return;
    const unsigned divisions = mPoints.mGridX;
    // The step follows the grid, except that coarse grids are subdivided: fewer than 3 divisions
    // move by a quarter, 3 by a sixth, 16 by 0.0625.
    const float steps = divisions < 3 ? 4.0f : divisions == 3 ? 6.0f : static_cast<float>(divisions);
    const float offset = (direction == -1 ? -1.0f : 1.0f) / steps;
    int wraps = 0;
    // Each point's marker role goes with it across the wrap.
    const FunctionPoint* sustain = mSustainIndex < n ? &mPoints[static_cast<std::size_t>(mSustainIndex)] : nullptr;
    // The handles identify the marked points across the sort: the point entries change places, but
    // the handle objects they own keep their addresses. A marker index beyond the last point gives
    // null.
    const DraggablePoint* sustainHandle = sustain != nullptr ? sustain->mPoint.get() : nullptr;
    const DraggablePoint* loopHandle =
        mLoopStartIndex < n ? mPoints[static_cast<std::size_t>(mLoopStartIndex)].mPoint.get() : nullptr;
    for (auto& p : mPoints)
    {
        // With 16 divisions a point at 0.96875 goes to 1.03125 and wraps to 0.03125. The
        // comparisons are strict, so a point landing exactly on 0 or 1 stays there.
        p.mValueX += offset;
        if (p.mValueX > 1.0f)
        {
            p.mValueX -= 1.0f;
            ++wraps;
        }
        else if (p.mValueX < 0.0f)
        {
            p.mValueX += 1.0f;
            --wraps;
        }
    }
    mPoints.SortByX();
    mPoints.PlaceAll();
    mPoints.ApplyLastSegmentRule();
    // The flag is held while the markers are written and then returned to its earlier value. The
    // loop compares handles, not indexes, so storing one marker midway cannot disturb the search
    // for the other.
    const bool updating = std::exchange(mUpdating, true);
    for (int i = 0; i < n; ++i)
    {
        const DraggablePoint* handle = mPoints[static_cast<std::size_t>(i)].mPoint.get();
        if (handle == sustainHandle)
            StoreMarker(kSustainPoint, i);
        if (handle == loopHandle)
            StoreMarker(kLoopStartPoint, i);
    }
    mUpdating = updating;
    RecolourPoints();
    Commit(false);
    MarkDirty();
    // The pins are placed last, once the points are sorted and the markers hold their new indexes.
    PlacePins();
}

// ---------------------------------------------------------------- draw mode

void FunctionEditor::DrawColumns(juce::Point<float> at, bool press)
{
    if (mDeselectGuard)
        return;
    const float usable = mPoints.UsableWidth();
    const int columns = static_cast<int>(std::max(1u, mDivisionsX));
    if (usable <= 0.0f)
        return;
    const float fraction = std::clamp((at.x - mPoints.mMargin) / usable, 0.0f, 1.0f);
    // Columns count from 0. The right edge gives fraction 1, which with 16 columns would be column
    // 16; the clamp makes it 15.
    const int c = std::clamp(static_cast<int>(std::floor(fraction * static_cast<float>(columns))), 0, columns - 1);
    const float level = mPoints.ToValue(at.x, at.y).y;
    const float n = static_cast<float>(columns);
    const auto levelAt = [&](float x) {
        // The curve's level at x before this column is drawn.
        for (int i = 0; i + 1 < GetCount(); ++i)
        {
            const FunctionPoint& a = mPoints[static_cast<std::size_t>(i)];
            const FunctionPoint& b = mPoints[static_cast<std::size_t>(i + 1)];
            if (x >= a.mValueX && x <= b.mValueX)
                return mPoints.CurveValue(a.mValueX, a.mValueY, b.mValueX, b.mValueY, x, mPoints.ClampTension(a.Tension()));
        }
        // Left of the first point and right of the last the curve holds the end point's level;
        // without points it is 0.
        return GetCount() > 0 ? (x < mPoints.front().mValueX ? mPoints.front().mValueY : mPoints.back().mValueY) : 0.0f;
    };
    // Column borders are computed floats, so a point counts as lying on a border within a small
    // tolerance instead of by equality.
    const auto findPoint = [&](float x) {
        for (int i = 0; i < GetCount(); ++i)
            if (std::abs(mPoints[static_cast<std::size_t>(i)].mValueX - x) <= 1e-6f)
                return i;
        return -1;
    };
    // A column may need four new points, two at each border, so it is drawn only while that many
    // fit. Otherwise control falls through to the re-levelling below, which adds none.
    if (c != mLastColumn && mPointsLimit >= GetCount() + 4)
    {
        mBatch = true;
        // A press, or the first column of a stroke, draws just column c. A fast drag to the right
        // may skip columns: from 2 to 5 it fills 3, 4 and 5, all at the level now under the mouse.
        const int first = press || mLastColumn < 0 ? c : std::min(c, mLastColumn + 1);
        const int last = press || mLastColumn < 0 ? c : std::max(c, mLastColumn + 1);
        int inserted = 0;
        const auto insert = [&](float x, float y, bool beforeEqual) {
            const int i = mPoints.InsertPoint(x, y, beforeEqual, 0.0f);
            AdoptHandles(i);
            inserted += i <= mSustainIndex ? 1 : 0;
        };
        for (int k = first; k <= last && mPointsLimit >= GetCount() + 4; ++k)
        {
            const float left = static_cast<float>(k) / n, right = static_cast<float>(k + 1) / n;
            // Both border levels are read before any point is erased, because removing the points
            // inside the column changes the curve there. They are used only where a border has no
            // point yet.
            const float keepLeft = levelAt(left), keepRight = levelAt(right);
            // Points strictly inside the column go; its borders keep the curve around it.
            for (int i = GetCount() - 1; i >= 0; --i)
            {
                const float x = mPoints[static_cast<std::size_t>(i)].mValueX;
                // Walking from the back keeps the indexes still to be visited valid after an
                // erase. The last remaining point is never erased.
                if (x > left + 1e-6f && x < right - 1e-6f && GetCount() > 1)
                    mPoints.ErasePoint(i);
            }
            // Equal x in order: the level coming in, the column's start, its end, the level going on.
            const bool hasLeft = findPoint(left) >= 0, hasRight = findPoint(right) >= 0;
            if (!hasLeft)
                insert(left, keepLeft, false);
            // Draw mode 2 makes a ramp rising from 0 to the level, 3 one falling from the level to
            // 0, and other modes a flat step. On a curve at 0.3, a flat step at 0.8 in column 1 of
            // 4 gives (0.25, 0.3), (0.25, 0.8), (0.5, 0.8), (0.5, 0.3).
            const float from = mDrawMode == 2 ? 0.0f : level, to = mDrawMode == 3 ? 0.0f : level;
            insert(left, from, false);
            // The column's end goes before an existing point at the same x, while its start goes
            // after one. Swapping either flag would put the vertical edge on the wrong side of the
            // border point.
            insert(right, to, true);
            if (!hasRight)
                insert(right, keepRight, false);
        }
        if (inserted > 0 && mFunctionMode != kFunction)
        {
            StoreMarker(kSustainPoint, std::min(mSustainIndex + inserted, GetCount() - 1));
            StoreMarker(kLoopStartPoint, std::min(mLoopStartIndex + inserted, GetCount() - 1));
        }
        mBatch = false;
        RecolourPoints();
        Commit(false);
        MarkDirty();
        mLastColumn = c;
        return;
    }
    // The same column again, or no room: re-level the column's borders.
    const float left = static_cast<float>(c) / n, right = static_cast<float>(c + 1) / n;
    // Of several points sharing a border's x, this picks the last at the left border and the first
    // at the right one. Those are the column's own start and end, so the outer points that hold
    // the surrounding curve stay put.
    int before = -1, after = -1;
    for (int i = 0; i < GetCount(); ++i)
    {
        const float x = mPoints[static_cast<std::size_t>(i)].mValueX;
        if (x <= left + 1e-6f)
            before = i;
        if (after < 0 && x >= right - 1e-6f)
            after = i;
    }
    // The ramp's zero end keeps its level: mode 2 leaves the start alone, mode 3 the end. An index
    // of -1 means there is no point on that side.
    if (mDrawMode != 2 && before >= 0)
    {
        mPoints[static_cast<std::size_t>(before)].mValueY = level;
        mPoints.PlacePoint(before);
    }
    if (mDrawMode != 3 && after >= 0)
    {
        mPoints[static_cast<std::size_t>(after)].mValueY = level;
        mPoints.PlacePoint(after);
    }
    Commit(false);
    MarkDirty();
}

// ---------------------------------------------------------------- menus

FunctionEditor::MenuItems FunctionEditor::EditorMenuItems() const
{
    if (!mSelectedPoints.empty())
        return {{5, "Delete selected points"}};
    // The ids are the cases of ApplyEditorMenuItem and must stay below kFirstCopyMenuId, where the
    // copy entries begin.
    return {{1, "Reset"}, {2, "Duplicate"}, {3, "Horizontal Flip"}, {4, "Vertical Flip"}};
}

FunctionEditor::MenuItems FunctionEditor::PointMenuItems(int i) const
{
    if (std::find(mSelectedPoints.begin(), mSelectedPoints.end(), i) != mSelectedPoints.end())
        return {{2, "Delete selected points"}};
    MenuItems items;
    // The two end points of a shape without edge continuity cannot be deleted from the menu.
    if ((i != 0 && i != GetCount() - 1) || mEdgeContinuity)
        items.push_back({1, "Delete point"});
    if (mFunctionMode == kLoopableEnvelope)
    {
        // The tests keep the loop start at or before its end. With a loop from 1 to 3, point 0 is
        // offered only the start, point 4 only the end, and point 2 both.
        if (mSustainIndex >= i)
            items.push_back({3, "Set loop start"});
        if (i >= mLoopStartIndex)
            items.push_back({4, "Set loop end"});
    }
    else if (mFunctionMode == kEnvelope)
        items.push_back({4, "Set sustain"});
    return items;
}

// The save id must be tested before the copy ids, since it also lies above kFirstCopyMenuId. JUCE
// reports a dismissed menu as id 0, which reaches the default case.
void FunctionEditor::ApplyEditorMenuItem(int id)
{
    // The browser asks for the name and saves into its own folders; the shape itself is not edited.
    if (id == kSaveAsMenuId)
    {
        // The browser is looked up again instead of remembered from the opening, since the
        // children may have changed while the menu was shown.
        if (auto* browser = FindFileBrowser(); browser != nullptr && browser->CanSaveAs())
            browser->OnSaveAs(kShapeExtension);
        return;
    }
    // The copy component's entries: the copy is its own undo step, not an edit of this shape.
    if (id >= kFirstCopyMenuId)
    {
        if (mCopyBlock != nullptr)
            mCopyBlock->HandleChoice(id, kFirstCopyMenuId);
        return;
    }
    ScopedEdit step(*this, "Menu");
    switch (id)
    {
    case 1:
        // The reset signal belongs to this menu entry; the "Clear" slot resets the points without
        // firing it.
        ResetPoints(true);
        (*mFunctionReset)();
        break;
    case 2: DoubleCurve(); break;
    case 3: FlipHorizontally(); break;
    case 4: FlipVertically(); break;
    case 5: DeleteSelectedPoints(); break;
    default: break;
    }
}

// These ids are separate from the editor menu's: 2 deletes the selection here but duplicates the
// shape there. Id 4 serves both "Set loop end" and "Set sustain", because the loop's end is the
// sustain point.
void FunctionEditor::ApplyPointMenuItem(int i, int id)
{
    // The point may have gone while the menu was open.
    if (i < 0 || i >= GetCount())
        return;
    ScopedEdit step(*this, "Menu");
    switch (id)
    {
    case 1: DeletePoint(i); break;
    case 2: DeleteSelectedPoints(); break;
    case 3: SetLoopStartIndex(i); break;
    case 4: SetSustainIndex(i); break;
    default: break;
    }
}

namespace {

juce::PopupMenu FunctionMenuOf(const FunctionEditor::MenuItems& items)
{
    juce::PopupMenu menu;
    for (const auto& [id, text] : items)
        menu.addItem(id, text);
    return menu;
}

} // namespace

ISaveAsPicker* FunctionEditor::FindFileBrowser() const
{
    // Only direct children are searched, in child order. The cast finds any component that also
    // implements the picker interface; the pointer returned is not owned.
    const auto firstIn = [](const juce::Component& parent) -> ISaveAsPicker* {
        for (juce::Component* child : parent.getChildren())
            if (auto* browser = dynamic_cast<ISaveAsPicker*>(child))
                return browser;
        return nullptr;
    };
    if (auto* child = firstIn(*this))
        return child;
    return getParentComponent() != nullptr ? firstIn(*getParentComponent()) : nullptr;
}

juce::PopupMenu FunctionEditor::EditorMenu() const
{
    juce::PopupMenu menu = FunctionMenuOf(EditorMenuItems());
    if (const auto* browser = FindFileBrowser(); mSelectedPoints.empty() && browser != nullptr && browser->CanSaveAs())
        menu.addItem(kSaveAsMenuId, "Save as...");
    if (mSelectedPoints.empty() && mCopyBlock != nullptr)
    {
        juce::PopupMenu copies;
        mCopyBlock->FillMenu(copies, kFirstCopyMenuId);
        menu.addSubMenu("Copy to", copies);
    }
    return menu;
}

void FunctionEditor::OpenEditorMenu()
{
    mMenuOpen = true;
    // The menu is shown asynchronously, so this method returns before a choice is made and the
    // editor may be deleted meanwhile. The safe pointer then reads null and the callback does
    // nothing.
    juce::Component::SafePointer<FunctionEditor> self(this);
    EditorMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this), [self](int id) {
        if (self == nullptr)
            return;
        // The flag is cleared before the choice is applied, and on a dismissal as well, so it
        // cannot stay set after a failing action.
        self->mMenuOpen = false;
        DeclarativeUI::GuiBorder::Run("FunctionEditor menu", [&] { self->ApplyEditorMenuItem(id); });
    });
}

void FunctionEditor::OpenPointMenu(int i)
{
    mMenuOpen = true;
    juce::Component::SafePointer<FunctionEditor> self(this);
    // The index is captured as it was at opening; ApplyPointMenuItem checks it against the current
    // count before using it.
    FunctionMenuOf(PointMenuItems(i)).showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this), [self, i](int id) {
        if (self == nullptr)
            return;
        self->mMenuOpen = false;
        DeclarativeUI::GuiBorder::Run("FunctionEditor point menu", [&] { self->ApplyPointMenuItem(i, id); });
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
