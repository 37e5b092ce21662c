/*
 * Turns parameter values into the places of five draggable points and up to three bend handles,
 * and turns drags of them back into parameter values. A change arrives in OnParamValueChanged, is
 * cached as a position per role, moves the point concerned and those to its right, and then the
 * handles between them. A drag goes the other way: it computes fractions of the free width and
 * height and writes them through Set. A press opens an undo step and the edits of the roles it may
 * write; EndGestures closes them on release, on hiding, on a status change away from 3 and on
 * destruction.
 */
#include "Widgets/Envelopes/ADSREnvelope.h"

#include "CException.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/AttributesMap.h"
#include "Preset/IPresetManager.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kAdsrSource = "widgets/ADSREnvelope";
// Start value of the cached positions. It differs from any real pixel position, so the first
// update of a role reports a change.
constexpr float kAdsrUnplaced = std::numeric_limits<float>::max();

// Roles whose value is a height. UpdateRolePosition scales them by the height of the widget.
bool IsAdsrLevel(int role)
{
    using R = ADSREnvelope;
    return role == R::kSustain || role == R::kPeak || role == R::kInitialPeak || role == R::kReleaseLevel
           || role == R::kAmplitudeStart || role == R::kFeedbackValue;
}

// Roles whose value is a length along x, measured from the point before.
bool IsAdsrTime(int role)
{
    return role == ADSREnvelope::kAttack || role == ADSREnvelope::kDecay || role == ADSREnvelope::kRelease
           || role == ADSREnvelope::kDelay;
}

// Text read as a hexadecimal colour; anything else is transparent white, as an unset colour.
juce::Colour AdsrHexColour(const std::string& text)
{
    // The digits are read as ARGB, so six of them leave the alpha at 0: FF8800 is fully
    // transparent, FFFF8800 is opaque. Reading stops at the first character that is no hex digit;
    // text that starts with none takes the default.
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 16);
    return end == text.c_str() ? juce::Colour(0x00FFFFFFu) : juce::Colour(static_cast<juce::uint32>(value));
}

// The time and level roles a press on point k writes: its own segment's time and its level, then
// the time of the next segment that a Shift drag shortens.
struct AdsrPointRoles
{
    int mTime, mLevel, mNext;
};
// Indexed by point, with -1 for no such role. Point 2, for instance, writes the attack time and
// the peak level, and a Shift drag takes from the decay what it gives to the attack.
constexpr AdsrPointRoles kAdsrPointRoles[ADSREnvelope::kPoints] = {
    {-1, ADSREnvelope::kAmplitudeStart, -1},
    {ADSREnvelope::kDelay, ADSREnvelope::kInitialPeak, ADSREnvelope::kAttack},
    {ADSREnvelope::kAttack, ADSREnvelope::kPeak, ADSREnvelope::kDecay},
    {ADSREnvelope::kDecay, ADSREnvelope::kSustain, ADSREnvelope::kRelease},
    {ADSREnvelope::kRelease, ADSREnvelope::kReleaseLevel, -1},
};

} // namespace

const std::vector<std::string>& ADSREnvelope::RoleNames()
{
    // Create passes these as the expected parameter names, while the rest of the class reaches
    // controllers, ids and positions by role number. A name moved here has to move together with
    // its role.
    static const std::vector<std::string> names = {
        "attack",         "decay",         "sustain",        "release",       "delay",
        "att_curve",      "dec_curve",     "rel_curve",      "peak",          "initialPeak",
        "releaseLevel",   "feedback_current_phase",          "feedback_phase_position",
        "edited_point",   "amplitudeStart", "feedback_value"};
    return names;
}

