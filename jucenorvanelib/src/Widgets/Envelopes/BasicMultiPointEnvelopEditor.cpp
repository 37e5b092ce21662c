/*
 * Binds an envelope editor's points, segment curves and extra roles to engine parameters,
 * addressing each parameter by its position in the id list. Initialisation reads the base's
 * attributes first, then matches parameter names to roles and reads the remaining options. Reads
 * of the model go through ValueAt and edits go back through WriteAt, both of which tolerate
 * unbound positions. Pointer drags are bracketed by BeginGestures and EndGestures, so the host
 * sees one edit per drag. The movement overrides let the base act, then reapply this editor's
 * rules for linked ends, zeroed ends and grid snapping.
 */
#include "Widgets/Envelopes/BasicMultiPointEnvelopEditor.h"

#include "CException.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "LookAndFeel/NColour.h"
#include "Preset/IPresetManager.h"
#include "Preset/UndoTransactionScope.h"
#include "xml_tools.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSource = "widgets/BasicMultiPointEnvelopEditor";

// The role rules in the order they are tried: the first that matches a name gives its role.
struct RoleRule
{
    // With mExact the whole parameter name must equal this text; otherwise the text may occur
    // anywhere in the name.
    const char* mText;
    bool mExact;
};
// Entry r belongs to the r-th value of the Role enum, because the matching loop uses one index for
// both. Reordering either list alone would bind parameters to the wrong roles. Order also decides
// overlaps: a name containing both phase texts takes the "Feedback Current Phase" role, which is
// tried first.
constexpr RoleRule kRoleRules[] = {
    {"EnvelopLastActivePointIndex", true}, {"Edited Point", false}, {"Edited X", false},
    {"Edited Y", false}, {"Feedback Current Phase", false}, {"Current Phase Position", false},
    {"Bipolar", false}, {"Added Point", false}, {"Removed Point", false},
    {"LinkFirstAndLast", false}, {"Scale", false}, {"Snap To Grid", false},
};
// Public names of the roles, in the same order as the Role enum and kRoleRules.
constexpr const char* kRoleNames[] = {"count", "selected", "editedX", "editedY", "phase", "position",
                                      "bipolar", "added", "removed", "link", "scale", "snap"};

} // namespace

BasicMultiPointEnvelopEditor::BasicMultiPointEnvelopEditor(const std::string& name,
                                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                                           const std::vector<std::uint32_t>& paramIds,
                                                           IPresetManager* presets)
    : IMultiPointEnvelopeEditor(name)
    , IViewControlled(generator, paramIds, this)
    , mIds(paramIds)
    , mPresets(presets)
{
    // -1 marks a role as unbound. The array has no initialiser of its own, so Bound would read
    // indeterminate values without this fill.
    std::fill(std::begin(mRoles), std::end(mRoles), -1);
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
    mLastPosition = CreateSignal<void(double)>("SendLastPtPosition");
    mFirstSelected = CreateSignal<void(int)>("IsFirstPointSelected");
    mLastSelected = CreateSignal<void(int)>("IsLastPointSelected");
    // The exchange stores the new state and yields the old one, so the points are rebuilt only
    // when the visibility of the random markers really changes.
    CreateSlot<void(int)>("ShowRandom", [this](int show) {
        if (std::exchange(mShowRandom, show != 0) != (show != 0))
            RebuildPoints(false);
    });
    CreateSlot<void()>("LastPtPositionAsked", [this] { SendLastPointPosition(); });
    // The slot counts editors from 0 while mIndex counts from 1, so editor 0 addresses the one
    // with index 1. Other editors ignore the message.
    CreateSlot<void(int, int)>("Status", [this](int editor, int status) {
        if (mIndex == editor + 1)
            SetStatus(status);
    });
    // The first value picks one of three horizontal grids: 0 gives 128 steps, 0.5 gives int(1.5) =
    // 1 and so 64, and 1.0 gives 3, clamped to 2, and so 32. The second value is ignored, and the
    // vertical grid stays as it was.
    CreateSlot<void(double, double)>("SetGridSize", [this](double x, double) {
        const int k = std::clamp(static_cast<int>(3.0f * static_cast<float>(x)), 0, 2);
        mSnapGridX = 128 >> k;
    });
    CreateSlot<void()>("ResetEditedPoint", [this] { SelectPoint(0, true); });
    CreateSlot<void(int)>("SetEditedPoint", [this](int i) { SelectPoint(i, true); });
    CreateSlot<void(int)>("UpdatingParamBlock", [this](int v) { mUpdatingParamBlock = v > 0; });
    SetStatus(3);
}

