/*
 * Turns mouse drags, double clicks, slot calls and parameter changes into constrained marker
 * positions, and writes them to the bound parameters. mouseMove picks a marker into mHover;
 * mouseDrag and mouseDoubleClick then act on that choice. DragTo serves drags, while
 * ApplyMarkerValue serves values from slots, parameter changes and resets. Both work on
 * mPositions, from which UpdateMarkerShape rebuilds the handles that FindMarkerAt tests. Writes go
 * through WriteRole, which joins them to the open UserEdit if there is one.
 */
#include "Widgets/Visualizers/SampleMarker.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/SignalSignature.h"
#include "Preset/UndoTransactionScope.h"
#include "Widgets/EditGesture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace Norvane::JuceNorvaneLib::Widgets {

// A role's number is its place here. The first four are also the marker numbers that index
// mPositions and mHandles, so a changed order would bind parameters to the wrong role.
const std::array<const char*, SampleMarker::kRoleCount> SampleMarker::kRoleNames = {
    "Sample Start", "Sample End", "Loop Start", "Loop End", "Loop Active", "Tune Position", "Feedback"};

// One user edit (a drag, a reset, a value from another widget): one undo step and one host
// gesture for each parameter it writes, both opened at its first write, so that a click that
// moves nothing leaves no empty step in the history.
struct SampleMarker::UserEdit
{
    explicit UserEdit(IUndoSystem* undoSystem) : undo(undoSystem) {}
    ~UserEdit()
    {
        // The gestures end before the undo step closes, so the step holds every write.
        gestures.clear();
        step.reset();
    }
    // Call before the parameter is written, so that the write falls inside both the step and the
    // gesture. A second write of the same id reuses its gesture; a null controller still opens the
    // step.
    void Writing(std::uint32_t id, DeclarativeUI::IParameterController* controller)
    {
        if (!step)
            step.emplace(undo, UndoTransactionScope::Options{"Move Sample Markers", false});
        if (controller != nullptr && gestures.count(id) == 0)
            gestures.emplace(id, std::make_unique<EditGesture>(*controller));
    }
    IUndoSystem* undo;
    std::optional<UndoTransactionScope> step;
    std::map<std::uint32_t, std::unique_ptr<EditGesture>> gestures;
};

// Roles are bound by name, so the ids may come in any order: with names "Loop Start", "Sample
// Start", role 2 gets index 0 and role 0 gets index 1. Unknown names are ignored, and of two equal
// names the later one wins.
SampleMarker::SampleMarker(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roleNames,
                           const Options& options)
    : SmartComponent(name), IViewControlled(generator, ids, this), mOptions(options)
{
    mRoles.fill(-1);
    for (std::size_t i = 0; i < roleNames.size() && i < ids.size(); ++i)
        for (std::size_t role = 0; role < kRoleNames.size(); ++role)
            if (roleNames[i] == kRoleNames[role])
                mRoles[role] = static_cast<int>(i);
    mColours = {options.sampleColour, options.sampleColour, options.loopColour, options.loopColour};
    SetOpenGLRendered(true);
    RegisterSignalsAndSlots();
    for (int k = 0; k < 4; ++k)
        if (IsBound(k))
            mPositions[static_cast<std::size_t>(k)] = RoleValue(k);
    // The editor opens on the parameters as they are.
    if (IsBound(kLoopActive))
        mLoopActive = RoleValue(kLoopActive) > 0.0f;
    if (IsBound(kTunePosition))
        mTunePosition = RoleValue(kTunePosition);
    if (IsBound(kFeedback))
        mPlayPosition = RoleValue(kFeedback);
}

SampleMarker::~SampleMarker()
{
    // A drag cut short by the editor closing still ends its gestures and its undo step.
    mEdit.reset();
}