ADSREnvelope::ADSREnvelope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const DeclarativeUI::ParamAttributesWithExpectedNames& parameters, const Look& look,
                           IPresetManager* presets)
    : SmartComponent(name)
    , IViewControlledWithParamList(generator, parameters)
    , mLook(look)
    , mPresets(presets)
    , mIds(IdsByRole(parameters))
{
    // These four have no fallback. The other roles may stay unbound, and LayoutChildren then gives
    // them a default position.
    for (const std::size_t role : {kAttack, kDecay, kSustain, kRelease})
        CheckRequiredParam(*this, name, role);
    if (IsBound(kPhasePosition) && IsBound(kFeedbackValue))
        throw CException("(" + name + ") can't use both feedback_value and feedback_phase_position", kAdsrSource,
                         __LINE__);
    // UpdateRolePosition turns this value into an index among the controller's discrete values,
    // which a continuous parameter does not have.
    if (IsBound(kCurrentPhase) && !GetParameterControllerAt(kCurrentPhase)->IsDiscrete())
        throw CException("[ADSR] Feedback Current Phase must be discrete", kAdsrSource, __LINE__);
    // The signal counts envelopes from 0 and the index attribute from 1: an envelope with index 2
    // reacts to number 1.
    CreateSlot<void(int, int)>("adsrenvelope_status", [this](int envelope, int status) {
        if (mLook.mIndex - 1 == envelope)
            SetStatus(status);
    });
    mLastPosition = CreateSignal<void(double)>("SendLastPtPosition");
    CreateSlot<void()>("LastPtPositionAsked", [this] {
        if ((mStatus == 2 || mStatus == 3) && isVisible())
            EmitLastPointPosition();
    });
    // The colour goes into the shared style, which UpdateAfterChildrenLoading applies later, and
    // into the points that exist now. Each point starts from its own style, so only the dot
    // changes.
    CreateSlot<void(const std::string&)>("SetPointInnerDotColor", [this](const std::string& text) {
        mPointStyle.mDotColour = AdsrHexColour(text);
        for (auto& point : mPoints)
        {
            DraggablePointStyle style = point->GetStyle();
            style.mDotColour = mPointStyle.mDotColour;
            style.mDotSize = mPointStyle.mDotSize;
            point->ApplyOwnerStyle(style);
            point->repaint();
        }
    });
    CreateSlot<void(const std::string&)>("SetSegmentPointColor", [this](const std::string& text) {
        mLook.mSegmentColour = AdsrHexColour(text);
        for (auto& segment : mSegments)
            if (segment != nullptr)
                segment->SetColour(mLook.mSegmentColour);
        repaint();
    });
    // A start level counts only together with a delay. Without both, point 0 stays hidden and
    // ignores presses and drags.
    mHasDelay = IsBound(kDelay);
    mHasStartLevel = mHasDelay && IsBound(kAmplitudeStart);
    mPositions.fill(kAdsrUnplaced);
    // The points exist from here on for the whole life of the envelope, so other methods use them
    // without a null check. They start hidden, and SetStatus shows them.
    for (int k = 0; k < kPoints; ++k)
    {
        mPoints[static_cast<std::size_t>(k)] =
            std::make_unique<DraggablePoint>("Point " + std::to_string(k), this, k, juce::Point<int>());
        addChildComponent(*mPoints[static_cast<std::size_t>(k)]);
    }
}

ADSREnvelope::~ADSREnvelope()
{
    // Open edits are ended while the controllers can still be reached. The handles go next, since
    // they hold a reference to this envelope.
    EndGestures();
    for (auto& segment : mSegments)
        segment.reset();
}

std::unique_ptr<ADSREnvelope> ADSREnvelope::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared, IPresetManager* presets)
{
    const NodeAttributes a(node, shared);
    Look look;
    look.mIndex = a.Int("index", -1);
    const std::string sustain = a.Text("sustain-style", "none");
    look.mSustainStyle = sustain == "img" ? SustainStyle::Image : sustain == "line" ? SustainStyle::Line
                                                                                    : SustainStyle::None;
    // Read only for the line style; with the other styles the size keeps the default from Look.
    if (look.mSustainStyle == SustainStyle::Line)
        look.mSustainSize = static_cast<float>(a.Number("sustain-size", 1.0));
    look.mUsingRates = a.Bool("using-rates", false);
    look.mLinearTime = a.Bool("linear-time", true);
    look.mShiftDragEnable = a.Bool("shift-drag-enable", false);
    look.mDrawGlow = a.Bool("draw-glow", true);
    look.mFillBelow = a.Bool("fill-below", true);
    look.mPrettyAlpha = a.Bool("pretty-alpha", false);
    look.mBipolar = a.Bool("bipolar", false);
    look.mLineThickness = static_cast<float>(a.Number("line-thickness", 4.0));
    look.mAllowCurveEdition = a.Bool("allow-curve-edition", false);
    look.mSegmentColour = a.Colour("seg-pt-color").value_or(look.mSegmentColour);
    look.mPrettyAlphaAmount = static_cast<float>(a.Number("pretty-alpha-amount", 0.3));
    look.mDefaultColour = a.Colour("default-color").value_or(look.mDefaultColour);
    look.mHighlightColour = a.Colour("hl-color").value_or(look.mHighlightColour);
    look.mFakeDecayReleaseCurve = static_cast<float>(a.Number("fake-decay-release-curve", 0.0));
    look.mFakeReleaseCurve = static_cast<float>(a.Number("fake-release-curve", 0.0));
    // Scales only the default sizes below: a scale of 0.5 gives points of 32 and a feedback point
    // of 12.8. A size written in the element is taken as it is.
    const float widgetsScale = a.Has("widgets-scale") ? std::strtof(a.Find("widgets-scale")->value(), nullptr) : 1.0f;
    look.mGridColour = a.Colour("grid-color").value_or(look.mGridColour);
    // Grid lines are walked with small counters; a count of 0 would divide the width by zero.
    const auto grid = [&](const char* attribute) {
        // The negated test also turns away a value that is not a number. Fractions are cut: 7.9
        // gives 7 lines, and anything below 1 gives 1.
        const double n = a.Number(attribute, 1.0);
        if (!(n >= 0.0 && n <= 254.0))
            throw CException(name + ": " + attribute + " must lie in 0..254", kAdsrSource, __LINE__);
        return n >= 1.0 ? static_cast<int>(n) : 1;
    };
    look.mHorizontalGrid = grid("horizontal-grid");
    look.mVerticalGrid = grid("vertical-grid");
    look.mFeedbackPointSize = static_cast<float>(a.Number("feedback-point-size", widgetsScale * 25.6));
    look.mPointSize = static_cast<float>(a.Number("point-size", widgetsScale * 64.0));
    look.mFeedbackColour = a.Colour("feedback-color").value_or(look.mFeedbackColour);
    // Kept within a float: an endless width would reach the shader as no number.
    look.mFeedbackWidth = static_cast<float>(std::clamp(a.Number("feedback-width", -1.0), -1.0, 3.4028235e38));
    // A missing attribute reads as the empty text and gets 3, the one value for which
    // UpdateAfterChildrenLoading leaves OpenGL rendering off.
    static const std::map<std::string, int> kFeedbackTypes = {
        {"smooth-scanner", 0}, {"hard-scanner", 1}, {"vertical-bar", 2}, {"", 3}};
    const std::string feedback = a.Text("feedback-type", "");
    const auto type = kFeedbackTypes.find(feedback);
    if (type == kFeedbackTypes.end())
        throw CException("[ADSR] Unknown feedback type " + feedback, kAdsrSource, __LINE__);
    look.mFeedbackType = type->second;
    // The sustain line takes sustain-size shares of N (3 or 4) from the width: from 3 shares on
    // nothing would be left to the times.
    if (!(look.mSustainSize >= 0.0f && look.mSustainSize < 3.0f))
        throw CException(name + ": sustain-size must lie in 0..3", kAdsrSource, __LINE__);

    DeclarativeUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    parameters.mExpectedNames = RoleNames();
    auto envelope =
        std::make_unique<ADSREnvelope>(name, parameters.mAttributes.mGenerator, parameters, look, presets);
    // Follows the construction because the points it describes are created there.
    envelope->ReadPointAttributes(node, shared);
    return envelope;
}

