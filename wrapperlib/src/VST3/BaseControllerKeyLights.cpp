// The colours an NKS host shows on its keyboard for the instrument's keyboard settings: playable
// range, per-note colours, split, bass and MIDI zones. Message thread only. This instrument's own
// description declares none of these settings: a refresh (-1) gives every key the plain colour.

#include "VST3/BaseController.h"

#include "NKS/NKSHostNotifier.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace Norvane::WrapperLib {

namespace {

// Reserved state parameters that shape the lights.
namespace Light {
// These are indices into the reserved state table, not parameter ids; idOf below turns them into
// ids.
constexpr std::int32_t NoteColor1 = 1;
constexpr std::int32_t FirstPlayableNote = 17;
constexpr std::int32_t SplitMode = 21;
constexpr std::int32_t SplitPoint = 22;
constexpr std::int32_t BassOnOff = 23;
constexpr std::int32_t GreyKeys = 24;
constexpr std::int32_t LowerSplit = 25;
constexpr std::int32_t UpperSplit = 26;
constexpr std::int32_t MidiMode = 27;
} // namespace Light

// Colour codes of the NKS host's keyboard.
namespace Colour {
constexpr std::uint8_t Zone = 1;
constexpr std::uint8_t Upper = 6;
constexpr std::uint8_t Lower = 10;
constexpr std::uint8_t Plain = 16;
constexpr std::uint8_t Off = 17;
} // namespace Colour

constexpr std::int32_t kLastKey = 127;
// One colour parameter per key, with consecutive ids starting at that of NoteColor1.
constexpr ParamId kNoteColourCount = 128;

} // namespace

