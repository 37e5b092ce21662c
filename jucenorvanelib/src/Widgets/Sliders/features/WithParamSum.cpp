/*
 * Ties three bound parameters together by answering their change notifications. A moved offset
 * rewrites the result; a moved base or result rewrites the offset. Two things keep these writes
 * from answering each other: a flag held during each write, and the last seen value of each
 * parameter, which turns a late or repeated announcement into no change. Values are read as
 * quantities to add, either slider values or displayed ones, and converted back to slider
 * positions on writing.
 */
#include "Widgets/Sliders/features/WithParamSum.h"

#include "CException.h"
#include "DeclarativeUI/IParameterController.h"
#include "Widgets/Sliders/SliderAttributeReader.h"
#include "Widgets/Sliders/features/ParamTitles.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

constexpr const char* kSource = "jucenorvanelib/src/widgets/sliders/features/WithParamSum";

constexpr std::array<std::string_view, 3> kOffsetTypes = {"positive", "negative", "bipolar"};

// Guards a write: notifications the write raises while it runs are the feature's own.
class WriteGuard
{
public:
    // The destructor clears the flag rather than restoring it, so guards on one flag must not
    // nest. OnParamValueChanged ensures this by returning while either flag is set.
    explicit WriteGuard(bool& flag) : mFlag(flag) { mFlag = true; }
    ~WriteGuard() { mFlag = false; }
    WriteGuard(const WriteGuard&) = delete;
    WriteGuard& operator=(const WriteGuard&) = delete;

private:
    bool& mFlag;
};

} // namespace

void WithParamSum::SetAttributes(const rapidxml::xml_node<>* node, const std::string& name,
                                 DeclarativeUI::SShared& shared, const DeclarativeUI::SParameterAttribute& parameters)
{
    const int base = FindParamTitle(parameters, "sum-base");
    const int offset = FindParamTitle(parameters, "sum-offset");
    if (base == -1 || offset == -1)
        throw CException("(" + name + ") WithParamSum misses multiple-param with title \"sum-base\" or \"sum-offset\"",
                         kSource, __LINE__);
    mBaseIndex = base;
    mOffsetIndex = offset;
    // A missing title gives -1, which becomes index 0, the first binding.
    mResultIndex = std::max(0, FindParamTitle(parameters, "sum-result"));
    // Recording the starting values makes a first notification that repeats them count as no
    // change. It comes after all three indices are set because SeenAt picks its slot by comparing
    // with them.
    for (const int index : {mBaseIndex, mOffsetIndex, mResultIndex})
        Remember(index);
    const SliderAttributeReader reader(node, shared);
    mSumMappedValues = reader.Bool("sum-mapped-values", mSumMappedValues);
    const std::string type = reader.Text("sum-offset-type", "");
    if (type.empty())
        return;
    const auto found = std::find(kOffsetTypes.begin(), kOffsetTypes.end(), type);
    if (found == kOffsetTypes.end())
        throw CException("(" + name + ") WithParamSum invalid offset type " + type, kSource, __LINE__);
    // The position in the name table becomes the enum value, so kOffsetTypes must stay in the
    // order of OffsetType.
    mOffsetType = static_cast<OffsetType>(found - kOffsetTypes.begin());
}

float WithParamSum::ReadValue(int index) const
{
    const ISlider& slider = GetSlider();
    const int id = ParamIdAt(slider, index);
    const float x = slider.GetSliderValue(id);
    if (!mSumMappedValues)
        return x;
    const auto* controller = slider.ControllerOf(id);
    return controller == nullptr ? x : controller->GetValueMapping().NormalizedToPlain(std::clamp(x, 0.0f, 1.0f));
}

float WithParamSum::GetOffsetValue() const
{
    const float x = ReadValue(mOffsetIndex);
    // A displayed value carries its own sign, so the offset type plays no part here.
    if (mSumMappedValues)
        return x;
    switch (mOffsetType)
    {
    case kPositive: return x;
    case kNegative: return -x;
    case kBipolar: break;
    }
    // The middle of the slider means no offset: 0.5 reads as 0, 0.75 as 0.5 and 0 as -1.
    return 2.0f * x - 1.0f;
}

