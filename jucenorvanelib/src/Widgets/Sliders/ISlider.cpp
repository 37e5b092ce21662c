// The slider base: construction, the values it shows and writes, its value text, tooltip entries,
// signals, slots and attribute schema.

#include "Widgets/Sliders/ISlider.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "Widgets/SliderValues.h"

#include <stlutils/ValueFormatting.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

using DeclarativeUI::AttributesMap;
using DeclarativeUI::AttributeValue;

constexpr const char* kValueScaledChanged = "ValueScaledChanged";
constexpr const char* kMouseWheelMove = "MouseWheelMove";
// Precisions beyond this only print digits a float does not hold.
constexpr int kMaxPrecision = 15;

// Folds any negative precision to -1, which the code below reads as "not set", and caps the rest:
// -7 gives -1, 3 stays 3, 20 gives 15.
int ClampPrecision(int precision)
{
    return precision < 0 ? -1 : std::min(precision, kMaxPrecision);
}

// Ties an attribute name to a field through a pointer to member. T is deduced from the field, so a
// new option needs no conversion code of its own.
template <class T>
void Field(AttributesMap& map, std::string_view name, T ISliderAttribute::*member, AttributeValue fallback)
{
    map.Def<ISlider>(
        name, [member](const ISlider& s) { return s.*member; },
        [member](ISlider& s, const AttributeValue& value) {
            // Converting first gives both sides of the comparison type T; an equal value leaves
            // the field untouched.
            const T converted = AttributesMap::ConvertTo<T>(value);
            if (!(s.*member == converted))
                s.*member = converted;
        },
        std::move(fallback));
}

} // namespace

// The order in the body matters: the mapping is taken from the controller unless the attributes
// brought a custom one, then the element's precisions are laid over it, and the fine remainder
// comes after both, because FineRemainderOf reads the precisions from the mapping it is given. The
// timer callbacks capture this, so the slider must stay at its address.
ISlider::ISlider(const std::string& name, const ISliderAttribute& attributes,
                 DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& paramIds)
    : SmartComponent(name),
      IViewControlled(generator, paramIds, this),
      ISliderAttribute(attributes),
      mResetTimer([this] { ResetTick(); }),
      mHoverTimer([this] { HoverTick(); })
{
    if (!mHasCustomMapping)
        if (const auto* controller = ControllerOf(-1))
            mMapping = controller->GetValueMapping();
    mGuiOldValueNormalized = GetSliderValue(-1);
    RegisterSlots();
    const int precision = ClampPrecision(mMappingPrecision);
    if (precision != -1)
    {
        const int fine = ClampPrecision(mMappingPrecisionFinetune);
        // Without a fine precision the coarse one serves for both: precision 2 and fine -1 give
        // {2, 2}.
        mMapping.SetIntegerSettings({precision, fine != -1 ? fine : precision});
    }
    mFineRemainder = FineRemainderOf(mMapping, SliderValues::MappedValue(mMapping, mGuiOldValueNormalized));
    if (mAutomaticResetMs != -1)
        mResetDurationMs = std::max(mAutomaticResetMs, 0);
}

ISlider::~ISlider()
{
    // A slider taken away in the middle of a drag still ends the host's gesture.
    EndOpenGestures();
    // The timer callbacks capture this, so they are stopped before the signals and the rest of the
    // object go.
    mResetTimer.stopTimer();
    mHoverTimer.stopTimer();
    mValueScaledChanged.reset();
    mMouseWheelMove.reset();
}

void ISlider::RegisterSlots()
{
    // A negative index would turn into a huge std::size_t, so it is raised to 0 first. An index
    // past the end is let through and dealt with in OnParamValueChanged.
    CreateSlot<void(int)>("SetParamIdxToPaint", [this](int index) {
        SetParamIdxToPaint(static_cast<std::size_t>(std::max(index, 0)));
    });
    // The argument says "off", so 0 or less turns the wheel on. The wheel offset is cleared either
    // way; the dragged parameter is forgotten only when the wheel comes on.
    CreateSlot<void(int)>("DisableWheel", [this](int off) {
        mUseWheel = off <= 0;
        mWheelOffset = 0.0f;
        if (mUseWheel)
            mDragParamId = -1;
    });
    // Writes the same field as the "show-standard-tooltip" attribute; AddTooltipEntries reads it
    // when entries are next asked for.
    CreateSlot<void(const std::string&)>("SetSliderTooltip", [this](const std::string& text) { mTooltipTemplate = text; });
    CreateSlot<void(int)>("Reverse", [this](int on) { mReverse = on > 0; });
}

