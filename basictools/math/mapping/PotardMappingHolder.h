#pragma once

#include "math/mapping/BipolarExpPotardMapping.h"
#include "math/mapping/BipolarPolynomialPotardMapping.h"
#include "math/mapping/BipolarVariableCenterInvPowPotardMapping.h"
#include "math/mapping/EnveloppeTimeMapping.h"
#include "math/mapping/ExponentialPotardMapping.h"
#include "math/mapping/HarmonicMapping.h"
#include "math/mapping/IPotardMapping.h"
#include "math/mapping/InvPolynomialPotardMapping.h"
#include "math/mapping/InversePotardMapping.h"
#include "math/mapping/LinearPotardMapping.h"
#include "math/mapping/MixerTimeMapping.h"
#include "math/mapping/PolynomialPotardMapping.h"
#include "math/mapping/ReversePotardMapping.h"
#include "math/mapping/SemiToneToFreqMapping.h"
#include "math/mapping/VuMeterMapping.h"

#include <array>
#include <cstdint>
#include <variant>

namespace Norvane::MappingTools {

// What a parameter or control keeps of its mapping: any value mapping stored inline (no heap),
// or a pointer to a table mapping owned elsewhere, with the value range and flags of its user.
// A plain value: copying copies the mapping (a table mapping by its pointer only).
//
// Users call the mapping through GetMapping(); the holder adds no forwarding layer. A holder is
// read concurrently like its mapping; assigning or moving it while another thread reads it is
// up to its owner to prevent.
class PotardMappingHolder
{
public:
    // The alternatives in type-index order: type index = variant index + 1. The last one is a
    // table mapping, which the holder refers to and never owns.
    using Storage = std::variant<LinearPotardMapping,                      // 1
                                 ReversePotardMapping,                     // 2
                                 PolynomialPotardMapping,                  // 3
                                 InvPolynomialPotardMapping,               // 4
                                 ExponentialPotardMapping,                 // 5
                                 BipolarExpPotardMapping,                  // 6
                                 BipolarPolynomialPotardMapping,           // 7
                                 BipolarVariableCenterInvPowPotardMapping, // 8
                                 EnveloppeTimeMapping,                     // 9
                                 MixerTimeMapping,                         // 10
                                 VuMeterMapping,                           // 11
                                 HarmonicMapping,                          // 12
                                 PiecewiseLinearPotardMapping,             // 13
                                 InversePotardMapping,                     // 14
                                 SemiToneToFreqMapping,                    // 15
                                 const IPotardMappingCustom*>;             // 16

    static constexpr std::int32_t kUnset = -1;

    // Linear over 0..1, integer settings unset, not reversed.
    PotardMappingHolder();
    PotardMappingHolder(const PotardMappingHolder& other);
    PotardMappingHolder& operator=(const PotardMappingHolder& other);
    // As the copy; the source is left holding a linear mapping with its old range and settings.
    PotardMappingHolder(PotardMappingHolder&& other) noexcept;
    PotardMappingHolder& operator=(PotardMappingHolder&& other) noexcept;
    ~PotardMappingHolder() = default;

    // Replaces the mapping by a copy of other's; range, settings and flags are left alone.
    void CopyMapping(const PotardMappingHolder& other);

    // Rebuilds the holder around a value mapping: range, both integer settings, flags cleared.
    void Build(const Storage& mapping, float min, float max, std::int32_t integerSetting);

    // Refers to a table mapping; its owner keeps it alive while any holder points at it.
    void SetCustomMapping(const IPotardMappingCustom& mapping);

    const IPotardMapping* GetMapping() const { return mCurrentMapping; }
    const Storage& GetStorage() const { return mStorage; }
    std::uint32_t GetTypeIndex() const { return static_cast<std::uint32_t>(mStorage.index()) + 1; }

    float GetMin() const { return mMin; }
    float GetMax() const { return mMax; }
    void SetRange(float min, float max);

    std::array<std::int32_t, 2> GetIntegerSettings() const { return mIntegerSettings; }
    // The display precision and the fine-tune precision, set apart from the mapping.
    void SetIntegerSettings(const std::array<std::int32_t, 2>& settings) { mIntegerSettings = settings; }

    bool ProducesPlainValue() const { return mPlainValue; }
    bool IsReversed() const { return mReversed; }
    void SetReversed(bool reversed) { mReversed = reversed; }

    // The conversions every user of a holder applies between the host's normalized value and the
    // value in the parameter's own unit.
    float NormalizedToPlain(float normalized) const;
    float PlainToNormalized(float plain) const;

    // A value the engine takes in whole units of a linear mapping, counted down from the value
    // (the unit below it until the next one is reached), is shown as the unit it plays.
    bool ShowsWholeUnitsDown() const { return mWholeUnitsDown; }
    void SetShowsWholeUnitsDown(bool down) { mWholeUnitsDown = down; }
    // The plain value as shown: the unit counted down for such a mapping, otherwise NormalizedToPlain.
    float ShownPlain(float normalized) const;
    // For such a mapping, a value that falls short of a whole unit by a float's rounding (as the
    // float nearest k / 24 falls short of semitone k) raised to the smallest value the engine counts
    // as that unit, so that a unit chosen is the unit played; any other value is returned as it is.
    float ReachingWholeUnit(float normalized) const;

private:
    void Refresh();
    void ResetToLinear();

    const IPotardMapping* mCurrentMapping = nullptr;
    Storage mStorage;
    float mMin = 0.0f;
    float mMax = 1.0f;
    std::array<std::int32_t, 2> mIntegerSettings = {kUnset, kUnset};
    bool mPlainValue = false;
    bool mReversed = false;
    bool mWholeUnitsDown = false;
};

} // namespace Norvane::MappingTools
