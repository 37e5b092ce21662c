#include "VST3/ComputerKeyboard.h"

#include <utility>

namespace Norvane::WrapperLib {

ComputerKeyboard::ComputerKeyboard(NoteSender sender, Options options)
    : mSender(std::move(sender))
    , mOptions(options)
    // A W S E D F T G Y H U J K O L on a US layout, by their X11 key codes.
    , mKeys{{{38, 48}, {25, 49}, {39, 50}, {26, 51}, {40, 52}, {41, 53}, {28, 54}, {42, 55},
             {29, 56}, {43, 57}, {30, 58}, {44, 59}, {45, 60}, {32, 61}, {46, 62}}}
{
}

bool ComputerKeyboard::IsActive(bool modifiersHeld) const
{
    return mOptions.mStandalone && mOptions.mInstrument && !modifiersHeld;
}

bool ComputerKeyboard::KeyPressed(std::int32_t platformKeyCode, std::int32_t keyCode, bool modifiersHeld)
{
    if (!IsActive(modifiersHeld) || platformKeyCode == kNoPlatformKey)
        return false;
    if (platformKeyCode == kOctaveUpKey && mOctave < kHighestOctave)
    {
        // The notes held go off in the octave they were played in.
        ReleaseAll();
        ++mOctave;
        return true;
    }
    if (platformKeyCode == kOctaveDownKey && mOctave > kLowestOctave)
    {
        ReleaseAll();
        --mOctave;
        return true;
    }
    for (Key& key : mKeys)
    {
        if (key.mPlatformCode != platformKeyCode)
            continue;
        // A held key repeats: its note is already on.
        if (key.mPressed)
            return true;
        key.mPressed = true;
        key.mHeldKeyCode = keyCode;
        if (mSender)
            mSender(mOctave * 12 + key.mNote, true, false);
        return true;
    }
    return false;
}

void ComputerKeyboard::ReleaseKeysUp(const KeyDownQuery& isDown)
{
    for (Key& key : mKeys)
        if (key.mPressed && !(isDown && isDown(key.mHeldKeyCode)))
            Release(key);
}

void ComputerKeyboard::ReleaseAll()
{
    for (Key& key : mKeys)
        if (key.mPressed)
            Release(key);
}

void ComputerKeyboard::Release(Key& key)
{
    key.mPressed = false;
    if (mSender)
        mSender(mOctave * 12 + key.mNote, false, true);
}

} // namespace Norvane::WrapperLib