// Creates the slider's own signals on first request and leaves other names to SmartComponent.
// Until then SetParamValue hands Emit a null pointer for ValueScaledChanged. A second request
// registers the signal object that already exists, so earlier connections stay with it.
bool ISlider::RegisterSignalImpl(const std::string& name)
{
    if (name == kValueScaledChanged)
    {
        if (mValueScaledChanged == nullptr)
            mValueScaledChanged = std::make_unique<boost::signals2::signal<void(double, double)>>();
        RegisterSignal(name, DeclarativeUI::SignatureOf<void(double, double)>, mValueScaledChanged.get());
        return true;
    }
    if (name == kMouseWheelMove)
    {
        if (mMouseWheelMove == nullptr)
            mMouseWheelMove = std::make_unique<boost::signals2::signal<void(int)>>();
        RegisterSignal(name, DeclarativeUI::SignatureOf<void(int)>, mMouseWheelMove.get());
        return true;
    }
    return SmartComponent::RegisterSignalImpl(name);
}

// Built on the first call and shared by all sliders afterwards, so nothing in the map may depend
// on one instance. The lambda captures this for the call to the base class's map, which this one
// extends.
const DeclarativeUI::AttributesMap& ISlider::GetAttributesMap() const
{
    static const AttributesMap map = [this] {
        AttributesMap built("slider", SmartComponent::GetAttributesMap());
        built.Def<ISlider>(
            "horizontal", [](const ISlider& s) { return static_cast<unsigned>(s.mDragDirection); },
            [](ISlider& s, const AttributeValue& v) {
                // 1 means horizontal; any other number gives vertical, as does the default 0.
                s.mDragDirection = static_cast<unsigned>(v) == 1u ? kHorizontal : kVertical;
            },
            0u);
        Field(built, "reverse", &ISliderAttribute::mReverse, false);
        Field(built, "mapping-precision-finetune", &ISliderAttribute::mMappingPrecisionFinetune, -1);
        Field(built, "fine-tune", &ISliderAttribute::mFineTune, true);
        Field(built, "show-standard-tooltip", &ISliderAttribute::mTooltipTemplate, std::string());
        Field(built, "follow-mouse", &ISliderAttribute::mFollowMouse, false);
        Field(built, "unbounded-drag", &ISliderAttribute::mUnboundedDrag, true);
        Field(built, "drag-release-pos", &ISliderAttribute::mDragReleasePos, 0);
        // The attribute's value is a number while a description gives text, so it gets a parser of
        // its own.
        built.WithParser("drag-release-pos", [](const std::string& text, const std::string& context) {
            return AttributeValue(static_cast<int>(ParseDragReleasePos(text, context)));
        });
        Field(built, "value-wrap", &ISliderAttribute::mValueWrap, false);
        Field(built, "discrete-value-offset", &ISliderAttribute::mDiscreteValueOffset, 0);
        Field(built, "use-wheel", &ISliderAttribute::mUseWheel, false);
        Field(built, "wheel-nb-items-offset", &ISliderAttribute::mWheelNbItemsOffset, 1);
        Field(built, "discrete-wheel", &ISliderAttribute::mDiscreteWheel, false);
        Field(built, "discrete-wheel-step-mapped", &ISliderAttribute::mDiscreteWheelStepMapped, 0.1);
        Field(built, "slider-tooltip", &ISliderAttribute::mSliderTooltip, true);
        return built;
    }();
    return map;
}

// ---------------------------------------------------------------- parameters