float ADSREnvelope::TimeInUnits(int role, float normalised)
{
    // Gives plain units, not pixels. UpdateRolePosition reads the curve roles through it.
    return GetParameterControllerAt(static_cast<std::size_t>(role))->GetValueMapping().NormalizedToPlain(normalised);
}

float ADSREnvelope::TimeFraction(int role, float fraction)
{
    // The inverse of the time branch in UpdateRolePosition: takes the used part of a segment's
    // largest width and returns the normalised parameter value. With rates a longer segment means
    // a smaller value, hence the flip.
    const float t = std::clamp(mLook.mUsingRates ? 1.0f - fraction : fraction, 0.0f, 1.0f);
    if (!mLook.mLinearTime)
        return t;
    const auto& mapping = GetParameterControllerAt(static_cast<std::size_t>(role))->GetValueMapping();
    // The longest time lies at the upper end of the mapping, or at the lower end when it is
    // reversed. With a longest time of 10, a fraction of 0.5 asks for the time 5, whatever
    // normalised value the mapping gives it.
    const float longest = mapping.NormalizedToPlain(mapping.IsReversed() ? 0.0f : 1.0f);
    return mapping.PlainToNormalized(longest * t);
}

bool ADSREnvelope::UpdateRolePosition(int role)
{
    // Caches the position of a role and tells whether it changed. Nothing moves here:
    // PlaceRolePosition does that, and callers use the result to skip it.
    if (role < 0 || role >= kRoles || !IsBound(role))
        return false;
    auto* controller = GetParameterControllerAt(static_cast<std::size_t>(role));
    const float v = controller->GetValue();
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const float d = static_cast<float>(mPoints[0]->getHeight());
    float p = 0.0f;
    if (IsAdsrLevel(role))
        p = mLook.mBipolar ? (h - d) * v + d / 2.0f : (h - d / 2.0f) * v;
    else if (IsAdsrTime(role))
    {
        const float n = static_cast<float>(SegmentCount());
        // Each time gets at most one n-th of the width left beside the sustain line. With 400 free
        // pixels, n 4 and a longest time of 10, a time of 5 lies 50 pixels from the point before.
        const float avail = w - mSustainWidth;
        if (mLook.mLinearTime)
        {
            const auto& mapping = controller->GetValueMapping();
            const float longest = mapping.NormalizedToPlain(mapping.IsReversed() ? 0.0f : 1.0f);
            const float value = mapping.NormalizedToPlain(v);
            // A parameter whose longest time is 0 has no share to draw.
            if (longest != 0.0f && std::isfinite(longest))
                p = avail * (mLook.mUsingRates ? longest - value : value) / (n * longest);
        }
        else
            p = avail * (mLook.mUsingRates ? 1.0f - v : v) / n;
    }
    else if (role == kAttackCurve || role == kDecayCurve || role == kReleaseCurve)
    {
        // Curves are cached as bends, not pixels. A tiny bend becomes exactly 0, which selects the
        // straight line in UpdateSegmentPosition.
        p = TimeInUnits(role, v);
        if (std::abs(p) < 0.00001f)
            p = 0.0f;
    }
    else if (role == kCurrentPhase)
    {
        // Without a delay the indices from 1 on move up by one: 0 stays 0, 1 becomes 2, 2 becomes
        // 3, and 1 does not occur.
        const int index = DeclarativeUI::DiscreteIndexOf(v, controller->GetNbDiscreteValues());
        p = static_cast<float>(index + (index != 0 && !mHasDelay ? 1 : 0));
    }
    else if (role == kPhasePosition)
        p = v;
    // Besides having no place to draw, a value that is not a number would differ from itself and
    // report a change on every call.
    if (!std::isfinite(p))
        p = 0.0f;
    const bool changed = p != mPositions[static_cast<std::size_t>(role)];
    mPositions[static_cast<std::size_t>(role)] = p;
    return changed;
}

