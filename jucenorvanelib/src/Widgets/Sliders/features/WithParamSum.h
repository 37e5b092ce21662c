#pragma once

#include "Widgets/Sliders/ISlider.h"
#include "Widgets/Sliders/SliderFeature.h"

#include <array>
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
// the parameters display. While the instrument applies a preset, only offset changes act. Only a
// change acts: a refresh (the editor opening, a view showing another parameter, a rebinding)
// announces values that need not agree and writes nothing.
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
    struct Seen
    {
        int mParamId = -1;
        float mValue = 0.0f;
    };

    float ReadValue(int index) const;
    float GetOffsetValue() const;
    void WriteValue(int index, float quantity, bool offset, bool& guard);
    // The index among base, offset and result that paramId is bound at, or -1.
    int IndexOf(int paramId) const;
    // Whether the parameter at index moved since it was last seen; remembers it either way. A
    // parameter seen under another id (rebound) has not moved: it is new.
    bool Moved(int index);
    void Remember(int index);
    Seen& SeenAt(int index);

    int mBaseIndex = -1;
    int mOffsetIndex = -1;
    int mResultIndex = 0;
    OffsetType mOffsetType = kBipolar;
    bool mSumMappedValues = false;
    bool mWritingResult = false;
    bool mWritingOffset = false;
    std::array<Seen, 3> mSeen{}; // base, offset, result
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
