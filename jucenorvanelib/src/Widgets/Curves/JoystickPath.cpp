/*
 * Edits a path of draggable points whose state is held in plugin parameters. Create reads the
 * description, and the constructor sorts the declared ids into a table by name. A mouse or slot
 * action opens mGesture and calls Write; the notification returns through OnParamValueChanged,
 * Locate finds the id's role, and the Follow methods update mLastActive, mEditedPoint and the
 * point components. UpdateAfterChildrenLoading takes the first state from the parameters, and
 * LayoutChildren must set the scale and point sizes before positions can be placed.
 */
#include "Widgets/Curves/JoystickPath.h"

#include "CException.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <random>
#include <string_view>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kJoystickPathFile = "widgets/JoystickPath";

// The role texts in the order they are tried; the first one a name contains decides.
struct JoystickPathRoleText
{
    // Matched as a case-sensitive substring, so a name may carry text before or after it.
    std::string_view mText;
    // Tells which enum mRole belongs to. The value alone is ambiguous: 0 is kX for a block and
    // kLastActive for a single role.
    bool mBlock;
    std::uint32_t mRole;
};
constexpr std::array<JoystickPathRoleText, 12> kJoystickPathRoleTexts = {{
    {"First Point X", true, JoystickPathTable::kX},
    {"First Point Y", true, JoystickPathTable::kY},
    {"First Point Rate Synced", true, JoystickPathTable::kRateSynced},
    {"First Point Rate UnSynced", true, JoystickPathTable::kRateFree},
    {"Last Active Point Index", false, JoystickPathTable::kLastActive},
    {"Edited Point", false, JoystickPathTable::kEditedPoint},
    {"Edited X", false, JoystickPathTable::kEditedX},
    {"Edited Y", false, JoystickPathTable::kEditedY},
    {"Edited Rate Synced", false, JoystickPathTable::kEditedRateSynced},
    {"Edited Rate UnSynced", false, JoystickPathTable::kEditedRateFree},
    {"Feedback Next Point", false, JoystickPathTable::kFeedbackNext},
    {"Feedback Position In Segment", false, JoystickPathTable::kFeedbackPosition},
}};

// Only the point style of an owner is wanted while the path's own points are not made yet.
struct JoystickPathStyleReader final : DraggablePoint::Owner
{
    void OnPointDragged(DraggablePoint&, int, juce::Point<int>, const juce::MouseEvent&) override {}
};

// A binding made only to read the declared parameters' names.
struct JoystickPathNameProbe final : DeclarativeUI::IViewControlled
{
    using IViewControlled::IViewControlled;
    void OnParamValueChanged(std::uint32_t) override {}
};

// The C library's integer conversion: leading digits, 0 for anything else.
std::uint32_t JoystickPathCount(const NodeAttributes& a, std::string_view name, std::uint32_t fallback)
{
    // A missing attribute gives the fallback, but an empty or non-numeric one gives 0, so callers
    // can tell the two apart.
    const rapidxml::xml_attribute<>* attribute = a.Find(name);
    if (attribute == nullptr)
        return fallback;
    const long value = std::strtol(attribute->value(), nullptr, 10);
    // Negative values become 0 and large ones stop at 65536, which keeps the cast and the table
    // size in range: "12abc" gives 12, "-3" gives 0, "100000" gives 65536.
    return value > 0 ? static_cast<std::uint32_t>(std::min<long>(value, 1 << 16)) : 0u;
}

} // namespace