juce::Point<int> ADSREnvelope::PointCentre(int k) const
{
    const auto& point = *mPoints[static_cast<std::size_t>(k)];
    // The width serves for both directions because LayoutChildren makes the points square. PlaceX
    // and PlaceY subtract the same integer half, so the centre comes back exactly as it was
    // placed.
    return {point.getX() + point.getWidth() / 2, point.getY() + point.getWidth() / 2};
}

void ADSREnvelope::PlaceX(int k, float x)
{
    auto& point = *mPoints[static_cast<std::size_t>(k)];
    const int cx = static_cast<int>(x);
    point.setTopLeftPosition(cx - point.getWidth() / 2, point.getY());
    // The relative position keeps the fraction of x that the pixel position drops. A width of 0
    // leaves the old one in place.
    if (getWidth() > 0)
        point.SetRelativePosition({x / static_cast<float>(getWidth()), point.GetRelativePosition().y});
}

void ADSREnvelope::PlaceY(int k, float level)
{
    auto& point = *mPoints[static_cast<std::size_t>(k)];
    // Levels count upwards and component coordinates downwards: on a height of 200, a level of 168
    // puts the centre at y 32.
    const int cy = getHeight() - static_cast<int>(level);
    point.setTopLeftPosition(point.getX(), cy - point.getWidth() / 2);
    if (getHeight() > 0)
        point.SetRelativePosition({point.GetRelativePosition().x, static_cast<float>(cy) / static_cast<float>(getHeight())});
}

void ADSREnvelope::PlaceRolePosition(int role, bool noCascade)
{
    const auto at = [this](int r) { return mPositions[static_cast<std::size_t>(r)]; };
    const auto trunc = [](float x) { return static_cast<float>(static_cast<int>(x)); };
    // Each time is an offset from the point before, so the cases fall through to re-place all
    // points to the right. A changed attack moves point 2, then 3 and 4 by their cached times.
    // With noCascade only the role's own point moves, which a Shift drag needs to keep its
    // neighbour still.
    switch (role)
    {
        case kSustain: PlaceY(3, at(kSustain)); break;
        case kPeak: PlaceY(2, at(kPeak)); break;
        case kInitialPeak: PlaceY(1, at(kInitialPeak)); break;
        case kReleaseLevel:
            PlaceY(4, at(kReleaseLevel));
            // Without its own level the envelope starts where it ends.
            if (!mHasStartLevel)
                PlaceY(0, at(kReleaseLevel));
            break;
        case kAmplitudeStart: PlaceY(0, at(kAmplitudeStart)); [[fallthrough]];
        case kDelay:
            PlaceX(1, trunc(at(kDelay)));
            if (noCascade)
                break;
            [[fallthrough]];
        case kAttack:
            PlaceX(2, static_cast<float>(PointCentre(1).x) + trunc(at(kAttack)));
            if (noCascade)
                break;
            [[fallthrough]];
        case kDecay:
            PlaceX(3, static_cast<float>(PointCentre(2).x) + trunc(at(kDecay)));
            if (noCascade)
                break;
            [[fallthrough]];
        // The sustain stretch lies between points 3 and 4, so its width is added to the release.
        case kRelease: PlaceX(4, static_cast<float>(PointCentre(3).x) + trunc(at(kRelease) + mSustainWidth)); break;
        default: break;
    }
    repaint();
}

template <class T>
void ADSREnvelope::SetLookValue(T Look::*member, T value, bool movesPoints)
{
    // An equal value ends here, without a new layout or a repaint.
    if (mLook.*member == value)
        return;
    mLook.*member = value;
    if (movesPoints)
        LayoutChildren();
    repaint();
}

const DeclarativeUI::AttributesMap& ADSREnvelope::GetAttributesMap() const
{
    // Built once, by the first envelope that asks, and shared by all of them. The accessors
    // therefore take the envelope as an argument and must not capture this, which serves only to
    // reach the base map.
    static const DeclarativeUI::AttributesMap map = [this] {
        DeclarativeUI::AttributesMap built("adsrenvelope", SmartComponent::GetAttributesMap());
        const auto flag = [&built](const char* name, bool Look::*member, bool defaultValue, bool movesPoints) {
            built.Def<ADSREnvelope>(
                name, [member](const ADSREnvelope& e) { return e.mLook.*member; },
                [member, movesPoints](ADSREnvelope& e, bool v) { e.SetLookValue(member, v, movesPoints); },
                defaultValue);
        };
        const auto colour = [&built](const char* name, juce::Colour Look::*member, std::uint32_t defaultValue) {
            built.Def<ADSREnvelope>(
                name, [member](const ADSREnvelope& e) { return e.mLook.*member; },
                [member](ADSREnvelope& e, juce::Colour v) { e.SetLookValue(member, v, false); },
                juce::Colour(defaultValue));
        };
        // Written without a repaint: the index matters only when the next status signal is
        // compared with it.
        built.Def<ADSREnvelope>(
            "index", [](const ADSREnvelope& e) { return e.mLook.mIndex; },
            [](ADSREnvelope& e, int v) { e.mLook.mIndex = v; }, 0);
        built.Def<ADSREnvelope>(
            "sustain-style", [](const ADSREnvelope& e) { return e.mLook.mSustainStyle; },
            [](ADSREnvelope& e, int v) {
                // Any number other than 1 or 2 falls back to no sustain style, so the enum holds
                // no unknown value.
                const auto style = v == 1 || v == 2 ? static_cast<SustainStyle>(v) : SustainStyle::None;
                e.SetLookValue(&Look::mSustainStyle, style, true);
            },
            SustainStyle::None);
        built.Def<ADSREnvelope>(
            "sustain-size", [](const ADSREnvelope& e) { return e.mLook.mSustainSize; },
            [](ADSREnvelope& e, float v) {
                // An unordered size counts as no change.
                if (std::isfinite(v))
                    e.SetLookValue(&Look::mSustainSize, v, true);
            },
            0.0f);
        flag("using-rates", &Look::mUsingRates, false, true);
        flag("linear-time", &Look::mLinearTime, true, true);
        colour("default-color", &Look::mDefaultColour, 0x4C6551D0u);
        colour("hl-color", &Look::mHighlightColour, 0x0000A8FFu);
        flag("draw-glow", &Look::mDrawGlow, true, false);
        flag("shift-drag-enable", &Look::mShiftDragEnable, false, false);
        return built;
    }();
    return map;
}

