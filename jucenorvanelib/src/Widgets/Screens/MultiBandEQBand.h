#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "Widgets/Curves/ParamListGesture.h"

#include <math/mapping/PotardMappingHolder.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// One band of the multi-band equaliser: a low shelf, high shelf or peak bound to its frequency,
// gain, Q, on/off and frequency-control parameters, read in their own units through the band's
// mappings, with its magnitude at each of the editor's column frequencies (the analog prototype).
//
// Thread: the message thread only.
class MultiBandEQBand final : public DeclarativeUI::IViewControlled
{
public:
    enum class Type
    {
        LowShelf = 0,
        HiShelf = 1,
        Peak = 2,
    };
    enum Role : std::size_t
    {
        Freq,
        Gain,
        Q,
        Active,
        FreqControl,
        RoleCount
    };
    class Owner
    {
    public:
        virtual void OnBandChanged(MultiBandEQBand& band, std::size_t index) = 0;

    protected:
        ~Owner() = default;
    };
    using Ids = std::array<std::uint32_t, RoleCount>;
    // Which mappings the band makes itself rather than taking its parameters'.
    struct DefaultMappings
    {
        bool frequency = false;
        bool gain = false;
        bool q = false;
    };

    // A missing FreqControl is the Freq parameter itself.
    MultiBandEQBand(Owner* owner, Type type, std::size_t index, DeclarativeUI::IParameterControllerGenerator* generator,
                    Ids ids, DefaultMappings defaults);

    void SetUndoSystem(ParamListGesture::UndoSystemGetter undo) { mStroke.SetUndoSystem(std::move(undo)); }
    // One user action over the band (a press to its release): one undo step.
    void BeginAction(const std::string& name) { mStroke.Begin(name); }
    void EndAction() { mStroke.End(); }

    void OnParamValueChanged(std::uint32_t paramId) override;
    void SetFrequencies(const std::vector<float>& frequencies) { mFrequencies = frequencies; }
    void ComputeResponse(bool notify);
    // Frequency in hertz and gain in decibels, each kept within its parameter's range.
    void SetFrequencyAndGain(float frequency, float gain);
    // delta in normalised Q; nothing without a Q parameter.
    void AdjustQ(float delta);

    Type GetType() const { return mType; }
    std::size_t GetIndex() const { return mIndex; }
    float GetFrequency() const { return mFrequency; }
    float GetGain() const { return mGain; }
    float GetQ() const { return mQ; }
    bool IsActive() const { return mActive; }
    bool HasQ() const { return mIds[Q] != kNoParam; }
    const std::vector<float>& GetResponse() const { return mResponse; }

private:
    static float Real(const MappingTools::PotardMappingHolder& mapping, float normalised);
    static float Normalised(const MappingTools::PotardMappingHolder& mapping, float real);
    void Write(std::uint32_t id, float value);

    Owner* mOwner;
    Type mType;
    std::size_t mIndex;
    Ids mIds;
    MappingTools::PotardMappingHolder mFrequencyMapping;
    MappingTools::PotardMappingHolder mGainMapping;
    MappingTools::PotardMappingHolder mQMapping;
    float mFrequency = 1.0f;
    float mGain = 0.0f;
    float mQ = 0.7f;
    bool mActive = true;
    std::vector<float> mFrequencies;
    std::vector<float> mResponse;
    ParamListGesture mStroke{*this};
};

} // namespace Norvane::JuceNorvaneLib::Widgets