void SampleMarker::RegisterSignalsAndSlots()
{
    using DeclarativeUI::SignatureOf;
    RegisterSignal("OptimalZoom", SignatureOf<void(double, double)>, &mOptimalZoom);
    const auto plain = [this](const char* slot, std::function<void()> work) {
        RegisterSlot(slot, SignatureOf<void()>, std::move(work));
    };
    plain("DeactivateConstraints", [this] { mConstraintsOff = true; });
    plain("ActivateConstraints", [this] { mConstraintsOff = false; });
    // The place in this list is stored as mHover, so the first four must follow the marker
    // numbers.
    const std::array<const char*, 5> hovers = {"TrimStartHover", "TrimEndHover", "LoopStartHover", "LoopEndHover",
                                               "NoHover"};
    for (int k = 0; k < 5; ++k)
        plain(hovers[static_cast<std::size_t>(k)], [this, k] {
            mHover = k;
            Redraw();
        });
    // Sends length first, then start, the order NewZoom takes them in: markers at 0.25 and 0.75
    // send 0.5 and 0.25.
    plain("SendOptimalZoom", [this] {
        mOptimalZoom(static_cast<double>(mPositions[1] - mPositions[0]), static_cast<double>(mPositions[0]));
    });
    // Unforced: a value the constraints accept moves the marker without a parameter write; a
    // corrected one is written.
    RegisterSlot("MarkerChanged", SignatureOf<void(int, float)>, std::function<void(int, float)>([this](int id, float v) {
                     BeginUserEdit();
                     ApplyMarkerValue(static_cast<std::uint32_t>(id), false, v);
                     EndUserEdit();
                     Redraw();
                 }));
    // While the lock is on, parameter changes still move the markers but are not constrained.
    RegisterSlot("LockUpdate", SignatureOf<void(int)>, std::function<void(int)>([this](int on) { mLock = on != 0; }));
    // The gap is a fraction of the whole sample: a minimum of 441 samples in 44100 frames gives
    // 0.01. Capped at 1 for samples shorter than the minimum, and 0 for an empty one.
    RegisterSlot("SampleLength", SignatureOf<void(int)>, std::function<void(int)>([this](int frames) {
                     mMinimumGap = frames < 1 ? 0.0f
                                              : std::min(static_cast<float>(mOptions.minLoopWidthSamples) /
                                                             static_cast<float>(frames),
                                                         1.0f);
                 }));
    // Same gap from a time: 10 ms at 48000 Hz is 480 frames, which in 96000 frames gives 0.005.
    RegisterSlot("SampleLengthAndSR", SignatureOf<void(double, double)>,
                 std::function<void(double, double)>([this](double frames, double rate) {
                     // A length that is not a number leaves no constraint.
                     mMinimumGap = !(frames >= 1.0) ? 0.0f
                                                    : std::min(static_cast<float>(rate) * 0.001f *
                                                                   mOptions.minLoopWidthMs / static_cast<float>(frames),
                                                               1.0f);
                     // A bad rate can still give NaN or a negative gap, as std::min passes NaN
                     // through when it is the first argument.
                     if (!std::isfinite(mMinimumGap) || mMinimumGap < 0.0f)
                         mMinimumGap = 0.0f;
                 }));
    RegisterSlot("NewZoom", SignatureOf<void(double, double)>,
                 std::function<void(double, double)>([this](double length, double start) {
                     // A zoom of no width or not a number would put every marker at one pixel.
                     if (!(length > 0.0) || !std::isfinite(start))
                         return;
                     mZoomStart = static_cast<float>(start);
                     mZoomLength = static_cast<float>(length);
                     OnZoomChanged();
                     UpdateMarkerShapes();
                     Redraw();
                 }));
}

// The role must be bound: an unbound one would pass -1 as the index.
std::uint32_t SampleMarker::RoleId(int role) const
{
    return GetParamIdFromIdx(mRoles[static_cast<std::size_t>(role)]);
}

float SampleMarker::RoleValue(int role)
{
    DeclarativeUI::IParameterController* controller =
        IsBound(role) ? GetParameterControllerAt(static_cast<std::size_t>(mRoles[static_cast<std::size_t>(role)]))
                      : nullptr;
    return controller != nullptr ? controller->GetValue() : 0.0f;
}

// Callers reject negative indexes first, because -1 would match the first unbound role.
int SampleMarker::RoleOfIndex(int index) const
{
    for (int role = 0; role < kRoleCount; ++role)
        if (mRoles[static_cast<std::size_t>(role)] == index)
            return role;
    return -1;
}

