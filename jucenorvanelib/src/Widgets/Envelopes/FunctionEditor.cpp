/*
 * Edits a curve made of draggable points joined by bendable segments, with optional sustain and
 * loop-start markers. Mouse events on the background or on a handle open a gesture, change mPoints
 * and end in Commit, which hands over to CommitPoints; mouse-up closes the gesture. In the other
 * direction, OnParamValueChanged copies parameter values into members with mUpdating raised, so
 * Commit does not write them back. mBatch folds several single-point commits into one, and
 * mPropagating stops a group move from spreading twice. Selections and markers are plain point
 * indices, so inserting or erasing a point has to renumber them.
 */
#include "Widgets/Envelopes/FunctionEditor.h"

#include "CException.h"
#include "DeclarativeUI/Builder/WidgetAttributeNames.h"
#include "DeclarativeUI/GuiBorder.h"
#include "LookAndFeel/IconFont.h"
#include "LookAndFeel/NLookAndFeel.h"
#include "Preset/IPresetManager.h"
#include "Widgets/Envelopes/GlyphCursor.h"
#include "Widgets/General/CopyBlockComponent.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kFunctionSource = "widgets/FunctionEditor";

bool FunctionListHas(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

// The vector is built on the first call and shared by all editors, so the returned reference stays
// valid and callers may index it by role number.
const std::vector<std::string>& FunctionEditor::RoleNames()
{
    // The builder's table of the editor's parameter titles, in role order.
    const auto& titles = DeclarativeUI::WidgetAttributeNames::kFunctionEditorAttributes;
    static const std::vector<std::string> names(titles.begin(), titles.end());
    return names;
}

void FunctionEditorAttributes::Read(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    // The default goes in before the base class reads the node; set afterwards, it would overwrite
    // a size read there. It is a fraction of the usable height, not a pixel count.
    mPinSize = 0.07f;
    LooperPinAttributes::ReadAttributes(node, shared);
    const NodeAttributes a(node, shared);
    mEdgeContinuity = a.Bool("edge-continuity", true);
    mResetValue = static_cast<float>(a.Number("reset-value", 0.0));
    // A missing colour attribute leaves the member's present value in place, here and in the lines
    // below except for the selected fill.
    mPointColour = a.Colour("point-color").value_or(mPointColour);
    mUnselectedFill = a.Colour("unselected-fill-point-color").value_or(mUnselectedFill);
    // Falls back to the point colour rather than to its own earlier value, so it has to be read
    // after point-color.
    mSelectedFill = a.Colour("selected-fill-point-color").value_or(mPointColour);
    mSpecificColour = a.Colour("point-specific-color").value_or(mSpecificColour);
    mCurveColour = a.Colour("curve-color").value_or(mCurveColour);
    mGridColour = a.Colour("grid-color").value_or(mGridColour);
    mPointSize = a.Int("point-size", 40);
    mPointBorderSize = static_cast<float>(a.Number("point-border-size", 2.0));
    mCircleAround = a.Bool("selected-point-circle-around", true);
    mSegmentHandleSize = a.Int("segment-handle-size", 30);
    mPointsLimit = a.Int("points-limit", 32);
    mMaxTension = static_cast<float>(a.Number("max-tension", 1000.0));
    mStereoFeedback = a.Bool("stereo-feedback", false);
    mFeedbackColour = a.Colour("feedback-color").value_or(mFeedbackColour);
    mFeedbackWidth = static_cast<float>(a.Number("feedback-width", -1.0));
    mMidiCurve = a.Bool("midi-curve", false);
    mIsSamplePath = a.Bool("is-sample-path", false);
    mPresetFolder = a.Text("preset-folder", "");
    // A missing feedback-type reads as the empty string and gives the same type 0 as
    // smooth-scanner. A name outside this table throws instead of falling back to a default.
    static const std::map<std::string, int> kTypes = {
        {"", 0}, {"smooth-scanner", 0}, {"hard-scanner", 1}, {"vertical-bar", 2}, {"point", 3}};
    const std::string type = a.Text("feedback-type", "");
    const auto found = kTypes.find(type);
    if (found == kTypes.end())
        throw CException("[FunctionEditor] Unknown feedback type " + type, kFunctionSource, __LINE__);
    mFeedbackType = found->second;
    // Only type 3 reads this attribute; for the other types the member keeps the value it had.
    if (mFeedbackType == 3)
        mFeedbackPointSize = a.Int("feedback-point-size", 35);
    // Sizes and limits divide the usable area and size the handles: nothing below one makes sense.
    if (mPointSize < 1 || mSegmentHandleSize < 1 || mPointsLimit < 1 || !(mMaxTension > 0.0f))
        throw CException(std::string(node.name()) + ": point-size, segment-handle-size, points-limit and "
                         "max-tension must be positive", kFunctionSource, __LINE__);
}

// Builds the editor in a usable but unsized state: attributes are copied into mPoints, the pins
// are created hidden and the grid choices are loaded. No points are created here, and screen sizes
// stay at zero until Layout runs.
FunctionEditor::FunctionEditor(const std::string& name, const FunctionEditorAttributes& attributes,
                               DeclarativeUI::IParameterControllerGenerator* generator,
                               const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                               IPresetManager* presets)
    : SmartComponent(name)
    , FunctionEditorAttributes(attributes)
    , IViewControlledWithParamList(generator, parameters)
    , mIds(IdsByRole(parameters))
    , mPresets(presets)
    , mPoints(*this, *this)
    , mContainer(name + "PtsContainer")
{
    // Stereo feedback needs both second-channel parameters. A missing one throws here, while the
    // editor is being built, and the message names the role.
    if (mStereoFeedback)
        for (const int role : {kFeedbackPhaseAdditional, kFeedbackSegmentAdditional})
            if (!IsBound(role))
                throw CException("Mandatory param " + RoleNames()[static_cast<std::size_t>(role)] + " not found ",
                                 kFunctionSource, __LINE__);
    // Until the bipolar parameter reports a value, a centred reset value stands in for it.
    // Comparing floats for equality works because 0.5 is exactly representable.
    mBipolar = mResetValue == 0.5f;
    mPoints.mPointSize = mPointSize;
    mPoints.mSegmentHandleSize = mSegmentHandleSize;
    mPoints.mLooped = mEdgeContinuity;
    mPoints.mMaxTension = mMaxTension;
    // Width and height are not known yet. The third value is half a point, 20 for the default size
    // of 40, so that a handle centred on the edge of the usable area still fits in the editor.
    mPoints.SetScreenProperty(0.0f, 0.0f, static_cast<float>(mPointSize) / 2.0f);
    mSustainColour = mPointColour;
    mLoopStartColour = mPointColour;
    // The container covers the whole editor. It lets clicks on empty space through to the editor's
    // own mouseDown while its child handles still receive theirs.
    mContainer.setInterceptsMouseClicks(false, true);
    addAndMakeVisible(mContainer);
    mPins.mStart = std::make_unique<LooperPin>(name + "StartPin", LooperPin::kStart, *this);
    mPins.mEnd = std::make_unique<LooperPin>(name + "EndPin", LooperPin::kEnd, *this);
    for (LooperPin* pin : {mPins.mStart.get(), mPins.mEnd.get()})
    {
        pin->setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
        // Added without being made visible: SetFunctionMode shows the pins for the loopable
        // envelope.
        addChildComponent(*pin);
    }
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
    setWantsKeyboardFocus(true);
    SetOpenGLRendered(true);
    LoadGridChoices(kHorizontalGrid, mGridChoicesX);
    // Fallback choices of 1 to 24 divisions, which stay in force when the vertical grid role is
    // unbound or lists no positive number.
    for (int k = 1; k <= 24; ++k)
        mGridChoicesY.push_back(k);
    LoadGridChoices(kVerticalGrid, mGridChoicesY);
    mFunctionReset = CreateSignal<void()>("FunctionReset");
    RegisterSlots();
}

FunctionEditor::~FunctionEditor()
{
    // Closes a gesture left open by an unfinished drag, so that every BeginEdit is matched by an
    // EndEdit. Both calls run in the destructor body, while the editor's members still exist.
    EndGesture();
    mPoints.clear();
}

// Replaces the choices with the numbers found in the parameter's value names. atoi takes the
// leading digits and gives 0 for text without them, so "16 steps" counts as 16 and "off" is
// dropped.
void FunctionEditor::LoadGridChoices(int role, std::vector<int>& choices)
{
    if (!IsBound(role))
        return;
    std::vector<int> parsed;
    for (const std::string& item : GetParameterControllerAt(static_cast<std::size_t>(role))->GetValueNames())
    {
        const int n = std::atoi(item.c_str());
        // A choice of 0 or less would divide the grid by zero.
        if (n > 0)
            parsed.push_back(n);
    }
    // An empty result leaves the caller's list alone. ApplyGridChoice clamps its index to the list
    // size minus one and so relies on at least one entry.
    if (!parsed.empty())
        choices = std::move(parsed);
}

// Does nothing for an unbound role, so callers need not test the binding first. Values outside 0
// to 1 are held at the nearer limit.
void FunctionEditor::WriteRole(int role, float value)
{
    if (IsBound(role))
        SetParamValueById(static_cast<int>(mIds[static_cast<std::size_t>(role)]), false, std::clamp(value, 0.0f, 1.0f));
}

// ---------------------------------------------------------------- gestures

void FunctionEditor::BeginGesture(const std::string& action, std::vector<int> roles)
{
    // Gestures do not nest: a gesture still open is finished before the new one starts.
    EndGesture();
    // The undo step is opened before the BeginEdit calls and released after the EndEdit calls, so
    // the parameter edits fall within its lifetime. Without a preset manager it receives a null
    // undo system.
    mGestureStep.emplace(mPresets != nullptr ? mPresets->GetUndoSystem() : nullptr,
                         UndoTransactionScope::Options{getName().toStdString() + " : " + action});
    // Negative, unbound and repeated roles are skipped. Each role recorded in mGestureRoles has
    // therefore had exactly one BeginEdit, which EndGesture pairs with one EndEdit.
    for (const int role : roles)
        if (role >= 0 && IsBound(role) && !FunctionListHas(mGestureRoles, role))
        {
            GetParameterControllerAt(static_cast<std::size_t>(role))->BeginEdit();
            mGestureRoles.push_back(role);
        }
}

void FunctionEditor::EndGesture()
{
    // The list is emptied before the first EndEdit, so a call that came back in here would find
    // nothing left to end. For the same reason, calling this with no open gesture is harmless.
    for (const int role : std::exchange(mGestureRoles, {}))
        GetParameterControllerAt(static_cast<std::size_t>(role))->EndEdit();
    mGestureStep.reset();
}

// Opens a gesture only when none is running. SetSegmentBend called in the middle of a drag thus
// joins the drag's undo step, while the same call on its own gets a step for itself.
FunctionEditor::ScopedEdit::ScopedEdit(FunctionEditor& editor, const std::string& action)
    : mEditor(editor)
    , mOpened(!editor.IsGestureOpen())
{
    if (mOpened)
        mEditor.BeginGesture(action, mEditor.PointGestureRoles());
}

FunctionEditor::ScopedEdit::~ScopedEdit()
{
    // A gesture that was already open belongs to whoever started it and stays open.
    if (mOpened)
        mEditor.EndGesture();
}

void FunctionEditor::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    // An editor hidden in the middle of a drag may not see the mouse-up, which would leave the
    // parameter edits open.
    if (!isVisible())
        EndGesture();
}