DeclarativeUI::IParameterController* ISlider::ControllerOf(int paramId) const
{
    if (!HasController())
        return nullptr;
    auto& self = const_cast<ISlider&>(*this);
    // -1 asks the binding for its current entry, without looking at mParamIdxToPaint. Other ids
    // are searched entry by entry, and an id the slider is not bound to ends in null, which
    // callers have to check.
    if (paramId == -1)
        return self.GetParameterController(kCurrent);
    for (std::size_t i = 0; i < GetNumEntries(); ++i)
    {
        auto* controller = self.GetParameterControllerAt(i);
        if (controller != nullptr && controller->mParamId == static_cast<std::uint32_t>(paramId))
            return controller;
    }
    return nullptr;
}

int ISlider::GetMainParamId() const
{
    const auto* controller = ControllerOf(-1);
    return controller != nullptr ? static_cast<int>(controller->mParamId) : -1;
}

float ISlider::GetSliderValue(int paramId) const
{
    const auto* controller = ControllerOf(paramId);
    if (controller == nullptr)
        return 0.0f;
    const float v = controller->GetValue();
    // Reversed, a parameter at 0.25 shows as 0.75. A missing controller has already returned 0
    // above, so that 0 is not flipped.
    return mReverse ? 1.0f - v : v;
}

int ISlider::GetStepCount(int paramId) const
{
    const auto* controller = ControllerOf(paramId);
    return controller != nullptr && controller->IsDiscrete() ? std::max(controller->GetNbDiscreteValues(), 0) : 0;
}

bool ISlider::IsPaintedParam(int paramId) const
{
    // With an index past the end no parameter is painted and -1 alone matches. The test also keeps
    // such an index away from GetParamIdFromIdx.
    if (mParamIdxToPaint >= GetNumEntries())
        return paramId == -1;
    return paramId == -1 || static_cast<std::uint32_t>(paramId) == GetParamIdFromIdx(static_cast<int>(mParamIdxToPaint));
}

const MappingTools::PotardMappingHolder& ISlider::GetMappingOf(int paramId) const
{
    if (mHasCustomMapping || IsPaintedParam(paramId))
        return mMapping;
    const auto* controller = ControllerOf(paramId);
    return controller != nullptr ? controller->GetValueMapping() : mMapping;
}

juce::Colour ISlider::GetOwnHoverColour()
{
    const auto& background = GetHoverDrawable().GetBackground();
    return background.HasOwnColour() ? background.GetColour() : juce::Colour();
}

float ISlider::GetHeightRatio() const
{
    // Before the tree finished loading (or for views that never learn it) the height is its own
    // reference, so nothing divides by zero.
    if (mHeightAtLoad <= 0 || getHeight() <= 0)
        return 1.0f;
    // With 100 at load and 150 now the ratio is 1.5.
    return static_cast<float>(getHeight()) / static_cast<float>(mHeightAtLoad);
}

float ISlider::FineRemainderOf(const MappingTools::PotardMappingHolder& mapping, float mapped) const
{
    const auto settings = mapping.GetIntegerSettings();
    return SliderValues::PrecisionResidual(settings[0], settings[1], mapped);
}

float ISlider::SetMainValue(float value)
{
    return SetParamValue(GetMainParamId(), GetMappingOf(-1), false, value);
}

// Unlike SetMainValue, this does not choose the slider's own mapping just because the parameter is
// painted: a custom mapping must exist and the caller must allow it. The fallback to mMapping
// without a controller has no effect on a value, since SetParamValue then writes nothing.
float ISlider::SetValueThroughMapping(int paramId, bool allowOwnMapping, bool useFinePrecision, float value)
{
    const auto* controller = ControllerOf(paramId);
    const MappingTools::PotardMappingHolder& mapping =
        (allowOwnMapping && mHasCustomMapping) || controller == nullptr ? mMapping : controller->GetValueMapping();
    return SetParamValue(paramId, mapping, useFinePrecision, value);
}