// Lays out four blocks of n ids followed by the single roles, with kNoParam in each slot that no
// name claims. With n = 4 the blocks take slots 0 to 15 and the singles start at 16. When two
// names match the same role, the later declaration replaces the earlier.
JoystickPathTable JoystickPathTable::Match(const std::vector<std::string>& names,
                                           const std::vector<std::uint32_t>& ids, std::uint32_t n)
{
    JoystickPathTable table;
    table.mN = n;
    table.mIds.assign(static_cast<std::size_t>(kBlockCount * n + kSingleCount), kNoParam);
    for (std::size_t d = 0; d < ids.size() && d < names.size(); ++d)
    {
        const auto role = std::find_if(kJoystickPathRoleTexts.begin(), kJoystickPathRoleTexts.end(),
                                       [&](const JoystickPathRoleText& r) {
                                           return names[d].find(r.mText) != std::string::npos;
                                       });
        // A declaration without a recognised name is skipped silently; the constructor decides
        // which roles are mandatory.
        if (role == kJoystickPathRoleTexts.end() || ids[d] == kNoParam)
            continue;
        if (!role->mBlock)
        {
            table.mIds[kBlockCount * n + role->mRole] = ids[d];
            continue;
        }
        // One declared id fills the whole block. With n = 4, a Y block declared with id 100 puts
        // 100 to 103 into slots 4 to 7, so the instrument must number these parameters
        // consecutively.
        for (std::uint32_t i = 0; i < n; ++i)
            table.mIds[role->mRole * n + i] = ids[d] + i;
    }
    return table;
}

// The result is what the constructor hands to the parameter binding, so an id used by two roles
// must appear once. The search is linear in the ids found so far.
std::vector<std::uint32_t> JoystickPathTable::BoundIds() const
{
    std::vector<std::uint32_t> out;
    for (const std::uint32_t id : mIds)
        if (id != kNoParam && std::find(out.begin(), out.end(), id) == out.end())
            out.push_back(id);
    return out;
}

// The answer of Locate. mKind says how to read mRole: as a Single for kSingle, as a Block for
// kBlock. mPoint has a meaning only for kBlock.
struct JoystickPath::Found
{
    enum Kind
    {
        kNone,
        kSingle,
        kBlock
    };
    Kind mKind = kNone;
    std::uint32_t mRole = 0;
    std::uint32_t mPoint = 0;
};

// The table is matched twice because the IViewControlled base needs the ids before the member
// mTable exists. The checks run before any point is made, so a refused description throws without
// leaving child components behind.
JoystickPath::JoystickPath(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::uint32_t>& declared, const std::vector<std::string>& names,
                           std::uint32_t n, const Settings& settings, const DraggablePointStyle& style)
    : SmartComponent(name)
    , IViewControlled(generator, JoystickPathTable::Match(names, declared, n).BoundIds(), this)
    , mTable(JoystickPathTable::Match(names, declared, n))
    , mSettings(settings)
    , mGesture(*this)
{
    for (std::uint32_t i = 0; i < n; ++i)
        for (const JoystickPathTable::Block block : {JoystickPathTable::kX, JoystickPathTable::kY})
            if (mTable.At(block, i) == kNoParam)
                throw CException("JoystickPath mandatory X or Y param missing", kJoystickPathFile, __LINE__);
    if (!mTable.Bound(JoystickPathTable::kFeedbackNext) || !mTable.Bound(JoystickPathTable::kFeedbackPosition))
        throw CException("JoystickPath mandatory feedback param missing", kJoystickPathFile, __LINE__);
    // The blocks bind ids the description never named: each must be one of the instrument's.
    for (const std::uint32_t id : mTable.BoundIds())
        if (!GetParameterController(static_cast<int>(id))->HasName())
            throw CException("JoystickPath " + name + ": parameter " + std::to_string(id) + " does not exist",
                             kJoystickPathFile, __LINE__);
    // IndexValue and GetDiscreteIndex convert between indices and values over n steps, so a
    // parameter with another step count would select the wrong points.
    for (const JoystickPathTable::Single index : {JoystickPathTable::kLastActive, JoystickPathTable::kFeedbackNext, JoystickPathTable::kEditedPoint})
        if (mTable.Bound(index))
            CheckParamDiscreteCount(static_cast<int>(mTable.At(index)), static_cast<int>(n));

    mPointStyle = style;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        auto point = std::make_unique<DraggablePoint>(std::to_string(i), this, static_cast<int>(i),
                                                      juce::Point<int>(), DraggablePoint::kDefaultBoxSize);
        // Points start hidden and get their visibility from ShowActivePoints, once the last active
        // index is known.
        point->setVisible(false);
        point->setInterceptsMouseClicks(true, true);
        point->setSize(kNominalPointSize, kNominalPointSize);
        point->SetBorderThickness(1.0f);
        if (mSettings.mImagePoint == i)
            point->SetShowImage(true);
        addChildComponent(*point, -1);
        mPoints.push_back(std::move(point));
    }
    // This is the final value when no "Last Active Point Index" is bound. With min-points 3 the
    // last active index is 2; with 0 the first point still stays active.
    mLastActive = mSettings.mMinPoints > 0 ? mSettings.mMinPoints - 1 : 0;

    std::mt19937 engine(static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count()));
    // The generator yields 32 bits, and dropping one gives the range 0 to 2^31 - 1 that
    // RandomValue divides by. The lambda is mutable because its own copy of the engine has to
    // advance from draw to draw.
    mRandom = [engine]() mutable { return static_cast<std::uint32_t>(engine() >> 1); };
    CreateSlot<void()>("ResetPath", [this] { Run("JoystickPath::ResetPath", [this] { ResetPath(); }); });
    CreateSlot<void()>("GenerateRandomPath",
                       [this] { Run("JoystickPath::GenerateRandomPath", [this] { GenerateRandomPath(); }); });
}