// ---------------------------------------------------------------- layout

void FunctionEditor::Layout()
{
    const float scale = mPoints.mDisplayScale;
    // The new size and margin have to be in place before PlaceAll and UsableHeight, which work
    // from them.
    mPoints.SetScreenProperty(static_cast<float>(getWidth()), static_cast<float>(getHeight()),
                              static_cast<float>(mPointSize) * scale / 2.0f);
    mContainer.setBounds(getLocalBounds());
    const int size = static_cast<int>(static_cast<float>(mPointSize) * scale);
    const int handle = static_cast<int>(static_cast<float>(mSegmentHandleSize) * scale);
    for (auto& p : mPoints)
    {
        p.mPoint->setSize(size, size);
        p.mSegment->setSize(handle, handle);
    }
    // PlacePins below reads the points' mScreenX, so the points are placed first.
    mPoints.PlaceAll();
    // With 400 usable pixels the default 0.07 gives a pin of 28 pixels; the lower limit of one
    // keeps a tiny editor from producing an empty pin.
    const int pin = std::max(1, static_cast<int>(mPinSize * mPoints.UsableHeight()));
    mPins.mStart->setSize(pin, pin);
    mPins.mEnd->setSize(pin, pin);
    PlacePins();
    if (!mPoints.empty())
        MarkDirty();
}