void ADSREnvelope::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    mSustainWidth = w * mLook.mSustainSize / static_cast<float>(SegmentCount());
    const int s = std::max(1, static_cast<int>(mLook.mPointSize));
    for (auto& point : mPoints)
        point->setSize(s, s);
    for (int r = 0; r < kRoles; ++r)
    {
        // An unbound peak is drawn where a value of 1 would put it: with a height of 200 and a
        // point size of 64, at 168.
        if (IsBound(r))
            UpdateRolePosition(r);
        else
            mPositions[static_cast<std::size_t>(r)] =
                r == kPeak ? h - 0.5f * mLook.mPointSize : (mLook.mBipolar ? h * 0.5f : 0.0f);
        PlaceRolePosition(r, false);
    }
    // The start point belongs to time 0: its centre sits on the left edge, so its left half lies
    // outside the widget.
    auto& first = *mPoints[0];
    const int cy = PointCentre(0).y;
    first.setBounds(static_cast<int>(-first.getWidth() * 0.5f), static_cast<int>(cy - first.getWidth() * 0.5f),
                    first.getWidth(), first.getHeight());
    if (h > 0.0f)
        first.SetRelativePosition({0.0f, static_cast<float>(cy) / h});
    // Comes last, since each handle sits between two points that must already be in place.
    PlaceSegments();
    repaint();
}

void ADSREnvelope::OnParamValueChanged(std::uint32_t paramId)
{
    // The loop does not stop at the first match, so a parameter used for several roles updates
    // them all. A role whose cached position is already right moves nothing, which spares the
    // points after it a new placement.
    for (int r = 0; r < kRoles; ++r)
        if (mIds[static_cast<std::size_t>(r)] == paramId && UpdateRolePosition(r))
            PlaceRolePosition(r, false);
    PlaceSegments();
    repaint();
}

void ADSREnvelope::UpdateAfterChildrenLoading()
{
    for (auto& point : mPoints)
        point->ApplyOwnerStyle(mPointStyle);
    if (mLook.mSustainStyle == SustainStyle::Image)
        mPoints[3]->SetShowImage(true);
    // The handles have to exist before SetStatus, which shows and enables them along with the
    // points, and before LayoutChildren, which places them.
    CreateSegments();
    SetOpenGLRendered(mLook.mFeedbackType != 3);
    mLoadHeight = std::max(1, getHeight());
    SetStatus(3);
    LayoutChildren();
}

void ADSREnvelope::SetStatus(int status)
{
    // Stored first, because GetLastPointPosition reads it during the signal below. Only status 3
    // shows the points and handles and lets the mouse in; a status outside 0 to 3 leaves the
    // stacking order as it is.
    mStatus = status;
    if (status >= 1 && status <= 3)
        toFront(false);
    else if (status == 0)
        toBack();
    if (status == 3 && isVisible())
        EmitLastPointPosition();
    for (auto& point : mPoints)
    {
        point->setVisible(status == 3);
        point->setEnabled(status == 3);
    }
    for (auto& segment : mSegments)
        if (segment != nullptr)
        {
            segment->setVisible(status == 3);
            segment->setEnabled(status == 3);
        }
    // These two points stay hidden even in status 3, but keep their place as the anchors from
    // which the later points are laid out.
    if (!mHasStartLevel)
        mPoints[0]->setVisible(false);
    if (!mHasDelay)
        mPoints[1]->setVisible(false);
    // Hidden points cannot be relied on to report a release, so an edit in progress is ended here.
    if (status != 3)
        EndGestures();
    repaint();
}

float ADSREnvelope::GetLastPointPosition() const
{
    const auto& last = *mPoints[4];
    // 0 stands for no position: another status, a hidden or detached envelope, or a last point not
    // yet to the right of the left edge. Otherwise a right edge at 300 in a parent 600 wide gives
    // 0.5.
    if ((mStatus != 2 && mStatus != 3) || !isVisible() || last.getX() <= 0 || getParentComponent() == nullptr
        || getParentWidth() <= 0)
        return 0.0f;
    return static_cast<float>(last.getRight()) / static_cast<float>(getParentWidth());
}