// The gesture ends while the parameter binding in the base class still exists. The children are
// detached before mPoints frees them, as the base component does not own them.
JoystickPath::~JoystickPath()
{
    mGesture.End();
    for (auto& point : mPoints)
        removeChildComponent(point.get());
}

// Checks the counts in order, since later limits depend on n: min-points may equal nb-points,
// while pt-img-index must be below it. With nb-points 4, min-points 4 is accepted and pt-img-index
// 4 is refused.
std::unique_ptr<JoystickPath> JoystickPath::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(node, shared);
    const std::uint32_t n = JoystickPathCount(a, "nb-points", 0);
    if (n == 0)
        throw CException("JoystickPath " + name + ": nb-points must be at least 1", kJoystickPathFile, __LINE__);
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    Settings settings;
    settings.mMinPoints = JoystickPathCount(a, "min-points", 1);
    if (settings.mMinPoints > n)
        throw CException("JoystickPath " + name + ": min-points above nb-points", kJoystickPathFile, __LINE__);
    if (a.Has("pt-img-index"))
    {
        const std::uint32_t k = JoystickPathCount(a, "pt-img-index", 0);
        if (k >= n)
            throw CException("JoystickPath " + name + ": pt-img-index outside the points", kJoystickPathFile, __LINE__);
        settings.mImagePoint = k;
    }
    a.ReadColour("segment-color", settings.mSegmentColour);

    JoystickPathStyleReader styleReader;
    styleReader.ReadPointAttributes(node, shared);
    DraggablePointStyle style = styleReader.mPointStyle;
    // The path has its own default point colour, applied only when the description names none, so
    // a colour that was read is kept.
    if (!a.Has("pt-color"))
        style.mColour = juce::Colour(0xFFD3D3D3);

    // Names come from titled declarations; untitled ones are matched by the parameter's own name,
    // known once its controller exists (the constructor reads them).
    std::vector<std::string> names = parameters.mParamNames;
    // A differing size means the titles cannot be paired with the ids by position, so all names
    // are read from the controllers instead. Undeclared ids keep an empty name, which matches no
    // role. The probe goes out of scope before the path makes its own binding.
    if (names.size() != parameters.mParamIds.size())
    {
        names.assign(parameters.mParamIds.size(), {});
        JoystickPathNameProbe probe(parameters.mGenerator, parameters.mParamIds, nullptr);
        for (std::size_t d = 0; d < parameters.mParamIds.size(); ++d)
            if (parameters.mParamIds[d] != kNoParam)
                names[d] = probe.GetParameterControllerAt(d)->GetName();
    }
    return std::make_unique<JoystickPath>(name, parameters.mGenerator, parameters.mParamIds, names, n, settings,
                                          style);
}

// ---------------------------------------------------------------- parameters

void JoystickPath::Run(const char* what, const std::function<void()>& body)
{
    DeclarativeUI::GuiBorder::Run(what, body);
}

// Unbound ids and values that are not finite read as 0, which keeps NaN out of the clamps and the
// pixel conversions that follow.
float JoystickPath::Read(std::uint32_t id)
{
    if (id == kNoParam)
        return 0.0f;
    const float v = GetParameterController(static_cast<int>(id))->GetValue();
    return std::isfinite(v) ? v : 0.0f;
}