// With zoom start 0.25, zoom length 0.5, area left 10 and width 400, position 0.5 lands at x =
// 210. Positions outside the zoom give x outside the area.
float SampleMarker::PositionToX(float p) const
{
    return (p - mZoomStart) * mAreaWidth / mZoomLength + mAreaLeft;
}

// Inverse of PositionToX. A component not yet laid out, or narrower than its two margins, has no
// usable width and gives the zoom start instead of dividing by zero.
float SampleMarker::XToPosition(float x) const
{
    return mAreaWidth <= 0.0f ? mZoomStart : (x - mAreaLeft) * mZoomLength / mAreaWidth + mZoomStart;
}

void SampleMarker::Redraw()
{
    TriggerOpenGLRepaint();
    repaint();
}

void SampleMarker::LayoutChildren()
{
    float margin = 0.0f;
    GetHorizontalMargin(margin);
    mAreaLeft = margin;
    mAreaWidth = static_cast<float>(getWidth()) - 2.0f * margin;
    UpdateMarkerShapes();
}

void SampleMarker::UpdateMarkerShapes()
{
    for (int k = 0; k < 4; ++k)
        UpdateMarkerShape(k);
    Redraw();
}

// Must follow each change of position, zoom or size, since hit testing reads these triangles. With
// height 100 and ratio 0.1, a sample start at x = 50 gets (50,10), (60,5), (50,0): at the top,
// pointing right. The sample end mirrors it to the left.
void SampleMarker::UpdateMarkerShape(int marker)
{
    const float x = PositionToX(mPositions[static_cast<std::size_t>(marker)]);
    const float h = static_cast<float>(getHeight());
    const float s = mOptions.markerHeightRatio * h;
    std::vector<Triangle>& handle = mHandles[static_cast<std::size_t>(marker)];
    handle.clear();
    using P = juce::Point<float>;
    switch (marker)
    {
    case kSampleStart: handle.push_back({P(x, s), P(x + s, s / 2.0f), P(x, 0.0f)}); break;
    case kSampleEnd: handle.push_back({P(x, s), P(x - s, s / 2.0f), P(x, 0.0f)}); break;
    default:
    {
        // Loop handles sit at the bottom edge. For the same sizes, shape 1 puts the tip at y = 95,
        // halfway up the handle; other shapes put it at 100, level with the bottom.
        const float tip = mOptions.loopMarkersShape == 1 ? (1.0f - mOptions.markerHeightRatio / 2.0f) * h : h;
        const float dx = marker == kLoopStart ? s : -s;
        handle.push_back({P(x, h - s), P(x, h), P(x + dx, tip)});
    }
    }
}

namespace {

// Solves q = t[0] + u * e0 + v * e1; q is inside when u and v are not negative and their sum is at
// most 1. Edges count as inside, and the signed determinant makes either winding work.
bool Contains(const SampleMarker::Triangle& t, juce::Point<float> q)
{
    const juce::Point<float> e0 = t[1] - t[0];
    const juce::Point<float> e1 = t[2] - t[0];
    const juce::Point<float> d = q - t[0];
    const float det = e0.x * e1.y - e1.x * e0.y;
    // A flat triangle, as with a component of zero height, holds no point and would divide by
    // zero.
    if (det == 0.0f)
        return false;
    const float u = (d.x * e1.y - e1.x * d.y) / det;
    const float v = (e0.x * d.y - d.x * e0.y) / det;
    return u >= 0.0f && v >= 0.0f && u + v <= 1.0f;
}

} // namespace

