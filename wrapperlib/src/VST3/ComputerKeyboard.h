#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace Norvane::WrapperLib {

// The letter keys of the computer keyboard as a one-and-a-half-octave piano in the maker's
// standalone application, found by the physical key (the X11 key code, so that the keyboard
// layout does not matter), with two keys that shift the octave. A key held keeps its note until it
// goes up; notes whose key went up unseen (a modal window, a popup menu) are released on request.
// Message thread only.
class ComputerKeyboard
{
public:
    // Plays (on) or releases a note; a release is forced.
    using NoteSender = std::function<void(std::int32_t note, bool on, bool force)>;
    // Whether the key a press was made with is still down.
    using KeyDownQuery = std::function<bool(std::int32_t keyCode)>;

    static constexpr std::int32_t kNoPlatformKey = -1;
    static constexpr std::int32_t kOctaveDownKey = 52; // Z
    static constexpr std::int32_t kOctaveUpKey = 53;   // X
    static constexpr std::int32_t kLowestOctave = -3;
    static constexpr std::int32_t kHighestOctave = 2;

    struct Options
    {
        bool mStandalone = false;   // the maker's standalone application hosts the instrument
        bool mInstrument = false;   // the product plays notes (not an effect)
    };

    ComputerKeyboard(NoteSender sender, Options options);

    // Plays only in the standalone application, for an instrument, while no modifier is held.
    bool IsActive(bool modifiersHeld) const;
    // A key press; true when the keyboard used it (a note, an octave, or the repeat of a held key).
    bool KeyPressed(std::int32_t platformKeyCode, std::int32_t keyCode, bool modifiersHeld);
    // Releases the notes whose key is no longer down.
    void ReleaseKeysUp(const KeyDownQuery& isDown);
    void ReleaseAll();
    std::int32_t GetOctave() const { return mOctave; }

private:
    struct Key
    {
        std::int32_t mPlatformCode;
        std::int32_t mNote;
        bool mPressed = false;
        std::int32_t mHeldKeyCode = -1;
    };
    void Release(Key& key);

    NoteSender mSender;
    Options mOptions;
    std::int32_t mOctave = 0;
    std::array<Key, 15> mKeys;
};

} // namespace Norvane::WrapperLib
