// The key lights read slot 0's reserved state parameters through the site. This instrument's own
// description declares none of these settings: a refresh (-1) gives every key the plain colour.

#include "NKS/NKSKeyLights.h"

#include "NKS/INKSKeyLightsSite.h"
#include "Params/ParamIds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace Norvane::WrapperLib {

namespace {

// Reserved state parameters that shape the lights.
namespace NksLight {
constexpr std::int32_t NoteColor1 = 1;
constexpr std::int32_t FirstPlayableNote = 17;
constexpr std::int32_t SplitMode = 21;
constexpr std::int32_t SplitPoint = 22;
constexpr std::int32_t BassOnOff = 23;
constexpr std::int32_t GreyKeys = 24;
constexpr std::int32_t LowerSplit = 25;
constexpr std::int32_t UpperSplit = 26;
constexpr std::int32_t MidiMode = 27;
} // namespace NksLight

// Colour codes of the NKS host's keyboard.
namespace NksColour {
constexpr std::uint8_t Zone = 1;
constexpr std::uint8_t Upper = 6;
constexpr std::uint8_t Lower = 10;
constexpr std::uint8_t Plain = 16;
constexpr std::uint8_t Off = 17;
} // namespace NksColour

constexpr std::int32_t kNksLastKey = 127;
constexpr ParamId kNksNoteColourCount = 128;

} // namespace