void FunctionEditor::UpdateAfterChildrenLoading()
{
    mIconImage = GlyphCursor::Picture(LookAndFeel::NLookAndFeel::GetInstance().GetNorvaneFont(),
                                      LookAndFeel::IconFont::kDrawingCursorGlyph, juce::Colours::black);
    mDrawCursor = GlyphCursor::Cursor(mIconImage);
    // The draw-mode parameter may have been applied before this cursor existed, so the cursor is
    // set again now.
    if (mDrawMode != 0)
        setMouseCursor(mDrawCursor);
    // The first CopyBlockComponent among the direct children is kept and later ones are ignored.
    for (juce::Component* child : getChildren())
        if (auto* copy = dynamic_cast<CopyBlockComponent*>(child); copy != nullptr && mCopyBlock == nullptr)
            mCopyBlock = copy;
    Layout();
    // Behind the other children, the pins do not take clicks meant for a point handle lying over
    // them.
    mPins.mStart->toBack();
    mPins.mEnd->toBack();
}

void FunctionEditor::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    Layout();
}

void FunctionEditor::MarkDirty()
{
    mDirty = true;
    repaint();
    TriggerOpenGLRepaint();
}

// Styles and shows the two handles of a point that is already in mPoints, so it is called with the
// index InsertPoint returned. Handles not passed through here have no parent and cannot be seen or
// clicked.
void FunctionEditor::AdoptHandles(int i)
{
    FunctionPoint& p = mPoints[static_cast<std::size_t>(i)];
    // Works on a copy, so the editor's shared mPointStyle keeps its own colours.
    DraggablePointStyle style = mPointStyle;
    style.mColour = mPointColour;
    style.mFillColour = mUnselectedFill;
    style.mBorderThickness = mPointBorderSize;
    p.mPoint->ApplyOwnerStyle(style);
    p.mSegment->SetColour(mCurveColour);
    mContainer.addAndMakeVisible(*p.mPoint);
    mContainer.addChildComponent(*p.mSegment);
    p.mSegment->setVisible(true);
    // Where the two kinds of handle overlap, the point handle gets the mouse.
    p.mSegment->toBack();
}

// Changes that came from a parameter are not written back. During a batch, single-point commits
// are dropped and the caller sends one full commit at the end, so deleting three of eight selected
// points ends in a single CommitPoints.
void FunctionEditor::Commit(bool singlePoint)
{
    if (mUpdating || (singlePoint && mBatch))
        return;
    CommitPoints();
}

// ---------------------------------------------------------------- markers

juce::Colour FunctionEditor::MarkerColour(int i) const
{
    // Tested before the loop start, so the sustain colour wins when both markers sit on the same
    // point.
    if (mFunctionMode != kFunction && i == mSustainIndex)
        return mSustainColour;
    if (mFunctionMode == kLoopableEnvelope && i == mLoopStartIndex)
        return mLoopStartColour;
    return mPointColour;
}

// Colours follow the point's index, not its handle, so this runs again after an insertion, a
// deletion or a marker move.
void FunctionEditor::RecolourPoints()
{
    for (int i = 0; i < GetCount(); ++i)
    {
        DraggablePoint& point = *mPoints[static_cast<std::size_t>(i)].mPoint;
        point.SetColour(MarkerColour(i));
        point.SetFillColour(mUnselectedFill);
        point.SetBorderThickness(mPointBorderSize);
    }
}

void FunctionEditor::PlacePins()
{
    const int n = GetCount();
    if (n == 0)
        return;
    // Marker indices may run past the present points, since the setters check them against
    // mPointsLimit. Clamping here keeps the lookup within the list.
    const auto x = [&](int i) {
        return static_cast<int>(mPoints[static_cast<std::size_t>(std::clamp(i, 0, n - 1))].mScreenX);
    };
    const int top = static_cast<int>(mPoints.mMargin);
    mPins.mStart->setTopLeftPosition(x(mLoopStartIndex), top);
    // The end pin lies to the left of its point with its right edge on it: for a point at x 300, a
    // pin 28 wide starts at 272. PinDragged adds the width back.
    mPins.mEnd->setTopLeftPosition(x(mSustainIndex) - mPins.mEnd->getWidth(), top);
    repaint();
}

// Updates the member even when the role has no parameter. The parameter value is the index over
// the highest possible index: with a limit of 32, point 4 is stored as 4/31, about 0.129. A limit
// of 1 would divide by zero and stores 0.
void FunctionEditor::StoreMarker(int role, int i)
{
    (role == kSustainPoint ? mSustainIndex : mLoopStartIndex) = std::max(0, i);
    WriteRole(role, mPointsLimit > 1 ? static_cast<float>(std::max(0, i)) / static_cast<float>(mPointsLimit - 1) : 0.0f);
}