// Skips the steps and the precision snapping of SetParamValue: 0.4 is handed to the controller as
// 0.4, even for a parameter with steps.
void ISlider::SetValueWithoutNotification(float value)
{
    DeclarativeUI::IParameterController* controller = ControllerOf(-1);
    // std::clamp would let NaN through, because its comparisons are false, so NaN is turned away
    // first.
    if (controller == nullptr || std::isnan(value))
        return;
    controller->SetValueFromGui(false, std::clamp(mReverse ? 1.0f - value : value, 0.0f, 1.0f));
    repaint();
}

// Works in parameter space between the flips at its start and end: clamp, then step or snap,
// write, and signal. The result may differ from the input, so callers that go on computing should
// take the returned value. Without a controller, or for NaN, the input comes back unclamped and no
// signal is sent.
float ISlider::SetParamValue(int paramId, const MappingTools::PotardMappingHolder& mapping, bool useFinePrecision,
                             float value)
{
    auto* controller = ControllerOf(paramId);
    // A value from a description or a feature may be anything: the host only takes 0..1.
    if (controller == nullptr || std::isnan(value))
        return value;
    float p = std::clamp(mReverse ? 1.0f - value : value, 0.0f, 1.0f);
    const int id = static_cast<int>(controller->mParamId);
    const int n = controller->IsDiscrete() ? controller->GetNbDiscreteValues() : 0;
    if (n >= 1)
    {
        // Cuts 0..1 into n equal bands and spreads the band index over 0..1 again. With n = 4, p =
        // 0.5 gives i = 2 and p = 2/3; p = 1 would give 4 and is held to 3. Reading back, 4 * 2/3
        // = 2.67 truncates to step 2. A single step has its own case, as n - 1 would divide by
        // zero.
        const int i = std::clamp(static_cast<int>(p * static_cast<float>(n)), 0, n - 1);
        p = n == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1);
        // Sent before the controller is written, whereas the three signals at the end follow the
        // write.
        Emit("ISlider::DiscreteParameterValueChanged", GetDiscreteParamValueChangedSignal(), i);
    }
    else
    {
        const auto settings = mapping.GetIntegerSettings();
        const bool painted = IsPaintedParam(id);
        // Without a coarse precision nothing snaps. Otherwise kSnapAll covers any parameter,
        // kSnapMain the painted one and kSnapFeatures the others.
        const bool snap = settings[0] != -1
                          && (mSnapToPrecision == kSnapAll || (mSnapToPrecision == kSnapMain && painted)
                              || (mSnapToPrecision == kSnapFeatures && !painted));
        if (snap)
        {
            // Rounding is done on the mapped value, then turned back into a position. The coarse
            // path adds mFineRemainder, so a rounded 3 with a remainder of 0.25 aims at 3.25. The
            // sum may leave the mapping's range, hence the second clamp.
            const float m = SliderValues::MappedValue(mapping, p);
            float t = useFinePrecision ? SliderValues::RoundToPrecision(settings[1], m)
                                       : SliderValues::RoundToPrecision(settings[0], m) + mFineRemainder;
            p = std::clamp(SliderValues::PositionOfValue(mapping, t), 0.0f, 1.0f);
        }
    }
    controller->SetValueFromGui(true, p);
    Emit("ISlider::ValueScaledChanged", mValueScaledChanged.get(), static_cast<double>(id),
         static_cast<double>(SliderValues::MappedValue(mapping, p)));
    Emit("ISlider::ParameterValueChanged", GetParamValueChangedSignal(), static_cast<double>(p));
    Emit("ISlider::ParameterValueChangedWithParamId", GetParamValueChangedWithIdSignal(), id, p);
    return mReverse ? 1.0f - p : p;
}

// ---------------------------------------------------------------- showing