// The steps below are tried in order and the first that matches id paints and returns. A refresh
// (-1) is taken by the first playable note if the instrument declares it, otherwise by the split
// step.
void NKSKeyLights::Update(std::int32_t id)
{
    // A setting the instrument does not declare becomes an empty optional, so it matches no id.
    const auto idOf = [this](std::int32_t index) -> std::optional<ParamId> {
        const ParamId found = mSite.ReservedStateId(static_cast<std::size_t>(index));
        return found == kNoParamId ? std::nullopt : std::optional(found);
    };
    const auto is = [id](const std::optional<ParamId>& reserved) {
        return reserved && static_cast<std::int32_t>(*reserved) == id;
    };
    // Dereferences without a check: callers must first know that the setting is declared.
    const auto valueOf = [this](const std::optional<ParamId>& reserved) { return mSite.FloatValueOf(*reserved); };
    // Both ends are inclusive and clipped to 0..127, so a range whose last key lies below its
    // first sends nothing. Later calls paint over earlier ones, which the steps below rely on.
    const auto paint = [this](std::int32_t first, std::int32_t last, std::uint8_t colour) {
        for (std::int32_t key = std::max(first, 0); key <= std::min(last, kNksLastKey); ++key)
            mSite.SendKeyColour(static_cast<std::uint8_t>(key), colour);
    };
    // value x 129 to the nearest key, minus one; a value too small for a key is key 0, not a wrap.
    const auto splitKey = [&](const std::optional<ParamId>& reserved) {
        // 0.5 gives 64.5, rounded to 65, so key 64; 1.0 gives 128, held at 127.
        return std::clamp(static_cast<std::int32_t>(std::lround(valueOf(reserved) * 129.0f)) - 1, 0, kNksLastKey);
    };

    if (const std::optional<ParamId> firstPlayable = idOf(NksLight::FirstPlayableNote);
        firstPlayable && (id == -1 || is(firstPlayable)))
    {
        if (!mSite.HasItems(*firstPlayable))
            return;
        // Turns off the keys below the first playable one: item index 36 darkens 0 to 35, and
        // index 0 darkens none.
        paint(0, mSite.ItemIndexOf(*firstPlayable, valueOf(firstPlayable)) - 1, NksColour::Off);
        return;
    }
    if (const std::optional<ParamId> noteColour = idOf(NksLight::NoteColor1);
        noteColour && id >= static_cast<std::int32_t>(*noteColour) &&
        id < static_cast<std::int32_t>(*noteColour + kNksNoteColourCount))
    {
        // The 128 note colours have consecutive ids, one for each key, so the offset from the
        // first id is the key number.
        const std::int32_t key = id - static_cast<std::int32_t>(*noteColour);
        const auto colour = static_cast<std::uint8_t>(std::clamp(static_cast<std::int32_t>(
                                                                     valueOf(static_cast<ParamId>(id))),
                                                                 0, 255));
        paint(key, key, colour);
        return;
    }
    const std::optional<ParamId> splitMode = idOf(NksLight::SplitMode);
    const std::optional<ParamId> splitPoint = idOf(NksLight::SplitPoint);
    if (is(splitPoint) || id == -1 || is(splitMode))
    {
        // The two declared checks come before valueOf, which needs a declared setting. Without a
        // split the whole keyboard turns plain.
        if (!splitPoint || !splitMode || valueOf(splitMode) == 0.0f)
        {
            paint(0, kNksLastKey, NksColour::Plain);
            return;
        }
        // 0.5 gives key 64: the first paint covers 0 to 64, the second recolours 64 to 127, so the
        // split key belongs to the upper part. 1.0 gives 128, which leaves no upper part.
        const auto split = std::clamp(static_cast<std::int32_t>(valueOf(splitPoint) * 128.0f), 0, kNksLastKey + 1);
        paint(0, std::min(split, kNksLastKey), NksColour::Zone);
        if (split <= kNksLastKey)
            paint(split, kNksLastKey, NksColour::Upper);
        return;
    }
    const std::optional<ParamId> bass = idOf(NksLight::BassOnOff);
    const std::optional<ParamId> grey = idOf(NksLight::GreyKeys);
    if (is(bass) || is(grey))
    {
        paint(0, 20, NksColour::Off);
        if (bass && valueOf(bass) != 0.0f)
        {
            // With bass on, the upper part starts at key 60 if grey keys are on too, otherwise at
            // 48. An undeclared grey setting counts as off.
            const std::int32_t last = grey && valueOf(grey) != 0.0f ? 60 : 48;
            paint(21, last - 1, NksColour::Zone);
            paint(last, 108, NksColour::Upper);
        }
        else
            paint(21, 108, NksColour::Plain);
        paint(109, kNksLastKey, NksColour::Off);
        return;
    }
    const std::optional<ParamId> midiMode = idOf(NksLight::MidiMode);
    const std::optional<ParamId> lower = idOf(NksLight::LowerSplit);
    const std::optional<ParamId> upper = idOf(NksLight::UpperSplit);
    // All three settings must be declared before any of them is read, even when id names just one.
    if (!(midiMode && lower && upper) || !(is(midiMode) || is(lower) || is(upper)))
        return;
    // The value spans five modes in steps of a quarter: 0.25 is mode 1, 0.5 is mode 2.
    const auto mode = static_cast<std::int32_t>(std::lround(valueOf(midiMode) * 4.0f));
    if (mode == 1)
    {
        paint(0, kNksLastKey, NksColour::Off);
        // With lo 48 and up 72, keys 36 to 47 are lower, 48 to 71 zone and 72 to 84 upper. The
        // lower part ends at key 48 at the latest, so with lo at 60 keys 49 to 59 stay off.
        const std::int32_t lo = std::max(splitKey(lower), 36);
        const std::int32_t up = std::max(splitKey(upper), 36);
        paint(36, std::min(lo, 49) - 1, NksColour::Lower);
        paint(lo, std::min(up, 85) - 1, NksColour::Zone);
        if (up <= 84)
            paint(up, 84, NksColour::Upper);
        return;
    }
    // Outside mode 1 the split points do not show, so a change to either sends nothing.
    if (!is(midiMode))
        return;
    paint(0, kNksLastKey, NksColour::Off);
    switch (mode)
    {
    case 0:
    case 4:
        paint(36, 84, NksColour::Upper);
        break;
    case 2:
        paint(36, 48, NksColour::Lower);
        break;
    case 3:
        paint(36, 84, NksColour::Zone);
        break;
    default:
        paint(0, kNksLastKey, NksColour::Plain);
        break;
    }
}

} // namespace Norvane::WrapperLib