void FunctionEditor::SetSustainIndex(int i)
{
    if (i < 0 || i >= mPointsLimit || !IsBound(kSustainPoint))
        return;
    StoreMarker(kSustainPoint, i);
    // In the loopable envelope the loop start is pushed ahead of the sustain point: with the start
    // at 4, moving sustain to 2 puts the start at 1. At sustain 0 both end on 0. The push is left
    // out while a parameter is being applied, as it would write another one.
    if (!mUpdating && mLoopStartIndex >= mSustainIndex && mFunctionMode == kLoopableEnvelope)
        SetLoopStartIndex(std::max(0, mSustainIndex - 1));
    PlacePins();
    RecolourPoints();
}

void FunctionEditor::SetLoopStartIndex(int i)
{
    if (i < 0 || i >= mPointsLimit || !IsBound(kLoopStartPoint))
        return;
    if (mFunctionMode == kLoopableEnvelope && i > mSustainIndex)
    {
        // Dragged past the sustain point, the two swap roles.
        StoreMarker(kLoopStartPoint, mSustainIndex);
        // Must come second, because the line above still needs the old sustain index. With sustain
        // at 3 and a start dragged to 5, the start becomes 3 and the sustain 5.
        StoreMarker(kSustainPoint, i);
    }
    else
        StoreMarker(kLoopStartPoint, i);
    PlacePins();
    RecolourPoints();
}

void FunctionEditor::ReadMarkerFromParameter(int role)
{
    if (!IsBound(role))
        return;
    // A stored index past the points would name no point: it is held on the last one.
    const int stored = GetParameterControllerAt(static_cast<std::size_t>(role))->GetDiscreteIndex();
    // The inner max gives clamp a valid upper bound of 0 when there are no points. Only the member
    // takes the held index; the parameter keeps its stored value.
    const int index = std::clamp(stored, 0, std::max(0, GetCount() - 1));
    (role == kSustainPoint ? mSustainIndex : mLoopStartIndex) = index;
    PlacePins();
    RecolourPoints();
}

// Checks the required markers before changing anything, so a throw leaves the previous mode and
// colours in place.
void FunctionEditor::SetFunctionMode(int mode)
{
    if (mode == kEnvelope && !IsBound(kSustainPoint))
        throw CException("[FunctionEditor] Must declare parameter sustain-point to use the envelope mode",
                         kFunctionSource, __LINE__);
    if (mode == kLoopableEnvelope && (!IsBound(kSustainPoint) || !IsBound(kLoopStartPoint)))
        throw CException("[FunctionEditor] Must declare parameters sustain-point and loopstart-point to use the "
                         "loopable envelope mode",
                         kFunctionSource, __LINE__);
    mFunctionMode = std::clamp(mode, 0, 2);
    // Both colours are settled before RecolourPoints, which reads them through MarkerColour.
    mSustainColour = mFunctionMode != kFunction ? mSpecificColour : mPointColour;
    mLoopStartColour = mFunctionMode == kLoopableEnvelope ? mSpecificColour : mPointColour;
    RecolourPoints();
    mPins.mStart->setVisible(mFunctionMode == kLoopableEnvelope);
    mPins.mEnd->setVisible(mFunctionMode == kLoopableEnvelope);
    repaint();
}

// ---------------------------------------------------------------- parameters

void FunctionEditor::ApplyGridChoice(int role)
{
    const std::vector<int>& choices = role == kHorizontalGrid ? mGridChoicesX : mGridChoicesY;
    const float v = GetParameterControllerAt(static_cast<std::size_t>(role))->GetValue();
    const int n = static_cast<int>(choices.size());
    // Splits the range 0 to 1 into equal bands, one per choice. With the choices 1 to 24, a value
    // of 0.5 gives index 12 and so 13 divisions; a value of 1.0 gives 24 and is held at index 23.
    // A value that is not finite picks the first choice.
    const int k = std::clamp(static_cast<int>(std::floor(std::isfinite(v) ? v * static_cast<float>(n) : 0.0f)), 0, n - 1);
    // The count is kept both in the editor and in mPoints, and the two copies have to change
    // together.
    const unsigned count = static_cast<unsigned>(choices[static_cast<std::size_t>(k)]);
    (role == kHorizontalGrid ? mDivisionsX : mDivisionsY) = count;
    (role == kHorizontalGrid ? mPoints.mGridX : mPoints.mGridY) = count;
    repaint();
}

void FunctionEditor::OnParamValueChanged(std::uint32_t paramId)
{
    // Would otherwise match a role whose entry in mIds holds the same no-parameter id.
    if (paramId == kNoParam)
        return;
    // The former flag is saved and put back, so a nested call does not lower it while the outer
    // one is still working.
    const bool updating = std::exchange(mUpdating, true);
    const auto value = [&](int role) { return GetParameterControllerAt(static_cast<std::size_t>(role))->GetValue(); };
    const auto step = [&](int role) {
        return GetParameterControllerAt(static_cast<std::size_t>(role))->GetDiscreteIndex();
    };
    // The loop goes on after a match, because one parameter may be bound to several roles.
    for (int role = 0; role < kRoles; ++role)
    {
        if (mIds[static_cast<std::size_t>(role)] != paramId)
            continue;
        switch (role)
        {
        case kHorizontalGrid:
        case kVerticalGrid: ApplyGridChoice(role); break;
        case kSnapToGrid: mPoints.mSnap = value(role) >= 0.5f; break;
        case kTensionMode:
            // At exactly 0.5 this switch is off, whereas snap and bipolar count 0.5 as on.
            mPoints.mSCurve = value(role) > 0.5f;
            mPoints.PlaceAll();
            MarkDirty();
            break;
        case kFeedbackPhase:
        case kFeedbackSegment:
        case kFeedbackPhaseAdditional:
        case kFeedbackSegmentAdditional:
        {
            // Relies on the order of the role numbers: the second channel's roles come last of the
            // four, and each segment role directly follows its phase role. A change to either one
            // refreshes both values of the channel.
            const int channel = role >= kFeedbackPhaseAdditional ? 1 : 0;
            if (channel == 1 && !mStereoFeedback)
                break;
            const int phase = channel == 0 ? kFeedbackPhase : kFeedbackPhaseAdditional;
            mFeedbackPhase[channel] = IsBound(phase) ? value(phase) : 0.0f;
            mFeedbackSegment[channel] = IsBound(phase + 1) ? step(phase + 1) : 0;
            repaint();
            TriggerOpenGLRepaint();
            break;
        }
        case kBipolar:
            mBipolar = value(role) >= 0.5f;
            repaint();
            break;
        case kSustainPoint:
        case kLoopStartPoint: ReadMarkerFromParameter(role); break;
        case kDrawMode:
            mDrawMode = step(role);
            setMouseCursor(mDrawMode != 0 ? mDrawCursor : juce::MouseCursor(juce::MouseCursor::CrosshairCursor));
            break;
        default: break;
        }
    }
    mUpdating = updating;
}

