/*
 * Shows another parameter's value on a slider, either directly or as minimum, maximum and mean
 * over a history of samples. Changes arrive in OnParamValueChanged; TakeSample stores them,
 * ComputeStats condenses the history into mStats, and Paint draws from that. A further parameter
 * can switch the feedback on and off through SetActive. SetAttributes has to run first, since it
 * resolves the parameter indexes and the slice of the data block to read.
 */
#include "Widgets/Sliders/features/WithFeedback.h"

#include "CException.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/IParameterController.h"
#include "Widgets/Sliders/SliderAttributeReader.h"
#include "Widgets/Sliders/features/ParamTitles.h"

#include <algorithm>
#include <cstring>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

constexpr const char* kSource = "jucenorvanelib/src/widgets/sliders/features/WithFeedback";
// About 1/255, so that byte 255 becomes 1.0.
constexpr float kByteScale = 0.003921569f;
const juce::Colour kNoOverlay(0x00ffffff);

// Exact comparison, recencies included: an extreme that keeps its value but grows older still
// counts as a change.
bool SameStats(const FeedbackStats& a, const FeedbackStats& b)
{
    return a.mMin == b.mMin && a.mMax == b.mMax && a.mMean == b.mMean && a.mMinRecency == b.mMinRecency
           && a.mMaxRecency == b.mMaxRecency;
}

// A count from the description: negative numbers are none.
std::size_t Count(const SliderAttributeReader& reader, std::string_view name, std::size_t fallback)
{
    return static_cast<std::size_t>(std::max(0, reader.Int(name, static_cast<int>(fallback))));
}

} // namespace

void WithFeedback::SetAttributes(const rapidxml::xml_node<>* node, const std::string& name,
                                 DeclarativeUI::SShared& shared, const DeclarativeUI::SParameterAttribute& parameters)
{
    const SliderAttributeReader reader(node, shared);
    mColour = reader.Colour("feedback-color", mColour);
    mOverModulation = reader.Bool("feedback-over-modulation", mOverModulation);
    mReverse = reader.Bool("feedback-reverse", mReverse);
    mHideMainParam = reader.Bool("feedback-hide-main-param", mHideMainParam);
    mDisplaySpan = reader.Bool("feedback-display-span", mDisplaySpan);
    mSmoothSpan = reader.Bool("feedback-smooth-span", mSmoothSpan);
    mFeedbackIndex = FindParamTitle(parameters, "feedback");
    mAssignedIndex = FindParamTitle(parameters, "assigned");
    mSmoothWindow = static_cast<std::uint32_t>(Count(reader, "feedback-smooth-window", mSmoothWindow));
    const std::string type = reader.Text("feedback-data-type", "float");
    if (type == "byte")
        mDataType = FeedbackDataType::Byte;
    else if (type == "float")
        mDataType = FeedbackDataType::Float;
    else
        throw CException(name + ": feedback-data-type unknown: " + type, kSource, __LINE__);
    mDataOffset = Count(reader, "feedback-data-offset", mDataOffset);
    mEffectiveDataOffset = mDataOffset;
    mDataSize = Count(reader, "feedback-data-size", mDataSize);
    mUseAssignParamAsData = reader.Bool("use-assign-param-as-data", mUseAssignParamAsData);
    mHideSliderIfNotAssigned = reader.Bool("hide-slider-if-not-assigned", mHideSliderIfNotAssigned);
    // A float sample takes four bytes. A size of 0 passes and, for a data parameter, is replaced
    // below by the rest of the block.
    if (mDataType == FeedbackDataType::Float && mDataSize % 4 != 0)
        throw CException(name + ": feedback-data-size must be a multiple of 4 for float data-type. Got "
                             + std::to_string(mDataSize) + " bytes.",
                         kSource, __LINE__);
    mHistorySize = Count(reader, "feedback-history-size", mHistorySize);
    if (const auto* controller = GetSlider().ControllerOf(FeedbackParamId());
        controller != nullptr && controller->IsDataParameter())
    {
        const std::size_t length = controller->GetDataValue().mSize;
        // Has to precede the subtractions below, which are unsigned and would wrap for an offset
        // past the end. A 64-byte block with offset 16 and size 0 passes, and a size or history
        // size of 0 then becomes 48.
        if (length < mEffectiveDataOffset + mDataSize)
            throw CException(name + ": bad data size. Param has size " + std::to_string(length)
                                 + ", feedback-data-offset is " + std::to_string(mEffectiveDataOffset)
                                 + ", feedback-data-size is " + std::to_string(mDataSize) + "(total: "
                                 + std::to_string(mEffectiveDataOffset + mDataSize) + ").",
                             kSource, __LINE__);
        if (mHistorySize == 0)
            mHistorySize = length - mEffectiveDataOffset;
        if (mDataSize == 0)
            mDataSize = length - mEffectiveDataOffset;
    }
    // A mean of -1, outside 0..1, marks the statistics as empty; Paint tests for it.
    mStats = {-1.0f, -1.0f, -1.0f, 0.0f, 0.0f};
    ISlider& slider = GetSlider();
    // The two slots set the same state with opposite senses: 1 shows the feedback through this one
    // and hides it through the next.
    slider.CreateSlot<void(int)>("ShowHideFeedback", [this](int v) {
        SetActive(v > 0);
        GetSlider().repaint();
    });
    slider.CreateSlot<void(int)>("HideShowFeedback", [this](int v) {
        SetActive(v < 1);
        GetSlider().repaint();
    });
    slider.CreateSlot<void(const std::string&)>("SetFeedbackColor", [this](const std::string& text) {
        // Text that is no colour is a description error: the colour stays.
        const juce::Colour c = SlotColour(text);
        if (IsSetColour(c) && c != mColour)
        {
            mColour = c;
            GetSlider().repaint();
        }
    });
}