void ADSREnvelope::EmitLastPointPosition()
{
    // A last point at or left of the edge sends 0.3, where GetLastPointPosition alone would give
    // 0.
    const double position = mPoints[4]->getX() <= 0 ? 0.3 : static_cast<double>(GetLastPointPosition());
    Emit("ADSREnvelope::SendLastPtPosition", mLastPosition, position);
}

bool ADSREnvelope::hitTest(int x, int y)
{
    // Only points and handles take the mouse; clicks elsewhere go to whatever lies beneath the
    // envelope.
    if (mStatus != 3)
        return false;
    return std::any_of(mPoints.begin(), mPoints.end(),
                       [&](const auto& point) { return point->getBounds().contains(x, y); })
           || std::any_of(mSegments.begin(), mSegments.end(), [&](const auto& segment) {
                  return segment != nullptr && segment->getBounds().contains(x, y);
              });
}

void ADSREnvelope::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (!isVisible())
    {
        // A hidden envelope may not see the mouse release that would end the edit.
        EndGestures();
        ReleaseSegmentPointers();
    }
}

DraggablePoint* ADSREnvelope::GetPoint(int index)
{
    // Point 0 is not handed out: index 0 gives null, as does an index out of range.
    return index >= 1 && index < kPoints ? mPoints[static_cast<std::size_t>(index)].get() : nullptr;
}

void ADSREnvelope::Set(int role, float value, bool notify)
{
    // An unbound role is skipped silently, so the drag code can write the roles of a point without
    // checking each one.
    if (IsBound(role))
        SetParamValueById(static_cast<int>(mIds[static_cast<std::size_t>(role)]), notify, std::clamp(value, 0.0f, 1.0f));
}

void ADSREnvelope::BeginGestures(int index)
{
    // A press that arrives while another gesture is open closes it first, so each begun edit gets
    // its end. The undo step opens before the edits and EndGestures closes it after them, which
    // puts all of them inside one step.
    EndGestures();
    mGestureStep.emplace(mPresets != nullptr ? mPresets->GetUndoSystem() : nullptr, UndoTransactionScope::Options{});
    const AdsrPointRoles& roles = kAdsrPointRoles[index];
    // The next role joins as soon as Shift drags are enabled, even if Shift is up now, because the
    // key may go down in the middle of the drag.
    for (const int role : {roles.mTime, roles.mLevel, mLook.mShiftDragEnable ? roles.mNext : -1})
        if (role >= 0 && IsBound(role))
        {
            GetParameterControllerAt(static_cast<std::size_t>(role))->BeginEdit();
            mGestureRoles.push_back(role);
        }
}

void ADSREnvelope::EndGestures()
{
    // The list is emptied before the first EndEdit, so a nested call finds nothing to end twice.
    // With no gesture open the call does nothing harmful and may be repeated.
    for (const int role : std::exchange(mGestureRoles, {}))
        GetParameterControllerAt(static_cast<std::size_t>(role))->EndEdit();
    mGestureStep.reset();
    mDraggedIndex = -1;
}

void ADSREnvelope::OnPointPressed(DraggablePoint&, int index, juce::Point<int>, const juce::MouseEvent&)
{
    if (index == 0 && !mHasStartLevel)
        return;
    BeginGestures(index);
    if (IsBound(kEditedPoint))
    {
        // Points are counted from 0 with a start level and from point 1 without. With 4 segments,
        // point 2 sends 0.5 in the first case and 0.25 in the second.
        const int k = index + (mHasStartLevel ? 1 : 0) - 1;
        Set(kEditedPoint, static_cast<float>(k) / static_cast<float>(SegmentCount()), false);
    }
    // The centre of the point before, as it is now, becomes time 0 for the whole drag.
    if (index > 0)
        mPressReferenceX = static_cast<float>(PointCentre(index - 1).x);
}