// ---------------------------------------------------------------- points

int FunctionEditor::AddPointAt(float screenX, float screenY)
{
    // Tells the caller that the limit is reached; mouseDown tests for this before touching the new
    // point.
    if (GetCount() >= mPointsLimit)
        return -1;
    // The inner max keeps the clamp bounds in order when the editor is narrower than two margins.
    // With width 0 and a margin of 20, both bounds become 20.
    float x = std::clamp(screenX, mPoints.mMargin, std::max(mPoints.mMargin, mPoints.mWidth - mPoints.mMargin));
    float y = std::clamp(screenY, mPoints.mMargin, std::max(mPoints.mMargin, mPoints.mHeight - mPoints.mMargin));
    // Points that come from a parameter keep their stored position and are not pulled to the grid.
    if (mPoints.mSnap && !mUpdating)
    {
        x = mPoints.Magnetise(x, true);
        y = mPoints.Magnetise(y, false);
    }
    const juce::Point<float> value = mPoints.ToValue(x, y);
    const int i = mPoints.InsertPoint(value.x, value.y, false, 0.0f);
    AdoptHandles(i);
    mCurrentPoint = i;
    // Indices from the insertion place upward move by one: a selection of 1 and 3 becomes 1 and 4
    // after an insertion at 2.
    for (int& s : mSelectedPoints)
        s += s >= i ? 1 : 0;
    MarkDirty();
    // With mUpdating raised the markers are left alone, as moving them would write their
    // parameters. The first point of an empty editor does not move them either, so a marker at 0
    // stays there.
    if (!mUpdating)
    {
        // The markers stay on their points.
        if (mSustainIndex >= i && GetCount() > 1)
            StoreMarker(kSustainPoint, mSustainIndex + 1);
        if (mLoopStartIndex >= i && GetCount() > 1)
            StoreMarker(kLoopStartPoint, mLoopStartIndex + 1);
    }
    RecolourPoints();
    Commit(true);
    return i;
}

void FunctionEditor::DeletePoint(int i)
{
    const int n = GetCount();
    if (i < 0 || i >= n)
        return;
    // Without edge continuity the first and last points hold the ends of the curve and cannot be
    // removed.
    if (!mEdgeContinuity && (i == 0 || i == n - 1))
        return;
    // Removing the last remaining point restores the default shape, so this method does not leave
    // the editor empty.
    if (n == 1)
    {
        ResetPoints(true);
        return;
    }
    mSelectedPoints.erase(std::remove(mSelectedPoints.begin(), mSelectedPoints.end(), i), mSelectedPoints.end());
    // Closes the gap in the selection: with 1, 3 and 5 selected, deleting 3 leaves 1 and 4.
    // Selected segments are dropped rather than renumbered.
    for (int& s : mSelectedPoints)
        s -= s > i ? 1 : 0;
    mSelectedSegments.clear();
    if (mCurrentPoint == i)
        mCurrentPoint = -1;
    mPoints.ErasePoint(i);
    if (mSustainIndex != 0)
    {
        // When the sustain point directly after the loop start is deleted and another point slides
        // into its place, the sustain index stays. With the start at 2, sustain at 3 and five
        // points, deleting 3 leaves sustain on the former point 4; moving it back would drop it
        // onto the loop start. GetCount here is already the count after the erase.
        const bool keepSustain = mFunctionMode == kLoopableEnvelope && i == mSustainIndex
                                 && i == mLoopStartIndex + 1 && i < GetCount();
        if (!keepSustain && mSustainIndex >= i)
            StoreMarker(kSustainPoint, mSustainIndex - 1);
        if (mSustainIndex != 0 && mLoopStartIndex >= i && mLoopStartIndex > 0)
            StoreMarker(kLoopStartPoint, mLoopStartIndex - 1);
    }
    // Markers never name a point past the end.
    if (mSustainIndex >= GetCount())
        StoreMarker(kSustainPoint, GetCount() - 1);
    if (mLoopStartIndex >= GetCount())
        StoreMarker(kLoopStartPoint, GetCount() - 1);
    RecolourPoints();
    Commit(true);
    MarkDirty();
    PlacePins();
}

void FunctionEditor::DeleteSelectedPoints()
{
    // A copy is needed because DeletePoint edits mSelectedPoints while the loop runs.
    std::vector<int> selected = mSelectedPoints;
    // Working from the highest index down keeps the remaining ones valid. For 1 and 4, deleting 1
    // first would turn the old point 4 into 3 and the next step would remove its neighbour.
    std::sort(selected.rbegin(), selected.rend());
    const bool batch = std::exchange(mBatch, true);
    for (const int i : selected)
        DeletePoint(i);
    mBatch = batch;
    mSelectedPoints.clear();
    // Passes false, so the commit goes through even if an outer batch is open.
    Commit(false);
}