// Handles are tried first, then the vertical line of each marker, then ties are settled. Hidden
// loop markers are skipped in both searches.
int SampleMarker::FindMarkerAt(float x, float y) const
{
    const bool hidden = AreLoopMarkersHidden();
    int candidate = kNone;
    for (int k = 0; k < 4 && candidate == kNone; ++k)
    {
        if (hidden && k >= kLoopStart)
            break;
        for (const Triangle& t : mHandles[static_cast<std::size_t>(k)])
            if (Contains(t, {x, y}))
            {
                candidate = k;
                break;
            }
    }
    const float h = static_cast<float>(getHeight());
    if (candidate == kNone)
    {
        // The lower half looks for loop markers, the upper half for sample markers. The reach is
        // one handle width; the first marker within it wins, even if the second is nearer.
        const int first = y > h / 2.0f && !hidden ? kLoopStart : kSampleStart;
        for (int k = first; k < first + 2 && candidate == kNone; ++k)
            if (std::abs(PositionToX(mPositions[static_cast<std::size_t>(k)]) - x) < h * mOptions.markerHeightRatio)
                candidate = k;
    }
    // Markers on top of each other: the one that can move away is taken.
    const float xs = PositionToX(mPositions[kSampleStart]);
    const float xe = PositionToX(mPositions[kSampleEnd]);
    const float xls = PositionToX(mPositions[kLoopStart]);
    const float xle = PositionToX(mPositions[kLoopEnd]);
    if (candidate == kSampleStart && xe <= xs + 1.5f && xs == 0.0f)
        return kSampleEnd;
    // Loop start gives way only when it is within 1.5 pixels of both neighbours. With sample start
    // 10, loop start 11 and loop end 12 the loop end is taken; with 10, 40 and 41 the loop start
    // stays, as it can still move left.
    if (candidate == kLoopStart && !(xls + 1.5f < xle || xs + 1.5f < xls))
        return kLoopEnd;
    return candidate;
}

// Away from the markers this reports a miss, so JUCE offers the mouse event to the components
// behind.
bool SampleMarker::hitTest(int x, int y)
{
    return juce::Component::hitTest(x, y) && FindMarkerAt(static_cast<float>(x), static_cast<float>(y)) != kNone;
}

void SampleMarker::mouseMove(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("SampleMarker::mouseMove", [&] {
        mHover = FindMarkerAt(e.position.x, e.position.y);
        setMouseCursor(mHover != kNone ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
        Redraw();
    });
}

void SampleMarker::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    DeclarativeUI::GuiBorder::Run("SampleMarker::mouseExit", [&] {
        setMouseCursor(juce::MouseCursor::NormalCursor);
        mHover = kNone;
        Redraw();
    });
}

void SampleMarker::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    DeclarativeUI::GuiBorder::Run("SampleMarker::mouseUp", [&] { EndUserEdit(); });
}

// A marker hidden in mid-drag may get no mouseUp, so the open edit is closed here and in
// OnShowingChanged.
void SampleMarker::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (!isVisible())
        EndUserEdit();
}

void SampleMarker::OnShowingChanged(bool showing)
{
    SmartComponent::OnShowingChanged(showing);
    if (!showing)
        EndUserEdit();
}

void SampleMarker::mouseDoubleClick(const juce::MouseEvent& e)
{
    SmartComponent::mouseDoubleClick(e);
    DeclarativeUI::GuiBorder::Run("SampleMarker::mouseDoubleClick", [&] {
        if (mHover >= kNone || !IsBound(mHover))
            return;
        DeclarativeUI::IParameterController* controller =
            GetParameterControllerAt(static_cast<std::size_t>(mRoles[static_cast<std::size_t>(mHover)]));
        if (controller == nullptr)
            return;
        BeginUserEdit();
        // Forced, because the default value is not in the parameter yet, even when the constraints
        // accept it unchanged.
        ApplyMarkerValue(RoleId(mHover), true, controller->GetDefaultValue());
        EndUserEdit();
    });
}

// JUCE sends no mouseMove while a button is held, so mHover keeps the marker picked before the
// press.
void SampleMarker::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("SampleMarker::mouseDrag", [&] {
        if (mHover >= kNone)
            return;
        BeginUserEdit();
        DragTo(ClampPosition(XToPosition(static_cast<float>(e.getPosition().x))));
    });
}

// Called for each drag event; only the first creates the edit, so the whole drag shares it until
// EndUserEdit.
void SampleMarker::BeginUserEdit()
{
    if (mEdit == nullptr)
        mEdit = std::make_unique<UserEdit>(mUndo ? mUndo() : nullptr);
}

void SampleMarker::EndUserEdit()
{
    mEdit.reset();
}

// Without an open edit the value is written with no undo step or gesture of its own, as when a
// parameter change is being corrected.
void SampleMarker::WriteRole(int role, float value, bool notify)
{
    if (!IsBound(role))
        return;
    const std::uint32_t id = RoleId(role);
    if (mEdit != nullptr)
        mEdit->Writing(id, GetParameterControllerAt(static_cast<std::size_t>(mRoles[static_cast<std::size_t>(role)])));
    SetParamValueById(static_cast<int>(id), notify, value);
}