// The accessors receive an ISlider and reach the feature by a dynamic_cast to a reference, which
// throws std::bad_cast for a slider without it. The lambdas given to the map capture self, cself
// and member by copy, because those locals end with this function.
void WithFeedback::AddAttributesToMap(DeclarativeUI::AttributesMap& map)
{
    const auto self = [](ISlider& s) -> WithFeedback& { return dynamic_cast<WithFeedback&>(s); };
    const auto cself = [](const ISlider& s) -> const WithFeedback& { return dynamic_cast<const WithFeedback&>(s); };
    const auto flag = [&](const char* word, bool WithFeedback::*member) {
        map.Def<ISlider>(
            word, [cself, member](const ISlider& s) { return cself(s).*member; },
            [self, member](ISlider& s, bool on) { self(s).*member = on; }, false);
    };
    const auto count = [&](const char* word, std::size_t WithFeedback::*member) {
        map.Def<ISlider>(
            word, [cself, member](const ISlider& s) { return static_cast<int>(cself(s).*member); },
            [self, member](ISlider& s, int v) { self(s).*member = static_cast<std::size_t>(std::max(0, v)); }, 0);
    };
    flag("feedback-hide-main-param", &WithFeedback::mHideMainParam);
    map.Def<ISlider>(
        "feedback-color", [cself](const ISlider& s) { return cself(s).mColour; },
        [self](ISlider& s, juce::Colour c) { self(s).mColour = c; }, juce::Colour(0xffff0000));
    flag("feedback-reverse", &WithFeedback::mReverse);
    flag("feedback-display-span", &WithFeedback::mDisplaySpan);
    count("feedback-history-size", &WithFeedback::mHistorySize);
    map.Def<ISlider>(
        "feedback-smooth-window", [cself](const ISlider& s) { return static_cast<int>(cself(s).mSmoothWindow); },
        [self](ISlider& s, int v) { self(s).mSmoothWindow = static_cast<std::uint32_t>(std::max(0, v)); }, 0);
    map.Def<ISlider>(
        "feedback-data-type",
        [cself](const ISlider& s) {
            return std::string(cself(s).mDataType == FeedbackDataType::Byte ? "byte" : "float");
        },
        [self](ISlider& s, const std::string& word) {
            // An unknown word is ignored here, whereas SetAttributes throws.
            if (word == "byte" || word == "float")
                self(s).mDataType = word == "byte" ? FeedbackDataType::Byte : FeedbackDataType::Float;
        },
        std::string("float"));
    count("feedback-data-offset", &WithFeedback::mDataOffset);
    count("feedback-data-size", &WithFeedback::mDataSize);
    flag("feedback-over-modulation", &WithFeedback::mOverModulation);
    flag("use-assign-param-as-data", &WithFeedback::mUseAssignParamAsData);
    flag("hide-slider-if-not-assigned", &WithFeedback::mHideSliderIfNotAssigned);
}