// Clears the points together with the selections that index them. Passing false leaves the editor
// empty.
void FunctionEditor::ResetPoints(bool withDefault)
{
    mPoints.clear();
    mSelectedPoints.clear();
    mSelectedSegments.clear();
    mCurrentPoint = -1;
    if (withDefault)
    {
        float level = mResetValue;
        // With a reset value of 0 and the bipolar parameter on, the flat line starts in the middle
        // instead of at the bottom.
        if (level == 0.0f && IsBound(kBipolar) && GetParameterControllerAt(kBipolar)->GetValue() > 0.5f)
            level = 0.5f;
        // Value positions, so that an editor not laid out yet still gets the right shape.
        const auto add = [&](float vx, float vy) { AdoptHandles(mPoints.InsertPoint(vx, vy, false, 0.0f)); };
        // A curve with joined edges needs one point for a flat line; otherwise both ends get a
        // point. A MIDI curve with open edges becomes a straight rise from 0 to 1.
        if (mEdgeContinuity)
            add(0.5f, mMidiCurve ? 0.0f : level);
        else
        {
            add(0.0f, mMidiCurve ? 0.0f : level);
            add(1.0f, mMidiCurve ? 1.0f : level);
        }
    }
    if (!mUpdating)
    {
        StoreMarker(kSustainPoint, 0);
        StoreMarker(kLoopStartPoint, 0);
    }
    RecolourPoints();
    Commit(false);
    mPoints.ApplyLastSegmentRule();
    PlacePins();
    MarkDirty();
}

void FunctionEditor::ClearSelection()
{
    // The range test skips indices left over from points that have since gone.
    for (const int i : mSelectedPoints)
        if (i >= 0 && i < GetCount())
        {
            DraggablePoint& point = *mPoints[static_cast<std::size_t>(i)].mPoint;
            point.SetHighlighted(false);
            point.SetCircled(false);
            point.SetFillColour(mUnselectedFill);
        }
    mSelectedPoints.clear();
    mSelectedSegments.clear();
    repaint();
}

void FunctionEditor::SelectPoint(int i, bool selected)
{
    if (i < 0 || i >= GetCount())
        return;
    DraggablePoint& point = *mPoints[static_cast<std::size_t>(i)].mPoint;
    // The list must hold no duplicates: DeleteSelectedPoints would take a repeated index twice and
    // remove a neighbour as well.
    if (selected && !FunctionListHas(mSelectedPoints, i))
        mSelectedPoints.push_back(i);
    if (!selected)
        mSelectedPoints.erase(std::remove(mSelectedPoints.begin(), mSelectedPoints.end(), i), mSelectedPoints.end());
    point.SetHighlighted(selected);
    point.SetCircled(selected && mCircleAround);
    point.SetFillColour(selected ? mSelectedFill : mUnselectedFill);
}

// ---------------------------------------------------------------- point handles

void FunctionEditor::OnPointPressed(DraggablePoint&, int index, juce::Point<int>, const juce::MouseEvent& e)
{
    if (mMenuOpen || index < 0 || index >= GetCount())
        return;
    if (e.mods.isPopupMenu() || e.mods.isCtrlDown())
    {
        OpenPointMenu(index);
        return;
    }
    // A gesture already open is kept, such as the one mouseDown starts before it passes the event
    // to a new point. BeginGesture would close it and split adding and moving into two undo steps.
    if (!IsGestureOpen())
        BeginGesture("Moving Point", PointGestureRoles());
    DraggablePoint& point = *mPoints[static_cast<std::size_t>(index)].mPoint;
    point.SetColour(MarkerColour(index));
    point.SetFillColour(mSelectedFill);
    // Alt toggles the point in the selection. A plain press on an unselected point drops the
    // selection, while one on a selected point keeps it so that the whole group can be dragged.
    if (e.mods.isAltDown())
        SelectPoint(index, !FunctionListHas(mSelectedPoints, index));
    else if (!FunctionListHas(mSelectedPoints, index))
        ClearSelection();
    for (const int i : mSelectedPoints)
    {
        const FunctionPoint& p = mPoints[static_cast<std::size_t>(i)];
        p.mPoint->SetDragOrigin({static_cast<int>(p.mScreenX), static_cast<int>(p.mScreenY)});
    }
    mCurrentPoint = index;
}

void FunctionEditor::OnPointDragged(DraggablePoint&, int index, juce::Point<int> centre, const juce::MouseEvent& e)
{
    if (mMenuOpen || e.mods.isPopupMenu() || e.mods.isCtrlDown() || index < 0 || index >= GetCount())
        return;
    const bool snapParam = IsBound(kSnapToGrid) && GetParameterControllerAt(kSnapToGrid)->GetValue() >= 0.5f;
    // Shift inverts the snap setting for the length of the drag: it switches snapping off when the
    // parameter is on, and on when it is off. OnPointReleased restores the parameter's choice.
    mPoints.mSnap = snapParam != e.mods.isShiftDown();
    mPoints.MovePoint(index, static_cast<float>(centre.x), static_cast<float>(centre.y), false);
    // If moving a follower led back into this method, the flag would keep the offset from being
    // spread again.
    if (!mPropagating)
    {
        mPropagating = true;
        const juce::Point<float> moved = e.position - e.mouseDownPosition;
        for (const int i : mSelectedPoints)
            if (i != index && i >= 0 && i < GetCount())
            {
                const FunctionPoint& p = mPoints[static_cast<std::size_t>(i)];
                const juce::Point<int> origin = p.mPoint->GetDragOrigin();
                // Followers are placed at the origin recorded on the press plus the offset, not
                // stepped on from where they are, so repeated drag events do not add up.
                mPoints.MovePoint(i, static_cast<float>(origin.x) + moved.x, static_cast<float>(origin.y) + moved.y,
                                  false);
            }
        mPropagating = false;
    }
    PlacePins();
    Commit(true);
    MarkDirty();
}

