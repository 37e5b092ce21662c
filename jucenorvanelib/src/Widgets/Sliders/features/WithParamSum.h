#pragma once

#include "Widgets/Sliders/ISlider.h"
#include "Widgets/Sliders/SliderFeature.h"

#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
struct SParameterAttribute;
}

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// Keeps three bound parameters in the relation result = base + offset (titles "sum-base",
// "sum-offset" and "sum-result", the first binding when no "sum-result" is given): a change of
// the offset moves the result; a change of the base or the result (the user drags it) recomputes
// the offset so that the result stays. Taken on slider values, the offset read as "positive" x,
// "negative" -x or "bipolar" 2x - 1 ("sum-offset-type"), or with "sum-mapped-values" on the values
// the parameters display. While the instrument applies a preset, only offset changes act, and the
// creator's first refresh (the editor opening) writes nothing.
//
// Thread: the message thread only.
class WithParamSum : public SliderFeature
{
public:
    enum OffsetType : int
    {
        kPositive = 0,
        kNegative = 1,
        kBipolar = 2,
    };

    // Throws CException without "sum-base" or "sum-offset" and for an unknown offset type.
    void SetAttributes(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                       const DeclarativeUI::SParameterAttribute& parameters);
    void OnParamValueChanged(std::uint32_t paramId);

protected:
    ~WithParamSum() = default;

private:
    float ReadValue(int index) const;
    float GetOffsetValue() const;
    void WriteValue(int index, float quantity, bool offset, bool& guard);

    int mBaseIndex = -1;
    int mOffsetIndex = -1;
    int mResultIndex = 0;
    OffsetType mOffsetType = kBipolar;
    bool mSumMappedValues = false;
    bool mWritingResult = false;
    bool mWritingOffset = false;
    bool mAwaitingFirstRefresh = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