BasicMultiPointEnvelopEditor::~BasicMultiPointEnvelopEditor()
{
    // An editor destroyed in the middle of a drag must still close the edits it began, or the host
    // would keep them open.
    EndGestures();
}

void BasicMultiPointEnvelopEditor::BeginGestures(std::vector<int> positions)
{
    // A gesture still open is closed first, so each BeginEdit keeps exactly one matching EndEdit.
    EndGestures();
    // Unbound positions are skipped and not recorded, so EndGestures later ends only the edits
    // that were begun here.
    for (const int position : positions)
        if (IdAt(position) != kNoParam)
        {
            GetParameterControllerAt(static_cast<std::size_t>(position))->BeginEdit();
            mGesturePositions.push_back(position);
        }
}

void BasicMultiPointEnvelopEditor::EndGestures()
{
    // The exchange empties the list before the first EndEdit, so a nested or repeated call finds
    // nothing left to end.
    for (const int position : std::exchange(mGesturePositions, {}))
        GetParameterControllerAt(static_cast<std::size_t>(position))->EndEdit();
}

void BasicMultiPointEnvelopEditor::OnPointPressed(DraggablePoint& point, int i, juce::Point<int> position,
                                                  const juce::MouseEvent& e)
{
    IMultiPointEnvelopeEditor::OnPointPressed(point, i, position, e);
    // A drag of a point is one gesture on its time and level; pressing it to delete it is none.
    if (!(e.mods.isCtrlDown() || e.mods.isRightButtonDown()))
        BeginGestures(mHasLevel ? std::vector<int>{TimePosition(i), LevelPosition(i)} : std::vector<int>{TimePosition(i)});
}

void BasicMultiPointEnvelopEditor::OnPointReleased(DraggablePoint& point, int i, juce::Point<int> position,
                                                   const juce::MouseEvent& e)
{
    // The base handles the release first, so whatever it writes still falls inside the open
    // gesture.
    IMultiPointEnvelopeEditor::OnPointReleased(point, i, position, e);
    EndGestures();
}

void BasicMultiPointEnvelopEditor::OnSegmentGestureBegan(int s)
{
    // Without tension there is no curve parameter behind the segment, so there is no edit to open.
    if (mHasTension)
        BeginGestures({CurvePosition(s)});
}

void BasicMultiPointEnvelopEditor::OnSegmentGestureEnded(int /*s*/)
{
    EndGestures();
}

void BasicMultiPointEnvelopEditor::visibilityChanged()
{
    IMultiPointEnvelopeEditor::visibilityChanged();
    // Hiding the editor during a drag closes the gesture at once instead of waiting for a release.
    if (!isVisible())
        EndGestures();
}

std::unique_ptr<BasicMultiPointEnvelopEditor> BasicMultiPointEnvelopEditor::Create(const rapidxml::xml_node<>& node,
                                                                                   const std::string& name,
                                                                                   DeclarativeUI::SShared& shared,
                                                                                   IPresetManager* presets)
{
    const DeclarativeUI::SParameterAttribute params = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    auto editor = std::make_unique<BasicMultiPointEnvelopEditor>(name, shared.mControllerGenerator, params.mParamIds,
                                                                 presets);
    // Initialisation is a separate step because it calls a virtual method, which would not reach
    // an override in a derived class from inside the constructor.
    editor->InitFromNode(node, shared);
    return editor;
}

void BasicMultiPointEnvelopEditor::InitFromNode(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    // The parameter layout needs two points; a missing "max-points" is the base's required-attribute error.
    if (XMLUtils::GetAttributeValue<int>("max-points", &node, shared.GetStyleOf(&node), shared.mVariables, 2,
                                         std::numeric_limits<int>::max())
        < 2)
        throw std::logic_error("BasicMultiPointEnvelopEditor needs at least 2 points");
    // The base must come first: the next call depends on mMaxPoints, mHasLevel and mSegmentColour
    // to lay out the random entries and choose the edit colour.
    InitFromXML(node, shared);
    InitFromParameters(node, shared);
}