int WithFeedback::FeedbackParamId() const
{
    return ParamIdAt(GetSlider(), mFeedbackIndex);
}

int WithFeedback::AssignedParamId() const
{
    return ParamIdAt(GetSlider(), mAssignedIndex);
}

// The index alone is not enough: the slider may have no controller for the id.
bool WithFeedback::HasAssignedParam() const
{
    return mAssignedIndex != -1 && GetSlider().ControllerOf(AssignedParamId()) != nullptr;
}

// The index picks the byte UpdateAssigned reads and, with moveSlice, the slice to sample: offset
// 8, size 16 and index 3 start at byte 56. mDataSize must be final by then. Samples of the
// previous slice are dropped, and the mean of -1 makes Paint read the block itself until new
// statistics exist.
void WithFeedback::SetDestinationIndex(std::size_t index, bool moveSlice)
{
    mDestinationIndex = index;
    if (!moveSlice)
        return;
    mEffectiveDataOffset = index * mDataSize + mDataOffset;
    mHistory.clear();
    mStats.mMin = mStats.mMax = mStats.mMean = -1.0f;
    if (mActive)
        GetSlider().repaint();
}

// Switching off empties the history, so that a later activation does not mix in stale samples;
// without a history, mStats keeps its last value. The display mode follows the state only with
// feedback-hide-main-param.
void WithFeedback::SetActive(bool active)
{
    if (active == mActive)
        return;
    mActive = active;
    if (!active && mHistorySize != 0)
    {
        mHistory.clear();
        mStats.mMin = mStats.mMax = mStats.mMean = -1.0f;
    }
    ISlider& slider = GetSlider();
    if (mHideMainParam)
        slider.SetValueDisplayMode(active ? 2 : 0);
    slider.repaint();
}

// Converts the slice to floats in block order; callers treat the last one as the newest. A missing
// controller, a parameter without data or a null block gives an empty result.
std::vector<float> WithFeedback::SliceSamples() const
{
    std::vector<float> samples;
    const auto* controller = GetSlider().ControllerOf(FeedbackParamId());
    if (controller == nullptr || !controller->IsDataParameter())
        return samples;
    const auto block = controller->GetDataValue();
    const auto* bytes = static_cast<const std::uint8_t*>(block.mData);
    if (bytes == nullptr)
        return samples;
    std::size_t begin = mEffectiveDataOffset;
    std::size_t length = mDataSize;
    // A block that shrank since the build: the whole block.
    if (block.mSize < begin + length)
    {
        begin = 0;
        length = block.mSize;
    }
    if (mDataType == FeedbackDataType::Byte)
    {
        for (std::size_t i = 0; i < length; ++i)
            samples.push_back(static_cast<float>(bytes[begin + i]) * kByteScale);
        return samples;
    }
    // Stops before an incomplete last sample: 10 bytes yield two floats. The copy by memcpy is
    // needed because the offset may not be aligned for a float.
    for (std::size_t i = 0; i + 4 <= length; i += 4)
    {
        float v = 0.0f;
        std::memcpy(&v, bytes + begin + i, sizeof v);
        samples.push_back(v);
    }
    return samples;
}