// The index may be negative as far as this method is concerned, so callers clamp it before casting
// to unsigned.
int JoystickPath::ReadIndex(std::uint32_t id)
{
    return id == kNoParam ? 0 : GetParameterController(static_cast<int>(id))->GetDiscreteIndex();
}

// Spreads the n indices evenly over 0 to 1: with 5 points, index 2 is 0.5 and index 4 is 1. A
// single point has only the value 0, which also avoids dividing by zero.
float JoystickPath::IndexValue(std::uint32_t index) const
{
    return mTable.mN > 1 ? static_cast<float>(index) / static_cast<float>(mTable.mN - 1) : 0.0f;
}

// An unbound role is never written: an unbound id would reach the binding's first parameter.
void JoystickPath::Write(std::uint32_t id, float value)
{
    if (id != kNoParam)
        mGesture.Write(id, value, {.mNotifyWidget = true});
}

// The "Edited" copies follow the edited point without notification; outside a user action they
// are consequences of another edit (automation, a knob) and make no undo step of their own.
void JoystickPath::Mirror(JoystickPathTable::Single role, std::uint32_t source)
{
    if (!mTable.Bound(role) || source == kNoParam)
        return;
    const float value = Read(source);
    if (mGesture.IsOpen())
        mGesture.Write(mTable.At(role), value);
    else
        SetParamValueById(static_cast<int>(mTable.At(role)), false, value);
}

// Single roles are tried before the blocks, so an id bound to both is treated as a single. An id
// outside the table gives kNone, and the caller then changes nothing but still repaints.
JoystickPath::Found JoystickPath::Locate(std::uint32_t paramId) const
{
    if (paramId == kNoParam)
        return {};
    for (const JoystickPathTable::Single role : {JoystickPathTable::kLastActive, JoystickPathTable::kEditedPoint, JoystickPathTable::kEditedX, JoystickPathTable::kEditedY,
                                     JoystickPathTable::kEditedRateSynced, JoystickPathTable::kEditedRateFree, JoystickPathTable::kFeedbackNext,
                                     JoystickPathTable::kFeedbackPosition})
        if (mTable.At(role) == paramId)
            return {Found::kSingle, role, 0};
    for (std::uint32_t block = 0; block < JoystickPathTable::kBlockCount; ++block)
        for (std::uint32_t i = 0; i < mTable.mN; ++i)
            if (mTable.At(static_cast<JoystickPathTable::Block>(block), i) == paramId)
                return {Found::kBlock, block, i};
    return {};
}

void JoystickPath::OnParamValueChanged(std::uint32_t paramId)
{
    Run("JoystickPath::OnParamValueChanged", [&] {
        const Found found = Locate(paramId);
        if (found.mKind == Found::kSingle)
        {
            switch (found.mRole)
            {
            case JoystickPathTable::kLastActive: FollowLastActive(); break;
            case JoystickPathTable::kEditedPoint: FollowEditedPoint(); break;
            case JoystickPathTable::kFeedbackNext: mFeedbackNext = static_cast<std::uint32_t>(std::max(0, ReadIndex(paramId))); break;
            case JoystickPathTable::kFeedbackPosition: mFeedbackPosition = Read(paramId); break;
            default:
            {
                // An "Edited" value edits the same value of the edited point.
                static constexpr std::array<JoystickPathTable::Block, 4> kEditedBlock = {JoystickPathTable::kX, JoystickPathTable::kY, JoystickPathTable::kRateSynced,
                                                                             JoystickPathTable::kRateFree};
                // The four "Edited" roles and the four blocks stand in the same order, so the
                // distance from kEditedX picks the block. The enums and this array must be changed
                // together; the Mirror call below relies on the same order.
                Write(mTable.At(kEditedBlock[found.mRole - JoystickPathTable::kEditedX], mEditedPoint), Read(paramId));
                break;
            }
            }
        }
        else if (found.mKind == Found::kBlock)
        {
            // Rates have no place on screen, so only X and Y move a point.
            if (found.mRole == JoystickPathTable::kX || found.mRole == JoystickPathTable::kY)
                FollowPosition(found.mPoint);
            if (found.mPoint == mEditedPoint)
                Mirror(static_cast<JoystickPathTable::Single>(JoystickPathTable::kEditedX + found.mRole), paramId);
        }
        repaint();
    });
}