void BasicMultiPointEnvelopEditor::InitFromParameters(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    // Each bound parameter takes at most one role, the first rule that matches. If two parameters
    // match the same rule, the later position replaces the earlier one.
    for (std::size_t position = 0; position < mIds.size(); ++position)
        for (int role = 0; role < kRoles; ++role)
        {
            if (mIds[position] == kNoParam)
                break;
            const std::string& name = GetParameterControllerAt(position)->GetName();
            const RoleRule& rule = kRoleRules[role];
            if (rule.mExact ? name == rule.mText : name.find(rule.mText) != std::string::npos)
            {
                mRoles[role] = static_cast<int>(position);
                break;
            }
            // Reached only when the last rule has failed too, so a name is tried as a random time
            // or level after every ordinary role.
            if (role == kRoles - 1)
                ReadRandomRole(name, static_cast<int>(position));
        }
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const std::string name = getName().toStdString();
    // An attribute may come from the node or from its style; the fallback applies only when
    // neither has it.
    const auto flag = [&](const char* attribute, bool fallback) {
        const auto* found = XMLUtils::FindAttributeOrStyle(attribute, &node, style);
        return found != nullptr ? ParseXmlBool(found->value(), name, attribute) : fallback;
    };
    const auto number = [&](const char* attribute, double fallback) {
        return XMLUtils::GetAttributeValue<double>(attribute, &node, style, shared.mVariables, fallback,
                                                   std::numeric_limits<double>::max());
    };
    mIndex = static_cast<int>(number("index", 1.0));
    mHasTension = flag("has-tension", mHasTension);
    const auto colour = [&](const char* attribute) {
        const auto* found = XMLUtils::FindAttributeOrStyle(attribute, &node, style);
        return found != nullptr ? LookAndFeel::NColour::ParseColourAttribute(found, shared) : juce::Colour(0x00000000);
    };
    mDisplayColour = colour("display-color");
    mHighlightColour = colour("hl-color");
    mEditColour = mSegmentColour;
    mLinked = flag("link-first-last", false);
    mEndsAtZero = flag("zero-first-last", false);
    mLastLevelAtZero = flag("zero-last-y", false);
    mShowRandom = flag("show-random", false);
    mDisplayGrid = flag("display-grid", true);
    // A value outside 0 to 0.5 is ignored, not clamped, so 0.7 leaves the threshold as it was. 0.5
    // is the natural upper end, since no position is further than half a step from its nearest
    // step.
    if (const float magnetism = static_cast<float>(number("magnetism", 0.2)); magnetism >= 0.0f && magnetism <= 0.5f)
        mSnapThreshold = magnetism;
    mFeedbackAsLine = flag("display-feedback-line", false);
    // The grid attributes are read only when a snap parameter is bound. Otherwise both grids keep
    // -1, which switches snapping off in the conversions, until the slot "SetGridSize" sets the
    // horizontal one.
    if (Bound(kSnap))
    {
        if (XMLUtils::FindAttributeOrStyle("grid-size", &node, style) == nullptr)
            throw CException("Attribute (grid-size) required not defined", kSource, __LINE__);
        mSnapGridX = static_cast<int>(number("grid-size", -1.0));
        // The vertical grid is optional: at the default of -1, ClampPointY leaves heights alone.
        mSnapGridY = static_cast<int>(number("grid-size-y", -1.0));
        // A grid of no steps would divide by 0 and write NaN times into presets.
        if (mSnapGridX < 1)
            throw CException(name + ": grid-size must be at least 1", kSource, __LINE__);
    }
    mGridAlpha = static_cast<float>(number("grid-color-alpha", 0.08));
    mGridSnapFactor = static_cast<float>(number("grid-color-alpha-snap-to-grid-factor", 2.5));
    mGridQuarterFactor = static_cast<float>(number("grid-color-alpha-quarter-line-factor", 2.8));
    mInvertLink = XMLUtils::GetBoolAttributeValue("invert-link-param", &node, style, false, shared.mVariables);
    // The edit colour is the segment colour read by the base.
    SetStatus(mStatus);
}