void ISlider::OnParamValueChanged(std::uint32_t paramId)
{
    // Changes of parameters that are not painted stop here, while kNoParam means "refresh whatever
    // is painted" and goes on. With an index out of range kNoParam still goes on, and the value
    // shown is 0.
    if (mParamIdxToPaint < GetNumEntries())
    {
        if (paramId != kNoParam && paramId != GetParamIdFromIdx(static_cast<int>(mParamIdxToPaint)))
            return;
    }
    else
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "Cannot find index ", mParamIdxToPaint,
                                            " on the parameter controller list (size:", GetNumEntries(), ")");
        if (paramId != kNoParam)
            return;
    }
    const bool valid = mParamIdxToPaint < GetNumEntries();
    const float v = valid ? GetSliderValue(static_cast<int>(GetParamIdFromIdx(static_cast<int>(mParamIdxToPaint)))) : 0.0f;
    if (v == mLastPaintedValue)
        return;
    if (mMoveInParent && getParentComponent() != nullptr)
    {
        const auto* parent = getParentComponent();
        const juce::Rectangle<int> b = getBounds();
        // The slider travels over the space it leaves free in its parent: parent 200 wide, slider
        // 20 wide and v = 0.25 give x = 45. Vertically the value grows upwards, so the same sizes
        // give y = 135.
        const juce::Rectangle<int> moved =
            IsHorizontal() ? b.withX(static_cast<int>(static_cast<float>(parent->getWidth() - getWidth()) * v))
                           : b.withY(static_cast<int>(static_cast<float>(parent->getHeight() - getHeight()) * (1.0f - v)));
        if (moved != b)
        {
            setBounds(moved);
            // The parent's layout keeps the slider where its value put it, not where it was loaded.
            UpdateChildRelativeBounds();
        }
    }
    // Stored before the signal goes out, so a listener that brings the same value back here is
    // stopped by the comparison above.
    mLastPaintedValue = v;
    repaint();
    Emit("ISlider::ParameterValueChanged", GetParamValueChangedSignal(), static_cast<double>(v));
}

void ISlider::SetGhostValue(std::uint32_t /*paramId*/, float value)
{
    mGhostValue = value;
}

void ISlider::OnParamMappingChanged(std::size_t index, std::uint32_t /*paramId*/)
{
    // Mappings of the other parameters are not kept here; without a custom mapping, GetMappingOf
    // reads them from their controllers.
    if (index != mParamIdxToPaint)
        return;
    if (const auto* controller = ControllerOf(static_cast<int>(GetParamIdFromIdx(static_cast<int>(index)))))
        mMapping = controller->GetValueMapping();
}

void ISlider::SetParamIdxToPaint(std::size_t index)
{
    mParamIdxToPaint = index;
    // -1 lies outside 0..1 and so cannot equal the new value: the newly chosen parameter is
    // painted even when it stands where the old one stood.
    mLastPaintedValue = -1.0f;
    OnParamValueChanged(index < GetNumEntries() ? GetParamIdFromIdx(static_cast<int>(index)) : kNoParam);
}

// Takes the thumb size off the travel, so the thumb stays inside at both ends: width 100 and thumb
// 10 put it at x = 0 for value 0 and x = 90 for value 1. Vertically value 1 is at the top.
juce::Rectangle<float> ISlider::GetThumbBounds(float value, float thumbSize)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    if (mDragDirection == kHorizontal)
        return {(w - thumbSize) * value, 0.0f, thumbSize, h};
    if (mDragDirection == kVertical)
        return {0.0f, (h - thumbSize) * (1.0f - value), w, thumbSize};
    return {};
}

// The default draws the mean as a plain value and ignores the bounds and their recency; a view
// that shows the range has to override it.
void ISlider::PaintValueShapeInRect(juce::Graphics& g, const FeedbackStats& stats, juce::Colour under,
                                    juce::Colour over, int paramId)
{
    PaintValueShape(g, under, over, paramId, stats.mMean);
}

void ISlider::UpdateAfterChildrenLoading()
{
    OnParamValueChanged(kNoParam);
    // GetHeightRatio answers 1 until this is set, and from then on measures against it.
    mHeightAtLoad = getHeight();
}

// ---------------------------------------------------------------- text