// Raises the index to the minimum, then limits it to the points that exist. With 8 points and
// min-points 3, index 1 becomes 2. With min-points 0 the floor is -1, and the clamp brings it back
// to 0. The parameter itself is not corrected, only mLastActive.
void JoystickPath::FollowLastActive()
{
    const int floor = static_cast<int>(mSettings.mMinPoints) - 1;
    const int index = std::max(floor, ReadIndex(mTable.At(JoystickPathTable::kLastActive)));
    mLastActive = static_cast<std::uint32_t>(std::clamp(index, 0, static_cast<int>(mTable.mN) - 1));
    ShowActivePoints();
    if (!mTable.Bound(JoystickPathTable::kEditedPoint))
        return;
    // A lone first point is the edited one. As soon as a second point is active, an edited index
    // still at 0 moves on to point 1.
    if (mLastActive == 0)
        Write(mTable.At(JoystickPathTable::kEditedPoint), 0.0f);
    else if (mEditedPoint == 0)
        Write(mTable.At(JoystickPathTable::kEditedPoint), IndexValue(1));
}

// An index past the active points is not accepted: the nearest allowed one is written, and its
// notification runs this method again. With mLastActive 2, index 5 writes index 2. Below these
// checks j is at most mLastActive and therefore a valid index into mPoints.
void JoystickPath::FollowEditedPoint()
{
    const std::uint32_t id = mTable.At(JoystickPathTable::kEditedPoint);
    const auto j = static_cast<std::uint32_t>(std::max(0, ReadIndex(id)));
    if (mLastActive == 0 && j != 0)
        return Write(id, 0.0f);
    if (j > mLastActive)
        return Write(id, IndexValue(mLastActive));
    // Off before on: when both are the same point it must end highlighted, which is how the first
    // selection of point 0 gets its highlight.
    mPoints[mEditedPoint]->SetHighlighted(false);
    mPoints[j]->SetHighlighted(true);
    if (j == mEditedPoint)
        return;
    // mEditedPoint changes before the copies are written, so an "Edited" notification that follows
    // reaches the new point and not the old one.
    mEditedPoint = j;
    for (std::uint32_t block = 0; block < JoystickPathTable::kBlockCount; ++block)
        Mirror(static_cast<JoystickPathTable::Single>(JoystickPathTable::kEditedX + block), mTable.At(static_cast<JoystickPathTable::Block>(block), j));
}

// Automation may hold values outside the path, so they are clamped for display; the parameters
// keep what they had.
void JoystickPath::FollowPosition(std::uint32_t index)
{
    Place(index, std::clamp(Read(mTable.At(JoystickPathTable::kX, index)), 0.0f, 1.0f),
          std::clamp(Read(mTable.At(JoystickPathTable::kY, index)), 0.0f, 1.0f));
}

void JoystickPath::ShowActivePoints()
{
    for (std::uint32_t i = 0; i < mTable.mN; ++i)
        mPoints[i]->setVisible(i <= mLastActive);
}

// ---------------------------------------------------------------- geometry

int JoystickPath::GetPointSize() const
{
    return static_cast<int>(mScale * static_cast<float>(kNominalPointSize));
}

// The centre travels the size minus one point side, so that the whole point stays inside. For a
// 480 by 480 path with side 80, position (0.25, 1) gives 40 + 0.25 * 400 = 140 and 40 + 0 = 40.
juce::Point<int> JoystickPath::CentreIn(int w, int h, int s, float x, float y)
{
    const float side = static_cast<float>(s);
    return {static_cast<int>(side / 2.0f + x * (static_cast<float>(w) - side)),
            static_cast<int>(side / 2.0f + (1.0f - y) * (static_cast<float>(h) - side))};
}