void ADSREnvelope::OnPointDragged(DraggablePoint&, int index, juce::Point<int> centre, const juce::MouseEvent& e)
{
    if (index == 0 && !mHasStartLevel)
        return;
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const float n = static_cast<float>(SegmentCount());
    const float avail = w - mSustainWidth;
    // Nothing to turn into a time on a widget without a free width (folded away or not laid out).
    if (avail <= 0.0f || h <= 0.0f)
        return;
    const bool shift = mLook.mShiftDragEnable && e.mods.isShiftDown();
    // The sustain stretch before point 4 is no time, so it is taken off the distance measured for
    // the release.
    const float gap = index == 4 && mLook.mSustainStyle == SustainStyle::Line ? mSustainWidth : 0.0f;
    const float share = avail / n;
    const auto cx = [this](int k) { return static_cast<float>(PointCentre(k).x); };
    float x = 0.0f;
    if (index > 0)
    {
        // Dragging left of the point before would mean a negative time.
        x = std::max(static_cast<float>(centre.x), cx(index - 1));
        if (!shift)
            x = std::min(x, w);
        else
        {
            x = std::min(x, index <= 3 ? cx(index + 1) : w);
            // A Shift drag keeps the next point in place, so both segments limit the move. With a
            // share of 100 and points at 50, 120 and 200, the middle one may go from 200 - 100 =
            // 100, where the next segment is at its longest, to 50 + 100 = 150, where its own is.
            const float upper = index == 1 ? share : cx(index - 1) + share;
            const float lower = index == 4 ? cx(3) : cx(index + 1) - share;
            // Both limits are first brought inside the widget, and the upper one is raised to the
            // lower if needed: std::clamp is undefined when its bounds are crossed.
            x = std::clamp(x, std::clamp(lower, 0.0f, w), std::max(std::clamp(lower, 0.0f, w), std::clamp(upper, 0.0f, w)));
        }
    }
    // With the point before at 50, x 120, 4 segments and 400 free pixels this is 70 * 4 / 400 =
    // 0.7 of the longest time.
    const float t1 = std::clamp((x - (gap + mPressReferenceX)) * n / avail, 0.0f, 1.0f);
    const float next = index <= 3 ? cx(std::min(index + 1, 4)) : w;
    const float t2 = std::clamp((next - x - gap) * n / avail, 0.0f, 1.0f);
    const float d = static_cast<float>(mPoints[static_cast<std::size_t>(index)]->getHeight());
    const float b = mLook.mBipolar ? d / 2.0f : 0.0f, c = mLook.mBipolar ? d : d / 2.0f;
    // Undoes the level formulas of UpdateRolePosition. With h 200 and d 64, a centre at y 32 gives
    // 1 in both modes: 168 / 168, or 136 / 136 when bipolar. A widget no higher than the room kept
    // for the point gives 0.
    const float v = h - c > 0.0f ? std::clamp((h - static_cast<float>(centre.y) - b) / (h - c), 0.0f, 1.0f) : 0.0f;
    mDraggedIndex = index;
    mDragReferenceX = index == 0 ? 0 : static_cast<int>(w * 0.25f * t1 + cx(index - 1));
    // The event is valid only during this callback, so a copy is kept.
    mLastDrag = std::make_unique<juce::MouseEvent>(e);

    const AdsrPointRoles& roles = kAdsrPointRoles[index];
    if (roles.mTime >= 0 && IsBound(roles.mTime))
    {
        if (shift && roles.mNext >= 0 && IsBound(roles.mNext))
        {
            // Written without notification and cached at once: the next point stands still, and
            // only the length of its segment changes.
            Set(roles.mNext, TimeFraction(roles.mNext, t2), false);
            UpdateRolePosition(roles.mNext);
        }
        // Without Shift the notification brings the value back through OnParamValueChanged, which
        // moves this point and all after it. With Shift that would push the neighbour along, so
        // the point is placed directly below, without the cascade.
        Set(roles.mTime, TimeFraction(roles.mTime, t1), !shift);
        if (shift)
        {
            UpdateRolePosition(roles.mTime);
            PlaceRolePosition(roles.mTime, true);
        }
    }
    // Every point has a level role, so there is no test for -1, and Set skips one that is unbound.
    // Listeners are told afterwards, when the values are written.
    Set(roles.mLevel, v, true);
    NotifyListeners([&](DeclarativeUI::ISmartComponentListener& l) { l.onSmartComponentMouseDrag(this, e); });
}

void ADSREnvelope::OnPointReleased(DraggablePoint&, int index, juce::Point<int>, const juce::MouseEvent& e)
{
    // The edits and the undo step are closed before listeners hear of the release. Point 0 ends
    // its gesture too, but is not reported.
    EndGestures();
    if (index > 0)
        NotifyListeners([&](DeclarativeUI::ISmartComponentListener& l) { l.onSmartComponentMouseUp(this, e); });
}

// ---------------------------------------------------------------- bend handles

void ADSREnvelope::CreateSegments()
{
    if (!mLook.mAllowCurveEdition)
        return;
    // Without a colour of their own the handles take that of the points.
    if (mLook.mSegmentColour.getARGB() == DraggablePointStyle::kUnset)
        mLook.mSegmentColour = mPointStyle.mColour;
    for (int i = 0; i < 3; ++i)
    {
        // Counts on the three curve roles having consecutive numbers. An unbound curve gets no
        // handle, and an existing handle is kept if this runs again.
        if (!IsBound(kAttackCurve + i) || mSegments[static_cast<std::size_t>(i)] != nullptr)
            continue;
        auto segment = std::make_unique<BendableSegment>(getName().toStdString() + " Segments " + std::to_string(i),
                                                         *this, i);
        segment->setSize(50, 50);
        segment->SetColour(mLook.mSegmentColour);
        segment->SetArrowsOnlyOnHover(true);
        addAndMakeVisible(*segment);
        mSegments[static_cast<std::size_t>(i)] = std::move(segment);
    }
}

BendableSegment* ADSREnvelope::GetSegment(int i) const
{
    // Null means an index out of range or a curve without a handle; callers use it to skip both.
    return i >= 0 && i < 3 ? mSegments[static_cast<std::size_t>(i)].get() : nullptr;
}

void ADSREnvelope::PlaceSegments()
{
    for (int i = 0; i < 3; ++i)
        UpdateSegmentPosition(i);
}

void ADSREnvelope::ReleaseSegmentPointers()
{
    // A handle gives the pointer back when it is hidden itself; its editor hiding does not tell it.
    for (auto& segment : mSegments)
        if (segment != nullptr && segment->IsPointerFreed())
        {
            // Hiding makes the handle give the pointer back, and its former visibility returns
            // only if the envelope is visible. Called from visibilityChanged, the handle therefore
            // stays hidden until SetStatus shows it.
            const bool shown = segment->isVisible();
            segment->setVisible(false);
            segment->setVisible(shown && isVisible());
        }
}