// The id is a changed parameter, or -1 for a refresh. The groups of settings are tried in a fixed
// order and the first that matches paints and returns, so moving a block changes which setting
// wins. An id that belongs to no group sends nothing.
void BaseController::UpdateKeyboardLights(std::int32_t id)
{
    const ReservedIdTables& tables = mParams.Live().mReserved[0];
    const auto idOf = [&tables](std::int32_t index) -> std::optional<ParamId> {
        const ParamId found = tables.mState[static_cast<std::size_t>(index)];
        // A setting the instrument does not declare becomes an empty optional, which the code
        // below tests before reading a value.
        return found == kNoParamId ? std::nullopt : std::optional(found);
    };
    const auto is = [id](const std::optional<ParamId>& reserved) {
        // An empty optional matches no id, so undeclared settings cannot trigger a repaint.
        return reserved && static_cast<std::int32_t>(*reserved) == id;
    };
    const auto valueOf = [this](const std::optional<ParamId>& reserved) {
        // Dereferences the optional, so callers must have checked it. A missing parameter or a
        // value that is not a float reads as 0, the same as a setting that is off.
        const BaseParameter* parameter = mParams.FindParamInterface(*reserved, 0);
        return parameter != nullptr && parameter->GetValue().IsFloat() ? parameter->GetValue().GetFloat() : 0.0f;
    };
    const auto paint = [this](std::int32_t first, std::int32_t last, std::uint8_t colour) {
        // Both ends are included and cut to the keys 0 to 127. A range whose end lies before its
        // start sends nothing, which callers use for empty zones.
        for (std::int32_t key = std::max(first, 0); key <= std::min(last, kLastKey); ++key)
        {
            const std::uint8_t payload[2] = {static_cast<std::uint8_t>(key), colour};
            mNKSHostNotifier.SendHostMessage(NKSHostNotifier::kKeyColourCode, payload, sizeof payload);
        }
    };
    // value x 129 to the nearest key, minus one; a value too small for a key is key 0, not a wrap.
    const auto splitKey = [&](const std::optional<ParamId>& reserved) {
        // For example, 0.5 gives 64.5, rounded to 65, so key 64; 1.0 gives 128, which the clamp
        // brings back to 127.
        return std::clamp(static_cast<std::int32_t>(std::lround(valueOf(reserved) * 129.0f)) - 1, 0, kLastKey);
    };

    if (const std::optional<ParamId> firstPlayable = idOf(Light::FirstPlayableNote);
        firstPlayable && (id == -1 || is(firstPlayable)))
    {
        const BaseParameter* parameter = mParams.FindParamInterface(*firstPlayable, 0);
        if (parameter == nullptr || parameter->GetValueCount() == 0)
            return;
        // The item index is the first playable key: item 36 turns off keys 0 to 35, and item 0
        // gives the empty range 0 to -1. Keys from the first playable one up are not repainted.
        paint(0, ItemIndexOf(*firstPlayable, valueOf(firstPlayable)) - 1, Colour::Off);
        return;
    }
    if (const std::optional<ParamId> noteColour = idOf(Light::NoteColor1);
        noteColour && id >= static_cast<std::int32_t>(*noteColour) &&
        id < static_cast<std::int32_t>(*noteColour + kNoteColourCount))
    {
        // The offset from the first colour id is the key: with a first id of 500, id 560 colours
        // key 60.
        const std::int32_t key = id - static_cast<std::int32_t>(*noteColour);
        // Clamped before narrowing to a byte, since a value such as 256 would otherwise wrap to 0.
        const auto colour = static_cast<std::uint8_t>(std::clamp(static_cast<std::int32_t>(
                                                                     valueOf(static_cast<ParamId>(id))),
                                                                 0, 255));
        paint(key, key, colour);
        return;
    }
    const std::optional<ParamId> splitMode = idOf(Light::SplitMode);
    const std::optional<ParamId> splitPoint = idOf(Light::SplitPoint);
    if (is(splitPoint) || id == -1 || is(splitMode))
    {
        if (!splitPoint || !splitMode || valueOf(splitMode) == 0.0f)
        {
            paint(0, kLastKey, Colour::Plain);
            return;
        }
        // The upper limit is 128, one past the last key, and stands for no upper zone: 1.0 gives
        // 128 and the whole keyboard gets Zone, while 0.5 gives 64.
        const auto split = std::clamp(static_cast<std::int32_t>(valueOf(splitPoint) * 128.0f), 0, kLastKey + 1);
        // This range includes the split key, which the next paint sends again as Upper; the order
        // therefore decides that the split key belongs to the upper zone.
        paint(0, std::min(split, kLastKey), Colour::Zone);
        if (split <= kLastKey)
            paint(split, kLastKey, Colour::Upper);
        return;
    }
    const std::optional<ParamId> bass = idOf(Light::BassOnOff);
    const std::optional<ParamId> grey = idOf(Light::GreyKeys);
    if (is(bass) || is(grey))
    {
        paint(0, 20, Colour::Off);
        if (bass && valueOf(bass) != 0.0f)
        {
            // The first key of the upper part. With GreyKeys off, keys 21 to 47 get Zone and 48 to
            // 108 get Upper; with it on, the border moves to 60.
            const std::int32_t last = grey && valueOf(grey) != 0.0f ? 60 : 48;
            paint(21, last - 1, Colour::Zone);
            paint(last, 108, Colour::Upper);
        }
        else
            paint(21, 108, Colour::Plain);
        paint(109, kLastKey, Colour::Off);
        return;
    }
    const std::optional<ParamId> midiMode = idOf(Light::MidiMode);
    const std::optional<ParamId> lower = idOf(Light::LowerSplit);
    const std::optional<ParamId> upper = idOf(Light::UpperSplit);
    // The three settings work as a set: unless all are declared and one of them changed, nothing
    // is sent.
    if (!(midiMode && lower && upper) || !(is(midiMode) || is(lower) || is(upper)))
        return;
    // Five modes spread evenly over 0 to 1: 0.25 is mode 1, 0.5 is mode 2 and 1.0 is mode 4.
    const auto mode = static_cast<std::int32_t>(std::lround(valueOf(midiMode) * 4.0f));
    if (mode == 1)
    {
        // Blank everything first, as the zones below cover at most keys 36 to 84.
        paint(0, kLastKey, Colour::Off);
        const std::int32_t lo = std::max(splitKey(lower), 36);
        const std::int32_t up = std::max(splitKey(upper), 36);
        // With lower at 0.35 (key 44) and upper at 0.5 (key 64), Lower covers 36 to 43, Zone 44 to
        // 63 and Upper 64 to 84. Lower ends at 48 at the latest, so a lower split above 49 leaves
        // the keys between dark.
        paint(36, std::min(lo, 49) - 1, Colour::Lower);
        paint(lo, std::min(up, 85) - 1, Colour::Zone);
        if (up <= 84)
            paint(up, 84, Colour::Upper);
        return;
    }
    // The split points shape the lights in mode 1 alone, so in other modes moving one needs no
    // repaint.
    if (!is(midiMode))
        return;
    paint(0, kLastKey, Colour::Off);
    switch (mode)
    {
    case 0:
    case 4:
        paint(36, 84, Colour::Upper);
        break;
    case 2:
        paint(36, 48, Colour::Lower);
        break;
    case 3:
        paint(36, 84, Colour::Zone);
        break;
    // Reached when the value lies outside 0 to 1, such as 1.25, which gives mode 5; Plain then
    // replaces the Off just sent.
    default:
        paint(0, kLastKey, Colour::Plain);
        break;
    }
}

} // namespace Norvane::WrapperLib