// Moves a loop marker that a dragged sample marker runs into. Doing so while the loop is off marks
// the loop for a reset, which OnParamValueChanged carries out when the loop is switched on.
void SampleMarker::Push(int marker, float value)
{
    if (!IsBound(marker) || value == mPositions[static_cast<std::size_t>(marker)])
        return;
    StoreAndWrite(marker, value);
    mPendingLoopReset = !mLoopActive;
}

// The position is stored after the write, so it stands even if the write causes mPositions to be
// read again.
void SampleMarker::StoreAndWrite(int marker, float value)
{
    WriteRole(marker, value, false);
    mPositions[static_cast<std::size_t>(marker)] = value;
    UpdateMarkerShape(marker);
}

void SampleMarker::DragTo(float p)
{
    const float g = mMinimumGap;
    auto& pos = mPositions;
    const int dragged = mHover;
    float w = 0.0f;
    switch (dragged)
    {
    case kSampleStart:
        // With gap 0.1, sample end 0.9 and loop 0.3 to 0.5, dragging to 0.6 gives w = 0.6 and
        // pushes the loop to 0.6 and 0.7.
        w = p < 0.0f ? 0.0f : std::min({p, pos[kSampleEnd] - g, 1.0f});
        Push(kLoopStart, std::max(w, pos[kLoopStart]));
        Push(kLoopEnd, std::max(w + g, pos[kLoopEnd]));
        if (mOptions.preserveLoopSize)
            StoreAndWrite(kLoopEnd, std::min(pos[kLoopStart] + mPreservedLoopSize, pos[kSampleEnd]));
        break;
    case kSampleEnd:
    {
        // With gap 0.1, sample start 0.1 and loop 0.3 to 0.8, dragging to 0.35 moves the loop to
        // 0.25 and 0.35.
        const float lower = std::max(0.0f, pos[kSampleStart] + g);
        w = p < lower ? lower : std::min(p, 1.0f);
        Push(kLoopStart, std::min(w - g, pos[kLoopStart]));
        Push(kLoopEnd, std::min(w, pos[kLoopEnd]));
        break;
    }
    case kLoopStart:
    {
        // With a preserved size the loop end moves first, or the start would stop against it. For
        // loop 0.2 to 0.4, gap 0.05 and a drag to 0.5, the end goes to 0.7 and the start reaches
        // 0.5; without it the start stops at 0.35.
        const float l = std::max(pos[kSampleStart], p);
        if (mOptions.preserveLoopSize)
            StoreAndWrite(kLoopEnd, std::min(l + mPreservedLoopSize, pos[kSampleEnd]));
        w = std::min(l, std::max(0.0f, pos[kLoopEnd] - g));
        break;
    }
    default: w = std::max(std::min(pos[kSampleEnd], p), std::min(pos[kLoopStart] + g, 1.0f)); break;
    }
    pos[static_cast<std::size_t>(dragged)] = w;
    UpdateMarkerShape(dragged);
    WriteRole(dragged, w, false);
    // Taken again after each drag step, so a loop squeezed against the sample end keeps its
    // smaller size, but never less than the gap.
    mPreservedLoopSize = std::max(pos[kLoopEnd] - pos[kLoopStart], g);
    Redraw();
}