// The inverse of CentreIn: with the same sizes, centre (140, 40) gives (0.25, 1). A centre nearer
// to the edge than half a point gives values outside 0 to 1, for the caller to clamp.
juce::Point<float> JoystickPath::PositionIn(int w, int h, int s, juce::Point<int> centre)
{
    // A point as wide as the path leaves no travel: the axis stays at its low end.
    const float side = static_cast<float>(s);
    const float tw = static_cast<float>(w) - side;
    const float th = static_cast<float>(h) - side;
    const float nx = tw > 0.0f ? (static_cast<float>(centre.x) - side / 2.0f) / tw : 0.0f;
    // The fallback is 1 because the axis is flipped on return, which makes the resulting Y 0.
    const float ny = th > 0.0f ? (static_cast<float>(centre.y) - side / 2.0f) / th : 1.0f;
    return {nx, 1.0f - ny};
}

// Divided as double since float cannot hold all 31 bits. The largest draw rounds to exactly 1 in
// the final conversion, so 1 is included.
float JoystickPath::RandomValue(std::uint32_t draw)
{
    return static_cast<float>(static_cast<double>(draw) / 2147483648.0);
}

juce::Point<int> JoystickPath::CentreFor(float x, float y) const
{
    return CentreIn(getWidth(), getHeight(), GetPointSize(), x, y);
}

juce::Point<float> JoystickPath::PositionFor(juce::Point<int> centre) const
{
    return PositionIn(getWidth(), getHeight(), GetPointSize(), centre);
}

// The relative position is skipped while the path has no size, which would divide by zero. The top
// left comes from the point's current width, so its size must be set before it is placed.
void JoystickPath::Place(std::uint32_t index, float x, float y)
{
    DraggablePoint& point = *mPoints[index];
    const juce::Point<int> c = CentreFor(x, y);
    if (getWidth() > 0 && getHeight() > 0)
        point.SetRelativePosition({static_cast<float>(c.x) / static_cast<float>(getWidth()),
                                   static_cast<float>(c.y) / static_cast<float>(getHeight())});
    const float half = static_cast<float>(point.getWidth()) * 0.5f;
    point.setTopLeftPosition(static_cast<int>(static_cast<float>(c.x) - half),
                             static_cast<int>(static_cast<float>(c.y) - half));
}

// Taken from the component's bounds and not from the parameters, so segments and cursor meet the
// points where they are drawn.
juce::Point<int> JoystickPath::CentreOfPoint(std::uint32_t index) const
{
    const DraggablePoint& p = *mPoints[index];
    return p.getPosition() + juce::Point<int>(p.getWidth() / 2, p.getHeight() / 2);
}

// The feedback names the point being travelled to, so its segment starts one point earlier and
// index 0 has none. Index 1 at position 0 counts as not started. Index 2 at position 0.25 lies a
// quarter of the way from point 1 to point 2.
std::optional<juce::Point<float>> JoystickPath::CursorCentre() const
{
    if (mFeedbackNext == 0 || mFeedbackNext >= mTable.mN || (mFeedbackNext == 1 && mFeedbackPosition == 0.0f))
        return std::nullopt;
    const juce::Point<float> a = CentreOfPoint(mFeedbackNext - 1).toFloat();
    const juce::Point<float> b = CentreOfPoint(mFeedbackNext).toFloat();
    const float p = mFeedbackPosition;
    return a * (1.0f - p) + b * p;
}

// Reads the values that were set before the widget could be notified. FollowLastActive may write
// here: with several active points and the edited index still 0, it selects point 1.
void JoystickPath::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    if (mTable.Bound(JoystickPathTable::kLastActive))
        FollowLastActive();
    else
        ShowActivePoints();
    mFeedbackNext = static_cast<std::uint32_t>(std::max(0, ReadIndex(mTable.At(JoystickPathTable::kFeedbackNext))));
    mFeedbackPosition = Read(mTable.At(JoystickPathTable::kFeedbackPosition));
}

void JoystickPath::LayoutChildren()
{
    // The scale comes first because GetPointSize uses it, and each size is set before
    // FollowPosition because Place centres the point by its width.
    mScale = GetScale();
    const int s = GetPointSize();
    for (std::uint32_t i = 0; i < mTable.mN; ++i)
    {
        mPoints[i]->setSize(s, s);
        FollowPosition(i);
    }
    repaint();
}