void BasicMultiPointEnvelopEditor::ReadRandomRole(const std::string& name, int position)
{
    // Searching backwards from index 0 can match only at the start, so this is a prefix test.
    // "RandX" and "RandY" are both five characters long, which is why the number is cut from index
    // 5.
    const bool level = name.rfind("RandY", 0) == 0;
    if (!level && name.rfind("RandX", 0) != 0)
        return;
    if (level && !mHasLevel)
        return;
    const std::string number = name.substr(5);
    if (number.empty() || number[0] < '0' || number[0] > '9')
        throw CException(getName().toStdString() + ": no point number in the parameter name " + name, kSource,
                         __LINE__);
    // Parsing stops at the first character that is not a digit, so "RandX3 Amount" still gives 3.
    // Numbers below 1 or above the maximum point count are passed over without an error.
    const long n = std::strtol(number.c_str(), nullptr, 10);
    if (n < 1 || n > mMaxPoints)
        return;
    // The table is created by the first valid random parameter; while it is empty, RandomPosition
    // answers -1 for every point.
    if (mRandomPositions.empty())
        mRandomPositions.assign(static_cast<std::size_t>(mHasLevel ? 2 * mMaxPoints : mMaxPoints), -1);
    const int point = static_cast<int>(n) - 1;
    // Names count points from 1, the table from 0. With levels, times and levels alternate:
    // "RandX3" goes to entry 4 and "RandY3" to entry 5. Without levels, "RandX3" goes to entry 2.
    mRandomPositions[static_cast<std::size_t>(mHasLevel ? 2 * point + (level ? 1 : 0) : point)] = position;
}

int BasicMultiPointEnvelopEditor::RandomPosition(int i, bool level) const
{
    // A negative i wraps to a meaningless entry here, but the check below rejects it before the
    // table is indexed.
    const std::size_t entry = static_cast<std::size_t>(mHasLevel ? 2 * i + (level ? 1 : 0) : i);
    if (i < 0 || (level && !mHasLevel) || entry >= mRandomPositions.size())
        return -1;
    return mRandomPositions[entry];
}

float BasicMultiPointEnvelopEditor::GetRandomX(int i)
{
    const int position = RandomPosition(i, false);
    return position >= 0 ? ValueAt(position) : 0.0f;
}

float BasicMultiPointEnvelopEditor::GetRandomY(int i)
{
    const int position = RandomPosition(i, true);
    return position >= 0 ? ValueAt(position) : 0.0f;
}

void BasicMultiPointEnvelopEditor::PushRandom(int i)
{
    // Time and level are written independently, so a point may have only one of them bound.
    if (const int position = RandomPosition(i, false); position >= 0)
        WriteAt(position, RandomX(i));
    if (const int position = RandomPosition(i, true); position >= 0)
        WriteAt(position, RandomY(i));
}

// An unknown role name gives -1, the same answer as a known role that is unbound.
int BasicMultiPointEnvelopEditor::GetRolePosition(const std::string& role) const
{
    for (int r = 0; r < kRoles; ++r)
        if (role == kRoleNames[r])
            return mRoles[r];
    return -1;
}

// Maps a position outside the list, including the -1 of an unbound role, to kNoParam. ValueAt then
// reads 0 and WriteAt does nothing, so callers need no range check of their own.
std::uint32_t BasicMultiPointEnvelopEditor::IdAt(int position) const
{
    return position >= 0 && position < static_cast<int>(mIds.size()) ? mIds[static_cast<std::size_t>(position)]
                                                                      : kNoParam;
}

float BasicMultiPointEnvelopEditor::ValueAt(int position)
{
    const std::uint32_t id = IdAt(position);
    return id == kNoParam ? 0.0f : GetParameterControllerAt(static_cast<std::size_t>(position))->GetValue();
}

void BasicMultiPointEnvelopEditor::WriteAt(int position, float value)
{
    if (const std::uint32_t id = IdAt(position); id != kNoParam)
        SetParamValueById(static_cast<int>(id), false, value);
}

// ---------------------------------------------------------------- the model