void FunctionEditor::OnPointReleased(DraggablePoint&, int index, juce::Point<int>, const juce::MouseEvent&)
{
    mPoints.mSnap = IsBound(kSnapToGrid) && GetParameterControllerAt(kSnapToGrid)->GetValue() >= 0.5f;
    if (index >= 0 && index < GetCount() && !FunctionListHas(mSelectedPoints, index))
        mPoints[static_cast<std::size_t>(index)].mPoint->SetFillColour(mUnselectedFill);
    EndGesture();
}

void FunctionEditor::OnPointEntered(DraggablePoint& point, int, const juce::MouseEvent&)
{
    if (mCircleAround)
        point.SetCircled(true);
}

void FunctionEditor::OnPointExited(DraggablePoint& point, int index, const juce::MouseEvent&)
{
    if (!FunctionListHas(mSelectedPoints, index))
        point.SetCircled(false);
}

void FunctionEditor::OnPointDoubleClicked(DraggablePoint&, int index, const juce::MouseEvent&)
{
    if (!FunctionListHas(mSelectedPoints, index))
        ClearSelection();
    ScopedEdit edit(*this, "Deleting Point");
    DeletePoint(index);
}

// ---------------------------------------------------------------- segment handles

int FunctionEditor::GetSegmentLevelY(int index)
{
    const int n = GetCount();
    // Wraps the index round the curve in both directions. With five points, -1 gives 4 and 5 gives
    // 0; the extra addition is needed because the remainder of a negative number is negative in
    // C++.
    return n == 0 ? 0 : static_cast<int>(mPoints[static_cast<std::size_t>(((index % n) + n) % n)].mScreenY);
}

void FunctionEditor::SetSegmentBend(int index, float bend)
{
    if (index < 0 || index >= GetCount())
        return;
    ScopedEdit edit(*this, "Bending Segment");
    FunctionPoint& p = mPoints[static_cast<std::size_t>(index)];
    p.mSegment->SetBend(mPoints.ClampTension(bend));
    // Maps a bend between -kRange and kRange to a stored curve between 0 and 1, with a straight
    // segment at 0.5. The bend is read back from the handle, so the stored curve matches what the
    // handle holds.
    p.mCurve = (FunctionPoint::kRange + p.mSegment->GetBend()) / (2.0f * FunctionPoint::kRange);
}

void FunctionEditor::UpdateSegmentPosition(int index)
{
    mPoints.PlaceSegmentHandle(index);
    Commit(true);
    MarkDirty();
}

void FunctionEditor::OnSegmentPressed(BendableSegment& segment, int index, juce::Point<int>, const juce::MouseEvent& e)
{
    if (mMenuOpen)
        return;
    // Follows the same selection rule as the points: alt toggles, and a plain press on an
    // unselected segment clears the segment selection.
    if (e.mods.isAltDown())
    {
        if (FunctionListHas(mSelectedSegments, index))
            mSelectedSegments.erase(std::remove(mSelectedSegments.begin(), mSelectedSegments.end(), index),
                                    mSelectedSegments.end());
        else
            mSelectedSegments.push_back(index);
    }
    else if (!FunctionListHas(mSelectedSegments, index))
        mSelectedSegments.clear();
    segment.SetColour(FunctionListHas(mSelectedSegments, index) ? mCurveColour.brighter() : mCurveColour);
    BeginGesture("Bending Segment", {DataRole()});
}

void FunctionEditor::OnSegmentDragged(BendableSegment& segment, int index, juce::Point<int>, const juce::MouseEvent& e)
{
    if (mMenuOpen || index < 0 || index >= GetCount())
        return;
    const bool fine = e.mods.isRightButtonDown() || e.mods.isCtrlDown();
    // Has to be read before SetSegmentBend changes it, since the followers need the difference.
    const float before = segment.GetBend();
    const float bend = segment.ComputeDraggedBend(fine, BendableSegment::DragOffset(e));
    SetSegmentBend(index, bend);
    if (!mPropagating)
    {
        mPropagating = true;
        for (const int s : mSelectedSegments)
            if (s != index && s >= 0 && s < GetCount())
            {
                BendableSegment& other = *mPoints[static_cast<std::size_t>(s)].mSegment;
                // Followers get the same change, not the same bend: when the dragged segment goes
                // from 10 to 14, one at -3 goes to 1. Each result is clamped separately.
                SetSegmentBend(s, other.GetBend() + (bend - before));
                mPoints.PlaceSegmentHandle(s);
            }
        mPropagating = false;
    }
    // Places the dragged handle and commits once, after the followers have their new bends.
    UpdateSegmentPosition(index);
}

void FunctionEditor::OnSegmentReleased(BendableSegment&, int, juce::Point<int>, const juce::MouseEvent&)
{
    EndGesture();
}

// ---------------------------------------------------------------- pins

void FunctionEditor::PinDragStarted(int pinId)
{
    mPinDragged = pinId;
    // Both markers are opened for editing, because moving one can also rewrite the other.
    BeginGesture("Moving Loop", {kSustainPoint, kLoopStartPoint});
}

void FunctionEditor::PinDragEnded(int pinId)
{
    if (pinId == mPinDragged)
        mPinDragged = -1;
    EndGesture();
}

int FunctionEditor::NearestPointToX(float x) const
{
    int best = 0;
    for (int i = 1; i < GetCount(); ++i)
        if (std::abs(mPoints[static_cast<std::size_t>(i)].mScreenX - x)
            <= std::abs(mPoints[static_cast<std::size_t>(best)].mScreenX - x))
            best = i;
    return best;
}