void JoystickPath::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    const float k = GetScale();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    g.setColour(juce::Colour(0x59D3D3D3));
    g.drawLine(w / 2.0f, 0.0f, w / 2.0f, h, 4.0f * k);
    g.drawLine(0.0f, h / 2.0f, w, h / 2.0f, 4.0f * k);
    g.setColour(mSettings.mSegmentColour);
    // mLastActive never exceeds the last index, so i + 1 is always an existing point; a single
    // active point draws no segment.
    for (std::uint32_t i = 0; i < mLastActive; ++i)
        g.drawLine(juce::Line<float>(CentreOfPoint(i).toFloat(), CentreOfPoint(i + 1).toFloat()), 4.0f * k);
    if (const std::optional<juce::Point<float>> c = CursorCentre())
    {
        const float d = k * kCursorSize;
        g.fillEllipse(c->x - d / 2.0f, c->y - d / 2.0f, d, d);
    }
}

// ---------------------------------------------------------------- editing

bool JoystickPath::RemoveLast(const juce::MouseEvent& e)
{
    if (!(e.mods.isRightButtonDown() || e.mods.isCtrlDown()) || !mTable.Bound(JoystickPathTable::kLastActive))
        return false;
    // Unsigned as the count is: min points 0 never allows a removal.
    if (!(mLastActive > mSettings.mMinPoints - 1u))
        return false;
    mGesture.Begin("Remove Point " + getName().toStdString());
    // Computed before the writes, since the first one changes mLastActive through its
    // notification. The same value is used twice: the new last point also becomes the edited one.
    const float v = IndexValue(mLastActive - 1);
    Write(mTable.At(JoystickPathTable::kLastActive), v);
    Write(mTable.At(JoystickPathTable::kEditedPoint), v);
    return true;
}

// Does nothing when the path is full or its length is not a parameter. The click becomes the new
// point's centre, so one near the edge is clamped: at x = 20 in a path 480 wide with side 80,
// -0.05 becomes 0.
void JoystickPath::AddAt(juce::Point<int> position)
{
    if (!mTable.Bound(JoystickPathTable::kLastActive) || mLastActive + 1 >= mTable.mN)
        return;
    mGesture.Begin("Add Point " + getName().toStdString());
    const juce::Point<float> p = PositionFor(position);
    // Kept in a local because mLastActive already moves on with the first write below.
    const std::uint32_t added = mLastActive + 1;
    // The count first: selected before it, the new point would be pulled back as not yet active.
    Write(mTable.At(JoystickPathTable::kLastActive), IndexValue(added));
    Write(mTable.At(JoystickPathTable::kEditedPoint), IndexValue(added));
    Write(mTable.At(JoystickPathTable::kX, added), std::clamp(p.x, 0.0f, 1.0f));
    Write(mTable.At(JoystickPathTable::kY, added), std::clamp(p.y, 0.0f, 1.0f));
}

void JoystickPath::mouseDown(const juce::MouseEvent& e)
{
    Run("JoystickPath::mouseDown", [&] {
        // Removal is tried first because a left click with Ctrl held also counts as a left button
        // press.
        if (!RemoveLast(e) && e.mods.isLeftButtonDown())
            AddAt(e.getPosition());
    });
}

void JoystickPath::mouseUp(const juce::MouseEvent&)
{
    Run("JoystickPath::mouseUp", [&] { mGesture.End(); });
}

void JoystickPath::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    // A path hidden in the middle of a drag may get no release, and the gesture would stay open.
    if (!isVisible())
        mGesture.End();
}

// The move gesture opens on the press, so the selection and the drag that follows share one undo
// step. OnPointReleased closes it.
void JoystickPath::OnPointPressed(DraggablePoint&, int index, juce::Point<int>, const juce::MouseEvent& e)
{
    if (RemoveLast(e) || !e.mods.isLeftButtonDown())
        return;
    mGesture.Begin("Move Point " + getName().toStdString());
    Write(mTable.At(JoystickPathTable::kEditedPoint), IndexValue(static_cast<std::uint32_t>(index)));
}

