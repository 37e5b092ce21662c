/*
 * Shows one layer of a piano key as one picture out of a list and takes presses where that picture
 * is opaque enough. The setters for the neighbours' state merely store a flag, so a caller has to
 * follow them with UpdatePosition, which turns the flags into an index and has UpdateImage load
 * the picture for it. Painting and hit testing read that same loaded picture, so what is seen and
 * what can be pressed stay in step.
 */
#include "Widgets/CablesKeyboards/EightPositionsKeyboardKey.h"

#include "LookAndFeel/NorvaneImageManager.h"

#include <CLog.h>
#include <CSingleton.h>

namespace Norvane::JuceNorvaneLib::Widgets {

EightPositionsKeyboardKey::EightPositionsKeyboardKey(const std::string& name, int note,
                                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                                     std::uint32_t paramId)
    : PictureKeyboardKey(name, note, generator, paramId, "EightPositionsKeyboard")
{
}

int EightPositionsKeyboardKey::ComputePositionIndex() const
{
    // A key that is on, with the white key below down and the black one up, gives 1 + 0 + 4 = 5,
    // the sixth path in the list.
    return (GetToggleState() ? 1 : 0) + (mBlackKeyBelowDown ? 2 : 0) + (mWhiteKeyBelowDown ? 4 : 0);
}

void EightPositionsKeyboardKey::UpdatePosition()
{
    const int index = ComputePositionIndex();
    // The validity test makes the first call load a picture although the index starts at 0. New
    // paths set while a valid picture of the same index is held are not noticed here; UpdateImage
    // has to be called for them.
    if (index == mPositionIndex && mImage.isValid())
        return;
    mPositionIndex = index;
    UpdateImage();
}

std::string EightPositionsKeyboardKey::GetKeyPositionImagePath(int positionIndex) const
{
    auto& log = CSingleton<CLog>::GetInstance();
    if (positionIndex < 0 || positionIndex >= static_cast<int>(mPositionPaths.size()))
    {
        log.Log("internal", CLog::Error,
                "[EightPositionsKeyboard] Trying to access an element at an invalid position, mPositionPaths size : ",
                mPositionPaths.size(), " , position : ", positionIndex);
        return {};
    }
    const std::string& path = mPositionPaths[static_cast<std::size_t>(positionIndex)];
    if (path.empty())
        log.Log("internal", CLog::Error, "[EightPositionsKeyboard] Position path is an empty string");
    return path;
}

void EightPositionsKeyboardKey::UpdateImage()
{
    // A position without a picture of its own shows the key as it is, whatever its neighbours do.
    std::string path = GetKeyPositionImagePath(mPositionIndex);
    // Bit 0 is the key's own state, so index 6 falls back to 0 and index 5 to 1. Indices 0 and 1
    // have nothing to fall back to and leave the image empty. The size test keeps a short list
    // from being read past its end.
    if (path.empty() && mPositionIndex > 1 && (mPositionIndex & 1) < static_cast<int>(mPositionPaths.size()))
        path = mPositionPaths[static_cast<std::size_t>(mPositionIndex & 1)];
    mImage = path.empty() ? juce::Image() : CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().LoadImage(path);
    repaint();
}

bool EightPositionsKeyboardKey::hitTest(int x, int y)
{
    if (!juce::Component::hitTest(x, y) || getWidth() <= 0 || getHeight() <= 0)
        return false;
    // Which of two overlapping layers takes a press is decided here: the trace says which was asked.
    CSingleton<CLog>::GetInstance().Log("gui_event", CLog::Notice, "Down  on component ", GetTitle());
    if (!mImage.isValid())
        return GetBackground().GetColour().getAlpha() != 0;
    // The press is mapped to picture pixels, as PaintBackground stretches the picture over the
    // bounds: x = 30 in a key 60 wide, with a picture 120 wide, reads column 60.
    const int ix = static_cast<int>(static_cast<double>(x) * mImage.getWidth() / getWidth());
    const int iy = static_cast<int>(static_cast<double>(y) * mImage.getHeight() / getHeight());
    return mImage.getPixelAt(ix, iy).getAlpha() >= 64;
}

void EightPositionsKeyboardKey::PaintBackground(juce::Graphics& g)
{
    if (mImage.isValid())
        g.drawImage(mImage, getLocalBounds().toFloat());
}

} // namespace Norvane::JuceNorvaneLib::Widgets