int BasicMultiPointEnvelopEditor::GetActivePointCount()
{
    // Without a count parameter the number of points is fixed at the minimum.
    if (!Bound(kCount))
        return mMinPoints;
    return GetParameterControllerAt(static_cast<std::size_t>(mRoles[kCount]))->GetDiscreteIndex() + 1;
}

float BasicMultiPointEnvelopEditor::GetPointX(int i)
{
    return ValueAt(TimePosition(i));
}

float BasicMultiPointEnvelopEditor::GetPointY(int i)
{
    // An envelope without levels reports the middle, 0.5, for every point.
    return mHasLevel ? ValueAt(LevelPosition(i)) : 0.5f;
}

float BasicMultiPointEnvelopEditor::GetSegmentCurve(int i)
{
    return mHasTension ? ValueAt(CurvePosition(i)) : 0.5f;
}

float BasicMultiPointEnvelopEditor::Snap(float steps) const
{
    const float r = std::round(steps);
    // The comparison is strict. At a threshold of 0.2, 3.15 is caught and becomes 3, while 3.3
    // stays free.
    return std::abs(r - steps) < mSnapThreshold ? r : steps;
}

float BasicMultiPointEnvelopEditor::ScreenXToValue(int x, int previous)
{
    const float w = static_cast<float>(std::max(1, getWidth()));
    // Snapping takes precedence over relative times. With a width of 200 and 16 steps, x = 52 is
    // step 4.16, which is caught at 4 and returned as 0.25.
    if (mSnapping && mSnapGridX > 0)
        return Snap(static_cast<float>(x) * static_cast<float>(mSnapGridX) / w)
               / static_cast<float>(mSnapGridX);
    if (mXRelative && mUsingRates)
    {
        // In relative mode the value is the distance from the previous point, measured in equal
        // shares of the width. With a width of 330, at most 4 points and an origin of 100, a share
        // is 110 pixels, so x = 155 gives 0.5. The result is clamped because a point may be
        // dragged beyond its share.
        const float origin = previous != 0 ? static_cast<float>(ValueToScreenX(previous)) : 0.0f;
        const float span = static_cast<float>(std::max(1, getWidth() / (mMaxPoints - 1)));
        float v = (static_cast<float>(x) - origin) / span;
        if (mInvertedRates)
            v = 1.0f - v;
        return std::clamp(v, 0.0f, 1.0f);
    }
    return static_cast<float>(x) / w;
}

float BasicMultiPointEnvelopEditor::ScreenYToValue(int y)
{
    const int p = GetPointSize();
    const int span = getHeight() - p;
    // Levels grow upwards and are inset by half a point at each edge. At height 110 and point size
    // 10, y = 5 gives 1 and y = 105 gives 0. The result is not clamped, and an editor no taller
    // than a point gives 0.
    return span <= 0 ? 0.0f : 1.0f - static_cast<float>(y - p / 2) / static_cast<float>(span);
}

int BasicMultiPointEnvelopEditor::ValueToScreenX(int i)
{
    if (mXRelative && mUsingRates)
    {
        if (i < 1 || i >= GetActiveCount())
            return 0;
        const float v = mInvertedRates ? 1.0f - X(i) : X(i);
        // The position builds on the centre of the previous point, so in relative mode points must
        // be placed in ascending order.
        return PointCentre(i - 1).x + static_cast<int>(static_cast<float>(getWidth() / (mMaxPoints - 1)) * v);
    }
    return static_cast<int>(static_cast<float>(getWidth()) * X(i));
}

int BasicMultiPointEnvelopEditor::ValueToScreenY(int i)
{
    const int p = GetPointSize();
    // Inverse of ScreenYToValue: at height 110 and point size 10, level 0.25 gives 5 + 100 * 0.75
    // = 80, which converts back to 0.25.
    return static_cast<int>(static_cast<float>(p / 2) + static_cast<float>(getHeight() - p) * (1.0f - Level(i)));
}

void BasicMultiPointEnvelopEditor::PushPointToParams(int i)
{
    WriteAt(TimePosition(i), X(i));
    if (mHasLevel)
        WriteAt(LevelPosition(i), Level(i));
    // The "Edited X" and "Edited Y" parameters mirror the selected point, so they must follow
    // whenever that point is written.
    if (i == GetSelectedPoint())
    {
        PushEditedX();
        PushEditedY();
    }
}