std::string ISlider::GetValueText(int paramId)
{
    const auto* controller = ControllerOf(paramId);
    if (controller == nullptr)
        return {};
    const int n = GetStepCount(paramId);
    if (n >= 1)
    {
        // The parameter's own step, whatever way round the slider shows it.
        const int i = std::clamp(static_cast<int>(static_cast<float>(n) * controller->GetValue()), 0, n - 1);
        return std::to_string(i + mDiscreteValueOffset);
    }
    const MappingTools::PotardMappingHolder& parameterMapping = controller->GetValueMapping();
    const float m = SliderValues::ShownValue(parameterMapping, controller->GetValue());
    // The number itself comes from the parameter's mapping; the slider's mapping lends its digits
    // alone, and just when the element set a precision.
    const auto settings = (mHasMappingPrecision ? mMapping : parameterMapping).GetIntegerSettings();
    const int p = settings[0];
    const int f = settings[1];
    if (p < f && p >= 0)
    {
        std::string text = stlutils::FormatValueWithPrecision(f, m);
        // Formats with the fine digits and drops the extra ones if they are all zero. With p = 1
        // and f = 3, "2.500" becomes "2.5" while "2.512" stays whole; with p = 0 and f = 2, "3.00"
        // is cut to "3." and then loses its point.
        const std::size_t extra = static_cast<std::size_t>(f - p);
        if (text.size() >= extra && text.find_first_not_of('0', text.size() - extra) == std::string::npos)
        {
            text.erase(text.size() - extra);
            if (!text.empty() && text.back() == '.')
                text.pop_back();
        }
        return text;
    }
    return stlutils::FormatValueWithPrecision(p, m);
}

ISlider::ValueAsNumber ISlider::GetValueAsNumber(int paramId) const
{
    const auto* controller = ControllerOf(paramId);
    if (controller == nullptr)
        return {};
    if (const int n = GetStepCount(paramId); n >= 1)
    {
        // Counts from the slider value, so a reversed slider numbers from the other end, while
        // GetValueText keeps the parameter's step. With 4 steps, the parameter at 0, reversed and
        // no offset, this gives 3 and GetValueText gives "0".
        const int i = std::clamp(static_cast<int>(static_cast<float>(n) * GetSliderValue(paramId)), 0, n - 1)
                      + mDiscreteValueOffset;
        return {i, static_cast<float>(i)};
    }
    return {0, SliderValues::ShownValue(controller->GetValueMapping(), controller->GetValue())};
}

std::string ISlider::GetValueTextWithUnit(int paramId, bool useParameterText, bool withUnit, int decimals)
{
    const auto* controller = ControllerOf(paramId);
    // The id -1 does not get the parameter's text, even with useParameterText: it falls through to
    // the bare slider value with the given decimals, as does an id without a controller.
    if (paramId != -1 && useParameterText && controller != nullptr)
    {
        if (GetStepCount(paramId) >= 1)
        {
            const auto& names = controller->GetValueNames();
            const int i = controller->GetDiscreteIndex();
            // A step without a name gives an empty text instead of reading outside the list.
            return i >= 0 && static_cast<std::size_t>(i) < names.size() ? names[static_cast<std::size_t>(i)] : "";
        }
        std::string text = GetValueText(paramId);
        const std::string unit = controller->GetUnitText();
        if (withUnit && !unit.empty())
            text += " " + unit;
        return text;
    }
    return stlutils::FormatValueWithPrecision(std::clamp(decimals, 0, kMaxPrecision), GetSliderValue(paramId));
}

void ISlider::AddTooltipEntries(std::vector<DeclarativeUI::TooltipEntry>& entries)
{
    // Switched off or unbound, the slider empties the whole list, including entries the caller had
    // already put in.
    if (!mSliderTooltip || !HasController())
    {
        entries.clear();
        return;
    }
    IViewControlled::AddTooltipEntries(entries);
    // The first '@' stands for the text of the last entry: "Level: @" with "0.5" gives "Level:
    // 0.5". A template without '@' changes nothing, and the empty check must come before back().
    const std::size_t at = mTooltipTemplate.find('@');
    if (at == std::string::npos || entries.empty())
        return;
    std::string text = mTooltipTemplate;
    text.replace(at, 1, entries.back().mText);
    entries.back().mText = std::move(text);
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