// Values for roles other than the four markers are ignored, and so is everything while the
// constraints are off.
void SampleMarker::ApplyMarkerValue(std::uint32_t paramId, bool force, float v)
{
    const int index = GetParamIdxFromId(paramId);
    const int role = index < 0 ? -1 : RoleOfIndex(index);
    if (role < 0 || role > kLoopEnd || mConstraintsOff)
        return;
    // A value that is not a number would break every comparison below: the marker keeps its place.
    if (std::isnan(v))
        v = mPositions[static_cast<std::size_t>(role)];
    const float g = mMinimumGap;
    auto& pos = mPositions;
    switch (role)
    {
    case kSampleStart:
    {
        // With sample end 0.8, gap 0.1 and v = 0.75, s becomes 0.7, and a loop at 0.3 to 0.5 is
        // moved to 0.7.
        const float s = v < 0.0f ? 0.0f : std::min(v, std::max(pos[kSampleEnd] - g, 0.0f));
        if (IsBound(kLoopStart) && std::max(s, pos[kLoopStart]) != pos[kLoopStart])
            StoreAndWrite(kLoopStart, std::max(s, pos[kLoopStart]));
        if (IsBound(kLoopEnd) && std::max(s, pos[kLoopEnd]) != pos[kLoopEnd])
            StoreAndWrite(kLoopEnd, std::max(s, pos[kLoopEnd]));
        pos[kSampleStart] = s;
        break;
    }
    case kSampleEnd:
    {
        const float lower = std::min(pos[kSampleStart] + g, 1.0f);
        const float e = v < lower ? lower : std::min(v, 1.0f);
        if (IsBound(kLoopEnd) && std::min(e, pos[kLoopEnd]) != pos[kLoopEnd])
            StoreAndWrite(kLoopEnd, std::min(e, pos[kLoopEnd]));
        if (IsBound(kLoopStart) && std::min(e, pos[kLoopStart]) != pos[kLoopStart])
            StoreAndWrite(kLoopStart, std::min(e, pos[kLoopStart]));
        pos[kSampleEnd] = e;
        break;
    }
    // The sample start is applied last and so wins over the gap: loop end 0.4, gap 0.3, sample
    // start 0.2 and v = 0.3 give 0.2, not 0.1. The loop end case likewise lets the sample end win.
    case kLoopStart: pos[kLoopStart] = std::max(std::min(pos[kLoopEnd] - g, v), pos[kSampleStart]); break;
    default: pos[kLoopEnd] = std::min(std::max(pos[kLoopStart] + g, v), pos[kSampleEnd]); break;
    }
    UpdateMarkerShape(role);
    // An unforced value that passed unchanged needs no write; a corrected one must go back, or
    // parameter and marker would differ.
    if (force || pos[static_cast<std::size_t>(role)] != v)
        WriteRole(role, pos[static_cast<std::size_t>(role)], false);
    Redraw();
}

void SampleMarker::OnParamValueChanged(std::uint32_t paramId)
{
    DeclarativeUI::GuiBorder::Run("SampleMarker::OnParamValueChanged", [&] {
        const int index = GetParamIdxFromId(paramId);
        if (index < 0)
            return;
        switch (RoleOfIndex(index))
        {
        case kLoopActive:
        {
            const bool was = mLoopActive;
            const float v = RoleValue(kLoopActive);
            mLoopActive = v > 0.0f;
            // Only the change from off to on resets the loop to the whole sample range, and only
            // if a drag pushed a loop marker while it was off.
            if (mOptions.hideLoopMarkersWhenInactive && !was && mPendingLoopReset && v > 0.0f)
            {
                // Both ends are copied first, so nothing the first write sets off can change the
                // value of the second.
                const float start = mPositions[kSampleStart];
                const float end = mPositions[kSampleEnd];
                WriteRole(kLoopStart, start, true);
                WriteRole(kLoopEnd, end, true);
                mPendingLoopReset = false;
            }
            Redraw();
            return;
        }
        case kFeedback: mPlayPosition = RoleValue(kFeedback); Redraw(); return;
        case kTunePosition: mTunePosition = RoleValue(kTunePosition); Redraw(); return;
        default: break;
        }
        // Every bound marker is read again, not just the changed one, so the constraints compare
        // current values.
        for (int k = 0; k < 4; ++k)
            if (IsBound(k))
            {
                mPositions[static_cast<std::size_t>(k)] = RoleValue(k);
                UpdateMarkerShape(k);
            }
        if (mLock)
            return;
        // Corrections written below may report back here; the lock stops those calls from
        // constraining again. It was off on entry, so clearing it afterwards restores it.
        mLock = true;
        DeclarativeUI::IParameterController* controller = GetParameterControllerAt(static_cast<std::size_t>(index));
        ApplyMarkerValue(paramId, false, controller != nullptr ? controller->GetValue() : 0.0f);
        mLock = false;
        mPreservedLoopSize = std::max(mPositions[kLoopEnd] - mPositions[kLoopStart], mMinimumGap);
        Redraw();
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