void BasicMultiPointEnvelopEditor::PushActivePointCount()
{
    // The count is written as a fraction of the highest index: 4 active points of at most 9 give 3
    // / 8 = 0.375. GetActivePointCount reverses this by adding 1 to the discrete index.
    if (Bound(kCount))
        WriteAt(mRoles[kCount],
                static_cast<float>(GetActiveCount() - 1) / static_cast<float>(std::max(1, mMaxPoints - 1)));
}

void BasicMultiPointEnvelopEditor::PushSegmentCurve(int i)
{
    if (!InCurves(i) || GetSegment(i) == nullptr)
        return;
    // The model's curve follows the handle's tension even when no curve parameter exists to
    // receive it.
    Curve(i) = EnvelopeCurve::CurveOfTension(GetSegment(i)->GetTension(), mMaxTension);
    if (mHasTension)
        WriteAt(CurvePosition(i), Curve(i));
}

void BasicMultiPointEnvelopEditor::OnPointAdded(int i)
{
    // The index is sent shifted by one: point 2 of at most 9 gives 3 / 8. A valid index therefore
    // never writes 0.
    if (Bound(kAdded))
        WriteAt(mRoles[kAdded], static_cast<float>(i + 1) / static_cast<float>(std::max(1, mMaxPoints - 1)));
}

void BasicMultiPointEnvelopEditor::OnPointRemoved(int i)
{
    if (Bound(kRemoved))
        WriteAt(mRoles[kRemoved], static_cast<float>(i + 1) / static_cast<float>(std::max(1, mMaxPoints - 1)));
}

void BasicMultiPointEnvelopEditor::CommitAddedPoint(int i)
{
    // The scope lasts until the function returns, so all parameter writes made by the base's
    // commit belong to one undo step. Without a preset manager it receives a null undo system.
    const UndoTransactionScope step(mPresets != nullptr ? mPresets->GetUndoSystem() : nullptr,
                                    {getName().toStdString() + " : Adding Point"});
    IMultiPointEnvelopeEditor::CommitAddedPoint(i);
}

void BasicMultiPointEnvelopEditor::CommitRemovedPoint(int i)
{
    const UndoTransactionScope step(mPresets != nullptr ? mPresets->GetUndoSystem() : nullptr,
                                    {getName().toStdString() + " : Removing Point"});
    IMultiPointEnvelopeEditor::CommitRemovedPoint(i);
}

bool BasicMultiPointEnvelopEditor::CanRemoveLastPoint()
{
    // Removing the last point would hand its role to another point, so it is refused while any
    // rule ties the last point to a fixed place or level.
    return !mConstrainedLastPoint && !mLinked && !mEndsAtZero && !mLastLevelAtZero;
}

IMultiPointEnvelopeEditor::BendableSegment* BasicMultiPointEnvelopEditor::CreateSegment(const std::string& name, int i)
{
    if (mHasTension)
        return new BendableSegment(name, *this, i);
    return new NotBendableSegment(name, *this, i);
}

int BasicMultiPointEnvelopEditor::ClampPointX(int i, int x, bool carrying)
{
    if (mSnapping && mSnapGridX > 0)
    {
        const float w = static_cast<float>(getWidth()), n = static_cast<float>(mSnapGridX);
        // Snaps in pixels: with a width of 200 and 16 steps, x = 52 becomes 50. The base clamps
        // afterwards, so its limits win over the grid.
        x = static_cast<int>(Snap(static_cast<float>(x) * n / w) * w / n);
    }
    return IMultiPointEnvelopeEditor::ClampPointX(i, x, carrying);
}

int BasicMultiPointEnvelopEditor::ClampPointY(int /*i*/, int y)
{
    if (!mHasLevel || !mSnapping || mSnapGridY <= 0)
        return y;
    const float h = static_cast<float>(getHeight()), n = static_cast<float>(mSnapGridY);
    return static_cast<int>(Snap(static_cast<float>(y) * n / h) * h / n);
}

