#pragma once

#include "Widgets/Sliders/ISlider.h"
#include "Widgets/Sliders/SliderFeature.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
struct SParameterAttribute;
}

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// A value the engine reports back, drawn over the slider in the view's own style: the bound
// parameter titled "feedback", a float parameter or a data block of byte or float samples
// ("feedback-data-type", "-offset", "-size"). With "feedback-history-size" the newest samples are
// kept and their range (the oldest sample left out) and mean drawn, each end as bright as it is
// recent; without it, the single value. The parameter titled "assigned" switches the display (and
// with "hide-slider-if-not-assigned" the slider) on and off.
//
// Thread: the message thread only.
class WithFeedback : public SliderFeature
{
public:
    enum class FeedbackDataType : int
    {
        Float = 0,
        Byte = 1,
    };

    // Throws CException for an unknown data type, a float slice that is no whole number of
    // floats and a slice beyond the feedback parameter's data block.
    void SetAttributes(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                       const DeclarativeUI::SParameterAttribute& parameters);
    static void AddAttributesToMap(DeclarativeUI::AttributesMap& map);
    void Paint(juce::Graphics& g);
    void OnParamValueChanged(std::uint32_t paramId);

    const FeedbackStats& GetStats() const { return mStats; }
    const std::vector<float>& GetHistory() const { return mHistory; }
    std::size_t GetHistorySize() const { return mHistorySize; }
    std::size_t GetDataSize() const { return mDataSize; }
    bool IsActive() const { return mActive; }
    void SetActive(bool active);

protected:
    ~WithFeedback() = default;

    // What a display derived from this one (the modulation display) reads and steers.
    bool HidesMainParam() const { return mHideMainParam; }
    bool PaintsOverModulation() const { return mOverModulation; }
    bool HidesSliderIfNotAssigned() const { return mHideSliderIfNotAssigned; }
    int GetAssignedIndex() const { return mAssignedIndex; }
    bool HasAssignedParam() const;
    // The destination's position among its manager's destinations: the byte of the assigned
    // parameter's block read for it; with moveSlice also the slice of the feedback block shown
    // (position x data size + data offset), which empties the history.
    void SetDestinationIndex(std::size_t index, bool moveSlice);

private:
    int FeedbackParamId() const;
    int AssignedParamId() const;
    // The samples of the current slice of the feedback parameter's block, in block order.
    std::vector<float> SliceSamples() const;
    void TakeSample(int feedbackId);
    FeedbackStats ComputeStats() const;
    void UpdateAssigned(int assignedId);
    float Reversed(float v) const { return mReverse ? 1.0f - v : v; }

    bool mReverse = false;
    bool mHideMainParam = false;
    std::uint32_t mSmoothWindow = 0;
    bool mOverModulation = false;
    FeedbackDataType mDataType = FeedbackDataType::Float;
    std::size_t mDataOffset = 0;
    std::size_t mEffectiveDataOffset = 0;
    std::size_t mDataSize = 0;
    std::size_t mHistorySize = 0;
    juce::Colour mColour{0xffff0000};
    bool mHideSliderIfNotAssigned = false;
    bool mActive = true;
    bool mDisplaySpan = false;
    bool mSmoothSpan = false;
    int mFeedbackIndex = -1;
    int mAssignedIndex = -1;
    FeedbackStats mStats;
    std::vector<float> mHistory;
    bool mUseAssignParamAsData = false;
    std::size_t mDestinationIndex = 0;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