void WithParamSum::WriteValue(int index, float quantity, bool offset, bool& guard)
{
    ISlider& slider = GetSlider();
    const int id = ParamIdAt(slider, index);
    const auto* controller = slider.ControllerOf(id);
    if (controller == nullptr)
        return;
    float n = quantity;
    if (mSumMappedValues)
        n = controller->GetValueMapping().PlainToNormalized(quantity);
    else if (offset)
    {
        // A negative offset reads -x: the position of the offset y is -y, so that reading it back
        // gives y again.
        n = mOffsetType == kBipolar ? 0.5f * quantity + 0.5f : mOffsetType == kNegative ? -quantity : quantity;
    }
    // A sum outside the range sticks at its end: base 0.8 plus offset 0.5 gives 1.3 and writes 1.
    // The offset keeps its 0.5, because the guard stops this write from recomputing it.
    n = std::clamp(n, 0.0f, 1.0f);
    // An unchanged value opens no gesture, so the host gets no empty edit.
    if (n == slider.GetSliderValue(id))
        return;
    const WriteGuard writing(guard);
    slider.SetValueAsOneGesture(id, n);
    // The announcement of this write, now or later, is no change to answer.
    Remember(index);
}

int WithParamSum::IndexOf(int paramId) const
{
    const ISlider& slider = GetSlider();
    // The order matters when one parameter is bound under several titles: it acts as the offset
    // first, then as the base.
    for (const int index : {mOffsetIndex, mBaseIndex, mResultIndex})
        if (paramId == ParamIdAt(slider, index))
            return index;
    return -1;
}

WithParamSum::Seen& WithParamSum::SeenAt(int index)
{
    return mSeen[index == mBaseIndex ? 0 : index == mOffsetIndex ? 1 : 2];
}

void WithParamSum::Remember(int index)
{
    const ISlider& slider = GetSlider();
    const int id = ParamIdAt(slider, index);
    SeenAt(index) = {id, slider.GetSliderValue(id)};
}

bool WithParamSum::Moved(int index)
{
    // This has to be a copy, since Remember overwrites the slot that SeenAt refers to.
    const Seen before = SeenAt(index);
    Remember(index);
    const Seen& now = SeenAt(index);
    return before.mParamId == now.mParamId && before.mValue != now.mValue;
}

void WithParamSum::OnParamValueChanged(std::uint32_t paramId)
{
    // Refreshes come with values that need not agree (a preset saved elsewhere, a host that
    // restored only some of them) and edit nothing: only a parameter that moved acts.
    const ISlider& slider = GetSlider();
    const int id = static_cast<int>(paramId);
    const int index = IndexOf(id);
    // Moved runs before the guard and busy checks because it also records the value. A change that
    // is then ignored still becomes the one later changes are compared with.
    if (index == -1 || !Moved(index))
        return;
    if (mWritingResult || mWritingOffset)
        return;
    if (index == mOffsetIndex)
    {
        // With a bipolar offset moved to 0.75, which reads as 0.5, and a base of 0.25, the result
        // becomes 0.75.
        WriteValue(mResultIndex, ReadValue(mBaseIndex) + GetOffsetValue(), false, mWritingResult);
        return;
    }
    // Checked only after the offset branch, so that offset changes still act while the controller
    // is busy. Base and result changes are recorded by then but leave the offset alone.
    const auto* main = slider.ControllerOf(-1);
    if (main != nullptr && main->IsControllerBusy())
        return;
    // With the result at 0.75 and the base at 0.5 the offset must be 0.25, which a bipolar offset
    // stores as 0.5 * 0.25 + 0.5 = 0.625.
    WriteValue(mOffsetIndex, ReadValue(mResultIndex) - ReadValue(mBaseIndex), true, mWritingOffset);
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