int ADSREnvelope::GetSegmentLevelY(int index)
{
    // Segment i starts at point i + 1: the attack, segment 0, runs from point 1 to point 2.
    return PointCentre(std::clamp(index + 1, 0, kPoints - 1)).y;
}

float ADSREnvelope::GetMaxTension()
{
    // The first bound curve decides for all three handles. Both ends of its mapping are compared
    // because a reversed one has its largest value at 0; without a usable positive limit the
    // result is 1.
    for (const int role : {kAttackCurve, kDecayCurve, kReleaseCurve})
        if (IsBound(role))
        {
            const auto& mapping = GetParameterControllerAt(static_cast<std::size_t>(role))->GetValueMapping();
            const float top = std::max(mapping.NormalizedToPlain(0.0f), mapping.NormalizedToPlain(1.0f));
            return std::isfinite(top) && top > 0.0f ? top : 1.0f;
        }
    return 1.0f;
}

void ADSREnvelope::SetSegmentBend(int index, float)
{
    BendableSegment* segment = GetSegment(index);
    // The bend is read from the handle, not from the unnamed argument, so the handle has to hold
    // the new value before the call.
    if (segment == nullptr)
        return;
    const int role = kAttackCurve + index;
    const auto& mapping = GetParameterControllerAt(static_cast<std::size_t>(role))->GetValueMapping();
    const float lo = mapping.NormalizedToPlain(0.0f), hi = mapping.NormalizedToPlain(1.0f);
    // A reversed mapping may run from 10 down to -10, so the bounds are sorted before clamping.
    const float bend = std::clamp(segment->GetBend(), std::min(lo, hi), std::max(lo, hi));
    // The handle moves when the value comes back through the parameter.
    Set(role, mapping.PlainToNormalized(bend), true);
}

void ADSREnvelope::UpdateSegmentPosition(int index)
{
    BendableSegment* segment = GetSegment(index);
    if (segment == nullptr)
        return;
    const float m = GetMaxTension();
    // For curve roles the cached position is the bend itself.
    const float c = std::clamp(mPositions[static_cast<std::size_t>(kAttackCurve + index)], -m, m);
    segment->SetBend(c);
    const juce::Point<int> a = PointCentre(index + 1), b = PointCentre(index + 2);
    const int xm = a.x + (b.x - a.x) / 2;
    float y = 0.0f;
    const float y0 = static_cast<float>(a.y), y1 = static_cast<float>(b.y);
    // Handles sit at the middle x of their segment, at the height of the curve there. A segment of
    // zero length has no slope to divide by, so it takes the mean of both levels.
    if (b.x == a.x)
        y = (y0 + y1) / 2.0f;
    else if (c == 0.0f)
        y = y0 + (y1 - y0) * static_cast<float>(xm - a.x) / static_cast<float>(b.x - a.x);
    else if (c >= 1000.0f)
        y = y0;
    else if (c <= -1000.0f)
        y = y1;
    else
    {
        const float t = static_cast<float>(xm - a.x) / static_cast<float>(b.x - a.x);
        // Negative arguments only: a positive bend is computed from the mirrored end.
        const float f = c < 0.0f ? std::expm1(c * t) / std::expm1(c)
                                 : 1.0f - std::expm1(-c * (1.0f - t)) / std::expm1(-c);
        y = std::clamp(y0 + (y1 - y0) * f, std::min(y0, y1), std::max(y0, y1));
    }
    segment->setCentrePosition(xm, static_cast<int>(y));
    segment->repaint();
}

void ADSREnvelope::BeginSegmentGesture(int i)
{
    // Follows the order of BeginGestures, with the curve as the only role. Handles and points
    // share one list, so either kind of press ends a gesture of the other.
    EndGestures();
    mGestureStep.emplace(mPresets != nullptr ? mPresets->GetUndoSystem() : nullptr, UndoTransactionScope::Options{});
    const int role = kAttackCurve + i;
    if (IsBound(role))
    {
        GetParameterControllerAt(static_cast<std::size_t>(role))->BeginEdit();
        mGestureRoles.push_back(role);
    }
}

void ADSREnvelope::OnSegmentPressed(BendableSegment&, int index, juce::Point<int>, const juce::MouseEvent&)
{
    if (GetSegment(index) != nullptr)
        BeginSegmentGesture(index);
}

void ADSREnvelope::OnSegmentDragged(BendableSegment& segment, int index, juce::Point<int>, const juce::MouseEvent& e)
{
    if (GetSegment(index) == nullptr)
        return;
    // The handle computes and stores its new bend first, because SetSegmentBend reads it from
    // there, limits it to the parameter's range and writes it.
    segment.ComputeDraggedBend(e.mods.isCtrlDown() || e.mods.isRightButtonDown(), BendableSegment::DragOffset(e));
    SetSegmentBend(index, segment.GetBend());
}

void ADSREnvelope::OnSegmentReleased(BendableSegment&, int, juce::Point<int>, const juce::MouseEvent&)
{
    EndGestures();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