void FunctionEditor::PinDragged(int pinId, juce::Point<int> position)
{
    if (pinId != mPinDragged || GetCount() == 0)
        return;
    const int empty = mSupportEmptyLoop ? 1 : 0;
    if (pinId == LooperPin::kEnd)
    {
        // The position is the pin's left edge, while its right edge marks the point.
        const int target = NearestPointToX(static_cast<float>(position.x + mPins.mEnd->getWidth()));
        // The end pin stays after the loop start and short of the last point, unless the flags
        // allow an empty loop or a loop on the last point. With six points, a start at 1 and both
        // flags off, the result lies between 2 and 4.
        SetSustainIndex(std::max(0, std::min(GetCount() - 2 + (mLoopOnLastPoint ? 1 : 0),
                                             std::max(target, mLoopStartIndex + 1 - empty))));
    }
    else
    {
        const int target = NearestPointToX(static_cast<float>(position.x));
        // The start stays before the sustain point, or may share it when empty loops are
        // supported. With sustain at 3 it reaches 2 at most, or 3 with an empty loop, so the swap
        // in SetLoopStartIndex is not triggered from here.
        SetLoopStartIndex(std::max(0, std::min(target, mSustainIndex + empty - 1)));
    }
    PlacePins();
}

// ---------------------------------------------------------------- the background

void FunctionEditor::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("FunctionEditor::mouseDown", [&] {
        if ((IsDisabledInTree() && !GetReactToMouseWhenDisabled()) || mMenuOpen)
            return;
        SmartComponent::mouseDown(e);
        mPressAt = e.getPosition();
        mDeselectGuard = false;
        if (e.mods.isRightButtonDown())
        {
            OpenEditorMenu();
            return;
        }
        // Nothing is added with these keys held; a drag with alt goes on to draw the rubber band
        // from mPressAt.
        if (e.mods.isCtrlDown() || e.mods.isAltDown())
            return;
        // A click on the background first only clears the selection. The guard makes the drag and
        // release that follow leave the curve alone.
        if (!mSelectedPoints.empty() || !mSelectedSegments.empty())
        {
            ClearSelection();
            mDeselectGuard = true;
            return;
        }
        if (mDrawMode != 0)
        {
            BeginGesture("Drawing", PointGestureRoles());
            DrawColumns(e.position, true);
            return;
        }
        BeginGesture("Adding Point", PointGestureRoles());
        const int i = AddPointAt(e.position.x, e.position.y);
        // The gesture stays open when the limit is reached, and mouseUp closes it.
        if (i < 0)
            return;
        DraggablePoint& point = *mPoints[static_cast<std::size_t>(i)].mPoint;
        // The new point receives the press as if it had been clicked itself, so the same mouse
        // movement goes on to drag it. mouseDrag and mouseUp forward their events in the same way.
        point.mouseDown(e.getEventRelativeTo(&point));
        point.SetFillColour(mSelectedFill);
        point.SetCircled(mCircleAround);
        mPoints.MovePoint(i, e.position.x, e.position.y, false);
        point.SetDragOrigin(point.getBounds().getCentre());
        Commit(true);
    });
}

void FunctionEditor::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("FunctionEditor::mouseDrag", [&] {
        if ((IsDisabledInTree() && !GetReactToMouseWhenDisabled()) || mMenuOpen)
            return;
        SmartComponent::mouseDrag(e);
        if (e.mods.isAltDown() && !e.mods.isRightButtonDown() && !e.mods.isCtrlDown())
        {
            mRubberBanding = true;
            // Built from two opposite corners, so the band works in whichever direction the mouse
            // is dragged.
            mRubberBand = juce::Rectangle<int>(mPressAt, e.getPosition());
            // The selection is rebuilt on every drag event, so handles that fall outside a
            // shrinking band are released, and no segment is listed twice.
            ClearSelection();
            for (int i = 0; i < GetCount(); ++i)
            {
                const FunctionPoint& p = mPoints[static_cast<std::size_t>(i)];
                if (mRubberBand.contains(p.mPoint->getBounds().getCentre()))
                    SelectPoint(i, true);
                if (p.mSegment->isVisible() && mRubberBand.contains(p.mSegment->getBounds().getCentre()))
                    mSelectedSegments.push_back(i);
            }
            repaint();
            return;
        }
        if (mDeselectGuard || e.mods.isPopupMenu() || e.mods.isCtrlDown())
            return;
        if (mDrawMode != 0)
        {
            DrawColumns(e.position, false);
            return;
        }
        if (mCurrentPoint >= 0 && mCurrentPoint < GetCount())
        {
            DraggablePoint& point = *mPoints[static_cast<std::size_t>(mCurrentPoint)].mPoint;
            point.mouseDrag(e.getEventRelativeTo(&point));
        }
    });
}

void FunctionEditor::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("FunctionEditor::mouseUp", [&] {
        SmartComponent::mouseUp(e);
        if (!mRubberBanding && !mDeselectGuard && mDrawMode == 0 && mCurrentPoint >= 0 && mCurrentPoint < GetCount())
        {
            DraggablePoint& point = *mPoints[static_cast<std::size_t>(mCurrentPoint)].mPoint;
            point.mouseUp(e.getEventRelativeTo(&point));
            // The point was driven by forwarded events, so if the pointer ends up outside it the
            // pressed look is taken off here.
            if (!point.getBounds().contains(e.getPosition()))
            {
                point.SetCircled(FunctionListHas(mSelectedPoints, mCurrentPoint) && mCircleAround);
                point.SetFillColour(mUnselectedFill);
            }
        }
        // These resets also run after a press that was ignored or only cleared the selection, so
        // no state carries over to the next press.
        mRubberBanding = false;
        mRubberBand = {};
        mLastColumn = -1;
        mDeselectGuard = false;
        EndGesture();
        repaint();
    });
}

bool FunctionEditor::keyPressed(const juce::KeyPress& key)
{
    bool handled = false;
    DeclarativeUI::GuiBorder::Run("FunctionEditor::keyPressed", [&] {
        // Without selected points the key is not consumed and goes on to the base class.
        if ((key == juce::KeyPress::deleteKey || key == juce::KeyPress::backspaceKey) && !mSelectedPoints.empty())
        {
            ScopedEdit edit(*this, "Deleting Points");
            DeleteSelectedPoints();
            handled = true;
        }
    });
    return handled || SmartComponent::keyPressed(key);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