void BasicMultiPointEnvelopEditor::UpdateSegmentCurve(int i)
{
    IMultiPointEnvelopeEditor::UpdateSegmentCurve(i);
    // Bending a segment selects its first point, also once the pointer has left the handle.
    SetRestoreSelection(i);
    SelectPoint(i, true);
}

void BasicMultiPointEnvelopEditor::PlacePoint(int i)
{
    IMultiPointEnvelopeEditor::PlacePoint(i);
    const int active = GetActiveCount();
    // With fewer than two active points there are no segments, and the modulo below would divide
    // by zero.
    if (active < 2 || i < 0 || i >= active)
        return;
    // Point 0 also moves the last segment's handle and the last point the first one's.
    const int segments = active - 1;
    // Adding the segment count keeps the remainder positive. With 4 points and 3 segments, point 0
    // gives -1, which becomes segment 2, while point 3 gives 3 % 3 = 0 on the next line.
    UpdateSegmentHandle(((i - 1) % segments + segments) % segments);
    UpdateSegmentHandle(i % segments);
}

void BasicMultiPointEnvelopEditor::EmitPointMoved(int i)
{
    if (i < GetActiveCount())
        IMultiPointEnvelopeEditor::EmitPointMoved(i);
}

void BasicMultiPointEnvelopEditor::CopyLevel(int from, int to)
{
    // Equal levels end the call early, so no parameter is written and no move is signalled without
    // a change.
    if (Level(to) == Level(from))
        return;
    Level(to) = Level(from);
    PushPointToParams(to);
    PlacePoint(to);
    EmitPointMoved(to);
}

void BasicMultiPointEnvelopEditor::OnPointDoubleClicked(DraggablePoint& point, int i, const juce::MouseEvent& e)
{
    IMultiPointEnvelopeEditor::OnPointDoubleClicked(point, i, e);
    // Read after the base has handled the double click, so the last index matches the current
    // number of points.
    const int last = GetActiveCount() - 1;
    if (mLinked && (i == 0 || i == last))
        CopyLevel(i, i == 0 ? last : 0);
}

void BasicMultiPointEnvelopEditor::MovePoint(int x, int y, int i, bool commit, bool carryFollowing)
{
    const int last = GetActiveCount() - 1;
    // With ends held at zero, the first and last points cannot be dragged at all, in time or in
    // level.
    if (mEndsAtZero && (i == 0 || i == last))
        return;
    IMultiPointEnvelopeEditor::MovePoint(x, y, i, commit, carryFollowing);
    if (!mHasLevel)
        return;
    if (mLinked && (i == 0 || i == last))
    {
        // Only the level is shared between linked ends; the other end keeps its time. It is
        // written directly to its parameter, without going through PushPointToParams.
        const int other = i == 0 ? last : 0;
        Level(other) = Level(i);
        WriteAt(LevelPosition(other), Level(other));
        PlacePoint(other);
    }
    if (mLastLevelAtZero && i == last)
    {
        // The base has already applied the dragged position, so the new time stays while the level
        // is put back to 0 and the point is placed again.
        Level(i) = 0.0f;
        WriteAt(LevelPosition(i), 0.0f);
        PlacePoint(i);
    }
}

void BasicMultiPointEnvelopEditor::HoldLastLevelAtZero()
{
    const int last = GetActiveCount() - 1;
    // A last index below 0 means there are no active points, so there is nothing to hold.
    if (!mHasLevel || !mLastLevelAtZero || last < 0)
        return;
    Level(last) = 0.0f;
    WriteAt(LevelPosition(last), 0.0f);
    PlacePoint(last);
}

void BasicMultiPointEnvelopEditor::SetBipolar(bool bipolar)
{
    IMultiPointEnvelopeEditor::SetBipolar(bipolar);
    if (!mEndsAtZero || GetActiveCount() < 1)
        return;
    for (const int end : {0, GetActiveCount() - 1})
    {
        // Levels run from 0 to 1, so the zero line of a bipolar envelope lies at 0.5. Both ends
        // move there, or back to 0 when the envelope turns unipolar.
        Level(end) = bipolar ? 0.5f : 0.0f;
        PushPointToParams(end);
        PlacePoint(end);
        EmitPointMoved(end);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