void JoystickPath::OnPointDragged(DraggablePoint&, int index, juce::Point<int> centre, const juce::MouseEvent& e)
{
    const auto i = static_cast<std::uint32_t>(index);
    if (i >= mTable.mN)
        return;
    const juce::Point<float> p = PositionFor(centre);
    const float x0 = Read(mTable.At(JoystickPathTable::kX, 0));
    const float y0 = Read(mTable.At(JoystickPathTable::kY, 0));
    // Dragged close to the first point, a point closes the path exactly on it; Shift keeps it free.
    if (i != 0 && !e.mods.isShiftDown() && std::abs(x0 - p.x) < kSnapDistance && std::abs(y0 - p.y) < kSnapDistance)
    {
        Write(mTable.At(JoystickPathTable::kX, i), x0);
        Write(mTable.At(JoystickPathTable::kY, i), y0);
        return;
    }
    Write(mTable.At(JoystickPathTable::kX, i), std::clamp(p.x, 0.0f, 1.0f));
    Write(mTable.At(JoystickPathTable::kY, i), std::clamp(p.y, 0.0f, 1.0f));
}

void JoystickPath::OnPointReleased(DraggablePoint&, int, juce::Point<int>, const juce::MouseEvent&)
{
    mGesture.End();
}

void JoystickPath::OnPointDoubleClicked(DraggablePoint&, int index, const juce::MouseEvent&)
{
    // Only the first point reacts; a double-click on another one changes nothing.
    if (index != 0)
        return;
    mGesture.Begin("Centre First Point " + getName().toStdString());
    Write(mTable.At(JoystickPathTable::kX, 0), 0.5f);
    Write(mTable.At(JoystickPathTable::kY, 0), 0.5f);
    mGesture.End();
}

// Shortens the path to its minimum and sets the rates of all points, active or not, to their
// default. The positions stay, so points added back by the last active index appear where they
// were.
void JoystickPath::ResetPath()
{
    mGesture.Begin("Reset Path " + getName().toStdString());
    Write(mTable.At(JoystickPathTable::kLastActive), IndexValue(mSettings.mMinPoints > 0 ? mSettings.mMinPoints - 1 : 0));
    for (const JoystickPathTable::Block block : {JoystickPathTable::kRateFree, JoystickPathTable::kRateSynced})
    {
        if (!mTable.Bound(block))
            continue;
        // The default of the first point's parameter is applied to the whole block.
        const float d = GetParameterController(static_cast<int>(mTable.At(block, 0)))->GetDefaultValue();
        for (std::uint32_t i = 0; i < mTable.mN; ++i)
            mGesture.Write(mTable.At(block, i), d);
    }
    mGesture.End();
}

// Keeps the first point and draws the rest. The order of draws is fixed: the count, then X, Y and
// rate for each point, so a source set through SetRandomSource gives a repeatable path.
void JoystickPath::GenerateRandomPath()
{
    // One point has no path to draw: the count would be drawn modulo zero.
    if (mTable.mN < 2 || !mTable.Bound(JoystickPathTable::kLastActive))
        return;
    const auto unit = [this] { return RandomValue(mRandom()); };
    mGesture.Begin("Random Path " + getName().toStdString());
    // k runs from 0 to n - 2, so the last active index k + 1 runs from 1 to n - 1: with 5 points,
    // 1 to 4. There is always at least one segment.
    const std::uint32_t k = mRandom() % (mTable.mN - 1);
    Write(mTable.At(JoystickPathTable::kLastActive), IndexValue(k + 1));
    for (std::uint32_t i = 1; i <= k + 1; ++i)
    {
        Write(mTable.At(JoystickPathTable::kX, i), unit());
        Write(mTable.At(JoystickPathTable::kY, i), unit());
        // One draw serves both rates, so the synced and the free rate of a point get the same
        // value. It is drawn even when neither rate is bound, which keeps the sequence the same.
        const float q = unit();
        Write(mTable.At(JoystickPathTable::kRateSynced, i), q);
        Write(mTable.At(JoystickPathTable::kRateFree, i), q);
    }
    mGesture.End();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