// Works on raw samples and reverses only the results. The early return for an empty history keeps
// the mean from dividing by zero.
FeedbackStats WithFeedback::ComputeStats() const
{
    FeedbackStats stats{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    const std::size_t n = mHistory.size();
    if (n == 0)
        return stats;
    const float h = static_cast<float>(mHistorySize);
    // The newest sample gets 1 and each older one 1 / h less, even while the history fills up:
    // with h 8 and 3 samples, index 2 gives 1 and index 0 gives 0.75.
    const auto recency = [&](std::size_t i) { return (static_cast<float>(i) + h - static_cast<float>(n) + 1.0f) / h; };
    float lowest = 1.0f;
    float highest = 0.0f;
    std::size_t lowAt = 0;
    std::size_t highAt = 0;
    for (std::size_t i = n - 1; i >= 1; --i)
    {
        // Walking back from the newest with a strict comparison keeps the later of two equal
        // values, and with it the higher recency.
        if (mHistory[i] < lowest)
        {
            lowest = mHistory[i];
            lowAt = i;
        }
        if (mHistory[i] > highest)
        {
            highest = mHistory[i];
            highAt = i;
        }
    }
    // Until enough samples exist the mean takes them all, which also keeps n - window from
    // wrapping. Window 4 with 10 samples averages indexes 6 to 9.
    const std::size_t window = mSmoothWindow != 0 && n >= mSmoothWindow ? mSmoothWindow : n;
    float sum = 0.0f;
    for (std::size_t i = n - window; i < n; ++i)
        sum += mHistory[i];
    stats = {lowest, highest, sum / static_cast<float>(window), recency(lowAt), recency(highAt)};
    // Reversing swaps the order of the extremes: 0.2 and 0.7 become mMin 0.8 and mMax 0.3. Each
    // recency stays with its field.
    if (mReverse)
    {
        stats.mMin = 1.0f - stats.mMin;
        stats.mMax = 1.0f - stats.mMax;
        stats.mMean = 1.0f - stats.mMean;
    }
    return stats;
}

// Without a history, mMean alone holds the value, already reversed, and is updated even while
// inactive. With one, inactive feedback records nothing, and samples are stored raw because
// ComputeStats does the reversing.
void WithFeedback::TakeSample(int feedbackId)
{
    ISlider& slider = GetSlider();
    const auto* controller = slider.ControllerOf(feedbackId);
    if (controller == nullptr)
        return;
    if (mHistorySize == 0)
    {
        const float v = Reversed(slider.GetSliderValue(feedbackId));
        if (v != mStats.mMean)
        {
            slider.RepaintValue(mStats.mMean, v);
            mStats.mMean = v;
        }
        return;
    }
    if (!mActive)
        return;
    if (controller->IsDataParameter())
    {
        std::vector<float> samples = SliceSamples();
        // More samples than the history holds: the newest.
        if (samples.size() > mHistorySize)
            samples.erase(samples.begin(), samples.end() - static_cast<std::ptrdiff_t>(mHistorySize));
        // Since samples was cut to mHistorySize above, excess cannot exceed what mHistory holds
        // and the erase stays in range. With a limit of 100, 90 held and 30 new, the 20 oldest go.
        const std::size_t excess = mHistory.size() + samples.size() > mHistorySize
                                       ? mHistory.size() + samples.size() - mHistorySize
                                       : 0;
        mHistory.erase(mHistory.begin(), mHistory.begin() + static_cast<std::ptrdiff_t>(excess));
        mHistory.insert(mHistory.end(), samples.begin(), samples.end());
    }
    else
    {
        if (mHistory.size() >= mHistorySize)
            mHistory.erase(mHistory.begin());
        mHistory.push_back(slider.GetSliderValue(feedbackId));
    }
    const FeedbackStats stats = ComputeStats();
    if (SameStats(stats, mStats))
        return;
    const FeedbackStats old = mStats;
    mStats = stats;
    // Covers the old and the new drawing. Both ends of each are compared, as reversed statistics
    // may have mMin above mMax.
    slider.RepaintValueRange(std::min({old.mMin, old.mMax, stats.mMin, stats.mMax}),
                             std::max({old.mMin, old.mMax, stats.mMin, stats.mMax}));
}

// With use-assign-param-as-data the parameter holds one byte per destination, and any non-zero
// byte means assigned; otherwise the value must exceed 0.5. SetActive comes before the early
// return, so the feedback follows the assignment even where the slider's visibility does not.
void WithFeedback::UpdateAssigned(int assignedId)
{
    ISlider& slider = GetSlider();
    const auto* controller = slider.ControllerOf(assignedId);
    if (controller == nullptr)
        return;
    bool assigned = false;
    if (mUseAssignParamAsData)
    {
        // A block too short for the index: not assigned.
        const auto block = controller->GetDataValue();
        assigned = block.mData != nullptr && mDestinationIndex < block.mSize
                   && static_cast<const std::uint8_t*>(block.mData)[mDestinationIndex] != 0;
    }
    else
        assigned = slider.GetSliderValue(assignedId) > 0.5f;
    SetActive(assigned);
    if (!mHideSliderIfNotAssigned)
        return;
    if (assigned && !slider.isVisible())
        slider.setVisible(true);
    else if (!assigned && slider.isVisible())
        slider.setVisible(false);
}

// Two separate tests rather than an else, so one parameter can fill both roles. Its sample is then
// taken under the active state from before the update.
void WithFeedback::OnParamValueChanged(std::uint32_t paramId)
{
    const int id = static_cast<int>(paramId);
    if (mFeedbackIndex != -1 && id == FeedbackParamId())
        TakeSample(id);
    if (mAssignedIndex != -1 && id == AssignedParamId())
        UpdateAssigned(id);
}

// A disabled slider, a missing history or still empty statistics lead to a single value v, drawn
// at the end; otherwise mStats is drawn and the method returns early.
void WithFeedback::Paint(juce::Graphics& g)
{
    ISlider& slider = GetSlider();
    const int fid = FeedbackParamId();
    if (mFeedbackIndex == -1 || !mActive || slider.ControllerOf(fid) == nullptr)
        return;
    const float neutral = slider.GetViewMode() != 0 ? 0.5f : 0.0f;
    float v = 0.0f;
    if (slider.IsDisabledInTree())
        v = slider.GetSliderValue(-1);
    else if (mHistorySize == 0)
        v = Reversed(slider.GetSliderValue(fid));
    else if (mStats.mMean == -1.0f)
    {
        const std::vector<float> samples = SliceSamples();
        // No sample to show yet: nothing drawn.
        if (samples.empty())
            return;
        v = Reversed(samples.back());
    }
    else
    {
        if (!mDisplaySpan)
        {
            slider.PaintValueShapeInRect(g, mStats, mColour, kNoOverlay, fid);
            return;
        }
        // Painted before the marker so that the mean stays visible on top of the area between
        // neutral and the maximum.
        if (mSmoothSpan && mStats.mMean < mStats.mMax)
        {
            FeedbackStats span = mStats;
            span.mMin = neutral;
            slider.PaintValueShapeInRect(g, span, mColour, kNoOverlay, fid);
        }
        // The last argument is a signed distance from neutral: mean 0.3 with neutral 0.5 gives
        // -0.2.
        slider.PaintValueMarker(g, mColour, kNoOverlay, false, neutral, mStats.mMean - neutral);
        return;
    }
    if (mDisplaySpan)
        slider.PaintValueMarker(g, mColour, kNoOverlay, false, neutral, v - neutral);
    else
        slider.PaintValueShape(g, mColour, kNoOverlay, fid, v);
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
